// The import dialog against a bare BookWindow: it opens over the window's
// place, unchecks through the window's DeSelect, selects in the window's
// tree, and tells the window of new groups before the one redraw.
#include <gtest/gtest.h>

#include "import/ImportFormLogic.h"
#include "import/ImportTestSupport.h"
#include "support/FakeBookWindow.h"
#include "support/TestSupport.h"

namespace {

using testsupport::FakeBookWindow;

class ImportOverWindow : public ::testing::Test {
 protected:
  testsupport::TempDir tmp;
  testsupport::ScriptedDialogs dlg;
  store::TAllList book;

  void SetUp() override {
    importtest::WriteSmallBook(tmp / "AddrBook/");
    importtest::LoadBook(book, tmp / "AddrBook/", dlg);
  }
  void RunCsv(imp::TImportForm& f, const std::string& bytes) {
    const std::string path = tmp / "in.csv";
    testsupport::WriteBytes(path, bytes);
    f.TemplateSelClick(0);
    f.FileChosen(path);
    f.MapColumn(0, 2);
    f.MapColumn(1, 3);
    f.ExectClick();
  }
};

TEST_F(ImportOverWindow, OpensOverTheWindowsPlace) {
  FakeBookWindow w(dlg, &book);
  w.geometry = {10, 20, 300, 400};
  imp::TImportForm f;
  f.FormInit(w);
  EXPECT_EQ(f.Book(), &book);
  EXPECT_EQ(f.Left, 10);
  EXPECT_EQ(f.Top, 20);
  EXPECT_EQ(f.Height, 400);
  EXPECT_EQ(f.Width, -1);  // the dialog keeps its own width
  EXPECT_TRUE(w.calls.empty());
}

TEST_F(ImportOverWindow, ARunDeselectsThenReportsNewGroupsBeforeTheRedraw) {
  FakeBookWindow w(dlg, &book);
  imp::TImportForm f;
  f.FormInit(w);
  RunCsv(f, "zz@x,Zeta\r\n");
  EXPECT_EQ(w.calls, (std::vector<std::string>{"DeSelectClick", "TreeNodesAdded", "TblRedraw -1"}));
  ASSERT_NE(w.selected, nullptr);
  EXPECT_EQ(w.selected->Caption, imp::kNewImported);
  EXPECT_EQ(w.selected->ImageIndex, store::kImgChecked);

  // The group is there now: no tree notice the second time.
  w.calls.clear();
  RunCsv(f, "yy@x,Ypsilon\r\n");
  EXPECT_EQ(f.GroupsAdded, 0);
  EXPECT_EQ(w.calls, (std::vector<std::string>{"DeSelectClick", "TblRedraw -1"}));
  EXPECT_EQ(w.selected->Caption, imp::kNewImported);
  EXPECT_EQ(w.selected->Group->Count(), 2u);
}

}  // namespace
