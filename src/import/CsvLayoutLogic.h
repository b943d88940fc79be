// What the "any CSV" template finds out about a file before anything is
// mapped: its encoding, its delimiter, and whether its first line is a header
// naming the fields (then the mapping comes from it) or, without one, which
// column holds the addresses.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "exchange/CsvHeaders.h"
#include "import/ImportTextLogic.h"

namespace imp {

// How many records the address column of a header-less file is judged by.
inline constexpr std::size_t kLayoutRecords = 50;

struct CsvLayout {
  Encoding Chosen = Encoding::Cp932;  // shown to the user
  Encoding Decode = Encoding::Cp932;  // what Text() converts from (UTF-16 is UTF-8 by now)
  char Delimiter = ',';
  bool Header = false;
  std::vector<exch::ColumnTarget> Columns;  // with a header: one per cell
  std::vector<std::string> HeaderCells;     // with a header: its cells, UTF-8
  int AddressColumn = -1;                   // without one: the address column, or -1

  // The file's text after any byte-order mark, in Decode. Views the bytes
  // given to ReadCsvLayout, or text converted here.
  // A byte 0x1A ends it, as it ends every import text (ImportFile).
  std::string_view Text() const { return std::string_view(own_.empty() ? source_ : own_).substr(skip_, size_); }

  std::string own_;
  std::string_view source_;
  std::size_t skip_ = 0;
  std::size_t size_ = std::string_view::npos;
};

// Reads the layout of a file's bytes (utf16: they were UTF-16 and are UTF-8
// now). wanted: the user's encoding or Auto; delimiter: the user's or 0 to
// detect it.
void ReadCsvLayout(std::string_view bytes, bool utf16, Encoding wanted, char delimiter, CsvLayout& out);

// True when the cells of a CP932 line name fields as a header does (the
// first lines of the designed exports), so that it is no card.
bool NamesFields(const std::vector<std::string>& cp932Cells);

// The name shown for a delimiter: "comma", "semicolon", "tab" or the
// character itself.
std::string DelimiterName(char delimiter);

}  // namespace imp
