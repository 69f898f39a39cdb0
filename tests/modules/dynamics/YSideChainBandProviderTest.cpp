// The side-chain equalizer bands in a compressor's host table, over every module form that shows
// them: each band's rows carry the band's label, so every key names one row and a key reaches the
// band it names.
#include "model/equalizer/YSideChainBandProvider.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "modules/YModuleTestSupport.h"
#include "modules/dynamics/YFXCompressorGate.h"
#include "modules/dynamics/YFXMultiFollowerCompressor.h"

namespace {

using module_test::Info;

// A module built and initialized (its host table built), with the band sets it shows and the name
// each is shown under.
struct BandedModule {
  std::unique_ptr<YAudioPlugin> module;
  std::vector<std::pair<std::string, YSideChainBandParameterSet*>> sets;
};

template <class Module>
BandedModule Gate(std::unique_ptr<Module> (*make)(const YPluginCreateInfo&)) {
  YPluginCreateInfo info = Info();
  info.sideChainEqualizerParameters = true;
  std::unique_ptr<Module> gate = make(info);
  gate->Initialize();
  BandedModule built;
  built.sets.emplace_back("Side-chain equalizer", &gate->detector.SideChain.Equalizer.bandParameters);
  built.module = std::move(gate);
  return built;
}

template <class Module>
BandedModule MultiFollower(std::unique_ptr<Module> (*make)(const YPluginCreateInfo&)) {
  std::unique_ptr<Module> compressor = make(Info());
  compressor->GetEngineSettings().AutomationSwitches.ExposeFollowerSideChainEqualizers = 1;
  compressor->Initialize();
  BandedModule built;
  for (int32_t i = 0; i < YFXMultiFollowerCompressor::kFollowerCount; ++i) {
    built.sets.emplace_back("Follower " + std::to_string(i + 1), &compressor->preprocessors[i].Equalizer.bandParameters);
  }
  built.module = std::move(compressor);
  return built;
}

struct Form {
  const char* name;
  std::function<BandedModule()> build;
};

const Form kForms[] = {
    {"compressor-gate module", [] { return Gate(&YFXCompressorGate::CreateModule); }},
    {"compressor-gate", [] { return Gate(&YFXCompressorGate::Create); }},
    {"multi-follower compressor module", [] { return MultiFollower(&YFXMultiFollowerCompressor::CreateModule); }},
    {"multi-follower compressor", [] { return MultiFollower(&YFXMultiFollowerCompressor::Create); }},
};

// Rows whose own definitions give them one key twice, outside the side-chain bands: a modulator
// envelope's detector attack and release beside its envelope's, and the two saturators' harmonics
// panels. A key ending in one of these may name two rows; any other key names one (a saturator's
// switch and its gain of the same short name included).
const char* const kKeysDefinedTwice[] = {
    " - Envelope - Attack", " - Envelope - Release", "Harmonics - Harmonics", "Harmonics - 2nd",
    "Harmonics - 3rd",      "Harmonics - 4th",       "Harmonics - 5th",
};

bool DefinedTwice(const std::string& key) {
  for (const std::string tail : kKeysDefinedTwice) {
    if (key.size() >= tail.size() && key.compare(key.size() - tail.size(), tail.size(), tail) == 0) return true;
  }
  return false;
}

const char* const kShortNames[YSideChainBandParameters::kParameterCount] = {
    "Enable", "Frequency", "Gain", "Q", "Type", "Harmonics", "Semitones"};

TEST(YSideChainBandProviderTest, EveryRowOfACompressorsTableHasAKeyOfItsOwn) {
  for (const Form& form : kForms) {
    SCOPED_TRACE(form.name);
    const BandedModule built = form.build();
    const YAudioPlugin& module = *built.module;
    ASSERT_GT(module.GetHostParameterCount(), 0);
    std::map<std::string, int32_t> rows;
    for (int32_t r = 0; r < module.GetHostParameterCount(); ++r) ++rows[module.GetParameterKey(r).ToUTF8()];
    for (const auto& [key, count] : rows) {
      if (DefinedTwice(key)) {
        EXPECT_LE(count, 2) << key;
      } else {
        EXPECT_EQ(count, 1) << key;
      }
    }
  }
}

TEST(YSideChainBandProviderTest, EachBandsKeyReachesThatBand) {
  for (const Form& form : kForms) {
    SCOPED_TRACE(form.name);
    const BandedModule built = form.build();
    YAudioPlugin& module = *built.module;
    for (const auto& [name, set] : built.sets) {
      ASSERT_EQ(set->Count(), 6) << name;
      for (int32_t b = 1; b <= set->Count(); ++b) {
        YSideChainBandParameters& group = set->Group(b - 1);
        for (int32_t i = 0; i < YSideChainBandParameters::kParameterCount; ++i) {
          const std::string key = name + " - EQ " + std::to_string(b) + " - " + kShortNames[i];
          SCOPED_TRACE(key);
          const int32_t row = module.FindParameterIndexFast(&group.Parameter(i));
          ASSERT_GE(row, 0);
          EXPECT_EQ(module.GetParameterKey(row).ToUTF8(), key);
          EXPECT_EQ(module.FindParameterByTarget(YString::FromUTF8(key)), row);
        }
      }
    }
  }
}

}  // namespace
