/*
 * Splits vCard bytes into logical lines, parses each into group, name, parameters and raw value,
 * and provides helpers that decode and split values on reading and escape, quoted-printable encode
 * or fold lines on writing. VLineReader::Next takes physical lines from Physical, joins
 * quoted-printable soft breaks and space-led continuation lines into logical_, and parses the
 * result with ParseVLine. The reader's Version is the only state carried between lines: a BEGIN
 * line sets it to 2.1 and a VERSION line overrides it, and it decides how later folds are undone.
 * The writing helpers share no state.
 */
#include "exchange/VcardSyntax.h"

#include <algorithm>

#include "platform/LineEnds.h"
#include "platform/Sjis.h"

namespace exch {

// Compares exactly against names that ParseVLine has already upper-cased, so callers pass the name
// in upper case; the first match wins.
const std::string* VLine::Param(std::string_view name) const {
  for (const VParam& p : Params)
    if (p.Name == name) return &p.Value;
  return nullptr;
}

std::vector<std::string> VLine::Types() const {
  std::vector<std::string> out;
  for (const VParam& p : Params) {
    if (p.Name != "TYPE") continue;
    std::size_t start = 0;
    // The "<=" lets the piece after the last comma be taken; empty pieces are dropped, so
    // "WORK,,VOICE" gives WORK and VOICE.
    while (start <= p.Value.size()) {
      std::size_t comma = p.Value.find(',', start);
      if (comma == std::string::npos) comma = p.Value.size();
      std::string t = sjis::UpperPlain(std::string_view(p.Value).substr(start, comma - start));
      if (!t.empty()) out.push_back(std::move(t));
      start = comma + 1;
    }
  }
  return out;
}

bool VLine::QuotedPrintable() const {
  const std::string* e = Param("ENCODING");
  return e && sjis::EqualsIgnoreCase(*e, "QUOTED-PRINTABLE");
}

// Cuts at the first CR or LF; LineEndAt gives the length of the line end there, which is skipped.
// A last line without a line end is still returned.
bool VLineReader::Physical(std::string_view& line) {
  if (rest_.empty()) return false;
  std::size_t end = 0;
  while (end < rest_.size() && rest_[end] != '\r' && rest_[end] != '\n') ++end;
  line = rest_.substr(0, end);
  end += plat::LineEndAt(rest_, end);
  rest_.remove_prefix(end);
  return true;
}

namespace {

// True when the name-and-parameters part of a line asks for
// quoted-printable (checked before the line is complete).
bool HeadSaysQp(std::string_view line) {
  const std::size_t colon = line.find(':');
  const std::string_view head = line.substr(0, colon == std::string_view::npos ? line.size() : colon);
  // Every line passes here: look without copying or upper-casing it.
  constexpr std::string_view kQp = "QUOTED-PRINTABLE";
  // The first-byte test skips the case-insensitive compare at most positions of the head.
  for (std::size_t p = 0; p + kQp.size() <= head.size(); ++p)
    if ((head[p] == 'Q' || head[p] == 'q') && sjis::EqualsIgnoreCase(head.substr(p, kQp.size()), kQp)) return true;
  return false;
}

}  // namespace

bool VLineReader::Next(VLine& line) {
  std::string_view phys;
  for (;;) {
    // Physical lines holding only white space are skipped before a logical line starts.
    if (!Physical(phys)) return false;
    if (!sjis::Trim(phys).empty()) break;
  }
  logical_.assign(phys);
  // Only the first physical line's head decides quoted-printable, since continuations carry no
  // parameters.
  const bool qp = HeadSaysQp(phys);
  for (;;) {
    if (qp && !logical_.empty() && logical_.back() == '=') {
      std::string_view next;
      // At the end of the input the trailing "=" stays in the value.
      if (!Physical(next)) break;
      // A soft break: the "=" goes, the next line continues the value.
      logical_.pop_back();
      logical_.append(next);
      continue;
    }
    // Looks at rest_ before taking the line: "NOTE:ab" then " cd" gives "NOTE:ab cd" under 2.1 and
    // "NOTE:abcd" under 3.0 or 4.0.
    if (!rest_.empty() && (rest_.front() == ' ' || rest_.front() == '\t')) {
      Physical(phys);
      if (Version == VcardVersion::V21)
        logical_.append(phys);
      else
        logical_.append(phys.substr(1));
      continue;
    }
    break;
  }
  // A line that fails to parse is still returned, with an empty Name and the whole text as Value,
  // so callers can skip it and read on.
  if (!ParseVLine(logical_, line)) {
    line = VLine{};
    line.Name = "";
    line.Value = logical_;
  }
  // The new version governs only the lines after this one; this line was unfolded under the
  // previous version.
  if (line.Name == "VERSION") {
    const std::string_view v = sjis::Trim(line.Value);
    Version = v == "4.0" ? VcardVersion::V40 : v == "3.0" ? VcardVersion::V30 : VcardVersion::V21;
  } else if (line.Name == "BEGIN") {
    Version = VcardVersion::V21;  // until the card says otherwise
  }
  return true;
}

bool ParseVLine(std::string_view text, VLine& out) {
  out.Group.clear();
  out.Name.clear();
  out.Params.clear();
  out.Value.clear();
  // The value starts after the first ':' outside double quotes.
  std::size_t colon = std::string_view::npos;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    else if (text[i] == ':' && !quoted) {
      colon = i;
      break;
    }
  }
  if (colon == std::string_view::npos) return false;
  std::string_view head = text.substr(0, colon);
  out.Value.assign(text.substr(colon + 1));
  // name[;param...]
  std::vector<std::string_view> parts;
  quoted = false;
  std::size_t start = 0;
  // The "<=" pushes the last part, so parts always holds at least one entry and parts.front()
  // below is valid.
  for (std::size_t i = 0; i <= head.size(); ++i) {
    if (i < head.size() && head[i] == '"') quoted = !quoted;
    if (i == head.size() || (head[i] == ';' && !quoted)) {
      parts.push_back(head.substr(start, i - start));
      start = i + 1;
    }
  }
  std::string_view name = sjis::Trim(parts.front());
  // The last dot splits: "item1.EMAIL" gives group "item1", while "a.b.EMAIL" leaves group "a.b",
  // which the character check below turns down.
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) {
    out.Group.assign(name.substr(0, dot));
    name.remove_prefix(dot + 1);
  }
  // A name is letters, digits and '-': anything else is no property line
  // (binary garbage, a stray piece of a broken value).
  if (name.empty()) return false;
  for (char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  for (char c : out.Group)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  out.Name = sjis::UpperPlain(name);
  for (std::size_t k = 1; k < parts.size(); ++k) {
    std::string_view p = sjis::Trim(parts[k]);
    if (p.empty()) continue;
    VParam vp;
    const std::size_t eq = p.find('=');
    if (eq == std::string_view::npos) {
      // 2.1's bare parameters: an encoding, a charset-less type.
      if (p.find_first_of(std::string_view("\0\x1a\r\n", 4)) != std::string_view::npos) continue;
      const std::string up = sjis::UpperPlain(p);
      if (up == "QUOTED-PRINTABLE" || up == "BASE64" || up == "8BIT" || up == "7BIT") {
        vp.Name = "ENCODING";
      } else {
        vp.Name = "TYPE";
      }
      vp.Value.assign(p);
    } else {
      vp.Name = sjis::UpperPlain(sjis::Trim(p.substr(0, eq)));
      std::string_view v = sjis::Trim(p.substr(eq + 1));
      std::string value;
      // Quotes and control bytes are dropped, so TYPE="work" stores work.
      for (char c : v)
        if (c != '"' && static_cast<unsigned char>(c) >= 0x20) value.push_back(c);
      vp.Value = std::move(value);
    }
    out.Params.push_back(std::move(vp));
  }
  return true;
}

namespace {

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string DecodeQuotedPrintable(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    // Only "=" followed by two hex digits is decoded ("=3D" gives "="); "=ZZ" or an "=" near the
    // end is copied as is.
    if (in[i] == '=' && i + 2 < in.size() && Hex(in[i + 1]) >= 0 && Hex(in[i + 2]) >= 0) {
      out.push_back(static_cast<char>(Hex(in[i + 1]) * 16 + Hex(in[i + 2])));
      i += 2;
    } else {
      out.push_back(in[i]);
    }
  }
  return out;
}

std::vector<std::string> SplitValue(std::string_view value, char sep, VcardVersion v, bool cp932) {
  // Starts with one empty field, so an empty value gives one empty string and ";a" split at ';'
  // gives "" and "a".
  std::vector<std::string> out(1);
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    // A lead byte and its trail byte are copied as a pair, so a trail byte 0x5C never starts an
    // escape.
    if (cp932 && sjis::IsLead(c) && i + 1 < value.size()) {
      out.back().push_back(c);
      out.back().push_back(value[++i]);
      continue;
    }
    // A backslash as the last byte fails this test and is kept as it is.
    if (c == '\\' && i + 1 < value.size()) {
      const char n = value[i + 1];
      if (v == VcardVersion::V21) {
        // A list split at commas (CATEGORIES) takes "\," for a comma too.
        if (n == ';' || (n == ',' && sep == ',')) {
          out.back().push_back(n);
          ++i;
          continue;
        }
        // Under 2.1 any other backslash is kept, and the byte after it is handled on the next
        // pass.
        out.back().push_back(c);
        continue;
      }
      ++i;
      if (n == 'n' || n == 'N')
        out.back() += "\r\n";
      else
        out.back().push_back(n);  // "\,", "\;", "\\", "\:" and any other
      continue;
    }
    if (sep && c == sep) {
      out.emplace_back();
      continue;
    }
    out.back().push_back(c);
  }
  return out;
}

void EscapeText(std::string_view in, std::string& out) {
  for (std::size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    switch (c) {
      case '\\': out += "\\\\"; break;
      case ',': out += "\\,"; break;
      case ';': out += "\\;"; break;
      // A CR LF pair becomes a single "\n", as does a lone CR.
      case '\r':
        if (i + 1 < in.size() && in[i + 1] == '\n') ++i;
        out += "\\n";
        break;
      case '\n': out += "\\n"; break;
      default: out.push_back(c);
    }
  }
}

void EscapeText21(std::string_view in, std::string& out, bool comma) {
  for (const char c : in) {
    if (c == ';' || (comma && c == ',')) out += '\\';
    out.push_back(c);
  }
}

bool Needs21QuotedPrintable(std::string_view line, std::size_t valueAt) {
  // The length test counts the whole line, head included; the control-byte test looks at the value
  // only.
  if (line.size() > 75) return true;
  for (std::size_t i = valueAt; i < line.size(); ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    if (c < 0x20 || c == 0x7f) return true;
  }
  return false;
}

void AppendQuotedPrintable(std::string& out, std::string_view line, std::size_t valueAt) {
  constexpr std::size_t kMax = 76;
  // The head stops before the ':' at valueAt - 1; the ENCODING parameter is appended and the colon
  // written again, so "NOTE:x" with valueAt 5 keeps "NOTE".
  const std::string_view head = line.substr(0, valueAt == 0 ? 0 : valueAt - 1);
  const std::string_view value = line.substr(std::min(valueAt, line.size()));
  std::string phys(head);
  phys += ";ENCODING=QUOTED-PRINTABLE:";
  static const char kHex[] = "0123456789ABCDEF";
  for (std::size_t i = 0; i < value.size(); ++i) {
    const auto c = static_cast<unsigned char>(value[i]);
    // A blank at the end would be taken for padding and dropped.
    const bool plain = c >= 0x21 && c < 0x7f && c != '=';
    // A space or tab stays raw unless it is the last byte of the value, which is encoded as =20 or
    // =09.
    const bool blank = (c == ' ' || c == '\t') && i + 1 < value.size();
    char enc[3] = {static_cast<char>(c), 0, 0};
    std::size_t n = 1;
    if (!plain && !blank) {
      enc[0] = '=';
      enc[1] = kHex[c >> 4];
      enc[2] = kHex[c & 15];
      n = 3;
    }
    // Room for this and a soft break's "=".
    if (phys.size() + n + 1 > kMax) {
      out += phys;
      out += "=\r\n";
      phys.clear();
    }
    phys.append(enc, n);
  }
  out += phys;
  out += "\r\n";
}

void AppendFolded(std::string& out, std::string_view text) {
  constexpr std::size_t kMax = 75;
  std::size_t limit = kMax;
  // The first line holds 75 octets; each continuation line holds a space and 74 octets, 75 in all.
  while (text.size() > limit) {
    std::size_t cut = limit;
    // Back up to the start of a UTF-8 character.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    // If every byte back to the start is a continuation byte, the cut falls at the limit anyway.
    if (cut == 0) cut = limit;
    out.append(text.substr(0, cut));
    out += "\r\n ";
    text.remove_prefix(cut);
    limit = kMax - 1;  // the leading space counts
  }
  out.append(text);
  out += "\r\n";
}

}  // namespace exch
