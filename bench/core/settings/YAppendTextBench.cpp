// Joining the text runs of one element: text XML whose root holds n runs between empty subelements
// ("<r>x<b/>x<b/>...x</r>"), parsed from memory, and the same joining done on a variant directly.
// Both must grow linearly: doubling n should at most about double the time (the items_per_second
// counter stays flat across the range). A value copied whole for every run made the 2^17 case of
// the parse take seconds.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/text/YString.h"

namespace {

void BM_ParseTextManyRuns(benchmark::State& state) {
  const int64_t runs = state.range(0);
  std::string text = "<r>";
  for (int64_t i = 0; i < runs; ++i) text += "x<b/>";
  text += "x</r>";
  YMemoryStream stream;
  stream.Write(text.data(), static_cast<int64_t>(text.size()));
  for (auto _ : state) {
    stream.Seek(0, kSeekStart);
    YXMLItem item;
    benchmark::DoNotOptimize(item.ParseText(stream));
    benchmark::DoNotOptimize(item.GetValue().GetText().Length());
  }
  state.SetItemsProcessed(state.iterations() * runs);
}
BENCHMARK(BM_ParseTextManyRuns)->RangeMultiplier(2)->Range(1 << 14, 1 << 17)->Unit(benchmark::kMillisecond);

void BM_VariantAppendText(benchmark::State& state) {
  const int64_t pieces = state.range(0);
  const YString space(" ");
  const YString word("gain");
  for (auto _ : state) {
    YVariant value;
    for (int64_t i = 0; i < pieces; ++i) {
      value.AppendText(space);
      value.AppendText(word);
    }
    benchmark::DoNotOptimize(value.GetText().Length());
  }
  state.SetItemsProcessed(state.iterations() * pieces);
}
BENCHMARK(BM_VariantAppendText)->RangeMultiplier(2)->Range(1 << 14, 1 << 17)->Unit(benchmark::kMillisecond);

}  // namespace
