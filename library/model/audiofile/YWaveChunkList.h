// YWaveChunkList: the custom RIFF chunks that came with a WAV file, kept so that they can be
// written back. Each chunk is a YBuffer record of the shared buffer pool (YBufferPool::New); the
// list owns its records and gives them back to the pool when it is destroyed. One thread at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "core/containers/YBuffer.h"

class YWaveChunkList {
 public:
  YWaveChunkList() = default;
  YWaveChunkList(const YWaveChunkList&) = delete;
  YWaveChunkList& operator=(const YWaveChunkList&) = delete;
  ~YWaveChunkList();

  // Takes over a record made by YBufferPool::New (also when the append throws std::bad_alloc).
  void Add(YBuffer* chunk);
  int32_t Count() const noexcept { return static_cast<int32_t>(chunks_.size()); }
  YBuffer& operator[](int32_t index) const noexcept { return *chunks_[static_cast<size_t>(index)]; }

 private:
  std::vector<YBuffer*> chunks_;
};
