// The layout's tuner display owns its tuner, which the analyzer block only refers to: the display's
// teardown (what it releases, in order), and the editor's close and a slot's replacement in either
// order, each tuner deleted once (ASan sees a second deletion or a feed of a deleted one).
#include "editor/builder/YPluginTunerDisplay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/tuner/YTuner.h"
#include "core/threads/YLock.h"
#include "editor/builder/YPluginGUIBuilderTestSupport.h"
#include "editor/window/YPluginWindow.h"
#include "model/base/YAnalyzerCapture.h"
#include "plugin/core/YEditorAnalyzerBlock.h"
#include "support/YTeardownLog.h"

namespace {

// A tuner display built from a layout over the road plug-in's analyzer block, with buffers ready
// to feed. Tests go through BuildTuner, then Feed; CloseEditor stands in for the user closing the
// window, and TearDown copes with either state.
class YPluginTunerDisplayTest : public builder_test_support::YPluginGUIBuilderTestBase {
 protected:
  YPluginTunerDisplayTest() : YPluginGUIBuilderTestBase({400, 300}) {}
  void SetUp() override {
    YPluginGUIBuilderTestBase::SetUp();
    plugin_->SetSampleRate(44100.0);
    plugin_->processedChannels = 2;
    plugin_->processedChannelsPerBus = 2;
    builder_test_support::AddStripImage(*plugin_, "plugin", 400, 300, 1, 0xFF204060u, 0xFF204060u);
    plugin_->CreateAnalyzerBuffers();
    // Two channels of 256 samples in each slot, the length Feed later announces in sampleCount;
    // the two numbers must change together.
    for (YAnalyzerCaptureSlot& slot : plugin_->GetAnalyzerCaptureRecord()->slots) {
      slot.channels.resize(2);
      for (auto& channel : slot.channels) {
        channel.Resize(256);
        channel.SetLength(256);
      }
    }
  }
  YEditorAnalyzerBlock& Block() const { return *dynamic_cast<YEditorAnalyzerBlock*>(plugin_->GetAnalyzerBlock()); }
  // The layout counts sources from one and the block counts slots from zero, so source="2" is slot
  // 1 in the tests. Returns null unless the window holds exactly one tuner display.
  YPluginTunerDisplay* BuildTuner() {
    BuildLayout(R"(<Layout><control type="tuner" source="2" pos="0,0" size="300,60"/></Layout>)");
    const std::vector<YPluginTunerDisplay*> displays = Children<YPluginTunerDisplay>();
    return displays.size() == 1 ? displays[0] : nullptr;
  }
  // One block of every slot, as the processing feeds them.
  void Feed() {
    for (YAnalyzerCaptureSlot& slot : plugin_->GetAnalyzerCaptureRecord()->slots) slot.sampleCount = 256;
    YScopedLock locked(plugin_->GetPluginLock());
    plugin_->FeedAnalyzers();
  }
  // Clearing window_ keeps TearDown from deleting the window twice and lets the next BuildLayout
  // make a new one.
  void CloseEditor() {
    delete window_;
    window_ = nullptr;
  }
};

TEST_F(YPluginTunerDisplayTest, TheDisplayReleasesItsPolyTunerAnalyserThenItsPitchDetector) {
  YPluginTunerDisplay* display = BuildTuner();
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(Block().GetTuner(1), &display->GetTuner());
  EXPECT_EQ(display->GetDetector(), &display->GetTuner().detector);
  // Started after the build, so that it sees the teardown alone.
  test_support::YTeardownLog log;
  delete display;
  EXPECT_EQ(log.Only({"YPluginTunerDisplay", "YPolyTunerAnalyzer", "YPitchDetector", "YTunerDisplay", "YControl"}),
            (std::vector<std::string>{"YPluginTunerDisplay", "YPolyTunerAnalyzer", "YPitchDetector", "YTunerDisplay",
                                      "YControl"}));
  EXPECT_EQ(Block().GetTuner(1), nullptr) << "the slot let go of the deleted tuner";
  // Slot 1 would lead this feed to freed memory if it still held the tuner.
  Feed();
}

TEST_F(YPluginTunerDisplayTest, ClosingTheEditorAndReplacingTheSlotDeleteTheTunerOnceInEitherOrder) {
  // The second pass builds a fresh window, as both branches end with the editor closed.
  for (const bool closeFirst : {true, false}) {
    SCOPED_TRACE(closeFirst ? "close, then replace" : "replace, then close");
    YPluginTunerDisplay* display = BuildTuner();
    ASSERT_NE(display, nullptr);
    YTuner* shown = &display->GetTuner();
    Feed();
    YTuner replacement;
    test_support::YTeardownLog log;
    if (closeFirst) {
      CloseEditor();
      // Closing has already emptied the slot, so the swap finds no earlier tuner to hand back.
      EXPECT_EQ(Block().SwapTuner(1, &replacement), nullptr);
    } else {
      EXPECT_EQ(Block().SwapTuner(1, &replacement), shown) << "the slot only drops its reference";
      Feed();
      EXPECT_TRUE(log.Only({"YPitchDetector"}).empty()) << "replacing the slot deletes nothing";
      CloseEditor();
      EXPECT_EQ(Block().GetTuner(1), &replacement) << "the closed display leaves the new tuner in its slot";
    }
    // The replacement is still alive here, so a single entry means that the display's own detector
    // went, and went once.
    EXPECT_EQ(log.Only({"YPitchDetector"}), std::vector<std::string>{"YPitchDetector"}) << "the display's tuner alone";
    Feed();
    // The replacement is a local of this pass; the slot must drop its address before it goes out
    // of scope.
    Block().ForgetTuner(&replacement);
  }
}

}  // namespace
