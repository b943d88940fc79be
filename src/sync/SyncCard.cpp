/*
 * Keeps a synced card's server identity as a "UID" record among its Other records, draws a random
 * version-4 UUID text for a card sent for the first time, and converts a whole card to or from
 * server vCard text. Both conversions run the three-way merge with only one side filled in, and
 * FromMerge moves the merge result's fields into Converted.
 */
#include "sync/SyncCard.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>

#include "platform/Sjis.h"

namespace syncer {

std::string CardUid(const store::TAddrRec& card) {
  // The first Other record named "UID" wins: its values are joined with ';' and trimmed. A card
  // without one gives an empty string, which IndexLocal treats as a card that never synced.
  for (const store::TOtherRec& o : card.Other)
    if (o.Name == "UID") return std::string(sjis::Trim(o.Values.Join(";")));
  return {};
}

void SetCardUid(store::TAddrRec& card, std::string_view uid) {
  auto it = std::find_if(card.Other.begin(), card.Other.end(), [](const store::TOtherRec& o) { return o.Name == "UID"; });
  // An empty uid removes only the first UID record found.
  if (uid.empty()) {
    if (it != card.Other.end()) card.Other.erase(it);
    return;
  }
  store::TOtherRec o;
  o.Name = "UID";
  o.Values.push_back(uid);
  if (it == card.Other.end()) card.Other.push_back(std::move(o));
  else *it = std::move(o);
}

std::string NewUid() {
  // random_device reads the kernel's generator on Linux: two programs (or
  // two runs) never draw the same sequence, as a seeded engine could.
  static thread_local std::random_device dev;
  std::uint8_t b[16];
  // Four 32-bit draws fill the 16 bytes, lowest byte of each draw first.
  for (std::size_t i = 0; i < sizeof b; i += 4) {
    const std::uint32_t r = dev();
    for (std::size_t k = 0; k < 4; ++k) b[i + k] = std::uint8_t(r >> (8 * k));
  }
  b[6] = std::uint8_t((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = std::uint8_t((b[8] & 0x3F) | 0x80);  // the RFC 4122 variant
  // 32 hex digits and 4 dashes make 36 characters, plus the terminating zero.
  char text[37];
  std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return text;
}

namespace {

Converted FromMerge(MergeResult r) {
  Converted c;
  c.Server = std::move(r.Server);
  c.Local = std::move(r.Local);
  c.Agreed = std::move(r.Agreed);
  c.Lost = std::move(r.Lost);
  c.LostTotal = r.LostTotal;
  c.ServerOnly = std::move(r.ServerOnly);
  return c;
}

}  // namespace

Converted ServerFromLocal(const store::TAddrRec& card) {
  MergeInput in;
  in.Local = &card;
  return FromMerge(Merge(in));
}

Converted LocalFromServer(std::string_view vcard) {
  MergeInput in;
  in.Server = std::string(vcard);
  return FromMerge(Merge(in));
}

}  // namespace syncer
