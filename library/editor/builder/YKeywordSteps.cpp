#include "editor/builder/YKeywordSteps.h"

#include "core/settings/YXMLItem.h"
#include "editor/window/YPluginWindow.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/presets/YPresetButton.h"

void MakeKeywordControl(YGUIBuildElement& element, YGUIBuildSession& session) {
  (void)session;
  if (!YXMLItem::NamesMatch(element.target, YString("presets"))) return;
  auto* button = new YPresetButton(element.window, element.target, *element.plugin);
  button->ReadLook(*element.item, &element.plugin->GetImageRegistry());
  element.currentControl = element.placedControl = button;
  element.lookScale = button->GetLookScaleSlot();
  element.size = button->GetSize();
}
