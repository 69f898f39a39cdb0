// The preset folder items, their list operations, and the tree control instantiated over them.
#include "gui/controls/lists/YPresetFolderTree.h"
#include "gui/controls/lists/YTreeControlBaseImpl.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "model/presets/YPresetManager.h"
#include "model/presets/YPresetTreeNames.h"

// ---- items ----

std::atomic<int64_t> YPresetTreeItem::live_{0};

// Every constructor adds one to live_ and the destructor takes one off, so the count is exact only
// while each new constructor does the same. Relaxed order is enough because the counter guards no
// other data.
YPresetTreeItem::YPresetTreeItem() noexcept { live_.fetch_add(1, std::memory_order_relaxed); }

YPresetTreeItem::YPresetTreeItem(const YString& name) : name_(name) {
  live_.fetch_add(1, std::memory_order_relaxed);
}

// The children go first, so each of them takes itself off live_ before this item does.
YPresetTreeItem::~YPresetTreeItem() {
  ClearTreeItemChildren(*this);
  live_.fetch_sub(1, std::memory_order_relaxed);
}

// The checked way to a child; ChildAt in the header indexes the same vector without a check.
YPresetTreeItem& YPresetTreeItem::GetChild(int32_t index) const {
  if (index < 0 || index >= GetChildCount()) throw YException(YString(), YString("Index out of range."), 0);
  return *children_[static_cast<size_t>(index)];
}

YPresetTreeItem& YPresetTreeItem::AppendChild(std::unique_ptr<YPresetTreeItem>&& child) {
  bool refused = child == nullptr || child->parent_ != nullptr || child.get() == this;
  // Only an item with children can be an ancestor of this one: a leaf is checked at once, so that
  // building a deep chain stays linear.
  if (!refused && child->HasChildren())
    for (const YPresetTreeItem* p = parent_; !refused && p != nullptr; p = p->parent_) refused = p == child.get();
  // All checks come before the first change, so a refused child still belongs to the caller and
  // both trees stay as they were.
  if (refused)
    throw YException(YString("YPresetTreeItem::AppendChild"),
                     YString("The item cannot become a child here."), kErrorInvalidArgument);
  children_.push_back(child.get());  // may throw: the child stays with the caller
  // From here the raw pointer in children_ is the owner. Releasing only after push_back has
  // succeeded means the item never has two owners and never none.
  YPresetTreeItem* item = child.release();
  item->parent_ = this;
  item->previous_ = children_.size() > 1 ? children_[children_.size() - 2] : nullptr;
  item->next_ = nullptr;
  if (item->previous_ != nullptr) item->previous_->next_ = item;
  item->depth_ = depth_ + 1;
  // The appended item may bring a subtree numbered from its own old root. Under a parent of depth
  // 2 the item becomes 3, so its children have to become 4.
  item->RenumberSubtree();
  return *item;
}

YPresetTreeItem& YPresetTreeItem::AppendChild(const YString& name) {
  return AppendChild(std::make_unique<YPresetTreeItem>(name));
}

// The child leaves the vector and the sibling chain before it is deleted, so no remaining sibling
// points at freed memory. Depths need no update, since the siblings stay on their level.
bool YPresetTreeItem::DeleteAt(int32_t index) noexcept {
  if (index < 0 || index >= GetChildCount()) return false;
  YPresetTreeItem* child = children_[static_cast<size_t>(index)];
  children_.erase(children_.begin() + index);
  RelinkChildren();
  child->parent_ = child->next_ = child->previous_ = nullptr;
  delete child;
  return true;
}

// The caption made from the name is built on each call and not stored, so a later SetName shows
// without further work.
YCaptionRef YPresetTreeItem::GetCaption() const {
  if (!caption_.IsNull()) return caption_;
  return YCaptionRef(name_, kTextAlignVCenter);
}

// Rebuilds next_ and previous_ from the order in children_, which is the authority. Parents and
// depths are left alone, so it suits reordering and removal but not the adoption of a new child.
void YPresetTreeItem::RelinkChildren() noexcept {
  YPresetTreeItem* previous = nullptr;
  for (YPresetTreeItem* child : children_) {
    child->previous_ = previous;
    child->next_ = nullptr;
    if (previous != nullptr) previous->next_ = child;
    previous = child;
  }
}

void YPresetTreeItem::RenumberSubtree() noexcept {
  // Walks the links, so any depth is safe.
  for (YPresetTreeItem* item = GetFirstChild(); item != nullptr;
       item = YTreeControlBase<YPresetTreeItem>::NextInTree(item, this)) {
    // Reads the parent's depth, so the walk has to reach a parent before its children; the depth
    // of the starting item must already be right.
    item->depth_ = item->parent_->depth_ + 1;
  }
}

void SortTreeItemsByName(YPresetTreeItem& item) noexcept {
  for (YPresetTreeItem* node = &item; node != nullptr;
       node = YTreeControlBase<YPresetTreeItem>::NextInTree(node, &item)) {
    // stable_sort sorts in place when it cannot have a buffer, so this cannot fail.
    std::stable_sort(node->children_.begin(), node->children_.end(),
                     [](const YPresetTreeItem* a, const YPresetTreeItem* b) noexcept {
                       return a->name_.CompareRangeNoCase(0, b->name_, 0, INT32_MAX) < 0;
                     });
    // The walk steps along the sibling links, so they must match the sorted vector before
    // NextInTree is called for this node.
    node->RelinkChildren();
  }
}

void ClearTreeItemChildren(YPresetTreeItem& item) noexcept {
  // Depth first through the links, without recursion: each item is emptied from its back after its
  // children were reversed once, which deletes the subtree without memory of its own.
  std::reverse(item.children_.begin(), item.children_.end());
  // With children A and B the vector becomes B, A, so A is taken from the back and deleted first,
  // then B. The walk goes down by children_ and up by parent_ only, because the sibling links may
  // already name deleted items.
  YPresetTreeItem* node = &item;
  for (;;) {
    if (!node->children_.empty()) {
      YPresetTreeItem* child = node->children_.back();
      node->children_.pop_back();
      std::reverse(child->children_.begin(), child->children_.end());
      node = child;
      continue;
    }
    // An empty vector at the starting item means that the whole subtree is gone; item itself is
    // never deleted here.
    if (node == &item) break;
    YPresetTreeItem* parent = node->parent_;
    node->parent_ = nullptr;
    // The destructor calls ClearTreeItemChildren again, but with no children left that call ends
    // at once, so the nesting never gets deeper than one level.
    delete node;  // childless by now
    node = parent;
  }
  std::vector<YPresetTreeItem*>().swap(item.children_);  // the storage freed too
}

// Flags, folder element and place in the tree are kept; only the caption, the name and the items
// below go.
void ClearTreeItems(YPresetTreeItem& item) noexcept {
  ClearTreeItemChildren(item);
  item.caption_ = YCaptionRef();
  item.name_ = YString();
}

// ---- the control ----

template class YTreeControlBase<YPresetTreeItem>;

YPresetFolderTree::YPresetFolderTree(YControl* parent, const YString& name)
    : YTreeControlBase<YPresetTreeItem>(parent, name) {}

YPresetFolderTree::~YPresetFolderTree() = default;

// A new item has no parent, so SetRoot cannot refuse it after release() has given up the pointer.
YPresetTreeItem& YPresetFolderTree::NewRoot() {
  YPresetTreeItem* root = std::make_unique<YPresetTreeItem>().release();
  SetRoot(root);
  return *root;
}

void YPresetFolderTree::SetRoot(YPresetTreeItem* item) {
  // Without this return, setting the same root again would delete an owned tree and then install
  // the freed pointer.
  if (item == root_) return;
  if (item != nullptr && item->GetParent() != nullptr)
    throw YException(YString("YPresetFolderTree::SetRoot"),
                     YString("The tree's root cannot be another item's child."), kErrorInvalidArgument);
  // The rows and the two remembered items point into the old tree, so they are dropped before it
  // is deleted.
  rows_.clear();
  current_ = pending_ = nullptr;
  DeleteOwnedTree();
  root_ = item;
  // While the window is hidden the rows stay empty, and a later Actualise has to fill them.
  if (GetWindow()->HasFlag(YControlFlag::WindowShown)) {
    Actualise();
    InvalidateSelf();
  }
}

YCaptionRef YPresetFolderTree::GetNodeCaption(YPresetTreeItem& item) { return item.GetCaption(); }

// ---- the presets window's folders ----

namespace {

// Compares whole names without case, so a folder that merely starts with "Randomizer" is not
// matched.
bool IsRandomizerFolder(const YString& name) {
  static const YString randomizer("Randomizer");
  static const YString randomizerMulti("Randomizer Multi");
  return name.CompareRangeNoCase(0, randomizer, 0, INT32_MAX) == 0 ||
         name.CompareRangeNoCase(0, randomizerMulti, 0, INT32_MAX) == 0;
}

}  // namespace

const YString& YPresetFolderTree::PresetDragKind() {
  static const YString kind("preset");
  return kind;
}

// Children are added to those item already has, but a failure clears all of them, the earlier ones
// too. The items keep plain pointers to the XML elements, so the elements must outlive their use
// through GetFolderElement.
void YPresetFolderTree::BuildFolderItems(YPresetTreeItem& item, YXMLItem& folder) {
  // Read once, so a change of the setting during the build cannot filter one part of the tree and
  // not another.
  const bool extended = ExtendedPresetTools.load(std::memory_order_relaxed);
  // A work list instead of recursion: a deep file cannot exhaust the stack.
  std::vector<std::pair<YPresetTreeItem*, YXMLItem*>> work{{&item, &folder}};
  try {
    while (!work.empty()) {
      // The pair is copied out, so pop_back and the later growth of work do not affect node and
      // element.
      auto [node, element] = work.back();
      work.pop_back();
      node->SetFolderElement(element);
      for (YXMLItem* child = element->GetFirstSubitem(); child != nullptr; child = child->GetNext()) {
        if (!preset_tree::IsFolder(*child)) continue;
        const YString name = child->GetRequiredAttribute(preset_tree::FolderNameKey()).ToString();
        // A skipped folder is never put on the work list, which leaves out everything below it as
        // well.
        if (!extended && IsRandomizerFolder(name)) continue;
        YPresetTreeItem& made = node->AppendChild(name);
        // 0x34 is kEnabled (0x04), kOpen (0x10) and kHasCheckBox (0x20) together, so unlike a
        // default item the folder starts open.
        made.SetFlags(kFolderItemFlags);
        work.emplace_back(&made, child);
      }
      // Sorts this one level once all its children are there. Only pointers change places, so the
      // item pointers waiting in work stay valid.
      std::stable_sort(node->children_.begin(), node->children_.end(),
                       [](const YPresetTreeItem* a, const YPresetTreeItem* b) noexcept {
                         return a->name_.CompareRangeNoCase(0, b->name_, 0, INT32_MAX) < 0;
                       });
      node->RelinkChildren();
    }
  } catch (...) {
    ClearTreeItemChildren(item);
    throw;
  }
}

int32_t YPresetFolderTree::RowAtCursor(int64_t position) const noexcept {
  const int32_t height = GetItemHeight();
  if (rows_.empty() || height <= 0) return -1;
  // Narrowing the upper half to int32_t brings the sign back: a y of -5 was packed as 0xFFFFFFFB
  // and is read as -5 again.
  const int64_t y = static_cast<int32_t>(static_cast<uint64_t>(position) >> 32);
  // With rows 20 high, content top 10 and scroll position 45, y 30 gives (30 - 10 + 45) / 20 = 3,
  // the fourth row.
  const int64_t row = (y - Content().top + GetScrollBar().GetScrollPosition()) / height;
  return row >= 0 && row < GetRowCount() ? static_cast<int32_t>(row) : -1;
}

bool YPresetFolderTree::AcceptDrag(const YString& kind, void*, int64_t position) {
  if (kind.CompareRangeNoCase(0, PresetDragKind(), 0, INT32_MAX) != 0) return false;
  const int32_t row = RowAtCursor(position);
  if (row < 0) return false;
  YPresetTreeItem* node = rows_[static_cast<size_t>(row)];
  // Drag-over can repeat for the same row; scrolling and repainting happen only when the row
  // changes. A position outside the rows returned earlier and leaves the last current row as it
  // is.
  if (node != current_) {
    current_ = node;
    EnsureNodeVisible(node);
    InvalidateSelf();
  }
  return true;
}

// The target is told even when no row was hit, with null as the folder, although the result is
// then false. The kind is not checked here; AcceptDrop does that before calling.
bool YPresetFolderTree::Drop(const YString&, void*, int64_t position) {
  const int32_t row = RowAtCursor(position);
  YPresetTreeItem* node = row >= 0 ? rows_[static_cast<size_t>(row)] : nullptr;
  if (dropTarget_ != nullptr) dropTarget_->MovePresetToFolder(node);
  return node != nullptr;
}

// A node that is not in this tree is ignored without an error; null clears the current node.
void YPresetFolderTree::SetCurrentNode(YPresetTreeItem* node) {
  if (node == current_ || (node != nullptr && !IsInTree(node))) return;
  current_ = node;
  EnsureNodeVisible(node);
  InvalidateSelf();
}

// The dragged data string serves as the drag kind. Asking is not free of effects: AcceptDrag moves
// the current row under the cursor.
bool YPresetFolderTree::CanAcceptDrop(YControl* source, const YString& data, YPoint point) {
  return AcceptDrag(data, source, PackCursor(point));
}

bool YPresetFolderTree::AcceptDrop(YControl* source, const YString& data, YPoint point) {
  // Only what the drag-over took reaches a drop.
  if (data.CompareRangeNoCase(0, PresetDragKind(), 0, INT32_MAX) != 0) return false;
  return Drop(data, source, PackCursor(point));
}
