// The exchange round trips: a book exported as vCard (3.0 and 4.0) or CSV
// (CP932 and UTF-8) and imported into an empty book gives back the values
// and groups the format can carry; exporting never touches the address
// files; a real third-party parser reads the vCard export.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "exchange/ExchangeTestSupport.h"
#include "exchange/ExportFiles.h"
#include "store/Save.h"
#include "support/CliRun.h"

namespace {

using exchtest::Find;
using exchtest::J;

// Before each test, the fixture writes the shared test book, loads it and runs CheckAll on it.
// Each test then exports from this book and imports into a fresh one.
class RoundTrip : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  testsupport::ScriptedDialogs d;
  store::TAllList book;

  void SetUp() override {
    exchtest::WriteBook(dir / "book/");
    importtest::LoadBook(book, dir / "book/", d);
    store::CheckAll(book, true);
  }

  // Export hands the open writer to the callback and returns the file's path, not its bytes,
  // because Import takes a path.
  std::string Export(const std::function<void(plat::TextWriter&)>& write, const std::string& name) {
    plat::TextWriter out;
    EXPECT_TRUE(out.Create(dir / name));
    write(out);
    EXPECT_TRUE(out.Close());
    return dir / name;
  }

  // Imports file into a fresh book with only the top-level folder Top.
  void Import(store::TAllList& fresh, int tmpl, const std::string& file) {
    // The Top folder must exist before LoadBook, so that the fresh book has the folder the import
    // fills.
    std::filesystem::create_directories(dir / "fresh/Top");
    importtest::LoadBook(fresh, dir / "fresh/", d);
    imp::TImportForm form;
    form.Init(fresh, d);
    form.Template = tmpl;
    form.SetTemplateMode();
    form.FileChosen(file);
    // Only template 0, the CSV column mode, maps columns. Column i goes to target i + 1 for the
    // first kTargetCount - 1 columns, and the vCard template 7 needs no mapping.
    for (int i = 0; tmpl == 0 && i + 1 < imp::kTargetCount; ++i) ASSERT_TRUE(form.MapColumn(i, i + 1));
    form.ExectClick();
    // An enabled option panel together with empty skip and loss reports shows that no card was
    // skipped and no value lost.
    ASSERT_TRUE(form.OptionPnlEnabled);
    EXPECT_TRUE(form.SkipReport.empty());
    EXPECT_TRUE(form.LossReport.empty());
  }
};

TEST_F(RoundTrip, VcardBringsBackEveryCardAndItsGroups) {
  for (exch::VcardVersion v : {exch::VcardVersion::V30, exch::VcardVersion::V40}) {
    SCOPED_TRACE(v == exch::VcardVersion::V30 ? "3.0" : "4.0");
    // With false, the three cards of the test book are exported.
    const auto cards = exch::CardsToExport(book, false);
    ASSERT_EQ(cards.size(), 3u);
    const std::string file =
        Export([&](plat::TextWriter& out) { exch::WriteVcardFile(book, cards, v, out); }, "out.vcf");
    store::TAllList fresh;
    Import(fresh, 7, file);
    ASSERT_EQ(fresh.Count(), book.Count());
    for (const store::TAddrRec* want : book.Cards()) {
      SCOPED_TRACE(want->PrefEmail);
      const store::TAddrRec* got = Find(fresh, want->PrefEmail);
      ASSERT_TRUE(got);
      EXPECT_EQ(got->Email, want->Email);
      EXPECT_EQ(got->FN, want->FN);
      // Only 3.0 makes up N for a card that has none, so in 4.0 an empty N must come back empty.
      if (want->N.empty() && v == exch::VcardVersion::V30) {
        // 3.0 requires N: the export made one of the name.
        ASSERT_EQ(got->N.size(), 1u);
        EXPECT_EQ(got->N.front().Values.front(), store::GetValue(want->FN, ""));
      } else {
        EXPECT_EQ(got->N, want->N);
      }
      EXPECT_EQ(got->Note, want->Note);
      EXPECT_EQ(got->Tel, want->Tel);
      EXPECT_EQ(got->Adr, want->Adr);
      EXPECT_EQ(got->NickName, want->NickName);
      EXPECT_EQ(got->URL, want->URL);
      EXPECT_EQ(got->Key, want->Key);
      EXPECT_EQ(got->BDay, want->BDay);
    }
    // Imported cards land under "Top\\(New Imported)", and their grouping there must match the
    // original grouping under Top.
    EXPECT_EQ(exchtest::Membership(fresh, "Top\\(New Imported)"), exchtest::Membership(book, "Top"));
    // The fresh folder is removed so that the next version imports into an empty book again.
    std::filesystem::remove_all(dir / "fresh");
  }
}

// 300 generated cards of the kinds of text that need escaping, folding and
// conversion: Japanese names (trail bytes '\\' and '|' among them), notes
// with CR LF, commas, quotes, semicolons, backslashes and leading spaces,
// kept lines of other properties with a CHARSET label. Not kept by vCard:
// that label itself (the values come back as the CP932 they were), spaces
// around a telephone number or address, and parameters of N, NOTE and BDAY.
TEST_F(RoundTrip, GeneratedCardsComeBackValueForValue) {
  const std::vector<std::string> family = {
      "\x8e\x52\x93\x63",              // 山田
      "\x8d\xb2\x93\xa1",              // 佐藤
      "\x94\x5c\x93\x6f",              // 能登 (能 ends with '\\')
      "\x95\x5c",                      // 表 (ends with '\\')
      "O'Neil, \"Jr.\"; \\ Esq",       // ASCII marks
  };
  const std::vector<std::string> given = {
      "\x89\xd4\x8e\x71",              // 花子
      "\x83\x5c\x83\x89",              // ソラ (ソ ends with '\\')
      "\x83\x7c\x83\x7c",              // ポポ (ポ ends with '|')
      "  \x91\xbe\x98\x59",            // two spaces, 太郎
  };
  const std::string line1 = "\x88\xea\x8d\x73\x96\xda";  // 一行目
  const std::string line2 = "\x93\xf1\x8d\x73\x96\xda";  // 二行目
  const std::string kaisha = "\x8a\x94\x8e\xae\x89\xef\x8e\xd0";  // 株式会社
  const std::string hyo = "\x95\x5c";                             // 表
  constexpr int kCards = 300;
  std::string bab;
  // The remainders vary each card independently. For example, i = 6 takes family[1] and given[(6 /
  // 5) % 4] = given[1]. It gets the indented note (6 % 3 == 0), but 6 % 7 == 6 drops the note, so
  // the card has none. It has no fax (even), no address (6 % 6 != 1) and no URL. With 5 family and
  // 4 given names, the name pairs repeat every 20 cards.
  for (int i = 0; i < kCards; ++i) {
    const std::string n = std::to_string(i);
    store::TAddrRec c;
    c.PrefEmail = "gen" + n + "@example.jp";
    if (i % 4 == 0) c.Email.push_back(store::TCardRec{"HOME", {"home" + n + "@example.jp"}});
    const std::string& fam = family[i % family.size()];
    const std::string& giv = given[(i / family.size()) % given.size()];
    // Every ninth card starts its FN with three blanks, which must survive the round trip.
    c.FN.push_back(store::TCardRec{"", {(i % 9 == 0 ? "   " : "") + fam + " " + giv}});
    c.N.push_back(store::TCardRec{"", {fam, giv}});
    std::string note = line1 + "\r\n" + line2 + ", with; marks \\ and \"quotes\" " + n;
    if (i % 3 == 0) note = "  " + note + "\r\n  indented " + hyo;
    if (i % 5 == 0) note += "\r\n\r\n,;\\\\n\"\"";
    if (i % 7 != 6) c.Note.push_back(store::TCardRec{"", {note}});
    c.Tel.push_back(store::TCardRec{"WORK", {"03-1234-" + n}});
    if (i % 2) c.Tel.push_back(store::TCardRec{"HOME;FAX", {"045-000-" + n}});
    if (i % 6 == 1)
      c.Adr.push_back(store::TCardRec{
          "HOME", {"100-0005", "\x93\xfa\x96\x7b", "\x93\x8c\x8b\x9e\x93\x73", "\x90\xe7\x91\xe3\x93\x63\x8b\xe6",
                   "1-1, \\ " + n, "", ""}});  // 日本, 東京都, 千代田区
    if (i % 8 == 0) c.NickName = "\x82\xcd\x82\xc8" + n;  // はな
    if (i % 10 == 0) c.URL.push_back(store::TCardRec{"", {"https://example.jp/?a=1,b=2;c=" + n}});
    store::TOtherRec org;
    org.Name = "ORG";
    org.Values.push_back(kaisha + " " + n);
    c.Other.push_back(org);
    store::TOtherRec foo;
    foo.Name = "X-FOO";
    // Odd cards label X-FOO with one CHARSET spelling and even cards with another. Both labels
    // must vanish from the export, and the values must come back unchanged.
    foo.Params = i % 2 ? "CHARSET=SHIFT_JIS" : "CHARSET=X-SJIS";
    foo.Values.push_back(hyo + giv + ", " + n);
    c.Other.push_back(foo);
    // All cards are concatenated into one address file under Top/Gen, which LoadBook then reads as
    // the generated book.
    bab += store::CardToBytes(c);
  }
  testsupport::WriteBytes(dir / "gen/Top/Gen/gen.bab", bab);
  store::TAllList gen;
  importtest::LoadBook(gen, dir / "gen/", d);
  store::CheckAll(gen, true);
  ASSERT_EQ(gen.Count(), static_cast<std::size_t>(kCards));
  const auto cards = exch::CardsToExport(gen, false);
  for (exch::VcardVersion v : {exch::VcardVersion::V30, exch::VcardVersion::V40}) {
    SCOPED_TRACE(v == exch::VcardVersion::V30 ? "3.0" : "4.0");
    const std::string file =
        Export([&](plat::TextWriter& out) { exch::WriteVcardFile(gen, cards, v, out); }, "gen.vcf");
    const std::string bytes = testsupport::ReadBytes(file);
    // No CHARSET parameter may appear anywhere in the export, in either version.
    EXPECT_EQ(bytes.find("CHARSET"), std::string::npos);
    store::TAllList fresh;
    Import(fresh, 7, file);
    ASSERT_EQ(fresh.Count(), gen.Count());
    for (const store::TAddrRec* want : gen.Cards()) {
      SCOPED_TRACE(want->PrefEmail);
      const store::TAddrRec* got = Find(fresh, want->PrefEmail);
      ASSERT_TRUE(got);
      EXPECT_EQ(got->Email, want->Email);
      EXPECT_EQ(got->FN, want->FN);
      EXPECT_EQ(got->N, want->N);
      EXPECT_EQ(got->Note, want->Note);
      EXPECT_EQ(got->NickName, want->NickName);
      EXPECT_EQ(got->Tel, want->Tel);
      EXPECT_EQ(got->Adr, want->Adr);
      EXPECT_EQ(got->URL, want->URL);
      ASSERT_EQ(got->Other.size(), want->Other.size());
      for (std::size_t k = 0; k < want->Other.size(); ++k) {
        EXPECT_EQ(got->Other[k].Name, want->Other[k].Name);
        EXPECT_EQ(got->Other[k].Values, want->Other[k].Values);
        // Params of every other line come back empty, since the only parameter given was the
        // CHARSET label, which the export drops.
        EXPECT_EQ(got->Other[k].Params, "");
      }
    }
    std::filesystem::remove_all(dir / "fresh");
  }
}

TEST_F(RoundTrip, CsvBringsBackTheFieldsOfItsColumns) {
  for (exch::CsvEncoding e : {exch::CsvEncoding::Cp932, exch::CsvEncoding::Utf8}) {
    SCOPED_TRACE(e == exch::CsvEncoding::Utf8 ? "utf-8" : "cp932");
    const auto cards = exch::CardsToExport(book, true);
    const std::string file =
        Export([&](plat::TextWriter& out) { exch::WriteCsvFile(book, cards, e, out); }, "out.csv");
    const std::string bytes = testsupport::ReadBytes(file);
    // Only the UTF-8 export begins with a byte order mark.
    EXPECT_EQ(bytes.compare(0, 3, "\xEF\xBB\xBF") == 0, e == exch::CsvEncoding::Utf8);
    store::TAllList fresh;
    Import(fresh, 0, file);
    // The counts are equal only if the import takes the header line for no card.
    ASSERT_EQ(fresh.Count(), book.Count());  // the header line is no card
    for (const store::TAddrRec* want : book.Cards()) {
      SCOPED_TRACE(want->PrefEmail);
      const store::TAddrRec* got = Find(fresh, want->PrefEmail);
      ASSERT_TRUE(got);
      // A column each: the first of every list.
      EXPECT_EQ(exch::CsvLine(exch::CsvFields(*got, "")), exch::CsvLine(exch::CsvFields(*want, "")));
    }
    const store::TAddrRec* hanako = Find(fresh, "hanako@example.jp");
    EXPECT_EQ(store::GetValue(hanako->Note, ""), J("一行目\r\n二行目, with; marks \\ and \"quotes\""));
    EXPECT_EQ(hanako->NickName, J("はな"));
    // Every group of each card comes back (the further ones from their own
    // columns).
    const auto m = exchtest::Membership(fresh, "Top\\(New Imported)");
    // hanako's two groups and taro's one group come back, the nested group keeping its '\\' path.
    EXPECT_EQ(m.at("hanako@example.jp"), (std::set<std::string>{"Friends", "Work\\Tokyo"}));
    EXPECT_EQ(m.at("taro@example.com"), std::set<std::string>{"Work"});
    std::filesystem::remove_all(dir / "fresh");
  }
}

TEST_F(RoundTrip, ExportingNeverChangesTheAddressFiles) {
  // A group is saved first so that the book also holds a file the program itself wrote. The bytes
  // of every regular file are then taken by path before and after both exports.
  ASSERT_TRUE(store::SaveGroup(book, book.Nodes.Node(1)));  // a file written by the program
  std::map<std::string, std::string> before;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir / "book"))
    if (e.is_regular_file()) before[e.path().string()] = testsupport::ReadBytes(e.path().string());
  const auto cards = exch::CardsToExport(book, true);
  Export([&](plat::TextWriter& out) { exch::WriteVcardFile(book, cards, exch::VcardVersion::V40, out); }, "a.vcf");
  Export([&](plat::TextWriter& out) { exch::WriteCsvFile(book, cards, exch::CsvEncoding::Utf8, out); }, "a.csv");
  std::map<std::string, std::string> after;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir / "book"))
    if (e.is_regular_file()) after[e.path().string()] = testsupport::ReadBytes(e.path().string());
  EXPECT_EQ(after, before);
}

// Debian's python3-vobject (scripts/install-deps) reads the export back.
TEST_F(RoundTrip, AnotherParserReadsTheVcardExport) {
  const auto cards = exch::CardsToExport(book, true);
  for (exch::VcardVersion v : {exch::VcardVersion::V30, exch::VcardVersion::V40}) {
    const std::string file = Export(
        [&](plat::TextWriter& out) { exch::WriteVcardFile(book, cards, v, out); }, "check.vcf");
    // The script prints one tab-separated line per card: FN, emails, telephones, notes with each
    // '\n' shown as '|', and each CATEGORIES value joined by ','.
    const std::string script = dir / "check.py";
    testsupport::WriteBytes(script,
                            "import sys, vobject\n"
                            "for c in vobject.readComponents(open(sys.argv[1], encoding='utf-8').read()):\n"
                            "    emails = [e.value for e in c.contents.get('email', [])]\n"
                            "    tels = [t.value for t in c.contents.get('tel', [])]\n"
                            "    notes = [n.value.replace('\\n', '|') for n in c.contents.get('note', [])]\n"
                            "    cats = [','.join(x.value) for x in c.contents.get('categories', [])]\n"
                            "    print(c.fn.value, emails, tels, notes, cats, sep='\\t')\n");
    // Both paths are shell-quoted because the temporary directory path goes straight into a shell
    // command.
    const testsupport::CliRun r =
        testsupport::RunShell("/usr/bin/python3 " + testsupport::ShellQuote(script) + " " + testsupport::ShellQuote(file));
    ASSERT_EQ(r.status, 0) << r.err;
    // One expected output serves both versions, so 3.0 and 4.0 must give the parser the same
    // values, in the book's card order.
    EXPECT_EQ(r.out,
              "Ann O'Neil, Jr.\t['ann@example.org']\t['070-1111-2222']\t[]\t['Friends']\n"
              "山田 花子\t['hanako@example.jp', 'hana@home.example.jp']\t['03-1234-5678', '03-1234-5679']\t"
              "['一行目|二行目, with; marks \\\\ and \"quotes\"']\t['Friends,Work\\\\Tokyo']\n"
              "佐藤 太郎\t['taro@example.com']\t['045-000-1111']\t['表示テスト']\t['Work']\n");
  }
}

}  // namespace

namespace {

// The CSV import reads a quoted field over line ends, as spreadsheet
// programs write notes; a quote inside a field opens nothing.
TEST(CsvMultiLine, QuotedFieldsGoOnOverLineEnds) {
  testsupport::TempDir dir;
  testsupport::ScriptedDialogs d;
  importtest::WriteSmallBook(dir / "book/");
  store::TAllList book;
  importtest::LoadBook(book, dir / "book/", d);
  testsupport::WriteBytes(dir / "in.csv",
                          "a@x.jp,\"line one\r\nline \"\"two\"\"\r\n\r\nline four\",Ann\r\n"
                          "b@x.jp,5\" disk,Bob\r\n"
                          "c@x.jp, \"spaced\" ,Cid\r\n");
  imp::TImportForm form;
  form.Init(book, d);
  form.Template = 0;
  form.FileChosen(dir / "in.csv");
  // Column 0 feeds the card's email, column 1 its note and column 2 its FN, as the checks below
  // read them.
  ASSERT_TRUE(form.MapColumn(0, 2));
  ASSERT_TRUE(form.MapColumn(1, 8));
  ASSERT_TRUE(form.MapColumn(2, 3));
  form.ExectClick();
  // Three cards show that the line ends inside the quoted field ended no record, and that the
  // stray quote in "5\" disk" opened no field.
  EXPECT_EQ(form.CardsAdded, 3);
  EXPECT_EQ(store::GetValue(exchtest::Find(book, "a@x.jp")->Note, ""), "line one\r\nline \"two\"\r\n\r\nline four");
  EXPECT_EQ(store::GetValue(exchtest::Find(book, "a@x.jp")->FN, ""), "Ann");
  EXPECT_EQ(store::GetValue(exchtest::Find(book, "b@x.jp")->Note, ""), "5\" disk");
  // A quoted field with blanks around it gives the text inside the quotes, without the blanks.
  EXPECT_EQ(store::GetValue(exchtest::Find(book, "c@x.jp")->Note, ""), "spaced");
}

}  // namespace
