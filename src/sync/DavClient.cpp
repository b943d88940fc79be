// Error texts and href comparison shared by every DavClient implementation.
#include "sync/DavClient.h"

namespace dav {

// Maps each kind to the fixed text that MakeError puts in DavError::message. None gives "", and
// the final return covers a value outside the enum.
const char* ErrorText(DavErrorKind kind) {
  switch (kind) {
    case DavErrorKind::None: return "";
    case DavErrorKind::Network: return "The server could not be reached";
    case DavErrorKind::Timeout: return "The server did not answer in time";
    case DavErrorKind::Cancelled: return "Cancelled";
    case DavErrorKind::Unauthorized: return "Wrong user name or password";
    case DavErrorKind::Forbidden: return "The server refused the request";
    case DavErrorKind::NotFound: return "Not found on the server";
    case DavErrorKind::PreconditionFailed: return "The card was changed on the server meanwhile";
    case DavErrorKind::Conflict: return "The server refused the card as a conflict";
    case DavErrorKind::TokenRefused: return "The server no longer knows the sync state";
    case DavErrorKind::Tls: return "The server's certificate was refused";
    case DavErrorKind::BadResponse: return "The server's answer could not be read";
    case DavErrorKind::Http: return "The server reported an error";
  }
  return "";
}

const char* StepName(DavStep step) {
  switch (step) {
    case DavStep::Propfind: return "PROPFIND";
    case DavStep::SyncCollection: return "REPORT sync-collection";
    case DavStep::Multiget: return "REPORT addressbook-multiget";
    case DavStep::Get: return "GET";
    case DavStep::Put: return "PUT";
    case DavStep::Delete: return "DELETE";
    case DavStep::MakeCollection: return "MKCOL";
    case DavStep::Discovery: return "discovery";
  }
  return "";
}

// The message always comes from ErrorText(kind); the condition stays empty for the caller to fill.
DavError MakeError(DavErrorKind kind, DavStep step, const std::string& url, int status, std::string detail) {
  DavError e;
  e.kind = kind;
  e.step = step;
  e.status = status;
  e.url = url;
  e.message = ErrorText(kind);
  e.detail = std::move(detail);
  return e;
}

namespace {

// -1 marks a character that is not a hex digit, so a malformed escape is copied unchanged.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string HrefKey(const std::string& href) {
  std::string path = href;
  // An absolute URL: keep its path only.
  const auto scheme = path.find("://");
  if (scheme != std::string::npos && path.find('/') > scheme) {
    const auto slash = path.find('/', scheme + 3);
    path = slash == std::string::npos ? std::string("/") : path.substr(slash);
  }
  // Query and fragment are cut before decoding, so an escaped '?' inside the path survives as a
  // plain character.
  const auto query = path.find_first_of("?#");
  if (query != std::string::npos) path.resize(query);
  std::string out;
  out.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    // An escape needs two following characters, so a '%' in either of the last two positions is
    // copied as it is.
    if (path[i] == '%' && i + 2 < path.size()) {
      const int hi = HexValue(path[i + 1]);
      const int lo = HexValue(path[i + 2]);
      // hi 2 and lo 15 form %2F. An escaped '/' stays escaped, so it cannot split a path segment,
      // while "%40" decodes to '@'.
      if (hi >= 0 && lo >= 0 && !(hi == 2 && lo == 15)) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += path[i];
  }
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

}  // namespace dav
