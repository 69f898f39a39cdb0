// YPresetableObject: the base of everything a preset manager can save as a preset and load from
// one (controls, plug-ins, modules, plug-in components). The manager talks to the object only
// through these operations.
//
//   YXMLItem preset(YString("preset"));
//   if (object.SavePreset(preset, 4, nullptr, false, YString())) ...   // proposes "Preset 5"
//   YString caption;
//   object.GetPresetName(preset, caption, nullptr);                     // the entered name
//
// The name dialog is ShowEditDialogWithInfo of the prompt table (core/system/YPrompts.h): the GUI
// installs the real dialog, tests script the answers, and the headless default cancels. Threads: the
// editor thread.
#pragma once

#include <cstdint>

#include "core/text/YString.h"

class YXMLItem;

// Shows the name-and-information dialog; name and info are in/out. False: cancelled.
using YPresetNamePrompt = bool (*)(const YString& title, YString& name, const YString& infoLabel, YString& info);

class YPresetableObject {
 public:
  YPresetableObject() = default;
  YPresetableObject(const YPresetableObject&) = delete;
  YPresetableObject& operator=(const YPresetableObject&) = delete;
  virtual ~YPresetableObject() = default;

  // Whether GetPresetName wants the unpacked content of a packed preset.
  virtual bool NeedsPresetContent() const { return false; }
  // The caption of a preset: its "name", or "Unnamed preset" when that is empty; false (caption
  // unchanged) when the element has no "name".
  virtual bool GetPresetName(const YXMLItem& element, YString& caption, void* context);
  // Asks for the name and information (unless skipAsking) and writes "name" and "info"; false when
  // the dialog is cancelled. An empty name asks again. Derived classes call this first.
  virtual bool SavePreset(YXMLItem& element, int32_t presetCount, void* parent, bool skipAsking,
                          const YString& proposedName);
  virtual bool LoadPreset(YXMLItem& element, void* context) {
    (void)element;
    (void)context;
    return false;
  }
  virtual void PostProcessRandomPreset() {}

  // Replaces the prompt table's ShowEditDialogWithInfo for the name dialog only (null: the table's
  // dialog again); returns the previous one. Kept for callers written before the prompt table.
  static YPresetNamePrompt SetNamePrompt(YPresetNamePrompt prompt) noexcept;
};
