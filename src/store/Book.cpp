/*
 * Keeps the address book in memory: a tree of group folders, the cards of each group, and the book
 * of all cards keyed by lower-cased preferred address. LoadTree scans the root folder into groups
 * and tree nodes, sorts the tree, then reads every group's ".bab" files in tree order with the
 * book as the CardSink. While a group is read, CurGroup and the collecting flag are shared state:
 * TakeBlock records each block hash and drops blocks the group already knew, and AddCard merges
 * cards whose address (and, unless AdrCompFlg is 1, name) matches. CollectBlocks(true) must come
 * before a read and CollectBlocks(false) plus SetBlocks(Collected()) after it.
 */
#include "store/Book.h"

#include <algorithm>
#include <new>

#include "platform/Collate.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/Sjis.h"

namespace store {

// ---- TreeNode / GroupTree ----------------------------------------------------

bool TreeNode::IsLastChild() const {
  // Roots have no Parent, so they always give false here.
  return Parent && !Parent->Children.empty() && Parent->Children.back() == this;
}

TreeNode* GroupTree::Node(int index) const {
  // Any index outside the flat order, including the -1 callers use for "no parent", gives nullptr.
  if (index < 0 || index >= Count()) return nullptr;
  return order_[static_cast<std::size_t>(index)];
}

namespace {

// The key is the raw bytes of the parent pointer followed by the upper-cased caption, so names are
// looked up per parent and without case; root nodes share the null pointer's bytes.
std::string NameKey(const TreeNode* parent, std::string_view caption) {
  std::string key(reinterpret_cast<const char*>(&parent), sizeof parent);
  key += sjis::Upper(caption);
  return key;
}

// Compares the collation keys stored in the nodes; no caption is collated here.
bool CaptionLess(const TreeNode* a, const TreeNode* b) { return a->SortKey < b->SortKey; }

// A stable sort over the keys the nodes keep, so sorting again does not
// collate every caption again.
void SortByCaption(std::vector<TreeNode*>& nodes, bool& sorted) {
  // Equal keys keep the order they were added in, because the sort is stable.
  if (!std::is_sorted(nodes.begin(), nodes.end(), CaptionLess))
    std::stable_sort(nodes.begin(), nodes.end(), CaptionLess);
  sorted = true;
}

}  // namespace

// A null parent stands for the list of root nodes.
std::vector<TreeNode*>& GroupTree::Siblings(TreeNode* parent) { return parent ? parent->Children : roots_; }

bool& GroupTree::SortedFlag(TreeNode* parent) { return parent ? parent->ChildrenSorted : rootsSorted_; }

// The new node is owned by storage_ and inserted at sibling index at, which must not exceed the
// sibling count; it is also linked back from its group, entered in the name index and placed in
// the flat order.
TreeNode* GroupTree::Attach(TreeNode* parent, std::string caption, std::string key, TGrpList* group,
                            std::size_t at) {
  auto node = std::make_unique<TreeNode>();
  node->Caption = std::move(caption);
  node->SortKey = std::move(key);
  node->Parent = parent;
  node->Level = parent ? parent->Level + 1 : 0;
  node->Group = group;
  // Only root nodes get the folder image here; deeper nodes keep whatever TreeNode starts with.
  if (!parent) node->ImageIndex = node->SelectedIndex = kImgFolder;
  TreeNode* raw = node.get();
  storage_.push_back(std::move(node));
  auto& siblings = Siblings(parent);
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), raw);
  if (group) group->Node = raw;
  byName_.emplace(NameKey(parent, raw->Caption), raw);
  // Place reads siblings[at - 1], so it must run after the node is in the sibling list.
  Place(raw, at);
  return raw;
}

TreeNode* GroupTree::Add(TreeNode* parent, std::string caption, TGrpList* group) {
  // Appending does not keep the siblings in caption order, so the list is marked unsorted and the
  // next AddSorted sorts it first.
  SortedFlag(parent) = false;
  std::string key = plat::CollateKey(caption);
  return Attach(parent, std::move(caption), std::move(key), group, Siblings(parent).size());
}

TreeNode* GroupTree::AddSorted(TreeNode* parent, std::string caption, TGrpList* group) {
  auto& siblings = Siblings(parent);
  bool& sorted = SortedFlag(parent);
  // upper_bound needs sorted siblings; sorting changes the flat order, so it is rebuilt before
  // Attach places the new node.
  if (!sorted) {
    SortByCaption(siblings, sorted);
    Renumber();
  }
  std::string key = plat::CollateKey(caption);
  // The new node goes after every sibling with an equal key: for sibling keys a, b, b, c a new b
  // lands at index 3.
  const auto to = std::upper_bound(siblings.begin(), siblings.end(), key,
                                   [](const std::string& k, const TreeNode* n) { return k < n->SortKey; });
  return Attach(parent, std::move(caption), std::move(key), group, static_cast<std::size_t>(to - siblings.begin()));
}

// The flat position is just after the parent (0 for the first root), or just after the deepest
// last descendant of the previous sibling. Example: previous sibling at 5 whose last child is at 6
// gives pos 7.
void GroupTree::Place(TreeNode* node, std::size_t at) {
  const auto& siblings = Siblings(node->Parent);
  std::size_t pos = node->Parent ? static_cast<std::size_t>(node->Parent->AbsIndex) + 1 : 0;
  if (at > 0) {
    const TreeNode* last = siblings[at - 1];
    while (!last->Children.empty()) last = last->Children.back();
    pos = static_cast<std::size_t>(last->AbsIndex) + 1;
  }
  order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(pos), node);
  // Every node from pos on has shifted by one, so its AbsIndex is rewritten.
  for (std::size_t i = pos; i < order_.size(); ++i) order_[i]->AbsIndex = static_cast<int>(i);
}

TreeNode* GroupTree::FindChild(const TreeNode* parent, std::string_view caption) const {
  TreeNode* first = nullptr;
  // Several children may share a key (captions equal once upper-cased); the one first in the flat
  // order wins.
  const auto [from, to] = byName_.equal_range(NameKey(parent, caption));
  for (auto it = from; it != to; ++it)
    if (!first || it->second->AbsIndex < first->AbsIndex) first = it->second;
  return first;
}

// Only this node's entry goes; other nodes under the same key stay indexed.
void GroupTree::Unindex(const TreeNode* node) {
  const auto [from, to] = byName_.equal_range(NameKey(node->Parent, node->Caption));
  for (auto it = from; it != to; ++it)
    if (it->second == node) {
      byName_.erase(it);
      return;
    }
}

// The node is re-indexed and re-collated but not moved; the siblings are only marked unsorted, so
// a later sort puts it in place.
void GroupTree::Rename(TreeNode* node, std::string caption) {
  Unindex(node);
  node->Caption = std::move(caption);
  node->SortKey = plat::CollateKey(node->Caption);
  byName_.emplace(NameKey(node->Parent, node->Caption), node);
  SortedFlag(node->Parent) = false;
}

// Removes the node and its whole subtree from the tree, unlinks their groups and frees the nodes;
// the TGrpList objects themselves stay in the book.
void GroupTree::Remove(TreeNode* node) {
  if (!node) return;
  auto& siblings = Siblings(node->Parent);
  siblings.erase(std::remove(siblings.begin(), siblings.end(), node), siblings.end());
  std::vector<TreeNode*> doomed{node};
  // An index loop, because doomed grows while it is walked and push_back may reallocate it.
  for (std::size_t i = 0; i < doomed.size(); ++i)
    for (TreeNode* c : doomed[i]->Children) doomed.push_back(c);
  for (TreeNode* d : doomed) {
    // A group whose Node already points elsewhere keeps that link.
    if (d->Group && d->Group->Node == d) d->Group->Node = nullptr;
    Unindex(d);
  }
  // A set, so that sweeping storage_ costs one lookup per node.
  const std::unordered_set<const TreeNode*> gone(doomed.begin(), doomed.end());
  storage_.erase(std::remove_if(storage_.begin(), storage_.end(),
                                [&](const std::unique_ptr<TreeNode>& n) { return gone.count(n.get()) != 0; }),
                 storage_.end());
  Renumber();
}

void GroupTree::SortChildren(TreeNode* parent) {
  SortByCaption(Siblings(parent), SortedFlag(parent));
  Renumber();
}

// Sorts every sibling list, leaf lists included, and rebuilds the flat order once at the end.
void GroupTree::SortAll() {
  SortByCaption(roots_, rootsSorted_);
  for (auto& n : storage_) SortByCaption(n->Children, n->ChildrenSorted);
  Renumber();
}

// An empty tree gives 0.
int GroupTree::MaxLevel() const {
  int m = 0;
  for (TreeNode* n : order_) m = std::max(m, n->Level);
  return m;
}

// Groups are unlinked first, so no TGrpList keeps a pointer to a freed node.
void GroupTree::Clear() {
  for (auto& n : storage_)
    if (n->Group && n->Group->Node == n.get()) n->Group->Node = nullptr;
  storage_.clear();
  roots_.clear();
  rootsSorted_ = false;
  order_.clear();
  byName_.clear();
}

// Rebuilds order_ as a depth-first preorder walk; children are pushed in reverse so the first
// child is popped first, and each AbsIndex ends up equal to the node's position.
void GroupTree::Renumber() {
  order_.clear();
  order_.reserve(storage_.size());
  std::vector<TreeNode*> stack(roots_.rbegin(), roots_.rend());
  while (!stack.empty()) {
    TreeNode* n = stack.back();
    stack.pop_back();
    n->AbsIndex = static_cast<int>(order_.size());
    order_.push_back(n);
    for (auto it = n->Children.rbegin(); it != n->Children.rend(); ++it) stack.push_back(*it);
  }
}

// ---- TGrpList ------------------------------------------------------------------

const TGrpList::FileState* TGrpList::FindFile(std::string_view name) const {
  // Exact, case-sensitive match on the file name; the first match wins.
  for (const FileState& f : Files)
    if (f.name == name) return &f;
  return nullptr;
}

// Updates the stamp of a known file, otherwise adds the file.
void TGrpList::NoteFile(const std::string& name, const plat::fs::Stamp& stamp) {
  for (FileState& f : Files)
    if (f.name == name) {
      f.stamp = stamp;
      return;
    }
  Files.push_back({name, stamp});
}

// Leaves Blocks sorted and free of duplicates so TakeBlock can binary-search it. Example: blocks
// {5,3,5} with old {3,9} and keepOld gives {3,5,9}. The input vector is emptied for reuse.
void TGrpList::SetBlocks(std::vector<std::uint64_t>& blocks, bool keepOld) {
  if (keepOld) blocks.insert(blocks.end(), Blocks.begin(), Blocks.end());
  std::sort(blocks.begin(), blocks.end());
  blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
  Blocks.assign(blocks.begin(), blocks.end());
  blocks.clear();
}

std::optional<std::size_t> TGrpList::IndexOf(const TAddrRec* c) const {
  if (!Contains(c)) return std::nullopt;
  auto it = std::find(cards_.begin(), cards_.end(), c);
  return static_cast<std::size_t>(it - cards_.begin());
}

void TGrpList::Append(TAddrRec* c) {
  cards_.push_back(c);
  // members_ counts how often a card appears, so one card may sit in cards_ more than once.
  ++members_[c];
}

void TGrpList::Insert(std::size_t i, TAddrRec* c) {
  // An index past the end appends.
  cards_.insert(cards_.begin() + static_cast<std::ptrdiff_t>(std::min(i, cards_.size())), c);
  ++members_[c];
}

// i must be a valid index; the card leaves members_ only when its count reaches zero.
TAddrRec* TGrpList::RemoveAt(std::size_t i) {
  TAddrRec* c = cards_[i];
  cards_.erase(cards_.begin() + static_cast<std::ptrdiff_t>(i));
  std::uint32_t* n = members_.Find(c);
  if (--*n == 0) members_.Erase(c);
  return c;
}

bool TGrpList::RemoveFirst(const TAddrRec* c) {
  if (!Contains(c)) return false;
  RemoveAt(*IndexOf(c));
  return true;
}

// to is the index after the card has been taken out; membership counts do not change.
void TGrpList::Move(std::size_t from, std::size_t to) {
  TAddrRec* c = cards_[from];
  cards_.erase(cards_.begin() + static_cast<std::ptrdiff_t>(from));
  cards_.insert(cards_.begin() + static_cast<std::ptrdiff_t>(to), c);
}

// members_ is not touched, so the new order must hold the same cards the same number of times.
void TGrpList::SetOrder(std::vector<TAddrRec*> order) { cards_ = std::move(order); }

void TGrpList::Clear() {
  cards_.clear();
  members_.Clear();
}

// ---- TAllList ------------------------------------------------------------------

TAllList::~TAllList() {
  // The tree is cleared first, which unlinks every group from its node.
  Nodes.Clear();
  // Every block in the arena belongs to this book: let the cards go without
  // freeing their lists one by one; the arena releases its chunks at once.
  arena_.Drop();
  keyArena_.Drop();
  // Freeing a big book waits on memory, card by card: fetch the cards a few
  // steps ahead, and the lists of the next ones, while one is destroyed.
  std::vector<TAddrRec*> cards;
  // If the pointer list cannot be allocated, the destructor returns and the members are destroyed
  // the ordinary way.
  try {
    cards.reserve(byKey_.size());
  } catch (const std::bad_alloc&) {
    return;  // then the members go one by one
  }
  // The slots give up ownership, so destroying the map later does not delete the cards again.
  for (auto& entry : byKey_) cards.push_back(entry.second.card.release());
  // Sorting by address makes the deletes walk memory forward, which the prefetches below rely on.
  std::sort(cards.begin(), cards.end(), std::less<>());
  constexpr std::size_t kCardAhead = 16, kListsAhead = 8;
  auto prefetchCard = [](const TAddrRec* c) {
    // Touches every 64-byte line of the card.
    for (std::size_t off = 0; off < sizeof(TAddrRec); off += 64)
      __builtin_prefetch(reinterpret_cast<const char*>(c) + off);
  };
  auto prefetchLists = [](const TAddrRec* c) {
    // Only lists that hold something have storage worth fetching.
    for (const TvCard* l : {&c->Email, &c->FN, &c->N, &c->Note, &c->URL, &c->Key, static_cast<const TvCard*>(&c->Adr),
                            &c->Tel, &c->BDay})
      if (!l->empty()) __builtin_prefetch(l->data());
    if (!c->Other.empty()) __builtin_prefetch(c->Other.data());
    __builtin_prefetch(c->PrefEmail.data());
  };
  // Each step fetches the card 16 places ahead and the lists of the one 8 places ahead, then
  // deletes the current card.
  const std::size_t n = cards.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kCardAhead < n) prefetchCard(cards[i + kCardAhead]);
    if (i + kListsAhead < n) prefetchLists(cards[i + kListsAhead]);
    delete cards[i];
  }
  // What is left of the key map, its nodes and keys, lies in its own arena:
  // moved out to where no destructor will walk it, it goes with the arena.
  alignas(KeyMap) unsigned char left[sizeof(KeyMap)];
  ::new (static_cast<void*>(left)) KeyMap(std::move(byKey_));
}

// Cards are keyed by their preferred address compared without case.
std::string CardKey(const TAddrRec& c) { return sjis::Lower(c.PrefEmail); }

// Rebuilds the position list lazily in key order and stores each slot's position; Invalidate after
// any insert or erase makes the next call rebuild it.
void TAllList::BuildOrder() const {
  if (orderValid_) return;
  order_.clear();
  order_.reserve(byKey_.size());
  for (const auto& entry : byKey_) {
    entry.second.pos = order_.size();
    order_.push_back(entry.second.card.get());
  }
  orderValid_ = true;
}

// An index past the end gives nullptr.
TAddrRec* TAllList::At(std::size_t i) const {
  BuildOrder();
  return i < order_.size() ? order_[i] : nullptr;
}

const std::vector<TAddrRec*>& TAllList::Cards() const {
  BuildOrder();
  return order_;
}

// where_ finds the card's map slot directly; only the position needs the order to be built.
std::optional<std::size_t> TAllList::IndexOf(const TAddrRec* c) const {
  const KeyMap::iterator* it = where_.Find(c);
  if (!it) return std::nullopt;
  BuildOrder();
  return (*it)->second.pos;
}

// The card is indexed in where_ so that IndexOf, Detach and Resort find its slot without a key
// search.
TAllList::KeyMap::iterator TAllList::Insert(std::string_view key, CardPtr card, KeyMap::const_iterator hint) {
  TAddrRec* raw = card.get();
  // Right before the hint: callers pass the upper bound of the key, as the
  // book keeps equal addresses in the order they were added.
  auto it = byKey_.emplace_hint(hint, std::piecewise_construct, std::forward_as_tuple(key),
                                std::forward_as_tuple(Slot{std::move(card)}));
  where_[raw] = it;
  Invalidate();
  return it;
}

// The first e-mail becomes the preferred address, which gives the key; a card with an empty key is
// dropped. Among cards with the same key, the first whose FN value matches (or simply the first
// when AdrCompFlg is 1) takes the new card in; otherwise it is inserted after every equal key.
// Either way the resulting card joins the group.
TAddrRec* TAllList::AddCard(CardPtr card, TGrpList* group, bool modified) {
  if (!card) return nullptr;
  TakeFirstEmailAsPref(*card);
  std::string key = CardKey(*card);
  if (key.empty()) return nullptr;  // a card without any address never enters the book
  TAddrRec* target = card.get();
  auto [lo, hi] = byKey_.equal_range(key);
  TAddrRec* mergeInto = nullptr;
  if (lo != hi) {
    // A card without FN compares with the empty string.
    const std::string name = GetValue(card->FN, "");
    for (auto it = lo; it != hi; ++it) {
      if (AdrCompFlg == 1 || GetValue(it->second.card->FN, "") == name) {
        mergeInto = it->second.card.get();
        break;
      }
    }
  }
  if (mergeInto) {
    MergeCard(*mergeInto, std::move(card));
    target = mergeInto;
  } else {
    Insert(key, std::move(card), hi);  // after every equal key
  }
  return AddExisting(target, group, modified);
}

// Outside a collecting read, or with no current group, every block is taken. Otherwise the hash is
// recorded, and a block the group already knew is dropped, so reading a file again does not add
// its known cards twice.
bool TAllList::TakeBlock(std::uint64_t hash) {
  if (!collecting_ || !CurGroup) return true;
  collected_.push_back(hash);
  return !std::binary_search(CurGroup->Blocks.begin(), CurGroup->Blocks.end(), hash);
}

void TAllList::CollectBlocks(bool on) {
  collecting_ = on;
  if (on) collected_.clear();
}

// A card joins each group once; Modified is set only when it was really appended.
TAddrRec* TAllList::AddExisting(TAddrRec* card, TGrpList* group, bool modified) {
  if (group && card && !group->Contains(card)) {
    group->Append(card);
    if (modified) group->Modified = true;
  }
  return card;
}

// With begin as the hint the multimap places the card before any cards with an equal key. No
// preferred address is taken, no empty key is refused and nothing is merged here.
TAddrRec* TAllList::InsertFront(CardPtr card) {
  TAddrRec* raw = card.get();
  const std::string key = CardKey(*card);  // before the move below
  Insert(key, std::move(card), byKey_.begin());
  return raw;
}

// A card whose memory lies in the book's arena is copied onto the heap, so the returned card stays
// valid after the book and its arena are gone.
CardPtr TAllList::Remove(const TAddrRec* c) {
  CardPtr owned = Detach(c);
  if (!owned || !CardUsesMemory(*owned, &arena_)) return owned;
  const UseCardMemory onHeap(std::pmr::new_delete_resource());
  return std::make_unique<TAddrRec>(*owned);
}

// An unknown card gives nullptr; otherwise the caller owns the card and its slot is gone from both
// indexes.
CardPtr TAllList::Detach(const TAddrRec* c) {
  const KeyMap::iterator* w = where_.Find(c);
  if (!w) return nullptr;
  const KeyMap::iterator at = *w;
  CardPtr owned = std::move(at->second.card);
  byKey_.erase(at);
  where_.Erase(c);
  Invalidate();
  return owned;
}

// Moves a card whose key may have changed to its new place, after every equal key; the card object
// itself is the same.
void TAllList::Resort(const TAddrRec* c) {
  CardPtr owned = Detach(c);
  if (!owned) return;
  const std::string key = CardKey(*owned);  // before the move below
  Insert(key, std::move(owned), byKey_.upper_bound(key));
}

// The group is created while card memory is the book's arena; its path is recorded for
// HasGroupPath.
TGrpList* TAllList::NewGroup(std::string path) {
  const UseCardMemory inBook(&arena_);
  auto g = std::make_unique<TGrpList>();
  g->Path = std::move(path);
  paths_.insert(g->Path);
  groups_.push_back(std::move(g));
  return groups_.back().get();
}

void TAllList::SetGroupPath(TGrpList& group, std::string path) {
  paths_.erase(group.Path);
  group.Path = std::move(path);
  paths_.insert(group.Path);
}

// CurGroup and SingleGroup are cleared first so neither points at a destroyed group.
void TAllList::RemoveGroup(const TGrpList* group) {
  if (SingleGroup == group) SingleGroup = nullptr;
  if (CurGroup == group) CurGroup = nullptr;
  for (auto it = groups_.begin(); it != groups_.end(); ++it) {
    if (it->get() != group) continue;
    paths_.erase((*it)->Path);
    groups_.erase(it);
    return;
  }
}

// Without dialogs the first offered button (or Ok) is the answer, so loading also works without a
// user.
dlg::Button TAllList::Message(const std::string& text, dlg::BoxType type, const dlg::Buttons& buttons) const {
  if (!Dialogs) return buttons.empty() ? dlg::Button::Ok : buttons.front();
  return Dialogs->MessageBox(text, type, buttons);
}

// ---- loading -------------------------------------------------------------------

namespace {

// What the walk skipped, told in one message after loading.
struct LoadProblems {
  struct Item {
    std::string path;
    std::string phrase;
  };
  std::vector<Item> items;
  bool tooDeepNoted = false;

  void Add(std::string path, std::string phrase) { items.push_back({std::move(path), std::move(phrase)}); }
  // The same folder and phrase are listed once, however often they come up.
  void AddOnce(std::string path, std::string phrase) {
    for (const Item& i : items)
      if (i.path == path && i.phrase == phrase) return;
    Add(std::move(path), std::move(phrase));
  }

  // Shows at most ten items; with 13 items the message ends with "(3 more)".
  void Report(const TAllList& book) const {
    if (items.empty()) return;
    constexpr std::size_t kShown = 10;
    std::string text = "Some folders or files of the address book were skipped:";
    for (std::size_t i = 0; i < items.size() && i < kShown; ++i) text += "\r\n" + items[i].path + "\r\n" + items[i].phrase;
    if (items.size() > kShown) text += "\r\n(" + std::to_string(items.size() - kShown) + " more)";
    book.Message(text, dlg::BoxType::Warning, {dlg::Button::Ok});
  }
};

// A name that is not CP932 text, with its bytes above 0x7F spelled out so
// the message itself stays readable.
std::string ShowName(const std::string& name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    // Bytes below 0x80 are kept; each other byte becomes four characters, so byte 0xE9 shows as
    // "\xE9".
    if (c < 0x80) {
      out.push_back(ch);
    } else {
      out += "\\x";
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    }
  }
  return out;
}

constexpr const char* kBadNamePhrase = "Name is neither UTF-8 nor Shift-JIS";
constexpr const char* kReadErrorPhrase = "Folder read error";

struct IdHash {
  // Mixes inode and device into one hash value.
  std::size_t operator()(const plat::fs::FileId& id) const noexcept {
    return std::hash<std::uint64_t>()(id.ino * 1000003u ^ id.dev);
  }
};
using SeenFolders = std::unordered_set<plat::fs::FileId, IdHash>;

// Adds the new subfolders of one folder as groups. A folder already seen
// under another path (two links to one folder, a link back up the tree) is
// skipped, so that it is loaded and saved once.
void ScanOne(TAllList& book, TreeNode* parent, SeenFolders& seen, LoadProblems& problems) {
  // Top-level folders are listed under the root; every other folder is the parent group's path.
  const std::string folder = parent ? parent->Group->Path : book.Root;
  bool ok = true;
  const auto entries = plat::fs::List(folder, "*.*", plat::fs::Kind::Dirs, &ok);
  // A list failure is reported only for a folder that exists; a missing folder just yields
  // nothing.
  if (!ok && plat::fs::DirExists(folder)) problems.AddOnce(folder, kReadErrorPhrase);
  if (entries.empty()) return;
  // The subfolders would sit at Level + 1; at the limit they are skipped, and the message is added
  // once per load.
  if (parent && parent->Level + 1 >= kMaxLevels) {
    if (!problems.tooDeepNoted) {
      problems.Add(folder, "Folders nested more than " + std::to_string(kMaxLevels) + " levels deep are not loaded");
      problems.tooDeepNoted = true;
    }
    return;
  }
  for (const auto& e : entries) {
    if (e.badName) {
      problems.Add(folder + ShowName(e.name) + "/", kBadNamePhrase);
      continue;
    }
    std::string path;
    // Only top-level folders may point elsewhere through Settings/Path in their Address.ini.
    if (!parent) {
      const std::string ini = folder + e.name + "/Address.ini";
      if (plat::fs::FileExists(ini)) path = plat::IniFile(ini).ReadString("Settings", "Path", "");
    }
    if (path.empty()) path = folder + e.name + "/";
    // A path that is already a group is not added twice; when IdOf fails, the identity check below
    // is skipped.
    if (book.HasGroupPath(path)) continue;
    if (const auto id = plat::fs::IdOf(path)) {
      if (!seen.insert(*id).second) continue;
    }
    TGrpList* g = book.NewGroup(path);
    // Added unsorted; LoadTree sorts the whole tree after the scan.
    book.Nodes.Add(parent, e.name, g);
  }
}

void ScanFolders(TAllList& book, LoadProblems& problems) {
  SeenFolders seen;
  // The root and the folders of groups from an earlier load count as seen, so they are not added
  // again under another path.
  if (const auto id = plat::fs::IdOf(book.Root)) seen.insert(*id);
  // Groups known from an earlier load keep their folders.
  for (const auto& g : book.Groups()) {
    if (const auto id = plat::fs::IdOf(g->Path)) seen.insert(*id);
  }
  // Depth first in tree order, with a stack of its own rather than the call
  // stack: children added by a scan are scanned before the following
  // siblings, and every node is scanned once.
  ScanOne(book, nullptr, seen, problems);
  const std::vector<TreeNode*>& roots = book.Nodes.Roots();
  std::vector<TreeNode*> stack(roots.rbegin(), roots.rend());
  while (!stack.empty()) {
    TreeNode* n = stack.back();
    stack.pop_back();
    // A node without a group is not scanned, and neither are its children.
    if (!n->Group) continue;
    ScanOne(book, n, seen, problems);
    for (auto it = n->Children.rbegin(); it != n->Children.rend(); ++it) stack.push_back(*it);
  }
}

// Reads every ".bab" file of one group into the book, with this group as CurGroup, and replaces
// the group's known blocks, files and their stamps.
void LoadGroupFiles(TAllList& book, TreeNode* node, LoadProblems& problems) {
  if (!node || !node->Group) return;
  TGrpList& g = *node->Group;
  book.CurGroup = &g;
  const UseCardMemory inBook(book.Memory());  // the cards read here live in the book's arena
  g.NickName = plat::IniFile(g.Path + "Group.ini").ReadString("Settings", "NickName", "");
  bool whole = true;
  bool ok = true;
  const auto files = plat::fs::List(g.Path, "*.bab", plat::fs::Kind::Files, &ok);
  if (!ok && plat::fs::DirExists(g.Path)) {
    problems.AddOnce(g.Path, kReadErrorPhrase);
    whole = false;
  }
  std::vector<TGrpList::FileState> seen;
  book.CollectBlocks(true);
  for (const auto& e : files) {
    if (e.badName) {
      problems.Add(g.Path + ShowName(e.name), kBadNamePhrase);
      whole = false;
      continue;
    }
    const std::string path = g.Path + e.name;
    plat::fs::Stamp stamp = plat::fs::StampOf(e);
    // The reader fills stamp with what the opened file was when reading began.
    const ReadResult r = ReadAddressFile(book, plat::fs::ToDiskPath(path), &stamp);
    if (r != ReadResult::Ok) {
      book.Message(path + "\r\nFile open error", dlg::BoxType::Error, {dlg::Button::Ok});
      whole = false;
    }
    // Files that failed are recorded too, with the stamp the listing gave.
    seen.push_back({e.name, stamp});
    // FileAge becomes the newest modification time among the files that could be opened.
    if (r != ReadResult::OpenError && stamp.mtimeNs > g.FileAge) g.FileAge = stamp.mtimeNs;
  }
  book.CollectBlocks(false);
  // After a partial read the blocks known before stay known: what was not
  // read is still on disk.
  g.SetBlocks(book.Collected(), !whole);
  g.Files = std::move(seen);
  g.Incomplete = !whole;
}

}  // namespace

// The guard turns memory preparation off again however LoadTree is left. The node list is copied
// after sorting, so the walk does not depend on later changes to the flat order.
void LoadTree(TAllList& book) {
  struct Ahead {
    TAllList& book;
    explicit Ahead(TAllList& b) : book(b) { book.PrepareMemoryAhead(true); }
    ~Ahead() { book.PrepareMemoryAhead(false); }
  } ahead(book);
  LoadProblems problems;
  ScanFolders(book, problems);
  book.Nodes.SortAll();
  const std::vector<TreeNode*> nodes = book.Nodes.InOrder();
  for (TreeNode* n : nodes) LoadGroupFiles(book, n, problems);
  problems.Report(book);
}

// Loads a single group and reports its problems on their own.
void LoadGroup(TAllList& book, TreeNode* node) {
  LoadProblems problems;
  LoadGroupFiles(book, node, problems);
  problems.Report(book);
}

// Reads one more file into a group; the known blocks are kept, since the group's other files still
// hold them. Files and FileAge are not updated here.
bool MergeGroupFile(TAllList& book, TGrpList& group, const std::string& diskPath, plat::fs::Stamp* stamp) {
  book.CurGroup = &group;
  const UseCardMemory inBook(book.Memory());
  book.CollectBlocks(true);
  const ReadResult r = ReadAddressFile(book, diskPath, stamp);
  book.CollectBlocks(false);
  group.SetBlocks(book.Collected(), true);
  return r == ReadResult::Ok;
}

bool FileChanged(const TGrpList& group, const plat::fs::DirEntry& file) {
  const TGrpList::FileState* known = group.FindFile(file.name);
  // A file is changed when its name is unknown or its stamp differs.
  return !known || !(known->stamp == plat::fs::StampOf(file));
}

// ---- groups --------------------------------------------------------------------

bool StripBadChars(std::string& text) {
  static constexpr std::string_view kBad = "\"*,/:;<>?\\|";
  bool clean = true;
  std::size_t i = 0;
  while (i < text.size()) {
    // A Shift-JIS lead byte skips its trail byte too, so a trail such as 0x5C is not taken for
    // "\".
    if (sjis::IsLead(text[i])) {
      i += 2;
    } else if (kBad.find(text[i]) != std::string_view::npos) {
      text.erase(i, 1);
      clean = false;
    } else {
      ++i;
    }
  }
  // "." and ".." name the folder itself or its parent: never a group.
  if (text == "." || text == "..") {
    text.clear();
    clean = false;
  }
  return clean;
}

// The name is cleaned in place, so the caller sees the cleaned form. Parent -1 means a top-level
// group; any other invalid index gives -1, and so does a missing child.
int FindChildGroup(TAllList& book, std::string& name, int parent) {
  StripBadChars(name);
  if (name.empty()) return -1;
  const TreeNode* p = book.Nodes.Node(parent);
  if (!p && parent != -1) return -1;
  const TreeNode* n = book.Nodes.FindChild(p, name);
  return n ? n->AbsIndex : -1;
}

// Refuses an empty name or a group deeper than kMaxLevels. The folder path is the parent's path
// (or the root) plus the name and "/"; the return is the new node's flat index.
int AddGroup(TAllList& book, const std::string& name, int parent) {
  if (name.empty()) return -1;
  TreeNode* p = book.Nodes.Node(parent);
  if (p && p->Level + 1 >= kMaxLevels) return -1;
  const std::string base = p ? p->Group->Path : book.Root;
  TGrpList* g = book.NewGroup(base + name + "/");
  TreeNode* n = book.Nodes.AddSorted(p, name, g);
  if (!p) book.Nodes.SortAll();
  return n->AbsIndex;
}

// Marks with 1 the cards of every checked group and with 0 all others; SingleGroup is set only
// when exactly one group is checked.
void RecalcMarks(TAllList& book) {
  for (TAddrRec* c : book.Cards()) c->Mark = 0;
  int checked = 0;
  TGrpList* last = nullptr;
  for (TreeNode* n : book.Nodes.InOrder()) {
    if (n->ImageIndex != kImgChecked || !n->Group) continue;
    for (TAddrRec* c : n->Group->Cards()) c->Mark = 1;
    ++checked;
    last = n->Group;
  }
  book.SingleGroup = checked == 1 ? last : nullptr;
}

// Every card starts marked. Unchecking then clears the marks of cards in any group below the top
// level; top-level nodes keep their images.
void CheckAll(TAllList& book, bool check) {
  for (TAddrRec* c : book.Cards()) c->Mark = 1;
  for (TreeNode* n : book.Nodes.InOrder()) {
    if (n->Level == 0) continue;
    if (check) {
      n->ImageIndex = n->SelectedIndex = kImgChecked;
    } else {
      n->ImageIndex = n->SelectedIndex = kImgUnchecked;
      if (n->Group)
        for (TAddrRec* c : n->Group->Cards()) c->Mark = 0;
    }
  }
  book.SingleGroup = nullptr;
}

// Walks up from the group's node, prepending each caption, with "\" only before captions at level
// 2 or deeper: root "A", child "B", grandchild "C" give "AB\C".
std::string GroupDisplayPath(const TGrpList& group) {
  std::string path;
  for (const TreeNode* n = group.Node; n; n = n->Parent) {
    path.insert(0, n->Caption);
    if (n->Level >= 2) path.insert(0, "\\");
  }
  return path;
}

// Builds the text-art prefix drawn before a group: "*-" marks a last child, "|-" another, and each
// ancestor adds "| " or two spaces. A node with children ends in "+-" and gets no padding.
// Example: a childless last child of a root, rootLines false, width 6, gives "*-----"; padding
// grows two characters at a time.
std::string GroupTreeText(const TGrpList& group, int width, bool rootLines) {
  if (width == 0) return "+-";
  const TreeNode* node = group.Node;
  if (!node) return "";
  std::string text;
  if (node->HasChildren()) {
    text = "+-";
    width = 0;
  }
  if (node->Level == 0) {
    if (rootLines) text.insert(0, "|-");
  } else {
    text.insert(0, node->IsLastChild() ? "*-" : "|-");
  }
  for (const TreeNode* a = node->Parent; a; a = a->Parent) {
    if (a->Level == 0) {
      if (rootLines) text.insert(0, "| ");
    } else {
      text.insert(0, a->IsLastChild() ? "  " : "| ");
    }
  }
  while (static_cast<int>(text.size()) < width) text += "--";
  return text;
}

}  // namespace store
