/*
 * Builds the fixed-width text lines that get printed or exported. BuildLines writes the column
 * titles, then walks either the grid's numbered rows or the checked groups and hands each card to
 * AddCardLines. AddCardLines fills the four cells of each layout row and cuts them into fields of
 * the column widths, keeping a Cell's read offset so that a second, right-aligned piece continues
 * where the first stopped. The Detail format then adds a two-column labelled block whose halves
 * are built as separate LineLists and joined line by line. All cuts go through sjis::CutWidth, so
 * widths count bytes and double-byte characters stay whole.
 */
#include "print/RecordLayoutLogic.h"

#include <algorithm>
#include <array>

#include "platform/Sjis.h"
#include "platform/TextCodec.h"

namespace print {

std::string CutAtWidth(std::string& text, int n) {
  // A zero or negative width takes nothing and leaves text as it was.
  if (n <= 0) return {};
  // Scanned from the start: a trail byte may lie in the lead-byte range
  // (0x93 0xFA), so looking at byte n alone could split a character.
  const std::size_t take = sjis::CutWidth(text, static_cast<std::size_t>(n)).size();
  // With text "abcdef" and n 4, piece is "abcd" and text keeps "ef"; if CutWidth stops at 3 to
  // keep a character whole, that byte stays in text.
  std::string piece = text.substr(0, take);
  text.erase(0, take);
  return piece;
}

std::string PadRight(const std::string& text, int width) {
  // A text already as long as width, or any text when width is negative, comes back unchanged;
  // "ab" at width 5 gives "ab   ".
  if (static_cast<int>(text.size()) >= width) return text;
  std::string s = text;
  s.append(static_cast<std::size_t>(width) - text.size(), ' ');
  return s;
}

std::string PadLeft(const std::string& text, int width) {
  if (static_cast<int>(text.size()) >= width) return text;
  // "ab" at width 5 gives "   ab".
  std::string s(static_cast<std::size_t>(width) - text.size(), ' ');
  s += text;
  return s;
}

namespace {

bool IsAsciiAddress(const store::TCardRec& entry) {
  // An entry with no values counts as ASCII, and WesternAddress then yields an empty string.
  for (std::string_view v : entry.Values)
    if (!plat::text::IsAscii(v)) return false;
  return true;
}

std::string WesternAddress(const store::TCardRec& entry) {
  const auto part = [&](std::size_t k) {
    // Indexes past the end of Values read as empty, so a short entry drops its missing parts
    // instead of failing.
    return k < entry.Values.size() ? std::string_view(entry.Values[k]) : std::string_view();
  };
  std::string regionZip(part(store::kAdrRegion));
  // The blank goes between region and postcode only when both exist: "CA" and "94000" give "CA
  // 94000", while a postcode alone gives "94000".
  if (!regionZip.empty() && !part(store::kAdrPostal).empty()) regionZip += ' ';
  regionZip += part(store::kAdrPostal);
  const std::string_view parts[] = {part(store::kAdrPoBox),    part(store::kAdrExtended), part(store::kAdrStreet),
                                    part(store::kAdrLocality), regionZip,                 part(store::kAdrCountry)};
  std::string out;
  for (std::string_view p : parts) {
    // Skipping empty parts keeps the text free of doubled ", " separators.
    if (p.empty()) continue;
    if (!out.empty()) out += ", ";
    out += p;
  }
  return out;
}

}  // namespace

std::string AddressText(const store::TCardRec& entry, std::size_t from) {
  if (IsAsciiAddress(entry)) return WesternAddress(entry);
  // The designed order: the parts as the card holds them, unseparated, as
  // a Japanese address is written.
  std::string text;
  // A from past the last value gives an empty string.
  for (std::size_t i = from; i < entry.Values.size(); ++i) text += entry.Values[i];
  return text;
}

std::string GetWorkAddress(const store::TvAdrCard& addresses, bool zipOnly) {
  for (const store::TCardRec& e : addresses) {
    // Params must equal "WORK" exactly, and only the first such entry is used. With zipOnly it
    // returns value 0 of that entry; otherwise an all-ASCII entry ignores from and takes the
    // Western form.
    if (e.Params != "WORK") continue;
    if (zipOnly) return e.Values.empty() ? std::string() : std::string(e.Values[0]);
    return AddressText(e, 1);
  }
  return {};
}

std::vector<std::string> NoteLines(std::string_view note) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The loop also runs at i == size, so a last line without a break is still kept. For "a\r\nb\n"
  // the pieces are "a", "b" and a trailing "", which is popped, leaving ["a","b"]. Empty lines
  // inside the note stay.
  for (std::size_t i = 0; i <= note.size(); ++i) {
    if (i < note.size() && note[i] != '\r' && note[i] != '\n') continue;
    lines.emplace_back(note.substr(start, i - start));
    // CR LF is one break; a lone CR or LF is one too.
    if (i + 1 < note.size() && note[i] == '\r' && note[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Breaks at either end carry nothing to print.
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::size_t first = 0;
  while (first < lines.size() && lines[first].empty()) ++first;
  lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(first));
  return lines;
}

std::string CellValue(const store::TAddrRec& card, int item) {
  // Item 0 and codes outside 1..11 show nothing.
  switch (item) {
    case 1: return card.PrefEmail;
    case 2: return store::GetValue(card.FN, "");
    case 3: return store::GetValue(card.Note, "");
    case 4: return card.NickName;
    case 5: return GetWorkAddress(card.Adr, true);
    case 6: return GetWorkAddress(card.Adr, false);
    case 7: return store::GetValue(card.Tel, "WORK");
    case 8: return store::GetValue(card.Tel, "FAX");
    case 9: return store::GetValue(card.Tel, "PHS");
    case 10: return store::GetValue(card.Key, "");
    case 11: return store::GetValue(card.URL, "");
    default: return {};
  }
}

namespace {

// A cell's text and how much of it earlier lines have taken.
struct Cell {
  std::string text;
  // Byte offset of the text already cut off by earlier lines of this row.
  std::size_t at = 0;
  std::string_view Rest() const { return std::string_view(text).substr(at); }
};
using Cells = std::array<Cell, 4>;

// The design's emptiness test: the first W bytes of the four cells, joined.
bool AnyShown(const Cells& cells, const TPrintLayout& layout, int row) {
  for (int c = 1; c <= 4; ++c)
    if (layout.Width(row, c) > 0 && cells[c - 1].at < cells[c - 1].text.size()) return true;
  return false;
}

// One line of four fields, each cut from its cell at the column's width
// (CutAtWidth, built in place: this runs for every card of a book).
std::string CutLine(Cells& cells, const TPrintLayout& layout, int row, bool rightAligned) {
  std::string line;
  std::size_t total = 0;
  for (int c = 1; c <= 4; ++c) total += static_cast<std::size_t>(std::max(layout.Width(row, c), 0));
  line.reserve(total);
  for (int c = 1; c <= 4; ++c) {
    const int w = layout.Width(row, c);
    // A column of zero or negative width adds no field, and its cell's text is never consumed.
    if (w <= 0) continue;
    Cell& cell = cells[c - 1];
    const std::string_view piece = sjis::CutWidth(cell.Rest(), static_cast<std::size_t>(w));
    cell.at += piece.size();
    // Padding makes each field exactly w bytes. With w 5 and piece "abc", 2 blanks are added: "abc
    // " or, right-aligned, "  abc". A double-byte character stopped at the edge leaves one more
    // blank.
    const std::size_t pad = static_cast<std::size_t>(w) - piece.size();
    if (rightAligned) line.append(pad, ' ');
    line.append(piece);
    if (!rightAligned) line.append(pad, ' ');
  }
  return line;
}

}  // namespace

void AddCardLines(LineList& list, const store::TAddrRec& card, const TPrintLayout& layout, int format,
                  int lineWidth) {
  constexpr int kNoteItem = 3;
  // A row with no items in any column adds no lines.
  for (int r = 1; r <= 4; ++r) {
    // Each cell's text by note line: only a note breaks; every other value
    // is one line.
    std::array<std::vector<std::string>, 4> texts;
    bool anyItem = false;
    bool noteShown = false;
    std::size_t depth = 1;
    for (int c = 1; c <= 4; ++c) {
      const int item = layout.Item(r, c);
      if (item == 0) continue;
      anyItem = true;
      auto& t = texts[static_cast<std::size_t>(c - 1)];
      if (item == kNoteItem) {
        t = NoteLines(CellValue(card, item));
        // The note counts as shown only when its column has a positive width.
        noteShown = noteShown || layout.Width(r, c) > 0;
      } else {
        t.push_back(CellValue(card, item));
      }
      // depth starts at 1 so that a row whose values are all single lines still yields one line.
      depth = std::max(depth, t.size());
    }
    if (!anyItem) continue;
    // Line k of the notes continues under the first; the other columns of
    // those lines stay blank.
    for (std::size_t k = 0; k < depth; ++k) {
      Cells cells;
      for (std::size_t c = 0; c < 4; ++c)
        if (k < texts[c].size()) cells[c].text = std::move(texts[c][k]);
      if (!AnyShown(cells, layout, r)) {
        // An empty line inside a shown note stays as the gap it was.
        if (k > 0 && noteShown) list.push_back(CutLine(cells, layout, r, false));
        continue;
      }
      // With width 10 and a 25-byte value, the first line takes bytes 1 to 10, the second takes 11
      // to 20 and is right-aligned, and the last 5 bytes are not printed.
      list.push_back(CutLine(cells, layout, r, false));
      // A cell shows at most two pieces; the second is right-aligned.
      if (AnyShown(cells, layout, r)) list.push_back(CutLine(cells, layout, r, true));
    }
  }
  // The Detail block follows the card's column lines.
  if (format == kDetail) AddDetailBlock(list, card, lineWidth);
}

void AddHeaderLines(LineList& list, bool withPage, const TPrintLayout& layout, int lineWidth) {
  for (int r = 1; r <= 4; ++r) {
    Cells cells;
    for (int c = 1; c <= 4; ++c) {
      const int item = layout.Item(r, c);
      // Item 0 and codes from kItemCount up leave the title cell blank.
      if (item > 0 && item < kItemCount) cells[c - 1].text = ItemNames[static_cast<std::size_t>(item)];
    }
    // " Page-%-4d" is 10 bytes, so the title is cut and padded to the width minus 10 and the cell
    // keeps exactly the column's width: 20 cells give a 10-byte title plus the field.
    // FormatPageField later replaces "%-4d" with the page number.
    if (r == 1 && withPage && layout.Width(1, 4) >= 11) {
      const int w = layout.Width(1, 4) - 10;
      cells[3].text = PadRight(CutAtWidth(cells[3].text, w), w) + " Page-%-4d";
    }
    bool any = false;
    for (const Cell& cell : cells) any = any || !cell.text.empty();
    // A row with no titles in any cell adds no line.
    if (!any) continue;
    list.push_back(CutLine(cells, layout, r, false));
  }
  // A negative width gives an empty rule.
  list.push_back(std::string(static_cast<std::size_t>(std::max(lineWidth, 0)), '-'));
}

namespace {

constexpr int kLabelWidth = 14;

// Long text continues indented by 14 blanks and its last piece stands
// right-aligned in the column.
void AddWrapped(LineList& column, std::string s, int cw) {
  // Traced with cw 20 and 30 bytes: 20 bytes go out; 14 blanks plus the 10 left make 24, of which
  // 20 go out; 14 blanks plus the last 4 make 18, padded on the left to 20.
  if (static_cast<int>(s.size()) <= cw) {
    column.push_back(std::move(s));
    return;
  }
  while (static_cast<int>(s.size()) > cw) {
    std::string piece = CutAtWidth(s, cw);
    column.push_back(PadRight(piece, cw));
    // A column too narrow to gain on the 14-blank indent would never end.
    if (static_cast<int>(piece.size()) <= kLabelWidth) break;
    s = std::string(kLabelWidth, ' ') + s;
  }
  column.push_back(PadLeft(s, cw));
}

// Steps 1 to 6 of a labelled entry: label (with its parameters) padded to
// 14 cells, then the text; each further line of the text (a note's line
// breaks) starts on a line of its own under the first.
void AddLabelledText(LineList& column, const std::string& label, const store::TCardRec& e,
                     const std::vector<std::string>& lines, int cw) {
  // The label is cut to the column width. A label of 14 bytes or more stands on its own line, and
  // the text starts under a blank 14-cell label.
  std::string s = e.Params.empty() ? label : label + ";" + e.Params;
  if (static_cast<int>(s.size()) > cw) s = std::string(sjis::CutWidth(s, static_cast<std::size_t>(std::max(cw, 0))));
  if (static_cast<int>(s.size()) >= kLabelWidth) {
    column.push_back(s);
    s.clear();
  }
  s = PadRight(s, kLabelWidth);
  // Without lines, the padded label alone goes out.
  if (!lines.empty()) s += lines.front();
  AddWrapped(column, std::move(s), cw);
  for (std::size_t i = 1; i < lines.size(); ++i) AddWrapped(column, std::string(kLabelWidth, ' ') + lines[i], cw);
}

void AddLabelled(LineList& column, const std::string& sep, const std::string& label, const store::TCardRec& e,
                 int cw) {
  std::string value;
  for (std::size_t i = 0; i < e.Values.size(); ++i) {
    // An empty sep runs the values together.
    if (i > 0) value += sep;
    value += e.Values[i];
  }
  AddLabelledText(column, label, e, {std::move(value)}, cw);
}

void AddNoteEntries(LineList& column, const store::TvCard& notes, int cw) {
  for (const store::TCardRec& e : notes) {
    std::string value;
    // All values of a note entry are joined before NoteLines splits them at their breaks.
    for (std::string_view v : e.Values) value += v;
    AddLabelledText(column, "Note", e, NoteLines(value), cw);
  }
}

void AddHomeEntries(LineList& column, const store::TvAdrCard& addresses, int cw) {
  // from 0 keeps every value in a non-ASCII address.
  for (const store::TCardRec& e : addresses) AddLabelledText(column, "Home", e, {AddressText(e, 0)}, cw);
}

}  // namespace

void AddLabelLines(LineList& column, const std::string& sep, const std::string& label,
                   const store::TvCard& entries, int cw) {
  for (const store::TCardRec& e : entries) AddLabelled(column, sep, label, e, cw);
}

void AddOtherLines(LineList& column, const store::TvOther& others, const std::string& label,
                   const std::string& key, int cw) {
  // When key is one of the named extra properties, only entries with that name are listed.
  // Otherwise every entry whose name is not such a property is listed, each labelled by its own
  // name.
  const bool named = store::IsExtProp(key);
  for (const store::TOtherRec& e : others) {
    if (named) {
      if (e.Name == key) AddLabelled(column, ";", label, e, cw);
    } else if (!store::IsExtProp(e.Name)) {
      AddLabelled(column, ";", e.Name, e, cw);
    }
  }
}

void AddDetailBlock(LineList& list, const store::TAddrRec& card, int lineWidth) {
  // With lineWidth 92, cw is 43, and each joined line is 4 + 43 + 2 + 43 = 92 bytes.
  const int cw = (lineWidth - 6) / 2;
  LineList left, right;
  AddLabelLines(left, "", "Email", card.Email, cw);
  AddLabelLines(left, ";", "Famiry", card.N, cw);
  AddLabelLines(left, "", "Tel", card.Tel, cw);
  AddLabelLines(left, "", "URL", card.URL, cw);
  AddNoteEntries(right, card.Note, cw);
  AddHomeEntries(right, card.Adr, cw);
  AddLabelLines(right, "", "Public Key", card.Key, cw);
  AddLabelLines(right, "", "Birthday", card.BDay, cw);
  static constexpr std::array<std::array<const char*, 2>, 9> kOthers = {{{"Time Zone", "TZ"},
                                                                        {"Company/Team", "ORG"},
                                                                        {"Title", "TITLE"},
                                                                        {"Role", "ROLE"},
                                                                        {"Geog.", "GEO"},
                                                                        {"Logo Image", "LOGO"},
                                                                        {"Mailler", "MAILER"},
                                                                        {"Photo", "PHOTO"},
                                                                        {"Other", "Others"}}};
  for (const auto& o : kOthers) AddOtherLines(right, card.Other, o[0], o[1], cw);
  // The empty line added to each column makes the block end with a separating line.
  left.emplace_back();
  right.emplace_back();
  const std::size_t n = std::max(left.size(), right.size());
  // The shorter column is filled out with blank entries, so each line still has the left half
  // padded to cw.
  for (std::size_t i = 0; i < n; ++i) {
    const std::string& l = i < left.size() ? left[i] : std::string();
    const std::string& r = i < right.size() ? right[i] : std::string();
    list.push_back("    " + PadRight(l, cw) + "  " + r);
  }
}

int GridNumber(const std::string& col0) {
  // At most 9 digits, so the value stays below 1,000,000,000 and cannot overflow an int.
  if (col0.empty() || col0.size() > 9) return 0;
  int n = 0;
  for (char ch : col0) {
    // Any non-digit makes the whole cell count as no number.
    if (ch < '0' || ch > '9') return 0;
    n = n * 10 + (ch - '0');
  }
  return n;
}

void BuildLines(TPrintData& job, bool exportMode, const LineSource& source) {
  // Without a layout nothing is added; without a book only the titles are added.
  if (!source.Layout) return;
  const TPrintLayout& layout = *source.Layout;
  if (exportMode)
    AddHeaderLines(job.Lines, false, layout, source.LineWidth);
  else
    AddHeaderLines(job.Header, true, layout, source.LineWidth);
  if (!source.Book) return;
  const store::TAllList& book = *source.Book;
  if (source.AlreadyExtracted) {
    if (!source.Grid) return;
    const store::TGrpList* single = book.SingleGroup;
    const std::size_t count = single ? single->Count() : book.Count();
    const int rows = source.Grid->RowCount();
    // Row 0 is the title row. The cell's number is a 1-based index into the single group when the
    // book has one, else into the whole book; numbers out of range are skipped.
    for (int row = 1; row < rows; ++row) {
      const int n = GridNumber(source.Grid->Col0(row));
      if (n < 1 || static_cast<std::size_t>(n) > count) continue;
      const store::TAddrRec* card =
          single ? single->At(static_cast<std::size_t>(n - 1)) : book.At(static_cast<std::size_t>(n - 1));
      AddCardLines(job.Lines, *card, layout, source.Format, source.LineWidth);
    }
    return;
  }
  const std::string rule(static_cast<std::size_t>(std::max(source.LineWidth, 0)), '=');
  for (const store::TGrpList* group : source.Groups) {
    if (!group) continue;
    // Each checked group opens with its path and nickname and closes with a rule of "=".
    job.Lines.push_back("Group[" + store::GroupDisplayPath(*group) + " : " + group->NickName + "]");
    for (const store::TAddrRec* card : group->Cards())
      AddCardLines(job.Lines, *card, layout, source.Format, source.LineWidth);
    job.Lines.push_back(rule);
  }
}

}  // namespace print
