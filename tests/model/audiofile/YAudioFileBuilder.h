// Builds WAV, AIFF/AIFC and YAF files byte by byte for the reader tests: any chunk order, any size
// field, odd chunks with or without their pad byte, truncation by resizing the result. Nothing here
// checks what it writes, so broken files are as easy to make as sound ones.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <vector>

#include "core/streams/YStream.h"
#include "model/audiofile/YAudioFileTestSupport.h"

namespace audiofile_test {

// Appends fields in either byte order.
class YByteBuilder {
 public:
  YByteBuilder& Id(const char (&id)[5]) { return Raw(reinterpret_cast<const uint8_t*>(id), 4); }
  YByteBuilder& U8(uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  YByteBuilder& LE(uint64_t v, int n) {
    for (int b = 0; b < n; ++b) bytes.push_back(static_cast<uint8_t>(v >> (8 * b)));
    return *this;
  }
  YByteBuilder& BE(uint64_t v, int n) {
    for (int b = n - 1; b >= 0; --b) bytes.push_back(static_cast<uint8_t>(v >> (8 * b)));
    return *this;
  }
  YByteBuilder& U16LE(uint32_t v) { return LE(v, 2); }
  YByteBuilder& U32LE(uint32_t v) { return LE(v, 4); }
  YByteBuilder& U16BE(uint32_t v) { return BE(v, 2); }
  YByteBuilder& U32BE(uint32_t v) { return BE(v, 4); }
  YByteBuilder& FloatLE(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return LE(bits, 4);
  }
  YByteBuilder& Raw(const uint8_t* p, size_t n) {
    // resize and copy rather than a range insert: g++ 12 under ThreadSanitizer reports a false
    // overflow for the insert of a short literal.
    const size_t at = bytes.size();
    bytes.resize(at + n);
    if (n > 0) std::memcpy(bytes.data() + at, p, n);
    return *this;
  }
  YByteBuilder& Append(const Bytes& more) { return Raw(more.data(), more.size()); }
  YByteBuilder& Zeros(size_t n) {
    bytes.insert(bytes.end(), n, 0);
    return *this;
  }

  Bytes bytes;
};

// ---- RIFF/WAVE ------------------------------------------------------------------------------------

// A chunk: id, the size field (the data's size unless given), the data and, for odd data, a pad byte
// unless told not to.
inline Bytes RiffChunk(const char (&id)[5], const Bytes& data, std::optional<int32_t> size = std::nullopt,
                       bool pad = true) {
  YByteBuilder b;
  b.Id(id).U32LE(static_cast<uint32_t>(size.value_or(static_cast<int32_t>(data.size())))).Append(data);
  if (pad && data.size() % 2 == 1) b.U8(0);
  return b.bytes;
}

// A "fmt " chunk of the plain 16-byte form; extra zero bytes make it longer (the size counts them).
inline Bytes WavFormat(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, size_t extra = 0) {
  YByteBuilder b;
  const uint32_t blockAlign = channels * (bits / 8u);
  b.U16LE(tag).U16LE(channels).U32LE(rate).U32LE(rate * blockAlign).U16LE(blockAlign).U16LE(bits).Zeros(extra);
  return RiffChunk("fmt ", b.bytes);
}

// The extensible form (tag 0xFFFE, 40 bytes) with the sub-format code in the standard identifier.
inline Bytes WavFormatExtensible(uint16_t channels, uint32_t rate, uint16_t bits, uint16_t subFormat,
                                 uint16_t cbSize = 22) {
  YByteBuilder b;
  const uint32_t blockAlign = channels * (bits / 8u);
  b.U16LE(0xFFFE).U16LE(channels).U32LE(rate).U32LE(rate * blockAlign).U16LE(blockAlign).U16LE(bits);
  b.U16LE(cbSize).U16LE(bits).U32LE(3).U16LE(subFormat);
  const uint8_t tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
  b.Raw(tail, sizeof tail);
  return RiffChunk("fmt ", b.bytes);
}

// "RIFF", the form size, "WAVE" (or another type) and the chunks in the given order.
inline Bytes RiffFile(std::initializer_list<Bytes> chunks, const char (&type)[5] = "WAVE") {
  YByteBuilder body;
  body.Id(type);
  for (const Bytes& c : chunks) body.Append(c);
  YByteBuilder b;
  b.Id("RIFF").U32LE(static_cast<uint32_t>(body.bytes.size())).Append(body.bytes);
  return b.bytes;
}

// Interleaved little-endian integer samples of the given byte width.
inline Bytes PcmLE(std::initializer_list<int64_t> samples, int bytesPerSample) {
  YByteBuilder b;
  for (int64_t s : samples) b.LE(static_cast<uint64_t>(s), bytesPerSample);
  return b.bytes;
}

inline Bytes FloatsLE(const std::vector<float>& samples) {
  YByteBuilder b;
  for (float s : samples) b.FloatLE(s);
  return b.bytes;
}

// A plain 16-bit stereo WAV of the given frames (left, right interleaved).
inline Bytes SimpleWav(std::initializer_list<int64_t> samples, uint16_t channels = 2, uint32_t rate = 44100) {
  return RiffFile({WavFormat(1, channels, rate, 16), RiffChunk("data", PcmLE(samples, 2))});
}

// ---- AIFF/AIFC ------------------------------------------------------------------------------------

// x as an 80-bit extended number (exact for any double).
inline Bytes Extended80(double x) {
  YByteBuilder b;
  if (x == 0.0) return b.Zeros(10).bytes;
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(x), &exponent);  // x = fraction * 2^exponent
  const uint64_t mantissa = static_cast<uint64_t>(std::ldexp(fraction, 64));
  const uint32_t field = static_cast<uint32_t>(exponent - 1 + 16383) | (x < 0 ? 0x8000u : 0u);
  return b.U16BE(field).BE(mantissa, 8).bytes;
}

inline Bytes IffChunk(const char (&id)[5], const Bytes& data, std::optional<int32_t> size = std::nullopt,
                      bool pad = true) {
  YByteBuilder b;
  b.Id(id).U32BE(static_cast<uint32_t>(size.value_or(static_cast<int32_t>(data.size())))).Append(data);
  if (pad && data.size() % 2 == 1) b.U8(0);
  return b.bytes;
}

// A common chunk: plain (18 bytes) without a compression type, AIFC form with one (and an empty
// compression name).
inline Bytes AiffCommon(int16_t channels, uint32_t frames, int16_t bits, double rate, const char* compression = nullptr) {
  YByteBuilder b;
  b.U16BE(static_cast<uint16_t>(channels)).U32BE(frames).U16BE(static_cast<uint16_t>(bits)).Append(Extended80(rate));
  if (compression != nullptr) b.Raw(reinterpret_cast<const uint8_t*>(compression), 4).U8(0).U8(0);
  return IffChunk("COMM", b.bytes);
}

inline Bytes AiffSound(const Bytes& data, uint32_t offset = 0, std::optional<int32_t> size = std::nullopt) {
  YByteBuilder b;
  b.U32BE(offset).U32BE(0).Zeros(offset).Append(data);
  return IffChunk("SSND", b.bytes, size);
}

inline Bytes AiffFile(std::initializer_list<Bytes> chunks, const char (&type)[5] = "AIFF") {
  YByteBuilder body;
  body.Id(type);
  for (const Bytes& c : chunks) body.Append(c);
  YByteBuilder b;
  b.Id("FORM").U32BE(static_cast<uint32_t>(body.bytes.size())).Append(body.bytes);
  return b.bytes;
}

inline Bytes PcmBE(std::initializer_list<int64_t> samples, int bytesPerSample) {
  YByteBuilder b;
  for (int64_t s : samples) b.BE(static_cast<uint64_t>(s), bytesPerSample);
  return b.bytes;
}

// ---- YAF ------------------------------------------------------------------------------------------

// The 60-byte header; samples (channel after channel) follow when given.
inline Bytes YafFile(int32_t rate, int32_t channels, int32_t length, float scale, const std::vector<int32_t>& samples = {},
                     const char (&tag)[5] = "YAF1") {
  YByteBuilder b;
  b.Id(tag).Zeros(32).U32LE(static_cast<uint32_t>(rate)).U32LE(static_cast<uint32_t>(channels));
  b.U32LE(static_cast<uint32_t>(length)).FloatLE(scale).Zeros(8);
  for (int32_t s : samples) b.U32LE(static_cast<uint32_t>(s));
  return b.bytes;
}

// ---- Streams --------------------------------------------------------------------------------------

// A stream that can only be read forwards and knows neither its size nor its position (the base
// class's Seek skips by reading), as a pipe or a decoder would be.
class YForwardOnlyStream : public YStream {
 public:
  explicit YForwardOnlyStream(Bytes bytes) : bytes_(std::move(bytes)) {}
  int64_t Read(void* destination, int64_t count) override {
    const size_t n = std::min(static_cast<size_t>(std::max<int64_t>(count, 0)), bytes_.size() - at_);
    std::memcpy(destination, bytes_.data() + at_, n);
    at_ += n;
    return static_cast<int64_t>(n);
  }

 private:
  Bytes bytes_;
  size_t at_ = 0;
};

// What every reader must leave behind, whatever the input: the channels it counts all allocated
// (or none at all, with length 0), each readable from its front guard to its last guard.
inline ::testing::AssertionResult IsConsistentBuffer(const YSampleBuffer& b) {
  if (b.AllocatedChannelCount() == 0) {
    if (b.Length() != 0) return ::testing::AssertionFailure() << "no channels but length " << b.Length();
    return ::testing::AssertionSuccess();
  }
  if (b.AllocatedChannelCount() != b.ChannelCount() || b.Length() < 0) {
    return ::testing::AssertionFailure() << b.ChannelCount() << " channels, " << b.AllocatedChannelCount()
                                         << " allocated, length " << b.Length();
  }
  volatile float sink = 0.0f;
  for (int32_t c = 0; c < b.ChannelCount(); ++c) {
    if (b.Channel(c) == nullptr) return ::testing::AssertionFailure() << "channel " << c << " missing";
    for (int32_t k = -YSampleBuffer::kGuardsBefore; k < b.Length() + YSampleBuffer::kGuardsAfter; ++k) {
      sink = sink + b.Channel(c)[k];
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace audiofile_test
