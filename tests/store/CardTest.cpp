/*
 * Tests for the helpers that read, replace, split and merge a card's entry lists, and for the
 * TValues list those entries hold. Each test builds entries with Rec, runs one helper, and
 * compares the resulting values through Vals. Together the cases fix which params and names count
 * as the same entry, and what happens with empty values and with too few or too many components.
 */
#include "store/Card.h"

#include <gtest/gtest.h>

using namespace store;

namespace {

// Values are pushed in the order given; an empty list gives an entry with no values at all, which
// is not the same as one empty value.
TCardRec Rec(std::string params, std::initializer_list<std::string> values) {
  TCardRec e;
  e.Params = std::move(params);
  for (const auto& v : values) e.Values.push_back(v);
  return e;
}

// Copies the values into strings so gtest can compare and print a whole list at once.
std::vector<std::string> Vals(const TCardRec& e) { return {e.Values.begin(), e.Values.end()}; }

}  // namespace

// The asked params are upper-cased and compared to the stored ones as one string, so "work;fax"
// finds "WORK;FAX" but "FAX;WORK" does not; several values come back joined by ';', as "a;b"
// shows.
TEST(Card, GetValueMatchesUpperCasedParamsExactly) {
  TvCard tel;
  tel.push_back(Rec("WORK;FAX", {"03-1"}));
  tel.push_back(Rec("", {}));  // an entry without values reads as empty
  tel.push_back(Rec("PREF", {"a", "b"}));
  tel.push_back(Rec("", {"plain"}));
  EXPECT_EQ(GetValue(tel, "pref"), "a;b");
  EXPECT_EQ(GetValue(tel, "work;fax"), "03-1");
  EXPECT_EQ(GetValue(tel, "FAX;WORK"), "");
  EXPECT_EQ(GetValue(tel, ""), "");  // first entry without params has no values
  EXPECT_EQ(GetValue(tel, "HOME"), "");
}

// Both the name and the params must match, and both ignore case: "org" with "type=x" finds Beta,
// while "org" with "" finds Acme.
TEST(Card, GetOtherValueNeedsNameAndParams) {
  TvOther o;
  TOtherRec a;
  a.Name = "ORG";
  a.Values.push_back("Acme");
  o.push_back(a);
  TOtherRec b = a;
  b.Params = "TYPE=X";
  b.Values.Set(0, "Beta");
  o.push_back(b);
  EXPECT_EQ(GetOtherValue(o, "org", ""), "Acme");
  EXPECT_EQ(GetOtherValue(o, "org", "type=x"), "Beta");
  EXPECT_EQ(GetOtherValue(o, "TITLE", ""), "");
}

// Setting an existing kind removes it and appends the new entry, so FAX moves from index 0 to
// behind WORK; an empty value only removes.
TEST(Card, SetValueReplacesMovesToEndAndDeletesOnEmpty) {
  TvCard tel;
  tel.push_back(Rec("FAX", {"old"}));
  tel.push_back(Rec("WORK", {"w"}));
  SetValue(tel, "fax", "new");
  ASSERT_EQ(tel.size(), 2u);
  EXPECT_EQ(tel[0].Params, "WORK");
  EXPECT_EQ(tel[1].Params, "FAX");
  EXPECT_EQ(Vals(tel[1]), (std::vector<std::string>{"new"}));
  SetValue(tel, "FAX", "");
  ASSERT_EQ(tel.size(), 1u);
  EXPECT_EQ(tel[0].Params, "WORK");
  SetValue(tel, "FAX", "");  // nothing to remove, nothing added
  EXPECT_EQ(tel.size(), 1u);
}

// "x" matches "X", and all-empty values mean delete only, so just the first X goes and "2"
// remains.
TEST(Card, ReplaceEntryRemovesOnlyFirstMatch) {
  TvCard l;
  l.push_back(Rec("X", {"1"}));
  l.push_back(Rec("X", {"2"}));
  ReplaceEntry(l, Rec("x", {"", ""}));  // all-empty values: delete only
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(Vals(l[0]), (std::vector<std::string>{"2"}));
}

TEST(Card, SplitValuesComponents) {
  struct Case {
    std::string in;
    std::vector<std::string> out;
  } cases[] = {
      {"Doe;John;;;", {"Doe", "John", "", ""}},
      {"Doe;John;", {"Doe", "John"}},
      {"Doe;;Jr", {"Doe", "", "Jr"}},
      {"Single", {"Single"}},
      {";", {""}},
  };
  // Only an empty last component is dropped: "Doe;John;;;" gives four values, and ";" gives one
  // empty value.
  for (const auto& c : cases) {
    TvCard n;
    SplitValues(n, Rec("", {c.in}));
    ASSERT_EQ(n.size(), 1u) << c.in;
    EXPECT_EQ(Vals(n[0]), c.out) << c.in;
  }
  TvCard n;
  SplitValues(n, Rec("", {}));
  EXPECT_TRUE(n.empty());
}

// Seven components are reordered for display, starting with postal code and country and ending
// with PO box; missing ones read as empty, and in "a;b;c;d;e;f;g;h;i" only the first seven are
// used.
TEST(Card, SplitAdrToDisplayOrder) {
  struct Case {
    std::string in;
    std::vector<std::string> out;
  } cases[] = {
      {"PB;Ext;Street;City;Region;123-4567;Japan", {"123-4567", "Japan", "Region", "City", "Street", "Ext", "PB"}},
      {"PB;Ext;Street", {"", "", "", "", "Street", "Ext", "PB"}},
      {"a;b;c;d;e;f;g;h;i", {"f", "g", "e", "d", "c", "b", "a"}},
      {"", {"", "", "", "", "", "", ""}},
  };
  for (const auto& c : cases) {
    TvAdrCard adr;
    SplitAdr(adr, Rec("WORK", {c.in}));
    ASSERT_EQ(adr.size(), 1u);
    EXPECT_EQ(Vals(adr[0]), c.out) << c.in;
  }
}

// The destination's NickName wins, and empty source entries are skipped.
TEST(Card, MergeCardKeepsDestinationEntriesFirstAndAddsTheOthers) {
  CardPtr dst = NewCard();
  dst->PrefEmail = "a@x";
  dst->NickName = "keep";
  dst->Tel.push_back(Rec("WORK", {"111"}));
  CardPtr src = NewCard();
  src->PrefEmail = "a@x";
  src->NickName = "lost";
  src->Tel.push_back(Rec("WORK", {"222"}));
  src->Tel.push_back(Rec("HOME", {"333"}));
  src->Tel.push_back(Rec("PHS", {""}));  // empty entries never move
  TOtherRec org;
  org.Name = "ORG";
  org.Values.push_back("Acme");
  src->Other.push_back(org);
  MergeCard(*dst, std::move(src));
  // The second WORK number is no longer dropped: it follows the first.
  ASSERT_EQ(dst->Tel.size(), 3u);
  EXPECT_EQ(GetValue(dst->Tel, "WORK"), "111");
  EXPECT_EQ(Vals(dst->Tel[1]), (std::vector<std::string>{"222"}));
  EXPECT_EQ(GetValue(dst->Tel, "HOME"), "333");
  EXPECT_EQ(dst->NickName, "keep");
  EXPECT_EQ(GetOtherValue(dst->Other, "ORG", ""), "Acme");
}

// Only kinds absent from the destination are copied, and an entry without values is not copied.
TEST(Card, CopyMissingLeavesSourceUnchanged) {
  TvCard src;
  src.push_back(Rec("", {"Taro"}));
  src.push_back(Rec("X", {}));
  TvCard dst;
  CopyMissing(dst, src);
  CopyMissing(dst, src);  // second copy finds the kind present
  ASSERT_EQ(dst.size(), 1u);
  EXPECT_EQ(src.size(), 2u);
  EXPECT_EQ(Vals(dst[0]), (std::vector<std::string>{"Taro"}));
}

TEST(Card, IsExtPropIsCaseSensitive) {
  for (const char* n : {"TZ", "ORG", "TITLE", "ROLE", "GEO", "LOGO", "MAILER", "PHOTO"}) EXPECT_TRUE(IsExtProp(n)) << n;
  for (const char* n : {"org", "Org", "ORGX", "", "NOTE"}) EXPECT_FALSE(IsExtProp(n)) << n;
}

// The first Email entry becomes PrefEmail and is removed, but only while PrefEmail is empty.
TEST(Card, TakeFirstEmailAsPref) {
  TAddrRec c;
  c.Email.push_back(Rec("INTERNET", {"first@x"}));
  c.Email.push_back(Rec("", {"second@x"}));
  TakeFirstEmailAsPref(c);
  EXPECT_EQ(c.PrefEmail, "first@x");
  ASSERT_EQ(c.Email.size(), 1u);
  TakeFirstEmailAsPref(c);  // already has one: unchanged
  EXPECT_EQ(c.PrefEmail, "first@x");
  EXPECT_EQ(c.Email.size(), 1u);
}

TEST(Card, ValuesListOperations) {
  TValues v;
  EXPECT_TRUE(v.empty());
  v.push_back("");
  EXPECT_EQ(v.size(), 1u);  // an empty string is still a value
  v.insert(0, "a");
  // An index equal to the size appends, so "c" lands after the empty value.
  v.insert(2, "c");
  v.insert(1, "b");
  EXPECT_EQ(v.Join(","), "a,b,,c");
  v.erase(0);
  EXPECT_EQ(v.Join(","), "b,,c");
  v.erase(1);
  EXPECT_EQ(v.Join(","), "b,c");
  v.erase(0);
  v.erase(0);
  EXPECT_TRUE(v.empty());
  EXPECT_EQ(v.Join(","), "");
}
