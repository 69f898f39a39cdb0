// Resource look-up by name in a library of 1000 entries, next to a hashed string map holding the
// same names. The library binary-searches its entries sorted by folded id (stable, so the first of
// equal ids wins, which the map does not promise): about ten folded comparisons a look-up, where
// a walk of the list would take five hundred. Styles ask for a few dozen names while they load.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/containers/YStringMap.h"
#include "core/settings/YResourceLibrary.h"
#include "core/streams/YMemoryStream.h"
#include "core/text/YString.h"

namespace {

constexpr int32_t kEntries = 1000;

std::string NameOf(int32_t i) { return "images/control_" + std::to_string(i) + ".png"; }

void PutInt32(std::vector<uint8_t>& out, int32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift));
}

// One byte per resource; the definition as text XML, which the loader detects.
struct Fixture {
  Fixture() {
    std::string definition = "<library><resources>";
    for (int32_t i = 0; i < kEntries; ++i) {
      definition += "<resource id=\"" + NameOf(i) + "\" size=\"1\" offset=\"" + std::to_string(i) + "\"/>";
    }
    definition += "</resources></library>";
    std::vector<uint8_t> block;
    PutInt32(block, 0);
    PutInt32(block, static_cast<int32_t>(definition.size()));
    PutInt32(block, kEntries);
    block.insert(block.end(), definition.begin(), definition.end());
    block.resize(block.size() + kEntries, 'x');
    YMemoryStream stream;
    stream.AttachMemory(block.data(), static_cast<int64_t>(block.size()));
    library.LoadFromStream(stream);
    for (int32_t i = 0; i < kEntries; ++i) {
      names.push_back(YString::FromUTF8(NameOf(i)));
      map.Insert(names.back(), library.GetResources()[i]);
    }
  }
  YResourceLibrary library;
  YStringMap<YResourceEntry*> map;
  std::vector<YString> names;
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BM_ResourceLibraryGetResource(benchmark::State& state) {
  Fixture& f = Shared();
  int32_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.library.GetResource(f.names[static_cast<size_t>(i)]));
    i = i + 1 == kEntries ? 0 : i + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ResourceLibraryGetResource);

void BM_ResourceLibraryStringMapFind(benchmark::State& state) {
  Fixture& f = Shared();
  int32_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.map.Find(f.names[static_cast<size_t>(i)]));
    i = i + 1 == kEntries ? 0 : i + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ResourceLibraryStringMapFind);

}  // namespace
