// FLAC through libFLAC: reading into and writing from a sample buffer, on any YStream (files and
// memory streams alike).
#pragma once

#include <cstdint>

class YSampleBuffer;
class YStream;

// Decodes the stream into buffer; decoding stops after the block in which channel 0 reaches
// frameLimit frames. A failure throws YException and leaves buffer as it was.
void LoadFLAC(YSampleBuffer& buffer, YStream& stream, int32_t frameLimit = INT32_MAX);
// Encodes the whole buffer into the stream (24-bit for 32-bit buffers, else 16-bit).
void SaveFLAC(const YSampleBuffer& buffer, YStream& stream);
