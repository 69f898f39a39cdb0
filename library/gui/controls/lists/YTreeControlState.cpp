// The tree control's description (the tree from "item" elements), its saved state (the selected
// path, the open and checked nodes by caption text) and its help.
#include <algorithm>
#include <climits>

#include "core/settings/YXMLItem.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/lists/YTreeControl.h"

namespace {

const YString& ItemName() {
  static const YString kItem(YString::FromStaticText("item"));
  return kItem;
}

bool IsItem(const YXMLItem& element) { return element.GetName().CompareRangeNoCase(0, ItemName(), 0, INT32_MAX) == 0; }

struct TreeKeys {
  YHashedName showRoot{YString::FromStaticText("showroot")};
  YHashedName checkBoxes{YString::FromStaticText("checkboxes")};
  YHashedName open{YString::FromStaticText("open")};
  YHashedName check{YString::FromStaticText("check")};
  YHashedName hasCheckBox{YString::FromStaticText("hascheckbox")};
  YHashedName enabled{YString::FromStaticText("enabled")};
  YHashedName selected{YString::FromStaticText("selected")};
  YHashedName id{YString::FromStaticText("id")};
  YHashedName controlName{YString::FromStaticText("controlname")};
};

const TreeKeys& Keys() {
  static const TreeKeys keys;
  return keys;
}

// One described node's own keys; true when it is marked selected.
bool ReadNodeKeys(YTreeNode& node, YXMLItem& element) {
  node.GetCaption().ReadProperties(element);
  const TreeKeys& k = Keys();
  if (element.HasAttribute(k.check)) node.SetCheck(element.GetAttribute().ToInt32() & YTreeNode::kCheckMask);
  if (element.HasAttribute(k.hasCheckBox)) node.SetHasCheckBox(element.GetAttribute().ToBool());
  if (element.HasAttribute(k.enabled)) node.SetEnabled(element.GetAttribute().ToBool());
  if (element.HasAttribute(k.open)) node.SetOpen(element.GetAttribute().ToBool());
  return element.HasAttribute(k.selected) && element.GetAttribute().ToInt32() != 0;
}

}  // namespace

// ---- description ----

void ReadTreeControlProperties(YListControl& control, YXMLItem& element, uint8_t& treeFlags) {
  control.YListControl::ReadProperties(element);
  if (element.HasAttribute(Keys().showRoot)) {
    const bool on = element.GetAttribute().ToBool();
    treeFlags = on ? static_cast<uint8_t>(treeFlags | YTreeControl::kShowRoot)
                   : static_cast<uint8_t>(treeFlags & ~YTreeControl::kShowRoot);
  }
}

void YTreeControl::ReadProperties(YXMLItem& element) { ReadTreeControlProperties(*this, element, treeFlags_); }

void YTreeControl::ReadDescription(YXMLItem& element) {
  ReadProperties(element);
  NewRoot();
  treeFlags_ |= kOwnsNodes;
  YXMLItem* first = element.GetFirstSubitem();
  while (first != nullptr && !IsItem(*first)) first = first->GetNext();
  YXMLItem none(ItemName());
  YTreeNode* selected = ReadNode(*root_, first != nullptr ? *first : none);
  Actualise();
  if (selected != nullptr && selected != current_) {
    current_ = selected;
    EnsureNodeVisible(selected);
    InvalidateSelf();
  }
  const TreeKeys& k = Keys();
  if (element.HasAttribute(k.checkBoxes)) SetItemChecks(element.GetAttribute().ToBool());
  if (element.HasAttribute(k.showRoot)) {
    const bool on = element.GetAttribute().ToBool();
    treeFlags_ = on ? static_cast<uint8_t>(treeFlags_ | kShowRoot) : static_cast<uint8_t>(treeFlags_ & ~kShowRoot);
  }
  if (element.HasAttribute(k.open)) {
    SetOpenAll(root_, element.GetAttribute().ToBool(), false);
    if (root_ != nullptr) Actualise();
  }
}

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
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(mark), pending.end());
  }
  return lastBelow != nullptr ? lastBelow : itself ? &node : nullptr;
}

// ---- state ----

bool YTreeControl::SaveState(YXMLItem& item) {
  item.Clear();
  const bool stored = YControl::SaveState(item);
  const bool path = SaveSelectedPath(current_, item, YString::FromStaticText("selected"));
  if (root_ != nullptr) {
    // A hidden root is never closed by the user; saved open, its first level always comes back.
    if (!ShowsRoot()) root_->SetOpen(true);
    SaveNode(*root_, item);
  }
  return stored || path;
}

bool YTreeControl::SaveSelectedPath(YTreeNode* node, YXMLItem& element, const YString& name) {
  if (node == nullptr) return false;
  std::vector<YString> texts;
  for (const YTreeNode* n = node; n != nullptr && n != root_; n = n->GetParent()) {
    YString text = n->GetText();
    if (!text.IsEmpty()) texts.push_back(std::move(text));
  }
  YXMLItem& path = element.AppendSubitem(name);
  for (auto it = texts.rbegin(); it != texts.rend(); ++it)
    path.AppendSubitem(ItemName()).SetAttribute(Keys().id, YVariant(*it));
  return true;
}

bool YTreeControl::SaveNode(YTreeNode& node, YXMLItem& element) {
  const TreeKeys& k = Keys();
  bool wrote = false;
  if (HasItemChecks() && node.GetCheck() != 0) {
    // Any checked state comes back as checked.
    element.SetAttribute(k.check, YVariant(int8_t{1}));
    wrote = true;
  }
  if (node.IsOpen()) {
    element.SetAttribute(k.open, YVariant(int8_t{1}));
    wrote = true;
  } else if (!HasItemChecks()) {
    // Closed without checks: nothing below it can matter.
    return wrote;
  }
  for (YTreeNode* child = node.GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
    const YString text = child->GetText();
    // A node without text could never be found again, nor could anything below it.
    if (text.IsEmpty()) continue;
    YXMLItem& saved = element.AppendSubitem(ItemName());
    if (SaveNode(*child, saved)) {
      saved.SetAttribute(k.id, YVariant(text));
      wrote = true;
    } else {
      element.RemoveSubitem(&saved, false);
    }
  }
  return wrote;
}

void YTreeControl::LoadState(YXMLItem& item) {
  YControl::LoadState(item);
  if (root_ == nullptr) return;
  current_ = nullptr;
  ClearNodeStates(root_);
  LoadNode(*root_, item);
  // With open on click only the selected path stays open: the first level closes, deeper flags
  // wait hidden. The rows follow the loaded flags in either case.
  if ((treeFlags_ & kOpenOnClick) != 0)
    for (YTreeNode* c = root_->GetFirstChild(); c != nullptr; c = c->GetNextSibling()) c->SetOpen(false);
  Actualise();
  YTreeNode* found = FindSelectedPath(item, YString::FromStaticText("selected"));
  if (found != nullptr && found != current_) {
    current_ = found;
    EnsureNodeVisible(found);
    InvalidateSelf();
    PostChange();
  }
}

void YTreeControl::LoadNode(YTreeNode& node, YXMLItem& element) {
  const TreeKeys& k = Keys();
  if (HasItemChecks()) {
    const YXMLAttribute* check = element.FindAttribute(k.check);
    node.SetCheck(check != nullptr ? check->GetValue().ToInt32() & YTreeNode::kCheckMask : 0);
  }
  const YXMLAttribute* open = element.FindAttribute(k.open);
  node.SetOpen(open != nullptr && open->GetValue().ToBool());
  for (YXMLItem* child = element.GetFirstSubitem(); child != nullptr; child = child->GetNext()) {
    if (!IsItem(*child)) continue;
    const int32_t index = FindChildByText(node, child->GetAttributeText(k.id, YString()));
    if (index >= 0) LoadNode(node.GetChild(index), *child);
  }
}

YTreeNode* YTreeControl::FindSelectedPath(YXMLItem& element, const YString& name) const {
  YTreeNode* node = root_;
  if (node == nullptr) return nullptr;
  const YXMLItem* path = element.FindSubitem(name);
  if (path == nullptr) return node;
  for (YXMLItem* step = path->GetFirstSubitem(); step != nullptr; step = step->GetNext()) {
    if (!IsItem(*step)) continue;
    const int32_t index = FindChildByText(*node, step->GetAttributeText(Keys().id, YString()));
    if (index < 0) break;
    node = &node->GetChild(index);
  }
  return node;
}

int32_t YTreeControl::FindChildByText(const YTreeNode& node, const YString& text) {
  if (text.IsEmpty()) return -1;
  int32_t index = 0;
  for (const YTreeNode* child = node.GetFirstChild(); child != nullptr; child = child->GetNextSibling(), ++index)
    if (child->GetText().CompareRangeNoCase(0, text, 0, INT32_MAX) == 0) return index;
  return -1;
}

// ---- help ----

void YTreeControl::GetHelp(YXMLItem& item) { GetTreeControlHelp(*this, item); }

void GetTreeControlHelp(YControl& control, YXMLItem& item) {
  control.YControl::GetHelp(item);
  item.SetAttribute(Keys().controlName, YVariant(YString("Tree-control")));
  const auto line = [&item](const char* text) { item.AppendSubitem(YString("controlitem")).SetValue(YVariant(YString(text))); };
  line("<control>Left mouse button</control> selects an item. If you click on a check-box, the item will be "
       "checked/unchecked.");
  line("<control>Mouse-wheel</control>, <control>Up</control> and <control>Down</control> arrow keys, "
       "<control>Page Up</control> and <control> Page Down</control> move the selection.");
  line("<control>Enter</control> opens/closes the selected item.");
  line("<control>Space</control> checks or unchecks the selected item.");
  line("<control>Home</control> key selects the topmost item, <control>End</control> selects the last one.");
}
