// Reading the XML of DAV answers: a 207 multistatus (PROPFIND, REPORT
// sync-collection, REPORT addressbook-multiget) and the DAV:error body of a
// refused request. Pure functions, bytes in and plain structs out, with no
// network, so they can be tested on recorded answers and fuzzed.
//
// Elements are matched by namespace and local name (any prefix, default
// namespaces included). Properties under a propstat whose status is not 2xx
// count as missing. A response's `status` is its own <status> when it has
// one (a removed member in sync-collection: 404), else 200 when a propstat
// was 2xx, else the first propstat's status.
#pragma once

#include <QByteArray>

#include <functional>
#include <string>
#include <vector>

#include "sync/DavClient.h"

namespace dav {

struct MultistatusResponse {
  DavResource resource;      // href, status and the found properties
  bool hasAddressData = false;
  std::string addressData;   // the vCard text of addressbook-multiget, UTF-8, untrimmed; a raw
                             // CR LF in the XML arrives as LF (XML's rule), an escaped CR stays
};

struct Multistatus {
  std::vector<MultistatusResponse> responses;
  std::string syncToken;     // the top-level sync-token of a sync-collection answer
  std::string error;         // empty when the document was read whole
  bool ok() const { return error.empty(); }
};

// Calls `each` for every response as soon as it is read, so a large answer
// is never held twice. Returns the top-level sync token in `syncToken` and
// an error text (empty on success) as the result.
std::string ParseMultistatus(const QByteArray& xml, const std::function<void(MultistatusResponse&&)>& each,
                             std::string* syncToken);
// The same, collecting every response.
Multistatus ParseMultistatus(const QByteArray& xml);

// The local name of the first child of a DAV:error body ("no-uid-conflict",
// "valid-sync-token"), or empty when the body is not such a document.
std::string ParseErrorCondition(const QByteArray& xml);

// "HTTP/1.1 404 Not Found" -> 404; 0 when unreadable.
int ParseStatusLine(const QString& line);

}  // namespace dav
