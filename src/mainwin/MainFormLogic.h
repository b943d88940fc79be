// The main window's logic: TQ7AdrMan without Qt.
//
// HOW THE QT LAYER USES THIS CLASS
// ---------------------------------
// Ownership. MainWindow owns one TQ7AdrMan (constructed with the Qt
// Dialogs implementation and the command-line arguments), and shows its
// members; it owns nothing of the book. TQ7AdrMan owns the book (`Book`) and
// the card editor's logic (`View`, an editor::TView, see editor/ViewLogic.h)
// which CardEditorWindow mirrors.
//
// Start. On the first show call FormCreate() once. Afterwards read: the
// geometry (Left/Top/Width/Height, View->Left..., View->GroupPnlWidth,
// Tbl.ColWidths), the captions (`Captions`, View->Captions), the tree
// (Book->Nodes), the grid (Tbl), SubTot/Total, UpDownPnlVisible and
// SaveOrderEnabled. Then set TblClientWidth (the grid viewport width in
// pixels) and call FormResize().
//
// Controls -> members (everything CP932; convert at the Qt boundary):
//   window caption            Caption + "[*]"; setWindowModified(DataModified())
//   status bar                StatusText through ui::TrMessage (empty: clear)
//   GroupTree                 Book->Nodes (store::GroupTree): caption, level,
//                             ImageIndex (0 unchecked, 1 checked, 2 top-level
//                             folder; treat any other value as unchecked),
//                             Expanded; the selected node is `Selected`
//   Tbl (address grid)        Tbl: Tbl.RowCount() rows including the title
//                             row 0, Tbl.Cell(row, col) for col 0..4, the
//                             current row Tbl.Row, Tbl.ColWidths[0..4]
//   SubTot, Total             SubTot, Total (already right-aligned, 6 chars)
//   UpDownPnl visible         UpDownPnlVisible
//   SaveOrder enabled         SaveOrderEnabled (CSV_Export: CsvExportEnabled)
//   SendMail/SendGroupMail    SendMailCaption, SendGroupMailCaption (set by
//                             MainPopupPopup)
//   Tbl visible / WaitMsg     TblVisible (false only inside ReLoadClick)
//   other captions            Captions.<control name>
//   window enabled            Enabled
//
// Events -> handlers:
//   grid row chosen (click, keys)      TblSelectCell(row)
//   grid title clicked at column c     TblTitleClick(c)   (or TblMouseDown)
//   column border dragged (mouse up)   write Tbl.ColWidths, TblMouseUp(y)
//   window / grid resized              set TblClientWidth, FormResize()
//   tree click, Enter in the tree      set Selected, GroupTreeDblClick()
//                                      (keys: GroupTreeKeyPress(ch) returns
//                                      true = swallow the key)
//   right click on a tree node         GroupTreeMouseDown(node) (selects it)
//   tree node expanded/collapsed       write node->Expanded
//   Select All / DeSelect              SelectAllClick() / DeSelectClick()
//   UpLabel / DnLabel (and Alt+U/L)    UpLabelClick() / DnLabelClick()
//   popup about to show                MainPopupPopup()
//   popup entries / buttons            SendMailClick, SendGroupMailClick,
//                                      SaveClick, ReLoadClick,
//                                      AddAddressClick, DelAddressClick,
//                                      SaveOrderClick, AddGroupClick,
//                                      EndBtnClick
//   Find(&F) button, popup "Find"      FindBtnClick() (shows the search
//                                      dialog through Host)
//   Group Edit(&G), popup "Group Edit" GroupEditClick() (the group dialog
//                                      through Host->ShowGroupDialog)
//   Ext(&O)                            OtherClick() (the options dialog
//                                      through Host->ShowOptionDialog)
//   popup "Import", options' Import(&R) ImportClick() (the import dialog
//                                      through Host->ShowImportDialog)
//   close event                        if (!FormCloseQuery()) ignore the
//                                      event; else FormClose() and accept
//   window moved/resized               write Left/Top/Width/Height (they are
//                                      written to Q7Addr.ini by FormClose)
//   popup "Print" / "Export Text File" GoPrintClick() / TextExportClick()
//                                      (the print setup window through
//                                      Host->ShowPrintSetup)
//   popup "Export CSV File" /          CsvExportClick() / VcardExportClick()
//   "Export vCard File" /              / LdifExportClick() (the marked cards
//   "Export LDIF File"                 into a file chosen through
//                                      Dialogs::SaveFile)
//   popup "Sync"                       SyncClick() (unsaved groups saved
//                                      first; every paired group synced
//                                      through Host->SyncServices)
//
// After EVERY handler call refresh from the members: if Tbl.Revision()
// changed, reset the grid model (the rows were rebuilt); otherwise emit
// dataChanged for the current row (cells may have been set); if
// TreeRevision changed, reset the tree model (nodes were added or
// re-sorted), otherwise repaint the tree (image indexes may have changed);
// update the labels, the panel, the popup entries; move the grid's current
// index to Tbl.Row; then honour FocusRequest and set it back to
// FocusTarget::None:
//   Grid         give the address grid the focus
//   TreeRepaint  move the focus to the left panel and back to the tree
//   EditorAddr   activate the card editor window, focus its Addr field
// The card editor has its own View->FocusRequest (see ViewLogic.h).
//
// Synchronous requests during a handler go through the optional `Host`
// (MainHost below): ReLoadClick calls Host->WaitShown() after hiding the
// grid and before LoadTree, so the widget can show "Wait a moment" and
// repaint it at once (QWidget::repaint / processEvents of paint events);
// EndBtnClick calls Host->CloseRequested() (the widget calls close(), which
// runs FormCloseQuery / FormClose through the close event).
//
// Grid model hint: model row r-1 = Tbl row r (r = 1 .. Tbl.RowCount()-1;
// the "No Hit Address" row is a real row), the horizontal header texts are
// Tbl.Cell(0, c), column widths Tbl.ColWidths[c]. When moving the view's
// current index to Tbl.Row after a handler, block the selection signal so
// that it does not call TblSelectCell again (harmless, but it would redraw
// the editor a second time).
//
// THE GRID (`Tbl`) is a bookwin::AddressGrid (bookwin/AddressGrid.h says
// what its rows and cells hold).
//
// The subsystems' logic reaches this class only through the interface it
// implements, bookwin::BookWindow (bookwin/BookWindow.h).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bookwin/BookWindow.h"
#include "platform/Dialogs.h"
#include "platform/PlatformConfig.h"
#include "store/Book.h"
#include "sync/SyncRunLogic.h"

namespace editor {
class TView;
}
namespace search {
class TSearchDlg;
}
namespace groups {
class TGrpView;
}
namespace options {
class TOptionSet;
}
namespace imp {
class TImportForm;
}
namespace print {
class TPrintSetup;
}

namespace mainwin {

// The grid and its helpers live in bookwin/; the main window's code and its
// tests keep the names they always had.
using bookwin::AddressGrid;
using bookwin::CardColumnText;
using bookwin::ColumnTitle;
using bookwin::GridSortKey;
using bookwin::kDefaultColWidth;
using bookwin::kDefaultRowHeight;
using bookwin::kFixedColWidth;
using bookwin::kGridColumns;
using bookwin::kNoHitAddress;
using bookwin::kTitleCol0;

// What the widget should do with the focus after a handler returns.
enum class FocusTarget { None, Grid, TreeRepaint, EditorAddr };

// Synchronous requests to the widget during a handler; all optional.
class MainHost {
 public:
  virtual ~MainHost() = default;
  // The grid was just hidden (TblVisible false): show "Wait a moment" now.
  virtual void WaitShown() {}
  // EndBtnClick: close the main window (the close event asks FormCloseQuery).
  virtual void CloseRequested() {}
  // FindBtnClick: show the search dialog modally until it has finished (its
  // handlers redraw the grid themselves); the dialog is freed afterwards.
  virtual void ShowSearchDialog(search::TSearchDlg& /*dialog*/) {}
  // GroupEditClick / OtherClick: show the group or options dialog modally
  // over the grid until it closes. The group dialog's changes of the tree
  // have already been taken into the main window's members when its
  // TreeRevision moves (refresh the main window then).
  virtual void ShowGroupDialog(groups::TGrpView& /*dialog*/) {}
  virtual void ShowOptionDialog(options::TOptionSet& /*dialog*/) {}
  // ImportClick: show the import dialog modally over the grid until it
  // closes ("Ret(&X)"); its runs have redrawn the grid themselves.
  virtual void ShowImportDialog(imp::TImportForm& /*dialog*/) {}
  // GoPrintClick / TextExportClick: show the print setup window modally over
  // the grid until it closes (the window calls its FormInit once its panels
  // are laid out).
  virtual void ShowPrintSetup(print::TPrintSetup& /*setup*/) {}
  // SyncClick: the settings file, passwords and group runner of a sync
  // (the Qt Network client with a progress window); nothing: no sync.
  virtual std::optional<syncer::SyncServices> SyncServices() { return std::nullopt; }
};

// The captions set at start-up , by control name.
struct MainCaptions {
  std::string EndBtn, Save, ReLoad, AddAddress, DelAddress, FindBtn, GroupEdit, Other;
  std::string Label15, SelectAll, DeSelect, WaitMsg, Label1, Label2;
  std::string SaveMenu, ReloadMenu, FindMenu, AddAddr, DelAdd, SaveOrder, AddGroup, GroupEditMenu;
  std::string GoPrint, TextExport, ImportBtn, CSV_Export;
  std::string VcardExport = "Export vCard File";
  std::string LdifExport = "Export LDIF File";
  std::string SyncMenu = "Sync";
  // Designed captions that stay: "(&U)↑" and "↓(&L)" in CP932.
  std::string UpLabel = "(&U)\x81\xaa";
  std::string DnLabel = "\x81\xab(&L)";
};

// Where the start-up sequence takes the registry, the program folder, the
// current directory and the command line from. Every override is optional;
// tests set them to run on a temporary folder.
struct StartOptions {
  std::vector<std::string> Args;               // without the program name
  std::optional<plat::PlatformConfig> Config;  // default plat::LoadPlatformConfig()
  // Where earlier versions kept Q7Addr.ini; only read, to bring it over.
  std::optional<std::string> ProgramDir;       // default plat::fs::ProgramDir()
  std::optional<std::string> CurrentDir;       // default plat::fs::CurrentDir()
  // The user's q7addr.ini, where a book folder chosen at the first start is
  // remembered, and beside which Q7Addr.ini lives without "/C"; default
  // plat::ConfigFilePath of the process environment.
  std::optional<std::string> ConfigFile;
};

inline constexpr const char* kAppTitle = "Ostra(Q7) Address Book Manager";
inline constexpr const char* kSettingsFile = "Q7Addr.ini";
// Asked at start-up when the book folder is missing (no "/C"); the folder
// follows after "\r".
inline constexpr const char* kNoBookFolderMsg =
    "The address book folder was not found. Choose the mail client's data folder "
    "(the folder that holds \"AddrBook\"), or start with an empty book?";
// Its two answers.
inline constexpr const char* kChooseFolderBtn = "Choose Folder...";
inline constexpr const char* kEmptyBookBtn = "Empty Book";

// Where Q7Addr.ini lives without "/C": in the folder of the user's
// q7addr.ini (configFile, see plat::ConfigFilePath), beside it. The two
// names differ only in case and are two different files on purpose. Empty
// when configFile is.
std::string UserSettingsPath(const std::string& configFile);
// The command line's default settings file: ROOT/Q7Addr.ini when it exists
// (a book kept with "/C"), else the user's.
std::string CliSettingsPath(const std::string& root, const std::string& configFile);
// Copies the settings file `from` (beside the program, where earlier
// versions kept it) to `to`, making its folder, unless `to` exists already
// or `from` does not. False only when a copy was due and failed.
bool MigrateSettings(const std::string& from, const std::string& to);
// The book folder below the mail client's data folder: dataDir +
// "AddrBook/", joined as designed (no separator) when dataDir ends with '/'
// or that folder exists; else with a '/' between.
std::string BookFolder(const std::string& dataDir);

// The group checks stored in the settings file's section "Group" (missing
// key: checked) onto the tree below the top level; shared by the start-up
// and the command line's exports.
void ApplyGroupChecks(store::TAllList& book, const std::string& settingsPath);

class TQ7AdrMan final : public bookwin::BookWindow {
 public:
  TQ7AdrMan(dlg::Dialogs& dialogs, StartOptions options = {});
  ~TQ7AdrMan() override;
  TQ7AdrMan(const TQ7AdrMan&) = delete;
  TQ7AdrMan& operator=(const TQ7AdrMan&) = delete;

  // ---- start-up, settings, shutdown ----
  void FormCreate();  // steps 1-15
  void ReadCommandLine();
  void ReadSettings();
  void ReadGroupState();
  bool WriteSettings();     // false when Q7Addr.ini could not be written
  // A write of Q7Addr.ini failed: a box naming the file, once a run.
  void SettingsNotWritten() override;
  bool FormCloseQuery();    // true: the window may close
  void FormClose();         // WriteSettings, close the card editor

  // ---- tree and grid ----
  void TblRedraw(int keepIndex) override;
  void ResortCard(store::TAddrRec* card) override;
  void TblSelectCell(int row);  // also makes it the current row
  void TblTitleClick(int col);  // a click in the title row on column col
  // The design's pixel handlers: x, y in grid pixels; topRow is the first
  // visible card row, leftCol the first scrolled column (1 when unscrolled).
  void TblMouseDown(int x, int y, int topRow = 1, int leftCol = 1);
  void TblMouseUp(int y);
  void FormResize();
  void GroupTreeDblClick();
  bool GroupTreeKeyPress(char key);  // true: swallow (always)
  void GroupTreeMouseDown(store::TreeNode* node);  // right button on a node
  void SelectAllClick();
  void DeSelectClick() override;
  void UpLabelClick();
  void DnLabelClick();
  void SaveOrderClick();

  // ---- commands ----
  void MainPopupPopup();
  void SaveClick();
  void ReLoadClick();
  void AddAddressClick();
  void DelAddressClick();
  void AddGroupClick();
  void EndBtnClick();
  void FindBtnClick();  // the search dialog (search/SearchLogic.h) through Host
  void GroupEditClick();  // the group dialog (groups/GroupsLogic.h) through Host
  void OtherClick();      // the options dialog (options/OptionsLogic.h) through Host
  // Saves unsaved groups, syncs every group paired in sync.ini, then
  // reports in a box and the status bar and redraws the grid.
  void SyncClick() override;
  void ImportClick() override;   // the import dialog (import/ImportFormLogic.h) through Host
  void GoPrintClick() override;   // the print setup window (print/PrintSetupLogic.h) through Host
  void TextExportClick() override;  // the same window in its export variant
  // The marked cards as a CSV file (CP932 or UTF-8, asked first), a
  // vCard 3.0 file or an LDIF file (MainExchangeLogic.cpp).
  void CsvExportClick() override;
  void VcardExportClick();
  void LdifExportClick();

  // ---- the group dialog's changes of the tree ----
  // Before a group's node leaves the tree: nothing may keep pointing at it.
  void GroupRemoving(store::TGrpList* group) override;
  // After a group was added, deleted or renamed: the tree, the editor's
  // group list and the grid follow at once.
  void GroupTreeChanged() override;

  // ---- changes other programs make to the group folders (MainOutsideLogic.cpp) ----
  struct OutsideChange {
    store::TreeNode* Node;
    std::int64_t Newest;  // the newest changed address file's time stamp (ns), or 0
    std::size_t Removed;  // address files of the last load or save that are gone
  };
  // The groups below the top level (only the one whose Path is `folder`,
  // when it is not empty) with an address file whose stamp (device, inode,
  // size, time) differs from what the last load or save saw, or without one
  // they found: written, added, replaced or removed by another program
  // since. The program's own saves record their files and so never count.
  std::vector<OutsideChange> OutsideChanged(const std::string& folder = {}) const;
  // What the save's "Yes" to its outside-change question does, at once:
  // LoadGroup merges the files into memory, then the grid is rebuilt on the
  // same card (marks recomputed when cards came in). The cards of a removed
  // file stay in memory, so the next save writes them back.
  void MergeOutsideChange(store::TreeNode* node);
  // Disk paths to watch for such changes: every existing group folder below
  // the top level and its address files.
  std::vector<std::string> OutsideWatchPaths() const;

  // ---- sending mail ----
  void SendMailClick();
  void SendGroupMailClick();
  // The arguments the two commands build (exposed for tests and the CLI).
  static std::string MailArgument(int adrSendMode, const std::string& addr, const std::string& name);
  static std::string GroupMailArgument(const std::string& displayPath);
  // What the two commands hand to the mailto command: the design's argument
  // for the mail client's own program, a standard mailto: URI for the
  // desktop's handler (store::DesktopHandler); a group goes there as its
  // members' preferred addresses. Empty without a book (or a group).
  std::string SendMailLink() const;
  std::string SendGroupMailLink() const;

  // ---- helpers for other windows ----
  // The source list: SingleGroup's cards, or the book's in address order.
  std::size_t SourceCount() const;
  store::TAddrRec* SourceAt(std::size_t i) const;
  bool SingleGroupView() const { return Book && Book->SingleGroup != nullptr; }
  void SelectNode(int absIndex);  // selects nothing when out of range
  store::TAllList& book() { return *Book; }
  dlg::Dialogs& dialogs() override { return dialogs_; }

  // ---- bookwin::BookWindow: what the subsystems read and are told ----
  store::TAllList* CurrentBook() const override { return Book.get(); }
  AddressGrid& Grid() override { return Tbl; }
  const AddressGrid& Grid() const override { return Tbl; }
  store::TreeNode* SelectedNode() const override { return Selected; }
  void SetSelectedNode(store::TreeNode* node) override { Selected = node; }
  std::string SettingsPath() const override { return SettingsFolder + kSettingsFile; }
  const std::string& RememberedSearchText() const override { return LastSearchText; }
  void RememberSearchText(const std::string& text) override { LastSearchText = text; }
  bookwin::WindowRect Geometry() const override { return {Left, Top, Width, Height}; }
  // The import's new groups: the tree view is rebuilt.
  void TreeNodesAdded() override { ++TreeRevision; }
  void ShowStatus(const std::string& text) override { StatusText = text; }

  // True while a group the Save command writes (below the top level) has
  // unsaved changes: the window title's modified marker.
  bool DataModified() const { return AnyGroupModified(true); }

  // ---- state (the controls) ----
  std::unique_ptr<store::TAllList> Book;  // created by FormCreate step 2
  std::unique_ptr<editor::TView> View;    // created by FormCreate step 8
  MainHost* Host = nullptr;

  std::string Caption;  // window caption
  MainCaptions Captions;
  bool Enabled = true;  // false during FormCreate; FormResize needs it
  bool Closed = false;  // FormClose ran

  AddressGrid Tbl;
  int TblClientWidth = 0;  // the grid's client width, set by the widget
  bool TblVisible = true;  // false while ReLoadClick loads ("Wait a moment")
  std::string SubTot = "     0";
  std::string Total = "     0";
  bool UpDownPnlVisible = false;
  bool SaveOrderEnabled = false;
  std::string SendMailCaption;
  std::string SendGroupMailCaption;
  bool CsvExportEnabled = true;

  store::TreeNode* Selected = nullptr;  // the tree's selected node
  std::uint64_t TreeRevision = 0;       // increases when nodes are added/sorted

  FocusTarget FocusRequest = FocusTarget::None;

  // Window geometry: the designed values until settings replace them.
  int Left = 8, Top = 8, Width = 640, Height = 480;

  int SortKey = 0;
  std::string SettingsFolder;  // ends with '/'
  std::string LastSearchText;

  // What the last Save, ReLoad, import or export did, or what failed, in
  // English CP932 ("3 groups saved"); empty until one ran. The widget shows
  // it in the status bar through ui::TrMessage after every handler. The
  // subsystems' commands (import, text export, sync) set it through
  // BookWindow::ShowStatus.
  std::string StatusText;

 private:
  // Step 9's first half without "/C": SettingsFolder is the user's
  // configuration folder, and an old Q7Addr.ini beside the program is
  // brought over when there is none there yet.
  void PlaceSettings();
  void MoveCurrentCard(int delta);
  bool AnyGroupModified(bool belowTopOnly) const;

  dlg::Dialogs& dialogs_;
  StartOptions options_;
  std::string currentDir_;
  bool bySwitchC_ = false;            // "/C": settings beside the book
  bool settingsFailureShown_ = false;  // SettingsNotWritten has said it
};

}  // namespace mainwin
