// q7addr-cli sync against a second server, xandikos, given the collection's
// address (no discovery): up, a change made on the server comes down, and a
// sync with nothing changed writes nothing on either side.
#include <QtTest>

#include <map>
#include <memory>
#include <string>

#include "platform/TextCodec.h"
#include "support/CliRun.h"
#include "support/DavTestServer.h"
#include "sync/DavDiscovery.h"
#include "sync/SyncState.h"
#include "ui/QtDavClient.h"

using testsupport::CliRun;
using testsupport::ShellQuote;

namespace {

std::string Cp932(const std::string& utf8) {
  std::string out;
  plat::text::Utf8ToCp932(utf8, out);
  return out;
}

}  // namespace

class InteropXandikosTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void upChangeDownThenNothing();
  void downIntoEmptyGroupThenNothingRewritten();

 private:
  std::string Bab() const { return testsupport::ReadBytes(dir_->path() + "book/main/g/G.bab"); }
  CliRun Sync(const std::string& root = {});
  // The state's bases of a book's group "main/g", by href.
  std::map<std::string, std::string> Bases(const std::string& root);
  // Requests of a method (all when empty) in the server's access log. The server writes a
  // line after it has answered, so the log is read once it stops growing.
  int Requests(const QString& method) const {
    QString log = server_->Log();
    for (QString last; log != last; log = server_->Log()) {
      last = log;
      QThread::msleep(300);
    }
    if (method.isEmpty()) return int(log.count(QStringLiteral("aiohttp.access")));
    return int(log.count(QStringLiteral("\"") + method + QStringLiteral(" /")));
  }
  std::map<std::string, std::string> Server();  // href -> card

  std::unique_ptr<davtest::DavTestServer> server_;
  std::unique_ptr<dav::QtDavClient> client_;
  std::unique_ptr<testsupport::TempDir> dir_;
  std::string book_;
};

#define REQUIRE_OK(r) QVERIFY2((r).ok(), ((r).error.message + ": " + (r).error.detail + " " + (r).error.url).c_str())
// The run is bound once: QVERIFY2 evaluates its message on every check, and a
// command written into the macro would otherwise run several times.
#define SYNC_OK(run)                                                                                        \
  do {                                                                                                      \
    const CliRun& done_ = (run);                                                                            \
    QVERIFY2(done_.status == 0, ("status " + std::to_string(done_.status) + "\n" + done_.out + done_.err).c_str()); \
  } while (0)

void InteropXandikosTest::initTestCase() {
  QString error;
  server_ = davtest::DavTestServer::Xandikos(&error);
  QVERIFY2(server_, qPrintable(error));
  dav::DavAccount account;
  account.baseUrl = server_->baseUrl().toStdString();
  account.timeoutMs = 10000;
  client_ = std::make_unique<dav::QtDavClient>(account);
  // Only to learn where the server keeps its book; the sync is given it.
  const auto found = dav::DiscoverAddressBooks(*client_, account.baseUrl);
  REQUIRE_OK(found);
  QCOMPARE(found.value.books.size(), std::size_t(1));
  book_ = found.value.books[0].href;
  dir_ = std::make_unique<testsupport::TempDir>();
  QVERIFY(QDir().mkpath(QString::fromStdString(dir_->path() + "book/main/g")));
}

CliRun InteropXandikosTest::Sync(const std::string& root) {
  const std::string at = root.empty() ? dir_->path() : root;
  return testsupport::RunCli("sync " + ShellQuote(at + "book") + " --group=main/g --url=" +
                                 ShellQuote(server_->baseUrl().toStdString() + book_.substr(1)) + " --user=anyone </dev/null",
                             "XDG_DATA_HOME=" + ShellQuote(at + "data") + " Q7ADDR_DAV_PASSWORD=x");
}

std::map<std::string, std::string> InteropXandikosTest::Bases(const std::string& root) {
  std::map<std::string, std::string> bases;
  const QDir folder(QString::fromStdString(root + "data/q7addr"));
  const QStringList dbs = folder.entryList({QStringLiteral("*.sqlite")});
  if (dbs.size() != 1) return bases;
  std::string error;
  auto state = syncer::SyncState::Open(folder.filePath(dbs[0]).toStdString(), error);
  if (!state) return bases;
  for (const syncer::ItemState& item : state->Items("main\\g")) bases[item.Href] = item.Agreed.Local;
  return bases;
}

std::map<std::string, std::string> InteropXandikosTest::Server() {
  std::map<std::string, std::string> cards;
  auto list = client_->Propfind(book_, 1, dav::kPropEtag | dav::kPropResourceType);
  if (!list.ok()) return cards;
  for (const dav::DavResource& r : list.value) {
    if (r.isCollection) continue;
    auto g = client_->Get(r.href);
    if (g.ok()) cards[r.href] = g.value.vcard;
  }
  return cards;
}

void InteropXandikosTest::upChangeDownThenNothing() {
  testsupport::WriteBytes(dir_->path() + "book/main/g/G.bab",
                          Cp932("BEGIN:VCARD\r\nEMAIL;PREF:taro@example.jp\r\nFN:山田 太郎\r\nN:山田;太郎\r\n"
                                "TEL;HOME:03-1234-5678\r\nEND:VCARD\r\n"
                                "BEGIN:VCARD\r\nEMAIL;PREF:bob@example.com\r\nFN:Bob\r\nEND:VCARD\r\n"));
  CliRun r = Sync();
  SYNC_OK(r);
  QVERIFY2(r.out.find("sent: 2\n") != std::string::npos, r.out.c_str());
  auto cards = Server();
  QCOMPARE(cards.size(), std::size_t(2));
  std::string taroHref;
  for (const auto& [href, text] : cards)
    if (text.find("FN:山田 太郎") != std::string::npos) taroHref = href;
  QVERIFY(!taroHref.empty());

  // Changed on the server, under the ETag it has now.
  auto g = client_->Get(taroHref);
  REQUIRE_OK(g);
  std::string text = g.value.vcard;
  const std::size_t at = text.find("03-1234-5678");
  QVERIFY2(at != std::string::npos, text.c_str());
  text.replace(at, 12, "06-9876-5432");
  REQUIRE_OK(client_->Put(taroHref, text, dav::PutCondition::Match(g.value.etag)));
  r = Sync();
  SYNC_OK(r);
  QVERIFY2(r.out.find("sent: 0\nreceived: 1\n") != std::string::npos, r.out.c_str());
  const std::string bab = Bab();
  QVERIFY(bab.find("06-9876-5432") != std::string::npos && bab.find("03-1234-5678") == std::string::npos);
  QVERIFY(bab.find(Cp932("FN:山田 太郎")) != std::string::npos);

  // Nothing changed: no write on the server, the address file untouched,
  // and the collection's token unchanged.
  cards = Server();
  const auto before = client_->SyncCollection(book_, "");
  REQUIRE_OK(before);
  const int puts = Requests(QStringLiteral("PUT")), deletes = Requests(QStringLiteral("DELETE"));
  const int reports = Requests(QStringLiteral("REPORT"));
  const int all = Requests(QString());
  r = Sync();
  SYNC_OK(r);
  QVERIFY2(r.out.find("sent: 0\nreceived: 0\nmerged: 0\ndeleted on the server: 0\ndeleted here: 0\n") !=
               std::string::npos, r.out.c_str());
  QCOMPARE(Requests(QStringLiteral("PUT")), puts);
  QCOMPARE(Requests(QStringLiteral("DELETE")), deletes);
  // The token from the last run asks for changes since: one sync-collection
  // REPORT, perhaps a PROPFIND beside it, no listing of every card.
  QCOMPARE(Requests(QStringLiteral("REPORT")) - reports, 1);
  const int sent = Requests(QString()) - all;
  QVERIFY2(sent >= 1 && sent <= 2, qPrintable(QString::number(sent) + QStringLiteral(" requests")));
  QCOMPARE(Bab(), bab);
  QCOMPARE(Server(), cards);
  const auto after = client_->SyncCollection(book_, "");
  REQUIRE_OK(after);
  QCOMPARE(after.value.token, before.value.token);
}

// Received cards are settled by the run that received them: the next run
// finds nothing to merge and rewrites no base (it did, once per card, when
// the base kept the server's property order).
void InteropXandikosTest::downIntoEmptyGroupThenNothingRewritten() {
  testsupport::TempDir down;
  QVERIFY(QDir().mkpath(QString::fromStdString(down.path() + "book/main/g")));
  testsupport::WriteBytes(down.path() + "book/main/g/G.bab", {});
  CliRun r = Sync(down.path());
  SYNC_OK(r);
  QVERIFY2(r.out.find("received: 2\n") != std::string::npos, r.out.c_str());
  const auto bases = Bases(down.path());
  QCOMPARE(bases.size(), std::size_t(2));
  const std::string bab = testsupport::ReadBytes(down.path() + "book/main/g/G.bab");
  r = Sync(down.path());
  SYNC_OK(r);
  QVERIFY2(r.out.find("sent: 0\nreceived: 0\nmerged: 0\n") != std::string::npos, r.out.c_str());
  QCOMPARE(Bases(down.path()), bases);
  QCOMPARE(testsupport::ReadBytes(down.path() + "book/main/g/G.bab"), bab);
}

QTEST_GUILESS_MAIN(InteropXandikosTest)
#include "InteropXandikosTest.moc"
