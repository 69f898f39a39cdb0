#include "model/audiofile/YMP3File.h"

#include <algorithm>

#include "core/system/YException.h"
#include "core/text/YFormat.h"
#include "model/audiofile/YSampleBuffer.h"

#if CORVANE_WITH_MP3
#include <mad.h>

#include <exception>

#include "core/streams/YMemoryStream.h"
#include "core/streams/YStream.h"
#include "dsp/memory/YAlignedArray.h"
#endif

float ConvertMP3Sample(int32_t fixed) noexcept {
  constexpr double kFixedScale = 1.0 / 268435456.0;  // 2^-28: libmad's 28 fraction bits
  return static_cast<float>(std::clamp(static_cast<double>(fixed) * kFixedScale, -1.0, 1.0));
}

#if CORVANE_WITH_MP3

namespace {

// A buffer's channel holds at most this many samples through the arrays' growth policy.
constexpr int64_t kMaxFrames = int64_t{1} << 30;

struct YMP3DecodeClient {
  const unsigned char* input = nullptr;
  unsigned long inputLength = 0;  // 0 once handed to libmad
  unsigned int sampleRate = 0;
  int32_t channelCount = 0;
  int32_t decodedFrames = 0;  // MPEG frames, not sample frames
  // Both channels grow with every frame, whatever the frame's own channel count.
  YAlignedArray<float> channels[2];
  int64_t maxFrames = 0;  // per channel, from the limit over both
  bool outOfMemory = false;
  bool tooManySamples = false;
};

YMP3DecodeClient& MP3Client(void* data) { return *static_cast<YMP3DecodeClient*>(data); }

// The whole stream is in memory: the first call hands it over, any later one ends decoding.
mad_flow SupplyInput(void* data, mad_stream* stream) {
  YMP3DecodeClient& client = MP3Client(data);
  if (client.inputLength == 0) return MAD_FLOW_STOP;
  mad_stream_buffer(stream, client.input, client.inputLength);
  client.inputLength = 0;
  return MAD_FLOW_CONTINUE;
}

mad_flow CollectFrame(void* data, const mad_header*, mad_pcm* pcm) {
  YMP3DecodeClient& client = MP3Client(data);
  if (pcm->channels == 0) return MAD_FLOW_CONTINUE;
  const int32_t start = client.channels[0].GetLength();
  const int32_t n = pcm->length;
  if (start + static_cast<int64_t>(n) > client.maxFrames) {
    client.tooManySamples = true;
    return MAD_FLOW_BREAK;
  }
  if (start + static_cast<int64_t>(n) > kMaxFrames) {
    client.outOfMemory = true;
    return MAD_FLOW_BREAK;
  }
  // libmad is C: a failed allocation must not unwind through it.
  try {
    for (YAlignedArray<float>& channel : client.channels) channel.SetLengthAndFit(start + n);
  } catch (...) {
    client.outOfMemory = true;
    return MAD_FLOW_BREAK;
  }
  client.sampleRate = pcm->samplerate;
  client.channelCount = pcm->channels;
  ++client.decodedFrames;
  for (int32_t c = 0; c < 2; ++c) {
    // A mono frame fills the second channel too: the stream may turn to stereo later.
    const mad_fixed_t* from = pcm->samples[std::min(c, client.channelCount - 1)];
    float* to = client.channels[c].GetData() + start;
    for (int32_t k = 0; k < n; ++k) to[k] = ConvertMP3Sample(from[k]);
  }
  return MAD_FLOW_CONTINUE;
}

// Damaged frames (and the bytes of tags between frames) are skipped.
mad_flow SkipDamagedFrame(void*, mad_stream*, mad_frame*) { return MAD_FLOW_CONTINUE; }

}  // namespace

bool MP3DecodingAvailable() noexcept { return true; }

void LoadMP3(YSampleBuffer& buffer, YStream& stream, const YMP3DecodeLimits& limits) {
  YMemoryStream memory;
  CopyStream(stream, memory, INT64_MAX);
  // libmad decodes a frame only when the next frame's header, or this many bytes, follow it: the
  // zeros let it decode the last frame.
  memory.WriteZeros(MAD_BUFFER_GUARD);

  YMP3DecodeClient client;
  client.maxFrames = std::max<int64_t>(limits.maxSamples, 0) / 2;
  client.input = memory.GetData();
  client.inputLength = static_cast<unsigned long>(memory.Size());
  mad_decoder decoder;
  mad_decoder_init(&decoder, &client, SupplyInput, nullptr, nullptr, CollectFrame, SkipDamagedFrame, nullptr);
  mad_decoder_run(&decoder, MAD_DECODER_MODE_SYNC);
  mad_decoder_finish(&decoder);
  memory.Clear();

  if (client.tooManySamples) {
    throw YException::FromFormat(
        YString(), YFormat("Invalid file contents. The MP3 stream decodes to more than {0} samples.").AddInteger(limits.maxSamples),
        kErrorInvalidData);
  }
  if (client.outOfMemory) throw YException(YString("Out of memory."));
  if (client.decodedFrames == 0) throw YException(YString("Empty audio file."));

  const int32_t length = client.channels[0].GetLength();
  buffer.FreeSampleBuffers();
  buffer.Setup(client.channelCount, static_cast<double>(client.sampleRate), length, YClearSamples::No);
  for (int32_t c = 0; c < client.channelCount; ++c) {
    std::copy_n(client.channels[c].GetData(), length, buffer.Channel(c));
  }
}

#else

bool MP3DecodingAvailable() noexcept { return false; }

void LoadMP3(YSampleBuffer&, YStream&, const YMP3DecodeLimits&) {
  throw YException(YString("Service \"MP3 decoding\" is not implemented."), kErrorNotImplemented);
}

#endif
