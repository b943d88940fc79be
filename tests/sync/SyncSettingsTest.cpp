// Sync settings keyed by book folder, and the order passwords are taken in.
#include "sync/SyncSettings.h"

#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "sync/PasswordStore.h"

namespace {

using syncer::BookSyncSettings;
using syncer::SyncSettingsFile;

// Sample settings have two accounts, one of whose names has outer spaces and inner quotes, and a
// URL holding '=' and ';'. There are two pairs, one with a relative URL and one with an absolute
// URL, plus one trusted certificate. Together they test the file's quoting and escaping.
BookSyncSettings Sample() {
  BookSyncSettings s;
  s.SetAccount({"home", "https://dav.example.org/", "alice"});
  s.SetAccount({"  spaced \"quoted\" ", "http://h:5232/a=b;c/", "bob"});
  s.SetPair({"main/\x97\x46\x90\x6C", "/alice/friends/", "home"});  // main/友人 in CP932
  s.SetPair({"main/work", "https://dav.example.org/alice/work/", "  spaced \"quoted\" "});
  s.Trust("dav.example.org", "AB:CD:EF");
  return s;
}

// Fields are compared index by index, so saving and loading must keep the order of accounts, pairs
// and certificates as well as their values.
void ExpectSame(const BookSyncSettings& a, const BookSyncSettings& b) {
  ASSERT_EQ(a.Accounts.size(), b.Accounts.size());
  for (std::size_t i = 0; i < a.Accounts.size(); ++i) {
    EXPECT_EQ(a.Accounts[i].Name, b.Accounts[i].Name);
    EXPECT_EQ(a.Accounts[i].Url, b.Accounts[i].Url);
    EXPECT_EQ(a.Accounts[i].User, b.Accounts[i].User);
  }
  ASSERT_EQ(a.Pairs.size(), b.Pairs.size());
  for (std::size_t i = 0; i < a.Pairs.size(); ++i) {
    EXPECT_EQ(a.Pairs[i].Group, b.Pairs[i].Group);
    EXPECT_EQ(a.Pairs[i].Url, b.Pairs[i].Url);
    EXPECT_EQ(a.Pairs[i].Account, b.Pairs[i].Account);
  }
  ASSERT_EQ(a.Certificates.size(), b.Certificates.size());
  for (std::size_t i = 0; i < a.Certificates.size(); ++i) {
    EXPECT_EQ(a.Certificates[i].Host, b.Certificates[i].Host);
    EXPECT_EQ(a.Certificates[i].Sha256, b.Certificates[i].Sha256);
  }
}

TEST(SyncSettingsTest, RoundTripKeyedByBookFolder) {
  testsupport::TempDir dir;
  const SyncSettingsFile file(dir / "cfg/q7addr/sync.ini");  // folders made on the first save
  // The two book folders differ only in case and in a trailing slash, so they test how folder keys
  // are matched.
  const std::string bookA = dir / "Book", bookB = dir / "book/";
  ASSERT_TRUE(file.Save(bookA, Sample()));
  BookSyncSettings other;
  other.SetAccount({"work", "https://w.example/", "carol"});
  ASSERT_TRUE(file.Save(bookB, other));
  ExpectSame(file.Load(bookA + "/"), Sample());  // a trailing '/' names the same book
  ExpectSame(file.Load(bookB), other);           // folders differing in case only stay apart
  // A folder that was never saved loads as empty settings rather than failing.
  EXPECT_TRUE(file.Load(dir / "elsewhere").Accounts.empty());
  // Saving one book again replaces its settings and leaves the other's alone.
  BookSyncSettings fewer = Sample();
  // RemovePair returns true only when a pair with that group was present, so the second removal
  // reports false.
  EXPECT_TRUE(fewer.RemovePair("main/work"));
  EXPECT_FALSE(fewer.RemovePair("main/work"));
  ASSERT_TRUE(file.Save(bookA, fewer));
  ExpectSame(file.Load(bookA), fewer);
  ExpectSame(file.Load(bookB), other);
  // The raw file holds the account name quoted, with its outer spaces and inner quotes written as
  // they are.
  EXPECT_NE(testsupport::ReadBytes(dir / "cfg/q7addr/sync.ini").find("\"  spaced \"quoted\" \""), std::string::npos);
}

TEST(SyncSettingsTest, SetReplacesByNameAndGroupAndLineBreaksAreRefused) {
  BookSyncSettings s = Sample();
  // SetAccount with an existing name replaces that account, and SetPair with an existing group
  // replaces that pair. Trust with a known host and fingerprint adds nothing, so every count stays
  // the same.
  s.SetAccount({"home", "https://new.example/", "alice2"});
  s.SetPair({"main/work", "/alice/other/", "home"});
  s.Trust("dav.example.org", "AB:CD:EF");
  ASSERT_EQ(s.Accounts.size(), 2u);
  EXPECT_EQ(s.FindAccount("home")->Url, "https://new.example/");
  ASSERT_EQ(s.Pairs.size(), 2u);
  // The replaced work pair keeps its position at index 1 instead of moving to the end.
  EXPECT_EQ(s.Pairs[1].Url, "/alice/other/");
  EXPECT_EQ(s.Certificates.size(), 1u);
  EXPECT_EQ(s.FindAccount("nobody"), nullptr);

  testsupport::TempDir dir;
  const SyncSettingsFile file(dir / "sync.ini");
  ASSERT_TRUE(file.Save(dir / "b", Sample()));
  // A line feed or a carriage return in any value makes Save return false.
  for (const char* bad : {"a\nb", "a\rb"}) {
    BookSyncSettings broken = Sample();
    broken.SetAccount({"x", "http://h/", bad});
    EXPECT_FALSE(file.Save(dir / "b", broken)) << bad;
    ExpectSame(file.Load(dir / "b"), Sample());  // the file kept what it had
  }
}

// given (file or environment) first, then the store, then one question per
// account and run; "remember" writes the answer to the store.
TEST(PasswordFinderTest, OrderAndAskOncePerRun) {
  // The two accounts share a user but differ by name, so a question answered for one must not
  // serve the other.
  const syncer::SyncAccount acc{"home", "https://dav.example.org/", "alice"};
  const syncer::SyncAccount acc2{"work", "https://w.example/", "alice"};
  // Each case sets the given password, whether the store holds one, whether the store is
  // unavailable, and what the asker returns and whether it asks to remember. It then expects the
  // result, the number of questions and the number of store writes.
  struct Case {
    const char* name;
    std::optional<std::string> given;
    bool inStore, unavailable, answer, remember;
    std::optional<std::string> want;
    int asks, sets;
  } cases[] = {
      {"given wins over the store", "env", true, false, true, false, "env", 0, 0},
      {"store before asking", std::nullopt, true, false, true, false, "stored", 0, 0},
      {"asked when the store has none", std::nullopt, false, false, true, false, "typed", 1, 0},
      {"remembered when asked to", std::nullopt, false, false, true, true, "typed", 1, 1},
      {"no service: asked, message kept", std::nullopt, false, true, true, true, "typed", 1, 1},
      {"refused question: none, asked once", std::nullopt, false, false, false, false, std::nullopt, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    syncer::MemoryPasswordStore store;
    if (c.inStore) store.Set(syncer::SecretKey(acc), "stored");
    store.unavailable = c.unavailable;
    store.sets = 0;
    int asks = 0;
    syncer::PasswordFinder f(c.given, &store, [&](const syncer::SyncAccount&, std::string& pw, bool& remember) {
      ++asks;
      pw = "typed";
      remember = c.remember;
      return c.answer;
    });
    EXPECT_EQ(f.Find(acc), c.want);
    EXPECT_EQ(f.Find(acc), c.want);  // the second group of the account asks nothing more
    EXPECT_EQ(asks, c.asks);
    EXPECT_EQ(store.sets, c.sets);
    // The finder's message is non-empty only when the store was unavailable.
    EXPECT_EQ(f.Message().empty(), !c.unavailable);
    // A remembered answer must be readable back from the store under the account's key.
    if (c.remember && !c.unavailable) {
      store.unavailable = false;
      EXPECT_EQ(store.Get(syncer::SecretKey(acc)).value, "typed");
    }
  }
  // A second account is asked about on its own; a refused password asks again
  // and no longer trusts the store.
  syncer::MemoryPasswordStore store;
  store.Set(syncer::SecretKey(acc), "stale");
  int asks = 0;
  syncer::PasswordFinder f(std::nullopt, &store, [&](const syncer::SyncAccount& a, std::string& pw, bool&) {
    ++asks;
    pw = a.Name + "-typed";
    return true;
  });
  // The stale stored password is taken first. acc2 has nothing stored, so it is asked about.
  EXPECT_EQ(f.Find(acc), "stale");
  EXPECT_EQ(f.Find(acc2), "work-typed");
  // After Refused, the store is skipped for this account and the question is asked again. That
  // makes two questions in total: one for acc2 and one here.
  f.Refused(acc);
  EXPECT_EQ(f.Find(acc), "home-typed");
  EXPECT_EQ(asks, 2);
}

}  // namespace
