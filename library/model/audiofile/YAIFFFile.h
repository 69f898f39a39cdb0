// The AIFF and AIFC reader: the common chunk ("COMM") and the sound data ("SSND") of a stream into
// a sample buffer, in either order; every other chunk is skipped.
//
//   YMemoryStream stream;            // holding a whole .aif/.aiff/.aifc file
//   LoadAIFF(sample, stream);
//
// Data may be big-endian integers (AIFF, AIFC "NONE" and "twos"), little-endian integers (AIFC
// "sowt") or big-endian IEEE floats (AIFC "fl32"/"FL32", "fl64"/"FL64"); 8-bit samples are signed
// and read as s / 127. The common chunk's frame count decides how many frames load: sound bytes
// past them are ignored. The buffer is released first and gets samples only after the whole data
// block was read, so on any failure it is left empty. Failures, all YException with an empty
// context: "Could not read the required data from stream." (256) for a chunk structure that ends
// early (one of the two chunks missing) or has a negative or too small size; "Invalid file
// contents. " (256) followed by "The stream is not an AIFF standard file.", "Invalid AIFF sample
// rate.", "Unsupported AIFC compression type." or "Could not load AIFF samples." (data beyond the
// stream, or fewer frames than the common chunk declares, none included); "Invalid source
// bitrate." and "Invalid channel layout." (0) from the sample conversion. Stateless: any thread
// may load into its own buffer; the stream only ever moves forwards.
#pragma once

#include <cstdint>

class YSampleBuffer;
class YStream;

void LoadAIFF(YSampleBuffer& buffer, YStream& stream);

// The value of an 80-bit IEEE extended number as AIFF stores it (big-endian: sign and 15-bit
// exponent e, then the 64-bit mantissa as high and low halves): high x 2^(e - 16414) + low x
// 2^(e - 16446), negated for a set sign bit; 0 for an all-zero exponent and mantissa, NaN for the
// exponent 32767 (infinities and undefined values).
[[nodiscard]] double ConvertExtendedFloat(const uint8_t* bytes) noexcept;
