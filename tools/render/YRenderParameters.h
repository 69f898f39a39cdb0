// What the render command line changes on the plug-in before it renders: MultiParameters by
// number, "Group/Name" or unique name (--set), the console style (--style), a preset (--preset),
// and the list of every MultiParameter (--list).
//
//   YMultiParameter& mp = FindRenderParameter(plugin, "Volume OUT");   // also "47", "None/Volume OUT"
//   SetRenderParameter(plugin, "Volume OUT=-6 dB");                    // the knob's own text
//   SetRenderParameter(plugin, "47=@0.5");                             // a normalized position
//
// Names are matched ignoring ASCII case. Errors are YExceptions whose message is the line the
// tool prints after "render: ":
//   unknown parameter "Volume"; see --list
//   "Input" is ambiguous: 1 PREAMP/Input, 31 Compressor/Input
//   "abc" is not a value of "Volume OUT"
//   preset "Warm" not found in <folder>
// Host thread, before the render starts; each value is propagated through the MultiParameter's
// links at once.
#pragma once

#include <cstdint>
#include <string>

class YAudioPlugin;
class YMultiParameter;

enum class YConsoleStyle : int32_t { British = 0, American = 1, German = 2 };

// "british", "american" or "german" (case ignored); anything else throws
// "unknown style "x"; british, american or german".
YConsoleStyle ParseConsoleStyle(const std::string& text);

YMultiParameter& FindRenderParameter(YAudioPlugin& plugin, const std::string& name);
// The position text stands for on mp: "@x" (0 ... 1) or the MultiParameter's value-text parser.
double ParseRenderValue(YMultiParameter& mp, const std::string& text);
// "NAME=VALUE" (the first '=' splits; spaces around both parts are dropped).
void SetRenderParameter(YAudioPlugin& plugin, const std::string& assignment);
// MultiParameters 4, 5 and 35 (the preamp, equalizer and compressor switchers) to the style's bank.
void SetConsoleStyle(YAudioPlugin& plugin, YConsoleStyle style);
// One line per MultiParameter: number, group, name and current text, tab-separated.
std::string ListRenderParameters(YAudioPlugin& plugin);
// A ".preset" file (a name ending in ".preset" or holding a '/'), or a preset of that name in the
// product's preset folder or, when the folder has none, in its factory bank, applied to the whole
// plug-in. A missing file names the folder or the file; a file of no form or cut short, or a
// damaged factory preset, is refused before anything changes. The look-up creates no folder: a
// missing preset leaves the disk as it was. The preset's name becomes the current one, as the
// editor's preset box shows it (a file's name without ".preset", a factory preset's own spelling).
void LoadRenderPreset(YAudioPlugin& plugin, const std::string& nameOrFile);
// The current preset's name as the editor shows it: "INIT" until one is loaded.
std::string CurrentPresetName(YAudioPlugin& plugin);
// The whole plug-in's settings in effect, as the preset box saves them, into a ".preset" text file
// (replaced whole; a YException from the write passes on).
void SaveRenderPreset(YAudioPlugin& plugin, const std::string& path);
// The MultiParameter's position (0 ... 1).
void SetMultiParameterPosition(YMultiParameter& mp, double position);
