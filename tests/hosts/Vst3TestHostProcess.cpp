/*
 * Builds one block's parameter changes, events and transport context, and answers a plug-in's
 * reads of them through the VST3 interfaces. A test fills the lists first; the plug-in then walks
 * them by index, where a bad index gets kResultFalse or a null queue. Parameter queues are pooled:
 * the first count_ entries of queues_ are in use, the rest wait for reuse after Clear.
 */
#include "hosts/Vst3TestHostProcess.h"

#include <algorithm>

vst3::tresult Vst3ParamValueQueue::getPoint(int32_t index, int32_t& sampleOffset, vst3::ParamValue& value) {
  if (index < 0 || index >= getPointCount()) return vst3::kResultFalse;
  // A scripted failure: the point still counts in getPointCount, but its read fails before either
  // output is written. With three points and failingReads {1}, indexes 0 and 2 answer and 1 does
  // not.
  if (std::find(failingReads.begin(), failingReads.end(), index) != failingReads.end()) return vst3::kResultFalse;
  sampleOffset = points[static_cast<size_t>(index)].offset;
  value = points[static_cast<size_t>(index)].value;
  return vst3::kResultOk;
}

// Appends without sorting or merging, so points read back in call order and two at one offset both
// stay.
vst3::tresult Vst3ParamValueQueue::addPoint(int32_t sampleOffset, vst3::ParamValue value, int32_t& index) {
  index = getPointCount();
  points.push_back(Point{sampleOffset, value});
  return vst3::kResultOk;
}

vst3::IParamValueQueue* Vst3ParameterChanges::getParameterData(int32_t index) {
  return index >= 0 && index < count_ ? &(*queues_[static_cast<size_t>(index)]) : nullptr;
}

vst3::IParamValueQueue* Vst3ParameterChanges::addParameterData(const vst3::ParamID& id, int32_t& index) {
  for (int32_t i = 0; i < count_; ++i) {
    if ((*queues_[static_cast<size_t>(i)]).id == id) {
      index = i;
      return &(*queues_[static_cast<size_t>(i)]);
    }
  }
  // A queue is made only when no pooled one is left: with three stored and count_ back at 0, the
  // next three new ids reuse them. Each sits behind a unique_ptr, so pointers handed out stay
  // valid when queues_ grows.
  if (count_ == static_cast<int32_t>(queues_.size())) queues_.push_back(std::make_unique<Vst3ParamValueQueue>());
  Vst3ParamValueQueue& queue = *queues_[static_cast<size_t>(count_)];
  queue.id = id;
  queue.points.clear();
  queue.points.reserve(64);
  queue.failingReads.clear();
  index = count_++;
  return &queue;
}

// The cast holds because addParameterData returns only Vst3ParamValueQueue objects, never null.
// Asking for an unknown id adds it, so it counts as a changed parameter even without points.
Vst3ParamValueQueue& Vst3ParameterChanges::Queue(vst3::ParamID id) {
  int32_t index = 0;
  return *static_cast<Vst3ParamValueQueue*>(addParameterData(id, index));
}

void Vst3ParameterChanges::Add(vst3::ParamID id, int32_t offset, double value) {
  Queue(id).points.push_back(Vst3ParamValueQueue::Point{offset, value});
}

void Vst3ParameterChanges::Clear() {
  for (int32_t i = 0; i < count_; ++i) {
    (*queues_[static_cast<size_t>(i)]).points.clear();
    (*queues_[static_cast<size_t>(i)]).failingReads.clear();
  }
  count_ = 0;
}

vst3::tresult Vst3EventList::getEvent(int32_t index, vst3::Event& event) {
  if (index < 0 || index >= getEventCount()) return vst3::kResultFalse;
  event = events[static_cast<size_t>(index)];
  return vst3::kResultOk;
}

vst3::tresult Vst3EventList::addEvent(vst3::Event& event) {
  events.push_back(event);
  return vst3::kResultOk;
}

namespace {
vst3::Event Blank(int32_t offset, uint16_t type) {
  vst3::Event event{};
  event.sampleOffset = offset;
  event.type = type;
  return event;
}
}  // namespace

vst3::Event Vst3EventList::NoteOn(int32_t offset, int16_t channel, int16_t pitch, float velocity) {
  vst3::Event event = Blank(offset, vst3::kNoteOnEvent);
  event.noteOn.channel = channel;
  event.noteOn.pitch = pitch;
  event.noteOn.velocity = velocity;
  // No note id: the note is identified by channel and pitch alone.
  event.noteOn.noteId = -1;
  return event;
}

vst3::Event Vst3EventList::NoteOff(int32_t offset, int16_t channel, int16_t pitch, float velocity) {
  vst3::Event event = Blank(offset, vst3::kNoteOffEvent);
  event.noteOff.channel = channel;
  event.noteOff.pitch = pitch;
  event.noteOff.velocity = velocity;
  event.noteOff.noteId = -1;
  return event;
}

vst3::Event Vst3EventList::PolyPressure(int32_t offset, int16_t channel, int16_t pitch, float pressure) {
  vst3::Event event = Blank(offset, vst3::kPolyPressureEvent);
  event.polyPressure.channel = channel;
  event.polyPressure.pitch = pitch;
  event.polyPressure.pressure = pressure;
  event.polyPressure.noteId = -1;
  return event;
}

vst3::Event Vst3EventList::Data(int32_t offset, const uint8_t* bytes, uint32_t size) {
  vst3::Event event = Blank(offset, vst3::kDataEvent);
  event.data.size = size;
  event.data.type = 0;
  event.data.bytes = bytes;
  return event;
}

// A bit set in state fills in no matching field; a test that announces a value must also write it
// into the returned context.
vst3::ProcessContext Vst3Context(uint32_t state) {
  vst3::ProcessContext context{};
  context.state = state;
  context.sampleRate = 48000.0;
  return context;
}
