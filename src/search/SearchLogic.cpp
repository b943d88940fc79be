/*
 * Holds the search rules and the search dialog's state without any GUI. CardMatcher takes a
 * SearchRule, upper-cases its text once, and tests each card's checked tags in a fixed order,
 * stopping at the first hit. MarkMatches runs one matcher over the cards of the chosen area and
 * sets each card's Mark to 0 or 1; the grid is redrawn by the caller. TSearchDlg keeps the
 * controls' values as plain members and reads and writes them in the settings file's "Search"
 * section. Its Search() builds the rule from those members, marks the book, redraws, saves the
 * settings and ends with ModalResult::Ok.
 */
#include "search/SearchLogic.h"

#include <algorithm>

#include "bookwin/BookWindow.h"
#include "platform/IniFile.h"
#include "platform/Sjis.h"

namespace search {

using store::TAddrRec;

// Indexed by Tag, and these strings are the settings keys, so changing one orphans the saved check
// under its old key.
const char* const kTagKeys[kTagCount] = {"Addr", "Name", "Nic", "Rem", "URL",  "Key",
                                         "Zip",  "Adr",  "Tel", "Org", "Bday", "Other"};

const char* const kTagItems[kTagCount] = {
    "Mail Address", "Name", "Nic Name", "Note",         "Public-Key", "URL",
    "ZIP",          "Address", "Tel,Fax", "Organization", "Birthday",   "Others"};

// Keeps the order of kTagKeys: true at Addr, Name, Nic, Rem and Adr.
const std::array<bool, kTagCount> kDefaultTags = {true,  true,  true, true,  false, false,
                                                  false, true,  false, false, false, false};

// A linear scan over the twelve keys; the first equal key wins.
int TagByKey(std::string_view key) {
  for (int i = 0; i < kTagCount; ++i)
    if (sjis::EqualsIgnoreCase(key, kTagKeys[i])) return i;
  return -1;
}

// ---- matching -----------------------------------------------------------

CardMatcher::CardMatcher(const SearchRule& rule)
    : text_(rule.IgnoreCase ? sjis::Upper(rule.Text) : rule.Text),
      tags_(rule.Tags),
      include_(rule.Include),
      ignoreCase_(rule.IgnoreCase) {}

bool CardMatcher::MatchText(std::string_view value) const {
  // A value shorter than the text cannot hold it, so the search is skipped; an empty text never
  // matches.
  if (text_.empty() || value.size() < text_.size()) return false;
  // text_ is already upper-case when ignoreCase_ is set, so only the value's side is folded here.
  return sjis::FindChars(value, text_, ignoreCase_) != std::string_view::npos;
}

bool CardMatcher::AnyValue(const store::TvCard& list) const {
  for (const store::TCardRec& e : list)
    for (std::string_view v : e.Values)
      if (MatchText(v)) return true;
  return false;
}

// Values from..to-1 of one entry joined without separator, as one text.
// The values of an entry are packed one after the other; when they lie so,
// their span is the joined text and nothing is copied.
bool CardMatcher::Joined(const store::TValues& values, std::size_t from, std::size_t to) const {
  // to is clamped to the entry's size, so an entry with fewer values is joined only up to its last
  // value.
  to = std::min(to, values.size());
  if (from >= to) return false;
  const std::string_view first = values[from];
  const char* end = first.data() + first.size();
  bool adjacent = true;
  for (std::size_t i = from + 1; i < to && adjacent; ++i) {
    const std::string_view v = values[i];
    // The values are contiguous only while each one starts where the one before it ends; one gap
    // sends the whole range to the copy below.
    adjacent = v.data() == end;
    end = v.data() + v.size();
  }
  if (adjacent) return MatchText(std::string_view(first.data(), static_cast<std::size_t>(end - first.data())));
  // joined_ is reused as scratch between calls, which is why it is mutable in a const method.
  joined_.clear();
  for (std::size_t i = from; i < to; ++i) joined_ += values[i];
  return MatchText(joined_);
}

// Each checked tag is tried in turn and the first hit returns; the tag order only changes how soon
// a match is found, not the result.
bool CardMatcher::Found(const TAddrRec& c) const {
  if (text_.empty()) return false;  // occurs nowhere
  if (tags_[kTagAddr] && (MatchText(c.PrefEmail) || AnyValue(c.Email))) return true;
  if (tags_[kTagName] && AnyValue(c.FN)) return true;
  if (tags_[kTagNic] && MatchText(c.NickName)) return true;
  if (tags_[kTagRem] && AnyValue(c.Note)) return true;
  if (tags_[kTagUrl] && AnyValue(c.URL)) return true;
  if (tags_[kTagKey] && AnyValue(c.Key)) return true;
  if (tags_[kTagZip]) {
    for (const store::TCardRec& e : c.Adr)
      if (!e.Values.empty() && MatchText(e.Values[store::kAdrPostal])) return true;
  }
  // From the country value to the PO box value in stored order, joined, so a text that spans two
  // address parts can still be found.
  if (tags_[kTagAdr]) {
    for (const store::TCardRec& e : c.Adr)
      if (Joined(e.Values, store::kAdrCountry, store::kAdrPoBox + 1)) return true;
  }
  if (tags_[kTagTel] && AnyValue(c.Tel)) return true;
  if (tags_[kTagOrg]) {
    for (const store::TOtherRec& e : c.Other)
      if (e.Name == "ORG")
        for (std::string_view v : e.Values)
          if (MatchText(v)) return true;
  }
  if (tags_[kTagBday] && AnyValue(c.BDay)) return true;
  // Other covers the N entries and every other property except ORG, which has its own tag.
  if (tags_[kTagOther]) {
    for (const store::TCardRec& e : c.N)
      if (Joined(e.Values, 0, e.Values.size())) return true;
    for (const store::TOtherRec& e : c.Other)
      if (e.Name != "ORG")
        for (std::string_view v : e.Values)
          if (MatchText(v)) return true;
  }
  return false;
}

// With an empty text Found is false, so Include matches no card and WithOut matches every card.
bool CardMatcher::Matches(const TAddrRec& card) const { return Found(card) == include_; }

namespace {

// A card's searched text lies in a dozen heap blocks; over a big book the
// wait for memory, not the comparing, sets the pace. The cards a few places
// ahead are fetched early: first the record, then (once it has arrived) the
// blocks its fields point to.
constexpr std::size_t kAhead = 12;

void PrefetchRecord(const TAddrRec* c) {
#if defined(__GNUC__)
  const char* p = reinterpret_cast<const char*>(c);
  for (std::size_t off = 0; off < sizeof(TAddrRec); off += 64) __builtin_prefetch(p + off);
#else
  (void)c;
#endif
}

void PrefetchFields(const TAddrRec* c) {
#if defined(__GNUC__)
  __builtin_prefetch(c->PrefEmail.data());
  __builtin_prefetch(c->Email.data());
  __builtin_prefetch(c->FN.data());
  __builtin_prefetch(c->Note.data());
  __builtin_prefetch(c->NickName.data());
  __builtin_prefetch(c->Adr.data());
#else
  (void)c;
#endif
}

// The text of the first entry of single-value lists (the usual e-mail,
// name and note); reading their lengths touches no further memory.
void PrefetchValues(const TAddrRec* c) {
#if defined(__GNUC__)
  for (const store::TvCard* list : {&c->Email, &c->FN, &c->Note})
    if (!list->empty() && list->front().Values.size() == 1) __builtin_prefetch(list->front().Values.front().data());
#else
  (void)c;
#endif
}

template <typename F>
void ForEachCard(const std::vector<TAddrRec*>& cards, F&& f) {
  const std::size_t n = cards.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) PrefetchRecord(cards[i + kAhead]);
    if (i + kAhead * 2 / 3 < n) PrefetchFields(cards[i + kAhead * 2 / 3]);
    if (i + kAhead / 3 < n) PrefetchValues(cards[i + kAhead / 3]);
    f(*cards[i]);
  }
}

}  // namespace

// One matcher is built for the whole run, so the text is upper-cased once.
void MarkMatches(store::TAllList& book, const SearchRule& rule, Area area, bool isNew) {
  const CardMatcher m(rule);
  switch (area) {
    case Area::Group:
      // New in Group starts from no marks; Add keeps the earlier marks and only tests cards still
      // at 0.
      if (isNew)
        for (TAddrRec* c : book.Cards()) c->Mark = 0;
      for (const store::TreeNode* n : book.Nodes.InOrder()) {
        if (n->ImageIndex != store::kImgChecked || !n->Group) continue;
        ForEachCard(n->Group->Cards(), [&](TAddrRec& c) {
          // A card in two checked groups is skipped once marked, so it is tested again only while
          // still unmarked.
          if (c.Mark == 0) c.Mark = m.Matches(c) ? 1 : 0;
        });
      }
      break;
    case Area::Previous:
      // Previous narrows the last result: unmarked cards stay at 0, and marked ones stay at 1 only
      // if they match again.
      ForEachCard(book.Cards(), [&](TAddrRec& c) {
        if (c.Mark == 1) c.Mark = m.Matches(c) ? 1 : 0;
      });
      break;
    case Area::All:
      ForEachCard(book.Cards(), [&](TAddrRec& c) {
        // New replaces every mark; Add only turns 0 into 1, so the result is the union with the
        // earlier one.
        if (isNew)
          c.Mark = m.Matches(c) ? 1 : 0;
        else if (c.Mark == 0 && m.Matches(c))
          c.Mark = 1;
      });
      break;
  }
  // SingleGroup is cleared in every area, so the next redraw shows the whole book view.
  book.SingleGroup = nullptr;
}

// ---- the dialog -------------------------------------------------------

TSearchDlg::TSearchDlg(bookwin::BookWindow& main) : main_(main) {
  Captions.Caption = "Ostra Address Book Manager";
  Captions.Label1 = "String(&S)";
  Captions.SearchBtn = "Search(&G)";
  Captions.CancelBtn = "Cancel(&C)";
  Captions.tags = "Tag Select(&T)";
  Captions.Area = "Search Area(&A)";
  Captions.Radio_and = "Search in previous";
  Captions.Radio_all = "in all data";
  Captions.Radio_grp = "in default group";
  Captions.Func = "Process";
  Captions.Radio_add = "Add";
  Captions.Radio_new = "New";
  Captions.GroupBox2 = "Character(&J)";
  Captions.Radio_inc = "Include";
  Captions.Radio_Not_inc = "WithOut";
  Captions.NoCase = "&U\x81\x46Ignore Case";  // the full-width colon of the design
  for (int i = 0; i < kTagCount; ++i) Filter[i].Text = kTagItems[i];
  // Show_Func must follow ReadSearchSettings, since it reads the Radio_and just loaded.
  ReadSearchSettings();
  Show_Func();
}

std::string TSearchDlg::SettingsPath() const { return main_.SettingsPath(); }

void TSearchDlg::ReadSearchSettings() {
  plat::IniFile ini(SettingsPath());
  // 1 is All, 2 is Group, and any other number, 0 included, is Previous; WriteSearchSettings
  // writes back 2, 1 or 0.
  const int area = ini.ReadInteger(kSearchSection, "Area", 1);
  Radio_all = area == 1;
  Radio_grp = area == 2;
  Radio_and = !Radio_all && !Radio_grp;
  Radio_new = ini.ReadInteger(kSearchSection, "Func", 1) == 1;
  Radio_add = !Radio_new;
  Radio_inc = ini.ReadBool(kSearchSection, "Chr_Inc", true);
  Radio_Not_inc = !Radio_inc;
  NoCase = ini.ReadBool(kSearchSection, "NoCase", true);
  for (int i = 0; i < kTagCount; ++i) Filter[i].Checked = ini.ReadBool(kSearchSection, kTagKeys[i], kDefaultTags[i]);
  FindText = main_.RememberedSearchText();
}

bool TSearchDlg::WriteSearchSettings() {
  plat::IniFile ini(SettingsPath());
  ini.WriteInteger(kSearchSection, "Area", Radio_grp ? 2 : Radio_all ? 1 : 0);
  ini.WriteInteger(kSearchSection, "Func", Radio_new ? 1 : 0);
  ini.WriteBool(kSearchSection, "Chr_Inc", Radio_inc);
  ini.WriteBool(kSearchSection, "NoCase", NoCase);
  for (int i = 0; i < kTagCount; ++i) ini.WriteBool(kSearchSection, kTagKeys[i], Filter[i].Checked);
  const bool written = ini.UpdateFile();
  // The text is remembered even when the file could not be written.
  main_.RememberSearchText(FindText);
  return written;
}

SearchRule TSearchDlg::Rule() const {
  SearchRule r;
  r.Text = FindText;
  for (int i = 0; i < kTagCount; ++i) r.Tags[i] = Filter[i].Checked;
  r.Include = Radio_inc;
  r.IgnoreCase = NoCase;
  return r;
}

Area TSearchDlg::ChosenArea() const {
  if (Radio_grp) return Area::Group;
  if (Radio_all) return Area::All;
  return Area::Previous;
}

// Builds a fresh matcher, so the text is upper-cased again on each call.
bool TSearchDlg::CardMatches(const TAddrRec& card) const { return CardMatcher(Rule()).Matches(card); }

void TSearchDlg::Search() {
  if (store::TAllList* book = main_.CurrentBook()) {
    MarkMatches(*book, Rule(), ChosenArea(), Radio_new);
    // Without SingleGroup the redraw shows the book view: the up/down panel
    // hides and "Save Address Order" is disabled.
    main_.TblRedraw(-1);
  }
  // The settings are saved and Result set to Ok even when no book is open and nothing was marked.
  if (!WriteSearchSettings()) main_.SettingsNotWritten();
  Result = ModalResult::Ok;
}

void TSearchDlg::CancelBtnClick() { Result = ModalResult::Cancel; }

void TSearchDlg::Show_Func() { FuncVisible = !Radio_and; }

bool TSearchDlg::FindTextKeyPress(char key) {
  // Only Enter is swallowed; any other key goes on to the text field.
  if (key != '\r') return false;
  FocusRequest = SearchFocus::SearchBtn;
  return true;
}

}  // namespace search
