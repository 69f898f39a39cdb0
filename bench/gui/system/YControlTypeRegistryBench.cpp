// Looking an element name up among the 47 layouts and controls of the GUI description, as every
// child element of a description costs: 8-bit names as the description reader gives them, their
// 16-bit copies in mixed case, and names that are not registered.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/system/YControlTypeRegistry.h"

namespace {

constexpr const char* kElementNames[] = {
    "grid", "top", "left", "right", "bottom", "corner", "vertical", "horizontal", "overlay", "occupyborder",
    "control", "panel", "display", "editor", "container", "static", "label", "multilinestatic", "button",
    "repeaterbutton", "checkbox", "comboedit", "edit", "multilineedit", "tabset", "listbox", "treecontrol",
    "menubar", "progressbar", "scrollbar", "tracker", "vtracker", "rotator", "knob", "valuebutton", "zoomer",
    "splitter", "switcher", "selector", "directorytree", "coloreditor", "colorselectbutton", "filelistbox",
    "fileselector", "grapheditor", "signalgeneratoreditor", "vector2deditor"};
constexpr int32_t kNameCount = static_cast<int32_t>(sizeof(kElementNames) / sizeof(kElementNames[0]));

const YControlTypeRegistry& Registry() {
  static const auto registry = std::make_unique<YControlTypeRegistry>();
  return *registry;
}

void RunFind(benchmark::State& state, const std::vector<YString>& keys) {
  const YControlTypeRegistry& registry = Registry();
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(registry.Find(keys[next]));
    if (++next == keys.size()) next = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_RegistryFind8Bit(benchmark::State& state) {
  std::vector<YString> keys;
  for (const char* name : kElementNames) keys.push_back(YString::FromStaticText(name));
  RunFind(state, keys);
}
BENCHMARK(BM_RegistryFind8Bit);

void BM_RegistryFindMixedCase16Bit(benchmark::State& state) {
  std::vector<YString> keys;
  for (int32_t i = 0; i < kNameCount; ++i) {
    std::u16string units;
    for (const char* c = kElementNames[i]; *c != 0; ++c) {
      const bool upper = ((c - kElementNames[i]) & 1) != 0 && *c >= 'a' && *c <= 'z';
      units.push_back(static_cast<char16_t>(upper ? *c - 32 : *c));
    }
    keys.push_back(YString::FromUnits(units));
  }
  RunFind(state, keys);
}
BENCHMARK(BM_RegistryFindMixedCase16Bit);

void BM_RegistryFindMissing(benchmark::State& state) {
  std::vector<YString> keys;
  for (const char* name : {"value", "maxvalue", "int", "layout", "knobs", "gridx", "scrollbars", "tab"})
    keys.push_back(YString::FromStaticText(name));
  RunFind(state, keys);
}
BENCHMARK(BM_RegistryFindMissing);

// The whole registry: 77 creators made, named and sorted into their buckets, then deleted.
void BM_RegistryBuild(benchmark::State& state) {
  for (auto _ : state) {
    auto registry = std::make_unique<YControlTypeRegistry>();
    benchmark::DoNotOptimize(registry.get());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RegistryBuild)->Unit(benchmark::kMicrosecond);

}  // namespace
