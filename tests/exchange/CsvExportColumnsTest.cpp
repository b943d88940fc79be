// The CSV export's columns after the designed ones, read back through the
// header table: every value a card holds comes back from its columns with
// no mapping given by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "exchange/CsvHeaders.h"
#include "exchange/ExchangeTestSupport.h"
#include "exchange/ExportFiles.h"
#include "import/CsvCardLogic.h"
#include "import/CsvDetectLogic.h"
#include "platform/TextCodec.h"

namespace {

using exchtest::Card;

// (params, values) of every entry, sorted: order within a list may differ.
template <typename List>
std::vector<std::string> Entries(const List& list) {
  // Each entry becomes params, a colon, and every value followed by "|". For example, params WORK
  // with values A and B gives "WORK:A|B|". Because of the trailing bar, an empty last value stays
  // distinct from a missing one.
  std::vector<std::string> out;
  for (const auto& e : list) {
    std::string s = e.Params + ":";
    for (std::string_view v : e.Values) s += std::string(v) + "|";
    out.push_back(s);
  }
  // Sorting ignores entry order. Duplicates are kept, so a value lost or doubled in the round trip
  // still fails the comparison.
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> XLines(const store::TvOther& list) {
  std::vector<std::string> out;
  // Each X- record compares as name;params:first value, for example "X-FOO;TYPE=WORK:bar".
  for (const store::TOtherRec& o : list) out.push_back(o.Name + ";" + o.Params + ":" + std::string(o.Values.front()));
  std::sort(out.begin(), out.end());
  return out;
}

class CsvExportColumns : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  testsupport::ScriptedDialogs d;
  store::TAllList book;

  void SetUp() override {
    // Ann holds repeated and typed values: three addresses, two WORK phones, three ADR kinds, two
    // each of URL, NOTE and KEY, and two X- lines. Her values must therefore travel in extra
    // columns beyond the designed ones.
    const std::string ann = Card(
        "EMAIL;PREF:ann@example.com\r\nEMAIL:ann2@example.com\r\nEMAIL;WORK:ann@work.example\r\n"
        "FN:Ann Lee\r\nN:Lee;Ann;B.;Dr.;Jr.\r\nTEL;WORK:1\r\nTEL;WORK:1b\r\nTEL;CELL:2\r\nTEL;PAGER:3\r\n"
        "TEL;HOME;FAX:4\r\nTEL;CAR:5\r\nTEL;VOICE:6\r\nTEL;FAX:7\r\n"
        "ADR;HOME:PO 9;Flat 2;1 Home St;Town;Region;12345;Land\r\n"
        "ADR;POSTAL:;;3 Other Rd;Paris;;75001;France\r\nADR;WORK:PO 7;;2 Work Rd;City;;;\r\n"
        "URL:u1\r\nURL;WORK:u2\r\nNOTE:n1\r\nNOTE:n2\r\nKEY:k1\r\nKEY:k2\r\nBDAY:1980-05-07\r\n"
        "ORG:ACME;Dev\r\nTITLE:Boss\r\nX-FOO;TYPE=WORK:bar\r\nX-SCREENNAME:ann_l\r\n");
    const std::string bob = Card("EMAIL;PREF:bob@example.com\r\n" + exchtest::J("FN:山田 太郎\r\n") +
                                 "TEL;CELL:9\r\nX-SCREENNAME:bobby\r\n");
    testsupport::WriteBytes(dir / "book/Top/Friends/f.bab", ann + bob);
    // Bob's bytes are written into two groups, yet the export yields two cards. Bob is therefore
    // one card with two group paths.
    testsupport::WriteBytes(dir / "book/Top/Work/Tokyo/t.bab", bob);
    importtest::LoadBook(book, dir / "book/", d);
  }
};

TEST_F(CsvExportColumns, EveryValueComesBackThroughTheHeaderTable) {
  const auto cards = exch::CardsToExport(book, true);
  ASSERT_EQ(cards.size(), 2u);
  const exch::GroupPaths groups(book);
  const exch::CsvExtraColumns extra(cards, groups);
  std::vector<std::string> header = exch::CsvHeader();
  header.insert(header.end(), extra.Header().begin(), extra.Header().end());

  // The header as the import meets it: a CSV line, split, read as UTF-8.
  std::vector<std::string> cells;
  // The header goes through the same CSV quoting and splitting as a file. The cell count must
  // survive, so no label may break the split.
  imp::SplitCsvFields(exch::CsvLine(header), ',', cells);
  ASSERT_EQ(cells.size(), header.size());
  for (std::string& c : cells) {
    std::string u;
    // Each cell is decoded from Cp932 into UTF-8 before recognition.
    plat::text::TextToUtf8(c, plat::text::Encoding::Cp932, u);
    c = u;
  }
  // Recognition must give one target per column, so the header alone maps every exported column.
  const std::vector<exch::ColumnTarget> map = exch::RecognizeHeader(cells);
  ASSERT_EQ(map.size(), header.size());
  // The designed columns map to their own targets, as --map=0:1,...,27:28 does.
  for (int t = 1; t < exch::kTargetCount; ++t) EXPECT_EQ(map[static_cast<std::size_t>(t - 1)].Target, t) << t;

  for (const store::TAddrRec* want : cards) {
    SCOPED_TRACE(want->PrefEmail);
    const std::vector<std::string>& g = groups.Of(want);
    // The first group path fills the designed group column. extra.Fields gets the whole list and
    // places the remaining paths in its own columns.
    std::vector<std::string> row = exch::CsvFields(*want, g.empty() ? std::string() : g.front());
    const std::vector<std::string> more = extra.Fields(*want, g);
    row.insert(row.end(), more.begin(), more.end());
    std::vector<std::string> fields;
    imp::SplitCsvFields(exch::CsvLine(row), ',', fields);
    // Padding to map.size() keeps fields[i] aligned with map[i] and in range.
    fields.resize(map.size());

    store::CardPtr got = store::NewCard();
    imp::CsvCardBuilder b(*got);
    std::vector<std::string> gotGroups;
    for (std::size_t i = 0; i < map.size(); ++i) {
      // Target 1 is the designed column that took g.front() above. Further groups come from
      // OtherGroups, which is read only after Finish.
      if (map[i].Target == 1 && !fields[i].empty()) gotGroups.push_back(fields[i]);
      b.Apply(map[i], fields[i]);
    }
    b.Finish();
    gotGroups.insert(gotGroups.end(), b.OtherGroups().begin(), b.OtherGroups().end());

    EXPECT_EQ(got->PrefEmail, want->PrefEmail);
    EXPECT_EQ(Entries(got->Email), Entries(want->Email));
    EXPECT_EQ(Entries(got->FN), Entries(want->FN));
    EXPECT_EQ(Entries(got->N), Entries(want->N));
    EXPECT_EQ(Entries(got->Tel), Entries(want->Tel));
    EXPECT_EQ(Entries(got->Adr), Entries(want->Adr));
    EXPECT_EQ(Entries(got->URL), Entries(want->URL));
    EXPECT_EQ(Entries(got->Note), Entries(want->Note));
    EXPECT_EQ(Entries(got->Key), Entries(want->Key));
    EXPECT_EQ(Entries(got->BDay), Entries(want->BDay));
    EXPECT_EQ(XLines(got->Other), XLines(want->Other));
    EXPECT_EQ(got->NickName, want->NickName);
    // The groups must come back in their exported order: the first group, then the rest.
    EXPECT_EQ(gotGroups, g);
  }
}

TEST_F(CsvExportColumns, OnlyTheColumnsTheCardsNeed) {
  const exch::GroupPaths groups(book);
  std::vector<const store::TAddrRec*> bobOnly;
  for (const store::TAddrRec* c : book.Cards())
    if (c->PrefEmail == "bob@example.com") bobOnly.push_back(c);
  const exch::CsvExtraColumns extra(bobOnly, groups);
  // Only the columns Bob's values need appear: Mobile for TEL;CELL, Other Group Name for his
  // second group, and X-SCREENNAME. None of Ann's extra columns appear.
  EXPECT_EQ(extra.Header(), (std::vector<std::string>{"Mobile", "Other Group Name", "X-SCREENNAME"}));
  // The fields line up with that header. The group path Work\Tokyo uses a backslash as its
  // separator.
  EXPECT_EQ(extra.Fields(*bobOnly[0], groups.Of(bobOnly[0])),
            (std::vector<std::string>{"9", "Work\\Tokyo", "bobby"}));
}

}  // namespace
