// A 1920 x 1080 window on the headless back end: one full paint and present (the window fills its
// back buffer, the back end copies every pixel), one 100 x 30 update, and reading "GPU.xml".
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/settings/YGlobalOptions.h"
#include "core/text/YString.h"
#include "gui/controls/base/YControl.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/system/YHeadlessWindowBackEnd.h"
#include "gui/system/YWindowSystemModel.h"

namespace {

// Paints the area the update names, as a dispatch of dirty controls would.
class FilledWindow : public YControl {
 public:
  void PerformPaintDispatch(YDrawer& drawer) override {
    YBitmap& buffer = static_cast<YDrawerToYBitmap&>(drawer).GetBitmap();
    YRect area = dirty;
    buffer.FillRect(area, colour);
  }
  void InvalidateWhole() override { dirty = {0, 0, GetSize().width - 1, GetSize().height - 1}; }
  YRect dirty;
  YColor colour = 0xFF204060;
};

struct PaintedScreen {
  PaintedScreen() {
    system.RegisterWindowClass(nullptr);
    window.SetSize({1920, 1080});
    system.CreateNativeWindow(window, YString("Bench"), false, {}, {1920, 1080}, false);
    system.PaintWindow(window, {0, 0, 1920, 1080});  // the back buffer takes its size
  }
  YHeadlessWindowBackEnd backEnd;
  YWindowSystemModel system{backEnd};
  FilledWindow window;
};

void BM_WindowFullPaintAndPresent(benchmark::State& state) {
  PaintedScreen screen;
  for (auto _ : state) {
    screen.window.InvalidateWhole();
    screen.window.colour ^= 0x00010101;
    screen.system.PaintWindow(screen.window, {0, 0, 1920, 1080});
  }
  state.SetItemsProcessed(state.iterations() * 1920 * 1080);
}
BENCHMARK(BM_WindowFullPaintAndPresent)->Unit(benchmark::kMillisecond);

void BM_WindowSmallUpdate(benchmark::State& state) {
  PaintedScreen screen;
  for (auto _ : state) {
    screen.window.dirty = {500, 400, 599, 429};
    screen.window.colour ^= 0x00010101;
    screen.system.PaintWindow(screen.window, {500, 400, 600, 430});
  }
}
BENCHMARK(BM_WindowSmallUpdate)->Unit(benchmark::kMicrosecond);

void BM_GUIOptionsLoad(benchmark::State& state) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "corvane_gpu_bench";
  std::filesystem::create_directories(folder);
  const std::string file = (folder / "GPU.xml").string();
  const YString path = YString::FromUTF8(file);
  GUIOptions::FPS.store(60);
  GUIOptions::Enable.store(0);
  SaveGUIOptionsFile(path);
  for (auto _ : state) benchmark::DoNotOptimize(LoadGUIOptionsFile(path));
  ResetGUIOptions();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_GUIOptionsLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
