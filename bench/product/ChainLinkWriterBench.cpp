// BM_ChainLinkWriter: one run of what chain-link does at build time (the engine built from the
// source, every link resolved and rewritten, the chain written as text and loaded again to check
// every link's row), ms. /product is the
// product's own chain source; /product_links the same 17 slots with all 52 MultiParameters holding
// three links each (156: a gain in dB units, an equalizer band's gain, a module's bypass). Build
// time only: nothing here runs in the plug-in.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "core/system/YException.h"
#include "model/YModelBenchSupport.h"
#include "product/ChainLinkWriter.h"

namespace {

std::string ProductChainSource() {
  std::ifstream in(CORVANE_CHAIN_SOURCE, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Slots of the product's chain the links reach.
constexpr const char* kVolumes[3] = {"Comp BR In", "Comp US In", "Comp GE In"};
constexpr const char* kBypassed[5] = {"Input", "Comp BR", "Comp US", "Comp GE", "Output"};

// The product's slots with 52 linked MultiParameters in place of none.
std::string WithLinks(std::string source) {
  std::string multis = "  <MultiParameters>\n";
  for (int k = 0; k < 52; ++k) {
    const std::string item = "MultiParameter" + std::to_string(k);
    multis += "    <" + item + " Name=\"M" + std::to_string(k + 1) + "\">\n";
    multis += "      <Parameter Target=\"" + std::string(kVolumes[k % 3]) + "/param:Gain\" From=\"-12 dB\" To=\"12 dB\"/>\n";
    multis += "      <Parameter Target=\"EQ US/band:" + std::to_string(k % 10 + 1) + "/Gain\" From=\"-6 dB\" To=\"6 dB\"/>\n";
    multis += "      <Parameter Target=\"" + std::string(kBypassed[k % 5]) + "/bypass\"/>\n";
    multis += "    </" + item + ">\n";
  }
  multis += "  </MultiParameters>\n";
  source.insert(source.rfind("</YQRSsettings>"), multis);
  return source;
}

void Run(benchmark::State& state, const std::string& source) {
  bench_model::SystemRunning system;
  try {
    for (auto _ : state) {
      ChainLinkWriter::Result result = ChainLinkWriter::Write(source);
      benchmark::DoNotOptimize(result.Chain.data());
    }
  } catch (const YException& error) {
    state.SkipWithError(error.GetMessage().ToUTF8().c_str());
  }
}

void BM_ChainLinkWriter_product(benchmark::State& state) { Run(state, ProductChainSource()); }
BENCHMARK(BM_ChainLinkWriter_product)->Name("BM_ChainLinkWriter/product")->Unit(benchmark::kMillisecond);

void BM_ChainLinkWriter_links(benchmark::State& state) { Run(state, WithLinks(ProductChainSource())); }
BENCHMARK(BM_ChainLinkWriter_links)->Name("BM_ChainLinkWriter/product_links")->Unit(benchmark::kMillisecond);

}  // namespace
