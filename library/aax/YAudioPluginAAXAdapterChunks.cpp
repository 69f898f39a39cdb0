// The host's chunk list: the library's chunks first, then "Vorn" with the plug-in's whole state. The
// state stream carries one serialisation from a size query to the chunk read that follows it, so
// the host gets exactly the bytes it made room for.
#include <climits>
#include <cstring>

#include "aax/YAudioPluginAAXAdapter.h"
#include "core/containers/YBuffer.h"
#include "core/system/YException.h"

namespace {

// Empties the state stream on every way out of a chunk read, failures included: a stale state
// would otherwise reach the host at its next read instead of a fresh one.
class StreamClearer {
 public:
  explicit StreamClearer(YMemoryStream& stream) noexcept : stream_(stream) {}
  ~StreamClearer() { stream_.Clear(); }
  StreamClearer(const StreamClearer&) = delete;
  StreamClearer& operator=(const StreamClearer&) = delete;

 private:
  YMemoryStream& stream_;
};

}  // namespace

void YAudioPluginAAXAdapter::WriteChunkState(YStream& output) { SaveStateForHost(output); }

aax::Result YAudioPluginAAXAdapter::GetNumberOfChunks(int32_t* count) {
  if (count == nullptr) return aax::kErrorNullObject;
  *count = baseChunkCount_ + 1;
  return aax::kSuccess;
}

aax::Result YAudioPluginAAXAdapter::GetChunkIDFromIndex(int32_t index, uint32_t* id) {
  // Our index is tested first: the library answers every index but its own with -20006.
  if (index == baseChunkCount_) {
    if (id == nullptr) return aax::kErrorNullObject;
    *id = kStateChunkId;
    return aax::kSuccess;
  }
  return AAX_CEffectParameters::GetChunkIDFromIndex(index, id);
}

aax::Result YAudioPluginAAXAdapter::GetChunkSize(uint32_t id, int32_t* size) {
  if (id != kStateChunkId) return AAX_CEffectParameters::GetChunkSize(id, size);
  aax::Result result = aax::kErrorNullObject;
  YGuarded("YAudioPluginAAXAdapter::GetChunkSize", [&] {
    if (size == nullptr) throw YException(YString("The host gave no place for the chunk size."));
    // Every size query serialises afresh: the state may have changed since the last one.
    stateStream_.Clear();
    WriteChunkState(stateStream_);
    const int64_t length = stateStream_.Size();
    if (length > INT32_MAX) throw YException(YString("The plug-in state is too large for the host."));
    *size = static_cast<int32_t>(length);
    result = aax::kSuccess;
  });
  if (result != aax::kSuccess) stateStream_.Clear();
  return result;
}

aax::Result YAudioPluginAAXAdapter::GetChunk(uint32_t id, aax::ChunkRecord* chunk) {
  if (id != kStateChunkId) return AAX_CEffectParameters::GetChunk(id, chunk);
  aax::Result result = aax::kErrorNullObject;
  const StreamClearer clearer(stateStream_);
  YGuarded("YAudioPluginAAXAdapter::YAudioPluginAAXAdapter", [&] {
    if (chunk == nullptr) throw YException(YString("The host gave no chunk record."));
    // A read without a size query before it serialises the state itself.
    if (stateStream_.Size() == 0) WriteChunkState(stateStream_);
    const int64_t length = stateStream_.Size();
    if (length > INT32_MAX) throw YException(YString("The plug-in state is too large for the host."));
    // The host made room for capacity bytes; writing more would overrun its record.
    if (chunk->capacity < 0 || length > chunk->capacity) {
      result = aax::kErrorIncorrectChunkSize;
      return;
    }
    stateStream_.Seek(0, kSeekStart);
    const int64_t read = length > 0 ? stateStream_.Read(chunk->Data(), length) : 0;
    if (read != length) throw YException(YString("The plug-in state could not be read back."));
    chunk->size = static_cast<int32_t>(length);
    result = aax::kSuccess;
  });
  return result;
}

aax::Result YAudioPluginAAXAdapter::SetChunk(uint32_t id, const aax::ChunkRecord* chunk) {
  if (id != kStateChunkId) return AAX_CEffectParameters::SetChunk(id, chunk);
  // A size the record cannot hold would have the load read past the host's data.
  if (chunk == nullptr || chunk->size < 0 || chunk->size > chunk->capacity) return aax::kErrorIncorrectChunkSize;
  // The load reads the host's bytes in place and keeps nothing of them.
  YBuffer block;
  block.AttachExternal(const_cast<uint8_t*>(chunk->Data()), chunk->size);
  return LoadStateFromHost(block) ? aax::kSuccess : aax::kErrorIncorrectChunkSize;
}
