// The group tree: one node per group folder, in tree order, with the
// caption, level and image index the tree view shows.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace store {

struct TGrpList;

// Image index of a tree node: its check state.
enum NodeImage : int { kImgUnchecked = 0, kImgChecked = 1, kImgFolder = 2 };

// Folders nested deeper than this are neither loaded nor made: the mail
// client's own paths end far sooner, and a chain of thousands of folders (or
// a loop the identity check cannot see) must not make the tree or the
// settings keys, which repeat every caption above a group, grow without bound.
inline constexpr int kMaxLevels = 100;

struct TreeNode {
  std::string Caption;             // the folder's name (CP932); changed through GroupTree::Rename
  int Level = 0;                   // 0 for top-level folders
  TreeNode* Parent = nullptr;
  std::vector<TreeNode*> Children;  // ordered
  int ImageIndex = kImgUnchecked;
  int SelectedIndex = kImgUnchecked;
  bool Expanded = false;
  TGrpList* Group = nullptr;
  int AbsIndex = -1;  // position in tree order, kept current by the tree
  // Caption's collation key, made once when the caption is set: sorting
  // siblings after every added group must not collate them all again.
  std::string SortKey;
  bool ChildrenSorted = false;  // Children are in caption order (kept by the tree)

  bool IsLastChild() const;
  bool HasChildren() const { return !Children.empty(); }
};

// The ordered group tree. Nodes are numbered in tree order (a node, then its
// children's subtrees in order); routines take and return those indexes.
class GroupTree {
 public:
  int Count() const { return static_cast<int>(order_.size()); }
  TreeNode* Node(int index) const;  // nullptr when out of range
  const std::vector<TreeNode*>& InOrder() const { return order_; }
  const std::vector<TreeNode*>& Roots() const { return roots_; }

  // Appends a node as the last child of parent (nullptr: last top-level node).
  TreeNode* Add(TreeNode* parent, std::string caption, TGrpList* group);
  // Adds a node among its siblings in caption order, after any equal caption;
  // siblings not yet in order are sorted first.
  TreeNode* AddSorted(TreeNode* parent, std::string caption, TGrpList* group);
  // The first child of parent (nullptr: the top level) whose caption equals
  // caption ignoring single-byte case; nullptr if none.
  TreeNode* FindChild(const TreeNode* parent, std::string_view caption) const;
  void Rename(TreeNode* node, std::string caption);
  // Removes a node with its subtree (the groups stay with the book).
  void Remove(TreeNode* node);
  // Sorts the children of one node (nullptr: the top level) or of every node.
  void SortChildren(TreeNode* parent);
  void SortAll();
  int MaxLevel() const;
  void Clear();

 private:
  void Renumber();
  // Puts a new leaf, already at index at of its siblings, into tree order.
  void Place(TreeNode* node, std::size_t at);
  TreeNode* Attach(TreeNode* parent, std::string caption, std::string key, TGrpList* group, std::size_t at);
  std::vector<TreeNode*>& Siblings(TreeNode* parent);
  bool& SortedFlag(TreeNode* parent);
  void Unindex(const TreeNode* node);

  std::vector<std::unique_ptr<TreeNode>> storage_;
  std::vector<TreeNode*> roots_;
  bool rootsSorted_ = false;
  std::vector<TreeNode*> order_;
  // Parent and upper-cased caption to node: finding a group by name (an
  // import does it for every line) must not walk thousands of siblings.
  std::unordered_multimap<std::string, TreeNode*> byName_;
};

}  // namespace store
