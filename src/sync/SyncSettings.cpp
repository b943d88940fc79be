/*
 * Stores each book's sync settings in one section of a shared INI file and reads them back. The
 * section name comes from a hash of BookKey(bookRoot), and Load only accepts it when the Root
 * value matches the key exactly. Lists are stored as a count plus numbered keys such as
 * "Pair.0.Group". Save checks every value before it touches the file, then erases the section and
 * writes all of it again. The BookSyncSettings helpers change only the in-memory lists, so callers
 * edit them and then call Save.
 */
#include "sync/SyncSettings.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/FileSystem.h"
#include "platform/IniFile.h"

namespace syncer {

namespace {

// Hashes each byte of BookKey(root) by xor and multiply, so "/a/b" and "/a/b/" get the same
// section. The result is printed as "Book " plus 16 lower-case hex digits.
std::string SectionOf(const std::string& root) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : BookKey(root)) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char name[32];
  std::snprintf(name, sizeof name, "Book %016llx", static_cast<unsigned long long>(h));
  return name;
}

// For example, Key("Account", 2, "Url") gives "Account.2.Url".
std::string Key(const char* kind, std::size_t i, const char* field) {
  return std::string(kind) + "." + std::to_string(i) + "." + field;
}

// Creates every folder above the file with mode 0700, keeping any that already exist. For
// "/h/u/.config/q7addr/sync.ini" it makes /h, /h/u, /h/u/.config and /h/u/.config/q7addr. The
// search starts at index 1 so the leading '/' never yields an empty path.
bool MakeFolders(const std::string& file) {
  const std::string disk = plat::fs::ToDiskPath(file);
  for (std::size_t at = disk.find('/', 1); at != std::string::npos; at = disk.find('/', at + 1)) {
    if (::mkdir(disk.substr(0, at).c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

}  // namespace

const SyncAccount* BookSyncSettings::FindAccount(const std::string& name) const {
  for (const SyncAccount& a : Accounts)
    if (a.Name == name) return &a;
  return nullptr;
}

void BookSyncSettings::SetAccount(const SyncAccount& a) {
  for (SyncAccount& have : Accounts)
    if (have.Name == a.Name) {
      have = a;
      return;
    }
  Accounts.push_back(a);
}

void BookSyncSettings::SetPair(const SyncPair& p) {
  for (SyncPair& have : Pairs)
    if (have.Group == p.Group) {
      have = p;
      return;
    }
  Pairs.push_back(p);
}

bool BookSyncSettings::RemovePair(const std::string& group) {
  const auto before = Pairs.size();
  // Removes every pair of that group and reports whether any were removed.
  std::erase_if(Pairs, [&](const SyncPair& p) { return p.Group == group; });
  return Pairs.size() != before;
}

void BookSyncSettings::Trust(const std::string& host, const std::string& sha256) {
  for (const TrustedCertificate& c : Certificates)
    if (c.Host == host && c.Sha256 == sha256) return;
  Certificates.push_back({host, sha256});
}

std::string DefaultSyncSettingsPath() {
  std::string base;
  // A relative or empty XDG_CONFIG_HOME is ignored. With HOME unset as well, the base becomes
  // "/.config".
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/') {
    base = x;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home ? home : "") + "/.config";
  }
  if (base.empty() || base.back() != '/') base += '/';
  return plat::fs::FromDiskPath(base + "q7addr/sync.ini");
}

std::string BookKey(std::string root) {
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  if (root.empty() || root.back() != '/') root += '/';
  return root;
}

BookSyncSettings SyncSettingsFile::Load(const std::string& bookRoot) const {
  BookSyncSettings s;
  plat::IniFile ini(path_);
  const std::string sec = SectionOf(bookRoot);
  // A hash collision with another book's section reads as no settings.
  if (ini.ReadString(sec, "Root", "") != BookKey(bookRoot)) return s;
  // A negative or missing count reads as none, and a missing numbered key reads as "".
  const int accounts = std::max(0, ini.ReadInteger(sec, "Accounts", 0));
  for (int i = 0; i < accounts; ++i)
    s.Accounts.push_back({ini.ReadString(sec, Key("Account", i, "Name"), ""),
                          ini.ReadString(sec, Key("Account", i, "Url"), ""),
                          ini.ReadString(sec, Key("Account", i, "User"), "")});
  const int pairs = std::max(0, ini.ReadInteger(sec, "Pairs", 0));
  for (int i = 0; i < pairs; ++i)
    s.Pairs.push_back({ini.ReadString(sec, Key("Pair", i, "Group"), ""),
                       ini.ReadString(sec, Key("Pair", i, "Url"), ""),
                       ini.ReadString(sec, Key("Pair", i, "Account"), "")});
  const int certs = std::max(0, ini.ReadInteger(sec, "Certificates", 0));
  for (int i = 0; i < certs; ++i)
    s.Certificates.push_back({ini.ReadString(sec, Key("Cert", i, "Host"), ""),
                              ini.ReadString(sec, Key("Cert", i, "Sha256"), "")});
  return s;
}

bool SyncSettingsFile::Save(const std::string& bookRoot, const BookSyncSettings& s) const {
  const std::string sec = SectionOf(bookRoot);
  // Rejects a value holding '\r' or one that IniFile refuses under this section. The key "Value"
  // serves only as a probe.
  auto storable = [&](const std::string& v) {
    return v.find('\r') == std::string::npos && plat::IniFile::CanStore(sec, "Value", v);
  };
  for (const SyncAccount& a : s.Accounts)
    if (!storable(a.Name) || !storable(a.Url) || !storable(a.User)) return false;
  for (const SyncPair& p : s.Pairs)
    if (!storable(p.Group) || !storable(p.Url) || !storable(p.Account)) return false;
  for (const TrustedCertificate& c : s.Certificates)
    if (!storable(c.Host) || !storable(c.Sha256)) return false;
  // The folders are made only after all values passed, so a refused value leaves both the disk and
  // the file untouched.
  if (!storable(BookKey(bookRoot)) || !MakeFolders(path_)) return false;
  plat::IniFile ini(path_);
  ini.EraseSection(sec);
  // Quoted, so that surrounding spaces and quotes read back as written.
  auto put = [&](const std::string& key, const std::string& v) { return ini.WriteString(sec, key, "\"" + v + "\""); };
  // Counts are written before their entries. The `ok` chain stops at the first failed write, and
  // UpdateFile is called only when every write before it succeeded.
  bool ok = put("Root", BookKey(bookRoot));
  ok = ok && ini.WriteInteger(sec, "Accounts", static_cast<int>(s.Accounts.size()));
  for (std::size_t i = 0; ok && i < s.Accounts.size(); ++i)
    ok = put(Key("Account", i, "Name"), s.Accounts[i].Name) &&
         put(Key("Account", i, "Url"), s.Accounts[i].Url) &&
         put(Key("Account", i, "User"), s.Accounts[i].User);
  ok = ok && ini.WriteInteger(sec, "Pairs", static_cast<int>(s.Pairs.size()));
  for (std::size_t i = 0; ok && i < s.Pairs.size(); ++i)
    ok = put(Key("Pair", i, "Group"), s.Pairs[i].Group) &&
         put(Key("Pair", i, "Url"), s.Pairs[i].Url) &&
         put(Key("Pair", i, "Account"), s.Pairs[i].Account);
  ok = ok && ini.WriteInteger(sec, "Certificates", static_cast<int>(s.Certificates.size()));
  for (std::size_t i = 0; ok && i < s.Certificates.size(); ++i)
    ok = put(Key("Cert", i, "Host"), s.Certificates[i].Host) &&
         put(Key("Cert", i, "Sha256"), s.Certificates[i].Sha256);
  return ok && ini.UpdateFile();
}

}  // namespace syncer
