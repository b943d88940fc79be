// Two copies of one card (the same address and name in two groups, or a
// card imported over one in the book) are combined without losing a value of
// either: what the second holds and the first lacks is kept as a further
// entry; what both hold is kept once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/Book.h"
#include "store/Card.h"
#include "store/Save.h"
#include "support/TestSupport.h"

using namespace store;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

namespace {

// "NAME;PARAMS:v1;v2" for Other, "PARAMS:v1;v2" for the other lists: an
// entry written as a test reads it. Values are split at '|'.
struct E {
  std::string name, params, values;
};

std::vector<std::string_view> Split(const std::string& s) {
  std::vector<std::string_view> out;
  std::string_view r(s);
  for (;;) {
    const std::size_t bar = r.find('|');
    out.push_back(r.substr(0, bar));
    if (bar == std::string_view::npos) break;
    r.remove_prefix(bar + 1);
  }
  return out;
}

TvOther Others(const std::vector<E>& es) {
  TvOther out;
  for (const E& e : es) {
    TOtherRec& r = out.emplace_back();
    r.Name = e.name;
    r.Params = e.params;
    r.Values.Assign(Split(e.values));
  }
  return out;
}

std::vector<E> Shown(const TvOther& list) {
  std::vector<E> out;
  for (const TOtherRec& r : list) {
    std::string v;
    for (std::size_t i = 0; i < r.Values.size(); ++i) v += (i ? "|" : "") + std::string(r.Values[i]);
    out.push_back({r.Name, r.Params, v});
  }
  return out;
}

bool operator==(const E& a, const E& b) { return a.name == b.name && a.params == b.params && a.values == b.values; }
std::ostream& operator<<(std::ostream& o, const E& e) { return o << e.name << ';' << e.params << ':' << e.values; }

TvCard Plain(const std::vector<E>& es) {
  TvCard out;
  for (const TOtherRec& r : Others(es)) out.push_back(static_cast<const TCardRec&>(r));
  return out;
}

std::vector<E> Shown(const TvCard& list) {
  TvOther o;
  for (const TCardRec& r : list) {
    TOtherRec& x = o.emplace_back();
    static_cast<TCardRec&>(x) = r;
  }
  return Shown(o);
}

struct MergeCase {
  const char* what;
  std::vector<E> dest, source, want;
};

// Each case runs twice: as written, and behind 40 entries both lists share,
// so that the set used for long lists gives what the scan of short ones does.
void RunCases(const std::vector<MergeCase>& cases, bool plain) {
  for (const MergeCase& c : cases) {
    for (std::size_t filler : {std::size_t{0}, std::size_t{40}}) {
      SCOPED_TRACE(std::string(c.what) + (filler ? " (long)" : " (short)"));
      std::vector<E> dest, source, want;
      for (std::size_t i = 0; i < filler; ++i) {
        const E f{plain ? "" : "X-F", "CELL", "090-" + std::to_string(1000 + i)};
        dest.push_back(f);
        source.push_back(f);
        want.push_back(f);
      }
      dest.insert(dest.end(), c.dest.begin(), c.dest.end());
      source.insert(source.end(), c.source.begin(), c.source.end());
      want.insert(want.end(), c.want.begin(), c.want.end());
      if (plain) {
        TvCard d = Plain(dest), s = Plain(source);
        MergeList(d, s);
        EXPECT_EQ(Shown(d), want);
        EXPECT_TRUE(s.empty());
      } else {
        TvOther d = Others(dest), s = Others(source);
        MergeList(d, s);
        EXPECT_EQ(Shown(d), want);
        EXPECT_TRUE(s.empty());
      }
    }
  }
}

}  // namespace

TEST(Merge, ListsKeepEveryDifferentValueOnce) {
  RunCases(
      {
          {"another number of a kind the first has is kept",
           {{"", "WORK", "111"}},
           {{"", "WORK", "222"}, {"", "HOME", "333"}},
           {{"", "WORK", "111"}, {"", "WORK", "222"}, {"", "HOME", "333"}}},
          {"the same number is not repeated",
           {{"", "WORK", "111"}},
           {{"", "WORK", "111"}, {"", "HOME", "333"}},
           {{"", "WORK", "111"}, {"", "HOME", "333"}}},
          {"parameters compare ignoring ASCII case",
           {{"", "WORK", "111"}},
           {{"", "work", "111"}},
           {{"", "WORK", "111"}}},
          {"the same number under other parameters is another entry",
           {{"", "WORK", "111"}},
           {{"", "FAX", "111"}},
           {{"", "WORK", "111"}, {"", "FAX", "111"}}},
          {"entries with only empty values never move",
           {},
           {{"", "PHS", ""}, {"", "", "|"}},
           {}},
          {"a value twice in the second copy is added once",
           {{"", "", "a"}},
           {{"", "", "b"}, {"", "", "b"}},
           {{"", "", "a"}, {"", "", "b"}}},
          {"duplicates the first copy has stay as they are",
           {{"", "", "a"}, {"", "", "a"}},
           {{"", "", "a"}},
           {{"", "", "a"}, {"", "", "a"}}},
          {"values split otherwise but written alike are the same line",
           {{"", "", "Acme|Sales"}},
           {{"", "", "Acme;Sales"}},
           {{"", "", "Acme|Sales"}}},
          // A second CR LF note and one that differs by a leading space are
          // other notes.
          {"notes",
           {{"", "", "\x88\xea\r\n\x93\xf1"}},  // 一 CR LF 二
           {{"", "", "\x88\xea\r\n\x93\xf1"}, {"", "", " \x88\xea\r\n\x93\xf1"}},
           {{"", "", "\x88\xea\r\n\x93\xf1"}, {"", "", " \x88\xea\r\n\x93\xf1"}}},
      },
      true);
}

TEST(Merge, OtherLinesCompareTheirNamesToo) {
  RunCases(
      {
          {"another value under the same name",
           {{"ORG", "", "Acme"}},
           {{"ORG", "", "Other Co"}},
           {{"ORG", "", "Acme"}, {"ORG", "", "Other Co"}}},
          {"the same value under another name",
           {{"ORG", "", "Acme"}},
           {{"TITLE", "", "Acme"}, {"ORG", "", "Acme"}},
           {{"ORG", "", "Acme"}, {"TITLE", "", "Acme"}}},
          // 表 ends with the byte '\\'.
          {"CP932 values compare byte for byte",
           {{"X-FOO", "CHARSET=SHIFT_JIS", "\x95\x5c"}},
           {{"X-FOO", "CHARSET=SHIFT_JIS", "\x95\x5c"}, {"X-FOO", "CHARSET=SHIFT_JIS", "\x95\x5d"}},
           {{"X-FOO", "CHARSET=SHIFT_JIS", "\x95\x5c"}, {"X-FOO", "CHARSET=SHIFT_JIS", "\x95\x5d"}}},
          {"ORG of two values and the same ORG read back as one line",
           {{"ORG", "", "Acme|Sales"}},
           {{"ORG", "", "Acme;Sales"}, {"ORG", "", "Acme|Sales|"}},
           {{"ORG", "", "Acme|Sales"}, {"ORG", "", "Acme|Sales|"}}},
      },
      false);
}

TEST(Merge, AddressesMissingValuesCountAsEmpty) {
  TvAdrCard dest, source;
  TCardRec short_;
  short_.Params = "HOME";
  short_.Values.Assign({"100-0005", "JP", "Tokyo"});
  dest.push_back(short_);
  TCardRec full = short_;
  full.Values.Assign({"100-0005", "JP", "Tokyo", "", "", "", ""});
  source.push_back(full);
  TCardRec other = full;
  other.Values.Set(kAdrStreet, "1-1");
  source.push_back(other);
  MergeList(dest, source);
  ASSERT_EQ(dest.size(), 2u);
  EXPECT_EQ(dest[0].Values.size(), 3u);  // the first copy's entry as it was
  EXPECT_EQ(dest[1].Values[kAdrStreet], "1-1");
}

TEST(Merge, CardKeepsFirstAddressAndNickNameFillsOnlyWhenMissing) {
  CardPtr dst = NewCard();
  dst->PrefEmail = "a@x";
  CardPtr src = NewCard();
  src->PrefEmail = "A@x";
  src->NickName = "nick";
  src->Email.push_back(TCardRec{"HOME", {"b@x"}});
  MergeCard(*dst, std::move(src));
  EXPECT_EQ(dst->PrefEmail, "a@x");
  EXPECT_EQ(dst->NickName, "nick");
  ASSERT_EQ(dst->Email.size(), 1u);
  CardPtr again = NewCard();
  again->NickName = "other";
  MergeCard(*dst, std::move(again));
  EXPECT_EQ(dst->NickName, "nick");
}

namespace {

std::string Card(const std::string& body) { return "BEGIN:VCARD\r\n" + body + "END:VCARD\r\n"; }

struct Loaded {
  testsupport::ScriptedDialogs dialogs;
  TAllList book;
  Loaded(const std::string& root, int combine) {
    book.Root = root;
    book.Dialogs = &dialogs;
    book.AdrCompFlg = combine;
    LoadTree(book);
  }
  TreeNode* Find(const std::string& caption) const {
    for (TreeNode* n : book.Nodes.InOrder())
      if (n->Caption == caption) return n;
    return nullptr;
  }
};

// How often line occurs in text as a whole line.
int Lines(const std::string& text, const std::string& line) {
  int n = 0;
  for (std::size_t p = 0; (p = text.find(line + "\r\n", p)) != std::string::npos; p += line.size())
    if (p == 0 || text[p - 1] == '\n') ++n;
  return n;
}

}  // namespace

// The copy of one person in each of two groups, diverging; after loading,
// saving both groups and loading again, each group's file holds every line
// of both copies, once.
TEST(Merge, DivergentCopiesInTwoGroupsSurviveSaveAndReload) {
  struct Case {
    const char* what;
    int combine;
    std::string first, second;
    std::vector<std::string> lines;  // each must be in both files, once
  };
  const std::string a = "EMAIL;PREF:p@x\r\n";
  const std::vector<Case> cases = {
      {"phones and notes differ", 0,
       a + "FN:Pat\r\nTEL;WORK:03-1111\r\nNOTE:first-note\r\n",
       a + "FN:Pat\r\nTEL;WORK:03-2222\r\nNOTE:second-note\r\n",
       {"FN:Pat", "TEL;WORK:03-1111", "TEL;WORK:03-2222", "NOTE:first-note", "NOTE:second-note"}},
      // 山田 in the name, a note of 一 CR LF 二 written quoted-printable.
      {"Japanese name, CR LF note, same phone", 0,
       a + "FN:\x8e\x52\x93\x63\r\nTEL;WORK:03-1111\r\n",
       a + "FN:\x8e\x52\x93\x63\r\nTEL;WORK:03-1111\r\nNOTE;ENCODING=QUOTED-PRINTABLE:=88=ea=0d=0a=93=f1\r\n",
       {"FN:\x8e\x52\x93\x63", "TEL;WORK:03-1111", "NOTE;ENCODING=QUOTED-PRINTABLE:=88=ea=0d=0a=93=f1"}},
      {"kept lines of other properties", 0,
       a + "FN:Pat\r\nORG:Acme;Sales\r\nX-FOO;CHARSET=SHIFT_JIS:\x95\x5c\r\n",  // 表
       a + "FN:Pat\r\nORG:Acme;Support\r\nX-FOO;CHARSET=SHIFT_JIS:\x95\x5c\r\n",
       {"ORG:Acme;Sales", "ORG:Acme;Support", "X-FOO;CHARSET=SHIFT_JIS:\x95\x5c"}},
      {"one address under two names, combined by address", 1,
       a + "FN:Pat\r\nTEL;HOME:1\r\n",
       a + "FN:Patricia\r\nTEL;HOME:1\r\n",
       {"FN:Pat", "FN:Patricia", "TEL;HOME:1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string root = dir / "AddrBook/";
    WriteBytes(root + "T/One/one.bab", Card(c.first));
    WriteBytes(root + "T/Two/two.bab", Card(c.second));
    {
      Loaded l(root, c.combine);
      ASSERT_EQ(l.book.Count(), 1u);
      ASSERT_TRUE(SaveGroup(l.book, l.Find("One")));
      ASSERT_TRUE(SaveGroup(l.book, l.Find("Two")));
    }
    const std::string one = ReadBytes(root + "T/One/one.bab");
    const std::string two = ReadBytes(root + "T/Two/two.bab");
    for (const std::string& line : c.lines) {
      EXPECT_EQ(Lines(one, line), 1) << line;
      EXPECT_EQ(Lines(two, line), 1) << line;
    }
    // Loaded and saved once more, the files stay as they are.
    Loaded again(root, c.combine);
    ASSERT_EQ(again.book.Count(), 1u);
    EXPECT_TRUE(again.Find("One")->Group->Contains(again.book.At(0)));
    EXPECT_TRUE(again.Find("Two")->Group->Contains(again.book.At(0)));
    ASSERT_TRUE(SaveGroup(again.book, again.Find("One")));
    ASSERT_TRUE(SaveGroup(again.book, again.Find("Two")));
    EXPECT_EQ(ReadBytes(root + "T/One/one.bab"), one);
    EXPECT_EQ(ReadBytes(root + "T/Two/two.bab"), two);
  }
}

// A reload merges every card of the files into the card in memory: with
// nothing changed, nothing is added, however many entries a card has.
TEST(Merge, ReloadOfAnUnchangedBookChangesNoCard) {
  TempDir dir;
  const std::string root = dir / "AddrBook/";
  std::string many = "EMAIL;PREF:many@x\r\nFN:Many\r\n";
  for (int i = 0; i < 60; ++i) many += "TEL;CELL:090-" + std::to_string(i) + "\r\nX-NUM:" + std::to_string(i) + "\r\n";
  many += "TEL;CELL:090-7\r\n";  // a line the card has twice stays twice
  const std::string quirky =
      "EMAIL;PREF:q@x\r\nEMAIL;HOME:q2@x\r\nFN:Q\r\nN:Doe;John;;\r\nADR;HOME:;;1-1;Chiyoda;Tokyo\r\n"
      "NOTE;ENCODING=QUOTED-PRINTABLE:a=0D=0Ab\r\nORG:Acme;Sales\r\nX-OSTRA-NICKNAME:qq\r\n";
  WriteBytes(root + "T/A/a.bab", Card(many) + Card(quirky));
  WriteBytes(root + "T/B/b.bab", Card(quirky) + Card("EMAIL;PREF:b@x\r\nFN:B\r\nTEL:1\r\n"));
  for (int combine : {0, 1}) {
    SCOPED_TRACE(combine);
    Loaded l(root, combine);
    ASSERT_EQ(l.book.Count(), 3u);
    auto snapshot = [&l] {
      std::vector<TAddrRec> out;
      for (const TAddrRec* c : l.book.Cards()) out.push_back(*c);
      return out;
    };
    const std::vector<TAddrRec> before = snapshot();
    EXPECT_EQ(before[1].Tel.size(), 61u);
    LoadTree(l.book);
    EXPECT_EQ(snapshot(), before);
    // Saved by the program and reloaded: still the same cards.
    ASSERT_TRUE(SaveGroup(l.book, l.Find("A")));
    ASSERT_TRUE(SaveGroup(l.book, l.Find("B")));
    LoadTree(l.book);
    EXPECT_EQ(snapshot(), before);
  }
}
