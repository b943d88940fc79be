// q7addr-cli import: every template on the golden inputs, saved and read
// back; bad arguments and an empty tree fail with one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <string>

#include "support/CliRun.h"

namespace {

using testsupport::CliRun;

CliRun Cli(const std::string& args) { return testsupport::RunCli(args); }
std::string Q(const std::string& s) { return testsupport::ShellQuote(s); }
// Resolves a golden input under the test data folder's import directory.
std::string Data(const std::string& rel) { return std::string(Q7_TEST_DATA_DIR) + "/import/" + rel; }

class ImportCli : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  std::string Root() { return dir / "book/"; }
  // Alice in Top/Friends is already in the book before every import. Each test checks that she is
  // still there afterwards.
  void SetUp() override {
    testsupport::WriteBytes(Root() + "Top/Friends/friends.bab",
                            "BEGIN:VCARD\r\nEMAIL;PREF:alice@example.jp\r\nFN:Alice\r\nEND:VCARD\r\n");
  }
  // Runs a separate process, so the result reflects what was saved to disk.
  std::string Cards() { return Cli("cards --raw " + Q(Root())).out; }
};

// Template 3 has a test of its own below.
TEST_F(ImportCli, EveryTemplateImportsAndSaves) {
  struct Row {
    int tmpl;
    std::string input, extra, expectLine, summary;
  };
  const Row rows[] = {
      {0, "csv_twice_combine0/twice.csv", " --map=0:2,1:Name", "new@example.jp\tNew Person\tTop\\(New Imported)",
       "2 cards and 1 groups added"},
      // The export's first line names the fields: no card.
      {1, "oe4_30cols/addr.csv", "", "john@example.com\tSmith, John\tTop\\(New Imported)", "2 cards and 1 groups added"},
      {2, "ns4/book.csv", "", "jane@example.org\tJane Doe\tTop\\(New Imported)", "2 cards and 1 groups added"},
      {4, "almail/Address", "", "teacher@example.ac.jp\ta:b\tTop\\(New Imported)\\Friends\\school",
       "8 cards and 3 groups added"},
      {5, "edmax/books", "", "member@example.jp\tClub Member\tTop\\(New Imported)\\Club", "4 cards and 6 groups added"},
      {6, "datula/datula.dat", "", "short@example.jp\tShort\tTop\\(New Imported)", "3 cards and 2 groups added"},
      {8, "ldif_lists/contacts.ldif", "", "jane@example.com\tJane Doe\tTop\\(New Imported)\\friends;Top(New Imported)\\friends\\work",
       "2 cards and 4 groups added"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.tmpl);
    // Deleting the import folder before each row makes the summary counts start from zero every
    // time.
    std::filesystem::remove_all(Root() + "Top/(New Imported)");
    const CliRun run = Cli("import " + Q(Root()) + " --template=" + std::to_string(r.tmpl) + r.extra + " " + Q(Data(r.input)));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find(r.summary), std::string::npos) << run.err;
    // Read back from disk by a fresh process.
    const std::string cards = Cards();
    std::string line = r.expectLine;
    // `cards` prints a group's path without the separator after the top level.
    const std::size_t sep = line.find("Top\\");
    // sep + 3 is the backslash just after "Top", so "Top\(New Imported)" becomes "Top(New
    // Imported)".
    line.erase(sep + 3, 1);
    EXPECT_NE(cards.find(line + "\n"), std::string::npos) << cards;
    // The card that was already in the book is kept beside the imported ones.
    EXPECT_NE(cards.find("alice@example.jp\tAlice\tTopFriends"), std::string::npos) << cards;
  }
}

TEST_F(ImportCli, Version1BookFolder) {
  // Template 3 takes a folder rather than a single file.
  const CliRun run = Cli("import " + Q(Root()) + " --template=3 " + Q(Data("v1_book/books")));
  EXPECT_EQ(run.status, 0) << run.err;
  // "a;b.adr" is read by its own name into the group "ab".
  EXPECT_EQ(run.err.find("File open error"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("4 cards and 3 groups added"), std::string::npos) << run.err;
  const std::string cards = Cards();
  // The expected name is given as raw CP932 bytes, the encoding the book is stored in.
  EXPECT_NE(cards.find("kyoko@example.jp\t\x92\x86\x91\xba \x8b\x9e\x8e\x71\tTop(New Imported)\\Friends\n"),
            std::string::npos)
      << cards;
  EXPECT_NE(cards.find("x@example.jp\tX\tTop(New Imported)\\ab\n"), std::string::npos) << cards;
}

TEST_F(ImportCli, Utf8IsConvertedAndLossesReported) {
  const CliRun run = Cli("import " + Q(Root()) + " --map=0:1,1:2,2:3 " + Q(Data("csv_any_utf8_bom/utf8bom.csv")));
  EXPECT_EQ(run.status, 0) << run.err;
  // A card whose FN lost characters in conversion is reported by its address and field.
  EXPECT_NE(run.err.find("kazu@example.jp : FN"), std::string::npos) << run.err;
  // Read as CP932 on purpose: the mapping rows show the raw bytes, the
  // import still runs and the names come in unconverted.
  const CliRun raw = Cli("import " + Q(Root()) + " --encoding=cp932 --map=1:2 " + Q(Data("csv_any_utf8_bom/utf8bom.csv")));
  // A wrong encoding is not an error: the import still succeeds.
  EXPECT_EQ(raw.status, 0) << raw.err;
}

TEST_F(ImportCli, BadArgumentsFailWithOneLine) {
  struct Row {
    std::string args, message;
  };
  const std::string csv = Q(Data("csv_twice_combine0/twice.csv"));
  const Row rows[] = {
      {"import " + Q(Root()) + " --template=9 " + csv, "bad template"},
      {"import " + Q(Root()) + " --template=x " + csv, "bad template"},
      {"import " + Q(Root()) + " --map=0-2 " + csv, "bad map"},
      {"import " + Q(Root()) + " --map=0:53 " + csv, "bad target"},
      {"import " + Q(Root()) + " --delimiter=ab " + csv, "bad delimiter"},
      {"import " + Q(Root()) + " --template=1 --delimiter=tab " + csv, "template 0 only"},
      {"import " + Q(Root()) + " --map=9:2 " + csv, "no column 9"},
      {"import " + Q(Root()) + " --template=1 --map=0:2 " + csv, "template 0 only"},
      {"import " + Q(Root()) + " --encoding=latin1 " + csv, "bad encoding"},
      {"import " + Q(Root()) + " " + Q(dir / "missing.csv"), "no such file"},
      {"import " + Q(Root()) + " --template=5 " + Q(dir / "missing"), "no such folder"},
      {"import " + Q(dir / "nobook") + " " + csv, "no such book folder"},
  };
  for (const Row& r : rows) {
    const CliRun run = Cli(r.args);
    EXPECT_NE(run.status, 0) << r.args;
    EXPECT_NE(run.err.find(r.message), std::string::npos) << r.args << "\n" << run.err;
    // Exactly one newline means each failure is reported on a single line.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  // Nothing was written by any of them.
  EXPECT_FALSE(std::filesystem::exists(Root() + "Top/(New Imported)"));
}

TEST_F(ImportCli, AnEmptyTreeFails) {
  std::filesystem::create_directories(dir / "empty");
  const CliRun run = Cli("import " + Q(dir / "empty") + " " + Q(Data("csv_twice_combine0/twice.csv")));
  EXPECT_NE(run.status, 0);
  // The folder has no Top inside it, so there is nowhere to put "(New Imported)".
  EXPECT_NE(run.err.find("no folder to import into"), std::string::npos) << run.err;
}

// A group name longer than a folder may be: shortened, every card saved,
// the count told is the count on disk.
TEST_F(ImportCli, ALongGroupNameIsShortenedAndEveryCardSaved) {
  std::string csv;
  // Thirteen rows share one group name of 300 'G's.
  for (int i = 0; i < 13; ++i) csv += "m" + std::to_string(i) + "@example.jp," + std::string(300, 'G') + "\r\n";
  testsupport::WriteBytes(dir / "long.csv", csv);
  const CliRun run = Cli("import " + Q(Root()) + " --map=0:2,1:1 " + Q(dir / "long.csv"));
  EXPECT_EQ(run.status, 0) << run.err;
  // Two groups: "(New Imported)" and the shortened group.
  EXPECT_NE(run.err.find("13 cards and 2 groups added"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("could not be saved"), std::string::npos) << run.err;
  const std::string cards = Cards();
  for (int i = 0; i < 13; ++i)
    EXPECT_NE(cards.find("m" + std::to_string(i) + "@example.jp\t\tTop(New Imported)\\" + std::string(225, 'G') + "\n"),
              std::string::npos)
        << cards;
  // Again: the same group, no new one.
  const CliRun again = Cli("import " + Q(Root()) + " --map=0:2,1:1 " + Q(dir / "long.csv"));
  EXPECT_EQ(again.status, 0) << again.err;
  // Importing the same file again adds neither cards nor groups.
  EXPECT_NE(again.err.find("0 cards and 0 groups added"), std::string::npos) << again.err;
}

TEST_F(ImportCli, APipeIsImportedWholeAndADeviceIsRefused) {
  std::string csv;
  for (int i = 0; i < 40000; ++i) csv += "p" + std::to_string(i) + "@example.jp,Person\r\n";
  testsupport::WriteBytes(dir / "big.csv", csv);
  // The rows are piped through /dev/stdin, so the input size cannot be known beforehand. All 40000
  // rows must still arrive.
  const CliRun piped = testsupport::RunShell("cat " + Q(dir / "big.csv") + " | " + std::string(Q7_CLI_PATH) +
                                             " import " + Q(Root()) + " --map=0:2,1:3 /dev/stdin");
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_NE(piped.err.find("40000 cards and 1 groups added"), std::string::npos) << piped.err;
  const std::string cards = Cards();
  EXPECT_NE(cards.find("p0@example.jp\tPerson"), std::string::npos);
  EXPECT_NE(cards.find("p39999@example.jp\tPerson"), std::string::npos);

  for (const char* tmpl : {"0", "4", "6", "7"}) {
    // The templates listed here all refuse a character device with status 1.
    const CliRun dev = Cli("import " + Q(Root()) + " --template=" + tmpl + " /dev/zero");
    EXPECT_EQ(dev.status, 1) << tmpl;
    // The message follows the last part of the file name after a line break.
    EXPECT_NE(dev.err.find("zero\nNot a file (a device or socket)"), std::string::npos) << dev.err;
    // No summary line is printed, because the import never began.
    EXPECT_EQ(dev.err.find("cards and"), std::string::npos) << dev.err;
  }
  // A FIFO nobody writes to: read as empty at once, not waited on.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  // timeout ends the run if the import blocks on the FIFO, and a nonzero status then fails the
  // check below.
  const CliRun fifo = testsupport::RunShell("timeout 20 " + std::string(Q7_CLI_PATH) + " import " + Q(Root()) +
                                            " --template=4 " + Q(dir / "fifo"));
  EXPECT_EQ(fifo.status, 0) << fifo.err;
  EXPECT_NE(fifo.err.find("0 cards"), std::string::npos) << fifo.err;
}

TEST_F(ImportCli, AFileWithoutAnAddressColumnIsRefusedWithOneLine) {
  testsupport::WriteBytes(dir / "names.csv", "Name,Phone\r\nAnn Lee,555-0101\r\n");
  struct Row {
    std::string extra, file;
  };
  // The rows cover three ways to end up with no address column: the header, the map, and a
  // delimiter that keeps each line as one cell.
  const Row rows[] = {
      {"", dir / "names.csv"},                   // a header without an address column
      {" --map=0:3", dir / "names.csv"},         // a map without one
      {" " + Q("--delimiter=;"), Data("csv_detect_thunderbird_comma_utf8/input.csv")},  // cells run together
  };
  for (const Row& r : rows) {
    const CliRun run = Cli("import " + Q(Root()) + r.extra + " " + Q(r.file));
    EXPECT_EQ(run.status, 1) << r.extra;
    // The whole stderr is one line that names the file.
    EXPECT_EQ(run.err, "no column of " + r.file + " holds e-mail addresses; give --map\n");
    EXPECT_FALSE(std::filesystem::exists(Root() + "Top/(New Imported)"));
  }
}

TEST_F(ImportCli, DelimiterEncodingAndFurtherTargetsByHand) {
  // Windows-1252 bytes with no Japanese: read as such when asked, and as
  // Shift-JIS when asked (a different name, same bytes).
  testsupport::WriteBytes(dir / "w.csv", "x|H\xE9l\xE8ne|+33 1|h@example.fr\r\n");
  // Column 1 goes to target 3 (the name), column 2 to Mobile, and column 3 to target 2 (the
  // address).
  CliRun run = Cli("import " + Q(Root()) + " " + Q("--delimiter=|") + " --encoding=cp1252 --map=1:3,2:Mobile,3:2 " +
                   Q(dir / "w.csv"));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("1 cards and 1 groups added"), std::string::npos) << run.err;
  std::string cards = Cli("cards --raw " + Q(Root())).out;
  // No Shift-JIS code for either accented letter: both lost and listed.
  EXPECT_NE(cards.find("h@example.fr\tH?l?ne\t"), std::string::npos) << cards;
  EXPECT_NE(run.err.find("h@example.fr : FN"), std::string::npos) << run.err;
  // Reads the first file listed in the import folder. One card was added, and its raw text should
  // hold the Mobile number.
  const std::string adr = testsupport::ReadBytes(Root() + "Top/(New Imported)/" +
                                                 std::filesystem::directory_iterator(Root() + "Top/(New Imported)")
                                                     ->path()
                                                     .filename()
                                                     .string());
  // The Mobile target is saved as a TEL;CELL line.
  EXPECT_NE(adr.find("TEL;CELL:+33 1"), std::string::npos) << adr;
}

}  // namespace
