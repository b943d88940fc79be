#include "exchange/LdifMap.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "exchange/ExchangeText.h"
#include "platform/Sjis.h"
#include "platform/TextCodec.h"

namespace exch {

std::string NormalDn(std::string_view dn) {
  std::string out;
  out.reserve(dn.size());
  bool skipBlanks = true;  // after the start or a separator
  for (std::size_t i = 0; i < dn.size(); ++i) {
    char c = dn[i];
    if (c == '\\' && i + 1 < dn.size()) {
      out.push_back(c);
      out.push_back(dn[++i]);
      skipBlanks = false;
      continue;
    }
    if (c == ' ' && skipBlanks) continue;
    if (c == ',' || c == '=' || c == '+') {
      while (!out.empty() && out.back() == ' ' && !(out.size() >= 2 && out[out.size() - 2] == '\\')) out.pop_back();
      out.push_back(c);
      skipBlanks = true;
      continue;
    }
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    out.push_back(c);
    skipBlanks = false;
  }
  while (!out.empty() && out.back() == ' ' && !(out.size() >= 2 && out[out.size() - 2] == '\\')) out.pop_back();
  return out;
}

namespace {

// Where an attribute goes on the card. Further values of a one-value slot
// (a second givenName ...) become "Other" entries like unknown attributes.
enum class Slot {
  Fn, Given, Sn, Middle, Prefix, Suffix, Mail, SecondMail, Tel, WorkAdr, HomeAdr, PostalAddress,
  HomePostalAddress, Org, Unit, Title, Note, Nick, Url, BirthYear, BirthMonth, BirthDay, BDay, Key, Ignore
};

struct AttrMap {
  std::string_view attr;  // lower-case, options stripped
  Slot slot;
  std::string_view param = {};  // TEL and URL parameters
  std::size_t part = 0;         // ADR display position
};

// The attributes mail programs write for a person, as the vCard import maps
// the same meanings (TEL types, ADR parts, ORG, TITLE, NOTE, NICKNAME, URL).
constexpr AttrMap kAttrs[] = {
    {"cn", Slot::Fn},
    {"commonname", Slot::Fn},
    {"givenname", Slot::Given},
    {"sn", Slot::Sn},
    {"surname", Slot::Sn},
    {"middlename", Slot::Middle},
    {"personaltitle", Slot::Prefix},
    {"generationqualifier", Slot::Suffix},
    {"mail", Slot::Mail},
    {"mozillasecondemail", Slot::SecondMail},
    {"telephonenumber", Slot::Tel, "WORK"},
    {"homephone", Slot::Tel, "HOME"},
    {"mobile", Slot::Tel, "CELL"},
    {"facsimiletelephonenumber", Slot::Tel, "FAX"},
    {"pager", Slot::Tel, "PAGER"},
    {"street", Slot::WorkAdr, {}, store::kAdrStreet},
    {"streetaddress", Slot::WorkAdr, {}, store::kAdrStreet},
    {"mozillaworkstreet2", Slot::WorkAdr, {}, store::kAdrExtended},
    {"postofficebox", Slot::WorkAdr, {}, store::kAdrPoBox},
    {"l", Slot::WorkAdr, {}, store::kAdrLocality},
    {"st", Slot::WorkAdr, {}, store::kAdrRegion},
    {"postalcode", Slot::WorkAdr, {}, store::kAdrPostal},
    {"c", Slot::WorkAdr, {}, store::kAdrCountry},
    {"mozillahomestreet", Slot::HomeAdr, {}, store::kAdrStreet},
    {"mozillahomestreet2", Slot::HomeAdr, {}, store::kAdrExtended},
    {"mozillahomelocalityname", Slot::HomeAdr, {}, store::kAdrLocality},
    {"mozillahomestate", Slot::HomeAdr, {}, store::kAdrRegion},
    {"mozillahomepostalcode", Slot::HomeAdr, {}, store::kAdrPostal},
    {"mozillahomecountryname", Slot::HomeAdr, {}, store::kAdrCountry},
    {"postaladdress", Slot::PostalAddress},
    {"homepostaladdress", Slot::HomePostalAddress},
    {"o", Slot::Org},
    {"ou", Slot::Unit},
    {"title", Slot::Title},
    {"description", Slot::Note},
    {"mozillanickname", Slot::Nick},
    {"xmozillanickname", Slot::Nick},
    {"labeleduri", Slot::Url, ""},
    {"mozillaworkurl", Slot::Url, "WORK"},
    {"mozillahomeurl", Slot::Url, "HOME"},
    {"birthyear", Slot::BirthYear},
    {"birthmonth", Slot::BirthMonth},
    {"birthday", Slot::BirthDay},
    {"x-key", Slot::Key},  // what the writer makes of a card's KEY
    {"x-bday", Slot::BDay},  // and of a birthday it cannot split
    {"objectclass", Slot::Ignore},
    {"modifytimestamp", Slot::Ignore},
    {"createtimestamp", Slot::Ignore},
    {"member", Slot::Ignore},
    {"uniquemember", Slot::Ignore},
};

// The attribute's name without options, lower-cased, letters, digits and
// '-' only: the name an "Other" line gets, so that one written back as
// x-name is read as the same name.
std::string BaseName(std::string_view type) {
  std::string out;
  for (char ch : sjis::LowerPlain(type.substr(0, std::min(type.find(';'), type.size()))))
    if ((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-') out.push_back(ch);
  return out;
}

const AttrMap* Lookup(std::string_view base) {
  for (const AttrMap& m : kAttrs)
    if (m.attr == base) return &m;
  // "key" would become the Other line X-KEY, which is written as x-key: it
  // is taken as x-key at once, so that the card reads back the same.
  if (base.substr(0, 2) != "x-") {
    const std::string x = "x-" + std::string(base);
    for (const AttrMap& m : kAttrs)
      if (m.attr == x) return &m;
  }
  return nullptr;
}

bool IsGroup(const LdifRecord& rec) {
  for (const LdifAttr& a : rec.Attrs) {
    if (BaseName(a.Name) != "objectclass") continue;
    const std::string_view v = sjis::Trim(a.Value);
    if (sjis::EqualsIgnoreCase(v, "groupOfNames") || sjis::EqualsIgnoreCase(v, "groupOfUniqueNames")) return true;
  }
  return false;
}

// A group's cn as a path: levels split at '/', blank levels left out; each
// character CP932 cannot hold becomes '?' (a folder name holds no mark).
std::string GroupPath(std::string_view cnUtf8, std::size_t& lost) {
  std::string cp;
  lost += plat::text::Utf8ToCp932(cnUtf8, cp);
  Flatten(cp);
  std::replace(cp.begin(), cp.end(), plat::text::kLostChar, '?');
  std::string path;
  std::size_t start = 0;
  while (start <= cp.size()) {
    std::size_t slash = cp.find('/', start);  // never a trail byte (those start at 0x40)
    if (slash == std::string::npos) slash = cp.size();
    const std::string_view level = sjis::Trim(std::string_view(cp).substr(start, slash - start));
    if (!level.empty()) path += (path.empty() ? "" : "/") + std::string(level);
    start = slash + 1;
  }
  return path;
}

// The values of one entry gathered before they are put on the card, where
// several attributes make one entry (N, ADR, ORG, BDAY).
struct Pending {
  std::vector<std::string> mails, seconds;
  std::array<std::string, 5> name;  // N: family, given, middle, prefix, suffix
  std::array<std::string, store::kAdrCount> work, home;
  std::vector<std::string> postal, homePostal, orgs, units;
  std::string year, month, day;
};

void AddEntry(store::TvCard& list, std::string_view params, const std::vector<std::string_view>& values) {
  store::TCardRec e;
  e.Params = params;
  e.Values.Assign(values);
  list.push_back(std::move(e));
}

void AddOther(store::TAddrRec& c, std::string_view base, std::string value) {
  store::TOtherRec o;
  const std::string name = sjis::UpperPlain(base);
  o.Name = name.rfind("X-", 0) == 0 ? name : "X-" + name;
  o.Values.push_back(std::move(value));
  c.Other.push_back(std::move(o));
}

// Sets a one-value slot; a second value goes to an "Other" entry.
void SetOnce(std::string& slot, store::TAddrRec& c, std::string_view base, std::string value) {
  if (slot.empty()) slot = std::move(value);
  else AddOther(c, base, std::move(value));
}

void Put(const AttrMap& m, std::string_view base, std::string v, Pending& p, store::TAddrRec& c) {
  switch (m.slot) {
    case Slot::Fn: return AddEntry(c.FN, "", {v});
    case Slot::Sn: return SetOnce(p.name[0], c, base, std::move(v));
    case Slot::Given: return SetOnce(p.name[1], c, base, std::move(v));
    case Slot::Middle: return SetOnce(p.name[2], c, base, std::move(v));
    case Slot::Prefix: return SetOnce(p.name[3], c, base, std::move(v));
    case Slot::Suffix: return SetOnce(p.name[4], c, base, std::move(v));
    case Slot::Mail: p.mails.push_back(std::move(v)); return;
    case Slot::SecondMail: p.seconds.push_back(std::move(v)); return;
    case Slot::Tel: return AddEntry(c.Tel, m.param, {sjis::Trim(v)});
    case Slot::WorkAdr: return SetOnce(p.work[m.part], c, base, std::move(v));
    case Slot::HomeAdr: return SetOnce(p.home[m.part], c, base, std::move(v));
    case Slot::PostalAddress: p.postal.push_back(std::move(v)); return;
    case Slot::HomePostalAddress: p.homePostal.push_back(std::move(v)); return;
    case Slot::Org: p.orgs.push_back(std::move(v)); return;
    case Slot::Unit: p.units.push_back(std::move(v)); return;
    case Slot::Title: {
      store::TOtherRec o;
      o.Name = "TITLE";
      o.Values.push_back(std::move(v));
      c.Other.push_back(std::move(o));
      return;
    }
    case Slot::Note: return AddEntry(c.Note, "", {v});
    case Slot::Nick: return SetOnce(c.NickName, c, base, std::move(v));
    case Slot::Url: {
      // labeledURI: the URI, then an optional label after a space.
      const std::string_view t = sjis::Trim(v);
      return AddEntry(c.URL, m.param, {m.param.empty() ? t.substr(0, std::min(t.find(' '), t.size())) : t});
    }
    case Slot::BirthYear: return SetOnce(p.year, c, base, std::move(v));
    case Slot::BirthMonth: return SetOnce(p.month, c, base, std::move(v));
    case Slot::BirthDay: return SetOnce(p.day, c, base, std::move(v));
    case Slot::Key: return AddEntry(c.Key, "", {v});
    case Slot::BDay: return AddEntry(c.BDay, "", {v});
    case Slot::Ignore: return;
  }
}

std::string TwoDigits(std::string_view v) { return v.size() == 1 ? "0" + std::string(v) : std::string(v); }

// The address lines of postalAddress ('$' between lines) as one line.
std::string OneLine(std::string_view v) {
  std::string out(v);
  std::replace(out.begin(), out.end(), '$', ' ');  // ASCII: CP932 trail bytes start at 0x40
  return out;
}

void AddAdr(store::TAddrRec& c, std::string_view params, std::array<std::string, store::kAdrCount>& parts,
            std::vector<std::string>& postal, std::string_view postalName) {
  // postalAddress stands for the street only when no street was given.
  if (parts[store::kAdrStreet].empty() && !postal.empty()) {
    parts[store::kAdrStreet] = OneLine(postal.front());
    postal.erase(postal.begin());
  }
  for (std::string& rest : postal) AddOther(c, postalName, std::move(rest));
  if (std::all_of(parts.begin(), parts.end(), [](const std::string& s) { return s.empty(); })) return;
  AddEntry(c.Adr, params, std::vector<std::string_view>(parts.begin(), parts.end()));
}

void Finish(Pending& p, store::TAddrRec& c) {
  if (!p.mails.empty()) c.PrefEmail = p.mails.front();
  // The second address first: the writer writes Email's first as it.
  for (const std::string& m : p.seconds) AddEntry(c.Email, "", {m});
  for (std::size_t i = 1; i < p.mails.size(); ++i) AddEntry(c.Email, "", {p.mails[i]});
  std::size_t nameParts = p.name.size();
  while (nameParts > 0 && p.name[nameParts - 1].empty()) --nameParts;
  if (nameParts > 0) AddEntry(c.N, "", std::vector<std::string_view>(p.name.begin(), p.name.begin() + nameParts));
  AddAdr(c, "WORK", p.work, p.postal, "postaladdress");
  AddAdr(c, "HOME", p.home, p.homePostal, "homepostaladdress");
  for (std::size_t i = 0; i < std::max(p.orgs.size(), p.units.size()); ++i) {
    store::TOtherRec o;
    o.Name = "ORG";
    o.Values.push_back(i < p.orgs.size() ? p.orgs[i] : std::string());
    if (i < p.units.size()) o.Values.push_back(p.units[i]);
    c.Other.push_back(std::move(o));
  }
  if (!p.year.empty() || !p.month.empty() || !p.day.empty()) {
    std::string b = p.year.empty() ? "-" : p.year;
    if (!p.month.empty() || !p.day.empty()) b += "-" + TwoDigits(p.month);
    if (!p.day.empty()) b += "-" + TwoDigits(p.day);
    // First: the writer writes the first birthday as the three attributes.
    store::TCardRec e;
    e.Values.push_back(std::move(b));
    c.BDay.insert(c.BDay.begin(), std::move(e));
  }
}

}  // namespace

LdifReader::LdifReader(std::string_view bytes) : bytes_(bytes), records_(bytes) {
  LdifRecordReader all(bytes);
  LdifRecord rec;
  while (all.Next(rec, &report_.Problems)) {
    if (!IsGroup(rec)) continue;
    std::string path;
    for (const LdifAttr& a : rec.Attrs)
      if (BaseName(a.Name) == "cn" && path.empty()) path = GroupPath(a.Value, report_.LostChars);
    if (path.empty()) continue;
    if (std::find(groups_.begin(), groups_.end(), path) == groups_.end()) groups_.push_back(path);
    for (const LdifAttr& a : rec.Attrs) {
      const std::string base = BaseName(a.Name);
      if (base != "member" && base != "uniquemember") continue;
      std::vector<std::string>& of = groupsOf_[NormalDn(a.Value)];
      if (std::find(of.begin(), of.end(), path) == of.end()) of.push_back(path);
    }
  }
  for (const LdifProblem& p : report_.Problems)
    ++(p.What == LdifProblem::UrlValue ? report_.UrlLines : report_.SkippedRecords);
}

bool LdifReader::Next(LdifCard& card) {
  while (records_.Next(rec_, nullptr)) {
    if (IsGroup(rec_)) continue;
    card = LdifCard{};
    card.Card = store::NewCard();
    card.Line = rec_.Line;
    if (const auto it = groupsOf_.find(NormalDn(rec_.Dn)); it != groupsOf_.end()) card.Groups = it->second;
    store::TAddrRec& c = *card.Card;
    Pending p;
    std::string v;
    for (const LdifAttr& a : rec_.Attrs) {
      const std::string base = BaseName(a.Name);
      const AttrMap* m = Lookup(base);
      if (m && m->slot == Slot::Ignore) continue;
      report_.LostChars += plat::text::Utf8ToCp932(a.Value, v);
      // Not flattened: an address holding a control byte is no address,
      // and the importer leaves its card out rather than store a changed one.
      if (m && (m->slot == Slot::Mail || m->slot == Slot::SecondMail)) {
        const std::string_view t = sjis::Trim(v);
        if (!t.empty()) Put(*m, base, std::string(t), p, c);
        continue;
      }
      Flatten(v, m && m->slot == Slot::Note);
      if (sjis::Trim(v).empty()) continue;
      if (m) Put(*m, base, std::move(v), p, c);
      else AddOther(c, base, std::move(v));
    }
    Finish(p, c);
    return true;
  }
  return false;
}

}  // namespace exch
