/*
 * Supplies what an instance meets while it processes a block or saves its state: a transport with
 * preset answers, MIDI nodes, a context record and a chunk buffer. AaxTestContext owns the channel
 * buffers, nodes and counts, and its record points into them, so the context must outlive any
 * processing of that record. Attach has the effect write the private data block that the record
 * refers to, and LinkTransport gives an instance its transport. The transport and the MIDI nodes
 * can be told to throw, which lets a test break a block at a chosen point.
 */
#include "AaxTestHostProcess.h"

#include <algorithm>
#include <cstring>

namespace aax_test {

void ScriptedTransport::Check(Query query) const {
  // Each getter calls this before it writes its outputs, so a failing query leaves the caller's
  // variables untouched while earlier queries have already delivered. The default None matches no
  // getter.
  if (failAt == query) throw std::runtime_error("the transport fails in a foreign way");
}

aax::Result ScriptedTransport::GetSampleLocation(int64_t* samples) {
  Check(Query::SampleLocation);
  // On any other result *samples is left unwritten, so the caller sees whatever it held before.
  if (sampleLocationResult == aax::kSuccess) *samples = sampleLocation;
  return sampleLocationResult;
}

aax::Result ScriptedTransport::GetTempo(double* beatsPerMinute) {
  Check(Query::Tempo);
  *beatsPerMinute = tempo;
  return aax::kSuccess;
}

aax::Result ScriptedTransport::GetTickPosition(int64_t* value) {
  Check(Query::Ticks);
  *value = ticks;
  return aax::kSuccess;
}

aax::Result ScriptedTransport::GetTimeSignature(int32_t* top, int32_t* bottom) {
  Check(Query::Meter);
  *top = numerator;
  *bottom = denominator;
  return aax::kSuccess;
}

aax::Result ScriptedTransport::GetLoop(bool* looping, int64_t* startTicks, int64_t* endTicks) {
  Check(Query::Loop);
  *looping = loop;
  *startTicks = loopStart;
  *endTicks = loopEnd;
  return aax::kSuccess;
}

aax::Result ScriptedTransport::IsPlaying(bool* value) {
  Check(Query::Playing);
  *value = playing;
  return aax::kSuccess;
}

aax::MIDIBuffer* MIDIInputNode::GetNodeBuffer() {
  if (failing) throw std::runtime_error("the MIDI input fails in a foreign way");
  // Count and pointer are refreshed on each call, because adding packets can change the count and
  // move the storage. A buffer obtained earlier is out of date after Add until the next call.
  buffer_.packetCount = static_cast<uint32_t>(packets.size());
  buffer_.packets = packets.data();
  return &buffer_;
}

aax::Result MIDIInputNode::PostMIDIPacket(const aax::AAXMidiPacket& packet) {
  (void)packet;
  return aax::kErrorNullObject;
}

void MIDIInputNode::Add(uint32_t offset, uint8_t status, uint8_t data1, uint8_t data2) {
  aax::AAXMidiPacket packet{};
  packet.offset = offset;
  // The length is 3 whatever the status byte. Packets stay in the order added; they are not sorted
  // by offset.
  packet.length = 3;
  packet.bytes[0] = status;
  packet.bytes[1] = data1;
  packet.bytes[2] = data2;
  packets.push_back(packet);
}

aax::Result MIDIOutputNode::PostMIDIPacket(const aax::AAXMidiPacket& packet) {
  // A negative failAfter switches this off. With 2, two packets are stored and the third post
  // throws before storing, so posted stays at 2.
  if (failAfter >= 0 && static_cast<int32_t>(posted.size()) >= failAfter) {
    throw std::runtime_error("the MIDI output fails in a foreign way");
  }
  posted.push_back(packet);
  return aax::kSuccess;
}

AaxTestContext::AaxTestContext(int32_t inputCount, int32_t outputCount, int32_t maxFrames)
    : frames_(maxFrames), inputCount_(inputCount) {
  // Each channel has at least one sample, even for maxFrames 0, but frames_ keeps the number as
  // passed.
  const auto frames = static_cast<size_t>(std::max(maxFrames, 1));
  inputBuffers.assign(static_cast<size_t>(std::max(inputCount, 0)), std::vector<float>(frames, 0.0f));
  outputBuffers.assign(static_cast<size_t>(std::max(outputCount, 0)), std::vector<float>(frames, 0.0f));
  // Pointers are taken once all channels exist. Resizing a channel or the list of buffers
  // afterwards would leave them dangling.
  for (auto& buffer : inputBuffers) inputs.push_back(buffer.data());
  for (auto& buffer : outputBuffers) outputs.push_back(buffer.data());
  record.fields[aax::kFieldAudioInputs] = inputs.empty() ? nullptr : inputs.data();
  record.fields[aax::kFieldAudioOutputs] = outputs.data();
  // The record holds the address, not the value, so SetFrames takes effect without touching the
  // record. Such pointers into the object are also why it can't be copied.
  record.fields[aax::kFieldBufferLength] = &frames_;
  record.fields[aax::kFieldMIDIInput] = &midiIn;
  record.fields[aax::kFieldMIDIOutput] = &midiOut;
  record.fields[aax::kFieldPrivateData] = privateData;
  record.fields[aax::kFieldInputCount] = &inputCount_;
}

void AaxTestContext::Attach(aax::AAX_CEffectParameters& effect) {
  effect.ResetFieldData(aax::kFieldPrivateData, privateData, sizeof(privateData));
}

void AaxTestContext::SetSideChain(int32_t index) {
  sideChain_ = index;
  record.fields[aax::kFieldSideChain] = &sideChain_;
}

// With value 1 and three inputs the channels hold 1, 2 and 3, so mixed-up channels show. The full
// maxFrames are filled whatever SetFrames says, so a sentinel past the block's end reveals a write
// beyond it.
void AaxTestContext::Fill(float value, float sentinel) {
  for (size_t i = 0; i < inputBuffers.size(); ++i) {
    std::fill(inputBuffers[i].begin(), inputBuffers[i].end(), value + static_cast<float>(i));
  }
  for (auto& buffer : outputBuffers) std::fill(buffer.begin(), buffer.end(), sentinel);
}

AaxTestChunk::AaxTestChunk(int32_t capacity, uint8_t pattern)
    : bytes_(static_cast<size_t>(aax::ChunkRecord::kDataOffset + std::max(capacity, 0)), 0) {
  std::fill(bytes_.begin() + 8, bytes_.begin() + aax::ChunkRecord::kDataOffset, pattern);
  Record()->size = 0;
  Record()->capacity = capacity;
  // The snapshot starts at byte 4: it covers the capacity and the pattern but leaves out the size,
  // which a writer is expected to change. A negative capacity gives no data bytes but is stored as
  // it is.
  header_.assign(bytes_.begin() + 4, bytes_.begin() + aax::ChunkRecord::kDataOffset);
}

std::vector<uint8_t> AaxTestChunk::Data() const {
  const auto* record = reinterpret_cast<const aax::ChunkRecord*>(bytes_.data());
  // The announced size is clamped to the bytes really there: with capacity 16, a size of 100
  // yields 16 bytes and -1 yields none.
  const int32_t size = std::clamp(record->size, 0, static_cast<int32_t>(bytes_.size()) - aax::ChunkRecord::kDataOffset);
  return std::vector<uint8_t>(record->Data(), record->Data() + size);
}

bool AaxTestChunk::HeaderIntact() const {
  return std::equal(header_.begin(), header_.end(), bytes_.begin() + 4);
}

void LinkTransport(AaxTestHost& host, AaxTestInstance& instance, aax::Transport& transport) {
  // The link is rebuilt so that controller and automation stay attached. host.transport is not
  // changed, so instances made later don't get this transport, which must outlive its use by the
  // effect.
  aax::HostLink link = host.Link(instance);
  link.transport = &transport;
  instance.effect->AttachHost(link);
}

}  // namespace aax_test
