// The desktop's secret store (Secret Service / KWallet through QtKeychain)
// as a sync/PasswordStore. Its jobs are asynchronous: each call runs one on
// a local event loop and gives up after a timeout, so a service that never
// answers is a message, not a hang. Without a D-Bus session it answers
// Unavailable at once.
#pragma once

#include <string>

#include "sync/PasswordStore.h"

namespace dav {

class KeychainPasswordStore : public syncer::PasswordStore {
 public:
  explicit KeychainPasswordStore(int timeoutMs = 10000) : timeoutMs_(timeoutMs) {}
  syncer::SecretResult Get(const std::string& key) override;
  syncer::SecretResult Set(const std::string& key, const std::string& password) override;
  syncer::SecretResult Erase(const std::string& key) override;

  // True when a session bus can be reached at all.
  static bool HaveSessionBus();

 private:
  int timeoutMs_;
};

}  // namespace dav
