#include <cstdint>

#include "core/containers/YBuffer.h"
#include "core/system/YException.h"
#include "vst2/YAudioPluginVSTAdapter.h"

int32_t YAudioPluginVSTAdapter::getChunk(void** data, bool isPreset) {
  (void)isPreset;  // program and bank chunks are the same
  if (data == nullptr) return 0;
  *data = nullptr;
  int32_t size = 0;
  YGuarded("YAudioPluginVSTAdapter::getChunk", [&] {
    // The host's pointer from the last request dies here: the stream is reused.
    chunkStream_.Clear();
    SaveStateForHost(chunkStream_);
    const int64_t length = chunkStream_.Size();
    if (length <= 0 || length > INT32_MAX) return;
    *data = chunkStream_.GetData();
    size = static_cast<int32_t>(length);
  });
  return size;
}

int32_t YAudioPluginVSTAdapter::setChunk(void* data, int32_t size, bool isPreset) {
  (void)isPreset;
  if (data == nullptr || size <= 0) return 0;
  int32_t answer = 0;
  YGuarded("YAudioPluginVSTAdapter::setChunk", [&] {
    YBuffer block;
    block.AttachExternal(data, size);
    answer = LoadStateFromHost(block) ? 1 : 0;
  });
  return answer;
}
