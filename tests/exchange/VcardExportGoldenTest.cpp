// The vCard export on small books: every folder tests/data/exchange/export/<case>/
// holds about (what the case shows), book/ (the address book, CP932) and one
// expected file per version the exporter writes (2.1.vcf, 3.0.vcf, 4.0.vcf),
// the exact bytes of exporting every card. A new case is a new folder. Set
// Q7_UPDATE_GOLDEN=1 to rewrite the expected files after a deliberate
// change, then review the diff.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "exchange/ExportFiles.h"
#include "exchange/GoldenFiles.h"
#include "import/ImportTestSupport.h"

namespace {

namespace fs = std::filesystem;

struct Version {
  exch::VcardVersion version;
  const char* file;
};

const Version kVersions[] = {
    {exch::VcardVersion::V21, "2.1.vcf"}, {exch::VcardVersion::V30, "3.0.vcf"}, {exch::VcardVersion::V40, "4.0.vcf"}};

std::string Export(const store::TAllList& book, exch::VcardVersion v, const std::string& path) {
  plat::TextWriter out;
  EXPECT_TRUE(out.Create(path));
  exch::WriteVcardFile(book, exch::CardsToExport(book, true), v, out);
  EXPECT_TRUE(out.Close());
  return testsupport::ReadBytes(path);
}

TEST(VcardExportGolden, EveryCaseInEveryVersion) {
  const std::vector<fs::path> dirs = goldentest::ExportCaseDirs();
  ASSERT_FALSE(dirs.empty()) << "no case folders under exchange/export";
  for (const fs::path& dir : dirs) {
    SCOPED_TRACE(dir.string());
    ASSERT_TRUE(fs::exists(dir / "about")) << "a case folder needs about";
    const std::string about = testsupport::ReadBytes((dir / "about").string());
    ASSERT_GT(about.size(), 1u) << "about must say what the case shows";
    SCOPED_TRACE(about);
    ASSERT_TRUE(fs::is_directory(dir / "book")) << "a case folder needs book/";
    testsupport::TempDir tmp;
    fs::copy(dir / "book", tmp / "book", fs::copy_options::recursive);
    testsupport::ScriptedDialogs d;
    store::TAllList book;
    importtest::LoadBook(book, tmp / "book/", d);
    ASSERT_GT(book.Count(), 0u);
    for (const Version& v : kVersions) {
      SCOPED_TRACE(v.file);
      const std::string got = Export(book, v.version, tmp / v.file);
      goldentest::CheckExportFile(dir / v.file, got);
    }
  }
}

}  // namespace
