// What the "any CSV" template finds out before anything is imported, in
// memory: records and cells for every delimiter, the detected delimiter,
// the header recognition with its names, rules and type columns, the
// address column of a file without a header, the layout of the bytes in
// every encoding, and the bytes read as an import text line by line.
// Input: a byte for the encoding and delimiter choice, then the file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "exchange/CsvColumns.h"
#include "exchange/CsvHeaders.h"
#include "import/CsvDetectLogic.h"
#include "import/CsvLayoutLogic.h"
#include "import/ImportTextLogic.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view text) {
  std::fprintf(stderr, "%s\n", what);
  fuzzsupport::PrintEscaped("input", text);
  std::abort();
}

void CheckRecords(std::string_view text, char delim) {
  std::size_t pos = 0;
  std::string_view record;
  std::vector<std::string> cells;
  while (imp::NextCsvRecord(text, pos, delim, record)) {
    // A record is a piece of the text and the reader always moves on.
    if (record.data() < text.data() || record.data() + record.size() > text.data() + text.size() ||
        pos <= static_cast<std::size_t>(record.data() - text.data()))
      Fail("a record lies outside the text or the reader stood still", text);
    imp::SplitCsvFields(record, delim, cells);
    // Each line break inside a cell becomes CR LF, so a cell may grow by
    // one byte per line end at most.
    std::size_t bytes = 0;
    for (const std::string& c : cells) bytes += c.size();
    if (bytes > 2 * record.size()) Fail("the cells hold more than the record", record);
  }
}

void CheckHeader(const std::vector<std::string>& cells, std::string_view text) {
  const std::vector<exch::ColumnTarget> columns = exch::RecognizeHeader(cells);
  if (!columns.empty() && columns.size() != cells.size()) Fail("a header mapping misses cells", text);
  for (const exch::ColumnTarget& c : columns)
    if (c.Target < 0 || c.Target >= exch::kAllTargetCount || c.TypeColumn >= static_cast<int>(cells.size()))
      Fail("a header column maps outside the targets or the line", text);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    exch::HeaderKey(cells[i]);
    exch::LookupHeader(cells[i]);
    exch::TypeParams(cells[i]);
    exch::LooksLikeAddress(cells[i]);
    // The X- name goes into the address file as a property name.
    const std::string other = exch::OtherFieldName(cells[i], i);
    if (other.size() < 3 || other.compare(0, 2, "X-") != 0 ||
        other.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-") != std::string::npos)
      Fail("an X- name holds what a property name cannot", text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return -1;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  constexpr char kDelimiters[] = {',', ';', '\t', '|'};
  const char chosen = kDelimiters[data[0] & 3];

  const char detected = imp::DetectDelimiter(text);
  if (detected != ',' && detected != ';' && detected != '\t') Fail("a delimiter no user can choose", text);
  CheckRecords(text, detected);
  if (chosen != detected) CheckRecords(text, chosen);

  const std::vector<std::vector<std::string>> rows = imp::FirstRecords(text, detected, imp::kLayoutRecords);
  std::size_t widest = 0;
  for (const std::vector<std::string>& r : rows) widest = std::max(widest, r.size());
  const int address = exch::AddressColumn(rows);
  if (address < -1 || address >= static_cast<int>(widest)) Fail("an address column outside the rows", text);
  if (!rows.empty()) {
    CheckHeader(rows.front(), text);
    imp::NamesFields(rows.front());
  }

  constexpr imp::Encoding kEncodings[] = {imp::Encoding::Auto, imp::Encoding::Cp932, imp::Encoding::Utf8,
                                          imp::Encoding::Cp1252};
  imp::CsvLayout layout;
  imp::ReadCsvLayout(text, false, kEncodings[(data[0] >> 2) & 3], (data[0] & 0x10) ? chosen : 0, layout);
  if (layout.Header && layout.Columns.size() != layout.HeaderCells.size())
    Fail("a header layout whose columns and cells differ", text);
  if (!layout.Header && layout.AddressColumn < -1) Fail("an address column below -1", text);
  const std::string_view decoded = layout.Text();
  CheckRecords(decoded, layout.Delimiter);
  // What the dialog shows of the layout names it.
  if (imp::DelimiterName(layout.Delimiter).empty() || std::string_view(imp::EncodingName(layout.Chosen)).empty())
    Fail("a layout the dialog cannot name", text);

  // The same bytes as the import text the readers take line by line: no
  // line holds a line end, and the reader ends within the bytes.
  imp::ImportFile lines;
  lines.OpenBytes(std::string(text), kEncodings[(data[0] >> 2) & 3]);
  std::string line;
  while (lines.ReadLine(line))
    if (line.find_first_of("\r\n") != std::string::npos) Fail("an import line holds a line end", text);
  if (lines.BytesRead() > lines.Size()) Fail("the import text read past its end", text);
  return 0;
}
