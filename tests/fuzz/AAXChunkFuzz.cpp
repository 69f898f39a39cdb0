// An AAX host's chunks against any bytes, through the adapter as the host calls it: the library's
// parameter chunk or the adapter's state chunk, in a record of exactly the capacity it announces and
// with a size field that may lie. Nothing may crash, hang or read outside the record; a refused
// chunk leaves the instance as it was (both chunks read the same before and after); every parameter
// keeps a normalised value within 0 .. 1; an accepted state chunk saves one that loads back and
// saves to itself.
//
// Input: one byte (bit 0: the parameter chunk; bit 1: the size field is the next four bytes, as they
// are, instead of the data's size), then the data.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "YFuzzAdapterSupport.h"
#include "aax/AAXInterface.h"
#include "aax/YAudioPluginAAXAdapter.h"

namespace {

YAudioPluginAAXAdapter& ChunkAdapter() {
  static YAudioPluginAAXAdapter* adapter = [] {
    auto* made = new YAudioPluginAAXAdapter(yfuzz::NewTestPlugin(false));
    made->StopInterfaceTick();
    yfuzz::Check(made->EffectInit() == aax::kSuccess);
    return made;
  }();
  return *adapter;
}

// A record whose capacity is exactly its data.
class Record {
 public:
  explicit Record(size_t capacity)
      : bytes_(new uint8_t[aax::ChunkRecord::kDataOffset + capacity]()), capacity_(capacity) {
    Get()->capacity = static_cast<int32_t>(capacity);
  }
  aax::ChunkRecord* Get() { return reinterpret_cast<aax::ChunkRecord*>(bytes_.get()); }
  std::vector<uint8_t> Data() {
    const int32_t size = Get()->size;
    yfuzz::Check(size >= 0 && static_cast<size_t>(size) <= capacity_);
    return std::vector<uint8_t>(Get()->Data(), Get()->Data() + size);
  }

 private:
  std::unique_ptr<uint8_t[]> bytes_;
  size_t capacity_;
};

std::vector<uint8_t> Save(YAudioPluginAAXAdapter& adapter, uint32_t id) {
  int32_t size = -1;
  yfuzz::Check(adapter.GetChunkSize(id, &size) == aax::kSuccess && size >= 0);
  Record record(static_cast<size_t>(size));
  yfuzz::Check(adapter.GetChunk(id, record.Get()) == aax::kSuccess);
  return record.Data();
}

aax::Result Load(YAudioPluginAAXAdapter& adapter, uint32_t id, const std::vector<uint8_t>& data) {
  Record record(data.size());
  record.Get()->size = static_cast<int32_t>(data.size());
  if (!data.empty()) std::memcpy(record.Get()->Data(), data.data(), data.size());
  return adapter.SetChunk(id, record.Get());
}

void CheckValues(YAudioPluginAAXAdapter& adapter) {
  for (int32_t i = 0; i < adapter.Parameters().Count(); ++i) {
    const double value = adapter.Parameters().Get(i).GetNormalizedValue();
    yfuzz::Check(std::isfinite(value) && value >= 0.0 && value <= 1.0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  YAudioPluginAAXAdapter& adapter = ChunkAdapter();
  yfuzz::Input input(data, size);
  const uint8_t control = input.Byte();
  const uint32_t id = (control & 1) != 0 ? aax::kParameterChunkId : YAudioPluginAAXAdapter::kStateChunkId;
  int32_t sizeField = -1;
  const bool lyingSize = (control & 2) != 0;
  if (lyingSize) {
    uint32_t field = 0;
    for (int shift = 0; shift < 32; shift += 8) field |= uint32_t{input.Byte()} << shift;
    sizeField = static_cast<int32_t>(field);
  }
  const std::vector<uint8_t> parametersBefore = Save(adapter, aax::kParameterChunkId);
  const std::vector<uint8_t> stateBefore = Save(adapter, YAudioPluginAAXAdapter::kStateChunkId);

  Record record(input.RestSize());
  record.Get()->size = lyingSize ? sizeField : static_cast<int32_t>(input.RestSize());
  if (input.RestSize() > 0) std::memcpy(record.Get()->Data(), input.Rest(), input.RestSize());
  const aax::Result answer = adapter.SetChunk(id, record.Get());
  CheckValues(adapter);
  if (answer != aax::kSuccess) {
    yfuzz::Check(answer == aax::kErrorIncorrectChunkSize);
    yfuzz::Check(yfuzz::SameBytes(Save(adapter, aax::kParameterChunkId), parametersBefore));
    yfuzz::Check(yfuzz::SameBytes(Save(adapter, YAudioPluginAAXAdapter::kStateChunkId), stateBefore));
    return 0;
  }
  if (id == YAudioPluginAAXAdapter::kStateChunkId) {
    const std::vector<uint8_t> state = Save(adapter, id);
    yfuzz::Check(Load(adapter, id, state) == aax::kSuccess);
    yfuzz::Check(yfuzz::SameBytes(Save(adapter, id), state));
  }
  return 0;
}
