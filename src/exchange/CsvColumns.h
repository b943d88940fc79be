// The CSV targets both directions share: the import maps a column to one of
// these targets, the export writes targets 1 .. kTargetCount - 1 as its
// columns, headed by their labels, so that a header the export wrote maps
// itself again on import.
#pragma once

#include <array>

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

}  // namespace exch
