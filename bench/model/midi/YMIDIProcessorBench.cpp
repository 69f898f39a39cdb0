// The MIDI processor on the audio thread: decoding a mixed stream (notes, controllers, pitch bend)
// into 0, 4 and 16 children, and the worst pedal release, 16 channels x 128 sustained notes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "model/midi/YMIDIProcessor.h"

namespace {

// Builds 320 messages, five for each of 64 rounds. Every note-on gets its note-off in the same
// round, so replaying the stream leaves no key down.
std::vector<YMIDIBytes> MixedStream() {
  std::vector<YMIDIBytes> stream;
  for (uint8_t i = 0; i < 64; ++i) {
    const uint8_t channel = i & 0x0F;
    // Notes stay within 36 to 95; round 9, for example, gives 36 + 63 % 60 = 39.
    const uint8_t note = static_cast<uint8_t>(36 + (i * 7) % 60);
    stream.push_back({static_cast<uint8_t>(0x90 | channel), note, 100, 0});
    stream.push_back({static_cast<uint8_t>(0xB0 | channel), 1, static_cast<uint8_t>(i * 2), 0});
    // Pitch bend sends its low seven bits first, so this is 0x40 * 128 + i: the centre, 8192, up
    // to 8255.
    stream.push_back({static_cast<uint8_t>(0xE0 | channel), i, 0x40, 0});
    stream.push_back({static_cast<uint8_t>(0xB0 | channel), 7, 100, 0});
    stream.push_back({static_cast<uint8_t>(0x80 | channel), note, 0, 0});
  }
  return stream;
}

void BM_MIDIProcessor_MixedStream(benchmark::State& state) {
  YMIDIProcessor parent;
  std::vector<std::unique_ptr<YMIDIProcessor>> children;
  for (int64_t i = 0; i < state.range(0); ++i) {
    // The vector owns the children and the parent gets plain pointers, which stay valid when the
    // vector grows because each child has its own heap block.
    children.push_back(std::make_unique<YMIDIProcessor>());
    parent.AddChild(children.back().get());
  }
  const std::vector<YMIDIBytes> stream = MixedStream();
  for (auto _ : state) {
    for (const YMIDIBytes& message : stream) benchmark::DoNotOptimize(parent.ProcessMIDIEvent(0, message));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(stream.size()));
  // The rate is events per second and kInvert turns it into seconds per event: 320 events in 3.2
  // us give 1e-8, shown on the console as 10n.
  state.counters["ns/event"] = benchmark::Counter(static_cast<double>(state.iterations() * stream.size()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MIDIProcessor_MixedStream)->Arg(0)->Arg(4)->Arg(16)->ArgName("children");

void BM_MIDIProcessor_PedalUpFullTables(benchmark::State& state) {
  YMIDIProcessor processor;
  for (auto _ : state) {
    state.PauseTiming();
    // Controller 64 is the sustain pedal. It must go down before the note-offs below, or there
    // would be no sustained notes left to release; each release uses them up, so every pass
    // refills the tables with the timer paused.
    processor.ProcessMIDIController(0, 0.0, 0, 64, 1.0);
    for (uint8_t channel = 0; channel < 16; ++channel) {
      for (uint8_t note = 0; note < 128; ++note) {
        processor.ProcessMIDIEvent(0, {static_cast<uint8_t>(0x90 | channel), note, 100, 0});
        processor.ProcessMIDIEvent(0, {static_cast<uint8_t>(0x80 | channel), note, 0, 0});
      }
    }
    state.ResumeTiming();
    processor.ProcessMIDIController(0, 0.0, 0, 64, 0.0);
  }
  benchmark::DoNotOptimize(processor.GetTotal(YMIDIProcessorBase::kTotalAll));
}
BENCHMARK(BM_MIDIProcessor_PedalUpFullTables)->Unit(benchmark::kMicrosecond);

}  // namespace
