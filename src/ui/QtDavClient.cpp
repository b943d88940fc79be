// QtDavClient's transport: one request on QNetworkAccessManager, waited for
// in a local event loop, with authentication, TLS decisions, redirects and
// the mapping of failures to DavError (the DAV operations are in
// QtDavRequests.cpp).
#include "ui/QtDavClient.h"

#include <QAuthenticator>
#include <QCryptographicHash>
#include <QDateTime>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslError>
#include <QTimer>

#include "ui/DavMultistatus.h"

namespace dav {

namespace {

// Send refuses a hop once `hop` reaches this value. Hops 0 to 4 may redirect, so five redirects
// are followed and a sixth fails the call.
constexpr int kMaxRedirects = 5;
// This is how often Wait checks the cancel flag while a request is in flight.
constexpr int kCancelPollMs = 50;
// This is the name of a dynamic property set on a reply once credentials have been given to it.
const char* const kAuthOffered = "q7addrAuthOffered";

// This gathers what the user is shown about a certificate. When the subject has no display name,
// it falls back to its common names joined by ", ". The fingerprint is upper-case hex with ':'
// separators, which is the same form OnSslErrors compares against the accepted list.
DavCertificate DetailsOf(const QSslCertificate& cert, const QString& host, const QList<QSslError>& errors) {
  DavCertificate c;
  c.host = host.toStdString();
  c.subject = cert.subjectDisplayName().toStdString();
  if (c.subject.empty()) c.subject = cert.subjectInfo(QSslCertificate::CommonName).join(QStringLiteral(", ")).toStdString();
  c.issuer = cert.issuerDisplayName().toStdString();
  c.sha256 = cert.digest(QCryptographicHash::Sha256).toHex(':').toUpper().toStdString();
  c.notBefore = cert.effectiveDate().toUTC().toString(Qt::ISODate).toStdString();
  c.notAfter = cert.expiryDate().toUTC().toString(Qt::ISODate).toStdString();
  QStringList problems;
  for (const QSslError& e : errors) problems << e.errorString();
  c.problems = problems.join(QStringLiteral("; ")).toStdString();
  return c;
}

bool IsRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// 404 and 410 both mean the resource is gone. Any status not listed here, 5xx included, is a
// generic Http error.
DavErrorKind KindOfStatus(int status) {
  switch (status) {
    case 401: return DavErrorKind::Unauthorized;
    case 403: return DavErrorKind::Forbidden;
    case 404:
    case 410: return DavErrorKind::NotFound;
    case 409: return DavErrorKind::Conflict;
    case 412: return DavErrorKind::PreconditionFailed;
    default: return DavErrorKind::Http;
  }
}

}  // namespace

std::string DescribeCertificate(const DavCertificate& c) {
  return "Server: " + c.host + "\nSubject: " + c.subject + "\nIssuer: " + c.issuer + "\nSHA-256: " + c.sha256 +
         "\nValid from: " + c.notBefore + "\nValid until: " + c.notAfter + "\nProblems: " + c.problems;
}

// base_ is parsed leniently from what the user typed. The authentication handler is installed once
// for every request this manager sends.
QtDavClient::QtDavClient(DavAccount account)
    : account_(std::move(account)),
      base_(QUrl::fromUserInput(QString::fromStdString(account_.baseUrl))),
      nam_(std::make_unique<QNetworkAccessManager>()) {
  QObject::connect(nam_.get(), &QNetworkAccessManager::authenticationRequired,
                   [this](QNetworkReply* reply, QAuthenticator* auth) {
                     // Offered once: a second question for the same request
                     // means the server refused them, and the request then
                     // ends with 401 instead of asking forever.
                     if (reply->property(kAuthOffered).toBool() || account_.user.empty()) return;
                     reply->setProperty(kAuthOffered, true);
                     auth->setUser(QString::fromStdString(account_.user));
                     auth->setPassword(QString::fromStdString(account_.password));
                   });
}

QtDavClient::~QtDavClient() = default;

QUrl QtDavClient::Resolve(const std::string& url) const {
  const QUrl given = QUrl::fromEncoded(QByteArray::fromStdString(url), QUrl::TolerantMode);
  return given.isRelative() ? base_.resolved(given) : given;
}

void QtDavClient::OnSslErrors(QNetworkReply* reply, const QList<QSslError>& errors) {
  // The peer certificate can be null during a failed handshake. In that case the first certificate
  // named by any error is used.
  QSslCertificate cert = reply->sslConfiguration().peerCertificate();
  for (const QSslError& e : errors)
    if (cert.isNull() && !e.certificate().isNull()) cert = e.certificate();
  const QString host = reply->url().host();
  const DavCertificate details = DetailsOf(cert, host, errors);
  for (const AcceptedCertificate& a : account_.accepted) {
    // A host is matched case-insensitively; a fingerprint must match exactly.
    if (QString::fromStdString(a.host).compare(host, Qt::CaseInsensitive) == 0 && a.sha256 == details.sha256) {
      reply->ignoreSslErrors(errors);
      return;
    }
  }
  // The decider is asked only when there is a certificate to show. Once accepted, a certificate
  // joins account_.accepted, so later requests from this client pass without asking again.
  if (!cert.isNull() && decide_ && decide_(details)) {
    account_.accepted.push_back({details.host, details.sha256});
    reply->ignoreSslErrors(errors);
    return;
  }
  // The errors are not ignored, so Qt fails the handshake. Classify then reports Tls with this
  // text.
  tlsDetail_ = DescribeCertificate(details);
}

// This blocks until the reply finishes. An abort for silence sets *timedOut, and an abort for
// cancellation sets *cancelled. Either abort also finishes the reply, which quits the loop.
void QtDavClient::Wait(QNetworkReply* reply, bool* timedOut, bool* cancelled) {
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QTimer idle;
  idle.setSingleShot(true);
  QObject::connect(&idle, &QTimer::timeout, [&] {
    *timedOut = true;
    reply->abort();
  });
  // The timeout counts silence, not the whole transfer: a large answer
  // that keeps arriving is not cut off.
  auto restart = [&] { idle.start(account_.timeoutMs); };
  QObject::connect(reply, &QNetworkReply::downloadProgress, &idle, restart);
  QObject::connect(reply, &QNetworkReply::uploadProgress, &idle, restart);
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (cancel_ && cancel_->load()) {
      *cancelled = true;
      reply->abort();
    }
  });
  // A flag raised before the request starts aborts it at once, without entering the loop.
  if (cancel_ && cancel_->load()) {
    *cancelled = true;
    reply->abort();
  }
  // An already finished reply emitted `finished` before the loop existed. Calling exec() now would
  // hang until the timeout.
  if (reply->isFinished()) return;
  restart();
  poll.start(kCancelPollMs);
  loop.exec();
}

// The checks run in order: cancellation, then timeout, then no HTTP answer at all, then success,
// then an HTTP error. An aborted request is therefore never reported as a network failure.
DavError QtDavClient::Classify(const Request& rq, const QUrl& url, QNetworkReply* reply, const QByteArray& body,
                               bool timedOut, bool cancelled) const {
  const std::string where = url.toString().toStdString();
  if (cancelled) return MakeError(DavErrorKind::Cancelled, rq.step, where);
  if (timedOut) return MakeError(DavErrorKind::Timeout, rq.step, where);
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // A status of 0 means no HTTP answer was read. A certificate refused in OnSslErrors turns this
  // into Tls, even when Qt reports a different network error.
  if (status == 0) {
    const bool tls = reply->error() == QNetworkReply::SslHandshakeFailedError || !tlsDetail_.empty();
    std::string detail = reply->errorString().toStdString();
    if (!tlsDetail_.empty()) detail = tlsDetail_;
    return MakeError(tls ? DavErrorKind::Tls : DavErrorKind::Network, rq.step, where, 0, detail);
  }
  if (status >= 200 && status < 300) return {};
  const std::string condition = ParseErrorCondition(body);
  DavErrorKind kind = KindOfStatus(status);
  if (condition == "valid-sync-token") kind = DavErrorKind::TokenRefused;
  // Not every server names the precondition: xandikos answers an unknown
  // token with 500. A listing is always a safe answer to a refused token,
  // and it reports its own failure if the server is broken; 401 and a
  // missing collection (404/410) keep their meaning.
  if (rq.sentToken && (status == 400 || status == 403 || status == 409 || status == 412 || status == 500))
    kind = DavErrorKind::TokenRefused;
  // For example: "412 Precondition Failed (no-uid-conflict)".
  std::string detail = std::to_string(status) + " " +
                       reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().toStdString();
  if (!condition.empty()) detail += " (" + condition + ")";
  DavError e = MakeError(kind, rq.step, where, status, detail);
  e.condition = condition;
  return e;
}

// Redirects are handled manually, so Send can check each hop. tlsDetail_ is cleared first, so a
// certificate refused on an earlier request cannot label this one.
QtDavClient::Reply QtDavClient::SendOnce(const Request& rq, const QUrl& url, QUrl* redirect) {
  QNetworkRequest req(url);
  req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  if (!rq.contentType.isEmpty()) req.setRawHeader("Content-Type", rq.contentType);
  if (!rq.depth.isEmpty()) req.setRawHeader("Depth", rq.depth);
  if (!rq.ifMatch.isEmpty()) req.setRawHeader("If-Match", rq.ifMatch);
  if (rq.ifNoneMatchStar) req.setRawHeader("If-None-Match", "*");
  tlsDetail_.clear();
  QNetworkReply* reply = nam_->sendCustomRequest(req, rq.verb, rq.body);
  QObject::connect(reply, &QNetworkReply::sslErrors,
                   [this, reply](const QList<QSslError>& errors) { OnSslErrors(reply, errors); });
  bool timedOut = false;
  bool cancelled = false;
  Wait(reply, &timedOut, &cancelled);
  Reply out;
  if (reply->isOpen()) out.body = reply->readAll();  // an aborted reply is closed
  out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  out.etag = reply->rawHeader("ETag");
  // A redirect that is to be followed skips Classify, so its error stays None. The Location header
  // is resolved against the current URL and left for Send to vet.
  if (rq.followRedirects && IsRedirect(out.status) && !timedOut && !cancelled) {
    *redirect = url.resolved(QUrl::fromEncoded(reply->rawHeader("Location")));
  } else {
    out.error = Classify(rq, url, reply, out.body, timedOut, cancelled);
  }
  reply->deleteLater();
  return out;
}

// This follows redirects hop by hop. The returned Reply holds the URL of the last answer, which
// Propfind uses to anchor hrefs.
QtDavClient::Reply QtDavClient::Send(const Request& rq) {
  QUrl url = Resolve(rq.url);
  for (int hop = 0;; ++hop) {
    QUrl next;
    Reply r = SendOnce(rq, url, &next);
    // An empty `next` means SendOnce did not redirect, either because this request does not follow
    // redirects or because the status was not a redirect.
    if (next.isEmpty()) {
      r.url = url;
      return r;
    }
    const bool downgrade = url.scheme() == QLatin1String("https") && next.scheme() != QLatin1String("https");
    if (hop >= kMaxRedirects || downgrade || !next.isValid()) {
      r.error = MakeError(DavErrorKind::Http, rq.step, url.toString().toStdString(), r.status,
                          "redirect refused: " + next.toString().toStdString());
      return r;
    }
    url = next;
  }
}

}  // namespace dav
