// The WAV (RIFF/WAVE) reader: format and sample data of a stream into a sample buffer. The custom
// chunks of the same file are read by a second pass, YWaveChunkList::Read.
//
//   YMemoryStream stream;            // holding a whole .wav file
//   LoadWAV(sample, stream);         // channels, rate, bits and samples of the "data" chunk
//
// Every failure is a YException with an empty context: the header walk's and the sample read's
// messages are "Invalid file contents. " plus a sentence (code 256; a format chunk whose sample rate
// is 0 or above INT32_MAX gives "Invalid WAV sample rate."), a depth the conversion does not
// know gives "Invalid source bitrate." (code 0), and the stream's own errors pass through. The
// buffer is released before the header is read; after a sample read error it holds the allocated,
// partly filled channels. One reader per thread; it keeps a pointer to the stream between
// ReadHeader and ReadSamples, so the stream must outlive those calls.
#pragma once

#include <cstdint>
#include <memory>

class YSampleBuffer;
class YStream;

class YWaveReader {
 public:
  YWaveReader() = default;
  YWaveReader(const YWaveReader&) = delete;
  YWaveReader& operator=(const YWaveReader&) = delete;
  ~YWaveReader();

  // Checks the RIFF/WAVE header and walks the chunks up to the first sample of "data". A stream
  // that ends before a "data" chunk leaves HasData false; the stream then is not kept.
  void ReadHeader(YStream& stream);
  // Reads the next min(length x frame size, bytes left) bytes of the data into the buffer (which
  // the conversion sizes to that many frames); with no bytes left it releases the buffer.
  void ReadSamples(YSampleBuffer& buffer);
  // Frees the scratch block the general sample path grew.
  void FreeScratch() noexcept;

  bool HasData() const noexcept { return stream_ != nullptr; }
  bool IsFloatingPoint() const noexcept { return floatingPoint_; }
  int32_t ChannelCount() const noexcept { return channels_; }
  int32_t BitsPerSample() const noexcept { return bitsPerSample_; }
  int32_t SampleRate() const noexcept { return sampleRate_; }
  int32_t DataSize() const noexcept { return dataSize_; }
  int64_t BytesLeft() const noexcept { return bytesLeft_; }
  // Bytes of one frame of the format (0 before a usable format was read).
  int64_t FrameBytes() const noexcept { return static_cast<int64_t>(channels_) * (bitsPerSample_ / 8); }

 private:
  void ReadFormatChunk(YStream& stream);
  void ReadFloatMono(YSampleBuffer& buffer, int64_t bytes);
  void ReadFloatStereo(YSampleBuffer& buffer, int64_t frames);
  void ReadGeneral(YSampleBuffer& buffer, int64_t bytes);

  YStream* stream_ = nullptr;
  bool formatRead_ = false;
  bool floatingPoint_ = false;
  int32_t channels_ = 0;
  int32_t bitsPerSample_ = 0;
  int32_t sampleRate_ = 0;
  int32_t dataSize_ = 0;
  int64_t bytesLeft_ = 0;
  std::unique_ptr<uint8_t[]> scratch_;
  int64_t scratchSize_ = 0;
};

// Releases the buffer, reads the header and then all the samples: the buffer gets the format's
// channels, rate, bits per sample and floating-point-source flag and data size / frame size frames
// (a trailing partial frame is ignored). A stream ending before "data" leaves the buffer empty.
void LoadWAV(YSampleBuffer& buffer, YStream& stream);
