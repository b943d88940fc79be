// The readers on their own, through the one interface the run frame uses:
// what items they hand out (cards, group paths, groups alone), and the frame
// putting each card into the group its item names.
#include <gtest/gtest.h>

#include "import/CsvReader.h"
#include "import/ImportReader.h"
#include "import/ImportTestSupport.h"

namespace {

using imp::Encoding;

// Every item of a reader over bytes, one line each: "card ADDRESS in
// A/B | C" or "group A/B", with " nick=..." or " error=..." when set.
std::vector<std::string> Items(imp::ImportReader& r, const std::string& bytes,
                               const std::vector<imp::MappingRow>* rows = nullptr) {
  imp::ReaderInput in;
  in.Bytes = bytes;
  in.Wanted = Encoding::Cp932;
  in.FileName = "in";
  in.Rows = rows;
  EXPECT_EQ(r.Open(in), imp::OpenResult::Ready);
  std::vector<std::string> out;
  imp::ImportItem item;
  while (r.Next(item)) {
    std::string s = item.Card ? "card " + item.Card->PrefEmail : "group";
    for (std::size_t g = 0; g < item.Groups.size(); ++g) {
      s += g == 0 ? " in " : " | ";
      for (std::size_t k = 0; k < item.Groups[g].size(); ++k) s += (k ? "/" : "") + item.Groups[g][k];
    }
    if (item.GroupNick) s += " nick=" + *item.GroupNick;
    if (!item.Error.empty()) s += " error=" + item.Error;
    if (!item.SkipReason.empty()) s = "skip " + item.SkipName + ": " + item.SkipReason;
    out.push_back(s);
    item.Clear();
  }
  return out;
}

// AL-Mail32 and Datula share the block reader: the same nesting gives the
// same paths, only the record lines differ.
TEST(ImportBlockReader, BlocksNestAndAStrayEndStaysAtTheTop) {
  struct Case {
    const char* name;
    imp::ReaderFactory make;
    const char* recordA;
    const char* recordB;
  };
  const Case cases[] = {
      {"AL-Mail32", imp::MakeAlmailReader, "  Ann: ann@x.jp", "Bea: bea@x.jp, Cy <cy@x.jp>"},
      {"Datula", imp::MakeDatulaReader, "Ann:ann@x.jp\t-", "Bea:bea@x.jp\t-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = std::string("GROUP Outer\r\n") + c.recordA + "\r\nGROUP Inner\r\n" + c.recordB +
                              "\r\nEND GROUP\r\nEND GROUP\r\nEND GROUP\r\nGROUP Next\r\nEND GROUP\r\n" + c.recordA +
                              "\r\n";
    const std::unique_ptr<imp::ImportReader> r = c.make();
    std::vector<std::string> want = {"group in Outer", "card ann@x.jp in Outer", "group in Outer/Inner",
                                     "card bea@x.jp in Outer/Inner"};
    if (std::string(c.name) == "AL-Mail32") want.push_back("card cy@x.jp in Outer/Inner");
    want.insert(want.end(), {"group in Next", "card ann@x.jp"});
    EXPECT_EQ(Items(*r, bytes), want);
  }
}

TEST(ImportBlockReader, NestingBeyondTheLimitStaysInTheDeepestGroup) {
  std::string bytes;
  for (int i = 0; i < 40; ++i) bytes += "GROUP g" + std::to_string(i) + "\r\n";
  bytes += "Deep: deep@x.jp\r\n";
  for (int i = 0; i < 40; ++i) bytes += "END GROUP\r\n";
  bytes += "Top: top@x.jp\r\n";
  const std::unique_ptr<imp::ImportReader> r = imp::MakeAlmailReader();
  const std::vector<std::string> items = Items(*r, bytes);
  ASSERT_EQ(items.size(), 33u);  // 31 groups below the root, two cards
  EXPECT_EQ(items[30].substr(items[30].rfind('/') + 1), "g30");
  EXPECT_EQ(items[31].substr(0, 18), "card deep@x.jp in ");
  EXPECT_EQ(items[31].substr(items[31].rfind('/') + 1), "g30");
  EXPECT_EQ(items[32], "card top@x.jp");
}

// The vCard reader reads each card once: the card it read to recognise the
// file is the first one it hands out.
TEST(ImportVcardReader, HandsOutEveryCardOnceInOrder) {
  const std::string bytes =
      "BEGIN:VCARD\r\nVERSION:3.0\r\nEMAIL:one@x.jp\r\nCATEGORIES:Work\\\\Tokyo,Home\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:3.0\r\nEMAIL:two@x.jp\r\nEND:VCARD\r\n";
  const std::unique_ptr<imp::ImportReader> r = imp::MakeVcardReader();
  EXPECT_EQ(Items(*r, bytes), (std::vector<std::string>{"card one@x.jp in Work\\/Tokyo | Home", "card two@x.jp"}));
  EXPECT_EQ(r->Done(), r->Total());

  const std::unique_ptr<imp::ImportReader> other = imp::MakeVcardReader();
  imp::ReaderInput in;
  const std::string text = "name,address\r\n";
  in.Bytes = text;
  in.FileName = "list.csv";
  EXPECT_EQ(other->Open(in), imp::OpenResult::Refused);
  EXPECT_EQ(other->Problem(), "list.csv\r\nNo vCard (BEGIN:VCARD) in this file.");
}

TEST(ImportCsvReader, RecordsHeaderAndGroupColumns) {
  std::vector<imp::MappingRow> rows(3);
  rows[0] = {"", imp::kTargetLabels[2], 2, 0, true};
  rows[1] = {"", imp::kTargetLabels[1], 1, 1, true};
  rows[2] = {"", imp::kTargetLabels[1], 1, 2, true};
  // The header names the targets; a second group column goes on below the
  // first one's group; a quoted cell runs over its line break.
  const std::string bytes = "Mail Address,Group Name,Group Name\r\na@x.jp,Work\\Tokyo,Sales\r\n"
                            "\"b@x.jp\",\"Home\r\nstill\",\r\n";
  imp::CsvReader r;
  EXPECT_EQ(Items(r, bytes, &rows), (std::vector<std::string>{"card a@x.jp in Work\\/Tokyo/Sales",
                                                               "card b@x.jp in Home\r\nstill"}));
  std::vector<std::string> fields;
  imp::CsvReader preview;
  Items(preview, "", &rows);
  imp::ReaderInput in;
  in.Bytes = bytes;
  preview.Open(in);
  EXPECT_EQ(preview.Preview(9, fields), 3);  // past the end: the last record
  EXPECT_EQ(fields, (std::vector<std::string>{"b@x.jp", "Home\r\nstill", ""}));
}

// The frame hands each card its group: a card in several groups joins each
// of them once, and the book's reading state (CurGroup) is left alone.
TEST(ImportFrame, CardsJoinTheGroupsTheirItemsNameWithoutCurGroup) {
  testsupport::TempDir tmp;
  testsupport::ScriptedDialogs d;
  store::TAllList book;
  importtest::WriteSmallBook(tmp / "book/");
  importtest::LoadBook(book, tmp / "book/", d);
  book.CurGroup = nullptr;
  const std::string path = tmp / "in.vcf";
  testsupport::WriteBytes(path,
                          "BEGIN:VCARD\r\nVERSION:3.0\r\nEMAIL:one@x.jp\r\nCATEGORIES:A,B,A,B\\\\C\r\nEND:VCARD\r\n"
                          "BEGIN:VCARD\r\nVERSION:3.0\r\nEMAIL:two@x.jp\r\nCATEGORIES:B\r\nEND:VCARD\r\n");
  imp::TImportForm form;
  form.Init(book, d);
  form.Template = 7;
  form.SetTemplateMode();
  form.FileChosen(path);
  form.ExectClick();
  EXPECT_EQ(book.CurGroup, nullptr);
  EXPECT_EQ(form.CardsAdded, 2);
  EXPECT_EQ(form.GroupsAdded, 4);  // (New Imported), A, B and C below B: none twice
  std::string got;
  for (const store::TreeNode* n : book.Nodes.InOrder()) {
    if (n->Level < 1 || n->Caption == "Friends") continue;
    got += importtest::PathOf(n) + ":";
    for (const store::TAddrRec* c : n->Group->Cards()) got += " " + c->PrefEmail;
    got += "\n";
  }
  EXPECT_EQ(got,
            "Top\\(New Imported):\n"
            "Top\\(New Imported)\\A: one@x.jp\n"
            "Top\\(New Imported)\\B: one@x.jp two@x.jp\n"
            "Top\\(New Imported)\\B\\C: one@x.jp\n");
}

// The lists come first (one naming no card too), then each entry with its
// lists ('/' turned into the group path's separator, which stays on each
// name), and whatever was left out in file order between them.
TEST(ImportLdifReader, ListsFirstThenCardsWithWhatWasLeftOutInFileOrder) {
  const std::string bytes =
      "dn: cn=A,mail=a@x.jp\nmail: a@x.jp\n\n"
      "dn: cn=bad\nmail:: !!!!\n\n"  // line 4: not base64
      "dn: cn=B,mail=b@x.jp\nmail: b@x.jp\nphoto:< file:///etc/passwd\n\n"  // line 9
      "dn: cn=B,mail=b@x.jp\nchangetype: delete\n\n"  // line 11
      "dn: cn=C\nmail: c@x.jp\n\n"
      "dn: cn=L\nobjectclass: groupOfNames\ncn: Club/Tennis\nmember: cn=B, mail=b@x.jp\nmember: cn=A,mail=a@x.jp\n\n"
      "dn: cn=E\nobjectclass: groupOfNames\ncn: Empty\n";
  const std::unique_ptr<imp::ImportReader> r = imp::MakeLdifReader();
  const std::vector<std::string> want = {"group in Club\\/Tennis",
                                         "group in Empty",
                                         "card a@x.jp in Club\\/Tennis",
                                         "skip line 4: unreadable LDIF record, left out",
                                         "card b@x.jp in Club\\/Tennis",
                                         "skip line 9: value given as a URL (:<), not read",
                                         "skip line 11: change record, not an entry: left out",
                                         "card c@x.jp"};
  EXPECT_EQ(Items(*r, bytes), want);
  EXPECT_EQ(r->Chosen(), Encoding::Utf8);
  EXPECT_TRUE(r->NamesCards());
}

TEST(ImportLdifReader, RefusesAFileWithoutAnyEntry) {
  for (const std::string bytes :
       {"", "name,mail\r\nAnn,ann@x.jp\r\n", "# only a comment\n\n", "dn: cn=x\nmail:: !!!!\n"}) {
    SCOPED_TRACE(bytes);
    const std::unique_ptr<imp::ImportReader> r = imp::MakeLdifReader();
    imp::ReaderInput in;
    in.Bytes = bytes;
    in.FileName = "in.ldif";
    EXPECT_EQ(r->Open(in), imp::OpenResult::Refused);
    EXPECT_EQ(r->Problem(), "in.ldif\r\nNo LDIF entry (dn:) in this file.");
  }
}

}  // namespace
