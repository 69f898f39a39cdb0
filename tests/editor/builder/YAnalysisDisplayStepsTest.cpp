// The "analyzer" and "tuner" elements of the GUI builder over layouts in memory: their source and
// size errors, the tuner's notes and poly switch, encoded analyzer settings, the slots, their set-up
// and feed after a build, a slot taken twice in one layout, and a rebuild while another thread
// feeds the block. The plug-in is a road plug-in with a background in its image registry and the
// analyzer capture record of a modular host.
#include "editor/builder/YAnalysisDisplaySteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "analysis/spectrum/YSpectrumAnalyzer.h"
#include "analysis/tuner/YTuner.h"
#include "core/settings/YStoreContext.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/threads/YLock.h"
#include "core/threads/YWaiterFirstLock.h"
#include "editor/builder/YPluginGUIBuilderTestSupport.h"
#include "editor/window/YPluginWindow.h"
#include "gui/controls/tuner/YTunerDisplay.h"
#include "gui/graph/YSpectrumAnalyzerEditor.h"
#include "model/base/YAnalyzerCapture.h"
#include "plugin/core/YEditorAnalyzerBlock.h"

namespace {

// Both the length of each capture channel and the sample count the tests announce, so a feed is
// never told of more samples than a channel holds.
constexpr int32_t kDisplayBlock = 256;

// An analyzer's settings as a layout carries them: a saved tree, "$" and Base64 of its bytes.
std::string EncodedAnalyzerSettings(uint8_t fftSizePower, double averageLength) {
  // Starts from a default analyzer and changes two fields, so a load that ignored the text would
  // leave the default FFT power of 12 instead of the one passed in.
  YSpectrumAnalyzer analyzer;
  analyzer.settings.fftSizePower = fftSizePower;
  analyzer.settings.averageLength = averageLength;
  YXMLItem tree;
  tree.SetName(YString("Analyzer"));
  StoreAnalyzerSettings(analyzer, YStoreContext{YStoreContext::kSaving, &tree});
  YMemoryStream bytes;
  tree.SaveToStream(bytes, YXMLCompression::None);
  YString text;
  EncodeBinaryText(bytes, text, true, true);
  return text.ToUTF8();
}

// A view of an analyzer that counts its refreshes and, when the analyzer goes, checks that its
// destructor runs outside the block's lock while the feeding thread goes on.
class YDisplayProbeView : public YSpectrumAnalyzerView {
 public:
  // Registers itself with the analyzer. A null lock or a null counter turns off the matching check
  // in OnAnalyzerDeleted, which suits a test that only counts refreshes.
  YDisplayProbeView(YSpectrumAnalyzer& analyzer, YWaiterFirstLock* blockLock, std::atomic<int64_t>* fedBlocks)
      : analyzer_(&analyzer), blockLock_(blockLock), fedBlocks_(fedBlocks) {
    analyzer.AttachView(this);
  }
  ~YDisplayProbeView() override {
    // The probe may outlive its analyzer, as in the rebuild test. OnAnalyzerDeleted has then
    // cleared the pointer, and detaching would touch a destroyed object.
    if (analyzer_ != nullptr) analyzer_->DetachView(this);
  }
  void SetLevelAxisStart(int32_t, double) override {}
  void AttachLevelValues(int32_t, const YSpectrumLevelValues&) override {}
  void SetColors(uint32_t, uint32_t) override {}
  void Refresh() override { ++refreshes; }
  void OnAnalyzerDeleted(YSpectrumAnalyzer& analyzer) noexcept override {
    // A notice about another analyzer must not mark this probe as deleted or clear its pointer.
    if (&analyzer != analyzer_) return;
    analyzer_ = nullptr;
    deleted = true;
    // Asks whether the calling thread itself holds the lock. The feeding thread may hold it at
    // this moment without spoiling the result.
    if (blockLock_ != nullptr) heldDuringDestructor = blockLock_->IsHeldByCaller();
    if (fedBlocks_ == nullptr) return;
    // A slow destructor: the feed must go on meanwhile (a bound instead of a hang on failure).
    const int64_t start = fedBlocks_->load();
    // The wait ends after three more counted feeds or at the deadline. With a start of 10 it ends
    // once the counter reaches 13. If the feed is blocked, the loop gives up after 20 seconds and
    // the difference stays below 3, which the test reports.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (fedBlocks_->load() < start + 3 && std::chrono::steady_clock::now() < give_up) std::this_thread::yield();
    feedsDuringDestructor = fedBlocks_->load() - start;
  }

  int32_t refreshes = 0;
  bool deleted = false;
  // Starts as true, the failing value, so the check also fails if the callback never ran or no
  // lock was passed.
  bool heldDuringDestructor = true;
  int64_t feedsDuringDestructor = 0;

 private:
  // The three pointers are borrowed. Only this one is cleared on deletion; the lock and the
  // counter must stay valid until the callback has run.
  YSpectrumAnalyzer* analyzer_;
  YWaiterFirstLock* blockLock_;
  std::atomic<int64_t>* fedBlocks_;
};

class YAnalysisDisplayStepsTest : public builder_test_support::YPluginGUIBuilderTestBase {
 protected:
  YAnalysisDisplayStepsTest() : YPluginGUIBuilderTestBase({1000, 800}) {}
  void SetUp() override {
    YPluginGUIBuilderTestBase::SetUp();
    // The rate that the tests later expect to find in the slot's tuner and analyzer after a build.
    plugin_->SetSampleRate(44100.0);
    // Two channels, matching the two that Record fills in each capture slot.
    plugin_->processedChannels = 2;
    plugin_->processedChannelsPerBus = 2;
    builder_test_support::AddStripImage(*plugin_, "plugin", 400, 300, 1, 0xFF204060u, 0xFF204060u);
  }

  // Builds the controls (element texts inside the layout root).
  void Build(const std::string& controls) { BuildLayout("<Layout>" + controls + "</Layout>"); }
  // Runs the build and hands back the text of its error, so that a test can look at both the
  // builder's wrap and the step's message.
  std::string BuildError(const std::string& controls) {
    return builder_test_support::ErrorOf([&] { Build(controls); });
  }
  // Null when the plug-in has no block yet as well as when the block is of another type. Tests
  // that dereference the result call this after a successful Build.
  YEditorAnalyzerBlock* Block() const { return dynamic_cast<YEditorAnalyzerBlock*>(plugin_->GetAnalyzerBlock()); }
  // The capture record of a modular host: two channels of a sine in every slot.
  YAnalyzerCaptureRecord& Record() {
    // The buffers are created first because the record is dereferenced on the next line.
    plugin_->CreateAnalyzerBuffers();
    YAnalyzerCaptureRecord& record = *plugin_->GetAnalyzerCaptureRecord();
    for (YAnalyzerCaptureSlot& slot : record.slots) {
      slot.channels.resize(2);
      for (auto& channel : slot.channels) {
        channel.Resize(kDisplayBlock);
        channel.SetLength(kDisplayBlock);
        // Amplitude 0.5 and 0.05 radians per sample: one period is about 126 samples, so the 256
        // samples hold roughly two periods and the signal is clearly not silence.
        for (int32_t k = 0; k < kDisplayBlock; ++k) channel[k] = 0.5f * static_cast<float>(std::sin(0.05 * k));
      }
    }
    return record;
  }
};

// ---- errors ----

TEST_F(YAnalysisDisplayStepsTest, SourceAndSizeErrorsAreWrappedByTheBuilder) {
  struct Case {
    const char* element;
    const char* message;  // the step's own message inside the builder's wrap
  };
  // Valid sources run from 1 to 16, so 0 and 17 are the nearest wrong values on either side. The
  // cases without a size use a valid source, so that the missing size is what gets reported. The
  // last case has good attributes and fails on the "g" in its hexadecimal text.
  const Case cases[] = {
      {R"(<control type="analyzer" source="0" size="10,10"/>)", "Analyzer has invalid source."},
      {R"(<control type="analyzer" source="17" size="10,10"/>)", "Analyzer has invalid source."},
      {R"(<control type="analyzer" size="10,10"/>)", "Could not find required attribute (source)."},
      {R"(<control type="analyzer" source="1"/>)", "Could not find required attribute (size)."},
      {R"(<control type="tuner" source="0" size="10,10"/>)", "Tuner has invalid source."},
      {R"(<control type="tuner" source="17" size="10,10"/>)", "Tuner has invalid source."},
      {R"(<control type="tuner" size="10,10"/>)", "Could not find required attribute (source)."},
      {R"(<control type="tuner" source="16"/>)", "Could not find required attribute (size)."},
      {R"(<control type="analyzer" source="1" size="10,10">0g</control>)",
       "Invalid character to be converted to a number."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    const std::string error = BuildError(c.element);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(error.rfind("Error loading control", 0), 0u) << error;
    EXPECT_NE(error.find(std::string("Error: ") + c.message), std::string::npos) << error;
    const YEditorAnalyzerBlock* block = Block();
    // Either outcome is accepted: no block at all, which skips the loop, or a block whose slots
    // are all empty.
    for (int32_t i = 0; block != nullptr && i < YAnalyzerBlock::kSlotCount; ++i) {
      EXPECT_EQ(block->GetSpectrumAnalyzer(i), nullptr);
      EXPECT_EQ(block->GetTuner(i), nullptr);
    }
  }
  // Each of the failed builds must have taken its build flag back; one left behind would show here
  // as a value other than 0.
  EXPECT_EQ(plugin_->buildFlag.load(), 0);
}

// ---- the tuner ----

TEST_F(YAnalysisDisplayStepsTest, TunerNotesAndPolySwitchReachTheSlot) {
  struct Case {
    int32_t source;
    const char* keys;
    std::vector<int32_t> notes;  // all eight after the build
    bool singlePitch;
  };
  // The first six notes come from the attribute; the last two stay 64 and -1 even when eight
  // numbers are given. Missing entries keep their defaults, so "-12,0,7" is followed by 50, 55,
  // 59. A number ends at the first foreign character ("5x" gives 5), and an empty entry or a lone
  // minus gives 0. Only polytuner="0" selects single pitch; leaving it out, 1 and 2 do not.
  const Case cases[] = {
      {1, R"( notes="30,31,32,33,34,35,36,37")", {30, 31, 32, 33, 34, 35, 64, -1}, false},
      {2, R"( notes="-12,0,7" polytuner="1")", {-12, 0, 7, 50, 55, 59, 64, -1}, false},
      {3, R"( polytuner="0")", {-1, 40, 45, 50, 55, 59, 64, -1}, true},
      {4, R"( notes="5x,,-" polytuner="2")", {5, 0, 0, 50, 55, 59, 64, -1}, false},
  };
  std::string controls;
  for (const Case& c : cases) {
    // The position is derived from the source, 50 pixels per step, so each tuner gets its own row:
    // source 2 lies at top 100.
    controls += "<control type=\"tuner\" target=\"ignored\" pos=\"0," + std::to_string(c.source * 50) +
                "\" size=\"200,40\" source=\"" + std::to_string(c.source) + "\"" + c.keys + "/>";
  }
  Build(controls);
  YEditorAnalyzerBlock& block = *Block();
  const std::vector<YTunerDisplay*> displays = Children<YTunerDisplay>();
  // Stops the test here on a wrong count, because the loop below indexes the displays.
  ASSERT_EQ(displays.size(), 4u);
  for (size_t k = 0; k < 4; ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.keys);
    // Sources count from 1 in the layout and slots from 0 in the block.
    YTuner* tuner = block.GetTuner(c.source - 1);
    ASSERT_NE(tuner, nullptr);
    for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(tuner->settings.Notes[i], c.notes[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(tuner->singlePitchOnly, c.singlePitch);
    const YTunerDisplay& display = *displays[k];
    // The display reads the detector inside the slot's own tuner, not a copy, so what the block
    // feeds is what it shows.
    EXPECT_EQ(display.GetDetector(), &tuner->detector);
    EXPECT_TRUE(display.GetName().IsEmpty());
    EXPECT_EQ((display.GetFlags() & YTunerDisplay::kSinglePitchOnly) != 0, c.singlePitch);
    // The low two bits of the flags hold the display mode; the single pitch flag is tested apart
    // from them.
    EXPECT_EQ(display.GetFlags() & 0x03, 2) << "display mode 2";
    EXPECT_EQ(display.GetControlType(), 1) << "style kind panel";
    EXPECT_EQ(display.GetSize(), (YSize{200, 40}));
    // The factors follow the notes: string 0 of the first case is note 30.
    if (k == 0) {
      // Note 69 is 440 Hz, so note 30 lies 39 semitones below: 440 * 2^(-39/12) is about 46.25 Hz.
      // A tuner that took the notes without recomputing its factors would fail here.
      EXPECT_NEAR(tuner->poly.GetStringFrequency(0), 440.0 * std::pow(2.0, (30 - 69) / 12.0), 1e-9);
    }
  }
  EXPECT_EQ(window_->GetPlacementCount(), 4);
  EXPECT_EQ(window_->GetPlacement(1).top, 100);
  // The bottom edge is inclusive: 100 + 40 - 1 = 139.
  EXPECT_EQ(window_->GetPlacement(1).bottom, 139);
  EXPECT_TRUE(block.IsActive());
  EXPECT_DOUBLE_EQ(block.GetTuner(0)->poly.GetSampleRate(), 44100.0) << "set up at the plug-in's rate";
}

// ---- the analyzer ----

TEST_F(YAnalysisDisplayStepsTest, AnAnalyzerStartsFromTheEditorDefaultsOrItsEncodedSettings) {
  const std::string encoded = EncodedAnalyzerSettings(10, 0.5);
  // The leading "$" marks Base64; text without it is read as hexadecimal pairs, which the third
  // control below relies on.
  ASSERT_EQ(encoded[0], '$');
  // The same bytes as hexadecimal pairs.
  std::string hex;
  {
    YMemoryStream bytes;
    DecodeBinaryText(bytes, YString::FromUTF8(encoded.c_str()), true);
    const int64_t size = bytes.Size();
    std::vector<uint8_t> data(static_cast<size_t>(size));
    // Goes back to the first byte, so that the read covers the whole stream wherever the decoding
    // left the position.
    bytes.Seek(0, kSeekStart);
    bytes.Read(data.data(), size);
    static const char kDigits[] = "0123456789ABCDEF";
    // High digit first, so a byte 0x3C becomes "3C". The braces build a string of two characters;
    // parentheses would select the constructor that takes a count and a character.
    for (uint8_t b : data) hex += std::string{kDigits[b >> 4], kDigits[b & 15]};
  }
  Build(R"(<control type="analyzer" source="1" pos="5,6" size="300,120"/>)"
        R"(<control type="analyzer" source="2" size="300,120">)" + encoded + "</control>"
        R"(<control type="analyzer" source="16" size="300,120">)" + hex + "</control>");
  YEditorAnalyzerBlock& block = *Block();
  YSpectrumAnalyzer* plain = block.GetSpectrumAnalyzer(0);
  ASSERT_NE(plain, nullptr);
  // This field is not the layout's source number: the element says source 1, which chose slot 0,
  // while the settings hold 2.
  EXPECT_EQ(plain->settings.source, 2);
  EXPECT_FLOAT_EQ(plain->settings.alpha, 0.75f);
  EXPECT_FLOAT_EQ(plain->settings.defaultAlpha, 0.75f);
  // The masks split the flags without a gap: 0x24 is bits 2 and 5, 0x52 is bits 1, 4 and 6, and
  // together they make 0x76. The remaining bits must still equal the constructed defaults.
  const uint32_t flags = plain->settings.sourceFlags;
  EXPECT_EQ(flags & 0x24u, 0x24u) << "bits 2 and 5 set";
  EXPECT_EQ(flags & 0x52u, 0u) << "bits 1, 4 and 6 cleared";
  EXPECT_EQ(flags & ~0x76u, YSpectrumAnalyzerSettings::kDefaultFlags & ~0x76u) << "the others as constructed";
  EXPECT_EQ(plain->settings.fftSizePower, 12);
  // Slot 1 was loaded from Base64 and slot 15 from the hexadecimal form of the same bytes, so both
  // must give the same values.
  for (int32_t slot : {1, 15}) {
    YSpectrumAnalyzer* loaded = block.GetSpectrumAnalyzer(slot);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->settings.fftSizePower, 10) << slot;
    EXPECT_DOUBLE_EQ(loaded->settings.averageLength, 0.5) << slot;
  }

  const std::vector<YSpectrumAnalyzerEditor*> graphs = Children<YSpectrumAnalyzerEditor>();
  ASSERT_EQ(graphs.size(), 3u);
  const YSpectrumAnalyzerEditor& graph = *graphs[0];
  EXPECT_EQ(graph.GetName().ToUTF8(), "Graph");
  EXPECT_EQ(graph.GetParent(), window_);
  EXPECT_EQ(graph.GetAnalyzer(), plain);
  // The graph is the only view attached to its analyzer.
  EXPECT_EQ(plain->ViewCount(), 1);
  EXPECT_TRUE(graph.HasFlag(YControlFlag::MouseTransparent));
  EXPECT_EQ(graph.GetControlType(), 1);
  ASSERT_EQ(window_->GetPlacementCount(), 3);
  EXPECT_EQ(window_->GetPlacement(0).control, graphs[0]);
  EXPECT_EQ(window_->GetPlacement(0).lookScale, nullptr);
  // Inclusive edges again: 5 + 300 - 1 = 304 to the right and 6 + 120 - 1 = 125 at the bottom.
  EXPECT_EQ(window_->GetPlacement(0).right, 304);
  EXPECT_EQ(window_->GetPlacement(0).bottom, 125);
}

TEST_F(YAnalysisDisplayStepsTest, SettingsThatAreNoTreeFailWithoutFillingTheSlot) {
  // The text passes the character conversion and fails only when its bytes are loaded as a
  // settings tree, hence a different message from the "0g" case.
  const std::string error =
      BuildError(R"(<control type="analyzer" source="4" size="10,10">$AAECAwQFBgc=</control>)");
  EXPECT_NE(error.find("Analyzer settings could not be loaded."), std::string::npos) << error;
  // The step fails before it asks for the block: none is made, no slot is filled.
  EXPECT_EQ(plugin_->GetAnalyzerBlock(), nullptr);
  // The failed step must not leave a graph among the window's children either.
  EXPECT_EQ(std::count_if(window_->GetChildren().begin(), window_->GetChildren().end(),
                          [](YControl* c) { return dynamic_cast<YSpectrumAnalyzerEditor*>(c) != nullptr; }),
            0);
}

TEST_F(YAnalysisDisplayStepsTest, AfterTheBuildTheSlotIsSetUpFedAndRefreshed) {
  YAnalyzerCaptureRecord& record = Record();
  Build(R"(<control type="analyzer" source="5" size="300,120"/>)");
  YEditorAnalyzerBlock& block = *Block();
  YSpectrumAnalyzer* analyzer = block.GetSpectrumAnalyzer(4);
  ASSERT_NE(analyzer, nullptr);
  EXPECT_TRUE(block.IsActive()) << "displays present";
  EXPECT_DOUBLE_EQ(analyzer->SampleRate(), 44100.0);
  // The analyzer works under the plug-in's own lock, the same one the feed below takes.
  EXPECT_EQ(analyzer->GetLock(), &plugin_->GetPluginLock());
  YDisplayProbeView probe(*analyzer, nullptr, nullptr);
  // Taken after attaching, so a refresh caused by the attachment itself would not count.
  const int32_t refreshesBefore = probe.refreshes;

  // A count above zero announces captured samples. The feed sets it back to 0 once it has taken
  // them, which is how the tests recognise a slot that was fed.
  record.slots[4].sampleCount = kDisplayBlock;
  {
    // The lock covers the feed only; the scope ends before the editor's tick.
    YScopedLock locked(plugin_->GetPluginLock());
    plugin_->FeedAnalyzers();
  }
  EXPECT_EQ(record.slots[4].sampleCount, 0) << "the slot was fed";
  EXPECT_GT(analyzer->Source(0).GetLevel(0).fill, 0);
  plugin_->UpdateEditorDisplays();  // the editor's tick
  EXPECT_GT(probe.refreshes, refreshesBefore);
}

// ---- a slot taken twice ----

TEST_F(YAnalysisDisplayStepsTest, TheLaterDisplayTakesTheSlotAndTheEarlierOneForgetsItsObject) {
  Record();
  // All four elements name source 3, which is slot 2. That slot holds an analyzer and a tuner side
  // by side, so each kind replaces only its own predecessor.
  Build(R"(<control type="analyzer" source="3" pos="0,0" size="300,100"/>)"
        R"(<control type="analyzer" source="3" pos="0,100" size="300,100"/>)"
        R"(<control type="tuner" source="3" pos="0,200" size="300,60"/>)"
        R"(<control type="tuner" source="3" pos="0,260" size="300,60"/>)");
  YEditorAnalyzerBlock& block = *Block();
  const std::vector<YSpectrumAnalyzerEditor*> graphs = Children<YSpectrumAnalyzerEditor>();
  const std::vector<YTunerDisplay*> tuners = Children<YTunerDisplay>();
  ASSERT_EQ(graphs.size(), 2u);
  ASSERT_EQ(tuners.size(), 2u);
  EXPECT_EQ(graphs[0]->GetAnalyzer(), nullptr);
  EXPECT_EQ(graphs[0]->GetObjects().size(), 0u) << "the destroyed analyzer's graphs left the editor";
  EXPECT_EQ(graphs[1]->GetAnalyzer(), block.GetSpectrumAnalyzer(2));
  // A tuner belongs to its display: the earlier one keeps showing its own, which the slot let go.
  ASSERT_NE(tuners[0]->GetDetector(), nullptr);
  // The two detectors must differ, which shows that the earlier display was not redirected to the
  // new tuner.
  EXPECT_NE(tuners[0]->GetDetector(), &block.GetTuner(2)->detector);
  EXPECT_EQ(tuners[1]->GetDetector(), &block.GetTuner(2)->detector);

  // Both pairs paint (under ASan: nothing of the destroyed objects is read).
  kit_.Layout();
  // Forces a repaint, and the second tick follows a display update, so the displays are drawn both
  // before and after being refreshed.
  window_->InvalidateSelf();
  kit_.Tick();
  plugin_->UpdateEditorDisplays();
  kit_.Tick();
  EXPECT_NE(kit_.Capture().Pixels(), nullptr);
}

// ---- a rebuild while the block is fed ----

TEST_F(YAnalysisDisplayStepsTest, RebuildingWhileAnotherThreadFeedsNeverMakesTheFeedWaitForADestructorThreads) {
  YAnalyzerCaptureRecord& record = Record();
  const std::string layout = R"(<control type="analyzer" source="1" size="300,100"/>)"
                             R"(<control type="tuner" source="1" size="300,60"/>)";
  Build(layout);
  // The reference is kept across the rebuilds below: they replace the objects in the slots, not
  // the block.
  YEditorAnalyzerBlock& block = *Block();
  ASSERT_TRUE(block.IsActive());

  // Both variables are shared between the two threads, so they are atomic.
  std::atomic<bool> stop{false};
  std::atomic<int64_t> fed{0};
  std::thread feeder([&] {
    while (!stop.load()) {
      record.slots[0].sampleCount = kDisplayBlock;
      plugin_->FeedAnalyzers();
      // Counts only feeds that really took the samples. A call that returned without feeding
      // leaves the count at 256 and must not pass for progress.
      if (record.slots[0].sampleCount == 0) ++fed;
      std::this_thread::yield();
    }
  });
  for (int32_t round = 0; round < 4; ++round) {
    // Each round needs a new probe, since the build destroys the analyzer the last one watched.
    // The probe lives on until the round ends, so its results can be read after Build. Should the
    // cast give null, heldDuringDestructor keeps its initial true and the check fails.
    auto probe = std::make_unique<YDisplayProbeView>(*block.GetSpectrumAnalyzer(0), dynamic_cast<YWaiterFirstLock*>(&block.GetLock()), &fed);
    Build(layout);
    EXPECT_TRUE(probe->deleted) << round;
    EXPECT_FALSE(probe->heldDuringDestructor) << round;
    // Three completed feeds while the destructor is still waiting show that the feed did not have
    // to wait for it.
    EXPECT_GE(probe->feedsDuringDestructor, 3) << round;
  }
  // The feeder uses locals of this test by reference, so it must be stopped and joined before they
  // go out of scope.
  stop = true;
  feeder.join();
  EXPECT_NE(block.GetSpectrumAnalyzer(0), nullptr);
  EXPECT_NE(block.GetTuner(0), nullptr);
}

}  // namespace

namespace {

// A GUI switch destroys the window's controls and builds again: the slots keep their objects until
// the new build replaces them, and nothing of the destroyed displays is left in them.
TEST_F(YAnalysisDisplayStepsTest, ASwitchDestroysTheDisplaysAndTheNextBuildFillsTheSlotsAgain) {
  const std::string layout = R"(<control type="analyzer" source="2" size="300,100"/>)"
                             R"(<control type="tuner" source="2" size="300,60"/>)";
  Build(layout);
  YEditorAnalyzerBlock& block = *Block();
  // Valid while the slot still owns this analyzer, thus past the destruction of the controls but
  // not past the next build; after that the slot is asked again.
  YSpectrumAnalyzer* first = block.GetSpectrumAnalyzer(1);
  window_->DestroyChildren(0);
  // Placements hold pointers to their controls, so they are cleared together with the controls
  // they refer to.
  window_->ClearPlacements();
  EXPECT_EQ(first->ViewCount(), 0) << "the destroyed graph detached";
  Build(layout);
  ASSERT_NE(block.GetSpectrumAnalyzer(1), nullptr);
  // Exactly one view: the new graph is attached, and none is carried over from the destroyed one.
  EXPECT_EQ(block.GetSpectrumAnalyzer(1)->ViewCount(), 1);
  EXPECT_EQ(Children<YSpectrumAnalyzerEditor>().size(), 1u);
  window_->DestroyChildren(0);
  window_->ClearPlacements();
}

}  // namespace
