// The CardDAV client on Qt Network: sync/DavClient.h over a
// QNetworkAccessManager, with custom verbs for PROPFIND, REPORT and MKCOL.
//
// HOW TO USE IT
// -------------
// Construct it on the thread that runs the sync (a QCoreApplication must
// exist) with a DavAccount: base URL, user name, password, the inactivity
// timeout, and the certificates accepted earlier (host + SHA-256
// fingerprint, as sync.ini keeps them). Each call blocks in a local event
// loop until the answer, the timeout or the cancel flag (SetCancelFlag,
// polled every 50 ms; raise it from the progress dialog's Cancel).
//
// Authentication: Basic or Digest, whichever the server asks for. The
// credentials are offered once per request; a server that refuses them
// fails the call with DavErrorKind::Unauthorized (no retry loop, no prompt).
//
// TLS: a certificate the system does not trust is looked up by host and
// fingerprint among the accepted ones; if absent, the decider
// (SetCertificateDecider) is shown its details and returns true to accept
// it for this client's lifetime (AcceptedCertificates() lists those to
// save). Without a decider, or when it says no, the call fails with
// DavErrorKind::Tls and the certificate's details in error.detail.
//
// Redirects are followed (up to five, never from https to http) for
// PROPFIND only, which is what discovery asks; every other request goes
// exactly where it was sent. Hrefs in an answer that came from another
// host than the base URL's are handed back as absolute URLs, so they keep
// pointing at that host.
#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sync/DavClient.h"

class QNetworkAccessManager;
class QNetworkReply;
class QSslError;

namespace dav {

struct DavCertificate {
  std::string host;
  std::string subject;
  std::string issuer;
  std::string sha256;     // upper-case hex pairs joined by ':'
  std::string notBefore;  // ISO 8601, UTC
  std::string notAfter;
  std::string problems;   // the TLS errors, joined by "; "
};

// One line per field, for the error detail and the question to the user.
std::string DescribeCertificate(const DavCertificate& c);

struct AcceptedCertificate {
  std::string host;
  std::string sha256;
};

struct DavAccount {
  std::string baseUrl;
  std::string user;
  std::string password;
  int timeoutMs = 30000;  // without a byte either way
  std::vector<AcceptedCertificate> accepted;
};

class QtDavClient : public DavClient {
 public:
  explicit QtDavClient(DavAccount account);
  ~QtDavClient() override;

  void SetCancelFlag(const std::atomic<bool>* flag) { cancel_ = flag; }
  void SetCertificateDecider(std::function<bool(const DavCertificate&)> decide) { decide_ = std::move(decide); }
  const std::vector<AcceptedCertificate>& AcceptedCertificates() const { return account_.accepted; }
  // The absolute URL a path or URL argument stands for.
  QUrl Resolve(const std::string& url) const;

  DavResult<std::vector<DavResource>> Propfind(const std::string& url, int depth, unsigned props) override;
  DavResult<DavDelta> SyncCollection(const std::string& url, const std::string& token) override;
  DavResult<Done> Multiget(const std::string& url, const std::vector<std::string>& hrefs,
                           const std::function<bool(const DavCard&)>& sink) override;
  DavResult<DavCard> Get(const std::string& url) override;
  DavResult<PutResult> Put(const std::string& url, const std::string& vcard, const PutCondition& cond) override;
  DavResult<Done> Delete(const std::string& url, const std::string& etag) override;
  DavResult<Done> MakeAddressBook(const std::string& url, const std::string& displayName) override;

 private:
  struct Request {
    Request(DavStep s, QByteArray v, std::string u, QByteArray type = {})
        : step(s), verb(std::move(v)), url(std::move(u)), contentType(std::move(type)) {}
    DavStep step;
    QByteArray verb;
    std::string url;
    QByteArray contentType;
    QByteArray body;
    QByteArray depth;        // empty: no Depth header
    QByteArray ifMatch;
    bool ifNoneMatchStar = false;
    bool followRedirects = false;
    bool sentToken = false;  // a sync-collection with a token: a refusal may mean the token
  };
  struct Reply {
    int status = 0;
    QByteArray body;
    QByteArray etag;
    QUrl url;        // where the answer came from, after redirects
    DavError error;  // kind None for a 2xx answer
  };

  Reply Send(const Request& rq);
  Reply SendOnce(const Request& rq, const QUrl& url, QUrl* redirect);
  void Wait(QNetworkReply* reply, bool* timedOut, bool* cancelled);
  void OnSslErrors(QNetworkReply* reply, const QList<QSslError>& errors);
  DavError Classify(const Request& rq, const QUrl& url, QNetworkReply* reply, const QByteArray& body,
                    bool timedOut, bool cancelled) const;

  DavAccount account_;
  QUrl base_;
  std::unique_ptr<QNetworkAccessManager> nam_;
  const std::atomic<bool>* cancel_ = nullptr;
  std::function<bool(const DavCertificate&)> decide_;
  std::string tlsDetail_;  // the refused certificate of the last request
};

}  // namespace dav
