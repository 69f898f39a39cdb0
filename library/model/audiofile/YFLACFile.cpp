#include "model/audiofile/YFLACFile.h"

#include <FLAC/stream_decoder.h>
#include <FLAC/stream_encoder.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

#include "core/streams/YMemoryStream.h"
#include "core/streams/YStream.h"
#include "core/system/YException.h"
#include "core/text/YFormat.h"
#include "model/audiofile/YAudioFileErrors.h"
#include "model/audiofile/YSampleBuffer.h"

// libFLAC is C: no exception may unwind through its frames. Every callback catches what our streams
// throw, tells libFLAC to stop, and the caller rethrows once the library has returned.

using audiofile_errors::ThrowOutOfMemory;

namespace {

constexpr double kSampleScale = 1.0 / 2147483647.0;
// Decoded samples are scaled into a stack block of this many integers before they go to a
// channel's collection, so the decoder allocates nothing per block beyond the collections' growth.
constexpr int32_t kCollectChunk = 1024;
// One encoder block: this many interleaved integers on the stack.
constexpr int32_t kEncodeBlock = 4096;

[[noreturn]] void ThrowCouldNotLoad() { throw YException(YString("Could not load FLAC file.")); }

// Why the write callback stopped the decoder.
enum class YFLACStop : uint8_t {
  None,
  FrameLimit,     // the caller's limit was reached: a success
  TooManyFrames,  // beyond the decode limits' frame count
  TooManySamples, // beyond the decode limits' sample count
  OutOfMemory,    // beyond the byte ceiling, or a collection could not grow
  NoStreamInfo,   // audio before any stream information: nothing to collect it into
};

struct YFLACDecodeClient {
  YStream* source = nullptr;
  // One collection of 32-bit integers per channel of the stream information, all the same length.
  std::vector<std::unique_ptr<YMemoryStream>> channels;
  uint64_t totalSamples = 0;
  uint32_t sampleRate = 0;
  uint32_t channelCount = 0;
  uint32_t bitsPerSample = 0;
  int64_t scale = 1;
  int64_t frameLimit = INT32_MAX;
  int64_t maxFrames = INT32_MAX;
  int64_t maxCollectedBytes = 0;
  int64_t maxSamples = 0;
  int64_t collectedBytes = 0;
  YFLACStop stop = YFLACStop::None;
  std::exception_ptr sourceError;

  int64_t CollectedFrames() const { return channels.empty() ? 0 : channels[0]->Size() / 4; }
};

YFLACDecodeClient& DecodeClient(void* data) { return *static_cast<YFLACDecodeClient*>(data); }

FLAC__StreamDecoderReadStatus ReadFromSource(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes,
                                             void* data) {
  YFLACDecodeClient& client = DecodeClient(data);
  if (*bytes == 0) return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
  int64_t got = 0;
  try {
    got = client.source->Read(buffer, static_cast<int64_t>(*bytes));
  } catch (...) {
    client.sourceError = std::current_exception();
    return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
  }
  *bytes = static_cast<size_t>(std::max<int64_t>(got, 0));
  return got <= 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

FLAC__StreamDecoderSeekStatus SeekSource(const FLAC__StreamDecoder*, FLAC__uint64 offset, void* data) {
  try {
    DecodeClient(data).source->Seek(static_cast<int64_t>(offset), kSeekStart);
    return FLAC__STREAM_DECODER_SEEK_STATUS_OK;
  } catch (...) {
    return FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
  }
}

// Streams without a position or a size (pipes, decompressors) simply do not offer them; libFLAC
// decodes without.
FLAC__StreamDecoderTellStatus TellSource(const FLAC__StreamDecoder*, FLAC__uint64* offset, void* data) {
  try {
    *offset = static_cast<FLAC__uint64>(DecodeClient(data).source->Position());
    return FLAC__STREAM_DECODER_TELL_STATUS_OK;
  } catch (...) {
    return FLAC__STREAM_DECODER_TELL_STATUS_UNSUPPORTED;
  }
}

FLAC__StreamDecoderLengthStatus SourceLength(const FLAC__StreamDecoder*, FLAC__uint64* length, void* data) {
  try {
    *length = static_cast<FLAC__uint64>(DecodeClient(data).source->Size());
    return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
  } catch (...) {
    return FLAC__STREAM_DECODER_LENGTH_STATUS_UNSUPPORTED;
  }
}

FLAC__bool SourceAtEnd(const FLAC__StreamDecoder*, void* data) {
  try {
    return DecodeClient(data).source->IsEnd();
  } catch (...) {
    return false;  // the next read finds the end
  }
}

// Appends n samples, each times scale, to a collection. The product is formed in 64 bits and
// saturated: a frame may claim more bits than the stream information that chose the scale.
void AppendScaled(YMemoryStream& collection, const FLAC__int32* samples, uint32_t n, int64_t scale) {
  int32_t chunk[kCollectChunk];
  for (uint32_t at = 0; at < n;) {
    const uint32_t count = std::min<uint32_t>(n - at, kCollectChunk);
    for (uint32_t k = 0; k < count; ++k) {
      const int64_t v = static_cast<int64_t>(samples[at + k]) * scale;
      chunk[k] = static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    }
    collection.Write(chunk, static_cast<int64_t>(count) * 4);
    at += count;
  }
}

FLAC__StreamDecoderWriteStatus CollectFrame(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                            const FLAC__int32* const buffer[], void* data) {
  YFLACDecodeClient& client = DecodeClient(data);
  if (client.channels.empty() || frame->header.channels == 0) {
    client.stop = YFLACStop::NoStreamInfo;
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  }
  const uint32_t n = frame->header.blocksize;
  const int64_t frames = client.CollectedFrames() + n;
  if (frames > client.maxFrames) {
    client.stop = YFLACStop::TooManyFrames;
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  }
  const int64_t bytes = static_cast<int64_t>(n) * 4 * static_cast<int64_t>(client.channels.size());
  if (frames * static_cast<int64_t>(client.channels.size()) > client.maxSamples) {
    client.stop = YFLACStop::TooManySamples;
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  }
  if (bytes > client.maxCollectedBytes - client.collectedBytes) {
    client.stop = YFLACStop::OutOfMemory;
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  }
  // The frame's channel count is the frame's own claim and may disagree with the stream
  // information: write the channels both know, and let a collection the frame lacks repeat the
  // frame's last channel, so every collection keeps channel 0's length.
  const uint32_t frameChannels = frame->header.channels;
  try {
    for (size_t c = 0; c < client.channels.size(); ++c) {
      const uint32_t from = std::min(static_cast<uint32_t>(c), frameChannels - 1);
      AppendScaled(*client.channels[c], buffer[from], n, client.scale);
    }
  } catch (...) {
    client.stop = YFLACStop::OutOfMemory;
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  }
  client.collectedBytes += bytes;
  if (frames >= client.frameLimit) {
    client.stop = YFLACStop::FrameLimit;
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  }
  return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void TakeStreamInfo(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* data) {
  if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO) return;
  YFLACDecodeClient& client = DecodeClient(data);
  const FLAC__StreamMetadata_StreamInfo& info = metadata->data.stream_info;
  if (info.total_samples != 0) client.totalSamples = info.total_samples;
  if (info.sample_rate != 0) client.sampleRate = info.sample_rate;
  if (info.channels != 0) client.channelCount = info.channels;
  if (info.bits_per_sample != 0) client.bitsPerSample = info.bits_per_sample;
  try {
    // A collection made after audio has arrived starts with channel 0's length of silence.
    const int64_t frames = client.CollectedFrames();
    client.channels.resize(client.channelCount);
    for (auto& collection : client.channels) {
      if (collection) continue;
      collection = std::make_unique<YMemoryStream>();
      if (frames > 0) {
        client.collectedBytes += frames * 4;
        if (client.collectedBytes > client.maxCollectedBytes) throw std::bad_alloc();
        collection->WriteZeros(frames * 4);
      }
    }
  } catch (...) {
    // Too little memory for the collections; the next block stops the decoder.
    client.channels.clear();
    client.stop = YFLACStop::OutOfMemory;
  }
  // Every depth below 32 bits is lifted to the 32-bit range, so one divisor serves them all.
  const uint32_t bits = client.bitsPerSample;
  client.scale = bits >= 1 && bits < 32 ? int64_t{1} << (32 - bits) : 1;
}

// Damaged frames are reported here and skipped; what processing returns decides the outcome.
void IgnoreDecodeError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

struct YDecoderDeleter {
  void operator()(FLAC__StreamDecoder* decoder) const noexcept { FLAC__stream_decoder_delete(decoder); }
};
struct YEncoderDeleter {
  void operator()(FLAC__StreamEncoder* encoder) const noexcept { FLAC__stream_encoder_delete(encoder); }
};

struct YFLACEncodeClient {
  YStream* target = nullptr;
};

YStream& EncodeTarget(void* data) { return *static_cast<YFLACEncodeClient*>(data)->target; }

FLAC__StreamEncoderWriteStatus WriteToTarget(const FLAC__StreamEncoder*, const FLAC__byte buffer[], size_t bytes,
                                             uint32_t, uint32_t, void* data) {
  try {
    EncodeTarget(data).Write(buffer, static_cast<int64_t>(bytes));
    return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
  } catch (...) {
    return FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
  }
}

// A target that cannot seek gets no rewritten stream information; the audio is complete anyway.
FLAC__StreamEncoderSeekStatus SeekTarget(const FLAC__StreamEncoder*, FLAC__uint64 offset, void* data) {
  try {
    EncodeTarget(data).Seek(static_cast<int64_t>(offset), kSeekStart);
    return FLAC__STREAM_ENCODER_SEEK_STATUS_OK;
  } catch (...) {
    return FLAC__STREAM_ENCODER_SEEK_STATUS_UNSUPPORTED;
  }
}

FLAC__StreamEncoderTellStatus TellTarget(const FLAC__StreamEncoder*, FLAC__uint64* offset, void* data) {
  try {
    *offset = static_cast<FLAC__uint64>(EncodeTarget(data).Position());
    return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
  } catch (...) {
    return FLAC__STREAM_ENCODER_TELL_STATUS_UNSUPPORTED;
  }
}

void IgnoreEncoderMetadata(const FLAC__StreamEncoder*, const FLAC__StreamMetadata*, void*) {}

[[noreturn]] void ThrowEncoderState(const char* message, FLAC__StreamEncoder* encoder) {
  const FLAC__StreamEncoderState state = FLAC__stream_encoder_get_state(encoder);
  throw YException(YString::FromStaticText(message) + YString::FromStaticText(FLAC__StreamEncoderStateString[state]));
}

// Clamped first: beyond +-1 the 16-bit product would wrap and libFLAC refuses 24-bit values out of
// range; NaN has no integer and is written as silence.
float ClampForEncoding(float x) { return std::isnan(x) ? 0.0f : std::clamp(x, -1.0f, 1.0f); }

// The buffer's rate as libFLAC's integer; a rate no integer holds becomes 0, which libFLAC's
// initialisation refuses by name.
uint32_t EncoderSampleRate(double rate) {
  if (!(rate >= 0.0 && rate < 4294967295.0)) return 0;
  return static_cast<uint32_t>(std::llround(rate));
}

}  // namespace

void LoadFLAC(YSampleBuffer& buffer, YStream& stream, int32_t frameLimit) {
  LoadFLAC(buffer, stream, frameLimit, YFLACDecodeLimits{});
}

void LoadFLAC(YSampleBuffer& buffer, YStream& stream, int32_t frameLimit, const YFLACDecodeLimits& limits) {
  YFLACDecodeClient client;
  client.source = &stream;
  client.frameLimit = frameLimit;
  client.maxFrames = std::clamp<int64_t>(limits.maxFrames, 0, INT32_MAX);
  client.maxCollectedBytes = std::max<int64_t>(limits.maxCollectedBytes, 0);
  client.maxSamples = std::max<int64_t>(limits.maxSamples, 0);
  bool processed = false;
  {
    const std::unique_ptr<FLAC__StreamDecoder, YDecoderDeleter> decoder(FLAC__stream_decoder_new());
    if (!decoder) throw YException(YString("Error allocating FLAC decoder."));
    FLAC__stream_decoder_set_md5_checking(decoder.get(), true);
    const FLAC__StreamDecoderInitStatus status = FLAC__stream_decoder_init_stream(
        decoder.get(), ReadFromSource, SeekSource, TellSource, SourceLength, SourceAtEnd, CollectFrame, TakeStreamInfo,
        IgnoreDecodeError, &client);
    if (status != FLAC__STREAM_DECODER_INIT_STATUS_OK) throw YException(YString("Error initializing FLAC decoder."));
    const bool finished = FLAC__stream_decoder_process_until_end_of_stream(decoder.get());
    // Our own stop at the frame limit leaves the decoder aborted, yet everything asked for is there.
    const bool abortedAtLimit = client.stop == YFLACStop::FrameLimit &&
                                FLAC__stream_decoder_get_state(decoder.get()) == FLAC__STREAM_DECODER_ABORTED;
    processed = client.stop == YFLACStop::None ? finished : abortedAtLimit;
  }
  if (client.sourceError) std::rethrow_exception(client.sourceError);
  if (client.stop == YFLACStop::OutOfMemory) ThrowOutOfMemory();
  if (client.stop == YFLACStop::TooManySamples) {
    throw YException::FromFormat(
        YString(), YFormat("Invalid file contents. The FLAC stream decodes to more than {0} samples.").AddInteger(client.maxSamples),
        kErrorInvalidData);
  }
  const int64_t frames = client.CollectedFrames();
  // A stream information that declares samples none of which arrive is no sound to load (an empty
  // stream, declaring none, loads as an empty buffer).
  if (!processed || (frames == 0 && client.totalSamples != 0) || client.bitsPerSample < 8 || client.bitsPerSample > 64 || client.sampleRate < 11000 ||
      client.sampleRate > 9999999 || client.channelCount < 1 || client.channelCount > 8 ||
      client.channels.size() != client.channelCount || frames > client.maxFrames) {
    ThrowCouldNotLoad();
  }

  const auto channelCount = static_cast<int32_t>(client.channelCount);
  const auto length = static_cast<int32_t>(frames);
  buffer.Setup(channelCount, static_cast<double>(client.sampleRate), length, YClearSamples::No);
  buffer.SetBitsPerSample(static_cast<int32_t>(client.bitsPerSample));
  for (int32_t c = 0; c < channelCount; ++c) {
    YMemoryStream& collection = *client.channels[static_cast<size_t>(c)];
    const uint8_t* bytes = collection.GetData();
    float* out = buffer.Channel(c);
    for (int32_t k = 0; k < length; ++k) {
      int32_t v;
      std::memcpy(&v, bytes + 4 * static_cast<int64_t>(k), 4);
      out[k] = static_cast<float>(static_cast<double>(v) * kSampleScale);
    }
    // Freed as soon as converted: the peak holds one collection less for every channel done.
    collection.Clear();
  }
}

void SaveFLAC(const YSampleBuffer& buffer, YStream& stream) {
  const std::unique_ptr<FLAC__StreamEncoder, YEncoderDeleter> owner(FLAC__stream_encoder_new());
  if (!owner) throw YException(YString("Error allocating FLAC encoder."));
  FLAC__StreamEncoder* const encoder = owner.get();
  const int32_t channels = std::max(buffer.ChannelCount(), 0);
  const int32_t length = std::max(buffer.Length(), 0);
  const uint32_t bits = buffer.BitsPerSample() < 24 ? 16 : 24;
  const bool set = FLAC__stream_encoder_set_verify(encoder, true) &&
                   FLAC__stream_encoder_set_compression_level(encoder, 8) &&
                   FLAC__stream_encoder_set_channels(encoder, static_cast<uint32_t>(channels)) &&
                   FLAC__stream_encoder_set_bits_per_sample(encoder, bits) &&
                   FLAC__stream_encoder_set_sample_rate(encoder, EncoderSampleRate(buffer.SampleRate())) &&
                   FLAC__stream_encoder_set_total_samples_estimate(encoder, static_cast<FLAC__uint64>(length));
  if (!set) throw YException(YString("Error initializing FLAC encoder."));

  YFLACEncodeClient client{&stream};
  const FLAC__StreamEncoderInitStatus status =
      FLAC__stream_encoder_init_stream(encoder, WriteToTarget, SeekTarget, TellTarget, IgnoreEncoderMetadata, &client);
  if (status != FLAC__STREAM_ENCODER_INIT_STATUS_OK) {
    throw YException(YString("Error initializing FLAC encoder.") +
                     YString::FromStaticText(FLAC__StreamEncoderInitStatusString[status]));
  }

  // A channel the buffer counts but holds no memory for (a released buffer) is written as silence.
  const int32_t held = std::min(channels, buffer.AllocatedChannelCount());
  const int32_t framesPerBlock = kEncodeBlock / std::max(channels, 1);  // initialisation refused 0
  FLAC__int32 block[kEncodeBlock];
  for (int32_t start = 0; start < length; start += framesPerBlock) {
    const int32_t frames = std::min(framesPerBlock, length - start);
    FLAC__int32* out = block;
    for (int32_t k = start; k < start + frames; ++k) {
      for (int32_t c = 0; c < channels; ++c) {
        const float x = c < held ? ClampForEncoding(buffer.Channel(c)[k]) : 0.0f;
        // The factors stay below full scale (32765, 8388605) as the stored presets expect.
        *out++ = bits == 16 ? static_cast<int16_t>(static_cast<int32_t>(x * 32765.0f))
                            : static_cast<int32_t>(static_cast<double>(x) * 8388605.0);
      }
    }
    if (!FLAC__stream_encoder_process_interleaved(encoder, block, static_cast<uint32_t>(frames))) {
      ThrowEncoderState("Error encoding FLAC stream.", encoder);
    }
  }
  if (!FLAC__stream_encoder_finish(encoder)) ThrowEncoderState("Error finishing FLAC stream.", encoder);
}
