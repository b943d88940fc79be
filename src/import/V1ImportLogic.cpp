// The version-1 client's book folder and EdMax folders: one "*.adr" file
// per group, read by one folder reader each.
#include <algorithm>

#include "import/CsvImportLogic.h"
#include "import/ImportFormLogic.h"
#include "platform/Sjis.h"

namespace imp {

namespace {

constexpr std::size_t kGroupTextMax = 255;

std::string CutGroupText(std::string_view s) { return std::string(sjis::CutWidth(s, kGroupTextMax)); }

// Walks the address files of a folder: each file's group first, then what
// the derived reader makes of its lines.
class FolderReader : public ImportReader {
 public:
  OpenResult Open(const ReaderInput& in) override {
    folder_ = in.Folder;
    wanted_ = in.Wanted;
    files_ = AdrFiles(folder_);
    return files_.empty() ? Empty() : OpenResult::Ready;
  }

  bool Next(ImportItem& item) override {
    for (;;) {
      if (inFile_) {
        if (FileItem(item)) return true;
        inFile_ = false;
        file_.Close();
      }
      if (next_ >= files_.size()) return false;
      const std::string& name = files_[next_++];
      if (Hidden(name)) continue;
      base_ = name.substr(0, name.size() >= 4 ? name.size() - 4 : 0);
      if (base_.empty() || base_.front() == '.') {
        item.Error = "Group[" + base_ + "] is can not convert";
        return true;
      }
      // The group exists even when its file cannot be read. The file is
      // read by its own name: the group's caption may be cleaned or cut.
      item.Groups.push_back({base_});
      if (file_.Open(folder_ + base_ + ".adr", wanted_))
        inFile_ = true;
      else
        OpenFailed(item, file_.Problem());
      return true;
    }
  }

  Encoding Chosen() const override { return file_.Chosen(); }
  std::uint64_t Done() const override { return file_.BytesRead(); }
  std::uint64_t Total() const override { return file_.Size(); }

 protected:
  virtual OpenResult Empty() const = 0;
  virtual bool Hidden(const std::string& name) const = 0;
  virtual void OpenFailed(ImportItem& item, const char* why) const = 0;
  // The next item of the open file; false at its end.
  virtual bool FileItem(ImportItem& item) = 0;

  ImportFile file_;
  std::string base_;

 private:
  std::string folder_;
  Encoding wanted_ = Encoding::Auto;
  std::vector<std::string> files_;
  std::size_t next_ = 0;
  bool inFile_ = false;
};

// Version 1: "(nickname)" lines, then "address TAB name TAB remarks TAB
// nickname TAB URL TAB key" records; the remarks hold TEL:, FAX:, PHS:,
// ADR: and ZIP: markers.
class V1Reader final : public FolderReader {
 protected:
  // No run at all, as the design has it.
  OpenResult Empty() const override { return OpenResult::Nothing; }
  bool Hidden(const std::string&) const override { return false; }
  void OpenFailed(ImportItem& item, const char* why) const override {
    item.Error = "File \"" + base_ + ".adr\" " + why;
  }

  bool FileItem(ImportItem& item) override {
    std::string line;
    while (file_.ReadLine(line)) {
      if (!records_ && line.find('\t') == std::string::npos) {
        if (!line.empty() && line.front() == '(') {
          std::string nick = line.substr(1);
          if (!nick.empty() && nick.back() == ')') nick.pop_back();
          std::replace(nick.begin(), nick.end(), kLostChar, '?');
          item.Groups.push_back({base_});
          item.GroupNick = std::move(nick);
          return true;
        }
        continue;
      }
      records_ = true;
      if (store::CardPtr card = Record(line)) {
        item.Card = std::move(card);
        item.Groups.push_back({base_});
        return true;
      }
    }
    records_ = false;
    return false;
  }

 private:
  static store::CardPtr Record(const std::string& line);
  bool records_ = false;
};

store::CardPtr V1Reader::Record(const std::string& line) {
  std::string field[6];
  std::size_t start = 0;
  for (int i = 0; i < 6 && start <= line.size(); ++i) {
    const std::size_t tab = line.find('\t', start);
    const std::size_t end = tab == std::string::npos ? line.size() : tab;
    field[i] = line.substr(start, end - start);
    if (field[i] == ".") field[i].clear();
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  if (field[0].empty()) return nullptr;
  store::CardPtr card = store::NewCard();
  card->PrefEmail = field[0];
  if (!field[1].empty()) AppendEntry(card->FN, "", field[1]);
  std::string remarks = field[2];
  if (!field[3].empty()) card->NickName = field[3];
  if (!field[4].empty()) AppendEntry(card->URL, "", field[4]);
  if (!field[5].empty()) AppendEntry(card->Key, "", field[5]);
  const std::pair<const char*, const char*> tels[] = {{"TEL:", "WORK"}, {"FAX:", "FAX"}, {"PHS:", "PHS"}};
  for (const auto& [marker, params] : tels) {
    const std::string t = TakeMarker(remarks, marker);
    if (!t.empty()) AppendEntry(card->Tel, params, t);
  }
  const std::string adr = TakeMarker(remarks, "ADR:");
  const std::string zip = TakeMarker(remarks, "ZIP:");
  if (!adr.empty() || !zip.empty()) {
    store::TCardRec e;
    e.Params = "WORK";
    for (std::size_t i = 0; i < store::kAdrCount; ++i)
      e.Values.push_back(i == store::kAdrPostal ? zip : i == store::kAdrLocality ? adr : std::string());
    card->Adr.push_back(std::move(e));
  }
  if (!remarks.empty()) AppendEntry(card->Note, "", remarks);
  return card;
}

// EdMax: records of three lines (name TAB groups, address, note); the
// groups named on the first line are opened below the file's group.
class EdMaxReader final : public FolderReader {
 protected:
  OpenResult Empty() const override { return OpenResult::NothingDone; }
  // A name starting with "." is what a hidden file is here.
  bool Hidden(const std::string& name) const override { return !name.empty() && name.front() == '.'; }
  void OpenFailed(ImportItem& item, const char* why) const override {
    item.Error = base_ + "\r\n" + why;
    item.Failed = true;
  }

  bool FileItem(ImportItem& item) override {
    while (file_.ReadLine(l1_)) {
      if (!file_.ReadLine(l2_)) l2_.clear();
      if (!file_.ReadLine(l3_)) l3_.clear();
      std::string name = l1_, groups;
      const std::size_t tab = l1_.find('\t');
      if (tab != std::string::npos) {
        name = l1_.substr(0, tab);
        groups = CutGroupText(std::string_view(l1_).substr(tab));
      }
      if (name.empty() || l2_.empty() || l2_.front() == '\t') continue;
      item.Card = store::NewCard();
      item.Card->PrefEmail = l2_;
      AppendEntry(item.Card->FN, "", name);
      if (!l3_.empty()) AppendEntry(item.Card->Note, "", l3_);
      while (!groups.empty()) {
        std::size_t sep = groups.find('\t');
        if (sep == std::string::npos) sep = groups.find(' ');
        if (sep == 0) {
          groups.erase(0, 1);
          continue;
        }
        item.Groups.push_back({base_, groups.substr(0, sep)});
        groups = sep == std::string::npos ? std::string() : CutGroupText(std::string_view(groups).substr(sep + 1));
      }
      if (item.Groups.empty()) item.Groups.push_back({base_});
      return true;
    }
    return false;
  }

 private:
  std::string l1_, l2_, l3_;
};

}  // namespace

std::unique_ptr<ImportReader> MakeV1Reader() { return std::make_unique<V1Reader>(); }
std::unique_ptr<ImportReader> MakeEdMaxReader() { return std::make_unique<EdMaxReader>(); }

std::string TakeMarker(std::string& remarks, std::string_view marker) {
  const std::size_t at = sjis::Find(sjis::Upper(remarks), marker);
  if (at == std::string::npos) return {};
  std::string rest = remarks.substr(at + marker.size());
  remarks.erase(at);
  // The text runs up to the next marker: any three characters and a colon.
  const std::size_t colon = rest.find(':');
  if (colon != std::string::npos && colon + 1 > 3) {
    remarks += rest.substr(colon - 3);
    return rest.substr(0, colon - 3);
  }
  return rest;
}

}  // namespace imp
