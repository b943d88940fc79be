// The LDIF reader and writer on small files. Reading: every
// tests/data/exchange/ldif/<case>.ldif is read and <case>.expected holds,
// below its "# what" line, each card as the address file would hold it with
// its groups, then the groups, the problems and the characters lost.
// Writing: every export case folder tests/data/exchange/export/<case>/ holds
// book.ldif, the exact bytes of exporting its whole book. A new case is a new
// file. Set Q7_UPDATE_GOLDEN=1 to rewrite the expected files after a
// deliberate change, then review the diff.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "exchange/ExportFiles.h"
#include "exchange/GoldenFiles.h"
#include "exchange/LdifMap.h"
#include "import/ImportTestSupport.h"
#include "platform/TextCodec.h"

namespace {

namespace fs = std::filesystem;

std::string Lf(std::string s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) out.push_back(s[i]);
  std::replace(out.begin(), out.end(), plat::text::kLostChar, '?');
  return out;
}

std::string Read(const std::string& bytes) {
  exch::LdifReader reader(bytes);
  std::string out;
  exch::LdifCard card;
  while (reader.Next(card)) {
    out += "== line " + std::to_string(card.Line) + " groups:";
    for (const std::string& g : card.Groups) out += " [" + g + "]";
    out += "\n" + Lf(store::CardToBytes(*card.Card));
  }
  out += "-- groups:";
  for (const std::string& g : reader.Groups()) out += " [" + g + "]";
  const exch::LdifReport& r = reader.Report();
  out += "\n-- problems:";
  for (const exch::LdifProblem& p : r.Problems) {
    const char* kinds[] = {"malformed", "url", "not-an-entry"};
    out += std::string(" ") + kinds[p.What] + "@" + std::to_string(p.Line);
  }
  out += "\n-- skipped " + std::to_string(r.SkippedRecords) + ", url lines " + std::to_string(r.UrlLines) +
         ", lost " + std::to_string(r.LostChars) + "\n";
  return out;
}

TEST(LdifGolden, EveryReadCase) {
  goldentest::CheckEveryFileCase(fs::path(Q7_TEST_DATA_DIR) / "exchange" / "ldif", ".ldif",
                                 [](const auto& input) { return Read(testsupport::ReadBytes(input.string())); });
}

TEST(LdifGolden, EveryExportCase) {
  const std::vector<fs::path> dirs = goldentest::ExportCaseDirs();
  ASSERT_FALSE(dirs.empty());
  for (const fs::path& dir : dirs) {
    SCOPED_TRACE(dir.string());
    testsupport::TempDir tmp;
    fs::copy(dir / "book", tmp / "book", fs::copy_options::recursive);
    testsupport::ScriptedDialogs d;
    store::TAllList book;
    importtest::LoadBook(book, tmp / "book/", d);
    ASSERT_GT(book.Count(), 0u);
    plat::TextWriter out;
    ASSERT_TRUE(out.Create(tmp / "out.ldif"));
    exch::WriteLdifFile(book, exch::CardsToExport(book, true), out);
    ASSERT_TRUE(out.Close());
    const std::string got = testsupport::ReadBytes(tmp / "out.ldif");
    goldentest::CheckExportFile(dir / "book.ldif", got);
  }
}

}  // namespace
