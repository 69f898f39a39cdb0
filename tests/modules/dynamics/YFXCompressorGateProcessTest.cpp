// The compressor-gate at work: its parameter rows and variants, what an update hands the detector
// (gains, latency, linking, side chain, bus count), the blocks against a double-precision model of
// the detector on every processor tier, the two signal reports and the stored settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/YSettingsTestSupport.h"
#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "core/threads/YLock.h"
#include "dsp/YTierTestSupport.h"
#include "model/dynamics/YLevelFollowerModel.h"
#include "modules/YModuleTestSupport.h"
#include "modules/dynamics/YFXCompressorGate.h"
#include "plugin/modular/YModuleCatalogueIds.h"
#include "support/YAllocationCounter.h"
#include "support/YProgressWatchdog.h"

namespace {

using module_test::Info;

// Sample counts in the tests follow from this rate: a look-ahead of 0.005 s is 240 samples and one
// of 0.004 s is 192.
constexpr double kRate = 48000.0;
// RunBlocks cuts the signal at this length and Reference restarts its block flag at the same
// multiples, so both have to use this one constant for their samples to line up.
constexpr int32_t kBlock = 512;

// A module made, initialised, set up at 48 kHz and updated once, as a slot drives it.
std::unique_ptr<YFXCompressorGate> MakeGate(const YPluginCreateInfo& info = Info(), int32_t channels = 2) {
  // The rate and the channel count are assigned between Initialize and Setup, so Setup already
  // sees them. A failed Setup is reported with EXPECT_TRUE because the ASSERT macros need a
  // function that returns void.
  std::unique_ptr<YFXCompressorGate> module = YFXCompressorGate::CreateModule(info);
  module->Initialize();
  module->hostSampleRate = kRate;
  module->hostChannels = channels;
  EXPECT_TRUE(module->Setup());
  module->UpdateProcessing();
  return module;
}

// Writes the same position to the parameter's normalized value and to its current one, since the
// tests and the reference model read GetCurrentValue. The check is absolute below 1 and relative
// above it: 8000 may be off by 8e-6, 0.002 by 1e-9. A failing ASSERT leaves only this helper, so
// the calling test runs on.
void Set(YRangeParameter& parameter, double value) {
  parameter.SetNormalized(parameter.GetSetting()->PositionOf(value));
  ASSERT_TRUE(parameter.SetCurrentNormalized(parameter.GetSetting()->PositionOf(value)));
  ASSERT_NEAR(parameter.GetCurrentValue(), value, 1e-9 * std::max(1.0, std::fabs(value)));
}

double Db(double gain) { return 20.0 * std::log10(gain); }

// Seeded noise, one channel per row, the second channel quieter so that unlinked channels differ.
std::vector<std::vector<float>> Noise(int32_t channels, int32_t n, uint32_t seed = 12345u) {
  std::vector<std::vector<float>> signal(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(n)));
  // The generator relies on unsigned 32-bit wrap-around, which the language defines, so a seed
  // gives the same signal everywhere. The channels draw from one state in turn, so the samples of
  // channel 0 also depend on the channel count.
  uint32_t state = seed;
  for (int32_t i = 0; i < n; ++i) {
    // Loud and quiet stretches, so that the detector attacks and releases.
    const double envelope = (i / 1500) % 2 == 0 ? 0.9 : 0.05;
    // Each stretch lasts 1500 samples, 31.25 ms at 48 kHz. As 1500 is no multiple of 512, the
    // first level change falls inside a block (sample 476 of the third one) and not on its edge.
    for (int32_t c = 0; c < channels; ++c) {
      state = state * 1664525u + 1013904223u;
      // The upper 24 bits are scaled to the range from -1 up to, but not including, 1: a shifted
      // state of 8388608 gives 0.5 * 2 - 1 = 0. With the loud envelope of 0.9 the power therefore
      // stays at or below 0.81.
      const double u = static_cast<double>(state >> 8) / 16777216.0 * 2.0 - 1.0;
      signal[static_cast<size_t>(c)][static_cast<size_t>(i)] = static_cast<float>(u * envelope * (c == 0 ? 1.0 : 0.4));
    }
  }
  return signal;
}

// Runs the signal through the module in blocks of kBlock (in place, as the slots do).
std::vector<std::vector<float>> RunBlocks(YFXCompressorGate& module, std::vector<std::vector<float>> signal) {
  const int32_t channels = static_cast<int32_t>(signal.size());
  const int32_t n = static_cast<int32_t>(signal[0].size());
  for (int32_t start = 0; start < n; start += kBlock) {
    // The last block is shorter when the length is no multiple of kBlock, so no pointer runs past
    // the end of a channel.
    const int32_t length = std::min(kBlock, n - start);
    // Four entries hold the main channels followed by as many side-chain channels, which limits
    // this helper to signals of at most two channels.
    std::vector<float*> pointers(4, nullptr);
    for (int32_t c = 0; c < channels; ++c) pointers[static_cast<size_t>(c)] = signal[static_cast<size_t>(c)].data() + start;
    // No side-chain bus is connected: its channels read the main input.
    for (int32_t c = 0; c < channels; ++c) pointers[static_cast<size_t>(channels + c)] = pointers[static_cast<size_t>(c)];
    // Input and output are the same pointer array, so a module that wrote a channel before it had
    // finished reading it would show up in the comparisons.
    module.ProcessBasicPlugin(pointers.data(), pointers.data(), length);
  }
  return signal;
}

// The detector from its formulas: powers of the input after the input gain, linked as "Link
// channels" says, each follower state a double-precision model, the gain mix + dry of the curve's
// gain at the envelope, the audio delayed by the look-ahead. The curve's gain is the detector's own
// (GainFunction): the curve is checked by its own tests.
std::vector<std::vector<float>> Reference(YFXCompressorGate& module, const std::vector<std::vector<float>>& in) {
  // The model reads the module's current values, applied gains and latency, so it has to be called
  // after the last UpdateProcessing and before a parameter is moved again. The input must be the
  // untouched one that was given to RunBlocks.
  const int32_t channels = static_cast<int32_t>(in.size());
  const int32_t n = static_cast<int32_t>(in[0].size());
  YDetectorSettings s;
  s.SetDefaults();
  s.SampleRate = kRate;
  s.Attack = module.attack.GetCurrentValue();
  s.Release = module.release.GetCurrentValue();
  s.RMSLength = module.rmsLength.GetCurrentValue();
  s.PeakHold = module.peakHold.GetCurrentValue();
  s.TrueRMS = module.detector.TrueRMS;
  s.TrueHold = module.TrueHold;
  s.AttackMode = module.AttackMode;
  s.ReleaseMode = module.ReleaseMode;
  const double link = module.linkChannels.GetCurrentValue();
  // A link within 1e-10 of 1 counts as full linking. It then takes one follower for all channels,
  // where any other value takes one follower per channel.
  const bool linked = std::fabs(link - 1.0) < 1e-10;
  std::vector<std::unique_ptr<YLevelFollowerModel>> followers;
  for (int32_t c = 0; c < (linked ? 1 : channels); ++c) {
    followers.push_back(
        std::make_unique<YLevelFollowerModel>(s, module.detector.CustomAttackShape, module.detector.CustomReleaseShape));
  }
  const double gin = module.GetAppliedInputGain();
  const double mix = module.dryWet.GetCurrentValue();
  // Both gains and the inversion act on the wet part alone; the dry part added later is the plain
  // input times 1 - mix. With mix 0.9, unity gains and a curve gain of 0.5 the total is 0.9 * 0.5
  // + 0.1 = 0.55.
  const double mixed = mix * gin * module.GetAppliedOutputGain() * (module.invert.GetValue() ? -1.0 : 1.0);
  const int32_t delay = module.GetPluginLatency();
  std::vector<std::vector<float>> out(in.size(), std::vector<float>(static_cast<size_t>(n)));
  std::vector<double> power(static_cast<size_t>(channels));
  for (int32_t i = 0; i < n; ++i) {
    // The powers of all channels are gathered before a follower steps, because each follower may
    // need the mean over the channels at this same sample.
    double sum = 0.0;
    for (int32_t c = 0; c < channels; ++c) {
      const double x = gin * in[static_cast<size_t>(c)][static_cast<size_t>(i)];
      power[static_cast<size_t>(c)] = x * x;
      sum += x * x;
    }
    for (int32_t f = 0; f < static_cast<int32_t>(followers.size()); ++f) {
      const double own = power[static_cast<size_t>(f)];
      // Partial linking blends a channel's own power with the mean of all. For powers 0.5 and 0.1
      // and a link of 0.6 the mean is 0.3, so the first follower hears 0.4 * 0.5 + 0.6 * 0.3 =
      // 0.38 and the second 0.22. Full linking hears the mean alone.
      const double heard = linked ? sum / channels : (1.0 - link) * own + link * sum / channels;
      // The second argument is true on the first sample of each block, which is why the model
      // needs the same block length as RunBlocks. The power is narrowed to float before the model
      // sees it.
      const double e = followers[static_cast<size_t>(f)]->Step(static_cast<float>(heard), i % kBlock == 0);
      // The offset of 1e-15 keeps a zero envelope, as silence gives, from reaching the curve as
      // exactly zero, and is far too small to matter at audible levels.
      const double gain = mixed * module.detector.GainFunction(e + 1e-15) + (1.0 - mix);
      for (int32_t c = 0; c < channels; ++c) {
        // Without full linking follower f writes channel f only. With full linking the single
        // follower writes its gain to every channel.
        if (!linked && c != f) continue;
        // Only the audio is delayed: the follower above has already heard sample i while the gain
        // is applied to sample i - delay. The first delay samples of the output are zero, as there
        // is no earlier input.
        const double x = i >= delay ? in[static_cast<size_t>(c)][static_cast<size_t>(i - delay)] : 0.0;
        out[static_cast<size_t>(c)][static_cast<size_t>(i)] = static_cast<float>(x * gain);
      }
    }
  }
  return out;
}

// ---- parameters ----

TEST(YFXCompressorGateTest, TheRowsInOrderWithTheirValues) {
  std::unique_ptr<YFXCompressorGate> module = MakeGate();
  YFXCompressorGate& m = *module;
  struct Row {
    YParameter* parameter;
    const char* name;
    const char* id;
    double byDefault;  // the current value after creation
  };
  auto& p1 = m.processors[0];
  auto& p2 = m.processors[1];
  const Row rows[] = {
      {&m.generalPanel, "General parameters", "General", 0}, {&m.inputGain, "Input gain", "gain", 0},
      {&m.outputGain, "Output gain", "outputgain", 0},       {&m.temporaryGain, "Temp gain", "subgain", 0},
      {&m.dryWet, "Dry/Wet", "depth", 1},                    {&m.shapeMode, "Mode", "ShapeMode", 1},
      {&m.maximize, "Maximize", "Maximize", 0},              {&m.invert, "Invert", "Invert", 0},
      {&m.linkChannels, "Link channels", "LinkChannels", 1}, {&m.detectorPanel, "Dynamic detection", "Detector", 0},
      {&m.attack, "Attack", "Attack", 0.01},                 {&m.release, "Release", "Release", 0.1},
      {&m.releaseMode, "Release mode", "ReleaseMode", 0},    {&m.autoReleaseSpeed, "Auto speed", "Speed", 1},
      {&m.peakHold, "Peak hold", "PeakHold", 0},             {&m.rmsLength, "RMS length", "RMSLength", 0.001},
      {&m.lookAhead, "Look-ahead", "LookAhead", 0},          {&m.sideChainPanel, "Side-chain", "SideChain", 0},
      {&m.sideChainHighPass, "Minimal", "sidechainhighpass", 20},
      {&m.sideChainLowPass, "Maximal", "sidechainlowpass", 20000},
      {&m.sideChainResonance, "Resonance", "resonance", 0.5},
      {&m.sideChainGain, "Side-chain gain", "sidechaingain", 0},
      {&m.useSideChainInput, "Use secondary input channel", "usesecondarychannel", 0},
      {&m.gatePanel, "Gate", "Gate", 0},                     {&m.gateThreshold, "Threshold", "gatethreshold", 0.2},
      {&m.gateSize, "Size", "gatesize", 6},                  {&m.gateKnee, "Knee", "gateknee", 0.25},
      {&m.gateBottom, "Bottom", "gatebottom", 0},            {&p1.panel, "Processor 1", "Processor1", 1},
      {&p1.threshold, "Threshold", "threshold1", 0.5},       {&p1.ratio, "Ratio", "ratio1", 1},
      {&p1.kneeSize, "Knee size", "kneesize1", 0.25},        {&p1.range, "Range", "range1", 96},
      {&p2.panel, "Processor 2", "Processor2", 0},           {&p2.threshold, "Threshold", "threshold2", 0.25},
      {&p2.ratio, "Ratio", "ratio2", 1},                     {&p2.kneeSize, "Knee size", "kneesize2", 0.25},
      {&p2.range, "Range", "range2", 96},
  };
  ASSERT_EQ(std::size(rows), 38u);
  for (const Row& row : rows) {
    EXPECT_EQ(row.parameter->GetDisplayName(YNameForm::Full).ToUTF8(), row.name) << row.id;
    EXPECT_EQ(YString::FromTinyString(row.parameter->GetID()).ToUTF8(), row.id);
    double value;
    // Rows are read by their type: ranges first, then switches as 0 or 1. Whatever is left is cast
    // to a list without a check, so a row of a fourth kind needs its own branch here before it
    // joins the table.
    if (auto* range = dynamic_cast<YRangeParameter*>(row.parameter)) {
      value = range->GetCurrentValue();
    } else if (auto* flag = dynamic_cast<YBoolParameter*>(row.parameter)) {
      value = flag->GetValue() ? 1.0 : 0.0;
    } else {
      value = static_cast<YListParameter*>(row.parameter)->GetSetting()->GetValue();
    }
    // The row's id is streamed into the message because several rows share a display name, such as
    // "Threshold" and "Ratio", and the name alone would not tell which one failed.
    EXPECT_NEAR(value, row.byDefault, 1e-9) << row.id;
    EXPECT_FALSE(YString::FromTinyString(row.parameter->GetHelpText()).IsEmpty()) << row.id;
  }
  // Texts, short names, tags and colours.
  EXPECT_EQ(m.inputGain.GetDisplayName(YNameForm::Short).ToUTF8(), "Input");
  EXPECT_EQ(m.outputGain.GetDisplayName(YNameForm::Short).ToUTF8(), "Output");
  EXPECT_EQ(m.sideChainHighPass.GetDisplayName(YNameForm::Short).ToUTF8(), "Min freq");
  EXPECT_EQ(m.sideChainLowPass.GetDisplayName(YNameForm::Short).ToUTF8(), "Max freq");
  EXPECT_EQ(m.useSideChainInput.GetDisplayName(YNameForm::Short).ToUTF8(), "Use side-chain input");
  EXPECT_EQ(m.invert.GetVersion(), 110600);
  EXPECT_EQ(m.invert.GetExtra(), 0);  // a switch, not a push button
  EXPECT_EQ(m.sideChainGain.GetVersion(), 110000);
  EXPECT_EQ(m.detectorPanel.GetControlColour(), 0xff007f7du);
  EXPECT_EQ(m.sideChainPanel.GetControlColour(), 0xff007f1bu);
  EXPECT_EQ(m.lookAhead.GetValueText().ToUTF8(), "Off");
  EXPECT_EQ(m.rmsLength.ValueToText(0.0).ToUTF8(), "Peak");
  EXPECT_EQ(m.shapeMode.GetValueText().ToUTF8(), "Squared");
  EXPECT_EQ(m.releaseMode.ValueToText(1.0).ToUTF8(), "Opto");
  // Calling rfind with position 0 tries the match at the start only, so this checks that the help
  // text begins with the given words and leaves the rest of it free.
  EXPECT_EQ(YString::FromTinyString(m.invert.GetHelpText()).ToUTF8().rfind("<name>Invert</name> reverts", 0), 0u);
  // Stepped rows: switches, booleans, lists and the look-ahead; the others interpolate.
  for (YParameter* stepped : {static_cast<YParameter*>(&m.lookAhead), static_cast<YParameter*>(&m.gatePanel),
                              static_cast<YParameter*>(&m.invert), static_cast<YParameter*>(&m.shapeMode)}) {
    EXPECT_TRUE(stepped->HasFlag(YParameterFlag::Discrete)) << YString::FromTinyString(stepped->GetID()).ToUTF8();
  }
  EXPECT_FALSE(m.attack.HasFlag(YParameterFlag::Discrete));
  // Both signal reports on; the graph carries the plug-in lock.
  EXPECT_TRUE(m.ReportsGainReduction);
  EXPECT_TRUE(m.ReportsDetectorLevel);
  EXPECT_EQ(m.customShape.OwnerLock, &m.GetPluginLock());
}

TEST(YFXCompressorGateTest, LookAheadFiresTheLatencyEvent) {
  std::unique_ptr<YFXCompressorGate> module = MakeGate();
  module->hostSampleRate = kRate;
  // A negative countdown means that no latency check is waiting. The test needs this starting
  // state, or the second expectation could pass without the parameter having done anything.
  EXPECT_LT(module->GetLatencyCheckCountdown(), 0);
  // No UpdateProcessing follows: moving the parameter alone has to start the countdown.
  Set(module->lookAhead, 0.01);
  EXPECT_GE(module->GetLatencyCheckCountdown(), 0);
}

TEST(YFXCompressorGateTest, VariantsByCreationId) {
  const char* const sideChainIds[] = {"SideChain", "sidechainhighpass", "sidechainlowpass", "resonance",
                                      "sidechaingain", "usesecondarychannel"};
  // The two properties are independent of each other: one id drops the side-chain rows and marks
  // processor 2, another keeps the rows and marks it as well. A new variant therefore needs both
  // columns filled in.
  const struct {
    const char* id;
    bool sideChain;
    bool secondaryAttribute;
  } cases[] = {{YModuleCatalogueIds::kCompressorGate, true, false},
               {YModuleCatalogueIds::kCompressorGateMultiband, false, true},
               {YModuleCatalogueIds::kSpectralDynamics, true, true},
               {YModuleCatalogueIds::kCompressorGateMultibandLarge, true, false},
               {"compgatemb", true, false}};
  for (const auto& c : cases) {
    std::unique_ptr<YFXCompressorGate> module = MakeGate(Info(c.id));
    const std::vector<std::string> names = module_test::HostTableNames(*module);
    int32_t found = 0;
    for (int32_t i = 0; i < module->GetHostParameterCount(); ++i) {
      const YParameterInterface* p = module->GetHostParameter(i);
      // The host table may hold empty entries and entries that are not YParameter objects, so both
      // are passed over before an id is read.
      if (p == nullptr) continue;
      const auto* parameter = dynamic_cast<const YParameter*>(p);
      if (parameter == nullptr) continue;
      // Each match adds one, so the total is 6 when all side-chain rows are in the table and 0
      // when the variant leaves them out. A variant with just some of the rows would fail either
      // way.
      for (const char* id : sideChainIds) found += YString::FromTinyString(parameter->GetID()).ToUTF8() == id;
    }
    EXPECT_EQ(found, c.sideChain ? 6 : 0) << c.id;
    // The attribute is one bit of flag byte F and belongs to the rows of processor 2. The panel
    // and the last row of that group are checked as samples, and the panel of processor 1 must not
    // carry it in any variant.
    for (YParameter* row : {static_cast<YParameter*>(&module->processors[1].panel),
                            static_cast<YParameter*>(&module->processors[1].range)}) {
      EXPECT_EQ((row->GetFlagByte(YFlagByte::F) & YFXCompressorGate::kSecondaryProcessorAttribute) != 0,
                c.secondaryAttribute)
          << c.id;
    }
    EXPECT_EQ(module->processors[0].panel.GetFlagByte(YFlagByte::F) & YFXCompressorGate::kSecondaryProcessorAttribute,
              0);
    // A band without the side-chain rows never listens to a secondary input.
    module->useSideChainInput.SetValue(true);
    // Both switches are turned on, so the variant is the one thing left that can decide whether
    // the detector listens to the secondary input.
    module->sideChainPanel.SetValue(true);
    module->UpdateProcessing();
    EXPECT_EQ(module->detector.SideChainSecondaryChannel, c.sideChain) << c.id;
  }
}

TEST(YFXCompressorGateTest, TheCreationSwitchesAddTheCustomShapeSet) {
  for (const bool on : {false, true}) {
    YPluginCreateInfo info = Info();
    info.customShapeParameters = on;
    info.sideChainEqualizerParameters = on;
    std::unique_ptr<YFXCompressorGate> module = MakeGate(info);
    // The sets are recognised by address among the listed providers. Counting them also catches a
    // set that is registered twice, which a mere search would miss.
    const YParameterProvider* shape = &module->customShapeParameters;
    const YParameterProvider* equalizer = &module->sideChainEqualizerParameters;
    std::vector<const YParameterProvider*> listed;
    for (int32_t i = 0; i < module->GetParameterProviderCount(); ++i) listed.push_back(module->GetParameterProvider(i));
    EXPECT_EQ(std::count(listed.begin(), listed.end(), shape), on ? 1 : 0);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), equalizer), on ? 1 : 0);
    YSideChainBandParameterSet& bands = module->detector.SideChain.Equalizer.bandParameters;
    EXPECT_EQ(bands.Tag, on ? 100100 : 0);
    // The remaining checks need the registered sets and their tags, so the pass with the switches
    // off ends here.
    if (!on) continue;
    // The custom shape set: its tag on every point parameter, its rows under its name.
    EXPECT_EQ(module->customShapeParameters.Name.ToUTF8(), "Custom shape");
    EXPECT_EQ(module->customShapeParameters.Version, 61);
    // Assignable is set before the point parameters are updated, and the count is asserted to be
    // positive before the first of them is read.
    module->customShape.Assignable = 1;
    ASSERT_TRUE(module->customShapeParameters.UpdatePointParameters());
    ASSERT_GT(module->customShapeParameters.GetParameterCount(), 0);
    EXPECT_EQ(module->customShapeParameters.GetParameter(0)->GetVersion(), 61);
    // The side-chain equalizer set: registered rows under its name, each with the set's tag.
    EXPECT_EQ(module->sideChainEqualizerParameters.GetName().ToUTF8(), "Side-chain equalizer");
    EXPECT_EQ(module->sideChainEqualizerParameters.GetSet(), &bands);
    ASSERT_GT(bands.Count(), 0);
    ASSERT_GT(module->GetHostParameterCount(), 0);
    for (int32_t g = 0; g < bands.Count(); ++g) {
      for (int32_t i = 0; i < YSideChainBandParameters::kParameterCount; ++i) {
        EXPECT_EQ(bands.Group(g).Parameter(i).GetVersion(), 100100) << g << " " << i;
      }
    }
    int32_t rows = 0;
    for (int32_t r = 0; r < module->GetRowCount(); ++r) {
      // The row is found by the address of its parameter and not by its key, so a wrong key fails
      // the text comparison instead of looking like a missing row. The count afterwards demands
      // exactly one such row.
      if (module->GetRow(r).GetParameter() != &bands.Group(0).Enable) continue;
      // The key joins the set's name, the band and the parameter's name. Bands count from 1 in the
      // text and from 0 in the code, so group 0 appears as "EQ 1". The conversion to std::string
      // makes this a comparison of text and not of pointers.
      EXPECT_EQ(std::string(module->GetRow(r).GetKey()), "Side-chain equalizer - EQ 1 - Enable");
      ++rows;
    }
    EXPECT_EQ(rows, 1);
  }
}

// ---- the update ----

TEST(YFXCompressorGateTest, AFreshModulePassesAtUnityGain) {
  std::unique_ptr<YFXCompressorGate> module = MakeGate();
  // Processor 1 is on by default with a ratio of 1, so the detector runs although its curve
  // changes nothing. The output thus passes through the whole gain computation, which is why it is
  // compared with a tolerance and not for equality.
  EXPECT_FALSE(module->detector.DetectorOff);
  EXPECT_EQ(module->GetPluginLatency(), 0);
  const auto in = Noise(2, 4 * kBlock);
  const auto out = RunBlocks(*module, in);
  for (size_t c = 0; c < 2; ++c) {
    for (size_t i = 0; i < in[c].size(); ++i) ASSERT_NEAR(out[c][i], in[c][i], 2e-6) << c << " " << i;
  }
}

TEST(YFXCompressorGateTest, WithNothingOnTheDetectorIsBypassed) {
  std::unique_ptr<YFXCompressorGate> module = MakeGate();
  // Processor 1 is the one stage that is on after creation, so switching it off leaves the
  // detector without work.
  module->processors[0].panel.SetValue(false);
  // At 48 kHz this would be 4800 samples of latency. The expected latency of 0 shows that the
  // bypass drops the look-ahead.
  Set(module->lookAhead, 0.1);
  Set(module->inputGain, 6.0);
  module->invert.SetValue(true);
  module->UpdateProcessing();
  EXPECT_TRUE(module->detector.DetectorOff);
  EXPECT_EQ(module->GetPluginLatency(), 0);
  EXPECT_TRUE(module->CanSleep());
  // In the bypass the custom shape is the straight line from (0, 0) to (1, 1).
  ASSERT_EQ(module->customShape.GetPointCount(), 2);
  EXPECT_EQ(module->customShape.GetPoint(0).X, 0.0);
  EXPECT_EQ(module->customShape.GetPoint(0).Y, 0.0);
  EXPECT_EQ(module->customShape.GetPoint(1).X, 1.0);
  EXPECT_EQ(module->customShape.GetPoint(1).Y, 1.0);
  const auto in = Noise(2, 2 * kBlock);
  const auto out = RunBlocks(*module, in);
  // The expected factor is the input gain alone, about 1.995 for 6 dB. It stays positive although
  // the inversion is switched on, since the bypass does not apply it.
  const double gain = std::pow(10.0, 6.0 / 20.0);
  for (size_t c = 0; c < 2; ++c) {
    for (size_t i = 0; i < in[c].size(); ++i) ASSERT_NEAR(out[c][i], in[c][i] * gain, 1e-6) << c << " " << i;
  }
}

TEST(YFXCompressorGateTest, LookAheadLatencyInSamples) {
  std::unique_ptr<YFXCompressorGate> module = MakeGate();
  Set(module->lookAhead, 0.005);
  module->UpdateProcessing();
  EXPECT_EQ(module->GetPluginLatency(), 240);
}

TEST(YFXCompressorGateTest, TempGainMovesInputAndOutputGains) {
  // A positive temporary gain raises the input in full, and the output falls by that gain divided
  // by the ratio of processor 1: 10 dB at ratio 2 gives -5 dB. With processor 1 off, or a ratio
  // below 1, the divisor is 1 and the output falls by all 10 dB. A negative gain is made up in
  // full at the output whatever the ratio, so -10 dB gives +10 dB at ratio 2 and at ratio 8.
  const struct {
    double temp;
    double ratio;
    bool processor1;
    double inputDb, outputDb;
  } cases[] = {{10, 2, true, 10, -5}, {10, 2, false, 10, -10}, {10, 0.5, true, 10, -10},
               {-10, 2, true, -10, 10}, {-10, 8, true, -10, 10}, {0, 4, true, 0, 0}};
  for (const auto& c : cases) {
    std::unique_ptr<YFXCompressorGate> module = MakeGate();
    Set(module->temporaryGain, c.temp);
    Set(module->processors[0].ratio, c.ratio);
    module->processors[0].panel.SetValue(c.processor1);
    // The gate keeps the detector running in the case where processor 1 is off; otherwise the
    // update would take the bypass and the case would test something else.
    module->gatePanel.SetValue(true);
    module->UpdateProcessing();
    EXPECT_NEAR(Db(module->GetAppliedInputGain()), c.inputDb, 1e-9) << c.temp << " " << c.ratio;
    EXPECT_NEAR(Db(module->GetAppliedOutputGain()), c.outputDb, 1e-9) << c.temp << " " << c.ratio;
  }
}

TEST(YFXCompressorGateTest, LinkChangesRelinkOnlyAcrossFullLinking) {
  std::unique_ptr<YFXCompressorGate> module = MakeGate();
  // The second column is the running total, not the count per step. Going from 1 to 0.5 relinks,
  // 0.5 to 0.3 does not, and back to 1 relinks again. The value 1 - 1e-12 still counts as full
  // linking, so the total stays at 2 until the link falls to 0.
  const struct {
    double link;
    int32_t relinks;
  } steps[] = {{0.5, 1}, {0.3, 1}, {1.0, 2}, {1.0 - 1e-12, 2}, {0.0, 3}};
  for (const auto& step : steps) {
    Set(module->linkChannels, step.link);
    module->UpdateProcessing();
    EXPECT_EQ(module->GetRelinkCount(), step.relinks) << step.link;
    // The detector must hold the exact new value after each step, also after those that do not
    // relink.
    EXPECT_EQ(module->detector.LinkChannels, module->linkChannels.GetCurrentValue());
  }
}

TEST(YFXCompressorGateTest, SideChainSettings) {
  std::unique_ptr<YFXCompressorGate> module = MakeGate();
  YSideChainFilter& chain = module->detector.SideChain;
  module->sideChainPanel.SetValue(true);
  Set(module->sideChainHighPass, 120.0);
  Set(module->sideChainLowPass, 8000.0);
  Set(module->sideChainGain, 6.0);
  module->useSideChainInput.SetValue(true);
  module->UpdateProcessing();
  EXPECT_TRUE(chain.EnabledSideChain);
  // Both resonance checks fit 0.1 + 10 r^3: the default r = 0.5 gives 0.1 + 1.25 = 1.35, and r = 1
  // gives 10.1 further down.
  EXPECT_NEAR(chain.SideChainResonance, 1.35, 1e-12);
  EXPECT_NEAR(chain.SideChainMinF, 120.0, 1e-9);
  EXPECT_NEAR(chain.SideChainMaxF, 8000.0, 1e-9);
  EXPECT_NEAR(chain.SideChainGain, std::pow(10.0, 6.0 / 20.0), 1e-12);
  EXPECT_TRUE(module->detector.SideChainSecondaryChannel);
  // Listening to the secondary input makes the side-chain bus active beside the main one.
  EXPECT_EQ(module->GetActiveInputBusCount(), 2);
  Set(module->sideChainResonance, 1.0);
  module->UpdateProcessing();
  EXPECT_NEAR(chain.SideChainResonance, 10.1, 1e-12);

  // Switching the panel off returns the gain to 1 and releases the secondary input, even though
  // its own switch is still on. The frequencies and the resonance keep their values, so a change
  // here must not reset them along with the gain.
  module->sideChainPanel.SetValue(false);
  module->UpdateProcessing();
  EXPECT_FALSE(chain.EnabledSideChain);
  EXPECT_FALSE(module->detector.SideChainSecondaryChannel);
  EXPECT_EQ(chain.SideChainGain, 1.0);
  EXPECT_NEAR(chain.SideChainMinF, 120.0, 1e-9);
  EXPECT_NEAR(chain.SideChainMaxF, 8000.0, 1e-9);
  EXPECT_NEAR(chain.SideChainResonance, 10.1, 1e-12);
  EXPECT_EQ(module->GetActiveInputBusCount(), 1);
}

TEST(YFXCompressorGateTest, UpdatesAllocateNothingAfterTheFirst) {
  std::unique_ptr<YFXCompressorGate> module = MakeGate();
  module->processors[1].panel.SetValue(true);
  module->gatePanel.SetValue(true);
  module->sideChainPanel.SetValue(true);
  Set(module->processors[0].ratio, 4.0);
  // The first updates with these stages on may allocate, so they run before the counting starts.
  module->UpdateProcessing();
  module->UpdateProcessing();
  std::vector<YRangeParameter*> sweep = {&module->inputGain, &module->outputGain, &module->temporaryGain,
                                         &module->dryWet,    &module->maximize,   &module->linkChannels,
                                         &module->attack,    &module->release,    &module->autoReleaseSpeed,
                                         &module->peakHold,  &module->rmsLength,  &module->gateThreshold,
                                         &module->gateSize,  &module->gateKnee,   &module->gateBottom};
  // The four ranges of each processor join the fifteen above, which makes 23 swept parameters.
  for (auto& p : module->processors) {
    for (YRangeParameter* r : {static_cast<YRangeParameter*>(&p.threshold), static_cast<YRangeParameter*>(&p.ratio),
                               static_cast<YRangeParameter*>(&p.kneeSize), static_cast<YRangeParameter*>(&p.range)}) {
      sweep.push_back(r);
    }
  }
  int64_t allocations = 0;
  for (YRangeParameter* parameter : sweep) {
    // Two positions guarantee that at least the second update meets a changed value, even if a
    // parameter already stood at 0.3.
    for (const double position : {0.3, 0.7}) {
      parameter->SetCurrentNormalized(position);
      // Only the update runs inside the counted call; what the setter before it allocates is not
      // held against the module.
      allocations += test_support::CountAllocations([&] { module->UpdateProcessing(); });
    }
  }
  // The switches: nothing on (the bypass), the custom shape, the processors and the gate.
  for (int32_t round = 0; round < 2; ++round) {
    // Step 1 turns both processors and the gate off and so reaches the bypass. Steps 4 and 5 drop
    // one stage each, and the other steps keep all three on while the shape, the inversion and the
    // expander change.
    for (int32_t step = 0; step < 6; ++step) {
      module->processors[0].panel.SetValue(step != 1);
      module->processors[1].panel.SetValue(step != 1 && step != 4);
      module->gatePanel.SetValue(step != 1 && step != 5);
      module->EnabledCustomShape = step == 2;
      module->invert.SetValue(step == 3);
      module->Expander1 = step == 4;
      module->DoNotLimitAbove0dB = step >= 3;
      const int64_t counted = test_support::CountAllocations([&] { module->UpdateProcessing(); });
      // The first round may allocate when a combination of switches is reached for the first time.
      // From the second round on each of them must get by with the memory it already has.
      if (round == 1) allocations += counted;
    }
  }
  EXPECT_EQ(allocations, 0);
}

// ---- blocks ----

class YFXCompressorGateTierTest : public YTierTest {};

TEST_P(YFXCompressorGateTierTest, TheOutputIsTheDetectorModelsOnStereoNoise) {
  // The links cover the three ways of feeding the followers: one shared, one per channel on its
  // own power, and one per channel on a blend. The look-ahead of 0.004 s adds a delay of 192
  // samples to the shared and the blended way.
  const struct {
    double link;
    double lookAhead;
  } cases[] = {{1.0, 0.0}, {0.0, 0.0}, {0.6, 0.0}, {1.0, 0.004}, {0.6, 0.004}};
  for (const auto& c : cases) {
    std::unique_ptr<YFXCompressorGate> module = MakeGate();
    Set(module->processors[0].threshold, 0.4);
    Set(module->processors[0].ratio, 4.0);
    Set(module->attack, 0.002);
    Set(module->release, 0.03);
    Set(module->linkChannels, c.link);
    Set(module->lookAhead, c.lookAhead);
    Set(module->dryWet, 0.9);
    module->UpdateProcessing();
    // Twelve blocks are 6144 samples, enough for two full loud and two full quiet stretches and
    // the start of a third loud one, so the attack and the release both run more than once.
    const auto in = Noise(2, 12 * kBlock);
    const auto out = RunBlocks(*module, in);
    const auto expected = Reference(*module, in);
    for (size_t ch = 0; ch < 2; ++ch) {
      for (size_t i = 0; i < in[ch].size(); ++i) {
        // The tolerance is relative for ordinary samples, with a small absolute part for those
        // near zero, where a relative bound alone would demand more than float arithmetic gives.
        ASSERT_NEAR(out[ch][i], expected[ch][i], 1e-4 * std::fabs(expected[ch][i]) + 1e-7)
            << "link " << c.link << " look-ahead " << c.lookAhead << " channel " << ch << " sample " << i;
      }
    }
    // The loud stretches reach well into the compressor.
    EXPECT_LT(module->detector.GainFunction(0.81), 0.8);
  }
}

INSTANTIATE_TEST_SUITE_P(Tiers, YFXCompressorGateTierTest, testing::ValuesIn(kTierLevels), TierName);

// Records the two reports a module hands its host.
class ReportingHost : public YAudioPlugin {
 public:
  void CaptureInputBlock(YAudioPlugin* reporter, const float* const* channels, int32_t length) override {
    // Reports that name this host as their own source are ignored, so what is recorded comes from
    // the attached module.
    if (reporter == this) return;
    // Only the channel pointers are copied, not the samples behind them. They are good for
    // comparing addresses and must not outlive the module's buffers.
    gains.assign(channels, channels + reporter->processedChannelsPerBus);
    gainLength = length;
  }
  void ForwardToParentLocked(YAudioPlugin* source, intptr_t a, intptr_t b, intptr_t c) override {
    if (source == this) return;
    // The report travels in plain integers: a is the address of the channel pointer array, b the
    // length in samples and c the number of channels.
    const auto* levels = reinterpret_cast<const float* const*>(a);
    // The local variable hides the member of the same name, hence the explicit this.
    this->levels.assign(levels, levels + c);
    levelLength = static_cast<int32_t>(b);
  }
  std::vector<const float*> gains, levels;
  int32_t gainLength = 0, levelLength = 0;
};

TEST(YFXCompressorGateTest, ReportsCarryTheSignalsOfStateIModS) {
  // States counts the followers that are in use: one when fully linked, one per channel when
  // partly linked, and again one in the bypass whatever the link says.
  const struct {
    double link;
    bool bypassed;
    int32_t states;
  } cases[] = {{1.0, false, 1}, {0.5, false, 2}, {0.5, true, 1}};
  for (const auto& c : cases) {
    // The host is declared before the module, so the module is destroyed first and its parent is
    // still alive at that moment.
    ReportingHost host;
    std::unique_ptr<YFXCompressorGate> module = YFXCompressorGate::CreateModule(Info());
    host.AttachSubPlugin(*module, false);
    module->hostSampleRate = kRate;
    module->hostChannels = 2;
    ASSERT_TRUE(module->Setup());
    Set(module->linkChannels, c.link);
    module->processors[0].panel.SetValue(!c.bypassed);
    module->UpdateProcessing();
    RunBlocks(*module, Noise(2, kBlock));
    ASSERT_EQ(host.levels.size(), 2u);
    ASSERT_EQ(host.gains.size(), 2u);
    EXPECT_EQ(host.levelLength, kBlock);
    EXPECT_EQ(host.gainLength, kBlock);
    for (int32_t i = 0; i < 2; ++i) {
      // Both channels are reported even when one state serves them. With one state i % 1 is 0 for
      // each, so both entries point to the same buffer; with two states each channel has its own.
      YLevelFollowerState& state = module->GetFollowerStates()[i % c.states];
      // The comparison is between addresses: the module hands over the state's own buffers and not
      // copies of them.
      EXPECT_EQ(host.levels[static_cast<size_t>(i)], state.EnvelopeStore().GetData()) << c.link;
      EXPECT_EQ(host.gains[static_cast<size_t>(i)], state.GainStore().GetData()) << c.link;
    }
  }
}

TEST(YFXCompressorGateTest, AdvanceAnalyzerRunsTheFollowerOnSilence) {
  std::unique_ptr<YFXCompressorGate> module = MakeGate();
  RunBlocks(*module, Noise(2, kBlock));
  const double before = module->GetFollowerStates()[0].Envelope;
  // The envelope has to be clearly above zero first, or the fall checked below would prove
  // nothing.
  ASSERT_GT(before, 0.01);
  // One second of silence is ten times the default release of 0.1 s, enough for the envelope to
  // fall below a thousandth of its value.
  module->AdvanceAnalyzer(48000);
  EXPECT_LT(module->GetFollowerStates()[0].Envelope, before * 1e-3);
}

// ---- threads ----

// An editor thread draws the custom shape under the plug-in lock and raises its edit event; the
// audio thread runs blocks as the core does (processing lock tried, plug-in lock, pending update).
TEST(YFXCompressorGateTest, GraphEditsOnAnotherThreadsRebuildAtTheNextBlock) {
  std::unique_ptr<YFXCompressorGate> module = MakeGate();
  // The curve has to come from the graph, or the edits would not be visible in GainFunction at the
  // end of the test.
  module->EnabledCustomShape = true;
  module->UpdateProcessing();
  constexpr int32_t kEdits = 200;
  // Each edit draws another height, from 0.3 up to 0.499, so the final check can tell the last
  // edit from an earlier one.
  const auto edited = [](int32_t k) { return 0.3 + 0.001 * k; };
  std::atomic<bool> done{false};
  YProgressWatchdog watchdog("graph edits against blocks", {"editor thread", "audio thread"});
  std::thread editor([&] {
    for (int32_t k = 0; k < kEdits; ++k) {
      watchdog.Advance(0);
      {
        // The graph is cleared and redrawn inside one locked scope, so a block cannot meet it
        // between the two steps. The lock is given up at the end of the scope, before the event is
        // raised.
        YScopedLock lock(module->GetPluginLock());
        YEnvelope& graph = module->customShape;
        graph.ClearToPoint(0.0, 1.0);
        graph.AddPoint(0.5, edited(k));
        graph.Changed();
      }
      module->customShape.PointsChanged.ExecuteImmediately(YEnvelopePointsChangedArgs{nullptr, nullptr, -1, 0});
    }
    watchdog.Done(0);
    done.store(true);
  });
  const auto block = Noise(2, kBlock);
  // The processing lock is only tried, and a block that does not get it is skipped instead of
  // waiting. The plug-in lock comes second and is released first. The pending update is applied
  // with both held, before the audio runs, so a block sees the curve as it was last drawn.
  const auto runBlock = [&] {
    std::optional<YScopedLock> processing = YScopedLock::TryAcquireOptional(&module->GetProcessingLock());
    if (!processing) return;
    YScopedLock plugin(module->GetPluginLock());
    module->ApplyPendingUpdate();
    RunBlocks(*module, block);
  };
  while (!done.load()) {
    runBlock();
    watchdog.Advance(1);
  }
  editor.join();
  watchdog.Done(1);
  // The last edit may arrive after the final block of the loop, so one more block after the join
  // has to pick it up.
  runBlock();
  EXPECT_FALSE(module->IsProcessingUpdatePending());
  // The last drawn point (0.5, y) is the curve's (0.25, y^2) in amplitudes: gain 4 y^2 there.
  const double y = edited(kEdits - 1);
  // For the last edit y is 0.3 + 0.199 = 0.499, so the curve leads from 0.25 to about 0.249 and
  // the expected gain is about 0.996.
  EXPECT_NEAR(module->detector.GainFunction(0.25), 4.0 * y * y, 1e-4);
}

// ---- store ----

std::unique_ptr<YXMLItem> SaveModule(YFXCompressorGate& module) {
  // The caller owns the tree. Saving and loading go through the same Store method, and the flag in
  // the context alone decides the direction.
  auto root = std::make_unique<YXMLItem>(YString("PluginSettings"));
  module.Store(YStoreContext{YStoreContext::kSaving, root.get()});
  return root;
}

void LoadModule(YFXCompressorGate& module, YXMLItem& root) { module.Store(YStoreContext{0, &root}); }

TEST(YFXCompressorGateTest, StoreRoundTripsThroughTextAndYBX) {
  // The complete round trip runs once per stored form, each time with freshly made modules.
  for (const settings_test::FormCase& form : {settings_test::kForms[0], settings_test::kForms[2]}) {
    std::unique_ptr<YFXCompressorGate> module = MakeGate();
    // The switches and modes are moved away from what a fresh module holds, so a key that is not
    // loaded shows up. Expander1 is left off on purpose, to show that loading does not set it
    // together with Expander2.
    module->TrueHold = true;
    module->DoNotLimitAbove0dB = true;
    module->EnabledCustomShape = true;
    module->Expander2 = true;
    module->AttackMode = static_cast<int32_t>(YDetectorCurve::Custom);
    module->ReleaseMode = static_cast<int32_t>(YDetectorCurve::Extreme);
    module->customShapeGraph.ViewRange().MaxY = 0.5;
    module->customShape.ClearToPoint(0.0, 1.0);
    // The point joins the two that ClearToPoint leaves, which makes the three points expected
    // after loading.
    module->customShape.AddPoint(0.5, 0.25);
    module->customShape.Changed();
    // The attack shape is edited while its mode is Custom, and the release side gets neither. The
    // saved tree must therefore contain the first shape and not the second.
    module->detector.CustomAttackShape.ClearToPoint(1.0, 2.0);
    Set(module->processors[0].ratio, 3.0);
    std::unique_ptr<YXMLItem> saved = SaveModule(*module);
    // Keys after the base store, in the order they are written.
    std::vector<std::string> order;
    for (const YXMLItem* item = saved->GetFirstSubitem(); item != nullptr; item = item->GetNext()) {
      order.push_back(item->GetName().ToUTF8());
    }
    // A missing name yields the size of the list. The three comparisons form a rising chain that
    // ends below that size, so together they prove both the order and the presence of all three
    // keys.
    const auto at = [&](const char* name) { return std::find(order.begin(), order.end(), name) - order.begin(); };
    EXPECT_LT(at("graph"), at("Zoom"));
    EXPECT_LT(at("Zoom"), at("CustomShapes"));
    EXPECT_LT(at("CustomShapes"), static_cast<std::ptrdiff_t>(order.size()));
    ASSERT_NE(saved->FindSubitem(YString("CustomShapes")), nullptr);
    EXPECT_NE(saved->FindSubitem(YString("CustomShapes"))->FindSubitem(YString("CustomAttackShape")), nullptr);
    EXPECT_EQ(saved->FindSubitem(YString("CustomShapes"))->FindSubitem(YString("CustomReleaseShape")), nullptr);

    const settings_test::Bytes bytes = settings_test::SavedAs(*saved, form.form);
    YMemoryStream stream;
    core_test::Load(stream, bytes);
    YXMLItem reread;
    ASSERT_TRUE(reread.LoadFromStream(stream).IsComplete()) << form.name;

    std::unique_ptr<YFXCompressorGate> loaded = MakeGate();
    LoadModule(*loaded, reread);
    EXPECT_TRUE(loaded->TrueHold) << form.name;
    EXPECT_TRUE(loaded->DoNotLimitAbove0dB);
    EXPECT_TRUE(loaded->EnabledCustomShape);
    EXPECT_FALSE(loaded->Expander1);
    EXPECT_TRUE(loaded->Expander2);
    EXPECT_EQ(loaded->AttackMode, static_cast<int32_t>(YDetectorCurve::Custom));
    EXPECT_EQ(loaded->ReleaseMode, static_cast<int32_t>(YDetectorCurve::Extreme));
    EXPECT_EQ(loaded->customShapeGraph.ViewRange().MaxY, 0.5);
    EXPECT_EQ(loaded->customShape.GetPointCount(), 3);
    // ClearToPoint(1.0, 2.0) gave the first point of the attack shape a Y of 1.0, which must
    // survive the round trip.
    EXPECT_EQ(loaded->detector.CustomAttackShape.GetPoint(0).Y, 1.0);
    EXPECT_NEAR(loaded->processors[0].ratio.GetCurrentValue(), 3.0, 1e-9);
  }
}

TEST(YFXCompressorGateTest, StoreLoadsMissingAndUnknownKeys) {
  // Missing or empty modes load as 3 for the attack and 1 for the release. "custom" and "SLOWEST"
  // give 6 and 0, not these defaults, so the names are recognised in lower and in upper case. A
  // stored graph with a single point does not make a curve, and the module ends up with two
  // points.
  const struct {
    const char* xml;
    bool trueHold;
    int32_t attack, release;
    int32_t graphPoints;
  } cases[] = {
      {"<PluginSettings/>", false, 3, 1, 2},
      {"<PluginSettings ReleaseMode=\"Opto\" AttackMode=\"\"/>", false, 3, 3, 2},
      {"<PluginSettings TrueHold=\"1\" ReleaseMode=\"custom\" AttackMode=\"SLOWEST\"/>", true, 0, 6, 2},
      {"<PluginSettings><graph><p x=\"0.5\" y=\"0.5\"/></graph></PluginSettings>", false, 3, 1, 2},
  };
  for (const auto& c : cases) {
    auto root = std::make_unique<YXMLItem>();
    settings_test::ParseInto(*root, c.xml);
    std::unique_ptr<YFXCompressorGate> module = MakeGate();
    // The switch starts as the opposite of what is expected, so loading has to write it even when
    // the key is missing. A load that merely skipped absent keys would fail here.
    module->TrueHold = !c.trueHold;
    LoadModule(*module, *root);
    EXPECT_EQ(module->TrueHold, c.trueHold) << c.xml;
    EXPECT_EQ(module->AttackMode, c.attack) << c.xml;
    EXPECT_EQ(module->ReleaseMode, c.release) << c.xml;
    EXPECT_EQ(module->customShape.GetPointCount(), c.graphPoints) << c.xml;
    // Loading leaves the new values to a pending update, which is why no UpdateProcessing comes
    // before this check.
    EXPECT_TRUE(module->IsProcessingUpdatePending());
  }
}

TEST(YFXCompressorGateTest, AStoredGraphLosesPointsThatAreNotNumbers) {
  struct Poison {
    int32_t point;
    const char* axis;
  };
  struct Case {
    const char* name;
    std::vector<Poison> poisons;
    std::vector<std::pair<double, double>> expected;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // Points with a bad coordinate are dropped one by one and their neighbours stay as they were. In
  // the last case only (0, 0.1) would be left; one point is too few for a curve, so the straight
  // line from (0, 0) to (1, 1) takes its place.
  const Case cases[] = {
      {"none", {}, {{0.0, 0.1}, {0.5, 0.25}, {1.0, 0.9}}},
      {"one NaN y", {{1, "y"}}, {{0.0, 0.1}, {1.0, 0.9}}},
      {"one NaN x", {{1, "x"}}, {{0.0, 0.1}, {1.0, 0.9}}},
      {"two NaN", {{1, "y"}, {2, "x"}}, {{0.0, 0.0}, {1.0, 1.0}}},
  };
  for (const Case& c : cases) {
    // Each case runs with NaN and with infinity, so the loader has to test for finite numbers. A
    // test for NaN alone would let the infinite coordinates through.
    for (const double bad : {std::nan(""), inf}) {
      std::unique_ptr<YFXCompressorGate> module = MakeGate();
      module->customShape.DeletePoints();
      module->customShape.AddPoint(0.0, 0.1);
      module->customShape.AddPoint(0.5, 0.25);
      module->customShape.AddPoint(1.0, 0.9);
      std::unique_ptr<YXMLItem> saved = SaveModule(*module);
      YXMLItem* graph = saved->FindSubitem(YString("graph"));
      ASSERT_NE(graph, nullptr);
      std::vector<YXMLItem*> points;
      for (YXMLItem* item = graph->GetFirstSubitem(); item != nullptr; item = item->GetNext()) points.push_back(item);
      ASSERT_EQ(points.size(), 3u);
      for (const Poison& poison : c.poisons) {
        // The bad value is put into the saved tree as a number and not as text, so the loader
        // receives it directly, whatever a text form would have made of it.
        points[static_cast<size_t>(poison.point)]->SetAttribute(YHashedName(YString(poison.axis)), YVariant(bad));
      }
      std::unique_ptr<YFXCompressorGate> loaded = MakeGate();
      LoadModule(*loaded, *saved);
      // The count is asserted before the loop, because reading an expected point that was not
      // loaded would go past the end of the graph.
      ASSERT_EQ(loaded->customShape.GetPointCount(), static_cast<int32_t>(c.expected.size())) << c.name << " " << bad;
      for (size_t i = 0; i < c.expected.size(); ++i) {
        const YEnvelopePoint& point = loaded->customShape.GetPoint(static_cast<int32_t>(i));
        EXPECT_DOUBLE_EQ(point.X, c.expected[i].first) << c.name << " " << bad << " " << i;
        EXPECT_DOUBLE_EQ(point.Y, c.expected[i].second) << c.name << " " << bad << " " << i;
      }
    }
  }
}

}  // namespace
