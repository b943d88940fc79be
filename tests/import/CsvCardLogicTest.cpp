// A card from mapped CSV cells: name and FN from their parts, several
// addresses, typed phones and addresses, birthdays, X- lines.
#include "import/CsvCardLogic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using exch::ColumnTarget;

// One mapped CSV cell: the column's target, the cell text, and the text taken from the cell's type
// column, which is empty when the column has none.
struct Cell {
  ColumnTarget t;
  std::string v, type;
};

// Applies the cells in the given order to one fresh builder and calls Finish once after the last
// cell. Parts gathered across several cells (name, address and birthday parts) are settled before
// the card is returned.
store::CardPtr Build(const std::vector<Cell>& cells) {
  store::CardPtr card = store::NewCard();
  imp::CsvCardBuilder b(*card);
  for (const Cell& c : cells) b.Apply(c.t, c.v, c.type);
  b.Finish();
  return card;
}

// Only the target number is set. The next two fields are empty, the type column is -1 and the flag
// is false. The targets below that take their type from a type column instead set a column of 0 or
// more and turn the flag on.
ColumnTarget T(int target) { return ColumnTarget{target, "", "", -1, false}; }

// Copies each value into a string so that a whole record can be compared with one EXPECT_EQ.
std::vector<std::string> Values(const store::TCardRec& e) {
  std::vector<std::string> v;
  for (std::string_view s : e.Values) v.emplace_back(s);
  return v;
}

TEST(CsvCard, NameAndFnFromTheirParts) {
  struct Row {
    const char* name;
    std::vector<Cell> cells;
    std::vector<std::string> n;
    std::string fn;
  };
  // Each row gives the cells, the expected parts of the structured name record and the single
  // expected formatted value. Shorter rows show that the record stops after its last filled part,
  // while empty leading parts are kept: 'suffix alone' has four empty parts before 'III'. In 'a
  // display name wins' the target-3 text becomes the formatted value, while the other cell still
  // fills the second part.
  const Row rows[] = {
      {"all parts",
       {{T(exch::kNamePrefix), "Dr.", ""}, {T(5), "Ann", ""}, {T(6), "B.", ""}, {T(4), "Lee", ""},
        {T(exch::kNameSuffix), "Jr.", ""}},
       {"Lee", "Ann", "B.", "Dr.", "Jr."},
       "Dr. Ann B. Lee Jr."},
      {"first and last", {{T(5), "Ann", ""}, {T(4), "Lee", ""}}, {"Lee", "Ann"}, "Ann Lee"},
      {"a display name wins", {{T(3), "Annie", ""}, {T(5), "Ann", ""}}, {"", "Ann"}, "Annie"},
      // 山田 太郎: family name first.
      {"Japanese", {{T(5), "\x91\xBE\x98\x59", ""}, {T(4), "\x8E\x52\x93\x63", ""}},
       {"\x8E\x52\x93\x63", "\x91\xBE\x98\x59"}, "\x8E\x52\x93\x63 \x91\xBE\x98\x59"},
      {"suffix alone", {{T(exch::kNameSuffix), "III", ""}}, {"", "", "", "", "III"}, "III"},
  };
  // SCOPED_TRACE names the row in any failure, and each ASSERT stops the row before index 0 of an
  // empty list is read.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const store::CardPtr c = Build(r.cells);
    ASSERT_EQ(c->N.size(), 1u);
    EXPECT_EQ(Values(c->N[0]), r.n);
    ASSERT_EQ(c->FN.size(), 1u);
    EXPECT_EQ(Values(c->FN[0]), std::vector<std::string>{r.fn});
  }
  // A card built from one target-2 cell gets no formatted-name record at all, not an empty one.
  EXPECT_TRUE(Build({{T(2), "a@b.c", ""}})->FN.empty());  // nothing to build a name from
}

TEST(CsvCard, SeveralAddressesGiveThePreferredOneAndTheOthers) {
  const store::CardPtr c = Build({{T(2), "ann@example.com", ""},
                                  {T(exch::kOtherMail), "ann@home.example", ""},
                                  {ColumnTarget{exch::kOtherMail, "WORK", ""}, "ann@work.example", ""}});
  // The first address cell becomes PrefEmail and is not repeated in Email, which holds the other
  // two in cell order. Each record's Params comes from the second field of its target.
  EXPECT_EQ(c->PrefEmail, "ann@example.com");
  ASSERT_EQ(c->Email.size(), 2u);
  EXPECT_EQ(c->Email[1].Params, "WORK");
  // Google: several values in one cell, types from the type column.
  ColumnTarget g{2, "", "", 27, true};
  // The cell holds two values separated by ' ::: '. The first becomes the preferred address and
  // the second is stored in Email, where the type text '* Work' ends up as WORK.
  const store::CardPtr m = Build({{g, "a@x.example ::: b@y.example", "* Work"}});
  EXPECT_EQ(m->PrefEmail, "a@x.example");
  ASSERT_EQ(m->Email.size(), 1u);
  EXPECT_EQ(Values(m->Email[0]), std::vector<std::string>{"b@y.example"});
  EXPECT_EQ(m->Email[0].Params, "WORK");
}

TEST(CsvCard, PhonesTakeTheirTypes) {
  // A target that reads column 31 for its type text and has the flag on; both cells below use it.
  ColumnTarget typed{exch::kOtherTel, "", "", 31, true};
  const store::CardPtr c = Build({{T(18), "1", ""},
                                  {T(exch::kMobile), "2", ""},
                                  {T(exch::kHomeFax), "3", ""},
                                  {ColumnTarget{exch::kOtherTel, "CAR", ""}, "4", ""},
                                  {typed, "5 ::: 6", "Mobile"},
                                  {typed, "7", ""},
                                  {ColumnTarget{18, "WORK;FAX", ""}, "8", ""}});
  std::vector<std::string> got;
  for (const store::TCardRec& e : c->Tel) got.push_back(e.Params + "=" + std::string(e.Values.front()));
  // The records keep cell order. A bare target 18 gives WORK, and params given on a target ('CAR',
  // 'WORK;FAX') are kept as written. The type text 'Mobile' gives CELL to both values split from
  // one cell, and an empty type text gives VOICE.
  EXPECT_EQ(got, (std::vector<std::string>{"WORK=1", "CELL=2", "HOME;FAX=3", "CAR=4", "CELL=5", "CELL=6",
                                           "VOICE=7", "WORK;FAX=8"}));
}

TEST(CsvCard, AddressPartsOfEveryKind) {
  ColumnTarget street{exch::kOtherStreet, "", "", 33, true};
  const store::CardPtr c = Build({{T(25), "1 Home St", ""},
                                  {T(exch::kHomeStreet2), "Flat 2", ""},
                                  {T(exch::kHomeStreet2), "Floor 3", ""},
                                  {T(exch::kHomePoBox), "PO 9", ""},
                                  {T(exch::kWorkPoBox), "PO 7", ""},
                                  {T(exch::kOtherCity), "Paris", ""},
                                  {street, "2 Work Rd", "Work"}});
  // The records come out HOME, WORK, then untyped. In each of the seven parts, index 3 holds the
  // city, 4 the street, 5 the second street lines joined with ', ' and 6 the PO box. The typed
  // street cell with 'Work' shares the WORK record with the kWorkPoBox cell.
  ASSERT_EQ(c->Adr.size(), 3u);
  EXPECT_EQ(c->Adr[0].Params, "HOME");
  EXPECT_EQ(Values(c->Adr[0]), (std::vector<std::string>{"", "", "", "", "1 Home St", "Flat 2, Floor 3", "PO 9"}));
  EXPECT_EQ(c->Adr[1].Params, "WORK");
  EXPECT_EQ(Values(c->Adr[1]), (std::vector<std::string>{"", "", "", "", "2 Work Rd", "", "PO 7"}));
  EXPECT_EQ(c->Adr[2].Params, "");
  EXPECT_EQ(Values(c->Adr[2]), (std::vector<std::string>{"", "", "", "Paris", "", "", ""}));
}

TEST(CsvCard, BirthdaysWholeOrFromParts) {
  struct Row {
    const char* name;
    std::vector<Cell> cells;
    std::vector<std::string> want;
  };
  // Whole dates are kept as written. '0/0/00' and all-zero parts give no record. Parts are
  // zero-padded, so 1980, 5 and 7 give '1980-05-07'. With no year the result takes the '--12-24'
  // form, and with no day the day is simply dropped.
  const Row rows[] = {
      {"one column", {{T(exch::kBirthday), "1980-05-07", ""}}, {"1980-05-07"}},
      {"no date written as zeros", {{T(exch::kBirthday), "0/0/00", ""}}, {}},
      {"three parts", {{T(exch::kBirthYear), "1980", ""}, {T(exch::kBirthMonth), "5", ""}, {T(exch::kBirthDay), "7", ""}},
       {"1980-05-07"}},
      {"no year", {{T(exch::kBirthMonth), "12", ""}, {T(exch::kBirthDay), "24", ""}}, {"--12-24"}},
      {"year and month", {{T(exch::kBirthYear), "1980", ""}, {T(exch::kBirthMonth), "5", ""}}, {"1980-05"}},
      {"parts all zero", {{T(exch::kBirthYear), "0", ""}, {T(exch::kBirthMonth), "0", ""}}, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const store::CardPtr c = Build(r.cells);
    std::vector<std::string> got;
    // Only the first value of each record is compared; an empty want means that no record was
    // made.
    for (const store::TCardRec& e : c->BDay) got.emplace_back(e.Values.front());
    EXPECT_EQ(got, r.want);
  }
}

TEST(CsvCard, OtherColumnsBecomeXLinesAndGroupsAreCollected) {
  store::CardPtr card = store::NewCard();
  imp::CsvCardBuilder b(*card);
  // Cells for other fields keep the Name and Params of their target and stay in cell order. The
  // group cell is only collected for OtherGroups. The cells for targets 0 and 1 add nothing to
  // Other or Note.
  b.Apply(ColumnTarget{exch::kOtherField, "", "X-SCREENNAME"}, "ann_l");
  b.Apply(ColumnTarget{exch::kOtherField, "TYPE=WORK", "X-FOO"}, "bar");
  b.Apply(T(exch::kOtherGroup), "Work\\Tokyo");
  b.Apply(T(0), "ignored");
  b.Apply(T(1), "the reader's");
  b.Apply(T(exch::kOtherField), "");  // empty cells add nothing
  b.Finish();
  ASSERT_EQ(card->Other.size(), 2u);
  EXPECT_EQ(card->Other[0].Name, "X-SCREENNAME");
  EXPECT_EQ(card->Other[1].Name, "X-FOO");
  EXPECT_EQ(card->Other[1].Params, "TYPE=WORK");
  EXPECT_EQ(b.OtherGroups(), std::vector<std::string>{"Work\\Tokyo"});
  EXPECT_TRUE(card->Note.empty());
}

TEST(CsvCard, DesignedTargetsActAsBefore) {
  // The builder hands them to ApplyTarget: ORG parts, TITLE, note, URL.
  const store::CardPtr c =
      Build({{T(16), "ACME", ""}, {T(17), "Dev", ""}, {T(7), "Boss", ""}, {T(8), "n", ""}, {T(28), "u", ""}});
  ASSERT_EQ(c->Other.size(), 2u);
  EXPECT_EQ(c->Other[0].Name, "ORG");
  EXPECT_EQ(Values(c->Other[0]), (std::vector<std::string>{"ACME", "Dev"}));
  EXPECT_EQ(c->Other[1].Name, "TITLE");
  EXPECT_EQ(c->Note.size(), 1u);
  EXPECT_EQ(c->URL.size(), 1u);
}

}  // namespace
