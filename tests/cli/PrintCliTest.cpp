// q7addr-cli print, run as a program: the PDF it writes, its page count under
// copies and ranges, its errors, and that the other commands never start Qt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/TextCodec.h"
#include "support/CliRun.h"

namespace {

using testsupport::CliRun;

CliRun Shell(const std::string& command) { return testsupport::RunShell(command); }
CliRun Cli(const std::string& args, const std::string& env = "") { return testsupport::RunCli(args, env); }
std::string Quote(const std::string& s) { return testsupport::ShellQuote(s); }

// Page objects of a PDF ("/Type /Page", not "/Type /Pages"); Qt writes
// them as plain dictionaries.
int PageCount(const std::string& pdf) {
  int n = 0;
  const std::string key = "/Type /Page";
  for (std::size_t at = pdf.find(key); at != std::string::npos; at = pdf.find(key, at + 1))
    if (at + key.size() >= pdf.size() || pdf[at + key.size()] != 's') ++n;
  return n;
}

// A build without Qt has no printing; its print command says so.
bool PrintBuilt() {
  static const bool built = [] {
    const CliRun r = Cli("print " + Quote(Q7_SAMPLE_BOOK_DIR) + " --pdf=/nonexistent/x.pdf");
    return r.err.find("has no printing") == std::string::npos;
  }();
  return built;
}

bool HaveTool(const char* tool) {
  return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

// One group of 130 cards: in the Simple layout 132 body lines (the group
// line, the cards, the rule) under 2 title lines: on A4 at 1200 dpi with 5 mm
// margins a page holds 65 lines, so 63, 63 and 6 body lines: three pages.
class PrintBook : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  void SetUp() override {
    if (!PrintBuilt()) GTEST_SKIP() << "built without Qt";
    std::string cards;
    for (int i = 0; i < 130; ++i) {
      char addr[32];
      std::snprintf(addr, sizeof addr, "user%03d@example.jp", i);
      // FN: 山田 (CP932)
      cards += "BEGIN:VCARD\r\nEMAIL;PREF:" + std::string(addr) + "\r\nFN:\x8e\x52\x93\x63 " + std::to_string(i) +
               "\r\nEND:VCARD\r\n";
    }
    testsupport::WriteBytes(dir / "book/Top/G/a.bab", cards);
    testsupport::WriteBytes(dir / "Simple.ini", "[Print]\r\nPrintForm=0\r\n");
  }
  std::string Print(const std::string& pdf, const std::string& options) {
    return "print " + Quote(dir / "book") + " --pdf=" + Quote(dir / pdf) + " --ini=" + Quote(dir / "Simple.ini") +
           " " + options;
  }
};

}  // namespace

TEST(PrintCli, PrintsTheSampleBookIntoAPdf) {
  if (!PrintBuilt()) GTEST_SKIP() << "built without Qt";
  testsupport::TempDir tmp;
  const CliRun r = Cli("print " + Quote(Q7_SAMPLE_BOOK_DIR) + " --pdf=" + Quote(tmp / "out.pdf"),
                       "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "");
  const std::string pdf = testsupport::ReadBytes(tmp / "out.pdf");
  ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
  EXPECT_EQ(PageCount(pdf), 1);
}

TEST_F(PrintBook, PagesCopiesAndRanges) {
  struct Case {
    const char* options;
    int pages;
  };
  for (const Case& c : {Case{"", 3}, Case{"--copies=2", 6}, Case{"--copies=2 --collate", 6},
                        Case{"--from=2 --to=2", 1}, Case{"--from=2", 2}, Case{"--to=1 --copies=3", 3},
                        // 150 %: 43 lines a page under 5 titles: 38, 38, 38, 18.
                        Case{"--format=Normal --section=Export", 4}}) {
    const CliRun r = Cli(Print("out.pdf", c.options));
    ASSERT_EQ(r.status, 0) << c.options << "\n" << r.err;
    EXPECT_EQ(PageCount(testsupport::ReadBytes(dir / "out.pdf")), c.pages) << c.options;
  }
}

TEST_F(PrintBook, PageTitlesFollowCollation) {
  if (!HaveTool("pdftotext")) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  for (const auto& [options, titles] :
       {std::pair<std::string, std::string>{"--copies=2 --collate", "123123"}, {"--copies=2", "112233"},
        {"--from=3", "3"}}) {
    ASSERT_EQ(Cli(Print("out.pdf", options)).status, 0);
    const CliRun text = Shell("pdftotext -enc UTF-8 " + Quote(dir / "out.pdf") + " -");
    std::string seen;
    for (std::size_t at = text.out.find("Page-"); at != std::string::npos; at = text.out.find("Page-", at + 1))
      seen += text.out[at + 5];
    EXPECT_EQ(seen, titles) << options;
    EXPECT_NE(text.out.find("user129@example.jp"), std::string::npos) << options;
  }
}

TEST_F(PrintBook, BadUsageAndFailures) {
  for (const char* options : {"--copies=0", "--from=x", "--from=3 --to=2", "--format=Wide", "--section=Other",
                              "--bogus", "--pdf="}) {
    const CliRun r = Cli(Print("bad.pdf", options));
    EXPECT_EQ(r.status, 2) << options;
    EXPECT_NE(r.err.find("(see q7addr-cli --help)"), std::string::npos) << options;
    EXPECT_FALSE(testsupport::Exists(dir / "bad.pdf")) << options;
  }
  EXPECT_EQ(Cli("print " + Quote(dir / "book")).status, 2);  // no --pdf

  // A folder that does not exist: the file error, nothing written.
  const CliRun nodir = Cli("print " + Quote(dir / "book") + " --pdf=" + Quote(dir / "no/such/out.pdf"));
  EXPECT_EQ(nodir.status, 1);
  EXPECT_NE(nodir.err.find("out.pdf\nFile create error"), std::string::npos) << nodir.err;

  // A range past the end prints nothing and leaves no file.
  const CliRun past = Cli(Print("past.pdf", "--from=9"));
  EXPECT_EQ(past.status, 1);
  EXPECT_FALSE(testsupport::Exists(dir / "past.pdf"));
  EXPECT_EQ(Cli("print " + Quote(dir / "nobook") + " --pdf=" + Quote(dir / "x.pdf")).status, 1);
}

TEST(PrintCli, NothingCheckedSaysNoPrintData) {
  if (!PrintBuilt()) GTEST_SKIP() << "built without Qt";
  testsupport::TempDir tmp;
  testsupport::WriteBytes(tmp / "book/Top/a.bab", "BEGIN:VCARD\r\nEMAIL;PREF:a@x\r\nEND:VCARD\r\n");
  const CliRun r = Cli("print " + Quote(tmp / "book") + " --pdf=" + Quote(tmp / "out.pdf"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "No Print Data !\n");
  EXPECT_FALSE(testsupport::Exists(tmp / "out.pdf"));
}

TEST(PrintCli, OtherCommandsNeverStartQt) {
  // A platform that does not exist would stop any Qt start-up at once.
  const CliRun r = Cli("tree " + Quote(Q7_SAMPLE_BOOK_DIR), "QT_QPA_PLATFORM=no-such-platform");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("\t"), std::string::npos);
}

namespace {

// Every kanji that also has a radical code point (U+2E80-U+2FDF) with the
// same look and that CP932 holds: a face sharing the glyph lets a PDF read
// the radical back, and a search for the name fails.
constexpr const char* kRadicalKanji =
    "一丨丶丿乙亅二亠人儿入八冂冖冫几凵刀力勹匕匚匸十卜卩厂厶又口囗土士夂夊夕大女子宀寸小尢尸屮山巛工己巾干幺广廴廾弋"
    "弓彡彳心戈手支攴文斗斤方无日曰月木欠止歹殳毋母比毛氏气水火爪父爻爿片牙牛犬玄玉瓜瓦甘生用田疋癶白皮皿目矛矢石示禾"
    "穴立竹米糸缶网羊羽老而耒耳聿肉臣自至臼舌舛舟艮色艸虍虫血行衣襾見角言谷豆豕豸貝赤走足身車辛辰邑酉釆里金長門阜隶隹"
    "雨靑非面革韋韭音頁風飛食首香馬骨高髟鬥鬯鬲鬼魚鳥鹵鹿麥麻黍黑黹黽鼎鼓鼠鼻齊齒龍龜龠";

// The names of the sample book, everyday names full of such kanji, and the
// kanji above three to a name (all UTF-8).
std::vector<std::string> JapaneseNames() {
  std::vector<std::string> names = {"山田 太郎", "鈴木 花子", "佐藤 一郎", "田中 美咲", "伊藤 健",   "小林 由美",
                                    "渡辺 直樹", "中村 愛",   "加藤 父",   "加藤 母",   "長谷川 長", "高木 大二",
                                    "石川 文子", "金子 竹男", "木村 月見", "土屋 光",   "小山 日向", "大西 門",
                                    "長 一",     "龍田 風香", "鳥羽 雨音", "黒田 米子", "青木 立夫", "村上 里子"};
  const std::string all = kRadicalKanji;
  for (std::size_t at = 0; at < all.size(); at += 9) names.push_back(all.substr(at, 9));  // 3 kanji, 3 bytes each
  return names;
}

}  // namespace

// The PDF's text layer gives every name back as written: what a viewer's
// search and copy read.
TEST(PrintCli, PdfTextLayerHoldsEveryJapaneseNameAsWritten) {
  if (!PrintBuilt()) GTEST_SKIP() << "built without Qt";
  if (!HaveTool("pdftotext")) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  testsupport::TempDir dir;
  const std::vector<std::string> names = JapaneseNames();
  std::string cards;
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::string fn;
    ASSERT_TRUE(plat::text::Utf8ToCp932Strict(names[i], fn)) << names[i];
    cards += "BEGIN:VCARD\r\nEMAIL;PREF:n" + std::to_string(i) + "@example.jp\r\nFN:" + fn + "\r\nEND:VCARD\r\n";
  }
  testsupport::WriteBytes(dir / "book/Top/G/a.bab", cards);
  testsupport::WriteBytes(dir / "Simple.ini", "[Print]\r\nPrintForm=0\r\n");
  const CliRun r = Cli("print " + Quote(dir / "book") + " --pdf=" + Quote(dir / "out.pdf") + " --ini=" +
                       Quote(dir / "Simple.ini"));
  ASSERT_EQ(r.status, 0) << r.err;
  const CliRun text = Shell("pdftotext -enc UTF-8 " + Quote(dir / "out.pdf") + " -");
  ASSERT_EQ(text.status, 0) << text.err;
  std::size_t found = 0;
  for (const std::string& name : names) {
    const bool hit = text.out.find(name) != std::string::npos;
    found += hit;
    EXPECT_TRUE(hit) << name;
  }
  EXPECT_EQ(found, names.size());
  // No look-alike radical (U+2E80-U+2FDF: E2 BA 80 to E2 BF 9F) at all.
  for (std::size_t at = text.out.find("\xE2"); at != std::string::npos; at = text.out.find("\xE2", at + 1)) {
    const unsigned char second = static_cast<unsigned char>(text.out[at + 1]);
    EXPECT_FALSE(second >= 0xBA && second <= 0xBF) << "radical at byte " << at;
  }
}

// A note's line break continues the note on the next line of the page, so
// the words on either side stay apart.
TEST(PrintCli, NoteLinesStayApartInThePdf) {
  if (!PrintBuilt()) GTEST_SKIP() << "built without Qt";
  if (!HaveTool("pdftotext")) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  testsupport::TempDir dir;
  testsupport::WriteBytes(dir / "book/Top/G/a.bab",
                          "BEGIN:VCARD\r\nEMAIL;PREF:a@example.jp\r\nFN:Ann\r\n"
                          "NOTE;ENCODING=QUOTED-PRINTABLE:met=20at=0D=0Aconference\r\nEND:VCARD\r\n");
  const CliRun r = Cli("print " + Quote(dir / "book") + " --pdf=" + Quote(dir / "out.pdf"));
  ASSERT_EQ(r.status, 0) << r.err;
  const CliRun text = Shell("pdftotext -layout -enc UTF-8 " + Quote(dir / "out.pdf") + " -");
  const std::size_t first = text.out.find("met at");
  const std::size_t second = text.out.find("conference");
  ASSERT_NE(first, std::string::npos) << text.out;
  ASSERT_NE(second, std::string::npos) << text.out;
  // On the next line, in the same column.
  const std::size_t lineEnd = text.out.find('\n', first);
  ASSERT_LT(lineEnd, second);
  EXPECT_EQ(text.out.find('\n', lineEnd + 1), text.out.find('\n', second)) << text.out;
  EXPECT_EQ(first - text.out.rfind('\n', first), second - lineEnd) << text.out;
}
