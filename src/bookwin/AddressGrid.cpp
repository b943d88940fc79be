/*
 * Computes the grid's cell texts on demand from the row store: row 0 comes from Titles, a SetCell
 * override wins over the computed text, and otherwise column 0 is the 1-based source position and
 * columns 1 to 4 the card's column text. Rebuild replaces the rows, clears every override and
 * raises the revision, so overrides last only until the next redraw.
 */
#include "bookwin/AddressGrid.h"

#include <cstdlib>

namespace bookwin {

std::string ColumnTitle(int col, int sortKey) {
  static const char* const kNames[kGridColumns] = {"", "Mail Address", "Name", "Note", "NicName"};
  if (col <= 0 || col >= kGridColumns) return kTitleCol0;
  // sortKey holds column and direction together: 2 * col for one direction, 2 * col + 1 for the
  // other. For example, col 2 takes the arrowed prefix under sortKey 4 or 5, and the plain prefix
  // under any other key.
  if (sortKey == 2 * col) return std::string("\x81\xab") + kNames[col];      // ↓ ascending
  if (sortKey == 2 * col + 1) return std::string("\x81\xaa") + kNames[col];  // ↑ descending
  return std::string("\x81\x40") + kNames[col];                              // full-width space
}

// ---- AddressGrid -------------------------------------------------------------

std::string AddressGrid::Cell(int row, int col) const {
  if (col < 0 || col >= kGridColumns || row < 0) return {};
  if (row == 0) return Titles[col];
  if (!overrides_.empty()) {
    auto it = overrides_.find({row, col});
    if (it != overrides_.end()) return it->second;
  }
  // With no rows, RowCount still reports 2, so row 1 must answer; only its column 1 has text.
  if (rows_.empty()) return row == 1 && col == 1 ? std::string(kNoHitAddress) : std::string();
  if (row > static_cast<int>(rows_.size())) return {};
  const RowRef& r = rows_[row - 1];
  if (col == 0) return std::to_string(r.pos + 1);
  return r.card ? CardColumnText(*r.card, col) : std::string();
}

void AddressGrid::SetCell(int row, int col, std::string text) {
  // The bound is RowCount, not the card rows, so the "No Hit Address" row also accepts an
  // override.
  if (row < 1 || row >= RowCount() || col < 0 || col >= kGridColumns) return;
  overrides_[{row, col}] = std::move(text);
}

int AddressGrid::Position(int row) const {
  if (row < 1 || row > static_cast<int>(rows_.size())) return -1;
  return static_cast<int>(rows_[row - 1].pos);
}

store::TAddrRec* AddressGrid::CardAt(int row) const {
  if (row < 1 || row > static_cast<int>(rows_.size())) return nullptr;
  return rows_[row - 1].card;
}

int AddressGrid::Col0Number(int row) const {
  // An override of column 0 wins; std::atoi gives 0 for text that is no number. Otherwise a row at
  // source position 11 gives 12.
  if (!overrides_.empty() && overrides_.count({row, 0})) {
    const std::string& s = overrides_.at({row, 0});
    return s.empty() ? 0 : std::atoi(s.c_str());
  }
  const int p = Position(row);
  return p < 0 ? 0 : p + 1;
}

void AddressGrid::Rebuild(std::vector<RowRef> rows) {
  rows_ = std::move(rows);
  overrides_.clear();
  ++revision_;
}

}  // namespace bookwin
