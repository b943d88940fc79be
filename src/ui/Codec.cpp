/*
 * Converts the book's CP932 bytes to QString and back. ToQt reads each byte or byte pair. A byte
 * with no character becomes the code unit kEscapeBase plus that byte, and FromQt turns it back
 * into the same byte. FromQt refuses text that CP932 cannot hold and collects the refused
 * characters for RefusalText. The Keeping variants return the original bytes when the shown text
 * is unchanged, and the Memo variants translate line ends between CRLF and LF.
 */
#include "ui/Codec.h"

#include <QtGlobal>

#include "platform/Sjis.h"
#include "platform/TextCodec.h"
#include "ui/Translate.h"

namespace codec {
namespace {

// Qt's own "Shift_JIS" / "windows-31j" (ICU's ibm-943 table) moves the
// control bytes 0x1A, 0x1C and 0x7F around; glibc's CP932 keeps them, so the
// table comes from there (platform/TextCodec.h).
constexpr char16_t kEscapeBase = 0xF700;

using sjis::IsTrail;

// The program cannot show or store Japanese text without the table.
void RequireCp932() {
  // Ends the program with qFatal rather than returning.
  if (!plat::text::Cp932Available())
    qFatal("The CP932 text conversion of the C library (iconv \"%s\") is not available.", "CP932");
}

// Single bytes Windows reads as characters although the code page leaves
// them unassigned.
char16_t SpecialSingle(unsigned char b) {
  switch (b) {
    case 0x80: return 0x0080;
    case 0xA0: return 0xF8F0;
    case 0xFD: return 0xF8F1;
    case 0xFE: return 0xF8F2;
    case 0xFF: return 0xF8F3;
    default: return 0;
  }
}

void AddUnmappable(QString* unmappable, const QString& ch) {
  if (unmappable && !unmappable->contains(ch)) unmappable->append(ch);
}

}  // namespace

QString ToQt(std::string_view bytes) {
  // ASCII-only text never needs the table, so it converts even where CP932 is unavailable.
  if (plat::text::IsAscii(bytes)) return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));

  RequireCp932();
  const plat::text::Cp932Pairs& pairs = plat::text::Cp932PairTable();
  QString out;
  out.reserve(static_cast<qsizetype>(bytes.size()));
  const std::size_t n = bytes.size();
  for (std::size_t i = 0; i < n;) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      out.append(QChar(static_cast<char16_t>(b)));
      ++i;
    } else if (b >= 0xA1 && b <= 0xDF) {  // half-width katakana
      // For example, 0xA1 becomes U+FF61 and 0xDF becomes U+FF9F.
      out.append(QChar(static_cast<char16_t>(0xFF61 + (b - 0xA1))));
      ++i;
    } else if (char16_t s = SpecialSingle(b)) {
      out.append(QChar(s));
      ++i;
    } else {
      // A lead byte at the very end has no trail; t is 0 then and is not used.
      const unsigned char t = i + 1 < n ? static_cast<unsigned char>(bytes[i + 1]) : static_cast<unsigned char>(0);
      if (i + 1 < n && IsTrail(t)) {
        if (char16_t c = pairs.At(b, t)) {
          out.append(QChar(c));
        } else {
          // A valid pair missing from the table keeps both bytes as escapes. For example, bytes
          // 0x81 and t become U+F781 and U+F700+t.
          out.append(QChar(static_cast<char16_t>(kEscapeBase + b)));
          out.append(QChar(static_cast<char16_t>(kEscapeBase + t)));
        }
        i += 2;
      } else {
        // A lead byte without a valid trail is escaped alone, and the next byte is read again on
        // its own.
        out.append(QChar(static_cast<char16_t>(kEscapeBase + b)));
        ++i;
      }
    }
  }
  return out;
}

std::optional<std::string> FromQt(const QString& text, QString* unmappable) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()) * 2);
  bool ok = true;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = text[i].unicode();
    // Each refused character is recorded once, and scanning goes on, so the user sees all of them
    // at once.
    if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
      AddUnmappable(unmappable, text.mid(i, 2));  // CP932 holds nothing beyond the BMP
      ok = false;
      ++i;
      continue;
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    if (c >= kEscapeBase && c <= kEscapeBase + 0xFF) {
      // This undoes ToQt's escape: U+F781 becomes byte 0x81 again.
      out.push_back(static_cast<char>(c - kEscapeBase));
      continue;
    }
    if (c == 0x0080 || (c >= 0xF8F0 && c <= 0xF8F3)) {
      static constexpr char kBytes[] = {'\xA0', '\xFD', '\xFE', '\xFF'};
      // This undoes SpecialSingle: U+F8F0 to U+F8F3 index kBytes, and U+0080 becomes byte 0x80.
      out.push_back(c == 0x0080 ? '\x80' : kBytes[c - 0xF8F0]);
      continue;
    }
    char bytes[2];
    // A lone surrogate counts as unmappable. RequireCp932 runs only on a failed unit, so a missing
    // table stops the program instead of being reported as refused characters.
    const int len = QChar::isSurrogate(c) ? 0 : plat::text::Cp932OfUnit(c, bytes);
    if (len == 0) {
      RequireCp932();
      AddUnmappable(unmappable, QString(QChar(c)));
      ok = false;
      continue;
    }
    out.append(bytes, static_cast<std::size_t>(len));
  }
  if (!ok) return std::nullopt;
  return out;
}

std::optional<std::string> FromQtKeeping(const QString& text, const std::string& original,
                                         QString* unmappable) {
  // Unedited text keeps its exact bytes, whatever FromQt would produce for them.
  if (ToQt(original) == text) return original;
  return FromQt(text, unmappable);
}

QString MemoToQt(std::string_view bytes) {
  QString s = ToQt(bytes);
  // CRLF has to go first; otherwise each of its CR and LF would become a line break.
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QChar('\r'), QChar('\n'));
  return s;
}

std::optional<std::string> MemoFromQtKeeping(const QString& text, const std::string& original,
                                             QString* unmappable) {
  if (MemoToQt(original) == text) return original;
  QString crlf = text;
  // An edited memo is saved with CRLF throughout, including where the original had a lone CR.
  crlf.replace(QChar('\n'), QStringLiteral("\r\n"));
  return FromQt(crlf, unmappable);
}

QString MessageToQt(std::string_view bytes) { return MemoToQt(bytes); }

QString RefusalText(const QString& unmappable) {
  QString shown;
  for (qsizetype i = 0; i < unmappable.size(); ++i) {
    const QChar c = unmappable[i];
    char32_t ucs = c.unicode();
    QString ch(c);
    // A surrogate pair is shown as one character with its full code point. For example, U+1F600 is
    // shown as five hex digits, and rightJustified pads shorter ones to four, as in "U+00E9".
    if (c.isHighSurrogate() && i + 1 < unmappable.size()) {
      ucs = QChar::surrogateToUcs4(c, unmappable[i + 1]);
      ch = unmappable.mid(i, 2);
      ++i;
    }
    if (!shown.isEmpty()) shown += QStringLiteral(" ");
    shown += QStringLiteral("\"%1\" (U+%2)")
                 .arg(ch, QString::number(static_cast<uint>(ucs), 16).toUpper().rightJustified(4, QChar('0')));
  }
  return ui::TrText(ui::ctx::kMessage,
                    QStringLiteral("The address book stores Japanese Shift-JIS (CP932) text, which cannot hold "
                                   "these characters:\n%1\n\nPlease replace them. Nothing was changed."))
      .arg(shown);
}

}  // namespace codec
