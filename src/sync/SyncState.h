// The sync state of one book: an SQLite database outside the book folder.
//
//   std::string err;
//   auto st = SyncState::Open(StatePath(DefaultStateFolder(), bookRoot), err);
//   st->SetCollection(group, url, token);         // per synced group
//   st->Put(group, item);                          // one item, one transaction
//   st->ByHref(group, href) / st->ByUid(group, uid) / st->Items(group)
//   st->Move(fromGroup, fromHref, toGroup, item)   // a card moved between groups
//   st->Remove(group, href)
//
// One database per book (the file name is a hash of the book folder, which
// the database also records), rows keyed by the group: the group's path
// below the book folder as CP932 bytes ("main\\friends"). Per group: the
// collection URL and its sync token. Per item: the server href, ETag and
// UID, the last agreed version (Merge's Base: the server's Unicode vCard
// with its server-only properties, and the CP932 form of the card's fields
// then) and the conflicts still pending (each with the server's value).
//
// Every write is its own transaction on a write-ahead log with full syncs,
// so a process killed at any moment leaves the last committed item whole
// and the database readable. Calls return false (or nothing) on an SQLite
// error; LastError() says which.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sync/Merge.h"

struct sqlite3;

namespace syncer {

struct ItemState {
  std::string Href, ETag, Uid;
  Base Agreed;
  std::vector<Conflict> Pending;
  bool operator==(const ItemState&) const = default;
};

struct CollectionState {
  std::string Url, SyncToken;
};

class SyncState {
 public:
  // Opens the database, making it and its folder when missing. Null, with
  // the reason in error, when it cannot be opened or is no state database.
  static std::unique_ptr<SyncState> Open(const std::string& path, std::string& error);
  ~SyncState();
  SyncState(const SyncState&) = delete;
  SyncState& operator=(const SyncState&) = delete;

  bool SetCollection(std::string_view group, const CollectionState& c);
  std::optional<CollectionState> Collection(std::string_view group) const;
  // Forgets the group: its collection and all its items.
  bool RemoveGroup(std::string_view group);

  bool Put(std::string_view group, const ItemState& item);
  bool Remove(std::string_view group, std::string_view href);
  bool Move(std::string_view fromGroup, std::string_view fromHref, std::string_view toGroup,
            const ItemState& item);
  std::optional<ItemState> ByHref(std::string_view group, std::string_view href) const;
  std::optional<ItemState> ByUid(std::string_view group, std::string_view uid) const;
  std::vector<ItemState> Items(std::string_view group) const;

  // The book folder the database belongs to.
  std::string BookRoot() const;
  bool SetBookRoot(std::string_view root);

  const std::string& LastError() const { return error_; }

 private:
  explicit SyncState(sqlite3* db) : db_(db) {}
  bool Exec(const char* sql);
  bool Fail() const;
  bool WriteItem(std::string_view group, const ItemState& item);
  bool DeleteItem(std::string_view group, std::string_view href);
  template <class F>
  bool InTransaction(F body);
  std::optional<ItemState> One(const char* where, std::string_view group, std::string_view key) const;
  void LoadConflicts(std::string_view group, ItemState& item) const;

  sqlite3* db_;
  mutable std::string error_;
};

// $XDG_DATA_HOME/q7addr/, else ~/.local/share/q7addr/ (ending with '/').
std::string DefaultStateFolder();
// The state file of a book in folder: "sync-<16 hex digits>.sqlite".
std::string StatePath(const std::string& folder, std::string_view bookRoot);

}  // namespace syncer
