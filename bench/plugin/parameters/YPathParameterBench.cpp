// YPathParameter::SetNormalized as a host automates a file choice: a folder of 1,000 accepted files,
// the list already built, the position stepping through the files so that every call changes the
// path (and posts its notification).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/files/YFileFilter.h"
#include "plugin/parameters/YPathParameter.h"

namespace {

namespace fs = std::filesystem;

// A temporary folder of count files "take N.wav", removed with the object.
class SampleFolder {
 public:
  explicit SampleFolder(int count) {
    std::string pattern = (fs::temp_directory_path() / "pathbench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) root_ = pattern;
    char name[32];
    for (int i = 0; i < count; ++i) {
      std::snprintf(name, sizeof(name), "take %d.wav", i);
      std::ofstream(root_ / name) << i;
    }
  }
  ~SampleFolder() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  YString File(const char* name) const { return YString::FromUTF8((root_ / name).string()); }

 private:
  fs::path root_;
};

void BM_PathParameter_SetNormalized(benchmark::State& state) {
  constexpr int kFiles = 1000;
  SampleFolder folder(kFiles);
  YFileFilterList filters;
  filters.Add(YString("Audio files"), YString("wav"));
  YPathParameter parameter;
  parameter.Define(nullptr, YString("Sample"), YString("sample"), YTinyString(), folder.File("take 0.wav"), 2,
                   &filters);
  parameter.SetCustomPath(true);
  parameter.RefreshFileList();
  int step = 0;
  for (auto _ : state) {
    step = (step + 7) % kFiles;
    benchmark::DoNotOptimize(parameter.SetNormalized(static_cast<double>(step) / (kFiles - 1)));
  }
}
BENCHMARK(BM_PathParameter_SetNormalized);

}  // namespace
