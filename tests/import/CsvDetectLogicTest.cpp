// CSV records with any of the three delimiters: finding the delimiter,
// records whose quoted cells hold line breaks, and splitting a record.
#include "import/CsvDetectLogic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/CsvImportLogic.h"

namespace {

// Calls the out-parameter splitter on a fresh vector, so each call's result can be compared
// directly.
std::vector<std::string> Split(std::string_view rec, char d) {
  std::vector<std::string> f;
  imp::SplitCsvFields(rec, d, f);
  return f;
}

// Collects every record NextCsvRecord yields while it advances pos from 0 until it returns false.
// The count then shows how line ends and quotes were joined.
std::vector<std::string> Records(std::string_view text, char d) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  std::string_view rec;
  while (imp::NextCsvRecord(text, pos, d, rec)) out.emplace_back(rec);
  return out;
}

TEST(CsvDetect, FindsTheDelimiterFromTheFirstRecords) {
  struct Row {
    const char* name;
    std::string text;
    char want;
  };
  // In 'more records agree', ';' splits all three records into two cells, while ',' splits only
  // the first. In the tie row, both delimiters split every record the same way, and ',' gives
  // three cells against two for ';'. The empty and one-column texts fall back to ','.
  const Row rows[] = {
      {"comma", "First Name,Last Name,Email\r\nAnn,Lee,ann@example.com\r\n", ','},
      {"semicolon", "Vorname;Nachname;E-Mail\r\nJörg;Ähm, Müller;j@example.de\r\n", ';'},
      {"tab", "Name\tEmail\tNote\nAnn, Lee\tann@example.com\ta; b\n", '\t'},
      {"commas only inside quotes", "\"Lee, Ann\";\"ann@example.com\"\n\"Doe, Jo\";\"jo@example.com\"\n", ';'},
      {"a quoted line break", "a;\"x\ny, z, w\";b\nc;d;e\n", ';'},
      {"one column", "Email\nann@example.com\n", ','},
      {"empty", "", ','},
      {"more records agree", "a,b;c\nd;e\nf;g\n", ';'},
      {"a tie: the more cells", "a,b,c;d\ne,f,g;h\n", ','},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(imp::DetectDelimiter(r.text), r.want);
  }
}

TEST(CsvDetect, RecordsEndOnceAtAnyLineEndAndGoOnInsideQuotes) {
  // CR LF, LF, a lone CR and CR CR LF each end exactly one record, while two LFs in a row give an
  // empty record between them. A last line with no line end is still returned.
  EXPECT_EQ(Records("a\r\nb\nc\rd\r\r\ne", ','), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(Records("a\n\nb\n", ','), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(Records("1,\"two\r\nlines\",3\r\n4\r\n", ','),
            (std::vector<std::string>{"1,\"two\r\nlines\",3", "4"}));
  // A quote inside an unquoted cell opens nothing; a doubled one closes nothing.
  EXPECT_EQ(Records("5\" disk,b\nc\n", ','), (std::vector<std::string>{"5\" disk,b", "c"}));
  EXPECT_EQ(Records("5\" disk,\"a\nb\",c\nd\n", ','), (std::vector<std::string>{"5\" disk,\"a\nb\",c", "d"}));
  EXPECT_EQ(Records("a, \t\"x\ny\",b\nc\n", ','), (std::vector<std::string>{"a, \t\"x\ny\",b", "c"}));
  EXPECT_EQ(Records("\t\"x\ny\"\nc\n", '\t'), (std::vector<std::string>{"\t\"x\ny\"", "c"}));
  EXPECT_EQ(Records("\"a\"\"\nb\"\nc\n", ','), (std::vector<std::string>{"\"a\"\"\nb\"", "c"}));
  // With ';' a comma does not start a cell, so its quote opens nothing.
  EXPECT_EQ(Records("a,\"b\nc\n", ';'), (std::vector<std::string>{"a,\"b", "c"}));
}

TEST(CsvDetect, ARunawayQuoteStopsAfterItsLimit) {
  std::string text = "\"open";
  // Each '\r\r\n' counts as one break, so the text has the opening line and kMaxQuotedBreaks + 5
  // more lines. After the joined first record, the five lines left make five records of their own,
  // six in all.
  for (int i = 0; i < imp::kMaxQuotedBreaks + 5; ++i) text += "\r\r\nline";
  const auto recs = Records(text, ',');
  ASSERT_EQ(recs.size(), 6u);  // the first line and the limit's lines joined, the rest one each
  EXPECT_EQ(recs[1], "line");
}

TEST(CsvDetect, SplitsWithEachDelimiter) {
  struct Row {
    const char* name;
    std::string rec;
    char d;
    std::vector<std::string> want;
  };
  // Blanks around cells are trimmed, but an empty cell between delimiters is kept, and a trailing
  // delimiter adds one empty cell. A record of blanks alone yields no cells. Inside quotes, every
  // line end (LF, lone CR, CR CR LF or CR LF) becomes CR LF.
  const Row rows[] = {
      {"tab, empty cells kept", "a\t\tb\t", '\t', {"a", "", "b", ""}},
      {"tab, blanks around cells", " a \t b ", '\t', {"a", "b"}},
      {"semicolon, comma is text", "Lee, Ann;ann@example.com", ';', {"Lee, Ann", "ann@example.com"}},
      {"quotes and doubled quotes", "\"say \"\"hi\"\"\";x", ';', {"say \"hi\"", "x"}},
      {"delimiter inside quotes", "\"a\tb\"\tc", '\t', {"a\tb", "c"}},
      {"line breaks become CR LF", "\"1\n2\r3\r\r\n4\r\n5\",x", ',', {"1\r\n2\r\n3\r\n4\r\n5", "x"}},
      {"blank record", " \t ", ';', {}},
      {"CP932 text", "\x83\x5C\x83\x74\x83\x67;\x95\x5C", ';', {"\x83\x5C\x83\x74\x83\x67", "\x95\x5C"}},  // ソフト;表
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(Split(r.rec, r.d), r.want);
  }
}

TEST(CsvDetect, CommaSplittingAgreesWithTheDesignedSplitter) {
  // Every rule of SplitCsvLine holds for the delimiter-taking splitter.
  const char* lines[] = {"a,b,c", " a , b ,", "\"q\"\"x\",y", "\"ab\"\"c\",x", "\"q\" tail , z", ",,", "",
                         "   ", "\"  sp  \",x", "\"unclosed, x", "a,\"b\"c\"d\",e", "\x95\x5C,\x83\x5C"};
  // The cases include an unclosed quote, text after a closing quote and empty or blank lines. For
  // each line, the ',' split must equal SplitCsvLine and both forms of EndsInQuotes must agree.
  for (const char* line : lines) {
    std::vector<std::string> designed;
    imp::SplitCsvLine(line, designed);
    EXPECT_EQ(Split(line, ','), designed) << line;
    EXPECT_EQ(imp::EndsInQuotes(line, ','), imp::EndsInQuotes(std::string_view(line))) << line;
  }
}

TEST(CsvDetect, FirstRecordsSkipBlankOnes) {
  // The blank record is skipped rather than counted, so the limit of 2 is filled by the first and
  // third records; the quoted LF comes out as CR LF in its cell.
  const auto rows = imp::FirstRecords("a;b\r\n\r\n\"c\nd\";e\r\nf;g\r\n", ';', 2);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1], (std::vector<std::string>{"c\r\nd", "e"}));
}

}  // namespace
