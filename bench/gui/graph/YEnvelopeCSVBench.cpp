// The envelope graph menu's file and formula work on the GUI thread: importing a CSV file of
// 100,000 lines (file reading, parsing, clamping, the one-step replacement) beside parsing the same
// lines from memory alone (the reference of the ratio), exporting 100,000 points (copy, text,
// replacing write), and generating 256 points from a formula.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/streams/YFileStream.h"
#include "core/streams/YMemoryStream.h"
#include "core/files/YFileReplace.h"
#include "core/text/YNumberText.h"
#include "core/threads/YLock.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/text/YEdit.h"
#include "gui/graph/YEnvelopeGraph.h"
#include "gui/graph/YGraphExpressionDialog.h"
#include "model/envelope/YEnvelope.h"
#include "model/envelope/YEnvelopeCSV.h"

namespace envelope_csv_bench {

// Import, parsing and export share this line count, and each prepares its input before the timed
// loop. Import writes the text from Lines() to a file in a YFolder and reads it back into an
// envelope on every pass, while the parse benchmark walks the same text in memory. Export runs the
// other way, from a filled envelope to a file of the same name. The formula benchmark uses neither
// text nor folder and drives a dialog that fills a graph's envelope.
constexpr int32_t kLines = 100000;

// Positions rise evenly from 0 to 1 and values step through the tenths from 0 to 1. For i = 1 the
// position is 1 / 99999 and the value (7 % 11) / 10, giving "0.000010;0.700000". Six decimals keep
// neighbouring positions distinct, and each line has 19 characters, well within the buffer.
std::string Lines() {
  std::string text;
  char line[64];
  for (int32_t i = 0; i < kLines; ++i) {
    std::snprintf(line, sizeof line, "%.6f;%.6f\r\n", i / (kLines - 1.0), ((i * 7) % 11) / 10.0);
    text += line;
  }
  return text;
}

// A temporary directory that lives as long as the object. The destructor deletes points.csv first
// because rmdir removes only an empty directory, so a benchmark that writes another file name here
// must delete that file as well.
struct YFolder {
  YFolder() {
    // A writable array, not a pointer to a literal, since mkdtemp replaces the six X characters in
    // place.
    char pattern[] = "/tmp/corvane-csvbench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    dir = pattern;
  }
  ~YFolder() {
    std::remove((dir + "/points.csv").c_str());
    rmdir(dir.c_str());
  }
  std::string dir;
};

void BM_EnvelopeCSVImport(benchmark::State& state) {
  YFolder folder;
  const std::string text = Lines();
  const YString path = YString::FromUTF8(folder.dir + "/points.csv");
  {
    YMemoryStream data;
    data.Write(text.data(), static_cast<int64_t>(text.size()));
    WriteFileReplacing(path, data);
  }
  YEnvelope envelope;
  YReadMostlyLock lock;
  // The envelope holds only a pointer to the lock. The lock is declared later and so destroyed
  // first, which is why the pointer is cleared after the loop.
  envelope.OwnerLock = &lock;
  for (auto _ : state) {
    // Opened anew in each iteration, so every read starts at the beginning of the file.
    YFileStream file(path, YFileStream::kOpenRead);
    const std::vector<YEnvelopeXY> points = ReadEnvelopePointsCSV(file, envelope);
    ReplaceEnvelopePoints(envelope, points, true);
    benchmark::DoNotOptimize(envelope.GetPointCount());
  }
  envelope.OwnerLock = nullptr;
}
BENCHMARK(BM_EnvelopeCSVImport)->Unit(benchmark::kMillisecond);

// The reference: the same lines split and parsed from memory, nothing else.
void BM_EnvelopeCSVParseOnly(benchmark::State& state) {
  const std::string text = Lines();
  for (auto _ : state) {
    double sum = 0.0;
    size_t start = 0;
    while (start < text.size()) {
      // Every line must contain both characters, which Lines() guarantees; otherwise find returns
      // npos and the lengths below are wrong. In the first line the separator is at 8 and the end
      // at 18, so the second number gets 18 - 8 - 1 = 9 characters, the last being the carriage
      // return.
      const size_t end = text.find('\n', start);
      const size_t separator = text.find(';', start);
      sum += ParseDecimalPrefix(text.data() + start, static_cast<int32_t>(separator - start), true);
      sum += ParseDecimalPrefix(text.data() + separator + 1, static_cast<int32_t>(end - separator - 1), true);
      start = end + 1;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_EnvelopeCSVParseOnly)->Unit(benchmark::kMillisecond);

void BM_EnvelopeCSVExport(benchmark::State& state) {
  YFolder folder;
  const YString path = YString::FromUTF8(folder.dir + "/points.csv");
  YEnvelope envelope;
  for (int32_t i = 0; i < kLines; ++i) envelope.AppendPoint(YEnvelopePoint(i / (kLines - 1.0), (i % 11) / 10.0));
  YReadMostlyLock lock;
  envelope.OwnerLock = &lock;
  for (auto _ : state) {
    // A fresh stream per iteration, so the text of one export is not appended to that of the one
    // before.
    YMemoryStream text;
    WriteEnvelopePointsCSV(text, CopyEnvelopePoints(envelope));
    WriteFileReplacing(path, text);
  }
  envelope.OwnerLock = nullptr;
}
BENCHMARK(BM_EnvelopeCSVExport)->Unit(benchmark::kMillisecond);

void BM_GraphExpressionGeneratePoints(benchmark::State& state) {
  YControl owner{nullptr, YString("Graph")};
  YEnvelopeGraph graph;
  // Declared after the owner and the graph it is given, so it is destroyed before them. Count and
  // formula are set once, outside the timing.
  YGraphExpressionDialog dialog(&owner, graph);
  dialog.GetCountSetting().SetValue(YGraphExpressionDialog::kMaximumCount);
  dialog.GetEditor().SetText(YString("ln(x^3 + 1) - sin(x*x)"));
  for (auto _ : state) {
    dialog.GeneratePoints();
    benchmark::DoNotOptimize(graph.GetEnvelope()->GetPointCount());
  }
}
BENCHMARK(BM_GraphExpressionGeneratePoints)->Unit(benchmark::kMicrosecond);

}  // namespace envelope_csv_bench
