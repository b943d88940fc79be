// The LDIF line syntax (line ends, folding, base64 and what the library is
// never handed) and the round trip of a book through an LDIF file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <initializer_list>
#include <map>
#include <set>

#include "exchange/ExchangeTestSupport.h"
#include "exchange/ExportFiles.h"
#include "exchange/LdifMap.h"

namespace {

std::vector<exch::LdifRecord> Records(const std::string& bytes, std::vector<exch::LdifProblem>* problems = nullptr) {
  exch::LdifRecordReader r(bytes);
  std::vector<exch::LdifRecord> out;
  exch::LdifRecord rec;
  while (r.Next(rec, problems)) out.push_back(rec);
  return out;
}

// Each row spells the same two records with a different line end, and the " mb" line continues
// "cn: a". In the "CR" and "mixed, BOM" rows the second record has no final line end, so the end
// of the input must close a record too. The mixed row also puts a UTF-8 byte order mark before the
// first dn.
TEST(LdifSyntax, EveryLineEndEndsALineOnce) {
  struct Row {
    const char* name;
    std::string bytes;
  };
  const Row rows[] = {
      {"LF", "dn: cn=a\ncn: a\n mb\n\ndn: cn=b\ncn: b\n"},
      {"CR LF", "dn: cn=a\r\ncn: a\r\n mb\r\n\r\ndn: cn=b\r\ncn: b\r\n"},
      {"CR CR LF", "dn: cn=a\r\r\ncn: a\r\r\n mb\r\r\n\r\r\ndn: cn=b\r\r\ncn: b\r\r\n"},
      {"CR", "dn: cn=a\rcn: a\r mb\r\rdn: cn=b\rcn: b"},
      {"mixed, BOM", "\xEF\xBB\xBF" "dn: cn=a\r\r\ncn: a\n mb\r\rdn: cn=b\r\ncn: b"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const auto recs = Records(r.bytes);
    // Exactly two records means that a blank line ends a record in every line-end form. It also
    // means a CR before LF, or a doubled CR before LF, never counts as an extra empty line.
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[0].Dn, "cn=a");
    ASSERT_EQ(recs[0].Attrs.size(), 1u);
    EXPECT_EQ(recs[0].Attrs[0].Value, "amb");  // the folding space goes, nothing else
    EXPECT_EQ(recs[1].Dn, "cn=b");
  }
}

// Both URL spellings are used, "description:< " with a blank and "cn:<" without one. Each is
// dropped with a problem, and the mail line after them still arrives.
TEST(LdifSyntax, UrlValuesNeverReachTheLibrary) {
  // A readable local file: had the library seen the line, its bytes would be the value.
  testsupport::TempDir tmp;
  testsupport::WriteBytes(tmp / "secret", "SECRET");
  const std::string url = "file://" + (tmp / "secret");
  std::vector<exch::LdifProblem> problems;
  const auto recs = Records("dn: cn=a\ndescription:< " + url + "\ncn:<" + url + "\nmail: a@x\n", &problems);
  ASSERT_EQ(recs.size(), 1u);
  ASSERT_EQ(recs[0].Attrs.size(), 1u);
  EXPECT_EQ(recs[0].Attrs[0].Name, "mail");
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].What, exch::LdifProblem::UrlValue);
  // Lines count from 1 at the dn line, so the two URL lines are 2 and 3.
  EXPECT_EQ(problems[0].Line, 2u);
  EXPECT_EQ(problems[1].Line, 3u);
}

TEST(LdifSyntax, BadRecordsAreSkippedSilently) {
  // The library writes some complaints to standard error: none may reach it.
  using namespace std::string_literals;
  // Each input breaks one rule of the syntax: characters outside base64, an empty base64 value, a
  // stray byte after base64, a line without a colon, an undecodable dn, a continuation before any
  // record, a control byte in a name, a NUL in a value, base64 of a bad length, and '=' inside
  // base64. The "s" suffix keeps the embedded NUL, which a plain literal would cut off.
  const std::string inputs[] = {
      "dn: cn=a\ncn:: %%%\n"s,   "dn: cn=a\ncn:: \n"s,      "dn: cn=a\ncn:: QUJD\xe5\n"s,
      "dn: cn=a\ncn\n"s,         "dn:: ####\n"s,             " cont\ndn: cn=a\n"s,
      "dn: cn=a\nc\x01n: x\n"s, "dn: cn=a\ncn: a\0b\n"s,   "dn: cn=a\ncn:: QUJ\n"s,
      "dn: cn=a\ncn:: Q=JD\n"s,
  };

  testsupport::TempDir tmp;
  const std::string errPath = tmp / "stderr";
  // Standard error is flushed before fd 2 is swapped, so earlier buffered output goes to the real
  // stream. The original fd 2 is kept in saved so that it can be restored afterwards.
  std::fflush(stderr);
  const int saved = ::dup(2);
  const int to = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(to, 0);
  ::dup2(to, 2);
  std::size_t records = 0, problems = 0;
  for (const std::string& in : inputs) {
    std::vector<exch::LdifProblem> p;
    records += Records(in, &p).size();
    problems += p.size();
  }
  // Flushing again before restoring moves anything the library buffered in stderr into the capture
  // file, so the emptiness check below also covers buffered writes.
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  ::close(to);
  EXPECT_EQ(records, 0u);
  // The total number of problems equals the number of inputs, and no input yields a record.
  EXPECT_EQ(problems, std::size(inputs));
  EXPECT_EQ(testsupport::ReadBytes(errPath), "");
}

TEST(LdifSyntax, WritingChoosesBase64AndFolds) {
  struct Row {
    std::string value, expected;
  };
  // A value starting with a blank, ':' or '<', ending with a blank, holding a line break or
  // holding non-ASCII bytes is written as base64. An empty value writes no line at all.
  const Row rows[] = {
      {"plain text", "cn: plain text\n"},
      {" leading space", "cn:: IGxlYWRpbmcgc3BhY2U=\n"},
      {"trailing ", "cn:: dHJhaWxpbmcg\n"},
      {":colon", "cn:: OmNvbG9u\n"},
      {"<angle", "cn:: PGFuZ2xl\n"},
      {"line\nbreak", "cn:: bGluZQpicmVhaw==\n"},
      {"\xE5\xB1\xB1", "cn:: 5bGx\n"},  // UTF-8 山
      {"", ""},
  };
  for (const Row& r : rows) {
    std::string out;
    exch::AppendLdifLine(out, "cn", r.value);
    EXPECT_EQ(out, r.expected) << r.value;
  }
  // A 200-character value must fold. Each physical line is at most 79 bytes before its '\n', each
  // line after the first starts with the folding blank, and there are more than two lines.
  std::string longLine;
  exch::AppendLdifLine(longLine, "description", std::string(200, 'x'));
  std::size_t start = 0, lines = 0;
  for (std::size_t nl = longLine.find('\n'); nl != std::string::npos; nl = longLine.find('\n', start)) {
    EXPECT_LE(nl - start, 79u) << longLine;
    if (lines++ > 0) EXPECT_EQ(longLine[start], ' ');
    start = nl + 1;
  }
  EXPECT_GT(lines, 2u);
  // Reading the folded line back must drop only the folding blanks and give the 200 characters
  // again.
  ASSERT_EQ(Records("dn: cn=x\n" + longLine).at(0).Attrs.at(0).Value, std::string(200, 'x'));
}

TEST(LdifSyntax, NormalDnIgnoresCaseAndBlanksAroundSeparators) {
  EXPECT_EQ(exch::NormalDn(" CN = Ann O'Neil\\, Jr. , MAIL=Ann@Example.org "), "cn=ann o'neil\\, jr.,mail=ann@example.org");
  EXPECT_EQ(exch::NormalDn("cn=a\\ ,mail=b"), "cn=a\\ ,mail=b");  // an escaped space stays
  EXPECT_NE(exch::NormalDn("cn=a b,mail=c"), exch::NormalDn("cn=ab,mail=c"));
}

// ---- round trip ----

class LdifRoundTrip : public ::testing::Test {
 protected:
  testsupport::TempDir tmp;
  testsupport::ScriptedDialogs d;
  store::TAllList book;
  void SetUp() override {
    exchtest::WriteBook(tmp / "book/");
    importtest::LoadBook(book, tmp / "book/", d);
  }
  // Every card of the book (CardsToExport with true) is written to out.ldif, and the file's bytes
  // are returned for the reader.
  std::string Export() {
    plat::TextWriter out;
    EXPECT_TRUE(out.Create(tmp / "out.ldif"));
    exch::WriteLdifFile(book, exch::CardsToExport(book, true), out);
    EXPECT_TRUE(out.Close());
    return testsupport::ReadBytes(tmp / "out.ldif");
  }
};

// Every text the card holds, wherever it sits.
std::multiset<std::string> Texts(const store::TAddrRec& c) {
  // A multiset is used so that it does not matter which property holds a text or in what order,
  // but how often each text occurs still does.
  std::multiset<std::string> t{c.PrefEmail, c.NickName};
  for (const store::TvCard* l : std::initializer_list<const store::TvCard*>{&c.Email, &c.FN, &c.N, &c.Note, &c.URL, &c.Key, &c.Adr, &c.Tel, &c.BDay})
    for (const store::TCardRec& e : *l)
      for (std::string_view v : e.Values)
        if (!v.empty()) t.emplace(v);
  for (const store::TOtherRec& o : c.Other) {
    // The address file holds ORG's parts as one value or several alike.
    for (std::string_view v : o.Values) {
      // The loop runs while start <= size so that the last part after a ';' is taken, even when it
      // is empty. For example, "Acme;Sales" gives "Acme" and "Sales", and "Acme;" gives "Acme" and
      // "". Empty parts are erased below.
      for (std::size_t start = 0; start <= v.size();) {
        std::size_t semi = v.find(';', start);
        if (semi == std::string_view::npos) semi = v.size();
        t.emplace(v.substr(start, semi - start));
        start = semi + 1;
      }
    }
  }
  t.erase("");
  return t;
}

TEST_F(LdifRoundTrip, EveryCardComesBackWithItsValuesAndGroups) {
  const std::string file = Export();
  exch::LdifReader reader(file);
  EXPECT_TRUE(reader.Report().Problems.empty());
  std::map<std::string, std::set<std::string>> groups;
  std::size_t n = 0;
  exch::LdifCard lc;
  while (reader.Next(lc)) {
    ++n;
    // Cards are matched by PrefEmail, so each card of the test book must have its own.
    const store::TAddrRec* original = exchtest::Find(book, lc.Card->PrefEmail);
    ASSERT_NE(original, nullptr) << lc.Card->PrefEmail;
    SCOPED_TRACE(original->PrefEmail);
    EXPECT_EQ(Texts(*lc.Card), Texts(*original));
    // What LDIF names the same way comes back as it was.
    EXPECT_EQ(lc.Card->FN, original->FN);
    EXPECT_EQ(lc.Card->N, original->N);
    EXPECT_EQ(lc.Card->Note, original->Note);
    EXPECT_EQ(lc.Card->Adr, original->Adr);
    EXPECT_EQ(lc.Card->BDay, original->BDay);
    EXPECT_EQ(lc.Card->NickName, original->NickName);
    for (const std::string& g : lc.Groups) {
      std::string p = g;
      // Groups read back use '/' where Membership uses '\\'. Converting them makes the two sets
      // comparable.
      std::replace(p.begin(), p.end(), '/', '\\');
      groups[lc.Card->PrefEmail].insert(p);
    }
  }
  EXPECT_EQ(n, book.Count());
  EXPECT_EQ(groups, exchtest::Membership(book, "Top"));
  EXPECT_EQ(reader.Report().LostChars, 0u);
}

TEST_F(LdifRoundTrip, ReadWriteReadWriteIsStable) {
  // The written file read and written again gives the same bytes.
  const std::string first = Export();
  exch::LdifReader reader(first);
  std::string again;
  exch::LdifCard lc;
  while (reader.Next(lc)) exch::AppendLdifCard(again, *lc.Card);
  // Only the start of first is compared, because the cards written here may be followed in the
  // exported file by content this loop does not write again.
  EXPECT_EQ(again, first.substr(0, again.size()));
}

}  // namespace

namespace {

// Unknown attributes become "X-" plus the upper-cased name, with a ";lang" option and the '_' and
// '.' dropped. The first mozillaNickname becomes NickName and the second goes to Other. birthyear
// and birthmonth join into one BDay placed before the plain bday.
TEST(LdifMapping, OtherAttributesAreKeptAndReadBackTheSame) {
  const std::string in =
      "dn: cn=A,mail=a@x.jp\nmail: a@x.jp\nfoo: 1\nx-Bar;lang-ja: 2\nnsAIMid: 3\nkey: K\nbday: soon\n"
      "x_ba.z: 4\nbirthyear: 1980\nbirthmonth: 7\nmozillaNickname: first\nmozillaNickname: second\n";
  exch::LdifReader reader(in);
  exch::LdifCard lc;
  ASSERT_TRUE(reader.Next(lc));
  const store::TAddrRec& c = *lc.Card;
  std::vector<std::string> others;
  for (const store::TOtherRec& o : c.Other) others.push_back(o.Name + "=" + o.Values.Join(";"));
  EXPECT_EQ(others, (std::vector<std::string>{"X-FOO=1", "X-BAR=2", "X-NSAIMID=3", "X-XBAZ=4",
                                              "X-MOZILLANICKNAME=second"}));
  EXPECT_EQ(c.NickName, "first");
  ASSERT_EQ(c.Key.size(), 1u);
  EXPECT_EQ(c.Key[0].Values.front(), "K");
  ASSERT_EQ(c.BDay.size(), 2u);
  EXPECT_EQ(c.BDay[0].Values.front(), "1980-07");  // the split birthday first
  EXPECT_EQ(c.BDay[1].Values.front(), "soon");

  std::string out;
  exch::AppendLdifCard(out, c);
  exch::LdifReader again(out);
  exch::LdifCard back;
  ASSERT_TRUE(again.Next(back));
  // Writing the card and reading it again must give an equal card, so the X- names map back to the
  // same attributes.
  EXPECT_EQ(*back.Card, c) << out;
}

}  // namespace
