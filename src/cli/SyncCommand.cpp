// sync ROOT: every group paired in sync.ini, each with its collection;
// sync ROOT --group=PATH --url=URL --user=NAME: one group with one CardDAV
// collection, no saved settings needed. Both through the sync engine and the
// Qt Network client.
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliSupport.h"
#include "platform/FileSystem.h"
#include "platform/TextCodec.h"
#include "store/Save.h"
#include "sync/PasswordStore.h"
#include "sync/SyncEngine.h"
#include "sync/SyncSettings.h"
#include "sync/SyncState.h"
#include "ui/KeychainPasswordStore.h"
#include "ui/QtDavClient.h"

namespace cli {

namespace {

// When group, url and user are all empty, sync runs every pair set up in sync.ini; otherwise it
// runs this one group with this collection.
struct SyncArgs {
  std::string root, group, url, user, passwordFile;
  syncer::SyncOptions options;
};

// 0 when parsed; else the exit status of bad usage.
int ParseSync(const std::vector<std::string>& args, SyncArgs& a) {
  // Words not starting with "--" are positional. Options are matched by prefix, and a repeated
  // option overwrites the earlier one. Any other "--" word is bad usage, and parsing stops at the
  // first such word.
  std::vector<std::string> pos;
  for (const std::string& s : args) {
    auto value = [&s](const char* opt) {
      const std::string o = opt;
      return s.rfind(o, 0) == 0 ? s.substr(o.size()) : std::string();
    };
    if (s.rfind("--", 0) != 0) pos.push_back(s);
    else if (s.rfind("--group=", 0) == 0) a.group = value("--group=");
    else if (s.rfind("--url=", 0) == 0) a.url = value("--url=");
    else if (s.rfind("--user=", 0) == 0) a.user = value("--user=");
    else if (s.rfind("--password-file=", 0) == 0) a.passwordFile = value("--password-file=");
    else if (s == "--dry-run") a.options.DryRun = true;
    else if (s == "--force") a.options.Force = true;
    else if (s == "--conflict=local") a.options.Resolve = syncer::Choice::Local;
    else if (s == "--conflict=server") a.options.Resolve = syncer::Choice::Server;
    else return BadUsage("unknown option '" + s + "'");
  }
  // Exactly one ROOT: none, or a second one, is bad usage.
  if (pos.size() != 1) return BadUsage("sync needs one ROOT");
  a.root = pos[0];
  // Giving any one of the three options requires all three, and they are checked in the order
  // group, url, user.
  if (a.group.empty() && a.url.empty() && a.user.empty()) return 0;  // every group set up
  if (a.group.empty()) return BadUsage("sync needs --group=PATH with --url and --user");
  if (a.url.empty()) return BadUsage("sync needs --url=COLLECTION_URL");
  if (a.user.empty()) return BadUsage("sync needs --user=NAME");
  while (!a.group.empty() && a.group.back() == '/') a.group.pop_back();
  return 0;
}

// Asks on the terminal with echo off; nothing when there is none.
bool AskPassword(std::string& password) {
  // Needs both a controlling terminal and a terminal on standard input, so a run with input from a
  // pipe or file never prompts. The prompt and the reply use /dev/tty, not stdout, so they stay
  // out of the command's output.
  FILE* tty = std::fopen("/dev/tty", "r+");
  if (!tty || !::isatty(STDIN_FILENO)) {
    if (tty) std::fclose(tty);
    return false;
  }
  std::fputs("Password: ", tty);
  std::fflush(tty);
  termios old{};
  // Echo is turned off only when the terminal settings can be read, and the same saved settings
  // are restored after the read. TCSAFLUSH also drops any input typed before the prompt.
  const bool echoOff = ::tcgetattr(fileno(tty), &old) == 0;
  if (echoOff) {
    termios quiet = old;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    ::tcsetattr(fileno(tty), TCSAFLUSH, &quiet);
  }
  // A line longer than 1023 bytes is cut at that length by fgets.
  char buf[1024];
  const bool got = std::fgets(buf, sizeof buf, tty) != nullptr;
  if (echoOff) ::tcsetattr(fileno(tty), TCSAFLUSH, &old);
  // Moves to a new line, because the Enter key was not echoed.
  std::fputc('\n', tty);
  std::fclose(tty);
  if (!got) return false;
  password = buf;
  while (!password.empty() && (password.back() == '\n' || password.back() == '\r')) password.pop_back();
  return true;
}

}  // namespace

// 0 with what the user gave for this run (the file, else the environment),
// nothing when neither; else an exit status.
int GivenPassword(const std::string& passwordFile, std::optional<std::string>& given) {
  // The file wins over the environment, and only its first line is used, with a CR from a CR LF
  // file removed. An empty file or an empty variable still sets given to an empty string. With
  // neither, given is left as it was. Only a file that cannot be opened returns 1.
  if (!passwordFile.empty()) {
    std::ifstream in(passwordFile, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "q7addr-cli: cannot read the password file %s\n", passwordFile.c_str());
      return 1;
    }
    std::string password;
    std::getline(in, password);
    if (!password.empty() && password.back() == '\r') password.pop_back();
    given = password;
    return 0;
  }
  if (const char* env = std::getenv("Q7ADDR_DAV_PASSWORD")) given = std::string(env);
  return 0;
}

// Given password, then the secret store, then the terminal, once per account.
std::unique_ptr<syncer::PasswordFinder> TerminalPasswordFinder(std::optional<std::string> given) {
  // Static so the store outlives every finder that holds its address.
  static dav::KeychainPasswordStore store;
  return std::make_unique<syncer::PasswordFinder>(
      std::move(given), &store, [](const syncer::SyncAccount& acc, std::string& pw, bool& remember) {
        // The account line is printed only for a named account. The one-off account in Sync has an
        // empty Name, so only the prompt appears.
        remember = false;
        if (!acc.Name.empty()) std::fprintf(stderr, "account %s (%s)\n", acc.Name.c_str(), acc.User.c_str());
        return AskPassword(pw);
      });
}

// Prints the finder's own reason first, when it has one, and then returns 2 as bad usage.
int NoPassword(const syncer::PasswordFinder& f) {
  if (!f.Message().empty()) std::fprintf(stderr, "q7addr-cli: %s\n", f.Message().c_str());
  return BadUsage("no password: give --password-file=F or set Q7ADDR_DAV_PASSWORD");
}

namespace {

// Unlike PutListing, bad CP932 bytes are replaced here. This applies to values stored in the book:
// group paths, card names and local values.
std::string Utf8(const std::string& cp932) {
  std::string out;
  plat::text::Cp932ToUtf8(cp932, out, plat::text::BadCp932::Replace);
  return out;
}

// The whole summary is built first and written with one Put. The "moved" line appears only when
// its count is not zero. Server values, names and hrefs are printed as they are, not converted.
void PutSummary(const syncer::SyncSummary& s, bool dryRun) {
  std::string o;
  if (dryRun) o += "dry run: nothing was changed; this sync would do:\n";
  o += "sent: " + std::to_string(s.Sent) + "\n";
  o += "received: " + std::to_string(s.Received) + "\n";
  o += "merged: " + std::to_string(s.Merged) + "\n";
  if (s.Moved) o += "moved here from another group: " + std::to_string(s.Moved) + "\n";
  o += "deleted on the server: " + std::to_string(s.DeletedOnServer) + "\n";
  o += "deleted here: " + std::to_string(s.DeletedHere) + "\n";
  o += "conflicts: " + std::to_string(s.Conflicts.size()) + "\n";
  for (const syncer::CardConflict& c : s.Conflicts)
    o += "conflict: " + Utf8(c.Card) + "\t" + c.C.Property + "\there: " + Utf8(c.C.LocalValue) +
         "\tserver: " + c.C.ServerValue + "\n";
  for (const syncer::HeldCard& h : s.Held)
    o += "held locally with " + std::to_string(h.Replaced) + " characters replaced: " + Utf8(h.Card) + "\n";
  for (const syncer::UnkeyedCard& u : s.NotKeyable)
    o += "not kept here (" + u.Reason + "): " + u.Name + "\t" + u.Href + "\n";
  Put(o);
}

}  // namespace

// Does nothing when an application already exists. The new one belongs to the caller's pointer and
// ends when the caller returns. argc and argv are static because Qt requires them to stay valid
// for the life of the application object.
void EnsureQtApp(std::unique_ptr<QCoreApplication>& app) {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "q7addr-cli";
  static char* argv[] = {name, nullptr};
  app = std::make_unique<QCoreApplication>(argc, argv);
}

// Compares Root plus the path in book form plus "/" exactly with each group's Path. For example,
// Root "/b/" and "main/friends/" look for "/b/main/friends/". Level 0 is the top level, which
// never matches, so a path naming it gives null.
store::TGrpList* FindGroup(store::TAllList& book, const std::string& path) {
  std::string p = path;
  while (!p.empty() && p.back() == '/') p.pop_back();
  const std::string wanted = book.Root + plat::fs::FromDiskPath(p) + "/";
  for (const auto& g : book.Groups())
    if (g->Path == wanted && g->Node && g->Node->Level > 0) return g.get();
  return nullptr;
}

namespace {

// One group with one collection; false when the run failed or stopped.
bool SyncOne(store::TAllList& book, syncer::SyncState& state, store::TGrpList& group, const dav::DavAccount& account,
             const std::string& url, const syncer::SyncOptions& options) {
  // The engine writes local changes through SaveLocal, which saves this group's node. The summary
  // is printed before the result is checked, so a failed run still shows what it did.
  dav::QtDavClient client(account);
  syncer::SyncEngine engine(client, state, book, group, syncer::GroupKey(book, group), url);
  engine.SaveLocal = [&] { return store::SaveGroup(book, group.Node); };
  const syncer::SyncSummary s = engine.Run(options);
  PutSummary(s, options.DryRun);
  if (s.ok()) return true;
  std::fprintf(stderr, "q7addr-cli: %s\n", s.Message.c_str());
  if (s.Stop == syncer::SyncStop::Safety) std::fprintf(stderr, "q7addr-cli: use --force to sync anyway\n");
  return false;
}

// Every group paired for the book in sync.ini, in the order set up; a
// group that fails does not keep the others from syncing.
int SyncAll(store::TAllList& book, syncer::SyncState& state, const SyncArgs& a, syncer::PasswordFinder& passwords) {
  // Settings are looked up by book.Root, the form LoadBook gives. The trusted certificates are
  // collected once and passed to every pair's connection.
  const syncer::BookSyncSettings set = syncer::SyncSettingsFile(syncer::DefaultSyncSettingsPath()).Load(book.Root);
  if (set.Pairs.empty()) {
    std::fprintf(stderr, "q7addr-cli: no group of %s is set up to sync (see sync-pair)\n", a.root.c_str());
    return 1;
  }
  std::vector<dav::AcceptedCertificate> accepted;
  for (const syncer::TrustedCertificate& c : set.Certificates) accepted.push_back({c.Host, c.Sha256});
  bool ok = true;
  for (const syncer::SyncPair& p : set.Pairs) {
    Put("group: " + Utf8(p.Group) + "\n");
    const syncer::SyncAccount* acc = set.FindAccount(p.Account);
    store::TGrpList* group = FindGroup(book, plat::fs::ToDiskPath(p.Group));
    // A pair whose account or group is missing is reported and marks the run as failed, but the
    // remaining pairs still sync.
    if (!acc || !group) {
      std::fprintf(stderr, "q7addr-cli: %s: %s\n", Utf8(p.Group).c_str(),
                   acc ? "no such group in the book" : ("no account " + p.Account).c_str());
      ok = false;
      continue;
    }
    const std::optional<std::string> pw = passwords.Find(*acc);
    // Unlike a missing group, a missing password ends the whole run at once with status 2, and
    // later pairs are not tried.
    if (!pw) return NoPassword(passwords);
    // SyncOne comes first in the expression, so it still runs after an earlier failure; && would
    // otherwise skip it.
    ok = SyncOne(book, state, *group, dav::DavAccount{acc->Url, acc->User, *pw, 30000, accepted}, p.Url,
                 a.options) && ok;
  }
  return ok ? 0 : 1;
}

}  // namespace

// The password given for this run is read before Qt starts. In single-group mode the password is
// settled before the book is loaded, so a missing one ends with 2 and nothing is read from disk.
// The sync state is opened per book root and passed to every group synced.
int Sync(const std::vector<std::string>& args, int combine) {
  SyncArgs a;
  if (int bad = ParseSync(args, a)) return bad;
  std::optional<std::string> given;
  if (int st = GivenPassword(a.passwordFile, given)) return st;
  std::unique_ptr<QCoreApplication> app;
  EnsureQtApp(app);
  auto passwords = TerminalPasswordFinder(given);
  std::optional<std::string> password;
  // The finder is asked with an account made only from --url and --user, so an account's name
  // plays no part here.
  if (!a.group.empty() && !(password = passwords->Find({{}, a.url, a.user}))) return NoPassword(*passwords);
  ConsoleDialogs d;
  store::TAllList book;
  book.AdrCompFlg = combine;
  if (!LoadBook(book, a.root, d)) return 1;
  std::string error;
  auto state = syncer::SyncState::Open(syncer::StatePath(syncer::DefaultStateFolder(), book.Root), error);
  if (!state) {
    std::fprintf(stderr, "q7addr-cli: %s\n", error.c_str());
    return 1;
  }
  if (a.group.empty()) return SyncAll(book, *state, a, *passwords);
  store::TGrpList* group = FindGroup(book, a.group);
  if (!group) {
    std::fprintf(stderr, "q7addr-cli: no group %s below %s\n", a.group.c_str(), a.root.c_str());
    return 1;
  }
  // The collection URL serves as both the account's address and the collection. No certificates
  // from sync.ini are accepted on this path.
  return SyncOne(book, *state, *group, dav::DavAccount{a.url, a.user, *password, 30000, {}}, a.url, a.options) ? 0
                                                                                                               : 1;
}

}  // namespace cli
