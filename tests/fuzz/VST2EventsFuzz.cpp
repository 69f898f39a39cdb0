// A VST2 host's event blocks against any events, then the block they belong to: MIDI of any bytes at
// any offset (negative, past the block), events of other types and missing entries, as a host may
// send them before processReplacing. Nothing may crash, hang or read outside an event, and every
// output sample stays finite.
//
// Input: one byte for the block length (1 to 256 frames), then per event nine bytes: the kind (its
// value modulo 3: MIDI, another type, a null entry), the offset (four bytes, little-endian) and four
// MIDI bytes. At most 64 events.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "YFuzzAdapterSupport.h"
#include "vst2/VST2Interface.h"
#include "vst2/YAudioPluginVSTAdapter.h"

namespace {

constexpr int32_t kMaxFrames = 256;

intptr_t EventsHost(vst2::Effect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  return opcode == vst2::kHostVersion ? 2400 : 0;
}

vst2::Effect* EventsEffect() {
  static vst2::Effect* effect = [] {
    auto* adapter = new YAudioPluginVSTAdapter(&EventsHost, yfuzz::NewTestPlugin(true), 0x43727654);
    adapter->StopInterfaceTick();
    vst2::Effect* made = adapter->GetEffect();
    made->dispatcher(made, vst2::kEffectSetSampleRate, 0, 0, nullptr, 48000.0f);
    made->dispatcher(made, vst2::kEffectSetBlockSize, 0, kMaxFrames, nullptr, 0.0f);
    made->dispatcher(made, vst2::kEffectMainsChanged, 0, 1, nullptr, 0.0f);
    return made;
  }();
  return effect;
}

int32_t Int32At(const uint8_t* bytes) {
  return static_cast<int32_t>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (uint32_t{bytes[3]} << 24));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vst2::Effect* effect = EventsEffect();
  yfuzz::Input input(data, size);
  const int32_t frames = 1 + input.Byte() % kMaxFrames;
  // Each event in a block of exactly its type's size, so a read beyond it is seen.
  std::vector<std::unique_ptr<vst2::Event>> events;
  std::vector<vst2::Event*> pointers;
  while (input.RestSize() >= 9 && pointers.size() < 64) {
    const uint8_t* record = nullptr;
    input.Take(9, &record);
    const int32_t kind = record[0] % 3;
    if (kind == 2) {
      pointers.push_back(nullptr);
      continue;
    }
    auto event = std::make_unique<vst2::Event>();
    std::memset(event.get(), 0, sizeof(vst2::Event));
    event->type = kind == 0 ? vst2::kEventMidi : vst2::kEventSysEx;
    event->byteSize = static_cast<int32_t>(sizeof(vst2::Event));
    event->deltaFrames = Int32At(record + 1);
    // The MIDI bytes sit where a MIDI event keeps them, after the note length and offset.
    std::memcpy(event->data + 8, record + 5, 4);
    pointers.push_back(event.get());
    events.push_back(std::move(event));
  }
  static_assert(sizeof(vst2::MidiEvent) == sizeof(vst2::Event));
  // The block: count, reserved word, then exactly as many pointers as it counts.
  const size_t header = offsetof(vst2::Events, events);
  std::vector<uint8_t> block(header + sizeof(vst2::Event*) * pointers.size());
  const int32_t count = static_cast<int32_t>(pointers.size());
  std::memcpy(block.data(), &count, sizeof(count));
  if (!pointers.empty()) std::memcpy(block.data() + header, pointers.data(), sizeof(vst2::Event*) * pointers.size());
  effect->dispatcher(effect, vst2::kEffectProcessEvents, 0, 0, block.data(), 0.0f);

  static float in[2][kMaxFrames];
  static float out[2][kMaxFrames];
  for (int32_t i = 0; i < frames; ++i) in[0][i] = in[1][i] = 0.25f * std::sin(0.05f * static_cast<float>(i));
  float* inputs[2] = {in[0], in[1]};
  float* outputs[2] = {out[0], out[1]};
  effect->processReplacing(effect, inputs, outputs, frames);
  for (int32_t c = 0; c < 2; ++c) {
    for (int32_t i = 0; i < frames; ++i) yfuzz::Check(std::isfinite(out[c][i]));
  }
  return 0;
}
