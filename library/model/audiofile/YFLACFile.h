// FLAC through libFLAC: reading into and writing from a sample buffer, on any YStream (files and
// memory streams alike).
//
//   YMemoryStream memory;
//   SaveFLAC(sample, memory);            // 16-bit FLAC, or 24-bit for a buffer of 24 bits or more
//   memory.Seek(0, kSeekStart);
//   LoadFLAC(copy, memory);              // copy now holds the quantised samples
//
// Decoded samples of every depth are lifted to the 32-bit range and stored as x / 2147483647, so a
// 16-bit sample s reads s * 65536 / 2147483647. Loading is all-or-nothing: every failure throws a
// YException (code 0) and leaves the buffer as it was; failures of the source stream's reads pass
// through as the stream threw them. No state is shared between calls: any thread may load or save
// its own buffers.
#pragma once

#include <cstdint>

class YSampleBuffer;
class YStream;

// Ceilings on what one load may decode. A FLAC stream of constant subframes takes a few bytes per
// block of 65535 samples, so a small hostile file could otherwise ask for any amount of memory and
// minutes of decoding. Every limit is checked as each frame arrives, before its samples are kept.
//
//   YFLACDecodeLimits limits;
//   limits.maxSamples = int64_t{1} << 30;   // a caller that loads hour-long recordings
//   LoadFLAC(sample, stream, INT32_MAX, limits);
struct YFLACDecodeLimits {
  // More frames in channel 0 fail with "Could not load FLAC file." (values above INT32_MAX count as
  // INT32_MAX: a buffer's length is 32-bit).
  int64_t maxFrames = INT32_MAX;
  // More bytes collected over all channels (4 per sample) fail with "Out of memory.".
  int64_t maxCollectedBytes = int64_t{1} << 31;
  // More samples over all channels fail with "Invalid file contents. The FLAC stream decodes to
  // more than N samples." (code 256). The default, 2^26, is 12 minutes of stereo at 44.1 kHz,
  // far beyond the impulse responses and custom samples a preset carries; the load then holds
  // 256 MiB of collected samples and the 256 MiB buffer they become.
  int64_t maxSamples = kDefaultMaxSamples;

  static constexpr int64_t kDefaultMaxSamples = int64_t{1} << 26;
};

// Decodes the stream into buffer; decoding stops after the block in which channel 0 reaches
// frameLimit frames. The buffer's bits per sample become the stream's. Throws "Could not load FLAC
// file." for a stream that does not decode, has no stream information, declares samples but holds
// no frame, lies outside 11000 .. 9999999 Hz or has fewer than 8 bits per sample, and the limits'
// messages beyond them; the buffer stays as it was on any failure.
void LoadFLAC(YSampleBuffer& buffer, YStream& stream, int32_t frameLimit = INT32_MAX);
void LoadFLAC(YSampleBuffer& buffer, YStream& stream, int32_t frameLimit, const YFLACDecodeLimits& limits);

// Encodes the whole buffer into the stream at compression level 8 with verification: 24-bit for a
// buffer of 24 bits per sample or more (x * 8388605, truncated), else 16-bit (x * 32765, truncated).
// Samples beyond -1 .. 1 are clamped, NaN is written as 0. Throws "Error initializing FLAC
// encoder." (followed by libFLAC's init status name when initialisation fails: too many channels,
// a rate libFLAC refuses, a stream refusing the header), "Error encoding FLAC stream." or "Error
// finishing FLAC stream." followed by libFLAC's state name; what was written until then stays in
// the stream.
void SaveFLAC(const YSampleBuffer& buffer, YStream& stream);
