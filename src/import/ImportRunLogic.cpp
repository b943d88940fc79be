// The frame every import run goes through (the group it fills, the entry of
// each card, the end of the run) and the check of what conversion lost.
#include <algorithm>
#include <string_view>

#include "bookwin/BookWindow.h"
#include "exchange/VcardMap.h"
#include "import/ImportFormLogic.h"
#include "import/ImportGroupNameLogic.h"
#include "platform/Sjis.h"

namespace imp {

// ---- the frame of every run ----

store::TreeNode* TImportForm::SelectedNode() const { return main_ ? main_->SelectedNode() : selected_; }

void TImportForm::Select(store::TreeNode* node) {
  if (main_)
    main_->SetSelectedNode(node);
  else
    selected_ = node;
}

void TImportForm::DeSelect() {
  if (main_)
    main_->DeSelectClick();
  else
    store::CheckAll(*book_, false);
}

store::TreeNode* TImportForm::OpenImportGroup(std::string name) {
  if (name.empty()) name = kNewImported;
  const std::string full = CleanGroupName(name);
  store::TreeNode* sel = SelectedNode();
  const int parent = sel ? sel->AbsIndex : -1;
  std::string given = full;
  if (!full.empty()) {
    // Shortened the same way every time, so that a long name named twice
    // finds its group; a suffix only when another name of this run holds
    // the shortened one below the same parent.
    const std::string at(reinterpret_cast<const char*>(&sel), sizeof sel);
    const std::string owner = sjis::Upper(full);
    const auto known = shortNames_.find(at + owner);
    if (known != shortNames_.end()) {
      given = known->second;
    } else {
      given = FitGroupName(full);
      for (int n = 2; given != full; ++n) {
        const auto held = nameOwners_.find(at + sjis::Upper(given));
        if (held == nameOwners_.end() || held->second == owner) break;
        given = FitGroupName(full, " (" + std::to_string(n) + ")");
      }
      shortNames_.emplace(at + owner, given);
      nameOwners_.emplace(at + sjis::Upper(given), owner);
    }
  }
  std::string key = given;
  int found = store::FindChildGroup(*book_, key, parent);
  if (found < 0 && !given.empty() && given.front() != '.') {
    found = store::AddGroup(*book_, given, parent);
    if (found >= 0) ++GroupsAdded;
  }
  if (found >= 0) Select(book_->Nodes.Node(found));
  sel = SelectedNode();
  // A top-level folder stays a folder: only groups carry a check.
  if (sel && sel->Level > 0) sel->ImageIndex = sel->SelectedIndex = store::kImgChecked;
  return sel;
}

bool TImportForm::BeginRun() {
  LossReport.clear();
  SkipReport.clear();
  lossText_.clear();
  Cancelled = false;
  CardsAdded = GroupsAdded = 0;
  runRoot_ = nullptr;
  tick_ = 0;
  shortNames_.clear();
  nameOwners_.clear();
  if (!book_ || book_->Nodes.Count() == 0) {
    // Nothing to hang "(New Imported)" on: say so rather than import
    // cards no group would hold.
    if (dialogs_)
      dialogs_->MessageBox("The group tree is empty: there is no folder to import into.", dlg::BoxType::Error,
                           {dlg::Button::Ok});
    OptionPnlEnabled = false;
    return false;
  }
  DeSelect();
  Select(book_->Nodes.Node(0));
  runRoot_ = OpenImportGroup("");
  return true;
}

void TImportForm::EndRun(bool ok) {
  if (ProgressDone) ProgressDone();
  OptionPnlEnabled = ok;
  if (!book_) return;
  if (main_) {
    if (runRoot_) {
      const std::string done =
          bookwin::CountText(static_cast<std::size_t>(CardsAdded), "card", "cards") + " imported into " + runRoot_->Caption;
      main_->ShowStatus(Cancelled ? "Import cancelled: " + done : ok ? done : "Import failed: " + done);
    } else if (!ok) {
      main_->ShowStatus("Import failed: " + (InFileName.empty() ? Folder : InFileName));
    }
  }
  store::RecalcMarks(*book_);
  if (main_) {
    if (GroupsAdded > 0) main_->TreeNodesAdded();
    main_->TblRedraw(-1);
  }
  ShowLossReport();
}

namespace {

template <class List>
void AppendList(List& to, List& from) {
  for (auto& e : from) to.push_back(std::move(e));
}

void AppendAll(store::TAddrRec& to, store::TAddrRec& from) {
  AppendList(to.Email, from.Email);
  AppendList(to.FN, from.FN);
  AppendList(to.N, from.N);
  AppendList(to.Note, from.Note);
  AppendList(to.URL, from.URL);
  AppendList(to.Key, from.Key);
  AppendList(to.Adr, from.Adr);
  AppendList(to.Tel, from.Tel);
  AppendList(to.BDay, from.BDay);
  AppendList(to.Other, from.Other);
}

// Text converted into CP932 marks its losses with 0x7F.
bool ConvertedText(Encoding e) { return e != Encoding::Cp932 && e != Encoding::Auto; }

}  // namespace

ReaderInput TImportForm::Input() const {
  ReaderInput in;
  in.Bytes = input_;
  in.Utf16 = inputUtf16_;
  in.Wanted = EncodingWanted;
  in.Folder = Folder;
  in.FileName = InFileName;
  in.Rows = &Rows;
  in.Detect = Detecting();
  in.Delimiter = DelimiterWanted;
  if (in.Detect) in.Layout = &Layout();
  return in;
}

const CsvLayout& TImportForm::Layout() const {
  // The bytes are read anew only when a file is chosen; their place, size
  // and the choices name the layout.
  std::string key = std::to_string(reinterpret_cast<std::uintptr_t>(input_.data())) + ":" +
                    std::to_string(input_.size()) + ":" + std::to_string(static_cast<int>(EncodingWanted)) + ":" +
                    std::to_string(DelimiterWanted) + (inputUtf16_ ? ":16" : "");
  if (key != layoutKey_) {
    ReadCsvLayout(input_, inputUtf16_, EncodingWanted, DelimiterWanted, layout_);
    layoutKey_ = std::move(key);
  }
  return layout_;
}

void TImportForm::Run(ImportReader& reader, bool fromFile) {
  if (!book_) return;
  runRoot_ = nullptr;
  LossReport.clear();
  SkipReport.clear();
  // The chosen file was read by FileChosen; a refusal is reported there.
  if (fromFile && !LoadInput(FileName)) {
    EndRun(false);
    return;
  }
  switch (reader.Open(Input())) {
    case OpenResult::Ready: break;
    case OpenResult::Refused:
      // Not this format at all: said so, and no group opened for it.
      if (dialogs_) dialogs_->MessageBox(reader.Problem(), dlg::BoxType::Error, {dlg::Button::Ok});
      EndRun(false);
      return;
    case OpenResult::Nothing: return;
    case OpenResult::NothingDone: EndRun(true); return;
  }
  EncodingChosen = reader.Chosen();
  delIsLoss_ = ConvertedText(EncodingChosen);
  if (!BeginRun()) return;
  store::TreeNode* root = SelectedNode();
  paths_.clear();
  bool ok = true;
  ImportItem item;
  while (reader.Next(item)) {
    // A folder's files are each read in their own encoding.
    EncodingChosen = reader.Chosen();
    delIsLoss_ = ConvertedText(EncodingChosen);
    Take(item, reader, root);
    if (item.Failed) ok = false;
    item.Clear();
    if (!Tick(reader)) break;
  }
  Select(root);
  EndRun(ok);
}

store::TreeNode* TImportForm::OpenPath(store::TreeNode* root, const GroupPath& path) {
  if (path.empty()) return root;
  // Length-prefixed names: no two paths share a key.
  std::string key;
  for (const std::string& name : path) {
    key += std::to_string(name.size());
    key += ':';
    key += name;
  }
  store::TreeNode*& node = paths_[key];
  if (!node) {
    Select(root);
    for (const std::string& name : path) OpenImportGroup(name);
    node = SelectedNode();
  }
  return node;
}

void TImportForm::Take(ImportItem& item, const ImportReader& reader, store::TreeNode* root) {
  if (!item.SkipReason.empty()) SkipReport.push_back(LossEntry{item.SkipName, item.SkipReason});
  if (item.Card && !item.Skipped.empty()) {
    Skip(*item.Card, item.Skipped.c_str());
    return;
  }
  if (item.Card && reader.NamesCards()) {
    store::TAddrRec& card = *item.Card;
    if (card.PrefEmail.empty()) {
      // The book is keyed by address: such a card cannot be held.
      Skip(card, "no e-mail address");
      return;
    }
    if (BadAddress(card)) {
      Skip(card, kControlInAddress);
      return;
    }
    // The losses are listed here with the card's name, so that Add finds
    // none left.
    const std::vector<std::string> lost = ScrubLoss(card);
    const std::string name = exch::CardName(card);
    const std::string label = name == card.PrefEmail ? name : name + " <" + card.PrefEmail + ">";
    for (const std::string& f : lost) LossReport.push_back(LossEntry{label, f});
  }
  targets_.clear();
  for (const GroupPath& path : item.Groups) {
    store::TGrpList* g = OpenPath(root, path)->Group;
    if (std::find(targets_.begin(), targets_.end(), g) == targets_.end()) targets_.push_back(g);
  }
  if (!item.Card) {
    if (item.GroupNick && !targets_.empty()) {
      targets_.front()->NickName = *item.GroupNick;
      targets_.front()->Modified = true;
    }
    if (!item.Error.empty() && dialogs_) dialogs_->MessageBox(item.Error, dlg::BoxType::Error, {dlg::Button::Ok});
    return;
  }
  if (targets_.empty()) targets_.push_back(root->Group);
  store::TAddrRec* in = Add(std::move(item.Card), targets_.front());
  if (!in) return;
  for (std::size_t i = 1; i < targets_.size(); ++i) book_->AddExisting(in, targets_[i], true);
  if (item.Later) {
    // Added as they are to the card the book holds: it may be one the
    // card was merged into.
    AppendAll(*in, *item.Later);
    NoteLoss(*in);
  }
}

bool TImportForm::Tick(const ImportReader& r) {
  if (!Progress || (++tick_ % r.TickEvery()) != 0) return true;
  if (Progress(r.Done(), r.Total())) return true;
  Cancelled = true;
  return false;
}

store::TAddrRec* TImportForm::Add(store::CardPtr card, store::TGrpList* group) {
  if (!card) return nullptr;
  // Before ScrubLoss, which turns line breaks into spaces.
  if (BadAddress(*card)) {
    Skip(*card, kControlInAddress);
    return nullptr;
  }
  const std::vector<std::string> lost = ScrubLoss(*card);
  const std::size_t before = book_->Count();
  store::TAddrRec* in = book_->AddCard(std::move(card), group, true);
  if (book_->Count() > before) ++CardsAdded;
  if (in && !lost.empty())
    for (const std::string& f : lost) LossReport.push_back(LossEntry{in->PrefEmail, f});
  return in;
}

namespace {

bool ControlByte(std::string_view s, bool delIsLoss) {
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    // Trail bytes are 0x40 and above: no character hides one of these.
    if (c < 0x20 || (c == 0x7F && !delIsLoss)) return true;
  }
  return false;
}

}  // namespace

bool TImportForm::BadAddress(const store::TAddrRec& card) const {
  if (ControlByte(card.PrefEmail, delIsLoss_)) return true;
  for (const store::TCardRec& e : card.Email)
    for (std::string_view v : e.Values)
      if (ControlByte(v, delIsLoss_)) return true;
  return false;
}

void TImportForm::Skip(const store::TAddrRec& card, const char* reason) {
  std::string name = exch::CardName(card);
  // The list is shown in a box: no control byte, no loss marker in it.
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  SkipReport.push_back(LossEntry{name.empty() ? "(no name)" : name, reason});
}

void TImportForm::NoteLoss(const store::TAddrRec& card) {
  // Only the entries added to a card already in the book can hold markers.
  auto& c = const_cast<store::TAddrRec&>(card);
  for (const std::string& f : ScrubLoss(c)) LossReport.push_back(LossEntry{c.PrefEmail, f});
}

void TImportForm::ShowLossReport() {
  lossText_.clear();
  if (LossReport.empty() && SkipReport.empty()) return;
  constexpr std::size_t kShown = 40;
  auto list = [this](const std::vector<LossEntry>& entries) {
    for (std::size_t i = 0; i < entries.size() && i < kShown; ++i)
      lossText_ += "\r\n" + entries[i].Card + " : " + entries[i].Field;
    if (entries.size() > kShown) lossText_ += "\r\n... and " + std::to_string(entries.size() - kShown) + " more";
  };
  if (!SkipReport.empty()) {
    lossText_ = "Some cards could not be imported:";
    list(SkipReport);
  }
  if (!LossReport.empty()) {
    if (!lossText_.empty()) lossText_ += "\r\n\r\n";
    lossText_ += "Some characters cannot be held in Shift-JIS and were replaced by \"?\":";
    list(LossReport);
  }
  if (dialogs_) dialogs_->MessageBox(lossText_, dlg::BoxType::Warning, {dlg::Button::Ok});
}

// ---- loss markers ----

namespace {

bool Scrub(store::TValues& values) {
  bool hit = false;
  for (std::string_view v : values)
    if (v.find(kLostChar) != std::string_view::npos) hit = true;
  if (!hit) return false;
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::string v(values[i]);
    std::replace(v.begin(), v.end(), kLostChar, '?');
    values.Set(i, v);
  }
  return true;
}

bool Scrub(std::string& s) {
  if (s.find(kLostChar) == std::string::npos) return false;
  std::replace(s.begin(), s.end(), kLostChar, '?');
  return true;
}

void Note(std::vector<std::string>& out, const std::string& label) {
  if (std::find(out.begin(), out.end(), label) == out.end()) out.push_back(label);
}

// A line break (CR LF, CR or LF) becomes one space.
bool FlattenLines(std::string& s) {
  if (s.find_first_of("\r\n") == std::string::npos) return false;
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
    out.push_back(s[i] == '\r' || s[i] == '\n' ? ' ' : s[i]);
  }
  s.swap(out);
  return true;
}

void FlattenLines(store::TValues& values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::string v(values[i]);
    if (FlattenLines(v)) values.Set(i, v);
  }
}

// ';' separates the components of N and ADR in the address file, which
// knows no escape: one inside a component would shift every later component
// (the street into the region) on the next load. It becomes ','.
void KeepComponents(store::TvCard& list) {
  for (store::TCardRec& e : list)
    for (std::size_t i = 0; i < e.Values.size(); ++i)
      if (e.Values[i].find(';') != std::string_view::npos) {
        std::string v(e.Values[i]);
        std::replace(v.begin(), v.end(), ';', ',');
        e.Values.Set(i, v);
      }
}

// The address file holds one line per property; only the note keeps its
// line breaks (it is written encoded). A break in any other field, from a
// quoted CSV field or a decoded vCard value, would split the line on saving
// and lose the rest of it, or start a property of its own, on the next load.
void KeepOneLine(store::TAddrRec& card) {
  KeepComponents(card.N);
  KeepComponents(card.Adr);
  FlattenLines(card.PrefEmail);
  FlattenLines(card.NickName);
  store::TvCard* const lists[] = {&card.Email, &card.FN, &card.N,   &card.URL,
                                  &card.Key,   &card.Adr, &card.Tel, &card.BDay};
  for (store::TvCard* list : lists)
    for (store::TCardRec& e : *list) {
      FlattenLines(e.Params);
      FlattenLines(e.Values);
    }
  for (store::TCardRec& e : card.Note) FlattenLines(e.Params);
  for (store::TOtherRec& e : card.Other) {
    FlattenLines(e.Name);
    FlattenLines(e.Params);
    FlattenLines(e.Values);
  }
}

}  // namespace

std::vector<std::string> ScrubLoss(store::TAddrRec& card) {
  KeepOneLine(card);
  std::vector<std::string> out;
  if (Scrub(card.PrefEmail)) Note(out, "EMAIL");
  if (Scrub(card.NickName)) Note(out, "NICKNAME");
  const std::pair<store::TvCard*, const char*> lists[] = {
      {&card.Email, "EMAIL"}, {&card.FN, "FN"},   {&card.N, "N"},     {&card.Note, "NOTE"},
      {&card.URL, "URL"},     {&card.Key, "KEY"}, {&card.Adr, "ADR"}, {&card.Tel, "TEL"},
      {&card.BDay, "BDAY"}};
  for (const auto& [list, label] : lists)
    for (store::TCardRec& e : *list)
      if (Scrub(e.Values)) Note(out, label);
  for (store::TOtherRec& e : card.Other)
    if (Scrub(e.Values)) Note(out, e.Name);
  return out;
}

}  // namespace imp
