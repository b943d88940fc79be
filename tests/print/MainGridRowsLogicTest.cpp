// The print's "Already Extracted" target reads the window's grid as it is
// when the job is built, not as it was when the setup window opened.
#include <gtest/gtest.h>

#include "print/PrintSetupLogic.h"
#include "support/FakeBookWindow.h"
#include "support/TestSupport.h"

namespace {

TEST(MainGridRows, ReadsTheWindowsGridAfterItWasRebuilt) {
  testsupport::ScriptedDialogs dlg;
  testsupport::FakeBookWindow w(dlg);
  const print::MainGridRows rows(w);
  // Nothing shown: the title row and the "No Hit Address" row, no position.
  EXPECT_EQ(rows.RowCount(), 2);
  EXPECT_EQ(rows.Col0(1), "");

  store::TAddrRec a, b;
  w.grid.Rebuild({{4, &a}, {0, &b}});
  EXPECT_EQ(rows.RowCount(), 3);
  EXPECT_EQ(rows.Col0(1), "5");  // 1-based source positions
  EXPECT_EQ(rows.Col0(2), "1");
  EXPECT_EQ(rows.Col0(3), "");   // past the last row
}

}  // namespace
