// YWindows: where the GUI options live on disk.
#include "core/settings/YGlobalOptions.h"
#include "core/system/YModule.h"
#include "gui/system/YWindows.h"

YString YWindows::GetGUIOptionsPath() const {
  const YString fileName("GPU.xml");
  const YModule* module = GetMainModule();
  return module != nullptr ? YModule::GetDataPath_File_User(*module, fileName, false)
                           : YModule::GetDataPath_File_User(fileName, false);
}

bool YWindows::LoadGUIOptions() { return LoadGUIOptionsFile(GetGUIOptionsPath()); }

// The timer restarts whether the file could be written or not: the options in force are the new
// ones either way.
void YWindows::SaveGUIOptions() {
  try {
    SaveGUIOptionsFile(GetGUIOptionsPath());
  } catch (...) {
    timer_.Start(GetGUITimerPeriod());
    throw;
  }
  timer_.Start(GetGUITimerPeriod());
}
