/*
 * Keeps one book's sync state in an SQLite database with four tables: meta for the book root,
 * collection per group, item per group and href, and conflict per item and id. Stmt prepares,
 * binds and finalises statements and stores every text as a blob. Writes of items go through
 * InTransaction, so an item row and its conflict rows change together or not at all. Reads rebuild
 * ItemState from the item row, then attach its conflicts in insertion order. StatePath names the
 * file by the Fnv1a hash of the book root.
 */
#include "sync/SyncState.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace syncer {

namespace {

constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value BLOB NOT NULL);
CREATE TABLE IF NOT EXISTS collection(grp BLOB PRIMARY KEY, url TEXT NOT NULL, sync_token TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS item(
  grp BLOB NOT NULL, href TEXT NOT NULL, etag TEXT NOT NULL, uid TEXT NOT NULL,
  base_server BLOB NOT NULL, base_local BLOB NOT NULL, PRIMARY KEY(grp, href));
CREATE INDEX IF NOT EXISTS item_uid ON item(grp, uid);
CREATE TABLE IF NOT EXISTS conflict(
  grp BLOB NOT NULL, href TEXT NOT NULL, id TEXT NOT NULL, property TEXT NOT NULL,
  local_value BLOB NOT NULL, server_value BLOB NOT NULL, PRIMARY KEY(grp, href, id));
)";

// A prepared statement that finalises itself; texts are bound as blobs so
// that CP932 bytes and UTF-8 alike go in and come out unchanged.
class Stmt {
 public:
  // A failed prepare leaves ok_ false. Every later Bind is then skipped, and Step reports
  // SQLITE_ERROR, so callers see one failure at the end of the chain.
  Stmt(sqlite3* db, const char* sql) { ok_ = sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) == SQLITE_OK; }
  ~Stmt() { sqlite3_finalize(s_); }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  bool Ok() const { return ok_; }
  Stmt& Bind(int i, std::string_view v) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because the string_view need not outlive the
    // statement. Once one bind fails, the binds after it do nothing.
    if (ok_) ok_ = sqlite3_bind_blob(s_, i, v.data(), int(v.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step() { return ok_ ? sqlite3_step(s_) : SQLITE_ERROR; }
  // A NULL or zero-length blob comes back as an empty string.
  std::string Col(int i) const {
    const void* p = sqlite3_column_blob(s_, i);
    return p ? std::string(static_cast<const char*>(p), std::size_t(sqlite3_column_bytes(s_, i))) : std::string();
  }

 private:
  sqlite3_stmt* s_ = nullptr;
  bool ok_ = false;
};

std::uint64_t Fnv1a(std::string_view s) {
  std::uint64_t h = 1469598103934665603ull;
  for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return h;
}

}  // namespace

std::unique_ptr<SyncState> SyncState::Open(const std::string& path, std::string& error) {
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // A failure here is ignored, because opening the database below reports the problem.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    // SQLite can hand back a handle even when opening fails, so its message is used and the handle
    // is closed.
    error = path + ": " + (db ? sqlite3_errmsg(db) : "cannot open");
    sqlite3_close(db);
    return nullptr;
  }
  std::unique_ptr<SyncState> st(new SyncState(db));
  // Waits up to 5000 ms for a lock held by another connection before a statement fails as busy.
  sqlite3_busy_timeout(db, 5000);
  // WAL with full syncs: a committed item survives a kill and a power cut,
  // and a reader never sees half of one.
  if (!st->Exec("PRAGMA journal_mode=WAL") || !st->Exec("PRAGMA synchronous=FULL") || !st->Exec(kSchema)) {
    error = path + ": " + st->error_;
    return nullptr;
  }
  return st;
}

SyncState::~SyncState() { sqlite3_close(db_); }

bool SyncState::Exec(const char* sql) {
  char* msg = nullptr;
  // sqlite3_exec runs every statement in the string, which is how the whole schema is applied in
  // one call.
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
  error_ = msg ? msg : sqlite3_errmsg(db_);
  sqlite3_free(msg);
  return false;
}

// Stores SQLite's latest message and returns false, so `x || Fail()` yields false with a reason
// attached.
bool SyncState::Fail() const {
  error_ = sqlite3_errmsg(db_);
  return false;
}

template <class F>
bool SyncState::InTransaction(F body) {
  // The error is cleared so that a body that returns false without a message falls back to
  // sqlite3_errmsg. IMMEDIATE takes the write lock at BEGIN, so a busy database fails before any
  // change is made.
  error_.clear();
  if (!Exec("BEGIN IMMEDIATE")) return false;
  if (body() && Exec("COMMIT")) return true;
  // The reason is saved before ROLLBACK, because that Exec could overwrite error_.
  const std::string why = error_.empty() ? sqlite3_errmsg(db_) : error_;
  Exec("ROLLBACK");
  error_ = why;
  return false;
}

bool SyncState::SetCollection(std::string_view group, const CollectionState& c) {
  // grp is the primary key, so each group holds at most one collection row and a new one replaces
  // it.
  Stmt s(db_, "INSERT OR REPLACE INTO collection(grp, url, sync_token) VALUES(?1, ?2, ?3)");
  s.Bind(1, group).Bind(2, c.Url).Bind(3, c.SyncToken);
  return s.Step() == SQLITE_DONE || Fail();
}

std::optional<CollectionState> SyncState::Collection(std::string_view group) const {
  Stmt s(db_, "SELECT url, sync_token FROM collection WHERE grp = ?1");
  s.Bind(1, group);
  if (s.Step() != SQLITE_ROW) return std::nullopt;
  return CollectionState{s.Col(0), s.Col(1)};
}

bool SyncState::RemoveGroup(std::string_view group) {
  return InTransaction([&] {
    // Collection, items and conflicts go in one transaction, so a failure leaves the group as it
    // was.
    for (const char* sql : {"DELETE FROM collection WHERE grp = ?1", "DELETE FROM item WHERE grp = ?1",
                            "DELETE FROM conflict WHERE grp = ?1"}) {
      Stmt s(db_, sql);
      s.Bind(1, group);
      if (s.Step() != SQLITE_DONE) return Fail();
    }
    return true;
  });
}

bool SyncState::DeleteItem(std::string_view group, std::string_view href) {
  for (const char* sql : {"DELETE FROM item WHERE grp = ?1 AND href = ?2",
                          "DELETE FROM conflict WHERE grp = ?1 AND href = ?2"}) {
    Stmt s(db_, sql);
    s.Bind(1, group).Bind(2, href);
    if (s.Step() != SQLITE_DONE) return Fail();
  }
  return true;
}

// Deletes the old row and its conflicts first, so conflicts resolved since the last write do not
// linger. It is only called inside InTransaction, which keeps the delete and the inserts together.
bool SyncState::WriteItem(std::string_view group, const ItemState& item) {
  if (!DeleteItem(group, item.Href)) return false;
  Stmt s(db_,
         "INSERT INTO item(grp, href, etag, uid, base_server, base_local) VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
  s.Bind(1, group).Bind(2, item.Href).Bind(3, item.ETag).Bind(4, item.Uid);
  s.Bind(5, item.Agreed.Server).Bind(6, item.Agreed.Local);
  if (s.Step() != SQLITE_DONE) return Fail();
  for (const Conflict& c : item.Pending) {
    Stmt k(db_,
           "INSERT OR REPLACE INTO conflict(grp, href, id, property, local_value, server_value)"
           " VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
    k.Bind(1, group).Bind(2, item.Href).Bind(3, c.Id).Bind(4, c.Property);
    k.Bind(5, c.LocalValue).Bind(6, c.ServerValue);
    if (k.Step() != SQLITE_DONE) return Fail();
  }
  return true;
}

bool SyncState::Put(std::string_view group, const ItemState& item) {
  return InTransaction([&] { return WriteItem(group, item); });
}

bool SyncState::Remove(std::string_view group, std::string_view href) {
  return InTransaction([&] { return DeleteItem(group, href); });
}

bool SyncState::Move(std::string_view fromGroup, std::string_view fromHref, std::string_view toGroup,
                     const ItemState& item) {
  // Deleting first means a move within the same group and href still ends with exactly one row.
  return InTransaction([&] { return DeleteItem(fromGroup, fromHref) && WriteItem(toGroup, item); });
}

void SyncState::LoadConflicts(std::string_view group, ItemState& item) const {
  Stmt s(db_,
         "SELECT id, property, local_value, server_value FROM conflict WHERE grp = ?1 AND href = ?2"
         " ORDER BY rowid");
  s.Bind(1, group).Bind(2, item.Href);
  while (s.Step() == SQLITE_ROW) item.Pending.push_back(Conflict{s.Col(0), s.Col(1), s.Col(2), s.Col(3)});
}

std::optional<ItemState> SyncState::One(const char* where, std::string_view group, std::string_view key) const {
  const std::string sql =
      std::string("SELECT href, etag, uid, base_server, base_local FROM item WHERE grp = ?1 AND ") + where +
      " = ?2 ORDER BY rowid LIMIT 1";
  Stmt s(db_, sql.c_str());
  s.Bind(1, group).Bind(2, key);
  if (s.Step() != SQLITE_ROW) return std::nullopt;
  ItemState item{s.Col(0), s.Col(1), s.Col(2), Base{s.Col(3), s.Col(4)}, {}};
  LoadConflicts(group, item);
  return item;
}

std::optional<ItemState> SyncState::ByHref(std::string_view group, std::string_view href) const {
  return One("href", group, href);
}

std::optional<ItemState> SyncState::ByUid(std::string_view group, std::string_view uid) const {
  return One("uid", group, uid);
}

std::vector<ItemState> SyncState::Items(std::string_view group) const {
  std::vector<ItemState> out;
  Stmt s(db_, "SELECT href, etag, uid, base_server, base_local FROM item WHERE grp = ?1 ORDER BY rowid");
  s.Bind(1, group);
  while (s.Step() == SQLITE_ROW) out.push_back(ItemState{s.Col(0), s.Col(1), s.Col(2), Base{s.Col(3), s.Col(4)}, {}});
  // Conflicts are loaded only after the item query has finished stepping.
  for (ItemState& i : out) LoadConflicts(group, i);
  return out;
}

std::string SyncState::BookRoot() const {
  Stmt s(db_, "SELECT value FROM meta WHERE key = 'book'");
  // Empty when no root was recorded or the query fails.
  return s.Step() == SQLITE_ROW ? s.Col(0) : std::string();
}

bool SyncState::SetBookRoot(std::string_view root) {
  Stmt s(db_, "INSERT OR REPLACE INTO meta(key, value) VALUES('book', ?1)");
  s.Bind(1, root);
  return s.Step() == SQLITE_DONE || Fail();
}

std::string DefaultStateFolder() {
  std::string base;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') {
    base = x;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home ? home : "") + "/.local/share";
  }
  if (base.empty() || base.back() != '/') base += '/';
  return base + "q7addr/";
}

std::string StatePath(const std::string& folder, std::string_view bookRoot) {
  char name[40];
  // The root is hashed as given. For example, folder "/x" gives "/x/sync-" followed by 16 hex
  // digits and ".sqlite".
  std::snprintf(name, sizeof name, "sync-%016llx.sqlite", static_cast<unsigned long long>(Fnv1a(bookRoot)));
  std::string out = folder;
  if (!out.empty() && out.back() != '/') out += '/';
  return out + name;
}

}  // namespace syncer
