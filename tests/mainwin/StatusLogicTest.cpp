// What the status bar says after Save, ReLoad and the exports, and the
// modified marker of the window title.
#include <cerrno>

#include "mainwin/LogicFixture.h"
#include "print/PrintSetupLogic.h"
#include "support/SaveSupport.h"

using namespace logictest;

namespace {

// Each test begins with the standard start already done; Out puts an export's file in the test's
// temporary folder by joining the name onto tmp.path().
class MainStatus : public MainLogic {
 protected:
  void SetUp() override { StartStandard(); }
  std::string Out(const std::string& name) { return tmp.path() + name; }
};

// The cases run in turn on one window. Each case marks its groups, checks that DataModified
// follows the marks, then saves. The status counts the groups written, so Friends and Work give "2
// groups saved", and nothing marked gives "Nothing to save".
TEST_F(MainStatus, SaveSaysHowManyGroupsItWroteOrThatThereWasNothing) {
  struct Case {
    std::vector<std::string> modified;
    std::string status;
  } const cases[] = {
      {{}, "Nothing to save"},
      {{"Friends"}, "1 group saved"},
      {{"Friends", "Work"}, "2 groups saved"},
  };
  for (const Case& c : cases) {
    // The previous case's save has already cleared its flags, so only this case's groups are
    // marked.
    for (const std::string& g : c.modified) Group(g).Modified = true;
    EXPECT_EQ(main->DataModified(), !c.modified.empty());
    main->SaveClick();
    EXPECT_EQ(main->StatusText, c.status);
    EXPECT_FALSE(main->DataModified());
  }
  EXPECT_TRUE(dlg.boxes.empty());
}

TEST_F(MainStatus, AModifiedTopLevelFolderIsNeitherSavedNorMarked) {
  // Save never writes a top-level folder, so the title must not promise it.
  NodeNamed("Personal")->Group->Modified = true;
  EXPECT_FALSE(main->DataModified());
  main->SaveClick();
  EXPECT_EQ(main->StatusText, "Nothing to save");
}

// Only renames under a Work folder fail, with EIO. Friends is saved and loses its flag, while Work
// keeps its flag, so DataModified stays true. The status names the failed group by its path below
// the root.
TEST_F(MainStatus, AFailedSaveNamesTheGroupAndKeepsTheMarker) {
  testsupport::HookGuard hook([](plat::io::Op op, std::string_view path) {
    return op == plat::io::Op::Rename && path.find("/Work/") != std::string_view::npos ? EIO : 0;
  });
  Group("Friends").Modified = true;
  Group("Work").Modified = true;
  main->SaveClick();
  EXPECT_EQ(main->StatusText, "Save failed: Personal/Work");
  EXPECT_FALSE(Group("Friends").Modified);
  EXPECT_TRUE(main->DataModified());
  EXPECT_FALSE(dlg.boxes.empty());  // the save's own box says why
}

TEST_F(MainStatus, ReloadSaysWhereFrom) {
  main->ReLoadClick();
  EXPECT_EQ(main->StatusText, "Address book reloaded from " + Root());
}

// Each export runs three times: to a file, to a path that is a folder, and cancelled. The CSV
// export also asks a Yes/No question, so a Yes is queued before each of its runs.
TEST_F(MainStatus, EachExportSaysWhatItWroteOrThatItFailed) {
  using Click = void (mainwin::TQ7AdrMan::*)();
  struct Case {
    const char* name;
    Click click;
    bool asksEncoding;
  } const cases[] = {
      {"out.csv", &mainwin::TQ7AdrMan::CsvExportClick, true},
      {"out.vcf", &mainwin::TQ7AdrMan::VcardExportClick, false},
      {"out.ldif", &mainwin::TQ7AdrMan::LdifExportClick, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.asksEncoding) dlg.answers.push_back(dlg::Button::Yes);
    dlg.inputs.push_back(Out(c.name));
    (*main.*c.click)();
    EXPECT_EQ(main->StatusText, "4 cards written to " + Out(c.name));
    // A folder where the file would go.
    const std::string blocked = Out(std::string("blocked-") + c.name);
    std::filesystem::create_directories(blocked);
    if (c.asksEncoding) dlg.answers.push_back(dlg::Button::Yes);
    dlg.inputs.push_back(blocked);
    (*main.*c.click)();
    // A folder where the file would go makes the write fail, and the status names the path tried.
    EXPECT_EQ(main->StatusText, "Export failed: " + blocked);
    // Cancelled: the last outcome stays.
    if (c.asksEncoding) dlg.answers.push_back(dlg::Button::Yes);
    dlg.inputs.push_back(std::nullopt);
    (*main.*c.click)();
    EXPECT_EQ(main->StatusText, "Export failed: " + blocked);
  }
}

// The text export goes through the print setup window in export mode. Setting Main lets it report
// into the main window's status bar. "SendToFile" takes its file name from the queued inputs.
TEST_F(MainStatus, TheTextExportReportsThroughTheMainWindow) {
  print::TPrintSetup prt(dlg, Book(), main->SettingsPath());
  prt.Main = main.get();
  prt.SetExportMode();
  prt.FormInit();
  dlg.inputs.push_back(Out("cards.txt"));
  prt.PreViewClick("SendToFile");
  EXPECT_EQ(main->StatusText, "Text file written to " + Out("cards.txt"));
  std::filesystem::create_directories(Out("dir.txt"));
  dlg.inputs.push_back(Out("dir.txt"));
  prt.PreViewClick("SendToFile");
  EXPECT_EQ(main->StatusText, "Export failed: " + Out("dir.txt"));
}

}  // namespace
