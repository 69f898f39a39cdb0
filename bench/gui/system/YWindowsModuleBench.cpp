// The windows module's style work: a GUI start-up that makes the style from a small "ystyle"
// resource (with the close that undoes it), a module asking for a writable copy of a style it
// shares with another, and one round of fitting a window that is too wide for the screen.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/files/YFile.h"
#include "core/settings/YResourceLibrary.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YSystem.h"
#include "gui/controls/base/YControl.h"
#include "gui/style/YStyle.h"
#include "gui/style/YTexturedStyle.h"
#include "gui/system/YWindowSystem.h"
#include "gui/system/YWindows.h"
#include "gui/system/YWindowsModule.h"
#include "support/YTempDataFolders.h"

namespace {

class FullHDSystem : public YWindowSystem {
 public:
  YRect GetWorkArea(const YPoint*) override { return {0, 0, 1919, 1079}; }
};

void PutLE32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// The stored form of a resource library: reserved 0, definition size, data size, both blocks.
std::vector<uint8_t> LibraryBlock(const std::string& definition, const std::string& data) {
  std::vector<uint8_t> out;
  PutLE32(out, 0);
  PutLE32(out, static_cast<uint32_t>(definition.size()));
  PutLE32(out, static_cast<uint32_t>(data.size()));
  out.insert(out.end(), definition.begin(), definition.end());
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// A system resource library holding a "ystyle" whose own tree carries a handful of settings.
void RegisterBenchStyle(std::vector<uint8_t>& block) {
  const std::vector<uint8_t> inner =
      LibraryBlock("<library Style=\"Default\" Resize=\"1.0\" MainColor0=\"FF204060\"><resources/></library>", "");
  const std::string style(inner.begin(), inner.end());
  block = LibraryBlock("<library><resources><resource id=\"ystyle\" size=\"" + std::to_string(style.size()) +
                           "\" offset=\"0\"/></resources></library>",
                       style);
  YMemoryStream stream;
  stream.AttachMemory(block.data(), static_cast<int64_t>(block.size()));
  GetSystem().GetResourceLibrary().LoadFromStream(stream);
}

// As wide as 5000 pixels scaled by its style: it never fits a full-HD screen.
class WideWindow : public YControl {
 public:
  explicit WideWindow(YControl* parent) : YControl(parent, YString("Wide")) {
    SetFlag(YControlFlag::AutoMinimumWidth, true);
    SetFlag(YControlFlag::AutoMinimumHeight, true);
  }
  void GetMinimumContentSize(YSize& minimum, YSize& preferred) override {
    const YStyle* style = GetStyle();
    minimum = preferred = {style != nullptr ? style->ScaleX(5000) : 5000, 100};
  }
};

void BM_WindowsModuleInitGUIFromTheStyleResource(benchmark::State& state) {
  // The start-up looks for style settings files and must not find (or make folders in) the user's own.
  test_support::YTempDataFolders folders;
  FullHDSystem system;
  std::vector<uint8_t> block;
  {
    YWindowsModule module;
    RegisterBenchStyle(block);
    YXMLItem settings(YString("Settings"));
    settings.SetAttribute(YHashedName(YString("Accent")), YVariant(YString("blue")));
    module.InitGUI(&settings, nullptr, &system);
    const auto* made = dynamic_cast<const YTexturedStyle*>(module.GetStyle());
    if (made == nullptr || made->GetSettings().FindAttribute(YHashedName(YString("Style"))) == nullptr)
      state.SkipWithError("the style did not come from the resource");
    module.CloseYWindows();
    for (auto _ : state) {
      module.InitGUI(&settings, nullptr, &system);
      benchmark::DoNotOptimize(module.GetStyle());
      module.CloseYWindows();
    }
    GetSystem().GetResourceLibrary().Clear();
  }
}
BENCHMARK(BM_WindowsModuleInitGUIFromTheStyleResource)->Unit(benchmark::kMillisecond);

// The copy is given back and the shared style's second user restored each round, so every round
// copies.
void BM_WindowsModuleWritableCopyOfASharedStyle(benchmark::State& state) {
  test_support::YTempDataFolders folders;
  FullHDSystem system;
  YWindowsModule first;
  YWindowsModule second;
  YXMLItem settings(YString("StyleConfiguration"));
  settings.SetAttribute(YHashedName(YString("Resize")), YVariant(1.2));
  first.InitGUI(&settings, nullptr, &system);
  second.InitGUI(&settings, nullptr, nullptr);
  YWindows& windows = *YWindows::Get();
  YStyle* shared = second.GetStyle();
  for (auto _ : state) {
    YStyle* copy = windows.GetWritableStyle(shared);
    benchmark::DoNotOptimize(copy);
    windows.ReleaseStyle(copy);
    windows.RegisterStyle(shared);
  }
}
BENCHMARK(BM_WindowsModuleWritableCopyOfASharedStyle)->Unit(benchmark::kMicrosecond);

// At "Resize" 1.0 and system scale 1 the first round is the last: the "Neon" style is loaded,
// initialised and the window laid out again; it still does not fit, so nothing is saved.
void BM_WindowsModuleFitRound(benchmark::State& state) {
  test_support::YTempDataFolders folders;
  FullHDSystem system;
  YWindowsModule module;
  YXMLItem settings(YString("StyleConfiguration"));
  settings.SetAttribute(YHashedName(YString("Resize")), YVariant(1.0));
  module.InitGUI(&settings, nullptr, &system);
  WideWindow window(&module.GetRootControl());
  for (auto _ : state) module.EnsureWindowFitsTheScreen(window, false, {0, 0});
}
BENCHMARK(BM_WindowsModuleFitRound)->Unit(benchmark::kMicrosecond);

}  // namespace
