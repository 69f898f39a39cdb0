// The MP3 reader against any input: damaged frames are skipped, so any bytes either load with every
// counted channel allocated and every sample within -1 .. 1, or throw a YException that leaves the
// buffer exactly as it was. Built only with CORVANE_WITH_MP3.
#include <cstddef>
#include <cstdint>

#include "YFuzzSupport.h"
#include "YAudioFileFuzzSupport.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "model/audiofile/YMP3File.h"
#include "model/audiofile/YSampleBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  yfuzz::ExactCopy copy(data, size);
  YMemoryStream stream;
  stream.AttachMemory(copy.Data(), static_cast<int64_t>(size));
  YSampleBuffer buffer;
  buffer.Setup(1, 44100.0, 3, YClearSamples::Yes);
  buffer.Channel(0)[1] = 0.5f;
  bool loaded = true;
  try {
    LoadMP3(buffer, stream);
  } catch (const YException&) {
    loaded = false;
    yfuzz::Check(buffer.ChannelCount() == 1 && buffer.Length() == 3 && buffer.SampleRate() == 44100.0);
    yfuzz::Check(buffer.Channel(0)[0] == 0.0f && buffer.Channel(0)[1] == 0.5f && buffer.Channel(0)[2] == 0.0f);
  }
  yfuzz::CheckBuffer(buffer);
  if (loaded) {
    for (int32_t c = 0; c < buffer.ChannelCount(); ++c) {
      for (int32_t i = 0; i < buffer.Length(); ++i) {
        const float x = buffer.Channel(c)[i];
        yfuzz::Check(x >= -1.0f && x <= 1.0f);
      }
    }
  }
  return 0;
}
