/*
 * Keeps the card list and the card-to-count map in step: each insert raises a card's count, each
 * removal lowers it and drops the entry at zero, so Contains never scans. Move and SetOrder only
 * reorder the list, because the same cards stay.
 */
#include "store/Group.h"

#include <algorithm>

namespace store {

const TGrpList::FileState* TGrpList::FindFile(std::string_view name) const {
  for (const FileState& f : Files)
    if (f.name == name) return &f;
  return nullptr;
}

void TGrpList::NoteFile(const std::string& name, const plat::fs::Stamp& stamp) {
  for (FileState& f : Files)
    if (f.name == name) {
      f.stamp = stamp;
      return;
    }
  Files.push_back({name, stamp});
}

// Sorting and then unique leave each hash once, as the binary search over Blocks needs. For
// example, {5,3} with the old {3,9} and keepOld gives {3,5,9}.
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

void TGrpList::Insert(std::size_t i, TAddrRec* c) {
  // An index past the end is clamped, so Insert(99, c) on three cards appends.
  cards_.insert(cards_.begin() + static_cast<std::ptrdiff_t>(std::min(i, cards_.size())), c);
  ++members_[c];
}

TAddrRec* TGrpList::RemoveAt(std::size_t i) {
  TAddrRec* c = cards_[i];
  cards_.erase(cards_.begin() + static_cast<std::ptrdiff_t>(i));
  std::uint32_t* n = members_.Find(c);
  // A card listed twice keeps its entry until its last occurrence goes.
  if (--*n == 0) members_.Erase(c);
  return c;
}

bool TGrpList::RemoveFirst(const TAddrRec* c) {
  if (!Contains(c)) return false;
  RemoveAt(*IndexOf(c));
  return true;
}

void TGrpList::Move(std::size_t from, std::size_t to) {
  TAddrRec* c = cards_[from];
  cards_.erase(cards_.begin() + static_cast<std::ptrdiff_t>(from));
  cards_.insert(cards_.begin() + static_cast<std::ptrdiff_t>(to), c);
}

void TGrpList::SetOrder(std::vector<TAddrRec*> order) { cards_ = std::move(order); }

void TGrpList::Clear() {
  cards_.clear();
  members_.Clear();
}

}  // namespace store
