// A store's ".presets" file comes from the user's disk, from older versions and from other users:
// any bytes either read into the store's tree or leave it empty (an unreadable file is never
// overwritten), and nothing but a YException ever leaves the store. The presets of what was read
// are listed, each ID finds a preset of the same ID, each one's content unpacks or throws a
// YException within the store's limits, and each loads into the owner; a file the store packed and
// wrote back reads again into the same list.
//
// Input: the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "YFuzzFolderSupport.h"
#include "YFuzzSupport.h"
#include "core/files/YFile.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/system/YPrompts.h"
#include "model/presets/YPresetManager.h"
#include "model/presets/YPresetableObject.h"

namespace {

using yfuzz::Check;

void QuietBox(void*, const YString&, const YString&) {}

class CountingOwner final : public YPresetableObject {
 public:
  bool LoadPreset(YXMLItem&, void*) override {
    ++loads;
    return true;
  }
  int32_t loads = 0;
};

struct World {
  World() : scratch("preset-store-fuzz") {
    scratch.OverrideSpecialFolders({{YFile::kFolderUserData, "user"},
                                    {YFile::kFolderCommonData, "common"},
                                    {YFile::kFolderPrivateTemp, "user/!temp"}});
    hooks.showErrorMessage = &QuietBox;
    hooks.showWarningMessage = &QuietBox;
    SetPromptHooks(&hooks);
  }
  yfuzz::ScratchFolder scratch;
  YPromptHooks hooks;
};

World& TheWorld() {
  static World world;
  return world;
}

YSettingsLimits SmallLimits() {
  YSettingsLimits limits = YSettingsLimits::Default();
  limits.maxInflatedBytes = 1 << 20;
  return limits;
}

std::vector<std::string> ListIDs(YPresetManager& store) {
  YPresetManager::PresetList list;
  YPresetManager::CollectPresets(store.Tree, list, false);
  std::vector<std::string> ids;
  for (YXMLItem* element : list) ids.push_back(YPresetManager::GetPresetID(*element, list).ToUTF8());
  return ids;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  World& world = TheWorld();
  const std::string path = world.scratch.Path("Fuzz.presets");
  yfuzz::WriteFile(path, data, size);
  CountingOwner owner;
  YPresetManager store;
  store.SetTarget(&owner, YString("Fuzz"), nullptr, YString::FromUTF8(path));
  store.LoadLimits = SmallLimits();
  try {
    store.LoadPresetFile();
  } catch (const YException&) {
  }

  YPresetManager::PresetList list;
  YPresetManager::CollectPresets(store.Tree, list, false);
  int32_t applied = 0;
  for (size_t i = 0; i < list.size() && i < 16; ++i) {
    YXMLItem& element = *list[i];
    const YString id = YPresetManager::GetPresetID(element, list);
    const int32_t found = YPresetManager::FindPresetIndexByID(store.Tree, list, id);
    Check(found >= 0 && static_cast<size_t>(found) < list.size());
    Check(YPresetManager::GetPresetID(*list[static_cast<size_t>(found)], list) == id);
    YXMLItem content;
    try {
      YPresetManager::LoadPresetContent(element, content, store.LoadLimits);
    } catch (const YException&) {
    }
    if (store.LoadPresetElement(element, nullptr)) ++applied;
  }
  Check(owner.loads >= applied);

  // What is on disk now (packed and written back, or untouched) reads into the same list.
  const std::vector<std::string> ids = ListIDs(store);
  if (!ids.empty()) {
    CountingOwner other;
    YPresetManager again;
    again.SetTarget(&other, YString("Fuzz"), nullptr, YString::FromUTF8(path));
    again.LoadLimits = SmallLimits();
    again.LoadPresetFile();
    Check(ListIDs(again) == ids);
  }
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  return 0;
}
