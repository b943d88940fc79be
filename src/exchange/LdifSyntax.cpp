#include "exchange/LdifSyntax.h"

#include <lber.h>
#include <ldif.h>

#include <new>

#include "platform/Sjis.h"

namespace exch {

LdifRecordReader::LdifRecordReader(std::string_view bytes) : bytes_(bytes) {
  if (bytes_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
}

// One physical line without its end. Any of LF, CR LF, CR CR LF (as some
// exporters on another system write) and a lone CR ends a line once.
bool LdifRecordReader::Physical(std::string_view& line) {
  if (pos_ >= bytes_.size()) return false;
  std::size_t end = pos_;
  while (end < bytes_.size() && bytes_[end] != '\r' && bytes_[end] != '\n') ++end;
  line = bytes_.substr(pos_, end - pos_);
  const std::string_view rest = bytes_.substr(end);
  if (rest.substr(0, 3) == "\r\r\n")
    end += 3;
  else if (rest.substr(0, 2) == "\r\n")
    end += 2;
  else if (!rest.empty())
    end += 1;
  pos_ = end;
  ++line_;
  return true;
}

// The logical lines of the next record: leading blank lines skipped,
// folded lines joined (the one space that folds a line dropped), comments
// and their continuations left out. False at the end of the bytes.
bool LdifRecordReader::Collect() {
  logical_.clear();
  std::string_view line;
  bool inComment = false;
  while (Physical(line)) {
    if (line.empty()) {
      if (!logical_.empty()) return true;
      inComment = false;
      continue;
    }
    if (line.front() == ' ') {
      if (inComment) continue;
      // A folded line with nothing to continue: kept as a line of its own,
      // which no parse accepts.
      if (logical_.empty()) logical_.push_back(Logical{line_, std::string(line)});
      else logical_.back().Text.append(line.substr(1));
      continue;
    }
    inComment = line.front() == '#';
    if (!inComment) logical_.push_back(Logical{line_, std::string(line)});
  }
  return !logical_.empty();
}

namespace {

bool ValidType(std::string_view t) {
  if (t.empty()) return false;
  for (char c : t) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == ';' || c == '.' || c == '_';
    if (!ok) return false;
  }
  return true;
}

// A base64 value after its leading blanks: groups of four of the alphabet,
// '=' only as the padding of the last group.
bool Base64Text(std::string_view v) {
  std::size_t i = 0;
  while (i < v.size() && (v[i] == ' ' || (v[i] >= '\t' && v[i] <= '\r'))) ++i;
  v.remove_prefix(i);
  if (v.size() % 4 != 0) return false;
  for (std::size_t k = 0; k < v.size(); ++k) {
    const char c = v[k];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
                        c == '/';
    const bool pad = c == '=' && k + 2 >= v.size() && (k + 1 == v.size() || v[k + 1] == '=');
    if (!letter && !pad) return false;
  }
  return true;
}

}  // namespace

// The record's attribute lines; false when the record is to be skipped (its
// problem appended).
bool LdifRecordReader::Parse(LdifRecord& rec, std::vector<LdifProblem>* problems) {
  auto problem = [problems](LdifProblem::Kind k, unsigned long line) {
    if (problems) problems->push_back(LdifProblem{k, line});
  };
  rec = LdifRecord{};
  bool haveDn = false;
  for (const Logical& l : logical_) {
    if (l.Text == "-") continue;
    const std::size_t colon = l.Text.find(':');
    if (colon == std::string::npos || l.Text.find('\0') != std::string::npos) {
      problem(LdifProblem::Malformed, logical_.front().Line);
      return false;
    }
    // A value by URL would have the library open a local file: the line goes
    // before the library sees it.
    if (colon + 1 < l.Text.size() && l.Text[colon + 1] == '<') {
      problem(LdifProblem::UrlValue, l.Line);
      continue;
    }
    // The library reports a bad base64 character on standard error: such a
    // value is refused here first.
    if (colon + 1 < l.Text.size() && l.Text[colon + 1] == ':' && !Base64Text(l.Text.substr(colon + 2))) {
      problem(LdifProblem::Malformed, logical_.front().Line);
      return false;
    }
    buf_ = l.Text;
    berval type{}, value{};
    int freeval = 0;
    if (ldif_parse_line2(buf_.data(), &type, &value, &freeval) != 0 || freeval != 0 || !type.bv_val) {
      problem(LdifProblem::Malformed, logical_.front().Line);
      return false;
    }
    const std::string_view name(type.bv_val, type.bv_len);
    const std::string_view val = value.bv_val ? std::string_view(value.bv_val, value.bv_len) : std::string_view();
    if (!ValidType(name)) {
      problem(LdifProblem::Malformed, logical_.front().Line);
      return false;
    }
    if (!haveDn) {
      // The file's "version: 1" comes before the first entry.
      if (first_ && &l == &logical_.front() && sjis::EqualsIgnoreCase(name, "version")) continue;
      if (!sjis::EqualsIgnoreCase(name, "dn")) {
        problem(LdifProblem::Malformed, logical_.front().Line);
        return false;
      }
      haveDn = true;
      rec.Line = l.Line;
      rec.Dn.assign(val);
      continue;
    }
    if (sjis::EqualsIgnoreCase(name, "changetype")) {
      if (sjis::EqualsIgnoreCase(sjis::Trim(val), "add")) continue;
      problem(LdifProblem::NotAnEntry, rec.Line);
      return false;
    }
    rec.Attrs.push_back(LdifAttr{std::string(name), std::string(val)});
  }
  return haveDn;
}

bool LdifRecordReader::Next(LdifRecord& rec, std::vector<LdifProblem>* problems) {
  while (Collect()) {
    const bool ok = Parse(rec, problems);
    first_ = false;
    if (ok) return true;
  }
  return false;
}

namespace {

bool NeedsBase64(std::string_view v) {
  if (v.front() == ' ' || v.front() == ':' || v.front() == '<' || v.back() == ' ') return true;
  for (char c : v) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u > 0x7E) return true;
  }
  return false;
}

}  // namespace

void AppendLdifLine(std::string& out, std::string_view name, std::string_view value) {
  if (value.empty()) return;
  const std::string n(name), v(value);
  char* line = ldif_put_wrap(NeedsBase64(v) ? LDIF_PUT_BINARY : LDIF_PUT_TEXT, n.c_str(), v.data(), v.size(), 0);
  if (!line) throw std::bad_alloc();
  out += line;
  ber_memfree(line);
}

}  // namespace exch
