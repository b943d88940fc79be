// sync-account and sync-pair: what `sync ROOT` reads from sync.ini, set up
// from a script. Passwords are never written here; see PasswordStore.h.
#include <QCoreApplication>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliSupport.h"
#include "platform/FileSystem.h"
#include "platform/TextCodec.h"
#include "sync/DavDiscovery.h"
#include "sync/PasswordStore.h"
#include "sync/SyncSettings.h"
#include "ui/QtDavClient.h"

namespace cli {

// From SyncCommand.cpp.
int GivenPassword(const std::string& passwordFile, std::optional<std::string>& given);
std::unique_ptr<syncer::PasswordFinder> TerminalPasswordFinder(std::optional<std::string> given);
int NoPassword(const syncer::PasswordFinder& f);
void EnsureQtApp(std::unique_ptr<QCoreApplication>& app);
store::TGrpList* FindGroup(store::TAllList& book, const std::string& path);

namespace {

// One set of fields for both commands; ParseSetup decides which options each command accepts.
struct SetupArgs {
  std::string root, name, url, user, group, account, passwordFile;
  bool list = false, remove = false;
};

// --name, --url, --user and --password-file are accepted by both commands. --group, --account and
// --remove are accepted only by sync-pair, and --list only by sync-account; anywhere else they are
// unknown options. A repeated option overwrites the earlier one.
int ParseSetup(const std::string& cmd, const std::vector<std::string>& args, SetupArgs& a) {
  std::vector<std::string> pos;
  for (const std::string& s : args) {
    auto opt = [&s](const char* o, std::string& into) {
      const std::string p = o;
      if (s.rfind(p, 0) != 0) return false;
      into = s.substr(p.size());
      return true;
    };
    if (s.rfind("--", 0) != 0) pos.push_back(s);
    else if (opt("--name=", a.name) || opt("--url=", a.url) || opt("--user=", a.user) ||
             opt("--password-file=", a.passwordFile) || (cmd == "sync-pair" && opt("--group=", a.group)) ||
             (cmd == "sync-pair" && opt("--account=", a.account))) continue;
    else if (s == "--list" && cmd == "sync-account") a.list = true;
    else if (s == "--remove" && cmd == "sync-pair") a.remove = true;
    else return BadUsage("unknown option '" + s + "'");
  }
  // Exactly one ROOT, as in sync.
  if (pos.size() != 1) return BadUsage(cmd + " needs one ROOT");
  a.root = pos[0];
  return 0;
}

// The book folder as the settings key it, the same form LoadBook gives.
bool BookRoot(const std::string& arg, int combine, store::TAllList& book) {
  ConsoleDialogs d;
  book.AdrCompFlg = combine;
  return LoadBook(book, arg, d);
}

// Returns 0 when written. Otherwise it prints the settings path in disk form and returns 1.
int Save(const syncer::SyncSettingsFile& file, const std::string& root, const syncer::BookSyncSettings& s) {
  if (file.Save(root, s)) return 0;
  std::fprintf(stderr, "q7addr-cli: cannot write %s\n", plat::fs::ToDiskPath(file.Path()).c_str());
  return 1;
}

// The address books of an account, found from its address (discovery).
int ListBooks(const syncer::SyncAccount& acc, const syncer::BookSyncSettings& s, const SetupArgs& a) {
  std::optional<std::string> given;
  if (int st = GivenPassword(a.passwordFile, given)) return st;
  std::unique_ptr<QCoreApplication> app;
  EnsureQtApp(app);
  auto passwords = TerminalPasswordFinder(given);
  const std::optional<std::string> pw = passwords->Find(acc);
  if (!pw) return NoPassword(*passwords);
  std::vector<dav::AcceptedCertificate> accepted;
  for (const syncer::TrustedCertificate& c : s.Certificates) accepted.push_back({c.Host, c.Sha256});
  dav::QtDavClient client(dav::DavAccount{acc.Url, acc.User, *pw, 30000, accepted});
  const auto found = dav::DiscoverAddressBooks(client, acc.Url);
  if (!found.ok()) {
    std::fprintf(stderr, "q7addr-cli: %s: %s %s\n", dav::StepName(found.error.step), found.error.message.c_str(),
                 found.error.detail.c_str());
    return 1;
  }
  std::string out;
  for (const dav::AddressBookInfo& b : found.value.books)
    out += client.Resolve(b.href).toString().toStdString() + "\t" + b.displayName + "\n";
  Put(out);
  return 0;
}

}  // namespace

// Checks run in this order: the name, then --list with no --url or --user, then both --url and
// --user when not listing. The book must load before the settings are read or written.
int SyncAccount(const std::vector<std::string>& args, int combine) {
  SetupArgs a;
  if (int bad = ParseSetup("sync-account", args, a)) return bad;
  if (a.name.empty()) return BadUsage("sync-account needs --name=NAME");
  if (a.list && (!a.url.empty() || !a.user.empty())) return BadUsage("--list takes only --name");
  if (!a.list && (a.url.empty() || a.user.empty())) return BadUsage("sync-account needs --url=URL and --user=NAME");
  store::TAllList book;
  if (!BookRoot(a.root, combine, book)) return 1;
  const syncer::SyncSettingsFile file(syncer::DefaultSyncSettingsPath());
  syncer::BookSyncSettings s = file.Load(book.Root);
  if (a.list) {
    const syncer::SyncAccount* acc = s.FindAccount(a.name);
    if (!acc) {
      std::fprintf(stderr, "q7addr-cli: no account %s for %s\n", a.name.c_str(), a.root.c_str());
      return 1;
    }
    return ListBooks(*acc, s, a);
  }
  s.SetAccount({a.name, a.url, a.user});
  return Save(file, book.Root, s);
}

int SyncPair(const std::vector<std::string>& args, int combine) {
  SetupArgs a;
  if (int bad = ParseSetup("sync-pair", args, a)) return bad;
  store::TAllList book;
  if (!BookRoot(a.root, combine, book)) return 1;
  const syncer::SyncSettingsFile file(syncer::DefaultSyncSettingsPath());
  syncer::BookSyncSettings s = file.Load(book.Root);
  // Without --group this only lists the pairs, so --remove, --url or --account given here is bad
  // usage.
  if (a.group.empty()) {  // the pairs set up
    if (a.remove || !a.url.empty() || !a.account.empty()) return BadUsage("sync-pair needs --group=PATH");
    std::string out;
    for (const syncer::SyncPair& p : s.Pairs)
      out += plat::fs::ToDiskPath(p.Group) + "\t" + p.Url + "\t" + p.Account + "\n";
    Put(out);
    return 0;
  }
  store::TGrpList* group = FindGroup(book, a.group);
  // The stored group path is the book form with trailing slashes trimmed, the same form --remove
  // looks up.
  std::string path = plat::fs::FromDiskPath(a.group);
  while (!path.empty() && path.back() == '/') path.pop_back();
  // Removing does not need the group to exist in the book, so a pair whose folder is gone can
  // still be ended.
  if (a.remove) {
    if (!s.RemovePair(path)) {
      std::fprintf(stderr, "q7addr-cli: %s is not paired\n", a.group.c_str());
      return 1;
    }
    return Save(file, book.Root, s);
  }
  // --url and --account are checked before the group, so bad usage (2) wins over a missing group
  // (1).
  if (a.url.empty() || a.account.empty()) return BadUsage("sync-pair needs --url=COLLECTION_URL and --account=NAME");
  if (!group) {
    std::fprintf(stderr, "q7addr-cli: no group %s below %s (the top level cannot sync)\n", a.group.c_str(),
                 a.root.c_str());
    return 1;
  }
  // The account must already exist in this book's settings; sync-account creates it.
  if (!s.FindAccount(a.account)) {
    std::fprintf(stderr, "q7addr-cli: no account %s (see sync-account)\n", a.account.c_str());
    return 1;
  }
  s.SetPair({path, a.url, a.account});
  return Save(file, book.Root, s);
}

}  // namespace cli
