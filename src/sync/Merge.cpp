/*
 * Three-way merges one card by splitting the server text and the agreed base into lines, decoding
 * the agreed card half and the card's own entries, and grouping all four sides by property name in
 * Collect. Do then pairs each property's base entries with the server's and the card's entries,
 * Decide settles each base entry, and Additions handles entries no base entry claims. Finish
 * orders the card's merged entries and the base's card half. Server lines live in slots_ holding
 * an output and a base text, both starting as the server's raw bytes; new lines go to tail_, and
 * touched_ records any change to the server text.
 */
#include "sync/Merge.h"

#include <algorithm>

#include "exchange/VcardMap.h"
#include "sync/SyncCard.h"
#include "sync/SyncEntry.h"

namespace syncer {

namespace {

// A position that sorts after every slot and tail index, used for base entries that have no server
// line.
constexpr std::size_t kEndPos = static_cast<std::size_t>(-1) / 2;
const std::string kNone = "\x01";

// Every absent entry gets the same key kNone, so an entry missing on both compared sides reads as
// unchanged.
std::string KeyOf(const Entry* e) { return e ? EntryKey(*e) : kNone; }

// Joins the values with ';', so values {"a","b"} show as "a;b"; a null entry shows as empty, which
// a Conflict reads as deleted.
std::string Shown(const Entry* e) {
  if (!e) return {};
  std::string s;
  for (std::size_t i = 0; i < e->Values.size(); ++i) s += (i ? ";" : "") + e->Values[i];
  return s;
}

// What a server line becomes in the merged vCard and in the new base.
struct Slot {
  // Out and Base differ only after a conflict, where Base keeps the old agreed line while Out
  // keeps the server's.
  std::string Out, Base;
};

struct OutEntry {
  // Sorting key of the card's entries: the card's own index, p.L.size() plus the server line index
  // for server entries, and higher still for card additions.
  std::size_t Order;
  Entry E;
  bool LocalPref;  // stands where the card's key address stood
};

// The entries of one property on every side.
struct Prop {
  std::string Name;
  bool Single = false;
  // B and S are server-form base and server entries, BL the base's card half, L the card's current
  // entries.
  std::vector<Entry> B, BL, S, L;
  std::vector<std::size_t> Bi, Si;  // line indexes of B and S
  std::vector<OutEntry> Out;        // the card's merged entries
  // Holds an index into Out rather than a pointer, because Out grows while entries are still being
  // added.
  std::vector<std::pair<std::size_t, int>> BaseRef;      // position, index into Out
  std::vector<std::pair<std::size_t, Entry>> BaseOwn;    // position, an old base entry
};

// One base entry with its partners; null where a side has none.
struct Rec {
  const Entry *b = nullptr, *bl = nullptr, *s = nullptr, *l = nullptr;
  std::size_t bi = 0, si = 0, lOrder = 0;
  std::string id;
};

class Run {
 public:
  explicit Run(const MergeInput& in) : in_(in) {}
  MergeResult Go();

 private:
  void Collect();
  void Do(Prop& p);
  void Decide(Prop& p, const Rec& r);
  void Additions(Prop& p, const std::vector<int>& pairS, const std::vector<int>& pairL);
  void Finish(Prop& p);
  // Writes raw into both the output and the base slot, so an empty raw removes the line from both;
  // the slot index is returned as the base position.
  std::size_t Replace(std::size_t si, std::string raw) {
    slots_[si] = {raw, raw};
    touched_ = true;
    return si;
  }
  // The returned position is slots_.size() plus the tail index, which sorts after every server
  // line just as Assemble writes the tail after the slots. An empty out, such as a base-only line
  // kept by a conflict, leaves touched_ unset.
  std::size_t Append(std::string out, std::string base) {
    if (!out.empty()) touched_ = true;
    tail_.push_back({std::move(out), std::move(base)});
    return slots_.size() + tail_.size() - 1;
  }
  int AddOut(Prop& p, Entry e, std::size_t order, bool localPref) {
    p.Out.push_back({order, std::move(e), localPref});
    return int(p.Out.size()) - 1;
  }
  std::string Assemble(bool base) const;
  void Report();

  const MergeInput& in_;
  std::string serverText_;
  std::vector<ServerLine> sLines_, bLines_;
  std::vector<Entry> bl_, L_;
  std::vector<Prop> props_;
  std::vector<Slot> slots_, tail_;
  std::vector<Entry> merged_;
  std::vector<std::pair<std::size_t, Entry>> baseLocal_;
  bool touched_ = false;
  MergeResult r_;
};

void Run::Collect() {
  // The returned reference is used only until the next call, since push_back can move the elements
  // of props_.
  auto prop = [this](const std::string& name) -> Prop& {
    for (Prop& p : props_)
      if (p.Name == name) return p;
    props_.push_back(Prop{});
    props_.back().Name = name;
    props_.back().Single = KindOf(name, false) == Kind::Single;
    return props_.back();
  };
  for (const Entry& e : L_) prop(e.Name).L.push_back(e);
  for (std::size_t i = 0; i < sLines_.size(); ++i) {
    // Server-only lines never join a Prop and stay in their slots byte for byte.
    if (sLines_[i].K == Kind::ServerOnly) continue;
    Prop& p = prop(sLines_[i].E.Name);
    p.S.push_back(sLines_[i].E);
    p.Si.push_back(i);
  }
  for (std::size_t i = 0; i < bLines_.size(); ++i) {
    if (bLines_[i].K == Kind::ServerOnly) continue;
    Prop& p = prop(bLines_[i].E.Name);
    p.B.push_back(bLines_[i].E);
    p.Bi.push_back(i);
  }
  for (const Entry& e : bl_) prop(e.Name).BL.push_back(e);
}

void Run::Do(Prop& p) {
  // The base's two halves are written together, entry for entry; should
  // they ever disagree, the card's half is taken from the server's.
  if (!p.Single && p.B.size() != p.BL.size()) {
    p.BL.clear();
    std::size_t lost = 0;
    // The lost-character count is not needed when rebuilding the base half.
    for (const Entry& b : p.B) p.BL.push_back(ToLocal(b, lost));
  }
  // Each result holds, for each base entry, the index of its partner on that side or -1.
  const std::vector<int> pairS = PairEntries(p.B, p.S, p.Single);
  const std::vector<int> pairL = PairEntries(p.BL, p.L, p.Single);
  if (p.Single) {
    Rec r;
    r.b = p.B.empty() ? nullptr : &p.B[0];
    r.bl = p.BL.empty() ? nullptr : &p.BL[0];
    r.s = p.S.empty() ? nullptr : &p.S[0];
    r.l = p.L.empty() ? nullptr : &p.L[0];
    if (!r.b && !r.bl && !r.s && !r.l) return Finish(p);
    r.bi = p.B.empty() ? 0 : p.Bi[0];
    r.si = p.S.empty() ? 0 : p.Si[0];
    // Ids name the base entry, as in "TEL#2", so a pending conflict keeps its id between merges.
    r.id = p.Name + "#0";
    Decide(p, r);
    return Finish(p);
  }
  for (std::size_t i = 0; i < p.B.size(); ++i) {
    Rec r;
    r.b = &p.B[i];
    r.bi = p.Bi[i];
    r.bl = &p.BL[i];
    if (pairS[i] >= 0) r.s = &p.S[pairS[i]], r.si = p.Si[pairS[i]];
    if (pairL[i] >= 0) r.l = &p.L[pairL[i]], r.lOrder = std::size_t(pairL[i]);
    r.id = p.Name + "#" + std::to_string(i);
    Decide(p, r);
  }
  Additions(p, pairS, pairL);
  Finish(p);
}

void Run::Decide(Prop& p, const Rec& r) {
  bool sCh = KeyOf(r.b) != KeyOf(r.s);
  bool lCh = KeyOf(r.bl) != KeyOf(r.l);
  std::size_t lost = 0;
  if (sCh && lCh) {
    // Compares the server value in its CP932 form with the card, so both sides making the same
    // edit is no conflict.
    const std::string sAsLocal = r.s ? EntryKey(ToLocal(*r.s, lost)) : kNone;
    if (sAsLocal == KeyOf(r.l)) {
      sCh = lCh = false;  // the same change on both sides
    } else {
      const auto it = in_.Resolutions.find(r.id);
      const Choice c = it == in_.Resolutions.end() ? Choice::Leave : it->second;
      if (c == Choice::Local) {
        sCh = false;
      } else if (c == Choice::Server) {
        lCh = false;
      } else {
        // Each side keeps its value; the base keeps the old agreed entry.
        r_.Conflicts.push_back(Conflict{r.id, p.Name, Shown(r.l), Shown(r.s)});
        const std::string bRaw = r.b ? bLines_[r.bi].Raw : std::string();
        std::size_t pos = kEndPos;
        // Server output keeps the server's line while its base slot gets the old agreed line; when
        // the server deleted the entry, that old line is appended to the base only.
        if (r.s) slots_[r.si].Base = bRaw, pos = r.si;
        else if (r.b) pos = Append({}, bRaw);
        if (r.l) AddOut(p, *r.l, r.lOrder, r.l->Pref);
        if (r.bl) p.BaseOwn.push_back({pos, *r.bl});
        return;
      }
    }
  }
  // Keeps the key-address flag when the server's value replaces the card's.
  const bool pref = (r.l && r.l->Pref) || (r.bl && r.bl->Pref);
  if (!lCh && !sCh) {
    if (r.l) p.BaseRef.push_back({r.s ? r.si : kEndPos, AddOut(p, *r.l, r.lOrder, r.l->Pref)});
  } else if (sCh) {
    // The server deleted the entry, so it is dropped from the card and from the base.
    if (!r.s) return;
    lost = 0;
    Entry t = ToLocal(*r.s, lost);
    if (lost) r_.Lost.push_back({p.Name, lost}), r_.LostTotal += lost;
    p.BaseRef.push_back({r.si, AddOut(p, std::move(t), r.l ? r.lOrder : p.L.size() + r.si, pref)});
  } else if (r.l) {
    const Entry* tmpl = r.s ? r.s : r.b;
    // The server or base entry serves as the template for the rebuilt line.
    std::string raw = ToServerLine(*r.l, tmpl);
    const std::size_t pos = r.s ? Replace(r.si, raw) : Append(raw, raw);
    p.BaseRef.push_back({pos, AddOut(p, *r.l, r.lOrder, r.l->Pref)});
  } else if (r.s) {
    // The card deleted the entry, so the server line goes from both output and base.
    Replace(r.si, {});
  }
}

void Run::Additions(Prop& p, const std::vector<int>& pairS, const std::vector<int>& pairL) {
  std::vector<bool> sPaired(p.S.size()), lPaired(p.L.size());
  for (int j : pairS)
    if (j >= 0) sPaired[std::size_t(j)] = true;
  for (int j : pairL)
    if (j >= 0) lPaired[std::size_t(j)] = true;
  std::vector<int> sameAs(p.S.size(), -1);  // a server addition the card added too
  std::size_t lost = 0;
  // A card addition whose key equals that of an unpaired server entry after conversion is treated
  // as the same addition, so both sides adding it yields one entry.
  for (std::size_t j = 0; j < p.L.size(); ++j) {
    if (lPaired[j]) continue;
    const std::string k = EntryKey(p.L[j]);
    for (std::size_t s = 0; s < p.S.size(); ++s) {
      if (sPaired[s] || sameAs[s] >= 0 || EntryKey(ToLocal(p.S[s], lost)) != k) continue;
      sameAs[s] = int(j);
      lPaired[j] = true;
      break;
    }
  }
  for (std::size_t s = 0; s < p.S.size(); ++s) {
    if (sPaired[s]) continue;
    const std::size_t si = p.Si[s];
    if (sameAs[s] >= 0) {
      const Entry& l = p.L[std::size_t(sameAs[s])];
      // The card's copy is kept, with its own key flag, at the server line's position.
      p.BaseRef.push_back({si, AddOut(p, l, p.L.size() + si, l.Pref)});
      continue;
    }
    lost = 0;
    Entry t = ToLocal(p.S[s], lost);
    if (lost) r_.Lost.push_back({p.Name, lost}), r_.LostTotal += lost;
    p.BaseRef.push_back({si, AddOut(p, std::move(t), p.L.size() + si, false)});
  }
  for (std::size_t j = 0; j < p.L.size(); ++j) {
    if (lPaired[j]) continue;
    std::string raw = ToServerLine(p.L[j], nullptr);
    const std::size_t pos = Append(raw, raw);
    // Card additions sort after every server-based order, keeping their own relative order by j.
    p.BaseRef.push_back({pos, AddOut(p, p.L[j], p.L.size() + sLines_.size() + j, p.L[j].Pref)});
  }
}

// Orders the card's entries, picks its key address, and writes the card's
// half of the base in the order of the server's half.
void Run::Finish(Prop& p) {
  // The key is the first entry carrying the card's own flag; failing that, the Pref entry of
  // lowest Rank; failing both, the first entry. Exactly one entry ends with Pref set.
  if (p.Name == "EMAIL" && !p.Out.empty()) {
    std::size_t key = p.Out.size();
    for (std::size_t i = 0; i < p.Out.size() && key == p.Out.size(); ++i)
      if (p.Out[i].LocalPref) key = i;
    const bool local = key != p.Out.size();
    for (std::size_t i = 0; i < p.Out.size(); ++i)
      if (!local && p.Out[i].E.Pref && (key == p.Out.size() || p.Out[i].E.Rank < p.Out[key].E.Rank))
        key = i;
    if (key == p.Out.size()) key = 0;
    for (std::size_t i = 0; i < p.Out.size(); ++i) p.Out[i].E.Pref = i == key;
    p.Out[key].E.Types.clear();  // the card keeps no types for its key address
  }
  std::vector<std::pair<std::size_t, Entry>> base = p.BaseOwn;
  for (const auto& [pos, idx] : p.BaseRef) base.push_back({pos, p.Out[std::size_t(idx)].E});
  // A stable sort, so entries sharing a position keep conflict entries before the others and
  // kEndPos entries come last.
  std::stable_sort(base.begin(), base.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& b : base) baseLocal_.push_back(std::move(b));
  std::vector<std::size_t> order(p.Out.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&p](std::size_t a, std::size_t b) { return p.Out[a].Order < p.Out[b].Order; });
  for (std::size_t i : order) merged_.push_back(p.Out[i].E);
}

// The server's END line is held back and written after the tail, so appended lines stay inside the
// card; without one a standard END line is used.
std::string Run::Assemble(bool base) const {
  std::string out;
  std::string end = "END:VCARD\r\n";
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (sLines_[i].End) {
      end = sLines_[i].Raw;
      continue;
    }
    out += base ? slots_[i].Base : slots_[i].Out;
  }
  for (const Slot& t : tail_) out += base ? t.Base : t.Out;
  return out + end;
}

void Run::Report() {
  for (const ServerLine& s : sLines_) {
    const std::string& n = s.E.Name;
    std::string what;
    if (s.K == Kind::ServerOnly) {
      if (n != "BEGIN" && n != "END" && n != "VERSION" && n != "UID" && n != "PRODID" && n != "REV") what = n;
    } else {
      // PREF= is the card's key address, not a parameter it drops.
      std::string params;
      // Splits the parameters on ';' and drops PREF= ones, so "VALUE=uri;PREF=1" on TEL reports
      // "TEL;VALUE=uri".
      for (std::size_t a = 0; a < s.E.Params.size();) {
        std::size_t semi = s.E.Params.find(';', a);
        if (semi == std::string::npos) semi = s.E.Params.size();
        const std::string p = s.E.Params.substr(a, semi - a);
        if (p.rfind("PREF=", 0) != 0) params += ";" + p;
        a = semi + 1;
      }
      if (!params.empty()) what = n + params;
    }
    if (!what.empty() && std::find(r_.ServerOnly.begin(), r_.ServerOnly.end(), what) == r_.ServerOnly.end())
      r_.ServerOnly.push_back(what);
  }
}

bool HasName(const std::vector<Entry>& list, std::string_view name) {
  return std::any_of(list.begin(), list.end(), [name](const Entry& e) { return e.Name == name; });
}

MergeResult Run::Go() {
  std::string uid = in_.Local ? CardUid(*in_.Local) : std::string();
  const bool newOnServer = in_.Server.empty();
  // Neither side has a card: the result stays empty with Local null.
  if (newOnServer && !in_.Local) return std::move(r_);
  if (newOnServer && uid.empty()) uid = NewUid();
  // A card new to the server starts from an empty card with its UID.
  serverText_ = newOnServer ? "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + uid + "\r\nEND:VCARD\r\n" : in_.Server;
  sLines_ = ParseServerCard(serverText_);
  // An empty parse means the server text holds no card.
  if (sLines_.empty()) {
    // No card in what the server sent: nothing is merged, nothing changes.
    r_.Unreadable = true;
    return std::move(r_);
  }
  bLines_ = ParseServerCard(in_.Agreed.Server);
  bl_ = DecodeLocal(in_.Agreed.Local);
  if (in_.Local) L_ = LocalEntries(*in_.Local);
  slots_.reserve(sLines_.size());
  for (const ServerLine& s : sLines_) slots_.push_back({s.Raw, s.Raw});
  // A card new to the server always counts as changed, so it gets written.
  touched_ = newOnServer;
  Collect();
  for (Prop& p : props_) Do(p);
  if (newOnServer) {
    // 3.0 requires FN and N: the card's name, else its address.
    const std::string name = exch::CardName(*in_.Local);
    Entry fn{"FN", {}, {}, {name}, {}, false, true};
    if (!HasName(L_, "FN")) Append(ToServerLine(fn, nullptr), ToServerLine(fn, nullptr));
    Entry n{"N", {}, {}, {name, "", "", "", ""}, {}, false, true};
    if (!HasName(L_, "N")) Append(ToServerLine(n, nullptr), ToServerLine(n, nullptr));
  }
  // An untouched server text is returned as the exact input bytes.
  r_.Server = touched_ ? Assemble(false) : in_.Server;
  r_.ServerChanged = touched_;
  r_.Agreed.Server = Assemble(true);
  std::vector<Entry> agreedLocal;
  for (auto& b : baseLocal_) agreedLocal.push_back(std::move(b.second));
  r_.Agreed.Local = EncodeLocal(agreedLocal);
  r_.Local = store::NewCard();
  if (in_.Local) *r_.Local = *in_.Local;
  const bool uidMissing = CardUid(*r_.Local).empty();
  // The card counts as changed when there was none before or its encoded entries differ from the
  // merge.
  if (!in_.Local || EncodeLocal(merged_) != EncodeLocal(L_)) {
    ApplyLocalEntries(*r_.Local, merged_);
    r_.LocalChanged = true;
  }
  if (uidMissing) {
    if (!newOnServer)
      for (const ServerLine& s : sLines_)
        if (s.E.Name == "UID" && !s.E.Values.empty()) uid = s.E.Values[0];
    if (!uid.empty()) {
      SetCardUid(*r_.Local, uid);
      r_.LocalChanged = true;
    }
  }
  if (in_.Local) {
    r_.OldPref = in_.Local->PrefEmail;
    r_.NewPref = r_.Local->PrefEmail;
    r_.PrefChanged = r_.OldPref != r_.NewPref;
  }
  Report();
  return std::move(r_);
}

}  // namespace

// Each call builds a fresh Run, so no state carries over between merges.
MergeResult Merge(const MergeInput& in) { return Run(in).Go(); }

}  // namespace syncer
