// One card from the cells of a CSV record whose columns were mapped to
// targets (exchange/CsvHeaders.h): the 29 designed targets act through
// ApplyTarget, the further ones (more addresses, phone types, address
// parts, name prefix and suffix, birthday, X- lines) here; Finish builds
// the name and the birthday from their parts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "exchange/CsvHeaders.h"
#include "store/Card.h"

namespace imp {

class CsvCardBuilder {
 public:
  explicit CsvCardBuilder(store::TAddrRec& card) : card_(card) {}

  // Applies one cell (CP932, not empty). typeCell is the cell of
  // t.TypeColumn in the same record, or empty. Target 1 ("Group Name") is
  // the reader's, which holds the group tree; kOtherGroup cells are
  // collected in OtherGroups.
  void Apply(const exch::ColumnTarget& t, std::string_view v, std::string_view typeCell = {});

  // After the last cell: a birthday from year, month and day columns
  // ("1980-05-07", "--05-07" without a year); FN from the name parts when no
  // column gave one: prefix, first, middle, last, suffix, or last name
  // first when the last or first name is Japanese.
  void Finish();

  // Further group paths of the card ('\\' between levels), in column order.
  const std::vector<std::string>& OtherGroups() const { return groups_; }

 private:
  void ApplyOne(const exch::ColumnTarget& t, std::string_view v, const std::string& params, bool first);
  store::TAddrRec& card_;
  std::string year_, month_, day_;
  std::vector<std::string> groups_;
};

// Appends v to address component k of the first entry with these
// parameters, after ", " when it holds text (the second and third street
// lines of one address).
void AppendAdrPart(store::TAddrRec& card, std::string_view params, std::size_t k, std::string_view v);

}  // namespace imp
