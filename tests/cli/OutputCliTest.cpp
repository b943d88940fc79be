// q7addr-cli's standard output, run as a program: a write that fails (full
// device, closed stdout, a reader that left) is never reported as success.
#include <gtest/gtest.h>

#include <string>

#include "support/CliRun.h"

namespace {

using testsupport::CliRun;

std::string Quote(const std::string& s) { return testsupport::ShellQuote(s); }

const std::string kFullLine = "q7addr-cli: write error on standard output: No space left on device\n";

class OutputCli : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  std::string Book() const { return Quote(dir / "book"); }
  std::string File() const { return Quote(dir / "book/Top/A/a.bab"); }
  void SetUp() override {
    testsupport::WriteBytes(dir / "book/Top/A/a.bab",
                            "BEGIN:VCARD\r\nEMAIL;PREF:a@x\r\nFN:Alpha\r\nEND:VCARD\r\n"
                            "BEGIN:VCARD\r\nEMAIL;PREF:b@x\r\nFN:Beta\r\nEND:VCARD\r\n");
  }
  // Every way of writing to standard output: stdio (listings, usage) and the
  // file writer (file formats).
  std::vector<std::string> Writers() const {
    return {"tree " + Book(),
            "cards " + Book(),
            "search " + Book() + " Alpha",
            "export " + Book(),
            "export-vcard --all " + Book(),
            "export-csv --all " + Book(),
            "recode " + File(),
            "--help",
            "--version",
            "cards --help"};
  }
};

TEST_F(OutputCli, FullDeviceFailsEveryCommandThatWrites) {
  for (const std::string& args : Writers()) {
    const CliRun ok = testsupport::RunCli(args);
    EXPECT_EQ(ok.status, 0) << args << ": " << ok.err;
    EXPECT_FALSE(ok.out.empty()) << args;
    EXPECT_EQ(ok.err.find("write error"), std::string::npos) << args << ": " << ok.err;

    const CliRun full = testsupport::RunCli(args + " >/dev/full");
    EXPECT_EQ(full.status, 1) << args;
    EXPECT_EQ(full.err, kFullLine) << args;  // one line, nothing claiming success
  }
}

TEST_F(OutputCli, ClosedStdoutFailsWhereSomethingIsWritten) {
  for (const std::string& args : {"cards " + Book(), "export-csv --all " + Book(), "recode " + File()}) {
    const CliRun r = testsupport::RunCli(args + " >&-");
    EXPECT_EQ(r.status, 1) << args;
    EXPECT_EQ(r.err, "q7addr-cli: write error on standard output: Bad file descriptor\n") << args;
  }
  // Nothing to write: a closed stdout is no failure, and the book is saved.
  const std::string before = testsupport::ReadBytes(dir / "book/Top/A/a.bab");
  const CliRun r = testsupport::RunCli("resave " + Book() + " >&-");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "1 groups written\n");
  EXPECT_EQ(testsupport::ReadBytes(dir / "book/Top/A/a.bab"), before);
}

// A reader that leaves early: killed by SIGPIPE as other tools are, or, when
// SIGPIPE is ignored, exit 1 with the reason. Never 0.
TEST_F(OutputCli, BrokenPipeIsNoSuccess) {
  // About 1 MB of listing, far more than a pipe holds once the reader is gone.
  std::string many;
  for (int i = 0; i < 20000; ++i)
    many += "BEGIN:VCARD\r\nEMAIL;PREF:card" + std::to_string(i) + "@example.com\r\nFN:Card " + std::to_string(i) +
            "\r\nEND:VCARD\r\n";
  testsupport::WriteBytes(dir / "book/Top/A/a.bab", many);
  const std::string status = dir / "status", err = dir / "err";
  for (const std::string& args : {"cards " + Book(), "export-csv --all " + Book(), "recode " + File()}) {
    for (const bool ignored : {false, true}) {
      const std::string run = std::string("( ") + (ignored ? "trap '' PIPE; " : "") + Q7_CLI_PATH + " " + args +
                              " 2>" + Quote(err) + "; echo $? >" + Quote(status) + " ) | head -c1 >/dev/null";
      testsupport::RunShell(run);
      const std::string code = testsupport::ReadBytes(status);
      if (ignored) {
        EXPECT_EQ(code, "1\n") << args;
        EXPECT_EQ(testsupport::ReadBytes(err), "q7addr-cli: write error on standard output: Broken pipe\n") << args;
      } else {
        EXPECT_EQ(code, "141\n") << args;  // 128 + SIGPIPE
        EXPECT_EQ(testsupport::ReadBytes(err), "") << args;
      }
    }
  }
}

}  // namespace
