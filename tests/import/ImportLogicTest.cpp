// The import dialog's logic and the readers' edge cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/ViewLogic.h"
#include "import/CsvImportLogic.h"
#include "import/ImportTestSupport.h"
#include "mainwin/LogicFixture.h"
#include "platform/Collate.h"

namespace {

using imp::Encoding;
using imp::TImportForm;

// SplitCsvLine fills an output vector, so returning it by value lets each table row below be
// compared with a single EXPECT_EQ.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> f;
  imp::SplitCsvLine(line, f);
  return f;
}

// ReadQuoted takes a leading quoted cell off the front of text, turning "ab""c" into ab"c and
// leaving ",x" behind. A text that does not open with a quote stays whole, and out is still
// cleared to empty even though it held ab"c before.
TEST(ImportCsvSplit, ReadQuotedJoinsDoubledQuotesAndLeavesTheRest) {
  std::string text = "\"ab\"\"c\",x";
  std::string out;
  imp::ReadQuoted(text, out);
  EXPECT_EQ(out, "ab\"c");
  EXPECT_EQ(text, ",x");
  text = "plain";
  imp::ReadQuoted(text, out);
  EXPECT_EQ(out, "");
  EXPECT_EQ(text, "plain");
}

// Blank lines give no fields at all, while a trailing comma gives a final empty field. Text after
// a closing quote is appended to the cell. A quote that never closes takes the rest of the line,
// commas included.
TEST(ImportCsvSplit, LinesSplitAsTheRulesSay) {
  struct Row {
    std::string line;
    std::vector<std::string> fields;
  };
  // In the row with quoted " x " followed by y z, the text after the quote is appended with its
  // outer spaces trimmed, so the cell becomes " x y z".
  const std::vector<Row> rows = {
      {"", {}},
      {" \t ", {}},
      {"a,b,", {"a", "b", ""}},
      {"\"word\"xy,z", {"wordxy", "z"}},
      // Spaces inside quotes are the cell's text; around them and in a cell
      // without quotes they go.
      {"\" a \", b ", {" a ", "b"}},
      {"\"  a b  \"", {"  a b  "}},
      {"  a  b  ,\t\"\"  ,  \" \"  ", {"a  b", "", " "}},
      {"\" x \" y z ,w", {" x y z", "w"}},
      {"\"line\r\n\",\"\r\n\"", {"line\r\n", "\r\n"}},
      {"\"un,terminated", {"un,terminated"}},
      {",,", {"", "", ""}},
      {"\"x\"\"y\",\"\"", {"x\"y", ""}},
      // "表" ends with the byte '\\'; "ソ" ends with '\\' too: nothing splits there.
      {"\x95\x5c,\x83\x5c", {"\x95\x5c", "\x83\x5c"}},
  };
  // Streaming the line as the failure message makes a mismatch name the row that broke.
  for (const Row& r : rows) EXPECT_EQ(Split(r.line), r.fields) << r.line;
}

// ApplyTarget picks the entry and component from a numeric target. Here 13 fills the fourth of
// seven components of a WORK address, and 10 fills the first component of that same entry.
TEST(ImportCsvSetters, ComponentsAndEntriesLandWhereTheTargetsSay) {
  store::TAddrRec c;
  imp::ApplyTarget(c, 13, "City");
  ASSERT_EQ(c.Adr.size(), 1u);
  EXPECT_EQ(c.Adr[0].Params, "WORK");
  EXPECT_EQ(c.Adr[0].Values.ToVector(), (std::vector<std::string>{"", "", "", "City", "", "", ""}));
  // A second component for an existing WORK entry reuses that entry instead of adding one, which
  // is why 21 alone makes Adr grow to two.
  imp::ApplyTarget(c, 10, "100-0001");  // the same WORK entry
  imp::ApplyTarget(c, 21, "200-0002");  // a HOME entry of its own
  ASSERT_EQ(c.Adr.size(), 2u);
  EXPECT_EQ(c.Adr[0].Values[0], "100-0001");
  EXPECT_EQ(c.Adr[1].Params, "HOME");

  // Target 17 writes the second value of an organisation entry and creates the empty first value.
  // Target 16 then fills that first value in the same entry.
  imp::ApplyTarget(c, 17, "Manager");  // position alone: an empty organisation first
  ASSERT_EQ(c.Other.size(), 1u);
  EXPECT_EQ(c.Other[0].Values.ToVector(), (std::vector<std::string>{"", "Manager"}));
  imp::ApplyTarget(c, 16, "Acme");
  ASSERT_EQ(c.Other.size(), 1u);
  EXPECT_EQ(c.Other[0].Values.ToVector(), (std::vector<std::string>{"Acme", "Manager"}));

  // Target 18 given twice appends a second Tel entry rather than overwriting the first, and that
  // second entry carries WORK. Target 19 adds a third entry with FAX.
  imp::ApplyTarget(c, 18, "1");
  imp::ApplyTarget(c, 18, "2");
  imp::ApplyTarget(c, 19, "3");
  ASSERT_EQ(c.Tel.size(), 3u);
  EXPECT_EQ(c.Tel[0].Values[0], "1");
  EXPECT_EQ(c.Tel[1].Values[0], "2");
  EXPECT_EQ(c.Tel[1].Params, "WORK");
  EXPECT_EQ(c.Tel[2].Params, "FAX");

  // Targets 5 and 4 share N[0]: whichever arrives first creates both values, and the later one
  // fills its own slot.
  imp::ApplyTarget(c, 5, "Given");  // first name: family name left empty
  EXPECT_EQ(c.N[0].Values.ToVector(), (std::vector<std::string>{"", "Given"}));
  imp::ApplyTarget(c, 4, "Family");
  EXPECT_EQ(c.N[0].Values.ToVector(), (std::vector<std::string>{"Family", "Given"}));
  // Target 7 is stored among Other under TITLE, so it is read back through GetOtherValue.
  imp::ApplyTarget(c, 7, "Dr.");
  EXPECT_EQ(store::GetOtherValue(c.Other, "TITLE", ""), "Dr.");
}

// CR LF, lone LF and lone CR each end one line, and "\r\n\r\n" yields one empty line. The 0x1A
// byte ends reading, so "ignored" never comes out.
TEST(ImportText, EveryLineEndReadsAndEndOfFileByteStops) {
  imp::ImportFile f;
  f.OpenBytes("a\r\nb\nc\rd\r\n\r\ne\x1a" "ignored\r\n", Encoding::Cp932);
  std::vector<std::string> lines;
  std::string l;
  while (f.ReadLine(l)) lines.push_back(l);
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d", "", "e"}));
  // A byte-order mark is dropped even when Shift-JIS is forced.
  f.OpenBytes("\xEF\xBB\xBF" "abc", Encoding::Cp932);
  // The object was reopened on new bytes and reads from their start. The BOM literal above is
  // split from "abc" because a, b and c are hex digits that would otherwise extend the \xBF
  // escape.
  ASSERT_TRUE(f.ReadLine(l));
  EXPECT_EQ(l, "abc");
  EXPECT_FALSE(f.ReadLine(l));
}

// With 65535 x's, the CR lands at byte 65535, the last byte of the first 64 KiB, and the LF starts
// the next block. Reading must still give one line of 65535 and no empty line after it.
TEST(ImportText, ChunkBoundariesAndHugeLinesReadWhole) {
  testsupport::TempDir tmp;
  // A CR LF split across the 64 KiB read boundary, then a 10 MB line.
  std::string bytes(65535, 'x');
  bytes += "\r\nnext\n";
  bytes += std::string(10 * 1024 * 1024, 'y');
  bytes += "\nend";
  testsupport::WriteBytes(tmp / "big.csv", bytes);
  imp::ImportFile f;
  // Opening a real file, rather than calling OpenBytes, exercises the block reads that the
  // boundary above depends on.
  ASSERT_TRUE(f.Open(tmp / "big.csv", Encoding::Auto));
  std::string l;
  ASSERT_TRUE(f.ReadLine(l));
  EXPECT_EQ(l.size(), 65535u);
  ASSERT_TRUE(f.ReadLine(l));
  EXPECT_EQ(l, "next");
  ASSERT_TRUE(f.ReadLine(l));
  // The 10 MiB line comes back in one piece, not cut at any block size.
  EXPECT_EQ(l.size(), 10u * 1024 * 1024);
  ASSERT_TRUE(f.ReadLine(l));
  EXPECT_EQ(l, "end");
  EXPECT_FALSE(f.ReadLine(l));
  // Reaching the end of the file is not a failure.
  EXPECT_FALSE(f.Failed());
}

// TakeMarker matches the marker regardless of case, returns the text up to the next marker, and
// removes marker and text from remarks. Text before the marker stays and joins what follows, so
// "note first TEL:1 ZIP:2" leaves "note first ZIP:2".
TEST(ImportV1, MarkerTextRunsToTheNextMarker) {
  struct Row {
    std::string remarks, marker, text, left;
  };
  const std::vector<Row> rows = {
      {"tel:03-1234 fax:03-5678 met in Kyoto", "TEL:", "03-1234 ", "fax:03-5678 met in Kyoto"},
      {"fax:03-5678 met in Kyoto", "FAX:", "03-5678 met in Kyoto", ""},
      {"note first TEL:1 ZIP:2", "TEL:", "1 ", "note first ZIP:2"},
      {"no markers", "TEL:", "", "no markers"},
      {"TEL:a:b", "TEL:", "a:b", ""},  // a colon within three characters is no marker
      // "ヂ" is 0x83 0x61: its trail byte 'a' upper-cases to nothing here.
      {"\x83\x61" "tel:5", "TEL:", "5", "\x83\x61"},
  };
  for (const Row& r : rows) {
    std::string rem = r.remarks;
    // TakeMarker edits its argument in place, so both the returned text and the shortened copy are
    // checked.
    EXPECT_EQ(imp::TakeMarker(rem, r.marker), r.text) << r.remarks;
    EXPECT_EQ(rem, r.left) << r.remarks;
  }
}

// An import run on a book in a temporary folder, without a main window.
class ImportRun : public ::testing::Test {
 protected:
  // By C++ rules tmp, declared first, is destroyed after the book and form that were built from
  // files inside it.
  testsupport::TempDir tmp;
  // d records each message box in boxes and hands queued file-dialog answers out of inputs, as the
  // tests below use it.
  testsupport::ScriptedDialogs d;
  store::TAllList book;
  TImportForm form;

  // Root keeps its trailing separator, so paths built from it need no extra one.
  std::string Root() { return tmp / "book/"; }
  // Init runs only after LoadBook, so the form is handed an already populated book.
  void SetUp() override {
    importtest::WriteSmallBook(Root());
    importtest::LoadBook(book, Root(), d);
    form.Init(book, d);
  }
  // Writing under the same name overwrites the earlier file, and the full path is returned for
  // FileChosen.
  std::string File(const std::string& name, const std::string& bytes) {
    testsupport::WriteBytes(tmp / name, bytes);
    return tmp / name;
  }
  // Template defaults to 0, and SetTemplateMode is called before FileChosen, the order every test
  // here follows.
  void Csv(const std::string& bytes, int tmpl = 0) {
    form.Template = tmpl;
    form.SetTemplateMode();
    form.FileChosen(File("in.csv", bytes));
  }
  // Cards are found by preferred address, and a null result is how tests show that a line was
  // dropped.
  store::TAddrRec* Card(const std::string& addr) {
    for (store::TAddrRec* c : book.Cards())
      if (c->PrefEmail == addr) return c;
    return nullptr;
  }
  // Paths are compared as backslash-joined captions from the top node down.
  store::TreeNode* Node(const std::string& path) {
    for (store::TreeNode* n : book.Nodes.InOrder())
      if (importtest::PathOf(n) == path) return n;
    return nullptr;
  }
  // The book's first cards stay whatever happens.
  void ExpectBookKept() {
    // ASSERT returns from this void helper on failure, so the dereference on the next line only
    // runs for a card that was found.
    ASSERT_NE(Card("alice@example.jp"), nullptr);
    EXPECT_EQ(store::GetValue(Card("alice@example.jp")->FN, ""), "Alice");
    EXPECT_NE(Card("bob@example.jp"), nullptr);
    EXPECT_EQ(Node("Top\\Friends")->Group->Count(), 2u);
  }
};

// The rows follow the first line's four fields. Record 5 is past the last of three, so RecNo
// clamps to 3, "h,i". That record has two fields, so rows 2 and 3 go, even the one mapped to
// target 2. Returning to record 1 rebuilds four rows, but the new row 3 has lost its mapping.
TEST_F(ImportRun, ShowRecordBeyondTheEndShowsTheLastAndTrimsRows) {
  Csv("a,b,c,d\r\ne,f,g\r\nh,i\r\n");
  ASSERT_EQ(form.Rows.size(), 4u);
  EXPECT_TRUE(form.OptionPnlEnabled);
  form.MapColumn(3, 2);
  form.RecNoChange(5);
  EXPECT_EQ(form.RecNo, 3);
  // Two fields: the rows at positions 2 and 3 go, mapped or not.
  ASSERT_EQ(form.Rows.size(), 2u);
  EXPECT_EQ(form.Rows[0].Caption, "h");
  EXPECT_EQ(form.Rows[1].Caption, "i");
  form.RecNoChange(1);
  ASSERT_EQ(form.Rows.size(), 4u);
  EXPECT_EQ(form.Rows[3].TargetIndex, 0);  // a new row, unmapped
}

// A failed open shows one box, the file name and the message joined by CR LF. It disables the
// option panel and resets Template to -1, but leaves the previous preview rows.
TEST_F(ImportRun, APreviewThatCannotOpenReportsAndKeepsTheRows) {
  Csv("a,b\r\n");
  const auto rows = form.Rows;
  form.FileChosen(tmp / "missing.csv");
  ASSERT_EQ(d.boxes.size(), 1u);
  EXPECT_EQ(d.boxes[0].text, "missing.csv\r\nFile open error");
  EXPECT_FALSE(form.OptionPnlEnabled);
  EXPECT_EQ(form.Template, -1);
  EXPECT_EQ(form.Rows, rows);
}

// Targets 2, 3 and 8 put a column into the preferred address, the name and the note, as the checks
// below confirm.
TEST_F(ImportRun, OnlyAsManyRowsApplyAsTheLineHasFields) {
  Csv("x@example.jp,Name,Extra,Note text\r\ny@example.jp,Short\r\n");
  form.MapColumn(0, 2);
  form.MapColumn(1, 3);
  form.MapColumn(3, 8);
  // Move the mail row to the bottom: the short line then never reaches it.
  form.SelectedRow = 0;
  // Each press moves the selected row one place down and the selection follows it, from 0 to 3.
  // Source still says the row reads column 0.
  for (int i = 0; i < 3; ++i) form.DownBtnClick();
  EXPECT_EQ(form.SelectedRow, 3);
  EXPECT_EQ(form.Rows[3].Source, 0);
  form.ExectClick();
  ASSERT_NE(Card("x@example.jp"), nullptr);
  EXPECT_EQ(store::GetValue(Card("x@example.jp")->Note, ""), "Note text");
  // The second line has only two fields, so rows 2 and 3 are never applied. With no address, no
  // card is made.
  EXPECT_EQ(Card("y@example.jp"), nullptr);  // no address: dropped
}

// ImportItemClick opens the target picker at index 0 for the row. PrItemExit(3) closes it, checks
// the row and names its target.
TEST_F(ImportRun, UncheckingDoesNotStopAColumnButIgnoreDoes) {
  Csv("u@example.jp,Uno,note\r\n");
  form.MapColumn(0, 2);
  form.ImportItemClick(1);
  EXPECT_TRUE(form.PrItemVisible);
  EXPECT_EQ(form.PrItemIndex, 0);
  form.PrItemExit(3);
  EXPECT_FALSE(form.PrItemVisible);
  EXPECT_TRUE(form.Rows[1].Checked);
  EXPECT_EQ(form.Rows[1].Target, "Name");
  form.MapColumn(2, 8);
  // Only the Checked flag changes here; the target stays, so the column still imports.
  form.CheckRow(1, false);  // unchecked by hand: still imported
  form.ImportItemClick(2);
  form.PrItemExit(0);  // "(Ignore)": not imported
  EXPECT_FALSE(form.Rows[2].Checked);
  form.ExectClick();
  store::TAddrRec* c = Card("u@example.jp");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(store::GetValue(c->FN, ""), "Uno");
  EXPECT_TRUE(c->Note.empty());
}

// Running twice shows the second run finding "(New Imported)" rather than adding a second one. The
// same address merges, so the group still holds one card.
TEST_F(ImportRun, ImportGoesIntoNewImportedCheckedAndAgainIntoTheSame) {
  Csv("n@example.jp\r\n");
  form.MapColumn(0, 2);
  form.ExectClick();
  form.ExectClick();
  store::TreeNode* g = Node("Top\\(New Imported)");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->ImageIndex, store::kImgChecked);
  EXPECT_TRUE(g->Group->Modified);
  EXPECT_EQ(g->Group->Count(), 1u);
  EXPECT_EQ(form.GroupsAdded, 0);  // the second run found the group
  EXPECT_EQ(Node("Top\\Friends")->ImageIndex, store::kImgUnchecked);
  EXPECT_EQ(Card("n@example.jp")->Mark, 1);
  EXPECT_EQ(Card("bob@example.jp")->Mark, 0);
  // 3 counts the two nodes of the small book plus the one imported group.
  EXPECT_EQ(book.Nodes.Count(), 3);
}

// Target 1 reads a backslash-separated group path under "(New Imported)". A name starting with a
// dot is not created, and a path of only separators names nothing. Both of those cards land in
// "(New Imported)" itself.
TEST_F(ImportRun, GroupPathsNestAndDotNamesAreNotCreated) {
  Csv("a@example.jp,Friends\\School\r\nb@example.jp,.hidden\r\nc@example.jp,\\\\\r\n");
  form.MapColumn(0, 2);
  form.MapColumn(1, 1);
  form.ExectClick();
  ASSERT_NE(Node("Top\\(New Imported)\\Friends\\School"), nullptr);
  EXPECT_TRUE(Node("Top\\(New Imported)\\Friends\\School")->Group->Contains(Card("a@example.jp")));
  EXPECT_EQ(Node("Top\\(New Imported)\\.hidden"), nullptr);
  EXPECT_TRUE(Node("Top\\(New Imported)")->Group->Contains(Card("b@example.jp")));
  EXPECT_TRUE(Node("Top\\(New Imported)")->Group->Contains(Card("c@example.jp")));
}

// A path deeper than a book's folders are loaded puts the card into the
// deepest group that is; a group column naming a new group on every line
// gives each its own, in order.
TEST_F(ImportRun, DeepAndManyGroupPaths) {
  std::string deep;
  for (int i = 0; i < 150; ++i) deep += "d\\";
  std::string text = "deep@example.jp," + deep + "\r\n";
  // Since 7 and 600 share no factor, i*7%600 hits each of g0..g599 exactly once, in scrambled file
  // order.
  for (int i = 0; i < 600; ++i) text += "m" + std::to_string(i) + "@example.jp,g" + std::to_string(i * 7 % 600) + "\r\n";
  Csv(text);
  form.MapColumn(0, 2);
  form.MapColumn(1, 1);
  form.ExectClick();
  int deepest = 0;
  for (const store::TreeNode* n : book.Nodes.InOrder()) deepest = std::max(deepest, n->Level);
  EXPECT_EQ(deepest, store::kMaxLevels - 1);
  const store::TAddrRec* c = Card("deep@example.jp");
  ASSERT_NE(c, nullptr);
  for (const store::TreeNode* n : book.Nodes.InOrder())
    EXPECT_EQ(n->Group && n->Group->Contains(c), n->Level == store::kMaxLevels - 1) << n->Level;
  const store::TreeNode* imported = Node("Top\\(New Imported)");
  ASSERT_NE(imported, nullptr);
  ASSERT_EQ(imported->Children.size(), 601u);  // "d" and g0..g599
  for (std::size_t i = 1; i < imported->Children.size(); ++i)
    EXPECT_LE(plat::CollateKey(imported->Children[i - 1]->Caption), plat::CollateKey(imported->Children[i]->Caption));
  // 257*7 is 1799, and 1799 minus 1200 is 599.
  EXPECT_TRUE(Node("Top\\(New Imported)\\g599")->Group->Contains(Card("m257@example.jp")));  // 257 * 7 % 600
  // The count adds the imported group, the 98 "d" levels that fit under the depth cap, and the 600
  // g groups.
  EXPECT_EQ(form.GroupsAdded, 1 + 98 + 600);
}

// Each pass clears boxes, so back() is that pass's report. With or without a BOM the bytes are
// detected as UTF-8. Only the character with no CP932 code becomes '?', and it is reported once as
// address and field.
TEST_F(ImportRun, Utf8WithAndWithoutBomLosesOnlyWhatCp932CannotHold) {
  for (const std::string& bom : {std::string("\xEF\xBB\xBF"), std::string()}) {
    SCOPED_TRACE(bom.empty() ? "without BOM" : "with BOM");
    d.boxes.clear();
    // "山田" and a snowman U+2603 that CP932 has no code for.
    Csv(bom + "yamada@example.jp,\xE5\xB1\xB1\xE7\x94\xB0\xE2\x98\x83,\xE3\x83\xA1\xE3\x83\xA2\n");
    EXPECT_EQ(form.EncodingChosen, Encoding::Utf8);
    form.MapColumn(0, 2);
    form.MapColumn(1, 3);
    form.MapColumn(2, 8);
    form.ExectClick();
    store::TAddrRec* c = Card("yamada@example.jp");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(store::GetValue(c->FN, ""), "\x8E\x52\x93\x63?");
    EXPECT_EQ(store::GetValue(c->Note, ""), "\x83\x81\x83\x82");  // "メモ" kept
    ASSERT_EQ(form.LossReport.size(), 1u);
    EXPECT_EQ(form.LossReport[0], (imp::LossEntry{"yamada@example.jp", "FN"}));
    ASSERT_FALSE(d.boxes.empty());
    EXPECT_NE(d.boxes.back().text.find("yamada@example.jp : FN"), std::string::npos);
  }
}

// Detection converts the preview to CP932. Forcing Cp932 re-reads the file and shows the bytes
// untouched, and going back to Auto converts again.
TEST_F(ImportRun, TheEncodingChoiceOverridesDetectionAndThePreviewFollows) {
  Csv("\xE3\x83\xA1\xE3\x83\xA2,x\r\n");
  EXPECT_EQ(form.Rows[0].Caption, "\x83\x81\x83\x82");
  form.EncodingChange(Encoding::Cp932);
  EXPECT_EQ(form.EncodingChosen, Encoding::Cp932);
  EXPECT_EQ(form.Rows[0].Caption, "\xE3\x83\xA1\xE3\x83\xA2");  // the raw bytes
  form.EncodingChange(Encoding::Auto);
  EXPECT_EQ(form.Rows[0].Caption, "\x83\x81\x83\x82");
}

TEST_F(ImportRun, BadInputNeverCrashesAndKeepsTheBook) {
  std::string garbage;
  // A fixed seed makes the 200000 pseudo-random bytes the same on every run. The cast keeps bits
  // 16 to 23 of each step.
  unsigned v = 12345;
  for (int i = 0; i < 200000; ++i) {
    v = v * 1103515245u + 12345u;
    garbage.push_back(static_cast<char>(v >> 16));
  }
  // An opening quote that never closes runs across 10 MiB of text before the comma.
  const std::string huge = "\"" + std::string(10 * 1024 * 1024, 'q') + ",a@b\r\n";
  for (int t : {0, 4, 6}) {
    for (const std::string& bytes : {garbage, huge, std::string("\"\"\"\r\n\"\r\n,,,\r\n")}) {
      SCOPED_TRACE(t);
      form.Template = t;
      form.SetTemplateMode();
      form.FileChosen(File("bad", bytes));
      // Column c goes to target c+1 for at most three columns, covering targets 1 to 3.
      for (int c = 0; c < static_cast<int>(form.Rows.size()) && c < 3; ++c) form.MapColumn(c, c + 1);
      form.ExectClick();
      ExpectBookKept();
    }
  }
  // Folders full of garbage as well.
  std::filesystem::create_directories(tmp / "garbage");
  testsupport::WriteBytes(tmp / "garbage/x.adr", garbage);
  // Templates 3 and 5 read a folder rather than a file, so a garbage .adr file is tried there too.
  for (int t : {3, 5}) {
    form.Template = t;
    form.SetFolder(tmp / "garbage");
    form.ExectClick();
    ExpectBookKept();
  }
}

// Five thousand nested GROUP lines are capped at level 34 or below, yet the final card is still
// imported.
TEST_F(ImportRun, DeepNestingIsCappedInsteadOfExhaustingTheStack) {
  std::string al;
  for (int i = 0; i < 5000; ++i) al += "GROUP g\r\n";
  al += "x: deep@example.jp\r\n";
  form.Template = 4;
  form.FileChosen(File("Address", al));
  form.ExectClick();
  ASSERT_NE(Card("deep@example.jp"), nullptr);
  EXPECT_LE(book.Nodes.MaxLevel(), 34);
}

// A book loaded from an empty folder has no tree, so the import only shows its box and adds no
// card.
TEST_F(ImportRun, AnEmptyTreeIsReportedAndNothingIsImported) {
  store::TAllList empty;
  testsupport::TempDir emptyRoot;
  importtest::LoadBook(empty, emptyRoot.path(), d);
  TImportForm f;
  f.Init(empty, d);
  f.Template = 0;
  f.FileChosen(File("e.csv", "e@example.jp\r\n"));
  f.MapColumn(0, 2);
  f.ExectClick();
  EXPECT_EQ(empty.Count(), 0u);
  ASSERT_FALSE(d.boxes.empty());
  EXPECT_EQ(d.boxes.back().text, "The group tree is empty: there is no folder to import into.");
}

TEST_F(ImportRun, ACancelledImportKeepsWhatCameIn) {
  std::string csv;
  for (int i = 0; i < 5000; ++i) csv += "c" + std::to_string(i) + "@example.jp\r\n";
  Csv(csv);
  form.MapColumn(0, 2);
  int calls = 0;
  // Returning false on the second call cancels the import. By then 2048 of the 5000 cards had come
  // in, and they stay.
  form.Progress = [&](std::uint64_t done, std::uint64_t total) {
    EXPECT_LE(done, total);
    return ++calls < 2;
  };
  form.ExectClick();
  EXPECT_TRUE(form.Cancelled);
  EXPECT_EQ(form.CardsAdded, 2048);
  EXPECT_EQ(Node("Top\\(New Imported)")->Group->Count(), 2048u);
  ExpectBookKept();
}

// A folder with no files adds neither groups nor boxes, so the node count stays at the book's 2.
TEST_F(ImportRun, EmptyFoldersAddNoGroups) {
  std::filesystem::create_directories(tmp / "none");
  for (int t : {3, 5}) {
    form.Template = t;
    form.SetFolder(tmp / "none");
    form.ExectClick();
    EXPECT_EQ(book.Nodes.Count(), 2);
    EXPECT_TRUE(d.boxes.empty());
  }
}

TEST_F(ImportRun, V1FolderListAndLocation) {
  testsupport::WriteBytes(tmp / "home/AddrBook/Club.adr", "c@example.jp\tC\r\n");
  // The form appends "AddrBook/" itself, so the variable is set without a separator. It is unset
  // right after TemplateSelClick because that call is where it is read here.
  setenv("Q7ADDR_V1HOME", (tmp / "home").c_str(), 1);  // without the final separator
  form.TemplateSelClick(3);
  unsetenv("Q7ADDR_V1HOME");
  EXPECT_TRUE(form.FolderVisible);
  EXPECT_FALSE(form.SelectFileEnabled);
  EXPECT_FALSE(form.ImportItemVisible);
  EXPECT_EQ(form.Folder, tmp / "home/AddrBook/");
  // The memo lists the folder, a dashed line, then each .adr file found. The group takes its name
  // from the file's stem.
  EXPECT_EQ(form.Memo, tmp / "home/AddrBook/\r\n-------\r\nClub.adr\r\n");
  form.ExectClick();
  EXPECT_TRUE(Node("Top\\(New Imported)\\Club")->Group->Contains(Card("c@example.jp")));
}

TEST_F(ImportRun, FileTemplatesOpenTheFileDialogWithTheirFilter) {
  // Each queued input answers one file dialog, and nullopt answers it as cancelled.
  d.inputs.push_back(File("Address", "x: x@example.jp\r\n"));
  form.TemplateSelClick(4);
  EXPECT_EQ(form.InFileName, "Address");
  EXPECT_EQ(form.Memo, "x: x@example.jp\r\n");
  EXPECT_TRUE(form.MemoVisible);
  d.inputs.push_back(std::nullopt);  // cancelled: nothing changes
  form.TemplateSelClick(6);
  // The cancelled dialog leaves FileName at the file picked under template 4.
  EXPECT_EQ(form.FileName, tmp / "Address");
}

// Through the main window: the frame unchecks its groups, the grid shows
// the imported cards, and the editor's group list follows the new tree.
class ImportFromMain : public logictest::MainLogic {};

// Plays the dialog through template 0, the file, address and name mappings, then the run.
class RunningHost : public mainwin::MainHost {
 public:
  std::string csv;
  void ShowImportDialog(imp::TImportForm& f) override {
    f.TemplateSelClick(0);
    f.FileChosen(csv);
    f.MapColumn(0, 2);
    f.MapColumn(1, 3);
    f.ExectClick();
  }
};

TEST_F(ImportFromMain, ImportClickRunsTheDialogAndRedraws) {
  StartStandard();
  RunningHost host;
  host.csv = tmp / "in.csv";
  testsupport::WriteBytes(host.csv, "zz@x,Zeta\r\na@x,Alice\r\n");
  // The host is cleared right after the call so main keeps no pointer to this local object.
  main->Host = &host;
  const auto rev = main->TreeRevision;
  main->ImportClick();
  main->Host = nullptr;
  EXPECT_GT(main->TreeRevision, rev);
  // The grid shows only the checked imported group, in file order.
  EXPECT_EQ(Column(1), (std::vector<std::string>{"zz@x", "a@x"}));  // the one checked group, in file order
  EXPECT_EQ(NodeNamed("(New Imported)")->ImageIndex, store::kImgChecked);
  EXPECT_EQ(NodeNamed("Friends")->ImageIndex, store::kImgUnchecked);
  EXPECT_EQ(Book().Count(), 5u);  // a@x merged (same name), zz@x new
  // The editor's group list was rebuilt to one entry per node of the new tree.
  EXPECT_EQ(View().EntryGroup.size(), static_cast<std::size_t>(Book().Nodes.Count()));
}

}  // namespace

// One desktop address book ends its lines with CR CR LF: each is one end,
// as CR LF, CR and LF are, so no empty line appears between two lines.
TEST(ImportText, CrCrLfEndsALineOnceInAnyMix) {
  imp::ImportFile f;
  // "c\r\r\n\r\r\n" gives "c" then an empty line. "d\r\re" has two bare CRs, each ending one line,
  // so it gives "d", "" and "e".
  f.OpenBytes("a\r\r\nb\nc\r\r\n\r\r\nd\r\re", Encoding::Cp932);
  std::vector<std::string> lines;
  std::string l;
  while (f.ReadLine(l)) lines.push_back(l);
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "", "d", "", "e"}));
}
