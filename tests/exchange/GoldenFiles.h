// The vCard golden files: found by enumerating their folder (a new case is a
// new file, no table row), each expected file beginning with one line
// "# what the case shows" before the exact output.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace goldentest {

namespace fs = std::filesystem;

// The files of a folder with this extension, in name order.
inline std::vector<fs::path> FilesEndingIn(const fs::path& dir, const std::string& ext) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == ext) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

// An expected file split into its description and the output it pins.
struct Expected {
  std::string about;
  std::string output;
};

inline ::testing::AssertionResult ReadExpected(const fs::path& path, Expected& e) {
  if (!fs::exists(path)) return ::testing::AssertionFailure() << path << " is missing";
  const std::string bytes = testsupport::ReadBytes(path.string());
  const std::size_t nl = bytes.find('\n');
  if (bytes.compare(0, 2, "# ") != 0 || nl == std::string::npos || nl <= 2)
    return ::testing::AssertionFailure() << path << " must begin with \"# what the case shows\"";
  e.about = bytes.substr(2, nl - 2);
  e.output = bytes.substr(nl + 1);
  return ::testing::AssertionSuccess();
}

// Compares got with the expected file, or (Q7_UPDATE_GOLDEN) rewrites its
// output below the description it has.
inline void Check(const fs::path& path, const Expected& e, const std::string& got, bool update) {
  if (update) {
    testsupport::WriteBytes(path.string(), "# " + e.about + "\n" + got);
    return;
  }
  EXPECT_EQ(got, e.output);
}

// Q7_UPDATE_GOLDEN set: expected files are rewritten, not compared.
inline bool Updating() { return std::getenv("Q7_UPDATE_GOLDEN") != nullptr; }

// Every <case><inputExt> of dir against its <case>.expected, run(input)
// giving the output; an expected file without its input fails too.
inline void CheckEveryFileCase(const fs::path& dir, const std::string& inputExt,
                               const std::function<std::string(const fs::path&)>& run) {
  const auto inputs = FilesEndingIn(dir, inputExt);
  ASSERT_FALSE(inputs.empty()) << "no *" << inputExt << " under " << dir;
  for (auto expected : FilesEndingIn(dir, ".expected"))
    EXPECT_TRUE(fs::exists(expected.replace_extension(inputExt))) << expected << " has no input";
  for (const auto& input : inputs) {
    auto expectedPath = input;
    expectedPath.replace_extension(".expected");
    Expected expected;
    ASSERT_TRUE(ReadExpected(expectedPath, expected));
    SCOPED_TRACE(input.stem().string() + ": " + expected.about);
    Check(expectedPath, expected, run(input), Updating());
  }
}

// The export case folders (tests/data/exchange/export/<case>/), in name order.
inline std::vector<fs::path> ExportCaseDirs() {
  std::vector<fs::path> dirs;
  for (const auto& e : fs::directory_iterator(fs::path(Q7_TEST_DATA_DIR) / "exchange" / "export"))
    if (e.is_directory()) dirs.push_back(e.path());
  std::sort(dirs.begin(), dirs.end());
  return dirs;
}

// An exported file's bytes against the case folder's expected file, or
// (Q7_UPDATE_GOLDEN) written there.
inline void CheckExportFile(const fs::path& expected, const std::string& got) {
  if (Updating()) {
    testsupport::WriteBytes(expected.string(), got);
    return;
  }
  ASSERT_TRUE(fs::exists(expected)) << "the case folder needs " << expected.filename();
  EXPECT_EQ(got, testsupport::ReadBytes(expected.string()));
}

}  // namespace goldentest
