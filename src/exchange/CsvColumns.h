// The CSV targets both directions share: the import maps a column to one of
// these targets, the export writes targets 1 .. kTargetCount - 1 as its
// columns, headed by their labels, so that a header the export wrote maps
// itself again on import.
#pragma once

#include <array>
#include <string_view>

namespace exch {

inline constexpr int kTargetCount = 29;

// Target 0 ignores a column; the labels are the dialog's list as well.
inline constexpr std::array<const char*, kTargetCount> kTargetLabels = {
    "(Ignore)",          "Group Name",        "Mail Address",  "Name",          "Last name",
    "First name",        "Middle name",       "Title",         "Note",          "Nic name",
    "office:Zip",        "office:Country",    "office:Prefectures", "office:Cities", "office:Number",
    "office:Office",     "Organization",      "Org:Position",  "Tel",           "Fax",
    "PHS",               "Home:Zip",          "Home:Country",  "Home:Prefectures", "Home:Cities",
    "Home:Number",       "Home:Tel",          "PGP ID",        "URL"};

// Targets for what the 29 above cannot hold. They follow the 29 in the
// dialog's list and in --map, so the designed indexes keep their meaning.
enum ExtTarget : int {
  kOtherMail = kTargetCount,  // a further e-mail address
  kMobile,                    // TEL CELL
  kPager,                     // TEL PAGER
  kOtherTel,                  // TEL VOICE (or the column's own types)
  kHomeFax,                   // TEL HOME;FAX
  kHomeStreet2,               // home extended address, joined with ", "
  kHomePoBox,
  kWorkPoBox,
  kOtherZip,  // an address without WORK or HOME: components 0 .. 6
  kOtherCountry,
  kOtherRegion,
  kOtherCity,
  kOtherStreet,
  kOtherStreet2,  // joined with ", "
  kOtherPoBox,
  kNamePrefix,  // N component 3
  kNameSuffix,  // N component 4
  kBirthday,    // BDAY as written
  kBirthYear,   // BDAY built from the three parts
  kBirthMonth,
  kBirthDay,
  kOtherGroup,    // a further group path of the card
  kOtherField,    // an X- line named after the column
  kWorkStreet2,   // work extended address, joined with ", "
  kAllTargetCount
};

inline constexpr std::array<const char*, kAllTargetCount - kTargetCount> kExtTargetLabels = {
    "Other Mail Address", "Mobile",         "Pager",         "Other Tel",    "Home:Fax",
    "Home:Street 2",      "Home:PO Box",    "office:PO Box", "Other:Zip",    "Other:Country",
    "Other:Prefectures",  "Other:Cities",   "Other:Number",  "Other:Street 2", "Other:PO Box",
    "Name Prefix",        "Name Suffix",    "Birthday",      "Birth Year",   "Birth Month",
    "Birth Day",          "Other Group Name", "Other",       "office:Street 2"};

// The label of any target 0 .. kAllTargetCount - 1; empty beyond.
inline constexpr std::string_view TargetLabel(int target) {
  if (target >= 0 && target < kTargetCount) return kTargetLabels[static_cast<std::size_t>(target)];
  if (target >= kTargetCount && target < kAllTargetCount)
    return kExtTargetLabels[static_cast<std::size_t>(target - kTargetCount)];
  return {};
}

}  // namespace exch
