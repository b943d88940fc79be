// The sync engine on a scripted server: the answers a real server gives
// rarely (412 after a concurrent change, 409, a refused token), cancelling,
// the deletion stop and a dry run.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "store/Book.h"
#include "support/TestSupport.h"
#include "sync/SyncCard.h"
#include "sync/SyncEngine.h"

namespace {

using dav::DavErrorKind;

// One collection in memory, with a change log for sync tokens "v<N>".
class FakeServer : public dav::DavClient {
 public:
  // One stored card: the quoted etag that Store assigned and the vCard text exactly as it was last
  // written.
  struct Item {
    std::string etag, text;
  };
  // Keyed by href. The ordered map makes the Propfind listing and the SyncCollection delta come
  // out in href order rather than write order.
  std::map<std::string, Item> items;
  // Every Store and every Drop appends one entry. An href may appear many times, and
  // SyncCollection reduces them to the latest state of each href.
  std::vector<std::pair<int, std::string>> log;  // version, href
  // Raised before each write. Both the etag "e<N>" and the token "v<N>" come from it, so the first
  // stored card has etag "e1" and the collection token becomes "v1".
  int version = 0;
  // Refuses only tokens that are not empty, so a REPORT that starts from nothing is still
  // answered.
  bool refuseTokens = false;
  // Checked before the If-None-Match and If-Match tests in Put, so even a create-only PUT to this
  // href gets the 409.
  std::string conflictOn;           // PUTs to this href get 409
  // Called at the start of every Put, before the conditions are checked. A card it stores there
  // moves the etag that the Put's If-Match is then compared with.
  std::function<void(const std::string&)> beforePut;  // a concurrent writer
  // A per-method counter. Tests read it before and after a run to count requests.
  std::map<std::string, int> calls;

  // Overwrites any card already at href. For example, with version at 3 the card gets etag
  // "\"e4\"" and the log gets (4, href).
  void Store(const std::string& href, std::string text) {
    items[href] = {"\"e" + std::to_string(++version) + "\"", std::move(text)};
    log.push_back({version, href});
  }
  // Logs a new version even though nothing is stored, so a later delta from an older token can
  // report the href as removed.
  void Drop(const std::string& href) {
    items.erase(href);
    log.push_back({++version, href});
  }

  // Ignores depth and properties. It returns the collection first, carrying the current token,
  // then every card with its href and etag but without text.
  dav::DavResult<std::vector<dav::DavResource>> Propfind(const std::string& url, int, unsigned) override {
    ++calls["PROPFIND"];
    dav::DavResult<std::vector<dav::DavResource>> r;
    dav::DavResource self;
    self.href = url;
    self.isCollection = true;
    self.syncToken = "v" + std::to_string(version);
    r.value.push_back(self);
    for (const auto& [href, it] : items) {
      dav::DavResource res;
      res.href = href;
      res.etag = it.etag;
      r.value.push_back(res);
    }
    return r;
  }
  // The token "vN" is read by dropping its first character, so "v7" means changes after version 7.
  // An empty token means changes after version 0.
  dav::DavResult<dav::DavDelta> SyncCollection(const std::string& url, const std::string& token) override {
    ++calls["REPORT"];
    if (!token.empty() && refuseTokens)
      return dav::DavResult<dav::DavDelta>::Fail(dav::MakeError(DavErrorKind::TokenRefused, dav::DavStep::SyncCollection, url));
    const int since = token.empty() ? 0 : std::stoi(token.substr(1));
    dav::DavResult<dav::DavDelta> r;
    // Collapses repeated log entries, so a card written three times since the token is reported
    // once.
    std::map<std::string, bool> seen;
    for (const auto& [v, href] : log)
      if (v > since) seen[href] = true;
    // A card still present is reported as changed, with its current etag. An absent one is
    // reported as removed only when a token was given, so a first sync from an empty token lists
    // no removals.
    for (const auto& [href, yes] : seen) {
      auto it = items.find(href);
      if (it != items.end()) r.value.changed.push_back({href, it->second.etag});
      else if (since) r.value.removed.push_back(href);
    }
    // The new token is the current version, so asking again with it gives an empty delta.
    r.value.token = "v" + std::to_string(version);
    return r;
  }
  // Answers each requested href through the sink, in request order, with 404 for hrefs it does not
  // hold. The sink's return value is not consulted, and the call itself never fails.
  dav::DavResult<dav::Done> Multiget(const std::string&, const std::vector<std::string>& hrefs,
                                     const std::function<bool(const dav::DavCard&)>& sink) override {
    ++calls["MULTIGET"];
    for (const std::string& h : hrefs) {
      auto it = items.find(h);
      if (it == items.end()) sink({h, 404, {}, {}});
      else sink({h, 200, it->second.etag, it->second.text});
    }
    return {};
  }
  dav::DavResult<dav::DavCard> Get(const std::string& url) override {
    ++calls["GET"];
    auto it = items.find(url);
    if (it == items.end()) return dav::DavResult<dav::DavCard>::Fail(dav::MakeError(DavErrorKind::NotFound, dav::DavStep::Get, url, 404));
    dav::DavResult<dav::DavCard> r;
    r.value = {url, 200, it->second.etag, it->second.text};
    return r;
  }
  dav::DavResult<dav::PutResult> Put(const std::string& url, const std::string& vcard, const dav::PutCondition& c) override {
    ++calls["PUT"];
    if (beforePut) beforePut(url);
    // Only a Conflict error carries the precondition name. The engine test below expects that name
    // as the ServerValue of the UID conflict.
    auto fail = [&](DavErrorKind k, int status) {
      auto e = dav::MakeError(k, dav::DavStep::Put, url, status);
      if (k == DavErrorKind::Conflict) e.condition = "no-uid-conflict";
      return dav::DavResult<dav::PutResult>::Fail(e);
    };
    if (url == conflictOn) return fail(DavErrorKind::Conflict, 409);
    auto it = items.find(url);
    // A create-only PUT fails with 412 when the href already holds a card.
    if (c.ifNoneMatchStar && it != items.end()) return fail(DavErrorKind::PreconditionFailed, 412);
    // In the 412 test below, the first run stores the card as "e1". beforePut then re-stores it as
    // "e2", so the second run's PUT with If-Match "e1" fails here.
    if (!c.ifMatch.empty() && (it == items.end() || it->second.etag != c.ifMatch))
      return fail(DavErrorKind::PreconditionFailed, 412);
    // A successful PUT stores the text and answers with the new etag.
    Store(url, vcard);
    dav::DavResult<dav::PutResult> r;
    r.value.etag = items[url].etag;
    return r;
  }
  dav::DavResult<dav::Done> Delete(const std::string& url, const std::string& etag) override {
    ++calls["DELETE"];
    auto it = items.find(url);
    if (it == items.end()) return dav::DavResult<dav::Done>::Fail(dav::MakeError(DavErrorKind::NotFound, dav::DavStep::Delete, url, 404));
    // An empty etag deletes without a check. A given etag must match the stored one exactly.
    if (!etag.empty() && it->second.etag != etag)
      return dav::DavResult<dav::Done>::Fail(dav::MakeError(DavErrorKind::PreconditionFailed, dav::DavStep::Delete, url, 412));
    Drop(url);
    return {};
  }
  dav::DavResult<dav::Done> MakeAddressBook(const std::string&, const std::string&) override { return {}; }
};

// The test with the UID "taken" expects that card to be written at "/u/book/taken.vcf", which lies
// under this collection's path.
const char* const kUrl = "http://dav.test/u/book/";

// Ties a temporary directory holding the book root and the SQLite sync state to one group "g/" and
// the scripted server. All of these outlive single runs.
struct Fixture {
  testsupport::TempDir dir;
  store::TAllList book;
  // Points into book, which owns the group.
  store::TGrpList* group = nullptr;
  FakeServer server;
  std::unique_ptr<syncer::SyncState> state;
  int saves = 0;

  // The state file lies in the same temporary directory as the book, so both are gone after the
  // test.
  Fixture() {
    book.Root = dir.path();
    group = book.NewGroup(book.Root + "g/");
    std::string err;
    state = syncer::SyncState::Open(dir / "state.sqlite", err);
  }
  // Each card gets a preferred address, the display name "Name <email>" and one HOME phone. Tests
  // find server texts by that address.
  store::TAddrRec* Add(const std::string& email, const std::string& tel) {
    store::CardPtr c = store::NewCard();
    c->PrefEmail = email;
    store::SetValue(c->FN, "", "Name " + email);
    store::SetValue(c->Tel, "HOME", tel);
    return book.AddCard(std::move(c), group, false);
  }
  // A fresh engine is built for every run, so only server, state, book and saves carry over from
  // one run to the next. SaveLocal counts each call and always reports success. A progress
  // callback that returns false stops the run, as the cancel test shows.
  syncer::SyncSummary Run(syncer::SyncOptions opt = {}, std::function<bool(std::size_t, std::size_t)> progress = {}) {
    syncer::SyncEngine e(server, *state, book, *group, "g", kUrl);
    e.SaveLocal = [this] { return ++saves, true; };
    e.Progress = std::move(progress);
    return e.Run(opt);
  }
  // Returns the first stored text containing the address, or an empty string when none does.
  std::string ServerText(const std::string& email) const {
    for (const auto& [h, it] : server.items)
      if (it.text.find(email) != std::string::npos) return it.text;
    return {};
  }
};

TEST(SyncEngine, PreconditionFailedFetchesAndMergesAgain) {
  Fixture f;
  store::TAddrRec* a = f.Add("a@example.jp", "111");
  ASSERT_TRUE(f.Run().ok());
  store::SetValue(a->Tel, "HOME", "222");
  // Someone changes the name on the server between our read and our write.
  bool once = true;
  f.server.beforePut = [&](const std::string& href) {
    if (!once) return;
    once = false;
    std::string t = f.server.items[href].text;
    t.replace(t.find("FN:Name a@example.jp"), 20, "FN:Renamed");
    f.server.Store(href, t);
  };
  const int puts = f.server.calls["PUT"];
  const auto s = f.Run();
  ASSERT_TRUE(s.ok()) << s.Message;
  // Two PUTs are expected. The first is refused with 412, and the second follows a refetch and
  // merge. The once flag keeps beforePut from disturbing the retry.
  EXPECT_EQ(f.server.calls["PUT"], puts + 2);
  EXPECT_EQ(s.Merged, 1u);
  const std::string text = f.ServerText("a@example.jp");
  EXPECT_NE(text.find("FN:Renamed"), std::string::npos) << text;
  EXPECT_NE(text.find("222"), std::string::npos) << text;
  // The server's rename also reaches the local card, while the local phone change reaches the
  // server.
  EXPECT_EQ(store::GetValue(a->FN, ""), "Renamed");
}

TEST(SyncEngine, UidConflictIsListedOncePerRunAndNeverRetried) {
  Fixture f;
  store::TAddrRec* a = f.Add("a@example.jp", "111");
  syncer::SetCardUid(*a, "taken");
  f.server.conflictOn = "/u/book/taken.vcf";
  for (int run = 1; run <= 2; ++run) {
    const auto s = f.Run();
    ASSERT_TRUE(s.ok()) << s.Message;
    ASSERT_EQ(s.Conflicts.size(), 1u);
    EXPECT_EQ(s.Conflicts[0].C.Property, "UID");
    EXPECT_EQ(s.Conflicts[0].C.ServerValue, "no-uid-conflict");
    // Exactly one PUT per run means the 409 is not retried within a run. The empty state means the
    // refused card never got an agreed base, so each run tries it once more.
    EXPECT_EQ(f.server.calls["PUT"], run);
    EXPECT_TRUE(f.state->Items("g").empty());
  }
}

TEST(SyncEngine, RefusedTokenFallsBackToAListing) {
  Fixture f;
  f.Add("a@example.jp", "111");
  ASSERT_TRUE(f.Run().ok());
  f.server.refuseTokens = true;
  f.server.Store("/u/book/new.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:new\r\nFN:New\r\nEMAIL:new@example.jp\r\nEND:VCARD\r\n");
  const auto s = f.Run();
  ASSERT_TRUE(s.ok()) << s.Message;
  // One PROPFIND across both runs means the first run made no listing. The listing here replaces
  // the refused REPORT.
  EXPECT_EQ(f.server.calls["PROPFIND"], 1);
  // Only the new server card counts as received. The card sent in the first run is unchanged on
  // both sides.
  EXPECT_EQ(s.Received, 1u);
  EXPECT_EQ(f.group->Count(), 2u);
  EXPECT_EQ(f.state->Items("g").size(), 2u);
}

TEST(SyncEngine, CancelKeepsWhatWasDoneAndTheNextRunFinishes) {
  Fixture f;
  for (int i = 0; i < 5; ++i) f.Add("c" + std::to_string(i) + "@example.jp", "1");
  // The callback refuses once two cards are done, so exactly two PUTs land before the stop.
  auto s = f.Run({}, [](std::size_t done, std::size_t) { return done < 2; });
  EXPECT_EQ(s.Stop, syncer::SyncStop::Cancelled);
  EXPECT_EQ(s.Sent, 2u);
  EXPECT_EQ(f.server.items.size(), 2u);
  EXPECT_EQ(f.state->Items("g").size(), 2u);  // committed after the save
  // The local book is saved once even on a cancelled run. The two state items exist only after
  // that save.
  EXPECT_EQ(f.saves, 1);
  s = f.Run();
  ASSERT_TRUE(s.ok()) << s.Message;
  EXPECT_EQ(s.Sent, 3u);
  EXPECT_EQ(f.server.items.size(), 5u);
  EXPECT_EQ(f.state->Items("g").size(), 5u);
}

TEST(SyncEngine, MoreThanHalfDeletedStopsUnlessForced) {
  Fixture f;
  std::vector<store::TAddrRec*> cards;
  for (int i = 0; i < 4; ++i) cards.push_back(f.Add("d" + std::to_string(i) + "@example.jp", "1"));
  ASSERT_TRUE(f.Run().ok());
  for (int i = 0; i < 3; ++i) {
    // The card is taken out of both the group and the book, so the engine sees three of its four
    // synced cards as deleted.
    f.group->RemoveFirst(cards[i]);
    f.book.Remove(cards[i]);
  }
  auto s = f.Run();
  EXPECT_EQ(s.Stop, syncer::SyncStop::Safety);
  EXPECT_EQ(s.Message, syncer::kStopDeletions);
  // The safety stop happens before any DELETE, and the state keeps all four agreed items, so a
  // forced run can still delete them.
  EXPECT_EQ(f.server.calls["DELETE"], 0);
  EXPECT_EQ(f.state->Items("g").size(), 4u);
  syncer::SyncOptions force;
  force.Force = true;
  s = f.Run(force);
  ASSERT_TRUE(s.ok()) << s.Message;
  EXPECT_EQ(s.DeletedOnServer, 3u);
  EXPECT_EQ(f.server.items.size(), 1u);
}

TEST(SyncEngine, DryRunWritesNothingAnywhere) {
  Fixture f;
  store::TAddrRec* a = f.Add("a@example.jp", "111");
  ASSERT_TRUE(f.Run().ok());
  store::SetValue(a->Tel, "HOME", "222");
  f.Add("b@example.jp", "1");
  f.server.Store("/u/book/s.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:s\r\nFN:S\r\nEMAIL:s@example.jp\r\nEND:VCARD\r\n");
  const auto before = f.state->Items("g");
  const auto token = f.state->Collection("g");
  const int puts = f.server.calls["PUT"], saves = f.saves;
  syncer::SyncOptions dry;
  dry.DryRun = true;
  const auto s = f.Run(dry);
  ASSERT_TRUE(s.ok()) << s.Message;
  // The summary counts what a real run would do: the changed phone plus the new card b are sent,
  // and s.vcf is received. Every check after this one shows nothing was written.
  EXPECT_EQ(s.Sent, 2u);
  EXPECT_EQ(s.Received, 1u);
  EXPECT_EQ(f.server.calls["PUT"], puts);
  EXPECT_EQ(f.saves, saves);
  EXPECT_EQ(f.state->Items("g"), before);
  EXPECT_EQ(f.state->Collection("g")->SyncToken, token->SyncToken);
  EXPECT_EQ(f.group->Count(), 2u);
  // The second card in the group is b. Without a real send it gets no UID.
  EXPECT_TRUE(syncer::CardUid(*f.group->At(1)).empty());
}

}  // namespace
