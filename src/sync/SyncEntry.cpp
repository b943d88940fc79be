/*
 * Brings both sides of a contact into one shape, a list of Entry values: the lines of a server
 * vCard (UTF-8, each kept with its raw text so that unmerged lines can go back as they came) and
 * the fields of a card (CP932). The key and pairing functions decide which base entry matches
 * which entry on a side. ToLocal and ToServerLine carry one entry across, and ApplyLocalEntries
 * writes a list back into the card. EncodeLocal and DecodeLocal store the CP932 half of the base
 * as text, and KindOf decides which properties take part in the merge at all.
 */
#include "sync/SyncEntry.h"

#include <algorithm>
#include <cstdlib>

#include "exchange/ExchangeText.h"
#include "exchange/VcardMap.h"
#include "platform/Sjis.h"
#include "platform/TextCodec.h"

namespace syncer {

namespace {

// These properties are never merged, and names in kSingle hold at most one entry per card. Because
// UID is listed here, the card's UID record is never rebuilt by ApplyLocalEntries.
constexpr std::string_view kServerOnly[] = {"BEGIN", "END",  "VERSION", "UID",    "PRODID", "REV",
                                            "PHOTO", "LOGO", "SOUND",   "CATEGORIES", "KIND",
                                            "MEMBER", "CLIENTPIDMAP", "XML"};
constexpr std::string_view kSingle[] = {"FN", "N", "NICKNAME", "BDAY", "NOTE"};

bool Structured(std::string_view name) { return name == "N" || name == "ADR" || name == "ORG"; }

void TrimAll(std::string& s) { s = std::string(sjis::Trim(s)); }

}  // namespace

// Binary lines, empty names and "X-" extensions (with either case of X) stay with the server.
// Names are compared exactly as given.
Kind KindOf(std::string_view name, bool binary) {
  if (binary || name.empty()) return Kind::ServerOnly;
  if (name.size() > 2 && (name[0] == 'X' || name[0] == 'x') && name[1] == '-') return Kind::ServerOnly;
  for (std::string_view n : kServerOnly)
    if (name == n) return Kind::ServerOnly;
  for (std::string_view n : kSingle)
    if (name == n) return Kind::Single;
  return Kind::Repeated;
}

// Example: {"HOME", "pref", "Voice", "home"} becomes "home". Values are lowercased, pref, voice,
// internet and empty values are dropped, and the rest is sorted, deduplicated and joined with
// commas.
std::string NormalTypes(const std::vector<std::string>& types) {
  std::vector<std::string> t;
  for (const std::string& x : types) {
    std::string l = sjis::LowerPlain(sjis::Trim(x));
    if (l.empty() || l == "pref" || l == "voice" || l == "internet") continue;
    t.push_back(std::move(l));
  }
  std::sort(t.begin(), t.end());
  t.erase(std::unique(t.begin(), t.end()), t.end());
  std::string out;
  for (const std::string& x : t) {
    if (!out.empty()) out += ',';
    out += x;
  }
  return out;
}

std::string ValueKey(const Entry& e) {
  std::vector<std::string> v = e.Values;
  for (std::string& s : v) TrimAll(s);
  while (!v.empty() && v.back().empty()) v.pop_back();
  std::string out;
  // A phone number keeps only its digits and a leading '+'. Example: "tel:+81 3-1234" becomes
  // "+8131234".
  if (e.Name == "TEL") {
    std::string joined;
    for (const std::string& s : v) joined += s;
    std::string_view j = sjis::Trim(joined);
    if (j.size() >= 4 && sjis::EqualsIgnoreCase(j.substr(0, 4), "tel:")) j.remove_prefix(4);
    j = sjis::Trim(j);
    if (!j.empty() && j.front() == '+') out += '+';
    for (char c : j)
      if (c >= '0' && c <= '9') out += c;
    return out;
  }
  for (std::size_t i = 0; i < v.size(); ++i) {
    // Components are joined with 0x1E, which text values never contain.
    if (i) out += '\x1e';
    out += v[i];
  }
  if (e.Name == "EMAIL") {
    std::string_view a = out;
    if (a.size() >= 7 && sjis::EqualsIgnoreCase(a.substr(0, 7), "mailto:")) a.remove_prefix(7);
    // A CP932 trail byte may be a letter: only the local side needs the
    // careful case mapping.
    return e.Cp932 ? sjis::Lower(a) : sjis::LowerPlain(a);
  }
  return out;
}

std::string EntryKey(const Entry& e) {
  // The card's key address keeps no types, so its key is its value alone.
  std::string types = e.Cp932 && e.Pref ? std::string() : NormalTypes(e.Types);
  return types + '\x1f' + ValueKey(e);
}

// Returns, for each base entry, the index of its side entry, or -1 when it has none. A side entry
// is taken at most once. The first pass pairs equal keys. The second pairs entries left over with
// the first untaken side entry of the same types, whatever its value, which catches an edited
// value. Example: base [home "1", work "2"] and side [work "3", home "1"] give [1, 0].
std::vector<int> PairEntries(const std::vector<Entry>& base, const std::vector<Entry>& side, bool single) {
  std::vector<int> pair(base.size(), -1);
  if (single) {
    // A single field pairs its first entry with the first entry of the side, if both exist.
    if (!base.empty() && !side.empty()) pair[0] = 0;
    return pair;
  }
  std::vector<bool> taken(side.size(), false);
  std::vector<std::string> sideKeys, sideTypes;
  for (const Entry& s : side) {
    sideKeys.push_back(EntryKey(s));
    sideTypes.push_back(s.Cp932 && s.Pref ? std::string() : NormalTypes(s.Types));
  }
  for (std::size_t i = 0; i < base.size(); ++i) {
    const std::string k = EntryKey(base[i]);
    for (std::size_t j = 0; j < side.size(); ++j)
      if (!taken[j] && sideKeys[j] == k) {
        pair[i] = int(j), taken[j] = true;
        break;
      }
  }
  for (std::size_t i = 0; i < base.size(); ++i) {
    if (pair[i] >= 0) continue;
    const std::string t = base[i].Cp932 && base[i].Pref ? std::string() : NormalTypes(base[i].Types);
    for (std::size_t j = 0; j < side.size(); ++j)
      if (!taken[j] && sideTypes[j] == t) {
        pair[i] = int(j), taken[j] = true;
        break;
      }
  }
  return pair;
}

// ---- server lines ----

namespace {

bool BinaryLine(const exch::VLine& l) {
  if (const std::string* e = l.Param("ENCODING"))
    if (sjis::EqualsIgnoreCase(*e, "B") || sjis::EqualsIgnoreCase(*e, "BASE64")) return true;
  const std::string_view v = sjis::Trim(l.Value);
  return v.size() >= 5 && sjis::EqualsIgnoreCase(v.substr(0, 5), "data:");
}

Entry ServerEntry(const exch::VLine& l, exch::VcardVersion ver) {
  Entry e;
  e.Name = l.Name;
  e.Group = l.Group;
  for (std::string& t : l.Types()) {
    // A bare PREF type counts as rank 1.
    if (t == "PREF") e.Pref = true, e.Rank = 1;
    e.Types.push_back(std::move(t));
  }
  for (const exch::VParam& p : l.Params) {
    // TYPE, CHARSET and ENCODING are handled on their own. Every other parameter, PREF included,
    // is kept in Params as NAME=value joined with ';'.
    if (p.Name == "TYPE" || p.Name == "CHARSET" || p.Name == "ENCODING") continue;
    // A PREF of 0 or a non-number counts as rank 1.
    if (p.Name == "PREF") e.Pref = true, e.Rank = std::max(1, std::atoi(p.Value.c_str()));
    if (!e.Params.empty()) e.Params += ';';
    e.Params += p.Name + "=" + p.Value;
  }
  // Quoted-printable is decoded before splitting, so an encoded ';' does not split components.
  const std::string raw = l.QuotedPrintable() ? exch::DecodeQuotedPrintable(l.Value) : l.Value;
  e.Values = exch::SplitValue(raw, Structured(e.Name) ? ';' : 0, ver, false);
  if (const std::string* cs = l.Param("CHARSET"); cs && exch::ClassifyCharset(*cs) != exch::Charset::Utf8) {
    std::string u;
    for (std::string& v : e.Values)
      if (plat::text::CharsetToUtf8(cs->c_str(), v, u)) v.swap(u);
  }
  return e;
}

}  // namespace

// Lines before BEGIN:VCARD are skipped, and reading stops after the first END:VCARD, so only the
// first card of the text is used.
std::vector<ServerLine> ParseServerCard(std::string_view text) {
  std::vector<ServerLine> out;
  exch::VLineReader reader(text);
  exch::VLine l;
  bool in = false;
  for (;;) {
    const std::size_t from = reader.Offset(text);
    if (!reader.Next(l)) break;
    // The raw text runs from the reader's offset before Next to its offset after it, so folded
    // continuation lines stay part of it.
    std::string_view raw = text.substr(from, reader.Offset(text) - from);
    while (!raw.empty() && (raw.front() == '\r' || raw.front() == '\n')) raw.remove_prefix(1);
    const bool begin = l.Name == "BEGIN" && sjis::EqualsIgnoreCase(sjis::Trim(l.Value), "VCARD");
    if (!in) {
      if (!begin) continue;
      in = true;
    }
    ServerLine s;
    s.Raw.assign(raw);
    // Each kept line ends with a line break, so the raw lines can be concatenated back into a
    // card.
    if (s.Raw.empty() || (s.Raw.back() != '\n' && s.Raw.back() != '\r')) s.Raw += "\r\n";
    s.End = l.Name == "END" && sjis::EqualsIgnoreCase(sjis::Trim(l.Value), "VCARD");
    // BEGIN and END are always the server's.
    s.K = begin || s.End ? Kind::ServerOnly : KindOf(l.Name, BinaryLine(l));
    s.E = ServerEntry(l, reader.Version);
    // An empty value is nothing the card could hold (it keeps no empty
    // entries): the line stays the server's.
    if (s.K != Kind::ServerOnly &&
        std::all_of(s.E.Values.begin(), s.E.Values.end(), [](const std::string& v) { return sjis::Trim(v).empty(); }))
      s.K = Kind::ServerOnly;
    out.push_back(std::move(s));
    if (out.back().End) break;
  }
  return out;
}

// ---- local entries ----

namespace {

// Parameters are separated by ';'. A bare word becomes an upper-case type, and a "k=v" item is
// appended to others as written. Example: "home;pref;X-A=1" gives types {HOME, PREF} and others
// "X-A=1".
std::vector<std::string> SplitParams(std::string_view params, std::string& others) {
  std::vector<std::string> types;
  std::size_t start = 0;
  while (start < params.size()) {
    std::size_t semi = params.find(';', start);
    if (semi == std::string_view::npos) semi = params.size();
    const std::string_view p = sjis::Trim(params.substr(start, semi - start));
    start = semi + 1;
    if (p.empty()) continue;
    if (p.find('=') == std::string_view::npos) {
      types.emplace_back(sjis::UpperPlain(p));
    } else {
      if (!others.empty()) others += ';';
      others.append(p);
    }
  }
  return types;
}

Entry LocalEntry(std::string_view name, const store::TCardRec& r) {
  Entry e;
  e.Name = name;
  e.Cp932 = true;
  e.Types = SplitParams(r.Params, e.Params);
  for (std::string_view v : r.Values) e.Values.emplace_back(v);
  // Addresses are reordered from the file's field order into the vCard component order through
  // kAdrFromFile, with missing positions left empty. CardRec reverses the mapping.
  if (name == "ADR") {
    std::vector<std::string> file(store::kAdrCount);
    for (std::size_t k = 0; k < store::kAdrCount; ++k)
      if (exch::kAdrFromFile[k] < e.Values.size()) file[k] = e.Values[exch::kAdrFromFile[k]];
    e.Values = std::move(file);
  }
  return e;
}

void AddFirst(std::vector<Entry>& out, std::string_view name, const store::TvCard& list) {
  for (const store::TCardRec& r : list)
    if (!r.Values.AllEmpty()) return out.push_back(LocalEntry(name, r));
}

void AddAll(std::vector<Entry>& out, std::string_view name, const store::TvCard& list) {
  for (const store::TCardRec& r : list)
    if (!r.Values.AllEmpty()) out.push_back(LocalEntry(name, r));
}

bool MergedOther(const store::TOtherRec& o) {
  // Only Other records of a repeated, non-base64 kind are merged. The rest, such as the UID record
  // and X- lines, stay untouched in the card.
  return o.Params.find("ENCODING=B") == std::string::npos && KindOf(o.Name, false) == Kind::Repeated;
}

}  // namespace

// The order is fixed, so the same card always gives the same list, and EncodeLocal output can be
// compared as text. The key address becomes an entry marked Pref, which keeps it apart from the
// other addresses when pairing.
std::vector<Entry> LocalEntries(const store::TAddrRec& c) {
  std::vector<Entry> out;
  AddFirst(out, "FN", c.FN);
  AddFirst(out, "N", c.N);
  if (!c.NickName.empty()) out.push_back(Entry{"NICKNAME", {}, {}, {c.NickName}, {}, false, true});
  if (!c.PrefEmail.empty()) out.push_back(Entry{"EMAIL", {}, {}, {c.PrefEmail}, {}, true, true});
  AddAll(out, "EMAIL", c.Email);
  AddAll(out, "TEL", c.Tel);
  for (const store::TCardRec& r : c.Adr)
    if (!r.Values.AllEmpty()) out.push_back(LocalEntry("ADR", r));
  AddFirst(out, "NOTE", c.Note);
  AddAll(out, "URL", c.URL);
  AddAll(out, "KEY", c.Key);
  AddFirst(out, "BDAY", c.BDay);
  for (const store::TOtherRec& o : c.Other)
    if (MergedOther(o) && !o.Values.AllEmpty()) out.push_back(LocalEntry(o.Name, o));
  return out;
}

Entry ToLocal(const Entry& s, std::size_t& lost) {
  Entry e;
  e.Name = s.Name;
  e.Cp932 = true;
  e.Pref = s.Pref;
  e.Rank = s.Rank;
  for (const std::string& t : s.Types)
    if (t != "PREF" && t != "INTERNET") e.Types.push_back(t);
  // Other parameters stay with the server's line (the base keeps it).
  std::string conv;
  for (const std::string& v : s.Values) {
    // Characters CP932 lacks are counted into lost and shown as '?'.
    lost += exch::ToCp932("UTF-8", v, conv);
    std::replace(conv.begin(), conv.end(), plat::text::kLostChar, '?');
    exch::Flatten(conv, s.Name == "NOTE");
    e.Values.push_back(conv);
  }
  // A local entry always has at least one value, because the code below reads Values[0].
  if (e.Values.empty()) e.Values.emplace_back();
  if (s.Name == "TEL" || s.Name == "EMAIL") {
    std::string_view v = sjis::Trim(e.Values[0]);
    const std::string_view scheme = s.Name == "TEL" ? "tel:" : "mailto:";
    if (v.size() >= scheme.size() && sjis::EqualsIgnoreCase(v.substr(0, scheme.size()), scheme))
      v.remove_prefix(scheme.size());
    e.Values[0] = std::string(sjis::Trim(v));
  } else if (s.Name == "N") {
    while (e.Values.size() > 1 && e.Values.back().empty()) e.Values.pop_back();
  } else if (s.Name == "ADR") {
    // An address is padded or cut to the card's count of address fields.
    e.Values.resize(store::kAdrCount);
  }
  return e;
}

// tmpl is the server entry paired with this one, or null for an entry new to the server. It
// supplies the group prefix and PREF, and its parameters replace the card's own. Example: local
// types {HOME} with a tmpl that has PREF give "TYPE=HOME,PREF".
std::string ToServerLine(const Entry& local, const Entry* tmpl) {
  std::string line;
  if (tmpl && !tmpl->Group.empty()) line = tmpl->Group + ".";
  line += local.Name;
  std::vector<std::string> types = local.Types;
  // The card keeps no types for its key address: the server's stay.
  if (tmpl && local.Pref && types.empty()) types = tmpl->Types;
  if (tmpl && std::find(tmpl->Types.begin(), tmpl->Types.end(), "PREF") != tmpl->Types.end()) types.push_back("PREF");
  // A new key address is sent with PREF so that the server marks it first.
  if (local.Name == "EMAIL" && local.Pref && !tmpl) types.push_back("PREF");
  std::string joined;
  for (std::size_t i = 0; i < types.size(); ++i) {
    // A type already written earlier, by exact text, is skipped.
    if (std::find(types.begin(), types.begin() + i, types[i]) != types.begin() + i) continue;
    if (!joined.empty()) joined += ',';
    joined += types[i];
  }
  if (!joined.empty()) line += ";TYPE=" + joined;
  // The values go out as UTF-8 text: a CHARSET= or ENCODING= the card kept
  // from an old import would misname them.
  std::string params;
  // Both the bound and the text are read from the same source each time round, so the loop walks
  // tmpl's parameters when there is a tmpl and the card's otherwise.
  for (std::size_t a = 0; a < (tmpl ? tmpl->Params : local.Params).size();) {
    const std::string& all = tmpl ? tmpl->Params : local.Params;
    std::size_t semi = all.find(';', a);
    if (semi == std::string::npos) semi = all.size();
    const std::string p = all.substr(a, semi - a);
    a = semi + 1;
    const std::string up = sjis::UpperPlain(p);
    if (p.empty() || up.rfind("CHARSET=", 0) == 0 || up.rfind("ENCODING=", 0) == 0) continue;
    params += ";" + p;
  }
  line += params;
  line += ':';
  // A phone given as a URI stays one.
  const bool telUri = local.Name == "TEL" && sjis::LowerPlain(params).find("value=uri") != std::string::npos;
  std::string utf8;
  for (std::size_t i = 0; i < local.Values.size(); ++i) {
    if (i) line += ';';
    if (telUri && i == 0 && sjis::LowerPlain(local.Values[0].substr(0, 4)) != "tel:") line += "tel:";
    plat::text::Cp932ToUtf8(local.Values[i], utf8, plat::text::BadCp932::Replace);
    exch::EscapeText(utf8, line);
  }
  std::string out;
  // The finished line is folded for vCard output.
  exch::AppendFolded(out, line);
  return out;
}

// ---- writing entries back into a card ----

namespace {

store::TCardRec CardRec(const Entry& e) {
  store::TCardRec r;
  for (const std::string& t : e.Types) {
    if (!r.Params.empty()) r.Params += ';';
    r.Params += t;
  }
  // Parameters are stored upper-cased after the types.
  if (!e.Params.empty()) r.Params += (r.Params.empty() ? "" : ";") + sjis::UpperPlain(e.Params);
  if (e.Name == "ADR") {
    std::vector<std::string> shown(store::kAdrCount);
    for (std::size_t k = 0; k < store::kAdrCount && k < e.Values.size(); ++k)
      shown[exch::kAdrFromFile[k]] = e.Values[k];
    for (const std::string& v : shown) r.Values.push_back(v);
  } else {
    for (const std::string& v : e.Values) r.Values.push_back(v);
  }
  return r;
}

// The first non-empty entry of a single field becomes e (or goes when e is
// null); further entries the card may hold stay.
void SetFirst(store::TvCard& list, const Entry* e) {
  auto it = std::find_if(list.begin(), list.end(), [](const store::TCardRec& r) { return !r.Values.AllEmpty(); });
  if (it == list.end()) {
    if (e) list.insert(list.begin(), CardRec(*e));
  } else if (e) {
    store::TCardRec r = CardRec(*e);
    if (r.Params.empty()) r.Params = it->Params;  // the card's own parameters of a single field stay
    *it = std::move(r);
  } else {
    list.erase(it);
  }
}

}  // namespace

// Each single field takes the first entry of its name. The repeated lists are cleared and rebuilt
// in the order of entries. Of the Pref addresses, the first becomes PrefEmail and any later one
// joins Email. Other records of a merged kind are removed and rebuilt from the list, and Other
// records not merged stay.
void ApplyLocalEntries(store::TAddrRec& c, const std::vector<Entry>& entries) {
  auto first = [&](std::string_view name) -> const Entry* {
    for (const Entry& e : entries)
      if (e.Name == name) return &e;
    return nullptr;
  };
  SetFirst(c.FN, first("FN"));
  SetFirst(c.N, first("N"));
  SetFirst(c.Note, first("NOTE"));
  SetFirst(c.BDay, first("BDAY"));
  const Entry* nick = first("NICKNAME");
  c.NickName = nick && !nick->Values.empty() ? nick->Values[0] : std::string();
  c.PrefEmail.clear();
  c.Email.clear();
  c.Tel.clear();
  c.Adr.clear();
  c.URL.clear();
  c.Key.clear();
  std::erase_if(c.Other, MergedOther);
  for (const Entry& e : entries) {
    if (e.Name == "EMAIL") {
      if (e.Pref && c.PrefEmail.empty() && !e.Values.empty()) c.PrefEmail = e.Values[0];
      else c.Email.push_back(CardRec(e));
    } else if (e.Name == "TEL") {
      c.Tel.push_back(CardRec(e));
    } else if (e.Name == "ADR") {
      c.Adr.push_back(CardRec(e));
    } else if (e.Name == "URL") {
      c.URL.push_back(CardRec(e));
    } else if (e.Name == "KEY") {
      c.Key.push_back(CardRec(e));
    } else if (KindOf(e.Name, false) == Kind::Repeated) {
      store::TOtherRec o;
      static_cast<store::TCardRec&>(o) = CardRec(e);
      o.Name = e.Name;
      c.Other.push_back(std::move(o));
    }
  }
}

// ---- the CP932 half of the base ----
// One entry per line: name, group, types, params, pref, then the values,
// separated by 0x1F; 0x1B escapes 0x1B, 0x1F and the line ends. No control
// byte is ever part of a CP932 character, so the bytes stay as they are.

namespace {

// Four escapes: ESC 'e' for ESC, ESC 'u' for 0x1F, ESC 'n' for LF and ESC 'r' for CR.
void Put(std::string& out, std::string_view s) {
  for (char c : s) {
    if (c == '\x1b' || c == '\x1f' || c == '\n' || c == '\r') {
      out += '\x1b';
      out += c == '\n' ? 'n' : c == '\r' ? 'r' : c == '\x1f' ? 'u' : 'e';
    } else {
      out += c;
    }
  }
}

// The line is split on 0x1F with the escapes undone, so the result always holds at least one
// field. An ESC as the last byte is dropped, and an unknown escape letter gives ESC.
std::vector<std::string> Fields(std::string_view line) {
  std::vector<std::string> f(1);
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\x1f') {
      f.emplace_back();
    } else if (c == '\x1b' && i + 1 < line.size()) {
      const char k = line[++i];
      f.back() += k == 'n' ? '\n' : k == 'r' ? '\r' : k == 'u' ? '\x1f' : '\x1b';
    } else {
      f.back() += c;
    }
  }
  return f;
}

}  // namespace

// Example: an EMAIL "a@b" of type HOME with no group, no parameters and no Pref gives "EMAIL",
// 0x1F, 0x1F, "HOME", 0x1F, 0x1F, "0", 0x1F, "a@b", then a line feed. Rank and Cp932 are not
// stored. SafetyStop compares this text with the agreed base byte for byte.
std::string EncodeLocal(const std::vector<Entry>& entries) {
  std::string out;
  for (const Entry& e : entries) {
    std::string types;
    for (const std::string& t : e.Types) types += (types.empty() ? "" : ",") + t;
    for (std::string_view f : {std::string_view(e.Name), std::string_view(e.Group), std::string_view(types),
                               std::string_view(e.Params)}) {
      Put(out, f);
      out += '\x1f';
    }
    out += e.Pref ? '1' : '0';
    for (const std::string& v : e.Values) {
      out += '\x1f';
      Put(out, v);
    }
    out += '\n';
  }
  return out;
}

std::vector<Entry> DecodeLocal(std::string_view text) {
  std::vector<Entry> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) nl = text.size();
    std::vector<std::string> f = Fields(text.substr(start, nl - start));
    start = nl + 1;
    // A line with fewer than five fields or with no name is skipped.
    if (f.size() < 5 || f[0].empty()) continue;
    Entry e;
    e.Name = f[0];
    e.Group = f[1];
    e.Cp932 = true;
    // Types are split on commas, with empty types dropped.
    for (std::size_t a = 0; a < f[2].size();) {
      std::size_t comma = f[2].find(',', a);
      if (comma == std::string::npos) comma = f[2].size();
      if (comma > a) e.Types.push_back(f[2].substr(a, comma - a));
      a = comma + 1;
    }
    e.Params = f[3];
    e.Pref = f[4] == "1";
    e.Values.assign(f.begin() + 5, f.end());
    out.push_back(std::move(e));
  }
  return out;
}

}  // namespace syncer
