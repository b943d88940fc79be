// One sync run of one group of the loaded book with one address-book
// collection on a CardDAV server.
//
//   SyncEngine e(client, state, book, group, "main\\friends", collectionUrl);
//   e.SaveLocal = [&] { return store::SaveGroup(book, group.Node); };
//   e.Progress = [&](std::size_t done, std::size_t total) { return !cancelled; };
//   SyncSummary s = e.Run(options);
//
// A run: the server's changes since the stored sync token (sync-collection;
// a refused token falls back to an ETag listing), the card fetched in
// batches, the group's own changes against the state (new, changed since
// the agreed base, deleted), each item merged (sync/Merge.h) and written
// with a condition. Pairing: stored href, then the card's UID, then, for a
// card that never synced (no UID), its address.
//
// Order of commits, so that a run killed at any moment is finished by the
// next one without a duplicate or a loss: the server is written first; the
// group is saved (SaveLocal); only then are the state rows of those items
// committed, one transaction each; the sync token last. What a killed run
// left undone shows again as a change the merge finds already agreed.
//
// Cards the book cannot key (no e-mail address, an address CP932 cannot
// hold, a second server card with an address another one has) and server
// cards without UID are listed and kept in the state with no local half;
// they are never merged and never deleted from the server.
//
// Safety: a collection that is missing, or empty while the state lists
// cards, and a run that would delete more than half of the group's synced
// cards (two or more) stop before changing anything, unless forced.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "store/Book.h"
#include "sync/DavClient.h"
#include "sync/Merge.h"
#include "sync/SyncState.h"

namespace syncer {

struct SyncOptions {
  bool DryRun = false;     // compute and report, change nothing
  bool Force = false;      // go on past the safety stops
  Choice Resolve = Choice::Leave;  // what pending and new conflicts take
};

struct CardConflict {
  std::string Card;  // the card's address, CP932
  Conflict C;        // Property "UID" with the server's condition: refused as new
};

struct HeldCard {
  std::string Card;  // CP932
  std::size_t Replaced = 0;
};

struct UnkeyedCard {
  std::string Href;
  std::string Name;    // the server's FN, UTF-8
  std::string Reason;  // one of the kNot... texts
};

enum class SyncStop { None, Failed, Cancelled, Safety };

struct SyncSummary {
  std::size_t Sent = 0, Received = 0, DeletedHere = 0, DeletedOnServer = 0, Merged = 0;
  std::size_t Moved = 0;  // cards that came from another synced group of the book
  std::vector<CardConflict> Conflicts;
  std::vector<HeldCard> Held;
  std::vector<UnkeyedCard> NotKeyable;
  SyncStop Stop = SyncStop::None;
  std::string Message;  // why it stopped: a fixed text, then the detail
  bool ok() const { return Stop == SyncStop::None; }
};

// Fixed texts of the summary and of the stops (translated by the window).
inline constexpr const char* kNotKeyNoAddress = "no e-mail address";
inline constexpr const char* kNotKeyAddressLost = "e-mail address with characters CP932 cannot hold";
inline constexpr const char* kNotKeyClash = "e-mail address another server card has";
inline constexpr const char* kNotKeyNoUid = "no UID";
inline constexpr const char* kStopEmpty =
    "The collection on the server is empty, but cards were synced with it before. Nothing was deleted.";
inline constexpr const char* kStopMissing = "The collection was not found on the server.";
inline constexpr const char* kStopDeletions =
    "This sync would delete more than half of the group's cards. Nothing was deleted.";
inline constexpr const char* kStopCancelled = "The sync was cancelled.";
inline constexpr const char* kStopSaveFailed = "The group could not be saved.";
inline constexpr const char* kStopStateFailed = "The sync state could not be written.";

// The state's key of a group: its folder below the book, levels joined by
// '\\' (CP932, as SyncState keeps it).
std::string GroupKey(const store::TAllList& book, const store::TGrpList& group);

class SyncEngine {
 public:
  SyncEngine(dav::DavClient& client, SyncState& state, store::TAllList& book, store::TGrpList& group,
             std::string groupKey, std::string collectionUrl);

  // Writes the group to disk; false stops the run (the state is not
  // committed past what is on disk).
  std::function<bool()> SaveLocal;
  // Called after each item with the count done and the total; false cancels.
  std::function<bool(std::size_t, std::size_t)> Progress;

  SyncSummary Run(const SyncOptions& options);

 private:
  struct Pending {  // a state change waiting for the group's save
    bool remove = false;
    std::string href;       // for remove, and the old href of a move
    std::string fromGroup;  // a move from that group's row
    ItemState item;
  };
  struct Elsewhere {  // a card's row in another synced group of the book
    std::string group;
    ItemState item;
  };
  bool FetchChanges(std::vector<dav::DavChanged>& changed, std::vector<std::string>& removed, std::string& token);
  bool List(std::vector<dav::DavChanged>& changed, std::vector<std::string>& removed, std::string& token);
  bool SafetyStop(std::size_t changed, const std::vector<std::string>& removed);
  void IndexLocal();
  bool ServerCards(const std::vector<dav::DavChanged>& changed);
  bool ServerCard(const dav::DavCard& c);
  bool NewServerCard(const dav::DavCard& c, const std::string& uid);
  bool ServerRemoved(const std::string& href);
  bool LocalItem(const ItemState& item);
  bool NewLocalCard(store::TAddrRec* card);
  bool MovedHere(store::TAddrRec* card, const Elsewhere& from);
  // The synced group other than this one whose cards hold uid, if any.
  const std::string* HeldByOtherSyncedGroup(const std::string& uid);
  std::optional<Elsewhere> RowElsewhere(const std::string& uid);
  bool MergeAndSend(const ItemState& item, store::TAddrRec* card, std::string serverText, std::string etag,
                    bool asNew);
  bool Restore(const std::string& href, const std::string& etag, const std::string& text);
  void Apply(store::TAddrRec* card, MergeResult& r);
  void NoteConflicts(const store::TAddrRec& card, const std::vector<Conflict>& cs);
  void NoteHeld(const std::string& card, std::size_t n);
  void NotKeyable(const dav::DavCard& c, const std::string& uid, const char* reason);
  void ListHeld(const ItemState& item);
  const char* WhyNotKeyable(const std::string& text, const std::string& uid);
  void RemoveLocal(store::TAddrRec* card);
  MergeResult DoMerge(MergeInput in, const std::vector<Conflict>& pending);
  bool Fail(const dav::DavError& e);
  bool Stop(SyncStop kind, std::string message);
  bool Step();
  bool Flush();
  void Defer(ItemState item) { pending_.push_back({false, {}, {}, std::move(item)}); }
  void DeferRemove(std::string href) { pending_.push_back({true, std::move(href), {}, {}}); }
  std::string NewHref(const std::string& uid) const;

  dav::DavClient& client_;
  SyncState& state_;
  store::TAllList& book_;
  store::TGrpList& group_;
  std::string key_, url_;
  SyncOptions opt_;
  SyncSummary sum_;
  std::map<std::string, ItemState> byHref_;            // HrefKey -> state row
  std::map<std::string, store::TAddrRec*> byUid_;      // UID -> card of the group
  std::map<std::string, store::TAddrRec*> unsynced_;   // address -> card without UID
  std::map<std::string, store::TAddrRec*> keys_;       // address -> card of the group
  std::map<std::string, bool> done_;                   // HrefKey handled this run
  std::map<const store::TAddrRec*, bool> paired_;      // cards handled this run
  std::vector<Pending> pending_;
  std::optional<std::map<std::string, std::string>> otherUids_;  // UID -> key of another synced group
  bool localChanged_ = false;
  std::size_t stepsDone_ = 0, stepsTotal_ = 0;
};

}  // namespace syncer
