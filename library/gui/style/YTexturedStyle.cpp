#include "gui/style/YTexturedStyle.h"

#include <memory>
#include <utility>
#include <vector>

#include "core/settings/YResourceLibrary.h"
#include "core/settings/YXMLAttribute.h"
#include "core/system/YException.h"
#include "core/system/YSystem.h"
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

void YTexturedStyle::ApplySettings(const YXMLItem& settings) {
  YXMLItem copy(settings);  // the kept settings change only once the copy is whole
  const YXMLAttribute* resize = copy.FindAttribute(YHashedName(YString("Resize")));
  settings_.Assign(copy);
  definitionPending_ = false;
  SetResizeFactor(1.0);
  if (resize != nullptr) SetResizeFactor(resize->GetValue().ToDouble());
}

void YTexturedStyle::SaveSettings(YXMLItem& item) const {
  const YString name = item.GetName();
  item.Assign(settings_);
  item.SetName(name);
}

// The definition goes with the copy: a copy made writable for one module keeps the embedded style
// its original came from, where no style file may ship to stand in for it.
YStyle* YTexturedStyle::CloneStyle() const {
  auto copy = std::make_unique<YTexturedStyle>();
  if (HasResources()) copy->AdoptResources(ShareResources());
  return copy.release();
}

void YTexturedStyle::AdoptResources(std::shared_ptr<YResourceLibrary> library) {
  definitionPending_ = library != nullptr;
  YStyle::AdoptResources(std::move(library));
}

// The definition's attributes only: its subitems describe the resources, not settings. Settings
// applied since are laid over the definition, so that the look data read from it is theirs.
void YTexturedStyle::Load(YWindowsModule* owner) {
  SetModule(owner);
  if (!HasResources()) {
    try {
      LoadResources(*GetSystem().GetResourceLibrary().GetResource(YString("ystyle"))->OpenStream());
    } catch (const YException&) {
      // No definition anywhere: the style stays the settings holder it is, at the screen's scale.
      ApplyResize(GetResizeFactor());
      return;
    }
  }
  YResourceLibrary& definition = GetResources();
  if (definitionPending_) {
    YXMLItem settings(YString("StyleConfiguration"));
    for (const YXMLAttribute* a = definition.GetAttributes().GetFirst(); a != nullptr; a = a->GetNext())
      settings.SetAttribute(a->GetName(), a->GetValue());
    ApplySettings(settings);
  } else {
    for (const YXMLAttribute* a = settings_.GetAttributes().GetFirst(); a != nullptr; a = a->GetNext())
      definition.SetAttribute(a->GetName(), a->GetValue());
  }
  YStyle::Load(owner);
}

// The block is attached to the control, so the search runs over the control's whole table: one
// of a smaller size would miss a block hung in its upper entries.
static_assert(YTexturedStyle::kStyleBlockTableSize == YControl::kTaggedEntryCount);

YTaggedObject* YTexturedStyle::FindStyleBlock(int32_t, const YTaggedEntries<kStyleBlockTableSize>& tags) const noexcept {
  for (int32_t i = 1; i < kStyleBlockTableSize; ++i)
    if (tags[i].tag == kStyleBlockTag) return tags[i].object;
  return tags[0].tag == kStyleBlockTag ? tags[0].object : nullptr;
}

void YTexturedStyle::AttachCaptionPanel(YControl& control) {
  YStyle::AttachCaptionPanel(control);
  ::AttachCaptionPanel(*this, control);
}
