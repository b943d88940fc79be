// The per-item rules of a sync run: a server card changed, new or removed;
// a card changed, new or deleted in the group; a merge and its conditional
// write, 412 answered by fetching and merging again.
#include <algorithm>
#include <utility>

#include "sync/SyncCard.h"
#include "sync/SyncEngine.h"
#include "sync/SyncEntry.h"

namespace syncer {

namespace {

std::string K(const std::string& href) { return dav::HrefKey(href); }

// The first value of a property of a server card ("" when it has none).
std::string ServerValue(const std::string& text, std::string_view name) {
  for (const ServerLine& l : ParseServerCard(text))
    if (l.E.Name == name && !l.E.Values.empty()) return l.E.Values[0];
  return {};
}

std::string LocalForm(const store::TAddrRec& card) { return EncodeLocal(LocalEntries(card)); }

// Why a card from the server cannot be a card of the book, or null.
const char* Unkeyable(const Converted& c) {
  if (!c.Local || c.Local->PrefEmail.empty()) return kNotKeyNoAddress;
  for (const Replaced& r : c.Lost)
    if (r.Property == "EMAIL") return kNotKeyAddressLost;
  return nullptr;
}

// Attempts at one write when the server keeps changing the card under it.
constexpr int kPutAttempts = 3;

}  // namespace

MergeResult SyncEngine::DoMerge(MergeInput in, const std::vector<Conflict>& pending) {
  if (opt_.Resolve != Choice::Leave)
    for (const Conflict& c : pending) in.Resolutions[c.Id] = opt_.Resolve;
  MergeResult r = Merge(in);
  if (opt_.Resolve != Choice::Leave && !r.Conflicts.empty()) {
    for (const Conflict& c : r.Conflicts) in.Resolutions[c.Id] = opt_.Resolve;
    r = Merge(in);
  }
  return r;
}

void SyncEngine::NoteConflicts(const store::TAddrRec& card, const std::vector<Conflict>& cs) {
  for (const Conflict& c : cs) sum_.Conflicts.push_back({card.PrefEmail, c});
}

void SyncEngine::NoteHeld(const std::string& card, std::size_t n) {
  if (n) sum_.Held.push_back({card, n});
}

void SyncEngine::NotKeyable(const dav::DavCard& c, const std::string& uid, const char* reason) {
  sum_.NotKeyable.push_back({c.href, ServerValue(c.vcard, "FN"), reason});
  // Kept with no local half: never merged, never deleted from the server.
  if (!opt_.DryRun) Defer(ItemState{c.href, c.etag, uid, Base{c.vcard, {}}, {}});
}

const char* SyncEngine::WhyNotKeyable(const std::string& text, const std::string& uid) {
  if (uid.empty()) return kNotKeyNoUid;
  const Converted conv = LocalFromServer(text);
  if (const char* why = Unkeyable(conv)) return why;
  return keys_.count(store::CardKey(*conv.Local)) ? kNotKeyClash : nullptr;
}

void SyncEngine::ListHeld(const ItemState& item) {
  const char* why = WhyNotKeyable(item.Agreed.Server, item.Uid);
  sum_.NotKeyable.push_back({item.Href, ServerValue(item.Agreed.Server, "FN"), why ? why : kNotKeyClash});
}

void SyncEngine::Apply(store::TAddrRec* card, MergeResult& r) {
  const std::uint8_t mark = card->Mark;
  *card = *r.Local;
  card->Mark = mark;
  group_.Modified = true;
  localChanged_ = true;
  if (!r.PrefChanged) return;
  book_.Resort(card);
  keys_[store::CardKey(*card)] = card;
  // A new address another card of the group has: the book would combine
  // them; the user decides.
  for (store::TAddrRec* other : group_.Cards())
    if (other != card && store::CardKey(*other) == store::CardKey(*card)) {
      sum_.Conflicts.push_back({card->PrefEmail, Conflict{"EMAIL", "EMAIL", r.NewPref, r.NewPref}});
      break;
    }
}

void SyncEngine::RemoveLocal(store::TAddrRec* card) {
  while (group_.RemoveFirst(card)) {
  }
  group_.Modified = true;
  localChanged_ = true;
  for (const auto& g : book_.Groups())
    if (g.get() != &group_ && g->Contains(card)) return;  // still held by another group
  store::CardPtr gone = book_.Remove(card);
}

bool SyncEngine::MergeAndSend(const ItemState& item, store::TAddrRec* card, std::string serverText,
                              std::string etag, bool asNew) {
  paired_[card] = true;
  MergeResult r = DoMerge(MergeInput{item.Agreed, card, serverText, {}}, item.Pending);
  if (r.Unreadable) {
    NotKeyable(dav::DavCard{item.Href, 200, etag, serverText}, item.Uid, kNotKeyNoUid);
    return true;
  }
  bool sent = false;
  for (int attempt = 1; (r.ServerChanged || asNew) && !opt_.DryRun; ++attempt) {
    const dav::PutCondition cond = asNew || etag.empty() ? dav::PutCondition::New() : dav::PutCondition::Match(etag);
    auto put = client_.Put(item.Href, r.Server, cond);
    if (put.ok()) {
      etag = put.value.etag;
      if (etag.empty()) {
        auto g = client_.Get(item.Href);
        if (!g.ok()) return Fail(g.error);
        etag = g.value.etag;
      }
      sent = true;
      break;
    }
    if (put.error.kind == dav::DavErrorKind::Conflict) {
      sum_.Conflicts.push_back({card->PrefEmail, Conflict{"UID", "UID", CardUid(*card), put.error.condition}});
      return true;
    }
    if (put.error.kind != dav::DavErrorKind::PreconditionFailed || attempt == kPutAttempts) return Fail(put.error);
    // Changed on the server meanwhile: merge with what it holds now.
    auto g = client_.Get(item.Href);
    if (!g.ok()) return Fail(g.error);
    serverText = g.value.vcard;
    etag = g.value.etag;
    asNew = false;
    r = DoMerge(MergeInput{item.Agreed, card, serverText, {}}, item.Pending);
    if (r.Unreadable) return Fail(dav::MakeError(dav::DavErrorKind::BadResponse, dav::DavStep::Get, item.Href));
  }
  if (opt_.DryRun) sent = r.ServerChanged || asNew;
  NoteConflicts(*card, r.Conflicts);
  NoteHeld(card->PrefEmail, r.LostTotal);
  // A UID given to a card that never synced is no news from the server.
  const bool received = r.LocalChanged && LocalForm(*r.Local) != LocalForm(*card);
  if (sent && received) ++sum_.Merged;
  else if (sent) ++sum_.Sent;
  else if (received) ++sum_.Received;
  if (opt_.DryRun) return true;
  const std::string uid = CardUid(*r.Local);
  if (r.LocalChanged) Apply(card, r);
  Defer(ItemState{item.Href, etag, uid.empty() ? item.Uid : uid, r.Agreed, r.Conflicts});
  return true;
}

bool SyncEngine::Restore(const std::string& href, const std::string& etag, const std::string& text) {
  const std::string uid = ServerValue(text, "UID");
  if (const char* why = WhyNotKeyable(text, uid)) {
    NotKeyable(dav::DavCard{href, 200, etag, text}, uid, why);
    return true;
  }
  Converted conv = LocalFromServer(text);
  const std::string key = store::CardKey(*conv.Local);
  ++sum_.Received;
  NoteHeld(conv.Local->PrefEmail, conv.LostTotal);
  if (opt_.DryRun) return true;
  store::TAddrRec* card = book_.AddCard(std::move(conv.Local), &group_, true);
  group_.Modified = true;
  localChanged_ = true;
  if (card) {
    byUid_[uid] = card;
    keys_[key] = card;
    paired_[card] = true;
    // The base in the card's own order, as the next run reads it: in the
    // server's order every received card would look edited once.
    conv.Agreed.Local = LocalForm(*card);
  }
  Defer(ItemState{href, etag, uid, conv.Agreed, {}});
  return true;
}

bool SyncEngine::ServerCard(const dav::DavCard& c) {
  done_[K(c.href)] = true;
  const std::string uid = ServerValue(c.vcard, "UID");
  auto row = byHref_.find(K(c.href));
  if (row != byHref_.end() && !row->second.Agreed.Local.empty()) {
    const ItemState& item = row->second;
    auto card = byUid_.find(item.Uid);
    if (card != byUid_.end()) return MergeAndSend(item, card->second, c.vcard, c.etag, false);
    // Deleted here, changed there: the change wins.
    return Restore(c.href, c.etag, c.vcard);
  }
  return NewServerCard(c, uid);
}

bool SyncEngine::NewServerCard(const dav::DavCard& c, const std::string& uid) {
  if (uid.empty()) {
    NotKeyable(c, uid, kNotKeyNoUid);
    return true;
  }
  ItemState fresh{c.href, {}, uid, {}, {}};
  auto byUid = byUid_.find(uid);
  if (byUid != byUid_.end() && !paired_.count(byUid->second))
    return MergeAndSend(fresh, byUid->second, c.vcard, c.etag, false);
  // A card that never synced, with the same address: the same person on
  // both sides (a first sync of two full sides, or a rerun after a kill
  // that sent the card but did not save its UID).
  Converted conv = LocalFromServer(c.vcard);
  if (!Unkeyable(conv)) {
    auto same = unsynced_.find(store::CardKey(*conv.Local));
    if (same != unsynced_.end() && !paired_.count(same->second)) {
      store::TAddrRec* card = same->second;
      unsynced_.erase(same);
      return MergeAndSend(fresh, card, c.vcard, c.etag, false);
    }
  }
  return Restore(c.href, c.etag, c.vcard);
}

bool SyncEngine::ServerRemoved(const std::string& href) {
  done_[K(href)] = true;
  auto row = byHref_.find(K(href));
  if (row == byHref_.end()) return true;
  const ItemState& item = row->second;
  auto card = item.Agreed.Local.empty() ? byUid_.end() : byUid_.find(item.Uid);
  if (card == byUid_.end()) {
    if (!opt_.DryRun) DeferRemove(item.Href);
    return true;
  }
  store::TAddrRec* c = card->second;
  if (LocalForm(*c) != item.Agreed.Local || !item.Pending.empty()) {
    // Changed here, deleted there: the change wins and goes back as new.
    return MergeAndSend(item, c, item.Agreed.Server, {}, true);
  }
  paired_[c] = true;
  ++sum_.DeletedHere;
  if (opt_.DryRun) return true;
  RemoveLocal(c);
  DeferRemove(item.Href);
  return true;
}

bool SyncEngine::LocalItem(const ItemState& item) {
  auto card = byUid_.find(item.Uid);
  if (card == byUid_.end() || paired_.count(card->second)) {
    if (card != byUid_.end()) return true;  // a second row of one card: the first handled it
    // Moved to another synced group: that group's run moves it, base and all.
    if (HeldByOtherSyncedGroup(item.Uid)) return true;
    ++sum_.DeletedOnServer;
    if (opt_.DryRun) return true;
    auto d = client_.Delete(item.Href, item.ETag);
    if (d.ok() || d.error.kind == dav::DavErrorKind::NotFound) {
      DeferRemove(item.Href);
      return true;
    }
    if (d.error.kind != dav::DavErrorKind::PreconditionFailed) return Fail(d.error);
    // Changed on the server since: the change wins, the card comes back.
    --sum_.DeletedOnServer;
    auto g = client_.Get(item.Href);
    if (!g.ok()) return Fail(g.error);
    return Restore(item.Href, g.value.etag, g.value.vcard);
  }
  store::TAddrRec* c = card->second;
  if (!item.Pending.empty()) {
    // The server's side of a pending conflict is what it holds now.
    auto g = client_.Get(item.Href);
    if (!g.ok()) return Fail(g.error);
    return MergeAndSend(item, c, g.value.vcard, g.value.etag, false);
  }
  paired_[c] = true;
  if (LocalForm(*c) == item.Agreed.Local) return true;
  return MergeAndSend(item, c, item.Agreed.Server, item.ETag, false);
}

bool SyncEngine::MovedHere(store::TAddrRec* card, const Elsewhere& from) {
  // Sent with the base it had there, so server-only properties come along.
  MergeResult r = Merge(MergeInput{from.item.Agreed, card, from.item.Agreed.Server, {}});
  const std::string href = NewHref(from.item.Uid);
  ++sum_.Moved;
  if (opt_.DryRun) return true;
  auto put = client_.Put(href, r.Server, dav::PutCondition::New());
  if (!put.ok()) return Fail(put.error);
  std::string etag = put.value.etag;
  if (etag.empty()) {
    auto g = client_.Get(href);
    if (!g.ok()) return Fail(g.error);
    etag = g.value.etag;
  }
  // The old copy goes only while unchanged; a changed one stays for that
  // group's next run, which brings it back there: nothing is lost.
  auto d = client_.Delete(from.item.Href, from.item.ETag);
  if (!d.ok() && d.error.kind != dav::DavErrorKind::NotFound && d.error.kind != dav::DavErrorKind::PreconditionFailed)
    return Fail(d.error);
  if (r.LocalChanged) Apply(card, r);
  pending_.push_back({false, from.item.Href, from.group, ItemState{href, etag, from.item.Uid, r.Agreed, r.Conflicts}});
  return true;
}

bool SyncEngine::NewLocalCard(store::TAddrRec* card) {
  paired_[card] = true;
  if (const std::string uid = CardUid(*card); !uid.empty())
    if (auto from = RowElsewhere(uid)) return MovedHere(card, *from);
  MergeInput in;
  in.Local = card;
  MergeResult r = Merge(in);
  const std::string uid = CardUid(*r.Local);
  const std::string href = NewHref(uid);
  if (opt_.DryRun) {
    ++sum_.Sent;
    return true;
  }
  auto put = client_.Put(href, r.Server, dav::PutCondition::New());
  if (!put.ok()) {
    if (put.error.kind == dav::DavErrorKind::Conflict) {
      sum_.Conflicts.push_back({card->PrefEmail, Conflict{"UID", "UID", uid, put.error.condition}});
      return true;
    }
    if (put.error.kind != dav::DavErrorKind::PreconditionFailed) return Fail(put.error);
    // The server has that card already: merge with it.
    auto g = client_.Get(href);
    if (!g.ok()) return Fail(g.error);
    paired_.erase(card);
    return MergeAndSend(ItemState{href, {}, uid, {}, {}}, card, g.value.vcard, g.value.etag, false);
  }
  std::string etag = put.value.etag;
  if (etag.empty()) {
    auto g = client_.Get(href);
    if (!g.ok()) return Fail(g.error);
    etag = g.value.etag;
  }
  ++sum_.Sent;
  if (r.LocalChanged) Apply(card, r);
  Defer(ItemState{href, etag, uid, r.Agreed, {}});
  return true;
}

}  // namespace syncer
