// ".preset" files come from users' disks and from other users: any bytes, as the file of the whole
// plug-in or of a named group, either load or throw a YException, never anything else. Whatever
// loaded leaves every MultiParameter value finite, and the group table the whole plug-in's file
// sets (folder and name texts taken from the file) can only ever name a file beneath the group's
// folder.
//
// Input: one flag byte (bit 0: the named group "Bus" instead of the whole plug-in), then the file.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "YFuzzFolderSupport.h"
#include "YFuzzSupport.h"
#include "core/files/YFile.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/system/YPrompts.h"
#include "model/multiparameters/YMultiParameter.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YSettingsBlock.h"

namespace {

using yfuzz::Check;

void QuietBox(void*, const YString&, const YString&) {}

// Four MultiParameters, the named group "Bus" of the second and third.
class PresetFilePlugin : public YAudioPlugin {
 public:
  PresetFilePlugin() {
    multiParameterCount = 0;
    SetControllerCount(0);
    for (int32_t i = 0; i < 4; ++i) AddMultiParameter();
    YSettingsBlock& block = Block();
    block.SetAttribute(YHashedName(YString("company")), YVariant("Fuzz Firm"));
    block.SetAttribute(YHashedName(YString("name")), YVariant("Fuzzed"));
    block.SetAttribute(YHashedName(YString("publicmulti")), YVariant(2));
    ReadPluginOptions();
    YXMLItem& group = block.AppendSubitem(YString("presetid"));
    group.SetAttribute(YHashedName(YString("name")), YVariant("Bus"));
    group.SetValue(YVariant("2, 3"));
    ReadPresetGroups();
  }
  YSettingsBlock& Block() { return *GetSettingsBlock(); }
  void SetCurrent(int32_t group, const YString& folder, const YString& name) {
    const int32_t slot = Block().CurrentSlot();
    Block().CurrentFolders[slot].Items()[group] = folder;
    Block().CurrentNames[slot].Items()[group] = name;
  }
};

struct World {
  World() : scratch("preset-file-fuzz") {
    std::filesystem::create_directories(scratch.Path("docs"));
    scratch.OverrideSpecialFolders({{YFile::kFolderDocuments, "docs"},
                                    {YFile::kFolderCommonDocuments, "docs"},
                                    {YFile::kFolderUserData, "user"},
                                    {YFile::kFolderPrivateTemp, "user/!temp"}});
    hooks.showErrorMessage = &QuietBox;
    hooks.showWarningMessage = &QuietBox;
    SetPromptHooks(&hooks);
    whole = plugin.GetPresetFolder(YString(), YPresetScope::User).ToUTF8();
    bus = plugin.GetPresetFolder(YString("Bus"), YPresetScope::User).ToUTF8();
  }
  yfuzz::ScratchFolder scratch;
  YPromptHooks hooks;
  PresetFilePlugin plugin;
  std::string whole;
  std::string bus;
};

World& TheWorld() {
  static World world;
  return world;
}

bool Beneath(const YString& path, const std::string& folder) {
  const std::string text = path.ToUTF8();
  return text.size() > folder.size() + 1 && text.compare(0, folder.size(), folder) == 0 && text[folder.size()] == '/';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  World& world = TheWorld();
  yfuzz::Input input(data, size);
  const bool named = (input.Byte() & 1) != 0;
  const std::string folder = named ? world.bus : world.whole;
  std::filesystem::create_directories(folder);
  yfuzz::WriteFile(folder + "/Fuzz.preset", input.Rest(), input.RestSize());
  world.plugin.SetCurrent(named ? 1 : 0, YString(), YString("Fuzz"));
  try {
    world.plugin.LoadGroupPresetFile(named ? YString("Bus") : YString());
  } catch (const YException&) {
  }
  for (int32_t i = 0; i < 4; ++i) {
    Check(std::isfinite(world.plugin.GetMultiParameter(i)->GetValueParameter().GetCurrentValue()));
  }
  // The whole plug-in's file may have named the group's preset: a path is made only beneath the
  // group folder, or refused.
  YSettingsBlock& block = world.plugin.Block();
  const int32_t slot = block.CurrentSlot();
  try {
    const YString path = world.plugin.GetPresetFilePath(block.CurrentFolders[slot][1], block.CurrentNames[slot][1], YString("Bus"));
    Check(Beneath(path, world.bus));
  } catch (const YException&) {
  }
  world.plugin.SetCurrent(1, YString(), YString("INIT"));
  return 0;
}
