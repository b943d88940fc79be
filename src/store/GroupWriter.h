// Putting one group's address files in place beside other writers: each
// file is exchanged with the one under its name, and a file another program
// wrote meanwhile is merged and written again. Used by SaveGroup (Save.cpp)
// only; the order of its steps is what keeps cards from being lost.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "store/Book.h"

namespace store::save {

void ErrorBox(dlg::Dialogs* d, const std::string& text);
// The system's reason as the box's third line.
std::string Reason(int err);

// A save reads a group's files again when another program wrote them
// meanwhile; after this many rounds it gives up (and keeps what it merged).
inline constexpr int kMaxRounds = 3;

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

  // The job of the file of that name (made when first asked for).
  FileJob& Job(const std::string& name);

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
  void Finish(bool ok);

 private:
  // One Write: our new content under its temporary name, and where it goes.
  struct Attempt {
    Attempt(FileJob& j, bool empty, bool last, std::string p)
        : job(j), emptyOnly(empty), lastRound(last), path(std::move(p)) {}
    FileJob& job;
    bool emptyOnly;
    bool lastRound;
    std::string path;  // the file's CP932 path in the group's folder
    plat::AtomicFile file;
    std::vector<std::uint64_t> blocks;  // of the cards written
    std::string target;                 // disk path of the file to replace
    std::string temp;                   // disk path of ours, until it is in place
    std::optional<plat::fs::Stamp> ours;
    std::string backup;
    bool mergedFirst = false;  // a change was merged before ours went in
  };

  void Fail(const std::string& text) { ErrorBox(book_.Dialogs, text); }
  // The group remembers the file as it is now, by our hand.
  void Record(const FileJob& j) {
    if (j.expected) g_.NoteFile(j.name, *j.expected);
  }
  // Reads what another program wrote into memory; false when it could not
  // be read whole (then it must stay where it is).
  bool Merge(const std::string& diskPath, plat::fs::Stamp* stamp = nullptr);
  // Gives a complete file in the group's folder a new address-file name
  // ("<first>-2.bab", "-3", ...) that nobody else uses, and records it.
  bool PlaceBeside(const std::string& diskFile, const std::string& firstName);
  // Every card of the group with an address as the new content, noting the
  // hash of each block written.
  void WriteCards(plat::AtomicFile& f, std::vector<std::uint64_t>& blocks);

  // The steps of Write, in their order.
  bool WriteTemp(Attempt& a);
  bool TakeChange(Attempt& a, const std::optional<plat::fs::Stamp>& seen);
  Put CommitWithoutExchange(Attempt& a);
  Put KeepOurs(Attempt& a, bool changed);
  Put GiveBack(Attempt& a);
  void Placed(Attempt& a);

  TAllList& book_;
  TGrpList& g_;
  std::deque<FileJob> jobs_;  // references stay valid as jobs are added
  std::string buffer_;
};

}  // namespace store::save
