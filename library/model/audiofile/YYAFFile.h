// The reader of YAF, the framework's own uncompressed sample file: a 60-byte little-endian header
// (tag "YAF1", then at offset 36 the sample rate, channel count and length per channel as signed
// 32-bit integers and the scale as a 32-bit float) followed by the samples of channel 0, then of
// channel 1 and so on, each a signed 32-bit integer worth integer x scale / 2147483647.
//
//   YFileStream file(path, YFileStream::kOpenRead);
//   LoadYAF(sample, file);
//
// There is no writer. Failures, all YException with an empty context and code 256: "Invalid file
// contents. No YAF header found." (fewer than 60 bytes), "Invalid file contents. Invalid YAF
// header." (another tag, or a rate, channel count or length not above 0), "Invalid file contents.
// The YAF header declares more samples than the file holds." (a stream that tells its size and
// position holds fewer sample bytes than the header declares) and "Invalid file contents. Could
// not load samples." (the samples end early). The buffer is released first, and nothing is
// allocated for samples the stream does not hold: a stream that tells its size is checked against
// the header before the buffer is allocated as declared (should it end early all the same, the
// whole samples read stay); one that cannot tell is read in 64 KiB blocks into storage growing
// with what arrives, and the buffer allocated only once every sample has come (on an early end it
// stays released). Stateless: any thread may load into its own buffer.
#pragma once

class YSampleBuffer;
class YStream;

void LoadYAF(YSampleBuffer& buffer, YStream& stream);
