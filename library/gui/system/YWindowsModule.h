// YWindowsModule: the product's module class, a YModule that also holds the GUI's window system.
// Linking the GUI library makes the module registry build these; RegisterGUIStartupSteps says so
// explicitly.
//
//   YModule* module = YModuleGetOrCreate(YString("Corvane"));   // a YWindowsModule
//
// Construction runs the framework start-up of YModule, then takes one reference on the process-wide
// YWindows object; destruction gives it back before the framework shutdown of ~YModule.
#pragma once

#include "core/system/YModule.h"

class YWindowsModule : public YModule {
 public:
  // A failure after the YModule start-up (the YWindows object cannot be made) undoes that start-up
  // before the exception leaves.
  YWindowsModule();
  ~YWindowsModule() override;

  // Closes the module's windows and its style (none exist yet).
  void CloseYWindows() noexcept;
};

// Registers the module factory (once; later calls do nothing). Runs at load by itself whenever this library's module class is linked in.
void RegisterGUIStartupSteps() noexcept;
