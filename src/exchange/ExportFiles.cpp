/*
 * Writes chosen cards as vCard or CSV. GroupPaths is built once per export and gives each card the
 * backslash-joined paths of its groups. In CSV, CsvFields fills the fixed columns from the first
 * entry of each kind, and CsvExtraColumns gives every further entry a column. CsvExtraColumns must
 * see all cards before the header is written, because the header lists those columns.
 */
#include "exchange/ExportFiles.h"

#include "exchange/CsvColumns.h"
#include "exchange/VcardMap.h"
#include "platform/TextCodec.h"

namespace exch {

// Mark 1 picks a card unless all is set; the order follows the book.
std::vector<const store::TAddrRec*> CardsToExport(const store::TAllList& book, bool all) {
  std::vector<const store::TAddrRec*> out;
  for (const store::TAddrRec* c : book.Cards())
    if (all || c->Mark == 1) out.push_back(c);
  return out;
}

// Paths climb parents up to level 0, so group B under A gives "A\B". Only a repeat of the last
// path is skipped, so a card listed twice in one group gets that path once.
GroupPaths::GroupPaths(const store::TAllList& book) {
  for (const store::TreeNode* n : book.Nodes.InOrder()) {
    if (n->Level == 0 || !n->Group) continue;
    std::string path;
    for (const store::TreeNode* p = n; p && p->Level > 0; p = p->Parent)
      path = p->Caption + (path.empty() ? "" : "\\" + path);
    for (const store::TAddrRec* c : n->Group->Cards()) {
      std::vector<std::string>& v = paths_[c];
      if (v.empty() || v.back() != path) v.push_back(path);
    }
  }
}

const std::vector<std::string>& GroupPaths::Of(const store::TAddrRec* card) const {
  const auto it = paths_.find(card);
  return it == paths_.end() ? none_ : it->second;
}

void WriteVcardFile(const store::TAllList& book, const std::vector<const store::TAddrRec*>& cards,
                    VcardVersion version, plat::TextWriter& out) {
  const GroupPaths groups(book);
  for (const store::TAddrRec* c : cards) {
    AppendVcard(out.Buffer(), *c, groups.Of(c), version);
    out.MaybeFlush();
  }
}

// ---- CSV ----

namespace {

// Target 0 has no column; CsvHeader and CsvFields both start here, which keeps labels and values
// aligned.
constexpr int kFirstColumn = 1;  // "Group Name"

// Needs exact params and a non-empty value list; the first match wins, and it is the same entry
// ExtraCells skips.
std::string First(const store::TvCard& list, std::string_view params) {
  for (const store::TCardRec& e : list)
    if (e.Params == params && !e.Values.empty()) return std::string(e.Values.front());
  return {};
}
std::string FirstAny(const store::TvCard& list) {
  for (const store::TCardRec& e : list)
    if (!e.Values.AllEmpty()) return std::string(e.Values.front());
  return {};
}
// Only the first entry with the params is read; too few values give an empty cell.
std::string Part(const store::TvCard& list, std::string_view params, std::size_t k) {
  for (const store::TCardRec& e : list)
    if (e.Params == params) return k < e.Values.size() ? std::string(e.Values[k]) : std::string();
  return {};
}
// Only an entry without params counts.
std::string OtherPart(const store::TvOther& list, std::string_view name, std::size_t k) {
  for (const store::TOtherRec& e : list)
    if (e.Name == name && e.Params.empty()) return k < e.Values.size() ? std::string(e.Values[k]) : std::string();
  return {};
}

// Calls put(header, value) for each cell of the extra columns of a card.
template <typename Put>
void ExtraCells(const store::TAddrRec& c, const std::vector<std::string>& groups, Put put) {
  // Example: typed("Other Tel", "CAR") gives "Other Tel (CAR)", a form LookupHeader reads back.
  const auto typed = [](const char* label, const std::string& params) {
    return params.empty() ? std::string(label) : std::string(label) + " (" + params + ")";
  };
  const auto value = [](const store::TCardRec& e) { return std::string(e.Values.empty() ? "" : e.Values.front()); };
  // Every e-mail entry gets an extra column; the preferred address has its own column from
  // PrefEmail.
  for (const store::TCardRec& e : c.Email) put(typed(TargetLabel(kOtherMail).data(), e.Params), value(e));
  // Tel: the first WORK, FAX, PHS and HOME entries have designed columns.
  bool done[4] = {};
  static const char* const kDesigned[4] = {"WORK", "FAX", "PHS", "HOME"};
  static const char* const kDesignedLabel[4] = {"Tel", "Fax", "PHS", "Home:Tel"};
  for (const store::TCardRec& e : c.Tel) {
    int d = -1;
    for (int k = 0; k < 4; ++k)
      if (e.Params == kDesigned[k]) d = k;
    // For each designed type, the skipped entry is the first one with values, which is the one
    // First puts in columns 18, 19, 20 and 26. Later entries of that type go under the same label,
    // and a VOICE entry gets no params in its label.
    if (d >= 0 && !done[d] && !e.Values.empty()) {
      done[d] = true;
      continue;
    }
    if (d >= 0)
      put(kDesignedLabel[d], value(e));
    else if (e.Params == "CELL")
      put("Mobile", value(e));
    else if (e.Params == "PAGER")
      put("Pager", value(e));
    else if (e.Params == "HOME;FAX")
      put("Home:Fax", value(e));
    else
      put(typed("Other Tel", e.Params == "VOICE" ? std::string() : e.Params), value(e));
  }
  // The first of these lists with a value has a designed column.
  const auto rest = [&](const store::TvCard& list, const char* label) {
    bool first = true;
    for (const store::TCardRec& e : list) {
      // Uses the same test as FirstAny, so the skipped entry is the one shown in the designed
      // column.
      if (first && !e.Values.AllEmpty()) {
        first = false;
        continue;
      }
      put(typed(label, e.Params), value(e));
    }
  };
  rest(c.URL, "URL");
  rest(c.Note, "Note");
  rest(c.Key, "PGP ID");
  rest(c.FN, "Name");
  // Name parts 3 and 4, home address parts 5 and 6, and work part 6 lie past the designed columns.
  put("Name Prefix", Part(c.N, "", 3));
  put("Name Suffix", Part(c.N, "", 4));
  put("Home:Street 2", Part(c.Adr, "HOME", 5));
  put("Home:PO Box", Part(c.Adr, "HOME", 6));
  put("office:PO Box", Part(c.Adr, "WORK", 6));
  // Only the first address that is neither WORK nor HOME is written, one cell per part.
  for (const store::TCardRec& e : c.Adr) {
    if (e.Params == "WORK" || e.Params == "HOME") continue;
    for (std::size_t k = 0; k < store::kAdrCount && k < e.Values.size(); ++k)
      put(typed(TargetLabel(kOtherZip + static_cast<int>(k)).data(), e.Params), std::string(e.Values[k]));
    break;
  }
  for (const store::TCardRec& e : c.BDay) put("Birthday", value(e));
  // The first group path has column 1; the rest go here.
  for (std::size_t g = 1; g < groups.size(); ++g) put("Other Group Name", groups[g]);
  for (const store::TOtherRec& o : c.Other)
    if (o.Name.size() > 2 && o.Name.compare(0, 2, "X-") == 0)
      put(typed(o.Name.c_str(), o.Params), std::string(o.Values.empty() ? "" : o.Values.front()));
}

// The column of the n-th cell of a header within one card.
std::string ColumnKey(const std::string& header, std::unordered_map<std::string, int>& seen) {
  // Example: a card with two "Mobile" cells gives keys "Mobile", NUL, "0" and "Mobile", NUL, "1",
  // so the second cell gets its own column.
  return header + '\0' + std::to_string(seen[header]++);
}

}  // namespace

// seen restarts for each card. A column exists only when some card has a non-empty value for it,
// in the order such values first appear.
CsvExtraColumns::CsvExtraColumns(const std::vector<const store::TAddrRec*>& cards, const GroupPaths& groups) {
  std::unordered_map<std::string, int> seen;
  for (const store::TAddrRec* c : cards) {
    seen.clear();
    ExtraCells(*c, groups.Of(c), [&](const std::string& header, const std::string& v) {
      const std::string key = ColumnKey(header, seen);
      if (v.empty() || column_.count(key)) return;
      column_.emplace(key, header_.size());
      header_.push_back(header);
    });
  }
}

// Uses the same walk and a fresh seen, so keys match the constructor's. Cells without a column are
// dropped, and unused columns stay empty.
std::vector<std::string> CsvExtraColumns::Fields(const store::TAddrRec& card,
                                                 const std::vector<std::string>& groups) const {
  std::vector<std::string> f(header_.size());
  std::unordered_map<std::string, int> seen;
  ExtraCells(card, groups, [&](const std::string& header, const std::string& v) {
    const auto it = column_.find(ColumnKey(header, seen));
    if (it != column_.end()) f[it->second] = v;
  });
  return f;
}

std::vector<std::string> CsvHeader() {
  std::vector<std::string> h;
  for (int t = kFirstColumn; t < kTargetCount; ++t) h.emplace_back(kTargetLabels[static_cast<std::size_t>(t)]);
  return h;
}

std::vector<std::string> CsvFields(const store::TAddrRec& c, const std::string& groupPath) {
  // The reverse of the CSV import's ApplyTarget, target by target.
  std::vector<std::string> f;
  f.reserve(kTargetCount - kFirstColumn);
  for (int t = kFirstColumn; t < kTargetCount; ++t) {
    switch (t) {
      case 1: f.push_back(groupPath); break;
      case 2: f.push_back(c.PrefEmail); break;
      case 3: f.push_back(FirstAny(c.FN)); break;
      // Targets 4 to 6 take name parts 0 to 2, targets 10 to 15 take work address parts 0 to 5,
      // and targets 21 to 25 take home parts 0 to 4.
      case 4: case 5: case 6: f.push_back(Part(c.N, "", static_cast<std::size_t>(t - 4))); break;
      case 7: f.push_back(OtherPart(c.Other, "TITLE", 0)); break;
      case 8: f.push_back(FirstAny(c.Note)); break;
      case 9: f.push_back(c.NickName); break;
      case 10: case 11: case 12: case 13: case 14: case 15:
        f.push_back(Part(c.Adr, "WORK", static_cast<std::size_t>(t - 10)));
        break;
      case 16: f.push_back(OtherPart(c.Other, "ORG", 0)); break;
      case 17: f.push_back(OtherPart(c.Other, "ORG", 1)); break;
      case 18: f.push_back(First(c.Tel, "WORK")); break;
      case 19: f.push_back(First(c.Tel, "FAX")); break;
      case 20: f.push_back(First(c.Tel, "PHS")); break;
      case 21: case 22: case 23: case 24: case 25:
        f.push_back(Part(c.Adr, "HOME", static_cast<std::size_t>(t - 21)));
        break;
      case 26: f.push_back(First(c.Tel, "HOME")); break;
      case 27: f.push_back(FirstAny(c.Key)); break;
      case 28: f.push_back(FirstAny(c.URL)); break;
      default: f.emplace_back(); break;
    }
  }
  return f;
}

// Every field is quoted and its quotes doubled. A CR, an LF or a CR LF pair inside a value becomes
// one CR LF within the quotes. Example: a"b gives "a""b".
std::string CsvLine(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) line += ',';
    line += '"';
    const std::string& v = fields[i];
    for (std::size_t k = 0; k < v.size(); ++k) {
      const char ch = v[k];
      if (ch == '"') {
        line += "\"\"";
      } else if (ch == '\r' || ch == '\n') {
        if (ch == '\r' && k + 1 < v.size() && v[k + 1] == '\n') ++k;
        line += "\r\n";
      } else {
        line += ch;
      }
    }
    line += '"';
  }
  return line;
}

void WriteCsvFile(const store::TAllList& book, const std::vector<const store::TAddrRec*>& cards, CsvEncoding enc,
                  plat::TextWriter& out) {
  const GroupPaths groups(book);
  std::string utf8;
  auto put = [&](const std::string& line) {
    if (enc == CsvEncoding::Utf8) {
      // Lines are built in CP932 and converted one by one; bytes that do not convert are replaced.
      plat::text::Cp932ToUtf8(line, utf8, plat::text::BadCp932::Replace);
      out.WriteLine(utf8);
    } else {
      out.WriteLine(line);
    }
  };
  // The byte order mark goes out once, unconverted, before the first line.
  if (enc == CsvEncoding::Utf8) out.Write("\xEF\xBB\xBF");
  // Must exist before the header, which lists its columns.
  const CsvExtraColumns extra(cards, groups);
  std::vector<std::string> header = CsvHeader();
  header.insert(header.end(), extra.Header().begin(), extra.Header().end());
  put(CsvLine(header));
  for (const store::TAddrRec* c : cards) {
    const std::vector<std::string>& g = groups.Of(c);
    // Only the first group path fills column 1.
    std::vector<std::string> f = CsvFields(*c, g.empty() ? std::string() : g.front());
    std::vector<std::string> more = extra.Fields(*c, g);
    f.insert(f.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    put(CsvLine(f));
  }
}

}  // namespace exch
