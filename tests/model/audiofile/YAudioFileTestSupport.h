// Shared by the audio file codec tests: a channel's samples, a snapshot of a sample buffer to prove a
// failed load left it alone, the shape check every decoded buffer must pass, and damaged copies of
// encoded streams.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "model/audiofile/YSampleBuffer.h"

namespace audiofile_test {

using core_test::Bytes;

// A buffer of recognisable content that no codec test decodes to: 2 channels at 12345 Hz, 24 bits.
inline void FillSentinel(YSampleBuffer& buffer) {
  buffer.Setup(2, 12345.0, 40, YClearSamples::No);
  buffer.SetBitsPerSample(24);
  for (int32_t c = 0; c < 2; ++c) {
    for (int32_t k = 0; k < 40; ++k) buffer.Channel(c)[k] = 0.01f * static_cast<float>(k) - 0.5f * c;
  }
}

// The samples of channel c, guards left out.
inline std::vector<float> ChannelOf(const YSampleBuffer& b, int32_t c) {
  return {b.Channel(c), b.Channel(c) + b.Length()};
}

struct YBufferSnapshot {
  explicit YBufferSnapshot(const YSampleBuffer& b)
      : channels(b.ChannelCount()), length(b.Length()), rate(b.SampleRate()), bits(b.BitsPerSample()),
        first(b.Channel(0)) {
    for (int32_t c = 0; c < b.AllocatedChannelCount(); ++c) samples.emplace_back(b.Channel(c), b.Channel(c) + length);
  }
  ::testing::AssertionResult Matches(const YSampleBuffer& b) const {
    if (b.ChannelCount() != channels || b.Length() != length || b.SampleRate() != rate || b.BitsPerSample() != bits ||
        b.Channel(0) != first) {
      return ::testing::AssertionFailure() << "the buffer's shape or memory changed";
    }
    for (int32_t c = 0; c < channels; ++c) {
      if (std::vector<float>(b.Channel(c), b.Channel(c) + length) != samples[static_cast<size_t>(c)]) {
        return ::testing::AssertionFailure() << "channel " << c << " changed";
      }
    }
    return ::testing::AssertionSuccess();
  }

  int32_t channels;
  int32_t length;
  double rate;
  int32_t bits;
  const float* first;
  std::vector<std::vector<float>> samples;
};

// What any decoded buffer must be, whatever the input: channels allocated as counted, and every
// sample (guards included) a finite value within -1 .. 1.
inline ::testing::AssertionResult IsSoundBuffer(const YSampleBuffer& b, int32_t maxChannels) {
  if (b.ChannelCount() < 1 || b.ChannelCount() > maxChannels || b.AllocatedChannelCount() != b.ChannelCount()) {
    return ::testing::AssertionFailure() << b.ChannelCount() << " channels, " << b.AllocatedChannelCount()
                                         << " allocated";
  }
  for (int32_t c = 0; c < b.ChannelCount(); ++c) {
    const float* s = b.Channel(c);
    for (int32_t k = -YSampleBuffer::kGuardsBefore; k < b.Length() + YSampleBuffer::kGuardsAfter; ++k) {
      if (!(std::fabs(s[k]) <= 1.0f)) {
        return ::testing::AssertionFailure() << "channel " << c << " sample " << k << " is " << s[k];
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// Damaged copies of an encoded stream for the "load or throw, never crash" loops: a plain LCG, so a
// failing round replays from its number on any platform. Rounds cycle through flipping a few
// random bytes, overwriting a run with one random byte, and cutting the stream short.
class YByteMutator {
 public:
  explicit YByteMutator(uint32_t seed) : state_(seed) {}
  uint32_t Next() { return state_ = state_ * 1664525u + 1013904223u; }

  Bytes Mutate(Bytes bytes, int32_t round) {
    if (bytes.empty()) return bytes;
    switch (round % 3) {
      case 0:
        for (int32_t k = 0; k < 1 + round % 4; ++k) bytes[Next() % bytes.size()] ^= static_cast<uint8_t>(1 + Next() % 255);
        break;
      case 1: {
        const size_t at = Next() % bytes.size();
        const size_t n = std::min<size_t>(1 + Next() % 64, bytes.size() - at);
        std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), n, static_cast<uint8_t>(Next()));
        break;
      }
      default:
        bytes.resize(Next() % bytes.size());
        break;
    }
    return bytes;
  }

 private:
  uint32_t state_;
};

}  // namespace audiofile_test
