// The FLAC reader against any input: success with every counted channel allocated, or a YException
// that leaves the buffer exactly as it was (loading is all-or-nothing). The first byte picks a frame
// limit, so the early stop after the limit's block is reached too; the decode limits are lowered so
// a few bytes of constant subframes measure the reader, not the machine.
#include <cstddef>
#include <cstdint>

#include "YFuzzSupport.h"
#include "YAudioFileFuzzSupport.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "model/audiofile/YFLACFile.h"
#include "model/audiofile/YSampleBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  yfuzz::Input input(data, size);
  const uint8_t control = input.Byte();
  const int32_t frameLimit = (control & 0x80) != 0 ? (control & 0x7F) * 64 + 1 : INT32_MAX;
  yfuzz::ExactCopy copy(input.Rest(), input.RestSize());
  YMemoryStream stream;
  stream.AttachMemory(copy.Data(), static_cast<int64_t>(copy.Size()));
  YFLACDecodeLimits limits;
  limits.maxFrames = 1 << 22;
  limits.maxCollectedBytes = int64_t{1} << 26;
  // A buffer that already holds something, so a failed load can be seen to leave it alone.
  YSampleBuffer buffer;
  buffer.Setup(1, 44100.0, 3, YClearSamples::Yes);
  buffer.Channel(0)[1] = 0.5f;
  try {
    LoadFLAC(buffer, stream, frameLimit, limits);
  } catch (const YException&) {
    yfuzz::Check(buffer.ChannelCount() == 1 && buffer.Length() == 3 && buffer.SampleRate() == 44100.0);
    yfuzz::Check(buffer.Channel(0)[0] == 0.0f && buffer.Channel(0)[1] == 0.5f && buffer.Channel(0)[2] == 0.0f);
  }
  yfuzz::CheckBuffer(buffer);
  return 0;
}
