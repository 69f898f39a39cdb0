// A plug-in with an editor for the editor benchmarks: no parameters of its own, two channels, and a
// plain window of the given size under a given root, which the benchmark fills.
//
//   class Mine : public YEditorBenchPlugin {
//     void FillWindow(YPluginWindowBase& window) override { new YControl(&window, YString("a")); }
//   };
#pragma once

#include "core/text/YString.h"
#include "gui/controls/windows/YPluginWindowBase.h"
#include "plugin/core/YAudioPlugin.h"

class YEditorBenchPlugin : public YAudioPlugin {
 public:
  YEditorBenchPlugin(YModule* module, YControl* root, const char* name, YSize size)
      : YAudioPlugin(YPluginCreateInfo{module, YString(name), YString()}), root_(root), size_(size) {
    multiParameterCount = 0;
    SetControllerCount(0);
    channelCount = 2;
  }
  bool HasEditor() const override { return true; }
  YPluginWindowBase* CreatePluginWindow(YControl*, const YString& name, YPluginWindowOperations*& operations) override {
    YPluginWindowBase* window = YAudioPlugin::CreatePluginWindow(root_, name, operations);
    window->SetSize(size_);
    FillWindow(*window);
    return window;
  }

 protected:
  virtual void FillWindow(YPluginWindowBase& window) = 0;

 private:
  YControl* root_;
  YSize size_;
};
