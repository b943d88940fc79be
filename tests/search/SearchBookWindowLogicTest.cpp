// The search dialog against a bare BookWindow: what it reads from its
// window (the remembered text, the settings file) and what it asks of it.
#include <gtest/gtest.h>

#include "platform/IniFile.h"
#include "search/SearchLogic.h"
#include "store/Book.h"
#include "support/FakeBookWindow.h"
#include "support/TestSupport.h"

namespace {

using testsupport::FakeBookWindow;

// Each test gets a fresh temporary folder and an empty book; only tests that call LoadBook have
// cards to mark.
class SearchOverWindow : public ::testing::Test {
 protected:
  testsupport::TempDir tmp;
  testsupport::ScriptedDialogs dlg;
  store::TAllList book;

  // Writes one file with two cards under Top/Friends, then points Root at the folder and loads it,
  // so the file must exist before LoadTree runs.
  void LoadBook() {
    testsupport::WriteBytes(tmp / "AddrBook/Top/Friends/f.bab",
                            "BEGIN:VCARD\r\nEMAIL;PREF:a@x\r\nFN:Alice\r\nEND:VCARD\r\n"
                            "BEGIN:VCARD\r\nEMAIL;PREF:b@x\r\nFN:Bob\r\nEND:VCARD\r\n");
    book.Root = tmp / "AddrBook/";
    book.Dialogs = &dlg;
    store::LoadTree(book);
  }
  // Returns -1 and records a failure when no card has that address, so a missing card cannot pass
  // as an unmarked one.
  int MarkOf(const std::string& addr) {
    for (const store::TAddrRec* c : book.Cards())
      if (c->PrefEmail == addr) return c->Mark;
    ADD_FAILURE() << "no card " << addr;
    return -1;
  }
};

TEST_F(SearchOverWindow, StartsFromTheWindowsTextAndSettings) {
  FakeBookWindow w(dlg);
  w.settingsPath = tmp / "Q7Addr.ini";
  w.searchText = "before";
  // The stored Area=2 selects the group radio instead of all, and NoCase=0 clears case folding.
  testsupport::WriteBytes(w.settingsPath, "[Search]\r\nArea=2\r\nNoCase=0\r\n");
  search::TSearchDlg d(w);
  EXPECT_EQ(d.FindText, "before");
  EXPECT_TRUE(d.Radio_grp);
  EXPECT_FALSE(d.Radio_all);
  EXPECT_FALSE(d.NoCase);
  EXPECT_TRUE(w.calls.empty());
}

TEST_F(SearchOverWindow, SearchMarksAsksOneRedrawAndRemembersTheText) {
  LoadBook();
  FakeBookWindow w(dlg, &book);
  w.settingsPath = tmp / "Q7Addr.ini";
  search::TSearchDlg d(w);
  // With no settings file, lowercase "alice" still marks the card named Alice.
  d.FindText = "alice";
  d.Search();
  EXPECT_EQ(MarkOf("a@x"), 1);
  EXPECT_EQ(MarkOf("b@x"), 0);
  // One search asks for exactly one redraw, with -1 as its argument.
  EXPECT_EQ(w.calls, (std::vector<std::string>{"TblRedraw -1"}));
  EXPECT_EQ(w.searchText, "alice");
  EXPECT_EQ(d.Result, search::ModalResult::Ok);
  // The choices went to the window's settings file.
  EXPECT_EQ(plat::IniFile(w.settingsPath).ReadInteger(search::kSearchSection, "Area", -1), 1);
}

TEST_F(SearchOverWindow, WithoutABookNothingIsRedrawnButTheTextIsKept) {
  // No book is passed, so Search has nothing to mark.
  FakeBookWindow w(dlg);
  w.settingsPath = tmp / "Q7Addr.ini";
  search::TSearchDlg d(w);
  d.FindText = "x";
  d.Search();
  EXPECT_TRUE(w.calls.empty());
  EXPECT_EQ(w.searchText, "x");
  EXPECT_EQ(d.Result, search::ModalResult::Ok);
}

}  // namespace
