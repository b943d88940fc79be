// The CardDAV client as the sync engine sees it: DAV operations with parsed
// results, no Qt. The Qt Network implementation is ui/QtDavClient.h; tests
// may put a scripted double behind the same interface.
//
// HOW THE ENGINE USES THIS INTERFACE
// -----------------------------------
// Addresses. Every `url` argument is either an absolute URL or a server path
// (an href exactly as a response gave it, e.g. "/alice/contacts/a.vcf");
// paths are resolved against the account's base URL. Hrefs handed back are
// the server's own bytes, so they can be stored and sent back as they are.
// SameHref() compares two hrefs ignoring percent-encoding of safe bytes.
//
// Calls are synchronous and sequential; each returns a DavResult<T>. Test
// `ok()` first; on failure `error` tells the step, the kind, the HTTP status
// (0 when no response came), a fixed readable message and the detail (the
// server's or the network layer's own words, untranslated).
//
//   Propfind(url, depth, props)          -> one DavResource per href. `props`
//                                           is a bit set of DavProp; missing
//                                           or 404 properties stay empty/false.
//   SyncCollection(url, token)           -> DavDelta: changed hrefs with
//                                           etags, removed hrefs, the new
//                                           token; `truncated` asks for another
//                                           call with the new token. An empty
//                                           token asks for everything. A token
//                                           the server no longer honours fails
//                                           with DavErrorKind::TokenRefused:
//                                           fall back to a Propfind listing.
//   Multiget(url, hrefs, sink)           -> hands each card (href, etag, text)
//                                           to `sink` as it arrives, kMultiget-
//                                           Batch hrefs per request, so memory
//                                           stays flat. Hrefs the server lacks
//                                           (404, or left out of the answer)
//                                           reach `sink` with status 404 and
//                                           an empty body. `sink`
//                                           returns false to stop early.
//   Get(url)                             -> DavCard (etag may be empty).
//   Put(url, vcard, cond)                -> the new etag when the server gives
//                                           one (else empty: GET it). 412 ->
//                                           PreconditionFailed; 409 -> Conflict
//                                           with error.condition such as
//                                           "no-uid-conflict".
//   Delete(url, etag)                    -> If-Match when etag is non-empty.
//   MakeAddressBook(url, displayName)    -> extended MKCOL of an address book.
//
// Discovery of the address books from a base address lives in
// sync/DavDiscovery.h, written on this interface.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace dav {

// Which request failed: the step named in error reports.
enum class DavStep { Propfind, SyncCollection, Multiget, Get, Put, Delete, MakeCollection, Discovery };

enum class DavErrorKind {
  None,
  Network,             // connection refused, host not found, reset
  Timeout,
  Cancelled,           // the cancel flag was raised
  Unauthorized,        // 401: wrong user name or password (asked once, never looped)
  Forbidden,           // 403 other than a refused sync token
  NotFound,            // 404 / 410
  PreconditionFailed,  // 412: the resource changed meanwhile
  Conflict,            // 409: see DavError::condition
  TokenRefused,        // sync token expired or unknown: list the collection instead
  Tls,                 // certificate refused or TLS handshake failed
  BadResponse,         // the reply is not the XML that was asked for
  Http,                // any other HTTP failure status
};

struct DavError {
  DavErrorKind kind = DavErrorKind::None;
  DavStep step = DavStep::Propfind;
  int status = 0;          // HTTP status, 0 when no response came
  std::string url;         // the address asked
  std::string message;     // fixed English text (translatable), see ErrorText
  std::string detail;      // the server's or network layer's own words
  std::string condition;   // a DAV precondition element in the error body, e.g. "no-uid-conflict"
};

// The fixed readable message of a kind ("Wrong user name or password", ...).
const char* ErrorText(DavErrorKind kind);
// The step's name as reports show it ("PROPFIND", "PUT", ...).
const char* StepName(DavStep step);
// A failure of `step` on `url`, with message from ErrorText.
DavError MakeError(DavErrorKind kind, DavStep step, const std::string& url, int status = 0,
                   std::string detail = {});

template <typename T>
struct DavResult {
  T value{};
  DavError error;
  bool ok() const { return error.kind == DavErrorKind::None; }
  static DavResult Fail(DavError e) {
    DavResult r;
    r.error = std::move(e);
    return r;
  }
};

struct Done {};

// Properties PROPFIND can ask for (a bit set).
enum DavProp : unsigned {
  kPropEtag = 1u << 0,
  kPropResourceType = 1u << 1,
  kPropDisplayName = 1u << 2,
  kPropCtag = 1u << 3,
  kPropSyncToken = 1u << 4,
  kPropCurrentUserPrincipal = 1u << 5,
  kPropAddressBookHomeSet = 1u << 6,
};

struct DavResource {
  std::string href;
  int status = 200;             // the response's own status, or the first propstat's that was found
  std::string etag;             // with its quotes, as the server sent it
  bool isCollection = false;
  bool isAddressBook = false;
  std::string displayName;      // UTF-8
  std::string ctag;
  std::string syncToken;
  std::string currentUserPrincipal;          // an href
  std::vector<std::string> addressBookHomeSet;  // hrefs
};

struct DavChanged {
  std::string href;
  std::string etag;
};

struct DavDelta {
  std::vector<DavChanged> changed;
  std::vector<std::string> removed;
  std::string token;
  bool truncated = false;  // the server sent part of the changes (507): call again with `token`
};

struct DavCard {
  std::string href;
  int status = 200;
  std::string etag;
  std::string vcard;  // UTF-8 vCard text as the server holds it
};

// How a PUT is guarded: a new card must not exist yet; a changed card must
// still carry the etag it was read with.
struct PutCondition {
  bool ifNoneMatchStar = false;
  std::string ifMatch;  // an etag with its quotes; empty: no If-Match
  static PutCondition New() { return {true, {}}; }
  static PutCondition Match(std::string etag) { return {false, std::move(etag)}; }
};

struct PutResult {
  std::string etag;  // empty when the server did not give one
};

inline constexpr std::size_t kMultigetBatch = 100;

class DavClient {
 public:
  virtual ~DavClient() = default;

  virtual DavResult<std::vector<DavResource>> Propfind(const std::string& url, int depth, unsigned props) = 0;
  virtual DavResult<DavDelta> SyncCollection(const std::string& url, const std::string& token) = 0;
  virtual DavResult<Done> Multiget(const std::string& url, const std::vector<std::string>& hrefs,
                                   const std::function<bool(const DavCard&)>& sink) = 0;
  virtual DavResult<DavCard> Get(const std::string& url) = 0;
  virtual DavResult<PutResult> Put(const std::string& url, const std::string& vcard, const PutCondition& cond) = 0;
  virtual DavResult<Done> Delete(const std::string& url, const std::string& etag) = 0;
  virtual DavResult<Done> MakeAddressBook(const std::string& url, const std::string& displayName) = 0;
};

// The path of an href or URL with its percent-escapes decoded (an escaped
// '/' stays escaped) and a trailing '/' dropped, so that "/a/b%40c/" and
// "http://h/a/b@c" compare equal.
std::string HrefKey(const std::string& href);
inline bool SameHref(const std::string& a, const std::string& b) { return HrefKey(a) == HrefKey(b); }

}  // namespace dav
