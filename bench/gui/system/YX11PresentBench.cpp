// Presenting a back buffer on the X server (MIT-SHM and plain XPutImage, each ending in the round
// trip the back end makes after every batch), next to the headless back end's copy of the same area.
// The X11 cases skip without DISPLAY; run them under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x800x24" corvane_bench --benchmark_filter=Present
#include <benchmark/benchmark.h>

#include <memory>

#include "core/image/YBitmap.h"
#include "gui/system/YHeadlessWindowBackEnd.h"
#include "gui/system/YMessageQueue.h"
#include "gui/system/YX11WindowBackEnd.h"
#include "platform/gui/YPlatformX11Display.h"

namespace {

void FillPattern(YBitmap& buffer) {
  uint32_t* pixels = buffer.Pixels();
  const int64_t count = int64_t{buffer.Width()} * buffer.Height();
  for (int64_t i = 0; i < count; ++i) pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
}

void BM_X11Present(benchmark::State& state) {
  const auto width = static_cast<int32_t>(state.range(0));
  const auto height = static_cast<int32_t>(state.range(1));
  const bool sharedMemory = state.range(2) != 0;
  std::unique_ptr<YX11WindowBackEnd> backEnd = YX11WindowBackEnd::Open();
  if (backEnd == nullptr) {
    state.SkipWithError("no X display (DISPLAY)");
    return;
  }
  backEnd->GetDisplay().SetSharedMemoryAllowed(sharedMemory);
  if (sharedMemory && !backEnd->GetDisplay().HasSharedMemory()) {
    state.SkipWithError("the server offers no MIT-SHM to this process");
    return;
  }
  YWindowProcedure procedure;
  const YWindowHandle window =
      backEnd->CreateNativeWindow(procedure, YString("Bench"), YString("Bench"), kNativePopup, {0, 0, width - 1, height - 1});
  backEnd->SetVisible(window, true);
  YBitmap buffer;
  buffer.SetSize(width, height);
  FillPattern(buffer);
  const YRect area{0, 0, width - 1, height - 1};
  for (auto _ : state) {
    backEnd->Present(window, buffer, area);
  }
  state.SetBytesProcessed(state.iterations() * int64_t{width} * height * 4);
  backEnd->DestroyNativeWindow(window);
}

void BM_HeadlessPresent(benchmark::State& state) {
  const auto width = static_cast<int32_t>(state.range(0));
  const auto height = static_cast<int32_t>(state.range(1));
  YHeadlessWindowBackEnd backEnd;
  YWindowProcedure procedure;
  const YWindowHandle window =
      backEnd.CreateNativeWindow(procedure, YString("Bench"), YString("Bench"), kNativePopup, {0, 0, width - 1, height - 1});
  YBitmap buffer;
  buffer.SetSize(width, height);
  FillPattern(buffer);
  const YRect area{0, 0, width - 1, height - 1};
  backEnd.Present(window, buffer, area);
  for (auto _ : state) {
    backEnd.Present(window, buffer, area);
  }
  state.SetBytesProcessed(state.iterations() * int64_t{width} * height * 4);
  backEnd.DestroyNativeWindow(window);
}

}  // namespace

BENCHMARK(BM_X11Present)
    ->ArgNames({"width", "height", "shm"})
    ->Args({1920, 1080, 1})
    ->Args({1920, 1080, 0})
    ->Args({100, 30, 1})
    ->Args({100, 30, 0})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeadlessPresent)->ArgNames({"width", "height"})->Args({1920, 1080})->Args({100, 30})->Unit(benchmark::kMicrosecond);
