// HtmlToPlainText of a 4 KB preset info text (paragraphs with line breaks, bold and italic tags and
// entities), and NormalizePresetName of a shouted name.
#include <benchmark/benchmark.h>

#include <string>

#include "plugin/presets/YPresetText.h"

namespace {

YString InfoText4K() {
  std::string text;
  while (text.size() < 4096) {
    text += "<p>A <b>warm</b> vocal chain: &quot;tape&quot; saturation &amp; a gentle de-esser.<br>";
    text += "Try it on <i>acoustic guitar</i> too&nbsp;&lt;3</p>\n";
  }
  text.resize(4096);
  return YString::FromUTF8(text);
}

void BM_HtmlToPlainText_4KB(benchmark::State& state) {
  const YString info = InfoText4K();
  for (auto _ : state) {
    YString text = info;
    HtmlToPlainText(text);
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(state.iterations() * 4096);
}
BENCHMARK(BM_HtmlToPlainText_4KB)->Unit(benchmark::kMicrosecond);

void BM_NormalizePresetName(benchmark::State& state) {
  const YString name("   WARM VOCAL CHAIN 2  ");
  for (auto _ : state) benchmark::DoNotOptimize(NormalizePresetName(name));
}
BENCHMARK(BM_NormalizePresetName);

}  // namespace
