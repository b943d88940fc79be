// The LDIF reader of the import dialog ("&9) LDIF File", --template=8): one item per person
// entry, its lists (groupOfNames entries naming it) as groups below "(New
// Imported)"; the records left out are listed in the report in file order.
#include <algorithm>
#include <optional>

#include "exchange/LdifMap.h"
#include "import/CsvImportLogic.h"
#include "import/ImportReader.h"

namespace imp {

namespace {

// Why a record is listed in the report (after "line N : ").
constexpr const char* kLdifMalformed = "unreadable LDIF record, left out";
constexpr const char* kLdifUrlValue = "value given as a URL (:<), not read";
constexpr const char* kLdifNotAnEntry = "change record, not an entry: left out";

const char* Why(exch::LdifProblem::Kind k) {
  switch (k) {
    case exch::LdifProblem::Malformed: return kLdifMalformed;
    case exch::LdifProblem::UrlValue: return kLdifUrlValue;
    case exch::LdifProblem::NotAnEntry: return kLdifNotAnEntry;
  }
  return kLdifMalformed;
}

class LdifFileReader final : public ImportReader {
 public:
  OpenResult Open(const ReaderInput& in) override {
    bytes_ = in.Bytes;
    reader_.emplace(bytes_);
    held_ = reader_->Next(card_);
    // Read once here to tell an LDIF file from any other (a CSV file reads
    // as one malformed record); handed out by the first Next.
    if (!held_ && reader_->Groups().empty()) {
      problem_ = in.FileName + "\r\nNo LDIF entry (dn:) in this file.";
      return OpenResult::Refused;
    }
    return OpenResult::Ready;
  }

  std::string Problem() const override { return problem_; }

  bool Next(ImportItem& item) override {
    // Every list first, so that one naming no card of the file exists too.
    if (group_ < reader_->Groups().size()) {
      Path(reader_->Groups()[group_++], item.Groups.emplace_back());
      return true;
    }
    if (!held_) held_ = reader_->Next(card_);
    const std::vector<exch::LdifProblem>& problems = reader_->Report().Problems;
    // What was left out before the card, in file order.
    if (problem_at_ < problems.size() && (!held_ || problems[problem_at_].Line <= card_.Line)) {
      const exch::LdifProblem& p = problems[problem_at_++];
      item.SkipName = "line " + std::to_string(p.Line);
      item.SkipReason = Why(p.What);
      return true;
    }
    if (!held_) return false;
    held_ = false;
    item.Card = std::move(card_.Card);
    for (const std::string& g : card_.Groups) Path(g, item.Groups.emplace_back());
    return true;
  }

  // LDIF is UTF-8 whatever the dialog's choice.
  Encoding Chosen() const override { return Encoding::Utf8; }
  std::uint64_t Done() const override { return reader_ ? reader_->Offset() : 0; }
  std::uint64_t Total() const override { return bytes_.size(); }
  unsigned TickEvery() const override { return 256; }
  bool NamesCards() const override { return true; }

 private:
  // The lists' levels are joined by '/', the group paths' by '\' ('/' is
  // never a trail byte of a double-byte character).
  static void Path(std::string name, GroupPath& path) {
    std::replace(name.begin(), name.end(), '/', '\\');
    AppendGroupPath(name, path);
  }

  std::string_view bytes_;
  std::optional<exch::LdifReader> reader_;
  exch::LdifCard card_;
  bool held_ = false;
  std::size_t group_ = 0;
  std::size_t problem_at_ = 0;
  std::string problem_;
};

}  // namespace

std::unique_ptr<ImportReader> MakeLdifReader() { return std::make_unique<LdifFileReader>(); }

}  // namespace imp
