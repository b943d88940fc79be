// Each exporter's file of tests/data/csv-layouts/ through the real import
// with the default template and no mapping touched: every card arrives with
// its address and name (cards.txt: "address<TAB>name" per card in the
// group's order, then "left out: N" for the rows listed as not taken).
// Set Q7_UPDATE_GOLDEN=1 to rewrite cards.txt, then review the diff.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "exchange/VcardMap.h"
#include "import/ImportTestSupport.h"

namespace {

namespace fs = std::filesystem;

std::string ImportCards(const fs::path& input, const std::string& tmp) {
  const std::string root = tmp + "book/";
  importtest::WriteSmallBook(root);
  testsupport::ScriptedDialogs d;
  store::TAllList book;
  importtest::LoadBook(book, root, d);
  imp::TImportForm form;
  form.Init(book, d);
  form.FileChosen(input.string());
  EXPECT_TRUE(form.HasAddressColumn());
  form.ExectClick();
  std::string out;
  for (const store::TreeNode* n : book.Nodes.InOrder()) {
    if (n->Level == 0 || importtest::PathOf(n).find(imp::kNewImported) == std::string::npos) continue;
    for (const store::TAddrRec* c : n->Group->Cards())
      out += c->PrefEmail + "\t" + exch::CardName(*c) + "\n";
  }
  out += "left out: " + std::to_string(form.SkipReport.size()) + "\n";
  return out;
}

TEST(CsvLayoutImport, EachExportersFileImportsWithoutTouchingAMappingRow) {
  const bool update = std::getenv("Q7_UPDATE_GOLDEN") != nullptr;
  const fs::path root = fs::path(Q7_TEST_DATA_DIR) / "csv-layouts";
  std::size_t cases = 0;
  for (const auto& entry : fs::directory_iterator(root)) {
    if (!entry.is_directory()) continue;
    ++cases;
    SCOPED_TRACE(entry.path().filename().string());
    testsupport::TempDir tmp;
    const std::string got = ImportCards(entry.path() / "input.csv", tmp.path());
    const fs::path expected = entry.path() / "cards.txt";
    if (update) {
      testsupport::WriteBytes(expected.string(), got);
      continue;
    }
    ASSERT_TRUE(fs::exists(expected)) << "a layout needs cards.txt";
    EXPECT_EQ(testsupport::ReadBytes(expected.string()), got);
  }
  EXPECT_GE(cases, 14u);
}

}  // namespace
