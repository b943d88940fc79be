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

}  // namespace exch
