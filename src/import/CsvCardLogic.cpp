/*
 * Fills one TAddrRec through CsvCardBuilder. Apply splits a multi-valued cell at ":::" and hands
 * each trimmed piece to ApplyOne, which routes it by target number to phones, address parts,
 * e-mail, name parts, birthday parts, the group list or an Other line, and otherwise to
 * ApplyTarget. The birthday year, month and day stay in the builder until Finish, which must run
 * after the record's last cell. Finish joins them into one BDay value, clears them, and builds FN
 * from the unparameterised N entry when no FN was set.
 */
#include "import/CsvCardLogic.h"

#include "import/CsvImportLogic.h"
#include "platform/Sjis.h"

namespace imp {

namespace {

using namespace exch;

bool AllDigits(std::string_view s) {
  // An empty string is not all digits, so Pad2 leaves "" unchanged.
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// "0/0/00" and the like: what some exporters write for no date.
bool ZeroDate(std::string_view s) {
  // A string with no digit 1 to 9 counts as no date, an empty one included, so three empty
  // birthday parts add nothing.
  for (char c : s)
    if (c >= '1' && c <= '9') return false;
  return true;
}

// A lone digit gains a leading zero: "5" becomes "05", while "12" and "May" stay as they are.
std::string Pad2(const std::string& s) { return AllDigits(s) && s.size() == 1 ? "0" + s : s; }

bool DoubleByte(std::string_view s) {
  for (char c : s)
    if (sjis::IsLead(c)) return true;
  return false;
}

// The default types of the phone targets.
const char* TelParams(int target) {
  // A null result tells ApplyOne that the target is not a phone, so it goes on to the other
  // routes.
  switch (target) {
    case 18: return "WORK";
    case 19: return "FAX";
    case 20: return "PHS";
    case 26: return "HOME";
    case kMobile: return "CELL";
    case kPager: return "PAGER";
    case kHomeFax: return "HOME;FAX";
    case kOtherTel: return "VOICE";
    default: return nullptr;
  }
}

}  // namespace

void AppendAdrPart(store::TAddrRec& card, std::string_view params, std::size_t k, std::string_view v) {
  if (v.empty()) return;
  // Only the first entry with these parameters is looked at; if its part k is empty or missing,
  // SetAdrPart fills that same entry.
  for (store::TCardRec& e : card.Adr) {
    if (e.Params != params) continue;
    if (k < e.Values.size() && !e.Values[k].empty()) {
      e.Values.Set(k, std::string(e.Values[k]) + ", " + std::string(v));
      return;
    }
    break;
  }
  SetAdrPart(card, params, k, v);
}

void CsvCardBuilder::Apply(const ColumnTarget& t, std::string_view v, std::string_view typeCell) {
  if (v.empty()) return;
  // A type cell in the same record overrides the column's default parameters.
  const std::string params = !typeCell.empty() ? TypeParams(typeCell) : t.Params;
  if (!t.Multi) {
    ApplyOne(t, v, params, true);
    return;
  }
  // Google joins several values of one column with " ::: ".
  bool first = true;
  while (!v.empty()) {
    const std::size_t sep = v.find(":::");
    const std::string_view piece = sjis::Trim(v.substr(0, sep));
    // For "a ::: b", the first piece is "a"; the rest " b" trims to "b". Empty pieces such as
    // those from "a::::::b" are skipped and leave first unchanged.
    v.remove_prefix(sep == std::string_view::npos ? v.size() : sep + 3);
    if (piece.empty()) continue;
    ApplyOne(t, piece, params, first);
    first = false;
  }
}

void CsvCardBuilder::ApplyOne(const ColumnTarget& t, std::string_view v, const std::string& params, bool first) {
  const int target = t.Target;
  if (const char* tel = TelParams(target)) {
    // The designed phone targets keep their types unless the column names others.
    AppendEntry(card_.Tel, params.empty() ? tel : params, v);
    return;
  }
  if (target >= kOtherZip && target <= kOtherPoBox) {
    // The offset from kOtherZip is used directly as the address component index.
    const auto k = static_cast<std::size_t>(target - kOtherZip);
    if (target == kOtherStreet2)
      AppendAdrPart(card_, params, k, v);
    else
      SetAdrPart(card_, params, k, v);
    return;
  }
  switch (target) {
    case 2:
      // Only the first non-empty piece becomes PrefEmail; later pieces of the same cell go to the
      // Email list. A single-valued column always takes the PrefEmail path.
      if (first)
        card_.PrefEmail = std::string(v);
      else
        AppendEntry(card_.Email, params, v);
      break;
    case 28: AppendEntry(card_.URL, params, v); break;
    case kOtherMail: AppendEntry(card_.Email, params, v); break;
    case kHomeStreet2: AppendAdrPart(card_, "HOME", 5, v); break;
    case kWorkStreet2: AppendAdrPart(card_, "WORK", 5, v); break;
    case kHomePoBox: SetAdrPart(card_, "HOME", 6, v); break;
    case kWorkPoBox: SetAdrPart(card_, "WORK", 6, v); break;
    case kNamePrefix: SetNamePart(card_, 3, v); break;
    case kNameSuffix: SetNamePart(card_, 4, v); break;
    case kBirthday:
      if (!ZeroDate(v)) AppendEntry(card_.BDay, "", v);
      break;
    case kBirthYear: year_ = std::string(v); break;
    case kBirthMonth: month_ = std::string(v); break;
    case kBirthDay: day_ = std::string(v); break;
    case kOtherGroup: groups_.emplace_back(v); break;
    case kOtherField: {
      store::TOtherRec e;
      e.Name = t.Name.empty() ? std::string("X-CSV") : t.Name;
      e.Params = params;
      e.Values.push_back(v);
      card_.Other.push_back(std::move(e));
      break;
    }
    default:
      // The range check keeps out 0, 1 and numbers beyond kTargetCount.
      if (target > 1 && target < kTargetCount) ApplyTarget(card_, target, std::string(v));
      break;  // 0 ignores the cell; 1 is the reader's group path
  }
}

void CsvCardBuilder::Finish() {
  const bool zero = ZeroDate(year_) && ZeroDate(month_) && ZeroDate(day_);
  if (!zero) {
    std::string bday;
    if (!month_.empty() && !day_.empty())
      bday = (year_.empty() ? "-" : year_) + "-" + Pad2(month_) + "-" + Pad2(day_);
    else
      bday = year_.empty() ? month_ + day_ : month_.empty() ? year_ : year_ + "-" + Pad2(month_);
    AppendEntry(card_.BDay, "", bday);
  }
  // The parts are cleared, so calling Finish a second time adds no second birthday.
  year_.clear(), month_.clear(), day_.clear();
  // An FN from any column wins over the built name.
  if (!card_.FN.empty()) return;
  const store::TCardRec* n = nullptr;
  for (const store::TCardRec& e : card_.N)
    if (e.Params.empty()) {
      n = &e;
      break;
    }
  if (!n) return;
  auto part = [&](std::size_t k) { return k < n->Values.size() ? std::string(n->Values[k]) : std::string(); };
  const std::string last = part(0), given = part(1);
  const bool japanese = DoubleByte(last) || DoubleByte(given);
  // N = Smith, John, Q, Dr., Jr. gives "Dr. John Q Smith Jr."; when either name holds a
  // double-byte lead byte, the order is prefix, last, given, middle, suffix.
  const std::string order[] = {part(3), japanese ? last : given, japanese ? given : part(2),
                               japanese ? part(2) : last, part(4)};
  std::string fn;
  for (const std::string& p : order) {
    if (p.empty()) continue;
    if (!fn.empty()) fn.push_back(' ');
    fn += p;
  }
  if (!fn.empty()) AppendEntry(card_.FN, "", fn);
}

}  // namespace imp
