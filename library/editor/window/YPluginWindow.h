// YPluginWindow: the root control of a product's editor. It shows the background picture, holds
// the controls the GUI builder places on it with their rectangles in background pixels, and places
// and scales them again on every appearance update, so that the whole editor zooms as one picture.
//
//   auto* window = new YPluginWindow(owner, title, &plugin, false);
//   LoadSkinImage(window->background, YString("plugin"), &plugin.GetImageRegistry(), neutral, {});
//   window->AddPlacement(knob, &knob->lookScaleStorage, {x, y, x + w - 1, y + h - 1});
//   window->ApplyInitialSize();   // the builder's last step of the first build
//
// Embedded (the fourth argument), the window fits its content into the area its parent gives it
// instead of sizing itself from the background, and takes no menu or GUI-switch callbacks.
//
// A window of another shape than its background (a host's size) shows the whole picture at the
// largest scale that fits both sides, centred, with the rest filled by the margin colour; with
// "BottomStretch" the stretched rows take the extra height and only the sides get a margin.
//
// The window owns the background variants (entries of the plug-in's registry are only referred to)
// and the placement array; the placed controls are its children. GUI thread only.
#pragma once

#include <cstdint>

#include "core/image/YImageVariantList.h"
#include "core/threads/YEvent.h"
#include "gui/controls/windows/YPluginWindowBase.h"

class YAudioPlugin;
class YXMLItem;
struct YControlClickArgs;
struct YParameterEventArgs;

// One control the builder placed: its rectangle in background pixels (inclusive) and, when it has
// one, its look scale (two doubles inside the control), which every placement sets.
struct YControlPlacement {
  YControl* control;   // a child of the window, not owned here
  YPointF* lookScale;  // or null
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

class YPluginWindow : public YPluginWindowBase {
 public:
  YPluginWindow(YControl* parent, const YString& title, YAudioPlugin* plugin, bool embedded);
  // Releases every MultiParameter's editor attachments first: their controls go with the window.
  ~YPluginWindow() override;

  YAudioPlugin* GetAudioPlugin() const noexcept { return audioPlugin_; }
  // The product's web page: the description root's "www" (empty, and so nothing, by default) in the
  // desktop's browser, as ToWebAddress gives it. Never throws.
  void OpenWebPage();
  bool IsEmbedded() const noexcept { return embedded_; }

  // The GUI builder (editor/builder/YPluginGUIBuilder.cpp): reads the layout description (layoutRoot,
  // or the settings block's description tree when null), chooses the GUI variant, loads the
  // background and creates, places and binds one control per "control" element through the
  // creating steps of YPluginGUIBuilder.h. Returns at once while another build runs (the plug-in's
  // build flag). The first failing element ends the build with "Error loading control ..." (the
  // controls made so far stay); no background gives "Main image is not available.".
  void YPluginGUIBuilder(const YXMLItem* layoutRoot);

  // Appends a placement (one at a time, in creation order).
  void AddPlacement(YControl* control, YPointF* lookScale, const YRect& rectangle);
  int32_t GetPlacementCount() const noexcept { return placementCount_; }
  const YControlPlacement& GetPlacement(int32_t index) const noexcept { return placements_[index]; }
  // Forgets every placement (the controls stay).
  void ClearPlacements() noexcept { placementCount_ = 0; }
  // Forgets every placement and frees their storage (capacity 0).
  void ReleasePlacements() noexcept;

  // The builder's choice on a window's first build: with the scale still 0, scale = half the DPI
  // factor of the window's monitor. True when it was 0 (the initial size is then to be applied).
  bool EnsureScale();
  // The builder's last step of the first build of a window that is not embedded and whose plug-in
  // is resizable: the natural size (background x scale), or a stored editor size fitted to the work
  // area and the background's aspect, x the GUI scale; the minimum half the natural size.
  void ApplyInitialSize();
  // The full-size background's size (0 x 0 without a variant).
  YSize GetBackgroundSize() const noexcept;
  // The GUI scale: the scale of the style the window's window is shown in (1 without a style).
  double GetGUIScale();

  // ---- editor commands (editor/window: YEditorCommands.cpp, YGUISwitch.cpp, YSettingsFiles.cpp) ----
  // Each command is given the window and reaches the plug-in through it; the modifier keys are read
  // when it runs. Of these only OnCopyAB shows a YException itself (ShowErrorMessage). The overloads
  // taking an event record are the callbacks the builder connects the layout's command buttons with
  // (the window is the receiver); they show a command's YException, which the event queue would end
  // unseen, except SwitchGUI's, which reaches the queue's executor:
  //   button->Clicked.AddCallback(window, &YPluginWindow::OnSwitchAB);
  //   button->Changed.AddCallback(window, &YPluginWindow::OnOversamplingButton);
  //   multiParameter->GetValueParameter().EditedEvent().AddUniqueCallback(window, &YPluginWindow::OnSectionSwitchChanged);
  // The A/B switch: whichever button, the active slot flips.
  static void OnSwitchAB(YPluginWindow& window);
  // Ctrl: SaveSettingsFile; else Alt: LoadSettingsFile; else the A/B copy (both slots equal).
  static void OnCopyAB(YPluginWindow& window);
  // "Undo is not available." / "Redo is not available." with an empty history.
  static void OnUndo(YPluginWindow& window);
  static void OnRedo(YPluginWindow& window);
  // "wwwhelp" (default the "www" text) in the browser; nothing for an empty address.
  static void OpenHelpPage(YPluginWindow& window);
  // A mail to "email" (default the product's built-in address), the plug-in's name as subject.
  static void MailSupport(YPluginWindow& window);
  // One undo step, then the main group randomized; Ctrl varies the current values instead.
  static void OnRandomize(YPluginWindow& window);
  // Steps the preset group whose index button carries under tag 0 by direction (-1 or +1).
  static void OnPresetStep(YPluginWindow& window, YControl& button, int32_t direction);
  // The plug-in's processing set up again ("panic").
  static void OnPanic(YPluginWindow& window);
  // Posts guiSwitchEvent and returns: the button that asks is one of the controls a switch destroys.
  static void RequestGUISwitch(YPluginWindow& window);
  // The next GUI variant: stored in "GlobalConfiguration.xml", the controls and displays dropped,
  // the builder run again into this window. guiSwitchEvent's callback (not embedded).
  static void SwitchGUI(YPluginWindow& window);
  // Oversampling factor 2 ^ the exponent setting, the latency updated and reported.
  static void OnOversamplingButton(YPluginWindow& window);
  // Every MultiParameter's controls updated (a section enabled or greyed), the editor refreshed.
  static void OnSectionSwitchChanged(YPluginWindow& window);
  // The main preset group in a ".settings" file of one "$" line, through the file selection window
  // "SaveSettings"; LoadSettingsFile applies such a file (or any settings tree) to the group.
  static void SaveSettingsFile(YPluginWindow& window);
  static void LoadSettingsFile(YPluginWindow& window);
  // The file work of the two without the selection window: the group's tree written whole over
  // path; a file read and applied to the group, "Invalid file contents." (nothing applied) when it
  // holds no whole, non-empty settings tree. The stream's errors pass.
  static void WriteSettingsFile(YAudioPlugin& plugin, const YString& path);
  static void ReadSettingsFile(YAudioPlugin& plugin, const YString& path);
  // A description's web address as it is opened: http: and https: addresses as written, a dotted
  // host without a scheme ("example.org/help") as "https://" + it; empty (nothing opens) for any
  // other scheme, a path, a relative name ("help/page.html") or an empty text.
  static YString ToWebAddress(const YString& text);

  void OnSwitchAB(const YControlClickArgs& args);
  void OnCopyAB(const YControlClickArgs& args);
  void OnUndo(const YControlClickArgs& args);
  void OnRedo(const YControlClickArgs& args);
  void OpenHelpPage(const YControlClickArgs& args);
  void MailSupport(const YControlClickArgs& args);
  void OnRandomize(const YControlClickArgs& args);
  // "presetprev" and "presetnext": OnPresetStep with the clicked control and -1 or +1.
  void OnPresetPrevious(const YControlClickArgs& args);
  void OnPresetNext(const YControlClickArgs& args);
  void OnPanic(const YControlClickArgs& args);
  void RequestGUISwitch(const YControlClickArgs& args);
  void SwitchGUI(const YControlArgs& args);
  void OnOversamplingButton(const YControlArgs& args);
  void OnSectionSwitchChanged(const YParameterEventArgs& args);

  // ---- the settings menu (editor/window/YSettingsMenu.h) ----
  // A fresh popup menu "menu" of the editor-wide commands, shown modally, the chosen command run and
  // the menu destroyed; a YException of the building or the command goes to an error box ("Error").
  static void ShowSettingsMenu(YPluginWindow& window);
  // The "menu" and "www" buttons' click callbacks.
  void ShowSettingsMenu(const YControlClickArgs& args);
  void OpenWebPage(const YControlClickArgs& args);

  // ---- overrides ----
  void PerformLayout() noexcept override;
  uint8_t GetResizableAxes() override { return 3; }
  void UpdateAppearance() override;
  void PaintContent(YDrawer& drawer) override;
  // A size the user drags kept to the background's aspect: a background taller than wide keeps the
  // requested height, any other the width. Without a background the size is unchanged.
  YSize AdjustWindowSize(YSize proposed) override;
  // The largest size of the background's shape inside offered (integer arithmetic, truncating):
  // what a host that offers a size is answered. Without a background, or for an empty offer, the
  // offer itself.
  YSize FitHostSize(YSize offered) override;
  // What fills the window around the picture: bottomFill when it has an alpha, else the picture's
  // left edge half way down, opaque, in the variant painted at the content's width (black without
  // a background). Throws the variant's decoding failures (YImageEntry::GetBitmap).
  YColor GetMarginColor();
  // The border in window pixels: the base's border (background pixels) x the content scale.
  int32_t GetResizingBorderSize() const override;
  bool IsResizingBorderInWindowPixels() const override { return true; }

  YPointF GetScale() const noexcept { return scale_; }
  void SetScale(YPointF scale) noexcept { scale_ = scale; }
  YPointF GetContentScale() const noexcept { return contentScale_; }
  const YRect& GetContentRect() const noexcept { return contentRect_; }

  // The size variants of the background, smallest first; the last is the full-size picture.
  YImageVariantList background;
  int32_t bottomStretch = 0;  // "BottomStretch": bottom rows stretched over extra height
  int32_t height = 0;         // "Height": design height of the embedded content (0: the background's)
  YColor bottomFill = 0;      // "BottomColor": fills the window around the content
  bool allowEnlarging = true;  // "AllowEnlarging"
  bool allowCentering = true;  // "AllowCentering"; the builder sets it from the layout
  // Fired by the "gui" command button; its callback switches the GUI variant.
  YEvent<YControlArgs> guiSwitchEvent;

 private:
  void GrowPlacements();
  // The bypass moved (on any thread: the host's automation applies it in the audio thread's block):
  // posts the update of the controls that hide on bypass to the deferred calls, once at a time.
  void OnBypassChanged(const YParameterEventArgs& args);
  // On the GUI thread: the MultiParameters whose controls hide on bypass update them.
  void OnBypassHiding(const YControlArgs& args);
  YEvent<YControlArgs> bypassHiding_;

  YAudioPlugin* audioPlugin_;
  bool embedded_;
  YControlPlacement* placements_ = nullptr;  // 32-byte aligned
  int32_t placementCount_ = 0;
  int32_t placementCapacity_ = 0;
  YPointF scale_{0.0, 0.0};
  YPointF contentScale_{1.0, 1.0};
  YRect contentRect_{0, 0, -1, -1};
};
