// A card exported as vCard and read again keeps its text: every version,
// 2.1 above all, whose readers undo only "\;" and take line breaks only in
// quoted-printable. Golden cases: every tests/data/exchange/roundtrip/<case>.vcf
// is read, its cards exported in 2.1, 3.0 and 4.0; <case>.expected holds,
// below its "# what" line, the exact export; read again and written again,
// each export gives the same bytes. A new case is a new file pair.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/GoldenFiles.h"
#include "exchange/VcardMap.h"
#include "import/ImportFormLogic.h"
#include "store/Card.h"
#include "support/TestSupport.h"

namespace {

using exch::VcardVersion;

constexpr VcardVersion kVersions[] = {VcardVersion::V21, VcardVersion::V30, VcardVersion::V40};

const char* Name(VcardVersion v) { return v == VcardVersion::V21 ? "2.1" : v == VcardVersion::V30 ? "3.0" : "4.0"; }

// Every card of a file, exported in one version, as the import keeps them.
std::string ReadAndWrite(const std::string& bytes, VcardVersion v, std::size_t* count = nullptr) {
  exch::VcardReader reader(bytes, imp::Encoding::Utf8);
  exch::VcardCard card;
  std::string out;
  std::size_t n = 0;
  while (reader.Next(card)) {
    imp::ScrubLoss(*card.Card);
    exch::AppendVcard(out, *card.Card, card.Categories, v);
    ++n;
  }
  if (count) *count = n;
  return out;
}

exch::VcardCard ReadOne(const std::string& bytes) {
  exch::VcardReader reader(bytes, imp::Encoding::Auto);
  exch::VcardCard card;
  EXPECT_TRUE(reader.Next(card)) << bytes;
  exch::VcardCard none;
  EXPECT_FALSE(reader.Next(none)) << bytes;
  return card;
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(VcardExportRoundTrip, TextComesBackInEveryVersion) {
  struct Case {
    const char* what;
    std::string value;
  };
  const std::vector<Case> cases = {
      {"comma", "Ann O'Neil, Jr"},
      {"backslashes", "C:\\Users\\ann"},
      {"backslash before a semicolon", "a\\;b"},
      {"equals signs", "x=3D y= z=0D=0A"},
      {"blank at the end", "trailing blank "},
      {"CP932 with a trail byte 0x5C", "\x95\x5c\x8e\xa6"},  // 表示
      {"longer than a line, no blank", std::string(200, 'x')},
      {"longer than a line, in words", "word " + std::string(30, 'a') + " " + std::string(60, 'b') + " end"},
      {"long Japanese", Repeat("\x82\xa0", 40)},  // あ, 3 bytes each in UTF-8
  };
  for (const Case& k : cases) {
    const std::string& value = k.value;
    for (VcardVersion v : kVersions) {
      SCOPED_TRACE(std::string(k.what) + " in " + Name(v));
      store::TAddrRec c;
      c.PrefEmail = "ann@example.jp";
      c.FN.push_back(store::TCardRec{"", {value}});
      c.N.push_back(store::TCardRec{"", {value, value + ";", "", "", ""}});
      c.Note.push_back(store::TCardRec{"", {value}});
      store::TOtherRec org;
      org.Name = "ORG";
      org.Values.push_back(value);
      org.Values.push_back("Sales");
      c.Other.push_back(org);
      std::string out;
      exch::AppendVcard(out, c, {"Clients\\" + value}, v);
      for (std::size_t at = 0, end; (end = out.find("\r\n", at)) != std::string::npos; at = end + 2)
        EXPECT_LE(end - at, 76u) << out;
      const exch::VcardCard got = ReadOne(out);
      const store::TAddrRec& g = *got.Card;
      EXPECT_EQ(store::GetValue(g.FN, ""), value) << out;
      ASSERT_EQ(g.N.size(), 1u);
      EXPECT_EQ(g.N[0].Values.front(), value) << out;
      EXPECT_EQ(std::string(g.N[0].Values[1]), value + ";") << out;
      EXPECT_EQ(store::GetValue(g.Note, ""), value) << out;
      EXPECT_EQ(store::GetOtherValue(g.Other, "ORG", ""), value + ";Sales") << out;
      // A category's blanks at the end are trimmed as a group name's are.
      if (value.back() != ' ') {
        ASSERT_EQ(got.Categories.size(), 1u) << out;
        EXPECT_EQ(got.Categories[0], "Clients\\" + value) << out;
      }
    }
  }
}

// 2.1 has no escape for a backslash: one that ends a component or a
// category before the next gets a blank, so that the two stay two.
TEST(VcardExportRoundTrip, BackslashBeforeASeparatorIn21) {
  store::TAddrRec c;
  c.PrefEmail = "ann@example.jp";
  c.N.push_back(store::TCardRec{"", {"Doe\\", "John\\"}});
  std::string out;
  exch::AppendVcard(out, c, {"Tokyo\\", "Osaka"}, VcardVersion::V21);
  EXPECT_NE(out.find("\r\nN:Doe\\ ;John\\\r\n"), std::string::npos) << out;
  const exch::VcardCard got = ReadOne(out);
  ASSERT_EQ(got.Card->N.size(), 1u);
  EXPECT_EQ(std::string(got.Card->N[0].Values[0]), "Doe\\ ");
  EXPECT_EQ(std::string(got.Card->N[0].Values[1]), "John\\");
  // A category's blank at the end goes when it is read, as a group name's does.
  EXPECT_EQ(got.Categories, (std::vector<std::string>{"Tokyo\\", "Osaka"}));
}

// 3.0 makes N up from the name when the card has none: a ';' in the name
// is a ',' there, as the book keeps N, so the N read back is written again
// as it was.
TEST(VcardExportRoundTrip, MadeUpNameReadsBackTheSame) {
  store::TAddrRec c;
  c.PrefEmail = "ann@example.jp";
  c.FN.push_back(store::TCardRec{"", {"Sales; Tokyo"}});
  std::string out;
  exch::AppendVcard(out, c, {}, VcardVersion::V30);
  EXPECT_NE(out.find("\r\nN:Sales\\, Tokyo;;;;\r\n"), std::string::npos) << out;
  exch::VcardCard got = ReadOne(out);
  imp::ScrubLoss(*got.Card);
  std::string again;
  exch::AppendVcard(again, *got.Card, {}, VcardVersion::V30);
  EXPECT_EQ(again, out);
}

// Other lines with several values (GEO read from 2.1, a line of the
// address file): a version that reads the line as one text gets one text,
// its ';' escaped; read back and written again, the same bytes.
TEST(VcardExportRoundTrip, OtherLinesWithSeveralValues) {
  store::TAddrRec c;
  c.PrefEmail = "ann@example.jp";
  for (const char* name : {"GEO", "ORG", "X-FOO"}) {
    store::TOtherRec o;
    o.Name = name;
    o.Values.push_back("35.6812");
    o.Values.push_back("139.7671");
    c.Other.push_back(o);
  }
  for (VcardVersion v : kVersions) {
    SCOPED_TRACE(Name(v));
    std::string out;
    exch::AppendVcard(out, c, {}, v);
    EXPECT_NE(out.find(v == VcardVersion::V40 ? "\r\nGEO:35.6812\\;139.7671\r\n" : "\r\nGEO:35.6812;139.7671\r\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\r\nORG:35.6812;139.7671\r\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\r\nX-FOO:35.6812\\;139.7671\r\n"), std::string::npos) << out;
    exch::VcardCard got = ReadOne(out);
    imp::ScrubLoss(*got.Card);
    std::string again;
    exch::AppendVcard(again, *got.Card, {}, v);
    EXPECT_EQ(again, out);
  }
}

// A binary value the reader put into a field of the card (a URL given as
// ENCODING=B) is written as its bytes, never converted or escaped.
TEST(VcardExportRoundTrip, BinaryValuesInTheCardsFields) {
  store::TAddrRec c;
  c.PrefEmail = "ann@example.jp";
  c.URL.push_back(store::TCardRec{"PNG;ENCODING=B", {"iVBO\\Rw0;KG\x8e\xa6go" + std::string(80, 'A')}});
  // A name longer than a line: 2.1 must not fold inside it.
  store::TOtherRec photo;
  photo.Name = "X-" + std::string(80, 'P');
  photo.Params = "ENCODING=B";
  photo.Values.push_back(std::string(100, 'Q'));
  c.Other.push_back(photo);
  for (VcardVersion v : kVersions) {
    SCOPED_TRACE(Name(v));
    std::string out;
    exch::AppendVcard(out, c, {}, v);
    EXPECT_EQ(out.find("QUOTED-PRINTABLE"), std::string::npos) << out;
    exch::VcardCard got = ReadOne(out);
    EXPECT_EQ(store::GetValue(got.Card->URL, "PNG;ENCODING=B"), store::GetValue(c.URL, "PNG;ENCODING=B")) << out;
    EXPECT_EQ(store::GetOtherValue(got.Card->Other, photo.Name, "ENCODING=B"), photo.Values.Join(";")) << out;
    std::string again;
    exch::AppendVcard(again, *got.Card, {}, v);
    EXPECT_EQ(again, out);
  }
}

TEST(VcardExportRoundTrip, LineBreaksAndLostCharacters) {
  const std::string note = "first line\r\nsecond line\r\n\r\nafter an empty one";
  // 0x7F marks a character CP932 could not hold; 0xA0 starts no character.
  const std::string lost = std::string("Yamada ") + '\x7f' + " Taro\xa0";
  for (VcardVersion v : kVersions) {
    SCOPED_TRACE(Name(v));
    store::TAddrRec c;
    c.PrefEmail = "ann@example.jp";
    c.FN.push_back(store::TCardRec{"", {lost}});
    c.Note.push_back(store::TCardRec{"", {note}});
    std::string out;
    exch::AppendVcard(out, c, {lost}, v);
    // Neither a DEL nor U+FFFD, which reads back as a DEL in a category.
    EXPECT_EQ(out.find('\x7f'), std::string::npos) << out;
    EXPECT_EQ(out.find("\xEF\xBF\xBD"), std::string::npos) << out;
    if (v == VcardVersion::V21) {
      EXPECT_NE(out.find("NOTE;ENCODING=QUOTED-PRINTABLE:first line=0D=0A"), std::string::npos) << out;
    }
    const exch::VcardCard got = ReadOne(out);
    EXPECT_EQ(store::GetValue(got.Card->Note, ""), note) << out;
    EXPECT_EQ(store::GetValue(got.Card->FN, ""), "Yamada ? Taro?") << out;
    ASSERT_EQ(got.Categories.size(), 1u);
    EXPECT_EQ(got.Categories[0], "Yamada ? Taro?");
  }
}

TEST(VcardExportRoundTrip, GoldenCasesWriteTheSameBytesWhenReadAgain) {
  goldentest::CheckEveryFileCase(std::string(Q7_TEST_DATA_DIR) + "/exchange/roundtrip", ".vcf", [](const auto& input) {
    const std::string bytes = testsupport::ReadBytes(input.string());
    std::string all;
    for (VcardVersion v : kVersions) {
      std::size_t cards = 0, again = 0;
      const std::string once = ReadAndWrite(bytes, v, &cards);
      EXPECT_GT(cards, 0u);
      EXPECT_EQ(ReadAndWrite(once, v, &again), once) << Name(v);
      EXPECT_EQ(again, cards) << Name(v);
      all += std::string("-- ") + Name(v) + "\n" + once;
    }
    return all;
  });
}

}  // namespace
