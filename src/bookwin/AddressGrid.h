// The main window's address grid as logic: the row store every subsystem
// reads (the editor writes its current row, print reads column 0), the
// grid's geometry constants and the column texts, sort keys and titles.
//
// The grid holds per row only the card's source position and the card
// pointer; cells are computed on demand: column 0 is the 1-based source
// position, columns 1 to 4 are PrefEmail, GetValue(FN, ""), GetValue(Note,
// "") and NickName of the row's card as it is now. A cell written with
// SetCell (the card editor's take-over) overrides the computed text until
// the next rebuild (the main window's TblRedraw). Row 0 is the title row.
// With nothing shown there are two rows, row 1 reading "No Hit Address" in
// column 1 and empty elsewhere (column 0 empty).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/Sjis.h"
#include "store/Card.h"

namespace bookwin {

// Grid geometry of the window design.
inline constexpr int kGridColumns = 5;
inline constexpr int kDefaultRowHeight = 16;
inline constexpr int kDefaultColWidth = 75;
inline constexpr int kFixedColWidth = 30;

// Titles (CP932). 0x81 0x40 is the full-width space, 0x81 0xAB "↓" and
// 0x81 0xAA "↑".
inline constexpr const char* kTitleCol0 = "  \\";
inline constexpr const char* kNoHitAddress = "No Hit Address";

// Column texts of a card (the grid columns), also its sort values
// before upper-casing. col 0 has no card text (it is the position).
// Inline: the redraw's sort calls it once a shown card.
inline std::string CardColumnText(const store::TAddrRec& card, int col) {
  switch (col) {
    case 1: return card.PrefEmail;
    case 2: return store::GetValue(card.FN, "");
    case 3: return store::GetValue(card.Note, "");
    case 4: return card.NickName;
    default: return {};
  }
}
// The sort key of a text: ASCII a-z upper-cased, double-byte characters
// left whole; compare as unsigned bytes (std::string's operator<).
inline std::string GridSortKey(const std::string& value) { return sjis::Upper(value); }
// The title of column col (1..4) under sortKey: "\x81\x40Name", "\x81\xabName",
// "\x81\xaaName"; col 0 gives "  \".
std::string ColumnTitle(int col, int sortKey);

// The address grid `Tbl` as the logic holds it.
class AddressGrid {
 public:
  struct RowRef {
    std::uint32_t pos = 0;            // position in the source list
    store::TAddrRec* card = nullptr;  // the card at that position at redraw
  };

  // Rows including the title row (at least 2).
  int RowCount() const { return rows_.empty() ? 2 : static_cast<int>(rows_.size()) + 1; }
  // Number of card rows (0 when "No Hit Address" is shown).
  int CardRows() const { return static_cast<int>(rows_.size()); }
  // Text of a cell; row 0 is the title row; out of range gives "".
  std::string Cell(int row, int col) const;
  // Overrides one cell until the next rebuild (the editor's take-over).
  void SetCell(int row, int col, std::string text);
  // The source position of a card row, or -1 (title row, "No Hit" row).
  int Position(int row) const;
  // The card of a card row at the last rebuild, or nullptr.
  store::TAddrRec* CardAt(int row) const;
  // Column 0 of a row as a number, 0 when empty (the design's "as a number").
  int Col0Number(int row) const;
  // Increases with every rebuild (TblRedraw): reset the Qt model then.
  std::uint64_t Revision() const { return revision_; }

  int Row = 1;  // the current row (1 .. RowCount()-1)
  std::array<int, kGridColumns> ColWidths{kFixedColWidth, kDefaultColWidth, kDefaultColWidth,
                                          kDefaultColWidth, kDefaultColWidth};
  std::array<std::string, kGridColumns> Titles;  // row 0

  // --- used by the main window's TblRedraw ---
  void Rebuild(std::vector<RowRef> rows);
  const std::vector<RowRef>& Rows() const { return rows_; }

 private:
  std::vector<RowRef> rows_;
  std::map<std::pair<int, int>, std::string> overrides_;  // (row, col) -> text
  std::uint64_t revision_ = 0;
};

}  // namespace bookwin
