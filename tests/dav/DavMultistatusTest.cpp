// The DAV answer reader on recorded XML: prefixes and default namespaces,
// missing and 404 properties, sync-collection removals, card text kept as
// sent, broken documents; and the href comparison the engine pairs with.
#include <QtTest>

#include "sync/DavClient.h"
#include "ui/DavMultistatus.h"

using dav::Multistatus;
using dav::ParseMultistatus;

// QtTest runs each private slot below as one test; a slot named with the suffix _data fills a
// table whose rows are fed, one run per row, to the slot of the same name without the suffix.
class DavMultistatusTest : public QObject {
  Q_OBJECT
 private slots:
  void propfindWithOddPrefixesAndA404Propstat();
  void propertiesOfAForeignNamespaceAreIgnored();
  void syncCollectionRemovalsAndToken();
  void addressDataKeepsItsTextAsSent();
  void brokenDocumentsReportAnError();
  void errorConditions();
  // Each row pairs a raw status line with the code expected from it, 0 standing for a line that
  // gives no code.
  void statusLines_data();
  void statusLines();
  void hrefKeys_data();
  void hrefKeys();
};

// The two responses check prefix handling and which propstat counts: properties are taken only
// from the propstat whose status is 200.
void DavMultistatusTest::propfindWithOddPrefixesAndA404Propstat() {
  // DAV under "x:", carddav as the default namespace, a ctag that the
  // server does not have (404 propstat with an element in it).
  const QByteArray xml = R"(<?xml version="1.0"?>
<x:multistatus xmlns:x="DAV:" xmlns="urn:ietf:params:xml:ns:carddav" xmlns:cs="http://calendarserver.org/ns/">
 <x:response>
  <x:href>/alice/book/</x:href>
  <x:propstat>
   <x:prop>
    <x:resourcetype><x:collection/><addressbook/></x:resourcetype>
    <x:displayname>  Friends &amp; family  </x:displayname>
    <x:sync-token>http://radicale.org/ns/sync/abc</x:sync-token>
   </x:prop>
   <x:status>HTTP/1.1 200 OK</x:status>
  </x:propstat>
  <x:propstat>
   <x:prop><cs:getctag>must-not-be-read</cs:getctag></x:prop>
   <x:status>HTTP/1.1 404 Not Found</x:status>
  </x:propstat>
 </x:response>
 <x:response>
  <x:href>/alice/</x:href>
  <x:propstat><x:prop>
    <x:current-user-principal><x:href>/alice/</x:href></x:current-user-principal>
    <addressbook-home-set><x:href>/alice/</x:href><x:href>/shared/</x:href></addressbook-home-set>
    <x:resourcetype><x:collection/></x:resourcetype>
  </x:prop><x:status>HTTP/1.1 200 OK</x:status></x:propstat>
 </x:response>
</x:multistatus>)";
  // ParseMultistatus returns every response read plus an error text; ok() is what the test checks,
  // and the error is printed if it fails.
  const Multistatus m = ParseMultistatus(xml);
  QVERIFY2(m.ok(), m.error.c_str());
  QCOMPARE(m.responses.size(), size_t(2));
  const dav::DavResource& book = m.responses[0].resource;
  QCOMPARE(book.href, std::string("/alice/book/"));
  QCOMPARE(book.status, 200);
  QVERIFY(book.isCollection);
  QVERIFY(book.isAddressBook);
  // The displayname is both entity-decoded and trimmed: "  Friends &amp; family  " becomes
  // "Friends & family".
  QCOMPARE(book.displayName, std::string("Friends & family"));
  QCOMPARE(book.syncToken, std::string("http://radicale.org/ns/sync/abc"));
  // The getctag sits in the 404 propstat, so it is skipped even though the element carries text.
  QVERIFY(book.ctag.empty());
  const dav::DavResource& home = m.responses[1].resource;
  QVERIFY(home.isCollection);
  // The home has only DAV:collection in its resourcetype, with no carddav addressbook element, so
  // it is a collection but not a book.
  QVERIFY(!home.isAddressBook);
  QCOMPARE(home.currentUserPrincipal, std::string("/alice/"));
  // Both hrefs of the home set are kept, in document order.
  QCOMPARE(home.addressBookHomeSet, (std::vector<std::string>{"/alice/", "/shared/"}));
}

// Here DAV is the default namespace, so unprefixed names count as DAV; elements under urn:other
// must not be taken for addressbook or getetag.
void DavMultistatusTest::propertiesOfAForeignNamespaceAreIgnored() {
  // Only a 404 propstat, and an "addressbook" and "getetag" in namespaces
  // that are not carddav's and DAV's.
  const QByteArray xml = R"(<multistatus xmlns="DAV:"><response><href>/a/x.vcf</href>
   <propstat><prop><getetag>"stale"</getetag></prop><status>HTTP/1.1 404 Not Found</status></propstat>
   </response><response><href>/a/y/</href><propstat><prop>
   <resourcetype><collection/><o:addressbook xmlns:o="urn:other"/></resourcetype>
   <o:getetag xmlns:o="urn:other">"foreign"</o:getetag></prop>
   <status>HTTP/1.1 200 OK</status></propstat></response></multistatus>)";
  const Multistatus m = ParseMultistatus(xml);
  QVERIFY2(m.ok(), m.error.c_str());
  QCOMPARE(m.responses.size(), size_t(2));
  // With only a 404 propstat, its status becomes the resource status, yet the etag inside it is
  // still not read.
  QCOMPARE(m.responses[0].resource.status, 404);
  QVERIFY(m.responses[0].resource.etag.empty());
  QVERIFY(m.responses[1].resource.isCollection);
  QVERIFY(!m.responses[1].resource.isAddressBook);
  QVERIFY(m.responses[1].resource.etag.empty());
}

void DavMultistatusTest::syncCollectionRemovalsAndToken() {
  const QByteArray xml = R"(<?xml version="1.0" encoding="utf-8"?>
<D:multistatus xmlns:D="DAV:">
 <D:response><D:href>/alice/book/gone.vcf</D:href><D:status>HTTP/1.1 404 Not Found</D:status></D:response>
 <D:response><D:href>/alice/book/new.vcf</D:href>
  <D:propstat><D:prop><D:getetag>"e1"</D:getetag></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat>
 </D:response>
 <D:response><D:href></D:href><D:status>HTTP/1.1 200 OK</D:status></D:response>
 <D:sync-token>http://example.invalid/sync/42</D:sync-token>
</D:multistatus>)";
  std::vector<dav::MultistatusResponse> seen;
  std::string token;
  // This overload hands each response to the callback as soon as it is read, stores the top-level
  // sync-token through the pointer, and returns the error text, which is empty on success.
  const std::string error = ParseMultistatus(
      xml, [&](dav::MultistatusResponse&& r) { seen.push_back(std::move(r)); }, &token);
  QVERIFY2(error.empty(), error.c_str());
  QCOMPARE(token, std::string("http://example.invalid/sync/42"));
  // Of three responses only two reach the callback: the one with an empty href is dropped.
  QCOMPARE(seen.size(), size_t(2));  // the response without an href cannot be named
  // A response with a bare status and no propstat takes that status, which is how a removal shows
  // up.
  QCOMPARE(seen[0].resource.status, 404);
  QCOMPARE(seen[0].resource.href, std::string("/alice/book/gone.vcf"));
  QCOMPARE(seen[1].resource.status, 200);
  QCOMPARE(seen[1].resource.etag, std::string("\"e1\""));
}

void DavMultistatusTest::addressDataKeepsItsTextAsSent() {
  // 山田 in UTF-8, an emoji, a CDATA section and an escaped '&'. XML reads
  // a raw CR LF as LF; an escaped CR (&#13;) stays. The trailing break is
  // kept: the text is not trimmed.
  const QByteArray xml = "<d:multistatus xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:carddav\">"
                         "<d:response><d:href>/b/1.vcf</d:href><d:propstat><d:prop>"
                         "<d:getetag>\"7\"</d:getetag><c:address-data>BEGIN:VCARD&#13;\nFN:\xE5\xB1\xB1\xE7\x94\xB0 "
                         "\xF0\x9F\x98\x80\r\nNOTE:a &amp; b<![CDATA[ <c> ]]>\r\nEND:VCARD\r\n</c:address-data>"
                         "</d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>"
                         "</d:multistatus>";
  const Multistatus m = ParseMultistatus(xml);
  QVERIFY2(m.ok(), m.error.c_str());
  QCOMPARE(m.responses.size(), size_t(1));
  QVERIFY(m.responses[0].hasAddressData);
  // Worked through: "&#13;" followed by a raw LF gives "\r\n", each raw CR LF gives "\n", and the
  // CDATA text " <c> " joins directly onto "a & b".
  QCOMPARE(m.responses[0].addressData,
           std::string("BEGIN:VCARD\r\nFN:\xE5\xB1\xB1\xE7\x94\xB0 \xF0\x9F\x98\x80\nNOTE:a & b <c> \nEND:VCARD\n"));
}

void DavMultistatusTest::brokenDocumentsReportAnError() {
  // Cut off inside the second response: the first is handed on, the
  // second is not, and the document counts as broken.
  const QByteArray cut = R"(<D:multistatus xmlns:D="DAV:"><D:response><D:href>/a/1</D:href>
   <D:propstat><D:prop><D:getetag>"1"</D:getetag></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat>
   </D:response><D:response><D:href>/a/2</D:href><D:propstat><D:prop><D:getetag>"2)";
  // A document cut off midway is not ok, yet the responses read before the cut stay in
  // m.responses.
  const Multistatus m = ParseMultistatus(cut);
  QVERIFY(!m.ok());
  QCOMPARE(m.responses.size(), size_t(1));
  QCOMPARE(m.responses[0].resource.href, std::string("/a/1"));
  // HTML, an empty body and a multistatus outside the DAV namespace all fail to parse.
  QVERIFY(!ParseMultistatus(QByteArray("<html><body>Login</body></html>")).ok());
  QVERIFY(!ParseMultistatus(QByteArray()).ok());
  QVERIFY(!ParseMultistatus(QByteArray("<multistatus/>")).ok());  // no DAV namespace
}

void DavMultistatusTest::errorConditions() {
  // The condition is the local name of the first child of DAV:error, whatever that child's
  // namespace: C:no-uid-conflict gives "no-uid-conflict".
  QCOMPARE(dav::ParseErrorCondition(R"(<?xml version="1.0"?><D:error xmlns:D="DAV:"
      xmlns:C="urn:ietf:params:xml:ns:carddav"><C:no-uid-conflict><D:href>/a/1.vcf</D:href></C:no-uid-conflict></D:error>)"),
           std::string("no-uid-conflict"));
  QCOMPARE(dav::ParseErrorCondition(R"(<error xmlns="DAV:"><valid-sync-token/></error>)"),
           std::string("valid-sync-token"));
  QVERIFY(dav::ParseErrorCondition("Forbidden").empty());
  // Without the DAV namespace the error element is not recognised, so the result is empty.
  QVERIFY(dav::ParseErrorCondition(R"(<error><valid-sync-token/></error>)").empty());
}

// The code is the three-digit number after the version token, with surrounding spaces ignored; a
// number that is two or four digits long, or below 100 such as 010, gives 0.
void DavMultistatusTest::statusLines_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<int>("status");
  QTest::newRow("ok") << "HTTP/1.1 200 OK" << 200;
  QTest::newRow("spaces") << "  HTTP/1.1 404 Not Found " << 404;
  QTest::newRow("http2") << "HTTP/2 507 Insufficient Storage" << 507;
  QTest::newRow("no reason") << "HTTP/1.0 403" << 403;
  QTest::newRow("short code") << "HTTP/1.1 20 OK" << 0;
  QTest::newRow("long code") << "HTTP/1.1 2000 OK" << 0;
  QTest::newRow("leading zero") << "HTTP/1.1 010 OK" << 0;  // no status is below 100
  QTest::newRow("garbage") << "OK" << 0;
}

void DavMultistatusTest::statusLines() {
  QFETCH(QString, line);
  QFETCH(int, status);
  QCOMPARE(dav::ParseStatusLine(line), status);
}

// Each row says whether two hrefs name the same resource: scheme, host and query are dropped,
// escapes are decoded except %2F, hex case is ignored, a trailing slash does not matter, and a
// bare host counts as "/".
void DavMultistatusTest::hrefKeys_data() {
  QTest::addColumn<QString>("a");
  QTest::addColumn<QString>("b");
  QTest::addColumn<bool>("same");
  QTest::newRow("escaped at sign") << "/a/b%40c/" << "http://h:5232/a/b@c" << true;
  QTest::newRow("trailing slash") << "/alice/book/" << "/alice/book" << true;
  QTest::newRow("lower-case escape") << "/a/%e5%b1%b1.vcf" << "/a/%E5%B1%B1.vcf" << true;
  QTest::newRow("escaped slash stays") << "/a%2Fb/" << "/a/b/" << false;
  QTest::newRow("query dropped") << "https://h/a/?x=1" << "/a" << true;
  QTest::newRow("other member") << "/alice/book/1.vcf" << "/alice/book/2.vcf" << false;
  // An escape cut short like "%4" is kept as it stands rather than rejected, so it still equals
  // itself.
  QTest::newRow("cut escape kept") << "/a/%4" << "/a/%4" << true;
  QTest::newRow("root") << "http://h" << "/" << true;
}

void DavMultistatusTest::hrefKeys() {
  QFETCH(QString, a);
  QFETCH(QString, b);
  QFETCH(bool, same);
  QCOMPARE(dav::SameHref(a.toStdString(), b.toStdString()), same);
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication with no GUI; the .moc include is
// required because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(DavMultistatusTest)
#include "DavMultistatusTest.moc"
