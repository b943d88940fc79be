// The options dialog against a bare BookWindow: each button starts the
// window's own command, and the radios reach the window's book on close.
#include <gtest/gtest.h>

#include "options/OptionsLogic.h"
#include "support/FakeBookWindow.h"
#include "support/TestSupport.h"

namespace {

using options::TOptionSet;
using testsupport::FakeBookWindow;

// Each row clicks one button through a member-function pointer and expects the fake window to log
// exactly one command name; the csv flag changes which export the same button starts.
TEST(OptionsOverWindow, ButtonsStartTheWindowsCommands) {
  struct Case {
    const char* name;
    bool csv;
    void (TOptionSet::*click)();
    const char* want;
  };
  const Case cases[] = {
      {"import", false, &TOptionSet::ImportBtnClick, "ImportClick"},
      {"print", false, &TOptionSet::PrtBtnClick, "GoPrintClick"},
      {"export as text", false, &TOptionSet::ExportBtnClick, "TextExportClick"},
      {"export as CSV", true, &TOptionSet::ExportBtnClick, "CsvExportClick"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::ScriptedDialogs dlg;
    store::TAllList book;
    FakeBookWindow w(dlg, &book);
    TOptionSet o;
    o.OptionInit(w);
    // The two radios are always set opposite, so the export button's choice rests on RadioCSV
    // alone.
    o.RadioCSV = c.csv;
    o.RadioPrintText = !c.csv;
    (o.*c.click)();
    EXPECT_EQ(w.calls, (std::vector<std::string>{c.want}));
  }
}

TEST(OptionsOverWindow, CloseWritesTheRadiosIntoTheWindowsBook) {
  testsupport::ScriptedDialogs dlg;
  store::TAllList book;
  // The book's values decide the radios at OptionInit: send mode 2 shows as Radio_Forward and flag
  // 0 as CombineWithAll.
  book.AdrSendMode = 2;
  book.AdrCompFlg = 0;
  FakeBookWindow w(dlg, &book);
  TOptionSet o;
  o.OptionInit(w);
  EXPECT_TRUE(o.Radio_Forward);
  EXPECT_TRUE(o.CombineWithAll);
  o.ChooseSendMode(1);
  o.ChooseCombine(1);
  // FormClose writes the chosen index 1 back into both book fields and starts no window command.
  o.FormClose();
  EXPECT_EQ(book.AdrSendMode, 1);
  EXPECT_EQ(book.AdrCompFlg, 1);
  EXPECT_TRUE(w.calls.empty());
}

}  // namespace
