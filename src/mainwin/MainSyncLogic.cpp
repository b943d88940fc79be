// The main window's "Sync": every group of the book paired in sync.ini.
#include "mainwin/MainFormLogic.h"
#include "sync/SyncRunLogic.h"
#include "sync/SyncSettings.h"

namespace mainwin {

void TQ7AdrMan::SyncClick() {
  if (!Book || !Host) return;
  std::optional<syncer::SyncServices> sv = Host->SyncServices();
  if (!sv || !sv->Passwords) return;
  // The engine reads and writes the groups on disk: what is only in memory
  // goes there first, and a group that could not be saved stops the sync.
  if (DataModified()) {
    SaveClick();
    if (DataModified()) return;  // SaveClick's status line says which group failed
  }
  const syncer::BookSyncSettings set = syncer::SyncSettingsFile(sv->SettingsPath).Load(Book->Root);
  syncer::TSyncRun run(dialogs_, *Book, set, *sv->Passwords, sv->Run);
  ShowStatus(run.Run());
  store::RecalcMarks(*Book);
  TblRedraw(-1);
}

}  // namespace mainwin
