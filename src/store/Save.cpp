#include "store/Save.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <deque>
#include <optional>

#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/IoFault.h"
#include "platform/Sjis.h"

namespace store {

namespace {

std::string BaseName(const std::string& path) {
  const std::size_t p = path.rfind('/');
  return p == std::string::npos ? path : path.substr(p + 1);
}

void ErrorBox(dlg::Dialogs* d, const std::string& text) {
  if (d) d->MessageBox(text, dlg::BoxType::Error, {dlg::Button::Ok});
}

// The system's reason as the box's third line.
std::string Reason(int err) { return err ? "\r\n" + plat::fs::ErrorText(err) : std::string(); }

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

// A save reads a group's files again when another program wrote them
// meanwhile; after this many rounds it gives up (and keeps what it merged).
constexpr int kMaxRounds = 3;

// One address file of a group on its way to its new content, over the
// rounds of one save.
struct FileJob {
  std::string name;  // CP932, no folder
  // What the file must be for our content to replace it without a merge:
  // as last read or written (none: no file of this name was known).
  std::optional<plat::fs::Stamp> expected;
  bool backupMade = false;  // the content before this save is the ".bak"
  // Outside versions met in later rounds: merged into memory, so they go
  // once a round has put their cards back on disk.
  std::vector<std::string> merged;
  std::string target;  // disk path, once written
};

enum class Put { Placed, Merged, Failed };

class GroupWriter {
 public:
  GroupWriter(TAllList& book, TGrpList& g) : book_(book), g_(g) {}

  FileJob& Job(const std::string& name) {
    for (auto& j : jobs_)
      if (j.name == name) return j;
    FileJob& j = jobs_.emplace_back();
    j.name = name;
    if (const TGrpList::FileState* f = g_.FindFile(name)) j.expected = f->stamp;
    return j;
  }

  // Writes the group's cards (or nothing) as the file's new content. A file
  // that differs from what was expected was written by another program since
  // the group last saw it: its cards are merged (Merged; the caller writes
  // again). In the last round ours stays in place whatever came out (its
  // cards are merged and go into the file beside, see WriteBeside), so that
  // the first file never ends up holding a version that lacks the user's
  // changes.
  Put Write(FileJob& job, bool emptyOnly, bool lastRound);
  // Writes every card of the group into a new address file beside the
  // others (a name nobody else writes), for when another program kept
  // writing the first file: on disk the files together then hold what
  // memory holds, and the next save makes them one again.
  bool WriteBeside(const std::string& firstName);

  // Blocks of the group's cards as the last write of its first file put them.
  std::vector<std::uint64_t> written;

  // Outside versions merged on the way go once their cards are on disk.
  // When the save failed before that, the latest of each file is kept as an
  // address file of its own (the loader merges it), never thrown away. The
  // group remembers every file as it is left.
  void Finish(bool ok) {
    std::vector<std::pair<std::string, std::string>> keep;  // file, the name it belongs to
    for (auto& j : jobs_) {
      if (!ok && !j.merged.empty()) {
        keep.emplace_back(j.merged.back(), j.name);
        j.merged.pop_back();
      }
      for (const std::string& m : j.merged) ::unlink(m.c_str());
      j.merged.clear();
      Record(j);
    }
    // (A file that cannot be given a name stays under its temporary one.)
    for (const auto& [file, name] : keep) (void)PlaceBeside(file, name);
  }

 private:
  void Fail(const std::string& text) { ErrorBox(book_.Dialogs, text); }

  // The group remembers the file as it is now, by our hand.
  void Record(const FileJob& j) {
    if (j.expected) g_.NoteFile(j.name, *j.expected);
  }

  // Reads what another program wrote into memory; false when it could not
  // be read whole (then it must stay where it is).
  bool Merge(const std::string& diskPath, plat::fs::Stamp* stamp = nullptr) {
    const bool ok = MergeGroupFile(book_, g_, diskPath, stamp);
    book_.CurGroup = &g_;
    return ok;
  }

  // Gives a complete file in the group's folder a new address-file name
  // ("<first>-2.bab", "-3", ...) that nobody else uses, and records it.
  bool PlaceBeside(const std::string& diskFile, const std::string& firstName) {
    const std::size_t dot = firstName.rfind('.');
    const std::string stem = dot == std::string::npos ? firstName : firstName.substr(0, dot);
    for (int k = 2; k < 1000; ++k) {
      const std::string name = stem + "-" + std::to_string(k) + ".bab";
      const int err = plat::RenameNoReplace(diskFile, plat::fs::ToDiskPath(g_.Path + name));
      if (err == EEXIST) continue;
      if (err != 0) return false;
      FileJob& j = Job(name);
      j.expected = plat::fs::StampOfDisk(plat::fs::ToDiskPath(g_.Path + name));
      Record(j);
      return true;
    }
    return false;
  }

  // Every card of the group with an address as the new content, noting the
  // hash of each block written.
  void WriteCards(plat::AtomicFile& f, std::vector<std::uint64_t>& blocks) {
    for (const TAddrRec* c : g_.Cards()) {
      buffer_.clear();
      AppendCardBytes(buffer_, *c);
      if (buffer_.empty()) continue;  // no address: not written
      blocks.push_back(BlockHash(buffer_));
      f.Out().Write(buffer_);
    }
  }

  TAllList& book_;
  TGrpList& g_;
  std::deque<FileJob> jobs_;  // references stay valid as jobs are added
  std::string buffer_;
};

bool GroupWriter::WriteBeside(const std::string& firstName) {
  plat::AtomicFile f;
  const std::string diskPath = plat::fs::ToDiskPath(g_.Path + firstName);
  if (!f.Create(diskPath)) {
    Fail(firstName + "\r\nFile create error" + Reason(f.Error()));
    return false;
  }
  std::vector<std::uint64_t> blocks;
  WriteCards(f, blocks);
  if (!f.Prepare()) {
    Fail(g_.Path + firstName + "\r\nFile create error" + Reason(f.Error()));
    return false;
  }
  if (!PlaceBeside(f.TempPath(), firstName)) {
    Fail(firstName + "\r\nFile create error" + Reason(errno));
    return false;
  }
  f.Release();
  plat::SyncFolderOf(diskPath);
  // Both files' blocks are the group's: the first still holds an earlier
  // form of some cards, which a merge must not take for new.
  written.insert(written.end(), blocks.begin(), blocks.end());
  return true;
}

Put GroupWriter::Write(FileJob& job, bool emptyOnly, bool lastRound) {
  const std::string path = g_.Path + job.name;
  if (plat::fs::DirExists(path)) {
    Fail(job.name + "\r\nFile create error" + Reason(EISDIR));
    return Put::Failed;
  }
  plat::AtomicFile f;
  if (!f.Create(plat::fs::ToDiskPath(path))) {
    Fail(job.name + "\r\nFile create error" + Reason(f.Error()));
    return Put::Failed;
  }
  std::vector<std::uint64_t> blocks;
  if (!emptyOnly) WriteCards(f, blocks);
  if (!f.Prepare()) {
    Fail((f.FailedStep() == plat::AtomicFile::Step::Create ? job.name : path) + "\r\nFile create error" +
         Reason(f.Error()));
    return Put::Failed;
  }
  const std::string target = f.TargetPath();
  const std::string temp = f.TempPath();
  job.target = target;
  const std::optional<plat::fs::Stamp> ours = plat::fs::StampOfDisk(temp);
  // Beside the name the group knows (a linked file keeps its backup here).
  const std::string backup = BackupPath(plat::fs::ToDiskPath(path));

  auto placed = [&] {
    job.expected = ours;
    if (!emptyOnly) {
      // Known at once: a version another program builds on this one must
      // not bring these blocks in as new.
      written = blocks;
      g_.SetBlocks(blocks, true);
    }
    if (ours && ours->mtimeNs > g_.FileAge) g_.FileAge = ours->mtimeNs;
    Record(job);
    plat::SyncFolderOf(target);
  };

  // Compared just before ours goes in place as well, so that another
  // program's change made while ours was written is merged first and the
  // file never shows, even for a moment, a content that lacks it (a program
  // that reads it then would build on that).
  // Merges the file under the name when it differs from what is expected;
  // false when it could not be read.
  auto takeChange = [&](const std::optional<plat::fs::Stamp>& seen) {
    plat::fs::Stamp read{};
    if (seen && !Merge(target, &read)) {
      Fail(path + "\r\nFile open error");
      return false;
    }
    job.expected = seen ? std::optional<plat::fs::Stamp>(read) : std::nullopt;
    Record(job);
    return true;
  };
  const std::optional<plat::fs::Stamp> now = plat::fs::StampOfDisk(target);
  bool mergedFirst = false;
  if (now != job.expected) {
    if (!takeChange(now)) return Put::Failed;
    if (!lastRound) return Put::Merged;
    mergedFirst = now.has_value();
  }

  // A new file takes its name only if nobody made one meanwhile.
  int err = 0;
  if (!now) {
    err = plat::RenameNoReplace(temp, target);
    if (err == 0) {
      f.Release();
      placed();
      return Put::Placed;
    }
  }
  if (err == 0 || err == EEXIST) err = plat::ExchangePaths(temp, target);

  if (err != 0 && plat::RenameUnsupported(err)) {
    // No exchange on this file system: compare once more, right before the
    // rename, which is as close as it gets.
    const std::optional<plat::fs::Stamp> last = plat::fs::StampOfDisk(target);
    if (last != job.expected) return takeChange(last) ? Put::Merged : Put::Failed;
    if (!f.Commit(job.backupMade ? std::string() : backup)) {
      const std::string why = Reason(f.Error());
      Fail(f.FailedStep() == plat::AtomicFile::Step::Link ? job.name + "\r\nCan not delete old file." + why
                                                           : job.name + "\r\nFile create error" + why);
      return Put::Failed;
    }
    job.backupMade = true;
    placed();
    return mergedFirst ? Put::Merged : Put::Placed;
  }
  if (err != 0) {
    Fail(job.name + "\r\nFile create error" + Reason(err));
    return Put::Failed;
  }

  // Our content is in place; what was there lies under the temporary name.
  f.Release();
  const std::string old = temp;
  auto putBack = [&] {
    // The file as it was goes back under its name, ours goes.
    if (plat::ExchangePaths(old, target) == 0) ::unlink(old.c_str());
  };
  const std::optional<plat::fs::Stamp> was = plat::fs::StampOfDisk(old);
  if (was == job.expected || lastRound) {
    // In the last round a file written meanwhile is merged and kept until
    // the file beside holds its cards (or becomes the backup).
    const bool changed = was != job.expected;
    if (changed && !Merge(old)) {
      putBack();
      Fail(path + "\r\nFile open error");
      return Put::Failed;
    }
    if (!job.backupMade) {
      if (plat::io::Fault(plat::io::Op::Rename, backup) != 0 || ::rename(old.c_str(), backup.c_str()) != 0) {
        const int e = errno;
        putBack();
        Fail(job.name + "\r\nCan not delete old file." + Reason(e));
        return Put::Failed;
      }
      job.backupMade = true;
    } else if (changed) {
      job.merged.push_back(old);
    } else {
      ::unlink(old.c_str());  // our own content of the round before
    }
    placed();
    return changed || mergedFirst ? Put::Merged : Put::Placed;
  }

  // Another program wrote the file between the last look and the exchange.
  // Its file goes back at once (ours lacks its cards, and a program that
  // read the file now would build on that); then its cards are merged and
  // the next round writes again.
  if (plat::ExchangePaths(old, target) != 0) {
    // It cannot go back: ours stays, and theirs is kept until a later
    // round has written its cards.
    if (!Merge(old)) {
      Fail(path + "\r\nFile open error");
      job.merged.push_back(old);
      return Put::Failed;
    }
    job.merged.push_back(old);
    placed();
    return Put::Merged;
  }
  // What came back out is ours, unless yet another write replaced it: then
  // that file is merged too and kept until its cards are written.
  if (plat::fs::StampOfDisk(old) == ours) {
    ::unlink(old.c_str());
  } else {
    (void)Merge(old);
    job.merged.push_back(old);
  }
  plat::fs::Stamp read{};
  if (!Merge(target, &read)) {
    Fail(path + "\r\nFile open error");
    return Put::Failed;
  }
  job.expected = read;
  Record(job);
  return Put::Merged;
}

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
  if (changed) {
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
  }

  // One writer of this program per book at a time; the mail client takes no
  // such lock, which the comparison after each exchange covers.
  plat::FolderLock lock;
  const std::string lockDir = plat::fs::ToDiskPath(book.Root.empty() ? g.Path : book.Root);
  if (lock.Acquire(lockDir, book.LockWaitMs) == plat::FolderLock::Result::Busy) {
    book.Message(book.Root + "\r\nThe address book is being saved by another window or command. Try again.",
                 dlg::BoxType::Error, {dlg::Button::Ok});
    return false;
  }

  bool ok = true;
  {
    plat::IniFile ini(g.Path + "Group.ini");
    if (ini.ReadString("Settings", "NickName", "") != g.NickName) {
      ini.WriteString("Settings", "NickName", g.NickName);
      if (!ini.UpdateFile()) {
        // A nickname that did not reach the disk must not count as saved.
        ErrorBox(book.Dialogs, g.Path + "Group.ini\r\nFile create error");
        ok = false;
      }
    }
  }

  GroupWriter writer(book, g);
  bool merged = true;
  std::string first;
  for (int round = 0; round < kMaxRounds && merged && ok; ++round) {
    merged = false;
    const bool last = round + 1 == kMaxRounds;
    // Listed again unless nothing happened since the check's listing.
    if ((round > 0 || changed) && !ListForSave(book, g, files)) {
      ok = false;
      break;
    }
    first = files.empty() ? ZenToHan(node->Caption) + ".bab" : files.front().name;
    const Put p = writer.Write(writer.Job(first), false, last);
    // The other files are emptied only once all cards stand in the first.
    if (p == Put::Failed) {
      ok = false;
      break;
    }
    merged = p == Put::Merged;
    for (const auto& e : files) {
      if (e.name == first || e.size == 0) continue;
      const Put q = writer.Write(writer.Job(e.name), true, last);
      if (q == Put::Failed) {
        ok = false;
        break;
      }
      if (q == Put::Merged) merged = true;
    }
  }
  // Still written to after the last round: what that round merged goes
  // into a file of its own rather than a fourth race for the first one.
  if (ok && merged) ok = writer.WriteBeside(first);
  writer.Finish(ok);
  if (ok) {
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
