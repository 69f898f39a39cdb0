// The WAV reader's two passes against any input: LoadWAV ends in success or a YException and
// leaves every counted channel allocated; the custom-chunk pass over the same bytes ends the same
// way with records of at most the chunk limit.
#include <cstddef>
#include <cstdint>

#include "YFuzzSupport.h"
#include "YAudioFileFuzzSupport.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "model/audiofile/YSampleBuffer.h"
#include "model/audiofile/YWaveChunkList.h"
#include "model/audiofile/YWaveReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  yfuzz::ExactCopy copy(data, size);
  YMemoryStream stream;
  stream.AttachMemory(copy.Data(), static_cast<int64_t>(size));
  YSampleBuffer buffer;
  try {
    LoadWAV(buffer, stream);
  } catch (const YException&) {
  }
  yfuzz::CheckBuffer(buffer);
  stream.Seek(0, kSeekStart);
  YWaveChunkList list;
  try {
    list.Read(stream);
  } catch (const YException&) {
  }
  for (int32_t i = 0; i < list.Count(); ++i) {
    yfuzz::Check(list[i].Size() >= 8 && list[i].Size() <= YWaveChunkList::kMaxChunkSize + 8);
  }
  return 0;
}
