// Every conversion between the CP932 bytes the program stores and the
// encodings of the outside world (UTF-8, UTF-16, a vCard's CHARSET=), on
// glibc iconv "CP932" (platform/Iconv.h). Text that is all ASCII is the same
// bytes in every one of them and is copied without iconv.
//
// The callers do not all want the same thing when a character does not
// convert, and each keeps what it had:
//  - file and folder names (FileSystem): all or nothing, both ways
//    (Utf8ToCp932Strict, BadCp932::Fail); a name that does not convert stays
//    as its bytes, so no name is ever changed by guessing;
//  - imported text (import, vCard): UTF-8 becomes CP932 with each character
//    CP932 cannot hold, and each invalid byte, marked as kLostChar and
//    counted (Utf8ToCp932); the JIS forms other systems write for seven
//    characters (wave dash ...) are taken for their CP932 codes;
//  - exported text (vCard, CSV, mailto: links): a CP932 byte that starts no
//    character becomes U+FFFD and takes its trail byte with it
//    (BadCp932::Replace);
//  - listings on a UTF-8 terminal (CLI): such a byte is written unchanged
//    (BadCp932::Keep), so nothing is dropped;
//  - the Qt codec (ui/Codec): one UTF-16 unit at a time (Cp932OfUnit) and
//    the decoded table of every double-byte code (Cp932PairTable); it keeps
//    its own rules for the bytes no table holds.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace plat::text {

// The encoding of a text file as the import chooses it. Utf16 and Cp1252
// come only from DetectTextEncoding or the user's choice; DetectEncoding
// keeps answering Cp932 or Utf8.
enum class Encoding { Auto, Cp932, Utf8, Utf16, Cp1252 };

// Stands for a character that was lost in Utf8ToCp932: 0x7F is never part of
// a CP932 character, and a DEL of the input is dropped so that the mark
// means only a loss.
inline constexpr char kLostChar = '\x7f';

bool IsAscii(std::string_view s) noexcept;

// True when the bytes are valid UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF). A sequence cut off by the end of the bytes counts
// as valid when truncatedOk (a sample of a longer file).
bool ValidUtf8(std::string_view s, bool truncatedOk = false);

// What Auto chooses for a file that begins with these bytes: UTF-8 when they
// begin with the UTF-8 byte-order mark, or are valid UTF-8 holding at least
// one non-ASCII character; else CP932.
Encoding DetectEncoding(std::string_view head);

// True when the bytes are CP932 characters the table assigns (single bytes
// 0x00-0x7F and 0xA1-0xDF, assigned double-byte codes). A lead byte cut off
// by the end counts as valid when truncatedOk.
bool ValidCp932(std::string_view s, bool truncatedOk = false);

// True when CP932 text holds Japanese: a full-width kana, a JIS level-1
// kanji, or a run of three half-width kana (one such byte alone is as
// likely a Western letter such as 0xDF, "ß" in Windows-1252).
bool HoldsJapanese(std::string_view s);

// The encoding of a whole file as the CSV import takes it: UTF-16 or UTF-8
// by their byte-order marks; UTF-8 when valid and not all ASCII; Cp932 when
// all ASCII (the same bytes either way); otherwise Shift-JIS when it is
// valid CP932 holding Japanese, else Windows-1252 ("H\xE9l\xE8ne" is valid
// CP932 too, but holds no Japanese).
Encoding DetectTextEncoding(std::string_view bytes);

// out := Windows-1252 text as UTF-8 (the five unassigned bytes become
// U+FFFD).
void Cp1252ToUtf8(std::string_view in, std::string& out);

// out := text in the encoding as UTF-8, for reading a header's names
// (Auto is taken as Cp932; UTF-16 must have gone through DecodeUtf16).
// A byte that is no character becomes U+FFFD.
void TextToUtf8(std::string_view in, Encoding enc, std::string& out);

// out := text in the encoding as CP932, marking each lost character as
// Utf8ToCp932 does; returns the number lost. Cp932 (and Auto) text is
// copied.
std::size_t TextToCp932(std::string_view in, Encoding enc, std::string& out);

// Text beginning with a UTF-16 byte-order mark (FF FE or FE FF) becomes
// UTF-8 beginning with the UTF-8 mark; a code unit that is no character (an
// unpaired surrogate, a last odd byte) becomes U+FFFD. False, bytes
// unchanged, without such a mark.
bool DecodeUtf16(std::string& bytes);

// out := in as CP932, marking: each character CP932 cannot hold and each
// invalid byte becomes kLostChar, a DEL is dropped. Returns the number of
// characters lost.
std::size_t Utf8ToCp932(std::string_view in, std::string& out);

// out := in as CP932 when every character converts (the plain table, no
// JIS forms); false otherwise, out then empty.
bool Utf8ToCp932Strict(std::string_view in, std::string& out);

// What becomes of CP932 bytes that start no character.
enum class BadCp932 {
  Fail,     // the conversion fails: out empty
  Replace,  // U+FFFD; a lead byte takes the byte after it along
  Keep,     // the byte is copied unchanged
};

// out := CP932 text as UTF-8. Returns the number of places that did not
// convert (with Fail: 0 or 1, and out empty after 1).
std::size_t Cp932ToUtf8(std::string_view in, std::string& out, BadCp932 bad);

// out := bytes in the character set iconv knows as `charset`, as UTF-8;
// each sequence that does not convert becomes U+FFFD. False, out empty,
// when iconv does not know the set.
bool CharsetToUtf8(const char* charset, std::string_view in, std::string& out);

// The CP932 bytes of one UTF-16 unit (not a surrogate) into out[0..1];
// returns how many (1 or 2), or 0 when CP932 has no code for it. The JIS
// forms of Utf8ToCp932 are taken too.
int Cp932OfUnit(char16_t unit, char out[2]);

// The UTF-16 unit of every double-byte code (lead, trail); 0 where the code
// is unassigned or decodes to more than one unit. Built once, on first use.
class Cp932Pairs {
 public:
  Cp932Pairs();
  char16_t At(unsigned char lead, unsigned char trail) const { return table_[Index(lead, trail)]; }

 private:
  static std::size_t Index(unsigned lead, unsigned trail) { return (lead - 0x80u) * 256u + trail; }
  std::array<char16_t, 0x80 * 256> table_{};
};
const Cp932Pairs& Cp932PairTable();

// True when iconv "CP932" is there (glibc's gconv modules installed).
bool Cp932Available();

}  // namespace plat::text
