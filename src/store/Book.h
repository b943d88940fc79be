// The loaded address book: every card once in address order, the groups
// (one per folder, store/Group.h) that refer to the cards, and the group
// tree (store/GroupTree.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "store/AddressFile.h"
#include "store/Card.h"
#include "store/CardArena.h"
#include "store/Group.h"
#include "store/GroupTree.h"
#include "store/PtrMap.h"

namespace store {

// The book. Cards are sorted by lower-cased PrefEmail (ASCII letters only),
// equal keys in the order they were added.
class TAllList : public CardSink {
 public:
  TAllList() = default;
  TAllList(const TAllList&) = delete;
  TAllList& operator=(const TAllList&) = delete;
  ~TAllList() override;

  int AdrCompFlg = 0;
  int AdrSendMode = 2;
  std::string Root;         // the book folder, ending with '/'
  std::string InstallPath;  // the mail client's program folder
  std::string MailtoCmd;
  TGrpList* SingleGroup = nullptr;
  TGrpList* CurGroup = nullptr;
  GroupTree Nodes;
  dlg::Dialogs* Dialogs = nullptr;  // where file errors are shown
  // How long a save waits for another process of this program saving the
  // same book (ms). The window waits briefly, then says the book is busy.
  int LockWaitMs = 2000;
  // Set where nobody can be asked (the command line): the answer to the
  // outside-change question, told as a note instead of asked.
  std::optional<dlg::Button> OutsideChangeAnswer;

  // --- cards ---
  std::size_t Count() const { return byKey_.size(); }
  TAddrRec* At(std::size_t i) const;                    // position in address order
  const std::vector<TAddrRec*>& Cards() const;          // in address order
  bool Contains(const TAddrRec* c) const { return where_.Contains(c); }
  std::optional<std::size_t> IndexOf(const TAddrRec* c) const;

  // The one way a finished card enters the book (CurGroup set first).
  // Returns the card in the book (the one it was merged into, perhaps), or
  // nullptr when it had no address and was freed.
  TAddrRec* AddCard(CardPtr card, bool modified) override { return AddCard(std::move(card), CurGroup, modified); }
  // The same into a group the caller names (an import fills many groups in
  // one run); nullptr: into no group.
  TAddrRec* AddCard(CardPtr card, TGrpList* group, bool modified);
  // While blocks are being collected (see CollectBlocks): notes the hash and
  // drops a block CurGroup's files held when they were last read or written.
  bool TakeBlock(std::uint64_t hash) override;
  // Turns collecting on (clearing what was collected) or off; Collected()
  // is what was noted since it was turned on.
  void CollectBlocks(bool on);
  std::vector<std::uint64_t>& Collected() { return collected_; }
  // Adds a card already in the book to CurGroup.
  TAddrRec* AddExisting(TAddrRec* card, bool modified) { return AddExisting(card, CurGroup, modified); }
  TAddrRec* AddExisting(TAddrRec* card, TGrpList* group, bool modified);
  // Puts a new card in front of every other card (its address is empty).
  TAddrRec* InsertFront(CardPtr card);
  // Takes a card out of the book (not out of its groups); the caller owns it.
  // A card that lives in the book's arena comes back as a copy on the heap,
  // so that it may outlive the book.
  CardPtr Remove(const TAddrRec* c);
  // Moves a card whose address changed to its new place.
  void Resort(const TAddrRec* c);

  // --- groups ---
  TGrpList* NewGroup(std::string path);
  // A renamed folder: the group (and a reload) knows it by its new path.
  void SetGroupPath(TGrpList& group, std::string path);
  // Frees a group already taken out of the tree; its cards stay in the book
  // and in every other group. Its path no longer counts as known.
  void RemoveGroup(const TGrpList* group);
  const std::vector<std::unique_ptr<TGrpList>>& Groups() const { return groups_; }
  bool HasGroupPath(const std::string& path) const { return paths_.count(path) != 0; }

  // Shows a message box when Dialogs is set.
  dlg::Button Message(const std::string& text, dlg::BoxType type, const dlg::Buttons& buttons) const;

  // The memory the loaded cards live in (see CardArena).
  std::pmr::memory_resource* Memory() { return &arena_; }
  // See CardArena::PrepareAhead; LoadTree turns it on while it reads.
  void PrepareMemoryAhead(bool on) { arena_.PrepareAhead(on); }
  std::size_t MappedBytes() const noexcept { return arena_.MappedBytes() + keyArena_.MappedBytes(); }

 private:
  struct Slot {
    CardPtr card;
    mutable std::size_t pos = 0;  // position in order_ while orderValid_
  };
  struct KeyLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept { return a < b; }
  };
  using KeyMap = std::pmr::multimap<std::pmr::string, Slot, KeyLess>;
  KeyMap::iterator Insert(std::string_view key, CardPtr card, KeyMap::const_iterator hint);
  CardPtr Detach(const TAddrRec* c);
  void Invalidate() { orderValid_ = false; }
  void BuildOrder() const;

  // First, so that they outlive everything kept in them. The key map has
  // an arena of its own: its nodes and keys then lie together, not spread
  // among the cards, and the search every loaded card makes stays in cache.
  CardArena arena_;
  CardArena keyArena_;
  KeyMap byKey_{&keyArena_};
  PtrMap<KeyMap::iterator> where_;
  mutable std::vector<TAddrRec*> order_;
  mutable bool orderValid_ = true;
  std::vector<std::unique_ptr<TGrpList>> groups_;
  std::unordered_set<std::string> paths_;
  bool collecting_ = false;
  std::vector<std::uint64_t> collected_;
};

std::string CardKey(const TAddrRec& c);  // PrefEmail lower-cased

// --- loading (Load.cpp) ---
void LoadTree(TAllList& book);
void LoadGroup(TAllList& book, TreeNode* node);
// Merges one address file (a disk path; it may lie under a temporary name)
// into the group: only blocks the group's files did not hold when last read
// or written. Its blocks join the group's known blocks. False when it could
// not be read whole.
// stamp (when given) receives what the file was when reading began.
bool MergeGroupFile(TAllList& book, TGrpList& group, const std::string& diskPath, plat::fs::Stamp* stamp = nullptr);
// Whether a listed address file differs from what the group last saw of it.
bool FileChanged(const TGrpList& group, const plat::fs::DirEntry& file);

// --- groups (Book.cpp) ---
int FindChildGroup(TAllList& book, std::string& name, int parent);
int AddGroup(TAllList& book, const std::string& name, int parent);
bool StripBadChars(std::string& text);
void RecalcMarks(TAllList& book);
void CheckAll(TAllList& book, bool check);
std::string GroupDisplayPath(const TGrpList& group);
std::string GroupTreeText(const TGrpList& group, int width, bool rootLines);

}  // namespace store
