// Where the main window keeps Q7Addr.ini: the user's configuration folder
// (or the book folder with "/C"), an old file beside the program brought
// over once, nothing written into the program's folder, and a settings file
// that cannot be written said once a run.
#include <cerrno>
#include <filesystem>
#include <map>

#include "mainwin/LogicFixture.h"
#include "platform/IniFile.h"
#include "print/PrintSetupLogic.h"
#include "search/SearchLogic.h"
#include "support/CliRun.h"
#include "support/SaveSupport.h"

using namespace logictest;
using testsupport::ReadBytes;

namespace {

// Every file below dir, with its bytes.
std::map<std::string, std::string> Files(const std::string& dir) {
  std::map<std::string, std::string> out;
  if (!std::filesystem::exists(dir)) return out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    if (e.is_regular_file()) out[e.path().string()] = ReadBytes(e.path().string());
  return out;
}

}  // namespace

TEST_F(MainLogic, SettingsLiveInTheConfigurationFolderOrWithSwitchCBesideTheBook) {
  struct Case {
    std::vector<std::string> args;
    std::string folder;
  } const cases[] = {
      {{}, ConfDir()},
      {{"/c"}, CurDir() + "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    testsupport::WriteBytes(ConfigFile(), "[Settings]\r\nInstallPath=/opt/x/\r\n");
    std::filesystem::remove(IniPath());
    std::filesystem::remove(CurDir() + "/Q7Addr.ini");
    args = c.args;
    StartStandard();
    EXPECT_EQ(main->SettingsFolder, c.folder);
    EXPECT_EQ(main->SettingsPath(), c.folder + "Q7Addr.ini");
    main->SortKey = 3;
    main->FormClose();
    EXPECT_EQ(plat::IniFile(c.folder + "Q7Addr.ini").ReadInteger("Option", "SortKey", -1), 3);
    // The configuration beside it (a name differing only in case) is
    // another file and keeps its bytes.
    EXPECT_EQ(ReadBytes(ConfigFile()), "[Settings]\r\nInstallPath=/opt/x/\r\n");
    EXPECT_TRUE(dlg.boxes.empty());
  }
}

TEST_F(MainLogic, NothingIsWrittenIntoTheProgramFolder) {
  testsupport::WriteBytes(ProgDir() + "Q7Addr.ini", "[Option]\r\nSortKey=2\r\n");
  const auto before = Files(ProgDir());
  StartStandard();
  main->Width = 777;
  search::TSearchDlg find(*main);
  find.FindText = "a@x";
  find.Search();
  print::TPrintSetup prt(dlg, Book(), main->SettingsPath());
  prt.Main = main.get();
  prt.FormInit();
  prt.CloseClick();
  main->FormClose();
  EXPECT_EQ(Files(ProgDir()), before);
  plat::IniFile ini(IniPath());
  EXPECT_EQ(ini.ReadInteger("Q7Addr", "Width", -1), 777);
  EXPECT_TRUE(ini.SectionExists("Search"));
  EXPECT_TRUE(dlg.boxes.empty());
}

TEST_F(MainLogic, AnOldSettingsFileIsBroughtOverOnceAndNeverOverwritesTheNewOne) {
  const std::string old = "[Option]\r\nSortKey=5\r\n[Q7Addr]\r\nWidth=640\r\n";
  testsupport::WriteBytes(ProgDir() + "Q7Addr.ini", old);
  StartStandard();  // the configuration folder does not exist yet
  EXPECT_EQ(main->SortKey, 5);
  EXPECT_EQ(ReadBytes(IniPath()), old);
  main->SortKey = 6;
  main->FormClose();
  // A later start finds the new file and leaves it, whatever lies beside
  // the program.
  testsupport::WriteBytes(ProgDir() + "Q7Addr.ini", "[Option]\r\nSortKey=9\r\n");
  Start();
  EXPECT_EQ(main->SortKey, 6);
  EXPECT_EQ(ReadBytes(ProgDir() + "Q7Addr.ini"), "[Option]\r\nSortKey=9\r\n");
}

TEST(SettingsPlace, MigrateCopiesOnlyWhenDue) {
  struct Case {
    const char* name;
    bool oldExists, newExists;
    bool ok;
    const char* newAfter;  // nullptr: no new file
  } const cases[] = {
      {"copied", true, false, true, "old"},
      {"new kept", true, true, true, "new"},
      {"nothing to copy", false, false, true, nullptr},
      {"nothing to copy, new kept", false, true, true, "new"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir t;
    const std::string from = t.path() + "prog/Q7Addr.ini";
    const std::string to = t.path() + "conf/deeper/Q7Addr.ini";  // folders made as needed
    if (c.oldExists) testsupport::WriteBytes(from, "old");
    if (c.newExists) testsupport::WriteBytes(to, "new");
    EXPECT_EQ(mainwin::MigrateSettings(from, to), c.ok);
    if (c.newAfter)
      EXPECT_EQ(ReadBytes(to), c.newAfter);
    else
      EXPECT_FALSE(testsupport::Exists(to));
    if (c.oldExists) EXPECT_EQ(ReadBytes(from), "old");
  }
  // A folder that cannot be made (a file stands in its way) fails.
  testsupport::TempDir t;
  testsupport::WriteBytes(t.path() + "prog/Q7Addr.ini", "old");
  testsupport::WriteBytes(t.path() + "conf", "a file");
  EXPECT_FALSE(mainwin::MigrateSettings(t.path() + "prog/Q7Addr.ini", t.path() + "conf/Q7Addr.ini"));
}

TEST_F(MainLogic, AnUnwritableSettingsFileIsReportedOnceARun) {
  // Every replacement of Q7Addr.ini fails; the configuration folder holds
  // nothing else the program writes.
  testsupport::HookGuard hook([](plat::io::Op op, std::string_view path) {
    const bool replace = op == plat::io::Op::Rename || op == plat::io::Op::Link;
    return replace && testsupport::EndsWith(path, "/Q7Addr.ini") ? EACCES : 0;
  });
  StartStandard();
  ASSERT_TRUE(dlg.boxes.empty());
  for (int i = 0; i < 2; ++i) {
    search::TSearchDlg find(*main);
    find.FindText = "a@x";
    find.Search();
  }
  print::TPrintSetup prt(dlg, Book(), main->SettingsPath());
  prt.Main = main.get();
  prt.FormInit();
  EXPECT_FALSE(prt.SaveLayout());
  prt.CloseClick();
  EXPECT_FALSE(main->WriteSettings());
  main->FormClose();
  ASSERT_EQ(dlg.boxes.size(), 1u);
  EXPECT_EQ(dlg.boxes[0].text, IniPath() +
                                   "\r\nThe settings cannot be saved in this file: window places and the choices "
                                   "made are lost when the program ends.");
  EXPECT_EQ(dlg.boxes[0].type, dlg::BoxType::Warning);
}

TEST_F(MainLogic, AFailedBringingOverIsReportedAndTheStartGoesOn) {
  testsupport::WriteBytes(ProgDir() + "Q7Addr.ini", "[Option]\r\nSortKey=5\r\n");
  testsupport::WriteBytes(tmp.path() + "conf", "a file where the folder should be");
  StartStandard();
  ASSERT_EQ(dlg.boxes.size(), 1u);
  EXPECT_NE(dlg.boxes[0].text.find("The settings cannot be saved"), std::string::npos);
  EXPECT_EQ(Column(1).size(), 4u);
  main->FormClose();
  EXPECT_EQ(dlg.boxes.size(), 1u);  // not again at the close
}

TEST(SettingsPlace, CommandLineDefaultIsTheBooksFileElseTheUsers) {
  testsupport::TempDir t;
  const std::string root = t.path() + "book/";
  const std::string config = t.path() + "conf/q7addr/q7addr.ini";
  std::filesystem::create_directories(root);
  EXPECT_EQ(mainwin::CliSettingsPath(root, config), t.path() + "conf/q7addr/Q7Addr.ini");
  testsupport::WriteBytes(root + "Q7Addr.ini", "");
  EXPECT_EQ(mainwin::CliSettingsPath(root, config), root + "Q7Addr.ini");
  EXPECT_EQ(mainwin::UserSettingsPath(""), "");
}

TEST(SettingsPlace, CommandLineExportReadsTheChecksFromTheDefaultFile) {
  // Two groups; the user's settings uncheck Work, a book's own file
  // unchecks Friends instead.
  testsupport::TempDir t;
  const std::string root = t.path() + "book/";
  testsupport::WriteBytes(root + "Top/Friends/f.bab", testsupport::Card("f@example.jp", "F"));
  testsupport::WriteBytes(root + "Top/Work/w.bab", testsupport::Card("w@example.jp", "W"));
  testsupport::WriteBytes(t.path() + "xdg/q7addr/Q7Addr.ini", "[Group]\r\nTopWork=0\r\n");
  const std::string env = "XDG_CONFIG_HOME=" + testsupport::ShellQuote(t.path() + "xdg");
  const auto run = [&] { return testsupport::RunCli("export-vcard " + testsupport::ShellQuote(root), env); };
  testsupport::CliRun r = run();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("f@example.jp"), std::string::npos);
  EXPECT_EQ(r.out.find("w@example.jp"), std::string::npos);
  testsupport::WriteBytes(root + "Q7Addr.ini", "[Group]\r\nTopFriends=0\r\n");
  r = run();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("f@example.jp"), std::string::npos);
  EXPECT_NE(r.out.find("w@example.jp"), std::string::npos);
}
