/*
 * Keeps card data in the memory chosen by the current thread's innermost UseCardMemory scope, or
 * on the heap when there is none. Each TAddrRec block starts with a hidden pointer to that memory,
 * so delete and CardUsesMemory find it again. TValues packs a line's values into one pmr string,
 * with a header of 32-bit end offsets when there are two or more. The lookup helpers match
 * upper-cased parameters. The merge helpers append only the entries that dest lacks, then empty
 * the source.
 */
#include "store/Card.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_set>

#include "platform/Sjis.h"

namespace store {

// ---- card memory -----------------------------------------------------------

namespace {

// Per thread, so a load on one thread never redirects another thread's allocations; null means the
// heap.
thread_local std::pmr::memory_resource* currentCardMemory = nullptr;

}  // namespace

std::pmr::memory_resource* CardMemory() noexcept {
  return currentCardMemory ? currentCardMemory : std::pmr::new_delete_resource();
}

// Saves the previous memory so that nested scopes restore it in reverse order when they end.
UseCardMemory::UseCardMemory(std::pmr::memory_resource* m) noexcept : prev_(currentCardMemory) {
  currentCardMemory = m;
}

UseCardMemory::~UseCardMemory() { currentCardMemory = prev_; }

// ---- TValues ---------------------------------------------------------------

TValues::TValues(std::initializer_list<std::string_view> init) : data_(CardMemory()) {
  Assign(std::vector<std::string_view>(init));
}

// A pmr string does not take the other string's allocator on copy assignment, so the target keeps
// the memory it was made with.
TValues& TValues::operator=(const TValues& o) {
  if (this != &o) {
    data_ = o.data_;
    count_ = o.count_;
    slots_ = o.slots_;
  }
  return *this;
}

// The source ends as an empty list (count 0, no header), whatever data_'s move left behind.
TValues& TValues::operator=(TValues&& o) noexcept {
  if (this != &o) {
    data_ = std::move(o.data_);  // copies when the two live in different memory
    count_ = std::exchange(o.count_, 0);
    slots_ = std::exchange(o.slots_, 0);
    o.data_.clear();
  }
  return *this;
}

// memcpy reads the 4 offset bytes with no alignment or aliasing assumption about the string's
// characters.
std::uint32_t TValues::Slot(std::size_t k) const noexcept {
  std::uint32_t v;
  std::memcpy(&v, data_.data() + 4 * k, 4);
  return v;
}

void TValues::SetSlot(std::size_t k, std::uint32_t end) noexcept { std::memcpy(data_.data() + 4 * k, &end, 4); }

// Offsets count from the end of the header, and the last value has no slot. Example:
// {"ab","c","def"} with 2 slots is 8 header bytes (2, 3) then "abcdef". Index 1 takes 2..3, which
// is "c". Index 2 takes 3..6, which is "def". With no values this returns the empty data_.
const std::string_view TValues::operator[](std::size_t i) const noexcept {
  if (count_ <= 1) return data_;
  const std::size_t base = HeaderSize();
  const std::size_t from = i == 0 ? 0 : Slot(i - 1);
  const std::size_t to = i + 1 < count_ ? Slot(i) : data_.size() - base;
  return std::string_view(data_).substr(base + from, to - from);
}

// Equal slot counts mean the headers have the same layout, so a byte compare suffices. Otherwise
// the headers differ in size and the values are compared one by one.
bool TValues::operator==(const TValues& o) const noexcept {
  if (count_ != o.count_) return false;
  if (count_ <= 1 || slots_ == o.slots_) return data_ == o.data_;
  for (std::size_t i = 0; i < count_; ++i)
    if ((*this)[i] != o[i]) return false;
  return true;
}

// There are at least count-1 slots, and extra slots stay zero and unused. Three values with slots
// 4 take a 16-byte header, and only slots 0 and 1 are written.
void TValues::Repack(const std::vector<std::string_view>& values, std::size_t slots) {
  // Callers pass views that do not point into data_.
  count_ = static_cast<std::uint32_t>(values.size());
  if (count_ <= 1) {
    slots_ = 0;
    data_.assign(count_ ? values.front() : std::string_view());
    return;
  }
  slots_ = static_cast<std::uint32_t>(std::max(slots, values.size() - 1));
  std::size_t total = 4 * std::size_t(slots_);
  for (auto v : values) total += v.size();
  data_.clear();
  data_.reserve(total);
  data_.append(4 * std::size_t(slots_), '\0');
  std::uint32_t end = 0;
  for (std::size_t k = 0; k < values.size(); ++k) {
    data_.append(values[k]);
    end += static_cast<std::uint32_t>(values[k].size());
    if (k + 1 < values.size()) SetSlot(k, end);
  }
}

void TValues::Assign(const std::vector<std::string_view>& values) { Repack(values, 0); }

// The copy is needed because append or Repack may reallocate data_ and leave v dangling.
void TValues::push_back(std::string_view v) {
  // v may point into data_ (a value of this very list).
  if (v.data() >= data_.data() && v.data() < data_.data() + data_.size()) {
    const std::string keep(v);
    push_back(std::string_view(keep));
    return;
  }
  if (count_ == 0) {
    data_.assign(v);
    count_ = 1;
    return;
  }
  // A second value builds the first header with 1 slot. A full header doubles its slots: with 4
  // slots and 5 values, the sixth repacks to 8.
  if (count_ == 1 || count_ - 1 == slots_) {
    // Out of offset slots: repack with twice the room, so that a long run
    // of appends stays linear.
    std::vector<std::string> all = ToVector();
    all.emplace_back(v);
    const std::vector<std::string_view> views(all.begin(), all.end());
    Repack(views, count_ == 1 ? 1 : 2 * std::size_t(slots_));
    return;
  }
  // The slot of the value that was last until now gets its end, which is the current payload
  // length.
  SetSlot(count_ - 1, static_cast<std::uint32_t>(data_.size() - HeaderSize()));
  data_.append(v);
  ++count_;
}

// Assign rebuilds with exactly count-1 slots, so the next push_back after insert, erase or Set
// repacks again.
void TValues::insert(std::size_t index, std::string_view v) {
  const std::string keep(v);  // v may point into data_
  auto all = ToVector();
  all.insert(all.begin() + static_cast<std::ptrdiff_t>(index), keep);
  Assign(std::vector<std::string_view>(all.begin(), all.end()));
}

void TValues::erase(std::size_t index) {
  auto all = ToVector();
  all.erase(all.begin() + static_cast<std::ptrdiff_t>(index));
  Assign(std::vector<std::string_view>(all.begin(), all.end()));
}

void TValues::Set(std::size_t index, std::string_view v) {
  const std::string keep(v);
  auto all = ToVector();
  all[index] = keep;
  Assign(std::vector<std::string_view>(all.begin(), all.end()));
}

void TValues::clear() noexcept {
  data_.clear();
  count_ = 0;
  slots_ = 0;
}

std::vector<std::string> TValues::ToVector() const {
  std::vector<std::string> out;
  out.reserve(count_);
  for (auto v : *this) out.emplace_back(v);
  return out;
}

std::string TValues::Join(std::string_view sep) const {
  if (count_ <= 1) return std::string(data_);
  std::string out;
  out.reserve(data_.size() + sep.size() * count_);
  for (std::size_t i = 0; i < count_; ++i) {
    if (i) out += sep;
    out += (*this)[i];
  }
  return out;
}

// ---- card ------------------------------------------------------------------

void* TAddrRec::operator new(std::size_t size) {
  std::pmr::memory_resource* m = CardMemory();
  void* block = m->allocate(sizeof(m) + size, alignof(TAddrRec));
  std::memcpy(block, &m, sizeof(m));
  return static_cast<char*>(block) + sizeof(m);
}

// Reads the stored pointer back and frees the whole block, with the same size and alignment that
// new used.
void TAddrRec::operator delete(void* p, std::size_t size) noexcept {
  if (!p) return;
  void* block = static_cast<char*>(p) - sizeof(std::pmr::memory_resource*);
  std::pmr::memory_resource* m;
  std::memcpy(&m, block, sizeof(m));
  m->deallocate(block, sizeof(m) + size, alignof(TAddrRec));
}

CardPtr NewCard() { return std::make_unique<TAddrRec>(); }

// The card must have come from TAddrRec::operator new, since the hidden pointer before it is read.
// Besides the card's own block, it checks each list's memory and each entry's value memory.
bool CardUsesMemory(const TAddrRec& card, const std::pmr::memory_resource* m) {
  std::pmr::memory_resource* own;
  std::memcpy(&own, reinterpret_cast<const char*>(&card) - sizeof(own), sizeof(own));
  if (own == m) return true;
  auto uses = [m](const auto& list) {
    if (list.get_allocator().resource() == m) return true;
    for (const auto& e : list)
      if (e.Values.Memory() == m) return true;
    return false;
  };
  return uses(card.Email) || uses(card.FN) || uses(card.N) || uses(card.Note) || uses(card.URL) ||
         uses(card.Key) || uses(card.Adr) || uses(card.Tel) || uses(card.BDay) || uses(card.Other);
}

void FreeCard(CardPtr& card) noexcept { card.reset(); }

namespace {

template <class List>
auto FindParams(List& list, std::string_view upperParams) {
  return std::find_if(list.begin(), list.end(),
                      [&](const TCardRec& e) { return e.Params == upperParams; });
}

}  // namespace

// Params is upper-cased to match the stored form. The first match wins, and its values are joined
// with ';'. A missing entry and an all-empty one both give "".
std::string GetValue(const TvCard& list, std::string_view params) {
  const std::string up = sjis::Upper(params);
  auto it = FindParams(list, up);
  return it == list.end() ? std::string() : it->Values.Join(";");
}

std::string GetOtherValue(const TvOther& list, std::string_view name, std::string_view params) {
  const std::string upName = sjis::Upper(name);
  const std::string upParams = sjis::Upper(params);
  auto it = std::find_if(list.begin(), list.end(), [&](const TOtherRec& e) {
    return e.Name == upName && e.Params == upParams;
  });
  return it == list.end() ? std::string() : it->Values.Join(";");
}

// Only the first entry with these parameters is removed. The new one goes to the end of the list,
// and an all-empty entry just deletes.
void ReplaceEntry(TvCard& list, TCardRec entry) {
  sjis::UpperInPlace(entry.Params);
  auto it = FindParams(list, entry.Params);
  if (it != list.end()) list.erase(it);
  if (!entry.Values.AllEmpty()) list.push_back(std::move(entry));
}

// An empty value removes the entry, through ReplaceEntry's all-empty rule.
void SetValue(TvCard& list, std::string_view params, std::string value) {
  TCardRec e;
  e.Params = std::string(params);
  e.Values.push_back(std::move(value));
  ReplaceEntry(list, std::move(e));
}

// "a;;b" gives a, "", b. A trailing ';' adds no empty value ("a;" gives just a), and empty text
// gives no values.
void SplitValuesText(TValues& out, std::string_view r) {
  std::vector<std::string_view> comp;
  while (!r.empty()) {
    const std::size_t p = r.find(';');
    if (p == std::string_view::npos) {
      comp.push_back(r);
      break;
    }
    comp.push_back(r.substr(0, p));
    r.remove_prefix(p + 1);
  }
  out.Assign(comp);
}

void SplitAdrText(TValues& out, std::string_view r) {
  // File order: PO box; extended; street; locality; region; postal; country.
  // Components 1-6 go to the front in turn and the seventh to index 1, which
  // gives postal, country, region, locality, street, extended, PO box.
  std::array<std::string_view, kAdrCount> comp{};
  // Missing components stay empty. At the seventh, anything after a further ';' is dropped.
  bool usedUp = false;
  for (std::size_t k = 0; k < kAdrCount && !usedUp; ++k) {
    const std::size_t p = r.find(';');
    if (p == std::string_view::npos) {
      comp[k] = r;
      usedUp = true;
    } else {
      comp[k] = r.substr(0, p);
      r.remove_prefix(p + 1);
    }
  }
  out.Assign({comp[5], comp[6], comp[4], comp[3], comp[2], comp[1], comp[0]});
}

// Only the first value is split; it is copied out because the split overwrites entry.Values. An
// entry with no values is not added.
void SplitValues(TvCard& list, TCardRec entry) {
  if (entry.Values.empty()) return;
  const std::string text(entry.Values.front());
  SplitValuesText(entry.Values, text);
  list.push_back(std::move(entry));
}

void SplitAdr(TvAdrCard& list, TCardRec entry) {
  if (entry.Values.empty()) return;
  const std::string text(entry.Values.front());
  SplitAdrText(entry.Values, text);
  list.push_back(std::move(entry));
}

namespace {

// An entry's values as the address file holds them: joined by ';', an ADR
// entry with its missing values written empty. Two entries whose lines read
// the same are the same entry, however their values are split in memory (an
// imported ORG of two values reads back from the file as one).
void LineText(const TValues& v, bool adr, std::string& out) {
  // Example: ADR values a;b;c;d;e read as "a;b;c;d;e;;", the same as seven values ending in two
  // empty ones.
  out = v.Join(";");
  if (adr)
    for (std::size_t k = v.size(); k < kAdrCount; ++k) out.push_back(';');
}

std::string_view NameOf(const TCardRec&) noexcept { return {}; }
std::string_view NameOf(const TOtherRec& e) noexcept { return e.Name; }

template <class Rec>
bool SameEntry(const Rec& a, const Rec& b, bool adr) {
  // Parameters compare without regard to case. The packed compare is only a fast path before the
  // line texts.
  if (NameOf(a) != NameOf(b) || !sjis::EqualsIgnoreCase(a.Params, b.Params)) return false;
  if (a.Values == b.Values) return true;
  std::string ta, tb;
  LineText(a.Values, adr, ta);
  LineText(b.Values, adr, tb);
  return ta == tb;
}

// Name, parameters and line text, each after its length, so that no two
// different entries give the same key.
template <class Rec>
std::string EntryKey(const Rec& e, bool adr) {
  // Example: no name, params "work", text "555" give "0:4:WORK3:555".
  std::string text;
  LineText(e.Values, adr, text);
  const std::string params = sjis::Upper(e.Params);
  const std::string_view name = NameOf(e);
  std::string key;
  key.reserve(name.size() + params.size() + text.size() + 24);
  for (std::string_view part : {name, std::string_view(params), std::string_view(text)}) {
    key += std::to_string(part.size());
    key.push_back(':');
    key.append(part);
  }
  return key;
}

// Every entry of source that dest does not hold yet goes to dest, after its
// own entries: a second copy of a card loses none of its values to the
// first. A plain scan while the lists are short; a set of the entries when
// a card has many, so that merging a card into itself (every ReLoad) stays
// linear in its size.
template <class Rec>
void MergeEntries(std::pmr::vector<Rec>& dest, std::pmr::vector<Rec>& source, bool adr) {
  // The scan stays in use while (dest + source) × source is at most 256: 10 and 6 scan (96), 20
  // and 20 use the set (800). In both paths, each added entry also blocks later duplicates from
  // source.
  constexpr std::size_t kScanLimit = 256;
  if ((dest.size() + source.size()) * source.size() <= kScanLimit) {
    for (auto& e : source) {
      if (e.Values.AllEmpty()) continue;
      if (std::none_of(dest.begin(), dest.end(), [&](const Rec& d) { return SameEntry(d, e, adr); }))
        dest.push_back(std::move(e));
    }
  } else {
    std::unordered_set<std::string> held;
    held.reserve(dest.size() + source.size());
    for (const auto& d : dest) held.insert(EntryKey(d, adr));
    for (auto& e : source) {
      if (e.Values.AllEmpty()) continue;
      if (held.insert(EntryKey(e, adr)).second) dest.push_back(std::move(e));
    }
  }
  source.clear();
}

}  // namespace

void MergeList(TvCard& dest, TvCard& source) { MergeEntries(dest, source, false); }

// Passes adr true, so ADR lines compare with their padding to seven values.
void MergeList(TvAdrCard& dest, TvAdrCard& source) { MergeEntries<TCardRec>(dest, source, true); }

void MergeList(TvOther& dest, TvOther& source) { MergeEntries(dest, source, false); }

// PrefEmail is never touched. A null source is a no-op.
void MergeCard(TAddrRec& dest, CardPtr source) {
  if (!source) return;
  MergeList(dest.Email, source->Email);
  MergeList(dest.FN, source->FN);
  MergeList(dest.N, source->N);
  MergeList(dest.Note, source->Note);
  MergeList(dest.URL, source->URL);
  MergeList(dest.Key, source->Key);
  MergeList(dest.Adr, source->Adr);
  MergeList(dest.Tel, source->Tel);
  MergeList(dest.BDay, source->BDay);
  MergeList(dest.Other, source->Other);
  // A single value: the first copy's stays; the second fills it only when
  // the first has none.
  if (dest.NickName.empty()) dest.NickName = std::move(source->NickName);
  FreeCard(source);
}

// An entry of a kind that dest holds only with empty values is still copied. Each copy takes the
// current card memory for its values.
void CopyMissing(TvCard& dest, const TvCard& source) {
  for (const auto& e : source) {
    if (e.Values.AllEmpty()) continue;
    if (!GetValue(dest, e.Params).empty()) continue;
    dest.push_back(e);
  }
}

void CopyMissing(TvOther& dest, const TvOther& source) {
  for (const auto& e : source) {
    if (e.Values.AllEmpty()) continue;
    if (!GetOtherValue(dest, e.Name, e.Params).empty()) continue;
    dest.push_back(e);
  }
}

// An exact, case-sensitive match, so callers pass upper-cased names.
bool IsExtProp(std::string_view name) noexcept {
  static constexpr std::array<std::string_view, 8> kNames = {"TZ",   "ORG", "TITLE",  "ROLE",
                                                             "GEO", "LOGO", "MAILER", "PHOTO"};
  return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

// Only the first value of the first EMAIL entry is kept; that whole entry is removed, even when it
// had no values.
void TakeFirstEmailAsPref(TAddrRec& card) {
  if (!card.PrefEmail.empty() || card.Email.empty()) return;
  if (!card.Email.front().Values.empty()) card.PrefEmail = std::string(card.Email.front().Values.front());
  card.Email.erase(card.Email.begin());
}


}  // namespace store
