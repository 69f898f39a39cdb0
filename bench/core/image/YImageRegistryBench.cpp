// The YIMG reader and the image registries: LoadYIMG of a 1024 x 1024 type 0 picture beside zlib's
// own inflate of the same bytes into a buffer (the reader should stay within 1.1x of it), name
// look-ups with 41 and 1,000 images, header-only registration, and choosing a size variant from a
// decoded list (which must not allocate).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "YBenchAllocations.h"
#include "core/image/YBitmap.h"
#include "core/image/YImageEntry.h"
#include "core/image/YImageVariantList.h"
#include "core/streams/YMemoryStream.h"
#include "core/streams/YZLIBStream.h"
#include "core/system/YImageRegistry.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the value as four bytes, lowest first: 1024 becomes 00 04 00 00. The cast to unsigned
// comes before the shift, so -1 gives four FF bytes.
void PutInt32(Bytes& out, int32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
}

// A type 0 YIMG of a skin-like picture (gradients and flat areas, as the product's images are).
Bytes MakeYIMG(int32_t side) {
  // A side of 0 is allowed: the pixel array is then empty and both loops are skipped.
  std::vector<uint32_t> pixels(static_cast<size_t>(side) * static_cast<size_t>(side));
  for (int32_t y = 0; y < side; ++y) {
    for (int32_t x = 0; x < side; ++x) {
      const uint32_t shade = static_cast<uint32_t>((x + y) / 8) & 255u;
      // The left half is opaque and the right half has alpha 0x80. At side 1024, x = y = 100 gives
      // shade 25 and the pixel 0xFF640C19.
      pixels[static_cast<size_t>(y) * static_cast<size_t>(side) + static_cast<size_t>(x)] =
          shade | (shade / 2) << 8 | static_cast<uint32_t>(y & 255) << 16 | (x < side / 2 ? 0xFF000000u : 0x80000000u);
    }
  }
  Bytes out;
  for (char c : {'Y', 'I', 'M', 'G'}) out.push_back(static_cast<uint8_t>(c));
  // Eight values of four bytes after the four-byte signature make a 36-byte header. The literal 36
  // in the benchmarks below depends on this layout.
  for (int32_t v : {side, side, 0, 0, 0, 0, -1, -1}) PutInt32(out, v);
  YMemoryStream packed;
  YZLIBStream z;
  z.Open(&packed, true, 100);
  z.Write(pixels.data(), static_cast<int64_t>(pixels.size() * 4));
  // The compressor has to be finished before packed is read, as the end of a zlib stream is
  // written only then.
  z.Finish();
  z.Close();
  for (int64_t i = 0; i < packed.Size(); ++i) out.push_back(packed.GetData()[i]);
  return out;
}

// Built on first use and then shared, so the reader and plain zlib inflate identical bytes and the
// compression stays outside both timed loops.
const Bytes& Picture1024() {
  static const Bytes bytes = MakeYIMG(1024);
  return bytes;
}

void BM_LoadYIMG_Type0_1024(benchmark::State& state) {
  const Bytes& file = Picture1024();
  YBitmap bitmap;
  for (auto _ : state) {
    // A new stream in each pass starts reading at the header again, while the bitmap outside the
    // loop is reused.
    YMemoryStream stream;
    stream.AttachMemory(const_cast<uint8_t*>(file.data()), static_cast<int64_t>(file.size()));
    bitmap.LoadYIMG(stream);
    benchmark::DoNotOptimize(bitmap.Pixels());
  }
  state.SetItemsProcessed(state.iterations() * 1024 * 1024);
}
BENCHMARK(BM_LoadYIMG_Type0_1024)->Unit(benchmark::kMillisecond);

void BM_ZlibInflate_1024(benchmark::State& state) {
  const Bytes& file = Picture1024();
  std::vector<uint8_t> pixels(size_t{1024} * 1024 * 4);
  for (auto _ : state) {
    // uncompress takes the buffer's capacity here and overwrites it with the number of bytes
    // produced, so it is set again for each pass.
    uLongf size = static_cast<uLongf>(pixels.size());
    // Skips the header to reach the zlib data.
    uncompress(pixels.data(), &size, file.data() + 36, static_cast<uLong>(file.size() - 36));
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * 1024 * 1024);
}
BENCHMARK(BM_ZlibInflate_1024)->Unit(benchmark::kMillisecond);

// base followed by k (appended, not concatenated: see the Release warning notes).
std::string Numbered(const char* base, int32_t k) {
  std::string name(base);
  name.append(std::to_string(k));
  return name;
}

// Header-only images under the names "SkinImage<k>".
struct Headers {
  // One image of side 0 serves every name, so only the names differ between registrations.
  explicit Headers(int32_t count) : header(MakeYIMG(0)) {
    for (int32_t k = 0; k < count; ++k) names.push_back(YString::FromUTF8(Numbered("SkinImage", k)));
  }
  Bytes header;
  std::vector<YString> names;
};

void BM_ImageRegistryFind(benchmark::State& state) {
  const Headers images(static_cast<int32_t>(state.range(0)));
  // Declared after images, so it is destroyed before the bytes and names registered in it.
  YImageRegistry registry;
  for (const YString& name : images.names) {
    registry.RegisterEmbeddedImage(images.header.data(), name, static_cast<int32_t>(images.header.size()));
  }
  // Asked in another case than registered, as the layout description does.
  std::vector<YString> asked;
  // The names are converted before timing starts, leaving only the look-up in the loop.
  for (int32_t k = 0; k < static_cast<int32_t>(images.names.size()); ++k) {
    asked.push_back(YString::FromUTF8(Numbered("SKINIMAGE", k)));
  }
  size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(registry.Find(asked[k]));
    // Cycles through all the names; asked must not be empty, which the arguments 41 and 1000
    // ensure.
    if (++k == asked.size()) k = 0;
  }
}
BENCHMARK(BM_ImageRegistryFind)->Arg(41)->Arg(1000);

void BM_RegisterEmbeddedImage(benchmark::State& state) {
  const Headers images(1000);
  for (auto _ : state) {
    // Starting from an empty registry keeps every pass at 1,000 new names; its construction and
    // destruction are part of the measured time.
    YImageRegistry registry;
    for (const YString& name : images.names) {
      registry.RegisterEmbeddedImage(images.header.data(), name, static_cast<int32_t>(images.header.size()));
    }
    benchmark::DoNotOptimize(registry.Count());
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_RegisterEmbeddedImage)->Unit(benchmark::kMicrosecond);

void BM_SelectImageVariant(benchmark::State& state) {
  const Bytes small = MakeYIMG(16);
  const Bytes medium = MakeYIMG(32);
  const Bytes large = MakeYIMG(64);
  YImageEntry entries[3];
  const Bytes* files[3] = {&small, &medium, &large};
  YImageVariantList list;
  // Runs from large to small because each insert goes to the front, which leaves the list ordered
  // 16, 32, 64.
  for (int i = 2; i >= 0; --i) {
    // The entry points into the vector's memory, so the three files must stay alive and unchanged
    // while the list is used.
    entries[i].data = files[i]->data();
    entries[i].size = static_cast<int32_t>(files[i]->size());
    YMemoryStream header;
    // Only the header's 36 bytes are attached, as reading the size needs no pixels.
    header.AttachMemory(const_cast<uint8_t*>(files[i]->data()), 36);
    entries[i].bitmap.ReadYIMGSize(header);
    list.Insert(0, &entries[i], false);
    // Whatever GetBitmap has to do on first use happens here, ahead of the allocation count taken
    // below.
    benchmark::DoNotOptimize(entries[i].GetBitmap());
  }
  // With variants of 16, 32 and 64, these ask below the smallest, twice between two neighbours,
  // and above the largest.
  const int32_t sizes[] = {14, 30, 50, 100};
  size_t k = 0;
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    benchmark::DoNotOptimize(SelectImageVariant(list, sizes[k], YHalfVariant::Allow));
    // The mask wraps 3 back to 0 and works only while sizes has four elements.
    k = (k + 1) & 3;
  }
  // kAvgIterations divides by the iteration count, so the figure is allocations per selection, not
  // for the whole run.
  state.counters["allocations"] =
      benchmark::Counter(static_cast<double>(BenchAllocationCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SelectImageVariant);

}  // namespace
