/*
 * Keeps three views of the same nodes in step: storage_ owns them, the sibling vectors give the
 * shape, and order_ lists them in tree order, with each node's AbsIndex as its place there.
 * byName_ finds a child by its parent and upper-cased caption. Adding a leaf splices it into
 * order_ and renumbers only the nodes after it, while sorting and removal rebuild order_ through
 * Renumber. A sibling list's sorted flag is cleared by Add and Rename and set by SortByCaption, so
 * AddSorted sorts only when it has to.
 */
#include "store/GroupTree.h"

#include <algorithm>
#include <unordered_set>

#include "platform/Collate.h"
#include "platform/Sjis.h"
#include "store/Group.h"

namespace store {

bool TreeNode::IsLastChild() const {
  return Parent && !Parent->Children.empty() && Parent->Children.back() == this;
}

TreeNode* GroupTree::Node(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return order_[static_cast<std::size_t>(index)];
}

namespace {

std::string NameKey(const TreeNode* parent, std::string_view caption) {
  // The parent pointer's bytes lead the key, so equal captions under different parents never share
  // an entry, and nullptr gives the top level its own prefix.
  std::string key(reinterpret_cast<const char*>(&parent), sizeof parent);
  key += sjis::Upper(caption);
  return key;
}

bool CaptionLess(const TreeNode* a, const TreeNode* b) { return a->SortKey < b->SortKey; }

// A stable sort over the keys the nodes keep, so sorting again does not
// collate every caption again.
void SortByCaption(std::vector<TreeNode*>& nodes, bool& sorted) {
  // Already ordered lists skip the sort, and the stable sort keeps equal captions in the order
  // they were added.
  if (!std::is_sorted(nodes.begin(), nodes.end(), CaptionLess))
    std::stable_sort(nodes.begin(), nodes.end(), CaptionLess);
  sorted = true;
}

}  // namespace

std::vector<TreeNode*>& GroupTree::Siblings(TreeNode* parent) { return parent ? parent->Children : roots_; }

bool& GroupTree::SortedFlag(TreeNode* parent) { return parent ? parent->ChildrenSorted : rootsSorted_; }

TreeNode* GroupTree::Attach(TreeNode* parent, std::string caption, std::string key, TGrpList* group,
                            std::size_t at) {
  auto node = std::make_unique<TreeNode>();
  node->Caption = std::move(caption);
  node->SortKey = std::move(key);
  node->Parent = parent;
  node->Level = parent ? parent->Level + 1 : 0;
  node->Group = group;
  if (!parent) node->ImageIndex = node->SelectedIndex = kImgFolder;
  TreeNode* raw = node.get();
  storage_.push_back(std::move(node));
  auto& siblings = Siblings(parent);
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), raw);
  if (group) group->Node = raw;
  byName_.emplace(NameKey(parent, raw->Caption), raw);
  Place(raw, at);
  return raw;
}

TreeNode* GroupTree::Add(TreeNode* parent, std::string caption, TGrpList* group) {
  // Appending may break caption order.
  SortedFlag(parent) = false;
  std::string key = plat::CollateKey(caption);
  return Attach(parent, std::move(caption), std::move(key), group, Siblings(parent).size());
}

TreeNode* GroupTree::AddSorted(TreeNode* parent, std::string caption, TGrpList* group) {
  auto& siblings = Siblings(parent);
  bool& sorted = SortedFlag(parent);
  if (!sorted) {
    SortByCaption(siblings, sorted);
    Renumber();
  }
  std::string key = plat::CollateKey(caption);
  // Equal keys stay before the new node: with siblings A, B, B, C, a new B lands at index 3.
  const auto to = std::upper_bound(siblings.begin(), siblings.end(), key,
                                   [](const std::string& k, const TreeNode* n) { return k < n->SortKey; });
  return Attach(parent, std::move(caption), std::move(key), group, static_cast<std::size_t>(to - siblings.begin()));
}

void GroupTree::Place(TreeNode* node, std::size_t at) {
  const auto& siblings = Siblings(node->Parent);
  // With no earlier sibling the node directly follows its parent, or goes at 0 at the top level.
  // Otherwise it follows the deepest last descendant of the previous sibling, which ends that
  // sibling's subtree. For example, with the parent at 4, the previous sibling at 5 and its child
  // at 6, the node goes to 7, and every index from 7 on is set again.
  std::size_t pos = node->Parent ? static_cast<std::size_t>(node->Parent->AbsIndex) + 1 : 0;
  if (at > 0) {
    const TreeNode* last = siblings[at - 1];
    while (!last->Children.empty()) last = last->Children.back();
    pos = static_cast<std::size_t>(last->AbsIndex) + 1;
  }
  order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(pos), node);
  for (std::size_t i = pos; i < order_.size(); ++i) order_[i]->AbsIndex = static_cast<int>(i);
}

TreeNode* GroupTree::FindChild(const TreeNode* parent, std::string_view caption) const {
  TreeNode* first = nullptr;
  const auto [from, to] = byName_.equal_range(NameKey(parent, caption));
  // Several siblings may share a key. The one earliest in tree order is returned.
  for (auto it = from; it != to; ++it)
    if (!first || it->second->AbsIndex < first->AbsIndex) first = it->second;
  return first;
}

void GroupTree::Unindex(const TreeNode* node) {
  const auto [from, to] = byName_.equal_range(NameKey(node->Parent, node->Caption));
  // Only this node's entry goes, so a sibling with the same name can still be found.
  for (auto it = from; it != to; ++it)
    if (it->second == node) {
      byName_.erase(it);
      return;
    }
}

void GroupTree::Rename(TreeNode* node, std::string caption) {
  Unindex(node);
  node->Caption = std::move(caption);
  node->SortKey = plat::CollateKey(node->Caption);
  byName_.emplace(NameKey(node->Parent, node->Caption), node);
  // order_ is left as it was, and the node keeps its place until a sort.
  SortedFlag(node->Parent) = false;
}

void GroupTree::Remove(TreeNode* node) {
  if (!node) return;
  auto& siblings = Siblings(node->Parent);
  siblings.erase(std::remove(siblings.begin(), siblings.end(), node), siblings.end());
  std::vector<TreeNode*> doomed{node};
  // An index loop is used because doomed grows while it is walked, and a range-for would be
  // invalidated by push_back.
  for (std::size_t i = 0; i < doomed.size(); ++i)
    for (TreeNode* c : doomed[i]->Children) doomed.push_back(c);
  for (TreeNode* d : doomed) {
    // A group whose Node is some other node keeps it.
    if (d->Group && d->Group->Node == d) d->Group->Node = nullptr;
    Unindex(d);
  }
  // The set keeps the erase linear instead of searching doomed once per stored node.
  const std::unordered_set<const TreeNode*> gone(doomed.begin(), doomed.end());
  storage_.erase(std::remove_if(storage_.begin(), storage_.end(),
                                [&](const std::unique_ptr<TreeNode>& n) { return gone.count(n.get()) != 0; }),
                 storage_.end());
  Renumber();
}

void GroupTree::SortChildren(TreeNode* parent) {
  SortByCaption(Siblings(parent), SortedFlag(parent));
  Renumber();
}

void GroupTree::SortAll() {
  SortByCaption(roots_, rootsSorted_);
  for (auto& n : storage_) SortByCaption(n->Children, n->ChildrenSorted);
  Renumber();
}

int GroupTree::MaxLevel() const {
  int m = 0;
  for (TreeNode* n : order_) m = std::max(m, n->Level);
  return m;
}

void GroupTree::Clear() {
  // Groups are unhooked before their nodes are freed, so no Node pointer dangles.
  for (auto& n : storage_)
    if (n->Group && n->Group->Node == n.get()) n->Group->Node = nullptr;
  storage_.clear();
  roots_.clear();
  rootsSorted_ = false;
  order_.clear();
  byName_.clear();
}

void GroupTree::Renumber() {
  order_.clear();
  order_.reserve(storage_.size());
  // Roots and children are pushed reversed, so each node is popped before its subtrees, and those
  // come in order.
  std::vector<TreeNode*> stack(roots_.rbegin(), roots_.rend());
  while (!stack.empty()) {
    TreeNode* n = stack.back();
    stack.pop_back();
    n->AbsIndex = static_cast<int>(order_.size());
    order_.push_back(n);
    for (auto it = n->Children.rbegin(); it != n->Children.rend(); ++it) stack.push_back(*it);
  }
}

}  // namespace store
