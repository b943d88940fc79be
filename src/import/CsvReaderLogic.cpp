/*
 * Implements the CSV reader for both kinds of template. Open fixes the mode. The designed
 * templates read lines through ImportFile, joining lines while a quoted field stays open; the "any
 * CSV" template takes records from a CsvLayout, given or read here, and turns each mapping row
 * into a ColumnTarget in columns_. Each Next turns one record into one card and skips a first
 * record that is a header. ReadRecord serves both Next and Preview, so the preview counts records
 * as a run does; Open must precede both, and pos_, first_ and the file position carry over between
 * calls.
 */
#include "import/CsvReader.h"

#include <algorithm>

#include "import/CsvCardLogic.h"
#include "import/CsvDetectLogic.h"
#include "import/CsvImportLogic.h"

namespace imp {

namespace {

// A runaway quote stops at this many lines, so a broken file cannot make
// one card of the rest.
constexpr int kMaxQuotedLines = 1000;

// Iterated wherever rows_ is null, so the loops then run over no rows.
const std::vector<MappingRow> kNoRows;

bool Blank(const std::vector<std::string>& cells) {
  return std::all_of(cells.begin(), cells.end(), [](const std::string& c) { return c.empty(); });
}

}  // namespace

std::unique_ptr<ImportReader> MakeCsvReader() { return std::make_unique<CsvReader>(); }

OpenResult CsvReader::Open(const ReaderInput& in) {
  detect_ = in.Detect;
  rows_ = in.Rows;
  first_ = true;
  pos_ = 0;
  columns_.clear();
  if (!detect_) {
    file_.OpenView(in.Bytes, in.Wanted, in.Utf16);
    return OpenResult::Ready;
  }
  if (in.Layout) {
    layout_ = in.Layout;
  } else {
    ReadCsvLayout(in.Bytes, in.Utf16, in.Wanted, in.Delimiter, own_);
    layout_ = &own_;
  }
  for (const MappingRow& row : rows_ ? *rows_ : kNoRows) {
    // The detected target, with its name and type column, is kept only while the row still has
    // that target. Example: detected 2 but the row now set to 5 gives an empty ColumnTarget with
    // Target 5.
    exch::ColumnTarget t = row.Detected.Target == row.TargetIndex ? row.Detected : exch::ColumnTarget{};
    t.Target = row.TargetIndex;
    if (t.Target == exch::kOtherField && t.Name.empty()) {
      const auto k = static_cast<std::size_t>(row.Source);
      // Past the end of HeaderCells (always so without a header) the name is built from an empty
      // cell and the column number k.
      t.Name = exch::OtherFieldName(k < layout_->HeaderCells.size() ? layout_->HeaderCells[k] : "", k);
    }
    columns_.push_back(std::move(t));
  }
  return OpenResult::Ready;
}

bool CsvReader::ReadRecord(std::string& record) {
  if (detect_) {
    std::string_view rec;
    // pos_ advances through the layout's text and is also what Done() reports.
    if (!NextCsvRecord(layout_->Text(), pos_, layout_->Delimiter, rec)) return false;
    // Each record is converted to CP932 before splitting, in both modes.
    plat::text::TextToCp932(rec, layout_->Decode, record);
    return true;
  }
  if (!file_.ReadLine(record)) return false;
  // Lines are joined with CR LF so the break stays inside the field; the joining stops when the
  // quote closes, the file ends or kMaxQuotedLines lines were added.
  for (int n = 0; n < kMaxQuotedLines && EndsInQuotes(record) && file_.ReadLine(more_); ++n) {
    record += "\r\n";
    record += more_;
  }
  return true;
}

bool CsvReader::SkipsFirst(const std::vector<std::string>& cells) const {
  // In the detected mode the header was decided once, when the layout was read.
  if (detect_) return layout_->Header;
  // A header naming the targets (the CSV export writes one), or the field
  // names the designed exports write first.
  return IsHeaderLine(rows_ ? *rows_ : kNoRows, cells) || NamesFields(cells);
}

bool CsvReader::Next(ImportItem& item) { return detect_ ? NextDetected(item) : NextDesigned(item); }

bool CsvReader::NextDesigned(ImportItem& item) {
  const std::vector<MappingRow>& rows = rows_ ? *rows_ : kNoRows;
  while (ReadRecord(record_)) {
    SplitCsvLine(record_, fields_);
    // first_ is cleared before the check, so only the first record read is ever tested as a
    // header.
    const bool first = first_;
    first_ = false;
    if (first && SkipsFirst(fields_)) continue;
    item.Card = store::NewCard();
    // Row i applies only while the record has more than i fields, so a short line reaches only its
    // first rows.
    for (std::size_t i = 0; i < rows.size() && i < fields_.size(); ++i) {
      const MappingRow& row = rows[i];
      if (row.Source < 0 || static_cast<std::size_t>(row.Source) >= fields_.size()) continue;
      const std::string& v = fields_[static_cast<std::size_t>(row.Source)];
      // Empty fields write nothing, and targets from kTargetCount up are ignored here.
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

bool CsvReader::NextDetected(ImportItem& item) {
  const std::vector<MappingRow>& rows = rows_ ? *rows_ : kNoRows;
  while (ReadRecord(record_)) {
    SplitCsvFields(record_, layout_->Delimiter, fields_);
    // A blank record is dropped before first_ is cleared, so it does not use up the header test.
    if (Blank(fields_)) continue;
    const bool first = first_;
    first_ = false;
    if (first && SkipsFirst(fields_)) continue;
    item.Card = store::NewCard();
    CsvCardBuilder card(*item.Card);
    // As the designed templates: a short line reaches only its first rows.
    for (std::size_t i = 0; i < rows.size() && i < fields_.size(); ++i) {
      // A negative Source becomes a very large size_t, which the range check below rejects.
      const auto src = static_cast<std::size_t>(rows[i].Source);
      const exch::ColumnTarget& t = columns_[i];
      // Target 0 means unmapped.
      if (src >= fields_.size() || fields_[src].empty() || t.Target <= 0 || t.Target >= exch::kAllTargetCount)
        continue;
      if (t.Target == 1) {
        if (item.Groups.empty()) item.Groups.emplace_back();
        AppendGroupPath(fields_[src], item.Groups.front());
        continue;
      }
      const auto type = static_cast<std::size_t>(t.TypeColumn);
      // The value of the row's type column goes with the field when that column exists in this
      // record, else an empty string.
      card.Apply(t, fields_[src], t.TypeColumn >= 0 && type < fields_.size() ? fields_[type] : std::string());
    }
    // Runs once, after every column was applied and before the card's further groups are read.
    card.Finish();
    for (const std::string& g : card.OtherGroups()) {
      // The card stays in its first group (the run's root without one).
      if (item.Groups.empty()) item.Groups.emplace_back();
      item.Groups.emplace_back();
      AppendGroupPath(g, item.Groups.back());
    }
    store::TAddrRec& c = *item.Card;
    // Without a preferred address, the first value of the first Email entry is promoted and that
    // entry is removed from the list.
    if (c.PrefEmail.empty() && !c.Email.empty() && c.Email.front().Values.size() > 0) {
      // Only further addresses: the first one is the card's key.
      c.PrefEmail = std::string(c.Email.front().Values[0]);
      c.Email.erase(c.Email.begin());
    }
    // A card without a usable address is still returned, marked with the reason in Skipped.
    if (c.PrefEmail.empty())
      item.Skipped = "no e-mail address";
    else if (c.PrefEmail.find('@') == std::string::npos)
      item.Skipped = "no \"@\" in the e-mail address";
    return true;
  }
  return false;
}

int CsvReader::Preview(int n, std::vector<std::string>& fields) {
  std::string last;
  int read = 0;
  // Reads up to n records and keeps the last one read. Example: n = 5 on a file of 3 records gives
  // read = 3 and the fields of record 3.
  while (read < n && ReadRecord(record_)) {
    if (detect_) {
      SplitCsvFields(record_, layout_->Delimiter, fields);
      // Blank records are not counted in the detected mode, matching NextDetected; the designed
      // mode counts them.
      if (Blank(fields)) continue;
    }
    ++read;
    // Swapping avoids a copy; record_ is overwritten by the next ReadRecord anyway.
    last.swap(record_);
  }
  // The preview shows what is there; the run reports the losses.
  std::replace(last.begin(), last.end(), kLostChar, '?');
  if (detect_)
    SplitCsvFields(last, layout_->Delimiter, fields);
  else
    SplitCsvLine(last, fields);
  // 0 when the file held no record.
  return read;
}

}  // namespace imp
