// What a VST3 host hands process() besides the audio: event lists (notes, poly pressure, data events
// of any size and type, unknown types, any bus and offset) and parameter queues (any id, points at
// any offset with any value bits, not a number and infinities included). Nothing may crash, hang or
// read outside an event's bytes; every output sample stays finite and every host parameter keeps a
// normalised value within 0 .. 1.
//
// Input: one byte for the block length (1 to 256 frames), one for the event count (0 to 31), then
// per event twelve bytes (the type, the bus, the offset as four bytes, the channel, the pitch, the
// velocity and a data size, then two spare), then parameter points to the end, thirteen bytes each:
// the id selector (0 and 1 the plug-in's rows, 2 the bypass, 3 any id taken from the next bytes), the
// offset (four bytes) and the value's eight bytes. Data events point into the rest of the input.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "YFuzzAdapterSupport.h"
#include "plugin/core/YAudioPlugin.h"
#include "vst3/VST3Interface.h"
#include "vst3/YAudioPluginVST3Adapter.h"

namespace {

constexpr int32_t kMaxFrames = 256;

template <class Interface>
class Uncounted : public Interface {
 public:
  vst3::tresult queryInterface(const vst3::TUID, void** object) override {
    *object = nullptr;
    return vst3::kNoInterface;
  }
  uint32_t addRef() override { return 1; }
  uint32_t release() override { return 1; }
};

class Events final : public Uncounted<vst3::IEventList> {
 public:
  int32_t getEventCount() override { return static_cast<int32_t>(list.size()); }
  vst3::tresult getEvent(int32_t index, vst3::Event& event) override {
    if (index < 0 || index >= getEventCount()) return vst3::kInvalidArgument;
    event = list[static_cast<size_t>(index)];
    return vst3::kResultOk;
  }
  vst3::tresult addEvent(vst3::Event&) override { return vst3::kResultFalse; }
  std::vector<vst3::Event> list;
};

class Queue final : public Uncounted<vst3::IParamValueQueue> {
 public:
  explicit Queue(vst3::ParamID id) : id_(id) {}
  vst3::ParamID getParameterId() override { return id_; }
  int32_t getPointCount() override { return static_cast<int32_t>(points.size()); }
  vst3::tresult getPoint(int32_t index, int32_t& offset, vst3::ParamValue& value) override {
    if (index < 0 || index >= getPointCount()) return vst3::kInvalidArgument;
    offset = points[static_cast<size_t>(index)].first;
    value = points[static_cast<size_t>(index)].second;
    return vst3::kResultOk;
  }
  vst3::tresult addPoint(int32_t, vst3::ParamValue, int32_t&) override { return vst3::kResultFalse; }
  std::vector<std::pair<int32_t, double>> points;

 private:
  vst3::ParamID id_;
};

class Changes final : public Uncounted<vst3::IParameterChanges> {
 public:
  int32_t getParameterCount() override { return static_cast<int32_t>(queues.size()); }
  vst3::IParamValueQueue* getParameterData(int32_t index) override {
    return index >= 0 && index < getParameterCount() ? queues[static_cast<size_t>(index)].get() : nullptr;
  }
  vst3::IParamValueQueue* addParameterData(const vst3::ParamID&, int32_t&) override { return nullptr; }
  Queue& For(vst3::ParamID id) {
    for (auto& queue : queues) {
      if (queue->getParameterId() == id) return *queue;
    }
    queues.push_back(std::make_unique<Queue>(id));
    return *queues.back();
  }
  std::vector<std::unique_ptr<Queue>> queues;
};

YAudioPluginVST3Adapter* ProcessAdapter() {
  static YAudioPluginVST3Adapter* adapter = [] {
    auto* made = new YAudioPluginVST3Adapter(yfuzz::NewTestPlugin(true));
    made->StopInterfaceTick();
    auto* component = static_cast<vst3::IComponent*>(made);
    component->initialize(nullptr);
    vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, kMaxFrames, 48000.0};
    made->setupProcessing(setup);
    component->setActive(1);
    made->setProcessing(1);
    return made;
  }();
  return adapter;
}

int32_t Int32At(const uint8_t* bytes) {
  return static_cast<int32_t>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (uint32_t{bytes[3]} << 24));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  YAudioPluginVST3Adapter* adapter = ProcessAdapter();
  yfuzz::ExactCopy copy(data, size);
  yfuzz::Input input(copy.Data(), copy.Size());
  const int32_t frames = 1 + input.Byte() % kMaxFrames;
  const int32_t eventCount = input.Byte() % 32;
  Events events;
  for (int32_t i = 0; i < eventCount && input.RestSize() >= 12; ++i) {
    const uint8_t* record = nullptr;
    input.Take(12, &record);
    vst3::Event event;
    std::memset(&event, 0, sizeof(event));
    event.type = static_cast<uint16_t>(record[0] % 6);
    event.busIndex = static_cast<int8_t>(record[1]);
    event.sampleOffset = Int32At(record + 2);
    const auto channel = static_cast<int16_t>(static_cast<int8_t>(record[6]));
    const auto pitch = static_cast<int16_t>(static_cast<int8_t>(record[7]));
    const float velocity = static_cast<float>(record[8]) / 100.0f;
    switch (event.type) {
      case vst3::kNoteOnEvent:
        event.noteOn = vst3::NoteOnEvent{channel, pitch, 0.0f, velocity, 0, -1};
        break;
      case vst3::kNoteOffEvent:
        event.noteOff = vst3::NoteOffEvent{channel, pitch, velocity, -1, 0.0f};
        break;
      case vst3::kPolyPressureEvent:
        event.polyPressure = vst3::PolyPressureEvent{channel, pitch, velocity, -1};
        break;
      case vst3::kDataEvent: {
        // Bytes of the input itself: the exact copy ends where the input does.
        const uint32_t wanted = record[9];
        const auto available = static_cast<uint32_t>(input.RestSize());
        event.data = vst3::DataEvent{wanted < available ? wanted : available, record[10], input.Rest()};
        break;
      }
      default:
        break;
    }
    events.list.push_back(event);
  }
  Changes changes;
  while (input.RestSize() >= 13 && changes.queues.size() < 8) {
    const uint8_t* record = nullptr;
    input.Take(13, &record);
    static constexpr vst3::ParamID kKnown[] = {0, 1, YAudioPluginVST3Adapter::kBypassId};
    const uint8_t selector = record[0] % 4;
    const vst3::ParamID id = selector < 3 ? kKnown[selector] : static_cast<vst3::ParamID>(Int32At(record + 5));
    double value = 0.0;
    std::memcpy(&value, record + 5, sizeof(value));
    changes.For(id).points.emplace_back(Int32At(record + 1), value);
  }

  static float in[2][kMaxFrames];
  static float out[2][kMaxFrames];
  for (int32_t i = 0; i < frames; ++i) in[0][i] = in[1][i] = 0.25f * std::sin(0.05f * static_cast<float>(i));
  float* inputs[2] = {in[0], in[1]};
  float* outputs[2] = {out[0], out[1]};
  vst3::AudioBusBuffers inputBus{};
  inputBus.numChannels = 2;
  inputBus.channelBuffers32 = inputs;
  vst3::AudioBusBuffers outputBus{};
  outputBus.numChannels = 2;
  outputBus.channelBuffers32 = outputs;
  vst3::ProcessData block{};
  block.processMode = vst3::kRealtime;
  block.symbolicSampleSize = vst3::kSample32;
  block.numSamples = frames;
  block.numInputs = 1;
  block.numOutputs = 1;
  block.inputs = &inputBus;
  block.outputs = &outputBus;
  block.inputParameterChanges = &changes;
  block.inputEvents = &events;
  adapter->process(block);
  for (int32_t c = 0; c < 2; ++c) {
    for (int32_t i = 0; i < frames; ++i) yfuzz::Check(std::isfinite(out[c][i]));
  }
  YAudioPlugin* plugin = adapter->GetPlugin();
  for (int32_t row = 0; row < plugin->GetHostParameterCount(); ++row) {
    const double value = plugin->GetHostParameter(row)->GetNormalized();
    yfuzz::Check(std::isfinite(value) && value >= 0.0 && value <= 1.0);
  }
  return 0;
}
