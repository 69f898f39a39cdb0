// The saturator-limiter at work: its variants, the block core against a double-precision model of
// its steps on every processor tier, the kernel choice, the compander, the half-gain store, the
// set-up's arrays, the modulation contexts and their kept drive.
#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <atomic>
#include <cmath>
#include <functional>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/settings/YStoreContext.h"
#include "core/system/YDecibels.h"
#include "core/settings/YXMLItem.h"
#include "dsp/YTierTestSupport.h"
#include "modules/YModuleTestSupport.h"
#include "model/envelope/YEnvelope.h"
#include "modules/dynamics/YFXSaturatorLimiter.h"
#include "support/YAllocationCounter.h"

// Named rather than anonymous: the threaded build batches this file with the other dynamics tests.
namespace saturator_limiter_process {

using module_test::Info;
using Channels = std::vector<std::vector<float>>;

constexpr double kRate = 48000.0;
// 512 samples are about 10.7 ms at 48 kHz. RunModel divides its ramps by this length, so a module
// compared with it must be run in blocks of exactly this size.
constexpr int32_t kBlock = 512;

// Records the gain signal a module reports (copied: the buffers are the module's scratch).
class GainHost : public YAudioPlugin {
 public:
  GainHost() : YAudioPlugin(Info()) {}
  explicit GainHost(const char* id) : YAudioPlugin(Info(id)) {}
  // Called by an attached module with its gain signal. Each call replaces the earlier report, so
  // after several blocks the member holds the last one, one vector per channel.
  void CaptureInputBlock(YAudioPlugin* reporter, const float* const* channels, int32_t length) override {
    // A report from the host about itself would overwrite the module's.
    if (reporter == this) return;
    gains.assign(static_cast<size_t>(reporter->processedChannelsPerBus), {});
    for (size_t c = 0; c < gains.size(); ++c) gains[c].assign(channels[c], channels[c] + length);
  }
  Channels gains;
};

// Rate and channel count must be in place before Setup, which sizes the channel arrays from them;
// UpdateProcessing then takes over the parameter values. If Setup fails, the ASSERT leaves the
// helper before that step and the calling test continues.
void SetUpModule(YFXSaturatorLimiter& module, int32_t channels) {
  module.hostSampleRate = kRate;
  module.hostChannels = channels;
  ASSERT_TRUE(module.Setup());
  module.UpdateProcessing();
}

// Makes a module without an owner, which needs its own Initialize before the set-up. Tests that
// need the gain report attach the module to a GainHost instead.
std::unique_ptr<YFXSaturatorLimiter> MakeModule(const char* id = "Saturator", int32_t channels = 2) {
  std::unique_ptr<YFXSaturatorLimiter> module = YFXSaturatorLimiter::CreateModule(Info(id));
  module->Initialize();
  SetUpModule(*module, channels);
  return module;
}

// Moves the target but leaves the ramp's start where it was, so the next block glides from the old
// value to this one. Use Hold for a value that is to be steady from the first sample.
void Set(YRangeParameter& parameter, double value) {
  parameter.SetNormalized(parameter.GetSetting()->PositionOf(value));
  parameter.SetCurrentNormalized(parameter.GetSetting()->PositionOf(value));
}

// Both ends of the next block's ramp at value.
void Hold(YRangeParameter& parameter, double value) {
  Set(parameter, value);
  // Must follow Set: it takes the start of the ramp from the current value, and called first it
  // would take the old one.
  parameter.StartRamp();
}

// Returns null for an unknown id, which the variant test uses to show that a row is absent. The
// comparison respects case.
const YParameter* FindById(const YAudioPlugin& plugin, const char* id) {
  for (int32_t i = 0; i < plugin.GetParameterCount(); ++i) {
    YParameter* p = plugin.GetParameter(i);
    if (YString(p->GetID()).ToUTF8() == id) return p;
  }
  return nullptr;
}

// A repeatable signal: a sine of 220 Hz in the first channel, 330 Hz in the second and so on, plus
// noise from a generator with a fixed start. The noise lies in [-0.5, 0.5), so the peak stays
// within 0.95 of the amplitude: 1.2 gives at most 1.14, still beyond full scale.
Channels Signal(int32_t channels, int32_t n, double amplitude) {
  Channels signal(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(n)));
  uint32_t state = 777u;
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t c = 0; c < channels; ++c) {
      // Unsigned arithmetic wraps by definition, which the generator relies on. One state serves
      // all channels, so they get different noise, and a different channel count changes the noise
      // in each of them.
      state = state * 1664525u + 1013904223u;
      // The shift keeps the upper 24 bits, and 16777216 is 2 to the 24th, which maps them to [0,
      // 1) before the offset.
      const double noise = static_cast<double>(state >> 8) / 16777216.0 - 0.5;
      const double tone = std::sin(2.0 * M_PI * (220.0 + 110.0 * c) * i / kRate);
      signal[static_cast<size_t>(c)][static_cast<size_t>(i)] = static_cast<float>(amplitude * (0.9 * tone + 0.1 * noise));
    }
  }
  return signal;
}

// ---- variants ----

TEST(YFXSaturatorLimiterTest, VariantsFollowThePlaceIdsAndBits) {
  // One row per combination of owner, id and the two feature bits, followed by what the module
  // must show. A clip tag of -1 goes with a variant without the clip row and is not compared.
  struct Case {
    const char* name;
    const char* owner;  // nullptr: no owner
    const char* id;
    bool wide, currentIds;
    bool display, clipping, compander;
    const char* inputId;
    const char* harmonicsId;
    int32_t inputTag, clipTag;
    double range;
  };
  const Case cases[] = {
      {"single", nullptr, "Saturator", false, false, true, true, true, "Gain", "HGain", 0, 110000, 24.0},
      {"single wide", nullptr, "Saturator", true, true, true, true, true, "Gain", "HGain", 0, 110000, 48.0},
      {"band legacy", "SatMB", "Saturator", false, false, false, true, true, "GainIn", "Gain", 90000, 712, 24.0},
      {"band current", "SatMB", "Saturator", false, true, false, true, true, "Gain", "HGain", 90000, 712, 24.0},
      {"band drum", "SatMB", "SaturatorDrum", false, false, false, true, true, "GainIn", "Gain", 90000, 0, 24.0},
      {"other", nullptr, "Limiter", false, false, false, false, false, "GainIn", "Gain", 0, -1, 24.0},
      {"other current", nullptr, "Limiter", true, true, false, true, false, "Gain", "HGain", 0, 0, 48.0},
  };
  for (const Case& c : cases) {
    // Declared before the module, so it is destroyed after it.
    std::unique_ptr<GainHost> owner = c.owner ? std::make_unique<GainHost>(c.owner) : nullptr;
    std::unique_ptr<YFXSaturatorLimiter> module = YFXSaturatorLimiter::CreateModule(Info(c.id));
    if (owner) {
      // A band takes both bits from its owner, a single module from itself. Either way they are
      // set before AttachSubPlugin or Initialize, because ids and ranges are fixed when the
      // parameters are created.
      owner->Features.wideGainRange = c.wide;
      owner->Features.currentParameterIds = c.currentIds;
      owner->AttachSubPlugin(*module, false);
    } else {
      module->Features.wideGainRange = c.wide;
      module->Features.currentParameterIds = c.currentIds;
      module->Initialize();
    }
    EXPECT_EQ(module->HasTransferDisplay, c.display) << c.name;
    EXPECT_EQ(module->HasClipping, c.clipping) << c.name;
    EXPECT_EQ(module->HasCompander, c.compander) << c.name;
    EXPECT_EQ(module->mode.GetSetting()->GetIndexCount(), YFXSaturatorLimiter::kModeCount) << c.name;
    // The id "Gain" is the input gain in some variants and the harmonics gain in others, so the
    // row found is compared by address with the member it must be.
    const YParameter* input = FindById(*module, c.inputId);
    ASSERT_EQ(input, &module->inputGain) << c.name;
    EXPECT_EQ(input->GetVersion(), c.inputTag) << c.name;
    EXPECT_EQ(FindById(*module, c.harmonicsId), &module->harmonicsGain) << c.name;
    EXPECT_EQ(module->inputGain.GetSetting()->GetMaximum(), c.range) << c.name;
    // The gain range is symmetric: a maximum of 24 dB goes with a minimum of -24 dB, and 48 with
    // -48.
    EXPECT_EQ(module->harmonicsGain.GetSetting()->GetMinimum(), -c.range) << c.name;
    const YParameter* clip = FindById(*module, "Clip");
    EXPECT_EQ(clip != nullptr, c.clipping) << c.name;
    if (clip != nullptr) {
      EXPECT_EQ(clip->GetVersion(), c.clipTag) << c.name;
    }
    EXPECT_EQ(FindById(*module, "ClipAtEnd") != nullptr, c.clipping) << c.name;
    EXPECT_EQ(FindById(*module, "EnableCompander") != nullptr, c.compander) << c.name;
    EXPECT_NE(FindById(*module, "Antialiasing"), nullptr) << c.name;
  }
}

TEST(YFXSaturatorLimiterTest, RowsCarryTheirDefaultsAndTags) {
  std::unique_ptr<YFXSaturatorLimiter> module = MakeModule();
  EXPECT_EQ(module->dryWet.GetCurrentValue(), 1.0);
  EXPECT_EQ(module->threshold.GetCurrentValue(), 1e-40);
  EXPECT_EQ(module->evenHarmonics.GetCurrentValue(), 0.5);
  EXPECT_EQ(module->companderRatio.GetCurrentValue(), 20.0);
  // The limit is the float nearest to 0.01 widened to double, which is not equal to the double
  // 0.01.
  EXPECT_EQ(module->companderThreshold.GetSetting()->GetMinimum(), static_cast<double>(0.01f));
  EXPECT_EQ(module->companderPanel.GetControlColour(), 0xff7f5d00u);
  EXPECT_EQ(module->companderRelease.GetVersion(), 140500);
  EXPECT_EQ(module->clippingAtTheEnd.GetVersion(), 140400);
  EXPECT_EQ(module->harmonics[3].GetVersion(), 6);
  EXPECT_TRUE(module->IsModuleId(YString("Saturator")));
  // Unlike the titles of the multiband forms, this match depends on case, and a shortened id is no
  // match either.
  EXPECT_FALSE(module->IsModuleId(YString("saturator")));
  EXPECT_FALSE(module->IsModuleId(YString("Saturato")));
  EXPECT_EQ(module->GetOutputClipLevel(), -1.0);
}

// ---- the block core against its model ----

struct BlockSettings {
  const char* name;
  int32_t mode;
  double mix[2];    // first block, later blocks
  double drive[2];  // dB
  double even[2];
  // An amplitude; the model squares it to get the curve's amount.
  double threshold;
  bool clip, clipAtEnd, harmonics;
  double harmonicsGain;
  // Weights of the harmonics of order 2 to 5, in that order.
  double weights[4];
  double amplitude;
};

// The core's steps in double precision (no compander), block by block, from the parameters' ramp
// values before the first block. The curve itself is the waveshaper's (checked by its own tests).
struct Model {
  Channels out;
  Channels gains;  // of the last block
};

// The three start values are the module's ramp values before its first block. Each channel keeps
// its whole history of input and output magnitudes, because the gain estimate looks back 0.1 s
// across block borders.
Model RunModel(const BlockSettings& s, const Channels& in, double mix0, double drive0, double even0, int32_t blocks) {
  const size_t channels = in.size();
  YWaveshaper curve;
  // For example, 0.3 becomes 0.09.
  const double amount = s.threshold * s.threshold;
  curve.Setup(s.mode, amount, true, false);
  // Full mix without the even term: the sample operation is the curve with its linear part.
  curve.mix = 1.0f;
  curve.evenAmount = 0.0f;
  YWaveshaper::ChannelState unused{};
  Model model{in, {}};
  // 4800 samples, a little over nine blocks, so in a run of three blocks the window never fills.
  const int32_t window = static_cast<int32_t>(0.1 * kRate);
  // Fixed arrays of histories: a vector of vectors sized at run time trips a false
  // free-nonheap-object warning of the optimiser in the release build.
  std::array<std::vector<double>, 4> a, b;
  if (channels > a.size()) throw std::invalid_argument("the model keeps at most four channels");
  double mixPrev = mix0, drivePrev = drive0, evenPrev = even0;
  for (int32_t k = 0; k < blocks; ++k) {
    const double mixNow = s.mix[k == 0 ? 0 : 1], driveNow = s.drive[k == 0 ? 0 : 1], evenNow = s.even[k == 0 ? 0 : 1];
    // A change below 1e-10 counts as none: the block then runs at the new value with step 0.
    // Otherwise it starts at the old value and stops one step short of the new one, which the next
    // block starts from. From 0.6 to 0.9 the step is 0.3 / 512, about 0.00059.
    const auto ramp = [](double previous, double current, double& start, double& step) {
      const bool moved = std::fabs(current - previous) >= 1e-10;
      start = moved ? previous : current;
      step = moved ? (current - previous) / kBlock : 0.0;
      return moved;
    };
    double mixStart, mixStep, dStart, dStep, evenStart, evenStep;
    bool rampFlag = ramp(mixPrev, mixNow, mixStart, mixStep);
    const bool driveMoved = ramp(drivePrev, driveNow, dStart, dStep);
    const double driveStart = std::pow(10.0, dStart / 20.0);
    // The drive glides linearly in gain, not in decibels. From 0 to 6 dB the gain goes from 1 to
    // about 1.995 in steps of about 0.00194; halfway it is near 1.5, where a ramp in decibels
    // would give 1.41.
    const double driveStep = driveMoved ? (std::pow(10.0, driveNow / 20.0) - driveStart) / kBlock : 0.0;
    double u = 0.0;
    for (size_t c = 0; c < channels; ++c) {
      // One peak for the block over all channels, so a loud channel limits the reported gain of
      // the others too.
      for (int32_t i = 0; i < kBlock; ++i) u = std::max(u, std::fabs(static_cast<double>(in[c][k * kBlock + i])));
    }
    // Scaled by the drive at the start of the block, even while the drive moves.
    u *= driveStart;
    if (s.mode < YFXSaturatorLimiter::kDisabledMode) {
      // The call stands left of the ||, so it runs in every case. With the operands swapped, a
      // moving mix would skip it and leave evenStart and evenStep unset.
      rampFlag = ramp(evenPrev, evenNow, evenStart, evenStep) || rampFlag;
    } else {
      // In the disabled mode the even term does not move: the old value is held, and kept again at
      // the end of the block.
      evenStart = evenPrev;
      evenStep = 0.0;
    }
    model.gains.assign(channels, std::vector<float>(kBlock));
    for (size_t c = 0; c < channels; ++c) {
      for (int32_t i = 0; i < kBlock; ++i) {
        const double x = in[c][k * kBlock + i];
        // In the disabled mode the sample passes undriven; the drive then enters only the level
        // the gain is measured against.
        double y = x;
        if (s.mode < YFXSaturatorLimiter::kDisabledMode) {
          // One flag serves the mix and the even term. If just one of them moves, the other has
          // step 0 and stays constant.
          const double mix = rampFlag ? mixStart + i * mixStep : mixStart;
          const double even = rampFlag ? evenStart + i * evenStep : evenStart;
          const double v = (driveStart + i * driveStep) * x;
          const double shaped = curve.sampleFunction(curve, unused, static_cast<float>(v));
          const double e = shaped - v;
          const double d = std::min(std::fabs(e), std::fabs(shaped));
          // The starting point is the driven input, so a mix of 0 gives v and not x. With v = 1, a
          // shaped value of 0.6, even 0.5 and mix 1: e = -0.4, d = 0.4, and y = 1 - 0.4 + 0.5 *
          // 0.16 = 0.68.
          y = v + mix * (e + even * d * d);
          // At full mix without an even term the result is the curve alone and is not clamped
          // here. The decision uses the values at the start of the block and holds for all of it.
          if (!s.clipAtEnd && s.clip && (std::fabs(mixStart - 1.0) >= 1e-10 || evenStart > 1e-5)) {
            y = std::clamp(y, -1.0, 1.0);
          }
        }
        if (s.harmonics) {
          const double g = std::pow(10.0, s.harmonicsGain / 20.0);
          // The index is the harmonic's order, which is why the four weights start at 2. They
          // follow the mix at the start of the block, so a mix of 0 silences them.
          double w[6] = {0, 1, 0, 0, 0, 0};
          int32_t order = 1;
          for (int32_t h = 0; h < 4; ++h) {
            w[h + 2] = mixStart * s.weights[h];
            // Ends as the highest order with a noticeable weight. Orders below it may have weight
            // 0 and then add nothing.
            if (std::fabs(w[h + 2]) > 1e-8) order = h + 2;
          }
          // Without harmonics the stage is a plain gain with no clamp, so 12 dB may take a sample
          // to almost four times its value.
          if (order == 1) {
            y *= g;
          } else {
            // The Chebyshev polynomials stay within -1 and 1 only for arguments in that range,
            // hence the clamp. It applies to the argument alone; the linear part below is still g
            // * y.
            const double q = std::clamp(g * y, -1.0, 1.0);
            const double t2 = 2 * q * q - 1, t3 = 2 * q * t2 - q, t4 = 2 * q * t3 - t2, t5 = 2 * q * t4 - t3;
            // At q = 0 the second polynomial is -1 and the fourth is 1. Adding 1 to one and taking
            // 1 from the other makes both terms vanish there, so silence gets no constant offset.
            y = g * y + w[2] * (t2 + 1) + (order >= 3 ? w[3] * t3 : 0) + (order >= 4 ? w[4] * (t4 - 1) : 0) +
                (order >= 5 ? w[5] * t5 : 0);
          }
        }
        // The measured input level uses the drive at the start of the block, like the peak, and
        // not the ramped drive.
        a[c].push_back(std::fabs(x) * driveStart);
        // Taken before the clip at the end, so that clip does not lower the mean; it shows only
        // through the peak limit.
        b[c].push_back(std::fabs(y));
        const auto mean = [&](const std::vector<double>& values) {
          double sum = 0.0;
          for (size_t j = values.size() > static_cast<size_t>(window) ? values.size() - window : 0; j < values.size(); ++j) {
            sum += values[j];
          }
          // Divides by the whole window even while it fills, as if silence had gone before; the
          // divisor cancels in the ratio of two means. The floor turns silence into 1e-8 / 1e-8 =
          // 1 in place of 0 / 0.
          return std::max(sum / window, 1e-8);
        };
        double gain = std::clamp(mean(b[c]) / mean(a[c]), 0.0, 1.0);
        // A driven peak above full scale caps the gain for the whole block, including samples
        // ahead of the peak: u = 2 allows at most 0.5.
        if (u >= 1.0) gain = std::min(gain, 1.0 / u);
        model.gains[c][static_cast<size_t>(i)] = static_cast<float>(gain);
        if (s.clipAtEnd && s.clip) y = std::clamp(y, -1.0, 1.0);
        model.out[c][k * kBlock + i] = static_cast<float>(y);
      }
    }
    mixPrev = mixNow;
    drivePrev = driveNow;
    // The held value must survive a disabled block, since the module's even ramp is not taken
    // further there.
    evenPrev = s.mode < YFXSaturatorLimiter::kDisabledMode ? evenNow : evenPrev;
  }
  return model;
}

// The parameter is the processor tier, handled by the base class; the tests below are repeated for
// each level.
class YFXSaturatorLimiterTierTest : public YTierTest {};

TEST_P(YFXSaturatorLimiterTierTest, BlocksFollowTheModelOfTheCoresSteps) {
  // Each row aims at one branch of the model: full and partial mix, clamps at either place,
  // harmonics with and without weights, ramps, and a change too small to count as one.
  const BlockSettings cases[] = {
      {"soft full mix", 0, {1, 1}, {6, 6}, {0, 0}, 0.3, true, false, false, 0, {0, 0, 0, 0}, 0.9},
      {"product preset", 0, {0.5, 0.5}, {0, 0}, {0.14, 0.14}, 0.0479972533761, true, false, false, 0, {0, 0, 0, 0}, 1.2},
      {"dry/wet 0 is the driven input", 4, {0, 0}, {3, 3}, {0.5, 0.5}, 0.2, true, false, false, 0, {0, 0, 0, 0}, 0.5},
      {"disabled keeps harmonics and the end clip", YFXSaturatorLimiter::kDisabledMode, {1, 1}, {6, 6}, {0.5, 0.5}, 0.2, true, true, true, 6,
       {0.3, 0.2, 0.1, 0.05}, 0.9},
      {"clip at the end", 4, {0.7, 0.7}, {6, 6}, {0.5, 0.5}, 0.2, true, true, true, 3, {0.4, 0, 0, 0}, 0.9},
      {"clip switched off", 5, {0.7, 0.7}, {6, 6}, {0.5, 0.5}, 0.2, false, false, true, 3, {0.4, 0, 0, 0}, 0.9},
      {"harmonics all 0 only scale", 1, {1, 1}, {0, 0}, {0, 0}, 0.2, false, false, true, 12, {0, 0, 0, 0}, 0.9},
      {"one weight clamps", 1, {1, 1}, {0, 0}, {0, 0}, 0.2, false, false, true, 12, {0, 0.01, 0, 0}, 0.9},
      {"ramps", 6, {0.6, 0.9}, {0, 6}, {0.2, 1.5}, 0.1, true, false, false, 0, {0, 0, 0, 0}, 0.8},
      {"change below 1e-10", 2, {0.6, 0.6 + 5e-11}, {2, 2}, {0.3, 0.3}, 0.1, true, false, false, 0, {0, 0, 0, 0}, 0.8},
      {"folder", 7, {0.8, 0.8}, {9, 9}, {0.2, 0.2}, 0.1, true, false, false, 0, {0, 0, 0, 0}, 0.9},
  };
  constexpr int32_t kBlocks = 3;
  for (const BlockSettings& s : cases) {
    GainHost host;
    std::unique_ptr<YFXSaturatorLimiter> module = YFXSaturatorLimiter::CreateModule(Info("Saturator"));
    // Attached so that the module reports its gain to the host, where the comparison below picks
    // it up.
    host.AttachSubPlugin(*module, false);
    SetUpModule(*module, 2);
    module->mode.GetSetting()->SetIndex(s.mode);
    Hold(module->dryWet, s.mix[0]);
    Hold(module->inputGain, s.drive[0]);
    Hold(module->evenHarmonics, s.even[0]);
    Hold(module->threshold, s.threshold);
    module->clipping.SetValue(s.clip);
    module->clippingAtTheEnd.SetValue(s.clipAtEnd);
    // Leaves the plain curve in play, which is what the model evaluates sample by sample.
    module->antialiasing.SetValue(false);
    module->harmonicsPanel.SetValue(s.harmonics);
    Hold(module->harmonicsGain, s.harmonicsGain);
    for (int32_t h = 0; h < 4; ++h) Hold(module->harmonics[h], s.weights[h]);
    // SetUpModule ran with the initial values, so the mode, switches and values set since then
    // have to be taken over again.
    module->UpdateProcessing();
    // Read after the values are held and before the first block, as processing moves the ramps on.
    // They let the model start from exactly what the module starts from.
    const double mix0 = module->dryWet.GetRampValue(), drive0 = module->inputGain.GetRampValue(),
                 even0 = module->evenHarmonics.GetRampValue();
    const Channels in = Signal(2, kBlocks * kBlock, s.amplitude);
    Channels out = in;
    for (int32_t k = 0; k < kBlocks; ++k) {
      // Set and not Hold, so the second block ramps between the two settings and the third runs
      // steadily at the new ones.
      if (k == 1) {
        Set(module->dryWet, s.mix[1]);
        Set(module->inputGain, s.drive[1]);
        Set(module->evenHarmonics, s.even[1]);
      }
      float* pointers[2] = {out[0].data() + k * kBlock, out[1].data() + k * kBlock};
      // Input and output are the same buffers; the test after this one covers separate ones.
      module->ProcessBasicPlugin(pointers, pointers, kBlock);
    }
    const Model model = RunModel(s, in, mix0, drive0, even0, kBlocks);
    for (size_t c = 0; c < 2; ++c) {
      for (size_t i = 0; i < out[c].size(); ++i) {
        // The tolerance is absolute up to a magnitude of 1 and relative above it, which the
        // harmonics gain needs: at 12 dB samples come near 3.4.
        ASSERT_NEAR(out[c][i], model.out[c][i], 2e-5 * std::max(1.0, std::fabs(static_cast<double>(model.out[c][i]))))
            << s.name << " channel " << c << " sample " << i;
      }
      // Both sides keep the gains of the last block only, so just that block is compared.
      ASSERT_EQ(host.gains.size(), 2u) << s.name;
      for (size_t i = 0; i < static_cast<size_t>(kBlock); ++i) {
        ASSERT_NEAR(host.gains[c][i], model.gains[c][i], 1e-4 * model.gains[c][i] + 1e-6)
            << s.name << " gain, channel " << c << " sample " << i;
      }
    }
    if (std::string(s.name) == "harmonics all 0 only scale") {
      // A gain of 12 dB is a factor of about 3.98. A peak above 1.5 proves that the samples were
      // scaled and not clamped.
      EXPECT_GT(*std::max_element(out[0].begin(), out[0].end()), 1.5f);
    }
    if (std::string(s.name) == "one weight clamps" || std::string(s.name) == "clip at the end") {
      // With one weight the argument of the harmonics is clamped but the linear part is not, so
      // the output may pass 1 and is bounded by 4.2. The clip at the end bounds the other case by
      // 1.
      EXPECT_LE(*std::max_element(out[0].begin(), out[0].end()), s.clipAtEnd ? 1.0f : 4.2f);
    }
  }
}

// A block apart from its inputs shapes them where they lie, without copying them to the outputs
// first: the same bits and the same gain reports as in place, at rest, while the drive, mix and
// even term move, and after they move back.
TEST_P(YFXSaturatorLimiterTierTest, BlocksApartFromTheirInputsGiveTheBitsOfBlocksInPlace) {
  const struct {
    const char* name;
    int32_t mode;
    double drive, mix, even;
  } cases[] = {{"soft, driven", 0, 6.0, 1.0, 0.0},
               {"clip, half mix, even term", 4, 3.0, 0.5, 0.3},
               {"unity drive, full mix", 1, 0.0, 1.0, 0.0},
               {"disabled", YFXSaturatorLimiter::kDisabledMode, 6.0, 1.0, 0.5}};
  constexpr int32_t kN = 64;
  for (const auto& s : cases) {
    GainHost hosts[2];
    std::unique_ptr<YFXSaturatorLimiter> modules[2];
    // Two modules with equal settings and equal history: the first works in place, the second from
    // one set of buffers into another.
    for (int32_t k = 0; k < 2; ++k) {
      modules[k] = YFXSaturatorLimiter::CreateModule(Info("Saturator"));
      hosts[k].AttachSubPlugin(*modules[k], false);
      SetUpModule(*modules[k], 2);
      modules[k]->mode.GetSetting()->SetIndex(s.mode);
      Hold(modules[k]->dryWet, s.mix);
      Hold(modules[k]->inputGain, s.drive);
      Hold(modules[k]->evenHarmonics, s.even);
      modules[k]->UpdateProcessing();
    }
    const Channels in = Signal(2, 4 * kN, 0.7);
    Channels inPlace = in;
    Channels source = in;
    Channels apart(2, std::vector<float>(in[0].size(), 0.0f));
    for (int32_t b = 0; b < 4; ++b) {
      for (const std::unique_ptr<YFXSaturatorLimiter>& m : modules) {
        // Block 0 is at rest, block 1 ramps away, block 2 ramps back and block 3 is at rest again,
        // so each kind of step from one state to the other is covered.
        if (b == 1) {
          Set(m->inputGain, s.drive + 2.0);
          Set(m->dryWet, 0.8 * s.mix);
          Set(m->evenHarmonics, s.even + 0.2);
        } else if (b == 2) {
          Set(m->inputGain, s.drive);
          Set(m->dryWet, s.mix);
          Set(m->evenHarmonics, s.even);
        }
      }
      float* same[2] = {inPlace[0].data() + b * kN, inPlace[1].data() + b * kN};
      float* from[2] = {source[0].data() + b * kN, source[1].data() + b * kN};
      float* to[2] = {apart[0].data() + b * kN, apart[1].data() + b * kN};
      modules[0]->ProcessBasicPlugin(same, same, kN);
      modules[1]->ProcessBasicPlugin(from, to, kN);
      for (size_t c = 0; c < 2; ++c) {
        for (int32_t i = 0; i < kN; ++i) {
          // Equality is exact on purpose: a tolerance would hide a path that computes in another
          // order.
          ASSERT_EQ(apart[c][static_cast<size_t>(b * kN + i)], inPlace[c][static_cast<size_t>(b * kN + i)])
              << s.name << ", block " << b << ", channel " << c << ", sample " << i;
        }
        // Compares the whole source after each block, so a write outside the current block is
        // noticed too.
        ASSERT_EQ(source[c], in[c]) << s.name << ": the inputs stay as they were";
        ASSERT_EQ(hosts[1].gains, hosts[0].gains) << s.name << ", block " << b;
      }
    }
  }
}

// The gain estimate is taken every 16 samples: the meter's reading of each block (the smallest gain of
// its samples and channels) stays within 0.1 dB of the per-sample estimate's, the ratio of the 0.1 s
// means of the output's and the driven input's magnitudes, on material with sharp onsets and decays.
TEST_P(YFXSaturatorLimiterTierTest, TheBlockReadingOfTheSteppedEstimateFollowsThePerSampleOne) {
  struct Program {
    const char* name;
    int32_t mode;
    double drive;  // dB
    double threshold;
    double even;
    // Gets the sample index counted from the start of the program, not of the block, so onsets
    // fall at changing places in the blocks.
    std::function<double(int32_t i, double noise)> sample;
  };
  const auto hits = [](int32_t i, double noise) {
    const int32_t t = i % 12000;  // a hit every 0.25 s
    // The level falls by a factor of e every 900 samples, about 19 ms, so a hit has died away well
    // before the next one.
    return 1.4 * noise * std::exp(-t / 900.0);
  };
  // Lone clicks far above full scale, each at its own offset from the block start: the estimate jumps
  // when one enters the 0.1 s window and when it leaves.
  const auto clicks = [](int32_t i, double noise) {
    // Neither period is a multiple of the 16-sample step or the block length, so the clicks wander
    // through both.
    const bool click = i % 3001 == 7 || i % 5003 == 700;
    return click ? 8.0 : 0.05 * noise;
  };
  const Program programs[] = {
      // Each reduces by 5 to 30 dB in a part of its blocks.
      {"drum hits into soft 2", 1, 6.0, 0.2, 0.5, hits},
      {"drum hits into soft 1", 0, 12.0, 0.3, 0.0, hits},
      {"drum hits into a clipper", 4, 3.0, 0.5, 0.0, hits},
      {"clicks into soft 1", 0, 12.0, 0.3, 0.0, clicks},
      {"clicks into a clipper", 4, 0.0, 0.5, 0.0, clicks},
  };
  constexpr int32_t kBlocks = 60;  // 0.64 s: the 0.1 s windows fill and move on
  for (const Program& p : programs) {
    SCOPED_TRACE(p.name);
    GainHost host;
    std::unique_ptr<YFXSaturatorLimiter> module = YFXSaturatorLimiter::CreateModule(Info("Saturator"));
    host.AttachSubPlugin(*module, false);
    SetUpModule(*module, 2);
    module->mode.GetSetting()->SetIndex(p.mode);
    Hold(module->inputGain, p.drive);
    Hold(module->threshold, p.threshold);
    Hold(module->evenHarmonics, p.even);
    module->UpdateProcessing();
    const double drive = std::pow(10.0, p.drive / 20.0);
    const int32_t window = static_cast<int32_t>(0.1 * kRate);
    std::vector<double> a[2], b[2];
    // Running sums take the place of the model's full scan of the window, which would be slow over
    // 60 blocks.
    double sumA[2] = {0.0, 0.0}, sumB[2] = {0.0, 0.0};
    uint32_t state = 99u;
    double worst = 0.0;
    for (int32_t k = 0; k < kBlocks; ++k) {
      Channels block(2, std::vector<float>(kBlock));
      for (int32_t i = 0; i < kBlock; ++i) {
        for (size_t c = 0; c < 2; ++c) {
          state = state * 1664525u + 1013904223u;
          // Divides 24 bits by 2 to the 23rd, so the noise spans [-1, 1), twice the range Signal
          // uses.
          const double noise = static_cast<double>(state >> 8) / 8388608.0 - 1.0;
          block[c][static_cast<size_t>(i)] = static_cast<float>(p.sample(k * kBlock + i, noise));
        }
      }
      // The module overwrites the block, and the estimate needs the input as well.
      const Channels in = block;
      float* pointers[2] = {block[0].data(), block[1].data()};
      module->ProcessBasicPlugin(pointers, pointers, kBlock);
      double u = 0.0;
      for (size_t c = 0; c < 2; ++c) {
        for (float x : in[c]) u = std::max(u, drive * std::fabs(static_cast<double>(x)));
      }
      // The same cap as in the model: a driven peak of 4 allows at most 0.25 in this block.
      const double limit = u >= 1.0 ? 1.0 / u : 1.0;
      double expected = 1e300;
      float reading = 1e30f;
      for (size_t c = 0; c < 2; ++c) {
        for (int32_t i = 0; i < kBlock; ++i) {
          a[c].push_back(std::fabs(static_cast<double>(in[c][static_cast<size_t>(i)])) * drive);
          b[c].push_back(std::fabs(static_cast<double>(block[c][static_cast<size_t>(i)])));
          sumA[c] += a[c].back();
          sumB[c] += b[c].back();
          if (a[c].size() > static_cast<size_t>(window)) {
            // The value that has just left the window. With 4801 values and a window of 4800 this
            // is index 0.
            sumA[c] -= a[c][a[c].size() - window - 1];
            sumB[c] -= b[c][b[c].size() - window - 1];
          }
          // The cap is the upper bound of the clamp. The floor on both means keeps the quotient
          // above 0, which the logarithm below needs.
          const double g = std::clamp(std::max(sumB[c] / window, 1e-8) / std::max(sumA[c] / window, 1e-8), 0.0, limit);
          // The minimum runs over both channels, as one meter reading covers the whole block.
          expected = std::min(expected, g);
          reading = std::min(reading, host.gains[c][static_cast<size_t>(i)]);
        }
      }
      // The difference in decibels, kept as the largest over all blocks. The permitted 0.1 dB is a
      // ratio of about 1.012.
      worst = std::max(worst, std::fabs(20.0 * std::log10(reading / expected)));
    }
    EXPECT_LE(worst, 0.1) << "dB";
  }
}

// The reported gains hold each 16-sample step's estimate over exactly that step's samples: in blocks
// of every length against the steps (shorter than one, ending on a step end or just before or after
// one, many steps long), every sample of a block reports, and each piece between step ends is one
// value: the piece before the block's first step end, each step, and the samples after the last step
// end, which hold the last step's value on.
TEST_P(YFXSaturatorLimiterTierTest, TheGainReportHoldsEachStepOverItsSamples) {
  constexpr int32_t kStep = 16;
  // The lengths add up to 918, which leaves 6 when divided by 16. The six rounds therefore start
  // 0, 6, 12, 2, 8 and 14 samples into a step, and each length meets different step borders.
  const int32_t lengths[] = {1, 3, 7, 8, 9, 15, 16, 17, 31, 33, 64, 100, 512, 5, 2, 48, 47};
  GainHost host;
  std::unique_ptr<YFXSaturatorLimiter> module = YFXSaturatorLimiter::CreateModule(Info("Saturator"));
  host.AttachSubPlugin(*module, false);
  SetUpModule(*module, 2);
  module->mode.GetSetting()->SetIndex(1);
  Hold(module->inputGain, 9.0);
  Hold(module->threshold, 0.2);
  module->UpdateProcessing();
  uint32_t state = 5u;
  // Counts samples since the set-up. Steps run on across blocks, so their borders follow from this
  // count and not from the block.
  int64_t position = 0;
  int32_t reductions = 0;
  for (int32_t round = 0; round < 6; ++round) {
    for (const int32_t n : lengths) {
      Channels block(2, std::vector<float>(static_cast<size_t>(n)));
      for (int32_t i = 0; i < n; ++i) {
        for (size_t c = 0; c < 2; ++c) {
          state = state * 1664525u + 1013904223u;
          const double noise = static_cast<double>(state >> 8) / 8388608.0 - 1.0;
          // A burst every 3000 samples that decays quickly, so the gain differs from step to step
          // and equal neighbours are not the rule.
          const double envelope = std::exp(-static_cast<double>((position + i) % 3000) / 400.0);
          block[c][static_cast<size_t>(i)] = static_cast<float>(1.2 * noise * envelope);
        }
      }
      float* pointers[2] = {block[0].data(), block[1].data()};
      // Marks that a sample the report leaves unwritten would show.
      host.gains.assign(2, std::vector<float>(static_cast<size_t>(n), -1.0f));
      module->ProcessBasicPlugin(pointers, pointers, n);
      ASSERT_EQ(host.gains.size(), 2u);
      // Distance from the start of the block to the next step end: 16 at position 0, 15 at
      // position 1, 1 at position 15.
      const int32_t firstEnd = kStep - static_cast<int32_t>(position % kStep);
      for (size_t c = 0; c < 2; ++c) {
        const std::vector<float>& g = host.gains[c];
        ASSERT_EQ(static_cast<int32_t>(g.size()), n);
        SCOPED_TRACE("block of " + std::to_string(n) + " at " + std::to_string(position) + ", channel " +
                     std::to_string(c));
        int32_t from = 0;
        float last = 0.0f;
        int32_t pieces = 0;
        for (int32_t end = firstEnd; from < n; end += kStep) {
          const int32_t to = std::min(end, n);
          // The samples after the last step end hold its value: one piece with the step before them.
          const bool tail = end > n && pieces > 1;
          for (int32_t i = from; i < to; ++i) {
            ASSERT_GE(g[static_cast<size_t>(i)], 0.0f) << "sample " << i;
            ASSERT_LE(g[static_cast<size_t>(i)], 1.0f) << "sample " << i;
            ASSERT_EQ(g[static_cast<size_t>(i)], g[static_cast<size_t>(from)]) << "sample " << i;
          }
          if (tail) {
            // The value of the previous piece, as it is replaced only after this check.
            ASSERT_EQ(g[static_cast<size_t>(from)], last) << "the samples after the last step end";
          }
          last = g[static_cast<size_t>(from)];
          if (last < 0.9f) ++reductions;
          ++pieces;
          from = to;
        }
      }
      position += n;
    }
  }
  // Without this the test could pass on a report of constant 1, where all pieces are trivially
  // equal.
  EXPECT_GT(reductions, 20) << "the program reduces in many pieces";
}

// Creates one instance of each tier test per level in kTierLevels, with TierName supplying the
// name suffix.
INSTANTIATE_TEST_SUITE_P(Tiers, YFXSaturatorLimiterTierTest, testing::ValuesIn(kTierLevels), TierName);

TEST(YFXSaturatorLimiterTest, GainEstimateOfSilenceIsOneAndALoudPeakLimitsIt) {
  GainHost host;
  std::unique_ptr<YFXSaturatorLimiter> module = YFXSaturatorLimiter::CreateModule(Info("Saturator"));
  host.AttachSubPlugin(*module, false);
  SetUpModule(*module, 2);
  Channels silence(2, std::vector<float>(kBlock, 0.0f));
  float* pointers[2] = {silence[0].data(), silence[1].data()};
  module->ProcessBasicPlugin(pointers, pointers, kBlock);
  ASSERT_EQ(host.gains.size(), 2u);
  // Silence leaves both means at their floor, and their quotient is exactly 1.
  for (const auto& channel : host.gains) {
    for (float g : channel) ASSERT_EQ(g, 1.0f);
  }
  for (const auto& channel : silence) {
    for (float v : channel) ASSERT_EQ(v, 0.0f);
  }
  Channels loud(2, std::vector<float>(kBlock, 0.0f));
  // A single sample in one channel. Its peak of 2.5 caps the gain at 1 / 2.5 = 0.4 for both
  // channels and for the whole block, including the samples before it.
  loud[0][100] = 2.5f;
  float* loudPointers[2] = {loud[0].data(), loud[1].data()};
  module->ProcessBasicPlugin(loudPointers, loudPointers, kBlock);
  for (const auto& channel : host.gains) {
    for (float g : channel) ASSERT_LE(g, 0.4f + 1e-6f);
  }
  // No editor is open: the display's peak does not move.
  EXPECT_EQ(module->GetInputPeak(), 0.0);
}

// ---- kernel choice ----

TEST(YFXSaturatorLimiterTest, AntialiasingNeedsTheMinimalThresholdAndASteadyEvenTerm) {
  struct Case {
    const char* name;
    int32_t mode;
    double threshold, even, nextEven;
    bool antialiasing;
    bool expected;
  };
  const Case cases[] = {
      {"minimal threshold", 0, 1e-40, 0.0, 0.0, true, true},
      {"switch off", 0, 1e-40, 0.0, 0.0, false, false},
      {"even at 1e-5", 0, 1e-40, 1e-5, 1e-5, true, false},
      {"changing even", 0, 1e-40, 0.0, 5e-6, true, false},
      {"folder 1", 7, 1e-40, 0.0, 0.0, true, false},
      {"folder 2", 8, 1e-40, 0.0, 0.0, true, false},
      {"product preset", 0, 0.0479972533761, 0.14, 0.14, true, false},
  };
  for (const Case& c : cases) {
    std::unique_ptr<YFXSaturatorLimiter> module = MakeModule();
    module->mode.GetSetting()->SetIndex(c.mode);
    Hold(module->threshold, c.threshold);
    Hold(module->evenHarmonics, c.even);
    module->antialiasing.SetValue(c.antialiasing);
    module->UpdateProcessing();
    // After the Hold above, this gives the next block a moving even term wherever the two values
    // differ.
    Set(module->evenHarmonics, c.nextEven);
    Channels signal = Signal(2, kBlock, 0.5);
    float* pointers[2] = {signal[0].data(), signal[1].data()};
    module->ProcessBasicPlugin(pointers, pointers, kBlock);
    EXPECT_EQ(module->GetOwnContext().Shaper.antialias, c.expected) << c.name;
  }
  std::unique_ptr<YFXSaturatorLimiter> preset = MakeModule();
  Hold(preset->threshold, 0.0479972533761);
  // The preset's threshold squared is the curve amount, 0.0023.
  EXPECT_NEAR(preset->threshold.GetCurrentValue() * preset->threshold.GetCurrentValue(), 0.0023, 1e-5);
}

// ---- compander ----

TEST(YFXSaturatorLimiterTest, CompanderCurveOutputGainAndExpansion) {
  // 20 is treated as an infinite ratio and 19.9 as a plain one.
  for (double ratio : {20.0, 19.9}) {
    std::unique_ptr<YFXSaturatorLimiter> module = MakeModule();
    module->companderPanel.SetValue(true);
    Hold(module->companderRatio, ratio);
    Hold(module->companderOutputGain, 6.0);
    Hold(module->companderThreshold, 0.1);
    module->UpdateProcessing();
    ASSERT_TRUE(module->CompanderOn);
    // Far above the threshold an infinite ratio holds the level at the threshold (0.01 in power).
    const double level = 0.81;
    const double top = module->detector.GainFunction(level) * level;
    // The largest ratios stand for infinity here: 1.7e308 is close to the greatest double.
    YTransferSegment segment{0.01, ratio == 20.0 ? 1.7e308 : ratio, 0.0, 96.0, YTransferSegmentKind::Compressor};
    YEnvelope curve;
    BuildTransferCurve(&segment, 1, nullptr, curve, 20.0, YTransferExtrapolation::Off);
    const double topOfCurve = curve.GetValueAt(1.0);
    if (ratio == 20.0) {
      EXPECT_NEAR(top, 0.01, 1e-6);
    } else {
      // A finite ratio still lets the level rise. A 19.9 to 1 slope from 0.01 to 0.81 ends near
      // 0.0125, clear of the 0.0105 asked for.
      EXPECT_GT(top, 0.01 * 1.05);
    }
    EXPECT_NEAR(module->detector.MakeupGain,
                std::pow(10.0, 6.0 / 20.0) * (0.5 / std::max(topOfCurve, 1e-5) + 0.5), 1e-6 * module->detector.MakeupGain)
        << ratio;
  }
  // Saturation off, the expansion undoes the compression; silence stays finite zeros.
  std::unique_ptr<YFXSaturatorLimiter> module = MakeModule();
  module->companderPanel.SetValue(true);
  // With no saturation between them, the compressing and the expanding step see the same signal
  // and their gains cancel.
  module->mode.GetSetting()->SetIndex(YFXSaturatorLimiter::kDisabledMode);
  module->UpdateProcessing();
  const Channels in = Signal(2, 4 * kBlock, 0.8);
  Channels out = in;
  for (int32_t k = 0; k < 4; ++k) {
    float* pointers[2] = {out[0].data() + k * kBlock, out[1].data() + k * kBlock};
    module->ProcessBasicPlugin(pointers, pointers, kBlock);
  }
  for (size_t c = 0; c < 2; ++c) {
    for (size_t i = 0; i < in[c].size(); ++i) ASSERT_NEAR(out[c][i], in[c][i], 1e-5) << c << " " << i;
  }
  Channels silence(2, std::vector<float>(kBlock, 0.0f));
  float* pointers[2] = {silence[0].data(), silence[1].data()};
  // Runs on the module that has just processed a loud signal, so the detector still holds a level
  // when the zeros arrive. Not a number or a remainder in the output would fail the exact
  // comparison.
  module->ProcessBasicPlugin(pointers, pointers, kBlock);
  for (const auto& channel : silence) {
    for (float v : channel) ASSERT_EQ(v, 0.0f);
  }
}

// ---- store ----

TEST(YFXSaturatorLimiterTest, HalfGainLegacyDoublesOldInputGains) {
  struct Case {
    const char* id;
    const char* stored;  // the "halfgain" attribute, nullptr: absent
    double gain, loaded;
  };
  const Case cases[] = {
      {"SaturatorDrum", nullptr, 4.0, 8.0},  {"SaturatorDrum", nullptr, 0.0, 0.0},
      {"SaturatorDrum", nullptr, 15.0, 24.0}, {"SaturatorDrum", "0", 4.0, 4.0},
      {"SaturatorDrum", "false", 4.0, 4.0},  {"Saturator", nullptr, 4.0, 4.0},
  };
  for (const Case& c : cases) {
    std::unique_ptr<YFXSaturatorLimiter> source = MakeModule(c.id);
    Hold(source->inputGain, c.gain);
    YXMLItem tree(YString("Settings"));
    source->Store(YStoreContext{YStoreContext::kSaving, &tree});
    const YXMLAttribute* written = tree.FindAttribute(YHashedName(YString("halfgain")));
    // A module with the flag writes the attribute on saving, as false, so its own stores are not
    // doubled when loaded again.
    EXPECT_EQ(written != nullptr, source->HalfGainLegacy) << c.id;
    if (written != nullptr) {
      EXPECT_FALSE(written->GetValue().ToBool());
    }
    // Turns the fresh store into one without the mark; the row's own text is then put in if it has
    // one.
    tree.RemoveAttribute(YHashedName(YString("halfgain")));
    if (c.stored != nullptr) tree.SetAttribute(YHashedName(YString("halfgain")), YVariant(YString(c.stored)));
    std::unique_ptr<YFXSaturatorLimiter> target = MakeModule(c.id);
    // The flags of 0 lack kSaving, so this call reads the tree into the new module.
    target->Store(YStoreContext{0, &tree});
    EXPECT_NEAR(target->inputGain.GetCurrentValue(), c.loaded, 1e-9) << c.id << " " << c.gain;
  }
}

// ---- set-up ----

TEST(YFXSaturatorLimiterTest, SetupSizesTheChannelArrays) {
  const struct {
    int32_t channels;
    size_t capacity;
  } cases[] = {{1, 1}, {2, 2}, {3, 4}};
  for (const auto& c : cases) {
    // Nested, the module processes every channel its host gives it.
    GainHost host;
    std::unique_ptr<YFXSaturatorLimiter> module = YFXSaturatorLimiter::CreateModule(Info("Saturator"));
    host.AttachSubPlugin(*module, false);
    SetUpModule(*module, c.channels);
    YSaturatorModulationContext& context = module->GetOwnContext();
    EXPECT_EQ(context.ShaperStates.size(), static_cast<size_t>(c.channels));
    // Three channels reserve room for four, so size and capacity have to be checked separately.
    EXPECT_EQ(context.ShaperStates.capacity(), c.capacity);
    EXPECT_EQ(context.FollowerStates.capacity(), c.capacity);
    // The estimate's windows: 0.1 s, 300 steps of 16 samples at 48 kHz.
    ASSERT_EQ(module->InputLevels.size(), static_cast<size_t>(c.channels));
    EXPECT_EQ(module->InputLevels[0].GetSteps(), 300);
    EXPECT_EQ(module->OutputLevels.back().GetSteps(), 300);
    EXPECT_EQ(module->GetOutputClipLevel(), -1.0);
  }
  // The output stage ramps "Output gain".
  std::unique_ptr<YFXSaturatorLimiter> module = MakeModule();
  module->mode.GetSetting()->SetIndex(YFXSaturatorLimiter::kDisabledMode);
  module->UpdateProcessing();
  // Set without Hold, so the output gain glides over the block: the first sample is still near
  // 0.25 and the last near 0.125. The wider tolerance at the end leaves room for the ramp's last
  // step.
  Set(module->outputGain, -6.0);
  Channels ones(2, std::vector<float>(kBlock, 0.25f));
  float* pointers[2] = {ones[0].data(), ones[1].data()};
  module->ProcessBasicPlugin(pointers, pointers, kBlock);
  EXPECT_NEAR(ones[0][0], 0.25f, 1e-4);
  EXPECT_NEAR(ones[0][kBlock - 1], 0.25 * std::pow(10.0, -6.0 / 20.0), 2e-3);
}

// ---- contexts ----

struct ContextMemory {
  // Raw storage for one context, aligned to 32 bytes, with 64 bytes to spare for the rounding up
  // of the size.
  alignas(32) unsigned char bytes[sizeof(YSaturatorModulationContext) + 64];
};

TEST(YFXSaturatorLimiterTest, ContextsKeepSeparateStatesAndMatchTheOrdinaryPath) {
  // The compander hears the driven input on the modulated path, so only its states are compared.
  const struct {
    double mix, drive;
    bool compander;
  } cases[] = {{1.0, 6.0, false}, {0.5, 0.0, false}, {0.8, 3.0, true}};
  for (const auto& c : cases) {
    std::unique_ptr<YFXSaturatorLimiter> module = MakeModule();
    std::unique_ptr<YFXSaturatorLimiter> reference = MakeModule();
    for (YFXSaturatorLimiter* m : {module.get(), reference.get()}) {
      Hold(m->dryWet, c.mix);
      Hold(m->inputGain, c.drive);
      Hold(m->evenHarmonics, 0.0);
      Hold(m->threshold, 0.2);
      m->companderPanel.SetValue(c.compander);
      m->UpdateProcessing();
    }
    // With a null pointer the call builds nothing and returns the number of bytes a context needs.
    const int32_t size = module->CreateModulationContext(nullptr);
    EXPECT_EQ(size, static_cast<int32_t>(YModulationContext::RoundUp(sizeof(YSaturatorModulationContext))));
    auto memory = std::make_unique<ContextMemory[]>(2);
    YSaturatorModulationContext* contexts[2];
    for (int32_t k = 0; k < 2; ++k) {
      module->CreateModulationContext(memory[k].bytes);
      // The object was built inside an array of bytes; std::launder gives a pointer to it that the
      // language allows to be used.
      contexts[k] = std::launder(reinterpret_cast<YSaturatorModulationContext*>(memory[k].bytes));
      EXPECT_TRUE(module->InitModulationContext(YModulationNote{}, *contexts[k]));
      EXPECT_EQ(contexts[k]->FollowerStates.size(), 2u);
    }
    const Channels in = Signal(2, 2 * kBlock, 0.7);
    Channels quiet = Signal(2, 2 * kBlock, 0.05);
    Channels viaContext = in, viaModule = in;
    for (int32_t k = 0; k < 2; ++k) {
      // Called once per block and before either context, which then share the prepared block
      // values.
      module->PrepareBlockModulation(kBlock);
      float* a[2] = {viaContext[0].data() + k * kBlock, viaContext[1].data() + k * kBlock};
      float* q[2] = {quiet[0].data() + k * kBlock, quiet[1].data() + k * kBlock};
      EXPECT_EQ(module->ProcessModulatedBlock(YModulationNote{}, *contexts[0], a, a, kBlock, false), 0);
      // The second context runs a quiet signal between the blocks of the first. State shared by
      // the two would disturb the comparison with the reference, which hears the loud signal
      // alone.
      EXPECT_EQ(module->ProcessModulatedBlock(YModulationNote{}, *contexts[1], q, q, kBlock, false), 0);
      float* r[2] = {viaModule[0].data() + k * kBlock, viaModule[1].data() + k * kBlock};
      reference->ProcessBasicPlugin(r, r, kBlock);
    }
    if (c.compander) {
      // The loud input is 14 times the quiet one, so a factor of 4 between the followers leaves a
      // wide margin.
      EXPECT_GT(contexts[0]->FollowerStates[0].Envelope, 4.0 * contexts[1]->FollowerStates[0].Envelope);
    } else {
      for (size_t ch = 0; ch < 2; ++ch) {
        for (size_t i = 0; i < in[ch].size(); ++i) {
          ASSERT_NEAR(viaContext[ch][i], viaModule[ch][i], 2e-6) << c.mix << " " << ch << " " << i;
        }
      }
      EXPECT_NE(contexts[0]->ShaperStates.data(), contexts[1]->ShaperStates.data());
    }
    // The storage frees bytes only. The contexts own arrays, which their destructors have to
    // release by hand.
    for (YSaturatorModulationContext* context : contexts) context->~YSaturatorModulationContext();
  }
}

// ---- audio-thread conditions ----

void* ProcessLongBlockOnSmallStack(void* argument) {
  auto* module = static_cast<YFXSaturatorLimiter*>(argument);
  constexpr int32_t kFrames = 8192;
  // Static, as the two arrays take 2 * 8192 * 4 bytes = 64 KiB, which is the whole stack of the
  // thread this runs on.
  static float left[kFrames], right[kFrames];
  for (int32_t i = 0; i < kFrames; ++i) left[i] = right[i] = 0.5f * std::sin(0.01f * i);
  float* pointers[2] = {left, right};
  module->ProcessBasicPlugin(pointers, pointers, kFrames);
  return nullptr;
}

TEST(YFXSaturatorLimiterTest, SmallStackRunsALongBlock) {
  std::unique_ptr<YFXSaturatorLimiter> module = MakeModule();
  // The compander and the harmonics are switched on so their stages take part in the long block as
  // well.
  module->companderPanel.SetValue(true);
  module->harmonicsPanel.SetValue(true);
  Hold(module->harmonics[0], 0.3);
  module->UpdateProcessing();
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  // std::thread has no way to choose a stack size, hence the pthread calls.
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, 64 * 1024), 0);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attributes, ProcessLongBlockOnSmallStack, module.get()), 0);
  ASSERT_EQ(pthread_join(thread, nullptr), 0);
  pthread_attr_destroy(&attributes);
}

TEST(YFXSaturatorLimiterTest, BlocksAllocateNothingAfterTheSetup) {
  std::unique_ptr<YFXSaturatorLimiter> module = MakeModule();
  module->companderPanel.SetValue(true);
  module->harmonicsPanel.SetValue(true);
  Hold(module->harmonics[1], 0.2);
  module->UpdateProcessing();
  Channels signal = Signal(2, kBlock, 0.8);
  float* pointers[2] = {signal[0].data(), signal[1].data()};
  // The first block runs uncounted, so the counted ones start from a module already at work.
  module->ProcessBasicPlugin(pointers, pointers, kBlock);
  for (int32_t k = 0; k < 4; ++k) {
    // A new mix for each block keeps the ramped path in the count, which a steady value would not
    // reach.
    Set(module->dryWet, 0.3 + 0.1 * k);
    EXPECT_EQ(test_support::CountAllocations([&] { module->ProcessBasicPlugin(pointers, pointers, kBlock); }), 0);
  }
}

TEST(YFXSaturatorLimiterTest, ThreadsReadTheDisplayValuesWhileBlocksRun) {
  std::unique_ptr<YFXSaturatorLimiter> module = MakeModule();
  std::atomic<bool> done{false};
  std::atomic<int32_t> reads{0};
  std::thread display([&] {
    double sum = 0.0;
    while (!done.load()) {
      // Adding the values up and checking the sum afterwards keeps the reads from being dropped as
      // unused.
      sum += module->GetInputPeak() + module->GetShaperAmount() + module->GetDisplayedMode();
      reads.fetch_add(1);
    }
    EXPECT_TRUE(std::isfinite(sum));
  });
  while (reads.load() == 0) std::this_thread::yield();
  Channels signal = Signal(2, kBlock, 0.8);
  float* pointers[2] = {signal[0].data(), signal[1].data()};
  for (int32_t k = 0; k < 50; ++k) {
    // Runs through the mode indices 0 to 8, so the displayed mode and amount change while the
    // other thread reads them.
    module->mode.GetSetting()->SetIndex(k % 9);
    module->UpdateProcessing();
    module->ProcessBasicPlugin(pointers, pointers, kBlock);
  }
  done.store(true);
  // The thread refers to locals of this test and to the module, so it must end before they do.
  display.join();
}

// A context's drive is the power of the input gain it is asked for, whatever it was asked before.
TEST(YSaturatorModulationContextTest, DriveFollowsEveryBitOfTheInputGain) {
  YSaturatorModulationContext context(nullptr);
  // Neighbours are chosen to catch a kept result used too freely: a repeat, a step of 1e-14 that
  // still changes the gain's last bits, a return to the earlier value, and a zero with its sign
  // changed.
  const double values[] = {0.0, 0.0, 12.0, 12.0 + 1e-14, 12.0, -0.0, -48.0, 1e-300, 0.0};
  for (const double value : values) {
    SCOPED_TRACE(value);
    // Compares bit patterns, so a result that is merely close fails.
    EXPECT_EQ(BitsOf(context.DriveOf(value)), BitsOf(YDecibels::ToGainByPower(value)));
  }
}

}  // namespace saturator_limiter_process
