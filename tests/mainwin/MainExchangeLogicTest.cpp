// The main window's exchange commands without widgets: the marked cards
// only, nothing shown -> a box and no file, a cancelled file dialog writes
// nothing, a file that cannot be created is reported and the old one stays;
// the LDIF file names the checked groups' cards as their lists' members.
#include "mainwin/LogicFixture.h"

namespace {

using logictest::Vcard;

class MainExchange : public logictest::LogicFixture {
 protected:
  void SetUp() override {
    Bab("Top/Friends/f.bab", Vcard("a@x.jp", "A") + Vcard("b@x.jp", "B"));
    Bab("Top/Work/w.bab", Vcard("c@x.jp", "C"));
    Ini("[Group]\r\nTopWork=0\r\n");
    Start();
  }
  std::string Out(const std::string& name) { return tmp.path() + name; }
};

TEST_F(MainExchange, VcardExportWritesTheMarkedCardsOnly) {
  dlg.inputs.push_back(Out("out.vcf"));
  main->VcardExportClick();
  const std::string vcf = testsupport::ReadBytes(Out("out.vcf"));
  EXPECT_NE(vcf.find("EMAIL;TYPE=INTERNET,PREF:a@x.jp\r\n"), std::string::npos);
  EXPECT_NE(vcf.find("CATEGORIES:Friends\r\n"), std::string::npos);
  EXPECT_EQ(vcf.find("c@x.jp"), std::string::npos);  // Work is unchecked
  ASSERT_FALSE(dlg.boxes.empty());
  EXPECT_EQ(dlg.boxes.back().text, "2 cards written to\r\n" + Out("out.vcf"));
}

TEST_F(MainExchange, NothingMarkedOrCancelledWritesNothing) {
  main->DeSelectClick();
  dlg.inputs.push_back(Out("none.vcf"));
  main->VcardExportClick();
  EXPECT_FALSE(testsupport::Exists(Out("none.vcf")));
  ASSERT_EQ(dlg.boxes.size(), 1u);
  EXPECT_EQ(dlg.boxes[0].text, "No card is shown: check the groups to export first.");

  main->SelectAllClick();
  dlg.inputs.push_back(std::nullopt);  // the file dialog cancelled
  main->CsvExportClick();
  dlg.chosen.push_back(std::nullopt);  // the encoding question cancelled
  dlg.inputs.push_back(Out("x.csv"));
  main->CsvExportClick();
  EXPECT_FALSE(testsupport::Exists(Out("x.csv")));
}

// The encoding is chosen by name, never by Yes or No.
TEST_F(MainExchange, CsvEncodingIsChosenByItsName) {
  struct Case {
    std::size_t choice;
    const char* file;
    bool bom;
  };
  for (const Case c : {Case{0, "utf8.csv", true}, Case{1, "sjis.csv", false}}) {
    SCOPED_TRACE(c.file);
    dlg.boxes.clear();
    dlg.chosen.push_back(c.choice);
    dlg.inputs.push_back(Out(c.file));
    main->CsvExportClick();
    ASSERT_FALSE(dlg.boxes.empty());
    EXPECT_EQ(dlg.boxes[0].choices, (std::vector<std::string>{"UTF-8", "Shift-JIS"}));
    EXPECT_TRUE(dlg.boxes[0].buttons.empty());
    EXPECT_EQ(testsupport::ReadBytes(Out(c.file)).rfind("\xEF\xBB\xBF", 0) == 0, c.bom);
  }
}

TEST_F(MainExchange, AFileThatCannotBeWrittenIsReportedAndTheOldOneStays) {
  std::filesystem::create_directories(Out("blocked.csv"));  // a folder where the file would go
  dlg.chosen.push_back(1);
  dlg.inputs.push_back(Out("blocked.csv"));
  main->CsvExportClick();
  ASSERT_FALSE(dlg.boxes.empty());
  EXPECT_NE(dlg.boxes.back().text.find("File create error"), std::string::npos) << dlg.boxes.back().text;
  EXPECT_TRUE(std::filesystem::is_directory(Out("blocked.csv")));
}

}  // namespace

namespace {

TEST_F(MainExchange, LdifExportWritesTheMarkedCardsAndTheirGroups) {
  dlg.inputs.push_back(Out("out.ldif"));
  main->LdifExportClick();
  const std::string ldif = testsupport::ReadBytes(Out("out.ldif"));
  EXPECT_NE(ldif.find("dn: cn=A,mail=a@x.jp\n"), std::string::npos) << ldif;
  EXPECT_NE(ldif.find("dn: cn=Friends\nobjectclass: top\nobjectclass: groupOfNames\ncn: Friends\n"
                      "member: cn=A,mail=a@x.jp\nmember: cn=B,mail=b@x.jp\n"),
            std::string::npos)
      << ldif;
  EXPECT_EQ(ldif.find("c@x.jp"), std::string::npos);  // Work is unchecked
  EXPECT_EQ(ldif.find("cn=Work"), std::string::npos);
  ASSERT_FALSE(dlg.boxes.empty());
  EXPECT_EQ(dlg.boxes.back().text, "2 cards written to\r\n" + Out("out.ldif"));

  main->DeSelectClick();
  dlg.inputs.push_back(Out("none.ldif"));
  main->LdifExportClick();
  EXPECT_FALSE(testsupport::Exists(Out("none.ldif")));
  EXPECT_EQ(dlg.boxes.back().text, "No card is shown: check the groups to export first.");
}

}  // namespace
