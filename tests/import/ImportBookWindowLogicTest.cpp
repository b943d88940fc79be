// The import dialog against a bare BookWindow: it opens over the window's
// place, unchecks through the window's DeSelect, selects in the window's
// tree, and tells the window of new groups before the one redraw.
#include <gtest/gtest.h>

#include <algorithm>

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

TEST_F(ImportOverWindow, EveryRunEndsWithAStatusForTheWindow) {
  FakeBookWindow w(dlg, &book);
  imp::TImportForm f;
  f.FormInit(w);
  RunCsv(f, "zz@x,Zeta\r\n");
  RunCsv(f, "yy@x,Ypsilon\r\nxx@x,Xi\r\nzz@x,Zeta\r\n");  // zz@x is in the book already
  // Cancelled at the first progress report.
  std::string many;
  for (int i = 0; i < 3000; ++i) many += "bulk" + std::to_string(i) + "@x,Bulk\r\n";
  f.Progress = [](std::uint64_t, std::uint64_t) { return false; };
  RunCsv(f, many);
  f.Progress = nullptr;
  EXPECT_TRUE(f.Cancelled);
  const std::string cancelled = "Import cancelled: " + std::to_string(f.CardsAdded) + " cards imported into (New Imported)";
  // A file the vCard template refuses: no group is opened for it.
  const std::string notVcard = tmp / "not.vcf";
  testsupport::WriteBytes(notVcard, "no cards here\r\n");
  f.TemplateSelClick(7);
  f.FileChosen(notVcard);
  f.ExectClick();
  ASSERT_EQ(w.statuses.size(), 4u);
  EXPECT_EQ(w.statuses[0], "1 card imported into (New Imported)");
  EXPECT_EQ(w.statuses[1], "2 cards imported into (New Imported)");
  EXPECT_EQ(w.statuses[2], cancelled);
  EXPECT_EQ(w.statuses[3].rfind("Import failed: ", 0), 0u) << w.statuses[3];
  EXPECT_NE(w.statuses[3].find("not.vcf"), std::string::npos) << w.statuses[3];
}

TEST_F(ImportOverWindow, TheProgressEndsBeforeTheReportShows) {
  FakeBookWindow w(dlg, &book);
  imp::TImportForm f;
  f.FormInit(w);
  std::vector<std::string> order;
  f.Progress = [&](std::uint64_t, std::uint64_t) {
    order.push_back("progress");
    return true;
  };
  f.ProgressDone = [&] { order.push_back("done with " + std::to_string(dlg.boxes.size()) + " boxes"); };
  // A card without "@" is left out and listed in the report.
  std::string csv;
  for (int i = 0; i < 2500; ++i) csv += "ok" + std::to_string(i) + "@x,Ok\r\n";
  csv += "no-at-sign,Bad\r\n";
  RunCsv(f, csv);
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.front(), "progress");
  EXPECT_EQ(order.back(), "done with 0 boxes");
  EXPECT_EQ(std::count(order.begin(), order.end(), "done with 0 boxes"), 1);
  ASSERT_EQ(dlg.boxes.size(), 1u);
  EXPECT_EQ(dlg.boxes[0].text.rfind("Some cards could not be imported:", 0), 0u) << dlg.boxes[0].text;
}

}  // namespace
