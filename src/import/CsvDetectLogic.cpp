#include "import/CsvDetectLogic.h"

#include <array>

namespace imp {

namespace {

// ',', ';', '\t' and '"' are never trail bytes of CP932, so these scans
// need not step over double-byte characters.
bool Blank(char c, char delim) { return c != delim && static_cast<unsigned char>(c) <= ' '; }

std::string_view TrimLeft(std::string_view s, char delim) {
  while (!s.empty() && Blank(s.front(), delim)) s.remove_prefix(1);
  return s;
}
std::string_view TrimRight(std::string_view s, char delim) {
  while (!s.empty() && Blank(s.back(), delim)) s.remove_suffix(1);
  return s;
}

bool LineBreak(char c) { return c == '\r' || c == '\n'; }

// find_first_of("\r\n") without a search of the set for every byte.
std::size_t FindBreak(std::string_view s, std::size_t from) {
  for (std::size_t i = from; i < s.size(); ++i)
    if (LineBreak(s[i])) return i;
  return std::string_view::npos;
}

// CR CR LF, CR LF, a lone CR or LF inside a cell: CR LF, as notes are held.
void NormalizeBreaks(std::string& s) {
  if (FindBreak(s, 0) == std::string_view::npos) return;
  std::string out;
  out.reserve(s.size() + 8);
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (!LineBreak(s[i])) {
      out.push_back(s[i]);
      continue;
    }
    if (s[i] == '\r' && s.compare(i, 3, "\r\r\n") == 0)
      i += 2;
    else if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
      ++i;
    out += "\r\n";
  }
  s.swap(out);
}

// Where a quoted-cell scan stands: a quote opens a cell only at its start.
struct QuoteState {
  bool fieldStart = true, quoted = false;
  // Feeds text[i]; may consume a doubled quote (moves i).
  void Feed(std::string_view text, std::size_t& i, char delim) {
    const char c = text[i];
    if (quoted) {
      if (c == '"') {
        if (i + 1 < text.size() && text[i + 1] == '"')
          ++i;
        else
          quoted = false;
      }
    } else if (c == delim) {
      fieldStart = true;
    } else if (c == '"' && fieldStart) {
      quoted = true;
      fieldStart = false;
    } else if (!Blank(c, delim)) {
      fieldStart = false;
    }
  }
};

}  // namespace

bool NextCsvRecord(std::string_view text, std::size_t& pos, char delim, std::string_view& record) {
  if (pos >= text.size()) return false;
  // Most records hold no quote before their line end: no scan byte by byte.
  std::size_t i = FindBreak(text, pos);
  if (i == std::string_view::npos) i = text.size();
  const std::size_t quote = text.substr(pos, i - pos).find('"');
  QuoteState q;
  if (quote != std::string_view::npos) {
    // The scan starts at the first quote: before it only a delimiter (or the
    // record's start) and blanks decide whether it opens a cell.
    i = pos + quote;
    std::size_t k = i;
    while (k > pos && Blank(text[k - 1], delim)) --k;
    q.fieldStart = k == pos || text[k - 1] == delim;
  }
  int breaks = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (LineBreak(c)) {
      if (!q.quoted) break;
      // One count per line end, whichever bytes make it.
      if ((i == pos || text[i - 1] != '\r') && ++breaks > kMaxQuotedBreaks) break;
      continue;
    }
    q.Feed(text, i, delim);
  }
  record = text.substr(pos, i - pos);
  if (i < text.size() && text[i] == '\r') {
    ++i;
    if (text.compare(i, 2, "\r\n") == 0)
      i += 2;
    else if (i < text.size() && text[i] == '\n')
      ++i;
  } else if (i < text.size()) {
    ++i;  // LF
  }
  pos = i;
  return true;
}

bool EndsInQuotes(std::string_view line, char delim) {
  QuoteState q;
  for (std::size_t i = 0; i < line.size(); ++i) q.Feed(line, i, delim);
  return q.quoted;
}

void SplitCsvFields(std::string_view record, char delim, std::vector<std::string>& fields) {
  std::size_t count = 0;
  const bool breaks = FindBreak(record, 0) != std::string_view::npos;
  std::string_view rest = TrimRight(record, delim);
  std::string field;
  bool last = true;
  for (;;) {
    rest = TrimLeft(rest, delim);
    if (rest.empty() && last) break;
    field.clear();
    // The quoted part: doubled quotes stand for one, quoted runs join.
    bool first = true;
    while (!rest.empty() && rest.front() == '"') {
      rest.remove_prefix(1);
      if (!first) field.push_back('"');
      const std::size_t q = rest.find('"');
      field.append(rest.substr(0, q));
      rest.remove_prefix(q == std::string_view::npos ? rest.size() : q + 1);
      first = false;
    }
    rest = TrimLeft(rest, delim);
    const std::size_t d = rest.find(delim);
    field.append(TrimRight(rest.substr(0, d), delim));
    last = d == std::string_view::npos;
    rest.remove_prefix(last ? rest.size() : d + 1);
    if (breaks) NormalizeBreaks(field);
    if (count == fields.size()) fields.emplace_back();
    fields[count++].swap(field);
  }
  fields.resize(count);
}

char DetectDelimiter(std::string_view text) {
  constexpr std::array<char, 3> kDelims = {',', ';', '\t'};
  constexpr std::size_t kRecords = 20;
  char best = ',';
  std::size_t bestAgree = 0, bestCount = 0;
  for (char d : kDelims) {
    std::size_t pos = 0, firstCount = 0, agree = 0, records = 0;
    std::string_view rec;
    while (records < kRecords && NextCsvRecord(text, pos, d, rec)) {
      if (TrimRight(rec, '\0').empty()) continue;
      QuoteState q;
      std::size_t n = 0;
      for (std::size_t i = 0; i < rec.size(); ++i) {
        if (!q.quoted && rec[i] == d) ++n;
        q.Feed(rec, i, d);
      }
      if (records++ == 0) firstCount = n;
      if (n == firstCount) ++agree;
    }
    if (firstCount == 0) continue;
    if (agree > bestAgree || (agree == bestAgree && firstCount > bestCount)) {
      best = d;
      bestAgree = agree;
      bestCount = firstCount;
    }
  }
  return best;
}

std::vector<std::vector<std::string>> FirstRecords(std::string_view text, char delim, std::size_t n) {
  std::vector<std::vector<std::string>> rows;
  std::size_t pos = 0;
  std::string_view rec;
  std::vector<std::string> cells;
  while (rows.size() < n && NextCsvRecord(text, pos, delim, rec)) {
    SplitCsvFields(rec, delim, cells);
    if (!cells.empty()) rows.push_back(cells);
  }
  return rows;
}

}  // namespace imp
