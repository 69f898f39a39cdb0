// The manual writer's two costs: WriteSubWindowManual of a 400 x 300 window with 100 documented
// controls (each a section with its picture saved as PNG) next to one GetScreenShot of the window
// plus the PNG encoding of its pixels (goal: within 3 times; "ratio" is the export's time over the
// reference's, both timed in the same iterations, "ratio_cpu" the same in CPU time), and ConvertHelpMarkupToHtml of a 10 KB help
// text next to 38 FindNoCase passes over it, one per tag of the table (goal: within 2 times).
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "core/image/YBitmap.h"
#include "core/streams/YMemoryStream.h"
#include "core/text/YString.h"
#include "editor/manual/YHelpMarkup.h"
#include "editor/manual/YManualSections.h"
#include "editor/manual/YManualWriter.h"
#include "editor/manual/YManualBenchSupport.h"
#include "gui/controls/base/YControl.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// The process's CPU time: the export's durable file writes wait for the disk, which the wall clock
// counts and this does not.
double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A shown 400 x 300 native window of 100 documented 36 x 26 controls, an images folder beside it.
struct ManualBench : manual_bench::YManualBenchWindow {
  ManualBench() : YManualBenchWindow("/tmp/corvane-manual-bench-XXXXXX") {
    window->SetFlag(YControlFlag::ManualSubControls, true);
    for (int32_t i = 0; i < 100; ++i) {
      auto* control = new YControl(window.get(), YString::FromUTF8("Knob" + std::to_string(i)));
      control->SetControlType(1);
      control->SetHelp(YString::FromUTF8("<name>Knob " + std::to_string(i) + "</name> Sets <value>the level</value>."));
      control->SetFlag(YControlFlag::ManualSection, true);
      manual_bench::PlaceFixed(*control, {(i % 10) * 40, (i / 10) * 30}, {36, 26});
    }
    Show();
  }
  // A fresh images folder, so that names never need numbers.
  YString FreshImages() {
    std::error_code ignored;
    fs::remove_all(folder + "/images", ignored);
    fs::create_directories(folder + "/images");
    return YString::FromUTF8(folder + "/images");
  }
};

void BM_ManualWriteSubWindow100Controls(benchmark::State& state) {
  ManualBench bench;
  double writeSeconds = 0.0, referenceSeconds = 0.0, writeCpu = 0.0, referenceCpu = 0.0;
  for (auto _ : state) {
    YMemoryStream html;
    YManualWriter writer;
    writer.output = &html;
    writer.imagesDirectory = bench.FreshImages();
    writer.level = 1;
    const double cpuStart = CpuSeconds();
    const Clock::time_point start = Clock::now();
    WriteSubWindowManual(*bench.window, writer, YString("#"), 0, true);
    const Clock::time_point middle = Clock::now();
    const double cpuMiddle = CpuSeconds();
    YBitmap picture;
    bench.system.GetScreenShot(*bench.window, picture);
    YMemoryStream png;
    picture.SavePNG(png);
    const Clock::time_point end = Clock::now();
    const double cpuEnd = CpuSeconds();
    writeCpu += cpuMiddle - cpuStart;
    referenceCpu += cpuEnd - cpuMiddle;
    writeSeconds += std::chrono::duration<double>(middle - start).count();
    referenceSeconds += std::chrono::duration<double>(end - middle).count();
    benchmark::DoNotOptimize(png.Size());
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["write_ms"] = writeSeconds / iterations * 1e3;
  state.counters["screenshot_png_ms"] = referenceSeconds / iterations * 1e3;
  state.counters["ratio"] = writeSeconds / referenceSeconds;
  state.counters["write_cpu_ms"] = writeCpu / iterations * 1e3;
  state.counters["ratio_cpu"] = writeCpu / referenceCpu;
}
BENCHMARK(BM_ManualWriteSubWindow100Controls)->Unit(benchmark::kMillisecond);

constexpr const char* kTags[] = {
    "<name>",      "</name>",    "<shortcut>", "</shortcut>", "<shortcutnop>", "</shortcutnop>", "<control>",
    "</control>",  "<value>",    "</value>",   "<range>",     "</range>",      "<reference>",    "</reference>",
    "<symbol>",    "</symbol>",  "<example>",  "</example>",  "<cred>",        "</cred>",        "<cblue>",
    "</cblue>",    "<cgreen>",   "</cgreen>",  "<module>",    "</module>",     "<p>",            "</p>",
    "<l1>",        "</l1>",      "<l2>",       "</l2>",       "<l3>",          "</l3>",          "<header1>",
    "</header1>",  "<header2>",  "</header2>"};

void BM_ManualConvertHelpMarkup10KB(benchmark::State& state) {
  std::string text;
  while (text.size() < 10240) text += "<name>Gain</name> sets the <value>level</value> of the input stage.<p>";
  const YString help = YString::FromUTF8(text);
  YString tags[38];
  for (int32_t i = 0; i < 38; ++i) tags[i] = YString(kTags[i]);
  double convertSeconds = 0.0, findSeconds = 0.0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    YString html = ConvertHelpMarkupToHtml(help);
    const Clock::time_point middle = Clock::now();
    int32_t found = 0;
    for (const YString& tag : tags)
      for (int32_t at = help.FindNoCase(tag, 0); at >= 0; at = help.FindNoCase(tag, at + tag.Length())) ++found;
    const Clock::time_point end = Clock::now();
    convertSeconds += std::chrono::duration<double>(middle - start).count();
    findSeconds += std::chrono::duration<double>(end - middle).count();
    benchmark::DoNotOptimize(html.Length());
    benchmark::DoNotOptimize(found);
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["convert_us"] = convertSeconds / iterations * 1e6;
  state.counters["findnocase_us"] = findSeconds / iterations * 1e6;
  state.counters["ratio"] = convertSeconds / findSeconds;
}
BENCHMARK(BM_ManualConvertHelpMarkup10KB)->Unit(benchmark::kMicrosecond);

}  // namespace
