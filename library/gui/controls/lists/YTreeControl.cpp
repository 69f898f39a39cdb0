// The tree's nodes and the control over them (its rows, painting, input and state are the tree
// control template's, instantiated here for YTreeNode).
#include "gui/controls/lists/YTreeControl.h"
#include "gui/controls/lists/YTreeControlBaseImpl.h"

#include <algorithm>
#include <climits>

#include "core/system/YException.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/lists/YScrollBar.h"
#include "gui/style/YStyle.h"

// ---- nodes ----

YTreeNode::YTreeNode() { caption_.Edit(); }

YTreeNode::YTreeNode(const YString& text) : caption_(text, kTextAlignVCenter) {}

YTreeNode::~YTreeNode() {
  // Depth first through the links, without recursion or memory of its own, so that no depth or
  // width of tree can exhaust the stack or fail: each node reversed once is emptied from its back,
  // which takes its children in order.
  ReleaseValue();
  std::reverse(children_.begin(), children_.end());
  YTreeNode* node = this;
  for (;;) {
    if (!node->children_.empty()) {
      YTreeNode* child = node->children_.back();
      node->children_.pop_back();
      child->ReleaseValue();
      child->caption_ = YCaptionRef();
      std::reverse(child->children_.begin(), child->children_.end());
      node = child;
      continue;
    }
    if (node == this) break;
    YTreeNode* parent = node->parent_;
    delete node;  // childless by now
    node = parent;
  }
}

YTreeNode* YTreeNode::NextInTree(const YTreeNode* node, const YTreeNode* top, bool openOnly) noexcept {
  if (node == nullptr) return nullptr;
  if (!node->children_.empty() && (!openOnly || node->IsOpen())) return node->children_.front();
  for (; node != top && node != nullptr; node = node->parent_)
    if (node->next_ != nullptr) return node->next_;
  return nullptr;
}

YTreeNode& YTreeNode::GetChild(int32_t index) const {
  if (index < 0 || index >= GetChildCount()) throw YException(YString(), YString("Index out of range."), 0);
  return *children_[static_cast<size_t>(index)];
}

bool YTreeNode::IsAncestorOf(const YTreeNode* node) const noexcept {
  for (const YTreeNode* p = node != nullptr ? node->parent_ : nullptr; p != nullptr; p = p->parent_)
    if (p == this) return true;
  return false;
}

YTreeNode& YTreeNode::AppendChild(std::unique_ptr<YTreeNode>&& child) {
  if (child == nullptr) throw YException(YString("YTreeNode::AppendChild"), YString("No node to append."), kErrorInvalidArgument);
  if (child->parent_ != nullptr)
    throw YException(YString("YTreeNode::AppendChild"), YString("The node belongs to another parent."), kErrorInvalidArgument);
  // Only a node with children can lie above this one; a leaf is checked in constant time.
  if (child.get() == this || (child->HasChildren() && child->IsAncestorOf(this)))
    throw YException(YString("YTreeNode::AppendChild"), YString("A node cannot be appended below itself."), kErrorInvalidArgument);
  children_.reserve(children_.size() + 1);  // the only throw comes before anything is linked
  YTreeNode* node = child.release();
  node->parent_ = this;
  node->previous_ = children_.empty() ? nullptr : children_.back();
  if (node->previous_ != nullptr) node->previous_->next_ = node;
  node->next_ = nullptr;
  children_.push_back(node);
  // A subtree built apart takes its depths from its new place.
  node->depth_ = depth_ + 1;
  node->RenumberSubtree();
  return *node;
}

void YTreeNode::RenumberSubtree() noexcept {
  for (YTreeNode* n = NextInTree(this, this); n != nullptr; n = NextInTree(n, this)) n->depth_ = n->parent_->depth_ + 1;
}

std::unique_ptr<YTreeNode> YTreeNode::DetachChild(int32_t index) {
  YTreeNode& child = GetChild(index);
  children_.erase(children_.begin() + index);
  if (child.previous_ != nullptr) child.previous_->next_ = child.next_;
  if (child.next_ != nullptr) child.next_->previous_ = child.previous_;
  child.parent_ = child.next_ = child.previous_ = nullptr;
  child.depth_ = 0;
  child.RenumberSubtree();
  return std::unique_ptr<YTreeNode>(&child);
}

YTreeNode& YTreeNode::AppendChild(const YString& text) { return AppendChild(std::make_unique<YTreeNode>(text)); }

void YTreeNode::DeleteChildren() noexcept {
  std::vector<YTreeNode*> children;
  children.swap(children_);
  for (YTreeNode* child : children) {
    child->parent_ = child->next_ = child->previous_ = nullptr;
    delete child;
  }
}

void YTreeNode::ReleaseValue() noexcept {
  if (valueKind_ == kOwnedValue && deleter_ != nullptr && value_ != nullptr) deleter_(value_);
  valueKind_ = 0;
  value_ = nullptr;
  deleter_ = nullptr;
}

void YTreeNode::SetValue(int32_t kind, void* object) noexcept {
  ReleaseValue();
  // An owned kind needs a deleter that only SetOwnedValue knows: a bare pointer stays the owner's.
  valueKind_ = kind;
  value_ = object;
}

// ---- the control ----

template class YTreeControlBase<YTreeNode>;

YTreeControl::YTreeControl(YControl* parent, const YString& name) : YTreeControlBase<YTreeNode>(parent, name) {}

YTreeControl::~YTreeControl() = default;

YTreeNode& YTreeControl::NewRoot() {
  // Held by the control from here on (without kOwnsNodes the owner deletes it after SetRoot).
  YTreeNode* root = std::make_unique<YTreeNode>().release();
  SetRoot(root);
  return *root;
}

void YTreeControl::SetRoot(YTreeNode* node) {
  if (node == root_) return;
  if (node != nullptr && node->GetParent() != nullptr)
    throw YException(YString("YTreeControl::SetRoot"), YString("The tree's root cannot be another node's child."),
                     kErrorInvalidArgument);
  // The rows and both remembered nodes point into the old tree, which may be gone after this.
  rows_.clear();
  current_ = pending_ = nullptr;
  DeleteOwnedTree();
  root_ = node;
  if (GetWindow()->HasFlag(YControlFlag::WindowShown)) {
    Actualise();
    InvalidateSelf();
  }
}

YCaptionRef YTreeControl::GetNodeCaption(YTreeNode& node) { return node.GetCaption(); }

void GetTreeMinimumContentSize(YListControl& control, YSize& minimum, YSize& preferred) {
  control.UpdateItemHeight();
  const int64_t height = int64_t{control.GetMinimumVisibleRows()} * control.GetItemHeight();
  minimum = {0, static_cast<int32_t>(std::clamp<int64_t>(height, 0, INT32_MAX))};
  preferred = minimum;
}
