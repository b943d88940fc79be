// Recognising the header lines of contact CSV exports: per exporter layout
// the columns that must map, the rules that need the whole line, and the
// table itself.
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

// column -> label of its target, for the columns given.
std::map<std::size_t, std::string> Labels(const std::vector<ColumnTarget>& map) {
  std::map<std::size_t, std::string> out;
  for (std::size_t i = 0; i < map.size(); ++i) out[i] = std::string(exch::TargetLabel(map[i].Target));
  return out;
}

const char* kThunderbird =
    "First Name,Last Name,Display Name,Nickname,Primary Email,Secondary Email,Screen Name,Work Phone,Home Phone,"
    "Fax Number,Pager Number,Mobile Number,Home Address,Home Address 2,Home City,Home State,Home ZipCode,"
    "Home Country,Work Address,Work Address 2,Work City,Work State,Work ZipCode,Work Country,Job Title,Department,"
    "Organization,Web Page 1,Web Page 2,Birth Year,Birth Month,Birth Day,Custom 1,Custom 2,Custom 3,Custom 4,Notes";
const char* kGoogle =
    "Name,Given Name,Additional Name,Family Name,Yomi Name,Given Name Yomi,Additional Name Yomi,Family Name Yomi,"
    "Name Prefix,Name Suffix,Initials,Nickname,Short Name,Maiden Name,Birthday,Gender,Location,Billing Information,"
    "Directory Server,Mileage,Occupation,Hobby,Sensitivity,Priority,Subject,Notes,Group Membership,E-mail 1 - Type,"
    "E-mail 1 - Value,E-mail 2 - Type,E-mail 2 - Value,Phone 1 - Type,Phone 1 - Value,Address 1 - Type,"
    "Address 1 - Formatted,Address 1 - Street,Address 1 - City,Address 1 - PO Box,Address 1 - Region,"
    "Address 1 - Postal Code,Address 1 - Country,Address 1 - Extended Address";
const char* kOutlookEn =
    "Title,First Name,Middle Name,Last Name,Suffix,Company,Department,Job Title,Business Street,Business Street 2,"
    "Business Street 3,Business City,Business State,Business Postal Code,Business Country/Region,Home Street,"
    "Home City,Home Postal Code,Business Fax,Business Phone,Car Phone,Home Fax,Home Phone,Mobile Phone,Pager,"
    "Birthday,E-mail Address,E-mail Type,E-mail Display Name,E-mail 2 Address,Notes,Web Page,Categories";
// UTF-8, as the reader hands a Windows-1252 header over.
const char* kOutlookDe =
    "\"Anrede\",\"Vorname\",\"Weitere Vornamen\",\"Nachname\",\"Suffix\",\"Firma\",\"Abteilung\",\"Position\","
    "\"Straße geschäftlich\",\"Straße geschäftlich 2\",\"Ort geschäftlich\",\"Postleitzahl geschäftlich\","
    "\"Straße privat\",\"Ort privat\",\"Telefon geschäftlich\",\"Telefon (privat)\",\"Mobiltelefon\","
    "\"Fax privat\",\"E-Mail-Adresse\",\"E-Mail-Typ\",\"E-Mail 2: Adresse\",\"Geburtstag\",\"Notizen\","
    "\"Webseite\",\"Postfach privat\",\"Kinder\"";
const char* kOutlookFr =
    "Titre,Prénom,Deuxième prénom,Nom,Suffixe,Société,Service,Fonction,Rue (bureau),Ville (bureau),"
    "Code postal (bureau),Téléphone (bureau),Téléphone (domicile),Tél. mobile,Adresse de messagerie,"
    "Adresse de messagerie 2,Anniversaire,Notes";
const char* kOutlookJa =
    "敬称,名,ミドル ネーム,姓,会社名,部署,役職,勤務先 番地,勤務先 市区町村,勤務先 都道府県,勤務先 郵便番号,"
    "自宅電話,携帯電話,勤務先 ファックス,電子メール アドレス,電子メール 種類,電子メール 2 アドレス,誕生日,メモ";
const char* kYahoo =
    "First,Middle,Last,Nickname,Email,Category,Home,Work,Pager,Fax,Mobile,Other,Alternate Email 1,"
    "Personal Website,Title,Company,Work Address,Work City,Work ZIP,Home ZIP,Birthday,Comments";
const char* kApple =
    "First name,Last name,Prefix,Suffix,Nickname,Job title,Department,Company,Home Email,Work Email,iPhone,"
    "Home Phone,Work Street,Home Page,Note";

TEST(CsvHeaders, RecognisesEachExportersLayout) {
  struct Row {
    const char* name;
    const char* line;
    std::map<std::size_t, std::string> want;  // column -> label
  };
  const Row rows[] = {
      {"Thunderbird", kThunderbird,
       {{0, "First name"}, {1, "Last name"}, {2, "Name"}, {3, "Nic name"}, {4, "Mail Address"},
        {5, "Other Mail Address"}, {6, "Other"}, {7, "Tel"}, {8, "Home:Tel"}, {9, "Fax"}, {10, "Pager"},
        {11, "Mobile"}, {12, "Home:Number"}, {13, "Home:Street 2"}, {14, "Home:Cities"}, {15, "Home:Prefectures"},
        {16, "Home:Zip"}, {17, "Home:Country"}, {18, "office:Number"}, {19, "office:Street 2"},
        {22, "office:Zip"}, {24, "Title"}, {25, "Org:Position"}, {26, "Organization"}, {27, "URL"},
        {28, "URL"}, {29, "Birth Year"}, {30, "Birth Month"}, {31, "Birth Day"}, {32, "Other"}, {36, "Note"}}},
      {"Google", kGoogle,
       {{0, "Name"}, {1, "First name"}, {2, "Middle name"}, {3, "Last name"}, {4, "Other"}, {8, "Name Prefix"},
        {9, "Name Suffix"}, {11, "Nic name"}, {14, "Birthday"}, {25, "Note"}, {26, "Other"}, {27, "(Ignore)"},
        {28, "Mail Address"}, {30, "Other Mail Address"}, {32, "Other Tel"}, {34, "(Ignore)"},
        {35, "Other:Number"}, {36, "Other:Cities"}, {37, "Other:PO Box"}, {38, "Other:Prefectures"},
        {39, "Other:Zip"}, {40, "Other:Country"}, {41, "Other:Street 2"}}},
      {"Outlook, English", kOutlookEn,
       {{0, "Name Prefix"}, {1, "First name"}, {2, "Middle name"}, {3, "Last name"}, {4, "Name Suffix"},
        {5, "Organization"}, {6, "Org:Position"}, {7, "Title"}, {8, "office:Number"}, {9, "office:Office"},
        {10, "office:Street 2"}, {11, "office:Cities"}, {12, "office:Prefectures"}, {13, "office:Zip"},
        {14, "office:Country"}, {15, "Home:Number"}, {16, "Home:Cities"}, {17, "Home:Zip"}, {18, "Fax"},
        {19, "Tel"}, {20, "Other Tel"}, {21, "Home:Fax"}, {22, "Home:Tel"}, {23, "Mobile"}, {24, "Pager"},
        {25, "Birthday"}, {26, "Mail Address"}, {27, "(Ignore)"}, {28, "(Ignore)"}, {29, "Other Mail Address"},
        {30, "Note"}, {31, "URL"}, {32, "Other"}}},
      {"Outlook, German", kOutlookDe,
       {{0, "Name Prefix"}, {1, "First name"}, {2, "Middle name"}, {3, "Last name"}, {4, "Name Suffix"},
        {5, "Organization"}, {6, "Org:Position"}, {7, "Title"}, {8, "office:Number"}, {9, "office:Office"},
        {10, "office:Cities"}, {11, "office:Zip"}, {12, "Home:Number"}, {13, "Home:Cities"}, {14, "Tel"},
        {15, "Home:Tel"}, {16, "Mobile"}, {17, "Home:Fax"}, {18, "Mail Address"}, {19, "(Ignore)"},
        {20, "Other Mail Address"}, {21, "Birthday"}, {22, "Note"}, {23, "URL"}, {24, "Home:PO Box"},
        {25, "Other"}}},
      {"Outlook, French", kOutlookFr,
       {{0, "Name Prefix"}, {1, "First name"}, {2, "Middle name"}, {3, "Last name"}, {4, "Name Suffix"},
        {5, "Organization"}, {6, "Org:Position"}, {7, "Title"}, {8, "office:Number"}, {9, "office:Cities"},
        {10, "office:Zip"}, {11, "Tel"}, {12, "Home:Tel"}, {13, "Mobile"}, {14, "Mail Address"},
        {15, "Other Mail Address"}, {16, "Birthday"}, {17, "Note"}}},
      {"Outlook, Japanese", kOutlookJa,
       {{0, "Name Prefix"}, {1, "First name"}, {2, "Middle name"}, {3, "Last name"}, {4, "Organization"},
        {5, "Org:Position"}, {6, "Title"}, {7, "office:Number"}, {8, "office:Cities"}, {9, "office:Prefectures"},
        {10, "office:Zip"}, {11, "Home:Tel"}, {12, "Mobile"}, {13, "Fax"}, {14, "Mail Address"},
        {15, "(Ignore)"}, {16, "Other Mail Address"}, {17, "Birthday"}, {18, "Note"}}},
      {"Yahoo", kYahoo,
       {{0, "First name"}, {1, "Middle name"}, {2, "Last name"}, {3, "Nic name"}, {4, "Mail Address"},
        {5, "Other"}, {6, "Home:Tel"}, {7, "Tel"}, {8, "Pager"}, {9, "Fax"}, {10, "Mobile"}, {11, "Other Tel"},
        {12, "Other Mail Address"}, {13, "URL"}, {14, "Title"}, {15, "Organization"}, {16, "office:Number"},
        {17, "office:Cities"}, {18, "office:Zip"}, {19, "Home:Zip"}, {20, "Birthday"}, {21, "Note"}}},
      // No address column is "the" address: the first one found becomes it.
      {"Apple Contacts", kApple,
       {{0, "First name"}, {1, "Last name"}, {2, "Name Prefix"}, {3, "Name Suffix"}, {4, "Nic name"},
        {5, "Title"}, {6, "Org:Position"}, {7, "Organization"}, {8, "Mail Address"}, {9, "Other Mail Address"},
        {10, "Mobile"}, {11, "Home:Tel"}, {12, "office:Number"}, {13, "URL"}, {14, "Note"}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::vector<ColumnTarget> map = exch::RecognizeHeader(Cells(r.line));
    ASSERT_FALSE(map.empty()) << "not taken for a header";
    const auto got = Labels(map);
    for (const auto& [col, label] : r.want) EXPECT_EQ(got.at(col), label) << "column " << col;
  }
}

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
