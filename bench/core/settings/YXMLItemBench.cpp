// Settings trees: building, copying and tearing down a 100 000-item tree (the size of a large
// preset bank), and attribute look-ups by name in items of 50 attributes (store routines read every
// setting this way). Items and attribute records come from the pools, so after the first round
// none of these touches the system heap for an item or a record.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/text/YString.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"

namespace {

constexpr int32_t kGroups = 1000;
constexpr int32_t kLeaves = 99;  // 1000 groups + 99 000 leaves = 100 000 items below the root
constexpr int64_t kItems = kGroups * (1 + kLeaves);

// Every item has two attributes (an integer and a short text) and leaves have a number value.
void Build(YXMLItem& root) {
  const YHashedName id(YString("id"));
  const YHashedName name(YString("name"));
  const YVariant label(YString("parameter"));
  for (int32_t g = 0; g < kGroups; ++g) {
    YXMLItem& group = root.AppendSubitem(YString("preset"));
    group.SetAttribute(id, YVariant(g));
    group.SetAttribute(name, label);
    for (int32_t l = 0; l < kLeaves; ++l) {
      YXMLItem& leaf = group.AppendSubitem(YString("param"));
      leaf.SetAttribute(id, YVariant(l));
      leaf.SetAttribute(name, label);
      leaf.GetValue().SetDouble(0.5 * l);
    }
  }
}

void SetItemCounters(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kItems);
  state.counters["item_chunks"] = YXMLItemPool::Pool().ChunkCount();
  state.counters["attribute_chunks"] = YXMLAttributePool::Pool().ChunkCount();
}

void BM_XMLTreeBuild(benchmark::State& state) {
  for (auto _ : state) {
    YXMLItem root(YString("bank"));
    Build(root);
    benchmark::DoNotOptimize(root.GetLastSubitem());
    state.PauseTiming();
    root.RemoveAllSubitems();
    state.ResumeTiming();
  }
  SetItemCounters(state);
}
BENCHMARK(BM_XMLTreeBuild)->Unit(benchmark::kMillisecond);

void BM_XMLTreeCopy(benchmark::State& state) {
  YXMLItem source(YString("bank"));
  Build(source);
  for (auto _ : state) {
    YXMLItem copy(source);
    benchmark::DoNotOptimize(copy.GetLastSubitem());
    state.PauseTiming();
    copy.RemoveAllSubitems();
    state.ResumeTiming();
  }
  SetItemCounters(state);
}
BENCHMARK(BM_XMLTreeCopy)->Unit(benchmark::kMillisecond);

void BM_XMLTreeDestroy(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto* root = YXMLItem::CreateRoot(YString("bank"));
    Build(*root);
    state.ResumeTiming();
    YXMLItem::DestroyTree(root);
  }
  SetItemCounters(state);
}
BENCHMARK(BM_XMLTreeDestroy)->Unit(benchmark::kMillisecond);

void BM_XMLTreeCompare(benchmark::State& state) {
  YXMLItem a(YString("bank"));
  Build(a);
  const YXMLItem b(a);
  for (auto _ : state) benchmark::DoNotOptimize(a.Compare(b));
  SetItemCounters(state);
}
BENCHMARK(BM_XMLTreeCompare)->Unit(benchmark::kMillisecond);

// Look-ups of each of 50 attributes by name. Prehashed: the name is hashed once, as code that keeps
// its YHashedName does; from text: the name is hashed for every look-up, as a store routine with a
// literal does.
std::vector<YString> AttributeNames() {
  std::vector<YString> names;
  for (int32_t i = 0; i < 50; ++i) names.push_back(YString::FromUTF8("parameterAttribute" + std::to_string(i)));
  return names;
}

void FillAttributes(YXMLItem& item, const std::vector<YString>& names) {
  for (size_t i = 0; i < names.size(); ++i) item.SetAttribute(YHashedName(names[i]), YVariant(static_cast<int32_t>(i)));
}

void BM_XMLAttributeLookupPrehashed(benchmark::State& state) {
  const std::vector<YString> names = AttributeNames();
  YXMLItem item(YString("item"));
  FillAttributes(item, names);
  std::vector<YHashedName> keys;
  for (const YString& n : names) keys.emplace_back(n);
  for (auto _ : state) {
    int64_t sum = 0;
    for (const YHashedName& key : keys) {
      if (item.HasAttribute(key)) sum += item.GetAttribute().ToInt32();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_XMLAttributeLookupPrehashed);

void BM_XMLAttributeLookupFromText(benchmark::State& state) {
  const std::vector<YString> names = AttributeNames();
  YXMLItem item(YString("item"));
  FillAttributes(item, names);
  for (auto _ : state) {
    int64_t sum = 0;
    for (const YString& name : names) {
      if (item.HasAttribute(YHashedName(name))) sum += item.GetAttribute().ToInt32();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_XMLAttributeLookupFromText);

}  // namespace
