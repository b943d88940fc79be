// Cards to LDIF entries as mail programs read them (LdifMap.h).
#include <algorithm>
#include <cctype>
#include <unordered_map>
#include <unordered_set>

#include "exchange/LdifMap.h"
#include "exchange/VcardMap.h"
#include "platform/Sjis.h"
#include "platform/TextCodec.h"

namespace exch {

namespace {

std::string Utf8(std::string_view cp932) {
  std::string out;
  plat::text::Cp932ToUtf8(cp932, out, plat::text::BadCp932::Replace);
  return out;
}

// A value inside a DN: the characters that separate or quote its parts
// escaped with a backslash, and a space or '#' at its start, a space at its end.
std::string EscapeDnValue(std::string_view v) {
  std::string out;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const char c = v[i];
    const bool special = c == ',' || c == '+' || c == '"' || c == '\\' || c == '<' || c == '>' || c == ';' ||
                         c == '=' || (i == 0 && (c == ' ' || c == '#')) || (i + 1 == v.size() && c == ' ');
    if (special) out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

bool HasParam(std::string_view params, std::string_view p) {
  std::size_t start = 0;
  while (start <= params.size()) {
    std::size_t semi = params.find(';', start);
    if (semi == std::string_view::npos) semi = params.size();
    if (sjis::Trim(params.substr(start, semi - start)) == p) return true;
    start = semi + 1;
  }
  return false;
}

const char* TelAttr(std::string_view params) {
  if (HasParam(params, "CELL") || HasParam(params, "PHS")) return "mobile";
  if (HasParam(params, "FAX")) return "facsimileTelephoneNumber";
  if (HasParam(params, "PAGER")) return "pager";
  if (HasParam(params, "HOME")) return "homePhone";
  return "telephoneNumber";
}

struct Out {
  std::string& out;
  void Put(std::string_view name, std::string_view cp932) { AppendLdifLine(out, name, Utf8(cp932)); }
};

// ADR parts by attribute, in the order mail programs write them.
struct AdrAttr {
  std::size_t part;
  const char* work;
  const char* home;
};
constexpr AdrAttr kAdrAttrs[] = {
    {store::kAdrStreet, "street", "mozillaHomeStreet"},
    {store::kAdrExtended, "mozillaWorkStreet2", "mozillaHomeStreet2"},
    {store::kAdrPoBox, "postOfficeBox", nullptr},
    {store::kAdrLocality, "l", "mozillaHomeLocalityName"},
    {store::kAdrRegion, "st", "mozillaHomeState"},
    {store::kAdrPostal, "postalCode", "mozillaHomePostalCode"},
    {store::kAdrCountry, "c", "mozillaHomeCountryName"},
};

void PutAdr(Out& w, const store::TAddrRec& c) {
  bool work = false, home = false;
  for (const store::TCardRec& e : c.Adr) {
    if (e.Values.AllEmpty()) continue;
    const bool isHome = HasParam(e.Params, "HOME");
    bool& done = isHome ? home : work;
    // The first address of each kind in its attributes; one the
    // attributes cannot take (a home PO box, a second address) as lines.
    const bool poBoxHome = isHome && e.Values.size() > store::kAdrPoBox && !e.Values[store::kAdrPoBox].empty();
    if (!done && !poBoxHome) {
      done = true;
      for (const AdrAttr& a : kAdrAttrs)
        if (const char* name = isHome ? a.home : a.work; name && a.part < e.Values.size()) w.Put(name, e.Values[a.part]);
      continue;
    }
    std::string text;
    for (const AdrAttr& a : kAdrAttrs) {
      if (a.part >= e.Values.size() || e.Values[a.part].empty()) continue;
      if (!text.empty()) text += '$';
      text.append(e.Values[a.part]);
    }
    w.Put(isHome ? "homePostalAddress" : "postalAddress", text);
  }
}

bool Digits(std::string_view s, std::size_t n) {
  return s.size() == n && std::all_of(s.begin(), s.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

// 1975-05-05, 19750505, --05-05, 1975 as birthyear/birthmonth/birthday;
// any other text as it is.
void PutBirthday(Out& w, std::string_view b) {
  b = sjis::Trim(b);
  std::string_view y, m, d;
  if (b.size() >= 10 && Digits(b.substr(0, 4), 4) && b[4] == '-' && Digits(b.substr(5, 2), 2) && b[7] == '-' &&
      Digits(b.substr(8, 2), 2) && b.size() == 10) {
    y = b.substr(0, 4), m = b.substr(5, 2), d = b.substr(8, 2);
  } else if (Digits(b, 8)) {
    y = b.substr(0, 4), m = b.substr(4, 2), d = b.substr(6, 2);
  } else if (b.size() == 7 && b.substr(0, 2) == "--" && Digits(b.substr(2, 2), 2) && b[4] == '-' &&
             Digits(b.substr(5, 2), 2)) {
    m = b.substr(2, 2), d = b.substr(5, 2);
  } else if (Digits(b, 4)) {
    y = b;
  } else {
    return w.Put("x-bday", b);
  }
  w.Put("birthyear", y);
  w.Put("birthmonth", m);
  w.Put("birthday", d);
}

// An "Other" line's attribute: its name lower-cased, "x-" in front unless
// it has it (a vCard name is no LDIF attribute).
std::string OtherAttr(std::string_view name) {
  std::string a;
  for (char ch : sjis::LowerPlain(name))
    if ((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-') a.push_back(ch);
  return a.rfind("x-", 0) == 0 ? a : "x-" + a;
}

// ORG's parts, split where the address file joined them.
std::vector<std::string_view> OrgParts(const store::TValues& values) {
  std::vector<std::string_view> parts;
  for (std::string_view v : values) {
    for (std::size_t start = 0; start <= v.size();) {
      std::size_t semi = v.find(';', start);  // never a trail byte (those start at 0x40)
      if (semi == std::string_view::npos) semi = v.size();
      parts.push_back(v.substr(start, semi - start));
      start = semi + 1;
    }
  }
  return parts;
}

// The first ORG as o and ou, the first TITLE as title, in that order
// whatever the card's order (a file read back writes the same bytes), then
// every other line.
void PutOthers(Out& w, const store::TAddrRec& c) {
  const store::TOtherRec* org = nullptr;
  const store::TOtherRec* title = nullptr;
  for (const store::TOtherRec& o : c.Other) {
    if (o.Values.AllEmpty() || !o.Params.empty()) continue;
    if (!org && o.Name == "ORG" && OrgParts(o.Values).size() <= 2) org = &o;
    if (!title && o.Name == "TITLE" && o.Values.size() == 1) title = &o;
  }
  if (org) {
    const std::vector<std::string_view> parts = OrgParts(org->Values);
    w.Put("o", parts[0]);
    if (parts.size() > 1) w.Put("ou", parts[1]);
  }
  if (title) w.Put("title", title->Values[0]);
  for (const store::TOtherRec& o : c.Other)
    if (&o != org && &o != title && !o.Values.AllEmpty()) w.Put(OtherAttr(o.Name), o.Values.Join(";"));
}

void PutList(Out& w, const store::TvCard& list, std::string_view attr) {
  for (const store::TCardRec& e : list)
    if (!e.Values.AllEmpty()) w.Put(attr, e.Values.Join(";"));
}

}  // namespace

std::string AppendLdifCard(std::string& out, const store::TAddrRec& c) {
  std::string dn = "cn=" + EscapeDnValue(Utf8(CardName(c)));
  if (!c.PrefEmail.empty()) dn += ",mail=" + EscapeDnValue(Utf8(c.PrefEmail));
  AppendLdifLine(out, "dn", dn);
  for (const char* oc : {"top", "person", "organizationalPerson", "inetOrgPerson", "mozillaAbPersonAlpha"})
    AppendLdifLine(out, "objectclass", oc);
  Out w{out};
  for (const store::TCardRec& e : c.N) {
    if (e.Values.AllEmpty()) continue;
    constexpr const char* kName[] = {"sn", "givenName", "middleName", "personalTitle", "generationQualifier"};
    for (std::size_t k = 0; k < e.Values.size() && k < 5; ++k) w.Put(kName[k], e.Values[k]);
    break;
  }
  PutList(w, c.FN, "cn");
  w.Put("mozillaNickname", c.NickName);
  w.Put("mail", c.PrefEmail);
  // Without a preferred address a further "mail" would be read back as it.
  for (std::size_t i = 0; i < c.Email.size(); ++i)
    w.Put(i == 0 || c.PrefEmail.empty() ? "mozillaSecondEmail" : "mail", c.Email[i].Values.Join(";"));
  for (const store::TCardRec& e : c.Tel) w.Put(TelAttr(e.Params), e.Values.Join(";"));
  PutAdr(w, c);
  PutOthers(w, c);
  PutList(w, c.Note, "description");
  for (const store::TCardRec& e : c.URL)
    w.Put(HasParam(e.Params, "HOME") ? "mozillaHomeUrl" : HasParam(e.Params, "WORK") ? "mozillaWorkUrl" : "labeledURI",
          e.Values.Join(";"));
  // The first birthday as its three attributes, any further one as it is.
  bool birthday = false;
  for (const store::TCardRec& e : c.BDay) {
    if (e.Values.AllEmpty()) continue;
    if (!birthday) PutBirthday(w, e.Values.front());
    else w.Put("x-bday", e.Values.front());
    birthday = true;
  }
  PutList(w, c.Key, "x-key");
  out += '\n';
  return dn;
}

void WriteLdifFile(const store::TAllList& book, const std::vector<const store::TAddrRec*>& cards,
                   plat::TextWriter& out) {
  std::unordered_map<const store::TAddrRec*, std::string> dnOf;
  for (const store::TAddrRec* c : cards) {
    dnOf.emplace(c, AppendLdifCard(out.Buffer(), *c));
    out.MaybeFlush();
  }
  // Groups by their path below the top level: two top-level folders with a
  // group of one name make one list, as the import would read them back.
  struct Group {
    std::string path;
    std::vector<const std::string*> members;
    std::unordered_set<const std::string*> seen;
  };
  std::vector<Group> groups;
  std::unordered_map<std::string, std::size_t> index;
  for (const store::TreeNode* n : book.Nodes.InOrder()) {
    if (n->Level == 0 || !n->Group) continue;
    std::string path;
    for (const store::TreeNode* p = n; p && p->Level > 0; p = p->Parent)
      path = p->Caption + (path.empty() ? "" : "/" + path);
    for (const store::TAddrRec* c : n->Group->Cards()) {
      const auto dn = dnOf.find(c);
      if (dn == dnOf.end()) continue;
      auto [it, added] = index.emplace(path, groups.size());
      if (added) groups.push_back(Group{path, {}, {}});
      Group& g = groups[it->second];
      if (g.seen.insert(&dn->second).second) g.members.push_back(&dn->second);
    }
  }
  std::vector<std::string_view> members;
  for (const Group& g : groups) {
    members.assign(g.members.size(), {});
    std::transform(g.members.begin(), g.members.end(), members.begin(),
                   [](const std::string* s) { return std::string_view(*s); });
    AppendLdifGroup(out.Buffer(), g.path, members);
    out.MaybeFlush();
  }
}

void AppendLdifGroup(std::string& out, std::string_view path, const std::vector<std::string_view>& memberDns) {
  const std::string name = Utf8(path);
  AppendLdifLine(out, "dn", "cn=" + EscapeDnValue(name));
  AppendLdifLine(out, "objectclass", "top");
  AppendLdifLine(out, "objectclass", "groupOfNames");
  AppendLdifLine(out, "cn", name);
  for (std::string_view dn : memberDns) AppendLdifLine(out, "member", dn);
  out += '\n';
}

}  // namespace exch
