// Editors on a real X server, as a module meets one: the windows module's own window system (X11
// when DISPLAY opens, made on a loading thread other than the host's GUI thread), a plug-in whose
// 400 x 300 editor holds a probe that records the presses it gets, and the host's connection with
// its window. Each test skips without DISPLAY.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "gui/controls/windows/YPluginWindowBase.h"
#include "gui/system/YWindowSystemModel.h"
#include "gui/system/YWindows.h"
#include "gui/system/YWindowsModule.h"
#include "gui/system/YX11WindowBackEnd.h"
#include "hosts/X11TestHost.h"
#include "plugin/YAudioPluginRoadTestSupport.h"
#include "support/YTempDataFolders.h"

namespace x11_editor_test {

// The presses it was given, and the key-down codes, which it takes (a host's key reaches it while
// it has the focus).
class PressProbe : public YControl {
 public:
  explicit PressProbe(YControl* parent) : YControl(parent, YString("Probe")) {
    SetPosition({10, 10});
    SetSize({100, 30});
  }
  int32_t HandleEvent(YInputEvent& event) override {
    if (event.kind == YInputEvent::kLeftPress) ++presses;
    if (event.kind == YInputEvent::kKeyDown) {
      keys.push_back(event.keyCode);
      return 1;
    }
    return YControl::HandleEvent(event);
  }
  int presses = 0;
  std::vector<int32_t> keys;
};

class EditorPlugin : public road_test::RoadPlugin {
 public:
  EditorPlugin(YModule* module, YControl* root)
      : RoadPlugin(YPluginCreateInfo{module, YString("Road"), YString()}), root_(root) {}
  bool HasEditor() const override { return true; }
  YPluginWindowBase* CreatePluginWindow(YControl*, const YString& name, YPluginWindowOperations*& operations) override {
    YPluginWindowBase* window = YAudioPlugin::CreatePluginWindow(root_, name, operations);
    window->SetSize({400, 300});
    probe = new PressProbe(window);
    return window;
  }
  PressProbe* probe = nullptr;

 private:
  YControl* root_;
};

class YX11EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') GTEST_SKIP() << "no DISPLAY";
    ASSERT_TRUE(host_.IsOpen());
    module_ = std::make_unique<YWindowsModule>();
    windows_ = YWindows::Get();
    // A host that loads the module on one thread and opens its editors on another.
    std::thread loader([this] { windows_->GetWindowSystem(); });
    loader.join();
    auto* model = dynamic_cast<YWindowSystemModel*>(&windows_->GetWindowSystem());
    ASSERT_NE(model, nullptr);
    backEnd_ = dynamic_cast<YX11WindowBackEnd*>(&model->GetBackEnd());
    ASSERT_NE(backEnd_, nullptr) << "the own window system is not on the X server";
    hostWindow_ = host_.MakeWindow(400, 300);
  }
  void TearDown() override {
    windows_ = nullptr;
    module_.reset();
  }
  uint64_t EditorXWindow(EditorPlugin& plugin) {
    return backEnd_->GetXWindow(windows_->GetWindowSystem().GetNativeHandle(*plugin.GetPluginWindow()));
  }
  // Pumps through pump until the probe saw a press; bounded, so a lost press fails instead of hanging.
  template <typename Pump>
  bool PumpUntilPressed(EditorPlugin& plugin, Pump pump) {
    for (int round = 0; round < 500 && plugin.probe->presses == 0; ++round) {
      pump();
      if (plugin.probe->presses == 0) std::this_thread::yield();
    }
    return plugin.probe->presses > 0;
  }

  test_support::YTempDataFolders dataFolders_;
  X11TestHost host_;
  std::unique_ptr<YWindowsModule> module_;
  YWindows* windows_ = nullptr;
  YX11WindowBackEnd* backEnd_ = nullptr;
  uint64_t hostWindow_ = 0;
};

}  // namespace x11_editor_test
