// The settings menu of the plug-in window (YPluginWindow::ShowSettingsMenu): editor-wide commands in
// one popup menu "menu", built fresh for every call, shown modally, its one chosen command run and
// the menu destroyed again. What it changes lives elsewhere (the plug-in, the window's size, the
// global GUI options in "GPU.xml"); nothing of the menu outlives the call.
//
//   YPopupMenu menu(window, YString("menu"));
//   std::vector<YMultiParameter*> switches;
//   FillSettingsMenu(window, menu, switches);          // what ShowSettingsMenu shows
//   RunSettingsMenuCommand(window, kSettingsMenuGPU, switches);
//
// The rows, in order: a "menu" item of the description per entry (its "target" "oversampling" gives
// "Oversampling OFF" and one "Oversampling {0}x" per exponent, any other target a MultiParameter
// switch), a separator when there was one; the zoom percentages; copy, paste, screenshot; the web
// pages, the presets folder and the version; the GPU, sleep and tablet options. A check is the
// row's icon (kCheckedIcon or kUncheckedIcon).
//
// Errors are YException (a "menu" item without "target", a clipboard or file failure, a preset the
// group refuses); ShowSettingsMenu shows them in an error box. GUI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/image/YRect.h"
#include "core/text/YString.h"

class YBitmap;
class YMultiParameter;
class YPluginWindow;
class YPopupMenu;

// Command ids (the chosen row's value).
inline constexpr int32_t kSettingsMenuZoomFirst = 0;  // 0 ... 4: kSettingsMenuZoomPercents
inline constexpr int32_t kSettingsMenuWWW = 200;
inline constexpr int32_t kSettingsMenuDocumentation = 201;
inline constexpr int32_t kSettingsMenuSupport = 202;
inline constexpr int32_t kSettingsMenuPresetsFolder = 203;
inline constexpr int32_t kSettingsMenuVersion = 204;
inline constexpr int32_t kSettingsMenuScreenshot = 210;
inline constexpr int32_t kSettingsMenuCopySettings = 220;
inline constexpr int32_t kSettingsMenuPasteSettings = 221;
inline constexpr int32_t kSettingsMenuGPU = 300;
inline constexpr int32_t kSettingsMenuSleep = 301;
inline constexpr int32_t kSettingsMenuSleepStatus = 302;  // a line to read, no command
inline constexpr int32_t kSettingsMenuTabletMode = 303;
inline constexpr int32_t kSettingsMenuSwitchFirst = 1000;        // + k: the k-th switch row
inline constexpr int32_t kSettingsMenuOversamplingFirst = 2000;  // + e: exponent e (0: off)

inline constexpr int32_t kSettingsMenuZoomPercents[] = {50, 75, 100, 150, 200};
// The standard icons of a row's check.
inline constexpr int32_t kSettingsMenuCheckedIcon = 93;
inline constexpr int32_t kSettingsMenuUncheckedIcon = 92;

// Appends the rows to menu (empty or not) and the MultiParameters the switch rows stand for to
// switches, in the rows' order. Throws the description's "Could not find required attribute
// (target)." for a "menu" item without one, and "Invalid multiparameter number in menu item." for a
// switch target outside 1 ... the MultiParameter count; the rows appended before stay.
void FillSettingsMenu(YPluginWindow& window, YPopupMenu& menu, std::vector<YMultiParameter*>& switches);

// Runs the command of id (switches: the list FillSettingsMenu made). Ids without a command, a
// negative one (a dismissed menu) included, do nothing.
void RunSettingsMenuCommand(YPluginWindow& window, int64_t id, const std::vector<YMultiParameter*>& switches);

// Writes a screenshot as PNG under the chosen path, ".png" appended only to a name without any
// extension (another extension stays, the data is PNG all the same); answers the path written.
// Throws the bitmap's PNG errors and the file's.
YString SaveSettingsMenuScreenshot(const YBitmap& picture, const YString& chosen);

// The window size of a zoom: background x percent x 0.005 x dpiFactor, each side rounded to the
// nearest integer, ties to even.
YSize GetSettingsMenuZoomSize(YSize background, int32_t percent, double dpiFactor) noexcept;
