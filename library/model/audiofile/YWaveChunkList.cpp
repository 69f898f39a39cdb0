#include "model/audiofile/YWaveChunkList.h"

#include "core/containers/YRecordPool.h"

YWaveChunkList::~YWaveChunkList() {
  for (YBuffer* chunk : chunks_) YBufferPool::Delete(chunk);
}

void YWaveChunkList::Add(YBuffer* chunk) {
  try {
    chunks_.push_back(chunk);
  } catch (...) {
    YBufferPool::Delete(chunk);
    throw;
  }
}
