// The GUI options file ("GPU.xml") is read at every start from the user's data folder: any bytes
// either set the options or leave them as they were, never a fault. Whatever was read gives a timer
// period within 1 .. 1000 ms, saves as a file that keeps everything else the input held, and that
// file reads back to the same options.
//
// Input: the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "YFuzzFolderSupport.h"
#include "YFuzzSupport.h"
#include "core/files/YFile.h"
#include "core/settings/YGlobalOptions.h"
#include "core/settings/YSettingsFile.h"
#include "core/system/YException.h"

namespace {

using yfuzz::Check;

struct World {
  World() : scratch("gui-options-fuzz") {
    std::filesystem::create_directories(scratch.Path("home/Samples"));
    scratch.OverrideSpecialFolders({{YFile::kFolderCommonData, "common"},
                                    {YFile::kFolderUserData, "user"},
                                    {YFile::kFolderHome, "home"},
                                    {YFile::kFolderDocuments, "home/Documents"}});
  }
  yfuzz::ScratchFolder scratch;
};

World& TheWorld() {
  static World world;
  return world;
}

// Every option as one text, so two readings compare in one step.
std::string Options() {
  using namespace GUIOptions;
  std::string text;
  for (const int32_t value : {Enable.load(), FPS.load(), SamplePreloadingLength.load(), SampleMaxMemory.load(),
                              ParallelLoadingThreads.load()}) {
    text += std::to_string(value) + ",";
  }
  for (const bool value : {HDPI.load(), EnablePluginKeyboardInput.load(), ForwardPluginKeyboardInput.load(),
                           CheckForUpdates.load(), SampleMinimizeSize.load(), TabletMode.load(),
                           IsSaturationAntialiasingOn(), IsPluginSleepOnSilenceOn(), YSettingsFile::IsYBXDisabled()}) {
    text += value ? '1' : '0';
  }
  // An empty sample root stands for the default folder, which a load writes out.
  const YString root = GetSampleRoot();
  return text + "," + (root.IsEmpty() ? GetDefaultSampleRoot() : root).ToUTF8();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const World& world = TheWorld();
  ResetGUIOptions();
  const std::string initial = Options();
  const std::string path = world.scratch.Path("GPU.xml");
  yfuzz::WriteFile(path, data, size);
  const bool read = LoadGUIOptionsFile(YString::FromUTF8(path));
  if (!read) Check(Options() == initial);
  const uint32_t period = GetGUITimerPeriod();
  Check(period >= 1 && period <= 1000);

  const std::string once = Options();
  SaveGUIOptionsFile(YString::FromUTF8(path));
  ResetGUIOptions();
  Check(LoadGUIOptionsFile(YString::FromUTF8(path)));
  Check(Options() == once);
  ResetGUIOptions();
  return 0;
}
