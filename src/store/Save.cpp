// Saving: the save-file dialog, and SaveGroup's steps around the group
// writer (store/GroupWriter.h): the outside-change question, the lock, the
// nickname, the rounds of writing, and what the group knows afterwards.
#include "store/Save.h"

#include <array>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "store/GroupWriter.h"

namespace store {

namespace {

using save::ErrorBox;
using save::GroupWriter;
using save::Put;
using save::Reason;

std::string BaseName(const std::string& path) {
  const std::size_t p = path.rfind('/');
  return p == std::string::npos ? path : path.substr(p + 1);
}

}  // namespace

std::string BackupPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ".bak";
  return path.substr(0, dot) + ".bak";
}

bool TSaveDlg::SetNewFile(const std::string& filter) {
  Filter = filter;
  const std::size_t dot = filter.rfind('.');
  DefaultExt = dot == std::string::npos ? std::string() : filter.substr(dot + 1, 3);
  if (!dialogs_) return false;
  auto chosen = dialogs_->SaveFile(Filter, DefaultExt, FileName);
  if (!chosen) return false;
  FileName = *chosen;
  return true;
}

bool TSaveDlg::CreateFile() {
  if (!File.Create(plat::fs::ToDiskPath(FileName))) {
    ErrorBox(dialogs_, BaseName(FileName) + "\r\nFile create error" + Reason(File.Error()));
    return false;
  }
  return true;
}

bool TSaveDlg::Commit() {
  const std::string disk = plat::fs::ToDiskPath(FileName);
  if (File.Commit(KeepBackup ? BackupPath(disk) : std::string())) return true;
  const std::string why = Reason(File.Error());
  switch (File.FailedStep()) {
    case plat::AtomicFile::Step::Link:
      ErrorBox(dialogs_, BaseName(FileName) + "\r\nCan not delete old file." + why);
      break;
    case plat::AtomicFile::Step::Create:
    case plat::AtomicFile::Step::Rename:
      // The new file could not take its place (a folder in the way, say).
      ErrorBox(dialogs_, BaseName(FileName) + "\r\nFile create error" + why);
      break;
    default:
      ErrorBox(dialogs_, FileName + "\r\nFile create error" + why);
  }
  return false;
}

bool SaveGroupFile(TAllList& book, TGrpList& group, const std::string& path, bool emptyOnly) {
  TSaveDlg dlg(book.Dialogs);
  dlg.FileName = path;
  if (!dlg.CreateFile()) return false;
  if (!emptyOnly)
    for (const TAddrRec* c : group.Cards()) WriteCard(dlg.Out, *c);
  if (!dlg.Commit()) return false;
  if (const auto t = plat::fs::ModTimeNs(path)) group.FileAge = *t;
  return true;
}

namespace {

// The group's address files as listed now; false (with a message) when the
// folder cannot be listed whole or holds a file no name can be given to: a
// save must not miss a file it would leave out of its merge or overwrite.
bool ListForSave(TAllList& book, const TGrpList& g, std::vector<plat::fs::DirEntry>& files) {
  bool ok = true;
  files = plat::fs::List(g.Path, "*.bab", plat::fs::Kind::Files, &ok);
  if (!ok) {
    book.Message(g.Path + "\r\nFolder read error", dlg::BoxType::Error, {dlg::Button::Ok});
    return false;
  }
  for (const auto& e : files) {
    if (!e.badName) continue;
    book.Message(g.Path + "\r\nAn address file whose name is neither UTF-8 nor Shift-JIS is in the way",
                 dlg::BoxType::Error, {dlg::Button::Ok});
    return false;
  }
  return true;
}

// The group's files were changed on disk since it last read or wrote them:
// merge them first (Yes), overwrite them (Ignore) or do not save. False when
// the save stops here.
bool AnswerOutsideChange(TAllList& book, TreeNode* node, const std::vector<plat::fs::DirEntry>& files) {
  TGrpList& g = *node->Group;
  const std::string question = node->Caption + "\r\nGroup is modified by Q7\r\nAre you reload?";
  dlg::Button b;
  if (book.OutsideChangeAnswer) {
    b = *book.OutsideChangeAnswer;
    if (b == dlg::Button::Yes)
      book.Message(question + "\r\n(Yes: the changes made by another program are merged.)", dlg::BoxType::Information,
                   {dlg::Button::Ok});
  } else {
    b = book.Message(question, dlg::BoxType::Warning, {dlg::Button::Yes, dlg::Button::Cancel, dlg::Button::Ignore});
  }
  if (b == dlg::Button::Yes) {
    LoadGroup(book, node);
    if (g.Incomplete) return false;  // told by the load
  } else if (b == dlg::Button::Ignore) {
    // The user chose to overwrite these versions: they are what is expected.
    for (const auto& e : files) g.NoteFile(e.name, plat::fs::StampOf(e));
  } else {
    return false;
  }
  return true;
}

// Group.ini's nickname, when it changed; false when it could not be written.
bool WriteNickName(TAllList& book, const TGrpList& g) {
  plat::IniFile ini(g.Path + "Group.ini");
  if (ini.ReadString("Settings", "NickName", "") == g.NickName) return true;
  ini.WriteString("Settings", "NickName", g.NickName);
  if (ini.UpdateFile()) return true;
  // A nickname that did not reach the disk must not count as saved.
  ErrorBox(book.Dialogs, g.Path + "Group.ini\r\nFile create error");
  return false;
}

// One round: every card into the first file, then the others emptied.
Put WriteRound(GroupWriter& writer, const std::vector<plat::fs::DirEntry>& files, const std::string& first,
               bool last) {
  const Put p = writer.Write(writer.Job(first), false, last);
  // The other files are emptied only once all cards stand in the first.
  if (p == Put::Failed) return Put::Failed;
  bool merged = p == Put::Merged;
  for (const auto& e : files) {
    if (e.name == first || e.size == 0) continue;
    const Put q = writer.Write(writer.Job(e.name), true, last);
    if (q == Put::Failed) return Put::Failed;
    if (q == Put::Merged) merged = true;
  }
  return merged ? Put::Merged : Put::Placed;
}

// Rounds until one meets no change by another program, three at most; false
// when a step failed (told).
bool WriteRounds(TAllList& book, const TreeNode& node, GroupWriter& writer, std::vector<plat::fs::DirEntry>& files,
                 bool changed) {
  const TGrpList& g = *node.Group;
  bool merged = true;
  std::string first;
  for (int round = 0; round < save::kMaxRounds && merged; ++round) {
    const bool last = round + 1 == save::kMaxRounds;
    // Listed again unless nothing happened since the check's listing.
    if ((round > 0 || changed) && !ListForSave(book, g, files)) return false;
    first = files.empty() ? ZenToHan(node.Caption) + ".bab" : files.front().name;
    const Put p = WriteRound(writer, files, first, last);
    if (p == Put::Failed) return false;
    merged = p == Put::Merged;
  }
  // Still written to after the last round: what that round merged goes
  // into a file of its own rather than a fourth race for the first one.
  return !merged || writer.WriteBeside(first);
}

// After a whole save: the group is as written.
void NoteSaved(TGrpList& g, GroupWriter& writer) {
  g.Modified = false;
  g.SetBlocks(writer.written, false);
  // Files gone since are forgotten; those left are as we left them.
  std::vector<TGrpList::FileState> now;
  for (const auto& e : plat::fs::List(g.Path, "*.bab", plat::fs::Kind::Files)) {
    if (const TGrpList::FileState* f = g.FindFile(e.name)) now.push_back(*f);
  }
  g.Files = std::move(now);
  // Temporary files a killed save left behind are of no use now.
  plat::AtomicFile::RemoveLeftovers(plat::fs::ToDiskPath(g.Path));
}

}  // namespace

bool SaveGroup(TAllList& book, TreeNode* node) {
  if (!node || !node->Group) return false;
  TGrpList& g = *node->Group;
  if (g.Incomplete) {
    // Cards of the files that were not read would be lost.
    book.Message(g.Path + "\r\nNot saved: some of its address files could not be read. Reload when they can be.",
                 dlg::BoxType::Error, {dlg::Button::Ok});
    return false;
  }
  if (!plat::fs::DirExists(g.Path)) plat::fs::MakeDirs(g.Path);

  std::vector<plat::fs::DirEntry> files;
  if (!ListForSave(book, g, files)) return false;
  bool changed = false;
  for (const auto& e : files)
    if (FileChanged(g, e)) changed = true;
  if (changed && !AnswerOutsideChange(book, node, files)) return false;

  // One writer of this program per book at a time; the mail client takes no
  // such lock, which the comparison after each exchange covers.
  plat::FolderLock lock;
  const std::string lockDir = plat::fs::ToDiskPath(book.Root.empty() ? g.Path : book.Root);
  if (lock.Acquire(lockDir, book.LockWaitMs) == plat::FolderLock::Result::Busy) {
    book.Message(book.Root + "\r\nThe address book is being saved by another window or command. Try again.",
                 dlg::BoxType::Error, {dlg::Button::Ok});
    return false;
  }

  bool ok = WriteNickName(book, g);
  GroupWriter writer(book, g);
  if (ok) ok = WriteRounds(book, *node, writer, files, changed);
  writer.Finish(ok);
  if (ok) NoteSaved(g, writer);
  return ok;
}

namespace {

// Full-width letters, digits and signs, and their ASCII counterparts at the
// same positions.
constexpr std::string_view kHan = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!#$%&()-=^{}[]@";

constexpr std::array<unsigned, 77> MakeZen() {
  std::array<unsigned, 77> z{};
  std::size_t k = 0;
  for (unsigned c = 0x8260; c <= 0x8279; ++c) z[k++] = c;
  for (unsigned c = 0x8281; c <= 0x829A; ++c) z[k++] = c;
  for (unsigned c = 0x824F; c <= 0x8258; ++c) z[k++] = c;
  for (unsigned c : {0x8149u, 0x8194u, 0x8190u, 0x8193u, 0x8195u, 0x8169u, 0x816Au, 0x817Cu, 0x8181u, 0x814Fu,
                     0x816Fu, 0x8170u, 0x816Du, 0x816Eu, 0x8197u})
    z[k++] = c;
  return z;
}
constexpr std::array<unsigned, 77> kZen = MakeZen();
static_assert(kHan.size() == kZen.size());

}  // namespace

std::string ZenToHan(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (((c >= 0x80 && c <= 0x9F) || c >= 0xE0) && i + 1 < text.size()) {
      const unsigned code = (c << 8) | static_cast<unsigned char>(text[i + 1]);
      std::size_t k = 0;
      while (k < kZen.size() && kZen[k] != code) ++k;
      if (k < kZen.size()) {
        out.push_back(kHan[k]);
      } else {
        out.append(text, i, 2);
      }
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace store
