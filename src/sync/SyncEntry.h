// The entry model the sync merge works on: one property line of a server
// vCard or of a local card, its type set and its values, in a form both
// sides can be compared in.
//
//   ParseServerCard(text)    the lines of a server vCard, each with its exact
//                            bytes (folding and line end included), so an
//                            untouched line goes back byte for byte
//   LocalEntries(card)       the card's fields as entries (CP932 values, ADR
//                            in the file's component order)
//   ToLocal(serverEntry)     what the card would hold of a server entry
//                            (CP932, lost characters as '?', counted)
//   ToServerLine(local, tmpl) a local entry as a folded vCard 3.0 line;
//                            tmpl (the server line it replaces) lends its
//                            group and its parameters other than TYPE
//   ApplyLocalEntries        writes merged entries back into a card
//   EncodeLocal/DecodeLocal  the byte-safe text of a list of local entries
//                            (the CP932 half of the merge base)
//   EntryKey / PairEntries   the normal form and the pairing of the merge
//
// Which properties take part (KindOf): FN, N, NICKNAME, BDAY, NOTE are
// single entries; EMAIL, TEL, ADR, URL, KEY and any other property the card
// keeps in Other (ORG, TITLE, ...) are repeated entries; the rest (photos
// and other binary values, X- properties, UID, VERSION, PRODID, REV,
// CATEGORIES, KIND, MEMBER, ...) stay on the server only and never reach the
// card through the merge.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/VcardSyntax.h"
#include "store/Card.h"

namespace syncer {

enum class Kind { Single, Repeated, ServerOnly };

// name upper-cased; binary: the line's value is base64 or a data: URI.
Kind KindOf(std::string_view name, bool binary);

struct Entry {
  std::string Name;                   // upper-cased property name
  std::string Group;                  // "item1" of a server line, else empty
  std::vector<std::string> Types;     // as written, upper-cased
  std::vector<std::string> Values;    // components: UTF-8 (server) or CP932 (local)
  std::string Params;                 // other parameters, "K=V;K=V", upper-cased names
  bool Pref = false;                  // server: marked preferred; local: the card's key address
  bool Cp932 = false;                 // which side's text the values are
  int Rank = 0;                       // server: PREF=n (TYPE=PREF is 1); 0 none
};

// The type set as compared: lower-cased, sorted, unique, without pref,
// voice and internet, joined by ','.
std::string NormalTypes(const std::vector<std::string>& types);
// The whole normal form: type set and values (trimmed; TEL digits and a
// leading '+'; EMAIL lower-cased; trailing empty components dropped). A
// local entry that is the card's key address compares without types: the
// card keeps none for it.
std::string EntryKey(const Entry& e);
std::string ValueKey(const Entry& e);  // the values part only

// For each base entry the index of its partner in side, or -1: identical
// normal forms first, then the same type set, both in order. single pairs
// the first with the first.
std::vector<int> PairEntries(const std::vector<Entry>& base, const std::vector<Entry>& side, bool single);

// One line of a server vCard.
struct ServerLine {
  std::string Raw;  // the exact bytes, folded lines and line end included
  Entry E;
  Kind K = Kind::ServerOnly;
  bool End = false;  // END:VCARD
};

// The lines of the first card in text, BEGIN to END. A card without END
// gets none (the writer adds one). Empty when there is no BEGIN:VCARD.
std::vector<ServerLine> ParseServerCard(std::string_view text);

// The card's fields that take part in the merge.
std::vector<Entry> LocalEntries(const store::TAddrRec& card);

// A server entry as the card would hold it; lost adds the number of
// characters CP932 could not hold (each one '?' in the result).
Entry ToLocal(const Entry& server, std::size_t& lost);

// A local entry as a folded vCard line with CR LF. tmpl may be null.
std::string ToServerLine(const Entry& local, const Entry* tmpl);

// Replaces the card's merged fields by entries (in their order; the first
// EMAIL marked Pref becomes the key address). Lines of Other that do not
// take part (UID, X- ...) stay.
void ApplyLocalEntries(store::TAddrRec& card, const std::vector<Entry>& entries);

std::string EncodeLocal(const std::vector<Entry>& entries);
std::vector<Entry> DecodeLocal(std::string_view text);

}  // namespace syncer
