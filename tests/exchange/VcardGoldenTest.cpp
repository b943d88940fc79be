// The vCard import on small, realistic files: every tests/data/exchange/<case>.vcf
// is imported into the small test book through the import dialog's logic
// (template 7) and <case>.expected holds, below its "# what" line, the
// book's groups with their cards as the address files hold them, then the
// report the run showed. A new case is a new file pair. Set
// Q7_UPDATE_GOLDEN=1 to rewrite the expected files after a deliberate
// change, then review the diff.
#include <gtest/gtest.h>

#include <cstdlib>

#include "exchange/GoldenFiles.h"
#include "import/ImportTestSupport.h"

namespace {

std::string Lf(std::string s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) out.push_back(s[i]);
  return out;
}

std::string RunCase(const std::string& input, const std::string& tmp) {
  const std::string root = tmp + "book/";
  importtest::WriteSmallBook(root);
  testsupport::ScriptedDialogs d;
  store::TAllList book;
  importtest::LoadBook(book, root, d);
  imp::TImportForm form;
  form.Init(book, d);
  d.inputs.push_back(input);  // the file dialog's answer
  form.TemplateSelClick(7);
  EXPECT_EQ(form.FileName, input);
  EXPECT_TRUE(form.MemoVisible);
  EXPECT_NE(form.Memo.find("BEGIN:VCARD"), std::string::npos);
  form.ExectClick();
  std::string out = importtest::Dump(book);
  out += "-- cards added " + std::to_string(form.CardsAdded) + ", groups added " + std::to_string(form.GroupsAdded) +
         "\n-- report\n" + Lf(form.LossReportText()) + "\n";
  return out;
}

TEST(VcardGolden, EveryCase) {
  goldentest::CheckEveryFileCase(std::string(Q7_TEST_DATA_DIR) + "/exchange", ".vcf", [](const auto& input) {
    testsupport::TempDir tmp;
    return RunCase(input.string(), tmp / "");
  });
}

}  // namespace
