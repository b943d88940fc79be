// Passwords of sync accounts: never in sync.ini, never in the book folder.
//
// PasswordStore is the desktop's secret store behind a small interface
// (ui/KeychainPasswordStore.h on the session bus; MemoryPasswordStore for
// tests). PasswordFinder takes a password from, in order:
//   1. what the user gave for this run (--password-file, Q7ADDR_DAV_PASSWORD);
//   2. the store;
//   3. the `ask` callback (the window's question, the terminal), at most
//      once per account and run, remembered for the run; when the answer
//      comes with "remember", it is written to the store.
// A store that cannot be reached (no session bus, a locked or absent
// service) is not an error by itself: its message is kept for the report
// and the finder goes on to ask.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "sync/SyncSettings.h"

namespace syncer {

struct SecretResult {
  enum Kind { Found, Missing, Unavailable } kind = Missing;
  std::string value;    // the password, when Found
  std::string message;  // why the store could not answer (Unavailable)
};

class PasswordStore {
 public:
  virtual ~PasswordStore() = default;
  virtual SecretResult Get(const std::string& key) = 0;
  virtual SecretResult Set(const std::string& key, const std::string& password) = 0;  // Found on success
  virtual SecretResult Erase(const std::string& key) = 0;                              // Found on success
};

// The store's key of an account: user and server, so that the same login
// used by two books shares one entry.
std::string SecretKey(const SyncAccount& a);

class MemoryPasswordStore : public PasswordStore {
 public:
  SecretResult Get(const std::string& key) override;
  SecretResult Set(const std::string& key, const std::string& password) override;
  SecretResult Erase(const std::string& key) override;
  bool unavailable = false;  // answers like a store without a service
  int gets = 0, sets = 0;

 private:
  std::map<std::string, std::string> secrets_;
};

// Asks the user for the password of the account; false when refused.
// `remember` is set when the user wants it kept in the store.
using AskPassword = std::function<bool(const SyncAccount& a, std::string& password, bool& remember)>;

class PasswordFinder {
 public:
  PasswordFinder(std::optional<std::string> given, PasswordStore* store, AskPassword ask)
      : given_(std::move(given)), store_(store), ask_(std::move(ask)) {}

  // The password, or nothing when none was found (see Message()).
  std::optional<std::string> Find(const SyncAccount& a);
  // Forgets an answer the server refused, and skips the store for that
  // account, so the next Find asks again.
  void Refused(const SyncAccount& a);
  // The store's complaint, if it could not be reached or written.
  const std::string& Message() const { return message_; }

 private:
  std::optional<std::string> given_;
  PasswordStore* store_;
  AskPassword ask_;
  std::map<std::string, std::optional<std::string>> run_;  // asked this run, refusals too
  std::set<std::string> storeRefused_;
  std::string message_;
};

}  // namespace syncer
