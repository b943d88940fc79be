// The book's card index: TAllList's key map of cards in address order, the
// card-to-node map, and the order vector rebuilt lazily after a change.
#include "store/Book.h"

#include <algorithm>
#include <new>

#include "platform/Sjis.h"

namespace store {

TAllList::~TAllList() {
  Nodes.Clear();
  // Every block in the arena belongs to this book: let the cards go without
  // freeing their lists one by one; the arena releases its chunks at once.
  arena_.Drop();
  keyArena_.Drop();
  // Freeing a big book waits on memory, card by card: fetch the cards a few
  // steps ahead, and the lists of the next ones, while one is destroyed.
  std::vector<TAddrRec*> cards;
  try {
    cards.reserve(byKey_.size());
  } catch (const std::bad_alloc&) {
    return;  // then the members go one by one
  }
  for (auto& entry : byKey_) cards.push_back(entry.second.card.release());
  std::sort(cards.begin(), cards.end(), std::less<>());
  constexpr std::size_t kCardAhead = 16, kListsAhead = 8;
  auto prefetchCard = [](const TAddrRec* c) {
    for (std::size_t off = 0; off < sizeof(TAddrRec); off += 64)
      __builtin_prefetch(reinterpret_cast<const char*>(c) + off);
  };
  auto prefetchLists = [](const TAddrRec* c) {
    for (const TvCard* l : {&c->Email, &c->FN, &c->N, &c->Note, &c->URL, &c->Key, static_cast<const TvCard*>(&c->Adr),
                            &c->Tel, &c->BDay})
      if (!l->empty()) __builtin_prefetch(l->data());
    if (!c->Other.empty()) __builtin_prefetch(c->Other.data());
    __builtin_prefetch(c->PrefEmail.data());
  };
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

std::string CardKey(const TAddrRec& c) { return sjis::Lower(c.PrefEmail); }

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

TAddrRec* TAllList::At(std::size_t i) const {
  BuildOrder();
  return i < order_.size() ? order_[i] : nullptr;
}

const std::vector<TAddrRec*>& TAllList::Cards() const {
  BuildOrder();
  return order_;
}

std::optional<std::size_t> TAllList::IndexOf(const TAddrRec* c) const {
  const KeyMap::iterator* it = where_.Find(c);
  if (!it) return std::nullopt;
  BuildOrder();
  return (*it)->second.pos;
}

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

TAddrRec* TAllList::AddCard(CardPtr card, TGrpList* group, bool modified) {
  if (!card) return nullptr;
  TakeFirstEmailAsPref(*card);
  std::string key = CardKey(*card);
  if (key.empty()) return nullptr;  // a card without any address never enters the book
  TAddrRec* target = card.get();
  auto [lo, hi] = byKey_.equal_range(key);
  TAddrRec* mergeInto = nullptr;
  if (lo != hi) {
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

bool TAllList::TakeBlock(std::uint64_t hash) {
  if (!collecting_ || !CurGroup) return true;
  collected_.push_back(hash);
  return !std::binary_search(CurGroup->Blocks.begin(), CurGroup->Blocks.end(), hash);
}

void TAllList::CollectBlocks(bool on) {
  collecting_ = on;
  if (on) collected_.clear();
}

TAddrRec* TAllList::AddExisting(TAddrRec* card, TGrpList* group, bool modified) {
  if (group && card && !group->Contains(card)) {
    group->Append(card);
    if (modified) group->Modified = true;
  }
  return card;
}

TAddrRec* TAllList::InsertFront(CardPtr card) {
  TAddrRec* raw = card.get();
  const std::string key = CardKey(*card);  // before the move below
  Insert(key, std::move(card), byKey_.begin());
  return raw;
}

CardPtr TAllList::Remove(const TAddrRec* c) {
  CardPtr owned = Detach(c);
  if (!owned || !CardUsesMemory(*owned, &arena_)) return owned;
  const UseCardMemory onHeap(std::pmr::new_delete_resource());
  return std::make_unique<TAddrRec>(*owned);
}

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

void TAllList::Resort(const TAddrRec* c) {
  CardPtr owned = Detach(c);
  if (!owned) return;
  const std::string key = CardKey(*owned);  // before the move below
  Insert(key, std::move(owned), byKey_.upper_bound(key));
}

}  // namespace store
