// A state load of one MultiParameter with 100 links and with 10,000 links, in the same run: the
// compressed block a host hands over is read into a settings tree and both store passes run on it,
// as the plug-in's state load does. The counters give the time per link of each and "ratio", the
// 10,000-link time per link over the 100-link one; a load that grows linearly keeps it low (a link
// is about 5 KB, so the large load runs from memory rather than cache, and a loaded machine's memory
// traffic shows in it).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/containers/YBuffer.h"
#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "model/YModelBenchSupport.h"
#include "model/base/YAudioPluginBase.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/multiparameters/YMultiParameterStore.h"

namespace {

constexpr int kTargetRows = 64;

YString TargetName(int row) {
  std::string name = "Row ";
  name += std::to_string(row);
  return YString::FromUTF8(name);
}

// The compressed block of a Banks MultiParameter item with `links` links over the target rows,
// each with its bank values.
YBuffer LinkBlock(int links) {
  auto item = std::make_unique<YXMLItem>(YString("MultiParameter0"));
  item->SetAttribute(YHashedName(YString("Mode")), YVariant(YString("Banks")));
  const double banks[4] = {0.0, 0.25, 0.75, 1.0};
  for (int i = 0; i < links; ++i) {
    YXMLItem& link = item->AppendSubitem(YString("Parameter"));
    link.SetAttribute(YHashedName(YString("ParameterName")), YVariant(TargetName(i % kTargetRows)));
    link.SetAttribute(YHashedName(YString("ExtRes")), YVariant(true));
    link.SetBinaryValue(banks, sizeof banks, false);
  }
  YMemoryStream block;
  item->SaveToStream(block, YXMLCompression::Zlib);
  return block.Detach();
}

void BM_MultiParameterLinkLoad(benchmark::State& state) {
  bench_model::SystemRunning system;
  std::vector<std::unique_ptr<YRangeParameterOf<>>> targets;
  YAudioPluginBase plugin;
  for (int row = 0; row < kTargetRows; ++row) {
    targets.push_back(std::make_unique<YRangeParameterOf<>>());
    targets.back()->Register(nullptr, TargetName(row), YString(), YTinyString());
    YString prefix;
    plugin.AddParameter(targets.back().get(), prefix);
  }
  plugin.RebuildParameterTable();
  YMultiParameter multi(&plugin);

  constexpr int kSmall = 100;
  constexpr int kLarge = 10000;
  const YBuffer small = LinkBlock(kSmall);
  const YBuffer large = LinkBlock(kLarge);
  const auto load = [&](const YBuffer& block) {
    YMemoryStream stream;
    stream.AttachBuffer(block);
    YXMLItem item;
    if (!item.LoadFromStream(stream).IsComplete()) state.SkipWithError("the block did not load");
    const YStoreContext context{0, &item};
    StoreMultiParameter(multi, context);
    multi.StoreLinks(context);
  };
  // A host loads a state once, not in a loop that keeps it in the caches: every load starts with
  // caches that hold something else, so both sizes are measured alike.
  std::vector<uint8_t> other(64u << 20);
  const auto evict = [&] {
    for (size_t i = 0; i < other.size(); i += 64) other[i] = static_cast<uint8_t>(other[i] + 1);
    benchmark::ClobberMemory();
  };
  // Seconds for one load of block, the best of `rounds`.
  const auto best = [&](const YBuffer& block, int rounds) {
    double fastest = 1e30;
    for (int r = 0; r < rounds; ++r) {
      evict();
      const auto start = std::chrono::steady_clock::now();
      load(block);
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (seconds < fastest) fastest = seconds;
    }
    return fastest;
  };
  double perLinkSmall = 0.0;
  double perLinkLarge = 0.0;
  for (auto _ : state) {
    perLinkSmall = best(small, 20) / kSmall;
    perLinkLarge = best(large, 5) / kLarge;
    benchmark::DoNotOptimize(multi.GetLinks().Count());
  }
  state.counters["ns_per_link_100"] = perLinkSmall * 1e9;
  state.counters["ns_per_link_10000"] = perLinkLarge * 1e9;
  state.counters["ratio"] = perLinkLarge / perLinkSmall;
}
BENCHMARK(BM_MultiParameterLinkLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
