// Multistatus reading with QXmlStreamReader (see DavMultistatus.h).
#include "ui/DavMultistatus.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

namespace dav {

namespace {

const QString kDav = QStringLiteral("DAV:");
const QString kCard = QStringLiteral("urn:ietf:params:xml:ns:carddav");
const QString kCalServer = QStringLiteral("http://calendarserver.org/ns/");

// Matches both the namespace and the local name, so a same-named element from another namespace is
// ignored.
bool Is(const QXmlStreamReader& x, const QString& ns, const char* name) {
  return x.namespaceUri() == ns && x.name() == QLatin1String(name);
}

std::string Text(QXmlStreamReader& x) {
  // IncludeChildElements keeps the text of nested elements, and the result is trimmed of
  // surrounding white space.
  return x.readElementText(QXmlStreamReader::IncludeChildElements).trimmed().toStdString();
}

// The DAV:href children of the current element.
std::vector<std::string> Hrefs(QXmlStreamReader& x) {
  std::vector<std::string> out;
  // Each readNextStartElement enters a child, so any non-href child has to be skipped to keep the
  // reader at the right depth.
  while (x.readNextStartElement()) {
    if (Is(x, kDav, "href")) {
      out.push_back(Text(x));
    } else {
      x.skipCurrentElement();
    }
  }
  return out;
}

void ReadResourceType(QXmlStreamReader& x, DavResource& r) {
  while (x.readNextStartElement()) {
    if (Is(x, kDav, "collection")) r.isCollection = true;
    if (Is(x, kCard, "addressbook")) r.isAddressBook = true;
    // Skipped in every case, to leave the marker element before reading its next sibling.
    x.skipCurrentElement();
  }
}

// One <prop> element into `r` / `out`.
void ReadProp(QXmlStreamReader& x, DavResource& r, MultistatusResponse& out) {
  while (x.readNextStartElement()) {
    if (Is(x, kDav, "getetag")) {
      r.etag = Text(x);
    } else if (Is(x, kDav, "resourcetype")) {
      ReadResourceType(x, r);
    } else if (Is(x, kDav, "displayname")) {
      r.displayName = Text(x);
    } else if (Is(x, kCalServer, "getctag")) {
      r.ctag = Text(x);
    } else if (Is(x, kDav, "sync-token")) {
      r.syncToken = Text(x);
    } else if (Is(x, kDav, "current-user-principal")) {
      // Only the first href is kept as the principal.
      const auto hrefs = Hrefs(x);
      if (!hrefs.empty()) r.currentUserPrincipal = hrefs.front();
    } else if (Is(x, kCard, "addressbook-home-set")) {
      r.addressBookHomeSet = Hrefs(x);
    } else if (Is(x, kCard, "address-data")) {
      // Not trimmed: the card text is handed on as the server sent it.
      out.addressData = x.readElementText().toStdString();
      out.hasAddressData = true;
    } else {
      x.skipCurrentElement();
    }
  }
}

// A non-empty value from a later propstat replaces an earlier one, while the collection and
// address-book flags only ever turn on.
void Merge(DavResource& into, DavResource&& from, MultistatusResponse& out, MultistatusResponse&& fromOut) {
  if (!from.etag.empty()) into.etag = std::move(from.etag);
  into.isCollection = into.isCollection || from.isCollection;
  into.isAddressBook = into.isAddressBook || from.isAddressBook;
  if (!from.displayName.empty()) into.displayName = std::move(from.displayName);
  if (!from.ctag.empty()) into.ctag = std::move(from.ctag);
  if (!from.syncToken.empty()) into.syncToken = std::move(from.syncToken);
  if (!from.currentUserPrincipal.empty()) into.currentUserPrincipal = std::move(from.currentUserPrincipal);
  if (!from.addressBookHomeSet.empty()) into.addressBookHomeSet = std::move(from.addressBookHomeSet);
  if (fromOut.hasAddressData) {
    out.hasAddressData = true;
    out.addressData = std::move(fromOut.addressData);
  }
}

// One <propstat>: its properties count only under a 2xx status. Returns
// that status (0 when it named none).
int ReadPropstat(QXmlStreamReader& x, MultistatusResponse& out) {
  DavResource found;
  MultistatusResponse foundOut;
  int status = 0;
  while (x.readNextStartElement()) {
    if (Is(x, kDav, "prop")) {
      // Properties are read into temporaries and kept only if the status turns out to be 2xx. The
      // status may come after the prop, so this is decided at the end.
      ReadProp(x, found, foundOut);
    } else if (Is(x, kDav, "status")) {
      status = ParseStatusLine(QString::fromStdString(Text(x)));
    } else {
      x.skipCurrentElement();
    }
  }
  // For example, a 404 propstat listing missing properties leaves the response's values untouched.
  if (status >= 200 && status < 300) Merge(out.resource, std::move(found), out, std::move(foundOut));
  return status;
}

MultistatusResponse ReadResponse(QXmlStreamReader& x) {
  MultistatusResponse out;
  int own = 0;
  int firstPropstat = 0;
  bool anyOk = false;
  while (x.readNextStartElement()) {
    if (Is(x, kDav, "href")) {
      // Only the first href names the response; later ones are skipped.
      if (out.resource.href.empty()) out.resource.href = Text(x);
      else x.skipCurrentElement();
    } else if (Is(x, kDav, "status")) {
      own = ParseStatusLine(QString::fromStdString(Text(x)));
    } else if (Is(x, kDav, "propstat")) {
      const int s = ReadPropstat(x, out);
      if (firstPropstat == 0) firstPropstat = s;
      anyOk = anyOk || (s >= 200 && s < 300);
    } else {
      x.skipCurrentElement();
    }
  }
  // The response's own status wins. Otherwise it is 200 when any propstat was 2xx, and otherwise
  // the first propstat's status. For example, propstats 404 and 200 give 200, 404 alone gives 404,
  // and no status at all gives 0.
  out.resource.status = own != 0 ? own : anyOk ? 200 : firstPropstat;
  return out;
}

}  // namespace

int ParseStatusLine(const QString& line) {
  // A status code is three digits from 100 up.
  static const QRegularExpression re(QStringLiteral("^\\s*HTTP/\\d+(?:\\.\\d+)?\\s+([1-9]\\d{2})\\b"));
  const auto m = re.match(line);
  return m.hasMatch() ? m.captured(1).toInt() : 0;
}

std::string ParseMultistatus(const QByteArray& xml, const std::function<void(MultistatusResponse&&)>& each,
                             std::string* syncToken) {
  QXmlStreamReader x(xml);
  // Returns an empty string on success and a reason otherwise. Responses read before an error have
  // already been passed to `each`.
  if (!x.readNextStartElement()) return x.hasError() ? x.errorString().toStdString() : "empty document";
  if (!Is(x, kDav, "multistatus")) return "not a DAV multistatus document";
  while (x.readNextStartElement()) {
    if (Is(x, kDav, "response")) {
      MultistatusResponse r = ReadResponse(x);
      if (x.hasError()) break;
      // A response without an href is dropped without calling `each`.
      if (r.resource.href.empty()) continue;  // nothing to name it by
      each(std::move(r));
    } else if (Is(x, kDav, "sync-token")) {
      // Only a sync-token directly under multistatus is reported; a later one overwrites an
      // earlier one.
      const std::string t = Text(x);
      if (syncToken) *syncToken = t;
    } else {
      x.skipCurrentElement();
    }
  }
  if (x.hasError()) return x.errorString().toStdString();
  return {};
}

Multistatus ParseMultistatus(const QByteArray& xml) {
  Multistatus m;
  m.error = ParseMultistatus(xml, [&](MultistatusResponse&& r) { m.responses.push_back(std::move(r)); },
                             &m.syncToken);
  return m;
}

std::string ParseErrorCondition(const QByteArray& xml) {
  QXmlStreamReader x(xml);
  // Returns the local name of the first child of DAV:error, whatever its namespace. It is empty
  // for anything that is not such a document or has no child.
  if (!x.readNextStartElement() || !Is(x, kDav, "error")) return {};
  if (!x.readNextStartElement()) return {};
  return x.name().toString().toStdString();
}

}  // namespace dav
