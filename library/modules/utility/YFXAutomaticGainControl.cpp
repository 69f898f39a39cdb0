/*
 * Steers the level of the main signal towards that of the side chain. Each block writes the input,
 * with Gain In applied, to the outputs, measures its moving-average power and that of the side
 * chain, and multiplies the outputs by the square root of their ratio, held within Range. The
 * averages and prefilter states carry over between blocks, and ResetPlayState must have sized and
 * cleared them first. Switching Set on freezes this: the last gain moves into Gain Out and later
 * blocks only copy the input and apply it.
 */
#include "modules/utility/YFXAutomaticGainControl.h"

#include <algorithm>
#include <cmath>

#include "core/system/YDecibels.h"
#include "dsp/kit/YSignalKit.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "modules/utility/YUtilityDetail.h"
#include "plugin/modular/YModuleCatalogueIds.h"

namespace {

using yutility_detail::kInitialScratch;

constexpr int32_t kSetTag = 141500;
constexpr int32_t kListenTag = 150000;
// The prefiltering switch's presentation style (the other switches keep 0).
constexpr int32_t kPrefilteringStyle = 1;

}  // namespace

YFXAutomaticGainControl::YFXAutomaticGainControl(const YPluginCreateInfo& info)
    : YAudioPlugin(info),
      power_(kInitialScratch),
      sidePower_(kInitialScratch),
      doubleScratch_(2 * static_cast<size_t>(kInitialScratch)) {
  SetInputBusCount(2);
  ReportsGainReduction = true;
  for (YGainParameter* gain : {&gainIn, &gainOut, &range}) gain->SetCentredRange(24.0);
  SetModuleName(YString::FromStaticText(YModuleCatalogueIds::kAutomaticGainControl),
                YString::FromStaticText("Dynamics"));
}

YFXAutomaticGainControl::~YFXAutomaticGainControl() = default;

std::unique_ptr<YFXAutomaticGainControl> YFXAutomaticGainControl::Create(const YPluginCreateInfo& info) {
  return MakeCatalogueModule<YFXAutomaticGainControl>(info);
}

void YFXAutomaticGainControl::DesignPrefilter(YFilterSection (&sections)[kSectionCount], double sampleRate) {
  sections[0].Design(YFilterType::HighShelf, 4.0, 1501.5, sampleRate, 0.7072);
  sections[1].Design(YFilterType::HighPass, 0.0, 38.05, sampleRate, 0.5);
  // Scaling the three numerator coefficients alike changes the level of the high-pass but not its
  // shape. It is done before PrepareCascade so that the cascade is prepared from the scaled
  // values.
  sections[1].B0 *= kHighPassScale;
  sections[1].B1 *= kHighPassScale;
  sections[1].B2 *= kHighPassScale;
  YFilterSection::PrepareCascade(sections, kSectionCount);
}

void YFXAutomaticGainControl::CreateParameters() {
  YAudioPlugin::CreateParameters();
  using yutility_detail::Help;
  DefineRangeParameter(gainIn, this, "Gain In", "GainIn",
                       Help("<name>Input gain</name> defines the input gain, power modification applied to the input signal, "
                            "but not the side-chain."),
                       -24.0, 24.0, 0.0);
  yutility_detail::SetGroupText(gainIn, "Input");
  DefineRangeParameter(gainOut, this, "Gain Out", "GainOut",
                       Help("<name>Output gain</name> defines the power modification applied to the output signal."), -24.0,
                       24.0, 0.0);
  yutility_detail::SetGroupText(gainOut, "Output");
  yutility_detail::MarkLevelGain(gainOut);
  DefineRangeParameter(range, this, "Range", "Range",
                       Help("<name>Range</name> controls the maximum gain the plugin can perform."), 0.0, 60.0, 40.0);
  DefineRangeParameter(speed, this, "Speed", "Speed", Help("<name>Speed</name> defines the time response of the plugin."),
                       0.001, 10.0, 0.3);
  DefineBoolParameter(prefiltering, this, YString::FromStaticText("Psycho-acoustic prefiltering"),
                      YString::FromStaticText("PsychoAcousticPrefiltering"),
                      yutility_detail::MacroHelp("D_PsychoAcousticPrefiltering"), false, kPrefilteringStyle, 0);
  DefineBoolParameter(setOutputGain, this, YString::FromStaticText("Set output gain"), YString::FromStaticText("Set"),
                      Help("<name>Set output gain</name> when enabled takes the current level compensation and sets "
                           "it as output gain. It also stops processing, so while Set is enabled, the level is kept "
                           "stable."),
                      false, 0, 0);
  setOutputGain.SetVersion(kSetTag);
  DefineBoolParameter(sideChainListen, this, YString::FromStaticText("Side-chain listen"),
                      YString::FromStaticText("SideChainListen"),
                      Help("<name>Side-chain listen</name> replaces the output with the side-chain signal. It is "
                           "useful to monitor if the signal driving the processor is the correct one."),
                      false, 0, 0);
  sideChainListen.SetVersion(kListenTag);
  speed.ValueEvent().AddCallback(this, &YFXAutomaticGainControl::OnSpeed);
  // Only the speed's listener asks for the update (which resamples the averages); every other row
  // is read by each block.
  SetMarksOwner(false);
}

// Speed only asks for the stretch: the set-up made room in both windows for the longest Speed.
void YFXAutomaticGainControl::OnSpeed(const YParameterEventArgs&) { SetProcessingUpdatePending(true); }

// At 48000 Hz the default Speed of 0.3 s gives 14400 samples. Without a sample rate 48000 stands
// in, the same fallback ResetPlayState uses for the prefilter.
double YFXAutomaticGainControl::WindowLength(double seconds) const noexcept {
  const double rate = GetSampleRate() > 0.0 ? GetSampleRate() : 48000.0;
  return seconds * rate;
}

void YFXAutomaticGainControl::ReserveWindows() {
  // A Speed change may arrive on the audio thread (host automation), and the block's stretch must
  // not allocate there: room for the longest window Speed's range allows, at this rate.
  const YValueSetting* setting = speed.GetSetting();
  // Taking the larger end works whichever way round the range is stored. With a longest Speed of
  // 10 s at 48000 Hz this reserves 480000 samples.
  const double length = WindowLength(std::max(setting->GetMinimum(), setting->GetMaximum()));
  mainAverage_.Reserve(length);
  sideAverage_.Reserve(length);
}

void YFXAutomaticGainControl::ResetPlayState() {
  YAudioPlugin::ResetPlayState();
  // Taking over the current switch means that a start with Set already on goes straight to
  // copying. Seen as a fresh change, it would overwrite the stored Gain Out with a gain not yet
  // measured.
  lastSet_ = setOutputGain.GetValue();
  lastFiltered_ = prefiltering.GetValue();
  const double rate = GetSampleRate() > 0.0 ? GetSampleRate() : 48000.0;
  DesignPrefilter(prefilter_, rate);
  // One state per section and channel, in a row: with two sections, channel 1 starts at index 2.
  // DetectPower relies on this layout.
  const size_t channels = static_cast<size_t>(std::max(processedChannelsPerBus, 1)) * kSectionCount;
  mainStates_.assign(channels, YFilterState{});
  sideStates_.assign(channels, YFilterState{});
  const size_t size = static_cast<size_t>(std::max(kInitialScratch, GetEffectiveMaxBlockSize()));
  // The three buffers grow together and don't shrink, so doubleScratch_ stays twice as long as
  // power_, whose size is also the chunk length in ProcessBasicPlugin.
  if (power_.size() < size) {
    power_.resize(size);
    sidePower_.resize(size);
    doubleScratch_.resize(2 * size);
  }
  const double length = WindowLength(speed.GetCurrentValue());
  ReserveWindows();
  mainAverage_.SetLength(length);
  sideAverage_.SetLength(length);
  mainAverage_.Clear();
  sideAverage_.Clear();
}

// The windows are stretched with their contents, not cleared, so the gain doesn't start over when
// Speed moves. Both get the same length, as the ratio only makes sense over equal spans.
void YFXAutomaticGainControl::UpdateProcessing() {
  const double length = WindowLength(speed.GetCurrentValue());
  mainAverage_.SetLengthResampled(length, YNegativeValues::Clear);
  sideAverage_.SetLengthResampled(length, YNegativeValues::Clear);
}

void YFXAutomaticGainControl::FilteredSquares(const float* x, YFilterState* states, int32_t n, bool first,
                                              float* power) {
  // The cascade section by section in double, each through its block-matrix kernel (four samples
  // per recursive step), which outruns the one-sample wavefront of a two-section cascade; the signal
  // stays in double between the sections, as in the cascade. Its square then goes into the power.
  double* a = doubleScratch_.data();
  // The second half of the scratch. n must not exceed that half, which holds because chunks are at
  // most power_.size() long.
  double* b = a + doubleScratch_.size() / 2;
  for (int32_t k = 0; k < n; ++k) a[k] = static_cast<double>(x[k]);
  YVectorKernelTable::ProcessFilterSectionDouble(&prefilter_[0], &states[0], a, b, n);
  // The buffers swap roles, so the finished signal is back in a, which the loops below read.
  YVectorKernelTable::ProcessFilterSectionDouble(&prefilter_[1], &states[1], b, a, n);
  // The first channel overwrites what the previous chunk left in power; the others add to it.
  if (first) {
    for (int32_t k = 0; k < n; ++k) {
      const float y = static_cast<float>(a[k]);
      power[k] = y * y;
    }
  } else {
    for (int32_t k = 0; k < n; ++k) {
      const float y = static_cast<float>(a[k]);
      power[k] += y * y;
    }
  }
}

void YFXAutomaticGainControl::DetectPower(const float* const* channels, int32_t offset, int32_t n, bool filtered,
                                          std::vector<YFilterState>& states, YMovingAverage& average,
                                          float* power) {
  const int32_t count = processedChannelsPerBus;
  // Turns the sum into a mean: for two channels with samples 0.6 and 0.8 it is (0.36 + 0.64) x 0.5
  // = 0.5.
  const float scale = count >= 2 ? 1.0f / static_cast<float>(count) : 1.0f;
  if (!filtered && count <= kPairedChannels) {
    // The mean square over channels in one pass.
    const float* rows[kPairedChannels];
    for (int32_t i = 0; i < count; ++i) rows[i] = channels[i] + offset;
    YVectorKernelTable::SumChannelSquaresScaled(power, rows, count, n, scale);
  } else {
    for (int32_t i = 0; i < count; ++i) {
      const float* x = channels[i] + offset;
      // A channel with no states of its own falls through to the unfiltered square, so the access
      // stays inside the vector.
      if (filtered && static_cast<size_t>((i + 1) * kSectionCount) <= states.size()) {
        FilteredSquares(x, states.data() + i * kSectionCount, n, i == 0, power);
        continue;
      }
      if (i == 0) {
        YSignalKit::Square(power, x, n);
      } else {
        YSignalKit::AddProduct(power, x, x, n);
      }
    }
    if (count >= 2) YSignalKit::MultiplyByConstantInPlace(power, scale, n);
  }
  average.Process(power, power, n);
  // The floor keeps the later division away from zero. When both signals are silent, both powers
  // sit on the floor and the gain comes out as 1.
  YSignalKit::RaiseBelow(power, power, static_cast<float>(kPowerFloor), n);
}

void YFXAutomaticGainControl::Regulate(float* const* outputs, const float* const* side, int32_t offset, int32_t n,
                                       float low, float high, bool filtered) {
  float* p = power_.data();
  float* q = sidePower_.data();
  // The outputs already hold the input with Gain In applied, so that gain is part of the measured
  // level. Both measurements come before the multiplication below, so this chunk's gain doesn't
  // feed back into them.
  DetectPower(outputs, offset, n, filtered, mainStates_, mainAverage_, p);
  DetectPower(side, offset, n, filtered, sideStates_, sideAverage_, q);
  // The exact square root of one division: more exact than a reciprocal root refined once.
  YSignalKit::Divide(q, q, p, n);
  YSignalKit::Sqrt(q, q, n);
  YSignalKit::LimitInPlace(q, low, high, n);
  for (int32_t i = 0; i < processedChannelsPerBus; ++i) {
    float* out = outputs[i] + offset;
    YVectorKernelTable::MultiplyScaled(out, out, q, n, 1.0f);  // x 1 is exact: the plain product, widest
  }
  // Only the first chunk sets it, so Set takes over the gain at the start of the block.
  if (offset == 0) lastGain_ = q[0];
  // One gain curve drives all channels, so both report rows point at it.
  const float* report[2] = {q, q};
  if (processedChannelsPerBus <= 2) CaptureInputBlock(report, n);
}

void YFXAutomaticGainControl::ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t sampleCount) {
  const int32_t n = sampleCount;
  if (n <= 0 || processedChannelsPerBus <= 0) return;
  // A notification that could not be posted is tried again at each block until it succeeds.
  if (gainOutPostLeft_) gainOutPostLeft_ = !yutility_detail::PostEditedWithoutWaiting(gainOut);
  const bool set = setOutputGain.GetValue();
  const bool wasSet = lastSet_;
  const float* const* side = GetInputBusCount() >= 2 ? inputs + GetFirstSideChainChannel() : inputs;
  // Only from the second block with Set on. The block in which it is switched on is still
  // regulated, which gives lastGain_ a fresh value; after that the averages stand still.
  if (wasSet && set) {
    CopyChannels(inputs, outputs, n);
  } else {
    lastSet_ = set;
    const double rangeDb = range.GetCurrentValue();
    // A Range of 40 dB gives limits of 100 and 0.01; 0 dB makes both 1, so the gain stays at 1.
    const float high = static_cast<float>(YDecibels::ToGain(rangeDb));
    const float low = static_cast<float>(YDecibels::ToGain(-rangeDb));
    const bool filtered = prefiltering.GetValue();
    if (filtered && !lastFiltered_) {
      // The filters start from rest, not from what they held when prefiltering was last on.
      std::fill(mainStates_.begin(), mainStates_.end(), YFilterState{});
      std::fill(sideStates_.begin(), sideStates_.end(), YFilterState{});
    }
    lastFiltered_ = filtered;
    ApplyGainRampTo(gainIn, inputs, outputs, n, 1.0, YChannelWrite::Replace);
    const int32_t capacity = static_cast<int32_t>(power_.size());
    // Blocks longer than the buffers are cut up: 1000 samples with room for 512 run as 512 and
    // 488. Filters and averages continue from one chunk to the next.
    for (int32_t done = 0; done < n; done += capacity) {
      Regulate(outputs, side, done, std::min(capacity, n - done), low, high, filtered);
    }
  }
  ApplyGainRamp(gainOut, outputs, n, 1.0);
  // Done after the ramp, so the new Gain Out first acts in the next block, just when regulation
  // stops. A last gain of 2 is written as about 6.02 dB, and switching Set off writes 0 dB.
  if (set != wasSet) {
    const double db = set ? YDecibels::FromGain(static_cast<double>(lastGain_)) : 0.0;
    gainOutPostLeft_ = !yutility_detail::WriteDecidedValue(gainOut, db);
  }
  // Comes last, so the side chain is heard without Gain Out while the regulation above keeps
  // running.
  if (sideChainListen.GetValue()) CopyChannels(side, outputs, n);
}
