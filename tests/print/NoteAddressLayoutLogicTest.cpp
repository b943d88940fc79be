// Notes with line breaks and addresses in the lines that print, preview,
// text export and clipboard share, and the pages those lines take.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "print/Printing.h"
#include "print/RecordLayoutLogic.h"
#include "print/RecordingPrinter.h"
#include "support/TestSupport.h"

namespace {

using Lines = std::vector<std::string>;

TEST(NoteLines, SplitsAtEveryKindOfBreakAndDropsEmptyEnds) {
  const struct {
    const char* note;
    Lines want;
  } cases[] = {
      {"", {}},
      {"one line", {"one line"}},
      {"met at\r\nconference", {"met at", "conference"}},
      {"a\rb\nc", {"a", "b", "c"}},
      {"a\n\rb", {"a", "", "b"}},  // LF CR is two breaks
      {"\r\n\r\na\r\n\r\nb\r\n\r\n", {"a", "", "b"}},
      {"\r\n\n\r", {}},
      // 表 (0x95 0x5C) ends in a backslash byte; the break after it counts.
      {"\x95\x5C\r\n\x95\x5C", {"\x95\x5C", "\x95\x5C"}},
  };
  for (const auto& c : cases) EXPECT_EQ(print::NoteLines(c.note), c.want) << c.note;
}

store::TCardRec Adr(std::initializer_list<std::string_view> fileOrder) {
  // fileOrder: PO box, extended, street, city, region, postcode, country
  // (as an address line holds them); the card keeps display order.
  std::vector<std::string_view> v(fileOrder);
  store::TCardRec e;
  e.Params = "WORK";
  for (std::size_t k : {5u, 6u, 4u, 3u, 2u, 1u, 0u}) e.Values.push_back(v[k]);
  return e;
}

TEST(AddressText, AsciiIsWesternOtherwiseTheDesignedOrder) {
  const struct {
    store::TCardRec adr;
    std::size_t from;
    const char* want;
  } cases[] = {
      {Adr({"PO Box 7", "Suite 200", "1 Market St", "San Francisco", "CA", "94105", "USA"}), 1,
       "PO Box 7, Suite 200, 1 Market St, San Francisco, CA 94105, USA"},
      {Adr({"", "Suite 200", "1 Market St", "San Francisco", "CA", "94105", "USA"}), 0,
       "Suite 200, 1 Market St, San Francisco, CA 94105, USA"},
      {Adr({"", "", "10 Downing St", "London", "", "SW1A 2AA", "UK"}), 1, "10 Downing St, London, SW1A 2AA, UK"},
      {Adr({"", "", "1 Main St", "Springfield", "IL", "", ""}), 1, "1 Main St, Springfield, IL"},
      {Adr({"", "", "", "", "", "", "Japan"}), 1, "Japan"},
      {Adr({"", "", "", "", "", "", ""}), 1, ""},
      // One non-ASCII part keeps the whole address in the designed order:
      // country, region, city, street, extended, PO box, unseparated.
      {Adr({"", "Bldg 5F", "1-1-1", "\x90\xe7\x91\xe3\x93\x63\x8b\xe6", "Tokyo", "100-0005", "Japan"}), 1,
       "JapanTokyo\x90\xe7\x91\xe3\x93\x63\x8b\xe6" "1-1-1Bldg 5F"},  // 千代田区
      {Adr({"", "", "1-1-1", "\x90\xe7\x91\xe3\x93\x63\x8b\xe6", "", "100-0005", ""}), 0,
       "100-0005\x90\xe7\x91\xe3\x93\x63\x8b\xe6" "1-1-1"},
  };
  for (const auto& c : cases) EXPECT_EQ(print::AddressText(c.adr, c.from), c.want) << c.want;

  store::TvAdrCard list;
  list.push_back(cases[0].adr);
  EXPECT_EQ(print::GetWorkAddress(list, true), "94105");
  EXPECT_EQ(print::GetWorkAddress(list, false), cases[0].want);
}

// Row 1: Mail (10) Name (8) Note (12) and the rest (Zip); row 2: Tel (30).
print::TPrintLayout NoteLayout() {
  print::TPrintLayout l;
  l.Item(1, 1) = 1;
  l.Width(1, 1) = 10;
  l.Item(1, 2) = 2;
  l.Width(1, 2) = 8;
  l.Item(1, 3) = 3;
  l.Width(1, 3) = 12;
  l.Item(1, 4) = 5;
  l.Width(1, 4) = 6;
  l.Item(2, 1) = 7;
  l.Width(2, 1) = 36;
  return l;
}

store::CardPtr NoteCard(const std::string& note) {
  store::CardPtr card = store::NewCard();
  card->PrefEmail = "a@x.jp";
  card->FN.push_back({"", {"Abe"}});
  card->Note.push_back({"", {note}});
  card->Tel.push_back({"WORK", {"03-1111"}});
  card->Adr.push_back(Adr({"", "", "", "", "", "100", ""}));
  return card;
}

TEST(CardLines, NoteLinesContinueInTheNoteColumnAndShiftTheRestDown) {
  const struct {
    const char* note;
    Lines want;
  } cases[] = {
      {"met at\r\nconference",
       {"a@x.jp    Abe     met at      100   ", "                  conference        ",
        "03-1111                             "}},
      // A line longer than the column shows two pieces, the second
      // right-aligned, as any cell does; a gap inside the note stays.
      {"first\r\n\r\nmuch longer text here\nlast",
       {"a@x.jp    Abe     first       100   ", "                                    ",
        "                  much longer       ", "                     text here      ",
        "                  last              ", "03-1111                             "}},
      // 山田 and 長 (CP932) on lines of their own.
      {"\x8e\x52\x93\x63\r\n\x92\xb7",
       {"a@x.jp    Abe     \x8e\x52\x93\x63        100   ", "                  \x92\xb7          " "      ",
        "03-1111                             "}},
  };
  for (const auto& c : cases) {
    print::LineList lines;
    print::AddCardLines(lines, *NoteCard(c.note), NoteLayout(), print::kNormal, 36);
    EXPECT_EQ(lines, c.want) << c.note;
    for (const std::string& l : lines) {
      EXPECT_EQ(l.size(), 36u) << l;
      EXPECT_EQ(l.find_first_of("\r\n"), std::string::npos) << l;
    }
  }
}

// 600 dpi, 60 lines a page under five titles: 55 body lines a page.
print::TPrintData Job(std::size_t ink, std::size_t blanks) {
  print::TPrintData job;
  job.Header = {" Mail Page-%-4d", " Nic", " Tel", " URL", std::string(40, '-')};
  for (std::size_t i = 0; i < ink; ++i) job.Lines.push_back("Body " + std::to_string(i));
  for (std::size_t i = 0; i < blanks; ++i) job.Lines.push_back(i % 2 ? "" : std::string(40, ' '));
  job.TopMargin = 100;
  job.LeftMargin = 100;
  return job;
}

TEST(PrintPages, NoPageHoldsOnlyTheTitles) {
  const struct {
    std::size_t ink, blanks;
    std::size_t sheets;
  } cases[] = {
      {55, 0, 1}, {55, 1, 1}, {55, 3, 1}, {56, 0, 2}, {54, 1, 1}, {54, 2, 1},
      {110, 0, 2}, {110, 60, 2}, {111, 1, 3}, {1, 0, 1},
  };
  for (const auto& c : cases) {
    print::TPrintData job = Job(c.ink, c.blanks);
    testprint::RecordingPrinter printer{600, 4800, 6300};
    testprint::RecordingHost host;
    testsupport::ScriptedDialogs dialogs;
    ASSERT_TRUE(print::PrintLines(job, printer, host, dialogs, print::kPrinterFace)) << c.ink << "+" << c.blanks;
    EXPECT_EQ(printer.sheets.size(), c.sheets) << c.ink << "+" << c.blanks;
    // The last sheet carries the last body line.
    EXPECT_EQ(printer.sheets.back().Lines()[5 + (c.ink - 1) % 55], "Body " + std::to_string(c.ink - 1));

  }
}

TEST(PreviewPages, NoPageHoldsOnlyTheTitles) {
  testprint::RecordingSurface surface(800, 1150);
  print::TPrintData full = Job(1000, 0);
  print::DrawPreview(full, surface);
  const std::size_t per = surface.Lines().size() - 5;
  ASSERT_GT(per, 10u);
  for (const auto& [ink, blanks, pages] : {std::tuple<std::size_t, std::size_t, int>{per, 0, 1},
                                           {per, 1, 1},
                                           {per, per + 3, 1},
                                           {per + 1, 0, 2},
                                           {2 * per, 2, 2},
                                           {2 * per + 1, 2, 3}}) {
    print::TPrintData job = Job(ink, blanks);
    EXPECT_EQ(print::PreviewPageCount(job, surface), pages) << ink << "+" << blanks;
    // The last page shows the last body line.
    print::DrawPreview(job, surface, pages);
    EXPECT_EQ(surface.Lines()[5 + (ink - 1) % per], "Body " + std::to_string(ink - 1));
  }
}

TEST(PrintPages, BlankLinesAloneAreNoPrintData) {
  print::TPrintData job = Job(0, 3);
  testprint::RecordingPrinter printer;
  testprint::RecordingHost host;
  testsupport::ScriptedDialogs dialogs;
  EXPECT_FALSE(print::PrintLines(job, printer, host, dialogs, print::kPrinterFace));
  EXPECT_TRUE(printer.sheets.empty());
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, "No Print Data !");
}

}  // namespace
