#include "gui/style/YTexturedStyle.h"

#include <memory>
#include <utility>
#include <vector>

#include "core/settings/YResourceLibrary.h"
#include "core/settings/YXMLAttribute.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/captions/YCaptionPanel.h"

namespace {

bool SameItem(const YXMLItem& a, const YXMLItem& b) {
  if (a.GetName() != b.GetName() || a.GetValue().Compare(b.GetValue()) != 0) return false;
  if (a.GetAttributeCount() != b.GetAttributeCount() || a.GetSubitemCount() != b.GetSubitemCount()) return false;
  for (const YXMLAttribute *x = a.GetAttributes().GetFirst(), *y = b.GetAttributes().GetFirst(); x != nullptr;
       x = x->GetNext(), y = y->GetNext()) {
    if (YHashedName::Compare(x->GetName(), y->GetName()) != 0 || x->GetValue().Compare(y->GetValue()) != 0)
      return false;
  }
  return true;
}

// Both trees walked side by side with a stack of our own: settings of any depth are safe.
bool SameTree(const YXMLItem& a, const YXMLItem& b) {
  std::vector<std::pair<const YXMLItem*, const YXMLItem*>> pending{{&a, &b}};
  while (!pending.empty()) {
    const auto [x, y] = pending.back();
    pending.pop_back();
    if (!SameItem(*x, *y)) return false;
    for (const YXMLItem *i = x->GetFirstSubitem(), *j = y->GetFirstSubitem(); i != nullptr;
         i = i->GetNext(), j = j->GetNext())
      pending.emplace_back(i, j);
  }
  return true;
}

}  // namespace

bool YTexturedStyle::MatchesSettings(const YXMLItem& settings) const { return SameTree(settings_, settings); }

void YTexturedStyle::LoadSettings(const YXMLItem& settings) {
  YXMLItem copy(settings);  // the kept settings change only once the copy is whole
  const YXMLAttribute* resize = copy.FindAttribute(YHashedName(YString("Resize")));
  settings_.Assign(copy);
  definitionPending_ = false;
  SetResizeFactor(1.0);
  if (resize != nullptr) SetResizeFactor(resize->GetValue().ToDouble());
}

void YTexturedStyle::StoreSettings(YXMLItem& item) const {
  const YString name = item.GetName();
  item.Assign(settings_);
  item.SetName(name);
}

// The definition goes with the copy: a copy made writable for one module keeps the embedded style
// its original came from, where no style file may ship to stand in for it.
YStyle* YTexturedStyle::Clone() const {
  auto copy = std::make_unique<YTexturedStyle>();
  if (definition_ != nullptr) copy->LoadDefinition(definition_);
  return copy.release();
}

void YTexturedStyle::LoadDefinition(std::shared_ptr<YResourceLibrary> library) {
  definition_ = std::move(library);
  definitionPending_ = definition_ != nullptr;
}

// The definition's attributes only: its subitems describe the resources, not settings.
void YTexturedStyle::Initialise(YWindowsModule* module) {
  if (definitionPending_ && definition_ != nullptr) {
    YXMLItem settings(YString("StyleConfiguration"));
    for (const YXMLAttribute* a = definition_->GetAttributes().GetFirst(); a != nullptr; a = a->GetNext())
      settings.SetAttribute(a->GetName(), a->GetValue());
    LoadSettings(settings);
  }
  YStyle::Initialise(module);
}

// The block is attached to the control, so the search runs over the control's whole table: one
// of a smaller size would miss a block hung in its upper entries.
static_assert(YTexturedStyle::kStyleBlockTableSize == YControl::kTaggedEntryCount);

YTaggedObject* YTexturedStyle::FindStyleBlock(int32_t, const YTaggedEntries<kStyleBlockTableSize>& tags) const noexcept {
  for (int32_t i = 1; i < kStyleBlockTableSize; ++i)
    if (tags[i].tag == kStyleBlockTag) return tags[i].object;
  return tags[0].tag == kStyleBlockTag ? tags[0].object : nullptr;
}

void YTexturedStyle::PrepareControl(YControl& control) {
  YStyle::PrepareControl(control);
  AttachCaptionPanel(*this, control);
}
