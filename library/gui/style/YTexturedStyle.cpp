#include "gui/style/YTexturedStyle.h"

#include <memory>
#include <utility>

#include "core/settings/YResourceLibrary.h"
#include "core/settings/YXMLAttribute.h"
#include "core/system/YException.h"
#include "core/system/YSystem.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/captions/YCaptionPanel.h"

namespace {

YHashedName TexturedKey(const char* name) { return YHashedName(YString(name)); }

}  // namespace

void YTexturedStyle::ApplySettings(const YXMLItem& settings) {
  YXMLItem copy(settings);  // the kept settings change only once the copy is whole
  if (HasResources()) {
    YStyle::ApplySettings(copy);
    settings_.Assign(copy);
    definitionPending_ = settingsPending_ = false;
    return;
  }
  const YXMLAttribute* resize = copy.FindAttribute(TexturedKey("Resize"));
  settings_.Assign(copy);
  definitionPending_ = false;
  settingsPending_ = true;
  SetResizeFactor(1.0);
  if (resize != nullptr) SetResizeFactor(resize->GetValue().ToDouble());
}

// The keys the style does not read (the style's name, a product's own) go back as they came; what
// the style loaded is written over them, so a saved file describes the style as it is.
void YTexturedStyle::SaveSettings(YXMLItem& item) const {
  const YString name = item.GetName();
  item.Assign(settings_);
  item.SetName(name);
  item.RemoveAttribute(TexturedKey("SetDefaultColors"));
  if (HasResources()) YStyle::SaveSettings(item);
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

// Of an adopted definition the attributes only are the kept settings: its subitems describe the
// resources. Settings applied while the style had no definition go onto the one found now, so that
// the look data read from it is theirs.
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
  if (definitionPending_) {
    // The definition already carries the settings it was given: they are only taken as the kept ones.
    YXMLItem settings(YString("StyleConfiguration"));
    const YResourceLibrary& definition = GetResources();
    for (const YXMLAttribute* a = definition.GetAttributes().GetFirst(); a != nullptr; a = a->GetNext())
      settings.SetAttribute(a->GetName(), a->GetValue());
    settings_.Assign(settings);
    definitionPending_ = false;
  } else if (settingsPending_) {
    YStyle::ApplySettings(settings_);
  }
  settingsPending_ = false;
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
