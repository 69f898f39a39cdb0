/*
 * Times folded comparison of two equal-length names, then look-ups in a map of 1000 keys. The
 * comparisons differ in what must be folded: case in 16-bit text, case and accents in 16-bit text,
 * and case in 8-bit text. Texts, keys and probes are all prepared before the timed loops, so only
 * the comparison or the look-up is measured.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/text/YAccentFolding.h"
#include "core/containers/YStringMap.h"

namespace {

// Two 32-unit names that differ only in case, so the walk covers every unit.
std::u16string Name32(bool upper) {
  // Only a to z are changed, by 32 ('a' 97 to 'A' 65); spaces and digits stay, so both forms are
  // 32 units long.
  std::u16string s = u"Modulation Depth Left Channel 01";
  if (upper)
    for (char16_t& c : s)
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  return s;
}

void BM_CompareTextFoldedWW_32(benchmark::State& state) {
  const std::u16string a = Name32(false);
  const std::u16string b = Name32(true);
  for (auto _ : state) benchmark::DoNotOptimize(CompareTextFoldedWW(a.c_str(), b.c_str(), 2147483647));
}
BENCHMARK(BM_CompareTextFoldedWW_32);

void BM_CompareTextFoldedWW_32Accented(benchmark::State& state) {
  // Four letters carry accents while the other name has plain capitals, so folding case alone
  // would not make them match.
  const std::u16string a = u"Modulatión Dépth Léft Chännel 01";
  const std::u16string b = Name32(true);
  for (auto _ : state) benchmark::DoNotOptimize(CompareTextFoldedWW(a.c_str(), b.c_str(), 2147483647));
}
BENCHMARK(BM_CompareTextFoldedWW_32Accented);

void BM_CompareTextFoldedAA_32(benchmark::State& state) {
  const std::string a = "Modulation Depth Left Channel 01";
  const std::string b = "MODULATION DEPTH LEFT CHANNEL 01";
  for (auto _ : state) benchmark::DoNotOptimize(CompareTextFoldedAA(a.c_str(), b.c_str(), 2147483647));
}
BENCHMARK(BM_CompareTextFoldedAA_32);

void BM_StringMapFind_1000(benchmark::State& state) {
  YStringMap<int*> map;
  // The map stores only the addresses of these ints; their values are never read.
  static int values[1000];
  std::vector<YString> keys;
  for (int i = 0; i < 1000; ++i) {
    keys.push_back(YString::FromUTF8("Parameter " + std::to_string(i)));
    map.Insert(keys.back(), &values[i]);
  }
  // Look up with differently cased copies so the comparison does real folding work.
  std::vector<YString> probes;
  // 7919 shares no factor with 1000, so the probes visit every key exactly once in scattered
  // order: 0, 919, 838, 757 and so on.
  for (int i = 0; i < 1000; ++i) probes.push_back(YString::FromUTF8("PARAMETER " + std::to_string((i * 7919) % 1000)));
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(map.Find(probes[i]));
    // 1000 is not a power of two, so the index wraps by comparison, not by a mask.
    if (++i == probes.size()) i = 0;
  }
}
BENCHMARK(BM_StringMapFind_1000);

}  // namespace
