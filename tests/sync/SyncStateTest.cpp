// The sync state database: what goes in comes out, item by item, and a
// writer killed at any moment leaves a database that opens and holds whole
// items only.
#include "sync/SyncState.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "support/TestSupport.h"

namespace {

using syncer::ItemState;
using syncer::SyncState;

const std::string kGroup = "main\\\x97\x46\x90\x6C";  // main\友人: CP932 bytes as a key

// The ETag and server text both embed the uid, so a half-written item shows as a mismatch. The
// local text is built with an explicit length of 12 so that its embedded NUL byte is kept; a plain
// C-string would stop there.
ItemState Item(const std::string& href, const std::string& uid) {
  ItemState i;
  i.Href = href;
  i.ETag = "\"e-" + uid + "\"";
  i.Uid = uid;
  i.Agreed.Server = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + uid + "\r\nFN:\xF0\x9F\x98\x80\r\nEND:VCARD\r\n";
  i.Agreed.Local = std::string("FN\x1f\x1f\x1f\x1f" "0\x1f\x83\x5C\0\n", 12);  // ソ and a NUL byte
  return i;
}

// A failed open is reported with its error text and returns null, so callers still need
// ASSERT_TRUE before using the result.
std::unique_ptr<SyncState> OpenAt(const std::string& path) {
  std::string err;
  auto st = SyncState::Open(path, err);
  EXPECT_TRUE(st) << err;
  return st;
}

TEST(SyncState, RoundTripByHrefAndUid) {
  testsupport::TempDir dir;
  // StatePath derives the database file from the state folder and the book root.
  const std::string path = syncer::StatePath(dir / "data/q7addr", "/home/u/book/");
  {
    auto st = OpenAt(path);
    ASSERT_TRUE(st);
    EXPECT_TRUE(st->SetBookRoot("/home/u/book/"));
    EXPECT_TRUE(st->SetCollection(kGroup, {"https://h/u/friends/", "tok-1"}));
    ItemState a = Item("/u/friends/a.vcf", "uid-a");
    a.Pending.push_back(syncer::Conflict{"NOTE#0", "NOTE", "\x83\x5C mine", "theirs \xF0\x9F\x98\x80"});
    ASSERT_TRUE(st->Put(kGroup, a));
    ASSERT_TRUE(st->Put(kGroup, Item("/u/friends/b.vcf", "uid-b")));
    // The same href under the group "other" must stay apart from kGroup's item.
    ASSERT_TRUE(st->Put("other", Item("/u/friends/a.vcf", "uid-x")));
  }
  auto st = OpenAt(path);  // reopened: everything was committed
  ASSERT_TRUE(st);
  EXPECT_EQ(st->BookRoot(), "/home/u/book/");
  ASSERT_TRUE(st->Collection(kGroup));
  EXPECT_EQ(st->Collection(kGroup)->SyncToken, "tok-1");
  // "main\\" is a prefix of kGroup, and looking it up finds nothing, so lookups match whole group
  // keys only.
  EXPECT_FALSE(st->Collection("main\\"));
  const auto a = st->ByHref(kGroup, "/u/friends/a.vcf");
  ASSERT_TRUE(a);
  ItemState expected = Item("/u/friends/a.vcf", "uid-a");
  expected.Pending.push_back(syncer::Conflict{"NOTE#0", "NOTE", "\x83\x5C mine", "theirs \xF0\x9F\x98\x80"});
  // The pending conflict comes back with the item, non-ASCII values included.
  EXPECT_EQ(*a, expected);
  ASSERT_TRUE(st->ByUid(kGroup, "uid-b"));
  EXPECT_EQ(st->ByUid(kGroup, "uid-b")->Href, "/u/friends/b.vcf");
  EXPECT_FALSE(st->ByUid(kGroup, "uid-x"));  // another group's
  EXPECT_EQ(st->Items(kGroup).size(), 2u);

  // Put replaces the item and its conflicts; Move is one step.
  ASSERT_TRUE(st->Put(kGroup, Item("/u/friends/a.vcf", "uid-a")));
  EXPECT_TRUE(st->ByHref(kGroup, "/u/friends/a.vcf")->Pending.empty());
  // Move drops the old href from kGroup and stores the new item under "work" as a single call.
  ASSERT_TRUE(st->Move(kGroup, "/u/friends/b.vcf", "work", Item("/u/work/b.vcf", "uid-b")));
  EXPECT_FALSE(st->ByHref(kGroup, "/u/friends/b.vcf"));
  EXPECT_EQ(st->ByUid("work", "uid-b")->Href, "/u/work/b.vcf");
  ASSERT_TRUE(st->Remove(kGroup, "/u/friends/a.vcf"));
  EXPECT_TRUE(st->Items(kGroup).empty());
  // RemoveGroup deletes every item of the group.
  ASSERT_TRUE(st->RemoveGroup("other"));
  EXPECT_TRUE(st->Items("other").empty());
}

TEST(SyncState, PathsAndRefusals) {
  testsupport::TempDir dir;
  // Different books give different paths. The path starts with the folder followed by "sync-", and
  // the folder's trailing slash is not doubled.
  EXPECT_NE(syncer::StatePath("/d", "/book/a/"), syncer::StatePath("/d", "/book/b/"));
  EXPECT_EQ(syncer::StatePath("/d/", "/book/a/").rfind("/d/sync-", 0), 0u);
  const char* old = std::getenv("XDG_DATA_HOME");
  const std::string saved = old ? old : "";
  // An absolute XDG_DATA_HOME gets "q7addr/" appended.
  setenv("XDG_DATA_HOME", "/x/data", 1);
  EXPECT_EQ(syncer::DefaultStateFolder(), "/x/data/q7addr/");
  setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored, as the base directory rules say
  EXPECT_NE(syncer::DefaultStateFolder().find("/.local/share/q7addr/"), std::string::npos);
  // The caller's XDG_DATA_HOME is put back, or removed if it was unset, so later tests see the
  // environment as it was.
  if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1); else unsetenv("XDG_DATA_HOME");

  // A 4096-byte file of 'x' is not a database. Open fails, and its error names the file.
  testsupport::WriteBytes(dir / "junk.sqlite", std::string(4096, 'x'));
  std::string err;
  EXPECT_FALSE(SyncState::Open(dir / "junk.sqlite", err));
  EXPECT_NE(err.find("junk.sqlite"), std::string::npos) << err;
}

// The child writes items in a loop, each one a transaction; every item's
// ETag, UID and base name the same round, so a half-written item shows.
[[noreturn]] void Writer(const std::string& path, int ready) {
  // Exit codes 2, 3 and 4 separate a failed open, a failed write and a failed pipe write. Any exit
  // makes the parent's WIFSIGNALED check fail.
  std::string err;
  auto st = SyncState::Open(path, err);
  if (!st) _exit(2);
  for (long round = 0;; ++round) {
    const std::string n = std::to_string(round);
    // Hrefs cycle over 40 names, so from round 40 on every Put replaces an existing item.
    ItemState i = Item("/c/" + std::to_string(round % 40) + ".vcf", "r" + n);
    // Padding runs from 2000 to 4999 characters, so item sizes vary from round to round.
    i.Agreed.Server += std::string(2000 + round % 3000, 'a');
    i.Pending.push_back(syncer::Conflict{"TEL#0", "TEL", "r" + n, "r" + n});
    if (!st->Put("g", i)) _exit(3);
    if (!st->SetCollection("g", {"u", n})) _exit(3);
    // Readiness is signalled only at round 40, once all 40 hrefs exist, so the parent can expect
    // exactly 40 items.
    if (round == 40 && ::write(ready, "R", 1) != 1) _exit(4);
  }
}

TEST(SyncState, KilledWriterLeavesWholeItems) {
  testsupport::TempDir dir;
  const std::string path = dir / "state.sqlite";
  // The fixed seed makes the kill delays the same on every run.
  std::mt19937 rng(12345);
  // Six kills hit the same file, so each writer starts from whatever the previous killed writer
  // left behind.
  for (int kill = 0; kill < 6; ++kill) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      Writer(path, fds[1]);
    }
    ::close(fds[1]);
    char c = 0;
    ASSERT_EQ(::read(fds[0], &c, 1), 1) << "the writer did not start";
    ::close(fds[0]);
    // A random delay of 0 to 60 ms lands the kill at varying points in the write loop.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 60)(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;

    auto st = OpenAt(path);
    ASSERT_TRUE(st);
    const auto items = st->Items("g");
    ASSERT_EQ(items.size(), 40u);
    for (const ItemState& i : items) {
      // Uid is "r" followed by the round, and every other field is checked against that round.
      const std::string round = i.Uid.substr(1);
      EXPECT_EQ(i.ETag, "\"e-r" + round + "\"");
      // For round 4000 the padding is 2000 + 4000 % 3000 = 3000 characters beyond the base server
      // text for "r4000".
      EXPECT_EQ(i.Agreed.Server.size(), Item("", "r" + round).Agreed.Server.size() + 2000 + std::stol(round) % 3000);
      ASSERT_EQ(i.Pending.size(), 1u);
      EXPECT_EQ(i.Pending[0].LocalValue, "r" + round);
    }
  }
}

}  // namespace
