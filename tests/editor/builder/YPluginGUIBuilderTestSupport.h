// Shared by the GUI builder's tests: filled images in a plug-in's registry, and a fixture with a
// road plug-in "Road" (VST3) whose editor window is built from layout texts in a test kit window
// while the data folders lie in a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/files/YFile.h"
#include "core/files/YFileOperationsTestSupport.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/system/YImageRegistry.h"
#include "core/system/YModule.h"
#include "editor/window/YPluginWindow.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/skinned/YSkinnedTestSupport.h"
#include "model/YModelTestSupport.h"
#include "plugin/YAudioPluginRoadTestSupport.h"

namespace builder_test_support {

// A loaded image of name in the plug-in's registry: a vertical strip of frames, frame k filled with
// even or odd alternately (one frame: all even).
inline void AddStripImage(YAudioPlugin& plugin, const char* name, int32_t width, int32_t height, int32_t frames,
                          YColor even, YColor odd) {
  const int32_t frameHeight = height / frames;
  skinned_test::AddPicture(plugin.GetImageRegistry(), name, width, height,
                           [&](int32_t, int32_t y) { return (y / frameHeight) % 2 == 0 ? even : odd; });
}

// The message of the YException build throws; "" when it returns.
template <typename Build>
std::string ErrorOf(Build&& build) {
  try {
    build();
  } catch (const YException& error) {
    return error.GetMessage().ToUTF8();
  }
  return std::string();
}

// The road plug-in made in SetUp, its editor window made on first use over the kit's root. The
// window goes in TearDown before its plug-in; the plug-in goes after the temporary folder, and
// before the members of a derived fixture (a host row it lists outlives it there).
class YPluginGUIBuilderTestBase : public core_test::YTemporaryFolderTest {
 protected:
  explicit YPluginGUIBuilderTestBase(YSize kitSize) : kit_(kitSize) {}

  void SetUp() override {
    YTemporaryFolderTest::SetUp();
    UseAsDataRoot();
    MakeFolder("user");
    YModuleIncRef(&module_);
    module_.SetModuleName(YString("Road"));
    adapter_ = std::make_unique<road_test::MIDIRecordingAdapter>();
    plugin_ = new road_test::RoadPlugin(YPluginCreateInfo{&module_, YString("Road"), YString()});
    adapter_->SetPlugin(plugin_, YString("VST3"));
  }
  void TearDown() override {
    delete window_;  // before its plug-in
    window_ = nullptr;
    YFile::OverrideSpecialFolders(nullptr);
    YTemporaryFolderTest::TearDown();
    adapter_.reset();
    plugin_ = nullptr;
  }

  YPluginWindow& Window(bool embedded = false) {
    if (window_ == nullptr) window_ = new YPluginWindow(&kit_.Root(), YString("Editor"), plugin_, embedded);
    return *window_;
  }
  // Builds the layout text xml into the window (kept in layout_ while the window lives).
  void BuildLayout(const std::string& xml, bool embedded = false) {
    layout_ = model_test::Parse(xml);
    ASSERT_NE(layout_, nullptr) << xml;
    Window(embedded).YPluginGUIBuilder(layout_.get());
  }
  // The window's children of type T, in order.
  template <class T>
  std::vector<T*> Children() const {
    std::vector<T*> found;
    for (YControl* child : window_->GetChildren()) {
      if (auto* each = dynamic_cast<T*>(child)) found.push_back(each);
    }
    return found;
  }

  gui_kit::YControlTestWindow kit_;
  YModule module_;
  std::unique_ptr<road_test::MIDIRecordingAdapter> adapter_;
  road_test::RoadPlugin* plugin_ = nullptr;  // owned by the adapter
  YPluginWindow* window_ = nullptr;
  std::unique_ptr<YXMLItem> layout_;
};

}  // namespace builder_test_support
