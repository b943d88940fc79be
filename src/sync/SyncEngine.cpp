// The run of a sync: what changed on the server, safety stops, the order
// of the steps and the commits. The per-item rules are SyncItems.cpp.
#include "sync/SyncEngine.h"

#include <set>
#include <utility>

#include "sync/SyncCard.h"
#include "sync/SyncEntry.h"

namespace syncer {

namespace {

// Every map keyed by href (byHref_, the listed and seen sets, done_) goes through this key, so
// hrefs from the listing, from sync-collection and from stored rows compare in one form.
std::string K(const std::string& href) { return dav::HrefKey(href); }

// How often the group is saved and the finished items committed during a
// long run: a kill or a failure then redoes at most this many.
constexpr std::size_t kFlushEvery = 50;

}  // namespace

// The Root prefix is cut only when Path starts with it. Then one trailing '/' is dropped and each
// '/' becomes '\\'. Example: Root "C:/book/" and Path "C:/book/main/friends/" give
// "main/friends/", then "main/friends", then "main\\friends". The book's root folder itself gives
// an empty key, which the group scans below skip.
std::string GroupKey(const store::TAllList& book, const store::TGrpList& group) {
  std::string key = group.Path.rfind(book.Root, 0) == 0 ? group.Path.substr(book.Root.size()) : group.Path;
  if (!key.empty() && key.back() == '/') key.pop_back();
  // '/' is never a trail byte of CP932, so this edits no character.
  for (char& ch : key)
    if (ch == '/') ch = '\\';
  return key;
}

const std::string* SyncEngine::HeldByOtherSyncedGroup(const std::string& uid) {
  // The map is built once per engine, on the first call. Later changes to other groups during this
  // run are not seen in it.
  if (!otherUids_) {
    otherUids_.emplace();
    for (const auto& g : book_.Groups()) {
      if (g.get() == &group_) continue;
      const std::string key = GroupKey(book_, *g);
      if (key.empty() || key == key_ || !state_.Collection(key)) continue;
      for (const store::TAddrRec* c : g->Cards()) {
        const std::string u = CardUid(*c);
        // emplace keeps the first group found for a UID that two groups hold.
        if (!u.empty()) otherUids_->emplace(u, key);
      }
    }
  }
  auto it = otherUids_->find(uid);
  // The pointer points into otherUids_ and stays valid while that map is unchanged.
  return it == otherUids_->end() ? nullptr : &it->second;
}

// This is scanned anew on each call. It finds a row for uid in another synced group whose local
// half is non-empty and whose cards no longer carry that UID. The first such group in Groups()
// order wins.
std::optional<SyncEngine::Elsewhere> SyncEngine::RowElsewhere(const std::string& uid) {
  for (const auto& g : book_.Groups()) {
    if (g.get() == &group_) continue;
    const std::string key = GroupKey(book_, *g);
    if (key.empty() || key == key_ || !state_.Collection(key)) continue;
    auto row = state_.ByUid(key, uid);
    if (!row || row->Agreed.Local.empty()) continue;
    // Still in that group: a copy, not a move.
    bool there = false;
    for (const store::TAddrRec* c : g->Cards()) there = there || CardUid(*c) == uid;
    if (!there) return Elsewhere{key, std::move(*row)};
  }
  return std::nullopt;
}

SyncEngine::SyncEngine(dav::DavClient& client, SyncState& state, store::TAllList& book, store::TGrpList& group,
                       std::string groupKey, std::string collectionUrl)
    : client_(client), state_(state), book_(book), group_(group), key_(std::move(groupKey)),
      url_(std::move(collectionUrl)) {
  // NewHref appends the file name straight after this path, so the slash is needed between them.
  if (!url_.empty() && url_.back() != '/') url_ += '/';
}

bool SyncEngine::Fail(const dav::DavError& e) {
  // Example: "step url: message (HTTP 412): detail". The status and the detail are added only when
  // present.
  std::string msg = std::string(dav::StepName(e.step)) + " " + e.url + ": " + e.message;
  if (e.status) msg += " (HTTP " + std::to_string(e.status) + ")";
  if (!e.detail.empty()) msg += ": " + e.detail;
  return Stop(e.kind == dav::DavErrorKind::Cancelled ? SyncStop::Cancelled : SyncStop::Failed, std::move(msg));
}

bool SyncEngine::Stop(SyncStop kind, std::string message) {
  // The first stop wins: a later failure, such as a flush failing after a cancel, keeps the first
  // message. The call returns false so that callers can write "return Stop(...)".
  if (sum_.Stop == SyncStop::None) {
    sum_.Stop = kind;
    sum_.Message = std::move(message);
  }
  return false;
}

bool SyncEngine::List(std::vector<dav::DavChanged>& changed, std::vector<std::string>& removed,
                      std::string& token) {
  // This is the fallback listing, a PROPFIND of depth 1. The collection's own entry supplies the
  // token, which may be empty. Every other resource that is not a collection and has status 200 is
  // reported as changed, and Run then drops the ones whose ETag the state already holds.
  auto r = client_.Propfind(url_, 1, dav::kPropEtag | dav::kPropResourceType | dav::kPropSyncToken);
  if (!r.ok()) {
    if (r.error.kind == dav::DavErrorKind::NotFound) return Stop(SyncStop::Failed, std::string(kStopMissing) + " " + url_);
    return Fail(r.error);
  }
  token.clear();
  std::set<std::string> listed;
  for (const dav::DavResource& res : r.value) {
    if (dav::SameHref(res.href, url_)) {
      token = res.syncToken;
      continue;
    }
    if (res.isCollection || res.status != 200) continue;
    listed.insert(K(res.href));
    changed.push_back({res.href, res.etag});
  }
  // Any stored row that is absent from the full listing counts as removed on the server.
  for (const auto& [k, item] : byHref_)
    if (!listed.count(k)) removed.push_back(item.Href);
  return true;
}

bool SyncEngine::FetchChanges(std::vector<dav::DavChanged>& changed, std::vector<std::string>& removed,
                              std::string& token) {
  auto coll = state_.Collection(key_);
  // A token of another collection means nothing here: list everything.
  token = coll && dav::SameHref(coll->Url, url_) ? coll->SyncToken : std::string();
  const bool full = token.empty();
  std::map<std::string, std::size_t> seen;  // a truncated answer may repeat an href
  for (;;) {
    auto r = client_.SyncCollection(url_, token);
    if (!r.ok()) {
      using EK = dav::DavErrorKind;
      const EK k = r.error.kind;
      if (k == EK::NotFound) return Stop(SyncStop::Failed, std::string(kStopMissing) + " " + url_);
      // An expired token, or a server without sync-collection: list it.
      if (k == EK::TokenRefused || k == EK::Forbidden || k == EK::Http || k == EK::BadResponse) {
        changed.clear();
        removed.clear();
        // Partial pages from earlier rounds are discarded so that the listing starts clean.
        return List(changed, removed, token);
      }
      return Fail(r.error);
    }
    for (dav::DavChanged& c : r.value.changed) {
      // seen maps each href key to its index in changed, so an href repeated on a later page
      // replaces its earlier entry instead of appearing twice.
      auto [it, added] = seen.emplace(K(c.href), changed.size());
      if (added) changed.push_back(std::move(c));
      else changed[it->second] = std::move(c);
    }
    for (std::string& h : r.value.removed) removed.push_back(std::move(h));
    token = r.value.token;
    // Paging stops when the answer is complete, or when no token came back to continue from.
    if (!r.value.truncated || token.empty()) break;
  }
  if (full) {
    // Everything was listed: a stored item not among it is gone.
    for (const auto& [k, item] : byHref_)
      if (!seen.count(k)) removed.push_back(item.Href);
  }
  return true;
}

void SyncEngine::IndexLocal() {
  for (store::TAddrRec* c : group_.Cards()) {
    const std::string uid = CardUid(*c);
    const std::string key = store::CardKey(*c);
    // emplace keeps the first card when two cards share a UID or an address key. keys_ holds every
    // card, synced or not.
    if (!uid.empty()) byUid_.emplace(uid, c);
    else unsynced_.emplace(key, c);
    keys_.emplace(key, c);
  }
}

// Counts over the stored rows. synced counts rows with a local half. remaining counts rows not
// being removed. deletions counts removed rows whose card still equals the agreed base (the card
// would be deleted here), plus kept rows whose card is missing here and is not held by another
// synced group (the server copy would be deleted). A removed row whose card changed since the base
// is not counted.
bool SyncEngine::SafetyStop(std::size_t changed, const std::vector<std::string>& removed) {
  if (opt_.Force) return false;
  std::set<std::string> gone;
  for (const std::string& h : removed) gone.insert(K(h));
  std::size_t synced = 0, remaining = 0, deletions = 0;
  for (const auto& [k, item] : byHref_) {
    if (!gone.count(k)) ++remaining;
    if (item.Agreed.Local.empty()) continue;  // held on the server only
    ++synced;
    auto card = byUid_.find(item.Uid);
    if (gone.count(k)) {
      if (card != byUid_.end() && EncodeLocal(LocalEntries(*card->second)) == item.Agreed.Local) ++deletions;
    } else if (card == byUid_.end() && !HeldByOtherSyncedGroup(item.Uid)) {
      ++deletions;
    }
  }
  // Stop returns false, so the negation reports a stop. This case is a server listing nothing at
  // all while rows were synced before.
  if (synced > 0 && remaining == 0 && changed == 0) return !Stop(SyncStop::Safety, kStopEmpty);
  // One deletion never stops: a group of one or two cards must stay usable.
  if (deletions >= 2 && deletions * 2 > synced) return !Stop(SyncStop::Safety, kStopDeletions);
  return false;
}

bool SyncEngine::Step() {
  ++stepsDone_;
  // Every kFlushEvery-th item saves the group and commits the finished rows, so an interrupted run
  // loses at most that many.
  if (stepsDone_ % kFlushEvery == 0 && !Flush()) return false;
  if (Progress && !Progress(stepsDone_, stepsTotal_)) return Stop(SyncStop::Cancelled, kStopCancelled);
  return sum_.ok();
}

bool SyncEngine::Flush() {
  // A dry run commits nothing, so the state never records changes that were not made.
  if (opt_.DryRun) return true;
  // The group is saved before any row is committed, so the state never claims more than is on
  // disk. When the save fails, the pending rows are dropped and the next run finds those items
  // again.
  if (localChanged_) {
    if (SaveLocal && !SaveLocal()) {
      pending_.clear();
      return Stop(SyncStop::Failed, kStopSaveFailed);
    }
    localChanged_ = false;
  }
  // Rows are applied in the order they were deferred. On a failure the rows already committed stay
  // and the rest are dropped.
  for (const Pending& p : pending_) {
    const bool ok = p.remove                ? state_.Remove(key_, p.href)
                    : !p.fromGroup.empty() ? state_.Move(p.fromGroup, p.href, key_, p.item)
                                           : state_.Put(key_, p.item);
    if (!ok) {
      pending_.clear();
      return Stop(SyncStop::Failed, std::string(kStopStateFailed) + " " + state_.LastError());
    }
  }
  pending_.clear();
  return true;
}

bool SyncEngine::ServerCards(const std::vector<dav::DavChanged>& changed) {
  // hrefs are fetched in batches of kMultigetBatch. The callback only collects the cards, and they
  // are handled after the request returns, one Step each.
  for (std::size_t from = 0; from < changed.size(); from += dav::kMultigetBatch) {
    std::vector<std::string> hrefs;
    for (std::size_t i = from; i < changed.size() && i < from + dav::kMultigetBatch; ++i)
      hrefs.push_back(changed[i].href);
    std::vector<dav::DavCard> cards;
    auto r = client_.Multiget(url_, hrefs, [&](const dav::DavCard& c) {
      cards.push_back(c);
      return true;
    });
    if (!r.ok()) return Fail(r.error);
    for (const dav::DavCard& c : cards) {
      // Gone between the listing and the fetch: as if listed as removed.
      const bool ok = c.status == 404 ? ServerRemoved(c.href) : ServerCard(c);
      if (!ok || !Step()) return false;
    }
  }
  return true;
}

// Steps in order: load this group's rows, fetch the server's changes, drop those already agreed by
// ETag, index the group's cards, check the safety stops, apply server changes and then server
// removals, handle stored rows not yet done (local edits and deletions), send cards still unpaired
// as new, flush, and save the token last.
SyncSummary SyncEngine::Run(const SyncOptions& options) {
  opt_ = options;
  sum_ = {};
  for (ItemState& it : state_.Items(key_)) byHref_[K(it.Href)] = std::move(it);
  std::vector<dav::DavChanged> listed;
  std::vector<std::string> removed;
  std::string token;
  if (!FetchChanges(listed, removed, token)) return sum_;
  // An item whose ETag the state holds is agreed already (a rerun after a
  // kill, or the echo of this program's own write).
  std::vector<dav::DavChanged> changed;
  for (dav::DavChanged& c : listed) {
    auto row = byHref_.find(K(c.href));
    // A row with an empty stored ETag is always fetched again.
    if (row == byHref_.end() || row->second.ETag.empty() || row->second.ETag != c.etag) changed.push_back(std::move(c));
  }
  IndexLocal();
  if (SafetyStop(changed.size(), removed)) return sum_;
  const std::vector<store::TAddrRec*> cards = group_.Cards();
  // The total counts every row and card, including rows skipped through done_ and held rows, which
  // take no Step, so the count done may end below it.
  stepsTotal_ = changed.size() + removed.size() + byHref_.size() + cards.size();
  bool go = ServerCards(changed);
  for (std::size_t i = 0; go && i < removed.size(); ++i) go = ServerRemoved(removed[i]) && Step();
  for (auto it = byHref_.begin(); go && it != byHref_.end(); ++it) {
    if (done_.count(it->first)) continue;
    // Held rows are only reported and take no Step.
    if (it->second.Agreed.Local.empty()) ListHeld(it->second);  // listed on every run until it changes
    else go = LocalItem(it->second) && Step();
  }
  for (std::size_t i = 0; go && i < cards.size(); ++i) {
    if (paired_.count(cards[i])) continue;
    go = NewLocalCard(cards[i]) && Step();
  }
  const bool flushed = Flush();
  // The token is saved only after a complete, flushed, non-dry run. Otherwise the next run starts
  // from the old token and sees the same changes again.
  if (go && flushed && sum_.ok() && !opt_.DryRun && !state_.SetCollection(key_, {url_, token}))
    Stop(SyncStop::Failed, std::string(kStopStateFailed) + " " + state_.LastError());
  return sum_;
}

std::string SyncEngine::NewHref(const std::string& uid) const {
  std::string path = url_;
  const std::size_t scheme = path.find("://");
  if (scheme != std::string::npos) {
    const std::size_t slash = path.find('/', scheme + 3);
    path = slash == std::string::npos ? "/" : path.substr(slash);
  }
  static const char* const hex = "0123456789ABCDEF";
  for (unsigned char ch : uid) {
    const bool plain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                       ch == '-' || ch == '_' || ch == '.' || ch == '~';
    if (plain) {
      path += char(ch);
    } else {
      path += '%';
      path += hex[ch >> 4];
      path += hex[ch & 15];
    }
  }
  return path + ".vcf";
}

}  // namespace syncer
