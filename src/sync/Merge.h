// The field-by-field three-way merge of one synced card.
//
//   MergeResult r = Merge(MergeInput{base, &localCard, serverVcard, choices});
//
// Input: the base (the last version both sides agreed on: the server's
// Unicode vCard text, server-only properties included, and the CP932 form
// of the card's fields at that point), the local card (null: none yet) and
// the server's vCard text (empty: none yet).
// Output: the merged server vCard (PUT it when ServerChanged), the merged
// card (save it when LocalChanged), the new base to store, and the
// conflicts.
//
// Rules, per property (sync/SyncEntry.h says which take part):
//  - changed on one side only: the other side takes it;
//  - repeated properties (TEL, EMAIL, ADR, URL, ...) entry by entry: each
//    side's entries are paired with the base's (identical normal forms
//    first, then the same type set, in order); an unpaired base entry is a
//    deletion on that side, an unpaired side entry an addition; for each
//    base entry: changed on one side, that side wins; the same on both,
//    taken; different (an edit against a deletion too), a conflict for that
//    entry only; additions of both sides are united without duplicates,
//    the server's first;
//  - FN, N, BDAY, NOTE, NICKNAME are single entries (the first of each);
//  - the card's values are compared with the CP932 form in the base, never
//    with the server's Unicode text, so '?' standing for an emoji is no
//    edit;
//  - a conflict keeps the card's value in the card and the server's on the
//    server; the base keeps the old agreed entry, so the conflict stays
//    until resolved. Resolve by merging again with Resolutions[Id] = Local
//    or Server (the "keep mine / keep server's" choice);
//  - a line the card did not change goes back with the server's own bytes
//    (text, parameters, folding); server-only properties are never touched.
// A change of the card's preferred address (its key in the book) is
// reported: the caller re-sorts the card and checks for a clash.
// Card-level decisions (a card deleted on one side, moved between groups)
// are the caller's: the merge works on two present cards or one side new.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "store/Card.h"

namespace syncer {

struct Base {
  std::string Server;  // the agreed vCard text (Unicode)
  std::string Local;   // the card's fields then (EncodeLocal, CP932)
  bool Empty() const { return Server.empty() && Local.empty(); }
  bool operator==(const Base&) const = default;
};

enum class Choice { Leave, Local, Server };

struct Conflict {
  std::string Id;           // "TEL#1": property and base entry; stable while pending
  std::string Property;     // "TEL"
  std::string LocalValue;   // the card's value, CP932 (empty: deleted in the book)
  std::string ServerValue;  // the server's value, UTF-8 (empty: deleted on the server)
  bool operator==(const Conflict&) const = default;
};

// A field taken from the server with characters CP932 cannot hold.
struct Replaced {
  std::string Property;
  std::size_t Count = 0;
};

struct MergeInput {
  Base Agreed;
  const store::TAddrRec* Local = nullptr;
  std::string Server;
  std::map<std::string, Choice> Resolutions;  // by Conflict::Id
};

struct MergeResult {
  // The server's text holds no BEGIN:VCARD: the rest is empty, Local null.
  bool Unreadable = false;
  std::string Server;
  bool ServerChanged = false;
  store::CardPtr Local;
  bool LocalChanged = false;
  Base Agreed;
  std::vector<Conflict> Conflicts;
  std::vector<Replaced> Lost;
  std::size_t LostTotal = 0;
  // Server properties the card does not hold ("PHOTO", "X-SOCIAL", ...) and
  // server lines whose parameters the card drops ("TEL;VALUE=uri").
  std::vector<std::string> ServerOnly;
  bool PrefChanged = false;
  std::string OldPref, NewPref;  // CP932
};

MergeResult Merge(const MergeInput& in);

}  // namespace syncer
