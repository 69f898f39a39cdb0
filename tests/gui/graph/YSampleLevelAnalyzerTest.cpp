// The audio-level analyzer window: what it is made of, the points the levels of a loaded file give
// (stretch positions, scaling, silence, the first channel only), the marks and Detail re-analysing,
// Cancel and unreadable files keeping the points, short steps at low rates, non-finite samples, and
// the menu's modal run starting fresh every time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/system/YException.h"
#include "core/threads/YLock.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/values/YDragControl.h"
#include "gui/dialogs/YFileList.h"
#include "gui/dialogs/YFileSelectionWindow.h"
#include "gui/dialogs/YFileSelector.h"
#include "gui/graph/YEnvelopeGraph.h"
#include "gui/graph/YEnvelopeGraphMenu.h"
#include "gui/graph/YEnvelopeGraphTestSupport.h"
#include "gui/graph/YGraphEditor.h"
#include "gui/graph/YSampleLevelAnalyzer.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/kit/YModalScript.h"
#include "model/audiofile/YAudioFileBuilder.h"
#include "model/audiofile/YSampleBuffer.h"
#include "model/envelope/YEnvelope.h"
#include "support/YEnvelopeTestSupport.h"

namespace sample_level_analyzer_test {

using test_support::DescribeEnvelope;

using gui_kit::YControlTestWindow;
using gui_kit::YModalScript;
using gui_kit::YScriptedPrompts;

// The analyzer under test writes its points into the envelope of graph. Samples reach it in two
// ways: WriteWav and Load go through a real file and the scripted file window, while Hold fills
// the analyzer's buffer directly and leaves it to the test to start the analysis.
class YSampleLevelAnalyzerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.BackEnd().SetScreens({{{0, 0, 1279, 799}, {0, 0, 1279, 799}, 96}});
    char pattern[] = "/tmp/corvane-levelanalyzer-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern has to be a writable array. Without a folder
    // dir would stay empty and WriteWav would write to the root directory, hence the abort.
    if (mkdtemp(pattern) == nullptr) std::abort();
    dir = pattern;
    envelope().OwnerLock = &lock;
    // The X range is 0.5 wide and starts at 0.25, so a frame at fraction f of the marked portion
    // lands on X = 0.25 + 0.5 * f. The Y range is 2 high, so a level that is r times the peak
    // lands on Y = 2 * r - 1.
    envelope().MinX = 0.25;
    envelope().MaxX = 0.75;
    envelope().MinY = -1.0;
    envelope().MaxY = 1.0;
    analyzer = std::make_unique<YSampleLevelAnalyzer>(window.Root(), graph);
  }
  void TearDown() override {
    // The window goes before its folder. The error_code overload of remove_all reports a
    // filesystem failure through its argument instead of throwing out of TearDown.
    analyzer.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  YEnvelope& envelope() { return *graph.GetEnvelope(); }
  // A 32-bit float WAV of interleaved frames in the temporary folder.
  void WriteWav(const char* name, uint16_t channels, uint32_t rate, const std::vector<float>& samples) const {
    using namespace audiofile_test;
    const Bytes file = RiffFile({WavFormat(3, channels, rate, 32), RiffChunk("data", FloatsLE(samples))});
    // The stream is a temporary, so the file is flushed and closed at the end of this statement
    // and is complete before a test loads it.
    std::ofstream(dir + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }
  // The next file window answered: name picked in the temporary folder, or Cancel for null.
  void Pick(const char* name) {
    // This only queues the answer; nothing happens until Run opens the window. Call it before Run,
    // once for each file window expected.
    if (name == nullptr) {
      script.When("File_SampleLevelAnalyzerLoad").Click("Cancel");
    } else {
      // The step runs after Pick has returned, so it captures its own copies of the folder and the
      // name instead of the pointer.
      const std::string folder = dir, file = name;
      script.When("File_SampleLevelAnalyzerLoad").Expect([folder, file](YControl& shown) {
        auto& picker = dynamic_cast<YFileSelectionWindow&>(shown);
        EXPECT_EQ(shown.GetTitle().ToUTF8(), "Convert audio level into graph");
        picker.GoToDirectory(YString::FromUTF8(folder), true);
        YFileList& list = picker.GetSelector().GetList();
        for (int32_t i = 0; i < list.GetCount(); ++i)
          if (list.GetEntry(i)->GetName().ToUTF8() == file) list.SetSelected(i, false);
        // The handlers are called directly, with the selection reported before OK so that OK finds
        // the chosen file.
        picker.OnFileSelected({nullptr, &list, 0, 0, 0, 0});
        picker.OnOk({nullptr, &picker, 0, 0, 0, 0});
      });
    }
  }
  // "Load file" clicked, every window it opens answered.
  void Run() {
    // All answers must be queued by now. A step left over means that an expected window never
    // opened, which the pending count turns into a failure.
    analyzer->OnLoadFile();
    EXPECT_EQ(script.GetPendingStepCount(), 0u);
  }
  void Load(const char* name) {
    Pick(name);
    Run();
  }
  // channels of frames at rate, sample i of channel c = f(c, i), held by the analyzer as if loaded.
  template <typename F>
  void Hold(int32_t channels, double rate, int32_t frames, F&& f) {
    // Only the buffer changes here: no analysis runs and the envelope keeps its points. A test
    // follows with Analyse, a mark's move or a Detail change.
    YSampleBuffer& sample = analyzer->GetSample();
    sample.Setup(channels, rate, frames, YClearSamples::Yes);
    for (int32_t c = 0; c < channels; ++c)
      for (int32_t i = 0; i < frames; ++i) sample.Channel(c)[i] = f(c, i);
  }
  // span is the X distance between neighbouring points, not the width of the range. Each point
  // sits at the start of its stretch: with 100 points and a span of 0.005 the last one is at
  // 0.745, not at MaxX. A wrong count leaves only this helper, before any missing point is read.
  void ExpectPointsAt(int32_t count, double span) {
    ASSERT_EQ(envelope().GetPointCount(), count);
    for (int32_t k = 0; k < count; ++k)
      EXPECT_NEAR(envelope().GetPoint(k).X, 0.25 + k * span, 1e-12) << k;
  }

  std::string dir;
  // Members are destroyed in reverse order: the script uses the window's back end, the envelope
  // holds a pointer to lock, and the analyzer refers to graph, so each is declared after what it
  // needs.
  YControlTestWindow window{{640, 480}};
  YModalScript script{window.BackEnd()};
  YScriptedPrompts prompts;
  YLock lock;
  YEnvelopeGraph graph;
  std::unique_ptr<YSampleLevelAnalyzer> analyzer;
};

TEST_F(YSampleLevelAnalyzerTest, StartsWithoutASampleAndTheMarksAndDetailAtTheirDefaults) {
  EXPECT_EQ(analyzer->GetName().ToUTF8(), "SampleLevelAnalyzer");
  EXPECT_EQ(analyzer->GetTitle().ToUTF8(), "Convert audio level into graph");
  YGraphEditor& editor = *analyzer->GetGraphEditor();
  EXPECT_EQ(editor.GetName().ToUTF8(), "Sample");
  EXPECT_FALSE(editor.IsVisible());
  EXPECT_EQ(editor.GetMinimumClientSize().width, 250);
  EXPECT_EQ(editor.GetMinimumClientSize().height, 150);
  EXPECT_EQ(editor.GetDataRange(YGraphSurface::YAxis::Y).min, -1.0);
  EXPECT_EQ(editor.FormatX(0.25).ToUTF8(), YGraphEditor::FormatMillisecondsText(0.25, nullptr).ToUTF8());
  // The marks first, then the sample graph.
  ASSERT_EQ(editor.GetObjects().size(), 3u);
  EXPECT_EQ(editor.GetObjects()[0], &analyzer->GetStartMark());
  EXPECT_EQ(editor.GetObjects()[2], &analyzer->GetSampleGraph());
  // Before a file is loaded both marks share a range that ends at 1.0, so the End mark starts at
  // the far end of it.
  for (auto [mark, name, value] : {std::tuple{&analyzer->GetStartMark(), "Start", 0.0},
                                   std::tuple{&analyzer->GetEndMark(), "End", 1.0}}) {
    EXPECT_EQ(mark->GetName().ToUTF8(), name);
    EXPECT_EQ(mark->GetColorIndex(), 2);
    EXPECT_EQ(mark->GetValue(), value);
    EXPECT_EQ(mark->GetXRange().max, 1.0);
  }
  YValueList percent;
  // The expected scale is built here with the same kind of call a percent scale needs, 0 to 100 in
  // twenties, and only the number of entries is compared.
  percent.BuildPercentScale(0, 100, 20);
  EXPECT_EQ(analyzer->GetLevelScale().Count(), percent.Count());
  EXPECT_EQ(analyzer->GetTimeScale().Count(), 0);
  const YTimeSetting& detail = analyzer->GetDetailSetting();
  EXPECT_EQ(detail.GetValue(), 0.01);
  EXPECT_EQ(detail.GetMinimum(), 0.0001);
  EXPECT_EQ(detail.GetMaximum(), 1.0);
  // The steps are fractions of the range from 0.0001 to 1.0: 0.9999 / 4000 = 0.000249975 for the
  // small one and 0.9999 / 400 = 0.00249975 for the big one.
  EXPECT_NEAR(detail.GetStep(), 0.000249975, 1e-15);
  EXPECT_NEAR(detail.GetBigStep(), 0.00249975, 1e-14);
  EXPECT_EQ(analyzer->GetLoadButton()->GetName().ToUTF8(), "File");
  EXPECT_EQ(analyzer->GetDetailKnob()->GetValueObject(), &analyzer->GetDetailSetting());
  // No sample: nothing to analyse, the points stay.
  envelope().AddPoint(0.5, 0.5);
  analyzer->Analyse();
  EXPECT_EQ(envelope().GetPointCount(), 1);
}

// With Detail at 0.01 s a stretch is 0.01 * 48000 = 480 frames, and the marked 48000 frames give
// 48000 / 480 = 100 points.
TEST_F(YSampleLevelAnalyzerTest, ARampFileGivesOnePointPerStretchRisingToMaxY) {
  // Two seconds at 48 kHz; the marks cover the first second.
  std::vector<float> ramp(96000);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(static_cast<double>(i) / 96000.0);
  WriteWav("ramp.wav", 1, 48000, ramp);
  // The stamp and the change log are taken before loading, because the load itself runs the
  // analysis.
  const int32_t stamp = envelope().Stamp;
  envelope_graph_support::YChangeLog log;
  envelope().PointsChanged.AddCallback(&log, &envelope_graph_support::YChangeLog::On);
  Load("ramp.wav");

  EXPECT_TRUE(prompts.Log().empty());
  EXPECT_EQ(analyzer->GetPath().ToUTF8(), dir + "/ramp.wav");
  ExpectPointsAt(100, 0.5 / 100);
  // Each stretch's loudest sample is its last; the last stretch lands on MaxY.
  const double peak = ramp[47999];
  for (int32_t k = 0; k < 100; ++k)
    EXPECT_NEAR(envelope().GetPoint(k).Y, ramp[static_cast<size_t>(480 * k + 479)] / peak * 2.0 - 1.0, 1e-9) << k;
  EXPECT_DOUBLE_EQ(envelope().GetPoint(99).Y, 1.0);
  // The graph sees the moved stamp; no change event is fired.
  EXPECT_NE(envelope().Stamp, stamp);
  EXPECT_TRUE(log.indices.empty());

  // The view follows the sample; the marks stay where they were.
  YGraphEditor& editor = *analyzer->GetGraphEditor();
  EXPECT_TRUE(editor.IsVisible());
  // The file lasts 96000 / 48000 = 2 seconds, and that length becomes the end of the view and of
  // both marks' ranges.
  EXPECT_EQ(editor.GetDataRange(YGraphSurface::YAxis::X).max, 2.0);
  EXPECT_EQ(analyzer->GetEndMark().GetXRange().max, 2.0);
  EXPECT_EQ(analyzer->GetStartMark().GetXRange().max, 2.0);
  EXPECT_EQ(analyzer->GetEndMark().GetValue(), 1.0);
  EXPECT_GT(analyzer->GetTimeScale().Count(), 0);
  // The graph draws from the analyzer's own buffer through a pointer, so the two must stay in
  // step: the pointer is null again once no sample is held.
  EXPECT_EQ(analyzer->GetSampleGraph().Sample, &analyzer->GetSample());
}

// With only zeros the peak is zero as well, and dividing a level by it would give NaN. The points
// must still exist, one per stretch, and lie exactly on MinY.
TEST_F(YSampleLevelAnalyzerTest, SilenceLiesOnMinY) {
  Hold(1, 48000.0, 96000, [](int32_t, int32_t) { return 0.0f; });
  analyzer->Analyse();
  ExpectPointsAt(100, 0.5 / 100);
  for (int32_t k = 0; k < 100; ++k) EXPECT_EQ(envelope().GetPoint(k).Y, -1.0) << k;
}

TEST_F(YSampleLevelAnalyzerTest, TheMarksChooseThePortionAndAreLimitedToTheFile) {
  // A sawtooth with a period of 480 frames, the length of a stretch. Every portion below starts on
  // a multiple of 480, so its first stretch holds the full rise up to 479 / 480, which is the
  // peak, and point 0 lies on MaxY.
  Hold(1, 48000.0, 96000, [](int32_t, int32_t i) { return static_cast<float>(i % 480) / 480.0f; });
  struct Case {
    double start, end;
    int32_t count;
    double firstFrame, lastFrame;  // of the portion
  };
  // The counts are the portion's frames divided by 480, with a partial stretch at the end counting
  // as one: 95999 / 480 = 199.998 gives 200, and 24000 / 480 gives 50.
  for (const Case& c : {Case{0.0, 5.0, 200, 0.0, 95999.0},     // the end at the last frame
                        Case{-3.0, 0.5, 50, 0.0, 24000.0},     // a start before the file at frame 0
                        Case{1.0, 1.5, 50, 48000.0, 72000.0},  // a portion inside
                        Case{0.5, 0.5, 0, 0.0, 0.0},           // no portion: no points
                        Case{1.5, 0.5, 0, 0.0, 0.0}}) {
    // This extra point makes the empty portions meaningful: a count of 0 shows that the old points
    // were removed, not merely that none were added.
    envelope().AddPoint(0.5, 0.5);
    // Each move analyses at once, so between the two moves the envelope may hold the result of a
    // mixed pair of marks. Only the state after the second move is checked.
    analyzer->GetStartMark().MoveTo(c.start);
    analyzer->GetEndMark().MoveTo(c.end);
    ASSERT_EQ(envelope().GetPointCount(), c.count) << c.start << " " << c.end;
    if (c.count == 0) continue;
    const double span = c.lastFrame - c.firstFrame;
    // X follows the frame's place in the portion, not the point's number divided by the count. In
    // the first case point 199 starts at frame 95520, so X = 0.25 + 95520 / 95999 * 0.5, about
    // 0.7475.
    EXPECT_NEAR(envelope().GetPoint(c.count - 1).X, 0.25 + 480.0 * (c.count - 1) / span * 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(envelope().GetPoint(0).Y, 1.0);
  }
}

TEST_F(YSampleLevelAnalyzerTest, DetailSetsTheStretchAndEveryChangeAnalysesAgain) {
  Hold(1, 48000.0, 96000, [](int32_t, int32_t i) { return i % 7 == 0 ? 0.5f : 0.1f; });
  analyzer->Analyse();
  EXPECT_EQ(envelope().GetPointCount(), 100);
  // The new value is set on the setting and the knob's change event is then run by hand, as the
  // value alone stands for no user action. A stretch is now 0.02 * 48000 = 960 frames, and 48000 /
  // 960 = 50.
  analyzer->GetDetailSetting().SetValue(0.02);
  ExecuteOnChange(*analyzer->GetDetailKnob());
  EXPECT_EQ(envelope().GetPointCount(), 50);
  analyzer->GetEndMark().MoveTo(0.5);
  EXPECT_EQ(envelope().GetPointCount(), 25);
  // The portion is now frames 12000 to 24000: 12000 / 960 = 12.5, and the half stretch at the end
  // gets a point too, which makes 13.
  analyzer->GetStartMark().MoveTo(0.25);
  EXPECT_EQ(envelope().GetPointCount(), 13);
  // 2.5 frames round to 2 (ties to even); the end mark at 1 s is the last frame, 8191.
  Hold(1, 8192.0, 8192, [](int32_t, int32_t i) { return i % 2 == 0 ? 0.5f : 0.1f; });
  analyzer->GetStartMark().MoveTo(0.0);
  analyzer->GetEndMark().MoveTo(1.0);
  // 8192 is a power of two, so 2.5 / 8192 * 8192 is exactly 2.5 and the tie is real. Stretches of
  // 2 frames give 8191 / 2 = 4095.5, so 4096 points; stretches of 3 would give 2731.
  analyzer->GetDetailSetting().SetValue(2.5 / 8192.0);
  ExecuteOnChange(*analyzer->GetDetailKnob());
  ExpectPointsAt(4096, 2.0 / 8191.0 * 0.5);
}

// Both failing loads start from a known set of 100 points. The sample is dropped either way, but
// the points of the last successful analysis must survive, which the textual description compares
// as a whole.
TEST_F(YSampleLevelAnalyzerTest, CancelOrAnUnreadableFileKeepsThePointsAndShowsNoSample) {
  std::vector<float> tone(48000);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<float>(std::sin(static_cast<double>(i) * 0.01));
  WriteWav("tone.wav", 1, 48000, tone);
  std::ofstream(dir + "/broken.wav") << "RIFF and nothing else";
  Load("tone.wav");
  ASSERT_TRUE(analyzer->GetGraphEditor()->IsVisible());
  const std::string points = DescribeEnvelope(envelope());
  ASSERT_EQ(envelope().GetPointCount(), 100);

  // Through the button, as a click runs it.
  Pick(nullptr);
  YButton* button = analyzer->GetLoadButton();
  // The callbacks run inside this call, so the file window has been opened and cancelled by the
  // time the next line checks the script.
  button->ButtonClicked.ExecuteImmediately({nullptr, button, 0, 0, 0, 0});
  EXPECT_EQ(script.GetPendingStepCount(), 0u);
  // Cancel does not bring back the tone that was loaded before: the buffer is empty, the view is
  // hidden and the graph lets go of the sample.
  EXPECT_FALSE(YSampleLevelAnalyzer::HoldsAudio(analyzer->GetSample()));
  EXPECT_FALSE(analyzer->GetGraphEditor()->IsVisible());
  EXPECT_EQ(analyzer->GetSampleGraph().Sample, nullptr);
  EXPECT_EQ(DescribeEnvelope(envelope()), points);
  // Without a sample a mark's move changes nothing either.
  analyzer->GetEndMark().MoveTo(0.5);
  EXPECT_EQ(DescribeEnvelope(envelope()), points);

  std::string body;
  Pick("broken.wav");
  // Two windows are expected in this order: the file window, then the error box that the
  // unreadable file raises. body stays empty if the box never appears.
  script.When("Error").Expect([&](YControl& box) { body = box.GetTitle().ToUTF8(); }).Click("Button0");
  Run();
  EXPECT_EQ(body, "Error");
  EXPECT_FALSE(YSampleLevelAnalyzer::HoldsAudio(analyzer->GetSample()));
  EXPECT_FALSE(analyzer->GetGraphEditor()->IsVisible());
  EXPECT_EQ(DescribeEnvelope(envelope()), points);
}

// If the second channel counted, its flat 0.9 would be the loudest sample of every stretch and all
// points would lie on MaxY.
TEST_F(YSampleLevelAnalyzerTest, OnlyTheFirstChannelIsMeasured) {
  std::vector<float> frames;
  for (int32_t i = 0; i < 48000; ++i) {
    frames.push_back(static_cast<float>(i % 4800) / 48000.0f);  // quiet, rising in every tenth
    frames.push_back(i < 24000 ? 0.9f : -0.9f);                 // loud and flat
  }
  WriteWav("stereo.wav", 2, 48000, frames);
  Load("stereo.wav");
  ASSERT_EQ(envelope().GetPointCount(), 100);
  const double peak = 4799.0f / 48000.0f;
  for (int32_t k = 0; k < 100; ++k) {
    // The first channel's ramp restarts every 4800 frames, that is every 10 stretches. Point 0 has
    // level 479 / 4799 of the peak, a Y of about -0.80; point 9 reaches 1.0, and point 10 drops
    // back to the value of point 0.
    const float level = static_cast<float>((480 * k + 479) % 4800) / 48000.0f;
    EXPECT_NEAR(envelope().GetPoint(k).Y, level / peak * 2.0 - 1.0, 1e-9) << k;
  }
}

TEST_F(YSampleLevelAnalyzerTest, AStretchShorterThanAFrameTakesOneFrame) {
  // 0.0001 s at 4 kHz is 0.4 frames: every frame becomes a point of its own.
  std::vector<float> ramp(400);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 400.0f;
  WriteWav("low.wav", 1, 4000, ramp);
  // Detail is set before the load because loading analyses with the value it finds.
  analyzer->GetDetailSetting().SetValue(0.0001);
  Load("low.wav");
  // The end mark at 1 s is limited to the last frame, 399.
  ExpectPointsAt(399, 0.5 / 399);
  // Frame 399 is the end of the portion and not part of it, so the peak is frame 398 and the last
  // point reaches MaxY exactly. Frame 0 has the value 0 and lies on MinY.
  EXPECT_DOUBLE_EQ(envelope().GetPoint(398).Y, 1.0);
  EXPECT_DOUBLE_EQ(envelope().GetPoint(0).Y, -1.0);
}

TEST_F(YSampleLevelAnalyzerTest, NonFiniteSamplesGiveFinitePoints) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Stretch 0 covers frames 0 to 479 and stretch 2 frames 960 to 1439, so each bad sample falls
  // into a stretch of otherwise ordinary ones.
  Hold(1, 48000.0, 48000, [&](int32_t, int32_t i) {
    if (i == 100) return nan;     // stretch 0: its other samples count
    if (i == 1000) return -inf;   // stretch 2: counts as silence
    return i < 480 ? 0.25f : 0.5f;
  });
  analyzer->Analyse();
  ASSERT_EQ(envelope().GetPointCount(), 100);
  for (int32_t k = 0; k < 100; ++k) ASSERT_TRUE(std::isfinite(envelope().GetPoint(k).Y)) << k;
  // The peak stays 0.5 because the infinity does not enter it: stretch 0 gives 0.25 / 0.5 * 2 - 1
  // = 0. Had the infinity become the peak, the finite levels would all have dropped to MinY.
  EXPECT_DOUBLE_EQ(envelope().GetPoint(0).Y, 0.0);
  EXPECT_DOUBLE_EQ(envelope().GetPoint(1).Y, 1.0);
  EXPECT_DOUBLE_EQ(envelope().GetPoint(2).Y, -1.0);
  EXPECT_DOUBLE_EQ(envelope().GetPoint(99).Y, 1.0);
}

TEST_F(YSampleLevelAnalyzerTest, ASampleRateThatIsNoPositiveNumberIsRefusedAndKeepsThePoints) {
  envelope().AddPoint(0.5, 0.5);
  // Infinity is in the list because it passes a plain test for being greater than zero.
  for (double rate : {0.0, -48000.0, std::numeric_limits<double>::infinity()}) {
    Hold(1, 48000.0, 4800, [](int32_t, int32_t) { return 0.5f; });
    // The rate is replaced after Hold, so the buffer holds ordinary audio and the rate is the only
    // reason for refusal.
    analyzer->GetSample().SetSampleRate(rate);
    try {
      analyzer->Analyse();
      ADD_FAILURE() << rate;
    } catch (const YException& e) {
      EXPECT_EQ(e.GetCode(), kErrorInvalidData) << rate;
    }
    // The old point is still there after the exception, so the rate has to be checked before the
    // envelope is emptied.
    EXPECT_EQ(DescribeEnvelope(envelope()), "(0.5 0.5)") << rate;
  }
}

// ---- the menu's command ----

class YSampleLevelAnalyzerMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.BackEnd().SetScreens({{{0, 0, 1279, 799}, {0, 0, 1279, 799}, 96}});
    // The editor comes back as a plain pointer that the fixture only borrows and passes on to the
    // menu.
    editor = envelope_graph_support::ShowOnEditor(window, graph, {401, 201}, lock, log);
  }

  YControlTestWindow window{{420, 220}};
  YModalScript script{window.BackEnd()};
  YScriptedPrompts prompts;
  YGraphEditor* editor = nullptr;
  YLock lock;
  YEnvelopeGraph graph;
  envelope_graph_support::YChangeLog log;
  std::vector<YEnvelopePoint*> points;
};

TEST_F(YSampleLevelAnalyzerMenuTest, EveryRunShowsAFreshWindowModally) {
  graph.GetEnvelope()->AddPoint(0.5, 0.25);
  // The second pass is the real check: it would find the Detail and marks changed by the first if
  // the window or its settings were kept.
  for (int run = 0; run < 2; ++run) {
    graph.CollectPointSet(points);
    YEnvelopeGraphMenu menu(*editor, graph, YPoint{200, 100}, points, true);
    // The window is modal, so OnAnalyseAudio returns only after it is closed. The whole visit,
    // closing included, is therefore queued beforehand.
    script.When("SampleLevelAnalyzer")
        .Expect([&](YControl& shown) {
          auto& analyzer = dynamic_cast<YSampleLevelAnalyzer&>(shown);
          EXPECT_EQ(shown.GetTitle().ToUTF8(), "Convert audio level into graph");
          EXPECT_FALSE(YSampleLevelAnalyzer::HoldsAudio(analyzer.GetSample()));
          EXPECT_FALSE(analyzer.GetGraphEditor()->IsVisible());
          EXPECT_EQ(analyzer.GetStartMark().GetValue(), 0.0);
          EXPECT_EQ(analyzer.GetEndMark().GetValue(), 1.0);
          EXPECT_EQ(analyzer.GetDetailSetting().GetValue(), 0.01);
          // What this run changes is not there at the next.
          analyzer.GetDetailSetting().SetValue(0.5);
          analyzer.GetStartMark().MoveTo(0.5);
          analyzer.GetEndMark().MoveTo(0.75);
        })
        .Close();
    menu.OnAnalyseAudio();
    EXPECT_EQ(script.GetPendingStepCount(), 0u) << run;
    EXPECT_TRUE(menu.GetLastError().IsEmpty()) << run;
  }
  EXPECT_TRUE(prompts.Log().empty());
  // Moving the marks and Detail without a sample wrote nothing, so the single point from the start
  // is unchanged after both runs.
  EXPECT_EQ(DescribeEnvelope(*graph.GetEnvelope()), "(0.5 0.25)");
}

}  // namespace sample_level_analyzer_test
