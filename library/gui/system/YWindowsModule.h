// YWindowsModule: the product's module class, a YModule that also holds the GUI's window system.
// Linking the GUI library makes the module registry build these; RegisterGUIStartupSteps says so
// explicitly.
//
//   YModule* module = YModuleGetOrCreate(YString("Corvane"));   // a YWindowsModule
//
// Construction runs the framework start-up of YModule, then takes one reference on the process-wide
// YWindows object; destruction gives it back before the framework shutdown of ~YModule.
#pragma once

#include <memory>

#include "core/system/YModule.h"

class YControl;
class YStyle;
class YWindowSystem;

class YWindowsModule : public YModule {
 public:
  // A failure after the YModule start-up (the YWindows object cannot be made) undoes that start-up
  // before the exception leaves.
  YWindowsModule();
  ~YWindowsModule() override;

  // Closes the module's windows and its style (none exist yet).
  void CloseYWindows() noexcept;

  // ---- controls ----
  // The root control: a control constructed with it as parent becomes a window of this module.
 public:
  YControl& GetRootControl() const noexcept { return *root_; }
  // The style of every window whose own style is null: a frameless base style of the module's own
  // until SetGlobalStyle names another (not owned; null goes back to the module's own).
  YStyle& GetGlobalStyle() const noexcept { return *globalStyle_; }
  void SetGlobalStyle(YStyle* style) noexcept;
  // The window system the module's windows use: the process-wide one, unless SetWindowSystem names
  // another (not owned; null goes back to the process-wide one).
  YWindowSystem& GetWindowSystem() const noexcept;
  void SetWindowSystem(YWindowSystem* system) noexcept { windowSystem_ = system; }

  // The process's one drag and forced cursor kind, kept by YWindows (every module sees the same).
  YControl* GetDragSource() const noexcept;
  void SetDragSource(YControl* source) noexcept;
  const YString& GetDragData() const noexcept;
  void SetDragData(const YString& data);
  int32_t GetForcedCursorKind() const noexcept;
  void SetForcedCursorKind(int32_t kind) noexcept;

  // ---- help ----
  // Opens the help window for control (the help key over it). Until the help window exists the
  // request goes to the handler given here, if any (tests, tools).
  using HelpWindowHandler = void (*)(void* context, YControl& control);
  void SetHelpWindowHandler(HelpWindowHandler handler, void* context) noexcept {
    helpHandler_ = handler;
    helpContext_ = context;
  }
  void ShowHelpWindow(YControl& control) {
    if (helpHandler_ != nullptr) helpHandler_(helpContext_, control);
  }

 private:
  std::unique_ptr<YStyle> ownStyle_;
  YStyle* globalStyle_ = nullptr;
  YWindowSystem* windowSystem_ = nullptr;
  std::unique_ptr<YControl> root_;
  HelpWindowHandler helpHandler_ = nullptr;
  void* helpContext_ = nullptr;
};

// Registers the module factory (once; later calls do nothing). Runs at load by itself whenever this library's module class is linked in.
void RegisterGUIStartupSteps() noexcept;
