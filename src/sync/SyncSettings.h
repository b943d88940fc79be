// Where a book syncs to: its CardDAV accounts, which of its groups pairs
// with which address-book collection, and the TLS certificates the user
// accepted, in $XDG_CONFIG_HOME/q7addr/sync.ini (default ~/.config/q7addr/).
//
// The file holds many books, one section each, named by a hash of the book
// folder ("Book 0123456789abcdef") with the folder itself in Root= so that
// two folders differing only in letter case, or holding characters a
// section header cannot, never share settings. Nothing is written into the
// book folder: the mail client reads that, and a password never goes here
// (sync/PasswordStore.h).
//
// Encodings: group paths are CP932 like every path of the book ("main/
// friends", levels joined by '/'); account fields and URLs are UTF-8, as
// they go to the server.
#pragma once

#include <string>
#include <vector>

namespace syncer {

struct SyncAccount {
  std::string Name;  // the user's label, unique within a book
  std::string Url;   // server or collection address as typed
  std::string User;
};

struct SyncPair {
  std::string Group;    // folder below the book root, '/' between levels
  std::string Url;      // the collection
  std::string Account;  // SyncAccount::Name
};

struct TrustedCertificate {
  std::string Host;
  std::string Sha256;  // upper-case hex pairs joined by ':'
};

struct BookSyncSettings {
  std::vector<SyncAccount> Accounts;
  std::vector<SyncPair> Pairs;
  std::vector<TrustedCertificate> Certificates;

  const SyncAccount* FindAccount(const std::string& name) const;
  // Adds or replaces the account of that name.
  void SetAccount(const SyncAccount& a);
  // Adds or replaces the pair of that group: a group syncs with one collection.
  void SetPair(const SyncPair& p);
  bool RemovePair(const std::string& group);
  void Trust(const std::string& host, const std::string& sha256);
};

// $XDG_CONFIG_HOME/q7addr/sync.ini (only an absolute XDG_CONFIG_HOME
// counts), else $HOME/.config/q7addr/sync.ini.
std::string DefaultSyncSettingsPath();

// A book folder as settings key it: with one trailing '/'.
std::string BookKey(std::string root);

class SyncSettingsFile {
 public:
  explicit SyncSettingsFile(std::string path) : path_(std::move(path)) {}
  const std::string& Path() const { return path_; }

  BookSyncSettings Load(const std::string& bookRoot) const;
  // Replaces what the file holds for the book; creates the folder. False,
  // with the file unchanged, when it cannot be written or a value holds a
  // line break.
  bool Save(const std::string& bookRoot, const BookSyncSettings& s) const;

 private:
  std::string path_;
};

}  // namespace syncer
