// The framework start-up and shutdown a host pays per first instance: one module created and
// released with a 100 KB embedded resource library (100 resources of 1 KB), next to loading that
// library's definition tree alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/streams/YZLIBStream.h"
#include "core/system/YModule.h"
#include "core/system/YSystem.h"

namespace {

struct SyntheticLibrary {
  std::string definition;  // zlib-compressed text XML, as the loader detects it
  // Three 32-bit words (0, the definition's size, the data's size), then the definition, then the
  // resource data: 12 bytes before the definition starts.
  std::vector<uint8_t> block;
};

// Appends v with its low byte first, whatever the machine's byte order: 102400 (0x19000) becomes
// 00 90 01 00.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 0; s < 32; s += 8) out.push_back(static_cast<uint8_t>(v >> s));
}

const SyntheticLibrary& Library() {
  // Built by the first caller and kept until exit, so the pointers registered from it stay valid
  // and no benchmark times its construction.
  static const SyntheticLibrary library = [] {
    constexpr int kResources = 100;
    constexpr int kBytes = 1024;
    std::string xml = "<library><resources>";
    for (int i = 0; i < kResources; ++i) {
      // Offsets count from the start of the resource data, not of the block: image3 is at 3072,
      // and image99 at 101376 ends exactly at 102400, the size written in the header.
      xml += "<resource id=\"image" + std::to_string(i) + "\" size=\"" + std::to_string(kBytes) + "\" offset=\"" +
             std::to_string(i * kBytes) + "\"/>";
    }
    xml += "</resources></library>";
    YMemoryStream packed;
    {
      YZLIBStream deflater;
      deflater.Open(&packed, true, 100);
      deflater.Write(xml.data(), static_cast<int64_t>(xml.size()));
      // The compressed bytes are read only after Finish and Close, and after the deflater, which
      // was given a pointer to packed, has gone out of scope.
      deflater.Finish();
      deflater.Close();
    }
    SyntheticLibrary out;
    out.definition.assign(reinterpret_cast<const char*>(packed.GetData()), static_cast<size_t>(packed.Size()));
    Put32(out.block, 0);
    Put32(out.block, static_cast<uint32_t>(out.definition.size()));
    Put32(out.block, kResources * kBytes);
    out.block.insert(out.block.end(), out.definition.begin(), out.definition.end());
    for (int i = 0; i < kResources * kBytes; ++i) out.block.push_back(static_cast<uint8_t>(i * 7));
    return out;
  }();
  return library;
}

void BM_ModuleCreateAndRelease(benchmark::State& state) {
  const SyntheticLibrary& library = Library();
  RegisterEmbeddedResources(library.block.data(), static_cast<int64_t>(library.block.size()));
  YModuleReleaseAll();
  const YString name("Corvane");
  for (auto _ : state) {
    YModule* module = YModuleGetOrCreate(name);
    // The reference taken here is the one given up on the next line, so each iteration begins with
    // no module and has to create it again.
    YModuleIncRef(module);
    YModuleDecRef(module);  // the last one: module deleted, system shut down
  }
  // Registration is process-wide, so it is cleared for whichever benchmark runs next.
  RegisterEmbeddedResources(nullptr, 0);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(library.block.size()));
}
BENCHMARK(BM_ModuleCreateAndRelease);

void BM_DefinitionTreeAlone(benchmark::State& state) {
  // A private, writable copy made before timing; the shared library is const. It must outlive the
  // streams that attach to its memory.
  std::string definition = Library().definition;
  for (auto _ : state) {
    // Stream and tree are new in each iteration, so the time includes destroying the loaded tree.
    YMemoryStream stream;
    stream.AttachMemory(definition.data(), static_cast<int64_t>(definition.size()));
    YXMLItem tree;
    benchmark::DoNotOptimize(tree.LoadFromStream(stream));
  }
}
BENCHMARK(BM_DefinitionTreeAlone);

}  // namespace
