// q7addr-cli import --template=7, export-vcard and export-csv: the checked
// groups from the settings file in the book folder, --all, the versions and
// encodings, a round trip through the files, and bad arguments.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "exchange/ExchangeTestSupport.h"
#include "support/CliRun.h"

namespace {

using testsupport::CliRun;

// Runs the built command-line program with these arguments; the result gives its exit status,
// stdout and stderr.
CliRun Cli(const std::string& args) { return testsupport::RunCli(args); }
// Quotes a path for the shell, since the temporary paths are spliced into one command string.
std::string Q(const std::string& s) { return testsupport::ShellQuote(s); }

class ExchangeCli : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  // Ends in a slash, so file names are appended with a plain "+".
  std::string Root() { return dir / "book/"; }
  // Each test starts from the same book written by the exchange support code. The counts below
  // (hanako in Friends and Work/Tokyo, taro in Work only) come from that book.
  void SetUp() override { exchtest::WriteBook(Root()); }
  std::size_t Count(const std::string& s, const std::string& what) {
    std::size_t n = 0;
    // Restarts the search one byte past the previous hit, so overlapping occurrences are each
    // counted.
    for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
    return n;
  }
};

TEST_F(ExchangeCli, ExportVcardTakesTheCheckedGroupsOrAll) {
  // Work unchecked in the main window's settings: taro is in no checked group.
  testsupport::WriteBytes(Root() + "Q7Addr.ini", "[Group]\r\nTopWork=0\r\n");
  struct Row {
    std::string args, version;
    std::size_t cards;
  };
  // The default export is version 3.0 over the checked groups, giving two cards. --all adds taro,
  // giving three.
  const Row rows[] = {{"", "VERSION:3.0", 2}, {" --version=4.0", "VERSION:4.0", 2}, {" --all", "VERSION:3.0", 3}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.args);
    const CliRun run = Cli("export-vcard " + Q(Root()) + r.args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Count(run.out, "BEGIN:VCARD\r\n"), r.cards);
    EXPECT_EQ(Count(run.out, r.version + "\r\n"), r.cards);
    // taro's address appears exactly when the row exports three cards.
    EXPECT_EQ(run.out.find("taro@") != std::string::npos, r.cards == 3);
    EXPECT_NE(run.out.find("FN:\xE5\xB1\xB1\xE7\x94\xB0 \xE8\x8A\xB1\xE5\xAD\x90\r\n"), std::string::npos);  // UTF-8
    // The summary goes to stderr, so stdout holds only the vCard data.
    EXPECT_NE(run.err.find(std::to_string(r.cards) + " cards exported"), std::string::npos);
  }
}

TEST_F(ExchangeCli, ExportCsvInBothEncodings) {
  const CliRun sjis = Cli("export-csv " + Q(Root()));
  ASSERT_EQ(sjis.status, 0) << sjis.err;
  // rfind with position 0 tests that the output starts with the English header row.
  EXPECT_EQ(sjis.out.rfind("\"Group Name\",\"Mail Address\",\"Name\",", 0), 0u) << sjis.out;
  EXPECT_NE(sjis.out.find("\"Friends\",\"hanako@example.jp\",\"" + exchtest::J("山田 花子") + "\""), std::string::npos);
  EXPECT_EQ(Count(sjis.out, "\r\n"), 5u);  // the header, three cards, the line break of a note
  // The note keeps its CR LF inside the quotes, and its inner quotes are doubled.
  EXPECT_NE(sjis.out.find(exchtest::J("\"一行目\r\n二行目, with; marks \\ and \"\"quotes\"\"\"")), std::string::npos);
  const CliRun utf8 = Cli("export-csv " + Q(Root()) + " --encoding=utf-8");
  ASSERT_EQ(utf8.status, 0) << utf8.err;
  // The UTF-8 export starts with a byte order mark before the header.
  EXPECT_EQ(utf8.out.rfind("\xEF\xBB\xBF\"Group Name\"", 0), 0u);
  EXPECT_NE(utf8.out.find("\"\xE5\xB1\xB1\xE7\x94\xB0 \xE8\x8A\xB1\xE5\xAD\x90\""), std::string::npos);
}

TEST_F(ExchangeCli, ExportedFilesImportIntoAnotherBook) {
  const std::string other = dir / "other/";
  std::filesystem::create_directories(other + "Top");
  const std::string vcf = dir / "out.vcf", csv = dir / "out.csv";
  // Exported through the shell into a file, so the import reads real file bytes.
  ASSERT_EQ(testsupport::RunShell(std::string(Q7_CLI_PATH) + " export-vcard " + Q(Root()) + " > " + Q(vcf)).status, 0);
  CliRun run = Cli("import " + Q(other) + " --template=7 " + Q(vcf));
  ASSERT_EQ(run.status, 0) << run.err;
  // Four groups: "(New Imported)" itself plus the three groups the cards belonged to.
  EXPECT_NE(run.err.find("3 cards and 4 groups added"), std::string::npos) << run.err;
  const std::string cards = Cli("cards --raw " + Q(other)).out;
  EXPECT_NE(cards.find("hanako@example.jp\t" + exchtest::J("山田 花子") +
                       "\tTop(New Imported)\\Friends;Top(New Imported)\\Work\\Tokyo\n"),
            std::string::npos)
      << cards;

  // Removing Top and making it again resets the other book to empty before the next import.
  std::filesystem::remove_all(other + "Top");
  std::filesystem::create_directories(other + "Top");
  ASSERT_EQ(testsupport::RunShell(std::string(Q7_CLI_PATH) + " export-csv " + Q(Root()) + " > " + Q(csv)).status, 0);
  std::string map;
  // Builds "0:1,1:2,...,27:28": each of the first 28 CSV columns goes to the target one above its
  // index.
  for (int i = 0; i < 28; ++i) map += (i ? "," : "") + std::to_string(i) + ":" + std::to_string(i + 1);
  run = Cli("import " + Q(other) + " --map=" + map + " " + Q(csv));
  ASSERT_EQ(run.status, 0) << run.err;
  // The map alone: the 28 designed columns, so the first group of each card.
  EXPECT_NE(run.err.find("3 cards and 3 groups added"), std::string::npos) << run.err;
  EXPECT_NE(Cli("cards --raw " + Q(other)).out.find("taro@example.com\t" + exchtest::J("佐藤 太郎") + "\tTop(New Imported)\\Work\n"),
            std::string::npos);

  // No map: the header maps every column, the further ones give each card
  // every group it was in.
  std::filesystem::remove_all(other + "Top");
  std::filesystem::create_directories(other + "Top");
  // Without --map, the import takes the column targets from the header row.
  run = Cli("import " + Q(other) + " " + Q(csv));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("3 cards and 4 groups added"), std::string::npos) << run.err;
  const std::string back = Cli("cards --raw " + Q(other)).out;
  EXPECT_NE(back.find("taro@example.com\t" + exchtest::J("佐藤 太郎") + "\tTop(New Imported)\\Work\n"), std::string::npos);
  EXPECT_NE(back.find("hanako@example.jp\t" + exchtest::J("山田 花子") +
                      "\tTop(New Imported)\\Friends;Top(New Imported)\\Work\\Tokyo\n"),
            std::string::npos)
      << back;
}

TEST_F(ExchangeCli, BadArgumentsFailWithOneLine) {
  // Each usage error must give exit status 2, with nothing on stdout.
  const std::string rows[] = {"export-vcard " + Q(Root()) + " --version=2.1", "export-csv " + Q(Root()) + " --encoding=latin1",
                              "export-csv " + Q(Root()) + " --version=3.0", "export-vcard", "import " + Q(Root()) + " --template=9 x"};
  for (const std::string& r : rows) {
    SCOPED_TRACE(r);
    const CliRun run = Cli(r);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.empty());
  }
  // A missing book folder is a run-time failure, status 1, not a usage error.
  EXPECT_EQ(Cli("export-vcard " + Q(dir / "none")).status, 1);
  // A file without any vCard: said so, nothing added, no empty group left.
  testsupport::WriteBytes(dir / "plain.vcf", "just,some,csv\r\n");
  const CliRun plain = Cli("import " + Q(Root()) + " --template=7 " + Q(dir / "plain.vcf"));
  EXPECT_EQ(plain.status, 1);
  EXPECT_NE(plain.err.find("No vCard (BEGIN:VCARD) in this file."), std::string::npos) << plain.err;
  EXPECT_FALSE(std::filesystem::exists(Root() + "Top/(New Imported)"));
  // A settings file given by --ini that does not exist also fails with status 1.
  EXPECT_EQ(Cli("export-csv " + Q(Root()) + " --ini=" + Q(dir / "none.ini")).status, 1);
}

}  // namespace

namespace {

TEST_F(ExchangeCli, ExportLdifTakesTheCheckedGroupsOrAllWithTheirLists) {
  // Unchecks Work, as in the vCard test, so taro is left out unless --all is given.
  testsupport::WriteBytes(Root() + "Q7Addr.ini", "[Group]\r\nTopWork=0\r\n");
  struct Row {
    std::string args;
    std::size_t cards, lists;
  };
  // hanako is in Friends and Work/Tokyo, ann in Friends, taro (--all) in Work:
  // every list of an exported card is written, as vCard's CATEGORIES are.
  const Row rows[] = {{"", 2, 2}, {" --all", 3, 3}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.args);
    const CliRun run = Cli("export-ldif " + Q(Root()) + r.args);
    ASSERT_EQ(run.status, 0) << run.err;
    // Each exported card is one inetOrgPerson entry; each list is one groupOfNames entry.
    EXPECT_EQ(Count(run.out, "objectclass: inetOrgPerson\n"), r.cards);
    EXPECT_EQ(Count(run.out, "objectclass: groupOfNames\n"), r.lists);
    EXPECT_NE(run.out.find("cn: Work/Tokyo\n"), std::string::npos);
    EXPECT_EQ(run.out.find("dn: cn=Work\n") != std::string::npos, r.cards == 3);
    // The comma inside the name is escaped in the member's DN.
    EXPECT_NE(run.out.find("member: cn=Ann O'Neil\\, Jr.,mail=ann@example.org\n"), std::string::npos);
    EXPECT_NE(run.err.find(std::to_string(r.cards) + " cards exported"), std::string::npos);
  }
  // The settings file named on the command line, and bad usage.
  testsupport::WriteBytes(dir / "all.ini", "[Group]\r\n");
  // An empty [Group] section leaves no group unchecked, so all three cards are exported.
  const CliRun named = Cli("export-ldif " + Q(Root()) + " --ini=" + Q(dir / "all.ini"));
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(Count(named.out, "objectclass: inetOrgPerson\n"), 3u);
  for (const std::string& bad : {" --version=3.0", " --encoding=utf-8", " extra"}) {
    const CliRun run = Cli("export-ldif " + Q(Root()) + bad);
    EXPECT_EQ(run.status, 2) << bad;
    EXPECT_TRUE(run.out.empty()) << bad;
  }
  EXPECT_EQ(Cli("export-ldif " + Q(dir / "missing/")).status, 1);
  const CliRun help = Cli("--help");
  EXPECT_NE(help.out.find("export-ldif ROOT [--all] [--ini=FILE]"), std::string::npos);
}

}  // namespace

namespace {

// Each entry's values joined by ';', one entry a line.
std::string Values(const store::TvCard& list) {
  std::string out;
  for (const store::TCardRec& e : list) {
    // Puts ';' before every value but the first, so an entry with values a and b gives "a;b".
    for (std::size_t i = 0; i < e.Values.size(); ++i) (out += i ? ";" : "") += std::string(e.Values[i]);
    out += '\n';
  }
  return out;
}

TEST_F(ExchangeCli, LdifExportImportsIntoAnEmptyBookWithEveryList) {
  const std::string other = dir / "other/";
  std::filesystem::create_directories(other + "Top");
  const std::string ldif = dir / "out.ldif";
  ASSERT_EQ(testsupport::RunShell(std::string(Q7_CLI_PATH) + " export-ldif " + Q(Root()) + " --all > " + Q(ldif)).status, 0);
  // Template 8 reads the LDIF just written, and with it every list.
  const CliRun run = Cli("import " + Q(other) + " --template=8 " + Q(ldif));
  ASSERT_EQ(run.status, 0) << run.err;
  // "(New Imported)", Friends, Work and Work/Tokyo; nothing left out or lost.
  EXPECT_EQ(run.err, "3 cards and 4 groups added\n");

  testsupport::ScriptedDialogs d;
  store::TAllList was, now;
  // Both books are loaded the same way, so their cards can be compared field by field.
  importtest::LoadBook(was, Root(), d);
  importtest::LoadBook(now, other, d);
  const auto lists = exchtest::Membership(now, "Top\\(New Imported)");
  // The group paths relative to the import folder in the new book equal those relative to Top in
  // the old one.
  EXPECT_EQ(lists, exchtest::Membership(was, "Top"));
  EXPECT_EQ(lists.at("hanako@example.jp"), (std::set<std::string>{"Friends", "Work\\Tokyo"}));
  ASSERT_EQ(now.Count(), was.Count());
  for (const store::TAddrRec* c : was.Cards()) {
    SCOPED_TRACE(c->PrefEmail);
    // Cards are matched by their preferred address.
    const store::TAddrRec* back = exchtest::Find(now, c->PrefEmail);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Values(back->FN), Values(c->FN));
    EXPECT_EQ(Values(back->N), Values(c->N));
    EXPECT_EQ(Values(back->Email), Values(c->Email));
    EXPECT_EQ(Values(back->Tel), Values(c->Tel));
    EXPECT_EQ(Values(back->Adr), Values(c->Adr));
    EXPECT_EQ(Values(back->Note), Values(c->Note));
    EXPECT_EQ(Values(back->URL), Values(c->URL));
    EXPECT_EQ(back->NickName, c->NickName);
  }
}

}  // namespace
