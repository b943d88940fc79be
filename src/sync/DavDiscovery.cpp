// Discovery of address books on the DAV interface (see DavDiscovery.h).
#include "sync/DavDiscovery.h"

#include <algorithm>

namespace dav {

namespace {

// The properties read for every listed book; InfoOf copies exactly href, display name, ctag and
// sync token.
constexpr unsigned kBookProps = kPropResourceType | kPropDisplayName | kPropCtag | kPropSyncToken;

// Failures after which asking elsewhere cannot help: the same credentials,
// certificate and network would meet every other address too.
bool Fatal(const DavError& e) {
  // Any other kind, such as NotFound or Forbidden, lets discovery go on to the next source.
  switch (e.kind) {
    case DavErrorKind::Unauthorized:
    case DavErrorKind::Tls:
    case DavErrorKind::Network:
    case DavErrorKind::Timeout:
    case DavErrorKind::Cancelled:
      return true;
    default:
      return false;
  }
}

AddressBookInfo InfoOf(const DavResource& r) { return {r.href, r.displayName, r.ctag, r.syncToken}; }

// Keeps the server's order and the first of any hrefs SameHref treats as equal, so a book under
// two home sets is listed once; only address books with status 200 count.
void AddBooks(const std::vector<DavResource>& listing, std::vector<AddressBookInfo>& books) {
  for (const DavResource& r : listing) {
    if (!r.isAddressBook || r.status != 200) continue;
    const bool known = std::any_of(books.begin(), books.end(),
                                   [&](const AddressBookInfo& b) { return SameHref(b.href, r.href); });
    if (!known) books.push_back(InfoOf(r));
  }
}

// The principal named by the first response that names one.
std::string PrincipalOf(const std::vector<DavResource>& listing) {
  for (const DavResource& r : listing)
    if (!r.currentUserPrincipal.empty()) return r.currentUserPrincipal;
  return {};
}

std::vector<std::string> HomeSetOf(const std::vector<DavResource>& listing) {
  for (const DavResource& r : listing)
    if (!r.addressBookHomeSet.empty()) return r.addressBookHomeSet;
  return {};
}

// Only NotFound and Forbidden are relabelled as a discovery-step failure; other kinds keep their
// own step.
DavError AtDiscovery(DavError e) {
  if (e.kind == DavErrorKind::NotFound || e.kind == DavErrorKind::Forbidden) e.step = DavStep::Discovery;
  return e;
}

}  // namespace

DavResult<Discovery> DiscoverAddressBooks(DavClient& client, const std::string& baseUrl) {
  DavResult<Discovery> out;
  Discovery& d = out.value;
  const unsigned baseProps = kBookProps | kPropCurrentUserPrincipal | kPropAddressBookHomeSet;
  // One depth-0 request asks for book, principal and home-set properties, so a single answer can
  // settle steps 1 to 3.
  auto base = client.Propfind(baseUrl, 0, baseProps);
  // A non-fatal failure, such as a missing base, falls through to the well-known address.
  if (!base.ok() && Fatal(base.error)) return DavResult<Discovery>::Fail(base.error);
  bool baseIsCollection = false;
  if (base.ok()) {
    for (const DavResource& r : base.value) {
      if (r.isAddressBook && r.status == 200) {
        d.baseIsAddressBook = true;
        d.books.push_back(InfoOf(r));
        // An address book at the base returns with principal and homeSets left empty.
        return out;
      }
      baseIsCollection = baseIsCollection || r.isCollection;
    }
    d.principal = PrincipalOf(base.value);
  }
  if (d.principal.empty()) {
    auto known = client.Propfind("/.well-known/carddav", 0, kPropCurrentUserPrincipal | kPropResourceType);
    if (!known.ok() && Fatal(known.error)) return DavResult<Discovery>::Fail(known.error);
    if (known.ok()) d.principal = PrincipalOf(known.value);
  }
  if (!d.principal.empty()) {
    auto principal = client.Propfind(d.principal, 0, kPropAddressBookHomeSet);
    // Unlike the earlier steps, any failure of the principal request ends discovery.
    if (!principal.ok()) return DavResult<Discovery>::Fail(principal.error);
    d.homeSets = HomeSetOf(principal.value);
    if (d.homeSets.empty()) d.homeSets.push_back(d.principal);
  } else if (base.ok()) {
    d.homeSets = HomeSetOf(base.value);
  }
  if (d.homeSets.empty()) {
    // Nothing found and the base request failed: that failure is returned.
    if (!base.ok()) return DavResult<Discovery>::Fail(AtDiscovery(base.error));
    if (!baseIsCollection)
      return DavResult<Discovery>::Fail(
          MakeError(DavErrorKind::NotFound, DavStep::Discovery, baseUrl));
    d.homeSets.push_back(baseUrl);
  }
  for (const std::string& home : d.homeSets) {
    // Depth 1 lists the children of each home; a failed listing discards every book found so far.
    auto listing = client.Propfind(home, 1, kBookProps);
    if (!listing.ok()) return DavResult<Discovery>::Fail(listing.error);
    AddBooks(listing.value, d.books);
  }
  return out;
}

}  // namespace dav
