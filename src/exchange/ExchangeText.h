// Character sets of the exchange formats. Cards hold CP932; vCard files
// speak UTF-8 (and, from older phones, whatever CHARSET= names). The
// conversions themselves are platform/TextCodec.h: CP932 goes out as UTF-8
// with BadCp932::Replace, UTF-8 comes in through the marking Utf8ToCp932.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace exch {

// What a CHARSET= value names, as far as conversion goes.
enum class Charset { Cp932, Utf8, Other };
Charset ClassifyCharset(std::string_view name);

// Bytes in the named character set as CP932; characters CP932 cannot hold
// become plat::text::kLostChar. An unknown set is taken as UTF-8. Returns
// the number of lost characters.
std::size_t ToCp932(std::string_view charset, std::string_view in, std::string& out);

// Line breaks would end the line in an address file and a byte 0x1A its
// reading: only a note keeps its line breaks (as CR LF); other control bytes
// go, a line break becomes a space, a tab too. No control byte is ever part
// of a CP932 character.
void Flatten(std::string& v, bool keepBreaks = false);

}  // namespace exch
