// Shared by the plug-in tests: the error guard's reports, a light plug-in for nesting, an editor
// window that is only an address with its operations recorded, and the names of an item's children.
#pragma once

#include <string>
#include <vector>

#include "core/settings/YXMLItem.h"
#include "plugin/core/YAudioPlugin.h"

namespace plugin_test {

// The reports of the error guard once SetSystemExceptionHook(&RecordReport) is in place; a test
// clears them before it installs the hook.
inline std::vector<std::string> gReports;
inline void RecordReport(const YString& text) { gReports.push_back(text.ToUTF8()); }

// A small plug-in for nesting: no controllers, MultiParameters or parameter lock.
inline void MakeLight(YAudioPlugin& plugin) {
  plugin.multiParameterCount = 0;
  plugin.SetControllerCount(0);
  plugin.Features.createParameterLock = false;
}

// An editor window's operations, recorded; the window itself is only an address here.
class RecordingWindowOperations : public YAudioPlugin::YPluginWindowOperations {
 public:
  bool IsShown(const YPluginWindowBase&) const override { return shown; }
  void InvalidateSelf(YPluginWindowBase&) override { log.push_back("InvalidateSelf"); }
  void Invalidate(YPluginWindowBase&) override { log.push_back("Invalidate"); }
  void UpdateLayoutTree(YPluginWindowBase&) override { log.push_back("UpdateLayoutTree"); }
  void Destroy(YPluginWindowBase* window) override {
    log.push_back("Destroy");
    destroyed = window;
  }
  bool shown = true;
  std::vector<std::string> log;
  YPluginWindowBase* destroyed = nullptr;
};

inline YPluginWindowBase* FakeWindow(int& storage) { return reinterpret_cast<YPluginWindowBase*>(&storage); }

// The names of an item's children in order; none for a missing item.
inline std::vector<std::string> ItemNames(const YXMLItem* item) {
  std::vector<std::string> names;
  if (item == nullptr) return names;
  for (const YXMLItem* child = item->GetFirstSubitem(); child != nullptr; child = child->GetNext()) {
    names.push_back(child->GetName().ToUTF8());
  }
  return names;
}

}  // namespace plugin_test
