// The names imports give groups. Every importer names its groups through
// TImportForm::OpenImportGroup, which takes the name from here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace imp {

// The longest name a folder or file may have on disk, in bytes.
inline constexpr std::size_t kMaxDiskName = 255;

// A group name from an import's text as a folder can hold it: each control
// byte (0x00-0x1F, 0x7F) and each lead byte without its trail byte becomes a
// space, the characters no folder name may hold go (store::StripBadChars),
// and blanks at both ends are trimmed. Not shortened.
std::string CleanGroupName(std::string_view raw);

// What saving adds to an address file's name for the temporary file it
// writes beside it (".<name>.<pid>-<n>.q7tmp": a dot, then up to 7 digits of
// process id and 10 of counter with their separators and suffix).
inline constexpr std::size_t kSaveTempRoom = 26;

// True when a group of this name fits on disk: its folder name, as UTF-8, at
// most kMaxDiskName bytes, and the name of the address file saving gives it
// (its half-width form and ".bab") so much shorter that the temporary file
// saving writes beside it fits too.
bool GroupNameFits(std::string_view name);

// The longest prefix of name, cut at a character boundary, blanks at its end
// trimmed, that fits on disk (GroupNameFits) with suffix after it; then the
// suffix. The same name always gives the same result.
std::string FitGroupName(std::string_view name, std::string_view suffix = {});

}  // namespace imp
