// Line ends of foreign files: every spelling ends a line once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/LineEnds.h"

namespace {

// The lines of text as LineEndAt cuts them.
std::vector<std::string> Cut(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0, i = 0;
  while (i < text.size()) {
    const std::size_t end = plat::LineEndAt(text, i);
    if (end == 0) {
      ++i;
      continue;
    }
    out.emplace_back(text.substr(start, i - start));
    i += end;
    start = i;
  }
  if (start < text.size()) out.emplace_back(text.substr(start));
  return out;
}

TEST(LineEnds, EachSpellingEndsALineOnce) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"CR LF", "a\r\nb", {"a", "b"}},
      {"LF", "a\nb", {"a", "b"}},
      {"CR", "a\rb", {"a", "b"}},
      {"CR CR LF", "a\r\r\nb", {"a", "b"}},
      {"mixed", "a\r\r\nb\nc\r\nd\re", {"a", "b", "c", "d", "e"}},
      // Only CR CR LF is one end: two CRs alone, or LF CR, are two.
      {"CR CR", "a\r\rb", {"a", "", "b"}},
      {"LF CR", "a\n\rb", {"a", "", "b"}},
      {"CR CR CR LF", "a\r\r\r\nb", {"a", "", "b"}},
      {"empty lines kept", "a\r\r\n\r\r\nb", {"a", "", "b"}},
      {"at the very end", "a\r\r", {"a", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Cut(c.text), c.lines);
  }
}

TEST(LineEnds, LengthAtThePositionAndPastTheEnd) {
  EXPECT_EQ(plat::LineEndAt("x\r\r\n", 1), 3u);
  EXPECT_EQ(plat::LineEndAt("x\r\r", 1), 1u);  // no LF follows: a lone CR
  EXPECT_EQ(plat::LineEndAt("x\r\r\n", 0), 0u);
  EXPECT_EQ(plat::LineEndAt("x", 1), 0u);
  EXPECT_EQ(plat::LineEndAt("", 0), 0u);
}

}  // namespace
