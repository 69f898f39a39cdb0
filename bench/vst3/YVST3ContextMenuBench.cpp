// The host's parameter menu: a 40-entry list of the core's kind (texts, separators every eighth)
// turned into host items on a recording host menu (YAudioPluginVST3Adapter::AddHostMenuItems),
// filling included, beside filling the entry list alone, as the core's FillParameterMenu does
// (the ratio is the host side's cost). Items are menus.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "gui/controls/menus/YMenuEntryArray.h"
#include "vst3/VST3Interface.h"
#include "vst3/YAudioPluginVST3Adapter.h"

namespace vst3_menu_bench {

constexpr int32_t kEntries = 40;

// Keeps the items, as a host's menu does, without counting references (no target here).
class KeepingMenu : public vst3::IContextMenu {
 public:
  vst3::tresult queryInterface(const vst3::TUID, void** object) override {
    *object = nullptr;
    return vst3::kNoInterface;
  }
  uint32_t addRef() override { return 1; }
  uint32_t release() override { return 1; }
  int32_t getItemCount() override { return count; }
  vst3::tresult getItem(int32_t, Item&, vst3::IContextMenuTarget**) override { return vst3::kNotImplemented; }
  vst3::tresult addItem(const Item& item, vst3::IContextMenuTarget*) override {
    if (count < kEntries) items[count++] = item;
    return vst3::kResultOk;
  }
  vst3::tresult removeItem(const Item&, vst3::IContextMenuTarget*) override { return vst3::kNotImplemented; }
  vst3::tresult popup(int32_t, int32_t) override { return vst3::kResultOk; }
  Item items[kEntries];
  int32_t count = 0;
};

void Fill(YMenuEntryArray& entries, const YString& text, const YString& help) {
  for (int32_t i = 0; i < kEntries; ++i) {
    if (i % 8 == 7) {
      entries.AddSeparator();
    } else {
      entries.Add(text, help, 116, i + 1);
    }
  }
}

void BM_VST3ContextMenuHostMenu(benchmark::State& state) {
  const YString text("Default value");
  const YString help("Resets the parameter to its default value.");
  KeepingMenu menu;
  for (auto _ : state) {
    YMenuEntryArray entries;
    Fill(entries, text, help);
    menu.count = 0;
    YAudioPluginVST3Adapter::AddHostMenuItems(menu, entries, nullptr);
    benchmark::DoNotOptimize(menu.items);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VST3ContextMenuHostMenu);

void BM_VST3ContextMenuFillOnly(benchmark::State& state) {
  const YString text("Default value");
  const YString help("Resets the parameter to its default value.");
  for (auto _ : state) {
    YMenuEntryArray entries;
    Fill(entries, text, help);
    benchmark::DoNotOptimize(entries.Count());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VST3ContextMenuFillOnly);

}  // namespace vst3_menu_bench
