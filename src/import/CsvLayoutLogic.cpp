/*
 * Works out how the "any CSV" template should read a file before any column is mapped.
 * ReadCsvLayout settles the encoding to show and the one to decode from, and skips a UTF-8
 * byte-order mark by offset. It cuts the text at the first 0x1A byte, then picks the delimiter and
 * reads the first records. When the first record's cells, converted to UTF-8, are recognized as a
 * header, its targets and cells are kept; otherwise the address column is judged from up to
 * kLayoutRecords records. NamesFields and DelimiterName are small helpers for the designed
 * templates and for display.
 */
#include "import/CsvLayoutLogic.h"

#include "import/CsvDetectLogic.h"

namespace imp {

namespace {

using plat::text::TextToUtf8;

std::vector<std::string> ToUtf8(const std::vector<std::string>& cells, Encoding enc) {
  // Each cell is converted on its own, so entry k of out is always cell k.
  std::vector<std::string> out(cells.size());
  for (std::size_t i = 0; i < cells.size(); ++i) TextToUtf8(cells[i], enc, out[i]);
  return out;
}

}  // namespace

void ReadCsvLayout(std::string_view bytes, bool utf16, Encoding wanted, char delimiter, CsvLayout& out) {
  // Resetting first keeps a reused layout from holding the header, columns or own_ text of an
  // earlier file.
  out = CsvLayout{};
  out.source_ = bytes;
  if (utf16) {
    out.Chosen = Encoding::Utf16;
    out.Decode = Encoding::Utf8;
  } else if (wanted == Encoding::Utf16 || (wanted == Encoding::Auto &&
                                            plat::text::DetectTextEncoding(bytes) == Encoding::Utf16)) {
    // Chosen by hand for a file without a byte-order mark: little-endian,
    // as every exporter writing one without a mark does.
    out.own_.assign(bytes);
    // When both conversions fail, own_ is emptied and Text() falls back to viewing the bytes as
    // given.
    if (!DecodeUtf16(out.own_) && !plat::text::CharsetToUtf8("UTF-16LE", bytes, out.own_)) out.own_.clear();
    out.Chosen = Encoding::Utf16;
    out.Decode = Encoding::Utf8;
  } else {
    out.Chosen = wanted == Encoding::Auto ? plat::text::DetectTextEncoding(bytes) : wanted;
    out.Decode = out.Chosen;
  }
  // Text() applies skip_ before size_, so the 0x1A search below measures from after the mark.
  if (out.Decode == Encoding::Utf8 && out.Text().substr(0, 3) == "\xEF\xBB\xBF") out.skip_ = 3;
  // Never part of a character in these encodings (UTF-16 is UTF-8 by now).
  out.size_ = out.Text().find('\x1a');
  const std::string_view text = out.Text();
  // 0 asks for detection from the text itself.
  out.Delimiter = delimiter ? delimiter : DetectDelimiter(text);
  const std::vector<std::vector<std::string>> first = FirstRecords(text, out.Delimiter, kLayoutRecords);
  // An empty text leaves Header false and AddressColumn at -1.
  if (first.empty()) return;
  std::vector<std::string> cells = ToUtf8(first.front(), out.Decode);
  out.Columns = exch::RecognizeHeader(cells);
  out.Header = !out.Columns.empty();
  if (out.Header)
    out.HeaderCells = std::move(cells);
  else
    out.AddressColumn = exch::AddressColumn(first);
}

bool NamesFields(const std::vector<std::string>& cp932Cells) {
  return !exch::RecognizeHeader(ToUtf8(cp932Cells, Encoding::Cp932)).empty();
}

std::string DelimiterName(char delimiter) {
  switch (delimiter) {
    case ',': return "comma";
    case ';': return "semicolon";
    case '\t': return "tab";
    default: return std::string(1, delimiter);
  }
}

}  // namespace imp
