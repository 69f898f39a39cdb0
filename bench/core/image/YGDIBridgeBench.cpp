// The device-context bridge: a 1920 x 1080 back buffer shown by YGDIDeviceContext::BitBlt from a
// memory context holding the frame's section, beside the raster core's own copy of the same frame
// (YBitmap::CopyPixels). Goal: within 1.2x of it; items are pixels.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "core/image/YBitmap.h"
#include "core/image/YGDIHandle.h"

namespace gdi_bridge_bench {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;
constexpr uintptr_t kWindow = 1;

class OneWindowBackEnd : public YGDIBackEnd {
 public:
  YBitmap* AcquireWindowBuffer(uintptr_t window) override { return window == kWindow ? &buffer : nullptr; }
  YBitmap buffer{YSize{kWidth, kHeight}};
};

YBitmap Frame() {
  YBitmap frame(YSize{kWidth, kHeight});
  frame.Fill(0xFF336699u);
  return frame;
}

void BM_GDIBitBltFrame(benchmark::State& state) {
  OneWindowBackEnd backEnd;
  SetGDIBackEnd(&backEnd);
  YBitmap frame = Frame();
  frame.CreateGDIBitmap();
  {
    YGDIDeviceContext window(kWindow);
    YGDIDeviceContext memory;
    memory.CreateCompatible(window);
    memory.Select(*frame.GetGDIBitmap());
    for (auto _ : state) {
      window.BitBlt(0, 0, kWidth, kHeight, memory, 0, 0, kGDISourceCopy);
      benchmark::DoNotOptimize(backEnd.buffer.Pixels());
    }
    memory.RestoreSelection(*frame.GetGDIBitmap());
  }
  SetGDIBackEnd(nullptr);
  state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
}
BENCHMARK(BM_GDIBitBltFrame);

void BM_GDIBitBltFrameRasterCopy(benchmark::State& state) {
  YBitmap buffer(YSize{kWidth, kHeight});
  const YBitmap frame = Frame();
  for (auto _ : state) {
    YRect where{0, 0, kWidth - 1, kHeight - 1};
    buffer.CopyPixels(where, frame, YPoint{});
    benchmark::DoNotOptimize(buffer.Pixels());
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
}
BENCHMARK(BM_GDIBitBltFrameRasterCopy);

}  // namespace gdi_bridge_bench
