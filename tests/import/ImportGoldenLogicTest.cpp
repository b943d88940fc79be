// Every reader on small, realistic files: each folder tests/data/import/<case>/
// holds the input, case.txt (about=what the case shows, then the choices a
// user makes) and expected.txt (the mapping rows, the book's groups with
// their cards as written to the address files, and the message boxes shown).
// A new case is a new folder. Set Q7_UPDATE_GOLDEN=1 to rewrite expected.txt
// after a deliberate change, then review the diff.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "import/ImportTestSupport.h"

namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> ReadCaseFile(const std::string& path) {
  std::map<std::string, std::string> kv;
  std::istringstream in(testsupport::ReadBytes(path));
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t eq = line.find('=');
    if (eq != std::string::npos) kv[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return kv;
}

imp::Encoding ParseEncoding(const std::string& s) {
  if (s == "utf-8") return imp::Encoding::Utf8;
  if (s == "cp932") return imp::Encoding::Cp932;
  if (s == "utf-16") return imp::Encoding::Utf16;
  if (s == "cp1252") return imp::Encoding::Cp1252;
  return imp::Encoding::Auto;
}

std::string RunCase(const std::string& dir, const std::string& tmp) {
  std::map<std::string, std::string> kv = ReadCaseFile(dir + "case.txt");
  const int tmpl = std::stoi(kv["template"]);
  const int runs = kv.count("runs") ? std::stoi(kv["runs"]) : 1;
  const int combine = kv.count("combine") ? std::stoi(kv["combine"]) : 0;
  fs::copy(dir, tmp + "in", fs::copy_options::recursive);
  const std::string root = tmp + "book/";
  importtest::WriteSmallBook(root);
  testsupport::ScriptedDialogs d;
  store::TAllList book;
  importtest::LoadBook(book, root, d, combine);

  imp::TImportForm form;
  form.Init(book, d);
  form.EncodingWanted = ParseEncoding(kv["encoding"]);
  // delimiter=C: the user's choice of the "any CSV" template.
  if (kv["delimiter"].size() == 1) form.DelimiterWanted = kv["delimiter"][0];
  form.Template = tmpl;
  form.SetTemplateMode();
  const std::string input = tmp + "in/" + kv["input"];
  std::string out;
  if (tmpl == 3 || tmpl == 5) {
    form.SetFolder(input);
  } else {
    form.FileChosen(input);
  }
  // map=SRC:TARGET,... as the user sets the rows by hand; "order" moves
  // a row up N times: row:N,...
  std::istringstream maps(kv["map"]);
  std::string pair;
  while (std::getline(maps, pair, ',')) {
    const std::size_t c = pair.find(':');
    if (c == std::string::npos) continue;
    EXPECT_TRUE(form.MapColumn(std::stoi(pair.substr(0, c)), std::stoi(pair.substr(c + 1)))) << pair;
  }
  std::istringstream ups(kv["up"]);
  while (std::getline(ups, pair, ',')) {
    if (pair.empty()) continue;
    form.SelectedRow = std::stoi(pair);
    form.UpBtnClick();
  }
  out += "encoding " + std::string(imp::EncodingName(form.EncodingChosen)) + "\n";
  out += importtest::DumpRows(form);
  for (int r = 0; r < runs; ++r) {
    form.ExectClick();
    out += "run " + std::to_string(r + 1) + ": " + std::to_string(form.CardsAdded) + " cards, " +
           std::to_string(form.GroupsAdded) + " groups added\n";
  }
  out += importtest::Dump(book);
  // The file system decides the order of a folder's files: sort the boxes.
  std::vector<std::string> boxes;
  for (const auto& b : d.boxes) boxes.push_back(b.text);
  std::sort(boxes.begin(), boxes.end());
  for (const std::string& b : boxes) {
    std::string t = b;
    std::replace(t.begin(), t.end(), '\r', '|');
    std::replace(t.begin(), t.end(), '\n', '|');
    out += "box: " + t + "\n";
  }
  return out;
}

// The case folders in name order.
std::vector<fs::path> CaseFolders() {
  std::vector<fs::path> dirs;
  for (const auto& e : fs::directory_iterator(fs::path(Q7_TEST_DATA_DIR) / "import"))
    if (e.is_directory()) dirs.push_back(e.path());
  std::sort(dirs.begin(), dirs.end());
  return dirs;
}

TEST(ImportGolden, EveryCaseMatchesItsExpectedOutput) {
  const bool update = std::getenv("Q7_UPDATE_GOLDEN") != nullptr;
  const std::vector<fs::path> dirs = CaseFolders();
  ASSERT_FALSE(dirs.empty()) << "no case folders under " << Q7_TEST_DATA_DIR << "/import";
  for (const fs::path& path : dirs) {
    const std::string dir = path.string() + "/";
    SCOPED_TRACE(dir);
    ASSERT_TRUE(fs::exists(dir + "case.txt")) << "a case folder needs case.txt";
    std::map<std::string, std::string> kv = ReadCaseFile(dir + "case.txt");
    ASSERT_FALSE(kv["about"].empty()) << "case.txt needs about=<what the case shows>";
    ASSERT_FALSE(kv["input"].empty()) << "case.txt needs input=<file or folder>";
    ASSERT_TRUE(fs::exists(dir + kv["input"])) << "the input named in case.txt is missing";
    SCOPED_TRACE(kv["about"]);
    testsupport::TempDir tmp;
    const std::string got = RunCase(dir, tmp.path());
    if (update) {
      testsupport::WriteBytes(dir + "expected.txt", got);
      continue;
    }
    ASSERT_TRUE(fs::exists(dir + "expected.txt")) << "a case folder needs expected.txt";
    EXPECT_EQ(testsupport::ReadBytes(dir + "expected.txt"), got);
  }
}

}  // namespace
