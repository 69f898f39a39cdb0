// What a VST3 host hands to process besides audio: parameter-change queues, event lists and the
// transport context. The objects count references without ever deleting themselves and reserve
// their storage up front, so a block built from them allocates nothing in the plug-in's sight.
//
//   Vst3ParameterChanges changes;
//   changes.Add(7, 0, 0.5);                    // id 7: offset 0, value 0.5
//   Vst3EventList events;
//   events.Add(Vst3EventList::NoteOn(0, 0, 60, 0.8f));
//   vst3::ProcessData& data = host.Block(256);
//   data.inputParameterChanges = &changes;
//   data.inputEvents = &events;
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "hosts/Vst3TestHost.h"
#include "vst3/VST3Interface.h"

// One parameter's points of a block.
class Vst3ParamValueQueue : public Vst3TestHost::Counted<vst3::IParamValueQueue> {
 public:
  struct Point {
    int32_t offset;
    double value;
  };
  vst3::ParamID getParameterId() override { return id; }
  int32_t getPointCount() override { return static_cast<int32_t>(points.size()); }
  // Points listed in failingReads answer 1.
  vst3::tresult getPoint(int32_t index, int32_t& sampleOffset, vst3::ParamValue& value) override;
  vst3::tresult addPoint(int32_t sampleOffset, vst3::ParamValue value, int32_t& index) override;

  vst3::ParamID id = 0;
  std::vector<Point> points;
  std::vector<int32_t> failingReads;
};

class Vst3ParameterChanges : public Vst3TestHost::Counted<vst3::IParameterChanges> {
 public:
  static constexpr int32_t kReservedQueues = 64;
  Vst3ParameterChanges() { queues_.reserve(kReservedQueues); }
  int32_t getParameterCount() override { return count_; }
  vst3::IParamValueQueue* getParameterData(int32_t index) override;
  vst3::IParamValueQueue* addParameterData(const vst3::ParamID& id, int32_t& index) override;

  // A point for id, in the queue of that id (made on first use).
  void Add(vst3::ParamID id, int32_t offset, double value);
  Vst3ParamValueQueue& Queue(vst3::ParamID id);
  // Every queue emptied; their storage stays for the next block.
  void Clear();

 private:
  std::vector<std::unique_ptr<Vst3ParamValueQueue>> queues_;
  int32_t count_ = 0;
};

class Vst3EventList : public Vst3TestHost::Counted<vst3::IEventList> {
 public:
  static constexpr int32_t kReservedEvents = 4096;
  Vst3EventList() { events.reserve(kReservedEvents); }
  int32_t getEventCount() override { return static_cast<int32_t>(events.size()); }
  vst3::tresult getEvent(int32_t index, vst3::Event& event) override;
  vst3::tresult addEvent(vst3::Event& event) override;

  void Add(const vst3::Event& event) { events.push_back(event); }
  static vst3::Event NoteOn(int32_t offset, int16_t channel, int16_t pitch, float velocity);
  static vst3::Event NoteOff(int32_t offset, int16_t channel, int16_t pitch, float velocity);
  static vst3::Event PolyPressure(int32_t offset, int16_t channel, int16_t pitch, float pressure);
  // bytes must outlive the list's use.
  static vst3::Event Data(int32_t offset, const uint8_t* bytes, uint32_t size);

  std::vector<vst3::Event> events;
};

// A transport context with the state bits given and nothing else valid.
vst3::ProcessContext Vst3Context(uint32_t state);
