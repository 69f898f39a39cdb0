/*
 * Draws a sample's spectrum over time into a bitmap, one Fourier frame per line of the time axis.
 * Render splits the lines among reusable tasks, prepares each on the calling thread, queues them
 * in the system's task pool and blocks until they are done. The tasks read the analyzer's public
 * settings while they run, so these must stay unchanged until Render returns, and one analyzer
 * cannot serve two Render calls at once.
 */
#include "gui/audiofile/YFrameAnalyzer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/system/YDecibels.h"
#include "core/system/YException.h"
#include "core/system/YSystem.h"
#include "core/system/YTeardownTrace.h"
#include "core/threads/YTaskPool.h"
#include "core/image/YBitmap.h"
#include "gui/audiofile/YSampleViewDetail.h"
#include "model/audiofile/YSampleBuffer.h"
#include "platform/YPlatformThread.h"

using ysampleview_detail::Component;

namespace {

constexpr double kFrameSeconds = 0.08533333333333333;  // 4096 samples at 48 kHz
constexpr double kDecibelsPerNeper = 8.68588924407959;  // 20 / ln 10
constexpr int32_t kTaskPriority = 2;

}  // namespace

YFrameAnalyzer::~YFrameAnalyzer() { TraceTeardown("YFrameAnalyzer"); }

int32_t YFrameAnalyzer::FrameSizeFor(double rate) noexcept {
  const double wanted = rate * kFrameSeconds;
  if (!(wanted > 16.0)) return 16;
  if (wanted >= 1048576.0) return 1048576;
  int32_t upper = 16;
  while (upper < wanted) upper *= 2;
  const int32_t lower = upper / 2;
  // Picks the nearer power of two, the lower one on a tie. At 44100 Hz 3763.2 samples are wanted,
  // so 4096 wins over 2048; at 32000 Hz 2730.7 are wanted and 2048 wins.
  return upper - wanted < wanted - lower ? upper : lower;
}

uint32_t YFrameAnalyzer::LevelColor(double level) const noexcept {
  const double v = std::clamp(level * 5.0, 0.0, 4.0);  // NaN compares false: the top colour would be wrong
  const double scaled = std::isnan(level) ? 0.0 : v;
  // The limit of 3 keeps k + 1 inside the five colours when scaled is exactly 4. Level 0.5 gives
  // 2.5, so Colors[2] and Colors[3] are mixed about evenly; from 0.8 up the last colour is used.
  const int32_t k = std::min(static_cast<int32_t>(scaled), 3);
  const double t = scaled - k;
  const auto x = static_cast<uint32_t>(std::lround(255.0 * t));
  const uint32_t lower = Colors[k];
  const uint32_t upper = Colors[k + 1];
  // The ends return early because the mix divides by 256: a component of 255 would otherwise come
  // out as 254.
  if (x == 255) return upper;
  if (x == 0) return lower;
  uint32_t color = 0;
  for (int32_t shift = 0; shift < 32; shift += 8) {
    color |= ((Component(upper, shift) * x + Component(lower, shift) * (255 - x)) / 256) << shift;
  }
  return color;
}

void YFrameAnalyzer::RenderTask::Assign(const YSampleBuffer* sample, YBitmap* bitmap, int64_t lines, int64_t firstLine,
                                        int64_t endLine) noexcept {
  sample_ = sample;
  bitmap_ = bitmap;
  lines_ = lines;
  firstLine_ = firstLine;
  endLine_ = endLine;
}

void YFrameAnalyzer::RenderTask::Prepare(double rate) {
  const int32_t size = FrameSizeFor(rate);
  // The rate is compared as well as the size, since 44100 and 48000 Hz share the size 4096 but
  // need different frequency maps. Both are stored last, so a setup that throws is repeated on the
  // next call.
  if (size == fftSize_ && rate == rate_) return;
  map_.Setup(size, kDisplayBins, rate, 20.0, 20000.0);
  window_.Update(size, kWindowHann, false);
  fft_.SetSize(size);
  // The frame, then its size / 2 magnitudes.
  frame_.SetLengthAndFit(size + size / 2);
  display_.SetLengthAndFit(kDisplayBins);
  fftSize_ = size;
  rate_ = rate;
}

void YFrameAnalyzer::RenderTask::Run(YTaskPool& pool, YWorkerThread* worker) {
  (void)pool;
  (void)worker;
  // Runs on a pool thread. Tasks share the bitmap without a lock because their line ranges do not
  // overlap, and the frame, window and display buffers are the task's own.
  const YFrameAnalyzer& s = *owner_;
  const YSampleBuffer& sample = *sample_;
  YBitmap& bitmap = *bitmap_;
  const int32_t size = fftSize_;
  const int32_t half = size / 2;
  const int64_t length = sample.Length();
  const int64_t first = std::clamp<int64_t>(s.FirstSample, 0, length - 1);
  const int64_t last = std::clamp<int64_t>(s.LastSample, first, length - 1);
  const float* channel = sample.Channel(0);

  // Keeps the span at least 1 dB above the minimum, so the division by range below cannot be by
  // zero.
  const double span = std::max(s.LevelMinimum + 1.0, s.LevelMaximum);
  const auto low = static_cast<float>(YDecibels::ToGainByPower(s.LevelMinimum));
  const auto high = static_cast<float>(YDecibels::ToGainByPower(span));
  const double range = span - s.LevelMinimum;
  // The window's amplitude gain, so that a full-scale sine at a bin centre reads 1 (0 dB).
  const double gain = window_.GetSum() / 2.0;
  const float inverseGain = std::fabs(gain - 1.0) >= 1e-10 && gain > 0.0 ? static_cast<float>(1.0 / gain) : 1.0f;

  const bool timeUp = s.Orientation != 0;
  const int32_t width = bitmap.Width();
  const int32_t height = bitmap.Height();
  const int64_t lineLength = timeUp ? width : height;
  float* frame = frame_.GetData();
  float* magnitudes = frame + size;
  float* display = display_.GetData();
  const float* window = window_.GetData();
  uint32_t* pixels = bitmap.Pixels();

  for (int64_t i = firstLine_; i < endLine_; ++i) {
    // One line shows the range's centre rather than dividing by lines - 1 = 0.
    const double at = lines_ > 1 ? static_cast<double>(i) * static_cast<double>(last - first) / static_cast<double>(lines_ - 1)
                                 : static_cast<double>(last - first) / 2.0;
    const int64_t centre = first + std::llround(at);
    const int64_t start = centre - half;
    // Parts of the frame outside the sample stay zero. With size 4096 and centre 100, start is
    // -1948: samples 0 to 2147 are copied to frame position 1948 onwards, if the sample is that
    // long.
    const int64_t from = std::max<int64_t>(start, 0);
    const int64_t to = std::min<int64_t>(start + size, length);
    std::fill(frame, frame + size, 0.0f);
    if (to > from) std::memcpy(frame + (from - start), channel + from, static_cast<size_t>(to - from) * sizeof(float));
    for (int32_t k = 0; k < size; ++k) frame[k] *= window[k];
    fft_.Forward(frame);
    // Perm packing: DC at 0, Nyquist at 1, then bin b at 2b and 2b + 1.
    magnitudes[0] = std::fabs(frame[0]) * inverseGain;
    for (int32_t b = 1; b < half; ++b) magnitudes[b] = std::hypot(frame[2 * b], frame[2 * b + 1]) * inverseGain;
    map_.MapBins(magnitudes, display, 0, 0);
    for (int32_t b = 0; b < kDisplayBins; ++b) {
      // The floor of 1e-15 keeps the logarithm finite if low has come out as 0. A v of 0.01 is -40
      // dB, which becomes level 0.6 when the range is -100 to 0 dB.
      const float v = std::max(std::clamp(display[b], low, high), 1e-15f);
      display[b] = static_cast<float>((kDecibelsPerNeper * std::log(v) - s.LevelMinimum) / range);
    }
    for (int64_t j = 0; j < lineLength; ++j) {
      const double position = std::clamp(
          s.FrequencyStart * kDisplayBins +
              (s.FrequencyEnd - s.FrequencyStart) * kDisplayBins * static_cast<double>(j) / static_cast<double>(lineLength),
          0.0, kDisplayBins - 1.0);
      const auto b = static_cast<int32_t>(position);
      const double f = position - b;
      const double level = b + 1 < kDisplayBins ? display[b] + (display[b + 1] - display[b]) * f : display[b];
      const uint32_t color = s.LevelColor(level);
      const int64_t x = timeUp ? j : i;
      const int64_t y = timeUp ? height - 1 - i : height - 1 - j;
      pixels[y * width + x] = color;
    }
  }
}

void YFrameAnalyzer::Render(const YSampleBuffer& sample, YBitmap& bitmap) {
  if (bitmap.Width() <= 0 || bitmap.Height() <= 0) throw YException(YString("Bitmap is not initialized."));
  if (sample.Length() <= 0 || sample.AllocatedChannelCount() < 1) {
    bitmap.Fill(Colors[0]);
    return;
  }
  const int64_t lines = Orientation != 0 ? bitmap.Height() : bitmap.Width();
  YTaskPool& pool = GetSystem().GetTaskPool();
  if (pool.GetWorkerCount() == 0) pool.Start(-1);
  if (tasks_.empty()) {
    const uint32_t threads = YPlatformGetHardwareConcurrency();
    // Leaves one hardware thread free: 8 threads give 7 tasks, while 2, 1 or an unknown count of 0
    // give one. The tasks are made once and keep their buffers for later calls.
    const int32_t count = threads < 3 ? 1 : static_cast<int32_t>(std::min<uint32_t>(threads - 1, 1024));
    tasks_.reserve(static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k) tasks_.push_back(std::make_unique<RenderTask>(*this));
  }
  const int64_t used = std::min<int64_t>(static_cast<int64_t>(tasks_.size()), lines);
  for (int64_t k = 0; k < used; ++k) {
    RenderTask& task = *tasks_[static_cast<size_t>(k)];
    task.ClearErrorText();
    task.Prepare(sample.SampleRate());
    // Consecutive ranges meet without gaps, the end being exclusive: 10 lines over 3 tasks give 0
    // to 3, 3 to 6 and 6 to 10.
    task.Assign(&sample, &bitmap, lines, k * lines / used, (k + 1) * lines / used);
    pool.Queue(&task, kTaskPriority, YReschedule::No);
  }
  YString failure;
  for (int64_t k = 0; k < used; ++k) {
    RenderTask& task = *tasks_[static_cast<size_t>(k)];
    // Waits for the remaining tasks even after a failure, because they still use the sample and
    // the bitmap; the first error text is thrown afterwards.
    task.Wait();
    if (failure.IsEmpty() && !task.GetErrorText().IsEmpty()) failure = task.GetErrorText();
  }
  bitmap.SetChanged(true);
  if (!failure.IsEmpty()) throw YException(failure);
}
