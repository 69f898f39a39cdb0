/*
 * Encodes float channels as a WAV file in memory and then puts it on disk in one replacement. The
 * encoder checks channel count, rate and size before its first write, then emits a fixed 58-byte
 * header and the interleaved samples. Saving encodes first, so a refused render has not yet
 * touched a folder or file.
 */
#include "render/YWaveWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/files/YFile.h"
#include "core/files/YFileReplace.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"

namespace {

// Stores the low byte first, as RIFF requires, whatever the machine's own byte order.
void PutU32(uint8_t* at, uint32_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
  at[2] = static_cast<uint8_t>(v >> 16);
  at[3] = static_cast<uint8_t>(v >> 24);
}

void PutU16(uint8_t* at, uint16_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

void EncodeFloatWave(YMemoryStream& out, const std::vector<const float*>& channels, int64_t frames, double rate) {
  const auto channelCount = static_cast<uint32_t>(channels.size());
  if (channelCount == 0 || channelCount > 2) throw YException(YString("Only mono and stereo files are written."), kErrorInvalidData);
  if (!(rate >= 1.0 && rate <= 4294967295.0)) throw YException(YString("The sample rate cannot be written to a WAV file."), kErrorInvalidData);
  // RIFF sizes are 32-bit: the data and the 50 header bytes after "RIFF"'s size must fit.
  const uint64_t dataBytes = static_cast<uint64_t>(frames < 0 ? 0 : frames) * channelCount * 4u;
  // Leaves room for the header in the 32-bit sizes. For stereo, at 8 bytes a frame, the limit is
  // 536870904 frames, a little over three hours at 48 kHz.
  if (dataBytes > std::numeric_limits<uint32_t>::max() - 58u) {
    throw YException(YString("The render is too long for a WAV file (4 GiB of samples at most)."), kErrorInvalidData);
  }
  const auto rateValue = static_cast<uint32_t>(std::lround(rate));
  const uint32_t blockAlign = channelCount * 4u;
  // "fmt " of 18 bytes (cbSize 0) and "fact", as WAVE_FORMAT_IEEE_FLOAT asks.
  uint8_t header[58] = {};
  std::memcpy(header, "RIFF", 4);
  // The size field leaves out itself and the tag before it: 58 - 8 = 50 header bytes plus the
  // data.
  PutU32(header + 4, static_cast<uint32_t>(50u + dataBytes));
  std::memcpy(header + 8, "WAVEfmt ", 8);
  PutU32(header + 16, 18);
  PutU16(header + 20, 3);
  PutU16(header + 22, static_cast<uint16_t>(channelCount));
  PutU32(header + 24, rateValue);
  PutU32(header + 28, rateValue * blockAlign);
  PutU16(header + 32, static_cast<uint16_t>(blockAlign));
  PutU16(header + 34, 32);
  PutU16(header + 36, 0);
  std::memcpy(header + 38, "fact", 4);
  PutU32(header + 42, 4);
  PutU32(header + 46, static_cast<uint32_t>(frames));
  std::memcpy(header + 50, "data", 4);
  PutU32(header + 54, static_cast<uint32_t>(dataBytes));
  out.Write(header, sizeof header);

  // Interleaved in pieces, little-endian floats as the machine holds them (x86-64).
  constexpr int64_t kPiece = 4096;
  float piece[kPiece * 2];
  for (int64_t start = 0; start < frames; start += kPiece) {
    // The last piece may be shorter; the buffer has room for two channels, which the check at the
    // top guarantees is enough.
    const int64_t n = std::min(kPiece, frames - start);
    for (int64_t i = 0; i < n; ++i) {
      for (uint32_t c = 0; c < channelCount; ++c) piece[i * channelCount + c] = channels[c][start + i];
    }
    out.Write(piece, n * channelCount * 4);
  }
}

void SaveFloatWave(const YString& given, const std::vector<const float*>& channels, int64_t frames, double rate) {
  YMemoryStream staged;
  EncodeFloatWave(staged, channels, frames, rate);
  // Made absolute first, so that a bare file name also has a parent folder to check.
  const YString path = YFile::GetAbsolutePath(given);
  const YString folder = YFile::GetParentPath(path);
  if (!folder.IsEmpty() && !YFile::IsDirectory(folder)) YFile::CreatePath(folder);
  WriteFileReplacing(path, staged);
}
