// The glyph cache and the system font scan: GetGlyph of a cached glyph (table and map) and
// GetTextWidth per glyph, a shared Select of an existing face, and a scan of 200 font files with and
// without the cache file. The data folders point at a temporary folder, so the machine's fonts and
// home are never read.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/files/YFile.h"
#include "core/font/YFont.h"
#include "core/font/YFontEngine.h"

namespace {

constexpr int kScanFiles = 200;

// A temporary data root whose global "Fonts" folder holds Roboto Regular and kScanFiles - 1 copies
// of Roboto Bold under other names; the engine is started for the whole run.
const std::string& FontRoot() {
  static const std::string root = [] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/corvane-fonts-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    const std::filesystem::path fonts = std::filesystem::path(pattern) / "common" / "Fonts";
    std::filesystem::create_directories(fonts);
    std::filesystem::create_directories(std::filesystem::path(pattern) / "user");
    const std::string robotoDir(CORVANE_ROBOTO_DIR);
    std::filesystem::copy_file(robotoDir + "/Roboto-Regular.ttf", fonts / "Roboto-Regular.ttf");
    for (int i = 1; i < kScanFiles; ++i) {
      std::filesystem::copy_file(robotoDir + "/Roboto-Bold.ttf", fonts / ("Copy-" + std::to_string(i) + ".ttf"));
    }
    YFile::SpecialFolderTable table;
    table.entries[YFile::kFolderCommonData] = YString::FromUTF8(pattern + "/common");
    table.entries[YFile::kFolderUserData] = YString::FromUTF8(pattern + "/user");
    table.entries[YFile::kFolderPrivateTemp] = YString::FromUTF8(pattern + "/user/!temp");
    table.entries[YFile::kFolderHome] = YString::FromUTF8(pattern + "/home");
    table.entries[YFile::kFolderFonts] = YString::FromUTF8(pattern + "/system");
    YFile::OverrideSpecialFolders(&table);
    YFontEngineStart();
    return pattern;
  }();
  return root;
}

YFontDescription Roboto12() { return YFontDescription{YString("Roboto"), false, false, true, 12.0, 0.0}; }

void BM_GetGlyphTable(benchmark::State& state) {
  FontRoot();
  YFont font;
  font.Select(Roboto12());
  YFontFace& face = *font.GetFace();
  for (char16_t c = 32; c < 127; ++c) face.GetGlyph(c);
  for (auto _ : state) {
    for (char16_t c = 32; c < 127; ++c) benchmark::DoNotOptimize(face.GetGlyph(c));
  }
  state.SetItemsProcessed(state.iterations() * 95);
}
BENCHMARK(BM_GetGlyphTable);

void BM_GetGlyphMap(benchmark::State& state) {
  FontRoot();
  YFont font;
  font.Select(Roboto12());
  YFontFace& face = *font.GetFace();
  // Cyrillic: 96 codes spread over the 32 buckets, three deep.
  for (char16_t c = 0x0410; c < 0x0470; ++c) face.GetGlyph(c);
  for (auto _ : state) {
    for (char16_t c = 0x0410; c < 0x0470; ++c) benchmark::DoNotOptimize(face.GetGlyph(c));
  }
  state.SetItemsProcessed(state.iterations() * 96);
}
BENCHMARK(BM_GetGlyphMap);

void BM_GetTextWidth(benchmark::State& state) {
  FontRoot();
  YFont font;
  font.Select(Roboto12());
  const YString text("The quick brown fox jumps over the lazy dog, 0123456789 times.");
  font.GetTextWidth(text);
  for (auto _ : state) benchmark::DoNotOptimize(font.GetTextWidth(text));
  state.SetItemsProcessed(state.iterations() * text.Length());
}
BENCHMARK(BM_GetTextWidth);

void BM_SelectSharedFace(benchmark::State& state) {
  FontRoot();
  YFont holder;
  holder.Select(Roboto12());
  for (auto _ : state) {
    YFont font;
    font.Select(Roboto12());
    benchmark::DoNotOptimize(font.GetFace());
  }
}
BENCHMARK(BM_SelectSharedFace);

// One engine restart and the first lookup: the whole scan of kScanFiles files.
void ScanOnce() {
  YFontEngineRelease();
  YFontEngineStart();
  YSystemFont entry;
  YFont::FindSystemFont(YString("Roboto"), false, false, true, entry);
  benchmark::DoNotOptimize(entry.path);
}

void BM_ScanWithoutCache(benchmark::State& state) {
  const std::string cache = FontRoot() + "/user/SystemFonts11all.cache";
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(cache);
    state.ResumeTiming();
    ScanOnce();
  }
}
BENCHMARK(BM_ScanWithoutCache)->Unit(benchmark::kMillisecond);

void BM_ScanWithCache(benchmark::State& state) {
  FontRoot();
  ScanOnce();  // writes the cache
  for (auto _ : state) ScanOnce();
}
BENCHMARK(BM_ScanWithCache)->Unit(benchmark::kMillisecond);

}  // namespace
