/*
 * Carries the import dialog's state from the choice of a template and a file to the start of a
 * run. LoadInput reads the chosen file once into input_; ShowMemo, ShowRecord (through a reader's
 * Preview) and ApplyLayout all read that copy, and FileChosen drops it before reading a new one.
 * Rows is the mapping the user edits. ShowRecord keeps one row per field of the previewed record,
 * ApplyTemplate maps and reorders rows from a template table, and ApplyLayout maps them from the
 * detected layout. ExectClick checks the mapping and hands a new reader of the template to Run.
 */
#include "import/ImportFormLogic.h"

#include <algorithm>

#include "bookwin/BookWindow.h"
#include "import/CsvLayoutLogic.h"
#include "platform/FileSystem.h"
#include "platform/PlatformConfig.h"

namespace imp {

namespace {

// Only '/' separates, so a path without one is returned whole and a path ending in '/' gives an
// empty name, which ShowRecord and ExectClick treat as no file.
std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// How many lines of a file the memo shows: enough for any address file,
// and a huge file chosen by mistake does not hang the dialog.
constexpr int kMemoLines = 20000;
// 4 << 20 is 4,194,304 bytes; the size is checked before each line is added, so the memo can pass
// it by one line.
constexpr std::size_t kMemoBytes = 4u << 20;


// The targets a row may take: the further ones only where the reader can
// put them (the "any CSV" template).
int MaxTarget(int tmpl) { return tmpl == 0 ? exch::kAllTargetCount : kTargetCount; }

}  // namespace

// ---- set-up ----

void TImportForm::Init(store::TAllList& book, dlg::Dialogs& dialogs) {
  book_ = &book;
  dialogs_ = &dialogs;
  Caption = kImportCaption;
  Captions.EndBtn = "Ret(&X)";
  Captions.SelectFile = "File Select(&S)";
  Captions.Exect = "Execute(&G)";
  Captions.Label2 = "Field Priority";
  Captions.UpBtn = "^ &B";
  Captions.DownBtn = "v &N";
  Captions.Label1 = "Display Record(&R)";
  Captions.TemplateSel = "Input Template";
  Captions.FileStrip = "File\x81\x46";  // "File" and a full-width colon
  Captions.SourceColumn = "Source field";
  Captions.TargetColumn = "Ostra Section";
  Captions.Encoding = "Encoding(&E)";
  Captions.ChooseFolder = "Folder(&D)...";
  Captions.Delimiter = "Delimiter(&L)";
  Folder = plat::fs::CurrentDir();
  // Sets the controls' visibility for the starting template.
  SetTemplateMode();
}

void TImportForm::FormInit(bookwin::BookWindow& main) {
  main_ = &main;
  // Init takes the window's current book and dialogs; the placement then copies left, top and
  // height, and Width stays -1.
  Init(*main.CurrentBook(), main.dialogs());
  const bookwin::WindowRect over = main.Geometry();
  Left = over.Left;
  Top = over.Top;
  Height = over.Height;
}

// ---- templates and the file ----

const ImportTemplate* TImportForm::TemplateRow() const {
  // -1 or any index outside kTemplates gives nullptr, which every caller treats as no template.
  return Template >= 0 && Template < kTemplateCount ? &kTemplates[static_cast<std::size_t>(Template)] : nullptr;
}

void TImportForm::SetTemplateMode() {
  const ImportTemplate* t = TemplateRow();
  // A column template shows the mapping list and option panel; file and folder templates show the
  // memo instead.
  ImportItemVisible = OptionPnlVisible = t && t->Input == InputKind::Columns;
  MemoVisible = t && t->Input != InputKind::Columns;
  FolderVisible = t && t->Input == InputKind::Folder;
  SelectFileEnabled = !FolderVisible;
}

void TImportForm::TemplateSelClick(int t) {
  // -1 is accepted and clears the choice; larger or smaller values change nothing.
  if (t < -1 || t >= kTemplateCount) return;
  Template = t;
  const ImportTemplate* row = TemplateRow();
  if (row && row->Input == InputKind::Columns) {
    ApplyTemplate(row->Table);
  } else if (row && row->V1Home) {
    LocateV1Book();
  } else {
    SetTemplateMode();
    if (row && row->Input == InputKind::File) SelectFileClick();
  }
}

void TImportForm::SelectFileClick() {
  if (!dialogs_) return;
  const ImportTemplate* row = TemplateRow();
  // With no template chosen, the filter of the first template is used.
  const char* filter = row ? row->Filter : kTemplates[0].Filter;
  // The dialog opens at the last chosen file, or at Folder before any file was chosen.
  const std::optional<std::string> path = dialogs_->OpenFile(filter, FileName.empty() ? Folder : FileName);
  if (!path) return;
  FileChosen(*path);
}

void TImportForm::FileChosen(const std::string& path) {
  FileName = path;
  Memo.clear();
  // A file chosen (again) is read anew, and only here.
  inputReady_ = false;
  input_.clear();
  // shrink_to_fit gives back the memory of a large earlier file.
  input_.shrink_to_fit();
  const ImportTemplate* row = TemplateRow();
  // Folder templates read no file, so nothing more is done for them.
  if (!row || row->Input == InputKind::Folder) return;
  InFileName = BaseName(FileName);
  if (!LoadInput(FileName)) {
    // On a read failure, a column template disables the option panel and clears the template
    // choice, as ShowRecord does when the preview fails.
    if (row->Input == InputKind::Columns) {
      // As when the preview cannot read the file.
      OptionPnlEnabled = false;
      Template = -1;
      SetTemplateMode();
    }
    return;
  }
  // A file template shows the memo. A column template previews record 1 and then maps the rows
  // from its table, or, for "any CSV", from the layout.
  if (row->Input == InputKind::File)
    ShowMemo();
  else if (ShowRecord(1) && row->Table)
    ApplyTemplate(row->Table);
  else if (Detecting() && OptionPnlEnabled)
    ApplyLayout();
}

bool TImportForm::LoadInput(const std::string& path) {
  // The same path already read returns at once without reading it again.
  if (inputReady_ && inputPath_ == path) return true;
  inputPath_ = path;
  layoutKey_.clear();  // other bytes, maybe in the same place
  const char* why = ReadImportInput(path, input_, inputUtf16_);
  // ReadImportInput returns null on success and the reason otherwise.
  inputReady_ = why == nullptr;
  if (why) {
    input_.clear();
    input_.shrink_to_fit();
    if (dialogs_) dlg::FileErrorBox(*dialogs_, BaseName(path), why);
  }
  return inputReady_;
}

void TImportForm::ShowMemo() {
  Memo.clear();
  ImportFile f;
  f.OpenView(input_, EncodingWanted, inputUtf16_);
  // Shows the encoding the file was actually read in, which may differ from EncodingWanted when
  // that is Auto.
  EncodingChosen = f.Chosen();
  std::string line;
  int n = 0;
  while (f.ReadLine(line)) {
    // The 20,001st line, or any line once the memo has passed 4 MiB, ends the memo with "...".
    if (++n > kMemoLines || Memo.size() > kMemoBytes) {
      Memo += "...\r\n";
      break;
    }
    Memo += line;
    Memo += "\r\n";
  }
  // The memo shows what is there; the run reports the losses.
  std::replace(Memo.begin(), Memo.end(), kLostChar, '?');
}

void TImportForm::EncodingChange(Encoding e) {
  EncodingWanted = e;
  if (FileName.empty()) return;
  const ImportTemplate* row = TemplateRow();
  if (!row) return;
  if (row->Input == InputKind::Columns) {
    // The record is previewed again in the new encoding, and for "any CSV" the rows are mapped
    // anew from the layout.
    if (ShowRecord(RecNo) && Detecting()) ApplyLayout();
  } else if (row->Input == InputKind::File && LoadInput(FileName))
    ShowMemo();
}

void TImportForm::DelimiterChange(char d) {
  DelimiterWanted = d;
  // Other cells, other columns: the rows are made anew.
  if (FileName.empty() || !Detecting()) return;
  // The rows are cleared so that ShowRecord builds them again from the fields split by the new
  // delimiter.
  Rows.clear();
  SelectedRow = -1;
  if (ShowRecord(RecNo)) ApplyLayout();
}

void TImportForm::ApplyLayout() {
  if (!LoadInput(FileName)) return;
  const CsvLayout& layout = Layout();
  DelimiterChosen = layout.Delimiter;
  HeaderFound = layout.Header;
  for (MappingRow& r : Rows) {
    const auto k = static_cast<std::size_t>(r.Source);
    exch::ColumnTarget t;
    // With a header, row k takes the target detected for column k; without one, only the address
    // column gets target 2 and every other row is unmapped. Example: AddressColumn 3 maps the row
    // with Source 3 to 2.
    if (layout.Header && k < layout.Columns.size())
      t = layout.Columns[k];
    else if (!layout.Header && r.Source == layout.AddressColumn)
      t.Target = 2;
    r.Detected = t;
    r.TargetIndex = t.Target;
    r.Target = exch::TargetLabel(t.Target);
    r.Checked = t.Target != 0;
  }
}

bool TImportForm::HasAddressColumn() const {
  // Accepts both the main address target 2 and the further mail target.
  return std::any_of(Rows.begin(), Rows.end(),
                     [](const MappingRow& r) { return r.TargetIndex == 2 || r.TargetIndex == exch::kOtherMail; });
}

void TImportForm::ChooseFolderClick() {
  if (!dialogs_) return;
  if (const std::optional<std::string> f = dialogs_->ChooseFolder(Folder)) SetFolder(*f);
}

void TImportForm::SetFolder(const std::string& folder) {
  Folder = folder;
  // The trailing '/' lets InFileName show the folder and lets "AddrBook/" be appended to a folder
  // name.
  if (!Folder.empty() && Folder.back() != '/') Folder.push_back('/');
  InFileName = Folder;
  DspOstra1List();
}

void TImportForm::LocateV1Book() {
  SetTemplateMode();
  std::string home = plat::LoadPlatformConfig().V1HomeDir;
  // The registry value ended with a separator; a configured folder may not.
  if (!home.empty() && home.back() != '/') home.push_back('/');
  // An empty configured folder falls back to the current directory.
  if (home.empty()) home = plat::fs::CurrentDir();
  const std::string folder = home + "AddrBook/";
  // When the folder did not change, only the file list is rebuilt.
  if (folder != Folder)
    SetFolder(folder);
  else
    DspOstra1List();
}

void TImportForm::DspOstra1List() {
  // The memo shows the folder, a separator line and each name AdrFiles returns.
  Memo = Folder + "\r\n-------\r\n";
  for (const std::string& n : AdrFiles(Folder)) Memo += n + "\r\n";
}

// ---- the record preview and the mapping ----

void TImportForm::RecNoChange(int n) { ShowRecord(std::clamp(n, 1, kMaxRecNo)); }

bool TImportForm::ShowRecord(int n) {
  InFileName = BaseName(FileName);
  // An empty base name means no file was chosen, and nothing is previewed.
  if (InFileName.empty()) return false;
  int read = -1;
  std::vector<std::string> fields;
  if (LoadInput(FileName)) {
    // A record is what the run reads as one.
    const ImportTemplate* row = TemplateRow();
    const bool columns = row && row->Input == InputKind::Columns;
    // A fresh reader is opened for each preview, so Preview always counts from the first record;
    // non-column templates are previewed with a CSV reader.
    const std::unique_ptr<ImportReader> reader = columns ? row->Make() : MakeCsvReader();
    if (reader->Open(Input()) == OpenResult::Ready) {
      EncodingChosen = reader->Chosen();
      read = reader->Preview(n, fields);
    }
  }
  // read stays -1 when the file cannot be loaded or the reader does not open.
  if (read < 0) {
    OptionPnlEnabled = false;
    Template = -1;
    SetTemplateMode();
    return false;
  }
  OptionPnlEnabled = true;
  // RecNo becomes the count actually read, clamped to 1..999. Example: asking for 10 in a file of
  // 4 records shows 4; a file with no record shows 1.
  RecNo = std::clamp(read, 1, kMaxRecNo);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i >= Rows.size()) {
      // A field beyond the existing rows gets a new unmapped, unchecked row reading column i.
      Rows.push_back(MappingRow{fields[i], kTargetLabels[0], 0, static_cast<int>(i), false});
      continue;
    }
    std::size_t r = 0;
    while (r + 1 < Rows.size() && Rows[r].Source != static_cast<int>(i)) ++r;
    Rows[r].Caption = fields[i];
  }
  // Rows beyond the field count are dropped.
  if (Rows.size() > fields.size()) Rows.resize(fields.size());
  if (SelectedRow >= static_cast<int>(Rows.size())) SelectedRow = -1;
  return true;
}

// table holds (source, target) pairs ended by a negative source. Every row is first unmapped, and
// each pair found moves its row to position p, so mapped rows come first in table order. Example:
// pairs (3,2), (0,5) over sources 0..4 give the order 3, 0, 1, 2, 4 with targets 2 and 5.
void TImportForm::ApplyTemplate(const int* table) {
  SetTemplateMode();
  if (InFileName.empty() || !table) return;
  for (MappingRow& r : Rows) {
    r.Checked = false;
    r.Target = kTargetLabels[0];
    r.TargetIndex = 0;
  }
  std::size_t p = 0;
  for (std::size_t k = 0; table[2 * k] >= 0; ++k) {
    if (Rows.size() <= k) continue;
    const int src = table[2 * k], tgt = table[2 * k + 1];
    // The search starts at p, so rows already placed are not matched again.
    for (std::size_t r = p; r < Rows.size(); ++r) {
      if (Rows[r].Source != src) continue;
      MappingRow row = Rows[r];
      Rows.erase(Rows.begin() + static_cast<long>(r));
      row.Checked = true;
      row.TargetIndex = tgt;
      row.Target = kTargetLabels[static_cast<std::size_t>(tgt)];
      Rows.insert(Rows.begin() + static_cast<long>(p), std::move(row));
      ++p;
      break;
    }
  }
}

void TImportForm::ImportItemClick(int row) {
  if (row < 0 || row >= static_cast<int>(Rows.size())) return;
  SelectedRow = row;
  const int t = Rows[static_cast<std::size_t>(row)].TargetIndex;
  // A target outside the full target range is shown as 0.
  PrItemIndex = t >= 0 && t < exch::kAllTargetCount ? t : 0;
  PrItemVisible = true;
}

void TImportForm::PrItemExit(int index) {
  // MaxTarget allows the further targets only for the "any CSV" template; an index equal to the
  // current target leaves the row, its label and its check unchanged.
  if (SelectedRow >= 0 && SelectedRow < static_cast<int>(Rows.size()) && index >= 0 && index < MaxTarget(Template)) {
    MappingRow& r = Rows[static_cast<std::size_t>(SelectedRow)];
    if (r.TargetIndex != index) {
      r.TargetIndex = index;
      r.Target = exch::TargetLabel(index);
      r.Checked = index != 0;
    }
  }
  PrItemVisible = false;
}

void TImportForm::UpBtnClick() {
  // Row order is the order the reader applies the rows in, and the selection follows the moved
  // row.
  if (SelectedRow < 1 || SelectedRow >= static_cast<int>(Rows.size())) return;
  std::swap(Rows[static_cast<std::size_t>(SelectedRow)], Rows[static_cast<std::size_t>(SelectedRow - 1)]);
  --SelectedRow;
}

void TImportForm::DownBtnClick() {
  if (SelectedRow < 0 || SelectedRow + 1 >= static_cast<int>(Rows.size())) return;
  std::swap(Rows[static_cast<std::size_t>(SelectedRow)], Rows[static_cast<std::size_t>(SelectedRow + 1)]);
  ++SelectedRow;
}

void TImportForm::CheckRow(int row, bool on) {
  if (row >= 0 && row < static_cast<int>(Rows.size())) Rows[static_cast<std::size_t>(row)].Checked = on;
}

bool TImportForm::MapColumn(int source, int target) {
  // Only the first row reading source is changed.
  if (target < 0 || target >= MaxTarget(Template)) return false;
  for (MappingRow& r : Rows) {
    if (r.Source != source) continue;
    r.TargetIndex = target;
    r.Target = exch::TargetLabel(target);
    r.Checked = target != 0;
    return true;
  }
  return false;
}

void TImportForm::ExectClick() {
  const ImportTemplate* row = TemplateRow();
  if (!row) return;
  const bool fromFile = row->Input != InputKind::Folder;
  // A file template without a file name does nothing.
  if (fromFile && BaseName(FileName).empty()) return;
  if (row->Input == InputKind::Columns && !HasAddressColumn()) {
    // Nothing could be imported: said before the run, which would open a
    // group for nothing.
    if (dialogs_)
      dialogs_->MessageBox(InFileName + "\r\nNo column holds e-mail addresses: map the column of the addresses to "
                                        "\"Mail Address\".",
                           dlg::BoxType::Error, {dlg::Button::Ok});
    return;
  }
  // A new reader is made for each run, so the run starts at the file's first record.
  const std::unique_ptr<ImportReader> reader = row->Make();
  Run(*reader, fromFile);
}

}  // namespace imp
