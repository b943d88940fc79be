// Tests of the main window's logic on books written into
// a temporary folder.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "mainwin/LogicFixture.h"
#include "platform/IniFile.h"

using namespace logictest;
using mainwin::TQ7AdrMan;
using testsupport::ReadBytes;
using Strings = std::vector<std::string>;


// ---- start-up, settings, shutdown --------------------------------

TEST_F(MainLogic, StartUpLoadsTheBookAndShowsEverything) {
  // StartStandard writes the two-group book before the start. Card a@x is listed in both Friends
  // and Work but is one card, so every count below is four, not five.
  StartStandard();
  EXPECT_EQ(main->Caption, "Ostra(Q7) Address Book Manager");
  EXPECT_TRUE(main->Enabled);
  EXPECT_TRUE(View().Enabled);
  EXPECT_TRUE(View().Visible);
  EXPECT_EQ(Book().Root, Root());
  EXPECT_EQ(main->SettingsFolder, ConfDir());
  EXPECT_EQ(main->Captions.EndBtn, "Quit(&Q)");
  EXPECT_EQ(main->Captions.AddAddr, "Add Address");
  EXPECT_EQ(main->Captions.WaitMsg, "Wait a moment");
  EXPECT_EQ(main->Captions.SaveOrder, "Save Address Order");
  EXPECT_EQ(main->Captions.UpLabel, "(&U)" + kUp);
  EXPECT_EQ(main->Captions.DnLabel, kDown + "(&L)");
  // Titles: "  \" and the full-width space before each name.
  EXPECT_EQ(main->Tbl.Cell(0, 0), "  \\");
  EXPECT_EQ(main->Tbl.Cell(0, 1), kZenSpace + "Mail Address");
  EXPECT_EQ(main->Tbl.Cell(0, 4), kZenSpace + "NicName");
  EXPECT_EQ(main->Tbl.ColWidths[0], 30);
  // Both groups checked (no keys): the book view, in address order.
  EXPECT_EQ(Column(1), (Strings{"a@x", "b@x", "c@x", "w1@x"}));
  EXPECT_EQ(Column(0), (Strings{"1", "2", "3", "4"}));
  // The names follow address order (a, b, c, w1), not name order: BOB comes before bob only
  // because b@x sorts before c@x.
  EXPECT_EQ(Column(2), (Strings{"Alice", "BOB", "bob", "Zed"}));
  EXPECT_EQ(main->Tbl.Cell(3, 3), "n-c");
  EXPECT_EQ(main->Tbl.Cell(3, 4), "cc");
  // Both counters are right-aligned strings six characters wide, so the count 4 comes out as five
  // spaces and then 4.
  EXPECT_EQ(main->SubTot, "     4");
  EXPECT_EQ(main->Total, "     4");
  EXPECT_FALSE(main->UpDownPnlVisible);
  EXPECT_FALSE(main->SaveOrderEnabled);
  // Row 0 holds the titles, so the first card row is 1, and the editor opens on that row's card.
  EXPECT_EQ(main->Tbl.Row, 1);
  ASSERT_NE(View().CurCard, nullptr);
  EXPECT_EQ(View().CurCard->PrefEmail, "a@x");
  EXPECT_EQ(View().Addr, "a@x");
  // EntryGroup has one entry per tree node: Personal, Friends and Work make 3.
  EXPECT_EQ(View().EntryGroup.size(), 3u);
  EXPECT_TRUE(dlg.boxes.empty());
}

TEST_F(MainLogic, MissingBookFolderGivesAnEmptyTreeAndGrid) {
  // No .bab file is written, so the book folder is missing. The tree is empty, but the grid still
  // keeps its title row and one "No Hit Address" row, which is why RowCount is 2.
  Start();
  EXPECT_EQ(Book().Nodes.Count(), 0);
  EXPECT_EQ(main->Tbl.RowCount(), 2);
  EXPECT_EQ(main->Tbl.Cell(1, 1), "No Hit Address");
  EXPECT_EQ(main->Tbl.Cell(1, 0), "");
  EXPECT_EQ(main->SubTot, "     0");
  EXPECT_EQ(View().CurCard, nullptr);
}

// Traced cases: "data" with "dataAddrBook/Top" on disk gives "dataAddrBook/". With neither folder
// on disk it falls back to "data/AddrBook/". "data/" already ends in a slash, so plain joining
// gives "data/AddrBook/" even though "dataAddrBook" exists.
TEST_F(MainLogic, DataDirWithoutSlashIsJoinedAsItsFoldersAllow) {
  // The designed join is plain concatenation; "/home/u/mail" meant the
  // folder "/home/u/mail/" unless "/home/u/mailAddrBook/" really exists.
  struct Case {
    const char* dataDir;
    const char* existing;  // a folder made first, below tmp
    const char* root;      // the book folder wanted, below tmp
  } const cases[] = {
      {"data", "data/AddrBook/Top", "data/AddrBook/"},
      {"data", "dataAddrBook/Top", "dataAddrBook/"},
      {"data", "", "data/AddrBook/"},  // neither: the one that will be asked for
      {"data/", "dataAddrBook/Top", "data/AddrBook/"},
  };
  for (const Case& c : cases) {
    // Each case gets its own TempDir, so a folder made for one case cannot change the answer for
    // the next.
    testsupport::TempDir t;
    // An empty existing string means nothing is created first.
    if (*c.existing) std::filesystem::create_directories(t.path() + c.existing);
    EXPECT_EQ(mainwin::BookFolder(t.path() + c.dataDir), t.path() + c.root) << c.dataDir << " " << c.existing;
  }
  // The start-up uses it; the configuration's other values are taken as given.
  std::filesystem::create_directories(tmp.path() + "data/AddrBook/Top/G");
  mainwin::StartOptions o;
  // The second and third values reach the book unchanged as InstallPath and MailtoCmd, as checked
  // at the end.
  o.Config = plat::PlatformConfig{tmp.path() + "data", "/opt/q7/", "mailer %1", ""};
  o.ProgramDir = ProgDir();
  o.CurrentDir = CurDir();
  o.ConfigFile = ConfigFile();
  TQ7AdrMan m(dlg, o);
  m.FormCreate();
  EXPECT_EQ(m.Book->Root, tmp.path() + "data/AddrBook/");
  EXPECT_TRUE(dlg.boxes.empty());  // found: the folder is not asked for
  EXPECT_EQ(m.Book->InstallPath, "/opt/q7/");
  EXPECT_EQ(m.Book->MailtoCmd, "mailer %1");
}

// Only the program folder is created here; the empty DataDir alone decides the book folder.
TEST_F(MainLogic, EmptyDataDirDefaultsToTheCurrentDirectory) {
  std::filesystem::create_directories(ProgDir());
  mainwin::StartOptions o;
  o.Config = plat::PlatformConfig{"", "", "", ""};
  o.ProgramDir = ProgDir();
  o.CurrentDir = CurDir();
  o.ConfigFile = ConfigFile();
  TQ7AdrMan m(dlg, o);
  m.FormCreate();
  // CurDir has no trailing slash, so this expectation shows that a separator is put between the
  // current directory and "AddrBook/".
  EXPECT_EQ(m.Book->Root, CurDir() + "/AddrBook/");
}

TEST_F(MainLogic, SwitchCInAnyCaseReadsBookAndSettingsFromTheCurrentDirectory) {
  testsupport::WriteBytes(CurDir() + "/Top/Grp/g.bab", Vcard("z@x", "Zoe"));
  testsupport::WriteBytes(CurDir() + "/Q7Addr.ini", "[Option]\r\nSortKey=5\r\n");
  Ini("[Option]\r\nSortKey=2\r\n");  // the user's file is not read
  testsupport::WriteBytes(ProgDir() + "Q7Addr.ini", "[Option]\r\nSortKey=4\r\n");  // nor brought over
  // "/c" is the second of three arguments, so the switch is found anywhere in the list.
  args = {"-x", "/c", "other"};
  Start();
  EXPECT_EQ(Book().Root, CurDir() + "/");  // no "AddrBook/" appended
  EXPECT_EQ(main->SettingsFolder, CurDir() + "/");
  // The 5 comes from the current directory's file. The user's 2 and the program folder's 4 are
  // both ignored.
  EXPECT_EQ(main->SortKey, 5);
  EXPECT_EQ(Column(1), Strings{"z@x"});
  main->SortKey = 3;
  // Closing writes the settings to the current directory's file only. The reads below show the
  // user's file still holds 2 and the program folder's file is byte for byte as written.
  main->FormClose();
  plat::IniFile cur(CurDir() + "/Q7Addr.ini");
  EXPECT_EQ(cur.ReadInteger("Option", "SortKey", -1), 3);
  plat::IniFile user(IniPath());
  EXPECT_EQ(user.ReadInteger("Option", "SortKey", -1), 2);
  EXPECT_EQ(ReadBytes(ProgDir() + "Q7Addr.ini"), "[Option]\r\nSortKey=4\r\n");
}

TEST_F(MainLogic, SwitchMustBeExactlySlashC) {
  // None of these is exactly "/c", so the book and the settings come from the usual folders.
  args = {"/CC", "C", "-c"};
  StartStandard();
  EXPECT_EQ(Book().Root, Root());
  EXPECT_EQ(main->SettingsFolder, ConfDir());
}

TEST_F(MainLogic, SettingsRangesAndReplacements) {
  // Each value sits on one side of a bound. Top 1019 is kept but ViewTop 1020 is dropped.
  // SignWidth 5 and NicWidth 500 are kept, while RemWidth 4 and AddrWidth 501 fall back to their
  // defaults. AdrCompFlg 2 and AdrSendMode 7 are out of range; SortKey 12 is kept.
  Ini("[Q7Addr]\r\nLeft=-5\r\nTop=1019\r\nHeight=100\r\nWidth=2000\r\n"
      "ViewLeft=0\r\nViewTop=1020\r\nViewHeight=1999\r\nViewWidth=99\r\nViewGroup=49\r\n"
      "AddrWidth=501\r\nSignWidth=5\r\nRemWidth=4\r\nNicWidth=500\r\n"
      "[Option]\r\nAdrCompFlg=2\r\nAdrSendMode=7\r\nSortKey=12\r\n");
  StartStandard();
  // This window is constructed but never started, so its fields hold the constructor's defaults:
  // the values expected wherever a setting is ignored.
  const TQ7AdrMan fresh(dlg);
  EXPECT_EQ(main->Left, fresh.Left);    // -5 ignored
  EXPECT_EQ(main->Top, 1019);
  EXPECT_EQ(main->Height, 100);
  EXPECT_EQ(main->Width, fresh.Width);  // 2000 ignored
  // The same approach gives the editor's defaults: a view built on the started window but never
  // configured from the file.
  const editor::TView freshView(*main);
  EXPECT_EQ(View().Left, 0);
  EXPECT_EQ(View().Top, freshView.Top);
  EXPECT_EQ(View().Height, 1999);
  EXPECT_EQ(View().Width, freshView.Width);
  EXPECT_EQ(View().GroupPnlWidth, freshView.GroupPnlWidth);
  EXPECT_EQ(main->Tbl.ColWidths[1], 130);  // 501 replaced
  EXPECT_EQ(main->Tbl.ColWidths[2], 5);
  EXPECT_EQ(main->Tbl.ColWidths[3], 80);  // 4 replaced
  EXPECT_EQ(main->Tbl.ColWidths[4], 500);
  EXPECT_EQ(Book().AdrCompFlg, 0);
  EXPECT_EQ(Book().AdrSendMode, 2);
  EXPECT_EQ(main->SortKey, 12);
}

TEST_F(MainLogic, MissingSettingsGiveTheDefaults) {
  // With no ini file, the defaults are address 130, name 80, remark 80 and nickname 40. AdrCompFlg
  // is 0, AdrSendMode 2 and SortKey 0.
  StartStandard();
  EXPECT_EQ(main->Tbl.ColWidths[1], 130);
  EXPECT_EQ(main->Tbl.ColWidths[2], 80);
  EXPECT_EQ(main->Tbl.ColWidths[3], 80);
  EXPECT_EQ(main->Tbl.ColWidths[4], 40);
  EXPECT_EQ(Book().AdrCompFlg, 0);
  EXPECT_EQ(Book().AdrSendMode, 2);
  EXPECT_EQ(main->SortKey, 0);
}

TEST_F(MainLogic, AdrCompFlgOneCombinesSameAddressesOnLoading) {
  Ini("[Option]\r\nAdrCompFlg=1\r\n");
  // Both cards share the address a@x but have different names (One, Two). With the flag set they
  // still load as a single card.
  Bab("T/G/g.bab", Vcard("a@x", "One") + Vcard("a@x", "Two"));
  Start();
  EXPECT_EQ(Book().AdrCompFlg, 1);
  EXPECT_EQ(Book().Count(), 1u);
}

TEST_F(MainLogic, GroupStateIsReadAndWrittenPerDisplayPath) {
  Bab("Personal/Friends/f.bab", Vcard("f@x", "F"));
  Bab("Personal/Friends/School/s.bab", Vcard("s@x", "S"));
  Bab("Personal/Work/w.bab", Vcard("w@x", "W"));
  // Keys are display paths: a top-level caption is joined directly to its child ("PersonalWork"),
  // and deeper levels follow a backslash ("PersonalFriends\School").
  Ini("[Group]\r\nPersonalWork=0\r\n[GroupExpand]\r\nPersonal=1\r\n");
  Start();
  EXPECT_EQ(NodeNamed("Personal")->ImageIndex, 2);
  EXPECT_EQ(NodeNamed("Work")->ImageIndex, 0);
  EXPECT_EQ(NodeNamed("Work")->SelectedIndex, 0);
  // Groups without a key start checked, so Friends and School are shown while Work, set to 0, is
  // not.
  EXPECT_EQ(NodeNamed("Friends")->ImageIndex, 1);  // no key: checked
  EXPECT_EQ(NodeNamed("School")->ImageIndex, 1);
  EXPECT_TRUE(NodeNamed("Personal")->Expanded);
  EXPECT_FALSE(NodeNamed("Friends")->Expanded);  // no key: collapsed
  // Only the checked groups' cards appear: f@x from Friends and s@x from School. w@x stays hidden.
  EXPECT_EQ(Column(1), (Strings{"f@x", "s@x"}));
  NodeNamed("School")->ImageIndex = 0;
  NodeNamed("Friends")->Expanded = true;
  // Closing writes the changed check and expand states back under the same display-path keys, and
  // it hides the editor view.
  main->FormClose();
  plat::IniFile ini(IniPath());
  // Every group below the top level gets a key, listed in tree order, whether checked or not.
  EXPECT_EQ(ini.ReadSection("Group"), (Strings{"PersonalFriends", "PersonalFriends\\School", "PersonalWork"}));
  EXPECT_EQ(ini.ReadInteger("Group", "PersonalFriends\\School", -1), 0);
  EXPECT_EQ(ini.ReadInteger("Group", "PersonalFriends", -1), 1);
  EXPECT_EQ(ini.ReadSection("GroupExpand"), (Strings{"Personal", "PersonalFriends"}));
  EXPECT_TRUE(ini.ReadBool("GroupExpand", "PersonalFriends", false));
  EXPECT_EQ(ini.ReadInteger("Q7Addr", "AddrWidth", -1), 130);
  EXPECT_EQ(ini.ReadInteger("Option", "AdrSendMode", -1), 2);
  EXPECT_FALSE(View().Visible);
}

TEST_F(MainLogic, WriteSettingsKeepsOtherSectionsAndRoundTrips) {
  // The Search section is foreign and must survive. "Gone" names no group in the book, so it must
  // vanish when the Group section is rewritten.
  Ini("[Search]\r\nText=abc\r\n[Group]\r\nGone=1\r\n");
  StartStandard();
  main->Left = 11;
  main->Width = 700;
  View().GroupPnlWidth = 99;
  main->Tbl.ColWidths = {30, 140, 90, 70, 50};
  main->SortKey = 7;
  Book().AdrSendMode = 1;
  // All values set above lie inside the accepted ranges, so the restart must give back each one
  // exactly.
  EXPECT_TRUE(main->WriteSettings());
  plat::IniFile ini(IniPath());
  EXPECT_EQ(ini.ReadString("Search", "Text", ""), "abc");
  EXPECT_FALSE(ini.ValueExists("Group", "Gone"));
  // The window section's keys are written in this fixed order.
  EXPECT_EQ(ini.ReadSection("Q7Addr"),
            (Strings{"Left", "Top", "Height", "Width", "ViewLeft", "ViewTop", "ViewHeight", "ViewWidth", "ViewGroup",
                     "AddrWidth", "SignWidth", "RemWidth", "NicWidth"}));
  // The old window is destroyed before the new start, so the new one reads the file fresh.
  main.reset();
  Start();
  EXPECT_EQ(main->Left, 11);
  EXPECT_EQ(main->Width, 700);
  EXPECT_EQ(View().GroupPnlWidth, 99);
  EXPECT_EQ(main->Tbl.ColWidths[1], 140);
  EXPECT_EQ(main->Tbl.ColWidths[4], 50);
  EXPECT_EQ(main->SortKey, 7);
  EXPECT_EQ(Book().AdrSendMode, 1);
}

TEST_F(MainLogic, CloseWithoutChangesAsksNothing) {
  StartStandard();
  // Nothing is modified, so the close goes ahead without a question.
  EXPECT_TRUE(main->FormCloseQuery());
  EXPECT_TRUE(dlg.boxes.empty());
}

TEST_F(MainLogic, CloseQuestionOkSavesAndCloses) {
  StartStandard();
  Group("Work").Modified = true;
  const std::string before = ReadBytes(Root() + "Personal/Work/work.bab");
  // Ok saves every modified group before closing. The save keeps the previous file as work.bak,
  // whose bytes must equal the file read before the save.
  dlg.answers = {dlg::Button::Ok};
  EXPECT_TRUE(main->FormCloseQuery());
  ASSERT_EQ(dlg.boxes.size(), 1u);
  EXPECT_EQ(dlg.boxes[0].text, "Data Modified\rAre you save?");
  EXPECT_EQ(dlg.boxes[0].type, dlg::BoxType::Warning);
  EXPECT_EQ(dlg.boxes[0].buttons, (dlg::Buttons{dlg::Button::Ok, dlg::Button::Cancel, dlg::Button::Ignore}));
  EXPECT_FALSE(Group("Work").Modified);
  EXPECT_TRUE(testsupport::Exists(Root() + "Personal/Work/work.bak"));
  EXPECT_EQ(ReadBytes(Root() + "Personal/Work/work.bak"), before);
}

TEST_F(MainLogic, CloseQuestionIgnoreClosesWithoutSaving) {
  StartStandard();
  Group("Work").Modified = true;
  dlg.answers = {dlg::Button::Ignore};
  // Ignore closes without saving: the group stays modified and no backup file appears.
  EXPECT_TRUE(main->FormCloseQuery());
  EXPECT_TRUE(Group("Work").Modified);
  EXPECT_FALSE(testsupport::Exists(Root() + "Personal/Work/work.bak"));
}

TEST_F(MainLogic, CloseQuestionCancelKeepsTheWindowOpen) {
  StartStandard();
  Group("Work").Modified = true;
  dlg.answers = {dlg::Button::Cancel};
  // Cancel returns false, so the window stays open and nothing is written.
  EXPECT_FALSE(main->FormCloseQuery());
  EXPECT_TRUE(Group("Work").Modified);
  EXPECT_FALSE(testsupport::Exists(Root() + "Personal/Work/work.bak"));
}

TEST_F(MainLogic, CloseQuestionComesBackWhileASaveFails) {
  StartStandard();
  Group("Work").Modified = true;
  // The mail client rewrote the file after loading: SaveGroup asks, Cancel.
  const auto future = std::filesystem::file_time_type::clock::now() + std::chrono::hours(1);
  // Setting the file's time an hour ahead makes it look rewritten after the load, so SaveGroup
  // asks about reloading instead of writing.
  std::filesystem::last_write_time(Root() + "Personal/Work/work.bab", future);
  // The answers are used in order: Ok to the close question, Cancel to the reload question (the
  // save is abandoned), then Cancel to the close question shown again.
  dlg.answers = {dlg::Button::Ok, dlg::Button::Cancel, dlg::Button::Cancel};
  EXPECT_FALSE(main->FormCloseQuery());
  ASSERT_EQ(dlg.boxes.size(), 3u);
  EXPECT_EQ(dlg.boxes[1].text, "Work\r\nGroup is modified by Q7\r\nAre you reload?");
  EXPECT_EQ(dlg.boxes[2].text, "Data Modified\rAre you save?");
  EXPECT_TRUE(Group("Work").Modified);
}

// Fault mended: a modified top-level folder is never written by the save
// command; the design asked again after every OK for ever.
TEST_F(MainLogic, CloseQuestionDoesNotLoopOnAModifiedTopLevelFolder) {
  StartStandard();
  Group("Personal").Modified = true;
  Group("Work").Modified = true;
  // Ok saves Work. Personal stays modified, but the close question is not shown again, so the
  // scripted Cancel is never consumed.
  dlg.answers = {dlg::Button::Ok, dlg::Button::Cancel};
  EXPECT_TRUE(main->FormCloseQuery());
  EXPECT_EQ(dlg.boxes.size(), 1u);  // asked once, then closed
  EXPECT_FALSE(Group("Work").Modified);
  EXPECT_TRUE(Group("Personal").Modified);  // never saved by this command
  // A top-level folder alone still asks the first time.
  dlg.boxes.clear();
  // With only the top-level folder modified, the question still appears, and Cancel keeps the
  // window open.
  dlg.answers = {dlg::Button::Cancel};
  EXPECT_FALSE(main->FormCloseQuery());
  EXPECT_EQ(dlg.boxes.size(), 1u);
}

// ---- commands ------------------------------------------------------

TEST_F(MainLogic, PopupCaptions) {
  StartStandard();
  // The send captions quote the current card's address and the selected group's caption.
  main->Selected = NodeNamed("Friends");
  main->MainPopupPopup();
  EXPECT_EQ(main->SendMailCaption, "Send to \"a@x\"");
  EXPECT_EQ(main->SendGroupMailCaption, "Send to \"Friends\"");
  // A mouse-down on a tree node makes that node the selection.
  main->GroupTreeMouseDown(NodeNamed("Personal"));
  EXPECT_EQ(main->Selected, NodeNamed("Personal"));
  main->MainPopupPopup();
  // A top-level folder, like no selection at all, gives the dashed caption in place of a group
  // name.
  EXPECT_EQ(main->SendGroupMailCaption, "- - - - -");
  main->Selected = nullptr;
  main->MainPopupPopup();
  EXPECT_EQ(main->SendGroupMailCaption, "- - - - -");
  EXPECT_TRUE(main->CsvExportEnabled);  // the CSV export is real
}

TEST_F(MainLogic, SaveWritesModifiedGroupsBelowTheTopLevelOnly) {
  // This file gives the top-level folder Personal cards of its own, so it could be written.
  Bab("Personal/top.bab", Vcard("t@x", "Top"));
  StartStandard();
  Group("Personal").Modified = true;
  Group("Friends").Modified = true;
  // Only Friends is written and backed up. Personal stays modified and unwritten, and Work was not
  // modified, so it gets no backup.
  main->SaveClick();
  EXPECT_FALSE(Group("Friends").Modified);
  EXPECT_TRUE(Group("Personal").Modified);
  EXPECT_TRUE(testsupport::Exists(Root() + "Personal/Friends/friends.bak"));
  EXPECT_FALSE(testsupport::Exists(Root() + "Personal/top.bak"));
  EXPECT_FALSE(testsupport::Exists(Root() + "Personal/Work/work.bak"));
}

namespace {
// A host that counts wait-box shows and close requests, so the window's calls to it can be
// checked.
struct RecordingHost : mainwin::MainHost {
  TQ7AdrMan* m = nullptr;
  int waits = 0, closes = 0;
  bool visibleAtWait = true;
  void WaitShown() override {
    ++waits;
    // The grid's visibility is taken at the moment the wait box shows, to prove the grid is hidden
    // while reloading.
    visibleAtWait = m->TblVisible;
  }
  void CloseRequested() override { ++closes; }
};
}  // namespace

TEST_F(MainLogic, ReloadKeepsADeletedCardDeletedAndAddsNewFolders) {
  StartStandard();
  RecordingHost host;
  host.m = main.get();
  main->Host = &host;
  Select("c@x");
  main->DelAddressClick();
  EXPECT_EQ(Column(1), (Strings{"a@x", "b@x", "w1@x"}));
  Bab("Personal/New/n.bab", Vcard("n@x", "New"));
  // The reload shows the wait box exactly once, with the grid hidden, and shows the grid again
  // afterwards.
  main->ReLoadClick();
  EXPECT_EQ(host.waits, 1);
  EXPECT_FALSE(host.visibleAtWait);
  EXPECT_TRUE(main->TblVisible);
  // The deleted c@x stays deleted: its block on disk is the one the load
  // read, unchanged, so the merge does not take it again. The new group's
  // node starts unchecked (only start-up reads the group state), so n@x is
  // loaded but not shown.
  EXPECT_EQ(Column(1), (Strings{"a@x", "b@x", "w1@x"}));
  // Total counts loaded cards, not shown ones: four minus the deleted c@x plus the new n@x gives
  // 4, while three rows show.
  EXPECT_EQ(main->Total, "     4");
  EXPECT_EQ(NodeNamed("New")->ImageIndex, 0);
  // The new folder adds a fourth node: Personal, Friends, Work and New.
  EXPECT_EQ(View().EntryGroup.size(), 4u);
  EXPECT_EQ(GroupAddrs("Friends"), (Strings{"a@x", "b@x"}));
  // The quit button asks the host to close instead of closing by itself.
  main->EndBtnClick();
  EXPECT_EQ(host.closes, 1);
}

TEST_F(MainLogic, AddAddressOnNoHitRowCreatesAnEmptyShownCard) {
  StartStandard();
  // With every group unchecked, the grid holds only the "No Hit Address" row.
  CheckOnly({});
  main->Selected = nullptr;
  // The new empty card goes to book position 0. Its Mark of 1 makes it the one row shown, numbered
  // 1, and focus moves to the editor's address field.
  main->AddAddressClick();
  EXPECT_EQ(Book().Count(), 5u);
  ASSERT_EQ(main->Tbl.RowCount(), 2);
  EXPECT_EQ(main->Tbl.Cell(1, 0), "1");
  EXPECT_EQ(main->Tbl.Cell(1, 1), "");
  ASSERT_NE(View().CurCard, nullptr);
  EXPECT_EQ(View().CurCard, Book().At(0));
  EXPECT_TRUE(View().CurCard->FN.empty());
  EXPECT_EQ(View().CurCard->Mark, 1);
  EXPECT_EQ(main->FocusRequest, mainwin::FocusTarget::EditorAddr);
  // An empty card marks no group as modified.
  EXPECT_FALSE(Group("Friends").Modified);
}

TEST_F(MainLogic, AddAddressInTheBookViewCopiesTheCurrentPerson) {
  StartStandard();
  // SortKey 4 sorts by name, so the empty address still lands on row 1 through the copied name
  // "Alice".
  main->SortKey = 4;
  main->TblRedraw(-1);
  Select("a@x");  // Alice, TEL;WORK:03-1, in Friends and Work
  main->Selected = NodeNamed("Work");
  // The new card copies the current card's name and work phone, but not its addresses or nickname.
  // It joins the end of the selected group Work without marking Work modified.
  main->AddAddressClick();
  store::TAddrRec* card = Book().At(0);
  EXPECT_EQ(card->PrefEmail, "");
  EXPECT_TRUE(card->Email.empty());
  EXPECT_EQ(store::GetValue(card->FN, ""), "Alice");
  EXPECT_EQ(store::GetValue(card->Tel, "WORK"), "03-1");
  EXPECT_EQ(card->NickName, "");
  EXPECT_EQ(Group("Work").Cards().back(), card);
  EXPECT_EQ(main->Selected, NodeNamed("Work"));
  EXPECT_EQ(View().CurCard, card);
  EXPECT_EQ(main->Tbl.Cell(main->Tbl.Row, 0), "1");
  EXPECT_EQ(main->Tbl.Row, 1);  // the empty address sorts first by name "Alice" too
  EXPECT_FALSE(Group("Work").Modified);
}

TEST_F(MainLogic, AddAddressWithAFolderSelectedGoesIntoTheCheckedGroup) {
  Ini("[Group]\r\nPersonalWork=0\r\n");
  StartStandard();
  Select("b@x");
  // A top-level folder is selected, and Work is unchecked, so Friends is the only checked group
  // and it receives the card.
  main->Selected = NodeNamed("Personal");
  main->AddAddressClick();
  EXPECT_EQ(main->Selected, NodeNamed("Friends"));
  ASSERT_EQ(Group("Friends").Count(), 4u);
  // The copy of BOB, with its note, is Friends' fourth card; it also sits at book position 0.
  store::TAddrRec* card = Group("Friends").At(3);
  EXPECT_EQ(store::GetValue(card->FN, ""), "BOB");
  EXPECT_EQ(store::GetValue(card->Note, ""), "n-b");
  EXPECT_EQ(Book().At(0), card);
  // In this single-group view the rows follow Friends' own order, so the new card, last in the
  // group, is row 4.
  EXPECT_EQ(main->Tbl.Row, 4);
  EXPECT_EQ(main->Tbl.Cell(4, 0), "4");
  EXPECT_EQ(View().CurCard, card);
}

TEST_F(MainLogic, AddedCardWithoutAddressIsNeverWritten) {
  StartStandard();
  main->AddAddressClick();
  EXPECT_EQ(Book().Count(), 5u);
  // The new card alone modifies no group, so this save writes nothing.
  main->SaveClick();  // nothing modified: nothing written
  Group("Friends").Modified = true;
  main->SaveClick();
  const std::string file = ReadBytes(Root() + "Personal/Friends/friends.bab");
  // Even after Friends is written, a card without an address never appears as an empty vCard
  // block.
  EXPECT_EQ(file.find("BEGIN:VCARD\r\nEND:VCARD"), std::string::npos);
}

TEST_F(MainLogic, DeleteWithNothingShownSaysNoHitAddress) {
  StartStandard();
  CheckOnly({});
  main->DelAddressClick();
  ASSERT_EQ(dlg.boxes.size(), 1u);
  // With nothing shown, the delete command only reports this as a Confirmation box with a single
  // Ok, and the book is unchanged.
  EXPECT_EQ(dlg.boxes[0].text, "No Hit Address");
  EXPECT_EQ(dlg.boxes[0].type, dlg::BoxType::Confirmation);
  EXPECT_EQ(dlg.boxes[0].buttons, dlg::Buttons{dlg::Button::Ok});
  EXPECT_EQ(Book().Count(), 4u);
}

TEST_F(MainLogic, DeleteAsksWithAddressAndNameAndNoKeepsTheCard) {
  StartStandard();
  Select("b@x");
  dlg.answers = {dlg::Button::No};
  main->DelAddressClick();
  ASSERT_EQ(dlg.boxes.size(), 1u);
  // The question shows the address, then the name, then the prompt, separated by CR.
  EXPECT_EQ(dlg.boxes[0].text, "b@x\rBOB\rAddress Delete Okay?");
  EXPECT_EQ(dlg.boxes[0].buttons, (dlg::Buttons{dlg::Button::Yes, dlg::Button::No}));
  EXPECT_EQ(Book().Count(), 4u);
  // No keeps the card, so Friends is not marked modified.
  EXPECT_FALSE(Group("Friends").Modified);
}

TEST_F(MainLogic, DeleteInTheBookViewRemovesTheCardEverywhere) {
  StartStandard();
  Select("a@x");  // in Friends and Work
  const store::TAddrRec* gone = View().CurCard;
  // With both groups checked this is the book view: the card leaves the book and every group that
  // lists it.
  main->DelAddressClick();
  EXPECT_EQ(Book().Count(), 3u);
  EXPECT_FALSE(Book().Contains(gone));
  EXPECT_EQ(GroupAddrs("Friends"), (Strings{"c@x", "b@x"}));
  EXPECT_EQ(GroupAddrs("Work"), (Strings{"w1@x"}));
  EXPECT_TRUE(Group("Friends").Modified);
  // Both groups that lost the card are marked modified; the top-level folder is not.
  EXPECT_TRUE(Group("Work").Modified);
  EXPECT_FALSE(Group("Personal").Modified);
  // The card that moved up into position 0 is current, and the editor's.
  EXPECT_EQ(CurrentAddr(), "b@x");
  ASSERT_NE(View().CurCard, nullptr);
  EXPECT_EQ(View().CurCard->PrefEmail, "b@x");
  EXPECT_EQ(View().Addr, "b@x");
}

TEST_F(MainLogic, DeleteInTheSingleGroupViewRemovesFromThatGroupOnly) {
  // Work unchecked leaves Friends alone checked, so the view is single-group and a delete there
  // touches Friends only.
  Ini("[Group]\r\nPersonalWork=0\r\n");
  StartStandard();
  Select("a@x");
  main->DelAddressClick();
  EXPECT_EQ(GroupAddrs("Friends"), (Strings{"c@x", "b@x"}));
  // a@x is still in Work and still in the book, so the count stays 4 and Work stays unmodified.
  EXPECT_EQ(GroupAddrs("Work"), (Strings{"w1@x", "a@x"}));
  EXPECT_EQ(Book().Count(), 4u);
  EXPECT_TRUE(Group("Friends").Modified);
  EXPECT_FALSE(Group("Work").Modified);
  EXPECT_EQ(CurrentAddr(), "b@x");
  CheckOnly({"Friends", "Work"});
  // Checking both groups again shows a@x once more, through Work.
  EXPECT_EQ(Column(1), (Strings{"a@x", "b@x", "c@x", "w1@x"}));
}

TEST_F(MainLogic, DeleteOfTheLastRowMakesTheNewLastRowCurrent) {
  StartStandard();
  Select("w1@x");
  // Row 4 of 4 is deleted, so the current row moves back to 3, the new last row.
  main->DelAddressClick();
  EXPECT_EQ(Column(1), (Strings{"a@x", "b@x", "c@x"}));
  EXPECT_EQ(main->Tbl.Row, 3);
  EXPECT_EQ(View().CurCard->PrefEmail, "c@x");
}

// Fault mended: deleting in the book view frees the card; the editor must
// not keep it, also when the grid becomes empty.
TEST_F(MainLogic, DeletingTheOnlyCardLeavesNoHitAddressAndNoEditorCard) {
  Bab("T/G/g.bab", Vcard("only@x", "Only", {"TEL;WORK:1"}));
  // An empty second group keeps the view at two checked groups, so it is the book view, where
  // delete frees the card.
  Dir("T/H");  // a second checked group: the book view
  Start();
  ASSERT_EQ(Book().SingleGroup, nullptr);
  ASSERT_NE(View().CurCard, nullptr);
  main->DelAddressClick();
  EXPECT_EQ(Book().Count(), 0u);
  EXPECT_EQ(main->Tbl.Cell(1, 1), "No Hit Address");
  EXPECT_EQ(View().CurCard, nullptr);
  // The editor's fields are cleared together with its card.
  EXPECT_EQ(View().Addr, "");
  EXPECT_EQ(View().Tel, "");
  // Handlers that read the card do nothing now.
  View().Sign = "changed";
  // Losing focus with an edited field must not write into a freed card.
  View().FormLostFocus();
  main->MainPopupPopup();
  // With no current card the address part of the caption is empty.
  EXPECT_EQ(main->SendMailCaption, "Send to \"\"");
  main->DelAddressClick();
  EXPECT_EQ(dlg.boxes.back().text, "No Hit Address");
}

TEST_F(MainLogic, AddGroupCleansTheNameAndChecksTheNewGroup) {
  StartStandard();
  main->Selected = NodeNamed("Personal");
  // The colon is removed from the name, giving "ab".
  dlg.inputs = {std::string("a:b")};
  main->AddGroupClick();
  ASSERT_EQ(dlg.prompts.size(), 1u);
  EXPECT_EQ(dlg.prompts[0], "Add Address Group|Enter Group Name");
  store::TreeNode* n = NodeNamed("ab");
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(main->Selected, n);
  EXPECT_EQ(n->Level, 1);
  EXPECT_EQ(n->ImageIndex, 1);
  EXPECT_EQ(n->Group->Path, Root() + "Personal/ab/");
  // The new group gets its path below Personal, but no folder is created on disk yet.
  EXPECT_FALSE(std::filesystem::exists(Root() + "Personal/ab"));
  // Three groups checked now: the book view.
  EXPECT_EQ(Book().SingleGroup, nullptr);
  // The editor's list follows the tree at once (a decision of ours).
  ASSERT_EQ(View().EntryGroup.size(), static_cast<std::size_t>(Book().Nodes.Count()));
  for (int i = 0; i < Book().Nodes.Count(); ++i)
    EXPECT_EQ(View().EntryGroup[i].Text, Book().Nodes.Node(i)->Caption);
}

TEST_F(MainLogic, AddGroupWithAnExistingNameSelectsIt) {
  StartStandard();
  main->Selected = NodeNamed("Personal");
  const int before = Book().Nodes.Count();
  // Existing names are matched regardless of case, so "fRIENDS" selects Friends without adding a
  // node or changing its check mark.
  dlg.inputs = {std::string("fRIENDS")};
  main->AddGroupClick();
  EXPECT_EQ(Book().Nodes.Count(), before);
  EXPECT_EQ(main->Selected, NodeNamed("Friends"));
  EXPECT_EQ(NodeNamed("Friends")->ImageIndex, 1);  // not toggled
}

TEST_F(MainLogic, AddGroupWithOnlyForbiddenCharactersOrCancelDoesNothing) {
  StartStandard();
  main->Selected = NodeNamed("Friends");
  const int before = Book().Nodes.Count();
  // "::" becomes empty once cleaned, and nullopt is a cancelled prompt. Both prompts are shown,
  // and neither adds a node.
  dlg.inputs = {std::string("::"), std::nullopt};
  main->AddGroupClick();
  main->AddGroupClick();
  EXPECT_EQ(Book().Nodes.Count(), before);
  EXPECT_EQ(main->Selected, NodeNamed("Friends"));
  EXPECT_EQ(dlg.prompts.size(), 2u);
}

TEST_F(MainLogic, AddGroupBelowTheDeepestLevelSaysSo) {
  StartStandard();
  int k = Book().Nodes.Node(0)->AbsIndex;
  while (Book().Nodes.Node(k)->Level < store::kMaxLevels - 1) k = store::AddGroup(Book(), "d", k);
  main->Selected = Book().Nodes.Node(k);
  const int before = Book().Nodes.Count();
  dlg.inputs = {std::string("deeper")};
  main->AddGroupClick();
  // Adding below that level is refused with an error box, and no node is added.
  EXPECT_EQ(Book().Nodes.Count(), before);
  ASSERT_EQ(dlg.boxes.size(), 1u);
  EXPECT_EQ(dlg.boxes[0].text, "Groups can not be nested more than 99 levels deep.");
  EXPECT_EQ(dlg.boxes[0].type, dlg::BoxType::Error);
}

TEST_F(MainLogic, AddGroupWithoutSelectionAddsUnderNodeZero) {
  StartStandard();
  main->Selected = nullptr;
  dlg.inputs = {std::string("Zoo")};
  // With no selection the group is added under node 0, here Personal, and the new node becomes the
  // selection.
  main->AddGroupClick();
  store::TreeNode* n = NodeNamed("Zoo");
  EXPECT_EQ(n->Parent, NodeNamed("Personal"));
  EXPECT_EQ(main->Selected, n);
}

// ---- sending mail ---------------------------------------------------

TEST_F(MainLogic, MailArgumentsByMode) {
  const std::string a = "taro@x";
  // Mode 0 is a bare mailto: URI. Mode 1 adds the name in parentheses inside quotes, and mode 2
  // gives "name <address>" inside quotes.
  EXPECT_EQ(TQ7AdrMan::MailArgument(0, a, "Taro Yamada"), "mailto:taro@x");
  EXPECT_EQ(TQ7AdrMan::MailArgument(1, a, "Taro Yamada"), "\"mailto:taro@x (Taro Yamada)\"");
  EXPECT_EQ(TQ7AdrMan::MailArgument(2, a, "Taro Yamada"), "\"mailto:Taro Yamada <taro@x>\"");
  // An empty address still gives the scheme, while an unknown mode like 3 gives an empty string.
  EXPECT_EQ(TQ7AdrMan::MailArgument(0, "", "x"), "mailto:");
  EXPECT_EQ(TQ7AdrMan::MailArgument(3, a, "x"), "");
}

TEST_F(MainLogic, GroupMailArgument) {
  const std::string g = TQ7AdrMan::GroupMailArgument("PersonalFriends\\Work");
  // Traced: quote, "mailto:", the first character P, two quotes, the rest of the path, then three
  // quotes. The backslash is one character, which makes 33 in all.
  EXPECT_EQ(g, "\"mailto:P\"\"ersonalFriends\\Work\"\"\"");
  EXPECT_EQ(g.size(), 33u);
  // With a one-character path the two inserted quotes and the closing three run together as five.
  EXPECT_EQ(TQ7AdrMan::GroupMailArgument("Q"), "\"mailto:Q\"\"\"\"\"");
}

namespace {
// A fake mail program that writes its arguments, one a line, to a file.
std::string FakeMailer(const testsupport::TempDir& dir, const std::string& out, const std::string& name = "fakemail") {
  const std::string prog = dir / name;
  // The script prints each argument on its own line into a .tmp file and then renames it. The
  // output therefore appears only when complete, and a poll never reads it half written.
  testsupport::WriteBytes(prog, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + out +
                                    ".tmp' && mv '" + out + ".tmp' '" + out + "'\n");
  ::chmod(prog.c_str(), 0755);
  return prog;
}
std::string WaitForFile(const std::string& path) {
  // The mail program runs on its own, so the file is polled up to 200 times, every 10 ms, about
  // two seconds in all.
  for (int i = 0; i < 200 && !std::filesystem::exists(path); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return std::filesystem::exists(path) ? ReadBytes(path) : std::string("<none>");
}
}  // namespace

TEST_F(MainLogic, SendMailStartsTheHandlerWithTheEditorsTexts) {
  const std::string out = tmp / "argv.txt";
  // The mail client's own program (InstallPath + "Q7") gets the design's
  // argument; a desktop handler would get a mailto: URI (MailLinkLogicTest).
  mailto = FakeMailer(tmp, out, "Q7") + " \"%1\"";
  StartStandard();
  Book().InstallPath = tmp.path();
  Select("b@x");
  View().Sign = "Taro Yamada";  // as it stands on the screen
  main->SendMailClick();
  // The default AdrSendMode 2 gives "name <address>", and the name comes from the editor's Sign
  // text rather than the card's stored "BOB".
  EXPECT_EQ(WaitForFile(out), "mailto:Taro Yamada <b@x>\n");
  EXPECT_TRUE(dlg.boxes.empty());
}

TEST_F(MainLogic, SendMailFailureShowsTheErrorBox) {
  mailto = "/nonexistent/q7mailer %1";
  StartStandard();
  main->SendMailClick();
  ASSERT_EQ(dlg.boxes.size(), 1u);
  // The error text is the configured command as given, %1 included, followed by the fixed message.
  EXPECT_EQ(dlg.boxes[0].text, "/nonexistent/q7mailer %1 is not execute.");
  EXPECT_EQ(dlg.boxes[0].type, dlg::BoxType::Error);
  EXPECT_EQ(dlg.boxes[0].buttons, dlg::Buttons{dlg::Button::Ok});
}

TEST_F(MainLogic, SendGroupMailOnATopLevelFolderDoesNothing) {
  mailto = "/nonexistent/q7mailer %1";  // a start would show an error box
  StartStandard();
  main->Selected = NodeNamed("Personal");
  // Neither a top-level folder nor a missing selection starts anything, so no error box appears.
  main->SendGroupMailClick();
  main->Selected = nullptr;
  main->SendGroupMailClick();
  EXPECT_TRUE(dlg.boxes.empty());
}

TEST_F(MainLogic, SendGroupMailWithoutChangesAsksNothing) {
  const std::string out = tmp / "argv.txt";
  mailto = FakeMailer(tmp, out, "Q7") + " %1";  // the mail client's own program
  StartStandard();
  Book().InstallPath = tmp.path();
  main->Selected = NodeNamed("Friends");
  main->SendGroupMailClick();
  // Friends' display path is "PersonalFriends"; an unmodified group is sent without any save
  // question.
  EXPECT_EQ(WaitForFile(out), "mailto:P\"ersonalFriends\"\n");
  EXPECT_TRUE(dlg.boxes.empty());
}

TEST_F(MainLogic, SendGroupMailOffersToSaveAModifiedGroup) {
  mailto = "/nonexistent/q7mailer %1";  // every start shows its error box
  StartStandard();
  main->Selected = NodeNamed("Work");
  Group("Work").Modified = true;
  // Cancel at the save question stops before any start, and the group stays modified.
  dlg.answers = {dlg::Button::Cancel};
  main->SendGroupMailClick();
  ASSERT_EQ(dlg.boxes.size(), 1u);  // no start
  EXPECT_EQ(dlg.boxes[0].text, "Data Modified\rAre you save?");
  EXPECT_EQ(dlg.boxes[0].buttons, (dlg::Buttons{dlg::Button::Yes, dlg::Button::Cancel, dlg::Button::Ignore}));
  EXPECT_TRUE(Group("Work").Modified);

  dlg.boxes.clear();
  dlg.answers = {dlg::Button::Ignore};
  main->SendGroupMailClick();
  // Ignore skips the save, then tries the start, which fails with a second box.
  ASSERT_EQ(dlg.boxes.size(), 2u);
  EXPECT_EQ(dlg.boxes[1].text, "/nonexistent/q7mailer %1 is not execute.");
  EXPECT_TRUE(Group("Work").Modified);

  dlg.boxes.clear();
  dlg.answers = {dlg::Button::Yes};
  main->SendGroupMailClick();
  ASSERT_EQ(dlg.boxes.size(), 2u);
  // Yes saves first, leaving a backup and clearing Modified, and then the start fails as before.
  EXPECT_FALSE(Group("Work").Modified);
  EXPECT_TRUE(testsupport::Exists(Root() + "Personal/Work/work.bak"));
}

TEST_F(MainLogic, SendGroupMailStopsWhenTheSaveFails) {
  mailto = "/nonexistent/q7mailer %1";
  StartStandard();
  main->Selected = NodeNamed("Work");
  Group("Work").Modified = true;
  const auto future = std::filesystem::file_time_type::clock::now() + std::chrono::hours(1);
  std::filesystem::last_write_time(Root() + "Personal/Work/work.bab", future);
  // The future file time makes the save ask about reloading; cancelling that abandons the save, so
  // no start is tried and only two boxes appear.
  dlg.answers = {dlg::Button::Yes, dlg::Button::Cancel};  // save, then cancel the change question
  main->SendGroupMailClick();
  ASSERT_EQ(dlg.boxes.size(), 2u);  // no start
  EXPECT_TRUE(Group("Work").Modified);
}
