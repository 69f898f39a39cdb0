/*
 * Renders test signals through a plug-in that runs inside the test process. The constructor builds
 * the plug-in, hands it to the host and applies the style and then the section switches; the first
 * Render prepares the host, and later ones reuse it. The sine builders supply the input, and the
 * step list of a sweep says which frames belong to which tone.
 */
#include "product/sound/CorvaneSoundSupport.h"

#include <algorithm>
#include <cmath>

#include "model/base/YPluginCreateInfo.h"
#include "modules/catalogue/ModuleRegistration.h"
#include "plugin/modulators/YLFO.h"
#include "product/CustomPlugin.h"

CorvaneSound::CorvaneSound(YConsoleStyle style, const YSoundSections& sections) {
  RegisterCatalogueModules();
  plugin_ = new CustomPlugin(YPluginCreateInfo{nullptr, YString("Corvane"), YString()});
  host_.Attach(plugin_);
  plugin_->GetModulator(0)->Enabled.SetValue(sections.drift);
  SetStyle(style);
  // The switches follow SetStyle so that nothing the style writes can undo them. A later SetStyle
  // call does not apply them again.
  if (!sections.equalizer) Set("Equalizer/Enable=Off");
  if (!sections.compressor) Set("Compressor/Enable=Off");
  if (sections.mojo0) Set("Mojo=0 %");
}

CorvaneSound::~CorvaneSound() = default;

void CorvaneSound::Set(const std::string& assignment) { SetRenderParameter(*plugin_, assignment); }

void CorvaneSound::SetStyle(YConsoleStyle style) { SetConsoleStyle(*plugin_, style); }

const std::vector<float>& CorvaneSound::Render(const std::vector<float>& input) {
  if (!prepared_) {
    host_.Prepare(YRenderHost::Setup{kSoundRate, kSoundBlock, 1});
    prepared_ = true;
  }
  // The input must not be Left() or Right() of this object, which are zeroed here. The returned
  // reference shows the next render's samples after the next call, so copy it to compare two
  // renders.
  left_.assign(input.size(), 0.0f);
  right_.assign(input.size(), 0.0f);
  const float* inputs[1] = {input.data()};
  float* outputs[2] = {left_.data(), right_.data()};
  host_.Render(inputs, 1, static_cast<int64_t>(input.size()), outputs, nullptr);
  return left_;
}

double SoundAmplitude(double dbfs) noexcept { return std::pow(10.0, dbfs / 20.0); }

std::vector<float> SoundSine(double frequency, double dbfs, double seconds) {
  // Rounded rather than truncated, so a product just under a whole number does not lose a frame:
  // 0.1 s gives 4800 samples.
  const auto n = static_cast<size_t>(std::llround(seconds * kSoundRate));
  const double amplitude = SoundAmplitude(dbfs);
  std::vector<float> sine(n);
  for (size_t i = 0; i < n; ++i) {
    sine[i] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * frequency * static_cast<double>(i) / kSoundRate));
  }
  return sine;
}

YSteppedSines SteppedSines(double from, double to, int32_t stepsPerOctave, double dbfs, int64_t stepFrames,
                           double minPeriods) {
  YSteppedSines sweep;
  const double amplitude = SoundAmplitude(dbfs);
  for (int32_t k = 0;; ++k) {
    const double frequency = from * std::pow(2.0, static_cast<double>(k) / stepsPerOctave);
    // The loop ends because the frequency grows with k, so from and stepsPerOctave must be
    // positive. The small tolerance keeps a last step that rounding puts just above to.
    if (frequency > to * (1.0 + 1e-9)) break;
    const auto start = static_cast<int64_t>(sweep.samples.size());
    // At 20 Hz a minPeriods of 10 needs 24000 frames, which wins over a stepFrames of 4800; at
    // 1000 Hz it needs 480, so 4800 stands.
    const int64_t length = std::max(stepFrames, static_cast<int64_t>(std::ceil(minPeriods * kSoundRate / frequency)));
    sweep.steps.push_back(YToneStep{start, length, frequency});
    for (int64_t i = 0; i < length; ++i) {
      sweep.samples.push_back(
          static_cast<float>(amplitude * std::sin(2.0 * M_PI * frequency * static_cast<double>(i) / kSoundRate)));
    }
  }
  return sweep;
}

void RunSoundRows(const std::vector<YSoundRow>& rows) {
  for (const YSoundRow& row : rows) {
    SCOPED_TRACE(row.line);
    // A fatal assertion leaves just this check, so the rows after it still run.
    row.check();
  }
}

INSTANTIATE_TEST_SUITE_P(Tiers, CorvaneSoundTierTest, testing::ValuesIn(kTierLevels), TierName);
