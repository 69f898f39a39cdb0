#include "gui/system/YWindowsModule.h"

#include "core/system/YStartupHooks.h"
#include "gui/system/YWindows.h"

// YModule's constructor has completed when this body runs, so a throw from AddReference makes the
// language run ~YModule: the framework start-up is undone and no half-built module remains.
YWindowsModule::YWindowsModule() { YWindows::AddReference(); }

YWindowsModule::~YWindowsModule() {
  CloseYWindows();
  YWindows::ReleaseReference();
}

void YWindowsModule::CloseYWindows() noexcept {}

namespace {
YModule* NewWindowsModule() { return new YWindowsModule; }
}  // namespace

void RegisterGUIStartupSteps() noexcept {
  SetModuleFactory(&NewWindowsModule);
}

namespace {
[[maybe_unused]] const bool gGUIStepsRegistered = (RegisterGUIStartupSteps(), true);
}  // namespace
