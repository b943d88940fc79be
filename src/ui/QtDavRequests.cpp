// The DAV operations of QtDavClient: request bodies and the reading of
// their answers (the transport is QtDavClient.cpp).
#include <QString>

#include <algorithm>
#include <map>

#include "ui/DavMultistatus.h"
#include "ui/QtDavClient.h"

namespace dav {

namespace {

const QByteArray kXml = "application/xml; charset=utf-8";
// These are the prefixes the request bodies use: D for DAV, C for CardDAV, and CS for the
// calendarserver extension that holds getctag.
const QByteArray kNamespaces =
    " xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:carddav\" xmlns:CS=\"http://calendarserver.org/ns/\"";

// toHtmlEscaped escapes &, <, > and ", so tokens, hrefs and names cannot break the XML they are
// inserted into.
QByteArray Escape(const std::string& text) {
  return QString::fromStdString(text).toHtmlEscaped().toUtf8();
}

// Each set bit adds one empty element to the prop list; props of 0 gives an empty list.
QByteArray PropElements(unsigned props) {
  QByteArray out;
  if (props & kPropEtag) out += "<D:getetag/>";
  if (props & kPropResourceType) out += "<D:resourcetype/>";
  if (props & kPropDisplayName) out += "<D:displayname/>";
  if (props & kPropCtag) out += "<CS:getctag/>";
  if (props & kPropSyncToken) out += "<D:sync-token/>";
  if (props & kPropCurrentUserPrincipal) out += "<D:current-user-principal/>";
  if (props & kPropAddressBookHomeSet) out += "<C:addressbook-home-set/>";
  return out;
}

// An href of an answer from `from`, made absolute when `from` is another
// server than `base` (a redirect led there): a path alone would be read
// against the base URL's host.
void Anchor(std::string& href, const QUrl& from, const QUrl& base) {
  if (href.empty() || from.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment) ==
                          base.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment))
    return;
  href = from.resolved(QUrl::fromEncoded(QByteArray::fromStdString(href), QUrl::TolerantMode))
             .toEncoded()
             .toStdString();
}

void AnchorAll(DavResource& r, const QUrl& from, const QUrl& base) {
  Anchor(r.href, from, base);
  Anchor(r.currentUserPrincipal, from, base);
  for (std::string& h : r.addressBookHomeSet) Anchor(h, from, base);
}

// A body that cannot be parsed becomes a BadResponse error. It keeps the HTTP status, even though
// the status was 2xx.
template <typename T>
DavResult<T> Unreadable(DavStep step, const std::string& url, int status, const std::string& why) {
  return DavResult<T>::Fail(MakeError(DavErrorKind::BadResponse, step, url, status, why));
}

}  // namespace

DavResult<std::vector<DavResource>> QtDavClient::Propfind(const std::string& url, int depth, unsigned props) {
  Request rq(DavStep::Propfind, "PROPFIND", url, kXml);
  // Any depth other than 0 is sent as "1".
  rq.depth = depth == 0 ? "0" : "1";
  rq.body = "<?xml version=\"1.0\" encoding=\"utf-8\"?><D:propfind" + kNamespaces + "><D:prop>" +
            PropElements(props) + "</D:prop></D:propfind>";
  // Only PROPFIND follows redirects, because discovery may be sent to another path or host.
  rq.followRedirects = true;
  const Reply r = Send(rq);
  using Out = DavResult<std::vector<DavResource>>;
  if (r.error.kind != DavErrorKind::None) return Out::Fail(r.error);
  Out out;
  const std::string why = ParseMultistatus(
      r.body,
      [&](MultistatusResponse&& m) {
        AnchorAll(m.resource, r.url, base_);
        out.value.push_back(std::move(m.resource));
      },
      nullptr);
  if (!why.empty()) return Unreadable<std::vector<DavResource>>(rq.step, url, r.status, why);
  return out;
}

DavResult<DavDelta> QtDavClient::SyncCollection(const std::string& url, const std::string& token) {
  Request rq(DavStep::SyncCollection, "REPORT", url, kXml);
  // A refusal can be blamed on the token only when one was sent, so Classify maps certain statuses
  // to TokenRefused only in that case.
  rq.sentToken = !token.empty();
  rq.body = "<?xml version=\"1.0\" encoding=\"utf-8\"?><D:sync-collection" + kNamespaces + ">" +
            (token.empty() ? QByteArray("<D:sync-token/>") : "<D:sync-token>" + Escape(token) + "</D:sync-token>") +
            "<D:sync-level>1</D:sync-level><D:prop><D:getetag/></D:prop></D:sync-collection>";
  const Reply r = Send(rq);
  if (r.error.kind != DavErrorKind::None) return DavResult<DavDelta>::Fail(r.error);
  DavResult<DavDelta> out;
  DavDelta& d = out.value;
  // This is the collection's own URL, put in key form, so its own response can be recognised among
  // the members.
  const std::string self = HrefKey(Resolve(url).toString(QUrl::FullyEncoded).toStdString());
  const std::string why = ParseMultistatus(
      r.body,
      [&](MultistatusResponse&& m) {
        DavResource& res = m.resource;
        const bool isSelf = HrefKey(res.href) == self;
        // A 507 on the collection itself marks a truncated delta. A 404 is a removal. Only other
        // members with a 2xx status count as changed; the collection's own 200 and any other
        // status are dropped.
        if (res.status == 507 && isSelf) {
          d.truncated = true;
        } else if (res.status == 404) {
          d.removed.push_back(std::move(res.href));
        } else if (!isSelf && res.status >= 200 && res.status < 300) {
          d.changed.push_back({std::move(res.href), std::move(res.etag)});
        }
      },
      &d.token);
  if (!why.empty()) return Unreadable<DavDelta>(rq.step, url, r.status, why);
  // An answer without a new token is useless for the next sync, so it counts as unreadable.
  if (d.token.empty()) return Unreadable<DavDelta>(rq.step, url, r.status, "no sync-token in the answer");
  return out;
}

DavResult<Done> QtDavClient::Multiget(const std::string& url, const std::vector<std::string>& hrefs,
                                      const std::function<bool(const DavCard&)>& sink) {
  bool stopped = false;
  // Each REPORT covers at most kMultigetBatch hrefs. A false return from the sink stops any
  // further batches.
  for (std::size_t first = 0; first < hrefs.size() && !stopped; first += kMultigetBatch) {
    Request rq(DavStep::Multiget, "REPORT", url, kXml);
    rq.body = "<?xml version=\"1.0\" encoding=\"utf-8\"?><C:addressbook-multiget" + kNamespaces +
              "><D:prop><D:getetag/><C:address-data/></D:prop>";
    const std::size_t end = std::min(hrefs.size(), first + kMultigetBatch);
    for (std::size_t i = first; i < end; ++i) rq.body += "<D:href>" + Escape(hrefs[i]) + "</D:href>";
    rq.body += "</C:addressbook-multiget>";
    const Reply r = Send(rq);
    if (r.error.kind != DavErrorKind::None) return DavResult<Done>::Fail(r.error);
    // Duplicate hrefs in one batch collapse to one key. emplace keeps the first index, so a
    // missing duplicate is reported once.
    std::map<std::string, std::size_t> unanswered;  // HrefKey -> index in hrefs
    for (std::size_t i = first; i < end; ++i) unanswered.emplace(HrefKey(hrefs[i]), i);
    const std::string why = ParseMultistatus(
        r.body,
        [&](MultistatusResponse&& m) {
          // An answer is removed from `unanswered` even after the sink stops, so it is never
          // reported again as missing.
          unanswered.erase(HrefKey(m.resource.href));
          if (stopped) return;
          DavCard card{std::move(m.resource.href), m.resource.status, std::move(m.resource.etag),
                       std::move(m.addressData)};
          // A 2xx answer without address-data has no card to give, so it is passed on as 404.
          if (card.status >= 200 && card.status < 300 && !m.hasAddressData) card.status = 404;
          stopped = !sink(card);
        },
        nullptr);
    if (!why.empty()) return Unreadable<Done>(rq.step, url, r.status, why);
    // A server may leave out what it does not have instead of answering 404.
    std::vector<std::size_t> left;
    for (const auto& entry : unanswered) left.push_back(entry.second);
    // Missing cards are reported in the order they were requested, not in the order of their keys.
    std::sort(left.begin(), left.end());
    for (std::size_t i = 0; i < left.size() && !stopped; ++i) stopped = !sink(DavCard{hrefs[left[i]], 404, {}, {}});
  }
  // A sink that stops early still ends in success.
  return {};
}

DavResult<DavCard> QtDavClient::Get(const std::string& url) {
  const Reply r = Send(Request(DavStep::Get, "GET", url));
  if (r.error.kind != DavErrorKind::None) return DavResult<DavCard>::Fail(r.error);
  DavResult<DavCard> out;
  // The card keeps the URL as it was given, not the URL after resolution. The body is passed
  // through raw.
  out.value = {url, r.status, r.etag.toStdString(), r.body.toStdString()};
  return out;
}

DavResult<PutResult> QtDavClient::Put(const std::string& url, const std::string& vcard, const PutCondition& cond) {
  Request rq(DavStep::Put, "PUT", url, "text/vcard; charset=utf-8");
  rq.body = QByteArray::fromStdString(vcard);
  // An empty etag leaves out the If-Match header, because SendOnce sets it only when it is
  // non-empty.
  rq.ifMatch = QByteArray::fromStdString(cond.ifMatch);
  rq.ifNoneMatchStar = cond.ifNoneMatchStar;
  const Reply r = Send(rq);
  if (r.error.kind != DavErrorKind::None) return DavResult<PutResult>::Fail(r.error);
  DavResult<PutResult> out;
  out.value.etag = r.etag.toStdString();
  return out;
}

DavResult<Done> QtDavClient::Delete(const std::string& url, const std::string& etag) {
  Request rq(DavStep::Delete, "DELETE", url);
  // With an empty etag, the delete is sent without any condition.
  rq.ifMatch = QByteArray::fromStdString(etag);
  const Reply r = Send(rq);
  if (r.error.kind != DavErrorKind::None) return DavResult<Done>::Fail(r.error);
  return {};
}

DavResult<Done> QtDavClient::MakeAddressBook(const std::string& url, const std::string& displayName) {
  Request rq(DavStep::MakeCollection, "MKCOL", url, kXml);
  rq.body = "<?xml version=\"1.0\" encoding=\"utf-8\"?><D:mkcol" + kNamespaces +
            "><D:set><D:prop><D:resourcetype><D:collection/><C:addressbook/></D:resourcetype>";
  // The display name is optional; an empty one leaves the property out of the request.
  if (!displayName.empty()) rq.body += "<D:displayname>" + Escape(displayName) + "</D:displayname>";
  rq.body += "</D:prop></D:set></D:mkcol>";
  const Reply r = Send(rq);
  if (r.error.kind != DavErrorKind::None) return DavResult<Done>::Fail(r.error);
  return {};
}

}  // namespace dav
