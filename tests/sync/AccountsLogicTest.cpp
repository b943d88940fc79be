// The Accounts dialog's logic with scripted dialogs and a scripted server:
// discovery listing, creating an address book, pairing, certificates.
#include "sync/AccountsLogic.h"

#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace {

using syncer::TAccounts;

// Answers PROPFIND like a server with one principal, one home and the
// address books in `books`; MKCOL adds one. A certificate is presented
// before the first request unless trusted already.
class FakeServer : public dav::DavClient {
 public:
  std::vector<std::pair<std::string, std::string>> books;  // href, name
  std::vector<std::string> made;
  // Propfind succeeds only when the password last passed through Connect equals this; otherwise it
  // fails as Unauthorized 401 with the detail "realm says no".
  std::string password = "pw";
  std::string seenPassword;

  // Depth and property arguments are ignored. A URL whose HrefKey is "/alice/home" gets the home
  // collection followed by each entry of books as an address book. Any other URL is answered as a
  // principal at "/alice/" whose home set is "/alice/home/".
  dav::DavResult<std::vector<dav::DavResource>> Propfind(const std::string& url, int, unsigned) override {
    if (seenPassword != password)
      return dav::DavResult<std::vector<dav::DavResource>>::Fail(
          dav::MakeError(dav::DavErrorKind::Unauthorized, dav::DavStep::Propfind, url, 401, "realm says no"));
    std::vector<dav::DavResource> out;
    dav::DavResource r;
    if (dav::HrefKey(url) == "/alice/home") {
      r.href = "/alice/home/";
      r.isCollection = true;
      out.push_back(r);
      for (const auto& [href, name] : books) {
        dav::DavResource b;
        b.href = href;
        b.isCollection = b.isAddressBook = true;
        b.displayName = name;
        out.push_back(b);
      }
      return {out, {}};
    }
    r.href = url;
    r.isCollection = true;
    r.currentUserPrincipal = "/alice/";
    r.addressBookHomeSet = {"/alice/home/"};
    out.push_back(r);
    return {out, {}};
  }
  dav::DavResult<dav::DavDelta> SyncCollection(const std::string&, const std::string&) override { return {}; }
  dav::DavResult<dav::Done> Multiget(const std::string&, const std::vector<std::string>&,
                                     const std::function<bool(const dav::DavCard&)>&) override {
    return {};
  }
  dav::DavResult<dav::DavCard> Get(const std::string&) override { return {}; }
  dav::DavResult<dav::PutResult> Put(const std::string&, const std::string&, const dav::PutCondition&) override {
    return {};
  }
  dav::DavResult<dav::Done> Delete(const std::string&, const std::string&) override { return {}; }
  // Appending to books makes the new collection show up in any later listing of the home.
  dav::DavResult<dav::Done> MakeAddressBook(const std::string& url, const std::string& name) override {
    made.push_back(url);
    books.push_back({url, name});
    return {};
  }
};

// Hands out clients on one FakeServer; shows the certificate when the
// server has one and it is not among the trusted.
class FakeConnector : public syncer::DavConnector {
 public:
  explicit FakeConnector(FakeServer& s) : server_(s) {}
  std::optional<syncer::ServerCertificate> cert;
  // Counts the times decide was called, that is, the times the user was asked about the
  // certificate.
  int asked = 0;

  std::unique_ptr<dav::DavClient> Connect(const syncer::ConnectArgs& a,
                                          std::function<bool(const syncer::ServerCertificate&)> decide) override {
    // Each connection carries the account's password to the server, so a changed password takes
    // effect on the next Connect.
    server_.seenPassword = a.Password;
    bool trusted = !cert;
    // With no certificate, trusted starts true and the || short-circuits, so the empty cert is
    // never dereferenced; otherwise a Trusted entry must match both host and Sha256.
    for (const auto& t : a.Trusted) trusted = trusted || (t.Host == cert->Host && t.Sha256 == cert->Sha256);
    if (!trusted) {
      ++asked;
      // A refused certificate is marked with a sentinel password, which Borrowed turns into a Tls
      // error before FakeServer would answer Unauthorized.
      if (!decide(*cert)) server_.seenPassword = "\x01refused-tls";
    }
    // The client only borrows the fixture's server by reference, so books and made persist across
    // connections; every call is forwarded, and only Propfind checks the refusal mark.
    struct Borrowed : dav::DavClient {
      explicit Borrowed(FakeServer& s) : s(s) {}
      FakeServer& s;
      dav::DavResult<std::vector<dav::DavResource>> Propfind(const std::string& u, int d, unsigned p) override {
        if (s.seenPassword == "\x01refused-tls")
          return dav::DavResult<std::vector<dav::DavResource>>::Fail(
              dav::MakeError(dav::DavErrorKind::Tls, dav::DavStep::Propfind, u));
        return s.Propfind(u, d, p);
      }
      dav::DavResult<dav::DavDelta> SyncCollection(const std::string& u, const std::string& t) override {
        return s.SyncCollection(u, t);
      }
      dav::DavResult<dav::Done> Multiget(const std::string& u, const std::vector<std::string>& h,
                                         const std::function<bool(const dav::DavCard&)>& k) override {
        return s.Multiget(u, h, k);
      }
      dav::DavResult<dav::DavCard> Get(const std::string& u) override { return s.Get(u); }
      dav::DavResult<dav::PutResult> Put(const std::string& u, const std::string& v,
                                         const dav::PutCondition& c) override {
        return s.Put(u, v, c);
      }
      dav::DavResult<dav::Done> Delete(const std::string& u, const std::string& e) override { return s.Delete(u, e); }
      dav::DavResult<dav::Done> MakeAddressBook(const std::string& u, const std::string& n) override {
        return s.MakeAddressBook(u, n);
      }
    };
    return std::make_unique<Borrowed>(server_);
  }

 private:
  FakeServer& server_;
};

// Open builds a fresh TAccounts over the same settings file, password store and connector, so
// reopening shows what was persisted. The two groups given are indices 0 and 1 for PairClick.
struct AccountsFixture : ::testing::Test {
  testsupport::TempDir dir;
  testsupport::ScriptedDialogs d;
  FakeServer server;
  FakeConnector connector{server};
  syncer::MemoryPasswordStore store;
  std::string Root() { return dir / "book/"; }
  std::unique_ptr<TAccounts> Open() {
    auto a = std::make_unique<TAccounts>(d, Root(), std::vector<std::string>{"main/friends", "main/work"},
                                         syncer::SyncSettingsFile(dir / "cfg/sync.ini"), &store, connector);
    a->Init();
    return a;
  }
  // Fills a complete account with an https URL, which SaveAccountClick accepts.
  void Enter(TAccounts& a, const std::string& password) {
    a.Name = "home";
    a.Url = "https://dav.example.org/";
    a.User = "alice";
    a.Password = password;
  }
};

TEST_F(AccountsFixture, AccountIsCheckedSavedAndItsPasswordGoesToTheStore) {
  auto a = Open();
  EXPECT_EQ(a->Current, -1);
  a->Name = "home";
  a->Url = "dav.example.org";  // no scheme
  a->User = "alice";
  // Rejected before saving, with exactly one box carrying kAccountIncomplete.
  EXPECT_FALSE(a->SaveAccountClick());
  ASSERT_EQ(d.boxes.size(), 1u);
  EXPECT_EQ(d.boxes[0].text, syncer::kAccountIncomplete);
  Enter(*a, "pw");
  ASSERT_TRUE(a->SaveAccountClick());
  // The password is stored under the key built from account name, URL and user.
  EXPECT_EQ(store.Get(syncer::SecretKey({"home", "https://dav.example.org/", "alice"})).value, "pw");
  // Reopened: the account is there, the password is not shown but is used.
  a = Open();
  ASSERT_EQ(a->Current, 0);
  EXPECT_EQ(a->Url, "https://dav.example.org/");
  EXPECT_TRUE(a->Password.empty());
  EXPECT_EQ(a->CurrentPassword(), "pw");
  // Not remembered: the store keeps what it had.
  a->Password = "other";
  a->RememberPassword = false;
  ASSERT_TRUE(a->SaveAccountClick());
  // With RememberPassword off, the typed "other" is not written, and the store still holds "pw".
  EXPECT_EQ(store.Get(syncer::SecretKey(a->Settings.Accounts[0])).value, "pw");
}

TEST_F(AccountsFixture, FindCreatePairAndRemove) {
  server.books = {{"/alice/home/friends/", "Friends"}};
  auto a = Open();
  EXPECT_FALSE(a->FindClick());  // no account yet
  Enter(*a, "pw");
  ASSERT_TRUE(a->SaveAccountClick());
  ASSERT_TRUE(a->FindClick());
  ASSERT_EQ(a->Collections.size(), 1u);
  EXPECT_EQ(a->Collections[0].DisplayName, "Friends");
  d.inputs.push_back(std::string("Work & Co"));
  ASSERT_TRUE(a->NewBookClick());
  ASSERT_EQ(server.made.size(), 1u);
  EXPECT_EQ(server.made[0], "/alice/home/Work-Co/");  // no character that needs escaping
  ASSERT_EQ(a->Collections.size(), 2u);
  d.inputs.push_back(std::nullopt);  // cancelled: nothing made
  EXPECT_FALSE(a->NewBookClick());
  EXPECT_EQ(server.made.size(), 1u);

  // Only groups 0 and 1 exist, and after creation only collections 0 and 1, so these indices are
  // out of range.
  EXPECT_FALSE(a->PairClick(2, 0));  // no such group
  EXPECT_FALSE(a->PairClick(0, 5));
  ASSERT_TRUE(a->PairClick(0, 0));
  ASSERT_TRUE(a->PairClick(1, 1));
  // Group 0 was paired with Friends; pairing it with collection 1 replaces that pair. That leaves
  // two pairs: main/friends to Work-Co and main/work to Work-Co.
  ASSERT_TRUE(a->PairClick(0, 1));  // a group pairs with one collection: replaced
  a = Open();
  ASSERT_EQ(a->Settings.Pairs.size(), 2u);
  EXPECT_EQ(a->Settings.Pairs[0].Group, "main/friends");
  EXPECT_EQ(a->Settings.Pairs[0].Url, "/alice/home/Work-Co/");
  EXPECT_EQ(a->Settings.Pairs[0].Account, "home");
  // Removing index 0 leaves only the main/work pair; index 3 does not exist and is refused.
  ASSERT_TRUE(a->RemovePairClick(0));
  EXPECT_FALSE(a->RemovePairClick(3));
  a = Open();
  ASSERT_EQ(a->Settings.Pairs.size(), 1u);
  EXPECT_EQ(a->Settings.Pairs[0].Group, "main/work");
  // Renaming the account carries its pairs along.
  a->Name = "house";
  ASSERT_TRUE(a->SaveAccountClick());
  a = Open();
  ASSERT_EQ(a->Settings.Accounts.size(), 1u);
  EXPECT_EQ(a->Settings.Pairs[0].Account, "house");
}

TEST_F(AccountsFixture, WrongPasswordIsReportedWithTheServersWords) {
  auto a = Open();
  Enter(*a, "bad");
  ASSERT_TRUE(a->SaveAccountClick());
  // Boxes from saving are cleared so only FindClick's error is counted.
  d.boxes.clear();
  EXPECT_FALSE(a->FindClick());
  ASSERT_EQ(d.boxes.size(), 1u);
  // The kind's message is followed by the server's own detail text from FakeServer.
  EXPECT_EQ(d.boxes[0].text, "Wrong user name or password\nDetails: realm says no");
  EXPECT_TRUE(a->Collections.empty());
}

TEST_F(AccountsFixture, CertificateAcceptedOnlyByTheUserAndRemembered) {
  server.books = {{"/alice/home/friends/", "Friends"}};
  connector.cert = syncer::ServerCertificate{"dav.example.org", "AA:BB", "Subject: CN=dav.example.org"};
  auto a = Open();
  Enter(*a, "pw");
  ASSERT_TRUE(a->SaveAccountClick());
  d.boxes.clear();
  // The first FindClick meets the certificate question and answers No, so no certificate is
  // stored.
  d.answers.push_back(dlg::Button::No);
  EXPECT_FALSE(a->FindClick());
  ASSERT_EQ(d.boxes.size(), 2u);  // the question, then the refusal
  EXPECT_NE(d.boxes[0].text.find("Subject: CN=dav.example.org"), std::string::npos);
  EXPECT_TRUE(a->Settings.Certificates.empty());
  // Yes accepts the certificate; discovery then proceeds and the certificate is saved in Settings.
  d.answers.push_back(dlg::Button::Yes);
  ASSERT_TRUE(a->FindClick());
  EXPECT_EQ(a->Collections.size(), 1u);
  a = Open();  // kept for that server: not asked again
  ASSERT_EQ(a->Settings.Certificates.size(), 1u);
  EXPECT_EQ(a->Settings.Certificates[0].Sha256, "AA:BB");
  ASSERT_TRUE(a->FindClick());
  // Asked once when refused and once when accepted; the reopened account passes the stored
  // certificate as trusted, so the third FindClick is not asked.
  EXPECT_EQ(connector.asked, 2);
}

}  // namespace
