// AL-Mail32 and Datula address files: nested "GROUP " ... "END GROUP"
// blocks around record lines. One block reader for both; only a record
// line's meaning differs.
#include <deque>
#include <vector>

#include "import/CsvImportLogic.h"
#include "import/ImportReader.h"
#include "platform/Sjis.h"

namespace imp {

namespace {

// Deeper blocks stay in the group of the deepest allowed one: every level
// is a folder on disk, and a hostile file must not exhaust the path length.
constexpr std::size_t kMaxDepth = 32;

enum class LineKind { Group, End, Separator, Record };

LineKind Classify(std::string_view line, std::string& groupName) {
  const std::string up = sjis::Upper(line);
  if (up.compare(0, 6, "GROUP ") == 0) {
    groupName = std::string(sjis::Trim(line.substr(5)));
    return LineKind::Group;
  }
  if (up == "END GROUP") return LineKind::End;
  if (up == "SEPARATOR") return LineKind::Separator;
  return LineKind::Record;
}

std::string Trimmed(std::string_view s) { return std::string(sjis::Trim(s)); }

// An AL-Mail32 record: "label: addr, Name <addr>, addr (Name), ...", one
// card per address.
void AlmailRecord(std::string line, std::deque<ImportItem>& out) {
  // The label ends at the first single colon; "::" stands for ":".
  std::size_t colon = line.find(':');
  while (colon != std::string::npos && colon + 1 < line.size() && line[colon + 1] == ':') {
    line.erase(colon, 1);
    colon = line.find(':', colon + 1);
  }
  if (colon == std::string::npos) return;
  const std::string label = Trimmed(std::string_view(line).substr(0, colon));
  std::string list = Trimmed(std::string_view(line).substr(colon + 1));
  std::string quoted;
  while (!list.empty()) {
    ReadQuoted(list, quoted);
    std::size_t c = list.find(',');
    if (c == std::string::npos) c = list.size();
    const std::size_t o = list.find('(');
    if (o != std::string::npos && o < c) {
      const std::size_t close = list.find(')');
      c = close == std::string::npos ? list.size() : close + 1;
    }
    const std::string item = quoted + list.substr(0, c);
    list = c + 1 < list.size() ? Trimmed(std::string_view(list).substr(c + 1)) : std::string();

    store::CardPtr card = store::NewCard();
    std::string fn, note;
    const std::size_t lt = item.find('<');
    const std::size_t par = item.find('(');
    if (lt != std::string::npos) {
      const std::size_t gt = item.find('>', lt);
      card->PrefEmail =
          Trimmed(std::string_view(item).substr(lt + 1, gt == std::string::npos ? std::string::npos : gt - lt - 1));
      fn = Trimmed(std::string_view(item).substr(0, lt));
      note = label;
    } else if (par != std::string::npos) {
      const std::size_t close = item.find(')', par);
      card->PrefEmail = Trimmed(std::string_view(item).substr(0, par));
      fn = Trimmed(
          std::string_view(item).substr(par + 1, close == std::string::npos ? std::string::npos : close - par - 1));
      note = label;
    } else {
      card->PrefEmail = Trimmed(item);
      fn = label;
    }
    if (!fn.empty()) AppendEntry(card->FN, "", fn);
    if (!note.empty()) AppendEntry(card->Note, "", note);
    out.emplace_back().Card = std::move(card);
  }
}

// A Datula record: "name:address<TAB>...<TAB>note". The fields after the
// address go to the card the book holds (ImportItem::Later).
void DatulaRecord(const std::string& line, std::deque<ImportItem>& out) {
  const std::size_t colon = line.find(':');
  if (colon == std::string::npos || colon == 0) return;
  ImportItem& item = out.emplace_back();
  item.Card = store::NewCard();
  item.Later = store::NewCard();
  store::TAddrRec& later = *item.Later;
  std::string name = line.substr(0, colon);
  std::string_view rest(line);
  std::size_t p = colon + 1;  // what the next step drops: up to and with the separator
  for (int k = 1; !rest.empty(); ++k) {
    rest = sjis::Trim(rest.substr(std::min(p, rest.size())));
    const std::size_t tab = rest.find('\t');
    p = tab == std::string_view::npos ? 0 : tab + 1;
    const std::string field = tab == std::string_view::npos ? std::string() : std::string(rest.substr(0, tab));
    if (k == 1) {
      AppendEntry(item.Card->FN, "", name);
      item.Card->PrefEmail = Trimmed(field);
    } else if (k == 3) {
      AppendEntry(later.Tel, "WORK", field);
    } else if (k == 4) {
      name = field;
    } else if (k == 5) {
      store::TOtherRec org;
      org.Name = "ORG";
      org.Values.push_back(name);
      org.Values.push_back(field);
      later.Other.push_back(std::move(org));
    } else if (k == 7) {
      std::string note;
      for (std::size_t i = 0; i < rest.size(); ++i) {
        if (sjis::IsLead(rest[i]) && i + 1 < rest.size()) {
          note.append(rest.substr(i, 2));  // a trail byte may be '\\'
          ++i;
        } else if (rest[i] == '\\' && i + 1 < rest.size() && rest[i + 1] == 'n') {
          note += "\r\n";
          ++i;
        } else {
          note.push_back(rest[i]);
        }
      }
      AppendEntry(later.Note, "", note);
      break;
    }
  }
}

class BlockReader final : public ImportReader {
 public:
  explicit BlockReader(bool datula) : datula_(datula) {}

  OpenResult Open(const ReaderInput& in) override {
    file_.OpenView(in.Bytes, in.Wanted, in.Utf16);
    return OpenResult::Ready;
  }

  bool Next(ImportItem& item) override {
    while (pending_.empty()) {
      if (!file_.ReadLine(line_)) return false;
      // AL-Mail32 indents its lines; a Datula name may start with blanks.
      switch (Classify(datula_ ? std::string_view(line_) : sjis::TrimLeft(line_), name_)) {
        case LineKind::Group:
          // The top-level block is the run's root, so the path holds one
          // name fewer than the blocks open.
          if (path_.size() + 1 >= kMaxDepth) {
            ++ignored_;
            break;
          }
          path_.push_back(name_);
          pending_.emplace_back().Groups.push_back(path_);
          break;
        case LineKind::End:
          if (ignored_ > 0)
            --ignored_;
          else if (!path_.empty())
            path_.pop_back();
          // A stray "END GROUP" at the top level: the next top-level block
          // is the same "(New Imported)".
          break;
        case LineKind::Separator: break;
        case LineKind::Record:
          const std::size_t before = pending_.size();
          if (datula_)
            DatulaRecord(line_, pending_);
          else
            AlmailRecord(line_, pending_);
          for (std::size_t i = before; i < pending_.size(); ++i)
            if (!path_.empty()) pending_[i].Groups.push_back(path_);
          break;
      }
    }
    item = std::move(pending_.front());
    pending_.pop_front();
    return true;
  }

  Encoding Chosen() const override { return file_.Chosen(); }
  std::uint64_t Done() const override { return file_.BytesRead(); }
  std::uint64_t Total() const override { return file_.Size(); }

 private:
  bool datula_;
  ImportFile file_;
  std::string line_, name_;
  GroupPath path_;
  std::size_t ignored_ = 0;  // blocks opened beyond kMaxDepth
  std::deque<ImportItem> pending_;
};

}  // namespace

std::unique_ptr<ImportReader> MakeAlmailReader() { return std::make_unique<BlockReader>(false); }
std::unique_ptr<ImportReader> MakeDatulaReader() { return std::make_unique<BlockReader>(true); }

}  // namespace imp
