// MPEG audio (MP3) reading through libmad, into a sample buffer from any YStream.
//
// libmad is GPL-2.0-or-later, so the decoder is built only with the CMake option CORVANE_WITH_MP3
// (on by default). Without it the functions below still exist: LoadMP3 throws
// "Service "MP3 decoding" is not implemented." (code 1) and MP3DecodingAvailable says false, so a
// caller can leave MP3 out of what it offers.
//
//   YFileStream file(path, ...);
//   LoadMP3(sample, file);   // channels, rate and length of the stream's last frame layout
//
// No state is shared between calls: any thread may load into its own buffer.
#pragma once

#include <cstdint>

class YSampleBuffer;
class YStream;

// Whether this build decodes MP3.
[[nodiscard]] bool MP3DecodingAvailable() noexcept;

// The ceiling on what one load may decode, checked as each frame arrives: a few hundred bytes of
// MPEG frames decode to a thousand samples and more, so a large hostile file could ask for
// gigabytes. Both channels are collected whatever the stream's layout, so a mono stream counts
// twice. The default is the FLAC reader's (YFLACDecodeLimits::kDefaultMaxSamples, 2^26).
struct YMP3DecodeLimits {
  int64_t maxSamples = int64_t{1} << 26;
};

// Decodes the whole stream. Damaged frames are skipped. The buffer gets the last frame's channel
// count and rate and every frame's samples in every channel: a mono frame in a stream that ends in
// stereo is heard on both sides. Throws "Empty audio file." (code 0) when no frame decodes,
// "Invalid file contents. The MP3 stream decodes to more than N samples." (code 256) beyond the
// limit and "Out of memory." (code 0) when the samples cannot be held; the buffer is left as it
// was on each, and failures of the source stream pass through as thrown.
void LoadMP3(YSampleBuffer& buffer, YStream& stream, const YMP3DecodeLimits& limits = {});

// One of libmad's fixed-point samples (28 fraction bits) as a float: value * 2^-28 clamped to
// -1 .. 1, so 2^28 and above read 1.0.
[[nodiscard]] float ConvertMP3Sample(int32_t fixed) noexcept;
