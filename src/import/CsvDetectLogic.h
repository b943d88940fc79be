// CSV files as other programs write them: records whose quoted cells may
// hold line breaks, cells separated by a comma, a semicolon or a tab, and
// which of the three a file uses. The comma-only SplitCsvLine
// (CsvImportLogic.h) stays as the designed templates read with it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace imp {

// A quoted cell spanning more line ends than this ends at the next one, so
// that a runaway quote cannot make one record of the rest of a file.
inline constexpr int kMaxQuotedBreaks = 1000;

// The record starting at pos: the text up to its line end, with the line
// ends inside quoted cells; pos moves past the line end (CR LF, LF, CR or
// CR CR LF, each one end). False when pos is at the end of the text.
bool NextCsvRecord(std::string_view text, std::size_t& pos, char delim, std::string_view& record);

// EndsInQuotes with a delimiter: true when the line ends inside a quoted
// cell, so that the record goes on in the next line.
bool EndsInQuotes(std::string_view line, char delim);

// The cells of one record, split at delim: the rules of SplitCsvLine
// (quotes, doubled quotes, blanks around cells dropped; none for a blank
// record) with blanks meaning control bytes and spaces other than the
// delimiter, and each line break inside a cell made CR LF.
void SplitCsvFields(std::string_view record, char delim, std::vector<std::string>& fields);

// The delimiter of a file from its first records: the one of ',', ';' and
// '\t' found outside quotes in the first record that the most records hold
// as often as it does (ties: the more cells, then comma, semicolon, tab);
// ',' when none is found.
char DetectDelimiter(std::string_view text);

// The cells of the first n records (blank records skipped).
std::vector<std::vector<std::string>> FirstRecords(std::string_view text, char delim, std::size_t n);

}  // namespace imp
