// Loading and saving a settings tree of about 1 MB (its raw YBX size) in the three forms that
// states, presets and configuration use: zlib-compressed YBX (the host chunk), raw YBX (preset
// files) and indented text XML ("DisableYBX"). Throughput is in tree megabytes per second: the
// bytes counted are the raw YBX size for every form, so the figures compare directly; the size of
// each form is reported as a counter.
//
// The small trees (one preset of 50 parameters, and a 3-parameter snippet) show the fixed cost of a
// load, which is what a host pays for every plug-in state it restores: for them, finding the form
// costs as much as reading it when the loader has to try readers until one fits.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "core/streams/YMemoryStream.h"
#include "core/settings/YSettingsFile.h"
#include "core/text/YString.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"

namespace {

enum Form : int32_t { kCompressedYBX = 0, kRawYBX = 1, kIndentedText = 2, kCompressedText = 3 };

// A preset bank of about targetBytes of YBX: presets of parameters, each with an id, a number, a
// name and a short text value.
void BuildTree(YXMLItem& root, int64_t targetBytes) {
  root.SetName(YString("CorvaneSettings"));
  root.SetAttribute(YHashedName(YString("version")), YVariant(int32_t{3}));
  const YHashedName id(YString("id"));
  const YHashedName value(YString("value"));
  const YHashedName name(YString("name"));
  static const char* const kNames[] = {"Input Gain", "Drive", "Low Shelf", "High Mid Q", "Threshold", "Release"};
  int64_t size = 0;
  const int32_t parameters = targetBytes < 50 * 54 ? static_cast<int32_t>(targetBytes / 54) + 1 : 50;
  for (int32_t p = 0; size < targetBytes; ++p) {
    YXMLItem& preset = root.AppendSubitem(YString("preset"));
    preset.SetAttribute(name, YVariant(YString::FromUTF8("Preset " + std::to_string(p))));
    for (int32_t i = 0; i < parameters; ++i) {
      YXMLItem& parameter = preset.AppendSubitem(YString("param"));
      parameter.SetAttribute(id, YVariant(i));
      parameter.SetAttribute(value, YVariant(0.013 * (p * 50 + i)));
      parameter.SetAttribute(name, YVariant(YString(kNames[i % 6])));
      if (i % 5 == 0) parameter.SetValue(YVariant(YString("automation lane with a short comment")));
    }
    // About 54 bytes of YBX per parameter.
    size += parameters * 54;
  }
}

enum TreeSize : int32_t { kLargeTree = 0, kPresetTree = 1, kSnippetTree = 2 };

const YXMLItem& Tree(int32_t size = kLargeTree) {
  static YXMLItem* trees[3] = {};
  if (trees[size] == nullptr) {
    static const int64_t kTargets[3] = {1000000, 2700, 160};
    trees[size] = new YXMLItem();
    BuildTree(*trees[size], kTargets[size]);
  }
  return *trees[size];
}

void Save(const YXMLItem& tree, YMemoryStream& stream, int32_t form) {
  if (form == kIndentedText) {
    tree.SaveAsText(stream, false, false);
  } else if (form == kCompressedText) {
    tree.SaveAsText(stream, true, false);
  } else {
    tree.SaveToStream(stream, form == kCompressedYBX ? YXMLCompression::Zlib : YXMLCompression::None);
  }
}

int64_t TreeBytes(int32_t size = kLargeTree) {
  YMemoryStream stream;
  Save(Tree(size), stream, kRawYBX);
  return stream.Size();
}

void SetCounters(benchmark::State& state, int64_t formBytes, int32_t size = kLargeTree) {
  const int64_t treeBytes = TreeBytes(size);
  state.SetBytesProcessed(state.iterations() * treeBytes);
  state.counters["form_bytes"] = static_cast<double>(formBytes);
  state.counters["tree_bytes"] = static_cast<double>(treeBytes);
}

void BM_SettingsSave(benchmark::State& state) {
  YSettingsFile::SetYBXDisabled(false);
  const YXMLItem& tree = Tree();
  const int32_t form = static_cast<int32_t>(state.range(0));
  int64_t formBytes = 0;
  for (auto _ : state) {
    YMemoryStream stream;
    Save(tree, stream, form);
    formBytes = stream.Size();
    benchmark::DoNotOptimize(stream.GetData());
  }
  SetCounters(state, formBytes);
}

void BM_SettingsLoad(benchmark::State& state) {
  YSettingsFile::SetYBXDisabled(false);
  const int32_t form = static_cast<int32_t>(state.range(0));
  YMemoryStream stream;
  Save(Tree(), stream, form);
  YXMLItem item;
  for (auto _ : state) {
    stream.Seek(0, kSeekStart);
    if (!item.LoadFromStream(stream)) state.SkipWithError("the saved tree did not load");
    benchmark::DoNotOptimize(item.GetSubitemCount());
  }
  SetCounters(state, stream.Size());
}

// A small tree in every form the loader detects; the time per load is what matters here.
void BM_SettingsLoadSmall(benchmark::State& state) {
  YSettingsFile::SetYBXDisabled(false);
  const int32_t size = static_cast<int32_t>(state.range(0));
  const int32_t form = static_cast<int32_t>(state.range(1));
  YMemoryStream stream;
  Save(Tree(size), stream, form);
  YXMLItem item;
  for (auto _ : state) {
    stream.Seek(0, kSeekStart);
    if (!item.LoadFromStream(stream)) state.SkipWithError("the saved tree did not load");
    benchmark::DoNotOptimize(item.GetSubitemCount());
  }
  SetCounters(state, stream.Size(), size);
}

void Forms(benchmark::internal::Benchmark* b) {
  b->ArgName("form")->Arg(kCompressedYBX)->Arg(kRawYBX)->Arg(kIndentedText)->Unit(benchmark::kMillisecond);
}

void SmallForms(benchmark::internal::Benchmark* b) {
  b->ArgNames({"tree", "form"})->Unit(benchmark::kMicrosecond);
  for (int32_t size : {kPresetTree, kSnippetTree}) {
    for (int32_t form : {kCompressedYBX, kRawYBX, kCompressedText, kIndentedText}) b->Args({size, form});
  }
}

}  // namespace

BENCHMARK(BM_SettingsSave)->Apply(Forms);
BENCHMARK(BM_SettingsLoad)->Apply(Forms);
BENCHMARK(BM_SettingsLoadSmall)->Apply(SmallForms);
