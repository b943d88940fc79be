// Finding the address books of an account from the address a user typed.
//
// DiscoverAddressBooks(client, base) tries, in order:
//   1. the base address itself: an address book there is the answer alone
//      (the collection address as given);
//   2. its current-user-principal, else that of /.well-known/carddav (the
//      client follows the server's redirect);
//   3. the principal's addressbook-home-set (the principal itself when the
//      server names none), else a home set the base named directly;
//   4. the address books one level below each home (href, display name,
//      ctag, sync token), in the server's order, without repeats.
// When no principal or home set is found but the base is a collection, the
// address books directly below it are listed. Authentication, TLS,
// network, timeout and cancel failures stop discovery at the step that met
// them; an account whose home holds no address book gives an empty list
// (the caller offers to create one with MakeAddressBook).
#pragma once

#include <string>
#include <vector>

#include "sync/DavClient.h"

namespace dav {

struct AddressBookInfo {
  std::string href;
  std::string displayName;  // UTF-8, may be empty
  std::string ctag;
  std::string syncToken;
};

struct Discovery {
  std::string principal;               // empty when the base was an address book
  std::vector<std::string> homeSets;
  std::vector<AddressBookInfo> books;
  bool baseIsAddressBook = false;
};

DavResult<Discovery> DiscoverAddressBooks(DavClient& client, const std::string& baseUrl);

}  // namespace dav
