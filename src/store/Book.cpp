// The book's groups: making, renaming and removing them, finding one by
// name, the marks their check states give the cards, and their tree text.
// The card index is in CardIndex.cpp, loading in Load.cpp.
#include "store/Book.h"

#include "platform/Sjis.h"

namespace store {

TGrpList* TAllList::NewGroup(std::string path) {
  const UseCardMemory inBook(&arena_);
  auto g = std::make_unique<TGrpList>();
  g->Path = std::move(path);
  paths_.insert(g->Path);
  groups_.push_back(std::move(g));
  return groups_.back().get();
}

void TAllList::SetGroupPath(TGrpList& group, std::string path) {
  paths_.erase(group.Path);
  group.Path = std::move(path);
  paths_.insert(group.Path);
}

void TAllList::RemoveGroup(const TGrpList* group) {
  if (SingleGroup == group) SingleGroup = nullptr;
  if (CurGroup == group) CurGroup = nullptr;
  for (auto it = groups_.begin(); it != groups_.end(); ++it) {
    if (it->get() != group) continue;
    paths_.erase((*it)->Path);
    groups_.erase(it);
    return;
  }
}

dlg::Button TAllList::Message(const std::string& text, dlg::BoxType type, const dlg::Buttons& buttons) const {
  if (!Dialogs) return buttons.empty() ? dlg::Button::Ok : buttons.front();
  return Dialogs->MessageBox(text, type, buttons);
}

bool StripBadChars(std::string& text) {
  static constexpr std::string_view kBad = "\"*,/:;<>?\\|";
  bool clean = true;
  std::size_t i = 0;
  while (i < text.size()) {
    if (sjis::IsLead(text[i])) {
      i += 2;
    } else if (kBad.find(text[i]) != std::string_view::npos) {
      text.erase(i, 1);
      clean = false;
    } else {
      ++i;
    }
  }
  // "." and ".." name the folder itself or its parent: never a group.
  if (text == "." || text == "..") {
    text.clear();
    clean = false;
  }
  return clean;
}

int FindChildGroup(TAllList& book, std::string& name, int parent) {
  StripBadChars(name);
  if (name.empty()) return -1;
  const TreeNode* p = book.Nodes.Node(parent);
  if (!p && parent != -1) return -1;
  const TreeNode* n = book.Nodes.FindChild(p, name);
  return n ? n->AbsIndex : -1;
}

int AddGroup(TAllList& book, const std::string& name, int parent) {
  if (name.empty()) return -1;
  TreeNode* p = book.Nodes.Node(parent);
  if (p && p->Level + 1 >= kMaxLevels) return -1;
  const std::string base = p ? p->Group->Path : book.Root;
  TGrpList* g = book.NewGroup(base + name + "/");
  TreeNode* n = book.Nodes.AddSorted(p, name, g);
  if (!p) book.Nodes.SortAll();
  return n->AbsIndex;
}

void RecalcMarks(TAllList& book) {
  for (TAddrRec* c : book.Cards()) c->Mark = 0;
  int checked = 0;
  TGrpList* last = nullptr;
  for (TreeNode* n : book.Nodes.InOrder()) {
    if (n->ImageIndex != kImgChecked || !n->Group) continue;
    for (TAddrRec* c : n->Group->Cards()) c->Mark = 1;
    ++checked;
    last = n->Group;
  }
  book.SingleGroup = checked == 1 ? last : nullptr;
}

void CheckAll(TAllList& book, bool check) {
  for (TAddrRec* c : book.Cards()) c->Mark = 1;
  for (TreeNode* n : book.Nodes.InOrder()) {
    if (n->Level == 0) continue;
    if (check) {
      n->ImageIndex = n->SelectedIndex = kImgChecked;
    } else {
      n->ImageIndex = n->SelectedIndex = kImgUnchecked;
      if (n->Group)
        for (TAddrRec* c : n->Group->Cards()) c->Mark = 0;
    }
  }
  book.SingleGroup = nullptr;
}

std::string GroupDisplayPath(const TGrpList& group) {
  std::string path;
  for (const TreeNode* n = group.Node; n; n = n->Parent) {
    path.insert(0, n->Caption);
    if (n->Level >= 2) path.insert(0, "\\");
  }
  return path;
}

std::string GroupTreeText(const TGrpList& group, int width, bool rootLines) {
  if (width == 0) return "+-";
  const TreeNode* node = group.Node;
  if (!node) return "";
  std::string text;
  if (node->HasChildren()) {
    text = "+-";
    width = 0;
  }
  if (node->Level == 0) {
    if (rootLines) text.insert(0, "|-");
  } else {
    text.insert(0, node->IsLastChild() ? "*-" : "|-");
  }
  for (const TreeNode* a = node->Parent; a; a = a->Parent) {
    if (a->Level == 0) {
      if (rootLines) text.insert(0, "| ");
    } else {
      text.insert(0, a->IsLastChild() ? "  " : "| ");
    }
  }
  while (static_cast<int>(text.size()) < width) text += "--";
  return text;
}

}  // namespace store
