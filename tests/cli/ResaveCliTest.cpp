// q7addr-cli resave, run as a program: only groups that hold cards or address
// files are written, so a ROOT that is no book gets no new files.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/CliRun.h"

namespace {

using testsupport::CliRun;
namespace fs = std::filesystem;

CliRun Resave(const std::string& root) { return testsupport::RunCli("resave " + testsupport::ShellQuote(root)); }

// Every file and folder below root, with the file's bytes.
std::map<std::string, std::string> Snapshot(const std::string& root) {
  std::map<std::string, std::string> all;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string rel = fs::relative(e.path(), root).string();
    all[rel] = e.is_directory() ? "<dir>" : testsupport::ReadBytes(e.path().string());
  }
  return all;
}

TEST(ResaveCli, FoldersWithoutAddressFilesGetNothing) {
  testsupport::TempDir dir;
  // A source tree: folders nested three deep, files of every other kind.
  testsupport::WriteBytes(dir / "src/CMakeLists.txt", "project(x)\n");
  testsupport::WriteBytes(dir / "src/core/a.cpp", "int a;\n");
  testsupport::WriteBytes(dir / "src/core/detail/b.h", "#pragma once\n");
  testsupport::WriteBytes(dir / "src/ui/Group.ini", "[Settings]\r\nNickName=ui\r\n");
  fs::create_directories(dir / "src/empty/deeper");
  testsupport::WriteBytes(dir / "docs/readme.txt", "read me\n");
  const auto before = Snapshot(dir.path());
  const CliRun r = Resave(dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "0 groups written\n");
  EXPECT_EQ(Snapshot(dir.path()), before);
}

TEST(ResaveCli, GroupsWithCardsOrAddressFilesAreWritten) {
  testsupport::TempDir dir;
  // Stored without ";PREF": the written form adds it, so a rewrite shows.
  testsupport::WriteBytes(dir / "Top/A/a.bab", "BEGIN:VCARD\r\nEMAIL:a@x\r\nEND:VCARD\r\n");
  // An empty address file still makes a group: rewriting it keeps it empty.
  testsupport::WriteBytes(dir / "Top/E/e.bab", "");
  fs::create_directories(dir / "Top/None/Below");
  testsupport::WriteBytes(dir / "Top/Notes/notes.txt", "not a book file\n");
  const CliRun r = Resave(dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "2 groups written\n");
  EXPECT_EQ(testsupport::ReadBytes(dir / "Top/A/a.bab"), "BEGIN:VCARD\r\nEMAIL;PREF:a@x\r\nEND:VCARD\r\n");
  EXPECT_EQ(testsupport::ReadBytes(dir / "Top/A/a.bak"), "BEGIN:VCARD\r\nEMAIL:a@x\r\nEND:VCARD\r\n");
  EXPECT_TRUE(testsupport::Exists(dir / "Top/E/e.bab"));
  EXPECT_EQ(fs::file_size(dir / "Top/E/e.bab"), 0u);
  EXPECT_TRUE(fs::is_empty(dir / "Top/None/Below"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "Top/None"), fs::directory_iterator()), 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "Top/Notes"), fs::directory_iterator()), 1);
}

}  // namespace
