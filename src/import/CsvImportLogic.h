// The CSV line splitter, the quoted-text reader it shares with the AL-Mail32
// reader, the setters that put one CSV field into a card, and what the CSV
// reader (CsvReader.h) asks of a line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "import/ImportReader.h"
#include "store/Card.h"

namespace imp {

// Reads the leading quoted section of text into out and drops it from text
// (a doubled quote inside stands for one quote); out is empty when text does
// not begin with a double quote.
void ReadQuoted(std::string& text, std::string& out);

// True when the line ends inside a field that opened with a quote: the
// field goes on in the next line (a note with line breaks, as spreadsheet
// programs and the CSV export write it). A quote inside a field opens nothing.
bool EndsInQuotes(std::string_view line);

// The fields of one CSV line (none for an empty or blank line).
void SplitCsvLine(std::string_view line, std::vector<std::string>& fields);

void SetNamePart(store::TAddrRec& card, std::size_t k, std::string_view v);
void SetAdrPart(store::TAddrRec& card, std::string_view params, std::size_t k, std::string_view v);
void SetOtherPart(store::TAddrRec& card, std::string_view name, std::size_t k, std::string_view v);

// Appends an entry with the parameters and the single value v to list.
void AppendEntry(store::TvCard& list, std::string_view params, std::string_view v);

// The action of every target index except 1 ("Group Name", which needs the
// group tree): v not empty, target < 29.
void ApplyTarget(store::TAddrRec& card, int target, const std::string& v);

// A first line whose every mapped field is its target's label (the CSV
// export writes one): a header, not a card.
bool IsHeaderLine(const std::vector<MappingRow>& rows, const std::vector<std::string>& fields);

// Appends the names of a backslash-separated group path (a "Group Name" cell, a
// vCard category) to path.
void AppendGroupPath(const std::string& v, GroupPath& path);

}  // namespace imp
