/*
 * Turns a click on a skinned button into either opening the preset window or randomizing the
 * group, and paints the current preset's name over the skin. A mouse release passes through
 * HandleEvent, which keeps the event's modifier keys while the base class handles it; Click picks
 * them up and OnClick decides by them. The label is asked from the plug-in at each paint, so the
 * button holds no copy of the name that could go stale.
 */
#include "plugin/presets/YPresetButton.h"

#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/system/YInputEvent.h"
#include "core/system/YPrompts.h"
#include "gui/drawers/base/YDrawer.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YSettingsBlock.h"

namespace {

constexpr uint8_t kLabelAlignment = 25;  // centred both ways, single line

}  // namespace

YPresetButton::YPresetButton(YControl* parent, const YString& name, YAudioPlugin& plugin)
    : YSkinnedButton(parent, name), plugin_(&plugin) {}

void YPresetButton::ReadButtonProperties(const YXMLItem& element, YImageRegistry* registry) {
  static const YHashedName kPresetIdKey(YString::FromStaticText("presetid"));
  // Named with its class on purpose: the ReadLook override calls this method, so a virtual call
  // would recurse without end.
  YSkinnedButton::ReadLook(element, registry);
  textStyle_.Load(element);
  groupId_ = element.GetAttributeText(kPresetIdKey, YString());
}

int32_t YPresetButton::HandleEvent(YInputEvent& event) {
  if (event.kind != YInputEvent::kLeftRelease) return YSkinnedButton::HandleEvent(event);
  // Kept only while the base class handles this release, so that a Click it leads to sees the keys
  // of the event itself.
  releaseModifiers_ = event.modifiers;
  const int32_t handled = YSkinnedButton::HandleEvent(event);
  releaseModifiers_ = -1;
  return handled;
}

void YPresetButton::Click(YPoint point) {
  // Zero is a valid value, a release with no keys held; only -1 falls back to the window's keys.
  const uint8_t modifiers = releaseModifiers_ >= 0 ? static_cast<uint8_t>(releaseModifiers_) : GetKeyModifiers();
  OnClick(point, modifiers);
}

void YPresetButton::OnClick(YPoint point, uint8_t modifiers) {
  YSkinnedButton::Click(point);
  // With an empty group id Alt has no effect, and the click goes on to the preset window.
  if (!groupId_.IsEmpty() && (modifiers & kKeyModifierAlt) != 0) {
    plugin_->RandomizePresetGroup(groupId_, (modifiers & kKeyModifierControl) != 0);
    return;
  }
  plugin_->TogglePresetWindow(this, groupId_);
}

YString YPresetButton::GetLabel() const {
  YString label;
  const YSettingsBlock& block = *plugin_->GetSettingsBlock();
  if (block.GetPresetFoldersShow() != 0 && groupId_.IsEmpty()) {
    const YStringArray& folders = block.CurrentFolders[static_cast<size_t>(block.CurrentSlot())];
    // Folder "Bass" and preset "Warm" give "Bass / Warm"; a preset in the root folder shows its
    // name alone.
    if (folders.Count() > 0 && !folders[0].IsEmpty()) label = folders[0] + YString(" / ");
  }
  label += plugin_->GetCurrentPresetName(groupId_);
  return label;
}

bool YPresetButton::PaintFrame(YDrawer& drawer) {
  const bool painted = YSkinnedButton::PaintFrame(drawer);
  YString label;
  try {
    label = GetLabel();
  } catch (const YException&) {
    // A "presetid" that names no group: the button stays without a label rather than failing the
    // window's paint; opening its window reports the id.
    return painted;
  }
  if (label.IsEmpty()) return painted;
  if (textStyle_.upperCase != 0) label.ToUpperASCII();
  textStyle_.UpdateFont(GetLookScale(), StyleFallbackFont(*this));
  const YSize size = GetSize();
  // The right and bottom edges are the last pixels inside: a 100 by 20 button gives 0, 0, 99, 19.
  YRect area{0, 0, size.width - 1, size.height - 1};
  // The shadow under the text is the drawer's (a control's paint drawer carries the window's).
  YDrawer::AlignedTextOut(drawer, &textStyle_.font, area, label, kLabelAlignment, textStyle_.color, kDrawAlphaBlend);
  return painted;
}
