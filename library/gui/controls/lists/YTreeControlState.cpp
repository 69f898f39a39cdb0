// The tree control's description (the tree from "item" elements), the names its stored state uses,
// its help and the nodes' serials.
#include <algorithm>
#include <atomic>
#include <climits>

#include "core/settings/YXMLItem.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/lists/YTreeControl.h"

YTreeNodeSerial::YTreeNodeSerial() noexcept {
  // Nodes may be made on any thread (a listing read ahead); numbers never repeat.
  static std::atomic<uint64_t> next{1};
  // Relaxed order is enough: fetch_add alone gives each caller a different number, and no other
  // data is published through the counter. The first serial is 1.
  value_ = next.fetch_add(1, std::memory_order_relaxed);
}

namespace ytree_detail {

const YString& ItemName() {
  // Built on first use, so it does not depend on the initialisation order of other files' globals,
  // and the returned reference stays valid between calls.
  static const YString kItem(YString::FromStaticText("item"));
  return kItem;
}

// The name is matched without regard to case. INT32_MAX is a range no name exceeds, so whole names
// are compared and not just a prefix.
bool IsItem(const YXMLItem& element) { return element.GetName().CompareRangeNoCase(0, ItemName(), 0, INT32_MAX) == 0; }

const TreeKeys& Keys() {
  static const TreeKeys keys;
  return keys;
}

bool IsTreeKey(int32_t key) noexcept {
  return key == 13 || key == 32 || (key >= 33 && key <= 36) || key == 38 || key == 40;
}

}  // namespace ytree_detail

namespace {

using ytree_detail::IsItem;
using ytree_detail::ItemName;
using ytree_detail::Keys;
using ytree_detail::TreeKeys;

// One described node's own keys; true when it is marked selected.
bool ReadNodeKeys(YTreeNode& node, YXMLItem& element) {
  node.GetCaption().ReadProperties(element);
  const TreeKeys& k = Keys();
  // HasAttribute() also picks the attribute that the following GetAttribute() reads, so each pair
  // must stay together with no other lookup between them. An absent attribute leaves the node's
  // value untouched, and the mask drops bits that do not belong to the check state.
  if (element.HasAttribute(k.check)) node.SetCheck(element.GetAttribute().ToInt32() & YTreeNode::kCheckMask);
  if (element.HasAttribute(k.hasCheckBox)) node.SetHasCheckBox(element.GetAttribute().ToBool());
  if (element.HasAttribute(k.enabled)) node.SetEnabled(element.GetAttribute().ToBool());
  if (element.HasAttribute(k.open)) node.SetOpen(element.GetAttribute().ToBool());
  return element.HasAttribute(k.selected) && element.GetAttribute().ToInt32() != 0;
}

}  // namespace

// ---- description ----

void ReadTreeControlProperties(YListControl& control, YXMLItem& element, uint8_t& treeFlags) {
  // The qualified call runs the list control's own version without virtual dispatch, so an
  // override that calls this function is not entered again.
  control.YListControl::ReadProperties(element);
  if (element.HasAttribute(Keys().showRoot)) {
    const bool on = element.GetAttribute().ToBool();
    treeFlags = on ? static_cast<uint8_t>(treeFlags | YTreeControl::kShowRoot)
                   : static_cast<uint8_t>(treeFlags & ~YTreeControl::kShowRoot);
  }
}

void YTreeControl::ReadDescription(YXMLItem& element) {
  // The order matters: the root must exist before ReadNode() fills it, and Actualise() must follow
  // before the selected node can be scrolled into view.
  ReadProperties(element);
  NewRoot();
  treeFlags_ |= kOwnsNodes;
  YXMLItem* first = element.GetFirstSubitem();
  while (first != nullptr && !IsItem(*first)) first = first->GetNext();
  // Without any "item" element an empty one stands in, so the tree is a bare root with its default
  // values. With several at the top level only the first is read, as the root.
  YXMLItem none(ItemName());
  YTreeNode* selected = ReadNode(*root_, first != nullptr ? *first : none);
  Actualise();
  if (selected != nullptr && selected != current_) {
    current_ = selected;
    EnsureNodeVisible(selected);
    InvalidateSelf();
  }
  const TreeKeys& k = Keys();
  // This works on the nodes, so it comes after they have been read.
  if (element.HasAttribute(k.checkBoxes)) SetItemChecks(element.GetAttribute().ToBool());
  if (element.HasAttribute(k.showRoot)) {
    const bool on = element.GetAttribute().ToBool();
    treeFlags_ = on ? static_cast<uint8_t>(treeFlags_ | kShowRoot) : static_cast<uint8_t>(treeFlags_ & ~kShowRoot);
  }
  if (element.HasAttribute(k.open)) {
    // Applied after the nodes' own "open" values and therefore overrides them for the tree;
    // without the attribute each node keeps what it read. The rows then have to be built again.
    SetOpenAll(root_, element.GetAttribute().ToBool(), false);
    if (root_ != nullptr) Actualise();
  }
}

// Returns the last node in document order marked selected below the given one, else the node
// itself if it is marked, else null. With the root, A and B all marked, and B after A, the result
// is B.
YTreeNode* YTreeControl::ReadNode(YTreeNode& node, YXMLItem& element) {
  // Document order with a stack of its own, so that no nesting of a description exhausts the stack:
  // the children of a node are appended in order and then visited first to last.
  struct Step {
    YTreeNode* node;
    YXMLItem* element;
  };
  std::vector<Step> pending{{&node, &element}};
  YTreeNode* lastBelow = nullptr;
  bool itself = false;
  while (!pending.empty()) {
    // Taken as a copy, because the push_back() calls below may move the vector's storage.
    const Step step = pending.back();
    pending.pop_back();
    if (ReadNodeKeys(*step.node, *step.element)) {
      if (step.node == &node)
        itself = true;
      else
        lastBelow = step.node;
    }
    const size_t mark = pending.size();
    for (YXMLItem* child = step.element->GetFirstSubitem(); child != nullptr; child = child->GetNext()) {
      if (!IsItem(*child)) continue;
      YTreeNode& added = step.node->AppendChild(std::make_unique<YTreeNode>());
      pending.push_back({&added, child});
    }
    // The vector is popped from its end, so only the children just added, from mark on, are
    // reversed: 1, 2, 3 becomes 3, 2, 1 and child 1 is visited next, with its whole subtree before
    // child 2.
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(mark), pending.end());
  }
  return lastBelow != nullptr ? lastBelow : itself ? &node : nullptr;
}

// ---- help ----

void GetTreeControlHelp(YControl& control, YXMLItem& item) {
  control.YControl::GetHelp(item);
  item.SetAttribute(Keys().controlName, YVariant(YString("Tree-control")));
  // Each text becomes a "controlitem" element of its own, in the order of the calls below.
  const auto line = [&item](const char* text) { item.AppendSubitem(YString("controlitem")).SetValue(YVariant(YString(text))); };
  line("<control>Left mouse button</control> selects an item. If you click on a check-box, the item will be "
       "checked/unchecked.");
  line("<control>Mouse-wheel</control>, <control>Up</control> and <control>Down</control> arrow keys, "
       "<control>Page Up</control> and <control> Page Down</control> move the selection.");
  line("<control>Enter</control> opens/closes the selected item.");
  line("<control>Space</control> checks or unchecks the selected item.");
  line("<control>Home</control> key selects the topmost item, <control>End</control> selects the last one.");
}
