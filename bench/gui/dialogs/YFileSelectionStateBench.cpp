// The file selection window reading its stored state: built over a root with a folder five levels
// down, then LoadState of a state naming that folder and a file in it, next to building the window
// alone, the reference of the ratio (goal: the state read within 1.5x of the build).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/font/YFont.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/base/YControl.h"
#include "gui/dialogs/YFileList.h"
#include "gui/dialogs/YFileSelectionWindow.h"
#include "gui/dialogs/YFileSelector.h"
#include "gui/style/YStyle.h"
#include "gui/system/YHeadlessWindowBackEnd.h"
#include "gui/system/YWindowSystemModel.h"
#include "gui/system/YWindows.h"
#include "gui/system/YWindowsModule.h"
#include "support/YRobotoTestFont.h"

namespace {

constexpr char kStateDeepFolder[] = "Projects/2024/Mix/Stems/Drums";
constexpr int kStateFilesPerFolder = 20;

const std::string& StateBenchFolder() {
  static const std::string folder = [] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/corvane-selectionstate-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    std::string level = pattern;
    std::filesystem::create_directories(pattern + "/" + kStateDeepFolder);
    for (const char* part : {"/Projects", "/2024", "/Mix", "/Stems", "/Drums"}) {
      level += part;
      for (int f = 0; f < kStateFilesPerFolder; ++f) std::ofstream(level + "/Take " + std::to_string(f) + ".wav");
    }
    return pattern;
  }();
  static const bool cleanUp = std::atexit([] {
                                std::error_code ignored;
                                std::filesystem::remove_all(StateBenchFolder(), ignored);
                              }) == 0;
  (void)cleanUp;
  return folder;
}

class StateBenchStyle final : public YStyle {
 public:
  explicit StateBenchStyle(YFont& font) : font_(font) {}
  YFont* GetFont(int32_t, const YControl*) override { return &font_; }

 private:
  YFont& font_;
};

class StateBenchWorld {
 public:
  StateBenchWorld() : style_(roboto_.font) {
    system_.RegisterWindowClass(nullptr);
    YWindows::Get()->SetWindowSystem(&system_);
    module_.SetGlobalStyle(&style_);
  }
  ~StateBenchWorld() {
    GetDeferredCallQueue().Flush();
    module_.SetGlobalStyle(nullptr);
  }
  YControl& Root() noexcept { return module_.GetRootControl(); }

 private:
  YRobotoTestFont roboto_{-13.0};
  StateBenchStyle style_;
  YHeadlessWindowBackEnd backEnd_;
  YWindowSystemModel system_{backEnd_};
  YWindowsModule module_;
};

std::unique_ptr<YFileSelectionWindow> BuildStateBenchWindow(YControl& root, const YString& path) {
  auto window = std::make_unique<YFileSelectionWindow>(&root, YString("StateBench"), true, YString("Open"), nullptr,
                                                       path, 62);
  // The user's own stored states stay untouched.
  window->SetFlag(YControlFlag::AutoSaveState, false);
  return window;
}

// The reference: the window built and destroyed.
void BM_FileSelectionStateBuildReference(benchmark::State& state) {
  const YString path = YString::FromUTF8(StateBenchFolder());
  StateBenchWorld world;
  for (auto _ : state) benchmark::DoNotOptimize(BuildStateBenchWindow(world.Root(), path).get());
  state.SetLabel("build, destroy");
}
BENCHMARK(BM_FileSelectionStateBuildReference)->Unit(benchmark::kMicrosecond);

// The same, with the stored state read in between: the difference is what LoadState costs.
void BM_FileSelectionStateBuildAndLoad(benchmark::State& state) {
  const YString path = YString::FromUTF8(StateBenchFolder());
  StateBenchWorld world;
  YXMLItem stored(YString("ControlState"));
  stored.SetAttribute(YHashedName(YString("Path")), YVariant(YString(kStateDeepFolder)));
  stored.SetAttribute(YHashedName(YString("FileName")), YVariant(YString("Take 7.wav")));
  const YString expected = YString::FromUTF8(StateBenchFolder() + "/" + kStateDeepFolder);
  for (auto _ : state) {
    auto window = BuildStateBenchWindow(world.Root(), path);
    window->LoadState(stored);
    if (window->GetDirectoryPath() != expected) state.SkipWithError("the stored folder was not entered");
  }
  state.SetLabel("build, LoadState, destroy");
}
BENCHMARK(BM_FileSelectionStateBuildAndLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
