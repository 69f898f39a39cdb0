// The render tool's output file: stereo (or mono) 32-bit float WAV, format 3 with the "fact" chunk
// that non-PCM formats carry, written whole or not at all.
//
//   SaveFloatWave(YString::FromUTF8("render-out/take.corvane.wav"), {left, right}, frames, 48000.0);
//
// The file is staged in memory and reaches the disk through WriteFileReplacing (a temporary beside
// the target, renamed over it), so a failed render or a full disk never leaves a cut file that
// looks valid, and an earlier file of that name stays whole. Missing folders of the path are made.
// Throws a YException for a rate outside 1 ... 2^32 - 1 Hz, more than 4 GiB of samples, or any
// failure of the write (the file system's message, naming the file).
#pragma once

#include <cstdint>
#include <vector>

#include "core/text/YString.h"

class YMemoryStream;

// The file's bytes for channels of frames samples each (interleaved in the file).
void EncodeFloatWave(YMemoryStream& out, const std::vector<const float*>& channels, int64_t frames, double rate);
// EncodeFloatWave, then the atomic replacement of path.
void SaveFloatWave(const YString& path, const std::vector<const float*>& channels, int64_t frames, double rate);
