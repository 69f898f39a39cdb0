// A control reading its description element: 20 of the shared attributes, keywords and colour
// included, and no child elements, as most controls of a GUI description have.
#include <benchmark/benchmark.h>

#include <memory>
#include <utility>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/text/YShortString.h"
#include "gui/controls/base/YControl.h"
#include "gui/system/YControlTypeRegistry.h"

namespace {

void BM_ReadProperties20Attributes(benchmark::State& state) {
  const std::pair<const char*, const char*> attributes[] = {
      {"id", "Gain"},           {"visible", "1"},         {"controltype", "knob"}, {"enabled", "1"},
      {"tabstop", "1"},         {"font", "large1"},       {"colorize", "FF8000C0"}, {"posx", "12"},
      {"posy", "40"},           {"sizex", "64"},          {"sizey", "72"},         {"layoutratiox", "0"},
      {"layoutratioy", "100"},  {"layoutborderx", "2"},   {"layoutbordery", "2"},
      {"layoutplacement", "center,top"},                  {"caption", "Gain"},     {"captiontype", "small"},
      {"help", "Gain of the input stage."},               {"closeonescape", "0"}};
  YXMLItem element(YString("knob"));
  for (const auto& [name, value] : attributes)
    element.SetAttribute(YHashedName(YString::FromUTF8(name)), YVariant(YString::FromUTF8(value)));
  (void)GetControlTypeRegistry();  // built once, as the first description of a process does
  YControl window;
  auto* control = new YControl(&window, YString());
  for (auto _ : state) {
    control->ReadProperties(element);
    benchmark::DoNotOptimize(control->GetControlType());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadProperties20Attributes)->Unit(benchmark::kMicrosecond);

}  // namespace
