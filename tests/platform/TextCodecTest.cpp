// The one converter between CP932 and the outside encodings: what each
// direction reports when something does not convert, encoding detection,
// UTF-16 with byte-order marks, and the per-unit forms the Qt codec uses.
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using plat::text::BadCp932;
using plat::text::Encoding;
using plat::text::kLostChar;

// One-byte string of the mark Utf8ToCp932 puts where a character has no CP932 code; rows build
// their expected output from it.
const std::string L(1, kLostChar);

// Each row gives UTF-8 input, the CP932 output and the count of marks: one mark per byte of
// malformed input, such as three for an encoded surrogate, one per whole character CP932 lacks,
// and DEL dropped with neither mark nor count.
TEST(TextCodec, Utf8ToCp932MarksAndCountsWhatIsLost) {
  struct Row {
    const char* name;
    std::string in, out;
    std::size_t lost;
  };
  // The JIS-form rows reach CP932 codes that Cp932ToUtf8 below turns into other code points, such
  // as the wave dash coming back as U+FF5E, so the two directions are not inverse for these
  // characters.
  const Row rows[] = {
      {"ascii with NUL", std::string("a\0b", 3), std::string("a\0b", 3), 0},
      {"hiragana", "a\xE3\x81\x82z", "a\x82\xA0z", 0},                   // "あ"
      {"half-width katakana", "\xEF\xBD\xB1", "\xB1", 0},                // U+FF71
      {"user-defined area", "\xEE\x80\x80", "\xF0\x40", 0},              // U+E000
      {"wave dash, JIS form", "\xE3\x80\x9C", "\x81\x60", 0},            // U+301C
      {"minus sign, JIS form", "\xE2\x88\x92", "\x81\x7C", 0},           // U+2212
      {"em dash, JIS form", "\xE2\x80\x94", "\x81\x5C", 0},              // U+2014
      {"emoji", "x\xF0\x9F\x98\x80y", "x" + L + "y", 1},                 // U+1F600
      {"latin letter CP932 lacks", "caf\xC3\xA9", "caf" + L, 1},         // "é"
      {"DEL dropped, never a mark", "a\x7F" "b", "ab", 0},
      {"lone continuation byte", "a\x80" "b", "a" + L + "b", 1},
      {"overlong slash", "\xC0\xAF", L + L, 2},
      {"encoded surrogate", "\xED\xA0\x80", L + L + L, 3},
      {"above U+10FFFF", "\xF4\x90\x80\x80", L + L + L + L, 4},
      {"cut at the end", "\xE3\x81\x82\xE3\x81", "\x82\xA0" + L + L, 2},
      {"CP932 bytes given as UTF-8", "\x82\xA0", L + L, 2},
      {"replacement character", "\xEF\xBF\xBD", L, 1},  // what DecodeUtf16 leaves
      {"emoji, invalid byte, DEL", "x\xF0\x9F\x98\x80y\xFFz\x7f", "x" + L + "y" + L + "z", 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Starting from a non-empty string checks that the output is replaced, not appended to.
    std::string out = "stale";
    EXPECT_EQ(plat::text::Utf8ToCp932(r.in, out), r.lost);
    EXPECT_EQ(out, r.out);
  }
}

// Strict conversion returns false for any input that would cost a mark, and then leaves the output
// empty, as the reset to stale before each call shows.
TEST(TextCodec, StrictUtf8ToCp932IsAllOrNothing) {
  std::string out;
  EXPECT_TRUE(plat::text::Utf8ToCp932Strict("\xE6\x97\xA5\xE6\x9C\xAC.bab", out));  // "日本.bab"
  EXPECT_EQ(out, "\x93\xFA\x96\x7B.bab");
  for (const char* bad : {"\xF0\x9F\x98\x80.bab", "caf\xC3\xA9", "a\xFF", "\xE3\x81"}) {
    SCOPED_TRACE(bad);
    out = "stale";
    EXPECT_FALSE(plat::text::Utf8ToCp932Strict(bad, out));
    EXPECT_EQ(out, "");
  }
}

// The BadCp932 mode decides both output and count: Fail gives an empty output and 1, Replace puts
// one U+FFFD per bad unit, and Keep copies the bad bytes as they are.
TEST(TextCodec, Cp932ToUtf8ReportsBadBytesAsEachCallerWants) {
  struct Row {
    const char* name;
    std::string in;
    BadCp932 bad;
    std::string out;
    std::size_t failed;
  };
  const std::string R = "\xEF\xBF\xBD";  // U+FFFD
  const Row rows[] = {
      {"ascii", "a\\~\x1A\x7F", BadCp932::Fail, "a\\~\x1A\x7F", 0},
      {"kanji with trail 0x5C", "\x95\x5C", BadCp932::Fail, "\xE8\xA1\xA8", 0},     // "表"
      {"NEC row 13", "\x87\x90", BadCp932::Fail, "\xE2\x89\x92", 0},                // "≒"
      {"NEC-selected IBM", "\xED\x40", BadCp932::Fail, "\xE7\xBA\x8A", 0},         // U+7E8A
      {"IBM extension", "\xFA\x5C", BadCp932::Fail, "\xE7\xBA\x8A", 0},            // U+7E8A
      {"user-defined", "\xF0\x40", BadCp932::Fail, "\xEE\x80\x80", 0},             // U+E000
      {"wave dash", "\x81\x60", BadCp932::Fail, "\xEF\xBD\x9E", 0},                // U+FF5E
      {"fail: unassigned pair", "a\x85\x40", BadCp932::Fail, "", 1},
      {"fail: single 0x80", "\x80", BadCp932::Fail, "", 1},
      {"replace: unassigned pair goes whole", "a\x85\x40z", BadCp932::Replace, "a" + R + "z", 1},
      {"replace: lead byte takes the next byte", "\x82 z", BadCp932::Replace, R + "z", 1},
      {"replace: lead byte at the end", "a\x82", BadCp932::Replace, "a" + R, 1},
      {"replace: single bytes", "\x80\xA0\xFD", BadCp932::Replace, R + R + R, 3},
      // A kept lead byte goes alone: the byte after it is read afresh ('@' here).
      {"keep: bytes copied", "\x82\xA0\x85\x40\xFF", BadCp932::Keep, "\xE3\x81\x82\x85@\xFF", 2},
      {"keep: lead byte before ASCII", "\x82z", BadCp932::Keep, "\x82z", 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::string out = "stale";
    EXPECT_EQ(plat::text::Cp932ToUtf8(r.in, out, r.bad), r.failed);
    EXPECT_EQ(out, r.out);
  }
}

// ValidUtf8 with true also accepts a sequence cut only by the end of the bytes; in these rows
// DetectEncoding answers Utf8 just where that check passes and the bytes hold a mark or non-ASCII,
// and Cp932 otherwise, empty input included.
TEST(TextCodec, ValidUtf8AndDetection) {
  struct Row {
    const char* name;
    std::string bytes;
    bool valid, validCut;
    Encoding detected;
  };
  const Row rows[] = {
      {"ascii", "plain ascii", true, true, Encoding::Cp932},
      {"UTF-8 mark, ascii", "\xEF\xBB\xBFplain", true, true, Encoding::Utf8},
      {"UTF-8 kana", "\xE3\x81\x82", true, true, Encoding::Utf8},
      {"CP932 kana", "\x82\xA0", false, false, Encoding::Cp932},
      {"cut in a character", "ok \xE3\x81", false, true, Encoding::Utf8},
      {"cut four-byte form", "ok \xF0\x9F\x98", false, true, Encoding::Utf8},
      {"cut, then a bad byte", "ok \xE3\x41", false, false, Encoding::Cp932},
      {"overlong", "\xC0\x80", false, false, Encoding::Cp932},
      {"surrogate", "\xED\xB0\x80", false, false, Encoding::Cp932},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false, false, Encoding::Cp932},
      {"empty", "", true, true, Encoding::Cp932},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(plat::text::ValidUtf8(r.bytes), r.valid);
    EXPECT_EQ(plat::text::ValidUtf8(r.bytes, true), r.validCut);
    EXPECT_EQ(plat::text::DetectEncoding(r.bytes), r.detected);
  }
}

// DecodeUtf16 rewrites a buffer that starts with a UTF-16 mark into UTF-8 in place, putting the
// UTF-8 mark first; an unpaired surrogate or an odd last byte becomes one U+FFFD.
TEST(TextCodec, Utf16WithAMarkBecomesUtf8) {
  struct Row {
    const char* name;
    std::string in, out;
  };
  const std::string R = "\xEF\xBF\xBD";
  const Row rows[] = {
      {"LE", std::string("\xFF\xFE" "a\0\x42\x30", 6), "\xEF\xBB\xBF" "a\xE3\x81\x82"},
      {"BE", std::string("\xFE\xFF\0a\x30\x42", 6), "\xEF\xBB\xBF" "a\xE3\x81\x82"},
      {"LE surrogate pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\xEF\xBB\xBF\xF0\x9F\x98\x80"},
      {"BE surrogate pair", std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6), "\xEF\xBB\xBF\xF0\x9F\x98\x80"},
      {"unpaired high", std::string("\xFF\xFE\x3D\xD8" "a\0", 6), "\xEF\xBB\xBF" + R + "a"},
      {"unpaired low", std::string("\xFF\xFE\x00\xDE" "a\0", 6), "\xEF\xBB\xBF" + R + "a"},
      {"high at the end", std::string("\xFF\xFE" "a\0\x3D\xD8", 6), "\xEF\xBB\xBF" "a" + R},
      {"odd last byte", std::string("\xFF\xFE" "a\0b", 5), "\xEF\xBB\xBF" "a" + R},
      {"mark only", "\xFF\xFE", "\xEF\xBB\xBF"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::string bytes = r.in;
    ASSERT_TRUE(plat::text::DecodeUtf16(bytes));
    EXPECT_EQ(bytes, r.out);
  }
  // Without a UTF-16 mark the call returns false and leaves the bytes untouched, a UTF-8 mark or a
  // lone 0xFF included.
  for (const char* plain : {"abc", "\xEF\xBB\xBF" "abc", "\xFF", ""}) {
    std::string bytes = plain;
    EXPECT_FALSE(plat::text::DecodeUtf16(bytes));
    EXPECT_EQ(bytes, plain);
  }
}

TEST(TextCodec, APairCutByTheConversionStepStaysOneCharacter) {
  // The step is 1 MiB of input after the mark: put "あ" and a pair across it.
  for (std::size_t shift : {0u, 1u, 2u, 3u}) {
    SCOPED_TRACE(shift);
    std::string bytes = "\xFF\xFE";
    // For shift 0, (1048576 - 2) / 2 = 524287 two-byte units fill 1048574 bytes, so the high
    // surrogate ends just before the 1 MiB step and the low one starts on it; each further shift
    // moves the pair two bytes later.
    const std::size_t units = ((1u << 20) - 2 + 2 * shift) / 2;
    for (std::size_t i = 0; i < units; ++i) bytes += std::string("x\0", 2);
    bytes += std::string("\x3D\xD8\x00\xDE\x42\x30", 6);  // U+1F600, "あ"
    ASSERT_TRUE(plat::text::DecodeUtf16(bytes));
    // Each x is one byte in UTF-8, the emoji four and あ three, after the three-byte UTF-8 mark.
    ASSERT_EQ(bytes.size(), 3 + units + 4 + 3);
    EXPECT_EQ(bytes.substr(bytes.size() - 7), "\xF0\x9F\x98\x80\xE3\x81\x82");
  }
}

// CharsetToUtf8 puts U+FFFD for a byte the named charset cannot read, and for an unknown charset
// name returns false with the output cleared.
TEST(TextCodec, CharsetToUtf8ReplacesWhatDoesNotConvert) {
  std::string out;
  ASSERT_TRUE(plat::text::CharsetToUtf8("ISO-8859-1", "caf\xE9", out));
  EXPECT_EQ(out, "caf\xC3\xA9");
  ASSERT_TRUE(plat::text::CharsetToUtf8("EUC-JP", "\xA4\xA2\xFFz", out));  // "あ", a bad byte
  EXPECT_EQ(out, "\xE3\x81\x82\xEF\xBF\xBDz");
  out = "stale";
  EXPECT_FALSE(plat::text::CharsetToUtf8("NO-SUCH-CHARSET", "abc", out));
  EXPECT_EQ(out, "");
}

// Cp932OfUnit writes up to two bytes and returns how many, zero when CP932 has no code; the
// wave-dash and tilde rows show two units sharing one code.
TEST(TextCodec, OneUnitAndThePairTable) {
  struct Row {
    char16_t unit;
    std::string bytes;  // empty: CP932 has no code
  };
  const Row rows[] = {
      {u'A', "A"},           {0x3042, "\x82\xA0"},  // "あ"
      {0xFF71, "\xB1"},      {0x301C, "\x81\x60"},  // half-width ア, wave dash (JIS form)
      {0xFF5E, "\x81\x60"},  {0x2016, "\x81\x61"},  // full-width tilde, double bar (JIS form)
      {0x7E8A, "\xFA\x5C"},  {0xE000, "\xF0\x40"},  // the IBM code of a doubled kanji, user-defined
      {0x00E9, ""},          {0x20AC, ""},          // "é", euro sign
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.unit));
    // Zeroed so a row with no code reads back an empty string from n = 0.
    char out[2] = {};
    const int n = plat::text::Cp932OfUnit(r.unit, out);
    EXPECT_EQ(std::string(out, static_cast<std::size_t>(n)), r.bytes);
  }
  // The pair table maps a lead and a trail byte to a UTF-16 unit, giving 0 for an unassigned pair
  // or a byte that cannot be a trail.
  const plat::text::Cp932Pairs& pairs = plat::text::Cp932PairTable();
  EXPECT_EQ(pairs.At(0x82, 0xA0), 0x3042);  // "あ"
  EXPECT_EQ(pairs.At(0x95, 0x5C), 0x8868);  // "表", trail 0x5C
  EXPECT_EQ(pairs.At(0xF0, 0x40), 0xE000);  // user-defined
  EXPECT_EQ(pairs.At(0xFA, 0x5C), 0x7E8A);  // IBM extension
  EXPECT_EQ(pairs.At(0x85, 0x40), 0);       // unassigned
  EXPECT_EQ(pairs.At(0x81, 0x7F), 0);       // no trail byte
  EXPECT_TRUE(plat::text::Cp932Available());
}

}  // namespace
