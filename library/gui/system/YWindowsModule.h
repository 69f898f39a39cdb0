// YWindowsModule: the product's module class, a YModule that also holds the GUI's window system.
// Linking the GUI library makes the module registry build these; RegisterGUIStartupSteps says so
// explicitly.
//
//   YModule* module = YModuleGetOrCreate(YString("Corvane"));   // a YWindowsModule
//   static_cast<YWindowsModule*>(module)->InitGUI(&defaults, nullptr, nullptr);   // style and root
//   windowsModule.EnsureWindowFitsTheScreen(editor, true, {0, 0});   // shrinks the style if needed
//
// Construction runs the framework start-up of YModule, then takes one reference on the process-wide
// YWindows object; destruction gives it back before the framework shutdown of ~YModule.
//
// The style: made once by InitGUI from the "ystyle" resource of the system's resource library (the
// product's settings item merged into its definition), or from the style settings file
// "StyleSettingsV13.cfg" in the user data folder (the module's sub-folder per product, the folder
// itself when shared). It is counted in YWindows' style list, so modules with equal settings share
// one until one of them asks YWindows::GetWritableStyle.
#pragma once

#include <memory>

#include "core/image/YRect.h"
#include "core/system/YModule.h"
#include "gui/controls/base/YDeletionWatch.h"

class YControl;
class YResourceLibrary;
class YStyle;
class YWindowSystem;
class YXMLItem;

class YWindowsModule : public YModule {
 public:
  // A failure after the YModule start-up (the YWindows object cannot be made) undoes that start-up
  // before the exception leaves.
  YWindowsModule();
  ~YWindowsModule() override;

  // Deletes the root control (and with it the module's windows) and releases the style. A
  // YException is ignored; anything else is reported as "SYSTEM EXCEPTION! ...".
  void CloseYWindows() noexcept;

  // ---- GUI start-up and the style ----
 public:
  // Attaches system to YWindows (null: its own; nothing when one is attached), makes the root control
  // when there is none, and when the module has no style yet takes style (registered, given this
  // module, initialised; from then on released through YWindows like any registered style, so it is
  // handed over; when the module already has a style it is not taken and stays the caller's) or,
  // for null, CreateStyle(settings). With the write-when-unreadable flag set
  // and no settings readable, the settings are written. A YException shows "Could not initialize
  // the GUI subsystem." with its message once, leaves the module without root and style, and passes.
  void InitGUI(const YXMLItem* settings, YStyle* style, YWindowSystem* system);
  // With a style: made writable and given the settings file's content. Without: a textured style
  // from the "ystyle" resource with settings merged into its definition; failing that, from the
  // settings file, the item standing in for a missing or unreadable one. Throws "No style couldn't
  // be created. ..." when nothing gives a style.
  void CreateStyle(const YXMLItem* settings);
  // Reads the per-product file (source 1) or the shared one (source 0) into tree; true when the
  // shared file stood in for a missing per-product one. A file that is missing or holds no settings
  // throws its YException.
  bool LoadStyleSettings(YXMLItem& tree);
  // Writes the style's settings as text XML: where -1 as configured, 0 shared, 1 per product.
  void SaveStyleSettings(int32_t where);
  YString GetStyleSettingsFileName(bool perProduct) const;
  // Names item "StyleConfiguration" and stores the style's settings into it.
  void GetStyleConfiguration(YXMLItem& item) const;
  // Shrinks the style ("Resize" down in steps of 0.2, then the "Neon" style) until window's minimum
  // size plus margin fits the primary work area; saves the fitting settings when save is set. A
  // window that fits, or that nothing makes fit, keeps its style settings file as it was.
  void EnsureWindowFitsTheScreen(YControl& window, bool save, YSize margin);
  // 1 once a plug-in's editor was made in this module and fitted to the screen where allowed; 0
  // before.
  int32_t GetFitState() const noexcept { return fitState_; }
  void SetFitState(int32_t state) noexcept { fitState_ = state; }

  // The module's own style once made (null before); counted in YWindows' style list.
  YStyle* GetStyle() const noexcept { return style_; }
  // The module's style made one only this module uses (YWindows::GetWritableStyle: a copy when it
  // is shared) and kept as its own; null without a style. Throws as the copy's loading does.
  YStyle* MakeStyleWritable();
  // 1: read from the per-product file, 0: from the shared one, -1: none readable.
  int32_t GetStyleSettingsSource() const noexcept { return styleSettingsSource_; }
  bool IsPerProductStyleSettings() const noexcept { return perProductStyleSettings_; }
  void SetPerProductStyleSettings(bool perProduct) noexcept { perProductStyleSettings_ = perProduct; }
  // Set: InitGUI writes the settings file when none could be read. Cleared whenever one was read.
  bool GetWriteStyleSettingsWhenUnreadable() const noexcept { return writeWhenUnreadable_; }
  void SetWriteStyleSettingsWhenUnreadable(bool write) noexcept { writeWhenUnreadable_ = write; }
  // While set, only that window accepts input: YControl::IsInputAllowed refuses the module's other
  // windows, so pointer input and the focus go nowhere else. A modal loop of one of the module's
  // windows clears it while it runs, so that the modal window can be used, and it applies again
  // afterwards; a window that is deleted stops being the input window. Null: none.
  YControl* GetInputWindow() const noexcept { return modalLoops_ == 0 ? inputWindow_.Get() : nullptr; }
  void SetInputWindow(YControl* window) noexcept { inputWindow_.Watch(window); }
  // Called by YControl::ShowModal around its loop.
  void EnterModalLoop() noexcept { ++modalLoops_; }
  void LeaveModalLoop() noexcept { --modalLoops_; }

  // ---- controls ----
  // The root control: a control constructed with it as parent becomes a window of this module. It
  // exists from construction until CloseYWindows; InitGUI makes it again.
 public:
  YControl& GetRootControl() const noexcept { return *root_; }
  bool HasRootControl() const noexcept { return root_ != nullptr; }
  // The style of every window whose own style is null: the one SetGlobalStyle names (not owned;
  // null clears it), else the module's style, else a frameless base style of the module's own.
  YStyle& GetGlobalStyle() const noexcept;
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
  // The help window for control (nothing for null): a modal box titled "Help" over control's
  // window, showing the help text (an ancestor's for a control with UseParentHelp: the outermost
  // answer wins) after "<p><s/>", then the control's help page and, when the page is not empty,
  // the hint on the help key; the whole after the tag-set prefix of the help texts. Nothing is
  // shown when there is neither a text nor a page. The box comes through the prompts' information
  // message (core/system/YPrompts.h), which gets the mark-up.
  void ShowHelpWindow(YControl* control);
  // The help window's document for control (empty when nothing would be shown).
  static YString BuildHelpDocument(YControl& control);

 private:
  void MakeRootControl();
  // The second half of CreateStyle: the module's style from the settings file or source.
  void ApplyStyleSettings(const YXMLItem& settings);
  bool FitsTheScreen(YControl& window, YSize margin);
  void ReloadStyle(YControl& window, const YXMLItem& settings);

  std::unique_ptr<YStyle> ownStyle_;
  YStyle* globalStyle_ = nullptr;
  YWindowSystem* windowSystem_ = nullptr;
  std::unique_ptr<YControl> root_;
  YStyle* style_ = nullptr;
  int32_t styleSettingsSource_ = 0;
  YDeletionWatch inputWindow_;
  int32_t modalLoops_ = 0;  // ShowModal loops running on the module's windows
  int32_t fitState_ = 0;
  bool perProductStyleSettings_ = true;
  bool writeWhenUnreadable_ = false;
};

// Registers the module factory (once; later calls do nothing). Runs at load by itself whenever this library's module class is linked in.
void RegisterGUIStartupSteps() noexcept;
