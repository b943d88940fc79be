// The CardDAV client against a real Radicale: discovery, MKCOL, conditional
// writes, sync-collection, batched multiget, errors (wrong password, server
// down, silence, cancel, untrusted certificate) and text outside CP932.
#include <QtTest>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#include <QTemporaryDir>

#include <atomic>
#include <map>
#include <memory>
#include <set>

#include "support/DavTestServer.h"
#include "sync/DavDiscovery.h"
#include "ui/QtDavClient.h"

using dav::DavErrorKind;
using dav::PutCondition;

namespace {

const char* const kUser = "alice";
const char* const kPassword = "s3cret:pw";

std::string Card(const std::string& uid, const std::string& fn, const std::string& extra = {}) {
  return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + uid + "\r\nFN:" + fn + "\r\nN:" + fn + ";;;;\r\n" + extra +
         "END:VCARD\r\n";
}

dav::DavAccount Account(const davtest::DavTestServer& s, const std::string& password = kPassword) {
  dav::DavAccount a;
  a.baseUrl = s.baseUrl().toStdString();
  a.user = kUser;
  a.password = password;
  a.timeoutMs = 10000;
  return a;
}

const char* KindName(DavErrorKind k) { return dav::ErrorText(k); }

}  // namespace

// REQUIRE_OK fails the current function with the error's message, detail and URL joined, so a
// failed step shows which request broke. Because QVERIFY2 returns on failure, it only fits
// functions returning void.
#define REQUIRE_OK(r) QVERIFY2((r).ok(), ((r).error.message + ": " + (r).error.detail + " " + (r).error.url).c_str())
// REQUIRE_KIND compares only the error kind and reports the kind actually received through
// KindName; where status or step matter, they are checked separately with QCOMPARE.
#define REQUIRE_KIND(r, k) \
  QVERIFY2((r).error.kind == (k), (std::string("got: ") + KindName((r).error.kind) + " " + (r).error.detail).c_str())

// QtTest runs these slots one after another on the single server and client built in initTestCase.
// Each test makes its own address book under a distinct name, so cards written by one test never
// show up in another's results.
class DavRadicaleTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void discoveryFromBaseAddressAfterMkcol();
  void discoveryFollowsARedirectToAnotherServer();
  void conditionalPuts();
  void secondHrefWithSameUidIsAConflict();
  void syncCollectionFollowsChangesAndRefusesABogusToken();
  void multigetInBatches();
  void deleteWithIfMatch();
  void textOutsideCp932SurvivesPutAndGet();
  void wrongPasswordIsOne401();
  void serverDownFailsQuickly();
  void silentServerTimesOutAndCancelStops();
  void untrustedCertificateNeedsAcceptance();

 private:
  // Book("x") gives "/x/" under the user, here "/alice/x/": a server-relative path with a trailing
  // slash, to which card file names are appended directly.
  std::string Book(const std::string& name) { return std::string("/") + kUser + "/" + name + "/"; }
  void MakeBook(const std::string& name);

  // server_ owns the running Radicale with its two accounts; client_ is alice's client, which most
  // tests reuse.
  std::unique_ptr<davtest::DavTestServer> server_;
  std::unique_ptr<dav::QtDavClient> client_;
};

void DavRadicaleTest::initTestCase() {
  QString error;
  // Two accounts are created so that wrongPasswordIsOne401 can also try to read alice's book with
  // another account's valid credentials.
  server_ = davtest::DavTestServer::Radicale({{kUser, kPassword}, {"bob", "other"}}, &error);
  QVERIFY2(server_, qPrintable(error));
  // Must come after the server has started, because Account reads the server's base URL.
  client_ = std::make_unique<dav::QtDavClient>(Account(*server_));
}

// A failure here is recorded for the running test, but QVERIFY2 only returns from MakeBook, so the
// calling test goes on to its later steps.
void DavRadicaleTest::MakeBook(const std::string& name) {
  const auto made = client_->MakeAddressBook(Book(name), name);
  REQUIRE_OK(made);
}

void DavRadicaleTest::discoveryFromBaseAddressAfterMkcol() {
  // The display name holds multibyte UTF-8 and an ampersand, which has to be escaped in the XML
  // request body, and it must come back byte for byte from discovery below.
  const auto made = client_->MakeAddressBook(Book("friends"), "Friends \xE5\x8F\x8B\xE4\xBA\xBA & co");  // 友人
  REQUIRE_OK(made);
  MakeBook("work");
  // A second MKCOL on the same address is refused, not silently accepted.
  QVERIFY(!client_->MakeAddressBook(Book("work"), "again").ok());

  // The base URL is not itself an address book, so discovery has to go through the principal to
  // list the books beneath it.
  const auto found = dav::DiscoverAddressBooks(*client_, server_->baseUrl().toStdString());
  REQUIRE_OK(found);
  QCOMPARE(found.value.principal, std::string("/alice/"));
  QVERIFY(!found.value.baseIsAddressBook);
  std::map<std::string, std::string> names;
  // The lookups below use keys without a trailing slash, so HrefKey must bring each returned href
  // to that form before it is used as a key.
  for (const auto& b : found.value.books) names[dav::HrefKey(b.href)] = b.displayName;
  QCOMPARE(names.count("/alice/friends"), size_t(1));
  QCOMPARE(names["/alice/friends"], std::string("Friends \xE5\x8F\x8B\xE4\xBA\xBA & co"));
  QCOMPARE(names.count("/alice/work"), size_t(1));
  // Every discovered book must already carry a non-empty sync token.
  for (const auto& b : found.value.books) QVERIFY(!b.syncToken.empty());

  // The collection's own address is taken as given.
  const auto direct = dav::DiscoverAddressBooks(*client_, server_->baseUrl().toStdString() + "alice/work/");
  REQUIRE_OK(direct);
  QVERIFY(direct.value.baseIsAddressBook);
  QCOMPARE(direct.value.books.size(), size_t(1));
  // SameHref is used instead of string equality because the href the server returns need not match
  // this spelling byte for byte.
  QVERIFY(dav::SameHref(direct.value.books[0].href, "/alice/work/"));

  // A path that does not exist still finds the account's books through
  // the well-known address.
  const auto viaWellKnown = dav::DiscoverAddressBooks(*client_, server_->baseUrl().toStdString() + "nowhere/");
  REQUIRE_OK(viaWellKnown);
  // The check uses >= rather than == so it still holds if more books exist on the account.
  QVERIFY(viaWellKnown.value.books.size() >= 2);
}

void DavRadicaleTest::discoveryFollowsARedirectToAnotherServer() {
  // A front server that sends every request on to Radicale with 301, as
  // an address typed without the server's real host would.
  QTcpServer front;
  // Port 0 lets the system pick a free port, and serverPort() reads it back for the account below.
  QVERIFY(front.listen(QHostAddress::LocalHost, 0));
  const QByteArray target = QByteArray::number(server_->port());
  QObject::connect(&front, &QTcpServer::newConnection, [&] {
    while (QTcpSocket* s = front.nextPendingConnection()) {
      QObject::connect(s, &QTcpSocket::readyRead, s, [s, target] {
        const QByteArray line = s->readLine();
        // value(1) returns an empty array when the line has no space, so such a request is
        // redirected with no path at all.
        const QByteArray path = line.split(' ').value(1);
        s->write("HTTP/1.1 301 Moved Permanently\r\nLocation: http://127.0.0.1:" + target + path +
                 "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        // The socket closes after each reply; the disconnected connection below deletes it, so no
        // socket outlives its one answer.
        s->disconnectFromHost();
      });
      QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    }
  });
  // The book is made through client_, which talks to Radicale directly, so it already exists when
  // discovery runs through the front server.
  MakeBook("moved");
  dav::DavAccount a = Account(*server_);
  // Only the address changes: the credentials are still Radicale's, and the front server passes no
  // request through itself.
  a.baseUrl = "http://127.0.0.1:" + std::to_string(front.serverPort()) + "/";
  dav::QtDavClient client(a);
  const auto found = dav::DiscoverAddressBooks(client, a.baseUrl);
  REQUIRE_OK(found);
  // Hrefs of the other server come back whole, so they lead there.
  const std::string real = server_->baseUrl().toStdString();
  // The principal comes back as a full URL of the real server, not a bare path, since a bare path
  // would resolve against the front server again.
  QCOMPARE(found.value.principal, real + "alice/");
  bool seen = false;
  for (const auto& b : found.value.books) {
    // rfind(real, 0) == 0 is a prefix test: each book's href must begin with the real server's
    // base URL.
    QVERIFY2(b.href.rfind(real, 0) == 0, b.href.c_str());
    seen = seen || dav::SameHref(b.href, "/alice/moved/");
  }
  QVERIFY(seen);
  // An absolute URL on the real server reaches Radicale without any redirect, so this write
  // succeeds.
  REQUIRE_OK(client.Put(real + "alice/moved/m.vcf", Card("uid-m", "Moved"), PutCondition::New()));
  // Writes are never redirected.
  const auto put = client.Put("/alice/moved/n.vcf", Card("uid-n", "Not"), PutCondition::New());
  // The relative path resolves against the front server; its 301 is returned as an Http error
  // carrying that status instead of being followed.
  REQUIRE_KIND(put, DavErrorKind::Http);
  QCOMPARE(put.error.status, 301);
}

void DavRadicaleTest::conditionalPuts() {
  MakeBook("puts");
  const std::string href = Book("puts") + "a.vcf";
  // PutCondition::New only creates, as the 412 on the next call shows. The ETag returned here is
  // the one later Match conditions are tested against.
  const auto first = client_->Put(href, Card("uid-a", "Anna"), PutCondition::New());
  REQUIRE_OK(first);
  QVERIFY(!first.value.etag.empty());

  // Repeating New on an existing href must not overwrite: the client reports PreconditionFailed,
  // status 412, at the Put step.
  const auto again = client_->Put(href, Card("uid-a", "Anna 2"), PutCondition::New());
  REQUIRE_KIND(again, DavErrorKind::PreconditionFailed);
  QCOMPARE(again.error.status, 412);
  QCOMPARE(again.error.step, dav::DavStep::Put);

  // A Match on the current ETag replaces the card and must yield a new, different ETag.
  const auto changed = client_->Put(href, Card("uid-a", "Anna 3"), PutCondition::Match(first.value.etag));
  REQUIRE_OK(changed);
  QVERIFY(!changed.value.etag.empty());
  QVERIFY(changed.value.etag != first.value.etag);

  // After the change, first's ETag is stale, so this write must fail and the stored card stays at
  // "Anna 3".
  const auto stale = client_->Put(href, Card("uid-a", "Anna 4"), PutCondition::Match(first.value.etag));
  REQUIRE_KIND(stale, DavErrorKind::PreconditionFailed);

  const auto now = client_->Get(href);
  REQUIRE_OK(now);
  QVERIFY(now.value.vcard.find("FN:Anna 3") != std::string::npos);
  // Get must report the same ETag the last Put returned, so ETags from Put and Get can be used
  // interchangeably in later conditions.
  QCOMPARE(now.value.etag, changed.value.etag);
}

void DavRadicaleTest::secondHrefWithSameUidIsAConflict() {
  MakeBook("uids");
  REQUIRE_OK(client_->Put(Book("uids") + "one.vcf", Card("same-uid", "One"), PutCondition::New()));
  // The second href carries a UID already stored in the book; the client must map the refusal to
  // Conflict with status 409 and the condition element's name in error.condition.
  const auto twin = client_->Put(Book("uids") + "two.vcf", Card("same-uid", "Two"), PutCondition::New());
  REQUIRE_KIND(twin, DavErrorKind::Conflict);
  QCOMPARE(twin.error.status, 409);
  QCOMPARE(twin.error.condition, std::string("no-uid-conflict"));
  // The refused card must not have been stored under the second href.
  QVERIFY(!client_->Get(Book("uids") + "two.vcf").ok());
}

void DavRadicaleTest::syncCollectionFollowsChangesAndRefusesABogusToken() {
  MakeBook("sync");
  const std::string book = Book("sync");
  const auto p1 = client_->Put(book + "1.vcf", Card("s1", "One"), PutCondition::New());
  const auto p2 = client_->Put(book + "2.vcf", Card("s2", "Two"), PutCondition::New());
  REQUIRE_OK(p1);
  REQUIRE_OK(p2);

  // An empty token asks for the initial listing: both cards must be reported as changed, nothing
  // as removed, and a token must be returned.
  const auto initial = client_->SyncCollection(book, "");
  REQUIRE_OK(initial);
  QCOMPARE(initial.value.changed.size(), size_t(2));
  QVERIFY(initial.value.removed.empty());
  QVERIFY(!initial.value.token.empty());
  // The expected ETag is chosen by href: the entry for 1.vcf must carry p1's ETag, the other one
  // p2's.
  for (const auto& c : initial.value.changed)
    QCOMPARE(c.etag, dav::SameHref(c.href, book + "1.vcf") ? p1.value.etag : p2.value.etag);

  // Syncing from the token just received reports nothing. Its own token is then the starting point
  // for the following step.
  const auto nothing = client_->SyncCollection(book, initial.value.token);
  REQUIRE_OK(nothing);
  QVERIFY(nothing.value.changed.empty() && nothing.value.removed.empty());

  const auto edit = client_->Put(book + "2.vcf", Card("s2", "Two bis"), PutCondition::Match(p2.value.etag));
  REQUIRE_OK(edit);
  // Only the edited card is reported, and with the ETag its Put returned.
  const auto afterEdit = client_->SyncCollection(book, nothing.value.token);
  REQUIRE_OK(afterEdit);
  QCOMPARE(afterEdit.value.changed.size(), size_t(1));
  QVERIFY(dav::SameHref(afterEdit.value.changed[0].href, book + "2.vcf"));
  QCOMPARE(afterEdit.value.changed[0].etag, edit.value.etag);

  // p1's ETag is still current because 1.vcf was never edited, so this delete is accepted.
  REQUIRE_OK(client_->Delete(book + "1.vcf", p1.value.etag));
  // Deletions come back in removed as bare hrefs, and changed stays empty.
  const auto afterDelete = client_->SyncCollection(book, afterEdit.value.token);
  REQUIRE_OK(afterDelete);
  QVERIFY(afterDelete.value.changed.empty());
  QCOMPARE(afterDelete.value.removed.size(), size_t(1));
  QVERIFY(dav::SameHref(afterDelete.value.removed[0], book + "1.vcf"));

  // A token in the server's own style that it never issued must be refused as TokenRefused at the
  // SyncCollection step, not treated as a fresh start.
  const auto bogus = client_->SyncCollection(book, "http://radicale.org/ns/sync/0000000000bogus");
  REQUIRE_KIND(bogus, DavErrorKind::TokenRefused);
  QCOMPARE(bogus.error.step, dav::DavStep::SyncCollection);
}

void DavRadicaleTest::multigetInBatches() {
  MakeBook("big");
  // 250 cards written into the server's storage directly: through PUT the
  // server takes about 7 a second.
  const QString folder = server_->storage() + QStringLiteral("/collection-root/alice/big/");
  std::vector<std::string> hrefs;
  // Together with the missing href below, 251 hrefs go into one Multiget call. Whatever batch size
  // the client uses, all 250 UIDs must reach the sink.
  for (int i = 0; i < 250; ++i) {
    const std::string name = "c" + std::to_string(i) + ".vcf";
    QFile f(folder + QString::fromStdString(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromStdString(Card("big-" + std::to_string(i), "Card " + std::to_string(i))));
    hrefs.push_back(Book("big") + name);
  }
  hrefs.push_back(Book("big") + "missing.vcf");
  std::set<std::string> uids;
  int missing = 0;
  // The sink returns true to keep going. A 404 entry only counts as missing, while a card without
  // a UID or an ETag returns false, which would stop early and leave fewer than 250 UIDs.
  const auto got = client_->Multiget(Book("big"), hrefs, [&](const dav::DavCard& c) {
    if (c.status == 404) {
      ++missing;
      return true;
    }
    const auto at = c.vcard.find("UID:");
    if (at == std::string::npos || c.etag.empty()) return false;
    // The UID is the text between "UID:" and the next CR or LF; for example, "UID:big-7\r\n" gives
    // "big-7".
    uids.insert(c.vcard.substr(at + 4, c.vcard.find_first_of("\r\n", at) - at - 4));
    return true;
  });
  REQUIRE_OK(got);
  QCOMPARE(uids.size(), size_t(250));
  QVERIFY(uids.count("big-0") && uids.count("big-249"));
  QCOMPARE(missing, 1);

  // The sink can stop: no card is handed on after it says so.
  int calls = 0;
  // The sink returns true on calls 1 and 2 and false on call 3, so exactly three calls must
  // happen, and the result is still ok: stopping is not an error.
  const auto stopped = client_->Multiget(Book("big"), hrefs, [&](const dav::DavCard&) { return ++calls < 3; });
  REQUIRE_OK(stopped);
  QCOMPARE(calls, 3);
}

void DavRadicaleTest::deleteWithIfMatch() {
  MakeBook("del");
  const std::string href = Book("del") + "d.vcf";
  const auto put = client_->Put(href, Card("uid-d", "Dora"), PutCondition::New());
  REQUIRE_OK(put);
  const auto edited = client_->Put(href, Card("uid-d", "Dora 2"), PutCondition::Match(put.value.etag));
  REQUIRE_OK(edited);
  // put's ETag went stale with the edit, so Delete must fail with PreconditionFailed and leave the
  // card in place.
  const auto stale = client_->Delete(href, put.value.etag);
  REQUIRE_KIND(stale, DavErrorKind::PreconditionFailed);
  REQUIRE_OK(client_->Get(href));  // still there
  REQUIRE_OK(client_->Delete(href, edited.value.etag));
  const auto gone = client_->Get(href);
  // Once deleted, a Get maps to NotFound and keeps the server's 404.
  REQUIRE_KIND(gone, DavErrorKind::NotFound);
  QCOMPARE(gone.error.status, 404);
}

void DavRadicaleTest::textOutsideCp932SurvivesPutAndGet() {
  MakeBook("intl");
  // 山田 太郎, an emoji (U+1F600) and 한국어 (Hangul).
  const std::string fn = "\xE5\xB1\xB1\xE7\x94\xB0 \xE5\xA4\xAA\xE9\x83\x8E \xF0\x9F\x98\x80 \xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4";
  // The note carries its own CRLF because Card inserts extra verbatim before END:VCARD.
  const std::string note = "NOTE:\xF0\x9F\x8E\x89 \xEC\x95\x88\xEB\x85\x95 \xE3\x81\x93\xE3\x82\x93\r\n";
  const std::string href = Book("intl") + "u.vcf";
  REQUIRE_OK(client_->Put(href, Card("uid-intl", fn, note), PutCondition::New()));
  const auto got = client_->Get(href);
  REQUIRE_OK(got);
  QVERIFY(got.value.vcard.find("FN:" + fn) != std::string::npos);
  // The trailing CRLF is cut off before searching, so only the property text itself is compared.
  QVERIFY(got.value.vcard.find(note.substr(0, note.size() - 2)) != std::string::npos);
  std::string viaReport;
  // The same card is also read through Multiget, whose cards arrive inside a REPORT response, and
  // its FN must come through intact there as well.
  REQUIRE_OK(client_->Multiget(Book("intl"), {href}, [&](const dav::DavCard& c) {
    viaReport = c.vcard;
    return true;
  }));
  QVERIFY(viaReport.find("FN:" + fn) != std::string::npos);
}

void DavRadicaleTest::wrongPasswordIsOne401() {
  dav::QtDavClient wrong(Account(*server_, "not-the-password"));
  QElapsedTimer t;
  t.start();
  // A depth-0 PROPFIND with a wrong password must end as Unauthorized with status 401.
  const auto r = wrong.Propfind(Book("work"), 0, dav::kPropResourceType);
  REQUIRE_KIND(r, DavErrorKind::Unauthorized);
  QCOMPARE(r.error.status, 401);
  // The account's timeout is 10000 ms, so finishing under 5000 ms shows the 401 is reported at
  // once and not waited out.
  QVERIFY(t.elapsed() < 5000);
  // Another user's books are not this user's: refused, not listed.
  dav::DavAccount bob = Account(*server_, "other");
  bob.user = "bob";
  dav::QtDavClient other(bob);
  // Only the failure is checked here, not its kind or status.
  QVERIFY(!other.Get(Book("work")).ok());
}

void DavRadicaleTest::serverDownFailsQuickly() {
  dav::DavAccount a;
  // With nothing listening on the port, the connection is refused: kind Network, status 0 because
  // no HTTP reply arrived, and a non-empty detail.
  a.baseUrl = "http://127.0.0.1:" + std::to_string(davtest::FreePort()) + "/";
  a.user = kUser;
  a.password = kPassword;
  dav::QtDavClient down(a);
  QElapsedTimer t;
  t.start();
  const auto r = dav::DiscoverAddressBooks(down, a.baseUrl);
  REQUIRE_KIND(r, DavErrorKind::Network);
  QCOMPARE(r.error.status, 0);
  QVERIFY(!r.error.detail.empty());
  // The 3-second bound shows the refusal is reported at once, not left until a timeout.
  QVERIFY(t.elapsed() < 3000);
}

void DavRadicaleTest::silentServerTimesOutAndCancelStops() {
  QTcpServer silent;  // accepts and never answers
  QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
  dav::DavAccount a;
  a.baseUrl = "http://127.0.0.1:" + std::to_string(silent.serverPort()) + "/";
  // With a 300 ms timeout, the 3000 ms bound below leaves room for overhead while still proving
  // the timer ended the request.
  a.timeoutMs = 300;
  dav::QtDavClient slow(a);
  QElapsedTimer t;
  t.start();
  // The silent server accepts the connection but never replies, so the Get must end as Timeout and
  // name the Get step.
  const auto r = slow.Get("/x.vcf");
  REQUIRE_KIND(r, DavErrorKind::Timeout);
  QCOMPARE(r.error.step, dav::DavStep::Get);
  QVERIFY(t.elapsed() < 3000);

  // With a 60-second timeout, any return within 3 seconds has to come from the cancel flag, not
  // from the timer.
  a.timeoutMs = 60000;
  dav::QtDavClient cancelled(a);
  std::atomic<bool> cancel{false};
  // The client is given the address of cancel, so the flag must stay alive for as long as this
  // client makes calls.
  cancelled.SetCancelFlag(&cancel);
  // The single-shot timer fires only while Put keeps the thread's event loop running, and Put must
  // notice the flag within about three seconds after it is set.
  QTimer::singleShot(200, [&] { cancel = true; });
  t.restart();
  const auto c = cancelled.Put("/x.vcf", Card("x", "X"), PutCondition::New());
  REQUIRE_KIND(c, DavErrorKind::Cancelled);
  QVERIFY(t.elapsed() < 3000);
}

void DavRadicaleTest::untrustedCertificateNeedsAcceptance() {
  QTemporaryDir keys;
  const QString cert = keys.path() + QStringLiteral("/cert.pem");
  const QString key = keys.path() + QStringLiteral("/key.pem");
  QProcess openssl;
  openssl.setStandardOutputFile(QProcess::nullDevice());
  openssl.setStandardErrorFile(QProcess::nullDevice());
  // openssl writes a self-signed certificate, valid two days and with the subject checked below,
  // and an unencrypted key (-nodes), so Radicale can load the key without a passphrase.
  openssl.start(QStringLiteral("openssl"), {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                                      QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                                      QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=q7addr test"),
                                      QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert});
  // Key generation gets up to 60 seconds, and a nonzero exit code fails the test.
  QVERIFY(openssl.waitForFinished(60000));
  QCOMPARE(openssl.exitCode(), 0);
  QString error;
  // The third argument adds command-line options, which here switch Radicale to TLS with the
  // generated certificate and key.
  auto tls = davtest::DavTestServer::Radicale(
      {{kUser, kPassword}}, &error,
      {QStringLiteral("--server-ssl"), QStringLiteral("True"), QStringLiteral("--server-certificate"), cert,
       QStringLiteral("--server-key"), key});
  QVERIFY2(tls, qPrintable(error));

  // Nobody to ask: refused, with the certificate's details.
  dav::QtDavClient refused(Account(*tls));
  // With no decider set, the unknown certificate is refused as Tls, and the detail carries the
  // subject and a SHA-256 fingerprint.
  const auto r = refused.Propfind("/", 0, dav::kPropCurrentUserPrincipal);
  REQUIRE_KIND(r, DavErrorKind::Tls);
  QVERIFY(r.error.detail.find("q7addr test") != std::string::npos);
  QVERIFY(r.error.detail.find("SHA-256: ") != std::string::npos);

  // The user accepts once: the call goes through and the fingerprint is
  // there to save.
  dav::QtDavClient asking(Account(*tls));
  std::vector<dav::DavCertificate> asked;
  // The decider records each certificate it is shown and accepts it; exactly one question is
  // expected for this single Propfind.
  asking.SetCertificateDecider([&](const dav::DavCertificate& c) {
    asked.push_back(c);
    return true;
  });
  REQUIRE_OK(asking.Propfind("/", 0, dav::kPropCurrentUserPrincipal));
  QCOMPARE(asked.size(), size_t(1));
  QCOMPARE(asked[0].subject, std::string("q7addr test"));
  // 32 bytes written as two hex digits each, joined by colons: 32 × 3 − 1 = 95 characters, since
  // the last pair has no colon.
  QCOMPARE(asked[0].sha256.size(), size_t(95));  // 32 bytes as "AB:" pairs
  // After acceptance the client holds exactly that one certificate, ready to be stored in an
  // account.
  QCOMPARE(asking.AcceptedCertificates().size(), size_t(1));

  // Saved and given back: no question; a different fingerprint for the
  // same host is refused.
  dav::DavAccount saved = Account(*tls);
  saved.accepted = asking.AcceptedCertificates();
  dav::QtDavClient trusted(saved);
  // A decider that always refuses proves the saved fingerprint is matched without asking.
  trusted.SetCertificateDecider([](const dav::DavCertificate&) { return false; });
  REQUIRE_OK(trusted.Propfind("/", 0, dav::kPropCurrentUserPrincipal));
  // The first character of the saved fingerprint is swapped between 'A' and 'B', so it no longer
  // matches the server's certificate, and with no decider set the call must fail as Tls.
  saved.accepted[0].sha256[0] = saved.accepted[0].sha256[0] == 'A' ? 'B' : 'A';
  dav::QtDavClient forged(saved);
  REQUIRE_KIND(forged.Propfind("/", 0, dav::kPropCurrentUserPrincipal), DavErrorKind::Tls);
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, which gives the network calls and
// timers their event loop without a GUI.
QTEST_GUILESS_MAIN(DavRadicaleTest)
#include "DavRadicaleTest.moc"
