// What the VST3 state targets share: a host's stream that hands the bytes over in pieces of any
// size, optionally failing after its first piece as a broken host stream does, and keeps what the
// plug-in writes; the component's state saved whole, and a state loaded through either view.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "YFuzzSupport.h"
#include "vst3/VST3Interface.h"
#include "vst3/YAudioPluginVST3Adapter.h"

namespace yfuzz {

class PieceStream final : public vst3::IBStream {
 public:
  PieceStream(const uint8_t* data, size_t size, int32_t piece, bool failAfterFirst)
      : data_(data), size_(static_cast<int64_t>(size)), piece_(piece), failAfterFirst_(failAfterFirst) {}
  vst3::tresult queryInterface(const vst3::TUID, void** object) override {
    *object = nullptr;
    return vst3::kNoInterface;
  }
  uint32_t addRef() override { return 1; }
  uint32_t release() override { return 1; }
  vst3::tresult read(void* buffer, int32_t numBytes, int32_t* numBytesRead) override {
    if (failAfterFirst_ && position_ > 0) return vst3::kResultFalse;
    const int64_t n = std::min<int64_t>({size_ - position_, std::max(numBytes, 0), piece_});
    if (n > 0) std::memcpy(buffer, data_ + position_, static_cast<size_t>(n));
    position_ += n;
    if (numBytesRead != nullptr) *numBytesRead = static_cast<int32_t>(n);
    return vst3::kResultOk;
  }
  vst3::tresult write(void* buffer, int32_t numBytes, int32_t* numBytesWritten) override {
    if (numBytes < 0 || (numBytes > 0 && buffer == nullptr)) return vst3::kInvalidArgument;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    written.insert(written.end(), bytes, bytes + numBytes);
    if (numBytesWritten != nullptr) *numBytesWritten = numBytes;
    return vst3::kResultOk;
  }
  vst3::tresult seek(int64_t, int32_t, int64_t*) override { return vst3::kResultFalse; }
  vst3::tresult tell(int64_t* pos) override {
    if (pos != nullptr) *pos = position_;
    return vst3::kResultOk;
  }

  std::vector<uint8_t> written;

 private:
  const uint8_t* data_;
  int64_t size_;
  int64_t position_ = 0;
  int32_t piece_;
  bool failAfterFirst_;
};

// The component's state, written in one piece.
inline std::vector<uint8_t> SaveState(YAudioPluginVST3Adapter* adapter) {
  PieceStream stream(nullptr, 0, 1, false);
  Check(static_cast<vst3::IComponent*>(adapter)->getState(&stream) == vst3::kResultOk);
  return stream.written;
}

// The stream's state through the controller's setState or the component's.
inline vst3::tresult LoadState(YAudioPluginVST3Adapter* adapter, bool controller, PieceStream& stream) {
  if (controller) return static_cast<vst3::IEditController*>(adapter)->setState(&stream);
  return static_cast<vst3::IComponent*>(adapter)->setState(&stream);
}

}  // namespace yfuzz
