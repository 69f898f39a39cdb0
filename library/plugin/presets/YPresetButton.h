// YPresetButton: the presets button of a plug-in editor ("presets" elements of the layout): a
// skinned push button that shows its preset group's current preset and opens the plug-in's preset
// window for that group (YAudioPlugin::TogglePresetWindow); a second click closes it, another
// group's button replaces it. Alt-clicking a named group's button randomizes the group instead
// (small steps while Ctrl is held too).
//
//   auto* button = new YPresetButton(window, YString("presets"), plugin);
//   button->ReadLook(element, &registry);    // the skinned look, the text look and "presetid"
//
// The label is the current name; the whole plug-in's button puts the current folder and " / "
// before it when the description sets "presetfoldersshow". The plug-in must outlive the button.
// GUI thread only.
#pragma once

#include <cstdint>

#include "core/text/YString.h"
#include "gui/skinned/YSkinnedButton.h"
#include "gui/skinned/YTextStyle.h"

class YAudioPlugin;

class YPresetButton : public YSkinnedButton {
 public:
  YPresetButton(YControl* parent, const YString& name, YAudioPlugin& plugin);

  // The skinned button's look, the text look, then GroupId from "presetid" (empty when missing).
  void ReadButtonProperties(const YXMLItem& element, YImageRegistry* registry);
  void ReadLook(const YXMLItem& element, YImageRegistry* registry) override { ReadButtonProperties(element, registry); }

  // The skinned button's click first; then, with modifiers (YKeyModifier bits), the randomizing or
  // the preset window as above.
  void OnClick(YPoint point, uint8_t modifiers);
  // A click with the keys its release event held (the window's keys when no event led to it).
  void Click(YPoint point) override;
  int32_t HandleEvent(YInputEvent& event) override;

  // The skinned frame, then the label centred over the whole button in the text look's font and
  // colour (upper case when it asks).
  bool PaintFrame(YDrawer& drawer) override;
  // The text painted now (for tests and the paint); a group the plug-in does not know throws its
  // "Unknown preset ID.".
  YString GetLabel() const;

  const YString& GetGroupId() const noexcept { return groupId_; }
  YTextStyle& GetTextStyle() noexcept { return textStyle_; }

 private:
  YAudioPlugin* plugin_;
  YString groupId_;
  int32_t releaseModifiers_ = -1;  // the keys of the release being handled; -1 outside one
  YTextStyle textStyle_;
};
