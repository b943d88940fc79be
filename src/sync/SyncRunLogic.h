// "Sync" from the window: every group of the open book paired in sync.ini,
// one after the other, with the user's answers in between, without Qt.
//
//   TSyncRun run(dialogs, book, settings, passwords, runGroup);
//   std::string status = run.Run();   // for the status bar
//
// `runGroup` syncs one group (the Qt layer: the Qt Network client, the
// engine, a progress window whose Cancel raises the client's cancel flag).
// A safety stop asks to go on and reruns the group with Force; conflicts
// are listed and the user keeps their side or the server's for that group
// (a rerun with Resolve), or leaves them for later. A wrong password is
// asked again once. Afterwards one box sums up every group.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Dialogs.h"
#include "store/Book.h"
#include "sync/PasswordStore.h"
#include "sync/SyncEngine.h"
#include "sync/SyncSettings.h"

namespace syncer {

struct SyncJob {
  const SyncPair* Pair = nullptr;
  const SyncAccount* Account = nullptr;
  store::TGrpList* Group = nullptr;
  std::string Password;
  std::vector<TrustedCertificate> Trusted;
};

// Syncs one group; `unauthorized` is set when the server refused the login.
using RunGroup = std::function<SyncSummary(const SyncJob& job, const SyncOptions& options, bool& unauthorized)>;

// What the window lends a sync from its main window: where the settings
// are, the passwords of this run, and the group runner.
struct SyncServices {
  std::string SettingsPath;
  PasswordFinder* Passwords = nullptr;
  RunGroup Run;
};

inline constexpr const char* kNothingPaired = "No group of this book is set up to sync. Set it up in Accounts.";
inline constexpr const char* kKeepMine = "Keep mine";
inline constexpr const char* kKeepServers = "Keep server's";

class TSyncRun {
 public:
  TSyncRun(dlg::Dialogs& d, store::TAllList& book, BookSyncSettings settings, PasswordFinder& passwords,
           RunGroup run);

  // Runs every pair; the status line ("Sync: 3 sent, 1 received" or why it failed).
  std::string Run();
  // What the summary box showed (CP932), for tests and the log.
  const std::string& SummaryText() const { return text_; }

 private:
  bool RunPair(const SyncPair& p, SyncSummary& total);
  SyncSummary Once(SyncJob& job, const SyncOptions& o);
  void Add(SyncSummary& total, const SyncSummary& s);
  std::string GroupName(const SyncPair& p) const;

  dlg::Dialogs& d_;
  store::TAllList& book_;
  BookSyncSettings settings_;
  PasswordFinder& passwords_;
  RunGroup run_;
  std::string text_;
  std::vector<std::string> failures_;
};

}  // namespace syncer
