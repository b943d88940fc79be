// q7addr-cli sync end to end against a real Radicale: the group's address
// file and the server's collection both read after each run.
#include <QtTest>

#include <signal.h>

#include <algorithm>
#include <random>
#include <map>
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

// The one account the shared Radicale is started with; the same password reaches the CLI through
// Q7ADDR_DAV_PASSWORD, shell-quoted, so its colon stays part of the value.
const char* const kUser = "alice";
const char* const kPassword = "pw:sync";

// Address files hold CP932 bytes, so any UTF-8 text written into a .bab or searched for in one
// must pass through here first, as the '鈴木 一郎' lookup does.
std::string Cp932(const std::string& utf8) {
  std::string out;
  plat::text::Utf8ToCp932(utf8, out);
  return out;
}

// A card block of an address file (text given in UTF-8).
std::string BabCard(const std::string& email, const std::string& name, const std::string& extra = {}) {
  // Lays out a card as EMAIL;PREF, then FN, then extra, which must end in its own CRLF. Later
  // searches for "EMAIL;PREF:" + address and the block cutting around it rely on this order.
  return Cp932("BEGIN:VCARD\r\nEMAIL;PREF:" + email + "\r\nFN:" + name + "\r\n" + extra + "END:VCARD\r\n");
}

std::string VCard(const std::string& uid, const std::string& email, const std::string& fn,
                  const std::string& extra = {}) {
  return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + uid + "\r\nFN:" + fn + "\r\nN:" + fn + ";;;;\r\nEMAIL;TYPE=INTERNET:" +
         email + "\r\n" + extra + "END:VCARD\r\n";
}

// The search restarts one byte after each hit, so overlapping hits count: Count("aaa", "aa") is 2.
std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Only the first occurrence changes. A miss fails through QVERIFY2, which returns from this helper
// only: the failure is recorded, but the caller's next line still runs.
void Replace(std::string& text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  QVERIFY2(at != std::string::npos, from.c_str());
  text.replace(at, from.size(), to);
}

}  // namespace

// initTestCase starts one server for all slots. init gives each slot a new temp folder, a new sync
// data folder and a new collection, so no slot sees another's cards or state.
class SyncCliTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void init();
  void firstSyncSendsAndASecondChangesNothing();
  void fullCollectionIntoEmptyGroupKeepsTextTheBookCannotHold();
  void bothSidesFullPairByAddressWithoutDuplicates();
  void editsOnEachSideAndDifferentFieldsMerge();
  void sameFieldIsAConflictUntilResolved();
  void deleteAgainstEditKeepsTheEditAndPlainDeletesPass();
  void cardsTheBookCannotKeyStayOnTheServer();
  void dryRunChangesNothing();
  void failuresChangeNothing();
  void emptiedServerStopsUnlessForced();
  void badUsage();
  void killedAtRandomMomentsThenRerunLosesAndDuplicatesNothing();
  void cardMovedBetweenSyncedGroupsIsOneCardMoved();

 private:
  // The folder of group "main/friends", the group named in Sync's --group.
  std::string Group() const { return book_->path() + "book/main/friends/"; }
  std::string Bab() const { return testsupport::ReadBytes(Group() + "Friends.bab"); }
  void SetBab(const std::string& bytes) const { testsupport::WriteBytes(Group() + "Friends.bab", bytes); }
  CliRun Sync(const std::string& extra = {}, const std::string& password = kPassword);
  CliRun SyncGroup(const std::string& group, const std::string& coll);
  std::map<std::string, std::string> Server(const std::string& coll = {});  // href -> card
  std::string ServerByEmail(const std::string& email, std::string* href = nullptr);
  void PutServer(const std::string& name, const std::string& text);
  void EditServer(const std::string& email, const std::string& from, const std::string& to);
  // Radicale logs a "PUT request" line only at the info level set in initTestCase. The log covers
  // the server's whole life, so callers compare a count taken before a run with one taken after.
  int Puts() const { return server_->Log().count(QStringLiteral("PUT request")); }

  std::unique_ptr<davtest::DavTestServer> server_;
  std::unique_ptr<dav::QtDavClient> client_;
  std::unique_ptr<testsupport::TempDir> book_;
  // The collection of the running slot, "/alice/bookN/" with a leading slash; Sync strips that
  // slash.
  std::string coll_;
  // Raised once per init, so every slot's collection gets a new number.
  int n_ = 0;
};

// On failure the message joins the DAV result's error message and detail.
#define REQUIRE_OK(r) QVERIFY2((r).ok(), ((r).error.message + ": " + (r).error.detail).c_str())

void SyncCliTest::initTestCase() {
  QString error;
  // Info logging is what makes PUT lines appear for Puts().
  server_ = davtest::DavTestServer::Radicale({{kUser, kPassword}}, &error,
                                             {QStringLiteral("--logging-level"), QStringLiteral("info")});
  QVERIFY2(server_, qPrintable(error));
  dav::DavAccount a;
  a.baseUrl = server_->baseUrl().toStdString();
  a.user = kUser;
  a.password = kPassword;
  // A direct client with the same account: helpers use it to seed and read the server without
  // going through the CLI.
  client_ = std::make_unique<dav::QtDavClient>(a);
}

// Runs before each slot. The empty Friends.bab gives every slot a group file to sync, even slots
// that start with nothing here.
void SyncCliTest::init() {
  book_ = std::make_unique<testsupport::TempDir>();
  QVERIFY(QDir().mkpath(QString::fromStdString(Group())));
  SetBab({});
  // In the first slot n_ goes from 0 to 1, giving "/alice/book1/".
  coll_ = "/" + std::string(kUser) + "/book" + std::to_string(++n_) + "/";
  auto r = client_->MakeAddressBook(coll_, "Friends");
  REQUIRE_OK(r);
}

CliRun SyncCliTest::Sync(const std::string& extra, const std::string& password) {
  // coll_ starts with "/", so substr(1) turns "/alice/book1/" into "alice/book1/" before it is
  // appended to the base URL.
  const std::string url = server_->baseUrl().toStdString() + coll_.substr(1);
  // extra is spliced in unquoted, e.g. "--dry-run". Stdin is /dev/null, so no terminal is there to
  // answer a prompt. XDG_DATA_HOME inside the temp folder keeps each slot's sync state apart.
  return testsupport::RunCli("sync " + ShellQuote(book_->path() + "book") + " --group=main/friends --url=" +
                                 ShellQuote(url) + " --user=alice " + extra + " </dev/null",
                             "XDG_DATA_HOME=" + ShellQuote(book_->path() + "data") +
                                 " Q7ADDR_DAV_PASSWORD=" + ShellQuote(password));
}

// Uses the same XDG_DATA_HOME as Sync, so runs for different groups share one data folder; the
// move between groups depends on that.
CliRun SyncCliTest::SyncGroup(const std::string& group, const std::string& coll) {
  const std::string url = server_->baseUrl().toStdString() + coll.substr(1);
  return testsupport::RunCli("sync " + ShellQuote(book_->path() + "book") + " --group=" + group + " --url=" +
                                 ShellQuote(url) + " --user=alice </dev/null",
                             "XDG_DATA_HOME=" + ShellQuote(book_->path() + "data") +
                                 " Q7ADDR_DAV_PASSWORD=" + ShellQuote(kPassword));
}

std::map<std::string, std::string> SyncCliTest::Server(const std::string& coll) {
  std::map<std::string, std::string> cards;
  // Depth 1 lists the collection and its members. Only ETag and resource type are asked for, since
  // each card body comes from its own GET.
  auto list = client_->Propfind(coll.empty() ? coll_ : coll, 1, dav::kPropEtag | dav::kPropResourceType);
  // A failed listing gives an empty map, and a failed GET drops just that card, so size checks
  // count only cards that could be read.
  if (!list.ok()) return cards;
  for (const dav::DavResource& r : list.value) {
    if (r.isCollection) continue;
    auto g = client_->Get(r.href);
    if (g.ok()) cards[r.href] = g.value.vcard;
  }
  return cards;
}

std::string SyncCliTest::ServerByEmail(const std::string& email, std::string* href) {
  // std::map walks hrefs in sorted order, so the first card whose text contains the address as a
  // substring wins. With no match the result is empty and *href is left as it was.
  for (const auto& [h, text] : Server())
    if (text.find(email) != std::string::npos) {
      if (href) *href = h;
      return text;
    }
  return {};
}

void SyncCliTest::PutServer(const std::string& name, const std::string& text) {
  // The card is created as name + ".vcf" in the current collection under PutCondition::New.
  auto r = client_->Put(coll_ + name + ".vcf", text, dav::PutCondition::New());
  REQUIRE_OK(r);
}

void SyncCliTest::EditServer(const std::string& email, const std::string& from, const std::string& to) {
  std::string href;
  // Only the href is used from this lookup. The GET below refetches the body with its ETag, so the
  // PUT is bound to the version actually edited.
  std::string text = ServerByEmail(email, &href);
  QVERIFY2(!href.empty(), email.c_str());
  auto g = client_->Get(href);
  REQUIRE_OK(g);
  text = g.value.vcard;
  Replace(text, from, to);
  // PutCondition::Match(etag) ties the write to the ETag just read.
  auto p = client_->Put(href, text, dav::PutCondition::Match(g.value.etag));
  REQUIRE_OK(p);
}

void SyncCliTest::firstSyncSendsAndASecondChangesNothing() {
  SetBab(BabCard("taro@example.jp", "山田 太郎", "TEL;HOME:03-1234-5678\r\n") + BabCard("hana@example.jp", "Hana"));
  CliRun r = Sync();
  SYNC_OK(r);
  // Both local cards go up on the first run.
  QVERIFY2(r.out.find("sent: 2\n") != std::string::npos, r.out.c_str());
  const auto cards = Server();
  QCOMPARE(cards.size(), std::size_t(2));
  const std::string taro = ServerByEmail("taro@example.jp");
  QVERIFY2(taro.find("FN:山田 太郎") != std::string::npos, taro.c_str());
  QVERIFY(taro.find("03-1234-5678") != std::string::npos);
  // Each card now carries its server UID in the address file.
  const std::string bab = Bab();
  // The leading CRLF anchors UID at the start of a line, so one hit per card means each of the two
  // cards got a UID.
  QCOMPARE(Count(bab, "\r\nUID:"), std::size_t(2));

  // Taken before the second run; the log only grows, so equal counts mean that run sent no PUT.
  const int puts = Puts();
  r = Sync();
  SYNC_OK(r);
  QVERIFY2(r.out.find("sent: 0\nreceived: 0\nmerged: 0\n") != std::string::npos, r.out.c_str());
  QCOMPARE(Bab(), bab);
  QCOMPARE(Puts(), puts);
  QCOMPARE(Server(), cards);
}

void SyncCliTest::fullCollectionIntoEmptyGroupKeepsTextTheBookCannotHold() {
  // Hangul, the emoji and NOTE have no CP932 form. The TEL is plain ASCII and survives the trip
  // into the book.
  const std::string odd = VCard("odd-1", "odd@example.jp", "김민준 😀",
                                "NOTE:한국어 메모\r\nX-SOCIAL;TYPE=x:@minjun\r\nTEL;TYPE=CELL:+82 10 1234 5678\r\n");
  PutServer("odd", odd);
  PutServer("jp", VCard("jp-1", "suzuki@example.jp", "鈴木 一郎", "TEL;TYPE=WORK:06-1111-2222\r\n"));
  PutServer("plain", VCard("plain-1", "bob@example.com", "Bob"));
  const std::string oddBefore = ServerByEmail("odd@example.jp");
  CliRun r = Sync();
  SYNC_OK(r);
  QVERIFY2(r.out.find("received: 3\n") != std::string::npos, r.out.c_str());
  // 13 is the count of replaced characters the CLI reports for this card.
  QVERIFY2(r.out.find("held locally with 13 characters replaced: odd@example.jp") != std::string::npos, r.out.c_str());
  std::string bab = Bab();
  QVERIFY(bab.find(Cp932("FN:鈴木 一郎")) != std::string::npos);
  QVERIFY(bab.find("bob@example.com") != std::string::npos);
  // Receiving a lossy card must not write the book's lossy copy back to the server.
  QCOMPARE(ServerByEmail("odd@example.jp"), oddBefore);
  // A field changed here goes up; the fields the book holds as '?' do not.
  Replace(bab, "+82 10 1234 5678", "+82 10 9999 0000");
  SetBab(bab);
  r = Sync();
  SYNC_OK(r);
  QVERIFY2(r.out.find("sent: 1\n") != std::string::npos, r.out.c_str());
  const std::string oddAfter = ServerByEmail("odd@example.jp");
  QVERIFY2(oddAfter.find("+82 10 9999 0000") != std::string::npos, oddAfter.c_str());
  for (const char* kept : {"FN:김민준 😀", "NOTE:한국어 메모", "X-SOCIAL;TYPE=x:@minjun"})
    QVERIFY2(oddAfter.find(kept) != std::string::npos, kept);
  // Settled: the '?' fields are no edit, so nothing goes up again.
  const int puts = Puts();
  bab = Bab();
  r = Sync();
  SYNC_OK(r);
  QCOMPARE(Puts(), puts);
  QCOMPARE(Bab(), bab);
  QCOMPARE(ServerByEmail("odd@example.jp"), oddAfter);
}

void SyncCliTest::bothSidesFullPairByAddressWithoutDuplicates() {
  // B is on both sides with different phones (111 here, 222 there), A is only here, C only there.
  SetBab(BabCard("a@example.jp", "A") + BabCard("b@example.jp", "B", "TEL;HOME:111\r\n"));
  PutServer("b", VCard("b-1", "b@example.jp", "B", "TEL;TYPE=WORK:222\r\n"));
  PutServer("c", VCard("c-1", "c@example.jp", "C"));
  CliRun r = Sync();
  SYNC_OK(r);
  // Three, not four: the two B cards pair by e-mail address instead of both being kept.
  QCOMPARE(Server().size(), std::size_t(3));
  const std::string bab = Bab();
  for (const char* email : {"a@example.jp", "b@example.jp", "c@example.jp"})
    QCOMPARE(Count(bab, std::string("EMAIL;PREF:") + email), std::size_t(1));
  // Both numbers of B on both sides, under the server's UID.
  const std::string b = ServerByEmail("b@example.jp");
  QVERIFY2(b.find("111") != std::string::npos && b.find("222") != std::string::npos, b.c_str());
  QVERIFY(bab.find("UID:b-1") != std::string::npos);
  r = Sync();
  SYNC_OK(r);
  QCOMPARE(Server().size(), std::size_t(3));
  QCOMPARE(Bab(), bab);
}

void SyncCliTest::editsOnEachSideAndDifferentFieldsMerge() {
  SetBab(BabCard("a@example.jp", "A", "TEL;HOME:111\r\nURL:http://old.example/\r\n") + BabCard("b@example.jp", "B") +
         BabCard("c@example.jp", "C", "TEL;HOME:333\r\n"));
  // This run records a base for each card; the edits below are measured against it.
  SYNC_OK(Sync());
  EditServer("a@example.jp", "111", "999");  // A: the phone there, the note here
  std::string bab = Bab();
  Replace(bab, "old.example", "new.example");
  EditServer("b@example.jp", "FN:B", "FN:Bee");  // B: only there
  Replace(bab, "333", "444");                   // C: only here
  SetBab(bab);
  CliRun r = Sync();
  SYNC_OK(r);
  // A is edited on both sides in different fields and merges, B changed only there is received, C
  // changed only here is sent: one of each.
  QVERIFY2(r.out.find("sent: 1\nreceived: 1\nmerged: 1\n") != std::string::npos, r.out.c_str());
  const std::string a = ServerByEmail("a@example.jp");
  QVERIFY2(a.find("999") != std::string::npos && a.find("new.example") != std::string::npos, a.c_str());
  bab = Bab();
  QVERIFY(bab.find("999") != std::string::npos && bab.find("new.example") != std::string::npos);
  QVERIFY(bab.find("FN:Bee") != std::string::npos);
  QVERIFY(ServerByEmail("c@example.jp").find("444") != std::string::npos);
}

void SyncCliTest::sameFieldIsAConflictUntilResolved() {
  // Both sides then change the same TEL, to 222 there and 333 here.
  SetBab(BabCard("a@example.jp", "A", "TEL;HOME:111\r\n"));
  SYNC_OK(Sync());
  EditServer("a@example.jp", "111", "222");
  std::string bab = Bab();
  Replace(bab, "111", "333");
  SetBab(bab);
  for (int run = 0; run < 2; ++run) {  // listed again until resolved
    CliRun r = Sync();
    SYNC_OK(r);
    QVERIFY2(r.out.find("conflicts: 1\nconflict: a@example.jp\tTEL\there: 333\tserver: 222\n") != std::string::npos,
             r.out.c_str());
    QVERIFY(Bab().find("333") != std::string::npos);
    QVERIFY(ServerByEmail("a@example.jp").find("222") != std::string::npos);
  }
  // --conflict=server settles it with the server's value, which replaces 333 in the book.
  CliRun r = Sync("--conflict=server");
  SYNC_OK(r);
  QVERIFY2(r.out.find("conflicts: 0\n") != std::string::npos, r.out.c_str());
  QVERIFY(Bab().find("222") != std::string::npos && Bab().find("333") == std::string::npos);
  r = Sync();
  // Once resolved, a plain run lists no conflict again.
  QVERIFY2(r.out.find("conflicts: 0\n") != std::string::npos, r.out.c_str());
}

void SyncCliTest::deleteAgainstEditKeepsTheEditAndPlainDeletesPass() {
  std::string cards;
  // Six cards a to f, each with TEL;HOME:100, synced first so every later change has a base.
  for (const char* c : {"a", "b", "c", "d", "e", "f"})
    cards += BabCard(std::string(c) + "@example.jp", c, "TEL;HOME:100\r\n");
  SetBab(cards);
  SYNC_OK(Sync());
  // Returns offset and length of the block holding an address, from the BEGIN:VCARD before its
  // EMAIL line through the END:VCARD line; 11 is the length of "END:VCARD\r\n".
  auto block = [](const std::string& bab, const std::string& email) {
    const std::size_t at = bab.find("EMAIL;PREF:" + email);
    const std::size_t begin = bab.rfind("BEGIN:VCARD", at), end = bab.find("END:VCARD\r\n", at) + 11;
    return std::make_pair(begin, end - begin);
  };
  std::string bab = Bab();
  // Each block is looked up again in the shrunken text, so erasing a first does not spoil c's
  // offsets.
  for (const char* gone : {"a@example.jp", "c@example.jp"}) {  // deleted here
    auto [at, n] = block(bab, gone);
    bab.erase(at, n);
  }
  // The EMAIL and FN lines in the pattern pin the change to b, since every card carries
  // TEL;HOME:100.
  Replace(bab, "EMAIL;PREF:b@example.jp\r\nFN:b\r\nTEL;HOME:100", "EMAIL;PREF:b@example.jp\r\nFN:b\r\nTEL;HOME:200");
  SetBab(bab);
  EditServer("a@example.jp", "100", "300");  // edited there
  for (const char* gone : {"b@example.jp", "d@example.jp"}) {  // deleted there
    std::string href;
    ServerByEmail(gone, &href);
    // An empty condition deletes whatever version is there.
    REQUIRE_OK(client_->Delete(href, {}));
  }
  // a (deleted here, edited there) and b (edited here, deleted there) keep their edits. c goes
  // from the server, d from here. e and f are untouched, so the server ends with a, b, e and f:
  // four.
  CliRun r = Sync();
  SYNC_OK(r);
  QVERIFY2(r.out.find("deleted on the server: 1\ndeleted here: 1\n") != std::string::npos, r.out.c_str());
  bab = Bab();
  QVERIFY2(bab.find("a@example.jp") != std::string::npos && bab.find("300") != std::string::npos, bab.c_str());
  QVERIFY(bab.find("d@example.jp") == std::string::npos && bab.find("c@example.jp") == std::string::npos);
  QVERIFY(ServerByEmail("b@example.jp").find("200") != std::string::npos);
  QVERIFY(ServerByEmail("c@example.jp").empty());
  QCOMPARE(Server().size(), std::size_t(4));
}

void SyncCliTest::cardsTheBookCannotKeyStayOnTheServer() {
  // Four cards the book cannot key: one with no address, one whose address CP932 cannot hold, and
  // two that share an address.
  PutServer("noaddr", "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:n-1\r\nFN:No Address\r\nN:;;;;\r\nEND:VCARD\r\n");
  PutServer("hangul", VCard("h-1", "김@example.kr", "Kim"));
  PutServer("twin1", VCard("t-1", "twin@example.jp", "Twin One"));
  PutServer("twin2", VCard("t-2", "twin@example.jp", "Twin Two"));
  // Two runs: the second must report the same cards again and still delete none of them on the
  // server.
  for (int run = 0; run < 2; ++run) {
    CliRun r = Sync();
    SYNC_OK(r);
    for (const char* line : {"not kept here (no e-mail address): No Address",
                             "not kept here (e-mail address with characters CP932 cannot hold): Kim",
                             "not kept here (e-mail address another server card has): Twin"})
      QVERIFY2(r.out.find(line) != std::string::npos, (line + std::string("\n") + r.out).c_str());
    // One card reaches the book, so none of these four does.
    QCOMPARE(Count(Bab(), "BEGIN:VCARD"), std::size_t(1));
    QCOMPARE(Server().size(), std::size_t(4));
  }
}

void SyncCliTest::dryRunChangesNothing() {
  SetBab(BabCard("here@example.jp", "Here"));
  PutServer("there", VCard("there-1", "there@example.jp", "There"));
  const std::string bab = Bab();
  CliRun r = Sync("--dry-run");
  SYNC_OK(r);
  // The counts report what would be sent and received.
  QVERIFY2(r.out.find("sent: 1\nreceived: 1\n") != std::string::npos, r.out.c_str());
  QCOMPARE(Bab(), bab);
  QCOMPARE(Server().size(), std::size_t(1));
  // Not even the .bak copy of the address file is made.
  QVERIFY(!QFileInfo::exists(QString::fromStdString(Group() + "Friends.bak")));
}

void SyncCliTest::failuresChangeNothing() {
  SetBab(BabCard("a@example.jp", "A"));
  SYNC_OK(Sync());
  std::string bab = Bab();
  Replace(bab, "FN:A", "FN:Changed");
  SetBab(bab);
  // A wrong password must fail with status 1 and leave the pending FN edit in place, neither sent
  // nor lost.
  CliRun r = Sync({}, "wrong");
  QCOMPARE(r.status, 1);
  QVERIFY2(r.err.find(dav::ErrorText(dav::DavErrorKind::Unauthorized)) != std::string::npos, r.err.c_str());
  QCOMPARE(Bab(), bab);
  QVERIFY(ServerByEmail("a@example.jp").find("FN:A\r") != std::string::npos);
  // Server down: nothing listens on the port.
  const std::string down = "http://127.0.0.1:" + std::to_string(davtest::FreePort()) + "/alice/x/";
  r = testsupport::RunCli("sync " + ShellQuote(book_->path() + "book") + " --group=main/friends --url=" + down +
                              " --user=alice",
                          "XDG_DATA_HOME=" + ShellQuote(book_->path() + "data") + " Q7ADDR_DAV_PASSWORD=x");
  QCOMPARE(r.status, 1);
  QVERIFY2(r.err.find("REPORT") != std::string::npos || r.err.find("PROPFIND") != std::string::npos, r.err.c_str());
  QCOMPARE(Bab(), bab);
  // The next good run still finds the edit.
  r = Sync();
  SYNC_OK(r);
  QVERIFY(ServerByEmail("a@example.jp").find("FN:Changed") != std::string::npos);
}

void SyncCliTest::emptiedServerStopsUnlessForced() {
  SetBab(BabCard("a@example.jp", "A") + BabCard("b@example.jp", "B") + BabCard("c@example.jp", "C"));
  SYNC_OK(Sync());
  // Every card on the server is removed behind the CLI's back.
  for (const auto& [href, text] : Server()) REQUIRE_OK(client_->Delete(href, {}));
  const std::string bab = Bab();
  CliRun r = Sync();
  // With all the server's cards gone, a plain run stops with status 1 and changes neither side.
  QCOMPARE(r.status, 1);
  QVERIFY2(r.err.find("The collection on the server is empty") != std::string::npos, r.err.c_str());
  QVERIFY2(r.err.find("--force") != std::string::npos, r.err.c_str());
  QCOMPARE(Bab(), bab);
  QCOMPARE(Server().size(), std::size_t(0));
  // --force lets the run go on, deleting all three cards here.
  r = Sync("--force");
  SYNC_OK(r);
  QVERIFY2(r.out.find("deleted here: 3\n") != std::string::npos, r.out.c_str());
  QCOMPARE(Count(Bab(), "BEGIN:VCARD"), std::size_t(0));
}

void SyncCliTest::badUsage() {
  const std::string book = ShellQuote(book_->path() + "book");
  // env goes before the command, so it can set variables or, in the last case, unset the password
  // with env -u.
  struct Case {
    const char* args;
    const char* env;
  } cases[] = {
      {" --group=main/friends --user=alice", "Q7ADDR_DAV_PASSWORD=x"},               // no --url
      {" --url=http://127.0.0.1:1/ --user=alice", "Q7ADDR_DAV_PASSWORD=x"},         // no --group
      {" --group=main/friends --url=http://127.0.0.1:1/", "Q7ADDR_DAV_PASSWORD=x"},  // no --user
      {" --group=main/friends --url=http://127.0.0.1:1/ --user=a --conflict=both", "Q7ADDR_DAV_PASSWORD=x"},
      {" --group=main/friends --url=http://127.0.0.1:1/ --user=a", "env -u Q7ADDR_DAV_PASSWORD"},  // no terminal
  };
  for (const Case& c : cases) {
    CliRun r = testsupport::RunCli("sync " + book + c.args + " </dev/null", c.env);
    // Each case lacks a required option or gives an unknown --conflict value, and status 2 is
    // expected for all of them.
    QVERIFY2(r.status == 2, (std::string(c.args) + ": " + r.err).c_str());
  }
  // The options are all valid but the group does not exist, which gives status 1 rather than 2.
  CliRun r = testsupport::RunCli("sync " + book + " --group=no/such --url=http://127.0.0.1:1/ --user=a",
                                 "XDG_DATA_HOME=" + ShellQuote(book_->path() + "data") + " Q7ADDR_DAV_PASSWORD=x");
  QCOMPARE(r.status, 1);
}

// 60 cards here and 40 there; the sync is killed at random moments a few
// times (between a PUT and the save of the UID, during the save, between
// state commits), then runs whole: 100 cards on each side, each once.
void SyncCliTest::killedAtRandomMomentsThenRerunLosesAndDuplicatesNothing() {
  std::string bab;
  for (int i = 0; i < 60; ++i) bab += BabCard("here" + std::to_string(i) + "@example.jp", "Here " + std::to_string(i));
  SetBab(bab);
  for (int i = 0; i < 40; ++i) {
    const std::string n = std::to_string(i);
    PutServer("there" + n, VCard("there-" + n, "there" + n + "@example.jp", "There " + n));
  }
  // The seed from the clock is printed and added to failure messages, so a failing order of kills
  // can be replayed.
  const unsigned seed = unsigned(QDateTime::currentMSecsSinceEpoch());
  std::mt19937 rnd(seed);
  const std::string url = server_->baseUrl().toStdString() + coll_.substr(1);
  int killed = 0;
  for (int round = 0; round < 8; ++round) {
    // QProcess, not RunCli, so the run can be killed while it is still going.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(book_->path() + "data"));
    env.insert(QStringLiteral("Q7ADDR_DAV_PASSWORD"), QString::fromLatin1(kPassword));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(Q7_CLI_PATH),
            {QStringLiteral("sync"), QString::fromStdString(book_->path() + "book"), QStringLiteral("--group=main/friends"),
             QStringLiteral("--url=") + QString::fromStdString(url), QStringLiteral("--user=alice")});
    QVERIFY(p.waitForStarted());
    // rnd() % 400 is 0 to 399, so each run gets 20 to 419 ms before SIGKILL, which leaves it no
    // time to tidy up. Runs that end in time are not counted as killed.
    const int ms = int(rnd() % 400) + 20;
    if (!p.waitForFinished(ms)) {
      ::kill(pid_t(p.processId()), SIGKILL);
      p.waitForFinished();
      ++killed;
    }
  }
  qInfo("killed %d of 8 runs (seed %u)", killed, seed);
  CliRun r = Sync();
  SYNC_OK(r);
  // The first run must finish the work the killed runs left undone; this second one must then find
  // nothing.
  r = Sync();  // and a run after it finds nothing left to do
  SYNC_OK(r);
  QVERIFY2(r.out.find("sent: 0\nreceived: 0\nmerged: 0\ndeleted on the server: 0\ndeleted here: 0\n") != std::string::npos,
           (r.out + " seed " + std::to_string(seed)).c_str());
  const auto cards = Server();
  QVERIFY2(cards.size() == 100, ("server " + std::to_string(cards.size()) + " seed " + std::to_string(seed)).c_str());
  bab = Bab();
  QVERIFY2(Count(bab, "BEGIN:VCARD") == 100, ("here " + std::to_string(Count(bab, "BEGIN:VCARD"))).c_str());
  // Every card, whether from here or from there, carries a UID.
  QCOMPARE(Count(bab, "\r\nUID:"), std::size_t(100));
  for (int i = 0; i < 40; ++i) {
    // The "@" keeps "here1" from matching "here10", and the "EMAIL;PREF:" prefix keeps "here" from
    // matching "there". Only indices 0 to 39 are checked here.
    QCOMPARE(Count(bab, "EMAIL;PREF:there" + std::to_string(i) + "@"), std::size_t(1));
    QCOMPARE(Count(bab, "EMAIL;PREF:here" + std::to_string(i) + "@"), std::size_t(1));
  }
  std::size_t here = 0;
  // Server-origin cards contain "here" inside "there…@", but their FN is "There n", so this counts
  // only the 60 cards that came from here.
  for (const auto& [href, text] : cards) here += text.find("here") != std::string::npos && text.find("There") == std::string::npos;
  QCOMPARE(here, std::size_t(60));
}

// Moved from friends to work, both synced: the work run moves it (its
// server-only property too), neither run deletes it as such.
void SyncCliTest::cardMovedBetweenSyncedGroupsIsOneCardMoved() {
  // Reuses n_, so the work collection's name is unique to this slot too.
  const std::string work = "/" + std::string(kUser) + "/work" + std::to_string(n_) + "/";
  REQUIRE_OK(client_->MakeAddressBook(work, "Work"));
  const std::string workDir = book_->path() + "book/main/work/";
  QVERIFY(QDir().mkpath(QString::fromStdString(workDir)));
  testsupport::WriteBytes(workDir + "Work.bab", BabCard("w@example.jp", "W"));
  // m exists only on the server and carries X-SOCIAL. The friends run below brings it into
  // Friends.bab and sends s.
  PutServer("m", VCard("m-1", "m@example.jp", "Mover", "X-SOCIAL:@mover\r\n"));
  SetBab(BabCard("s@example.jp", "Stays"));
  SYNC_OK(Sync());
  SYNC_OK(SyncGroup("main/work", work));
  std::string bab = Bab();
  // m's block is cut out of friends and appended to Work.bab, UID line included.
  const std::size_t at = bab.find("EMAIL;PREF:m@example.jp");
  QVERIFY(at != std::string::npos);
  const std::size_t begin = bab.rfind("BEGIN:VCARD", at), end = bab.find("END:VCARD\r\n", at) + 11;
  const std::string block = bab.substr(begin, end - begin);
  bab.erase(begin, end - begin);
  SetBab(bab);
  testsupport::WriteBytes(workDir + "Work.bab", testsupport::ReadBytes(workDir + "Work.bab") + block);
  CliRun r = Sync();  // the group it left first: no deletion
  SYNC_OK(r);
  QVERIFY2(r.out.find("deleted on the server: 0\n") != std::string::npos, r.out.c_str());
  r = SyncGroup("main/work", work);
  SYNC_OK(r);
  // The work run reports the move and sends nothing new. The card keeps UID m-1 and its X-SOCIAL
  // on the work collection.
  QVERIFY2(r.out.find("moved here from another group: 1\n") != std::string::npos, r.out.c_str());
  QVERIFY2(r.out.find("sent: 0\n") != std::string::npos, r.out.c_str());
  // friends keeps only s; work holds w and m.
  QCOMPARE(Server().size(), std::size_t(1));
  const auto moved = Server(work);
  QCOMPARE(moved.size(), std::size_t(2));
  bool social = false;
  for (const auto& [href, text] : moved) social = social || (text.find("UID:m-1") != std::string::npos &&
                                                             text.find("X-SOCIAL:@mover") != std::string::npos);
  QVERIFY(social);
  // The first pass syncs friends, the second work; each must find nothing to do.
  for (int run = 0; run < 2; ++run) {  // settled: nothing comes back, nothing goes
    r = run ? SyncGroup("main/work", work) : Sync();
    SYNC_OK(r);
    QVERIFY2(r.out.find("sent: 0\nreceived: 0\nmerged: 0\ndeleted on the server: 0\ndeleted here: 0\n") !=
                 std::string::npos, r.out.c_str());
  }
  QVERIFY(Bab().find("m@example.jp") == std::string::npos);
  QCOMPARE(Count(testsupport::ReadBytes(workDir + "Work.bab"), "m@example.jp"), std::size_t(1));
}

QTEST_GUILESS_MAIN(SyncCliTest)
#include "SyncCliTest.moc"
