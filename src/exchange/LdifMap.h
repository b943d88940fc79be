// What LDIF entries mean for the program's card, both ways: the attributes
// mail programs write for a person (cn, givenName, sn, mail, the phone and
// postal attributes, the mozilla* extensions ...) and their lists as
// groupOfNames entries whose member lines name the cards.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "exchange/LdifSyntax.h"
#include "platform/TextFile.h"
#include "store/Book.h"
#include "store/Card.h"

namespace exch {

// One card as read from an LDIF file. Text is CP932; characters CP932
// cannot hold are plat::text::kLostChar until the importer reports them.
struct LdifCard {
  store::CardPtr Card;
  // The groups whose member lines name this card: paths below the top-level
  // folder, the levels joined by '/' ("friends/work"), CP932.
  std::vector<std::string> Groups;
  unsigned long Line = 0;  // its "dn:" line
};

struct LdifReport {
  std::vector<LdifProblem> Problems;  // in file order
  std::size_t SkippedRecords = 0;     // Malformed and NotAnEntry problems
  std::size_t UrlLines = 0;           // UrlValue problems
  // Characters CP932 cannot hold: in group names (they become '?') and, as
  // cards are read, in the cards (they stay kLostChar for the importer).
  std::size_t LostChars = 0;
};

// Reads the cards of an LDIF file one at a time. The group entries are read
// when the reader is made (a list may come before or after its members), so
// that Groups() and Report().Problems are complete from the start.
class LdifReader {
 public:
  explicit LdifReader(std::string_view bytes);
  // The next card (every entry that is not a group); false at the end.
  bool Next(LdifCard& card);
  // Every group the file names, in file order (one with no member too).
  const std::vector<std::string>& Groups() const { return groups_; }
  const LdifReport& Report() const { return report_; }
  // How far Next has read, for progress.
  std::size_t Offset() const { return records_.Offset(); }

 private:
  std::string_view bytes_;
  LdifRecordReader records_;
  LdifRecord rec_;
  std::vector<std::string> groups_;
  std::unordered_map<std::string, std::vector<std::string>> groupsOf_;  // by normalised member DN
  LdifReport report_;
};

// A DN as compared: ASCII letters lower-cased, blanks around the separators
// of its parts left out.
std::string NormalDn(std::string_view dn);

// The entry of one card (UTF-8, LF line ends) appended to out: dn
// "cn=NAME,mail=ADDRESS", the person object classes and the attributes.
// Returns the DN, as the member lines of its groups name it.
std::string AppendLdifCard(std::string& out, const store::TAddrRec& card);

// A group's entry: cn the path below the top level (CP932, levels joined by
// '/'), a member line per DN (as AppendLdifCard returned them).
void AppendLdifGroup(std::string& out, std::string_view path, const std::vector<std::string_view>& memberDns);

// The cards, then one groupOfNames entry per group below the top level that
// holds any of them (cn: the path below the top level joined by '/').
void WriteLdifFile(const store::TAllList& book, const std::vector<const store::TAddrRec*>& cards,
                   plat::TextWriter& out);

}  // namespace exch
