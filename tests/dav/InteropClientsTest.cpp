// q7addr-cli sync beside two other real clients on one Radicale collection:
// vdirsyncer keeps a folder of .vcf files in step with it and khard reads and
// writes that folder. What this program sends must read right there, and
// what they add or edit must arrive here, with nothing bouncing back and forth.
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
const char* const kPassword = "pw:interop";
// kColl starts with a slash, which substr(1) drops before it is appended to a base URL that
// already ends in one.
const char* const kColl = "/alice/shared/";

// Converts UTF-8 into CP932 bytes, the encoding the address file is written and searched in; the
// conversion's own result is ignored.
std::string Cp932(const std::string& utf8) {
  std::string out;
  plat::text::Utf8ToCp932(utf8, out);
  return out;
}

// Each search resumes one character past the previous hit, so overlapping matches are counted too:
// Count("aaa", "aa") is 2.
std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The cards this program sends, with what khard must show for each.
struct Person {
  const char* fn;
  const char* email;
  const char* bab;  // the rest of the card block in the address file
  const char* phone;
  const char* street;
  const char* city;
  const char* code;
};

// phone, street, city and code repeat values from each bab block, so they can be found verbatim in
// khard's output.
const Person kSent[] = {
    {"山田 太郎", "taro@example.jp", "N:山田;太郎\r\nADR;HOME:;;本町2-3-4;仙台市;宮城県;980-0014;\r\nTEL;HOME:022-333-4444\r\n",
     "022-333-4444", "本町2-3-4", "仙台市", "980-0014"},
    {"Hana Smith", "hana@example.com", "N:Smith;Hana\r\nADR;WORK:;;1 Main St;London;;SW1A 2AA;UK\r\nTEL;WORK:+44 20 7946 0000\r\n",
     "+44 20 7946 0000", "1 Main St", "London", "SW1A 2AA"},
};

}  // namespace

class InteropClientsTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cardsSentHereReadRightInKhard();
  void cardAddedThroughKhardArrivesHere();
  void editsThroughThemMergeAndBothSidesSettle();

 private:
  // The address file lives in book/main/friends/, the folder matching the --group=main/friends
  // that Sync passes to the program.
  std::string Group() const { return dir_->path() + "book/main/friends/"; }
  std::string Bab() const { return testsupport::ReadBytes(Group() + "Friends.bab"); }
  std::string Vdir() const { return dir_->path() + "vdir/"; }
  // The other clients run with their home and XDG folders in the test's
  // folder, so nothing of the user's own configuration is read or written.
  std::string Env() const;
  CliRun Sync();
  CliRun Vdirsyncer(const std::string& what);
  CliRun Khard(const std::string& args);

  std::unique_ptr<davtest::DavTestServer> server_;
  std::unique_ptr<testsupport::TempDir> dir_;
};

void InteropClientsTest::initTestCase() {
  QString error;
  server_ = davtest::DavTestServer::Radicale({{kUser, kPassword}}, &error);
  QVERIFY2(server_, qPrintable(error));
  dav::DavAccount a;
  a.baseUrl = server_->baseUrl().toStdString();
  a.user = kUser;
  a.password = kPassword;
  dav::QtDavClient client(a);
  // The shared collection is made through the client library before any tool runs; vdirsyncer and
  // Sync both point at this same URL.
  const auto made = client.MakeAddressBook(kColl, "Shared");
  QVERIFY2(made.ok(), made.error.detail.c_str());

  dir_ = std::make_unique<testsupport::TempDir>();
  // status is vdirsyncer's status_path, vdir its .vcf folder, and home/.config the home used by
  // Env.
  for (const char* sub : {"book/main/friends", "vdir", "home/.config", "status"})
    QVERIFY(QDir().mkpath(QString::fromStdString(dir_->path() + sub)));
  std::string bab;
  // Each card in the address file starts with EMAIL;PREF and FN, followed by the person's bab
  // block, and the whole text is converted to CP932 before it is written.
  for (const Person& p : kSent)
    bab += Cp932(std::string("BEGIN:VCARD\r\nEMAIL;PREF:") + p.email + "\r\nFN:" + p.fn + "\r\n" + p.bab + "END:VCARD\r\n");
  testsupport::WriteBytes(Group() + "Friends.bab", bab);

  // Base URL plus "alice/shared/", the same address Sync uses.
  const std::string url = server_->baseUrl().toStdString() + std::string(kColl).substr(1);
  // collections = null pairs the one collection URL directly with the filesystem storage, which
  // keeps one .vcf file per card in Vdir().
  testsupport::WriteBytes(dir_->path() + "vdirsyncer.conf",
                          "[general]\nstatus_path = \"" + dir_->path() + "status/\"\n\n"
                          "[pair shared]\na = \"local\"\nb = \"remote\"\ncollections = null\n\n"
                          "[storage local]\ntype = \"filesystem\"\npath = \"" + Vdir() + "\"\nfileext = \".vcf\"\n\n"
                          "[storage remote]\ntype = \"carddav\"\nurl = \"" + url + "\"\nusername = \"" + kUser +
                              "\"\npassword = \"" + kPassword + "\"\n");
  // Both editors are /bin/false, so no interactive editor can open during a run; contacts are
  // listed by formatted name, which the checks below search for.
  testsupport::WriteBytes(dir_->path() + "khard.conf",
                          "[addressbooks]\n[[shared]]\npath = " + Vdir() +
                              "\n\n[general]\ndefault_action = list\neditor = /bin/false\nmerge_editor = /bin/false\n"
                              "\n[contact table]\ndisplay = formatted_name\n");
}

// The home path is shell-quoted once and reused for every XDG variable; LC_ALL=C.UTF-8 has the
// tools read and print UTF-8.
std::string InteropClientsTest::Env() const {
  const std::string home = ShellQuote(dir_->path() + "home");
  return "HOME=" + home + " XDG_CONFIG_HOME=" + home + "/.config XDG_DATA_HOME=" + home + " XDG_CACHE_HOME=" + home +
         " LC_ALL=C.UTF-8";
}

// The password comes from the environment and stdin from /dev/null, so the run can never block on
// a prompt. XDG_DATA_HOME keeps the program's own sync state in the test folder.
CliRun InteropClientsTest::Sync() {
  const std::string url = server_->baseUrl().toStdString() + std::string(kColl).substr(1);
  return testsupport::RunCli("sync " + ShellQuote(dir_->path() + "book") + " --group=main/friends --url=" +
                                 ShellQuote(url) + " --user=alice </dev/null",
                             "XDG_DATA_HOME=" + ShellQuote(dir_->path() + "data") +
                                 " Q7ADDR_DAV_PASSWORD=" + ShellQuote(kPassword));
}

CliRun InteropClientsTest::Vdirsyncer(const std::string& what) {
  // discover asks before it creates anything; the answer is given here.
  return testsupport::RunShell("yes 2>/dev/null | " + Env() + " /usr/bin/vdirsyncer -c " +
                               ShellQuote(dir_->path() + "vdirsyncer.conf") + " " + what);
}

CliRun InteropClientsTest::Khard(const std::string& args) {
  return testsupport::RunShell(Env() + " /usr/bin/khard -c " + ShellQuote(dir_->path() + "khard.conf") + " " + args +
                               " </dev/null");
}

void InteropClientsTest::cardsSentHereReadRightInKhard() {
  // The first run sends both cards; vdirsyncer discover and sync then pull them down as exactly
  // two .vcf files.
  CliRun r = Sync();
  SYNC_OK(r);
  QVERIFY2(r.out.find("sent: 2\n") != std::string::npos, r.out.c_str());
  SYNC_OK(Vdirsyncer("discover"));
  r = Vdirsyncer("sync");
  SYNC_OK(r);
  QCOMPARE(QDir(QString::fromStdString(Vdir())).entryList({QStringLiteral("*.vcf")}).size(), 2);

  // The same two cards must appear in khard's list by name, in its phone list, and in its YAML
  // view with every address field.
  const CliRun list = Khard("list");
  SYNC_OK(list);
  const CliRun phones = Khard("phone --parsable");
  SYNC_OK(phones);
  for (const Person& p : kSent) {
    QVERIFY2(list.out.find(p.fn) != std::string::npos, (p.fn + std::string("\n") + list.out).c_str());
    // --parsable: "number<TAB>name<TAB>type", one line per number.
    const std::string line = std::string(p.phone) + "\t" + p.fn + "\t";
    QVERIFY2(phones.out.find(line) != std::string::npos, (line + "\n" + phones.out).c_str());
    const CliRun shown = Khard("show --format yaml " + ShellQuote(p.email));
    SYNC_OK(shown);
    for (const std::string& want : {"Formatted name: " + std::string(p.fn), "Street: " + std::string(p.street),
                                    "City: " + std::string(p.city), "Code: " + std::string(p.code),
                                    std::string(p.email)})
      QVERIFY2(shown.out.find(want) != std::string::npos, (want + "\n" + shown.out).c_str());
  }
  // Name components read as such, not as one run of text.
  const CliRun taro = Khard("show --format yaml taro@example.jp");
  QVERIFY2(taro.out.find("First name: 太郎") != std::string::npos && taro.out.find("Last name: 山田") != std::string::npos,
           taro.out.c_str());
}

void InteropClientsTest::cardAddedThroughKhardArrivesHere() {
  // khard creates the card from a YAML description, and the vdirsyncer run that follows must
  // report uploading it ("to remote").
  const std::string yaml = dir_->path() + "new.yaml";
  testsupport::WriteBytes(yaml,
                          "Formatted name: 佐藤 花子\nFirst name: 花子\nLast name: 佐藤\n"
                          "Phone:\n    cell: 090-1111-2222\nEmail:\n    home: hanako@example.jp\n"
                          "Address:\n    home:\n        Street: 桜通1-2\n        Code: 460-0008\n"
                          "        City: 名古屋市\n        Region: 愛知県\n");
  SYNC_OK(Khard("new -a shared -i " + ShellQuote(yaml)));
  const CliRun up = Vdirsyncer("sync");
  SYNC_OK(up);
  QVERIFY2((up.out + up.err).find("to remote") != std::string::npos, (up.out + up.err).c_str());

  const CliRun r = Sync();
  SYNC_OK(r);
  // The program receives just that one card, and the address file then holds three cards, with
  // every field found in its CP932 form.
  QVERIFY2(r.out.find("received: 1\n") != std::string::npos, r.out.c_str());
  const std::string bab = Bab();
  QCOMPARE(Count(bab, "BEGIN:VCARD"), std::size_t(3));
  for (const char* want : {"FN:佐藤 花子", "hanako@example.jp", "090-1111-2222", "桜通1-2", "名古屋市", "愛知県", "460-0008"})
    QVERIFY2(bab.find(Cp932(want)) != std::string::npos, want);
}

void InteropClientsTest::editsThroughThemMergeAndBothSidesSettle() {
  // There: a new number for Taro, written into his file as an editor would.
  QDir vdir(QString::fromStdString(Vdir()));
  QString taroFile;
  for (const QString& f : vdir.entryList({QStringLiteral("*.vcf")}))
    if (testsupport::ReadBytes(Vdir() + f.toStdString()).find("taro@example.jp") != std::string::npos) taroFile = f;
  QVERIFY(!taroFile.isEmpty());
  std::string taro = testsupport::ReadBytes(Vdir() + taroFile.toStdString());
  const std::size_t at = taro.find("022-333-4444");
  QVERIFY2(at != std::string::npos, taro.c_str());
  // 12 is the length of "022-333-4444", which the new number replaces in place.
  taro.replace(at, 12, "022-999-0000");
  testsupport::WriteBytes(Vdir() + taroFile.toStdString(), taro);
  // Here: Hana's street, a different card.
  std::string bab = Bab();
  const std::size_t street = bab.find("1 Main St");
  QVERIFY(street != std::string::npos);
  // 9 is the length of "1 Main St".
  bab.replace(street, 9, "2 Elm Road");
  testsupport::WriteBytes(Group() + "Friends.bab", bab);

  // vdirsyncer uploads Taro's change first. The following Sync then sends Hana's edit and receives
  // Taro's, one each way.
  SYNC_OK(Vdirsyncer("sync"));
  CliRun r = Sync();
  SYNC_OK(r);
  QVERIFY2(r.out.find("sent: 1\nreceived: 1\n") != std::string::npos, r.out.c_str());
  bab = Bab();
  QVERIFY(bab.find("022-999-0000") != std::string::npos && bab.find("022-333-4444") == std::string::npos);
  QCOMPARE(Count(bab, "BEGIN:VCARD"), std::size_t(3));
  // This run brings Hana's new street down into the folder, so khard can show it.
  r = Vdirsyncer("sync");
  SYNC_OK(r);
  const CliRun hana = Khard("show --format yaml hana@example.com");
  QVERIFY2(hana.out.find("Street: 2 Elm Road") != std::string::npos, hana.out.c_str());

  // Settled: neither client finds anything to do after the other.
  const std::string settledBab = Bab();
  // Two rounds of each client in turn: the program must report zero in every counter, and
  // vdirsyncer must print none of its copy, update or delete actions. Afterwards the address file
  // and the three .vcf files must be exactly as they were after the edits.
  for (int round = 0; round < 2; ++round) {
    r = Sync();
    SYNC_OK(r);
    QVERIFY2(r.out.find("sent: 0\nreceived: 0\nmerged: 0\ndeleted on the server: 0\ndeleted here: 0\n") !=
                 std::string::npos, r.out.c_str());
    r = Vdirsyncer("sync");
    SYNC_OK(r);
    for (const char* moved : {"Copying", "Updating", "Deleting"})
      QVERIFY2(r.out.find(moved) == std::string::npos && r.err.find(moved) == std::string::npos,
               (r.out + r.err).c_str());
  }
  QCOMPARE(Bab(), settledBab);
  QCOMPARE(vdir.entryList({QStringLiteral("*.vcf")}).size(), 3);
}

QTEST_GUILESS_MAIN(InteropClientsTest)
#include "InteropClientsTest.moc"
