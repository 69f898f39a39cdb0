// The tree's nodes and the control's model: the root, the rows built from the open nodes, the
// current node, scrolling a node into view, checking and opening.
#include "gui/controls/lists/YTreeControl.h"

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

YTreeControl::YTreeControl(YControl* parent, const YString& name) : YListControl(parent, name) {
  SetRequestedItemHeight(GetLayoutStyle().GetMetric(kMetricDefaultTreeItemHeight));
  SetControlType(kControlType);
  GetScrollBar().Changed.AddCallback(this, &YTreeControl::OnScrolled);
}

YTreeControl::~YTreeControl() {
  // No callback may reach the nodes while they go.
  DisconnectAll();
  rows_.clear();
  current_ = pending_ = nullptr;
  DeleteOwnedTree();
}

void YTreeControl::DeleteOwnedTree() noexcept {
  if ((treeFlags_ & kOwnsNodes) != 0) delete root_;
  root_ = nullptr;
}

void YTreeControl::OnScrolled(const YControlArgs&) { InvalidateSelf(); }

void YTreeControl::PostChange() { ListChanged.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, this, 0}); }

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

YTreeNode* YTreeControl::GetRowNode(int32_t row) const noexcept {
  return row >= 0 && row < GetRowCount() ? rows_[static_cast<size_t>(row)] : nullptr;
}

int32_t YTreeControl::FindRow(const YTreeNode* node) const noexcept {
  if (node == nullptr) return -1;
  const auto it = std::find(rows_.begin(), rows_.end(), node);
  return it == rows_.end() ? -1 : static_cast<int32_t>(it - rows_.begin());
}

int32_t YTreeControl::RowDepth(const YTreeNode& node) const noexcept {
  return root_ != nullptr ? node.GetDepth() - root_->GetDepth() : node.GetDepth();
}

void YTreeControl::Actualise() {
  UpdateItemHeight();
  rows_.clear();
  bool keptCurrent = false;
  if (root_ != nullptr) {
    // Depth first through the open nodes. A hidden root starts the walk without a row of its own.
    const bool showRoot = ShowsRoot();
    for (YTreeNode* node = showRoot ? root_ : root_->GetFirstChild(); node != nullptr;
         node = YTreeNode::NextInTree(node, root_, true)) {
      rows_.push_back(node);
      if (node == current_) keptCurrent = true;
    }
  }
  if (!keptCurrent) current_ = rows_.empty() ? nullptr : rows_.front();

  // The range before any scrolling, so that the pending node is scrolled to within the new rows.
  const int64_t height = GetItemHeight();
  const int64_t total = std::min<int64_t>(static_cast<int64_t>(rows_.size()) * std::max<int64_t>(height, 0), INT32_MAX);
  const int64_t page = std::clamp<int64_t>(int64_t{Content().bottom} - Content().top + 1, 0, INT32_MAX);
  YScrollBar& bar = GetScrollBar();
  bar.SetRange(0, static_cast<int32_t>(total - 1), bar.GetScrollPosition(), static_cast<int32_t>(page), false);

  // Cleared before it is used: making it visible may rebuild the rows, which must not find it again.
  // It comes after the current node, as the later request of the two.
  YTreeNode* pending = pending_;
  pending_ = nullptr;
  if (!(keptCurrent && HasFlag(YControlFlag::AppearanceTouched))) EnsureNodeVisible(current_);
  if (pending != nullptr && ReachesNode(pending)) EnsureNodeVisible(pending);
  InvalidateSelf();
}

void YTreeControl::UpdateAppearance() {
  YControl::UpdateAppearance();
  Actualise();
}

void YTreeControl::OpenAncestors(YTreeNode& node) noexcept {
  for (YTreeNode* p = node.GetParent(); p != nullptr; p = p->GetParent()) p->SetOpen(true);
}

void YTreeControl::ScrollToRow(int32_t row) {
  const int64_t height = GetItemHeight();
  const int64_t top = int64_t{row} * height;
  const auto pixel = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  GetScrollBar().EnsureVisible(pixel(top), pixel(top + height), true);
  InvalidateSelf();
}

bool YTreeControl::IsLaidOut() const noexcept {
  // Before its first appearance update the control's content has no height, so no scroll would last.
  return GetItemHeight() >= 1 && HasFlag(YControlFlag::Realized);
}

bool YTreeControl::IsInTree(const YTreeNode* node) const noexcept {
  return node != nullptr && root_ != nullptr && (node == root_ || root_->IsAncestorOf(node));
}

bool YTreeControl::ReachesNode(const YTreeNode* node) const noexcept {
  if (node == nullptr || root_ == nullptr) return false;
  if (FindRow(node) >= 0) return true;
  for (const YTreeNode* n = root_; n != nullptr; n = YTreeNode::NextInTree(n, root_))
    if (n == node) return true;
  return false;
}

void YTreeControl::EnsureNodeVisible(YTreeNode* node) {
  // A node of another tree is never remembered: its owner may delete it before the rows are built.
  if (!IsInTree(node)) return;
  if (!IsLaidOut()) {
    // The first rows built with a height scroll to it.
    pending_ = node;
    return;
  }
  int32_t row = FindRow(node);
  if (row < 0) {
    // One rebuild at most: a node outside the tree (or a hidden root) has no row even then.
    OpenAncestors(*node);
    Actualise();
    row = FindRow(node);
    if (row < 0 || !IsLaidOut()) return;
  }
  ScrollToRow(row);
}

void YTreeControl::ScrollRowIntoView(int32_t row) {
  if (rows_.empty()) return;
  row = std::clamp(row, 0, GetRowCount() - 1);
  if (!IsLaidOut()) {
    pending_ = rows_[static_cast<size_t>(row)];
    return;
  }
  ScrollToRow(row);
}

void YTreeControl::SelectRow(int32_t row, bool notify) {
  YTreeNode* node = GetRowNode(row);
  if (node == nullptr || node == current_) return;
  current_ = node;
  EnsureNodeVisible(node);
  InvalidateSelf();
  if (notify) PostChange();
}

void YTreeControl::SelectNode(YTreeNode* node, bool notify) {
  if (!IsInTree(node)) return;
  if (FindRow(node) < 0) {
    OpenAncestors(*node);
    Actualise();
  }
  SelectRow(FindRow(node), notify);
}

void YTreeControl::InvalidateRow(int32_t row) {
  if (row < 0) return;
  const int64_t top = int64_t{Content().top} + int64_t{row} * GetItemHeight() - GetScrollBar().GetScrollPosition();
  const auto pixel = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  YRect rect{Content().left, pixel(top), Content().right, pixel(top + GetItemHeight() - 1)};
  InvalidateRect(rect);
}

void YTreeControl::ToggleCheck(YTreeNode* node) {
  if (node == nullptr || !node->IsEnabled()) return;
  node->SetCheck(node->GetCheck() == 0 ? 1 : 0);
  InvalidateRow(FindRow(node));
  NodeChecked.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, this, 0, node});
}

void YTreeControl::ToggleOpen(YTreeNode* node) {
  if (node == nullptr || !node->HasChildren()) return;
  if (node->IsOpen()) {
    if (node->IsAncestorOf(current_)) current_ = node;
    node->SetOpen(false);
  } else {
    node->SetOpen(true);
    // The last child first, then the node: as many children as fit come into view below it.
    EnsureNodeVisible(node->GetLastChild());
    EnsureNodeVisible(node);
  }
  Actualise();
  NodeOpened.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, this, 0, node});
  PostChange();
}

void YTreeControl::SetOpenAll(YTreeNode* node, bool open, bool rebuild) {
  YTreeNode* top = node != nullptr ? node : root_;
  if (top != nullptr) {
    if (open) {
      for (YTreeNode* n = YTreeNode::NextInTree(top, top); n != nullptr; n = YTreeNode::NextInTree(n, top))
        n->SetOpen(true);
    } else {
      // Only the direct children: deeper nodes keep their flags and show as they were once reopened.
      for (YTreeNode* c = top->GetFirstChild(); c != nullptr; c = c->GetNextSibling()) c->SetOpen(false);
    }
    for (YTreeNode* p = top->GetParent(); p != nullptr; p = p->GetParent()) p->SetOpen(open);
  }
  if (rebuild) Actualise();
}

void YTreeControl::ClearNodeStates(YTreeNode* node) noexcept {
  for (YTreeNode* n = node; n != nullptr; n = YTreeNode::NextInTree(n, node)) {
    n->SetCheck(0);
    n->SetOpen(false);
  }
}

void YTreeControl::GetMinimumContentSize(YSize& minimum, YSize& preferred) {
  GetTreeMinimumContentSize(*this, minimum, preferred);
}

void GetTreeMinimumContentSize(YListControl& control, YSize& minimum, YSize& preferred) {
  control.UpdateItemHeight();
  const int64_t height = int64_t{control.GetMinimumVisibleRows()} * control.GetItemHeight();
  minimum = {0, static_cast<int32_t>(std::clamp<int64_t>(height, 0, INT32_MAX))};
  preferred = minimum;
}
