#include "exchange/VcardMap.h"

#include <algorithm>
#include <cstdlib>

#include "exchange/ExchangeText.h"
#include "platform/Sjis.h"
#include "platform/TextCodec.h"

namespace exch {

VcardReader::VcardReader(std::string_view bytes, plat::text::Encoding fallback)
    : bytes_(bytes), fallback_(fallback), lines_(bytes) {
  // A byte-order mark before BEGIN is no part of the first line.
  if (bytes_.substr(0, 3) == "\xEF\xBB\xBF") lines_ = VLineReader(bytes_.substr(3));
}

namespace {

bool IsBegin(const VLine& l) { return l.Name == "BEGIN" && sjis::EqualsIgnoreCase(sjis::Trim(l.Value), "VCARD"); }
bool IsEnd(const VLine& l) { return l.Name == "END" && sjis::EqualsIgnoreCase(sjis::Trim(l.Value), "VCARD"); }

bool Binary(const VLine& l) {
  const std::string* e = l.Param("ENCODING");
  return e && (sjis::EqualsIgnoreCase(*e, "B") || sjis::EqualsIgnoreCase(*e, "BASE64"));
}

// The parameters as the book writes them: the types bare and upper-cased,
// joined by ';' (PREF and INTERNET say nothing the book keeps), then any
// other parameter the line needs again (VALUE, ENCODING=B, ...).
// Parameter text the address file can hold on its line: printable ASCII
// without the characters that end a parameter or its value.
bool Printable(std::string_view s, bool value) {
  for (char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x21 || u > 0x7E || c == ':' || c == ';' || c == '"' || c == ',' || (!value && c == '=')) {
      if (!(value && (c == ' ' || c == ','))) return false;
    }
  }
  return !s.empty();
}

std::string BookParams(const VLine& l, bool keepOthers) {
  std::string out;
  auto add = [&out](std::string_view s) {
    if (!out.empty()) out.push_back(';');
    out.append(s);
  };
  for (const std::string& t : l.Types())
    if (t != "PREF" && t != "INTERNET" && Printable(t, false)) add(t);
  if (!keepOthers) return out;
  for (const VParam& p : l.Params) {
    if (p.Name == "TYPE" || p.Name == "CHARSET" || p.Name == "PREF") continue;
    if (p.Name == "ENCODING" && !Binary(l)) continue;
    if (!Printable(p.Name, false) || !Printable(p.Value, true)) continue;
    add(p.Name + "=" + sjis::UpperPlain(p.Value));
  }
  return out;
}

int PrefRank(const VLine& l) {
  if (const std::string* p = l.Param("PREF")) {
    const int n = std::atoi(p->c_str());
    return n > 0 ? n : 1;
  }
  for (const std::string& t : l.Types())
    if (t == "PREF") return 1;
  return 1000;
}

std::string_view StripScheme(std::string_view v, std::string_view scheme) {
  if (v.size() >= scheme.size() && sjis::EqualsIgnoreCase(v.substr(0, scheme.size()), scheme))
    v.remove_prefix(scheme.size());
  return v;
}

}  // namespace

bool VcardReader::Next(VcardCard& card) {
  card = VcardCard{};
  // Find the start of a card.
  if (!pendingBegin_) {
    for (;;) {
      if (!lines_.Next(line_)) return false;
      if (IsBegin(line_)) break;
    }
  }
  pendingBegin_ = false;
  card.Card = store::NewCard();
  emails_.clear();
  while (lines_.Next(line_)) {
    if (IsEnd(line_)) {
      Finish(card);
      return true;
    }
    if (IsBegin(line_)) {
      // The previous card lacked its END: keep what it had.
      pendingBegin_ = true;
      card.Ended = false;
      Finish(card);
      return true;
    }
    AddLine(line_, card);
  }
  card.Ended = false;
  Finish(card);
  return true;
}

namespace {

// One line's value in the bytes of its own character set: split at its
// separators and unescaped there, and only then converted to CP932, so that
// a trail byte 0x5C of a CP932 value is never taken for an escape.
struct LineValue {
  std::string raw;
  std::string charset;
  bool cp932 = false;
  VcardVersion ver = VcardVersion::V30;

  std::vector<std::string> Values(char sep) const {
    std::vector<std::string> parts = SplitValue(raw, sep, ver, cp932);
    std::string conv;
    for (std::string& p : parts) {
      ToCp932(charset, p, conv);
      p.swap(conv);
    }
    return parts;
  }
  // The values with control bytes flattened (Flatten).
  std::vector<std::string> FlatValues(char sep) const {
    std::vector<std::string> parts = Values(sep);
    for (std::string& p : parts) Flatten(p);
    return parts;
  }
  std::string Single(bool keepBreaks) const {
    std::string v = std::move(Values(0).front());
    Flatten(v, keepBreaks);
    return v;
  }
};

// The decoded value and the set its bytes are in: CHARSET= when given, else
// CP932 for a 2.1 file the user says is Shift-JIS, else UTF-8 when the bytes
// are valid UTF-8 (or the user says so), else CP932.
LineValue DecodeValue(const VLine& l, VcardVersion ver, plat::text::Encoding fallback) {
  LineValue v;
  v.ver = ver;
  v.raw = l.QuotedPrintable() ? DecodeQuotedPrintable(l.Value) : l.Value;
  if (const std::string* cs = l.Param("CHARSET")) {
    v.charset = *cs;
  } else if (fallback == plat::text::Encoding::Cp932 && ver == VcardVersion::V21) {
    v.charset = "CP932";
  } else if (plat::text::ValidUtf8(v.raw) || fallback == plat::text::Encoding::Utf8) {
    v.charset = "UTF-8";
  } else {
    v.charset = "CP932";
  }
  v.cp932 = ClassifyCharset(v.charset) == Charset::Cp932;
  return v;
}

void AddEntry(store::TvCard& list, std::string params, std::vector<std::string> parts) {
  store::TCardRec e;
  e.Params = std::move(params);
  for (std::string& p : parts) e.Values.push_back(std::move(p));
  list.push_back(std::move(e));
}

// A text line of one of the card's own lists; false when the name is none.
bool AddCardField(const VLine& l, const LineValue& v, store::TAddrRec& c) {
  const std::string& name = l.Name;
  if (name == "FN") {
    AddEntry(c.FN, BookParams(l, false), {v.Single(false)});
  } else if (name == "NOTE") {
    AddEntry(c.Note, "", {v.Single(true)});
  } else if (name == "URL") {
    AddEntry(c.URL, BookParams(l, false), {v.Single(false)});
  } else if (name == "KEY") {
    AddEntry(c.Key, BookParams(l, false), {v.Single(false)});
  } else if (name == "BDAY") {
    AddEntry(c.BDay, "", {v.Single(false)});
  } else if (name == "TEL") {
    std::string t = v.Single(false);
    AddEntry(c.Tel, BookParams(l, false), {std::string(sjis::Trim(StripScheme(t, "tel:")))});
  } else if (name == "N") {
    std::vector<std::string> parts = v.FlatValues(';');
    while (parts.size() > 1 && parts.back().empty()) parts.pop_back();
    AddEntry(c.N, "", std::move(parts));
  } else if (name == "ADR") {
    std::vector<std::string> parts = v.FlatValues(';');
    parts.resize(store::kAdrCount);
    std::vector<std::string> shown(store::kAdrCount);
    for (std::size_t k = 0; k < store::kAdrCount; ++k) shown[kAdrFromFile[k]] = std::move(parts[k]);
    AddEntry(c.Adr, BookParams(l, false), std::move(shown));
  } else {
    return false;
  }
  return true;
}

// A binary (ENCODING=B) value, without its blanks. Under a name the address
// file reads into a field of the card, the entry would move there (and
// change its order) once saved and loaded again: it goes there now;
// anything else is one of the card's other lines.
void AddBinary(const VLine& l, std::string_view raw, store::TAddrRec& c) {
  const std::string& name = l.Name;
  std::string v;
  v.reserve(raw.size());
  for (char ch : raw)
    if (static_cast<unsigned char>(ch) > ' ') v.push_back(ch);
  store::TOtherRec o;
  o.Name = name;
  o.Params = BookParams(l, true);
  store::TvCard* own = name == "FN"      ? &c.FN
                       : name == "URL"   ? &c.URL
                       : name == "KEY"   ? &c.Key
                       : name == "TEL"   ? &c.Tel
                       : name == "BDAY"  ? &c.BDay
                       : name == "EMAIL" ? &c.Email
                       : name == "N"     ? &c.N
                                         : nullptr;
  if (own) return AddEntry(*own, std::move(o.Params), {std::move(v)});
  if (name == "NOTE") return AddEntry(c.Note, "", {std::move(v)});
  if (name == "ADR") {
    std::vector<std::string> shown(store::kAdrCount);
    shown[kAdrFromFile[0]] = std::move(v);
    return AddEntry(c.Adr, std::move(o.Params), std::move(shown));
  }
  o.Values.push_back(std::move(v));
  c.Other.push_back(std::move(o));
}

// The other lines whose value is a list of components: ORG, and GEO up to
// 3.0 (4.0 writes it as one URI). Any other value is one text, written and
// read with its ';' escaped.
bool Structured(std::string_view name, VcardVersion v) {
  return name == "ORG" || (name == "GEO" && v != VcardVersion::V40);
}

// Any other text line, so that nothing the book can hold is dropped.
void AddOther(const VLine& l, const LineValue& v, store::TAddrRec& c) {
  store::TOtherRec o;
  o.Name = l.Name;
  o.Params = BookParams(l, true);
  if (Structured(l.Name, v.ver)) {
    for (std::string& p : v.FlatValues(';')) o.Values.push_back(std::move(p));
  } else {
    o.Values.push_back(v.Single(false));
  }
  c.Other.push_back(std::move(o));
}

}  // namespace

void VcardReader::AddLine(const VLine& l, VcardCard& card) {
  const std::string& name = l.Name;
  if (name.empty() || name == "VERSION" || name == "PRODID") return;
  store::TAddrRec& c = *card.Card;
  const bool binary = Binary(l);
  const LineValue v = DecodeValue(l, lines_.Version, fallback_);

  if (name == "EMAIL" && !binary) {
    // Not flattened: an address holding a control byte is no address, and
    // the importer leaves its card out rather than store a changed one.
    const std::string raw0 = std::move(v.Values(0).front());
    std::string a(sjis::Trim(StripScheme(raw0, "mailto:")));
    if (!a.empty()) emails_.push_back(Email{std::move(a), BookParams(l, false), PrefRank(l)});
    return;
  }
  if (name == "CATEGORIES") {
    for (std::string& cat : v.Values(',')) {
      Flatten(cat);
      const std::string_view t = sjis::Trim(cat);
      if (!t.empty()) card.Categories.emplace_back(t);
    }
    return;
  }
  if (name == "NICKNAME" && c.NickName.empty() && !binary) {
    c.NickName = v.Single(false);
    return;
  }
  if (binary) return AddBinary(l, v.raw, c);
  if (!AddCardField(l, v, c)) AddOther(l, v, c);
}

void VcardReader::Finish(VcardCard& card) {
  store::TAddrRec& c = *card.Card;
  if (emails_.empty()) return;
  std::size_t best = 0;
  for (std::size_t i = 1; i < emails_.size(); ++i)
    if (emails_[i].Rank < emails_[best].Rank) best = i;
  c.PrefEmail = emails_[best].Addr;
  for (std::size_t i = 0; i < emails_.size(); ++i) {
    if (i == best) continue;
    store::TCardRec e;
    e.Params = emails_[i].Params;
    e.Values.push_back(emails_[i].Addr);
    c.Email.push_back(std::move(e));
  }
}

std::string CardName(const store::TAddrRec& card) {
  for (const store::TCardRec& e : card.FN)
    if (!e.Values.AllEmpty()) return std::string(e.Values.front());
  for (const store::TCardRec& e : card.N) {
    std::string n;
    // Given name, then family name, as a reader says it in a list.
    for (std::size_t k : {std::size_t{1}, std::size_t{0}}) {
      if (k >= e.Values.size() || e.Values[k].empty()) continue;
      if (!n.empty()) n.push_back(' ');
      n.append(e.Values[k]);
    }
    if (!n.empty()) return n;
  }
  if (!card.NickName.empty()) return card.NickName;
  return card.PrefEmail;
}

// ---- writing ----

namespace {

bool HasType(std::string_view list, std::string_view t) {
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t comma = list.find(',', start);
    if (comma == std::string_view::npos) comma = list.size();
    if (list.substr(start, comma - start) == t) return true;
    start = comma + 1;
  }
  return false;
}

struct Writer {
  std::string& out;
  VcardVersion version;
  std::string line, utf8;
  std::size_t valueAt = 0;  // where the value starts in line
  bool encoded = false;     // the head names an ENCODING (a binary value)

  // "NAME;TYPE=A,B;K=V" from the book's parameter text. The values of a
  // line go out as UTF-8 (Text), so a CHARSET= the book kept from the line's
  // source no longer names their bytes: a reader would take UTF-8 for, say,
  // Shift_JIS. It goes, or says UTF-8 in 2.1, the version that has it. Only
  // a line whose value is written as it is (binary) keeps its CHARSET.
  void Head(std::string_view name, std::string_view params, std::string_view extraType = {},
            bool utf8Values = true) {
    line.assign(name);
    encoded = false;
    std::string types(extraType), others;
    bool charset = false;
    std::size_t start = 0;
    while (start < params.size()) {
      std::size_t semi = params.find(';', start);
      if (semi == std::string_view::npos) semi = params.size();
      const std::string_view p = sjis::Trim(params.substr(start, semi - start));
      start = semi + 1;
      if (p.empty()) continue;
      if (const std::size_t eq = p.find('='); eq != std::string_view::npos) {
        if (utf8Values && sjis::EqualsIgnoreCase(sjis::Trim(p.substr(0, eq)), "CHARSET")) {
          if (version == VcardVersion::V21 && !charset) others += ";CHARSET=UTF-8";
          charset = true;
          continue;
        }
        encoded = encoded || sjis::EqualsIgnoreCase(sjis::Trim(p.substr(0, eq)), "ENCODING");
        others += ';';
        others.append(p);
      } else if (p != "PREF" && !HasType(types, p)) {
        if (!types.empty()) types += ',';
        types.append(p);
      }
    }
    if (!types.empty()) line += ";TYPE=" + types;
    line += others;
    line += ':';
    valueAt = line.size();
  }
  void Text(std::string_view cp932, bool listItem = false) {
    plat::text::Cp932ToUtf8(cp932, utf8, plat::text::BadCp932::Replace);
    // What is no character here (0x7F, the import's mark of a lost one, or
    // bytes that start no CP932 character, U+FFFD) is written as "?", as
    // the import writes a loss into a card: read back, it stays "?".
    if (utf8.find_first_of("\x7f\xEF") != std::string::npos) {
      std::string marked;
      for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '\x7f') {
          marked += '?';
        } else if (utf8.compare(i, 3, "\xEF\xBF\xBD") == 0) {
          marked += '?';
          i += 2;
        } else {
          marked += utf8[i];
        }
      }
      utf8.swap(marked);
    }
    if (version == VcardVersion::V21)
      EscapeText21(utf8, line, listItem);
    else
      EscapeText(utf8, line);
  }
  // A separator after a value. 2.1 reads "\;" as a semicolon and, in a
  // list, "\," as a comma, and has no escape for a backslash: one that
  // ends a value before a separator gets a blank after it, or the two
  // values would read back as one.
  void Sep(char sep) {
    if (version == VcardVersion::V21 && line.size() > valueAt && line.back() == '\\') line += ' ';
    line += sep;
  }
  void Values(const store::TValues& values, char sep) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i) Sep(sep);
      Text(values[i]);
    }
  }
  // A binary value is never quoted-printable: it has its own encoding.
  void End() {
    if (version != VcardVersion::V21) return AppendFolded(out, line);
    if (!encoded && Needs21QuotedPrintable(line, valueAt)) return AppendQuotedPrintable(out, line, valueAt);
    // 2.1 unfolding keeps the blank: only a base64 value, whose blanks are
    // dropped, may be folded; the name and parameters stay on one line.
    out.append(line, 0, valueAt);
    AppendFolded(out, std::string_view(line).substr(valueAt));
  }
  // An entry the reader took as binary (ENCODING=B) goes out as it came:
  // its bytes are no text to convert or escape.
  bool Raw(std::string_view name, const store::TCardRec& e, std::string_view value) {
    if (e.Params.find("ENCODING=B") == std::string::npos) return false;
    Head(name, e.Params, {}, false);
    line.append(value);
    End();
    return true;
  }
  bool Raw(std::string_view name, const store::TCardRec& e) { return Raw(name, e, e.Values.Join(";")); }
  void List(const store::TvCard& list, std::string_view name) {
    for (const store::TCardRec& e : list) {
      if (e.Values.AllEmpty() || Raw(name, e)) continue;
      Head(name, e.Params);
      Values(e.Values, ';');
      End();
    }
  }
};

}  // namespace

void AppendVcard(std::string& out, const store::TAddrRec& c, const std::vector<std::string>& categories,
                 VcardVersion version) {
  Writer w{out, version, {}, {}, 0};
  out += "BEGIN:VCARD\r\n";
  out += version == VcardVersion::V40 ? "VERSION:4.0\r\n" : version == VcardVersion::V30 ? "VERSION:3.0\r\n"
                                                                                          : "VERSION:2.1\r\n";
  // FN is required: the card's name, else its address.
  bool fn = false;
  for (const store::TCardRec& e : c.FN)
    if (!e.Values.AllEmpty()) fn = true;
  if (fn) {
    w.List(c.FN, "FN");
  } else {
    w.Head("FN", "");
    w.Text(CardName(c));
    w.End();
  }
  bool n = false;
  for (const store::TCardRec& e : c.N)
    if (!e.Values.AllEmpty()) n = true;
  if (n) {
    for (const store::TCardRec& e : c.N) {
      if (e.Values.AllEmpty() || w.Raw("N", e)) continue;
      w.Head("N", e.Params);
      w.Values(e.Values, ';');
      // 3.0 and 4.0 name all five components, as the N made up below does:
      // a reader drops empty ones at the end, so the two must agree.
      for (std::size_t k = e.Values.size(); version != VcardVersion::V21 && k < 5; ++k) w.line += ';';
      w.End();
    }
  } else if (version == VcardVersion::V30) {
    // 3.0 requires N: the whole name as the family name, with a ';' as
    // ',' as the book keeps an N component (it reads back the same).
    std::string family = CardName(c);
    std::replace(family.begin(), family.end(), ';', ',');
    w.Head("N", "");
    w.Text(family);
    w.line += ";;;;";
    w.End();
  }
  if (!c.NickName.empty()) {
    w.Head("NICKNAME", "");
    w.Text(c.NickName);
    w.End();
  }
  if (!c.PrefEmail.empty()) {
    if (version == VcardVersion::V40) {
      w.line = "EMAIL;PREF=1:";
      w.valueAt = w.line.size();
      w.encoded = false;
    } else {
      w.Head("EMAIL", "", "INTERNET,PREF");
    }
    w.Text(c.PrefEmail);
    w.End();
  }
  for (const store::TCardRec& e : c.Email) {
    if (e.Values.AllEmpty() || w.Raw("EMAIL", e)) continue;
    w.Head("EMAIL", e.Params, version == VcardVersion::V40 ? "" : "INTERNET");
    w.Values(e.Values, ';');
    w.End();
  }
  w.List(c.Tel, "TEL");
  for (const store::TCardRec& e : c.Adr) {
    if (e.Values.AllEmpty()) continue;
    if (kAdrFromFile[0] < e.Values.size() && w.Raw("ADR", e, e.Values[kAdrFromFile[0]])) continue;
    w.Head("ADR", e.Params);
    // Display order back to the file's order.
    for (std::size_t k = 0; k < store::kAdrCount; ++k) {
      if (k) w.Sep(';');
      if (kAdrFromFile[k] < e.Values.size()) w.Text(e.Values[kAdrFromFile[k]]);
    }
    w.End();
  }
  w.List(c.Note, "NOTE");
  w.List(c.URL, "URL");
  w.List(c.Key, "KEY");
  w.List(c.BDay, "BDAY");
  for (const store::TOtherRec& o : c.Other) {
    if (o.Name.empty() || o.Name == "VERSION" || o.Name == "BEGIN" || o.Name == "END") continue;
    const bool binary = o.Params.find("ENCODING=B") != std::string::npos;
    w.Head(o.Name, o.Params, {}, !binary);
    if (binary) {
      w.line.append(o.Values.Join(";"));  // base64 needs no escapes
    } else if (Structured(o.Name, version)) {
      w.Values(o.Values, ';');
    } else {
      w.Text(o.Values.Join(";"));
    }
    w.End();
  }
  if (!categories.empty()) {
    w.Head("CATEGORIES", "");
    for (std::size_t i = 0; i < categories.size(); ++i) {
      if (i) w.Sep(',');
      w.Text(categories[i], true);
    }
    w.End();
  }
  out += "END:VCARD\r\n";
}

}  // namespace exch
