/*
 * Line-level helpers for the CSV readers: quote-aware splitting of comma lines, detection of a
 * line that ends inside an open quoted cell, and setters that put a value into a card's N, ADR and
 * Other entries or append a new typed entry. ApplyTarget maps target numbers 2 to 28 onto these
 * setters. IsHeaderLine tells whether a line holds the target labels at the columns the mapping
 * expects. AppendGroupPath cuts a "\"-separated path into its levels.
 */
#include "import/CsvImportLogic.h"

#include "exchange/CsvColumns.h"
#include "platform/Sjis.h"

namespace imp {

namespace {

// ReadQuoted on a view, so that splitting a long line never copies its rest.
void ReadQuotedView(std::string_view& text, std::string& out) {
  out.clear();
  bool first = true;
  // Quoted runs join with one quote between them: the input "ab""c"d yields ab"c in out and leaves
  // d in text.
  while (!text.empty() && text.front() == '"') {
    text.remove_prefix(1);
    if (!first) out.push_back('"');
    // '"' is never the trail byte of a double-byte character.
    const std::size_t q = text.find('"');
    // An unterminated quote takes the rest of the text as the cell's text.
    if (q == std::string_view::npos) {
      out.append(text);
      text = {};
    } else {
      out.append(text.substr(0, q));
      text.remove_prefix(q + 1);
    }
    first = false;
  }
}

}  // namespace

// '"' and ',' are never trail bytes of CP932.
bool EndsInQuotes(std::string_view line) {
  // A quote opens a cell only at its start, after a comma and any spaces or tabs: in a"b it is
  // plain text. In "a, the quote is still open at the end, so the result is true.
  bool fieldStart = true, quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"') {
        if (i + 1 < line.size() && line[i + 1] == '"')
          ++i;
        else
          quoted = false;
      }
    } else if (c == ',') {
      fieldStart = true;
    } else if (c == '"' && fieldStart) {
      quoted = true;
      fieldStart = false;
    } else if (c != ' ' && c != '\t') {
      fieldStart = false;
    }
  }
  return quoted;
}

void ReadQuoted(std::string& text, std::string& out) {
  std::string_view v(text);
  ReadQuotedView(v, out);
  // The view's shrinkage is exactly the number of bytes consumed, and these are dropped from the
  // front of text.
  text.erase(0, text.size() - v.size());
}

void SplitCsvLine(std::string_view line, std::vector<std::string>& fields) {
  // The strings of the list are reused from line to line: an import splits
  // every line of the file into the same list.
  std::size_t count = 0;
  std::string_view rest(line);
  std::string field;
  bool last = true;
  for (;;) {
    rest = sjis::Trim(rest);
    // An empty or blank line gives no fields, while a trailing comma gives a final empty field:
    // "a," splits into "a" and "".
    if (rest.empty() && last) break;
    // Spaces inside quotes are the cell's text; only those outside them go.
    ReadQuotedView(rest, field);
    rest = sjis::TrimLeft(rest);
    const std::size_t comma = rest.find(',');
    if (comma == std::string_view::npos) {
      field.append(sjis::TrimRight(rest));
      rest = {};
      last = true;
    } else {
      field.append(sjis::TrimRight(rest.substr(0, comma)));
      rest.remove_prefix(comma + 1);
      last = false;
    }
    if (count == fields.size()) fields.emplace_back();
    // assign reuses the capacity of the string already at this slot.
    fields[count++].assign(field);
  }
  fields.resize(count);
}

// Every call adds a new entry, so a repeated value is kept twice.
void AppendEntry(store::TvCard& list, std::string_view params, std::string_view v) {
  store::TCardRec e;
  e.Params = std::string(params);
  e.Values.push_back(v);
  list.push_back(std::move(e));
}

void SetNamePart(store::TAddrRec& card, std::size_t k, std::string_view v) {
  if (v.empty()) return;
  // Only the N entry without parameters is filled; it is padded with empty parts up to k and any
  // earlier value at k is overwritten.
  for (store::TCardRec& e : card.N) {
    if (!e.Params.empty()) continue;
    while (e.Values.size() <= k) e.Values.push_back(std::string_view());
    e.Values.Set(k, v);
    return;
  }
  store::TCardRec e;
  for (std::size_t i = 0; i < k; ++i) e.Values.push_back(std::string_view());
  e.Values.push_back(v);
  card.N.push_back(std::move(e));
}

void SetAdrPart(store::TAddrRec& card, std::string_view params, std::size_t k, std::string_view v) {
  if (v.empty()) return;
  for (store::TCardRec& e : card.Adr) {
    if (e.Params != params) continue;
    // An entry too short for k is padded to the full kAdrCount parts.
    if (e.Values.size() <= k)
      while (e.Values.size() < store::kAdrCount) e.Values.push_back(std::string_view());
    e.Values.Set(k, v);
    return;
  }
  store::TCardRec e;
  e.Params = std::string(params);
  // A new entry starts with all kAdrCount parts, empty except part k.
  std::vector<std::string_view> values(store::kAdrCount);
  values[k] = v;
  e.Values.Assign(values);  // packed once, not re-packed per value
  card.Adr.push_back(std::move(e));
}

void SetOtherPart(store::TAddrRec& card, std::string_view name, std::size_t k, std::string_view v) {
  if (v.empty()) return;
  for (store::TOtherRec& e : card.Other) {
    // Only an Other entry with this name and no parameters is filled; otherwise a new one is
    // appended.
    if (e.Name != name || !e.Params.empty()) continue;
    while (e.Values.size() <= k) e.Values.push_back(std::string_view());
    e.Values.Set(k, v);
    return;
  }
  store::TOtherRec e;
  e.Name = std::string(name);
  for (std::size_t i = 0; i < k; ++i) e.Values.push_back(std::string_view());
  e.Values.push_back(v);
  card.Other.push_back(std::move(e));
}

void ApplyTarget(store::TAddrRec& card, int target, const std::string& v) {
  switch (target) {
    case 2: card.PrefEmail = v; break;
    case 3: AppendEntry(card.FN, "", v); break;
    case 4: SetNamePart(card, 0, v); break;
    case 5: SetNamePart(card, 1, v); break;
    case 6: SetNamePart(card, 2, v); break;
    case 7: SetOtherPart(card, "TITLE", 0, v); break;
    case 8: AppendEntry(card.Note, "", v); break;
    case 9: card.NickName = v; break;
    case 10: case 11: case 12: case 13: case 14: case 15:
      // Targets 10 to 15 are WORK components 0 to 5 (target 12 becomes component 2); targets 21 to
      // 25 are HOME components 0 to 4.
      SetAdrPart(card, "WORK", static_cast<std::size_t>(target - 10), v);
      break;
    case 16: SetOtherPart(card, "ORG", 0, v); break;
    case 17: SetOtherPart(card, "ORG", 1, v); break;
    case 18: AppendEntry(card.Tel, "WORK", v); break;
    case 19: AppendEntry(card.Tel, "FAX", v); break;
    case 20: AppendEntry(card.Tel, "PHS", v); break;
    case 21: case 22: case 23: case 24: case 25:
      SetAdrPart(card, "HOME", static_cast<std::size_t>(target - 21), v);
      break;
    case 26: AppendEntry(card.Tel, "HOME", v); break;
    case 27: AppendEntry(card.Key, "", v); break;
    case 28: AppendEntry(card.URL, "", v); break;
    default: break;  // 0 "(Ignore)"; 1 is the group path
  }
}

// ---- what the CSV reader asks of a line ----

bool IsHeaderLine(const std::vector<MappingRow>& rows, const std::vector<std::string>& fields) {
  bool any = false;
  for (const MappingRow& row : rows) {
    // Rows mapped to 0 or to an unknown target are not checked; a checked row whose source column
    // is missing makes the line a non-header.
    if (row.TargetIndex <= 0 || row.TargetIndex >= kTargetCount) continue;
    if (row.Source < 0 || static_cast<std::size_t>(row.Source) >= fields.size()) return false;
    if (fields[static_cast<std::size_t>(row.Source)] != kTargetLabels[static_cast<std::size_t>(row.TargetIndex)])
      return false;
    any = true;
  }
  // At least one checked row must match, so a mapping with every row ignored never finds a header.
  return any;
}

void AppendGroupPath(const std::string& v, GroupPath& path) {
  std::size_t start = 0;
  while (start < v.size()) {
    const std::size_t bs = sjis::Find(v, "\\", start);
    // "A\B\C" becomes "A\", "B\" and "C"; a trailing backslash adds no empty level.
    const std::size_t end = bs == std::string::npos ? v.size() : bs + 1;
    // The separator stays on its name; naming the group drops it.
    path.push_back(v.substr(start, end - start));
    start = end;
  }
}

}  // namespace imp
