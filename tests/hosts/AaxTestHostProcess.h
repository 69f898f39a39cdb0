// The host side of an AAX block and of the state chunks, for AaxTestHost: a scripted transport, MIDI
// input and output nodes, the context record of one instance with its channel buffers, and chunk
// records of a chosen capacity.
//
//   AaxTestContext context(2, 2, 512);        // two host inputs, two outputs, 512 frames
//   context.Attach(*instance.effect);         // field 7's private data holds the instance
//   ScriptedTransport transport;
//   transport.ticks = 13152000;
//   LinkTransport(host, instance, transport);
//   aax::ContextRecord* batch[] = {&context.record};
//   YAAXProcessCallback(batch, batch + 1);
//
// Nothing here allocates once built, so the audio path can be counted around it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "AaxTestHost.h"
#include "aax/AAXInterface.h"

namespace aax_test {

// The transport's answers; failAt makes one query throw std::runtime_error (a foreign failure half
// way through the read).
class ScriptedTransport final : public aax::Transport {
 public:
  enum class Query { None, SampleLocation, Tempo, Ticks, Meter, Loop, Playing };

  aax::Result GetSampleLocation(int64_t* samples) override;
  aax::Result GetTempo(double* beatsPerMinute) override;
  aax::Result GetTickPosition(int64_t* value) override;
  aax::Result GetTimeSignature(int32_t* top, int32_t* bottom) override;
  aax::Result GetLoop(bool* looping, int64_t* startTicks, int64_t* endTicks) override;
  aax::Result IsPlaying(bool* value) override;

  int64_t sampleLocation = 0;
  aax::Result sampleLocationResult = aax::kSuccess;
  double tempo = 120.0;
  int64_t ticks = 0;
  int32_t numerator = 4;
  int32_t denominator = 4;
  bool loop = false;
  int64_t loopStart = 0;
  int64_t loopEnd = 0;
  bool playing = false;
  Query failAt = Query::None;

 private:
  void Check(Query query) const;
};

// An input node: the packets of the coming block. failing makes the buffer query throw.
class MIDIInputNode final : public aax::MIDINode {
 public:
  MIDIInputNode() { packets.reserve(256); }
  aax::MIDIBuffer* GetNodeBuffer() override;
  aax::Result PostMIDIPacket(const aax::AAXMidiPacket& packet) override;
  void Add(uint32_t offset, uint8_t status, uint8_t data1, uint8_t data2);

  std::vector<aax::AAXMidiPacket> packets;
  bool failing = false;

 private:
  aax::MIDIBuffer buffer_{};
};

// An output node recording what is posted. failAfter: the post after that many throws.
class MIDIOutputNode final : public aax::MIDINode {
 public:
  MIDIOutputNode() { posted.reserve(1024); }
  aax::MIDIBuffer* GetNodeBuffer() override { return nullptr; }
  aax::Result PostMIDIPacket(const aax::AAXMidiPacket& packet) override;

  std::vector<aax::AAXMidiPacket> posted;
  int32_t failAfter = -1;
};

// One instance's context record with its buffers: fields 0-8 point into this object. The host's
// input array holds inputs entries (field 8 says so), each a channel of maxFrames samples; the
// side-chain field is set only by SetSideChain, the MIDI fields always point at the two nodes.
class AaxTestContext {
 public:
  AaxTestContext(int32_t inputs, int32_t outputs, int32_t maxFrames);
  AaxTestContext(const AaxTestContext&) = delete;
  AaxTestContext& operator=(const AaxTestContext&) = delete;

  // The instance's private data block, written by its ResetFieldData as the host has it done.
  void Attach(aax::AAX_CEffectParameters& effect);
  void SetSideChain(int32_t index);
  void SetFrames(int32_t frames) { frames_ = frames; }
  // Every input channel i holds value + i, every output sentinel.
  void Fill(float value, float sentinel);

  std::vector<std::vector<float>> inputBuffers;
  std::vector<std::vector<float>> outputBuffers;
  std::vector<float*> inputs;
  std::vector<float*> outputs;
  MIDIInputNode midiIn;
  MIDIOutputNode midiOut;
  alignas(8) uint8_t privateData[aax::kPrivateDataSize] = {};
  aax::ContextRecord record{};

 private:
  int32_t frames_;
  int32_t sideChain_ = 0;
  int32_t inputCount_;
};

// A chunk record with room for capacity data bytes; the host's header bytes after the capacity hold
// a pattern.
class AaxTestChunk {
 public:
  explicit AaxTestChunk(int32_t capacity, uint8_t pattern = 0xA5);
  aax::ChunkRecord* Record() { return reinterpret_cast<aax::ChunkRecord*>(bytes_.data()); }
  // The data bytes the size field announces.
  std::vector<uint8_t> Data() const;
  // Whether the host's bytes 4 to 55 are as they were built.
  bool HeaderIntact() const;
  std::vector<uint8_t>& Bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  std::vector<uint8_t> header_;
};

// Links the transport to an instance of the host, beside the host's other services.
void LinkTransport(AaxTestHost& host, AaxTestInstance& instance, aax::Transport& transport);

}  // namespace aax_test
