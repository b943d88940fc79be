// "Sync" from the window with a scripted engine: every pair run, the safety
// stop and conflicts asked about and rerun, the summary and status line.
#include "sync/SyncRunLogic.h"

#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace {

using syncer::SyncSummary;

// Records one call of the scripted engine: the pair's group, the password it was given, and the
// options, so tests can check the order of runs, which password reached each pair, and whether
// Force or Resolve was set on a rerun.
struct Call {
  std::string group, password;
  syncer::SyncOptions options;
};

// The fixture book has two groups, and the settings pair each group with one account. The
// account's password sits in a memory store. `answer` decides what each engine call returns and
// may set the unauthorized flag.
struct SyncRunFixture : ::testing::Test {
  testsupport::TempDir dir;
  store::TAllList book;
  testsupport::ScriptedDialogs d;
  syncer::MemoryPasswordStore store;
  syncer::BookSyncSettings settings;
  std::vector<Call> calls;
  // By default every engine call returns an empty summary: nothing sent or received, and no stop.
  std::function<SyncSummary(const Call&, bool&)> answer = [](const Call&, bool&) { return SyncSummary{}; };

  SyncRunFixture() {
    book.Root = dir.path();
    book.NewGroup(book.Root + "main/friends/");
    book.NewGroup(book.Root + "main/work/");
    settings.SetAccount({"home", "https://dav.example/", "alice"});
    settings.SetPair({"main/friends", "/alice/f/", "home"});
    settings.SetPair({"main/work", "/alice/w/", "home"});
    // The password is stored under the first account's key, so a finder with no given password
    // takes "stored" before it asks anyone.
    store.Set(syncer::SecretKey(settings.Accounts[0]), "stored");
  }
  // Each engine call is logged before `answer` sees it, so `calls` holds reruns and failed tries
  // too. The summary text is read only after Run has finished.
  std::string Run(syncer::PasswordFinder& finder, std::string* summary = nullptr) {
    syncer::TSyncRun run(d, book, settings, finder,
                         [this](const syncer::SyncJob& job, const syncer::SyncOptions& o, bool& unauthorized) {
                           calls.push_back({job.Pair->Group, job.Password, o});
                           return answer(calls.back(), unauthorized);
                         });
    std::string status = run.Run();
    if (summary) *summary = run.SummaryText();
    return status;
  }
};

// Friends sends 1 and work sends 2, and each receives 3, so the totals are 3 sent and 6 received.
// Both runs return one held entry for the same card with 2, and the summary shows 2 rather than 4.
TEST_F(SyncRunFixture, EveryPairRunsAndTheTotalsAreSummed) {
  answer = [](const Call& c, bool&) {
    SyncSummary s;
    s.Sent = c.group == "main/work" ? 2 : 1;
    s.Received = 3;
    s.Held.push_back({"h@example.jp", 2});
    return s;
  };
  syncer::PasswordFinder finder(std::nullopt, &store, {});
  std::string summary;
  EXPECT_EQ(Run(finder, &summary), "Sync: 3 sent, 6 received");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].group, "main/friends");
  // The second pair got the stored password as well, so the store was read without asking.
  EXPECT_EQ(calls[1].password, "stored");
  EXPECT_EQ(summary,
            "Sent: 3\r\nReceived: 6\r\nDeleted here: 0\r\nDeleted on the server: 0\r\nMerged: 0\r\nConflicts: 0\r\n"
            "Held locally with characters replaced: 2\r\nNot kept here: 0");
  // The only box shown is the summary, with exactly the summary text.
  ASSERT_EQ(d.boxes.size(), 1u);
  EXPECT_EQ(d.boxes[0].text, summary);
}

// The same scenario runs twice, answering Yes and then No to the safety question, with calls and
// boxes cleared in between.
TEST_F(SyncRunFixture, SafetyStopAsksAndRerunsWithForceOnlyWhenConfirmed) {
  for (dlg::Button reply : {dlg::Button::Yes, dlg::Button::No}) {
    calls.clear();
    d.boxes.clear();
    // Only the friends pair is kept, so each pass has one pair to run.
    settings.Pairs.resize(1);
    answer = [](const Call& c, bool&) {
      SyncSummary s;
      // A run without Force stops for safety. The forced rerun succeeds and receives one card,
      // which shows up in the status line.
      if (!c.options.Force) {
        s.Stop = syncer::SyncStop::Safety;
        s.Message = syncer::kStopEmpty;
      } else {
        s.Received = 1;
      }
      return s;
    };
    // This reply is the one the safety question box takes.
    d.answers.push_back(reply);
    syncer::PasswordFinder finder(std::nullopt, &store, {});
    const std::string status = Run(finder);
    ASSERT_FALSE(d.boxes.empty());
    EXPECT_EQ(d.boxes[0].text, std::string("The sync of main/friends stopped: ") + syncer::kStopEmpty +
                                   "\r\nSync anyway?");
    if (reply == dlg::Button::Yes) {
      ASSERT_EQ(calls.size(), 2u);
      EXPECT_TRUE(calls[1].options.Force);
      EXPECT_EQ(status, "Sync: 0 sent, 1 received");
    } else {
      EXPECT_EQ(calls.size(), 1u);
      EXPECT_EQ(status, "Sync failed: main/friends");
      EXPECT_EQ(d.boxes.size(), 1u);  // no summary when no group synced
    }
  }
}

// Choice 0 reruns with Local and choice 1 with Server, each making two engine calls. No choice
// leaves the conflicts after a single call.
TEST_F(SyncRunFixture, ConflictsRerunWithTheSideChosenOrAreLeft) {
  settings.Pairs.resize(1);
  struct Case {
    std::optional<std::size_t> pick;
    syncer::Choice want;
    std::size_t calls;
  } cases[] = {{0, syncer::Choice::Local, 2}, {1, syncer::Choice::Server, 2}, {std::nullopt, {}, 1}};
  for (const Case& c : cases) {
    calls.clear();
    d.boxes.clear();
    answer = [](const Call& call, bool&) {
      SyncSummary s;
      s.Sent = 1;
      // Only a run with Resolve set to Leave reports conflicts, so a rerun with a chosen side
      // comes back clean. The three entries name two distinct cards.
      if (call.options.Resolve == syncer::Choice::Leave) {
        s.Conflicts.push_back({"a@example.jp", {}});
        s.Conflicts.push_back({"a@example.jp", {}});  // two fields of one card: named once
        s.Conflicts.push_back({"b@example.jp", {}});
      }
      return s;
    };
    d.chosen.push_back(c.pick);
    syncer::PasswordFinder finder(std::nullopt, &store, {});
    std::string summary;
    Run(finder, &summary);
    // The first box asks about the conflicts and the second one is the summary.
    ASSERT_EQ(d.boxes.size(), 2u);
    EXPECT_EQ(d.boxes[0].text, "Cards changed on both sides in main/friends: a@example.jp, b@example.jp");
    EXPECT_EQ(d.boxes[0].choices, (std::vector<std::string>{syncer::kKeepMine, syncer::kKeepServers}));
    ASSERT_EQ(calls.size(), c.calls);
    if (c.pick) {
      EXPECT_EQ(calls[1].options.Resolve, c.want);
      EXPECT_NE(summary.find("Sent: 2\r\n"), std::string::npos) << summary;  // both runs counted
      EXPECT_NE(summary.find("Conflicts: 0\r\n"), std::string::npos) << summary;
    } else {
      // Left unresolved, all three conflict entries are counted, although the question named only
      // two cards.
      EXPECT_NE(summary.find("Conflicts: 3\r\n"), std::string::npos) << summary;
    }
  }
}

TEST_F(SyncRunFixture, WrongPasswordIsAskedAgainOnceAndFailuresAreNamed) {
  int asks = 0;
  // Each answer carries a running number, so a second question would pass "typed2" and the calls
  // would show it.
  syncer::PasswordFinder finder(std::nullopt, &store, [&](const syncer::SyncAccount&, std::string& pw, bool&) {
    pw = "typed" + std::to_string(++asks);
    return true;
  });
  answer = [](const Call& c, bool& unauthorized) {
    SyncSummary s;
    // Only "typed1" is accepted. The stored password fails with unauthorized set, which makes the
    // finder ask.
    if (c.password != "typed1") {
      unauthorized = true;
      s.Stop = syncer::SyncStop::Failed;
      s.Message = "Wrong user name or password";
    }
    return s;
  };
  // A pair for a group the book lacks is added. Setting work again replaces that pair in place and
  // points it at an account that does not exist.
  settings.SetPair({"main/gone", "/alice/x/", "home"});
  settings.SetPair({"main/work", "/alice/w/", "nobody"});
  // The failures are named in pair order: work keeps its place at index 1 and gone comes after it.
  // Friends succeeds once the password has been asked for again.
  EXPECT_EQ(Run(finder), "Sync failed: main/work, main/gone");
  ASSERT_EQ(calls.size(), 2u);  // stored password refused, asked once; the second group uses the answer
  EXPECT_EQ(calls[0].password, "stored");
  EXPECT_EQ(calls[1].password, "typed1");
  EXPECT_EQ(asks, 1);
  std::vector<std::string> texts;
  for (const auto& b : d.boxes) texts.push_back(b.text);
  // Each failing pair gets its own box before the summary. The summary still appears because
  // friends synced.
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "The sync of main/work failed: its account is not set up.",
                       "The sync of main/gone failed: the group is not in this book.",
                       "Sent: 0\r\nReceived: 0\r\nDeleted here: 0\r\nDeleted on the server: 0\r\nMerged: 0\r\n"
                       "Conflicts: 0\r\nHeld locally with characters replaced: 0\r\nNot kept here: 0"}));
  settings.Pairs.clear();
  // With no pairs left, Run returns kNothingPaired without calling the engine.
  EXPECT_EQ(Run(finder), syncer::kNothingPaired);
}

}  // namespace
