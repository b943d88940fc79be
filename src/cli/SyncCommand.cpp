// sync ROOT --group=PATH --url=URL --user=NAME: one group with one CardDAV
// collection, through the sync engine and the Qt Network client.
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "cli/CliSupport.h"
#include "platform/FileSystem.h"
#include "platform/TextCodec.h"
#include "store/Save.h"
#include "sync/SyncEngine.h"
#include "sync/SyncState.h"
#include "ui/QtDavClient.h"

namespace cli {

namespace {

struct SyncArgs {
  std::string root, group, url, user, passwordFile;
  syncer::SyncOptions options;
};

// 0 when parsed; else the exit status of bad usage.
int ParseSync(const std::vector<std::string>& args, SyncArgs& a) {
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
  if (pos.size() != 1) return BadUsage("sync needs one ROOT");
  a.root = pos[0];
  if (a.group.empty())
    return BadUsage("sync needs --group=PATH (syncing every group set up needs saved accounts, which the "
                    "command line does not read yet)");
  if (a.url.empty()) return BadUsage("sync needs --url=COLLECTION_URL");
  if (a.user.empty()) return BadUsage("sync needs --user=NAME");
  while (!a.group.empty() && a.group.back() == '/') a.group.pop_back();
  return 0;
}

// Asks on the terminal with echo off; nothing when there is none.
bool AskPassword(std::string& password) {
  FILE* tty = std::fopen("/dev/tty", "r+");
  if (!tty || !::isatty(STDIN_FILENO)) {
    if (tty) std::fclose(tty);
    return false;
  }
  std::fputs("Password: ", tty);
  std::fflush(tty);
  termios old{};
  const bool echoOff = ::tcgetattr(fileno(tty), &old) == 0;
  if (echoOff) {
    termios quiet = old;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    ::tcsetattr(fileno(tty), TCSAFLUSH, &quiet);
  }
  char buf[1024];
  const bool got = std::fgets(buf, sizeof buf, tty) != nullptr;
  if (echoOff) ::tcsetattr(fileno(tty), TCSAFLUSH, &old);
  std::fputc('\n', tty);
  std::fclose(tty);
  if (!got) return false;
  password = buf;
  while (!password.empty() && (password.back() == '\n' || password.back() == '\r')) password.pop_back();
  return true;
}

// 0 with the password; else an exit status.
int Password(const SyncArgs& a, std::string& password) {
  if (!a.passwordFile.empty()) {
    std::ifstream in(a.passwordFile, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "q7addr-cli: cannot read the password file %s\n", a.passwordFile.c_str());
      return 1;
    }
    std::getline(in, password);
    if (!password.empty() && password.back() == '\r') password.pop_back();
    return 0;
  }
  if (const char* env = std::getenv("Q7ADDR_DAV_PASSWORD")) {
    password = env;
    return 0;
  }
  if (AskPassword(password)) return 0;
  return BadUsage("no password: give --password-file=F or set Q7ADDR_DAV_PASSWORD");
}

std::string Utf8(const std::string& cp932) {
  std::string out;
  plat::text::Cp932ToUtf8(cp932, out, plat::text::BadCp932::Replace);
  return out;
}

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

int Sync(const std::vector<std::string>& args, int combine) {
  SyncArgs a;
  if (int bad = ParseSync(args, a)) return bad;
  std::string password;
  if (int st = Password(a, password)) return st;
  ConsoleDialogs d;
  store::TAllList book;
  book.AdrCompFlg = combine;
  if (!LoadBook(book, a.root, d)) return 1;
  const std::string wanted = book.Root + plat::fs::FromDiskPath(a.group) + "/";
  store::TGrpList* group = nullptr;
  for (const auto& g : book.Groups())
    if (g->Path == wanted && g->Node && g->Node->Level > 0) group = g.get();
  if (!group) {
    std::fprintf(stderr, "q7addr-cli: no group %s below %s\n", a.group.c_str(), a.root.c_str());
    return 1;
  }
  const std::string key = syncer::GroupKey(book, *group);
  std::string error;
  auto state = syncer::SyncState::Open(syncer::StatePath(syncer::DefaultStateFolder(), book.Root), error);
  if (!state) {
    std::fprintf(stderr, "q7addr-cli: %s\n", error.c_str());
    return 1;
  }
  std::unique_ptr<QCoreApplication> app;
  if (!QCoreApplication::instance()) {
    static int argc = 1;
    static char name[] = "q7addr-cli";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QCoreApplication>(argc, argv);
  }
  dav::QtDavClient client(dav::DavAccount{a.url, a.user, password, 30000, {}});
  syncer::SyncEngine engine(client, *state, book, *group, key, a.url);
  engine.SaveLocal = [&] { return store::SaveGroup(book, group->Node); };
  const syncer::SyncSummary s = engine.Run(a.options);
  PutSummary(s, a.options.DryRun);
  if (!s.ok()) {
    std::fprintf(stderr, "q7addr-cli: %s\n", s.Message.c_str());
    if (s.Stop == syncer::SyncStop::Safety) std::fprintf(stderr, "q7addr-cli: use --force to sync anyway\n");
    return 1;
  }
  return 0;
}

}  // namespace cli
