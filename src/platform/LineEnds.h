// Line ends of files other programs write: CR LF, LF, CR, and CR CR LF (what
// one desktop address book writes). Each ends a line once, so that a folded
// continuation line still follows its line directly. The address files keep
// their own rule (platform/TextFile.h: a lone LF is an ordinary byte).
#pragma once

#include <cstddef>
#include <string_view>

namespace plat {

// The length of the line end that starts at text[i]: 0 when text[i] is no
// CR or LF (or i is past the end).
inline std::size_t LineEndAt(std::string_view text, std::size_t i) noexcept {
  if (i >= text.size()) return 0;
  if (text[i] == '\n') return 1;
  if (text[i] != '\r') return 0;
  if (i + 1 < text.size() && text[i + 1] == '\n') return 2;
  if (i + 2 < text.size() && text[i + 1] == '\r' && text[i + 2] == '\n') return 3;
  return 1;
}

}  // namespace plat
