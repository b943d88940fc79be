/*
 * Runs the sync of each configured pair in turn through the run_ callback and adds every group's
 * counts into one total, shown in a box at the end. Once runs a group and, after an unauthorized
 * answer, reports the password as refused and runs it again with a newly found one. RunPair calls
 * Once up to three times: the first run, a forced run after the user confirms a safety stop, and a
 * rerun that settles conflicts with the side the user picks. Groups that fail are collected in
 * failures_ and named in Run's returned text.
 */
#include "sync/SyncRunLogic.h"

#include <utility>

namespace syncer {

namespace {

// Parts of a composed message stay on one line, so the box can be translated.
std::string OneLine(const std::string& text) {
  // Each CR or LF becomes one space unless out is empty or already ends in a space, and trailing
  // spaces are trimmed: "a\r\nb\n" gives "a b".
  std::string out;
  for (char c : text) {
    if (c != '\n' && c != '\r') out += c;
    else if (!out.empty() && out.back() != ' ') out += ' ';
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string N(std::size_t n) { return std::to_string(n); }

}  // namespace

TSyncRun::TSyncRun(dlg::Dialogs& d, store::TAllList& book, BookSyncSettings settings, PasswordFinder& passwords,
                   RunGroup run)
    : d_(d), book_(book), settings_(std::move(settings)), passwords_(passwords), run_(std::move(run)) {}

std::string TSyncRun::GroupName(const SyncPair& p) const { return p.Group; }

void TSyncRun::Add(SyncSummary& total, const SyncSummary& s) {
  total.Sent += s.Sent;
  total.Received += s.Received;
  total.DeletedHere += s.DeletedHere;
  total.DeletedOnServer += s.DeletedOnServer;
  total.Merged += s.Merged;
  total.Moved += s.Moved;
  total.Conflicts.insert(total.Conflicts.end(), s.Conflicts.begin(), s.Conflicts.end());
  total.Held.insert(total.Held.end(), s.Held.begin(), s.Held.end());
  total.NotKeyable.insert(total.NotKeyable.end(), s.NotKeyable.begin(), s.NotKeyable.end());
}

SyncSummary TSyncRun::Once(SyncJob& job, const SyncOptions& o) {
  bool unauthorized = false;
  SyncSummary s = run_(job, o, unauthorized);
  if (unauthorized) {  // asked again once: a mistyped or changed password
    passwords_.Refused(*job.Account);
    // Without a new password from Find, the unauthorized summary of the first run is returned as
    // it is.
    if (auto pw = passwords_.Find(*job.Account)) {
      job.Password = *pw;
      unauthorized = false;
      s = run_(job, o, unauthorized);
    }
  }
  return s;
}

// False when the group failed.
bool TSyncRun::RunPair(const SyncPair& p, SyncSummary& total) {
  const std::string name = GroupName(p);
  SyncJob job;
  job.Pair = &p;
  job.Account = settings_.FindAccount(p.Account);
  job.Trusted = settings_.Certificates;
  // Root "book/" and Group "Work" give "book/Work/"; the loop does not stop at a match, so the
  // last group with that path is used.
  const std::string wanted = book_.Root + p.Group + "/";
  for (const auto& g : book_.Groups())
    if (g->Path == wanted) job.Group = g.get();  // pairs name groups below the top level
  if (!job.Account || !job.Group) {
    failures_.push_back(name);
    const std::string why = job.Group ? "The sync of " + name + " failed: its account is not set up."
                                      : "The sync of " + name + " failed: the group is not in this book.";
    d_.MessageBox(why, dlg::BoxType::Error, {dlg::Button::Ok});
    return false;
  }
  const std::optional<std::string> pw = passwords_.Find(*job.Account);
  // A missing password marks the group failed without a box from here.
  if (!pw) {
    failures_.push_back(name);
    return false;
  }
  job.Password = *pw;
  SyncOptions o;
  SyncSummary s = Once(job, o);
  const std::string goOn = "The sync of " + name + " stopped: " + OneLine(s.Message) + "\r\nSync anyway?";
  // Only Yes reruns with Force; on No the stopped summary goes on, and the failure check below
  // shows no error box for a safety stop.
  if (s.Stop == SyncStop::Safety &&
      d_.MessageBox(goOn, dlg::BoxType::Confirmation, {dlg::Button::Yes, dlg::Button::No}) == dlg::Button::Yes) {
    o.Force = true;
    s = Once(job, o);
  }
  if (s.ok() && !s.Conflicts.empty()) {
    std::string cards;
    for (const CardConflict& c : s.Conflicts)
      if (cards.find(c.Card) == std::string::npos) cards += (cards.empty() ? "" : ", ") + c.Card;
    const std::string which = "Cards changed on both sides in " + name + ": " + cards;
    const auto pick = d_.Choose(which, dlg::BoxType::Confirmation, {kKeepMine, kKeepServers});
    if (pick) {  // what the first run did stays done; its conflicts are settled by the rerun
      SyncSummary first = s;
      first.Conflicts.clear();
      Add(total, first);
      // Choice 0 (kKeepMine) resolves toward the card, any other toward the server; the rerun's
      // summary is added to the total only after it succeeds.
      o.Resolve = *pick == 0 ? Choice::Local : Choice::Server;
      s = Once(job, o);
    }
  }
  if (!s.ok()) {
    failures_.push_back(name);
    const std::string failed = "The sync of " + name + " failed: " + OneLine(s.Message);
    if (s.Stop != SyncStop::Safety) d_.MessageBox(failed, dlg::BoxType::Error, {dlg::Button::Ok});
    return false;
  }
  Add(total, s);
  return true;
}

std::string TSyncRun::Run() {
  if (settings_.Pairs.empty()) {
    d_.MessageBox(kNothingPaired, dlg::BoxType::Information, {dlg::Button::Ok});
    return kNothingPaired;
  }
  SyncSummary total;
  std::size_t done = 0;
  for (const SyncPair& p : settings_.Pairs)
    if (RunPair(p, total)) ++done;
  // The totals box appears only when at least one group succeeded.
  if (done > 0) {
    text_ = "Sent: " + N(total.Sent) + "\r\nReceived: " + N(total.Received) + "\r\nDeleted here: " +
            N(total.DeletedHere) + "\r\nDeleted on the server: " + N(total.DeletedOnServer) + "\r\nMerged: " +
            N(total.Merged) + "\r\nConflicts: " + N(total.Conflicts.size()) +
            "\r\nHeld locally with characters replaced: " + N(total.Held.size()) +
            "\r\nNot kept here: " + N(total.NotKeyable.size());
    d_.MessageBox(text_, dlg::BoxType::Information, {dlg::Button::Ok});
  }
  // Failed groups are named in run order in the returned text.
  if (!failures_.empty()) {
    std::string groups;
    for (const std::string& f : failures_) groups += (groups.empty() ? "" : ", ") + f;
    return "Sync failed: " + groups;
  }
  return "Sync: " + N(total.Sent) + " sent, " + N(total.Received) + " received";
}

}  // namespace syncer
