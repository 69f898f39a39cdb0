/*
 * Walks a RIFF/WAVE stream chunk by chunk and keeps a pool record of what is neither format nor
 * sample data, decoding sampler and instrument settings on the way. The list owns a record from
 * Add until Clear, which the destructor and a new Read also run. The walk ends with the stream or
 * at an oversized chunk, not at the length in the RIFF header, and then seeks back to the data
 * chunk for the caller.
 */
#include "model/audiofile/YWaveChunkList.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/containers/YRecordPool.h"
#include "core/streams/YStream.h"
#include "core/system/YException.h"
#include "model/audiofile/YAudioFileBytes.h"
#include "model/audiofile/YAudioFileErrors.h"

using namespace audiofile_bytes;
using audiofile_errors::ThrowInvalid;

namespace {

constexpr int64_t kSamplerHeaderBytes = 36;
constexpr int64_t kSamplerWithLoopBytes = 60;
constexpr int64_t kInstrumentBytes = 7;

struct YPoolRecordDeleter {
  void operator()(YBuffer* record) const noexcept { YBufferPool::Delete(record); }
};

// count little-endian 32-bit fields from offset in data of size bytes, taken no further than limit:
// fields beyond what is there read as zero, so a short chunk never decodes bytes of another one.
void DecodeFields(uint32_t* fields, int32_t count, const uint8_t* data, int64_t size, int64_t offset, int64_t limit) {
  // Room for nine fields, the most a call may ask for. In a 44-byte "smpl" chunk the loop has 8
  // bytes after offset 36, so two of its fields are decoded and four are zero.
  uint8_t padded[kSamplerHeaderBytes] = {};
  const int64_t available = std::clamp<int64_t>(std::min(size, limit) - offset, 0, count * 4);
  if (available > 0) std::memcpy(padded, data + offset, static_cast<size_t>(available));
  for (int32_t i = 0; i < count; ++i) fields[i] = ReadU32LE(padded + 4 * i);
}

}  // namespace

YWaveChunkList::~YWaveChunkList() { Clear(); }

void YWaveChunkList::Clear() noexcept {
  for (YBuffer* chunk : chunks_) YBufferPool::Delete(chunk);
  chunks_.clear();
}

void YWaveChunkList::Add(YBuffer* chunk) {
  try {
    chunks_.push_back(chunk);
  } catch (...) {
    // Read has already let go of the record, so without this a failed append would leak it.
    YBufferPool::Delete(chunk);
    throw;
  }
}

void YWaveChunkList::Read(YStream& stream) {
  Clear();
  uint8_t header[12];
  if (ReadFully(stream, header, 12) < 12) ThrowInvalid("Invalid file contents. No WAVe header found.");
  if (!HasId(header, "RIFF")) ThrowInvalid("Invalid file contents. The stream is not a RIFF standard file.");
  if (!HasId(header + 8, "WAVE")) ThrowInvalid("Invalid file contents. Note a WAVe file.");

  bool dataSeen = false;
  int64_t dataPosition = 0;
  for (;;) {
    uint8_t id[4];
    const int64_t got = ReadFully(stream, id, 4);
    if (got == 0) break;
    if (got < 4) ThrowInvalid("Invalid file contents. No chunk identifier found.");
    const bool isData = HasId(id, "data");
    if (isData) {
      dataSeen = true;
      // Taken between id and size, so the caller's next read gets the chunk's size field.
      dataPosition = stream.Position();
    }
    uint8_t sizeBytes[4];
    if (ReadFully(stream, sizeBytes, 4) < 4) ThrowInvalid("Invalid file contents. No unknown chunk length found.");
    const int32_t declared = ReadI32LE(sizeBytes);
    if (declared < 0) ThrowInvalid("Invalid file contents. The file format seems to be broken.");
    // Chunk data are padded to an even length: 5 becomes 6. The sum is 64-bit because 0x7FFFFFFF +
    // 1 would overflow 32 bits.
    const int64_t size = (static_cast<int64_t>(declared) + 1) & ~int64_t{1};
    if (isData || HasId(id, "fmt ")) {
      stream.Seek(size, kSeekCurrent);
      continue;
    }
    if (size > kMaxChunkSize) break;

    // Holds the record until Add takes it, so a throw while resizing or reading returns it to the
    // pool.
    std::unique_ptr<YBuffer, YPoolRecordDeleter> record(YBufferPool::New());
    record->Resize(size + 8);
    uint8_t* bytes = record->Data();
    std::memcpy(bytes, id, 4);
    WriteU32LE(bytes + 4, static_cast<uint32_t>(size));
    uint8_t* data = bytes + 8;
    const int64_t read = ReadFully(stream, data, size);
    // A record keeps no bytes it did not read (the pool's blocks are not cleared for us).
    if (read < size) std::memset(data + read, 0, static_cast<size_t>(size - read));
    // bytes and data stay usable below: the list stores pointers, so its growth does not move the
    // record.
    Add(record.release());

    if (HasId(id, "smpl")) {
      uint32_t h[9];
      DecodeFields(h, 9, data, size, 0, kSamplerHeaderBytes);
      sampler_ = YWaveSamplerHeader{h[0], h[1], h[2], h[3], h[4], h[5], h[6], h[7], h[8]};
      samplerPresent_ = true;
      if (sampler_.sampleLoopCount != 0) {
        uint32_t l[6];
        DecodeFields(l, 6, data, size, kSamplerHeaderBytes, kSamplerWithLoopBytes);
        firstLoop_ = YWaveSampleLoop{l[0], l[1], l[2], l[3], l[4], l[5]};
        loopPresent_ = true;
      }
    } else if (HasId(id, "inst")) {
      uint8_t raw[kInstrumentBytes] = {};
      std::memcpy(raw, data, static_cast<size_t>(std::min(size, kInstrumentBytes)));
      instrument_ = YWaveInstrument{raw[0], static_cast<int8_t>(raw[1]), static_cast<int8_t>(raw[2]), raw[3], raw[4],
                                    raw[5], raw[6]};
      instrumentPresent_ = true;
    }
    if (read < size) break;  // the stream has ended: nothing follows
  }
  // Reached only when the walk ends without throwing; after an exception the stream is not moved
  // back.
  if (dataSeen) stream.Seek(dataPosition, kSeekStart);
}
