// The audio thread renders a 4 x 4 matrix with slot and output transformations while another
// thread loads slot transformations, adds and removes them, and edits the output transformation.
// Run under ThreadSanitizer (the suite is in CORVANE_THREADED_TESTS).
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "core/settings/YXMLItem.h"
#include "model/YModelTestSupport.h"
#include "model/parameters/YModulationTestSupport.h"
#include "support/YProgressWatchdog.h"

namespace {

using modulation_test::ConstantSource;
using modulation_test::ModulationFixture;
using modulation_test::TriangleSource;
using model_test::Parse;


// The editor thread sets the pace. It makes 300 rounds of edits, waits until 50 blocks have been
// rendered and then sets done, which ends the audio loop. The audio thread only records bad output
// in finite, and the test thread checks it after both joins.
TEST(YParameterModulationTest, ThreadsEditTransformationsWhileTheAudioThreadRenders) {
  ModulationFixture f;
  f.AddSource<TriangleSource>("T1", 96);
  f.AddSource<TriangleSource>("T2", 40);
  f.AddSource<ConstantSource>("C", 0.3);
  YParameterModulation& m = f.AudibleModulation();
  for (int32_t r = 0; r < 4; ++r) {
    for (int32_t k = 0; k < 4; ++k) {
      // The sum modulo 3 stays within 0 to 2, one value for each source added above, and the
      // modulo 5 runs through operator values 0 to 4. Row 1, slot 2 gets 0 and operator 1.
      f.UseSlot(r, k, (r + k) % 3, 0.5, static_cast<YModulationOperator>((r * 4 + k) % 5));
      m.GetSlot(r, k).EnsureTransformation();
      m.GetSlot(r, k).SetTransformationEnabled(true);
    }
  }
  m.SetTransformationEnabled(true);
  f.gain.CommitValue();

  // Parsed before the threads start, so the editor only reads these trees.
  const std::unique_ptr<YXMLItem> curves[2] = {
      Parse(R"(<T><Point y="0.2"/><Point x="0.5" y="0.9" Type="3"/><Point x="1" y="0.1"/></T>)"),
      Parse(R"(<T ENVPRESET="6"/>)"),
  };
  ASSERT_NE(curves[0], nullptr);
  ASSERT_NE(curves[1], nullptr);

  std::atomic<bool> done{false};
  std::atomic<int32_t> blocks{0};
  std::atomic<bool> finite{true};
  YProgressWatchdog watchdog("transformation edits against blocks", {"audio thread", "editor thread"});
  std::thread audio([&] {
    std::vector<float> values(256);
    while (!done.load(std::memory_order_acquire)) {
      watchdog.Advance(0);
      f.context.SourceCache.BeginBlock();
      f.gain.PrepareModulationBlock();
      f.gain.RenderValueBlock(f.context, 256, values.data());
      (void)f.gain.GetModulatedValue(f.context, 256);
      for (float v : values) {
        // NaN fails both range comparisons, so it needs the isfinite test. The flag is never set
        // back to true, so one bad sample in any block is still seen at the end.
        if (!std::isfinite(v) || v < 0.0f || v > 100.0f) finite.store(false);
      }
      blocks.fetch_add(1, std::memory_order_relaxed);
    }
    watchdog.Done(0);
  });
  std::thread editor([&] {
    for (int32_t round = 0; round < 300; ++round) {
      watchdog.Advance(1);
      // Sixteen rounds in a row visit all sixteen slots. Round 6 takes row 2, slot 1, and as 6 % 7
      // is 6 it removes the transformation there.
      YModulationSourceSlot& slot = m.GetSlot(round % 4, (round / 4) % 4);
      if (round % 7 == 6) {
        slot.RemoveTransformation();
      } else {
        // A load as the settings store does it: under the slot's lock, the envelope's own store
        // taking the same lock again.
        YScopedLock hold(slot.GetLock(), true, 1);
        // An earlier round may have removed the transformation: round 22 returns to the slot that
        // round 6 emptied, and the next line uses the pointer.
        slot.EnsureTransformation();
        slot.GetTransformation()->Store(YStoreContext{0, curves[round % 2].get()});
      }
      // This also runs right after a removal, so a slot without a transformation is switched on or
      // off too.
      slot.SetTransformationEnabled(round % 5 != 0);
      {
        // The clear, the optional point and Changed are one edit under one lock, so a thread that
        // takes the same lock never meets the line half built.
        YScopedLock hold(m.GetLock(), true, 1);
        YEnvelope& line = m.GetTransformation();
        line.ClearToPoint(round % 2 == 0 ? 0.0 : 0.1, 1.0);
        if (round % 3 == 0) line.AddPoint(0.5, 0.3);
        line.Changed();
      }
      if (round % 50 == 0) std::this_thread::yield();
    }
    while (blocks.load(std::memory_order_relaxed) < 50) std::this_thread::yield();
    // Reached only after 50 blocks, so the count checked below does not depend on how the threads
    // were scheduled.
    watchdog.Done(1);
    done.store(true, std::memory_order_release);
  });
  editor.join();
  audio.join();
  EXPECT_TRUE(finite.load());
  EXPECT_GE(blocks.load(), 50);
}

}  // namespace
