// "Sync" in the main window's menu: unsaved groups saved before the run,
// every pair of sync.ini run, the status line and the summary box.
#include <cerrno>

#include "mainwin/LogicFixture.h"
#include "support/SaveSupport.h"
#include "sync/SyncSettings.h"

using namespace logictest;

namespace {

// Host whose sync services come from the test: the settings path set in SetUp, a password finder,
// and a runner that hands each job to run and returns its summary, so a test sees every job
// SyncClick starts and chooses what the engine reports.
struct SyncHost : mainwin::MainHost {
  std::string settings;
  syncer::PasswordFinder finder{std::string("pw"), nullptr, {}};
  std::function<syncer::SyncSummary(const syncer::SyncJob&)> run;
  std::optional<syncer::SyncServices> SyncServices() override {
    return syncer::SyncServices{settings, &finder,
                                [this](const syncer::SyncJob& j, const syncer::SyncOptions&, bool&) { return run(j); }};
  }
};

class MainSync : public MainLogic {
 protected:
  void SetUp() override {
    StartStandard();
    host.settings = tmp.path() + "conf/sync.ini";
    syncer::BookSyncSettings s;
    s.SetAccount({"home", "https://dav.example/", "alice"});
    s.SetPair({"Personal/Friends", "/alice/f/", "home"});
    // One account and one pair, for Personal/Friends only, so of the groups a test marks modified
    // only Friends is synced.
    ASSERT_TRUE(syncer::SyncSettingsFile(host.settings).Save(Book().Root, s));
    // The window reaches the sync services through this host.
    main->Host = &host;
  }
  SyncHost host;
};

TEST_F(MainSync, SavesFirstThenSyncsAndReports) {
  Group("Friends").Modified = true;
  Group("Work").Modified = true;
  std::vector<std::string> ran;
  host.run = [&](const syncer::SyncJob& j) {
    EXPECT_FALSE(main->DataModified());  // the engine reads what is on disk
    ran.push_back(j.Group->Path);
    syncer::SyncSummary s;
    s.Sent = 2;
    s.Received = 1;
    return s;
  };
  main->SyncClick();
  ASSERT_EQ(ran.size(), 1u);
  // Work was saved but has no pair in sync.ini, so it yields no job.
  EXPECT_EQ(ran[0], Root() + "Personal/Friends/");
  EXPECT_EQ(main->StatusText, "Sync: 2 sent, 1 received");
  ASSERT_EQ(dlg.boxes.size(), 1u);
  // rfind at position 0 checks only that the summary box text starts with these lines.
  EXPECT_EQ(dlg.boxes[0].text.rfind("Sent: 2\r\nReceived: 1\r\n", 0), 0u) << dlg.boxes[0].text;
}

TEST_F(MainSync, AFailedSaveStopsBeforeTheServer) {
  // Renames under a Friends folder fail with EIO, so saving the Friends group fails.
  testsupport::HookGuard hook([](plat::io::Op op, std::string_view path) {
    return op == plat::io::Op::Rename && path.find("/Friends/") != std::string_view::npos ? EIO : 0;
  });
  Group("Friends").Modified = true;
  int runs = 0;
  host.run = [&](const syncer::SyncJob&) { return ++runs, syncer::SyncSummary{}; };
  main->SyncClick();
  // The runner is never reached once a save before it has failed.
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(main->StatusText, "Save failed: Personal/Friends");
}

}  // namespace
