// A synced card's identity and its conversion to and from a server vCard.
//
//   CardUid(card) / SetCardUid(card, uid)
//       the server UID a synced card carries as a "UID:" line of its block
//       (kept in Other; the address file writes back lines it does not know,
//       so the identity survives saving and survives a change of the card's
//       address or name)
//   NewUid()
//       a random UUID text ("xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx") for a
//       card sent new
//   ServerFromLocal(card)
//       the vCard 3.0 a card is sent as the first time, and the merge base
//       both sides then agree on (the card must carry its UID already)
//   LocalFromServer(vcard)
//       a new card from a server vCard, with what it could not hold: the
//       fields where characters CP932 lacks became '?' and how many, and the
//       server properties and parameters that stay only on the server (they
//       stay in the base, so they go back untouched)
//
// Both are the three-way merge (sync/Merge.h) with an empty base and an
// empty other side, so a first sync and every later one read and write
// cards the same way.
#pragma once

#include <string>
#include <string_view>

#include "store/Card.h"
#include "sync/Merge.h"

namespace syncer {

std::string CardUid(const store::TAddrRec& card);
// Replaces the card's UID line (or adds one); an empty uid removes it.
void SetCardUid(store::TAddrRec& card, std::string_view uid);
std::string NewUid();

struct Converted {
  std::string Server;      // vCard text
  store::CardPtr Local;    // the card
  Base Agreed;             // the base both now hold
  std::vector<Replaced> Lost;          // fields taken with characters replaced
  std::size_t LostTotal = 0;
  std::vector<std::string> ServerOnly;  // see MergeResult
};

Converted ServerFromLocal(const store::TAddrRec& card);
Converted LocalFromServer(std::string_view vcard);

}  // namespace syncer
