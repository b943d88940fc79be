// Entries of the sync merge: normal forms, pairing, the CP932 half of the
// base, and a synced card's identity in the address file.
#include "sync/SyncEntry.h"

#include <gtest/gtest.h>

#include <set>

#include "store/AddressFile.h"
#include "sync/SyncCard.h"

namespace {

using syncer::Entry;

// Builds an Entry from its parts and leaves Params at its default. cp932 marks a value from the
// local side, and pref marks the key address.
Entry E(std::string name, std::vector<std::string> types, std::vector<std::string> values, bool cp932 = false,
        bool pref = false) {
  Entry e;
  e.Name = std::move(name);
  e.Types = std::move(types);
  e.Values = std::move(values);
  e.Cp932 = cp932;
  e.Pref = pref;
  return e;
}

TEST(SyncEntry, NormalForms) {
  struct Case {
    const char* what;
    Entry a, b;
    bool same;
  };
  const std::vector<Case> cases = {
      {"types: case, order, pref, voice, internet", E("TEL", {"WORK", "VOICE", "PREF"}, {"1"}),
       E("TEL", {"work"}, {"1"}), true},
      {"types: sorted", E("TEL", {"HOME", "CELL"}, {"1"}), E("TEL", {"cell", "home"}, {"1"}), true},
      {"types: another type differs", E("TEL", {"HOME"}, {"1"}), E("TEL", {"WORK"}, {"1"}), false},
      {"tel: digits and leading +", E("TEL", {}, {"+81 (3) 1234-5678"}), E("TEL", {}, {"tel:+81312345678"}), true},
      {"tel: + only leading", E("TEL", {}, {"+813"}), E("TEL", {}, {"813"}), false},
      {"email: lower-cased, mailto:", E("EMAIL", {"INTERNET"}, {"Taro@Example.COM"}),
       E("EMAIL", {}, {"mailto:taro@example.com"}), true},
      {"text: trimmed", E("NOTE", {}, {"  hello "}), E("NOTE", {}, {"hello"}), true},
      {"text: case kept", E("NOTE", {}, {"Hello"}), E("NOTE", {}, {"hello"}), false},
      {"N: trailing empty components", E("N", {}, {"Doe", "John", "", "", ""}), E("N", {}, {"Doe", "John"}), true},
      {"N: inner components count", E("N", {}, {"Doe", "", "John"}), E("N", {}, {"Doe", "John"}), false},
      // ヂ is 0x83 0x61: its trail byte is an 'a' that must not be
      // upper-cased against an 'A' (the local side's case mapping).
      {"email cp932: trail byte no letter", E("EMAIL", {}, {"\x83\x61@x"}, true),
       E("EMAIL", {}, {"\x83\x41@x"}, true), false},
      {"local key address: types ignored", E("EMAIL", {"WORK"}, {"a@x"}, true, true),
       E("EMAIL", {}, {"a@x"}, true, true), true},
  };
  // Two entries count as the same exactly when their EntryKey values are equal.
  for (const Case& c : cases)
    EXPECT_EQ(syncer::EntryKey(c.a) == syncer::EntryKey(c.b), c.same) << c.what;
}

// PairEntries returns one index per base entry: the position of its partner on the side, or -1
// when it has none.
TEST(SyncEntry, PairingIdenticalFirstThenSameTypesInOrder) {
  struct Case {
    const char* what;
    std::vector<Entry> base, side;
    std::vector<int> pair;
  };
  // In the first case, base 2 ("3") matches side 1 exactly and is paired first. Then base 0 (WORK)
  // takes the remaining WORK at side 2, and base 1 (CELL) takes side 0, giving {2, 0, 1}.
  const std::vector<Case> cases = {
      {"identical before type order",
       {E("TEL", {"WORK"}, {"1"}), E("TEL", {"CELL"}, {"2"}), E("TEL", {"WORK"}, {"3"})},
       {E("TEL", {"CELL"}, {"22"}), E("TEL", {"WORK"}, {"3"}), E("TEL", {"WORK"}, {"11"})},
       {2, 0, 1}},
      {"unpaired base entry is a deletion", {E("TEL", {"WORK"}, {"1"}), E("TEL", {"HOME"}, {"2"})},
       {E("TEL", {"HOME"}, {"2"})}, {-1, 0}},
      {"type set decides over position", {E("TEL", {"HOME"}, {"1"})},
       {E("TEL", {"WORK"}, {"1"}), E("TEL", {"HOME"}, {"9"})}, {1}},
      {"an identical entry is taken once", {E("TEL", {}, {"1"}), E("TEL", {}, {"1"})}, {E("TEL", {}, {"1"})},
       {0, -1}},
  };
  // False here means the properties may repeat. The single-property form below, with true, pairs
  // by position alone.
  for (const Case& c : cases) EXPECT_EQ(syncer::PairEntries(c.base, c.side, false), c.pair) << c.what;
  // A single property pairs first with first whatever changed.
  EXPECT_EQ(syncer::PairEntries({E("NOTE", {}, {"a"})}, {E("NOTE", {"X"}, {"b"})}, true), std::vector<int>{0});
}

TEST(SyncEntry, LocalHalfOfTheBaseKeepsEveryByte) {
  // 表 (0x95 0x5C) and ソ (0x83 0x5C) end in a backslash byte; notes hold
  // line breaks; a value may hold the separator bytes of the encoding.
  std::vector<Entry> in = {E("FN", {}, {"\x95\x5C\x83\x5C"}, true),
                           E("NOTE", {}, {"a\r\nb\x1f" "c\x1b" "d\n"}, true),
                           E("ADR", {"HOME", "POSTAL"}, {"", "", "st", "", "", "100", ""}, true),
                           E("EMAIL", {}, {"k@x"}, true, true)};
  // Only the ADR entry gets Params, so a non-default parameter string is also checked through the
  // round trip.
  in[2].Params = "LABEL=X";
  // The encoded form must give back every field, including the CR, LF and control bytes in the
  // note.
  const std::vector<Entry> out = syncer::DecodeLocal(syncer::EncodeLocal(in));
  ASSERT_EQ(out.size(), in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    EXPECT_EQ(out[i].Name, in[i].Name);
    EXPECT_EQ(out[i].Types, in[i].Types);
    EXPECT_EQ(out[i].Values, in[i].Values) << i;
    EXPECT_EQ(out[i].Params, in[i].Params);
    EXPECT_EQ(out[i].Pref, in[i].Pref);
    EXPECT_TRUE(out[i].Cp932);
  }
}

// A CardSink that keeps each parsed card and hands back a pointer into its own vector, so the
// tests can inspect and re-save the cards.
class Collect : public store::CardSink {
 public:
  std::vector<store::CardPtr> cards;
  store::TAddrRec* AddCard(store::CardPtr card, bool) override {
    cards.push_back(std::move(card));
    return cards.back().get();
  }
};

TEST(SyncIdentity, UidLineSurvivesSavingByteForByte) {
  const std::string plain =
      "BEGIN:VCARD\r\nEMAIL;PREF:taro@example.com\r\nFN:\x8E\x52\x93\x63\r\nTEL;WORK:03-1234\r\n"
      "X-MEMO:keep\r\nEND:VCARD\r\n";  // 山田
  Collect c;
  store::ReadAddressBytes(c, plain);
  ASSERT_EQ(c.cards.size(), 1u);
  // Reading and re-saving a card without a UID must give back the exact input, or the comparisons
  // below would mean nothing.
  ASSERT_EQ(store::CardToBytes(*c.cards[0]), plain);
  EXPECT_EQ(syncer::CardUid(*c.cards[0]), "");
  const std::string uid = "urn:uuid:6f1c2b3a-1d2e-4f50-8a9b-0c1d2e3f4a5b";
  syncer::SetCardUid(*c.cards[0], uid);
  const std::string saved = store::CardToBytes(*c.cards[0]);
  // The mail client's block is the one it had, with one more line.
  std::string expected = plain;
  // SetCardUid adds exactly one line, just before END:VCARD. Everything else in the block keeps
  // its bytes.
  expected.insert(expected.find("END:VCARD"), "UID:" + uid + "\r\n");
  EXPECT_EQ(saved, expected);
  Collect again;
  store::ReadAddressBytes(again, saved);
  ASSERT_EQ(again.cards.size(), 1u);
  EXPECT_EQ(syncer::CardUid(*again.cards[0]), uid);
  EXPECT_EQ(store::CardToBytes(*again.cards[0]), saved);
  // Replaced, not repeated; removed by an empty UID.
  syncer::SetCardUid(*again.cards[0], "other");
  EXPECT_EQ(syncer::CardUid(*again.cards[0]), "other");
  syncer::SetCardUid(*again.cards[0], "");
  // An empty UID removes the line and restores the original bytes exactly.
  EXPECT_EQ(store::CardToBytes(*again.cards[0]), plain);
}

TEST(SyncIdentity, NewUidsAreRandomVersion4Uuids) {
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    const std::string u = syncer::NewUid();
    ASSERT_EQ(u.size(), 36u) << u;
    // In the 8-4-4-4-12 layout of a UUID, the hyphens fall at 8, 13, 18 and 23. Position 14 holds
    // the version digit, and position 19 the variant, which must be one of 8, 9, a or b.
    for (std::size_t k : {8u, 13u, 18u, 23u}) EXPECT_EQ(u[k], '-') << u;
    EXPECT_EQ(u[14], '4') << u;
    EXPECT_NE(std::string("89ab").find(u[19]), std::string::npos) << u;
    seen.insert(u);
  }
  // All 1000 values must be distinct.
  EXPECT_EQ(seen.size(), 1000u);
}

}  // namespace
