// A main window for the subsystems' logic without mainwin/: it holds a book
// (loaded by the test), a grid and the tree's selection, and logs every
// notice and command it is given, in order, so that a test asserts what a
// dialog asked of its window and when.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "bookwin/BookWindow.h"
#include "platform/Dialogs.h"
#include "store/Book.h"

namespace testsupport {

class FakeBookWindow : public bookwin::BookWindow {
 public:
  explicit FakeBookWindow(dlg::Dialogs& dialogs, store::TAllList* book = nullptr)
      : dialogs_(dialogs), book_(book) {}

  store::TAllList* CurrentBook() const override { return book_; }
  dlg::Dialogs& dialogs() override { return dialogs_; }
  bookwin::AddressGrid& Grid() override { return grid; }
  const bookwin::AddressGrid& Grid() const override { return grid; }
  store::TreeNode* SelectedNode() const override { return selected; }
  void SetSelectedNode(store::TreeNode* node) override { selected = node; }
  std::string SettingsPath() const override { return settingsPath; }
  const std::string& RememberedSearchText() const override { return searchText; }
  void RememberSearchText(const std::string& text) override { searchText = text; }
  bookwin::WindowRect Geometry() const override { return geometry; }

  void TblRedraw(int keepIndex) override { calls.push_back("TblRedraw " + std::to_string(keepIndex)); }
  void ResortCard(store::TAddrRec* card) override { calls.push_back("ResortCard " + card->PrefEmail); }
  // Says whether the group's node was still in the tree when told.
  void GroupRemoving(store::TGrpList* group) override {
    calls.push_back(std::string("GroupRemoving ") + (InTree(group) ? "in tree" : "gone"));
  }
  void GroupTreeChanged() override { calls.push_back("GroupTreeChanged"); }
  void TreeNodesAdded() override { calls.push_back("TreeNodesAdded"); }
  // Kept apart from calls: the order of the notices stays as it was.
  void ShowStatus(const std::string& text) override { statuses.push_back(text); }
  void ImportClick() override { calls.push_back("ImportClick"); }
  void CsvExportClick() override { calls.push_back("CsvExportClick"); }
  void TextExportClick() override { calls.push_back("TextExportClick"); }
  void GoPrintClick() override { calls.push_back("GoPrintClick"); }
  // What the main window does, without its redraw.
  void DeSelectClick() override {
    calls.push_back("DeSelectClick");
    if (book_) store::CheckAll(*book_, false);
  }

  bool InTree(const store::TGrpList* group) const {
    if (!book_) return false;
    const auto& order = book_->Nodes.InOrder();
    return std::any_of(order.begin(), order.end(), [&](const store::TreeNode* n) { return n->Group == group; });
  }

  bookwin::AddressGrid grid;
  store::TreeNode* selected = nullptr;
  std::string settingsPath;
  std::vector<std::string> statuses;
  std::string searchText;
  bookwin::WindowRect geometry;
  std::vector<std::string> calls;

 private:
  dlg::Dialogs& dialogs_;
  store::TAllList* book_;
};

}  // namespace testsupport
