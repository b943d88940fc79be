// The card editor's extended page: every property line of the card, one
// section per kind of property, edited through the panel EdPanel.
#include <algorithm>
#include <array>

#include "bookwin/BookWindow.h"
#include "editor/ViewLogic.h"
#include "platform/Sjis.h"

namespace editor {

namespace {

// Backs the card editor's extended page: RadioSecsClick lists the chosen section of the current
// card into SecViewRows and SecViewColumns, using Sections() for the column titles, and bumps
// SecViewRevision so the page widget rebuilds its table. ShowEdPanel copies the selected row, or
// defaults for a new line, into Ed01, Ed and the Lb captions. CommitSection writes them back
// through StoreCardSection, which handles the card's own lists from CardList, or
// StoreOtherSection, which handles the Other records, and then lists the section again.
// DelSecClick removes a line the same two ways. Both depend on SecViewIndex still naming a row of
// the last listing, so RadioSecsClick must have run for the current section first.
struct SectionDef {
  const char* Key;
  std::vector<const char*> Columns;
};

// In the order of kSectionLabels (the RadioSecs items).
const std::array<SectionDef, 18>& Sections() {
  // The first column is always the Spec (or Sec Name) cell, so a section gets one edit per
  // remaining column: ADR has 8 columns and so 7 edits, and most sections have 1.
  static const std::array<SectionDef, 18> table = {{
      {"EMAIL", {"Spec", "Data"}},
      {"FN", {"Spec", "Data"}},
      {"N", {"Spec", "Family", "Last Name", "Mid Name"}},
      {"NOTE", {"Spec", "Data"}},
      {"URL", {"Spec", "Data"}},
      {"KEY", {"Spec", "Data"}},
      {"ADR", {"Spec", "ZIP", "Country", "Prefecture", "City", "Number", "Office", "Ext"}},
      {"TZ", {"Spec", "Data"}},
      {"TEL", {"Spec", "Data"}},
      {"ORG", {"Spec", "Company/Team", "Post"}},
      {"TITLE", {"Spec", "Data"}},
      {"ROLE", {"Spec", "Data"}},
      {"BDAY", {"Spec", "Data"}},
      {"GEO", {"Spec", "Data"}},
      {"LOGO", {"Spec", "Data"}},
      {"MAILER", {"Spec", "Data"}},
      {"PHOTO", {"Spec", "Data"}},
      {"OTHERS", {"Sec Name", "Spec", "Data"}},
  }};
  // A function-local static, so the table is built on first use and shared by every later call.
  return table;
}

// The one section that lists every Other record that is not an extended property.
constexpr const char* kOthers = "OTHERS";

// Builds one table row, for example params "WORK" with values {"a", "b"} gives {"WORK", "a", "b"}.
std::vector<std::string> Cells(std::string first, const store::TValues& values) {
  std::vector<std::string> row;
  row.reserve(values.size() + 1);
  row.push_back(std::move(first));
  for (std::string_view v : values) row.emplace_back(v);
  return row;
}

// Sets value i of a line, appending it when the line has fewer values.
void PutValue(store::TCardRec& e, std::size_t i, const std::string& text) {
  // Callers pass i in ascending order from 0, so each append lands exactly at index i.
  if (i < e.Values.size())
    e.Values.Set(i, text);
  else
    e.Values.push_back(std::string_view(text));
}

}  // namespace

std::string TView::SectionKey() const {
  // An out-of-range index falls to the nearest end: -1 gives EMAIL, 20 gives OTHERS.
  const int i = std::clamp(RadioSecsIndex, 0, 17);
  return Sections()[static_cast<std::size_t>(i)].Key;
}

// Only these nine keys have a list of their own on the card; nullptr, for no card or any other
// key, makes callers list, store or delete nothing.
store::TvCard* TView::CardList(const std::string& key) {
  if (!CurCard) return nullptr;
  store::TAddrRec& c = *CurCard;
  if (key == "EMAIL") return &c.Email;
  if (key == "FN") return &c.FN;
  if (key == "N") return &c.N;
  if (key == "NOTE") return &c.Note;
  if (key == "URL") return &c.URL;
  if (key == "KEY") return &c.Key;
  if (key == "ADR") return &c.Adr;
  if (key == "TEL") return &c.Tel;
  if (key == "BDAY") return &c.BDay;
  return nullptr;
}

// Appends to SecViewRows without clearing it; the caller clears first. Row k is list[k], which
// StoreCardSection and DeleteCardSection rely on.
void TView::ListCardSection(const store::TvCard& list) {
  for (const store::TCardRec& e : list) SecViewRows.push_back(Cells(e.Params, e.Values));
}

// Dereferences CurCard; RadioSecsClick has already returned when there is no card.
void TView::ListExtSection(const std::string& key) {
  for (const store::TOtherRec& e : CurCard->Other)
    if (e.Name == key) SecViewRows.push_back(Cells(e.Params, e.Values));
}

// The record's name goes in front, matching the OTHERS columns Sec Name, Spec, Data.
void TView::ListOtherSection() {
  for (const store::TOtherRec& e : CurCard->Other) {
    if (store::IsExtProp(e.Name)) continue;
    std::vector<std::string> row = Cells(e.Params, e.Values);
    row.insert(row.begin(), e.Name);
    SecViewRows.push_back(std::move(row));
  }
}

// The revision bump makes the page widget rebuild its now empty table.
void TView::ClearSections() {
  SecViewRows.clear();
  SecViewIndex = -1;
  EdPanelVisible = false;
  ++SecViewRevision;
}

void TView::RadioSecsClick() {
  // 1.
  if (!CurCard) return;
  // Every change of section closes the panel.
  EdPanelVisible = false;
  // 2.
  const SectionDef& def = Sections()[static_cast<std::size_t>(std::clamp(RadioSecsIndex, 0, 17))];
  const std::string key = def.Key;
  SecName = key;
  // 3.-4.
  SecViewRows.clear();
  SecViewIndex = -1;
  // The page widget takes its header titles and column count from these.
  SecViewColumns.assign(def.Columns.begin(), def.Columns.end());
  // 5.
  if (store::IsExtProp(key))
    ListExtSection(key);
  else if (key == kOthers)
    ListOtherSection();
  else if (const store::TvCard* list = CardList(key))
    ListCardSection(*list);
  // Bumped even when the section did not change, so a re-list after a store or delete always
  // reaches the table.
  ++SecViewRevision;
}

// With no valid selection the panel opens blank for a new line; ADR and TEL start with "WORK" as
// Spec.
void TView::ShowEdPanel() {
  const std::string key = SectionKey();
  const std::vector<std::string>* row = nullptr;
  if (SecViewIndex >= 0 && static_cast<std::size_t>(SecViewIndex) < SecViewRows.size())
    row = &SecViewRows[static_cast<std::size_t>(SecViewIndex)];
  // 1.
  EdPanelVisible = true;
  // 2.
  if (row)
    Ed01 = (*row)[0];
  else
    Ed01 = (key == "ADR" || key == "TEL") ? "WORK" : "";
  // 3.
  const std::size_t edits = SecViewColumns.empty() ? 0 : SecViewColumns.size() - 1;
  // edits = columns - 1, e.g. N with 4 columns shows Ed[0..2] and hides and empties Ed[3..6]; a
  // row shorter than its columns leaves the missing edits empty.
  for (std::size_t i = 0; i < 7; ++i) {
    EdShown[i] = i < edits;
    Ed[i] = (EdShown[i] && row && row->size() > i + 1) ? (*row)[i + 1] : std::string();
  }
  // 4.
  Lb01 = "Spec";
  // For OTHERS the captions shift by one: the row holds name, params, value, so Ed01 takes the
  // name, Ed[0] the Spec and Ed[1] the Data.
  Lb[0] = "Data";
  for (std::size_t i = 1; i < 7; ++i) Lb[i].clear();
  if (key == "N") {
    Lb[0] = "Family";
    Lb[1] = "Last Name";
    Lb[2] = "Mid Name";
  } else if (key == "ADR") {
    static const char* const kAdr[7] = {"ZIP", "Country", "Prefecture", "City", "Number", "Office", "Ext"};
    for (std::size_t i = 0; i < 7; ++i) Lb[i] = kAdr[i];
  } else if (key == "ORG") {
    Lb[0] = "Company";
    Lb[1] = "Post";
  } else if (key == kOthers) {
    Lb01 = "Sec Name";
    Lb[0] = "Spec";
    Lb[1] = "Data";
  }
  // 5.
  Lb00 = key;
  // The page widget consumes this request and, because the panel is opening, puts the focus in
  // Ed01.
  FocusRequest = ViewFocus::EdPanel;
}

// Choosing a row switches the panel to editing that line: Delete shown, the add OK button hidden.
// A click outside the rows closes the panel.
void TView::SecViewClick() {
  AddSecOKVisible = false;
  DelSecVisible = true;
  if (SecViewIndex >= 0 && static_cast<std::size_t>(SecViewIndex) < SecViewRows.size())
    ShowEdPanel();
  else
    EdPanelVisible = false;
}

// A read-only card, or no card at all, cannot get a new line.
void TView::AddSecClick() {
  if (!CurCard || ReadOnly) return;
  AddSecOKVisible = true;
  DelSecVisible = false;
  // A row still selected is the model of the new line.
  ShowEdPanel();
}

// CommitSection refuses only an invalid OTHERS name; then the panel stays open. Otherwise, or when
// the panel is not in add mode, it just closes.
void TView::AddSecOKClick() {
  if (AddSecOKVisible && EdPanelVisible && !CommitSection(true)) {
    FocusRequest = ViewFocus::EdPanel;  // refused: let the user mend it
    return;
  }
  EdPanelVisible = false;
  AddSecOKVisible = false;
}

void TView::EdPanelExit() {
  // busy_ is set only while DelSecClick or CommitSection shows a message box.
  if (busy_) return;  // the delete question is open; the panel stays
  // Only an open panel holds texts to take over: a row selected while the
  // panel is closed must not receive the texts of an earlier opening.
  if (EdPanelVisible && !AddSecOKVisible && SecViewIndex >= 0 &&
      static_cast<std::size_t>(SecViewIndex) < SecViewRows.size())
    CommitSection(false);
  EdPanelVisible = false;
  AddSecOKVisible = false;
}

void TView::EdPanelCancel() {
  EdPanelVisible = false;
  AddSecOKVisible = false;
}

// Only carriage return is handled, and it commits nothing: it only asks for the focus to go to the
// panel.
bool TView::EdPanelKeyPress(char key) {
  if (key != '\r') return false;
  FocusRequest = ViewFocus::EdPanel;
  return true;
}

// Returns false only when an OTHERS name is refused; no card, read-only, nothing changed or
// nothing stored all return true, so the caller closes the panel.
bool TView::CommitSection(bool add) {
  // 1.
  if (!CurCard || ReadOnly) return true;
  const std::vector<std::string>* row = nullptr;
  if (SecViewIndex >= 0 && static_cast<std::size_t>(SecViewIndex) < SecViewRows.size())
    row = &SecViewRows[static_cast<std::size_t>(SecViewIndex)];
  if (!add && !row) return true;
  // 2.
  bool changed = add ? !Ed01.empty() : Ed01 != (*row)[0];
  // 3.
  const std::size_t edits = SecViewColumns.empty() ? 0 : SecViewColumns.size() - 1;
  // For an edit, a field counts as changed when it differs from its cell, or is non-empty where
  // the row has no cell; for an add, any non-empty field counts. E.g. row {"WORK", "x"} with Ed01
  // "WORK" and Ed[0] "x" stores nothing.
  for (std::size_t i = 0; i < edits && i < 7; ++i) {
    if (!add && row->size() > i + 1)
      changed = changed || Ed[i] != (*row)[i + 1];
    else
      changed = changed || !Ed[i].empty();
  }
  // 4.
  if (!changed) return true;
  const std::string key = SectionKey();
  bool stored = false;
  if (store::IsExtProp(key) || key == kOthers) {
    if (key == kOthers) {
      // A line without a property name is dropped by the reader, and ':' or
      // ';' in the name would be read back as another line.
      const std::string name = sjis::Upper(Ed01);
      // Checked after upper-casing, the form in which the name is stored.
      if (name.empty() || name.find_first_of(":;") != std::string::npos) {
        // The box deactivates the window; the panel waits for the answer.
        busy_ = true;
        main_.dialogs().MessageBox("Sec Name must be a property name without \":\" and \";\".",
                                   dlg::BoxType::Warning, {dlg::Button::Ok});
        // Cleared once the box has returned, so EdPanelExit takes the panel over again.
        busy_ = false;
        return false;
      }
    }
    stored = StoreOtherSection(key, add);
  } else if (store::TvCard* list = CardList(key)) {
    stored = StoreCardSection(*list, add);
  }
  // Nothing was stored when the key has no list or the edited line cannot be found; then the
  // listing stays as it is.
  if (!stored) return true;
  // 5.
  RadioSecsClick();
  // The re-list before this closed the panel and cleared the selection; the grid's current row
  // then shows the possibly changed FN and NOTE.
  RefreshGridRow();
  CardChanged = true;
  return true;
}

// Edits list[SecViewIndex] in place, which is the selected row because ListCardSection lists every
// record in order; an add fills a fresh record and appends it.
bool TView::StoreCardSection(store::TvCard& list, bool add) {
  // 1.
  store::TCardRec fresh;
  store::TCardRec* e = &fresh;
  if (!add) {
    if (SecViewIndex < 0 || static_cast<std::size_t>(SecViewIndex) >= list.size()) return false;
    e = &list[static_cast<std::size_t>(SecViewIndex)];
  }
  // 2. ASCII letters only; a double-byte character stays as it is.
  e->Params = sjis::Upper(Ed01);
  // 3. Values beyond the shown columns stay.
  const std::size_t edits = SecViewColumns.empty() ? 0 : SecViewColumns.size() - 1;
  // Values beyond the shown edits are kept, e.g. an ADR line with 9 values keeps values 7 and 8.
  for (std::size_t i = 0; i < edits && i < 7; ++i) PutValue(*e, i, Ed[i]);
  // 4.
  if (add) list.push_back(std::move(fresh));
  return true;
}

// Returns false only when there is no card or the edited record cannot be found.
bool TView::StoreOtherSection(const std::string& key, bool add) {
  if (!CurCard) return false;
  store::TvOther& other = CurCard->Other;
  // 1.
  const bool ext = store::IsExtProp(key);
  store::TOtherRec fresh;
  fresh.Name = key;
  store::TOtherRec* e = &fresh;
  if (!add) {
    // SecViewIndex counts rows of the current listing, not positions in Other, so it has to be
    // mapped.
    const int i = FindOtherIndex(key);
    if (i < 0) return false;
    e = &other[static_cast<std::size_t>(i)];
  }
  if (ext) {
    // 2. The locale's upper-casing of CP932 maps the ASCII letters and
    // steps over double-byte characters: sjis::Upper.
    e->Params = sjis::Upper(Ed01);
    const std::size_t edits = SecViewColumns.empty() ? 0 : SecViewColumns.size() - 1;
    for (std::size_t i = 0; i < edits && i < 7; ++i) PutValue(*e, i, Ed[i]);
  } else {
    // 3.
    e->Name = sjis::Upper(Ed01);
    // Only the first value is written for OTHERS. If the new name passes IsExtProp, the line is
    // listed under that section from then on.
    e->Params = sjis::Upper(Ed[0]);
    PutValue(*e, 0, Ed[1]);
  }
  // 4.
  if (add) other.push_back(std::move(fresh));
  return true;
}

// Walks Other in the same order and with the same filter as ListExtSection and ListOtherSection.
// E.g. with Other = [K, P, K], where K passes IsExtProp and P does not, key K and SecViewIndex 1
// give index 2, while OTHERS with SecViewIndex 0 gives index 1.
int TView::FindOtherIndex(const std::string& key) const {
  if (!CurCard || SecViewIndex < 0) return -1;
  const bool ext = store::IsExtProp(key);
  int number = 0;
  const store::TvOther& other = CurCard->Other;
  for (std::size_t i = 0; i < other.size(); ++i) {
    const std::string& name = other[i].Name;
    // For an extended key a record belongs when it has exactly that name; for OTHERS it belongs
    // when its name is not an extended property.
    const bool belongs = store::IsExtProp(name) ? (ext && name == key) : !ext;
    if (!belongs) continue;
    if (number == SecViewIndex) return static_cast<int>(i);
    ++number;
  }
  return -1;
}

// Row index and list index are the same here, as in ListCardSection.
bool TView::DeleteCardSection(store::TvCard& list) {
  if (SecViewIndex < 0 || static_cast<std::size_t>(SecViewIndex) >= list.size()) return false;
  list.erase(list.begin() + SecViewIndex);
  return true;
}

bool TView::DeleteOtherSection(const std::string& key) {
  const int i = FindOtherIndex(key);
  if (i < 0) return false;
  CurCard->Other.erase(CurCard->Other.begin() + i);
  return true;
}

// Asks before deleting the selected line; invalid state or a read-only card just closes the panel.
void TView::DelSecClick() {
  // 1.
  if (!CurCard || SecViewIndex < 0 || static_cast<std::size_t>(SecViewIndex) >= SecViewRows.size() || ReadOnly) {
    EdPanelVisible = false;
    return;
  }
  // 2. The question deactivates the window; the open panel must wait for
  // the answer instead of being taken over meanwhile.
  busy_ = true;
  const dlg::Button answer =
      main_.dialogs().MessageBox("Delete this section. Okay?", dlg::BoxType::Warning, {dlg::Button::Ok, dlg::Button::No});
  busy_ = false;
  // A "No" answer leaves the panel and the card as they were.
  if (answer != dlg::Button::Ok || !CurCard) return;
  // 3.
  const std::string key = SectionKey();
  bool deleted = false;
  if (store::IsExtProp(key) || key == kOthers)
    deleted = DeleteOtherSection(key);
  else if (store::TvCard* list = CardList(key))
    deleted = DeleteCardSection(*list);
  // 4.
  RadioSecsClick();
  // The listing was already rebuilt above even when nothing was deleted; the grid and the changed
  // flag follow only a real deletion.
  if (deleted) {
    RefreshGridRow();
    CardChanged = true;
  }
  EdPanelVisible = false;
}

// Writes FN into column 2 and NOTE into column 3 of the grid's current row, with GetValue's empty
// default when the card has none.
void TView::RefreshGridRow() {
  if (!CurCard) return;
  bookwin::AddressGrid& tbl = main_.Grid();
  tbl.SetCell(tbl.Row, 2, store::GetValue(CurCard->FN, ""));
  tbl.SetCell(tbl.Row, 3, store::GetValue(CurCard->Note, ""));
}

// The card stays writable when a node with Level > 0 has a group that contains it; with no card or
// no book both flags stay cleared.
void TView::UpdateReadOnly() {
  ReadOnly = false;
  ReadOnlyReason.clear();
  const store::TAllList* book = main_.CurrentBook();
  if (!CurCard || !book) return;
  for (const store::TreeNode* n : book->Nodes.InOrder())
    if (n->Level > 0 && n->Group && n->Group->Contains(CurCard)) return;
  // Only groups below the top level are ever saved.
  ReadOnly = true;
  ReadOnlyReason = "Read-only: no group below the top level holds it, so it is never saved.";
}

}  // namespace editor
