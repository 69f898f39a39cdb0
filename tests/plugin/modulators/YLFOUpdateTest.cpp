// The modulator's GUI timer share: the shape editors' redraw request.
#include <gtest/gtest.h>

#include "core/threads/YDeferredCallQueue.h"
#include "core/threads/YEventReceiver.h"
#include "model/YModelTestSupport.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/modulators/YLFO.h"

namespace {

// Listener that counts the redraw requests delivered to it and keeps the generator from the latest
// one, so the test can check both how many arrived and which signal sent them.
class ShapeEditor : public YEventReceiver {
 public:
  // The editor is destroyed before the lfo declared ahead of it, so it disconnects while the event
  // still exists.
  ~ShapeEditor() override { DisconnectAll(); }
  void OnUpdated(const YSignalGeneratorEventArgs& args) {
    ++redraws;
    generator = args.generator;
  }
  int32_t redraws = 0;
  YSignalGenerator* generator = nullptr;
};

class YLFOProcessUpdateTest : public model_test::YSystemTest {
 protected:
  void TearDown() override {
    // The flag is static and outlives each test, so it is restored here even when an expectation
    // failed while it was false.
    YSignalGenerator::ShowHighlightPosition.store(true);
    YSystemTest::TearDown();
  }
};

TEST_F(YLFOProcessUpdateTest, KeepsAtMostOneRedrawPendingWhileTheHighlightShows) {
  YAudioPlugin plugin;
  YAudioPlugin::YLFO lfo(plugin);
  lfo.ProcessUpdate();  // nobody listens: nothing is posted
  EXPECT_EQ(lfo.Signal.UpdatedEvent.GetPendingCount(), 0);

  ShapeEditor editor;
  lfo.Signal.UpdatedEvent.AddCallback(&editor, &ShapeEditor::OnUpdated);
  // With a listener now attached, only the flag can keep the count at 0.
  YSignalGenerator::ShowHighlightPosition.store(false);
  lfo.ProcessUpdate();
  EXPECT_EQ(lfo.Signal.UpdatedEvent.GetPendingCount(), 0);

  YSignalGenerator::ShowHighlightPosition.store(true);
  lfo.ProcessUpdate();
  // The second tick finds the first request still pending and adds none: the count stays 1, and
  // the flush delivers one redraw.
  lfo.ProcessUpdate();
  EXPECT_EQ(lfo.Signal.UpdatedEvent.GetPendingCount(), 1);
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(editor.redraws, 1);
  EXPECT_EQ(editor.generator, &lfo.Signal);
  lfo.ProcessUpdate();  // the earlier one ran: the next tick asks again
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(editor.redraws, 2);
}

}  // namespace
