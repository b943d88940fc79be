// Which encoding a whole imported file is in (UTF-16, UTF-8, Shift-JIS or
// Windows-1252), and Windows-1252 text on its way to CP932.
#include <gtest/gtest.h>

#include <string>

#include "platform/TextCodec.h"

namespace {

using plat::text::Encoding;

const char* Name(Encoding e) {
  switch (e) {
    case Encoding::Auto: return "auto";
    case Encoding::Cp932: return "cp932";
    case Encoding::Utf8: return "utf-8";
    case Encoding::Utf16: return "utf-16";
    case Encoding::Cp1252: return "cp1252";
  }
  return "?";
}

TEST(TextDetect, TellsTheEncodingOfAWholeFile) {
  struct Row {
    const char* name;
    std::string bytes;
    Encoding want;
  };
  const Row rows[] = {
      {"plain ASCII", "First Name,Last Name\r\nAnn,Lee\r\n", Encoding::Cp932},
      {"empty", "", Encoding::Cp932},
      {"UTF-16 LE mark", std::string("\xFF\xFE" "a\0", 4), Encoding::Utf16},
      {"UTF-16 BE mark", std::string("\xFE\xFF\0a", 4), Encoding::Utf16},
      {"UTF-8 mark, ASCII", "\xEF\xBB\xBFName", Encoding::Utf8},
      {"UTF-8 accents", "H\xC3\xA9l\xC3\xA8ne", Encoding::Utf8},
      {"UTF-8 kana", "\xE3\x81\x82", Encoding::Utf8},
      // "Hélène" in Windows-1252 is valid CP932 (two kanji) but no Japanese.
      {"Hélène in Windows-1252", "H\xE9l\xE8ne,helene@example.fr", Encoding::Cp1252},
      // "Straße geschäftlich": ß is a half-width kana byte in CP932.
      {"German header in Windows-1252", "\"Stra\xDF" "e gesch\xE4" "ftlich\"", Encoding::Cp1252},
      {"Windows-1252 not CP932 at all", "caf\xE9\xFF", Encoding::Cp1252},
      {"Shift-JIS hiragana", "\x82\xA0\x82\xA2,a@b.jp", Encoding::Cp932},         // "あい"
      {"Shift-JIS katakana", "\x83\x5E\x83\x8D\x83\x45", Encoding::Cp932},        // "タロウ"
      {"Shift-JIS level-1 kanji", "\x8E\x52\x93\x63", Encoding::Cp932},           // "山田"
      {"Shift-JIS level-2 kanji only", "\xE9\x6C", Encoding::Cp1252},             // no sign of Japanese
      {"three half-width kana", "\xC0\xDB\xB3", Encoding::Cp932},                 // "ﾀﾛｳ"
      {"Shift-JIS cut in a character", "\x8E\x52\x93", Encoding::Cp932},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_STREQ(Name(plat::text::DetectTextEncoding(r.bytes)), Name(r.want));
  }
}

TEST(TextDetect, TheOldDetectionKeepsItsTwoAnswers) {
  // Callers of DetectEncoding never see the new values.
  EXPECT_EQ(plat::text::DetectEncoding("H\xE9l\xE8ne"), Encoding::Cp932);
  EXPECT_EQ(plat::text::DetectEncoding(std::string("\xFF\xFE" "a\0", 4)), Encoding::Cp932);
}

TEST(TextDetect, ValidCp932AndJapanese) {
  EXPECT_TRUE(plat::text::ValidCp932("a\x82\xA0\xB1"));
  EXPECT_FALSE(plat::text::ValidCp932("\x80"));          // no character
  EXPECT_FALSE(plat::text::ValidCp932("\x82\x20"));      // a lead byte before a space
  EXPECT_FALSE(plat::text::ValidCp932("\x82"));          // cut
  EXPECT_TRUE(plat::text::ValidCp932("\x82", true));     // cut by the sample's end
  EXPECT_FALSE(plat::text::HoldsJapanese("\xDF\x41\xC4"));  // ß A Ä: no run of kana
  EXPECT_TRUE(plat::text::HoldsJapanese("x\x82\xA0"));
}

TEST(TextDetect, Windows1252BecomesCp932WithLossesCounted) {
  std::string out;
  EXPECT_EQ(plat::text::TextToCp932("Ren\xE9" "e", Encoding::Cp1252, out), 1u);  // é has no CP932 code
  EXPECT_EQ(out, "Ren" + std::string(1, plat::text::kLostChar) + "e");
  EXPECT_EQ(plat::text::TextToCp932("\xA3" "5", Encoding::Cp1252, out), 0u);  // £: its JIS form
  EXPECT_EQ(out, "\x81\x92" "5");
  EXPECT_EQ(plat::text::TextToCp932("\x82\xA0", Encoding::Cp932, out), 0u);
  EXPECT_EQ(out, "\x82\xA0");
  std::string utf8;
  plat::text::TextToUtf8("Stra\xDF" "e\x80\x81", Encoding::Cp1252, utf8);
  EXPECT_EQ(utf8, "Stra\xC3\x9F" "e\xE2\x82\xAC\xEF\xBF\xBD");  // ß, €, and 0x81 unassigned
  plat::text::TextToUtf8("\x8E\x52", Encoding::Cp932, utf8);
  EXPECT_EQ(utf8, "\xE5\xB1\xB1");  // 山
}

}  // namespace
