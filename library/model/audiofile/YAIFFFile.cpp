#include "model/audiofile/YAIFFFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "core/streams/YStream.h"
#include "core/system/YException.h"
#include "model/audiofile/YAudioFileBytes.h"
#include "model/audiofile/YAudioFileErrors.h"
#include "model/audiofile/YSampleBuffer.h"
#include "platform/YAlignedHeap.h"

using namespace audiofile_bytes;
using audiofile_errors::ThrowInvalid;

namespace {

// How the sound data are stored, from the form type and the AIFC compression type.
enum class YAIFFEncoding : uint8_t { BigEndian, LittleEndian, Float32, Float64 };

[[noreturn]] void ThrowNotAIFF() { ThrowInvalid("Invalid file contents. The stream is not an AIFF standard file."); }
[[noreturn]] void ThrowUnreadableAIFFSamples() { ThrowInvalid("Invalid file contents. Could not load AIFF samples."); }

// A read of the chunk structure: anything short is a broken file.
void ReadStructure(YStream& stream, void* destination, int64_t count) {
  if (ReadFully(stream, destination, count) < count) ThrowStreamReadError();
}

YAIFFEncoding EncodingOf(const uint8_t* type) {
  if (HasId(type, "NONE") || HasId(type, "twos")) return YAIFFEncoding::BigEndian;
  if (HasId(type, "sowt")) return YAIFFEncoding::LittleEndian;
  if (HasId(type, "fl32") || HasId(type, "FL32")) return YAIFFEncoding::Float32;
  if (HasId(type, "fl64") || HasId(type, "FL64")) return YAIFFEncoding::Float64;
  ThrowInvalid("Invalid file contents. Unsupported AIFC compression type.");
}

double RoundHalfToEven(double x) noexcept {
  const double nearest = std::round(x);  // halves away from zero
  return std::fabs(x - std::trunc(x)) == 0.5 ? 2.0 * std::round(x / 2.0) : nearest;
}

struct YAlignedFreeDeleter {
  void operator()(uint8_t* block) const noexcept { AlignedFree(block); }
};

// Signed 8-bit samples as s / 127 (the conversion's 8-bit rule is the unsigned one of WAV files).
void ConvertSigned8(YSampleBuffer& buffer, const uint8_t* data, int64_t byteCount, int32_t channels) {
  if (channels < 1) throw YException(YString("Invalid channel layout."));
  const int64_t frames = std::min<int64_t>(byteCount / channels, INT32_MAX);
  buffer.Allocate(channels, static_cast<int32_t>(frames));
  for (int32_t c = 0; c < channels; ++c) {
    float* out = buffer.Channel(c);
    const uint8_t* in = data + c;
    for (int64_t k = 0; k < frames; ++k, in += channels) out[k] = static_cast<float>(static_cast<int8_t>(*in)) / 127.0f;
  }
}

}  // namespace

double ConvertExtendedFloat(const uint8_t* bytes) noexcept {
  const bool negative = (bytes[0] & 0x80) != 0;
  const int32_t exponent = ((bytes[0] & 0x7F) << 8) | bytes[1];
  const uint32_t high = ReadU32BE(bytes + 2);
  const uint32_t low = ReadU32BE(bytes + 6);
  if (exponent == 0 && high == 0 && low == 0) return 0.0;
  if (exponent == 32767) return std::numeric_limits<double>::quiet_NaN();
  const double value = std::ldexp(static_cast<double>(high), exponent - 16414) +
                       std::ldexp(static_cast<double>(low), exponent - 16446);
  return negative ? -value : value;
}

namespace {

// What the common chunk says about the sound data.
struct YAIFFFormat {
  int32_t channels = 0;
  int32_t bits = 0;
  int64_t frames = 0;
  double rate = 0.0;
  YAIFFEncoding encoding = YAIFFEncoding::BigEndian;
};

YAIFFFormat ReadCommonChunk(YStream& stream, int32_t size, bool aifc) {
  if (size < 18) ThrowStreamReadError();
  uint8_t common[18];
  ReadStructure(stream, common, 18);
  int64_t consumed = 18;
  YAIFFFormat format;
  // Only an AIFC common chunk has a compression type; reading it from a plain one would take the
  // next chunk's id and need a step back.
  if (aifc && size >= 22) {
    uint8_t type[4];
    ReadStructure(stream, type, 4);
    consumed = 22;
    format.encoding = EncodingOf(type);
  }
  stream.Seek(static_cast<int64_t>(size) - consumed + (size & 1), kSeekCurrent);
  format.channels = static_cast<int16_t>(ReadU16BE(common));
  format.frames = ReadU32BE(common + 2);
  format.bits = static_cast<int16_t>(ReadU16BE(common + 6));
  if (format.encoding == YAIFFEncoding::Float32) format.bits = 32;
  if (format.encoding == YAIFFEncoding::Float64) format.bits = 64;
  format.rate = RoundHalfToEven(ConvertExtendedFloat(common + 8));
  if (!std::isfinite(format.rate) || format.rate <= 0.0) ThrowInvalid("Invalid file contents. Invalid AIFF sample rate.");
  return format;
}

using YAIFFBlock = std::unique_ptr<uint8_t, YAlignedFreeDeleter>;

// The sound chunk's data (after its offset and block-size fields and the offset's skipped bytes),
// read whole: it may come before the common chunk that tells how to decode it.
YAIFFBlock ReadSoundChunk(YStream& stream, int32_t size, int64_t& dataBytes) {
  uint8_t sound[8];
  ReadStructure(stream, sound, 8);
  const int64_t offset = ReadU32BE(sound);
  dataBytes = static_cast<int64_t>(size) - offset - 8;
  if (dataBytes < 0) ThrowUnreadableAIFFSamples();
  // Refused before allocating: a declared size beyond the file would only fail after the read.
  const int64_t available = KnownRemainingBytes(stream);
  if (available >= 0 && offset + dataBytes > available) ThrowUnreadableAIFFSamples();
  stream.Seek(offset, kSeekCurrent);
  YAIFFBlock block;
  try {
    block.reset(static_cast<uint8_t*>(AlignedAllocate(static_cast<size_t>(dataBytes > 0 ? dataBytes : 1))));
  } catch (const std::bad_alloc&) {
    throw YException(YString("Out of memory."));
  }
  if (ReadFully(stream, block.get(), dataBytes) < dataBytes) ThrowUnreadableAIFFSamples();
  return block;
}

}  // namespace

void LoadAIFF(YSampleBuffer& buffer, YStream& stream) {
  buffer.FreeSampleBuffers();
  uint8_t form[12];
  ReadStructure(stream, form, 4);
  if (!HasId(form, "FORM")) ThrowNotAIFF();
  ReadStructure(stream, form + 4, 8);
  const bool aifc = HasId(form + 8, "AIFC");
  if (!aifc && !HasId(form + 8, "AIFF")) ThrowNotAIFF();

  // The two chunks may come in either order. Every step reads a chunk header or moves past a
  // chunk, so the walk ends at the end of the stream at the latest: a file that lacks one of them
  // fails there with the short read.
  bool formatRead = false;
  YAIFFFormat format;
  YAIFFBlock block;
  int64_t dataBytes = 0;
  while (!formatRead || !block) {
    uint8_t chunk[8];
    ReadStructure(stream, chunk, 8);
    const int32_t size = ReadI32BE(chunk + 4);
    // A negative size would move the walk backwards, for ever on a file made so.
    if (size < 0) ThrowStreamReadError();
    if (HasId(chunk, "SSND") && !block) {
      block = ReadSoundChunk(stream, size, dataBytes);
      // The data block carries no pad byte of its own; an odd chunk has one after it.
      if ((size & 1) != 0 && !formatRead) stream.Seek(1, kSeekCurrent);
    } else if (HasId(chunk, "COMM") && !formatRead) {
      format = ReadCommonChunk(stream, size, aifc);
      formatRead = true;
    } else {
      stream.Seek(static_cast<int64_t>(size) + (size & 1), kSeekCurrent);
    }
  }

  // The common chunk's frame count is what the file holds: sound data short of it is missing (a
  // file cut while it was written), bytes beyond it are not sound.
  const int64_t frameBytes = format.channels > 0 && format.bits > 0 ? int64_t{format.channels} * ((format.bits + 7) / 8) : 0;
  if (frameBytes > 0) {
    if (format.frames == 0 || dataBytes / frameBytes < format.frames) ThrowUnreadableAIFFSamples();
    dataBytes = format.frames * frameBytes;
  }
  buffer.SetSampleRate(format.rate);
  buffer.SetBitsPerSample(format.bits);
  buffer.SetFloatingSource(format.encoding == YAIFFEncoding::Float32 || format.encoding == YAIFFEncoding::Float64);

  uint8_t* data = block.get();
  const int32_t bits = format.bits;
  const int32_t channels = format.channels;
  switch (format.encoding) {
    case YAIFFEncoding::Float32:
    case YAIFFEncoding::Float64:
      SwapSampleBytes(data, dataBytes, bits / 8);
      ConvertInterleavedSamples(buffer, data, dataBytes, bits, channels, YSampleEncoding::FloatingPoint, 0, 0);
      break;
    case YAIFFEncoding::BigEndian:
    case YAIFFEncoding::LittleEndian:
      if (bits == 8) {
        ConvertSigned8(buffer, data, dataBytes, channels);
        break;
      }
      if (format.encoding == YAIFFEncoding::BigEndian) SwapSampleBytes(data, dataBytes, bits / 8);
      ConvertInterleavedSamples(buffer, data, dataBytes, bits, channels, YSampleEncoding::Integer, 0, 0);
      break;
  }
}
