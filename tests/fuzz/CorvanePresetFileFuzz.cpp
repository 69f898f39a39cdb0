// Any bytes as a ".preset" file of the Corvane product, loaded as the presets window loads the whole
// plug-in's current preset: the product itself, with its chain of modules, its MultiParameters and
// their links, rather than the test plug-in of the generic preset target. The file loads or throws a
// YException, never anything else, and either way the network stays as the chain made it (slots,
// MultiParameters, modulators and host rows), every MultiParameter, host row and parameter the host
// reads keeps a normalised value within 0 .. 1, a block played after it stays finite, and the
// state the instance then saves loads back and saves to itself.
//
// Input: the file's bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "YFuzzAdapterSupport.h"
#include "YFuzzFolderSupport.h"
#include "YFuzzVST2Support.h"
#include "core/system/YException.h"
#include "core/system/YPrompts.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YSettingsBlock.h"
#include "vst2/VST2Interface.h"
#include "vst2/YAudioPluginVSTAdapter.h"

namespace {

constexpr int32_t kPresetFrames = 64;

intptr_t PresetHost(vst2::Effect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  return opcode == vst2::kHostVersion ? 2400 : 0;
}

void QuietPrompt(void*, const YString&, const YString&) {}

// One instance for the whole run, closed at exit as a host closes it (before the framework frees its
// settings pools, which the instance's settings items live in).
struct PresetInstance {
  PresetInstance() {
    hooks.showErrorMessage = &QuietPrompt;
    hooks.showWarningMessage = &QuietPrompt;
    hooks.showInformationMessage = &QuietPrompt;
    SetPromptHooks(&hooks);
    adapter = new YAudioPluginVSTAdapter(&PresetHost, yfuzz::NewCorvane(), 0x43727643);
    adapter->StopInterfaceTick();
    effect = adapter->GetEffect();
    effect->dispatcher(effect, vst2::kEffectSetSampleRate, 0, 0, nullptr, 48000.0f);
    effect->dispatcher(effect, vst2::kEffectSetBlockSize, 0, kPresetFrames, nullptr, 0.0f);
    effect->dispatcher(effect, vst2::kEffectMainsChanged, 0, 1, nullptr, 0.0f);
    YAudioPlugin& plugin = *adapter->GetPlugin();
    shape = yfuzz::ShapeOf(plugin);
    // A product whose chain did not load would have nothing to fuzz.
    yfuzz::Check(shape.slots > 1 && shape.multiParameters > 1);
    yfuzz::CheckCorvaneValues(plugin);
    file = (std::filesystem::path(plugin.GetPresetFolder(YString(), YPresetScope::User).ToUTF8()) / "Fuzz.preset")
               .string();
  }
  ~PresetInstance() { effect->dispatcher(effect, vst2::kEffectClose, 0, 0, nullptr, 0.0f); }
  PresetInstance(const PresetInstance&) = delete;
  PresetInstance& operator=(const PresetInstance&) = delete;

  YPromptHooks hooks;
  YAudioPluginVSTAdapter* adapter;
  vst2::Effect* effect;
  yfuzz::CorvaneShape shape;
  std::string file;
};

PresetInstance& ThePresetInstance() {
  static PresetInstance instance;
  return instance;
}

void PlayPresetBlock(vst2::Effect* effect) {
  static float in[2][kPresetFrames];
  static float out[2][kPresetFrames];
  for (int32_t i = 0; i < kPresetFrames; ++i) in[0][i] = in[1][i] = 0.25f * std::sin(0.05f * static_cast<float>(i));
  float* inputs[2] = {in[0], in[1]};
  float* outputs[2] = {out[0], out[1]};
  effect->processReplacing(effect, inputs, outputs, kPresetFrames);
  for (int32_t c = 0; c < 2; ++c) {
    for (int32_t i = 0; i < kPresetFrames; ++i) yfuzz::Check(std::isfinite(out[c][i]));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PresetInstance& instance = ThePresetInstance();
  YAudioPlugin& plugin = *instance.adapter->GetPlugin();
  vst2::Effect* effect = instance.effect;
  yfuzz::WriteFile(instance.file, data, size);
  // The whole plug-in's current preset is the file (a file loaded before may have named another).
  YSettingsBlock& block = *plugin.GetSettingsBlock();
  block.CurrentFolders[block.CurrentSlot()].Items()[0] = YString();
  block.CurrentNames[block.CurrentSlot()].Items()[0] = YString("Fuzz");
  try {
    plugin.LoadGroupPresetFile(YString());
  } catch (const YException&) {
  }
  yfuzz::Check(yfuzz::ShapeOf(plugin) == instance.shape);
  yfuzz::CheckCorvaneValues(plugin);
  for (int32_t i = 0; i < effect->numParams; ++i) {
    const float value = effect->getParameter(effect, i);
    yfuzz::Check(std::isfinite(value) && value >= 0.0f && value <= 1.0f);
  }
  PlayPresetBlock(effect);
  // What the preset left is a state like any other: it loads back and saves to itself.
  const std::vector<uint8_t> saved = yfuzz::SaveChunk(effect, 0);
  std::vector<uint8_t> again = saved;
  yfuzz::Check(effect->dispatcher(effect, vst2::kEffectSetChunk, 0, static_cast<intptr_t>(again.size()), again.data(),
                                  0.0f) == 1);
  yfuzz::Check(yfuzz::SameBytes(yfuzz::SaveChunk(effect, 0), saved));
  return 0;
}
