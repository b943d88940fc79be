/*
 * Maps each cell of a contact CSV header line to a card target. Cells are reduced by HeaderKey to
 * keys. LookupHeader then tries, in turn, the "Label (TYPES)" form, X- names, the lazily built
 * table of names and own labels, the numbered-group pattern and finally the keyword substrings.
 * RecognizeHeader applies it to a whole line and rejects lines that hold data. It then settles
 * what depends on other columns: the title, the birthday, the one preferred e-mail and the links
 * to type columns.
 */
#include "exchange/CsvHeaders.h"

#include <unordered_map>

namespace exch {

namespace {

constexpr int kUnknown = -1;

bool IsAsciiAlnum(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// U+00C0 .. U+00FF (UTF-8 C3 80 .. C3 BF) as plain letters.
const char* FoldLatin1(unsigned char second) {
  // Indexed by the second byte minus 0x80, so each byte from 0x80 to 0xBF reaches one of the 64
  // entries; an empty entry adds nothing to the key.
  static const char* const fold[64] = {
      "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",   // À .. Ï
      "d", "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "ss", // Ð .. ß
      "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",   // à .. ï
      "d", "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "y"}; // ð .. ÿ
  return fold[second - 0x80];
}

// Every byte up to and including the space counts as blank, control bytes included.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

// Names the table does not hold, matched by a word the key contains, in
// this order. Keys holding a word of kNotAField describe another column
// (its type, its reading) and are left to "Other".
constexpr const char* kNotAField[] = {"type", "typ", "label", "display", "angezeigt", "yomi", "phonetic",
                                      "mailing", "種類", "表示名", "フリガナ", "ふりがな"};
struct Keyword {
  const char* Needle;
  int Target;
};
// Searched front to back and the first hit wins, so longer words stand before the words they
// contain: "telex" is not taken for "tel", nor "mobilephone" for a phone.
constexpr Keyword kKeywords[] = {
    {"telex", kOtherField}, {"email", 2},        {"mail", 2},          {"メール", 2},     {"courriel", 2},
    {"messagerie", 2},      {"mobile", kMobile}, {"cell", kMobile},    {"携帯", kMobile}, {"handy", kMobile},
    {"portable", kMobile},  {"pager", kPager},   {"fax", 19},          {"ファックス", 19}, {"ファクス", 19},
    {"telecopie", 19},      {"phone", kOtherTel}, {"telefon", kOtherTel}, {"tel", kOtherTel},
    {"電話", kOtherTel},    {"birthday", kBirthday}, {"誕生日", kBirthday}, {"nickname", 9},
    {"ニックネーム", 9},     {"note", 8},         {"comment", 8},       {"メモ", 8},       {"website", 28},
    {"webpage", 28},        {"homepage", 28},    {"url", 28}};

// Both maps are keyed by HeaderKey; ownLabels holds only the keys of target labels, for the "Label
// (TYPES)" form.
struct Lookup {
  std::unordered_map<std::string, ColumnTarget> byKey;
  std::unordered_map<std::string, int> ownLabels;
};

const Lookup& Table() {
  // Built once on first use; the table names go in before the labels.
  static const Lookup t = [] {
    Lookup l;
    for (const HeaderName& n : HeaderNames()) {
      ColumnTarget c;
      c.Target = n.Target;
      c.Params = n.Params;
      l.byKey.emplace(HeaderKey(n.Name), std::move(c));  // the first name of a key wins
    }
    // "Other" is the name of no column the export writes: a column of that
    // name is a phone (Yahoo).
    for (int target = 1; target < kAllTargetCount; ++target) {
      if (target == kOtherField) continue;
      // A label whose key a table name holds ("Birth Day" is "Birthday")
      // means what the table says.
      const std::string key = HeaderKey(TargetLabel(target));
      ColumnTarget c;
      c.Target = target;
      // emplace keeps an entry already there, so where a table name holds the label's key,
      // it->second and ownLabels get the table's target.
      const auto [it, added] = l.byKey.emplace(key, std::move(c));
      l.ownLabels.emplace(key, it->second.Target);
    }
    return l;
  }();
  return t;
}

// At least one character must follow "X-".
bool StartsWithX(std::string_view s) { return s.size() > 2 && (s[0] == 'X' || s[0] == 'x') && s[1] == '-'; }

// Entry parameters from the text in a header's parentheses: A-Z, 0-9 and
// ";=-," kept, letters upper-cased.
std::string CleanParams(std::string_view s) {
  std::string p;
  for (char c : s) {
    const char u = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    if (IsAsciiAlnum(static_cast<unsigned char>(u)) || u == ';' || u == '=' || u == '-' || u == ',') p.push_back(u);
  }
  return p;
}

// Google's numbered groups: "E-mail 1 - Value", "Phone 2 - Type",
// "Address 1 - Street" -> kind, number, part (keys).
struct Numbered {
  std::string kind, part;
  std::string number;
};
// Needs leading lowercase letters, then digits, then a non-empty rest. Example: "email1value"
// gives "email", "1", "value"; "email1" fails.
bool SplitNumbered(const std::string& key, Numbered& n) {
  std::size_t i = 0;
  while (i < key.size() && key[i] >= 'a' && key[i] <= 'z') ++i;
  std::size_t j = i;
  while (j < key.size() && key[j] >= '0' && key[j] <= '9') ++j;
  if (i == 0 || j == i || j == key.size()) return false;
  n.kind = key.substr(0, i);
  n.number = key.substr(i, j - i);
  n.part = key.substr(j);
  return n.kind == "email" || n.kind == "phone" || n.kind == "address" || n.kind == "website";
}

// Type, label and formatted columns give target 0 and fill nothing themselves. Other unknown parts
// give kUnknown, so LookupHeader falls back to keywords. Only e-mail number 1 gets target 2; later
// ones get kOtherMail.
int NumberedTarget(const Numbered& n) {
  static const std::unordered_map<std::string, int> addressParts = {
      {"street", kOtherStreet}, {"city", kOtherCity},       {"pobox", kOtherPoBox},
      {"region", kOtherRegion}, {"postalcode", kOtherZip}, {"country", kOtherCountry},
      {"extendedaddress", kOtherStreet2}, {"formatted", 0}};  // the parts say it all
  if (n.part == "type" || n.part == "label") return 0;  // read with its value column
  if (n.kind == "address") {
    const auto it = addressParts.find(n.part);
    return it == addressParts.end() ? kUnknown : it->second;
  }
  if (n.part != "value") return kUnknown;
  if (n.kind == "email") return n.number == "1" ? 2 : kOtherMail;
  return n.kind == "phone" ? kOtherTel : 28;
}

// kNotAField is checked first: "E-mail Display Name" holds "display" and stays unknown instead of
// matching "mail".
int KeywordTarget(const std::string& key) {
  for (const char* w : kNotAField)
    if (key.find(w) != std::string::npos) return kUnknown;
  for (const Keyword& k : kKeywords)
    if (key.find(k.Needle) != std::string::npos) return k.Target;
  return kUnknown;
}

}  // namespace

// Each UTF-8 sequence takes its length from its lead byte, cut to what is left at the end of the
// text; a stray continuation byte counts as one. ASCII punctuation and spaces vanish, so "E-mail 1
// - Value" becomes "email1value".
std::string HeaderKey(std::string_view s) {
  std::string k;
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      if (IsAsciiAlnum(b)) k.push_back(AsciiLower(static_cast<char>(b)));
      ++i;
      continue;
    }
    std::size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    if (i + len > s.size()) len = s.size() - i;
    const std::string_view seq = s.substr(i, len);
    i += len;
    const auto b1 = len > 1 ? static_cast<unsigned char>(seq[1]) : 0u;
    const auto b2 = len > 2 ? static_cast<unsigned char>(seq[2]) : 0u;
    if (len == 2 && b == 0xC3 && b1 >= 0x80 && b1 <= 0xBF) {
      k += FoldLatin1(static_cast<unsigned char>(b1));
    } else if (len == 2 && b == 0xC5 && (b1 == 0x92 || b1 == 0x93)) {
      k += "oe";
    } else if (len == 2 && b == 0xC2) {
      // no-break space and Latin-1 punctuation
    } else if (len == 3 && b == 0xEF && b1 == 0xBC && b2 >= 0x90 && b2 <= 0x99) {
      k.push_back(static_cast<char>('0' + (b2 - 0x90)));  // full-width digit
    } else if (len == 3 && b == 0xEF && b1 == 0xBC && b2 >= 0xA1 && b2 <= 0xBA) {
      k.push_back(static_cast<char>('a' + (b2 - 0xA1)));  // full-width capital
    } else if (len == 3 && b == 0xEF && b1 == 0xBD && b2 >= 0x81 && b2 <= 0x9A) {
      k.push_back(static_cast<char>('a' + (b2 - 0x81)));  // full-width small letter
    } else if (len == 3 && ((b == 0xEF && (b1 == 0xBC || b1 == 0xBD)) || (b == 0xE3 && b1 == 0x80) ||
                            (b == 0xE2 && b1 == 0x80) || seq == "\xE3\x83\xBB")) {
      // full-width and CJK punctuation, the ideographic space, dashes and
      // typographic quotes, the middle dot
    } else {
      k.append(seq);
    }
  }
  return k;
}

// Dashes at either end are trimmed before the X- test. Example: "my field!" gives "X-MYFIELD", and
// "--" at column 0 gives "X-COLUMN1".
std::string OtherFieldName(std::string_view header, std::size_t column) {
  std::string r;
  for (char c : header) {
    const char u = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-') r.push_back(u);
  }
  const std::size_t a = r.find_first_not_of('-');
  if (a == std::string::npos) return "X-COLUMN" + std::to_string(column + 1);
  r = r.substr(a, r.find_last_not_of('-') - a + 1);
  if (r.size() > 2 && r[0] == 'X' && r[1] == '-') return r;
  return "X-" + r;
}

bool LooksLikeAddress(std::string_view cell) {
  cell = TrimBlanks(cell);
  const std::size_t at = cell.find('@');
  if (at == 0 || at == std::string_view::npos || at + 1 >= cell.size()) return false;
  for (char c : cell)
    if (static_cast<unsigned char>(c) <= ' ' || c == ',' || c == ';') return false;
  const std::size_t dot = cell.find('.', at + 2);
  return dot != std::string_view::npos && dot + 1 < cell.size() && cell.find('@', at + 1) == std::string_view::npos;
}

// The "Label (TYPES)" form applies only when the parentheses leave parameters and the base is an
// X- name or an own label; otherwise the whole header goes on to the later steps. Example: "X-Foo
// (home)" gives kOtherField, "HOME", "X-FOO".
ColumnTarget LookupHeader(std::string_view header) {
  ColumnTarget c;
  c.Target = kUnknown;
  header = TrimBlanks(header);
  if (header.empty()) return c;
  const Lookup& t = Table();
  // This program's export writes "Label (TYPES)" for entries of other types.
  const std::size_t open = header.rfind(" (");
  if (header.back() == ')' && open != std::string_view::npos) {
    const std::string_view base = TrimBlanks(header.substr(0, open));
    const std::string params = CleanParams(header.substr(open + 2, header.size() - open - 3));
    const auto own = t.ownLabels.find(HeaderKey(base));
    if (!params.empty() && (StartsWithX(base) || own != t.ownLabels.end())) {
      c = StartsWithX(base) ? ColumnTarget{kOtherField, params, OtherFieldName(base, 0)}
                            : ColumnTarget{own->second, params, ""};
      return c;
    }
  }
  // X- headers are kept under their own name before any key matching, so a keyword inside one does
  // not claim it.
  if (StartsWithX(header)) return ColumnTarget{kOtherField, "", OtherFieldName(header, 0)};
  const std::string key = HeaderKey(header);
  if (key.empty()) return c;
  if (const auto it = t.byKey.find(key); it != t.byKey.end()) return it->second;
  Numbered n;
  if (SplitNumbered(key, n)) {
    c.Target = NumberedTarget(n);
    // Only numbered columns with a real target may hold several values.
    c.Multi = c.Target > 0;
    if (c.Target != kUnknown) return c;
  }
  c.Target = KeywordTarget(key);
  return c;
}

// A line fails when a cell looks like an address or when fewer than min(2, filled) cells are
// known: three filled cells need two known, and one filled cell needs one. Unknown filled cells
// still become named Other fields.
std::vector<ColumnTarget> RecognizeHeader(const std::vector<std::string>& cells) {
  std::vector<ColumnTarget> map(cells.size());
  std::size_t known = 0, filled = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (TrimBlanks(cells[i]).empty()) continue;
    ++filled;
    if (LooksLikeAddress(cells[i])) return {};
    map[i] = LookupHeader(cells[i]);
    if (map[i].Target == kUnknown)
      map[i] = ColumnTarget{kOtherField, "", OtherFieldName(cells[i], i)};
    else
      ++known;
    if (map[i].Target == kOtherField && map[i].Name.empty()) map[i].Name = OtherFieldName(cells[i], i);
  }
  if (filled == 0 || known < std::min<std::size_t>(2, filled)) return {};
  // A lone cell holding a delimiter is a whole line split at the wrong one
  // ("First Name;Primary Email" read with commas), not a field's name.
  if (filled == 1)
    for (const std::string& c : cells)
      if (c.find_first_of(",;\t") != std::string::npos) return {};
  bool jobTitle = false, birthYear = false;
  for (const ColumnTarget& c : map) {
    jobTitle = jobTitle || c.Target == 7;
    birthYear = birthYear || c.Target == kBirthYear;
  }
  std::unordered_map<std::string, int> typeColumns;  // "phone1" -> its type column
  // Keyed by kind and number, so "Phone 1 - Value" later finds the "Phone 1 - Type" column.
  for (std::size_t i = 0; i < cells.size(); ++i) {
    Numbered n;
    if (SplitNumbered(HeaderKey(cells[i]), n) && (n.part == "type" || n.part == "label"))
      typeColumns.emplace(n.kind + n.number, static_cast<int>(i));
  }
  bool mail = false;
  for (std::size_t i = 0; i < map.size(); ++i) {
    ColumnTarget& c = map[i];
    // kAmbiguousTitle becomes a name prefix only when another column holds target 7.
    if (c.Target == kAmbiguousTitle) c.Target = jobTitle ? kNamePrefix : 7;
    if (c.Target == kBirthday && birthYear) c.Target = kBirthDay;  // "Geburtstag" beside "Geburtsjahr"
    if (c.Target == 2 && mail) c.Target = kOtherMail;              // one preferred address
    // Set after the check, so the first target-2 column stays preferred and later ones become
    // kOtherMail.
    mail = mail || c.Target == 2;
    Numbered n;
    if (c.Multi && SplitNumbered(HeaderKey(cells[i]), n))
      if (const auto it = typeColumns.find(n.kind + n.number); it != typeColumns.end()) c.TypeColumn = it->second;
  }
  // When no column is preferred, the first kOtherMail column is promoted, as when a file's e-mail
  // numbering starts at 2.
  if (!mail)
    for (ColumnTarget& c : map)
      if (c.Target == kOtherMail) {
        c.Target = 2;
        break;
      }
  return map;
}

// count*2 must exceed the row count, so 3 hits in 4 rows wins but 2 do not. A tie keeps the
// earlier column, and no rows give -1.
int AddressColumn(const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::size_t> count;
  for (const std::vector<std::string>& row : rows) {
    if (count.size() < row.size()) count.resize(row.size());
    for (std::size_t i = 0; i < row.size(); ++i)
      if (LooksLikeAddress(row[i])) ++count[i];
  }
  int best = -1;
  for (std::size_t i = 0; i < count.size(); ++i)
    if (count[i] * 2 > rows.size() && (best < 0 || count[i] > count[static_cast<std::size_t>(best)]))
      best = static_cast<int>(i);
  return best;
}

// Only the text before the first ":::" is read. Fax is tested first, so "Home Fax" gives
// "HOME;FAX". Mobile words come before home and work, so "Work Mobile" gives "CELL".
std::string TypeParams(std::string_view cell) {
  const std::size_t multi = cell.find(":::");
  const std::string key = HeaderKey(cell.substr(0, multi));
  const auto has = [&](const char* w) { return key.find(w) != std::string::npos; };
  const bool home = has("home") || has("personal"), work = has("work") || has("business");
  if (has("fax")) return home ? "HOME;FAX" : work ? "WORK;FAX" : "FAX";
  if (has("mobile") || has("cell") || has("iphone")) return "CELL";
  if (has("pager")) return "PAGER";
  if (home) return "HOME";
  if (work) return "WORK";
  if (has("main") || has("pref")) return "PREF";
  if (has("car")) return "CAR";
  return "";
}

}  // namespace exch
