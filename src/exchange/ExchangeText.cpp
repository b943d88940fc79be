#include "exchange/ExchangeText.h"

#include "platform/Sjis.h"
#include "platform/TextCodec.h"

namespace exch {

Charset ClassifyCharset(std::string_view name) {
  const std::string n = sjis::UpperPlain(name);
  if (n == "SHIFT_JIS" || n == "SHIFT-JIS" || n == "SJIS" || n == "CP932" || n == "WINDOWS-31J" || n == "MS_KANJI" ||
      n == "X-SJIS")
    return Charset::Cp932;
  if (n == "UTF-8" || n == "UTF8" || n == "US-ASCII" || n == "ASCII") return Charset::Utf8;
  return Charset::Other;
}

std::size_t ToCp932(std::string_view charset, std::string_view in, std::string& out) {
  out.clear();
  switch (ClassifyCharset(charset)) {
    case Charset::Cp932:
      out.assign(in);
      return 0;
    case Charset::Utf8:
      return plat::text::Utf8ToCp932(in, out);
    case Charset::Other:
      break;
  }
  // ASCII in a foreign set is taken as it is (a DEL too).
  if (plat::text::IsAscii(in)) {
    out.assign(in);
    return 0;
  }
  const std::string name(charset);
  std::string utf8;
  // U+FFFD for what does not convert: lost below, CP932 has no code for it.
  if (!plat::text::CharsetToUtf8(name.c_str(), in, utf8)) return plat::text::Utf8ToCp932(in, out);
  return plat::text::Utf8ToCp932(utf8, out);
}

// Line breaks would end the line in an address file and a byte 0x1A its
// reading: only a note keeps its line breaks (the file writes notes
// quoted-printable); other control bytes go, a tab becomes a space. No
// control byte is ever part of a CP932 character.
void Flatten(std::string& v, bool keepBreaks) {
  std::string out;
  out.reserve(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    const auto c = static_cast<unsigned char>(v[i]);
    if (c >= 0x20) {
      out.push_back(v[i]);
    } else if (c == '\r' || c == '\n') {
      const bool crlf = c == '\r' && i + 1 < v.size() && v[i + 1] == '\n';
      if (crlf) ++i;
      if (keepBreaks)
        out += "\r\n";
      else if (!out.empty() && out.back() != ' ')
        out.push_back(' ');
    } else if (c == '\t') {
      out.push_back(' ');
    }
  }
  v.swap(out);
}

}  // namespace exch
