// q7addr-cli sync-account / sync-pair / sync ROOT against a real Radicale:
// an account and two paired groups set up from a script, then every group
// synced by one command.
#include <QtTest>

#include <memory>
#include <string>

#include "platform/TextCodec.h"
#include "support/CliRun.h"
#include "support/CliStatusCheck.h"
#include "support/DavTestServer.h"
#include "ui/QtDavClient.h"

using testsupport::CliRun;
using testsupport::ShellQuote;

namespace {

const char* const kUser = "alice";
// The password both registers the server user in initTestCase and is the default
// Q7ADDR_DAV_PASSWORD of every Cli run, so a run given another value or none exercises the
// refusals.
const char* const kPassword = "pw:setup";

// Builds a minimal card whose EMAIL;PREF line carries the address; ServerCards finds uploaded
// cards by searching for that address, so each group's card uses a different one.
std::string Card(const std::string& email, const std::string& name) {
  return "BEGIN:VCARD\r\nEMAIL;PREF:" + email + "\r\nFN:" + name + "\r\nEND:VCARD\r\n";
}

}  // namespace

class SyncSetupCliTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void init();
  void accountPairsAndEveryGroupSynced();
  void setupRefusesWhatCannotSync();

 private:
  // Every path the CLI sees derives from dir_, which init replaces before each test, so each test
  // starts with a fresh book, configuration and data folder.
  std::string Root() const { return dir_->path() + "book"; }
  CliRun Cli(const std::string& args, const std::string& password = kPassword) {
    // XDG_CONFIG_HOME and XDG_DATA_HOME point into the temporary folder, so saved settings land
    // under dir_; emptying DBUS_SESSION_BUS_ADDRESS and XDG_RUNTIME_DIR keeps the CLI off any
    // session bus, which the password-less case relies on.
    std::string env = "XDG_CONFIG_HOME=" + ShellQuote(dir_->path() + "config") +
                      " XDG_DATA_HOME=" + ShellQuote(dir_->path() + "data") +
                      " DBUS_SESSION_BUS_ADDRESS= XDG_RUNTIME_DIR=";
    // An empty password unsets Q7ADDR_DAV_PASSWORD with env -u rather than setting it to an empty
    // value, so the CLI sees no password at all.
    env += password.empty() ? " env -u Q7ADDR_DAV_PASSWORD" : " Q7ADDR_DAV_PASSWORD=" + ShellQuote(password);
    // Stdin is /dev/null, so anything the CLI tries to read from the terminal gets end of input
    // instead of waiting.
    return testsupport::RunCli(args + " </dev/null", env);
  }
  // Counts the non-collection members of coll whose card text contains email. A failed PROPFIND
  // counts as zero, so a collection that cannot be listed reads like an empty one.
  std::size_t ServerCards(const std::string& coll, const std::string& email) {
    std::size_t n = 0;
    auto list = client_->Propfind(coll, 1, dav::kPropEtag | dav::kPropResourceType);
    if (!list.ok()) return 0;
    for (const dav::DavResource& r : list.value) {
      // A depth-1 listing also returns the collection itself, which is skipped here.
      if (r.isCollection) continue;
      auto g = client_->Get(r.href);
      if (g.ok() && g.value.vcard.find(email) != std::string::npos) ++n;
    }
    return n;
  }

  std::unique_ptr<davtest::DavTestServer> server_;
  std::unique_ptr<dav::QtDavClient> client_;
  std::unique_ptr<testsupport::TempDir> dir_;
  // n_ counts init calls, so each test creates new collections (friends1, then friends2) on the
  // one server started in initTestCase.
  int n_ = 0;
  std::string friends_, work_;
};


// Runs once for all tests; on failure QVERIFY2 returns with the server's error text.
void SyncSetupCliTest::initTestCase() {
  QString error;
  server_ = davtest::DavTestServer::Radicale({{kUser, kPassword}}, &error);
  QVERIFY2(server_, qPrintable(error));
  dav::DavAccount a;
  a.baseUrl = server_->baseUrl().toStdString();
  a.user = kUser;
  a.password = kPassword;
  // This client uses the right credentials and works independently of the CLI, both to create
  // collections and to check what a sync really stored.
  client_ = std::make_unique<dav::QtDavClient>(a);
}

void SyncSetupCliTest::init() {
  dir_ = std::make_unique<testsupport::TempDir>();
  QVERIFY(QDir().mkpath(QString::fromStdString(Root() + "/main/friends")));
  QVERIFY(QDir().mkpath(QString::fromStdString(Root() + "/main/work")));
  testsupport::WriteBytes(Root() + "/main/friends/Friends.bab", Card("f@example.jp", "Friend"));
  testsupport::WriteBytes(Root() + "/main/work/Work.bab", Card("w@example.jp", "Worker"));
  ++n_;
  // With n_ = 1, friends_ is "/alice/friends1/" and work_ is "/alice/work1/"; the tests drop the
  // leading slash with substr(1) before appending to the base URL.
  friends_ = "/" + std::string(kUser) + "/friends" + std::to_string(n_) + "/";
  work_ = "/" + std::string(kUser) + "/work" + std::to_string(n_) + "/";
  QVERIFY(client_->MakeAddressBook(friends_, "Friends").ok());
  QVERIFY(client_->MakeAddressBook(work_, "Work").ok());
}

void SyncSetupCliTest::accountPairsAndEveryGroupSynced() {
  const std::string base = server_->baseUrl().toStdString();
  const std::string root = ShellQuote(Root());
  // Registers account home with URL and user only; the password comes from the environment that
  // Cli sets.
  CLI_STATUS(Cli("sync-account " + root + " --name=home --url=" + ShellQuote(base) + " --user=alice"), 0);
  // Discovery from the base address lists both collections.
  CliRun r = Cli("sync-account " + root + " --name=home --list");
  CLI_STATUS(r, 0);
  QVERIFY2(r.out.find(base + friends_.substr(1) + "\tFriends\n") != std::string::npos, r.out.c_str());
  QVERIFY2(r.out.find(base + work_.substr(1) + "\tWork\n") != std::string::npos, r.out.c_str());
  // The friends pair gets the full URL, and the work pair below gets only the server path and a
  // group with a trailing slash; the listing shows the group as main/work and the URL as given.
  CLI_STATUS(Cli("sync-pair " + root + " --group=main/friends --url=" + ShellQuote(base + friends_.substr(1)) +
                 " --account=home"),
             0);
  CLI_STATUS(Cli("sync-pair " + root + " --group=main/work/ --url=" + work_ + " --account=home"), 0);
  r = Cli("sync-pair " + root);
  CLI_STATUS(r, 0);
  QCOMPARE(r.out, "main/friends\t" + base + friends_.substr(1) + "\thome\nmain/work\t" + work_ + "\thome\n");

  // No group is named, so every paired group is synced, and each sends its one local card.
  r = Cli("sync " + root);
  CLI_STATUS(r, 0);
  QVERIFY2(r.out.find("group: main/friends\nsent: 1\n") != std::string::npos, r.out.c_str());
  QVERIFY2(r.out.find("group: main/work\nsent: 1\n") != std::string::npos, r.out.c_str());
  QCOMPARE(ServerCards(friends_, "f@example.jp"), std::size_t(1));
  QCOMPARE(ServerCards(work_, "w@example.jp"), std::size_t(1));
  QCOMPARE(ServerCards(work_, "f@example.jp"), std::size_t(0));

  // A card added on the server reaches its own group only.
  QVERIFY(client_->Put(work_ + "new.vcf",
                       "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:new-1\r\nFN:New\r\nEMAIL:n@example.jp\r\nEND:VCARD\r\n",
                       dav::PutCondition::New())
              .ok());
  // The card put into work_ must reach Work.bab and must not reach Friends.bab.
  r = Cli("sync " + root);
  CLI_STATUS(r, 0);
  QVERIFY(testsupport::ReadBytes(Root() + "/main/work/Work.bab").find("n@example.jp") != std::string::npos);
  QVERIFY(testsupport::ReadBytes(Root() + "/main/friends/Friends.bab").find("n@example.jp") == std::string::npos);

  // Unpaired, a group is left alone by the next run.
  CLI_STATUS(Cli("sync-pair " + root + " --group=main/work --remove"), 0);
  // The run still succeeds, but it prints no section for the unpaired group.
  r = Cli("sync " + root);
  CLI_STATUS(r, 0);
  QVERIFY2(r.out.find("group: main/work") == std::string::npos, r.out.c_str());
  // The settings live in the configuration folder, never in the book.
  QVERIFY(QFileInfo::exists(QString::fromStdString(dir_->path() + "config/q7addr/sync.ini")));
  QVERIFY(!QFileInfo::exists(QString::fromStdString(Root() + "/sync.ini")));
}

void SyncSetupCliTest::setupRefusesWhatCannotSync() {
  const std::string root = ShellQuote(Root());
  const std::string base = ShellQuote(server_->baseUrl().toStdString());
  CliRun r = Cli("sync " + root);
  CLI_STATUS(r, 1);  // nothing set up
  QVERIFY2(r.err.find("no group") != std::string::npos, r.err.c_str());
  CLI_STATUS(Cli("sync-account " + root + " --name=home --user=alice"), 2);
  CLI_STATUS(Cli("sync-account " + root + " --name=home --url=" + base + " --user=alice --list"), 2);
  // Pairing fails while account home does not exist yet; after the next line creates it, each
  // later failure comes from the group or the pair alone.
  CLI_STATUS(Cli("sync-pair " + root + " --group=main/friends --url=" + friends_ + " --account=home"), 1);
  CLI_STATUS(Cli("sync-account " + root + " --name=home --url=" + base + " --user=alice"), 0);
  CLI_STATUS(Cli("sync-pair " + root + " --group=main --url=" + friends_ + " --account=home"), 1);  // top level
  CLI_STATUS(Cli("sync-pair " + root + " --group=main/nowhere --url=" + friends_ + " --account=home"), 1);
  CLI_STATUS(Cli("sync-pair " + root + " --group=main/friends --remove"), 1);
  // Only a group folder below main that really exists can be paired; here the URL is given as a
  // server path.
  CLI_STATUS(Cli("sync-pair " + root + " --group=main/friends --url=" + friends_ + " --account=home"), 0);
  // No password given, no secret service, no terminal: a clear refusal, no hang.
  r = Cli("sync " + root, "");
  // With stdin at /dev/null and the bus variables empty, the CLI has no source for a password. It
  // must exit 2 and name both D-Bus and the missing password.
  CLI_STATUS(r, 2);
  QVERIFY2(r.err.find("D-Bus") != std::string::npos && r.err.find("no password") != std::string::npos,
           r.err.c_str());
  r = Cli("sync " + root, "wrong");
  // A wrong password gives 1, and nothing reaches the server.
  CLI_STATUS(r, 1);
  QCOMPARE(ServerCards(friends_, "f@example.jp"), std::size_t(0));
}

QTEST_GUILESS_MAIN(SyncSetupCliTest)
#include "SyncSetupCliTest.moc"
