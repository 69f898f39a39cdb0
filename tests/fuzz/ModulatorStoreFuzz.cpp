// The modulator's store against any settings tree: the first byte picks the owner (no input bus,
// one, or a side chain), the rest loads as a tree (any form) into the modulator of that plug-in;
// then the set-up runs and three blocks of a sine go through the detector, the pitch value, the
// MIDI envelope's note test and the whole block processing. Every
// value they hand on stays finite and in its range, whatever was stored; a save must not fail.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <numbers>

#include "YFuzzSupport.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/system/YSystem.h"
#include "model/parameters/YSetting.h"
#include "model/midi/YArp.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/modulators/YLFO.h"
#include "plugin/modulators/YLFOStore.h"

namespace {

constexpr int32_t kBlock = 256;

YAudioPlugin& PluginFor(int32_t inputs) {
  static YAudioPlugin* plugins[3] = {};
  if (plugins[inputs] == nullptr) {
    GetSystem().Start();
    auto* made = new YAudioPlugin();
    made->SetInputBusCount(inputs);
    made->SetSampleRate(48000.0);
    made->SetFeedbackChannelsEnabled(true);
    made->SetArpeggiator(std::make_unique<YArp>(made));
    made->CreateModulators(1);
    plugins[inputs] = made;
  }
  return *plugins[inputs];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  yfuzz::Input input(data, size);
  const int32_t inputs = input.Byte() % 3;
  YXMLItem item;
  if (!yfuzz::LoadSettingsTree(input.Rest(), input.RestSize(), item)) return 0;
  YAudioPlugin& plugin = PluginFor(inputs);
  YAudioPlugin::YLFO& lfo = *plugin.GetModulator(0);
  lfo.CreateParameters();
  try {
    StoreModulator(lfo, YStoreContext{0, &item});
  } catch (const YException&) {
    return 0;
  }
  yfuzz::Check(static_cast<int32_t>(lfo.Mode) >= 0 && static_cast<int32_t>(lfo.Mode) <= 4);
  const double rate = lfo.Frequency.GetCurrentValue();
  yfuzz::Check(std::isfinite(rate));
  lfo.Setup();

  float left[kBlock];
  float right[kBlock];
  // As the plug-in's blocks: the main input's channels, then (with a side chain) the side chain's at
  // the first side-chain channel; the channel count is per bus.
  const float* channels[4] = {left, right, left, right};
  for (int32_t block = 0; block < 3; ++block) {
    for (int32_t i = 0; i < kBlock; ++i) {
      const double t = static_cast<double>(block * kBlock + i) / 48000.0;
      left[i] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 220.0 * t));
      right[i] = left[i];
    }
    if (lfo.Advanced != nullptr) {
      const float* level = lfo.RunDetector(channels, kBlock, 2, false, 20.0, 20000.0, 0.7, false);
      if (level != nullptr) {
        for (int32_t i = 0; i < kBlock; ++i) yfuzz::Check(std::isfinite(level[i]));
      }
      yfuzz::Check(std::isfinite(lfo.FollowerLevel));
    }
    if (inputs > 0) {
      const double pitch = lfo.GetPitchValue(channels, kBlock, (block & 1) != 0);
      yfuzz::Check(pitch >= -1.0 && pitch <= 1.0);
    }
    YMIDINoteEvent note;
    note.Note = static_cast<uint8_t>(40 + 20 * block);
    note.Kind = YMIDINoteEvent::kNoteOn;
    note.Velocity = 0.8;
    lfo.ProcessNote(note);
    // The whole block processing over what was stored; the modulator has no links here, so only
    // its own state is exercised.
    lfo.ProcessBlock(channels, kBlock, 2);
    yfuzz::Check(std::isfinite(lfo.Phase));
  }

  YXMLItem saved;
  StoreModulator(lfo, YStoreContext{YStoreContext::kSaving, &saved});
  return 0;
}
