// The CardDAV client against a second server, xandikos: discovery from the
// base address and the sync-collection paths, including a refused token.
#include <QtTest>

#include <memory>

#include "support/DavTestServer.h"
#include "sync/DavDiscovery.h"
#include "ui/QtDavClient.h"

using dav::DavErrorKind;

#define REQUIRE_OK(r) QVERIFY2((r).ok(), ((r).error.message + ": " + (r).error.detail + " " + (r).error.url).c_str())

class DavXandikosTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void discoveryAndSyncCollection();

 private:
  std::unique_ptr<davtest::DavTestServer> server_;
};

void DavXandikosTest::initTestCase() {
  QString error;
  // Xandikos is started without an account list, and the account below carries no user or
  // password.
  server_ = davtest::DavTestServer::Xandikos(&error);
  QVERIFY2(server_, qPrintable(error));
}

void DavXandikosTest::discoveryAndSyncCollection() {
  dav::DavAccount account;
  account.baseUrl = server_->baseUrl().toStdString();
  account.timeoutMs = 10000;
  dav::QtDavClient client(account);
  const auto found = dav::DiscoverAddressBooks(client, account.baseUrl);
  REQUIRE_OK(found);
  // Discovery from the base address must reach this server's principal "/user/" and find exactly
  // one address book.
  QCOMPARE(found.value.principal, std::string("/user/"));
  QCOMPARE(found.value.books.size(), size_t(1));
  const std::string book = found.value.books[0].href;
  QVERIFY(!found.value.books[0].syncToken.empty());

  // The book starts empty, so the initial sync lists no changes but still returns a token to
  // continue from.
  const auto empty = client.SyncCollection(book, "");
  REQUIRE_OK(empty);
  QVERIFY(empty.value.changed.empty());

  const std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:x-1\r\nFN:Xan\r\nN:Xan;;;;\r\nEND:VCARD\r\n";
  const auto put = client.Put(book + "x-1.vcf", card, dav::PutCondition::New());
  REQUIRE_OK(put);
  const auto added = client.SyncCollection(book, empty.value.token);
  REQUIRE_OK(added);
  QCOMPARE(added.value.changed.size(), size_t(1));
  QVERIFY(dav::SameHref(added.value.changed[0].href, book + "x-1.vcf"));
  QVERIFY(!added.value.changed[0].etag.empty());
  // After the card is added, the server must hand out a different token than before.
  QVERIFY(added.value.token != empty.value.token);

  // The Put may come back without an ETag; in that case the one reported by the sync is used for
  // the conditional delete.
  const auto etag = put.value.etag.empty() ? added.value.changed[0].etag : put.value.etag;
  REQUIRE_OK(client.Delete(book + "x-1.vcf", etag));
  const auto removed = client.SyncCollection(book, added.value.token);
  REQUIRE_OK(removed);
  QCOMPARE(removed.value.removed.size(), size_t(1));
  QVERIFY(removed.value.changed.empty());

  // A token this server never issued must be refused as TokenRefused. Only the kind is checked,
  // not the status or the step.
  const auto bogus = client.SyncCollection(book, "not-a-token-of-this-server");
  QVERIFY2(bogus.error.kind == DavErrorKind::TokenRefused, bogus.error.detail.c_str());
}

QTEST_GUILESS_MAIN(DavXandikosTest)
#include "DavXandikosTest.moc"
