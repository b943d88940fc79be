// Recognising the header line of a contact CSV file: which card field each
// column holds, from the names other programs' exports (and this program's
// own export) give their columns. The names are one table of data
// (CsvHeaderTable.cpp); matching ignores case, spacing, punctuation and the
// accents of Western letters. Header text is UTF-8 here: the reader decodes
// the line from the file's encoding first, so one table serves every
// encoding.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/CsvColumns.h"

namespace exch {

// What one column of a CSV file goes to.
struct ColumnTarget {
  int Target = 0;        // 0 .. kAllTargetCount - 1 (CsvColumns.h)
  std::string Params;    // types of the entry in place of the target's own ("CAR", "WORK;FAX")
  std::string Name;      // kOtherField: the X- name of the entry
  int TypeColumn = -1;   // a column whose cell in the same row names the types ("Phone 1 - Type")
  bool Multi = false;    // the cell may hold several values joined by " ::: "
  bool operator==(const ColumnTarget&) const = default;
};

// A table target resolved by the whole line: a name prefix ("Mr.") when
// another column holds the job title, else the job title.
inline constexpr int kAmbiguousTitle = -2;

// One name of the table: a header as an exporter writes it, and its target.
struct HeaderName {
  const char* Name;      // UTF-8, as written; matched through HeaderKey
  int Target;
  const char* Params;    // "" for the target's own types
};

// The table (CsvHeaderTable.cpp).
const std::vector<HeaderName>& HeaderNames();

// The key a header cell is matched by: ASCII letters lower-cased, Western
// accented letters folded ("Straße" -> "strasse"), full-width letters and
// digits made ASCII, spaces and punctuation dropped; other characters
// (Japanese) kept.
std::string HeaderKey(std::string_view utf8);

// The X- name of a column's "Other" entry: the header reduced to A-Z, 0-9
// and '-', upper-cased, with "X-" in front unless it starts with it; a
// header that reduces to nothing gives "X-COLUMN" and the column's number
// (from 1).
std::string OtherFieldName(std::string_view header, std::size_t column);

// True when the cell looks like an e-mail address: text, '@', text with a
// dot, no blank inside.
bool LooksLikeAddress(std::string_view cell);

// The target of one header cell, or nullopt-like Target < 0 when no name of
// the table, no own label and no rule knows it.
ColumnTarget LookupHeader(std::string_view utf8);

// The mapping of a header line (UTF-8 cells), one target per cell; empty
// when the line is no header: a header names fields in at least two cells
// (or its only cell) and no cell looks like an e-mail address. Cells no
// rule knows go to kOtherField; empty cells are ignored.
std::vector<ColumnTarget> RecognizeHeader(const std::vector<std::string>& cells);

// For a file without a header: the column whose cells look like e-mail
// addresses in more than half of the rows (the most such cells wins); -1
// when there is none.
int AddressColumn(const std::vector<std::vector<std::string>>& rows);

// The types a cell of a type column names ("* Work", "Mobile", "Home Fax")
// as entry parameters; empty when it names none.
std::string TypeParams(std::string_view cell);

}  // namespace exch
