// The product's parameters as hosts set them: through the render host and the VST2 and VST3
// adapters in this process, a set heard with the transport stopped (every block at position 0) is
// heard exactly as with it rolling, and every automatable MultiParameter set to a value away from
// its default reads back so through the host and changes the sound, in the default configuration
// or once the section or style it belongs to is selected; set to the value the host reads of it, it
// changes nothing at all; and every default reaches both formats as the value inside.
#include "product/CustomPlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "core/files/YFile.h"
#include "core/settings/YXMLItem.h"
#include "hosts/Vst3TestHost.h"
#include "hosts/Vst3TestHostProcess.h"
#include "model/base/YPluginCreateInfo.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/multiparameters/YMultiParameterValue.h"
#include "modules/catalogue/ModuleRegistration.h"
#include "plugin/modulators/YLFO.h"
#include "render/YRenderHost.h"
#include "support/YLockHolder.h"
#include "vst2/VST2Interface.h"
#include "vst2/YAudioPluginVSTAdapter.h"
#include "vst3/VST3Interface.h"
#include "vst3/YAudioPluginVST3Adapter.h"

namespace custom_plugin_host_parameter_test {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;
constexpr int32_t kBlocks = 48;
// The block before which the host sets the value.
constexpr int32_t kSetBlock = 8;
constexpr int32_t kFrames = kBlocks * kBlock;

enum class Host { Render, VST2, VST3 };
enum class Transport { Stopped, Rolling };

const char* HostName(Host host) {
  switch (host) {
    case Host::Render: return "render host";
    case Host::VST2: return "VST2";
    case Host::VST3: return "VST3";
  }
  return "";
}

// A host value: row (the MultiParameter's number less one) and normalized value.
struct HostValue {
  int32_t row;
  double value;
};

struct Script {
  const std::vector<HostValue>* before = nullptr;  // set before the first block
  const HostValue* set = nullptr;                  // set before block kSetBlock
  bool drift = true;                               // the drift modulator (LFO0), which follows the position
  const std::vector<HostValue>* between = nullptr;  // set before block kSetBlock, after set
  bool spread = false;                              // between: the i-th before block 1 + i instead
};

// A HostValue's value that stands for the row's value as the host reads it at the moment of the set.
constexpr double kOwnValue = -2.0;

struct Take {
  std::vector<float> left;
  double readBack = -1.0;  // the set row's value as the host reads it after the last block
};

// 90 Hz, 1 kHz and 9 kHz, every 50 ms loud then 20 dB down: the equalizers' bands, the filters and
// the compressors' side-chain filters, thresholds, attacks and releases all have something to act on.
const std::vector<float>& Input() {
  static const std::vector<float> signal = [] {
    std::vector<float> x(kFrames);
    for (int32_t i = 0; i < kFrames; ++i) {
      const double t = i / kRate;
      const double level = (i / 2400) % 2 == 0 ? 1.0 : 0.1;
      x[static_cast<size_t>(i)] = static_cast<float>(
          level * (0.1 * std::sin(2.0 * M_PI * 90.0 * t) + 0.2 * std::sin(2.0 * M_PI * 1000.0 * t) +
                   0.05 * std::sin(2.0 * M_PI * 9000.0 * t)));
    }
    return x;
  }();
  return signal;
}

CustomPlugin* NewProduct() {
  RegisterCatalogueModules();
  return new CustomPlugin(YPluginCreateInfo{nullptr, YString("Corvane"), YString()});
}

// Once the host has initialised the product (its modulators exist from then on).
void SetDrift(CustomPlugin& plugin, bool on) { plugin.GetModulator(0)->Enabled.SetValue(on); }

// The sets of a script before the given block: its one set and those between before block
// kSetBlock, or the one of those between that is spread to the block.
template <typename Set>
void SetBetween(const Script& script, int32_t block, const Set& set) {
  if (block == kSetBlock && script.set != nullptr) set(*script.set);
  if (script.between == nullptr) return;
  if (script.spread) {
    if (block >= 1 && block <= static_cast<int32_t>(script.between->size())) set((*script.between)[static_cast<size_t>(block - 1)]);
  } else if (block == kSetBlock) {
    for (const HostValue& v : *script.between) set(v);
  }
}

// ---- the render host: a rolling take is one render, a stopped one a render per block ----

Take RenderThroughTheRenderHost(Transport transport, const Script& script) {
  YRenderHost host;
  CustomPlugin* plugin = NewProduct();
  host.Attach(plugin);
  SetDrift(*plugin, script.drift);
  // What an adapter does with a host's value: no position, applied from the coming block.
  const auto set = [plugin](const HostValue& v) {
    const double value = v.value == kOwnValue ? plugin->GetHostParameter(v.row)->GetNormalized() : v.value;
    plugin->HostSetParameter(YAudioPluginBase::kEndOfBlock, v.row, value);
  };
  if (script.before != nullptr) {
    for (const HostValue& v : *script.before) set(v);
  }
  host.Prepare({kRate, kBlock, 1});
  EXPECT_EQ(host.GetRenderLatency(), 0);
  Take take{std::vector<float>(kFrames), -1.0};
  std::vector<float> right(kFrames);
  const float* in[1] = {Input().data()};
  if (transport == Transport::Rolling) {
    float* out[2] = {take.left.data(), right.data()};
    host.Render(in, 1, kFrames, out, [&](int64_t done, int64_t) {
      SetBetween(script, static_cast<int32_t>(done / kBlock), set);
    });
  } else {
    for (int32_t b = 0; b < kBlocks; ++b) {
      SetBetween(script, b, set);
      const float* blockIn[1] = {in[0] + b * kBlock};
      float* out[2] = {take.left.data() + b * kBlock, right.data() + b * kBlock};
      host.Render(blockIn, 1, kBlock, out, nullptr);
    }
  }
  if (script.set != nullptr) take.readBack = plugin->GetHostParameter(script.set->row)->GetNormalized();
  return take;
}

// ---- VST2 ----

vst2::TimeInfo gTime{};

intptr_t TimeHost(vst2::Effect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  if (opcode == vst2::kHostVersion) return 2400;
  if (opcode == vst2::kHostGetTime) return reinterpret_cast<intptr_t>(&gTime);
  return 0;
}

// The host's transport at 120 bpm: rolling at the block's frame, or stopped at 0.
void SetTime(Transport transport, int64_t frame) {
  const bool rolling = transport == Transport::Rolling;
  gTime = vst2::TimeInfo{};
  gTime.sampleRate = kRate;
  gTime.tempo = 120.0;
  gTime.timeSigNumerator = 4;
  gTime.timeSigDenominator = 4;
  gTime.flags = vst2::kTimeTempoValid | vst2::kTimeSigValid | vst2::kTimePpqPosValid |
                (rolling ? vst2::kTimeTransportPlaying : 0);
  gTime.samplePos = rolling ? static_cast<double>(frame) : 0.0;
  gTime.ppqPos = rolling ? static_cast<double>(frame) * 2.0 / kRate : 0.0;
}

Take RenderThroughVST2(Transport transport, const Script& script) {
  CustomPlugin* plugin = NewProduct();
  auto* adapter = new YAudioPluginVSTAdapter(&TimeHost, plugin, 0x43727643);
  adapter->StopInterfaceTick();
  vst2::Effect* effect = adapter->GetEffect();
  effect->dispatcher(effect, vst2::kEffectOpen, 0, 0, nullptr, 0.0f);
  SetDrift(*plugin, script.drift);
  effect->dispatcher(effect, vst2::kEffectSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
  effect->dispatcher(effect, vst2::kEffectSetBlockSize, 0, kBlock, nullptr, 0.0f);
  effect->dispatcher(effect, vst2::kEffectMainsChanged, 0, 1, nullptr, 0.0f);
  const auto set = [effect](const HostValue& v) {
    const float value = v.value == kOwnValue ? effect->getParameter(effect, v.row) : static_cast<float>(v.value);
    effect->setParameter(effect, v.row, value);
  };
  if (script.before != nullptr) {
    for (const HostValue& v : *script.before) set(v);
  }
  Take take{std::vector<float>(kFrames), -1.0};
  std::vector<float> in = Input();
  std::vector<float> right(kFrames);
  for (int32_t b = 0; b < kBlocks; ++b) {
    SetBetween(script, b, set);
    SetTime(transport, int64_t{b} * kBlock);
    float* inputs[2] = {in.data() + b * kBlock, in.data() + b * kBlock};
    float* outputs[2] = {take.left.data() + b * kBlock, right.data() + b * kBlock};
    effect->processReplacing(effect, inputs, outputs, kBlock);
  }
  if (script.set != nullptr) take.readBack = effect->getParameter(effect, script.set->row);
  effect->dispatcher(effect, vst2::kEffectClose, 0, 0, nullptr, 0.0f);
  return take;
}

// ---- VST3: a host's value goes to the controller and, as a point on the block's first sample, to
// the processor ----

Take RenderThroughVST3(Transport transport, const Script& script) {
  CustomPlugin* plugin = NewProduct();
  auto* adapter = new YAudioPluginVST3Adapter(plugin);
  adapter->StopInterfaceTick();
  auto* component = static_cast<vst3::IComponent*>(adapter);
  auto* processor = static_cast<vst3::IAudioProcessor*>(adapter);
  auto* controller = static_cast<vst3::IEditController*>(adapter);
  EXPECT_EQ(component->initialize(nullptr), vst3::kResultOk);
  SetDrift(*plugin, script.drift);
  vst3::ProcessSetup setup = Vst3TestHost::Setup(kRate, vst3::kRealtime, vst3::kSample32, kBlock);
  processor->setupProcessing(setup);
  component->setActive(1);
  processor->setProcessing(1);
  Vst3ParameterChanges changes;
  const auto set = [&](const HostValue& v) {
    const auto id = static_cast<vst3::ParamID>(v.row);
    const double value = v.value == kOwnValue ? controller->getParamNormalized(id) : v.value;
    controller->setParamNormalized(id, value);
    changes.Add(id, 0, value);
  };
  if (script.before != nullptr) {
    for (const HostValue& v : *script.before) set(v);
  }
  Take take{std::vector<float>(kFrames), -1.0};
  std::vector<float> in = Input();
  std::vector<float> right(kFrames);
  const bool rolling = transport == Transport::Rolling;
  vst3::ProcessContext context{};
  context.state =
      vst3::kTempoValid | vst3::kTimeSigValid | vst3::kProjectTimeMusicValid | (rolling ? vst3::kPlaying : 0);
  context.sampleRate = kRate;
  context.tempo = 120.0;
  context.timeSigNumerator = 4;
  context.timeSigDenominator = 4;
  Vst3StereoBlock block;
  for (int32_t b = 0; b < kBlocks; ++b) {
    SetBetween(script, b, set);
    const int64_t frame = int64_t{b} * kBlock;
    context.projectTimeSamples = rolling ? frame : 0;
    context.projectTimeMusic = rolling ? static_cast<double>(frame) * 2.0 / kRate : 0.0;
    float* inputs[2] = {in.data() + frame, in.data() + frame};
    float* outputs[2] = {take.left.data() + frame, right.data() + frame};
    vst3::ProcessData& data = block.Reset(inputs, outputs, kBlock);
    data.processContext = &context;
    data.inputParameterChanges = &changes;
    processor->process(data);
    changes.Clear();
  }
  if (script.set != nullptr) {
    take.readBack = controller->getParamNormalized(static_cast<vst3::ParamID>(script.set->row));
  }
  processor->setProcessing(0);
  component->setActive(0);
  component->terminate();
  component->release();
  return take;
}

Take RenderThrough(Host host, Transport transport, const Script& script) {
  switch (host) {
    case Host::Render: return RenderThroughTheRenderHost(transport, script);
    case Host::VST2: return RenderThroughVST2(transport, script);
    case Host::VST3: return RenderThroughVST3(transport, script);
  }
  return {};
}

// The largest difference of two takes in frames [from, to).
double LargestDifference(const Take& a, const Take& b, int32_t from, int32_t to) {
  double largest = 0.0;
  for (int32_t i = from; i < to; ++i) {
    const auto k = static_cast<size_t>(i);
    largest = std::max(largest, std::fabs(static_cast<double>(a.left[k]) - b.left[k]));
  }
  return largest;
}

// A change this large (-80 dBFS) is a change of the sound, far above any rounding.
constexpr double kHeard = 1e-4;

// ---- a set with the transport stopped ----

// One MultiParameter of each road a value takes to the sound: a gain the block reads (47, 1), an
// equalizer band (10), a bank switch (35) and a module that derives its processing from its values
// (36, the British compressor's threshold).
TEST(CustomPluginHostParameterTest, ASetWithTheTransportStoppedSoundsAsWithItRolling) {
  const HostValue sets[] = {{46, 0.2}, {0, 0.8}, {9, 0.9}, {34, 1.0}, {35, 0.9}};
  for (const Host host : {Host::Render, Host::VST2, Host::VST3}) {
    for (const HostValue& set : sets) {
      SCOPED_TRACE(std::string(HostName(host)) + ", MultiParameter " + std::to_string(set.row + 1));
      // The drift follows the position by design: without it a stopped take can equal a rolling one.
      const Take unset = RenderThrough(host, Transport::Rolling, Script{nullptr, nullptr, false});
      const Take rolling = RenderThrough(host, Transport::Rolling, Script{nullptr, &set, false});
      const Take stopped = RenderThrough(host, Transport::Stopped, Script{nullptr, &set, false});
      // Heard in the block after the set, as the host's value ramps over it.
      const int32_t at = kSetBlock * kBlock;
      EXPECT_EQ(LargestDifference(rolling, unset, 0, at), 0.0);
      EXPECT_GT(LargestDifference(rolling, unset, at, at + kBlock), kHeard);
      EXPECT_EQ(LargestDifference(stopped, rolling, 0, kFrames), 0.0);
      EXPECT_NEAR(stopped.readBack, set.value, 1e-6);
    }
  }
}

// ---- every automatable MultiParameter ----

// The value set: the end away from the default (a step of every banked or stepped one), unless
// the row gives its own.
constexpr double kAwayFromDefault = -1.0;

// A MultiParameter's row in the table: the style it belongs to (its switchers 4, 5 and 35 moved
// there first), and the MultiParameter that must leave its neutral value for it to be heard (a
// frequency's gain; a British peak for the equalizer's switches, whose flat consoles differ only
// slightly; 0 for none).
struct Row {
  int32_t number;
  double style;  // the switchers' position: 0 British, 0.5 American, 1 German
  int32_t needs;
  double to = kAwayFromDefault;
};

constexpr double kBritish = 0.0;
constexpr double kAmerican = 0.5;
constexpr double kGerman = 1.0;

const Row kRows[] = {
    {1, kBritish, 0},    {2, kBritish, 0},    {3, kBritish, 0},    {4, kBritish, 0},    {5, kBritish, 10},
    {6, kBritish, 10},   {7, kBritish, 0},    {8, kBritish, 0},    {9, kBritish, 8},    {10, kBritish, 0},
    {11, kBritish, 10},  {12, kBritish, 0},   {13, kAmerican, 0},  {14, kAmerican, 13}, {15, kAmerican, 0},
    {16, kAmerican, 15}, {17, kAmerican, 0},  {18, kAmerican, 17}, {19, kAmerican, 0},  {20, kAmerican, 19},
    {21, kAmerican, 0},  {22, kAmerican, 21}, {23, kAmerican, 0},  {24, kAmerican, 23}, {25, kAmerican, 0},
    {26, kAmerican, 0},  {27, kGerman, 0},    {28, kGerman, 0},    {29, kGerman, 0},    {30, kGerman, 29},
    {31, kBritish, 0},   {32, kBritish, 0},   {33, kBritish, 0},   {34, kBritish, 0},   {35, kBritish, 0},
    {36, kBritish, 0},   {37, kBritish, 0},   {38, kBritish, 0},   {39, kBritish, 0},   {40, kBritish, 0},
    // 45: the German compressor's automatic release never reaches its longest setting in these
    // bursts, so its shortest one is set.
    {41, kAmerican, 0},  {42, kAmerican, 0},  {43, kAmerican, 0},  {44, kGerman, 0},    {45, kGerman, 0, 0.0},
    {46, kGerman, 0},    {47, kBritish, 0},
};

TEST(CustomPluginHostParameterTest, EveryAutomatableParameterReachesTheStateAndTheSound) {
  std::unique_ptr<CustomPlugin> product(NewProduct());
  product->Initialize();
  const int32_t automatable = product->GetAutomatableParameterCount();
  ASSERT_EQ(static_cast<int32_t>(std::size(kRows)), automatable) << "a row for every automatable MultiParameter";
  for (int32_t i = 0; i < automatable; ++i) ASSERT_EQ(kRows[i].number, i + 1);
  std::map<std::string, Take> unsetTakes;
  for (const Host host : {Host::VST2, Host::VST3}) {
    for (const Row& row : kRows) {
      SCOPED_TRACE(std::string(HostName(host)) + ", MultiParameter " + std::to_string(row.number));
      const int32_t index = row.number - 1;
      const double defaultValue = product->GetMultiParameter(index)->GetValueParameter().GetSetting()->GetDefault();
      const HostValue set{index, row.to != kAwayFromDefault ? row.to : (defaultValue < 0.5 ? 1.0 : 0.0)};
      std::vector<HostValue> before;
      if (row.style != kBritish) {
        for (const int32_t switcher : {4, 5, 35}) before.push_back({switcher - 1, row.style});
      }
      if (row.needs != 0) before.push_back({row.needs - 1, 1.0});
      // Rows of one style and precondition share their take without the set.
      const std::string key = std::to_string(static_cast<int>(host)) + "/" + std::to_string(row.style) + "/" +
                              std::to_string(row.needs);
      auto found = unsetTakes.find(key);
      if (found == unsetTakes.end()) {
        found = unsetTakes.emplace(key, RenderThrough(host, Transport::Rolling, Script{&before, nullptr, true})).first;
      }
      const Take& unset = found->second;
      const Take changed = RenderThrough(host, Transport::Rolling, Script{&before, &set, true});
      EXPECT_EQ(changed.readBack, set.value);
      EXPECT_EQ(LargestDifference(changed, unset, 0, kSetBlock * kBlock), 0.0);
      EXPECT_GT(LargestDifference(changed, unset, kSetBlock * kBlock, kFrames), kHeard);
    }
  }
}

// Every automatable row's default reaches each host as the value the product holds: a new
// instance's row stands at its default, VST3 lists that very double as the row's default and reads
// it as its value, and VST2, which has no default to ask for and reads values as floats, reads that
// double's float. A stepped row's default is its step's position.
TEST(CustomPluginHostParameterTest, EveryDefaultReachesTheHostsAsItIsInside) {
  std::unique_ptr<CustomPlugin> product(NewProduct());
  product->Initialize();
  const int32_t automatable = product->GetAutomatableParameterCount();
  ASSERT_EQ(automatable, 47);

  auto* vst3Adapter = new YAudioPluginVST3Adapter(NewProduct());
  vst3Adapter->StopInterfaceTick();
  auto* component = static_cast<vst3::IComponent*>(vst3Adapter);
  auto* controller = static_cast<vst3::IEditController*>(vst3Adapter);
  ASSERT_EQ(component->initialize(nullptr), vst3::kResultOk);
  auto* vst2Adapter = new YAudioPluginVSTAdapter(&TimeHost, NewProduct(), 0x43727643);
  vst2Adapter->StopInterfaceTick();
  vst2::Effect* effect = vst2Adapter->GetEffect();
  effect->dispatcher(effect, vst2::kEffectOpen, 0, 0, nullptr, 0.0f);
  ASSERT_EQ(effect->numParams, automatable);

  for (int32_t row = 0; row < automatable; ++row) {
    const YMultiParameterValue& value = product->GetMultiParameter(row)->GetValueParameter();
    SCOPED_TRACE("MultiParameter " + std::to_string(row + 1) + " " + value.GetCaption().ToUTF8());
    ASSERT_EQ(product->GetHostParameter(row), &value);
    const double inside = value.GetNormalizedDefault();
    EXPECT_EQ(value.GetNormalized(), inside) << "a new instance stands at its default";
    EXPECT_EQ(value.GetCurrentValue(), inside) << "and its targets have it";
    const int32_t steps = value.GetValueCount();
    if (steps >= 3) {
      EXPECT_EQ(inside * (steps - 1), std::nearbyint(inside * (steps - 1))) << "on a step";
    }
    vst3::ParameterInfo info{};
    ASSERT_EQ(controller->getParameterInfo(row, info), vst3::kResultOk);
    EXPECT_EQ(info.id, static_cast<vst3::ParamID>(row));
    EXPECT_EQ(info.defaultNormalizedValue, inside);
    EXPECT_EQ(controller->getParamNormalized(info.id), inside);
    EXPECT_EQ(effect->getParameter(effect, row), static_cast<float>(inside));
  }
  effect->dispatcher(effect, vst2::kEffectClose, 0, 0, nullptr, 0.0f);
  component->terminate();
  component->release();
}

// A MultiParameter set to the value the host reads of it changes nothing: not the targets, their
// ramps, the modules' state nor the sound. Each row alone and every row together before the first
// block, every row together and one row per block between blocks, through the render host and both
// adapters; each take is the untouched instance's bit for bit.
TEST(CustomPluginHostParameterTest, EveryParameterSetToItsOwnValueLeavesTheSound) {
  std::unique_ptr<CustomPlugin> product(NewProduct());
  product->Initialize();
  const int32_t automatable = product->GetAutomatableParameterCount();
  ASSERT_LT(automatable, kBlocks) << "a block for each row's set";
  std::vector<HostValue> all;
  for (int32_t row = 0; row < automatable; ++row) all.push_back({row, kOwnValue});
  for (const Host host : {Host::Render, Host::VST2, Host::VST3}) {
    const Take untouched = RenderThrough(host, Transport::Rolling, Script{});
    const auto expectUntouched = [&](const Script& script, const std::string& what) {
      EXPECT_EQ(LargestDifference(RenderThrough(host, Transport::Rolling, script), untouched, 0, kFrames), 0.0)
          << HostName(host) << ": " << what;
    };
    expectUntouched(Script{&all, nullptr}, "every row before the first block");
    expectUntouched(Script{nullptr, nullptr, true, &all}, "every row between blocks");
    expectUntouched(Script{nullptr, nullptr, true, &all, true}, "one row after another between blocks");
    for (int32_t row = 0; row < automatable; ++row) {
      const std::vector<HostValue> one{{row, kOwnValue}};
      expectUntouched(Script{&one, nullptr}, "MultiParameter " + std::to_string(row + 1) + " before the first block");
    }
  }
}

// A product behind the VST2 adapter that has run a block: from then on host values wait in the
// queue for the next block start.
struct Instance {
  CustomPlugin* plugin;
  vst2::Effect* effect;
};

void RunSilentBlock(vst2::Effect* effect) {
  std::vector<float> in(kBlock, 0.0f), left(kBlock), right(kBlock);
  float* inputs[2] = {in.data(), in.data()};
  float* outputs[2] = {left.data(), right.data()};
  effect->processReplacing(effect, inputs, outputs, kBlock);
}

Instance OpenRunning() {
  CustomPlugin* plugin = NewProduct();
  auto* adapter = new YAudioPluginVSTAdapter(&TimeHost, plugin, 0x43727643);
  adapter->StopInterfaceTick();
  vst2::Effect* effect = adapter->GetEffect();
  effect->dispatcher(effect, vst2::kEffectOpen, 0, 0, nullptr, 0.0f);
  effect->dispatcher(effect, vst2::kEffectSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
  effect->dispatcher(effect, vst2::kEffectSetBlockSize, 0, kBlock, nullptr, 0.0f);
  effect->dispatcher(effect, vst2::kEffectMainsChanged, 0, 1, nullptr, 0.0f);
  SetTime(Transport::Rolling, 0);
  RunSilentBlock(effect);
  return Instance{plugin, effect};
}

// Sets every row through the host to the far end from its value inside.
void SetEveryRowAway(const Instance& instance) {
  for (int32_t row = 0; row < instance.effect->numParams; ++row) {
    const double inside = instance.plugin->GetMultiParameter(row)->GetValueParameter().GetNormalized();
    instance.effect->setParameter(instance.effect, row, inside < 0.5 ? 1.0f : 0.0f);
  }
}

// Every automatable row set while a block keeps the ProcessingLock past the save's wait (another
// thread holds it here) reaches the VST2 chunk as the values would once a block applied them: an
// instance that loads the chunk reads what one reads that loaded the chunk saved after that block.
// The held instance's own values stay until a block applies them.
TEST(CustomPluginHostParameterTest, EveryRowABlockKeepsFromBeingAppliedReachesTheChunkThreads) {
  const auto chunk = [](vst2::Effect* effect) {
    void* data = nullptr;
    const intptr_t size = effect->dispatcher(effect, vst2::kEffectGetChunk, 0, 0, &data, 0.0f);
    EXPECT_GT(size, 0);
    const auto* bytes = static_cast<const uint8_t*>(data);
    return size > 0 && data != nullptr ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>();
  };
  const auto readAfterLoading = [&](std::vector<uint8_t> bytes) {
    const Instance loader = OpenRunning();
    EXPECT_EQ(loader.effect->dispatcher(loader.effect, vst2::kEffectSetChunk, 0, static_cast<intptr_t>(bytes.size()),
                                        bytes.data(), 0.0f),
              1);
    std::vector<float> values;
    for (int32_t row = 0; row < loader.effect->numParams; ++row) values.push_back(loader.effect->getParameter(loader.effect, row));
    loader.effect->dispatcher(loader.effect, vst2::kEffectClose, 0, 0, nullptr, 0.0f);
    return values;
  };

  const Instance held = OpenRunning();
  std::vector<double> before;
  for (int32_t row = 0; row < held.effect->numParams; ++row) {
    before.push_back(held.plugin->GetMultiParameter(row)->GetValueParameter().GetNormalized());
  }
  std::vector<uint8_t> heldChunk;
  {
    const YLockHolder running(held.plugin->GetProcessingLock());
    SetEveryRowAway(held);
    heldChunk = chunk(held.effect);
    for (int32_t row = 0; row < held.effect->numParams; ++row) {
      EXPECT_EQ(held.plugin->GetMultiParameter(row)->GetValueParameter().GetNormalized(), before[static_cast<size_t>(row)])
          << "MultiParameter " << row + 1;
    }
  }
  const Instance applied = OpenRunning();
  SetEveryRowAway(applied);
  RunSilentBlock(applied.effect);
  const std::vector<uint8_t> appliedChunk = chunk(applied.effect);
  const std::vector<float> fromHeld = readAfterLoading(heldChunk);
  EXPECT_EQ(fromHeld, readAfterLoading(appliedChunk));
  const Instance untouched = OpenRunning();
  EXPECT_NE(fromHeld, readAfterLoading(chunk(untouched.effect)));
  for (const Instance& instance : {held, applied, untouched}) {
    instance.effect->dispatcher(instance.effect, vst2::kEffectClose, 0, 0, nullptr, 0.0f);
  }
}

// The editor's saves of values (the whole plug-in's preset file; the capture a settings file and the
// clipboard write) hold every automatable row the host set just before them, as the host's state
// does: values no block applies (the host stopped calling) the save applies itself, and values a
// block keeps from being applied past the save's wait (another thread holds the ProcessingLock) it
// writes as that block would leave them, the held instance's own values untouched until then. Each
// save's MultiParameter values are those of an instance that ran a block after the sets.
TEST(CustomPluginHostParameterTest, EveryRowTheHostSetBeforeAnEditorSaveReachesItThreads) {
  const auto close = [](const Instance& instance) {
    instance.effect->dispatcher(instance.effect, vst2::kEffectClose, 0, 0, nullptr, 0.0f);
  };
  const auto rowsOf = [](const YXMLItem& preset, int32_t rows) {
    std::vector<std::string> values;
    for (int32_t row = 0; row < rows; ++row) {
      values.push_back(preset.GetAttributeText(YHashedName(YString::FromUTF8(std::to_string(row + 1))), YString("-")).ToUTF8());
    }
    return values;
  };
  const auto values = [](const Instance& instance) {
    std::vector<double> normalized;
    for (int32_t row = 0; row < instance.effect->numParams; ++row) {
      normalized.push_back(instance.plugin->GetMultiParameter(row)->GetValueParameter().GetNormalized());
    }
    return normalized;
  };

  // The preset files go to a Documents folder of the test's own, given back however the test ends.
  struct Documents {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("corvane-editor-saves-" + std::to_string(::getpid()));
    YFile::SpecialFolderTable folders;
    Documents() {
      std::filesystem::create_directories(path);
      folders.entries[YFile::kFolderDocuments] = YString::FromUTF8(path.string());
      folders.entries[YFile::kFolderCommonDocuments] = YString::FromUTF8(path.string());
      YFile::OverrideSpecialFolders(&folders);
    }
    ~Documents() {
      YFile::OverrideSpecialFolders(nullptr);
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  } documents;

  struct Road {
    const char* name;
    std::function<void(CustomPlugin&, YXMLItem&)> save;
  };
  const Road roads[] = {
      {"the capture of a settings file and the clipboard",
       [](CustomPlugin& plugin, YXMLItem& preset) { plugin.CapturePreset(preset, YString()); }},
      {"the whole plug-in's preset file",
       [](CustomPlugin& plugin, YXMLItem& preset) {
         plugin.SaveGroupPresetFile(YString(), YString("Held"), YString());
         const YString path = plugin.GetPresetFilePath(YString(), YString("Held"), YString());
         ASSERT_TRUE(preset.LoadFromFile(path).IsComplete());
       }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    const Instance applied = OpenRunning();
    SetEveryRowAway(applied);
    RunSilentBlock(applied.effect);
    YXMLItem appliedPreset(YString("preset"));
    road.save(*applied.plugin, appliedPreset);
    const int32_t rows = applied.effect->numParams;
    const std::vector<std::string> expected = rowsOf(appliedPreset, rows);

    const Instance untouched = OpenRunning();
    YXMLItem untouchedPreset(YString("preset"));
    road.save(*untouched.plugin, untouchedPreset);
    EXPECT_NE(rowsOf(untouchedPreset, rows), expected);

    // No block comes after the sets: the save applies them.
    const Instance idle = OpenRunning();
    SetEveryRowAway(idle);
    YXMLItem idlePreset(YString("preset"));
    road.save(*idle.plugin, idlePreset);
    EXPECT_EQ(rowsOf(idlePreset, rows), expected);
    EXPECT_EQ(values(idle), values(applied));

    // A block keeps them from being applied past the wait.
    const Instance held = OpenRunning();
    const std::vector<double> before = values(held);
    YXMLItem heldPreset(YString("preset"));
    {
      const YLockHolder running(held.plugin->GetProcessingLock());
      SetEveryRowAway(held);
      road.save(*held.plugin, heldPreset);
      EXPECT_EQ(values(held), before);
    }
    EXPECT_EQ(rowsOf(heldPreset, rows), expected);
    for (const Instance& instance : {applied, untouched, idle, held}) close(instance);
  }
}

}  // namespace custom_plugin_host_parameter_test
