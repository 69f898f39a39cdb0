// The file selection window on the headless window system over a folder of 2,000 files: built,
// shown modally, ended by the event source's script and destroyed; next to YFileList::Fill of the
// same folder with icons, the reference of the ratio (goal: within 2x).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/font/YFont.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/base/YControl.h"
#include "gui/dialogs/YFileList.h"
#include "gui/dialogs/YFileSelectionWindow.h"
#include "gui/dialogs/YFileSelector.h"
#include "gui/style/YStyle.h"
#include "gui/system/YHeadlessWindowBackEnd.h"
#include "gui/system/YMessageQueue.h"
#include "gui/system/YWindowSystemModel.h"
#include "gui/system/YWindows.h"
#include "gui/system/YWindowsModule.h"
#include "platform/gui/YPlatformEventSource.h"
#include "support/YRobotoTestFont.h"

namespace {

constexpr int kSelectionFiles = 2000;

const std::string& SelectionFolder() {
  static const std::string folder = [] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/corvane-fileselection-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    static const char* const kExtensions[] = {".wav", ".txt", ".png", ".preset"};
    for (int f = 0; f < kSelectionFiles; ++f)
      std::ofstream(pattern + "/Take " + std::to_string(f) + kExtensions[f % 4]);
    return pattern;
  }();
  static const bool cleanUp = std::atexit([] {
                                std::error_code ignored;
                                std::filesystem::remove_all(SelectionFolder(), ignored);
                              }) == 0;
  (void)cleanUp;
  return folder;
}

class SelectionBenchStyle final : public YStyle {
 public:
  explicit SelectionBenchStyle(YFont& font) : font_(font) {}
  YFont* GetFont(int32_t, const YControl*) override { return &font_; }

 private:
  YFont& font_;
};

class SelectionBenchWorld {
 public:
  SelectionBenchWorld() : style_(roboto_.font) {
    system_.RegisterWindowClass(nullptr);
    YWindows::Get()->SetWindowSystem(&system_);
    module_.SetGlobalStyle(&style_);
    YMessageQueue::ForCurrentThread().SetEventSource(source_);
  }
  ~SelectionBenchWorld() {
    YMessageQueue::ForCurrentThread().SetEventSource(nullptr);
    GetDeferredCallQueue().Flush();
    module_.SetGlobalStyle(nullptr);
  }
  YControl& Root() noexcept { return module_.GetRootControl(); }
  // The next wait of the modal loop ends window as Cancel does.
  void EndAtNextWait(YControl& window) {
    source_->AddStep([&window] { window.EndWindow(2); });
  }

 private:
  YRobotoTestFont roboto_{-13.0};
  SelectionBenchStyle style_;
  YHeadlessWindowBackEnd backEnd_;
  YWindowSystemModel system_{backEnd_};
  YWindowsModule module_;
  std::shared_ptr<YPlatformHeadlessEventSource> source_ = std::make_shared<YPlatformHeadlessEventSource>();
};

void BM_FileSelectionWindowCycle(benchmark::State& state) {
  const YString path = YString::FromUTF8(SelectionFolder());
  SelectionBenchWorld world;
  for (auto _ : state) {
    YFileSelectionWindow window(&world.Root(), YString("Bench"), false, YString("Open"), nullptr, path, 62);
    // No stored state is read or written: the user's files stay untouched.
    window.SetFlag(YControlFlag::AutoSaveState, false);
    if (window.GetSelector().GetList().GetCount() != kSelectionFiles) state.SkipWithError("wrong count");
    world.EndAtNextWait(window);
    benchmark::DoNotOptimize(window.ShowModal());
  }
  state.SetLabel("build, show, close, destroy");
}
BENCHMARK(BM_FileSelectionWindowCycle)->Unit(benchmark::kMillisecond);

// The reference: the file list alone filled from the same folder, with icons as in the window.
void BM_FileSelectionListFillReference(benchmark::State& state) {
  const YString path = YString::FromUTF8(SelectionFolder());
  SelectionBenchWorld world;
  auto window = std::make_unique<YControl>(&world.Root(), YString("Window"));
  window->SetFlag(YControlFlag::AutoSaveState, false);
  window->SetSize({640, 480});
  auto* list = new YFileList(window.get(), YString("Files"), false, true);
  list->SetSize({640, 480});
  window->RecalculateWindowLayout();
  for (auto _ : state) {
    list->Fill(path, nullptr);
    if (list->GetCount() != kSelectionFiles) state.SkipWithError("wrong count");
  }
}
BENCHMARK(BM_FileSelectionListFillReference)->Unit(benchmark::kMillisecond);

}  // namespace
