// Recognising the header lines of contact CSV exports: the rules that need
// the whole line, what makes a line a header, keys, and the table itself.
// Whole exporters' files are tests/data/csv-layouts/ (CsvLayoutLogicTest).
#include "exchange/CsvHeaders.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using exch::ColumnTarget;

std::vector<std::string> Cells(const std::string& line, char delim = ',') {
  std::vector<std::string> cells;
  std::stringstream in(line);
  std::string cell;
  while (std::getline(in, cell, delim)) {
    if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"') cell = cell.substr(1, cell.size() - 2);
    cells.push_back(cell);
  }
  return cells;
}

const char* kGoogle =
    "Name,Given Name,Additional Name,Family Name,Yomi Name,Given Name Yomi,Additional Name Yomi,Family Name Yomi,"
    "Name Prefix,Name Suffix,Initials,Nickname,Short Name,Maiden Name,Birthday,Gender,Location,Billing Information,"
    "Directory Server,Mileage,Occupation,Hobby,Sensitivity,Priority,Subject,Notes,Group Membership,E-mail 1 - Type,"
    "E-mail 1 - Value,E-mail 2 - Type,E-mail 2 - Value,Phone 1 - Type,Phone 1 - Value,Address 1 - Type,"
    "Address 1 - Formatted,Address 1 - Street,Address 1 - City,Address 1 - PO Box,Address 1 - Region,"
    "Address 1 - Postal Code,Address 1 - Country,Address 1 - Extended Address";
TEST(CsvHeaders, RulesThatNeedTheWholeLine) {
  // Google's type columns give the types of their value columns.
  const auto google = exch::RecognizeHeader(Cells(kGoogle));
  EXPECT_EQ(google[28].TypeColumn, 27);
  EXPECT_EQ(google[32].TypeColumn, 31);
  EXPECT_EQ(google[35].TypeColumn, 33);
  EXPECT_TRUE(google[32].Multi);
  EXPECT_EQ(google[0].TypeColumn, -1);
  // Thunderbird's German "Geburtstag" is the day when a year column is there,
  // Outlook's the whole birthday otherwise.
  const auto tb = exch::RecognizeHeader({"Vorname", "Geburtsjahr", "Geburtsmonat", "Geburtstag"});
  EXPECT_EQ(tb[3].Target, exch::kBirthDay);
  EXPECT_EQ(exch::RecognizeHeader({"Vorname", "Geburtstag"})[1].Target, exch::kBirthday);
  // Several columns named as the address: one preferred, the others further.
  const auto two = exch::RecognizeHeader({"Email", "E-mail Address", "Name"});
  EXPECT_EQ(two[0].Target, 2);
  EXPECT_EQ(two[1].Target, exch::kOtherMail);
  // Only further addresses named: the first becomes the preferred one.
  EXPECT_EQ(exch::RecognizeHeader({"Name", "Work Email", "Home Email"})[1].Target, 2);
  // Unknown columns become X- lines named after them; empty ones are ignored.
  const auto other = exch::RecognizeHeader({"Email", "Name", "Lieblingsfarbe", "", "Custom 1"});
  EXPECT_EQ(other[2], (ColumnTarget{exch::kOtherField, "", "X-LIEBLINGSFARBE"}));
  EXPECT_EQ(other[3].Target, 0);
  EXPECT_EQ(other[4].Name, "X-CUSTOM1");
  // Parameters of the own export's "Label (TYPES)" headers and X- names.
  const auto own = exch::RecognizeHeader({"Mail Address", "Tel (CELL;HOME)", "X-FOO (TYPE=WORK)", "X-BAR"});
  EXPECT_EQ(own[1], (ColumnTarget{18, "CELL;HOME", ""}));  // "Tel"
  EXPECT_EQ(own[2], (ColumnTarget{exch::kOtherField, "TYPE=WORK", "X-FOO"}));
  EXPECT_EQ(own[3], (ColumnTarget{exch::kOtherField, "", "X-BAR"}));
}

TEST(CsvHeaders, ALineIsAHeaderOnlyWhenItNamesFields) {
  struct Row {
    const char* name;
    std::vector<std::string> cells;
    bool header;
  };
  const Row rows[] = {
      {"two names", {"Name", "E-mail"}, true},
      {"one cell, named", {"Email"}, true},
      {"a line read with the wrong delimiter", {"First Name;Last Name;Primary Email"}, false},
      {"a tab-separated line read with commas", {"Name\tE-mail"}, false},
      {"a data row", {"Ann Lee", "ann@example.com"}, false},
      {"names beside an address", {"Name", "Email", "ann@example.com"}, false},
      {"one known name among many", {"Ann", "Lee", "Notes", "Tokyo"}, false},
      {"nothing known", {"foo", "bar"}, false},
      {"empty", {"", " "}, false},
      {"the designed labels", {"Group Name", "Mail Address", "Name"}, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(!exch::RecognizeHeader(r.cells).empty(), r.header);
  }
}

TEST(CsvHeaders, KeysIgnoreCaseSpacingPunctuationAndAccents) {
  EXPECT_EQ(exch::HeaderKey("E-Mail 2: Adresse"), "email2adresse");
  EXPECT_EQ(exch::HeaderKey("Straße geschäftlich"), "strassegeschaftlich");
  EXPECT_EQ(exch::HeaderKey("Œuvre DÉPARTEMENT"), "oeuvredepartement");
  EXPECT_EQ(exch::HeaderKey("ＥＭＡＩＬ　１"), "email1");  // full-width letters, ideographic space
  EXPECT_EQ(exch::HeaderKey("電子メール・アドレス"), "電子メールアドレス");
  EXPECT_EQ(exch::LookupHeader("  primary-EMAIL ").Target, 2);
  EXPECT_EQ(exch::LookupHeader("STRASSE GESCHAFTLICH").Target, 14);
  EXPECT_EQ(exch::LookupHeader("Assistant’s Phone").Params, "X-ASSISTANT");  // typographic apostrophe
  // Words of other exporters, by meaning.
  EXPECT_EQ(exch::LookupHeader("Courriel").Target, 2);
  EXPECT_EQ(exch::LookupHeader("Handynummer").Target, exch::kMobile);
  EXPECT_EQ(exch::LookupHeader("E-mail Kind Type").Target, -1);  // describes an address, is none
  EXPECT_EQ(exch::LookupHeader("Telex").Target, exch::kOtherField);
}

TEST(CsvHeaders, TheTableNamesEveryKeyOnce) {
  // Two names with one key but different targets: the second would be dead.
  std::map<std::string, std::pair<int, std::string>> seen;
  for (const exch::HeaderName& n : exch::HeaderNames()) {
    const std::string key = exch::HeaderKey(n.Name);
    ASSERT_FALSE(key.empty()) << n.Name;
    ASSERT_TRUE(n.Target >= exch::kAmbiguousTitle && n.Target < exch::kAllTargetCount) << n.Name;
    const auto [it, added] = seen.emplace(key, std::make_pair(n.Target, std::string(n.Params)));
    if (!added) {
      EXPECT_EQ(it->second, std::make_pair(n.Target, std::string(n.Params))) << n.Name;
    }
  }
  EXPECT_GT(exch::HeaderNames().size(), 250u);
}

TEST(CsvHeaders, OtherNamesAreTokens) {
  EXPECT_EQ(exch::OtherFieldName("Screen Name", 0), "X-SCREENNAME");
  EXPECT_EQ(exch::OtherFieldName("x-aim", 0), "X-AIM");
  EXPECT_EQ(exch::OtherFieldName("Benutzer 1/ä", 0), "X-BENUTZER1");
  EXPECT_EQ(exch::OtherFieldName("--a-b--", 0), "X-A-B");
  EXPECT_EQ(exch::OtherFieldName("趣味", 4), "X-COLUMN5");
}

TEST(CsvHeaders, AddressesAndTheirColumn) {
  EXPECT_TRUE(exch::LooksLikeAddress(" ann@example.com "));
  for (const char* no : {"ann", "@example.com", "ann@", "ann@example", "a b@example.com", "a@b@c.com",
                         "a@b.com,c@d.com", "ann@example."})
    EXPECT_FALSE(exch::LooksLikeAddress(no)) << no;
  const std::vector<std::vector<std::string>> rows = {
      {"Ann", "ann@example.com", "x@y.z"}, {"Bob", "bob@example.com"}, {"Cy", "", "cy@example.com"},
      {"Di", "di@example.com"}};
  EXPECT_EQ(exch::AddressColumn(rows), 1);
  EXPECT_EQ(exch::AddressColumn({{"Ann", "ann@example.com"}, {"Bob", "none"}}), -1);  // not more than half
  EXPECT_EQ(exch::AddressColumn({}), -1);
}

TEST(CsvHeaders, TypeCellsGiveParameters) {
  const std::pair<const char*, const char*> rows[] = {
      {"* Work", "WORK"}, {"Mobile", "CELL"}, {"Home Fax", "HOME;FAX"}, {"Work Fax", "WORK;FAX"},
      {"Pager", "PAGER"}, {"Main", "PREF"}, {"Other", ""}, {"Home ::: Work", "HOME"}, {"", ""}};
  for (const auto& [cell, params] : rows) EXPECT_EQ(exch::TypeParams(cell), params) << cell;
}

}  // namespace
