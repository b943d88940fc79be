// The card editor against a bare BookWindow: its take-over writes the
// window's grid row and asks the window to re-sort, and a membership change
// marks the groups and asks for one redraw.
#include <gtest/gtest.h>

#include "editor/ViewLogic.h"
#include "store/Book.h"
#include "support/FakeBookWindow.h"
#include "support/TestSupport.h"

namespace {

using testsupport::FakeBookWindow;

class ViewOverWindow : public ::testing::Test {
 protected:
  testsupport::TempDir tmp;
  testsupport::ScriptedDialogs dlg;
  store::TAllList book;
  FakeBookWindow w{dlg, &book};
  editor::TView view{w};

  void SetUp() override {
    testsupport::WriteBytes(tmp / "AddrBook/Top/Friends/f.bab",
                            "BEGIN:VCARD\r\nEMAIL;PREF:a@x\r\nFN:Alice\r\nEND:VCARD\r\n");
    book.Root = tmp / "AddrBook/";
    book.Dialogs = &dlg;
    store::LoadTree(book);
    ASSERT_EQ(book.Count(), 1u);
    w.grid.Rebuild({{0, book.At(0)}});
    w.grid.Row = 1;
    view.FormCreate();
    view.FillEntryGroup(book);
    view.CurCard = book.At(0);
    view.ViewRedraw();
  }
};

TEST_F(ViewOverWindow, TakeOverWritesTheWindowsGridRow) {
  view.Sign = "Alicia";
  view.Nic = "al";
  view.StdTabExit();
  EXPECT_EQ(w.grid.Cell(1, 2), "Alicia");
  EXPECT_EQ(w.grid.Cell(1, 4), "al");
  EXPECT_TRUE(w.calls.empty());  // the sort column (the address) is unchanged
}

TEST_F(ViewOverWindow, NewAddressAsksTheWindowToResort) {
  view.Addr = "z@x";
  view.StdTabExit();
  EXPECT_EQ(w.calls, (std::vector<std::string>{"ResortCard z@x"}));
}

TEST_F(ViewOverWindow, LosingTheFocusMarksTheChangedCardsGroupAndRedrawsOnce) {
  const store::TreeNode* friends = nullptr;
  for (const store::TreeNode* n : book.Nodes.InOrder())
    if (n->Caption == "Friends") friends = n;
  ASSERT_NE(friends, nullptr);
  ASSERT_FALSE(friends->Group->Modified);
  view.Nic = "al";
  view.FormLostFocus();
  EXPECT_TRUE(friends->Group->Modified);
  EXPECT_EQ(w.calls, (std::vector<std::string>{"TblRedraw -1"}));
}

}  // namespace
