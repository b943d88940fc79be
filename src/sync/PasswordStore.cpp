/*
 * Provides an in-memory PasswordStore and PasswordFinder's lookup chain: the given password first,
 * then this run's earlier answer, the store, and finally the ask callback. Each outcome is cached
 * per SecretKey.
 */
#include "sync/PasswordStore.h"

namespace syncer {

std::string SecretKey(const SyncAccount& a) { return a.User + " " + a.Url; }

SecretResult MemoryPasswordStore::Get(const std::string& key) {
  ++gets;
  if (unavailable) return {SecretResult::Unavailable, {}, "no secret service"};
  const auto it = secrets_.find(key);
  // An unknown key returns the default Missing result, which leaves the finder's message
  // untouched.
  if (it == secrets_.end()) return {};
  return {SecretResult::Found, it->second, {}};
}

SecretResult MemoryPasswordStore::Set(const std::string& key, const std::string& password) {
  ++sets;
  if (unavailable) return {SecretResult::Unavailable, {}, "no secret service"};
  secrets_[key] = password;
  return {SecretResult::Found, {}, {}};
}

SecretResult MemoryPasswordStore::Erase(const std::string& key) {
  if (unavailable) return {SecretResult::Unavailable, {}, "no secret service"};
  secrets_.erase(key);
  return {SecretResult::Found, {}, {}};
}

std::optional<std::string> PasswordFinder::Find(const SyncAccount& a) {
  if (given_) return given_;
  const std::string key = SecretKey(a);
  // A cached empty answer, meaning a refused question, is returned too, so each account is asked
  // at most once per run.
  if (const auto it = run_.find(key); it != run_.end()) return it->second;
  if (store_ && !storeRefused_.count(key)) {
    SecretResult r = store_->Get(key);
    if (r.kind == SecretResult::Found) return r.value;
    if (r.kind == SecretResult::Unavailable) message_ = r.message;
  }
  std::optional<std::string> answer;
  std::string password;
  bool remember = false;
  if (ask_ && ask_(a, password, remember)) {
    answer = password;
    if (remember && store_) {
      SecretResult w = store_->Set(key, password);
      if (w.kind != SecretResult::Found) message_ = w.message;
    }
  }
  // The outcome is cached even when empty.
  run_[key] = answer;
  return answer;
}

void PasswordFinder::Refused(const SyncAccount& a) {
  // A given password is still returned first after a refusal, because Find checks given_ before
  // this cache.
  run_.erase(SecretKey(a));
  storeRefused_.insert(SecretKey(a));
}

}  // namespace syncer
