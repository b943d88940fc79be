// Contact CSV files as today's exporters write them (tests/data/csv-layouts/,
// one folder per case: input.csv and expected.txt): the encoding, the
// delimiter, the number of records, and the mapping taken from the header
// (or, without a header, the address column), with nothing mapped by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/CsvHeaders.h"
#include "import/CsvDetectLogic.h"
#include "platform/TextCodec.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using plat::text::Encoding;

// Auto is written with the same label as Cp932; the final return covers values outside the listed
// ones.
const char* EncodingName(Encoding e) {
  switch (e) {
    case Encoding::Utf8: return "utf-8";
    case Encoding::Utf16: return "utf-16";
    case Encoding::Cp1252: return "windows-1252";
    case Encoding::Auto:
    case Encoding::Cp932: return "shift-jis";
  }
  return "";
}

// Any delimiter other than ';' and tab is written as comma.
const char* DelimiterName(char d) { return d == ';' ? "semicolon" : d == '\t' ? "tab" : "comma"; }

// What the file gives, in expected.txt's form.
std::string Describe(std::string bytes) {
  Encoding enc = plat::text::DetectTextEncoding(bytes);
  std::ostringstream out;
  out << "encoding=" << EncodingName(enc) << "\n";
  // The encoding line already shows the detected value. After decoding, the bytes are converted as
  // UTF-8, so this relies on DecodeUtf16 rewriting bytes.
  if (enc == Encoding::Utf16) {
    plat::text::DecodeUtf16(bytes);
    enc = Encoding::Utf8;
  }
  // A leading UTF-8 byte order mark is dropped before conversion and delimiter detection.
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
  std::string text;
  plat::text::TextToUtf8(bytes, enc, text);
  const char delim = imp::DetectDelimiter(text);
  out << "delimiter=" << DelimiterName(delim) << "\n";
  const auto rows = imp::FirstRecords(text, delim, 1000);
  const std::vector<exch::ColumnTarget> map = rows.empty() ? std::vector<exch::ColumnTarget>{}
                                                            : exch::RecognizeHeader(rows.front());
  // An empty map means no header was recognized, so every record read counts. Otherwise the first
  // row is the header and is taken off. With no rows at all the map is empty, so the count is 0
  // and nothing is subtracted.
  out << "records=" << rows.size() - (map.empty() ? 0 : 1) << "\n";
  if (map.empty()) {
    // Without a header, only the column AddressColumn picks from the rows read is reported.
    out << "header=no\naddress=" << exch::AddressColumn(rows) << "\n";
    return out.str();
  }
  out << "header=yes\n";
  for (std::size_t i = 0; i < map.size(); ++i) {
    const exch::ColumnTarget& c = map[i];
    // Target-0 columns are left out, so each line names a mapped column by its index. Name, Params
    // and a type column of 0 or more are appended only when present.
    if (c.Target == 0) continue;
    out << i << "=" << exch::TargetLabel(c.Target);
    if (!c.Name.empty()) out << " " << c.Name;
    if (!c.Params.empty()) out << " (" << c.Params << ")";
    if (c.TypeColumn >= 0) out << " type=" << c.TypeColumn;
    out << "\n";
  }
  return out.str();
}

TEST(CsvLayouts, EachExportersFileIsReadWithoutAMapping) {
  const fs::path root = fs::path(Q7_TEST_DATA_DIR) / "csv-layouts";
  std::size_t cases = 0;
  for (const auto& entry : fs::directory_iterator(root)) {
    if (!entry.is_directory()) continue;
    ++cases;
    SCOPED_TRACE(entry.path().filename().string());
    ASSERT_TRUE(fs::exists(entry.path() / "input.csv"));
    std::string expected = testsupport::ReadBytes((entry.path() / "expected.txt").string());
    ASSERT_EQ(expected.rfind("about=", 0), 0u) << "expected.txt starts with about=";
    // The about= line describes the case but is cut off before the comparison.
    expected.erase(0, expected.find('\n') + 1);
    EXPECT_EQ(Describe(testsupport::ReadBytes((entry.path() / "input.csv").string())), expected);
  }
  // At least ten case folders must be found, so an empty or misplaced data folder fails instead of
  // passing with no cases.
  EXPECT_GE(cases, 10u);
}

}  // namespace
