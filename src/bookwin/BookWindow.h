// What a subsystem's logic may ask of the main window: BookWindow.
//
// HOW THE SUBSYSTEMS USE THIS INTERFACE
// -------------------------------------
// mainwin::TQ7AdrMan implements it and hands itself to every dialog and
// window logic it creates (the card editor's TView, the group, search,
// options, import and print dialogs). Those take a BookWindow& (or a
// pointer where a main window is optional: the import dialog run from the
// command line has none) and never include mainwin/; only mainwin knows
// them all. Tests may hand a small fake instead.
//
// The book and the grid:
//   CurrentBook()          the loaded book; nullptr before the start-up made
//                          one. Every subsystem checks it before use.
//   Grid()                 the address grid (bookwin/AddressGrid.h): its
//                          current row, cells the editor overrides, column 0
//                          the print's "Already Extracted" target reads.
//   SelectedNode()         the tree's selected node (nullptr: none);
//   SetSelectedNode(n)     selects n (the import frame selects the node it
//                          imports into).
//   SettingsPath()         the full path of Q7Addr.ini, where the dialogs
//                          keep their choices.
//   RememberedSearchText() the search text of this session: the search
//   / RememberSearchText(t) dialog starts with it and leaves its own there.
//   Geometry()             the main window's place and size (the import
//                          dialog opens over it).
//
// Notices (call after the change, unless said otherwise):
//   TblRedraw(keepIndex)   rebuild the grid's rows from the book (marks,
//                          single group, sort); keepIndex is the source
//                          position to stay on, -1 the current row's card.
//   ResortCard(card)       the card's sort column changed: move its row.
//   GroupRemoving(group)   BEFORE a group's node leaves the tree: nothing may
//                          keep pointing at it.
//   GroupTreeChanged()     a group was added, deleted or renamed: the tree,
//                          the editor's group list and the grid follow.
//   TreeNodesAdded()       groups were added without GroupTreeChanged (the
//                          import's runs): the tree view must be rebuilt.
//   ShowStatus(text)       what a command did or what failed, one line of
//                          English CP932 for the status bar ("12 cards
//                          imported into (New Imported)"); the next one
//                          replaces it. The import, the text export and the
//                          sync report here; a composed text needs its
//                          template in ui/Translate.cpp.
//   SettingsNotWritten()   a write of SettingsPath() failed: the main window
//                          tells the user once a run, not at every write.
//   The two have empty defaults, so a fake need not care.
//
// Commands a dialog may start over itself (the main window's own handlers,
// each one shows its window or file dialog and returns when it is done):
//   ImportClick, CsvExportClick, TextExportClick, GoPrintClick (the print
//   setup window), DeSelectClick (unchecks every group and redraws the grid).
//
// No Qt here and nothing of a subsystem: the interface stands below every
// window's logic.
#pragma once

#include <cstddef>
#include <string>

#include "bookwin/AddressGrid.h"
#include "platform/Dialogs.h"
#include "store/Book.h"

namespace bookwin {

// "1 card", "12 cards": the counts of the status texts.
inline std::string CountText(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The main window's place and size on the screen, in pixels.
struct WindowRect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
};

class BookWindow {
 public:
  virtual ~BookWindow() = default;

  // ---- the book, the grid, the tree's selection, the settings ----
  virtual store::TAllList* CurrentBook() const = 0;
  virtual dlg::Dialogs& dialogs() = 0;
  virtual AddressGrid& Grid() = 0;
  virtual const AddressGrid& Grid() const = 0;
  virtual store::TreeNode* SelectedNode() const = 0;
  virtual void SetSelectedNode(store::TreeNode* node) = 0;
  virtual std::string SettingsPath() const = 0;
  virtual const std::string& RememberedSearchText() const = 0;
  virtual void RememberSearchText(const std::string& text) = 0;
  virtual WindowRect Geometry() const = 0;

  // ---- notices ----
  virtual void TblRedraw(int keepIndex) = 0;
  virtual void ResortCard(store::TAddrRec* card) = 0;
  virtual void GroupRemoving(store::TGrpList* group) = 0;
  virtual void GroupTreeChanged() = 0;
  virtual void TreeNodesAdded() = 0;
  virtual void ShowStatus(const std::string& /*text*/) {}
  virtual void SettingsNotWritten() {}

  // ---- commands ----
  virtual void ImportClick() = 0;
  virtual void CsvExportClick() = 0;
  virtual void TextExportClick() = 0;
  virtual void GoPrintClick() = 0;
  virtual void DeSelectClick() = 0;
  // "Sync" of every paired group (the Accounts dialog's button); a window
  // without sync does nothing.
  virtual void SyncClick() {}

 protected:
  BookWindow() = default;
  BookWindow(const BookWindow&) = default;
  BookWindow& operator=(const BookWindow&) = default;
};

}  // namespace bookwin
