#include "store/GroupWriter.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/IoFault.h"
#include "store/Save.h"

namespace store::save {

void ErrorBox(dlg::Dialogs* d, const std::string& text) {
  if (d) d->MessageBox(text, dlg::BoxType::Error, {dlg::Button::Ok});
}

std::string Reason(int err) { return err ? "\r\n" + plat::fs::ErrorText(err) : std::string(); }

FileJob& GroupWriter::Job(const std::string& name) {
  for (auto& j : jobs_)
    if (j.name == name) return j;
  FileJob& j = jobs_.emplace_back();
  j.name = name;
  if (const TGrpList::FileState* f = g_.FindFile(name)) j.expected = f->stamp;
  return j;
}

void GroupWriter::Finish(bool ok) {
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

bool GroupWriter::Merge(const std::string& diskPath, plat::fs::Stamp* stamp) {
  const bool ok = MergeGroupFile(book_, g_, diskPath, stamp);
  book_.CurGroup = &g_;
  return ok;
}

bool GroupWriter::PlaceBeside(const std::string& diskFile, const std::string& firstName) {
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

void GroupWriter::WriteCards(plat::AtomicFile& f, std::vector<std::uint64_t>& blocks) {
  for (const TAddrRec* c : g_.Cards()) {
    buffer_.clear();
    AppendCardBytes(buffer_, *c);
    if (buffer_.empty()) continue;  // no address: not written
    blocks.push_back(BlockHash(buffer_));
    f.Out().Write(buffer_);
  }
}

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
  Attempt a(job, emptyOnly, lastRound, g_.Path + job.name);
  if (!WriteTemp(a)) return Put::Failed;

  // Compared just before ours goes in place as well, so that another
  // program's change made while ours was written is merged first and the
  // file never shows, even for a moment, a content that lacks it (a program
  // that reads it then would build on that).
  const std::optional<plat::fs::Stamp> now = plat::fs::StampOfDisk(a.target);
  if (now != job.expected) {
    if (!TakeChange(a, now)) return Put::Failed;
    if (!lastRound) return Put::Merged;
    a.mergedFirst = now.has_value();
  }

  // A new file takes its name only if nobody made one meanwhile.
  int err = 0;
  if (!now) {
    err = plat::RenameNoReplace(a.temp, a.target);
    if (err == 0) {
      a.file.Release();
      Placed(a);
      return Put::Placed;
    }
  }
  if (err == 0 || err == EEXIST) err = plat::ExchangePaths(a.temp, a.target);

  if (err != 0 && plat::RenameUnsupported(err)) return CommitWithoutExchange(a);
  if (err != 0) {
    Fail(job.name + "\r\nFile create error" + Reason(err));
    return Put::Failed;
  }

  // Our content is in place; what was there lies under the temporary name.
  a.file.Release();
  const std::optional<plat::fs::Stamp> was = plat::fs::StampOfDisk(a.temp);
  if (was == job.expected || lastRound) return KeepOurs(a, was != job.expected);
  return GiveBack(a);
}

// Our content, complete and flushed, under a temporary name beside the file.
bool GroupWriter::WriteTemp(Attempt& a) {
  if (plat::fs::DirExists(a.path)) {
    Fail(a.job.name + "\r\nFile create error" + Reason(EISDIR));
    return false;
  }
  if (!a.file.Create(plat::fs::ToDiskPath(a.path))) {
    Fail(a.job.name + "\r\nFile create error" + Reason(a.file.Error()));
    return false;
  }
  if (!a.emptyOnly) WriteCards(a.file, a.blocks);
  if (!a.file.Prepare()) {
    Fail((a.file.FailedStep() == plat::AtomicFile::Step::Create ? a.job.name : a.path) + "\r\nFile create error" +
         Reason(a.file.Error()));
    return false;
  }
  a.target = a.file.TargetPath();
  a.temp = a.file.TempPath();
  a.job.target = a.target;
  a.ours = plat::fs::StampOfDisk(a.temp);
  // Beside the name the group knows (a linked file keeps its backup here).
  a.backup = BackupPath(plat::fs::ToDiskPath(a.path));
  return true;
}

// Ours is in place: the group knows the file and its blocks as written.
void GroupWriter::Placed(Attempt& a) {
  a.job.expected = a.ours;
  if (!a.emptyOnly) {
    // Known at once: a version another program builds on this one must
    // not bring these blocks in as new.
    written = a.blocks;
    g_.SetBlocks(a.blocks, true);
  }
  if (a.ours && a.ours->mtimeNs > g_.FileAge) g_.FileAge = a.ours->mtimeNs;
  Record(a.job);
  plat::SyncFolderOf(a.target);
}

// Merges the file under the name when it differs from what is expected;
// false when it could not be read.
bool GroupWriter::TakeChange(Attempt& a, const std::optional<plat::fs::Stamp>& seen) {
  plat::fs::Stamp read{};
  if (seen && !Merge(a.target, &read)) {
    Fail(a.path + "\r\nFile open error");
    return false;
  }
  a.job.expected = seen ? std::optional<plat::fs::Stamp>(read) : std::nullopt;
  Record(a.job);
  return true;
}

// No exchange on this file system: compare once more, right before the
// rename, which is as close as it gets.
Put GroupWriter::CommitWithoutExchange(Attempt& a) {
  const std::optional<plat::fs::Stamp> last = plat::fs::StampOfDisk(a.target);
  if (last != a.job.expected) return TakeChange(a, last) ? Put::Merged : Put::Failed;
  if (!a.file.Commit(a.job.backupMade ? std::string() : a.backup)) {
    const std::string why = Reason(a.file.Error());
    Fail(a.file.FailedStep() == plat::AtomicFile::Step::Link ? a.job.name + "\r\nCan not delete old file." + why
                                                             : a.job.name + "\r\nFile create error" + why);
    return Put::Failed;
  }
  a.job.backupMade = true;
  Placed(a);
  return a.mergedFirst ? Put::Merged : Put::Placed;
}

// Ours stays in place; what came out (under the temporary name) was the file
// as expected, or, in the last round, a file written meanwhile, which is
// merged and kept until the file beside holds its cards (or becomes the
// backup).
Put GroupWriter::KeepOurs(Attempt& a, bool changed) {
  const std::string& old = a.temp;
  auto putBack = [&] {
    // The file as it was goes back under its name, ours goes.
    if (plat::ExchangePaths(old, a.target) == 0) ::unlink(old.c_str());
  };
  if (changed && !Merge(old)) {
    putBack();
    Fail(a.path + "\r\nFile open error");
    return Put::Failed;
  }
  if (!a.job.backupMade) {
    if (plat::io::Fault(plat::io::Op::Rename, a.backup) != 0 || ::rename(old.c_str(), a.backup.c_str()) != 0) {
      const int e = errno;
      putBack();
      Fail(a.job.name + "\r\nCan not delete old file." + Reason(e));
      return Put::Failed;
    }
    a.job.backupMade = true;
  } else if (changed) {
    a.job.merged.push_back(old);
  } else {
    ::unlink(old.c_str());  // our own content of the round before
  }
  Placed(a);
  return changed || a.mergedFirst ? Put::Merged : Put::Placed;
}

// Another program wrote the file between the last look and the exchange.
// Its file goes back at once (ours lacks its cards, and a program that read
// the file now would build on that); then its cards are merged and the next
// round writes again.
Put GroupWriter::GiveBack(Attempt& a) {
  const std::string& old = a.temp;
  if (plat::ExchangePaths(old, a.target) != 0) {
    // It cannot go back: ours stays, and theirs is kept until a later
    // round has written its cards.
    if (!Merge(old)) {
      Fail(a.path + "\r\nFile open error");
      a.job.merged.push_back(old);
      return Put::Failed;
    }
    a.job.merged.push_back(old);
    Placed(a);
    return Put::Merged;
  }
  // What came back out is ours, unless yet another write replaced it: then
  // that file is merged too and kept until its cards are written.
  if (plat::fs::StampOfDisk(old) == a.ours) {
    ::unlink(old.c_str());
  } else {
    (void)Merge(old);
    a.job.merged.push_back(old);
  }
  plat::fs::Stamp read{};
  if (!Merge(a.target, &read)) {
    Fail(a.path + "\r\nFile open error");
    return Put::Failed;
  }
  a.job.expected = read;
  Record(a.job);
  return Put::Merged;
}

}  // namespace store::save
