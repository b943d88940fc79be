// The import dialog's logic: TImportForm without Qt. It runs every format's
// reader (ImportReader.h) in one frame.
//
// HOW THE QT LAYER USES THIS CLASS
// ---------------------------------
// TQ7AdrMan::ImportClick creates a TImportForm, calls FormInit with itself
// (the bookwin::BookWindow it implements)
// and hands it to MainHost::ShowImportDialog, which shows ImportWindow
// modally over the grid. Afterwards the main window rebuilds the editor's
// group list and reselects its current row. Without a main window (the
// command line) call Init with a book instead: the frame then unchecks and
// selects in the book's tree itself.
//
// Controls -> members (all text CP932):
//   window caption                 Caption
//   captions                       Captions.<control name>
//   TemplateSel                    Template (-1 none, else a row of kTemplates)
//   InFileName                     InFileName
//   the file dialog's file         FileName (full path)
//   ImportItem                     Rows (MappingRow), the selected row
//                                  SelectedRow (-1 none)
//   PrItem                         PrItemVisible, PrItemIndex
//   RecNo / RecNoUpDown            RecNo (1..999)
//   OptionPnl enabled              OptionPnlEnabled
//   visibility                     ImportItemVisible, OptionPnlVisible,
//                                  MemoVisible, FolderVisible (DriveList and
//                                  DirectoryTree), SelectFileEnabled
//   Memo1                          Memo (lines joined with CR LF)
//   the folder list's folder       Folder (ending with '/')
//   encoding choice / chosen       EncodingWanted / EncodingChosen
//   delimiter choice / chosen      DelimiterWanted (0 auto) / DelimiterChosen,
//                                  HeaderFound (the "any CSV" template)
// Events -> handlers: TemplateSelClick(t), SelectFileClick(),
// ChooseFolderClick() (the folder chooser), RecNoChange(n),
// ImportItemClick(row), PrItemExit(index), UpBtnClick(), DownBtnClick(),
// CheckRow(row, on) (a check box clicked), EncodingChange(e),
// DelimiterChange(d), ExectClick().
// Refresh every control from the members after each handler.
//
// Progress: during a run the reader calls Progress(done, total) now and
// then (bytes of the current file); the widget updates its bar, processes
// events and returns false when the user cancelled. A cancelled run keeps
// what it imported, as a failure does. When the run has read its last
// item, before any report of it shows, it calls ProgressDone(): the widget
// closes its progress window there, so the report is not left under a
// progress bar.
//
// Status: with a main window every run ends with a line for its status bar
// (BookWindow::ShowStatus): "12 cards imported into (New Imported)",
// prefixed "Import cancelled: " or "Import failed: " when it stopped short,
// or "Import failed: FILE" when nothing could be read.
//
// After a run, SkipReport lists the cards left out (by name, with the
// reason) and LossReport lists each card and field whose characters
// CP932 cannot hold were replaced by "?"; the run has shown it in an
// information box already (LossReportText()).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "exchange/CsvColumns.h"
#include "import/CsvLayoutLogic.h"
#include "import/ImportReader.h"
#include "import/ImportTextLogic.h"
#include "platform/Dialogs.h"
#include "store/Book.h"

namespace bookwin {
class BookWindow;
}

namespace imp {

using exch::kTargetCount;
using exch::kTargetLabels;
inline constexpr int kMaxRecNo = 999;
inline constexpr const char* kImportCaption = "Ostra Address Book Manager Import";
inline constexpr const char* kNewImported = "(New Imported)";
// Why a card is left out (SkipReport): its address holds a control byte.
inline constexpr const char* kControlInAddress = "control character in the e-mail address";

struct ImportCaptions {
  std::string EndBtn, SelectFile, Exect, Label2, UpBtn, DownBtn, Label1, TemplateSel, FileStrip;
  std::string SourceColumn, TargetColumn, Encoding, ChooseFolder, Delimiter;
};

// One field of one card that lost characters.
struct LossEntry {
  std::string Card;   // the card's address (with "?" where it lost some)
  std::string Field;  // "Mail Address", "Name", "Note", ...
  bool operator==(const LossEntry&) const = default;
};

class TImportForm {
 public:
  TImportForm() = default;
  TImportForm(const TImportForm&) = delete;
  TImportForm& operator=(const TImportForm&) = delete;

  void FormInit(bookwin::BookWindow& main);
  void Init(store::TAllList& book, dlg::Dialogs& dialogs);  // without a window

  // ---- handlers ----
  void TemplateSelClick(int t);
  void SetTemplateMode();
  void SelectFileClick();
  void ChooseFolderClick();
  void SetFolder(const std::string& folder);  // the folder list changed
  void LocateV1Book();
  void DspOstra1List();
  void RecNoChange(int n);
  bool ShowRecord(int n);  // false on an open or read error
  void ApplyTemplate(const int* table);
  void ImportItemClick(int row);
  void PrItemExit(int index);
  void UpBtnClick();
  void DownBtnClick();
  void CheckRow(int row, bool on);
  void EncodingChange(Encoding e);
  void DelimiterChange(char d);
  void ExectClick();
  // The "any CSV" template: the rows mapped from the file's header, or its
  // address column (FileChosen, and after a change of encoding or
  // delimiter).
  void ApplyLayout();
  // True when a row maps a column to an e-mail address; a CSV run without
  // one would import nothing and is refused.
  bool HasAddressColumn() const;

  // ---- the runs ----
  store::TreeNode* OpenImportGroup(std::string name);
  // One run of a reader (fromFile: over the chosen file, else the folder).
  void Run(ImportReader& reader, bool fromFile);

  // For the command line: what SelectFileClick does once the file is chosen.
  // The file is read here, once, whole; the preview and every run read that
  // copy (a pipe can be read only once).
  void FileChosen(const std::string& path);
  // True when the chosen file was read (FileChosen); false after a refusal.
  bool InputReady() const { return inputReady_ && inputPath_ == FileName; }
  // Sets the target of the row that reads column `source`; false when no
  // row reads it or the target is out of range.
  bool MapColumn(int source, int target);
  const std::string& LossReportText() const { return lossText_; }

  // ---- state ----
  std::string Caption = kImportCaption;
  ImportCaptions Captions;
  int Template = 0;
  std::string FileName;
  std::string InFileName;
  std::vector<MappingRow> Rows;
  int SelectedRow = -1;
  bool PrItemVisible = false;
  int PrItemIndex = 0;
  int RecNo = 1;
  bool OptionPnlEnabled = false;
  bool ImportItemVisible = true, OptionPnlVisible = true, MemoVisible = false, FolderVisible = false;
  bool SelectFileEnabled = true;
  std::string Memo;
  std::string Folder;
  Encoding EncodingWanted = Encoding::Auto;
  Encoding EncodingChosen = Encoding::Cp932;
  char DelimiterWanted = 0;
  char DelimiterChosen = ',';
  bool HeaderFound = false;
  std::vector<LossEntry> LossReport;
  // Cards of the last run the book could not take, by name, with the
  // reason (a vCard without any e-mail address); shown with the losses.
  std::vector<LossEntry> SkipReport;
  std::function<bool(std::uint64_t done, std::uint64_t total)> Progress;
  std::function<void()> ProgressDone;
  bool Cancelled = false;  // the last run was cancelled

  // Counts of the last run, for the command line's summary.
  int CardsAdded = 0;   // cards new to the book
  int GroupsAdded = 0;  // groups created

  // Placement over the grid (from FormInit): -1 until known.
  int Left = -1, Top = -1, Width = -1, Height = -1;

  store::TAllList* Book() const { return book_; }

 private:
  // The frame shared by every run.
  // Unchecks every group, selects the first node and finds or creates
  // "(New Imported)" below it, the run's root. False when the tree has no
  // node to hold the import.
  bool BeginRun();
  void EndRun(bool ok);
  store::TreeNode* SelectedNode() const;
  void Select(store::TreeNode* node);
  void DeSelect();
  // Every card of every reader enters the book here, into group.
  store::TAddrRec* Add(store::CardPtr card, store::TGrpList* group);
  // One item of a reader: its groups opened, its card added.
  void Take(ImportItem& item, const ImportReader& reader, store::TreeNode* root);
  // The node of a group path below root, opened once per run.
  store::TreeNode* OpenPath(store::TreeNode* root, const GroupPath& path);
  bool Tick(const ImportReader& r);  // false: cancelled
  ReaderInput Input() const;
  // The "any CSV" template reads its layout from the file.
  bool Detecting() const { return Template == 0; }
  // The layout of the chosen file with the choices made, read once for
  // them: the preview, the rows and the run share it.
  const CsvLayout& Layout() const;
  // The row of kTemplates for Template, or nullptr.
  const ImportTemplate* TemplateRow() const;
  // Reads path into input_ unless it holds it already; a refusal is
  // shown (file name and why) and false returned.
  bool LoadInput(const std::string& path);
  void ShowMemo();
  // Leaves a card out of the book, listed in SkipReport by its name.
  void Skip(const store::TAddrRec& card, const char* reason);
  // An address holding a control byte: such a card is never taken.
  bool BadAddress(const store::TAddrRec& card) const;
  void NoteLoss(const store::TAddrRec& card);
  void ShowLossReport();

  bookwin::BookWindow* main_ = nullptr;
  store::TAllList* book_ = nullptr;
  dlg::Dialogs* dialogs_ = nullptr;
  store::TreeNode* selected_ = nullptr;  // without a main window
  store::TreeNode* runRoot_ = nullptr;   // the group BeginRun opened
  // The chosen file's bytes (UTF-16 already as UTF-8), read once.
  std::string input_;
  std::string inputPath_;
  bool inputReady_ = false;
  bool inputUtf16_ = false;
  mutable CsvLayout layout_;
  mutable std::string layoutKey_;
  // 0x7F is the loss marker of converted text; in Shift-JIS text it is a
  // control byte of the file.
  bool delIsLoss_ = false;
  // Names a run gave its groups: a shortened name by the full name it came
  // from, and which full name holds each name given (keys: the parent node
  // and the upper-cased name), so that two long names sharing their start
  // get two groups and one long name named twice gets one.
  std::unordered_map<std::string, std::string> shortNames_;
  std::unordered_map<std::string, std::string> nameOwners_;
  // The groups a run opened, by their path.
  std::unordered_map<std::string, store::TreeNode*> paths_;
  std::vector<store::TGrpList*> targets_;
  std::string lossText_;
  std::uint64_t tick_ = 0;
};

// Removes "?" placeholders' markers: every kLostChar in the card's text
// becomes "?"; returns the labels of the fields that held one. Every card
// of an import passes here, so it also turns each line break outside the
// note into a space (the address file holds one line per property) and
// each ';' inside an N or ADR component into ',' (it would split it).
std::vector<std::string> ScrubLoss(store::TAddrRec& card);

// The version-1 remarks' marker search (exposed for tests).
std::string TakeMarker(std::string& remarks, std::string_view marker);

}  // namespace imp
