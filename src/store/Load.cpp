// Loading the book from its folder: the walk that makes a group of every
// subfolder, reading each group's address files, and merging a file again.
#include "store/Book.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/IniFile.h"

namespace store {

namespace {

// What the walk skipped, told in one message after loading.
struct LoadProblems {
  struct Item {
    std::string path;
    std::string phrase;
  };
  std::vector<Item> items;
  bool tooDeepNoted = false;

  void Add(std::string path, std::string phrase) { items.push_back({std::move(path), std::move(phrase)}); }
  void AddOnce(std::string path, std::string phrase) {
    for (const Item& i : items)
      if (i.path == path && i.phrase == phrase) return;
    Add(std::move(path), std::move(phrase));
  }

  void Report(const TAllList& book) const {
    if (items.empty()) return;
    constexpr std::size_t kShown = 10;
    std::string text = "Some folders or files of the address book were skipped:";
    for (std::size_t i = 0; i < items.size() && i < kShown; ++i) text += "\r\n" + items[i].path + "\r\n" + items[i].phrase;
    if (items.size() > kShown) text += "\r\n(" + std::to_string(items.size() - kShown) + " more)";
    book.Message(text, dlg::BoxType::Warning, {dlg::Button::Ok});
  }
};

// A name that is not CP932 text, with its bytes above 0x7F spelled out so
// the message itself stays readable.
std::string ShowName(const std::string& name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out.push_back(ch);
    } else {
      out += "\\x";
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    }
  }
  return out;
}

constexpr const char* kBadNamePhrase = "Name is neither UTF-8 nor Shift-JIS";
constexpr const char* kReadErrorPhrase = "Folder read error";

struct IdHash {
  std::size_t operator()(const plat::fs::FileId& id) const noexcept {
    return std::hash<std::uint64_t>()(id.ino * 1000003u ^ id.dev);
  }
};
using SeenFolders = std::unordered_set<plat::fs::FileId, IdHash>;

// Adds the new subfolders of one folder as groups. A folder already seen
// under another path (two links to one folder, a link back up the tree) is
// skipped, so that it is loaded and saved once.
void ScanOne(TAllList& book, TreeNode* parent, SeenFolders& seen, LoadProblems& problems) {
  const std::string folder = parent ? parent->Group->Path : book.Root;
  bool ok = true;
  const auto entries = plat::fs::List(folder, "*.*", plat::fs::Kind::Dirs, &ok);
  if (!ok && plat::fs::DirExists(folder)) problems.AddOnce(folder, kReadErrorPhrase);
  if (entries.empty()) return;
  if (parent && parent->Level + 1 >= kMaxLevels) {
    if (!problems.tooDeepNoted) {
      problems.Add(folder, "Folders nested more than " + std::to_string(kMaxLevels) + " levels deep are not loaded");
      problems.tooDeepNoted = true;
    }
    return;
  }
  for (const auto& e : entries) {
    if (e.badName) {
      problems.Add(folder + ShowName(e.name) + "/", kBadNamePhrase);
      continue;
    }
    std::string path;
    if (!parent) {
      const std::string ini = folder + e.name + "/Address.ini";
      if (plat::fs::FileExists(ini)) path = plat::IniFile(ini).ReadString("Settings", "Path", "");
    }
    if (path.empty()) path = folder + e.name + "/";
    if (book.HasGroupPath(path)) continue;
    if (const auto id = plat::fs::IdOf(path)) {
      if (!seen.insert(*id).second) continue;
    }
    TGrpList* g = book.NewGroup(path);
    book.Nodes.Add(parent, e.name, g);
  }
}

void ScanFolders(TAllList& book, LoadProblems& problems) {
  SeenFolders seen;
  if (const auto id = plat::fs::IdOf(book.Root)) seen.insert(*id);
  // Groups known from an earlier load keep their folders.
  for (const auto& g : book.Groups()) {
    if (const auto id = plat::fs::IdOf(g->Path)) seen.insert(*id);
  }
  // Depth first in tree order, with a stack of its own rather than the call
  // stack: children added by a scan are scanned before the following
  // siblings, and every node is scanned once.
  ScanOne(book, nullptr, seen, problems);
  const std::vector<TreeNode*>& roots = book.Nodes.Roots();
  std::vector<TreeNode*> stack(roots.rbegin(), roots.rend());
  while (!stack.empty()) {
    TreeNode* n = stack.back();
    stack.pop_back();
    if (!n->Group) continue;
    ScanOne(book, n, seen, problems);
    for (auto it = n->Children.rbegin(); it != n->Children.rend(); ++it) stack.push_back(*it);
  }
}

void LoadGroupFiles(TAllList& book, TreeNode* node, LoadProblems& problems) {
  if (!node || !node->Group) return;
  TGrpList& g = *node->Group;
  book.CurGroup = &g;
  const UseCardMemory inBook(book.Memory());  // the cards read here live in the book's arena
  g.NickName = plat::IniFile(g.Path + "Group.ini").ReadString("Settings", "NickName", "");
  bool whole = true;
  bool ok = true;
  const auto files = plat::fs::List(g.Path, "*.bab", plat::fs::Kind::Files, &ok);
  if (!ok && plat::fs::DirExists(g.Path)) {
    problems.AddOnce(g.Path, kReadErrorPhrase);
    whole = false;
  }
  std::vector<TGrpList::FileState> seen;
  book.CollectBlocks(true);
  for (const auto& e : files) {
    if (e.badName) {
      problems.Add(g.Path + ShowName(e.name), kBadNamePhrase);
      whole = false;
      continue;
    }
    const std::string path = g.Path + e.name;
    plat::fs::Stamp stamp = plat::fs::StampOf(e);
    const ReadResult r = ReadAddressFile(book, plat::fs::ToDiskPath(path), &stamp);
    if (r != ReadResult::Ok) {
      book.Message(path + "\r\nFile open error", dlg::BoxType::Error, {dlg::Button::Ok});
      whole = false;
    }
    seen.push_back({e.name, stamp});
    if (r != ReadResult::OpenError && stamp.mtimeNs > g.FileAge) g.FileAge = stamp.mtimeNs;
  }
  book.CollectBlocks(false);
  // After a partial read the blocks known before stay known: what was not
  // read is still on disk.
  g.SetBlocks(book.Collected(), !whole);
  g.Files = std::move(seen);
  g.Incomplete = !whole;
}

}  // namespace

void LoadTree(TAllList& book) {
  struct Ahead {
    TAllList& book;
    explicit Ahead(TAllList& b) : book(b) { book.PrepareMemoryAhead(true); }
    ~Ahead() { book.PrepareMemoryAhead(false); }
  } ahead(book);
  LoadProblems problems;
  ScanFolders(book, problems);
  book.Nodes.SortAll();
  const std::vector<TreeNode*> nodes = book.Nodes.InOrder();
  for (TreeNode* n : nodes) LoadGroupFiles(book, n, problems);
  problems.Report(book);
}

void LoadGroup(TAllList& book, TreeNode* node) {
  LoadProblems problems;
  LoadGroupFiles(book, node, problems);
  problems.Report(book);
}

bool MergeGroupFile(TAllList& book, TGrpList& group, const std::string& diskPath, plat::fs::Stamp* stamp) {
  book.CurGroup = &group;
  const UseCardMemory inBook(book.Memory());
  book.CollectBlocks(true);
  const ReadResult r = ReadAddressFile(book, diskPath, stamp);
  book.CollectBlocks(false);
  group.SetBlocks(book.Collected(), true);
  return r == ReadResult::Ok;
}

bool FileChanged(const TGrpList& group, const plat::fs::DirEntry& file) {
  const TGrpList::FileState* known = group.FindFile(file.name);
  return !known || !(known->stamp == plat::fs::StampOf(file));
}

}  // namespace store
