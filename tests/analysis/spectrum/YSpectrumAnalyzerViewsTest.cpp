// The analyzer's views: what AttachView installs on a view by the source flags, the view's event
// bringing the displayed level up to date, and a deleted analyzer letting its views go.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/spectrum/YSpectrumAnalyzer.h"
#include "core/text/YValueText.h"
#include "core/threads/YLock.h"

namespace {

// Records every call an analyzer makes on it.
class WiringRecordingView final : public YSpectrumAnalyzerView {
 public:
  void SetLevelAxisStart(int32_t, double) override {}
  void AttachLevelValues(int32_t, const YSpectrumLevelValues&) override {}
  void SetColors(uint32_t first, uint32_t second) override { colors = {first, second}; }
  void Refresh() override { ++refreshes; }
  void BindSettings(YSpectrumAnalyzerSettings& settings,
                    std::array<YSpectrumCurveSettings, YSpectrumAnalyzerSettings::kCurveCount>& curves,
                    YSpectrumCurveSettings&, YLevelColors&) override {
    // Stores addresses, not values, so a test can tell that the view was bound to the analyzer's
    // own objects.
    boundSettings = &settings;
    boundCurves = curves.data();
  }
  void SetViewFlags(uint32_t set, uint32_t clear) override {
    // Bits accumulate over calls, so it doesn't matter whether the analyzer passes the flags in
    // one call or in several. They are never taken back, so a new set of expectations needs a new
    // view.
    flagsSet |= set;
    flagsCleared |= clear;
  }
  void SetHorizontalRange(double from, double to) override { range = {from, to}; }
  // A slot outside 0 to 2 makes at() throw; a negative one turns into a huge size_t and throws as
  // well.
  void SetLabelFormat(int32_t slot, YViewLabelFormat format) override { formats.at(static_cast<size_t>(slot)) = format; }
  void SetExtraLabelFormat(YViewExtraLabelFormat format) override { extra = format; }
  void OnAnalyzerDeleted(YSpectrumAnalyzer&) noexcept override { ++deletions; }

  std::pair<uint32_t, uint32_t> colors{};
  int refreshes = 0;
  YSpectrumAnalyzerSettings* boundSettings = nullptr;
  YSpectrumCurveSettings* boundCurves = nullptr;
  uint32_t flagsSet = 0;
  uint32_t flagsCleared = 0;
  std::pair<double, double> range{0.0, 0.0};
  std::array<YViewLabelFormat, 3> formats{};
  YViewExtraLabelFormat extra = nullptr;
  int deletions = 0;
};

std::string LabelText(const YString& text) { return text.ToUTF8(); }

}  // namespace

// Each row gives the flags and what must appear on the view. Source bits 0x08, 0x10, 0x20 and 0x40
// ask for the horizontal, first, second and extra formats in turn, and 0x78 is all four together.
// Display flag 0x40 matters only to the second level axis here: with it the grid flag is left
// alone, without it the grid flag is cleared.
TEST(YSpectrumAnalyzerTest, AttachViewInstallsTheFormatsTheSourceFlagsAskFor) {
  using V = YSpectrumAnalyzerView;
  const struct {
    uint32_t sourceFlags;
    uint32_t displayFlags;
    uint32_t set, cleared;
    bool horizontal, first, second, extra;
  } cases[] = {
      {0x00, 0x00, 0, 0, false, false, false, false},
      {0x08, 0x00, 0, 0, true, false, false, false},
      {0x10, 0x00, 0, 0, false, true, false, false},
      {0x20, 0x00, V::kSecondLevelAxis, V::kSecondLevelGrid, false, false, true, false},
      {0x20, 0x40, V::kSecondLevelAxis, 0, false, false, true, false},
      {0x40, 0x00, V::kNoteLabels | V::kTwoLineLabels, 0, false, false, false, true},
      {0x78, 0x00, V::kNoteLabels | V::kTwoLineLabels | V::kSecondLevelAxis, V::kSecondLevelGrid, true, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sourceFlags);
    YSpectrumAnalyzer analyzer;
    analyzer.settings.sourceFlags = c.sourceFlags;
    analyzer.settings.displayFlags = c.displayFlags;
    analyzer.viewColors = {0xFF102030u, 0xFF405060u};
    // Declared after the analyzer, the view is destroyed first, so the detach at the end of the
    // loop body has to take it off the analyzer before that.
    WiringRecordingView view;
    analyzer.AttachView(&view);
    EXPECT_EQ(analyzer.ViewCount(), 1);
    EXPECT_EQ(view.boundSettings, &analyzer.settings);
    EXPECT_EQ(view.boundCurves, analyzer.curveSettings.data());
    EXPECT_EQ(view.flagsSet, c.set);
    EXPECT_EQ(view.flagsCleared, c.cleared);
    EXPECT_EQ(view.formats[V::kHorizontalAxis] != nullptr, c.horizontal);
    EXPECT_EQ(view.formats[V::kFirstValueAxis] != nullptr, c.first);
    EXPECT_EQ(view.formats[V::kSecondValueAxis] != nullptr, c.second);
    EXPECT_EQ(view.extra != nullptr, c.extra);
    EXPECT_EQ(view.colors, (std::pair<uint32_t, uint32_t>{0xFF102030u, 0xFF405060u}));
    // Counted before the second attach below, so this is the refresh of the first attach alone.
    EXPECT_EQ(view.refreshes, 1);
    if (c.horizontal) {
      // The horizontal axis runs in log10 of the frequency, from 20 Hz to 20 kHz. A position of
      // 4.0 therefore has to be labelled as 10^4 = 10000 Hz.
      EXPECT_DOUBLE_EQ(view.range.first, std::log10(20.0));
      EXPECT_DOUBLE_EQ(view.range.second, std::log10(20000.0));
      EXPECT_EQ(LabelText(view.formats[V::kHorizontalAxis](4.0)), LabelText(FormatFrequency(10000.0)));
    }
    if (c.first) {
      EXPECT_EQ(LabelText(view.formats[V::kFirstValueAxis](-3.5)), "-3.50 dB");
    }
    if (c.second) {
      EXPECT_EQ(LabelText(view.formats[V::kSecondValueAxis](6.0)), "+6.00 dB");
    }
    if (c.extra) {
      // The extra format takes the same log10 position: 3.0 is 1000 Hz. Its text has two lines,
      // the frequency and then the note with cents, which goes with the kTwoLineLabels flag
      // expected in the same rows.
      EXPECT_EQ(LabelText(view.extra(3.0, view)),
                LabelText(FormatFrequency(1000.0)) + "\n" + LabelText(FormatFrequencyAsNoteCents(1000.0)));
    }
    // A second attach changes nothing: one listing, one callback on the view's event.
    analyzer.AttachView(&view);
    EXPECT_EQ(analyzer.ViewCount(), 1);
    EXPECT_EQ(view.ViewEvent.GetCallbackCount(), 1);
    analyzer.DetachView(&view);
    EXPECT_EQ(analyzer.ViewCount(), 0);
    EXPECT_EQ(view.ViewEvent.GetCallbackCount(), 0);
  }
}

// Follows the level through three runs of the event: the analysed curve alone, a louder comparison
// curve added, and the comparison hidden again. The last run shows that the level is worked out
// afresh each time and can fall, not just rise.
TEST(YSpectrumAnalyzerTest, TheViewEventSetsTheDisplayedLevelFromTheLoudestShownCurve) {
  YLock lock;
  YSpectrumAnalyzer analyzer;
  analyzer.settings.enableWhenHidden = true;
  analyzer.settings.slope = 0.0;
  analyzer.settings.curveEnabled = {true, false, false, false};
  analyzer.Setup(lock, 48000.0);
  WiringRecordingView view;
  analyzer.AttachView(&view);
  // 512 * 47 = 24064 samples, about half a second at 48000 Hz, of a 1 kHz sine with amplitude 0.5.
  std::vector<float> sine(512 * 47);  // whole blocks of 512
  for (size_t i = 0; i < sine.size(); ++i) {
    sine[i] = 0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 1000.0 * static_cast<double>(i) / 48000.0));
  }
  for (size_t at = 0; at < sine.size(); at += 512) {
    // Feed takes the address of a block pointer, so a local pointer serves as an array of one.
    const float* block = sine.data() + at;
    analyzer.Feed(&block, 512, 1, 0);
  }
  // No peak accepted below can be -1, so the test fails if the event leaves the level untouched.
  analyzer.normalizationLevel = -1.0f;
  view.ViewEvent.ExecuteImmediately(YSpectrumViewEventArgs{nullptr, &view});
  const auto& shown = analyzer.CurveGraph(0, 0).work;
  const float peak = *std::max_element(shown.begin(), shown.end());
  // Without this lower bound the equality below would also hold for a curve of zeros, with no
  // signal analysed at all.
  EXPECT_GT(peak, 0.01f);
  EXPECT_FLOAT_EQ(analyzer.normalizationLevel, peak);
  // A louder shown curve (the comparison) takes over; hidden again, the analysed one is back.
  analyzer.comparisonCurve.fill(3.0f);
  analyzer.settings.showComparison = true;
  view.ViewEvent.ExecuteImmediately(YSpectrumViewEventArgs{nullptr, &view});
  EXPECT_FLOAT_EQ(analyzer.normalizationLevel, 3.0f);
  analyzer.settings.showComparison = false;
  view.ViewEvent.ExecuteImmediately(YSpectrumViewEventArgs{nullptr, &view});
  EXPECT_FLOAT_EQ(analyzer.normalizationLevel, peak);
  // The view goes out of scope before the analyzer does, so it has to be detached first.
  analyzer.DetachView(&view);
}

TEST(YSpectrumAnalyzerTest, ADeletedAnalyzerTellsItsViewsAndLeavesTheirEvents) {
  // Both views are declared outside the inner block so that they outlive the analyzer and can be
  // inspected after its destructor has run.
  WiringRecordingView first;
  WiringRecordingView second;
  {
    YSpectrumAnalyzer analyzer;
    analyzer.AttachView(&first);
    analyzer.AttachView(&second);
    // A view detached in time is no longer the analyzer's concern and must not get the deletion
    // call.
    analyzer.DetachView(&second);
  }
  EXPECT_EQ(first.deletions, 1);
  EXPECT_EQ(second.deletions, 0);
  // A callback left on the event would still refer to the destroyed analyzer the next time the
  // event ran.
  EXPECT_EQ(first.ViewEvent.GetCallbackCount(), 0);
}
