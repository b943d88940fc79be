// One group of the book: a folder's cards (references into the book), its
// nickname, and what its address files were when last read or written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"
#include "store/Card.h"
#include "store/PtrMap.h"

namespace store {

struct TreeNode;

// One group folder. Cards are references; the book owns them. Membership is
// indexed so that "is this card in the group" never scans the list.
struct TGrpList {
  std::string NickName;
  std::string Path;  // the group's folder, ending with '/'
  bool Modified = false;
  std::int64_t FileAge = 0;  // newest address-file time stamp seen (ns), 0 for a new group
  // The address files as the last load or save left them: a file whose stamp
  // differs, or that is new or gone, was written by another program since.
  struct FileState {
    std::string name;
    plat::fs::Stamp stamp;
  };
  std::vector<FileState> Files;
  // Hashes of the card blocks of those files (sorted, see BlockHash). When
  // the files are merged into memory again (ReLoad, the outside-change
  // question, a change met while saving) a block seen before is skipped, so
  // a merge never brings back what the user changed or deleted since.
  std::vector<std::uint64_t> Blocks;
  // Some address file or the folder itself could not be read or listed
  // completely: writing the group would lose the cards not read, so it is
  // not saved until a load reads it whole.
  bool Incomplete = false;
  TreeNode* Node = nullptr;

  const FileState* FindFile(std::string_view name) const;
  // Records what a file of the group is now (added when not known yet).
  void NoteFile(const std::string& name, const plat::fs::Stamp& stamp);
  // The known blocks become these (sorted, once each); with keepOld those
  // known before stay as well. Empties blocks.
  void SetBlocks(std::vector<std::uint64_t>& blocks, bool keepOld);

  std::size_t Count() const { return cards_.size(); }
  TAddrRec* At(std::size_t i) const { return cards_[i]; }
  const std::vector<TAddrRec*>& Cards() const { return cards_; }
  bool Contains(const TAddrRec* c) const { return members_.Contains(c); }
  std::optional<std::size_t> IndexOf(const TAddrRec* c) const;

  // Inline: loading appends every card it reads.
  void Append(TAddrRec* c) {
    cards_.push_back(c);
    ++members_[c];
  }
  void Insert(std::size_t i, TAddrRec* c);
  TAddrRec* RemoveAt(std::size_t i);
  bool RemoveFirst(const TAddrRec* c);  // the first occurrence
  void Move(std::size_t from, std::size_t to);
  // Replaces the order; the new list must hold the same cards.
  void SetOrder(std::vector<TAddrRec*> order);
  void Clear();

 private:
  std::vector<TAddrRec*> cards_;
  PtrMap<std::uint32_t> members_;  // card -> occurrences
};

}  // namespace store
