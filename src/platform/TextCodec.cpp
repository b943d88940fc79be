/*
 * Converts between the stored CP932 bytes and UTF-8, UTF-16, Windows-1252 and named charsets, and
 * guesses which encoding a file or a sample is in. Each conversion keeps one thread_local Iconv
 * per direction and loops over Iconv::Run. Run converts up to the first failure; the caller then
 * applies its own rule to the failing bytes (U+FFFD, kLostChar, a copied byte, or failing), skips
 * them and calls Run again. Detection needs no iconv except through ValidCp932, which reads the
 * lazily built Cp932PairTable; that table and Cp932OfUnit decode single codes through Iconv::Unit.
 */
#include "platform/TextCodec.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/Iconv.h"
#include "platform/Sjis.h"

namespace plat::text {

namespace {

// Iconv::Unit returns (size_t)-1 when it fails; Cp932OfUnit compares against this.
constexpr std::size_t kNoUnit = static_cast<std::size_t>(-1);
constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// Length of the UTF-8 sequence starting at s[i] and its code point; 0 when
// it is not a valid sequence (or is cut off by the end).
std::size_t Utf8Seq(std::string_view s, std::size_t i, char32_t& cp) {
  const auto b = static_cast<unsigned char>(s[i]);
  std::size_t len = 0;
  if (b < 0x80) {
    cp = b;
    return 1;
  } else if (b >= 0xC2 && b <= 0xDF) {
    // Leads 0xC0 and 0xC1 could only start overlong two-byte forms, so the range begins at 0xC2;
    // the lead's payload bits seed cp.
    len = 2, cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3, cp = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4, cp = b & 0x07;
  } else {
    return 0;
  }
  // A sequence that runs past the end is reported as invalid here; CutOffSequence decides whether
  // a sample may end that way.
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto t = static_cast<unsigned char>(s[i + k]);
    if ((t & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (t & 0x3F);
  }
  // Rejects overlong three- and four-byte forms, code points past U+10FFFF and surrogates: E0 80
  // 80 decodes to cp 0, below 0x800, so the result is 0.
  if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return len;
}

// Characters that text from other systems writes with the code points of
// JIS X 0208 while the CP932 table has them under the compatibility forms:
// their CP932 codes.
const char* JisForm(char32_t cp) {
  switch (cp) {
    case 0x301C: return "\x81\x60";  // wave dash
    case 0x2016: return "\x81\x61";  // double vertical line
    case 0x2212: return "\x81\x7C";  // minus sign
    case 0x00A2: return "\x81\x91";  // cent sign
    case 0x00A3: return "\x81\x92";  // pound sign
    case 0x00AC: return "\x81\xCA";  // not sign
    case 0x2014: return "\x81\x5C";  // em dash
    default: return nullptr;
  }
}

// A sequence cut off by the end of a sample is judged by what is there.
bool CutOffSequence(std::string_view s, std::size_t i) {
  // With four or more bytes left, any sequence fits, so a failure there is a real error.
  if (s.size() - i >= 4) return false;
  const auto b = static_cast<unsigned char>(s[i]);
  const std::size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
  // Only a valid lead with fewer bytes left than it needs qualifies. For E3 81 at the end, need is
  // 3 and 2 are left, and 81 is a continuation byte, so the result is true.
  if (b < 0xC2 || b > 0xF4 || s.size() - i >= need) return false;
  for (std::size_t k = i + 1; k < s.size(); ++k)
    if ((static_cast<unsigned char>(s[k]) & 0xC0) != 0x80) return false;
  return true;
}

}  // namespace

bool IsAscii(std::string_view s) noexcept {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

bool ValidUtf8(std::string_view s, bool truncatedOk) {
  std::size_t i = 0;
  while (i < s.size()) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t cp = 0;
    const std::size_t len = Utf8Seq(s, i, cp);
    // The first invalid sequence decides the result; only a cut-off tail is forgiven, and only
    // with truncatedOk.
    if (len == 0) return truncatedOk && CutOffSequence(s, i);
    i += len;
  }
  return true;
}

Encoding DetectEncoding(std::string_view head) {
  if (head.substr(0, 3) == "\xEF\xBB\xBF") return Encoding::Utf8;
  // An all-ASCII head stays Cp932, since it reads the same either way and gives no evidence of
  // UTF-8.
  return !IsAscii(head) && ValidUtf8(head, true) ? Encoding::Utf8 : Encoding::Cp932;
}

bool ValidCp932(std::string_view s, bool truncatedOk) {
  const Cp932Pairs* pairs = nullptr;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    // ASCII and single-byte half-width kana need no pair check.
    if (b < 0x80 || (b >= 0xA1 && b <= 0xDF)) continue;
    if (!sjis::IsLead(b)) return false;
    if (i + 1 == s.size()) return truncatedOk;
    // The table is built on first need, so text without double-byte codes never triggers building
    // it.
    if (!pairs) pairs = &Cp932PairTable();
    const auto t = static_cast<unsigned char>(s[++i]);
    // A trail byte in range can still form an unassigned code; the table holds 0 there.
    if (!sjis::IsTrail(t) || pairs->At(b, t) == 0) return false;
  }
  return true;
}

bool HoldsJapanese(std::string_view s) {
  std::size_t halfKana = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b >= 0xA1 && b <= 0xDF) {
      if (++halfKana == 3) return true;
      continue;
    }
    halfKana = 0;
    // A lead consumes its next byte as one code, so that trail byte is never read as a lead or as
    // kana; a lead as the last byte is ignored.
    if (!sjis::IsLead(b) || i + 1 == s.size()) continue;
    const unsigned code = b << 8 | static_cast<unsigned char>(s[++i]);
    if ((code >= 0x829F && code <= 0x82F1) ||  // hiragana
        (code >= 0x8340 && code <= 0x8396) ||  // katakana
        (code >= 0x889F && code <= 0x9872))    // JIS level-1 kanji
      return true;
  }
  return false;
}

Encoding DetectTextEncoding(std::string_view bytes) {
  if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") return Encoding::Utf16;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return Encoding::Utf8;
  // ASCII is tested before UTF-8 because all-ASCII bytes also pass ValidUtf8.
  if (IsAscii(bytes)) return Encoding::Cp932;
  if (ValidUtf8(bytes, true)) return Encoding::Utf8;
  // Anything that is not UTF-8, or is not CP932 holding Japanese, falls to Windows-1252, where
  // each byte is one character.
  return ValidCp932(bytes, true) && HoldsJapanese(bytes) ? Encoding::Cp932 : Encoding::Cp1252;
}

void Cp1252ToUtf8(std::string_view in, std::string& out) {
  if (IsAscii(in)) {
    out.assign(in);
    return;
  }
  // Every byte is one character: converting a byte at a time after a
  // failure is exact.
  thread_local Iconv conv("UTF-8", "WINDOWS-1252");
  out.clear();
  while (!in.empty()) {
    // Run stops at an unassigned byte; that byte alone becomes U+FFFD, and conversion resumes at
    // the next byte.
    in.remove_prefix(conv.Run(in, out));
    if (in.empty()) break;
    out += kReplacement;
    in.remove_prefix(1);
  }
}

void TextToUtf8(std::string_view in, Encoding enc, std::string& out) {
  switch (enc) {
    case Encoding::Utf8:
    case Encoding::Utf16:
      out.assign(in);
      return;
    case Encoding::Cp1252:
      Cp1252ToUtf8(in, out);
      return;
    case Encoding::Auto:
    case Encoding::Cp932:
      Cp932ToUtf8(in, out, BadCp932::Replace);
      return;
  }
}

std::size_t TextToCp932(std::string_view in, Encoding enc, std::string& out) {
  switch (enc) {
    case Encoding::Utf8:
    case Encoding::Utf16:
      // Utf16 text is taken as UTF-8 here, the form DecodeUtf16 leaves it in.
      return Utf8ToCp932(in, out);
    case Encoding::Cp1252: {
      // Windows-1252 goes to UTF-8 first, then to CP932 with the loss marks and count of
      // Utf8ToCp932.
      std::string utf8;
      Cp1252ToUtf8(in, utf8);
      return Utf8ToCp932(utf8, out);
    }
    case Encoding::Auto:
    case Encoding::Cp932:
      break;
  }
  // Cp932 and Auto input is already in the stored encoding, so nothing is counted as lost.
  out.assign(in);
  return 0;
}

bool DecodeUtf16(std::string& bytes) {
  const bool le = bytes.compare(0, 2, "\xFF\xFE") == 0;
  const bool be = bytes.compare(0, 2, "\xFE\xFF") == 0;
  if (!le && !be) return false;
  thread_local Iconv fromLe("UTF-8", "UTF-16LE");
  thread_local Iconv fromBe("UTF-8", "UTF-16BE");
  Iconv& conv = le ? fromLe : fromBe;
  // The result starts with the UTF-8 mark, so DetectTextEncoding later reads it as Utf8; the
  // reserve allows for two UTF-16 bytes becoming three UTF-8 bytes.
  std::string out = "\xEF\xBB\xBF";
  out.reserve(bytes.size() + bytes.size() / 2 + 3);
  const std::string_view in(bytes);
  // In steps, so that the conversion's scratch room stays small.
  constexpr std::size_t kStep = 1 << 20;
  // Conversion starts after the two-byte mark.
  std::size_t i = 2;
  while (i < in.size()) {
    const std::size_t n = std::min(kStep, in.size() - i);
    const std::size_t stepEnd = i + n;
    i += conv.Run(in.substr(i, n), out);
    if (i == stepEnd) continue;
    // A character cut by the step's end goes on in the next step.
    if (stepEnd < in.size() && stepEnd - i < 4) continue;
    // A code unit that is no character: one replacement character.
    out += kReplacement;
    // Skips one code unit, or the single odd byte at the end.
    i += std::min<std::size_t>(2, in.size() - i);
  }
  bytes.swap(out);
  return true;
}

std::size_t Utf8ToCp932(std::string_view in, std::string& out) {
  out.clear();
  thread_local Iconv conv("CP932", "UTF-8");
  std::size_t lost = 0;
  std::size_t i = 0;
  while (i < in.size()) {
    // ASCII runs are the same bytes in both.
    std::size_t j = i;
    while (j < in.size() && static_cast<unsigned char>(in[j]) < 0x80) ++j;
    for (std::size_t k = i; k < j; ++k)
      if (in[k] != kLostChar) out.push_back(in[k]);
    i = j;
    if (i >= in.size()) break;
    // A run of valid non-ASCII sequences goes to iconv at once.
    std::size_t end = i;
    char32_t cp = 0;
    // The run stops at ASCII or at the first invalid sequence, so iconv fails inside it only on
    // characters without a CP932 code.
    while (end < in.size()) {
      if (static_cast<unsigned char>(in[end]) < 0x80) break;
      const std::size_t len = Utf8Seq(in, end, cp);
      if (len == 0) break;
      end += len;
    }
    if (end > i) {
      // Run stops at the first character without a CP932 code and leaves i there for the handling
      // below.
      i += conv.Run(in.substr(i, end - i), out);
      if (i >= end) continue;
    }
    // in[i] starts a character without a CP932 code, or an invalid byte.
    const std::size_t len = Utf8Seq(in, i, cp);
    const char* jis = len ? JisForm(cp) : nullptr;
    if (jis) {
      out.append(jis, 2);
    } else {
      out.push_back(kLostChar);
      ++lost;
    }
    // An invalid byte is skipped alone, so the next byte can still start a character: a stray 0x80
    // followed by 'a' gives kLostChar then 'a', with lost = 1.
    i += len ? len : 1;
  }
  return lost;
}

bool Utf8ToCp932Strict(std::string_view in, std::string& out) {
  if (IsAscii(in)) {
    out.assign(in);
    return true;
  }
  thread_local Iconv conv("CP932", "UTF-8");
  // Plain iconv, without JIS forms or marks: All leaves out empty unless every character converts.
  return conv.All(in, out);
}

std::size_t Cp932ToUtf8(std::string_view in, std::string& out, BadCp932 bad) {
  out.clear();
  if (IsAscii(in)) {
    out.assign(in);
    return 0;
  }
  thread_local Iconv conv("UTF-8", "CP932");
  if (bad == BadCp932::Keep) out.reserve(in.size() + in.size() / 2);
  std::size_t failed = 0;
  while (!in.empty()) {
    in.remove_prefix(conv.Run(in, out));
    if (in.empty()) break;
    ++failed;
    switch (bad) {
      case BadCp932::Fail:
        // Fail stops at the first bad place, so failed is 1 here.
        out.clear();
        return failed;
      case BadCp932::Replace:
        out += kReplacement;
        // A lead with a byte after it drops both, so a trail byte such as '\\' is not read as a
        // character of its own; a lead as the last byte drops only itself.
        in.remove_prefix(sjis::IsLead(in.front()) && in.size() > 1 ? 2 : 1);
        break;
      case BadCp932::Keep:
        // Only the failing byte is copied; the byte after it is tried as the start of a character.
        out.push_back(in.front());
        in.remove_prefix(1);
        break;
    }
  }
  return failed;
}

bool CharsetToUtf8(const char* charset, std::string_view in, std::string& out) {
  out.clear();
  // The charset differs from call to call, so a descriptor is opened for each call rather than
  // kept per thread.
  Iconv conv("UTF-8", charset);
  if (!conv.ok()) return false;
  while (!in.empty()) {
    in.remove_prefix(conv.Run(in, out));
    if (in.empty()) break;
    out += kReplacement;
    in.remove_prefix(1);
  }
  return true;
}

int Cp932OfUnit(char16_t unit, char out[2]) {
  // JIS forms are checked before iconv: U+301C gives 0x81 0x60 directly.
  if (const char* jis = JisForm(unit)) {
    std::memcpy(out, jis, 2);
    return 2;
  }
  thread_local Iconv encoder("CP932", "UTF-16LE");
  // The unit is laid out low byte first to match the UTF-16LE source.
  const char in[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
  char bytes[8];
  const std::size_t n = encoder.Unit(in, 2, bytes, sizeof bytes);
  // Any result other than one or two output bytes counts as no code.
  if (n == kNoUnit || n == 0 || n > 2) return 0;
  std::memcpy(out, bytes, n);
  return static_cast<int>(n);
}

Cp932Pairs::Cp932Pairs() {
  Iconv cv("UTF-16LE", "CP932");
  // Tries each lead and trail in range. Unit returns 2 only for a code that decodes to exactly one
  // UTF-16 unit; failures and longer results leave the entry at 0.
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    if (!sjis::IsLead(static_cast<unsigned char>(lead))) continue;
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
      if (!sjis::IsTrail(static_cast<unsigned char>(trail))) continue;
      const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      char u[8];
      if (cv.Unit(in, 2, u, sizeof u) != 2) continue;
      const auto lo = static_cast<unsigned char>(u[0]);
      const auto hi = static_cast<unsigned char>(u[1]);
      // Unit writes UTF-16LE, so u[0] is the low byte and u[1] the high byte.
      table_[Index(lead, trail)] = static_cast<char16_t>(hi << 8 | lo);
    }
  }
}

const Cp932Pairs& Cp932PairTable() {
  // Built once, on the first call; concurrent first calls wait for that single construction.
  static const Cp932Pairs table;
  return table;
}

bool Cp932Available() {
  // Opens one descriptor in each direction, once per process, and keeps only whether both opened.
  static const bool available = Iconv("UTF-8", "CP932").ok() && Iconv("CP932", "UTF-16LE").ok();
  return available;
}

}  // namespace plat::text
