// The preset back-up archive: writing 200 files of 64 KiB compressed, on the system's worker pool
// (flags 3) and on the calling thread (flags 11), and reading a stored file through OpenFile's
// window in 64 KiB pieces, compressed next to zlib's own one-call inflation of the same bytes and
// uncompressed next to memcpy of the same pieces. Sources and output stay in memory, so the figures
// are compression and copying, not the disk.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/settings/YLargeResourceLibrary.h"
#include "core/streams/YFileStream.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YSystem.h"
#include "core/text/YShortString.h"
#include "core/threads/YTaskPool.h"

namespace {

// Preset-like text with numbers and some noise: compresses about 3:1.
std::vector<uint8_t> Sample(size_t n, uint32_t seed) {
  std::mt19937 random(seed);
  static const char* words[] = {"<param id=\"", "gain", "\" value=\"", "threshold", "\"/>\n", "release", "ratio"};
  std::vector<uint8_t> out;
  while (out.size() < n) {
    for (const char* p = words[random() % 7]; *p != 0; ++p) out.push_back(static_cast<uint8_t>(*p));
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>('0' + random() % 10));
    if (random() % 16 == 0) out.push_back(static_cast<uint8_t>(random()));
  }
  out.resize(n);
  return out;
}

// Each "file" item's source is one of the prepared blocks, borrowed by a memory stream.
class BlockSource : public YLargeResourceFileSource {
 public:
  explicit BlockSource(const std::vector<std::vector<uint8_t>>& blocks) : blocks_(blocks) {}
  std::unique_ptr<YStream> OpenSource(const YString&, YXMLItem& item) override {
    if (item.GetParent() == nullptr) return nullptr;
    auto stream = std::make_unique<YMemoryStream>();
    const std::vector<uint8_t>& block = blocks_[static_cast<size_t>(next_++ % blocks_.size())];
    stream->AttachMemory(const_cast<uint8_t*>(block.data()), static_cast<int64_t>(block.size()));
    return stream;
  }

 private:
  const std::vector<std::vector<uint8_t>>& blocks_;
  int64_t next_ = 0;
};

// range(0): the flags (3: the pool, 11: sequential).
void LargeLibraryWrite200Files(benchmark::State& state) {
  const int32_t flags = static_cast<int32_t>(state.range(0));
  std::vector<std::vector<uint8_t>> blocks;
  for (uint32_t i = 0; i < 200; ++i) blocks.push_back(Sample(65536, i));
  YXMLItem tree(YString("PresetBackup"));
  for (int i = 0; i < 200; ++i) tree.AppendSubitem(YString("file"));
  GetSystem().GetTaskPool().Start(8);
  for (auto _ : state) {
    BlockSource source(blocks);
    YMemoryStream out;
    YLargeResourceLibrary::Write(YString(), tree, out, source, flags);
    benchmark::DoNotOptimize(out.GetData());
  }
  state.SetBytesProcessed(state.iterations() * 200 * 65536);
  state.counters["workers"] = GetSystem().GetTaskPool().GetWorkerCount();
}
BENCHMARK(LargeLibraryWrite200Files)->Arg(3)->Arg(11)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr size_t kStoredBytes = size_t{8} << 20;

// An archive file holding one 8 MiB sample, written with the given flags; removed at exit.
struct Archive {
  std::string path;
  std::vector<uint8_t> data;
  YLargeResourceLibrary library;
  YXMLItem* item = nullptr;

  explicit Archive(int32_t flags) {
    path = "/tmp/corvane-bench-largelibrary-" + std::to_string(getpid()) + "-" + std::to_string(flags);
    data = Sample(kStoredBytes, 7);
    std::vector<std::vector<uint8_t>> blocks{data};
    YXMLItem tree(YString("PresetBackup"));
    tree.AppendSubitem(YString("file"));
    {
      YFileStream out(YString::FromUTF8(path), YFileStream::kOpenWrite | YFileStream::kOpenCreate);
      BlockSource source(blocks);
      YLargeResourceLibrary::Write(YString(), tree, out, source, flags);
    }
    library.Open(YString::FromUTF8(path));
    item = library.GetFirstSubitem();
  }
  ~Archive() { std::remove(path.c_str()); }
};

void ReadWindow(YLargeResourceEntry& entry, std::vector<uint8_t>& piece) {
  const int64_t n = static_cast<int64_t>(piece.size());
  while (entry.GetWindow().Read(piece.data(), n) == n) {
  }
}

void LargeLibraryReadCompressed(benchmark::State& state) {
  Archive archive(YLargeResourceLibrary::kCompressFiles | YLargeResourceLibrary::kSequential);
  std::vector<uint8_t> piece(65536);
  for (auto _ : state) {
    std::unique_ptr<YLargeResourceEntry> entry = archive.library.OpenFile(*archive.item);
    ReadWindow(*entry, piece);
    benchmark::DoNotOptimize(piece.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kStoredBytes));
}
BENCHMARK(LargeLibraryReadCompressed)->Unit(benchmark::kMillisecond);

void ZlibInflateSameBytes(benchmark::State& state) {
  const std::vector<uint8_t> data = Sample(kStoredBytes, 7);
  uLongf packedSize = compressBound(static_cast<uLong>(data.size()));
  std::vector<uint8_t> packed(packedSize);
  compress2(packed.data(), &packedSize, data.data(), static_cast<uLong>(data.size()), 9);
  std::vector<uint8_t> out(kStoredBytes);
  for (auto _ : state) {
    uLongf outSize = static_cast<uLongf>(out.size());
    uncompress(out.data(), &outSize, packed.data(), packedSize);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kStoredBytes));
}
BENCHMARK(ZlibInflateSameBytes)->Unit(benchmark::kMillisecond);

void LargeLibraryReadUncompressed(benchmark::State& state) {
  Archive archive(YLargeResourceLibrary::kSequential);
  std::vector<uint8_t> piece(65536);
  for (auto _ : state) {
    std::unique_ptr<YLargeResourceEntry> entry = archive.library.OpenFile(*archive.item);
    ReadWindow(*entry, piece);
    benchmark::DoNotOptimize(piece.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kStoredBytes));
}
BENCHMARK(LargeLibraryReadUncompressed)->Unit(benchmark::kMillisecond);

void MemcpySamePieces(benchmark::State& state) {
  const std::vector<uint8_t> data = Sample(kStoredBytes, 7);
  std::vector<uint8_t> piece(65536);
  for (auto _ : state) {
    for (size_t at = 0; at < data.size(); at += piece.size()) std::memcpy(piece.data(), data.data() + at, piece.size());
    benchmark::DoNotOptimize(piece.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kStoredBytes));
}
BENCHMARK(MemcpySamePieces)->Unit(benchmark::kMillisecond);

}  // namespace
