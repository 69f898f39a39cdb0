// The dynamic-band equalizer module: its three entries, its parameters and commands, its stored
// settings, its blocks against the bare engine, its contexts and its editor-side update.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <new>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/threads/YDeferredCallQueue.h"
#include "dsp/YTierTestSupport.h"
#include "model/equalizer/YEqualizerBand.h"
#include "modules/YModuleTestSupport.h"
#include "modules/catalogue/ModuleRegistration.h"
#include "modules/equalizer/YFXDynamicBandEqualizer.h"
#include "plugin/modular/YModuleFactoryRegistry.h"
#include "plugin/modular/YQRSPlugin.h"
#include "support/YAllocationCounter.h"
#include "support/YProgressWatchdog.h"

namespace {

using module_test::Info;
using EQ = YFXDynamicBandEqualizer;

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;

enum class Entry { Dynamic, Extended, Console };

// The host rate and channel count are in place before Setup runs. A failed Setup is recorded as a
// test failure, but the module is still returned and the test goes on.
std::unique_ptr<EQ> Make(Entry entry, int32_t channels = 2) {
  std::unique_ptr<EQ> module = entry == Entry::Dynamic    ? EQ::CreateDynamicBandEqualizerModule(Info())
                               : entry == Entry::Extended ? EQ::CreateExtendedDynamicBandEqualizerModule(Info())
                                                          : EQ::CreateConsoleEqualizerModule(Info());
  module->Initialize();
  module->hostSampleRate = kRate;
  module->hostChannels = channels;
  EXPECT_TRUE(module->Setup());
  return module;
}

// Gives the first parameter with that full display name, or -1. As -1 lies below the index of any
// parameter, callers that demand an index greater than an earlier one also catch a missing name.
int32_t IndexOf(const YAudioPlugin& plugin, const char* name) {
  for (int32_t i = 0; i < plugin.GetParameterCount(); ++i) {
    if (plugin.GetParameter(i)->GetDisplayName(YNameForm::Full).ToUTF8() == name) return i;
  }
  return -1;
}

// Save and Load both pass kCurrentKeyForm, so keys are looked up in the form they were written in;
// kSaving alone sets the direction.
std::unique_ptr<YXMLItem> Save(EQ& module) {
  auto root = std::make_unique<YXMLItem>(YString("PluginSettings"));
  module.Store(YStoreContext{YStoreContext::kSaving | YStoreContext::kCurrentKeyForm, root.get()});
  return root;
}

void Load(EQ& module, YXMLItem& root) { module.Store(YStoreContext{YStoreContext::kCurrentKeyForm, &root}); }

bool Has(YXMLItem& item, const char* key) { return item.HasAttribute(YHashedName(YString(key))); }

// Two channels of seeded noise, and two of a different side chain.
struct Signal {
  // The state runs on from channel to channel, so the four channels differ while a seed repeats
  // exactly. The upper 24 bits become a value from -0.25 up to just below 0.25: 0 gives -0.25 and
  // 8388608, half of 16777216, gives 0. The generator relies on unsigned arithmetic wrapping
  // around.
  explicit Signal(int32_t n, uint32_t seed = 7u) : data(4, std::vector<float>(static_cast<size_t>(n))) {
    uint32_t state = seed;
    for (auto& channel : data) {
      for (float& x : channel) {
        state = state * 1664525u + 1013904223u;
        x = static_cast<float>((static_cast<double>(state >> 8) / 16777216.0 - 0.5) * 0.5);
      }
    }
  }
  // The order is main left, main right, side chain left, side chain right. The pointers lead into
  // this object's own buffers, so a copied Signal needs its own call, and they must not outlive
  // the object.
  std::vector<float*> Pointers() {
    std::vector<float*> p;
    for (auto& channel : data) p.push_back(channel.data());
    return p;
  }
  std::vector<std::vector<float>> data;
};

// A band that boosts, input gain, analog and saturation: the engine does real work.
void Shape(EQ& module) {
  YEqualizerBand& band = module.equalizer.bands[1];
  StoreBandField(band.Enabled, true);
  StoreBandField(band.Y, 9.0);
  band.TakeOverSettings();
  // SetCurrentNormalized takes a position from 0 to 1, so a gain of 3 on the range from -24 to 24
  // is converted first.
  module.equalizer.inputGain.SetCurrentNormalized(module.equalizer.inputGain.GetSetting()->PositionOf(3.0));
  module.equalizer.analog.SetCurrentNormalized(0.3);
  module.equalizer.softSaturation.SetCurrentNormalized(0.2);
  // The band fields were written directly, not through a parameter, so the flag is raised by hand.
  // The next block clears it and updates the engine.
  module.equalizer.updatePending.store(true);
}

// Counts refresh requests, which is how the periodic update test sees that the analyzer view would
// be redrawn. The other overrides have nothing to do.
class FakeAnalyzerView final : public YSpectrumAnalyzerView {
 public:
  void SetLevelAxisStart(int32_t, double) override {}
  void AttachLevelValues(int32_t, const YSpectrumLevelValues&) override {}
  void SetColors(uint32_t, uint32_t) override {}
  void Refresh() override { ++refreshes; }
  int32_t refreshes = 0;
};

class FakeMainView final : public YEqualizerModuleView {
 public:
  void Invalidate() override { ++invalidations; }
  int32_t invalidations = 0;
};

// ---- entries ----

TEST(YFXDynamicBandEqualizerTest, EntriesTable) {
  struct Row {
    Entry entry;
    const char* id;
    int32_t bands;
    int32_t inputs;
    bool light;
    int32_t multiParameters;
    int32_t modulators;
  };
  // The first two rows share an id and a band count, so the light flag and the multiparameter and
  // modulator counts are what tells those entries apart.
  const Row rows[] = {
      // The dynamic EQ entry is the extended form made light: it carries the extended id.
      {Entry::Dynamic, "DynEQX", 7, 2, true, 0, 0},
      {Entry::Extended, "DynEQX", 7, 2, false, 64, 4},
      {Entry::Console, "ConsoleEQ", 10, 1, false, 40, 0},
  };
  for (const Row& row : rows) {
    std::unique_ptr<EQ> module = Make(row.entry);
    SCOPED_TRACE(row.id);
    EXPECT_EQ(module->GetPluginText(YPluginComponentHost::YPluginText::Title).ToUTF8(), row.id);
    EXPECT_EQ(module->GetCategory().ToUTF8(), "EQ & filters");
    EXPECT_EQ(module->equalizer.bandCount, row.bands);
    EXPECT_EQ(module->GetInputBusCount(), row.inputs);
    EXPECT_EQ(module->IsCatalogueModule, row.light);
    EXPECT_EQ(module->GetMultiParameterCount(), row.multiParameters);
    EXPECT_EQ(module->GetModulatorListCount(), row.modulators);
    EXPECT_TRUE(module->IsAutoEqualizationEnabled());
    // The upper limit of the auto equalizer's bar setting follows the number of bands the entry
    // has, 7 or 10 here.
    EXPECT_EQ(module->autoEqualizer.maxAdaptionBarsMaximum, row.bands);
    const std::unique_ptr<YXMLItem> saved = Save(*module);
    // The light entry saves without the version attribute, while the two others write it.
    EXPECT_EQ(Has(*saved, "Version"), !row.light);
  }
  std::unique_ptr<EQ> extended = Make(Entry::Extended);
  EXPECT_EQ(extended->GetPluginText(YPluginComponentHost::YPluginText::Name2).ToUTF8(), "DynEQ");
}

TEST(YFXDynamicBandEqualizerTest, LightModuleIgnoresStoredMultiParameters) {
  std::unique_ptr<EQ> extended = Make(Entry::Extended);
  const std::unique_ptr<YXMLItem> saved = Save(*extended);
  // The saved item gets a named multiparameter and an LFO entry, so there is stored data for the
  // light module to pass over.
  YXMLItem& multi = saved->GetSubitem(YString("MultiParameters")).GetSubitem(YString("MultiParameter0"));
  multi.SetAttribute(YHashedName(YString("Name")), YVariant(YString("Stored")));
  saved->GetSubitem(YString("LFOs")).GetSubitem(YString("LFO0"));
  std::unique_ptr<EQ> light = Make(Entry::Dynamic);
  EXPECT_NO_THROW(Load(*light, *saved));
  // Saving again after the load shows that nothing of the extended form has stuck to the light
  // module.
  EXPECT_FALSE(Has(*Save(*light), "Version"));
  EXPECT_EQ(light->GetMultiParameterCount(), 0);
  EXPECT_EQ(light->GetModulatorListCount(), 0);
}

TEST(YFXDynamicBandEqualizerTest, CatalogueRowsMakeTheThreeEntries) {
  // The test with modules in slots registers the catalogue as well, so this call has to bear being
  // repeated within one process.
  RegisterCatalogueModules();
  const struct {
    YModuleKind kind;
    int32_t bands;
  } rows[] = {{YModuleKind::DynamicEqualizer, 7},
              {YModuleKind::DynamicEqualizerExtended, 7},
              {YModuleKind::ConsoleEqualizer, 10}};
  for (const auto& row : rows) {
    ASSERT_TRUE(YModuleFactoryRegistry::IsRegistered(row.kind));
    std::unique_ptr<YAudioPlugin> module = YModuleFactoryRegistry::Get(row.kind)(Info());
    // The registry returns the base type and the module is only initialised, not set up, so the
    // band count must already be right at this point.
    module->Initialize();
    auto* eq = dynamic_cast<EQ*>(module.get());
    ASSERT_NE(eq, nullptr);
    EXPECT_EQ(eq->equalizer.bandCount, row.bands);
  }
}

// ---- parameters ----

TEST(YFXDynamicBandEqualizerTest, OwnParametersInCreationOrder) {
  std::unique_ptr<EQ> module = Make(Entry::Console);
  struct Row {
    const char* name;
    const char* id;
    const char* shortName;
    double minimum, maximum, byDefault;
    uint32_t colour;
    const char* helpStart;
  };
  const Row rows[] = {
      {"Input gain", "Gain", "Input", -24, 24, 0, 0x00808080u,
       "<name>Input gain</name> defines input gain applied before the equalization. Therefore this affects all "
       "dynamics-based processes."},
      {"Output gain", "GainOut", "Output", -24, 24, 0, 0x00808080u,
       "<name>Output gain</name> defines output gain applied after the equalization. Please note that the real "
       "output gain is affected by dry/wet parameter, as opposed to input gain, which is not, because it affects the "
       "resulting sound."},
      {"Soft saturation", "SoftSaturation", "Saturation", 0, 1, 0, 0xFF7F0000u,
       "<name>Soft saturation</name> defines amount of saturation simulating analog equalizers."},
      {"Analog", "Analog", "", 0, 1, 0, 0xFF7F0000u,
       "<name>Analog</name> controls the amount of internal nonlinearities in each filter, typical for analog "
       "equalizers. Note that this processing also changes the actual filter shapes, so they won't fully match the "
       "displayed graphs anymore when Analog feature is used. It can also require a solid amount of CPU power."},
      {"Smoothness", "smooth", "", 0, 0.2, 0.05, 0x00808080u,
       "<name>Smoothness</name> makes the analyzer smooth out the curve, so it contains less bumping up and down. It "
       "approximates the energy in each frequency and the resulting graph should be easier to understand. Also the "
       "smoothness affects the automatic equalization. Usually higher value provides more natural results, however "
       "you should verify using your ears."},
      {"Nonlinear gain", "NonlinearGain", "", 0, 1, 0, 0x00808080u,
       "<name>Nonlinear gain</name> changes the way the band gain is interpreted. Normally the gain is assumed to be "
       "exactly as you set it. But in some cases, e.g. during mastering, you may focus on very small gains and "
       "that's exactly what this feature does."},
  };
  // The order is checked through growing indexes: each row must come after the one before it,
  // starting from "Shift". No absolute index is fixed, so a parameter added ahead of these does
  // not break the test.
  int32_t previous = IndexOf(*module, "Shift");
  ASSERT_GE(previous, 0);
  ASSERT_LT(IndexOf(*module, "Dry/Wet"), previous);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const int32_t index = IndexOf(*module, row.name);
    // A missing name gives -1 and stops the test here, before GetParameter is called with it.
    ASSERT_GT(index, previous);
    previous = index;
    auto* p = dynamic_cast<YRangeParameter*>(module->GetParameter(index));
    ASSERT_NE(p, nullptr);
    // The id also names the stored value: "smooth" is saved as "#smooth". Changing an id would cut
    // existing settings off from their parameter.
    EXPECT_EQ(YString::FromTinyString(p->GetID()).ToUTF8(), row.id);
    EXPECT_EQ(p->GetShortName().ToUTF8(), row.shortName);
    EXPECT_DOUBLE_EQ(p->GetSetting()->GetMinimum(), row.minimum);
    EXPECT_DOUBLE_EQ(p->GetSetting()->GetMaximum(), row.maximum);
    EXPECT_DOUBLE_EQ(p->GetSetting()->GetDefault(), row.byDefault);
    EXPECT_DOUBLE_EQ(p->GetSetting()->GetValue(), row.byDefault);
    EXPECT_EQ(p->GetControlColour(), row.colour);
    EXPECT_EQ(p->GetHelp().ToUTF8(), row.helpStart);
  }
  EXPECT_GT(IndexOf(*module, "High-pass"), previous);
  // The commands follow the filter parameters, in the order of kNames. The same growing-index
  // check is used, now starting from "Low-pass".
  int32_t last = IndexOf(*module, "Low-pass");
  for (const char* name : YEqualizerCommandCallbacks::kNames) {
    SCOPED_TRACE(name);
    const int32_t index = IndexOf(*module, name);
    ASSERT_GT(index, last);
    last = index;
    YParameter* command = module->GetParameter(index);
    EXPECT_EQ(YString::FromTinyString(command->GetID()).ToUTF8(), "");
    // A command is a momentary action, so its on or off state is not part of the saved settings
    // and cannot be automated.
    EXPECT_FALSE(command->HasFlag(YParameterFlag::Storable));
    EXPECT_FALSE(command->HasFlag(YParameterFlag::Automatable));
    EXPECT_TRUE(command->GetHelp().IsEmpty());
  }
}

TEST(YFXDynamicBandEqualizerTest, StoredChainPercentagesLoadAsShown) {
  std::unique_ptr<EQ> module = Make(Entry::Console);
  std::unique_ptr<YXMLItem> saved = Save(*module);
  // The stored value is a fraction and the text shows it times 100 with one decimal: 0.164 reads
  // "16.4%" and 0.012 reads "1.2%".
  saved->SetAttribute(YHashedName(YString("#Analog")), YVariant(0.164));
  saved->SetAttribute(YHashedName(YString("#SoftSaturation")), YVariant(0.012));
  Load(*module, *saved);
  EXPECT_EQ(module->equalizer.analog.GetValueText().ToUTF8(), "16.4%");
  EXPECT_EQ(module->equalizer.softSaturation.GetValueText().ToUTF8(), "1.2%");
  EXPECT_FALSE(Has(*Save(*module), "#~"));
}

// ---- store ----

TEST(YFXDynamicBandEqualizerTest, StoreTable) {
  std::unique_ptr<EQ> module = Make(Entry::Console);
  {
    const std::unique_ptr<YXMLItem> saved = Save(*module);
    EXPECT_NE(saved->FindSubitem(YString("Analyzer13")), nullptr);
    EXPECT_NE(saved->FindSubitem(YString("AutoEqualizer")), nullptr);
    EXPECT_NE(saved->FindSubitem(YString("Graph")), nullptr);
    // A panel key is left out when its value equals what a missing key loads as. The first two
    // load as true and are true here, so they are absent; the auto-EQ panel loads as false, so its
    // true has to be written.
    EXPECT_FALSE(Has(*saved, "CollapsedBandsPanel"));
    EXPECT_FALSE(Has(*saved, "BandsShapeGraphEnabled"));
    // Parameter creation left the auto-EQ panel collapsed: written as "1".
    EXPECT_TRUE(Has(*saved, "CollapsedAutoEqPanel"));
  }
  // A load without the three keys: the two panels true, the auto-EQ panel false; saved again,
  // none of the three is written.
  YXMLItem bare(YString("PluginSettings"));
  // Both values are turned off first, so that the load of the bare item has something to change.
  // The auto-EQ panel is already true from creation.
  module->collapsedBandsPanel = false;
  module->equalizer.bandsShapeGraphEnabled = false;
  Load(*module, bare);
  EXPECT_TRUE(module->collapsedBandsPanel);
  EXPECT_TRUE(module->equalizer.bandsShapeGraphEnabled);
  EXPECT_FALSE(module->collapsedAutoEqPanel);
  const std::unique_ptr<YXMLItem> again = Save(*module);
  for (const char* key : {"CollapsedBandsPanel", "BandsShapeGraphEnabled", "CollapsedAutoEqPanel"}) {
    EXPECT_FALSE(Has(*again, key)) << key;
  }
  // False panels are written and read back.
  module->collapsedBandsPanel = false;
  module->equalizer.bandsShapeGraphEnabled = false;
  const std::unique_ptr<YXMLItem> off = Save(*module);
  // A new module starts with both values true, so false can have come only from the loaded keys.
  std::unique_ptr<EQ> other = Make(Entry::Console);
  Load(*other, *off);
  EXPECT_FALSE(other->collapsedBandsPanel);
  EXPECT_FALSE(other->equalizer.bandsShapeGraphEnabled);
}

TEST(YFXDynamicBandEqualizerTest, AnalyzerSettingsRoundTrip) {
  std::unique_ptr<EQ> module = Make(Entry::Extended);
  // This is a reference to the live settings, so the assignments below are what Save will write.
  YSpectrumAnalyzerSettings& s = module->autoEqualizer.analyzer.settings;
  EXPECT_EQ(s.source, 3);
  EXPECT_FLOAT_EQ(s.alpha, 0.4f);
  s.enableWhenHidden = true;
  s.channelMode = 1;
  s.alpha = 0.7f;
  const std::unique_ptr<YXMLItem> saved = Save(*module);
  YXMLItem* analyzer = saved->FindSubitem(YString("Analyzer13"));
  ASSERT_NE(analyzer, nullptr);
  EXPECT_FALSE(Has(*analyzer, "Source"));
  EXPECT_TRUE(Has(*analyzer, "WindowType"));
  std::unique_ptr<EQ> other = Make(Entry::Extended);
  Load(*other, *saved);
  // The reference stays bound to the settings inside the other module, so the two later loads show
  // through it without fetching it again.
  const YSpectrumAnalyzerSettings& t = other->autoEqualizer.analyzer.settings;
  EXPECT_TRUE(t.enableWhenHidden);
  EXPECT_EQ(t.channelMode, 1);
  EXPECT_FLOAT_EQ(t.alpha, 0.7f);
  // An item without keys loads the missing-key values; an unknown window name gives "Hann".
  analyzer->SetAttribute(YHashedName(YString("WindowType")), YVariant(YString("kaiser")));
  Load(*other, *saved);
  EXPECT_EQ(t.windowType, 8);
  // The window type stands at 8 from the load before. Ending at 2 therefore shows that an unknown
  // name selects the fallback rather than leaving the old value.
  analyzer->SetAttribute(YHashedName(YString("WindowType")), YVariant(YString("Nope")));
  Load(*other, *saved);
  EXPECT_EQ(t.windowType, 2);
}

// Smoothness is the analyzer's smoothing: a Gaussian as wide as Smoothness x 1024 points, its ends
// continued by the edge values.
TEST(YFXDynamicBandEqualizerTest, SmoothnessSmoothsPreparedCurves) {
  std::unique_ptr<EQ> module = Make(Entry::Console);
  YSpectrumAnalyzer& analyzer = module->autoEqualizer.analyzer;
  EXPECT_DOUBLE_EQ(analyzer.settings.smoothness, 0.05);
  // A kernel whose weights add up to one leaves a constant curve unchanged. This holds at both
  // ends too, because the edge values are continued there instead of zeros.
  std::vector<float> flat(1024, 0.5f), out(1024);
  analyzer.PrepareCurve(flat.data(), out.data(), 1024);
  for (float v : out) ASSERT_NEAR(v, 0.5f, 1e-6f);
  // A lone point spreads into the kernel's taps, against a double-precision reference.
  const double width = 0.05 * 1024.0;
  // The width is 0.05 x 1024 = 51.2 points, so half is 52 and the kernel has 105 taps. The
  // outermost tap is exp(-(104 / 51.2)^2), about 0.016, before it is divided by the sum.
  const int32_t half = static_cast<int32_t>(std::ceil(width));
  std::vector<double> taps(static_cast<size_t>(2 * half + 1));
  double sum = 0.0;
  for (int32_t k = -half; k <= half; ++k) {
    taps[static_cast<size_t>(k + half)] = std::exp(-std::pow(2.0 * k / width, 2.0));
    sum += taps[static_cast<size_t>(k + half)];
  }
  std::vector<float> spike(1024, 0.0f);
  // The kernel around bin 512 reaches from 460 to 564, well away from both ends, so the edge
  // continuation plays no part in this comparison.
  spike[512] = 1.0f;
  analyzer.PrepareCurve(spike.data(), out.data(), 1024);
  for (int32_t k = -half; k <= half; ++k) {
    ASSERT_NEAR(out[static_cast<size_t>(512 + k)], taps[static_cast<size_t>(k + half)] / sum, 1e-6) << k;
  }
  // Bin 459 is the first one outside the kernel. It must be exactly zero, as the Gaussian is cut
  // off there and does not fade on.
  EXPECT_EQ(out[512 - half - 1], 0.0f);
  // A smoothness of 0 copies.
  module->smoothness.SetCurrentNormalized(0.0);
  // Setting the module's parameter reaches the analyzer's settings at once, with no block or
  // update in between.
  EXPECT_DOUBLE_EQ(analyzer.settings.smoothness, 0.0);
  analyzer.PrepareCurve(spike.data(), out.data(), 1024);
  EXPECT_EQ(out, spike);
  // A load ends with the module's Smoothness in the analyzer, whatever the analyzer's own stored
  // value says.
  module->smoothness.SetNormalized(0.5);  // 0.1
  const std::unique_ptr<YXMLItem> saved = Save(*module);
  YXMLItem* stored = saved->FindSubitem(YString("Analyzer13"));
  ASSERT_NE(stored, nullptr);
  // The analyzer's own item is made to disagree, with 0.02 against the module's 0.1, so the result
  // shows which of the two wins.
  stored->SetAttribute(YHashedName(YString("Smoothness")), YVariant(0.02));
  EXPECT_TRUE(Has(*saved, "#smooth"));
  std::unique_ptr<EQ> other = Make(Entry::Console);
  Load(*other, *saved);
  EXPECT_NEAR(other->smoothness.GetCurrentValue(), 0.1, 1e-12);
  EXPECT_NEAR(other->autoEqualizer.analyzer.settings.smoothness, 0.1, 1e-12);
  // 0.1 x 1024 = 102.4. Checking the smoother as well shows that its kernel was built for the new
  // value, not just that the setting was copied.
  EXPECT_NEAR(other->autoEqualizer.analyzer.smoother.WidestWidth(), 102.4, 1e-9);
}

// ---- blocks ----

TEST(YFXDynamicBandEqualizerTest, BlockEqualsTheEngineOnEveryTier) {
  for (const YTierLevel& tier : kTierLevels) {
    // Passing -1 drops the forced level, so the next line compares with what the machine itself
    // offers. Without it, the level forced in the round before would act as the limit and higher
    // tiers would be skipped.
    ForceInstructionSetLevelForTesting(-1);
    if (tier.level > GetInstructionSetLevel()) continue;
    ForceInstructionSetLevelForTesting(tier.level);
    SCOPED_TRACE(tier.name);
    std::unique_ptr<EQ> module = Make(Entry::Extended);
    std::unique_ptr<EQ> reference = Make(Entry::Extended);
    Shape(*module);
    Shape(*reference);
    for (int32_t block = 0; block < 4; ++block) {
      Signal a(kBlock, 11u + block);
      // The copy has to be made before processing, because the module writes its output over its
      // input.
      Signal b = a;
      std::vector<float*> in = a.Pointers();
      module->ProcessBasicPlugin(in.data(), in.data(), kBlock);
      std::vector<float*> ref = b.Pointers();
      // The bare engine has no module around it to act on the flag, so the test does that part
      // itself: clear the flag, then update, then process.
      if (reference->equalizer.updatePending.exchange(false)) reference->equalizer.Update();
      // The second argument is the side chain, which starts at the third pointer.
      reference->equalizer.Process(ref.data(), ref.data() + 2, ref.data(), kBlock, 2);
      for (int32_t c = 0; c < 2; ++c) {
        // Both sides run the same code at the same forced level, so exact equality can be asked
        // for instead of a tolerance.
        for (int32_t i = 0; i < kBlock; ++i) ASSERT_EQ(a.data[c][i], b.data[c][i]) << c << " " << i;
      }
    }
  }
  // The forced level is global, so it is dropped here for the tests that follow.
  ForceInstructionSetLevelForTesting(-1);
}

TEST(YFXDynamicBandEqualizerTest, PendingUpdateTakesEffectInTheSameBlock) {
  std::unique_ptr<EQ> module = Make(Entry::Console);
  Signal warm(kBlock);
  std::vector<float*> p = warm.Pointers();
  module->ProcessBasicPlugin(p.data(), p.data(), kBlock);
  // The warm-up block has used up any update left pending by Setup. The count can now grow by one
  // through the gain change alone.
  const int32_t updates = module->equalizer.updateCount;
  module->equalizer.outputGain.SetCurrentNormalized(module->equalizer.outputGain.GetSetting()->PositionOf(-6.0));
  EXPECT_TRUE(module->equalizer.updatePending.load());
  std::vector<float> ones(kBlock, 1.0f);
  std::vector<float*> q{ones.data(), ones.data()};
  module->ProcessBasicPlugin(q.data(), q.data(), kBlock);
  EXPECT_EQ(module->equalizer.updateCount, updates + 1);
  EXPECT_FALSE(module->equalizer.updatePending.load());
}

TEST(YFXDynamicBandEqualizerTest, AnalyzerFedOnlyWhenShownOrEnabledWhenHidden) {
  std::unique_ptr<EQ> module = Make(Entry::Extended);
  Signal s(kBlock);
  std::vector<float*> p = s.Pointers();
  YSpectrumAnalyzer& analyzer = module->autoEqualizer.analyzer;
  // TakeNewData clears the flag as it reads it, so anything set during creation does not count as
  // new data below.
  analyzer.TakeNewData();
  module->ProcessBasicPlugin(p.data(), p.data(), kBlock);
  // No view is attached and enableWhenHidden is off, so the block leaves the analyzer out.
  EXPECT_FALSE(module->IsAnalyzerFed());
  EXPECT_FALSE(analyzer.TakeNewData());
  // With this switch on, the analyzer is fed although still nothing shows it.
  analyzer.settings.enableWhenHidden = true;
  module->ProcessBasicPlugin(p.data(), p.data(), kBlock);
  EXPECT_TRUE(analyzer.TakeNewData());
}

// During an analysis the accumulator hears the side chain when started from it, else the main input;
// the console form's side chain is its main input.
TEST(YFXDynamicBandEqualizerTest, AnalysisReadsTheChosenInput) {
  for (const Entry entry : {Entry::Extended, Entry::Console}) {
    for (const bool sideChain : {false, true}) {
      std::unique_ptr<EQ> module = Make(entry);
      const int32_t command = sideChain ? YEqualizerCommandCallbacks::kAnalyseSourceFromSideChain
                                        : YEqualizerCommandCallbacks::kAnalyseSource;
      // Setting a command to 1 starts its analysis, and setting it back to 0 finishes the analysis
      // into the reference slot. The blocks have to run between the two.
      module->commands[command].SetNormalized(1.0);
      ASSERT_TRUE(module->autoEqualizer.analysisRunning.load());
      const int32_t n = 8 * kBlock;
      std::vector<float> silence(n, 0.0f), tone(n);
      // The tone is made in one piece and cut into blocks afterwards, so its phase runs on across
      // block edges. 4096 samples at 48000 Hz hold about 85 periods of 1000 Hz.
      for (int32_t i = 0; i < n; ++i) tone[i] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * 1000.0 * i / kRate));
      for (int32_t start = 0; start < n; start += kBlock) {
        // Main input silent, side chain a tone (a one-bus module has no side-chain pointers).
        std::vector<float> a(silence.begin() + start, silence.begin() + start + kBlock);
        std::vector<float> b = a;
        std::vector<float> c(tone.begin() + start, tone.begin() + start + kBlock);
        std::vector<float> d = c;
        std::vector<float*> p{a.data(), b.data(), c.data(), d.data()};
        // A one-bus module gets its two main pointers only: nothing past them may be read.
        if (entry == Entry::Console) p.resize(2);
        // Dropping the spare capacity puts a read past the two pointers outside the allocation,
        // where a memory checker can notice it.
        p.shrink_to_fit();
        module->ProcessBasicPlugin(p.data(), p.data(), kBlock);
      }
      module->commands[command].SetNormalized(0.0);
      ASSERT_TRUE(module->autoEqualizer.referenceAnalysisDefined);
      float peak = 0.0f;
      for (float v : module->autoEqualizer.referenceAnalysis) peak = std::max(peak, v);
      // One combination of the four hears the tone: the extended form started from its side chain.
      // The console form takes its silent main input as the side chain, so it hears nothing either
      // way.
      const bool hearsTone = entry == Entry::Extended && sideChain;
      EXPECT_EQ(peak > 0.1f, hearsTone) << static_cast<int>(entry) << " " << sideChain << " " << peak;
    }
  }
}

// The module routed in place (one buffer per channel for its input, its side chain on the same
// bus and its output, as a modular gives it) against a twin with separate buffers: block by block
// the same output bits, and the same analysis at the end, with nothing that reads the input late,
// with a dynamic band on the side chain and during an analysis of the input, for the one-bus
// console form and the two-bus extended form.
TEST(YFXDynamicBandEqualizerTest, ABlockWrittenInPlaceGivesTheBlockOfSeparateBuffers) {
  enum class Late { Nothing, SideChainBand, Analysis };
  for (const Entry entry : {Entry::Console, Entry::Extended}) {
    for (const Late late : {Late::Nothing, Late::SideChainBand, Late::Analysis}) {
      // The trace number joins both cases: the console form with a side-chain band reads 21, the
      // extended form during an analysis 12.
      SCOPED_TRACE(static_cast<int>(entry) * 10 + static_cast<int>(late));
      std::unique_ptr<EQ> twins[2] = {Make(entry), Make(entry)};
      for (std::unique_ptr<EQ>& module : twins) {
        Shape(*module);
        if (late == Late::SideChainBand) {
          YEqualizerBand& band = module->equalizer.bands[1];
          StoreBandField(band.Dynamics.Depth, 6.0);
          // With depth and side chain set, the band's dynamics follow the side-chain pointers. In
          // the in-place twin these are the very buffers that the output is written to, so reading
          // them too late would pick up processed samples.
          StoreBandField(band.Dynamics.SideChain, true);
          band.TakeOverSettings();
        }
        if (late == Late::Analysis) {
          module->commands[YEqualizerCommandCallbacks::kAnalyseSource].SetNormalized(1.0);
          ASSERT_TRUE(module->autoEqualizer.analysisRunning.load());
        }
      }
      ASSERT_TRUE(twins[1]->MayProcessInPlace);
      for (int32_t block = 0; block < 16; ++block) {
        Signal in(kBlock, 23u + block);
        // The separate output starts out holding other noise than the input, so a sample that the
        // module fails to write shows up as a difference.
        Signal apart(kBlock, 0u);
        Signal shared = in;
        // Both forms hear the main input on the side chain's pointers, as one routed bus gives it.
        std::vector<float*> inputs{in.data[0].data(), in.data[1].data(), in.data[0].data(), in.data[1].data()};
        std::vector<float*> outputs{apart.data[0].data(), apart.data[1].data()};
        std::vector<float*> channels{shared.data[0].data(), shared.data[1].data(), shared.data[0].data(),
                                     shared.data[1].data()};
        twins[0]->ProcessBasicPlugin(inputs.data(), outputs.data(), kBlock);
        twins[1]->ProcessBasicPlugin(channels.data(), channels.data(), kBlock);
        for (int32_t c = 0; c < 2; ++c) {
          ASSERT_EQ(std::memcmp(apart.data[c].data(), shared.data[c].data(), kBlock * sizeof(float)), 0) << "block " << block;
        }
      }
      if (late == Late::Analysis) {
        for (std::unique_ptr<EQ>& module : twins) {
          module->commands[YEqualizerCommandCallbacks::kAnalyseSource].SetNormalized(0.0);
          ASSERT_TRUE(module->autoEqualizer.referenceAnalysisDefined);
        }
        const auto& heard = twins[0]->autoEqualizer.referenceAnalysis;
        // Two analyses full of zeros would also be equal, so at least one bin has to have heard
        // something before the twins are compared.
        ASSERT_TRUE(std::any_of(heard.begin(), heard.end(), [](float v) { return v > 0.0f; }));
        EXPECT_EQ(heard, twins[1]->autoEqualizer.referenceAnalysis);
      }
    }
  }
}

TEST(YFXDynamicBandEqualizerTest, TailAndIdleAdvance) {
  std::unique_ptr<EQ> module = Make(Entry::Console);
  // The section count is set by hand, so the result does not depend on which bands are on. Zero
  // sections give 1024 and three give 4096, which fits 1024 samples for each section and one more.
  module->equalizer.sectionCount = 0;
  EXPECT_EQ(module->GetPluginTail(), 1024);
  module->equalizer.sectionCount = 3;
  EXPECT_EQ(module->GetPluginTail(), 4096);
  // This gives the idle advance real work to do while no view is attached; otherwise a count of
  // zero allocations would prove little.
  module->autoEqualizer.analyzer.settings.enableWhenHidden = true;
  const int64_t allocations = test_support::CountAllocations([&] { module->AdvanceAnalyzer(4096); });
  EXPECT_EQ(allocations, 0);
}

TEST(YFXDynamicBandEqualizerTest, BlocksAllocateNothingAfterWarmUp) {
  std::unique_ptr<EQ> module = Make(Entry::Extended);
  Shape(*module);
  Signal s(kBlock);
  std::vector<float*> p = s.Pointers();
  // The first blocks may still set up working memory, so two of them run before anything is
  // counted.
  module->ProcessBasicPlugin(p.data(), p.data(), kBlock);
  module->ProcessBasicPlugin(p.data(), p.data(), kBlock);
  // The analysis is started ahead of the count, so its own start is left out, while the four
  // counted blocks also feed the accumulator.
  module->commands[YEqualizerCommandCallbacks::kAnalyseTarget].SetNormalized(1.0);
  const int64_t allocations = test_support::CountAllocations([&] {
    for (int32_t i = 0; i < 4; ++i) module->ProcessBasicPlugin(p.data(), p.data(), kBlock);
  });
  EXPECT_EQ(allocations, 0);
}

// ---- periodic update ----

TEST(YFXDynamicBandEqualizerTest, PeriodicUpdateInvalidatesViews) {
  std::unique_ptr<EQ> module = Make(Entry::Console);
  FakeAnalyzerView view;
  FakeMainView main;
  module->autoEqualizer.analyzer.AttachView(&view);
  module->mainView = &main;
  // Creation can leave the curve marked as changed and the analyzer with unread data. Both marks
  // are cleared, so that the first update has nothing to report.
  module->equalizer.viewDirty.store(false);
  module->autoEqualizer.analyzer.TakeNewData();
  // The later checks count from here, so a refresh caused by attaching the view does not matter.
  const int32_t start = view.refreshes;
  module->ProcessUpdate();
  EXPECT_EQ(view.refreshes, start);  // nothing new
  module->equalizer.viewDirty.store(true);
  module->ProcessUpdate();
  EXPECT_EQ(view.refreshes, start + 1);  // a changed curve
  EXPECT_FALSE(module->equalizer.viewDirty.load());
  module->autoEqualizer.analysisRunning.store(true);
  module->ProcessUpdate();
  EXPECT_EQ(view.refreshes, start + 2);  // an analysis runs
  module->autoEqualizer.analysisRunning.store(false);
  module->autoEqualizer.analyzer.settings.enableWhenHidden = true;
  Signal s(kBlock);
  std::vector<float*> p = s.Pointers();
  module->ProcessBasicPlugin(p.data(), p.data(), kBlock);
  module->ProcessUpdate();
  EXPECT_EQ(view.refreshes, start + 3);  // new analyzer data
  // The refreshes so far concern the analyzer view alone; the main view is repainted after an
  // explicit request.
  EXPECT_EQ(main.invalidations, 0);
  module->RequestEditorRepaint(YAudioPlugin::kRepaintEditorWindow);
  module->ProcessUpdate();
  EXPECT_EQ(main.invalidations, 1);
  // The view is declared after the module and so is destroyed before it. It is detached here while
  // both still exist.
  module->autoEqualizer.analyzer.DetachView(&view);
}

class ThrowingView final : public YEqualizerModuleView {
 public:
  // The thrown int does not derive from std::exception, so a handler for that type would miss it
  // and a catch-all is needed to stop it.
  void Invalidate() override { throw 42; }
};

TEST(YFXDynamicBandEqualizerTest, PeriodicUpdateReportsForeignExceptions) {
  // The hook below is a lambda without captures, so it can write to this string only because the
  // string is static.
  static std::string reported;
  const YSystemExceptionHook previous = SetSystemExceptionHook([](const YString& text) { reported = text.ToUTF8(); });
  std::unique_ptr<EQ> module = Make(Entry::Console);
  ThrowingView view;
  module->mainView = &view;
  module->RequestEditorRepaint(YAudioPlugin::kRepaintEditorWindow);
  EXPECT_NO_THROW(module->ProcessUpdate());
  // The hook applies to the whole process, so the previous one is put back before the result is
  // examined.
  SetSystemExceptionHook(previous);
  EXPECT_NE(reported.find("SYSTEM EXCEPTION!"), std::string::npos);
  EXPECT_NE(reported.find("YFXDynamicBandEqualizer::ProcessUpdate"), std::string::npos);
}

// ---- commands ----

struct EqualizedCounter final : YEventReceiver {
  // Disconnecting in the destructor keeps the event from holding on to a receiver that no longer
  // exists. The counter in the test below is destroyed before the module that owns the event.
  ~EqualizedCounter() override { DisconnectAll(); }
  void OnEqualized(const YAutoEqualizerArgs&) { ++count; }
  int32_t count = 0;
};

TEST(YFXDynamicBandEqualizerTest, CommandEdges) {
  std::unique_ptr<EQ> module = Make(Entry::Console);
  YEqualizerCommandCallbacks& callbacks = module->commandCallbacks;
  YBandAutoEqualizer& autoEq = module->autoEqualizer;
  // An analysis acts on both edges; a repeated value does nothing.
  callbacks.Run(YEqualizerCommandCallbacks::kAnalyseTarget, true);
  // While the target is analysed its slot counts as undefined, and both the engine and the shape
  // graph are switched off. Finishing the analysis defines the slot and switches the engine on
  // again.
  EXPECT_TRUE(autoEq.analysisRunning.load());
  EXPECT_FALSE(autoEq.ownAnalysisDefined);
  EXPECT_FALSE(module->equalizer.enabled);
  EXPECT_FALSE(module->equalizer.bandsShapeGraphEnabled);
  callbacks.Run(YEqualizerCommandCallbacks::kAnalyseTarget, true);
  EXPECT_TRUE(autoEq.analysisRunning.load());
  callbacks.Run(YEqualizerCommandCallbacks::kAnalyseTarget, false);
  EXPECT_FALSE(autoEq.analysisRunning.load());
  EXPECT_TRUE(autoEq.ownAnalysisDefined);
  EXPECT_TRUE(module->equalizer.enabled);
  // Equalize: the rising edge only, twice on without off runs once.
  autoEq.referenceAnalysisDefined = true;
  autoEq.ownAnalysisDefined = true;
  for (int32_t k = 0; k < YAutoEqualizer::kBins; ++k) {
    autoEq.referenceAnalysis[k] = 1.0f;
    // The own curve has a dip at one bin, 20 x log10(1 / 0.25) or about 12 dB below the flat
    // reference, so there is a correction to fit. With two equal curves the fit would be given up
    // and nothing counted.
    autoEq.ownAnalysis[k] = k == 512 ? 0.25f : 1.0f;
  }
  autoEq.maxAdaptionBars = 1;
  EqualizedCounter counter;
  autoEq.equalizedEvent.AddCallback(&counter, &EqualizedCounter::OnEqualized);
  // The command is off to begin with, so another off is no edge and must not equalize.
  callbacks.Run(YEqualizerCommandCallbacks::kEqualize, false);
  EXPECT_EQ(autoEq.equalizedCount, 0);
  callbacks.Run(YEqualizerCommandCallbacks::kEqualize, true);
  // No off came in between, so this second on is a repeat and not a new rising edge.
  callbacks.Run(YEqualizerCommandCallbacks::kEqualize, true);
  EXPECT_EQ(autoEq.equalizedCount, 1);
  callbacks.Run(YEqualizerCommandCallbacks::kEqualize, false);
  EXPECT_EQ(autoEq.equalizedCount, 1);
  EXPECT_EQ(counter.count, 1);
  // The fitted band replaced the first one; the others are off.
  EXPECT_TRUE(LoadBandField(module->equalizer.bands[0].Enabled));
  for (int32_t i = 1; i < module->equalizer.bands.Count(); ++i) EXPECT_FALSE(LoadBandField(module->equalizer.bands[i].Enabled));
}

TEST(YFXDynamicBandEqualizerTest, CommandOnTheAudioThreadRunsAtTheNextFlush) {
  std::unique_ptr<EQ> module = Make(Entry::Console);
  GetDeferredCallQueue().Flush();
  // A warm-up post, so that the event's pending record exists.
  {
    // The scope marks this thread as the audio thread, so the command is queued instead of being
    // carried out on the spot.
    YAudioPluginBase::AudioThreadScope audio;
    module->commands[YEqualizerCommandCallbacks::kAnalyseSource].SetNormalized(1.0);
  }
  GetDeferredCallQueue().Flush();
  // The analysis started by the warm-up is ended, and the parameter is set back to off as well.
  // Otherwise setting a command below would not begin from a clear state.
  module->commandCallbacks.Run(YEqualizerCommandCallbacks::kAnalyseSource, false);
  module->commands[YEqualizerCommandCallbacks::kAnalyseSource].SetValue(false);
  ASSERT_FALSE(module->autoEqualizer.analysisRunning.load());
  // The count covers the posting alone, since that is the part which runs on the audio thread. The
  // flush that does the actual work stays outside it.
  const int64_t allocations = test_support::CountAllocations([&] {
    YAudioPluginBase::AudioThreadScope audio;
    module->commands[YEqualizerCommandCallbacks::kAnalyseTarget].SetNormalized(1.0);
  });
  EXPECT_EQ(allocations, 0);
  // Leaving the scope does not run the command either; it waits for the flush.
  EXPECT_FALSE(module->autoEqualizer.analysisRunning.load());
  GetDeferredCallQueue().Flush();
  EXPECT_TRUE(module->autoEqualizer.analysisRunning.load());
}

TEST(YFXDynamicBandEqualizerTest, AdaptionAlgorithmSetting) {
  std::unique_ptr<EQ> module = Make(Entry::Console);
  YAdaptionAlgorithmSetting& setting = module->autoEqualizer.adaptionAlgorithm;
  EXPECT_EQ(setting.FormatValue().ToUTF8(), "Default");
  // The stored name is "Optimized", so this text also shows that upper and lower case are treated
  // alike.
  EXPECT_TRUE(setting.ParseText(YString("optimized")));
  EXPECT_EQ(setting.Algorithm(), YAdaptionAlgorithm::Optimized);
  EXPECT_DOUBLE_EQ(setting.GetNormalized(), 1.0);
  for (const char* text : {"", "Fastest"}) {
    // Each round starts from index 1 with the changed mark cleared, so falling back to 0 is a real
    // change and has to be reported as one.
    setting.SetIndex(1);
    setting.ClearChanged();
    EXPECT_TRUE(setting.ParseText(YString(text))) << text;
    EXPECT_EQ(setting.GetValue(), 0) << text;
    EXPECT_TRUE(setting.WasChanged());
  }
  EXPECT_DOUBLE_EQ(setting.GetNormalized(), 0.0);
  const struct {
    double x;
    int32_t index;
  } positions[] = {{0.0, 0}, {0.5, 0}, {0.76, 1}, {1.0, 1}};
  // With two entries, the middle position 0.5 still belongs to index 0 and 0.76 already to index
  // 1.
  for (const auto& p : positions) {
    setting.SetNormalized(p.x);
    EXPECT_EQ(setting.GetValue(), p.index) << p.x;
  }
  for (const int32_t index : {-3, 5}) {
    setting.SetIndex(index);
    setting.Clamp();
    EXPECT_EQ(setting.GetValue(), index < 0 ? 0 : 1);
  }
}

// ---- contexts ----

TEST(YFXDynamicBandEqualizerTest, ContextBlockEqualsTheOrdinaryBlock) {
  std::unique_ptr<EQ> module = Make(Entry::Extended);
  std::unique_ptr<EQ> reference = Make(Entry::Extended);
  Shape(*module);
  Shape(*reference);
  // Called with null, this only reports how many bytes a context needs. The second call builds the
  // context in the memory it is given.
  const int32_t size = module->CreateModulationContext(nullptr);
  ASSERT_EQ(size % 32, 0);
  std::vector<std::byte> raw(static_cast<size_t>(size) + 32);
  // Adding 31 and clearing the low five bits moves the address up to the next multiple of 32: one
  // ending in 0x08 becomes 0x27 and then 0x20. This skips at most 31 bytes, which the 32 extra
  // bytes cover.
  void* memory = reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(raw.data()) + 31) & ~uintptr_t{31});
  module->CreateModulationContext(memory);
  auto* context = std::launder(reinterpret_cast<YDynamicBandModulationContext*>(memory));
  // A context that has been created but not initialised carries -1 as its band count, a value no
  // engine has.
  EXPECT_EQ(context->bandCount, -1);
  EXPECT_TRUE(module->InitModulationContext(YModulationNote{}, *context));
  EXPECT_EQ(context->processors.Count(), 2);
  for (int32_t block = 0; block < 4; ++block) {
    if (block == 2) {
      // A band-count change on the way: followed, and nothing allocated for it.
      for (EQ* eq : {module.get(), reference.get()}) {
        // Both modules are changed in the same way, so their outputs stay comparable. The context
        // has to notice the new count by itself during the next block.
        eq->equalizer.bandCount = 5;
        eq->equalizer.SetBandCount(false);
        eq->equalizer.updatePending.store(true);
      }
    }
    Signal a(kBlock, 3u + block);
    Signal b = a;
    std::vector<float*> in = a.Pointers();
    std::vector<float*> ref = b.Pointers();
    // The modulated block does not stand alone: the pending engine update runs here, while
    // ProcessBasicPlugin on the reference does it as part of its own block.
    module->PrepareBlockModulation(kBlock);
    int64_t allocations = 0;
    int32_t result = -1;
    allocations = test_support::CountAllocations(
        [&] { result = module->ProcessModulatedBlock(YModulationNote{}, *context, in.data(), in.data(), kBlock, false); });
    EXPECT_EQ(result, 0);
    // The first two blocks serve as warm-up. Block 2 is the one that changes the band count, so it
    // must get by with the memory already there.
    if (block >= 2) {
      EXPECT_EQ(allocations, 0) << block;
    }
    reference->ProcessBasicPlugin(ref.data(), ref.data(), kBlock);
    EXPECT_EQ(context->bandCount, module->equalizer.bandCount);
    for (int32_t c = 0; c < 2; ++c) {
      for (int32_t i = 0; i < kBlock; ++i) ASSERT_EQ(a.data[c][i], b.data[c][i]) << block << " " << c << " " << i;
    }
  }
  // The context was built in raw bytes, which the vector frees without running a destructor. It is
  // therefore called by hand, while the memory and the module still exist.
  context->~YDynamicBandModulationContext();
}

TEST(YFXDynamicBandEqualizerTest, PrepareBlockModulationRunsPendingUpdates) {
  std::unique_ptr<EQ> module = Make(Entry::Console);
  // There are two separate marks, one for the module's processing and one for the engine. A single
  // prepare call has to clear both and update the engine once.
  module->SetProcessingUpdatePending(true);
  module->equalizer.updatePending.store(true);
  const int32_t updates = module->equalizer.updateCount;
  module->PrepareBlockModulation(kBlock);
  EXPECT_FALSE(module->IsProcessingUpdatePending());
  EXPECT_FALSE(module->equalizer.updatePending.load());
  EXPECT_EQ(module->equalizer.updateCount, updates + 1);
}

// ---- inside a modular ----

// Three console forms in one column run in series through the processor step, as the product's
// chain runs its three console equalizers: the same output as the three modules chained by hand.
TEST(YFXDynamicBandEqualizerTest, ConsoleFormsInSlotsRunInSeries) {
  RegisterCatalogueModules();
  YQRSPlugin engine(YPluginCreateInfo{}, 6);
  engine.hostSampleRate = kRate;
  engine.channelCount = 2;
  engine.SetModulatorCount(0);
  engine.Initialize();
  // With sleeping off, the engine cannot skip processing because of the signal level.
  engine.PluginSwitches.SleepOnSilence = false;
  std::vector<std::unique_ptr<EQ>> chain;
  for (int32_t row = 6; row <= 8; ++row) {
    auto& slot = engine.CreateModuleAt(0, row, engine.GetCatalogueEntry(YModuleKind::ConsoleEqualizer), false);
    auto* placed = dynamic_cast<EQ*>(slot.Module.get());
    ASSERT_NE(placed, nullptr);
    chain.push_back(Make(Entry::Console));
    for (EQ* eq : {placed, chain.back().get()}) {
      // Rows 6, 7 and 8 use bands 1, 2 and 3 with gains of 2, 4 and 6 dB. As each module does
      // something different, leaving one out changes the result.
      YEqualizerBand& band = eq->equalizer.bands[row - 5];
      StoreBandField(band.Enabled, true);
      StoreBandField(band.Y, 2.0 * row - 10.0);
      band.TakeOverSettings();
      eq->equalizer.updatePending.store(true);
    }
  }
  ASSERT_TRUE(engine.Setup());
  for (int32_t block = 0; block < 3; ++block) {
    Signal input(kBlock, 40u + block);
    Signal expected = input;
    std::vector<std::vector<float>> out(2, std::vector<float>(kBlock));
    std::vector<float*> in = input.Pointers();
    std::vector<float*> outputs{out[0].data(), out[1].data()};
    {
      YAudioPluginBase::AudioThreadScope audio;
      engine.ProcessDispatch(in.data(), outputs.data(), kBlock, YPlaybackInfo{});
    }
    std::vector<float*> ref = expected.Pointers();
    // The modules made by hand work in place, one after the other in row order, so each takes the
    // output of the one before it.
    for (auto& eq : chain) eq->ProcessBasicPlugin(ref.data(), ref.data(), kBlock);
    double difference = 0.0;
    double change = 0.0;
    for (int32_t c = 0; c < 2; ++c) {
      for (int32_t i = 0; i < kBlock; ++i) {
        difference = std::max(difference, std::fabs(static_cast<double>(out[c][i]) - expected.data[c][i]));
        change = std::max(change, std::fabs(static_cast<double>(expected.data[c][i]) - input.data[c][i]));
      }
    }
    // The modular passes the signal along its own route between the slots, so a small tolerance is
    // used here instead of exact equality.
    EXPECT_LT(difference, 1e-6) << block;
    // Slots that did nothing would match a chain that did nothing, so the chain must also have
    // changed the input audibly more than the tolerance.
    EXPECT_GT(change, 1e-3) << block;
  }
}

// ---- threads ----

TEST(YFXDynamicBandEqualizerThreadsTest, EqualizeAndTogglesAgainstBlocks) {
  std::unique_ptr<EQ> module = Make(Entry::Console);
  module->PluginSwitches.SleepOnSilence = false;
  YBandAutoEqualizer& autoEq = module->autoEqualizer;
  for (int32_t k = 0; k < YAutoEqualizer::kBins; ++k) {
    autoEq.referenceAnalysis[k] = 1.0f;
    autoEq.ownAnalysis[k] = k == 300 ? 0.5f : 1.0f;
  }
  autoEq.maxAdaptionBars = 2;
  std::atomic<bool> done{false};
  std::atomic<int32_t> blocks{0};
  // An equalize is one long step: seconds under the thread sanitizer.
  YProgressWatchdog watchdog("equalize and toggles against blocks", {"audio thread", "editor thread"},
                             std::chrono::seconds(60));
  std::thread audio([&] {
    YAudioPluginBase::AudioThreadScope scope;
    Signal s(kBlock);
    std::vector<float*> p = s.Pointers();
    std::vector<std::vector<float>> out(2, std::vector<float>(kBlock));
    std::vector<float*> outputs{out[0].data(), out[1].data()};
    while (!done.load()) {
      // The core's road: the processing lock tried, then the plug-in lock, then the block.
      module->ProcessDispatch(p.data(), outputs.data(), kBlock, YPlaybackInfo{});
      blocks.fetch_add(1);
      // The numbers follow the order of the names given to the watchdog: 0 is the audio thread and
      // 1 the editor thread.
      watchdog.Advance(0);
    }
    watchdog.Done(0);
  });
  while (blocks.load() < 2) std::this_thread::yield();
  for (int32_t round = 0; round < 2; ++round) {
    watchdog.Advance(1);
    module->commandCallbacks.Run(YEqualizerCommandCallbacks::kAnalyseTarget, true);
    module->commandCallbacks.Run(YEqualizerCommandCallbacks::kAnalyseTarget, false);
    autoEq.referenceAnalysisDefined = true;
    autoEq.ownAnalysisDefined = true;
    // The analysis just finished has replaced the own curve with what the blocks contained. It is
    // written again, with a dip of about 6 dB at bin 300, so that the equalize has a known
    // correction to fit.
    for (int32_t k = 0; k < YAutoEqualizer::kBins; ++k) autoEq.ownAnalysis[k] = k == 300 ? 0.5f : 1.0f;
    module->commandCallbacks.Run(YEqualizerCommandCallbacks::kEqualize, true);
    module->commandCallbacks.Run(YEqualizerCommandCallbacks::kEqualize, false);
  }
  // Two more blocks have to finish after the last command. If a lock were still held, the audio
  // thread would stop advancing and the watchdog could report it.
  const int32_t seen = blocks.load();
  while (blocks.load() < seen + 2) std::this_thread::yield();
  // The flag has to be set before the join, as the audio loop ends only when it sees it.
  done.store(true);
  audio.join();
  watchdog.Done(1);
  // Each round adds one, because the off at its end makes the next on a new rising edge.
  EXPECT_EQ(autoEq.equalizedCount, 2);
}

}  // namespace
