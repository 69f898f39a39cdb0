#include "model/presets/YPresetableObject.h"

#include <atomic>
#include <string>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YPrompts.h"

namespace {

std::atomic<YPresetNamePrompt> namePrompt{nullptr};

}  // namespace

YPresetNamePrompt YPresetableObject::SetNamePrompt(YPresetNamePrompt prompt) noexcept {
  return namePrompt.exchange(prompt);
}

bool YPresetableObject::GetPresetName(const YXMLItem& element, YString& caption, void* context) {
  (void)context;
  const YXMLAttribute* name = element.FindAttribute(YHashedName(YString("name")));
  if (name == nullptr) return false;
  YString text = name->GetValue().ToString();
  caption = text.IsEmpty() ? YString("Unnamed preset") : text;
  return true;
}

bool YPresetableObject::SavePreset(YXMLItem& element, int32_t presetCount, void* parent, bool skipAsking,
                                   const YString& proposedName) {
  if (skipAsking) return true;
  YString name = proposedName.IsEmpty() ? YString("Preset ") + YString(std::to_string(presetCount + 1).c_str())
                                        : proposedName;
  YString info = element.GetAttributeText(YHashedName(YString("info")), YString());
  const YString title("Enter the name of the new preset");
  const YString infoLabel("Information");
  const YPresetNamePrompt prompt = namePrompt.load();
  // Asked again with the texts as the user left them, until a name is given or the dialog cancelled.
  do {
    const bool accepted = prompt != nullptr ? prompt(title, name, infoLabel, info)
                                            : ShowEditDialogWithInfo(parent, title, name, infoLabel, info, true);
    if (!accepted) return false;
  } while (name.IsEmpty());
  element.SetAttribute(YHashedName(YString("name")), YVariant(name));
  element.SetAttribute(YHashedName(YString("info")), YVariant(info));
  return true;
}
