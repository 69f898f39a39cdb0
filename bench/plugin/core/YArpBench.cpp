// The arpeggiator's worst block: 128 held notes, row 24 (all held notes) on every step, Octaves 5,
// "1/64x T" at 240 bpm and 48 kHz (500 samples per step), 512-sample blocks. Reports note events
// per block and ns per block.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "model/midi/YArp.h"
#include "plugin/core/YAudioPlugin.h"

namespace {

// The host output counts what it is handed.
class CountingPlugin : public YAudioPlugin {
 public:
  int64_t events = 0;
  void SendMIDIEvent(int32_t offset, const YMIDIBytes& bytes) override {
    (void)offset;
    (void)bytes;
    ++events;
  }
};

void BM_Arp_WorstCaseBlock(benchmark::State& state) {
  CountingPlugin plugin;
  plugin.SetSampleRate(48000.0);
  plugin.Tempo = 240.0;
  auto made = std::make_unique<YArp>(&plugin);
  YArp& arp = *made;
  plugin.SetArpeggiator(std::move(made));
  arp.Enabled.SetNormalized(1.0);
  arp.Octaves.GetSetting()->SetValue(5);
  arp.Rate.GetSetting()->SetIndex(9);
  YArpMatrix& bank = arp.GetBank(1);
  for (auto& row : bank.notes) row.fill(0);
  bank.notes[24].fill(1);
  for (int32_t note = 0; note < 128; ++note) {
    YMIDINoteEvent event;
    event.Note = static_cast<uint8_t>(note);
    event.Kind = YMIDINoteEvent::kNoteOn;
    event.Velocity = 1.0;
    arp.Midi.ProcessNotePerformCore(event, true);
  }
  constexpr int32_t kBlock = 512;
  arp.Process(kBlock);
  plugin.events = 0;
  for (auto _ : state) arp.Process(kBlock);
  state.counters["events/block"] =
      benchmark::Counter(static_cast<double>(plugin.events) / static_cast<double>(state.iterations()));
  state.counters["ns/block"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Arp_WorstCaseBlock);

}  // namespace
