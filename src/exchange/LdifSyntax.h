// The line syntax of LDIF files, kept apart from what the attributes mean for
// a card (LdifMap.h). Lines are split and unfolded here; each attribute line
// is then parsed (base64 values) by libldap's ldif_parse_line2, and lines are
// written by its ldif_put_wrap. The library's own record reader is not used:
// it follows "include:" lines, and it knows only LF and CR LF line ends.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace exch {

// One attribute line: the type as written (options such as ";lang-ja"
// included) and the value's bytes, base64 already decoded.
struct LdifAttr {
  std::string Name;
  std::string Value;
};

struct LdifRecord {
  unsigned long Line = 0;  // the line number of its "dn:" line, from 1
  std::string Dn;
  std::vector<LdifAttr> Attrs;  // without dn, changetype and "-" lines
};

// What was left out while reading, and where.
struct LdifProblem {
  enum Kind {
    Malformed,  // a record with a line the syntax does not allow: skipped whole
    UrlValue,   // a "name:< URL" line: the line is skipped, the URL never opened
    NotAnEntry  // a change record (modify, delete, rename): skipped
  };
  Kind What;
  unsigned long Line;
};

class LdifRecordReader {
 public:
  // A UTF-8 byte-order mark in front is skipped.
  explicit LdifRecordReader(std::string_view bytes);
  // The next entry; false at the end. Records that cannot be read are
  // skipped, each with one problem appended (problems may be null).
  bool Next(LdifRecord& rec, std::vector<LdifProblem>* problems);
  std::size_t Offset() const { return pos_; }

 private:
  struct Logical {
    unsigned long Line;
    std::string Text;
  };
  bool Physical(std::string_view& line);
  bool Collect();
  bool Parse(LdifRecord& rec, std::vector<LdifProblem>* problems);
  std::string_view bytes_;
  std::size_t pos_ = 0;
  unsigned long line_ = 0;
  bool first_ = true;
  std::vector<Logical> logical_;
  std::string buf_;
};

// Appends one "name: value" line (or "name:: base64" when the value is not
// plain printable ASCII, starts with a space, ':' or '<', or ends with a
// space), folded as the library does (78 columns, a continuation line 78
// after its space); lines end in LF. An empty value writes nothing.
void AppendLdifLine(std::string& out, std::string_view name, std::string_view value);

}  // namespace exch
