#include "import/CsvReader.h"

#include <algorithm>

#include "import/CsvImportLogic.h"

namespace imp {

namespace {

// A runaway quote stops at this many lines, so a broken file cannot make
// one card of the rest.
constexpr int kMaxQuotedLines = 1000;

}  // namespace

std::unique_ptr<ImportReader> MakeCsvReader() { return std::make_unique<CsvReader>(); }

OpenResult CsvReader::Open(const ReaderInput& in) {
  file_.OpenView(in.Bytes, in.Wanted, in.Utf16);
  rows_ = in.Rows;
  first_ = true;
  return OpenResult::Ready;
}

bool CsvReader::ReadRecord(std::string& record) {
  if (!file_.ReadLine(record)) return false;
  for (int n = 0; n < kMaxQuotedLines && EndsInQuotes(record) && file_.ReadLine(more_); ++n) {
    record += "\r\n";
    record += more_;
  }
  return true;
}

bool CsvReader::Next(ImportItem& item) {
  static const std::vector<MappingRow> kNoRows;
  const std::vector<MappingRow>& rows = rows_ ? *rows_ : kNoRows;
  while (ReadRecord(record_)) {
    SplitCsvLine(record_, fields_);
    const bool first = first_;
    first_ = false;
    // A header naming the targets (the CSV export writes one) is no card.
    if (first && IsHeaderLine(rows, fields_)) continue;
    item.Card = store::NewCard();
    for (std::size_t i = 0; i < rows.size() && i < fields_.size(); ++i) {
      const MappingRow& row = rows[i];
      if (row.Source < 0 || static_cast<std::size_t>(row.Source) >= fields_.size()) continue;
      const std::string& v = fields_[static_cast<std::size_t>(row.Source)];
      if (v.empty() || row.TargetIndex < 0 || row.TargetIndex >= kTargetCount) continue;
      if (row.TargetIndex == 1) {
        // A second group column goes on below the first one's group.
        if (item.Groups.empty()) item.Groups.emplace_back();
        AppendGroupPath(v, item.Groups.front());
      } else {
        ApplyTarget(*item.Card, row.TargetIndex, v);
      }
    }
    return true;
  }
  return false;
}

int CsvReader::Preview(int n, std::vector<std::string>& fields) {
  std::string last;
  int read = 0;
  while (read < n && ReadRecord(record_)) {
    ++read;
    last.swap(record_);
  }
  // The preview shows what is there; the run reports the losses.
  std::replace(last.begin(), last.end(), kLostChar, '?');
  SplitCsvLine(last, fields);
  return read;
}

}  // namespace imp
