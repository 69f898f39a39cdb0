// The YAF reader against any input: success or a YException, every counted channel allocated. No
// header is skipped: the reader allocates nothing for samples the input does not hold.
#include <cstddef>
#include <cstdint>

#include "YFuzzSupport.h"
#include "YAudioFileFuzzSupport.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "model/audiofile/YSampleBuffer.h"
#include "model/audiofile/YYAFFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  yfuzz::ExactCopy copy(data, size);
  YMemoryStream stream;
  stream.AttachMemory(copy.Data(), static_cast<int64_t>(size));
  YSampleBuffer buffer;
  try {
    LoadYAF(buffer, stream);
  } catch (const YException&) {
  }
  yfuzz::CheckBuffer(buffer);
  return 0;
}
