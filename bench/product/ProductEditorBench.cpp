// The product's editor, headless, GUI thread only: BM_ProductEditorOpen times what a host's open
// costs (the preparation, the pictures' registration, the window and its layout of 70 controls,
// then its teardown) and BM_ProductEditorPaint one full software paint of the open editor. Each
// reports its milliseconds ("open_ms", "paint_ms") and a "ratio" against decoding the 1948 x 1250
// background picture once in the same iterations, the reference a machine's speed cancels out of.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "core/image/YBitmap.h"
#include "core/system/YModule.h"
#include "gui/controls/windows/YPluginWindowBase.h"
#include "gui/system/YHeadlessWindowBackEnd.h"
#include "gui/system/YWindowSystemModel.h"
#include "gui/system/YWindows.h"
#include "model/base/YPluginCreateInfo.h"
#include "plugin/core/YAudioPlugin.h"
#include "modules/catalogue/ModuleRegistration.h"
#include "product/CustomPlugin.h"
#include "product/ProductImages.h"
#include "render/YRenderHost.h"

namespace {

using EditorClock = std::chrono::steady_clock;

// The module "Corvane" on the headless window system with one product instance.
class ProductEditorBenchWorld {
 public:
  ProductEditorBenchWorld() {
    setenv("CORVANE_WINDOW_SYSTEM", "headless", 1);
    module_ = YModuleGetOrCreate(YString("Corvane"));
    YModuleIncRef(module_);
    host_ = std::make_unique<YRenderHost>();
    RegisterCatalogueModules();
    host_->Attach(new CustomPlugin(YPluginCreateInfo{module_, YString("Corvane"), YString()}));
    for (const ProductImageInfo& image : kProductImages) {
      if (std::string_view(image.name) == "plugin") background_ = &image;
    }
  }
  ~ProductEditorBenchWorld() {
    Plugin().DestroyPluginWindow();
    host_.reset();
    YModuleDecRef(module_);
  }
  YAudioPlugin& Plugin() { return *host_->GetPlugin(); }
  double DecodeBackground() {
    const auto start = EditorClock::now();
    YBitmap picture;
    picture.LoadYIMGFromMemory(background_->bytes, background_->size);
    benchmark::DoNotOptimize(picture.Pixels());
    return std::chrono::duration<double>(EditorClock::now() - start).count();
  }

 private:
  YModule* module_ = nullptr;
  std::unique_ptr<YRenderHost> host_;
  const ProductImageInfo* background_ = nullptr;
};

void Report(benchmark::State& state, const char* name, double seconds, double reference) {
  const double iterations = static_cast<double>(state.iterations());
  state.counters[name] = seconds / iterations * 1e3;
  state.counters["ratio"] = reference > 0 ? seconds / reference : 0.0;
}

void BM_ProductEditorOpen(benchmark::State& state) {
  ProductEditorBenchWorld world;
  double seconds = 0, reference = 0;
  for (auto _ : state) {
    const auto start = EditorClock::now();
    const bool created = world.Plugin().CreateEditor();
    world.Plugin().DestroyPluginWindow();
    seconds += std::chrono::duration<double>(EditorClock::now() - start).count();
    reference += world.DecodeBackground();
    if (!created) {
      state.SkipWithError("the editor could not be opened");
      break;
    }
  }
  Report(state, "open_ms", seconds, reference);
}
BENCHMARK(BM_ProductEditorOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProductEditorPaint(benchmark::State& state) {
  ProductEditorBenchWorld world;
  if (!world.Plugin().CreateEditor()) {
    state.SkipWithError("the editor could not be opened");
    return;
  }
  world.Plugin().CreateEditorWindow(false);
  YPluginWindowBase& editor = *world.Plugin().GetPluginWindow();
  editor.Open();
  YWindowSystem& system = *editor.GetWindowSystem();
  double seconds = 0, reference = 0;
  for (auto _ : state) {
    editor.Invalidate();
    const auto start = EditorClock::now();
    editor.PaintAtOnce(system);
    seconds += std::chrono::duration<double>(EditorClock::now() - start).count();
    reference += world.DecodeBackground();
  }
  Report(state, "paint_ms", seconds, reference);
}
BENCHMARK(BM_ProductEditorPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
