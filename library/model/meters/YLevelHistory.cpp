/*
 * Measures blocks of samples pixel by pixel into squared levels, holds and maxima, and feeds one
 * mapped value per finished pixel to a time-graph ring. ProcessChannel stages its input until the
 * last channel arrives, then ProcessBlock cuts the block into pixels; ProcessPixel measures the
 * channels, updates their records and then the total, and PushHistory reads that total back
 * through the virtual getters. The reduction and decibel variants override single steps of this
 * path, so the order of the steps belongs to the base. SetChannels has to run before any feed,
 * because until then the channel count is 0 and ProcessChannel ignores its input.
 */
#include "model/meters/YLevelHistory.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/system/YException.h"
#include "core/text/YValueText.h"
#include "core/threads/YLock.h"
#include "dsp/kit/YSignalKit.h"
#include "model/meters/YMeters.h"

namespace {

// The hold length of two seconds; the rate is checked to lie within the panel's maximum first.
int32_t HoldLengthForRate(double rate) noexcept { return static_cast<int32_t>(2.0 * rate); }

// The getters' limit of a reduction factor before it is turned back into a gain.
double LimitedFactor(double y) noexcept { return std::clamp(y, 1.0, 1e10); }

}  // namespace

// ---- YHistoryRing ----

void YHistoryRing::Release() noexcept {
  values = YAlignedArray<float>();
  writePosition = 0;
}

void YHistoryRing::Clear(float fill) noexcept {
  if (GetLength() > 0) YSignalKit::Set(values.GetData(), fill, GetLength());
  writePosition = 0;
}

void YHistoryRing::Resize(int32_t n, float fill, bool isStatic) {
  n = std::max(n, 0);
  const int32_t length = GetLength();
  if (n == length) return;
  // Built aside and swapped in, so a failed allocation leaves the ring as it was.
  YAlignedArray<float> next;
  next.SetLengthAndFit(n);
  float* out = next.GetData();
  const float* old = values.GetData();
  const int32_t kept = std::min(n, length);
  if (isStatic) {
    // Swept in place: every value keeps its place.
    std::copy(old, old + kept, out);
    // Growing a ring of 3 to 5 leaves places 0 to 2 alone and puts fill in places 3 and 4.
    std::fill(out + kept, out + n, fill);
    if (writePosition >= n) writePosition = 0;
  } else {
    // Scrolling: the kept values are the newest, oldest first, at the end; fill stands for older ones.
    const int32_t oldest = writePosition > 0 && writePosition < length ? writePosition : 0;
    std::fill(out, out + (n - kept), fill);
    // Example: length 5, write position 2, n = 3. The newest values sit at places 4, 0 and 1, and
    // i = 0, 1, 2 gives (2 + 5 - 3 + i) % 5 = 4, 0, 1, so they land oldest first.
    for (int32_t i = 0; i < kept; ++i) out[n - kept + i] = old[(oldest + length - kept + i) % length];
    // Place 0 now holds the oldest value or a fill value, which is the one the next Push should
    // overwrite.
    writePosition = 0;
  }
  values = std::move(next);
}

void YHistoryRing::MoveWritePosition(int32_t n) noexcept {
  if (n < 0) return;
  const int32_t length = GetLength();
  // The released ring still gets write position n below, a place it does not have. Push and Resize
  // therefore check the position before using it, and SetChannels sees it as not 0.
  if (length <= n) {
    Release();
  } else {
    // The value written last sits just before the old write position; after the turn the n newest
    // values fill places 0 .. n - 1, oldest first.
    const int32_t shift = static_cast<int32_t>((static_cast<int64_t>(length) - n + writePosition) % length);
    float* data = values.GetData();
    // Example: length 5, n = 2, write position 3. The newest values are at places 1 and 2, the
    // shift is (5 - 2 + 3) % 5 = 1, and they move to places 0 and 1.
    std::rotate(data, data + shift, data + length);
  }
  writePosition = n;
}

void YHistoryRing::Push(float value) noexcept {
  const int32_t length = GetLength();
  if (length < 1) return;
  // The writer is the only thread that changes the position, so its plain reads are current.
  const int32_t position = writePosition >= 0 && writePosition < length ? writePosition : 0;
  PublishValue(values[position], value);
  // The modulo keeps the position inside the ring: in a ring of 4, the write at place 3 is
  // followed by one at place 0.
  PublishValue(writePosition, (position + 1) % length);
}

int32_t YHistoryRing::CopyTo(YAlignedArray<float>& out) const {
  const int32_t length = GetLength();
  out.SetLengthAndFit(length);
  float* target = out.GetData();
  const float* source = values.GetData();
  // Entries are read one by one while pushes may go on, so the copy can mix values from before and
  // after a push. The position is read last.
  for (int32_t i = 0; i < length; ++i) target[i] = ObserveValue(source[i]);
  return ObserveValue(writePosition);
}

// ---- YLevelHistory ----

void YLevelHistory::CheckChannels(int32_t channels, double rate) {
  if (channels < 0 || channels > YMeters::kMaximumChannels) {
    throw YException(YString("Invalid channel count."), kErrorInvalidArgument);
  }
  // Written as a negated range test so that NaN, for which both comparisons are false, is rejected
  // too. A rate of 0 passes.
  if (!(rate >= 0.0 && rate <= YMeters::kMaximumSampleRate)) throw YException(YString("Invalid sample rate."), kErrorInvalidArgument);
}

double YLevelHistory::DecayForRate(double rate) noexcept {
  // At 48000 Hz the factor is exp(-10 / 48000), about 0.99979 per sample. The test keeps a rate of
  // 0 away from the division; the decay is then 0 and the release 1.
  return std::fabs(0.1 * rate) >= 1e-10 ? std::exp(-10.0 / rate) : 0.0;
}

int32_t YLevelHistory::PanelSamplesPerPixel() const noexcept {
  // At least 1 even without an owner, because ProcessBlock uses the result as the length of a
  // pixel.
  return owner_ != nullptr ? std::max(owner_->GetSamplesPerPixel(), 1) : 1;
}

bool YLevelHistory::PanelGraphIsStatic() const noexcept { return owner_ != nullptr && owner_->IsTimeGraphStatic(); }

double YLevelHistory::PanelFloor() const noexcept {
  return owner_ != nullptr ? owner_->GetLevelFloor() : YMeters::kDefaultLevelFloor;
}

void YLevelHistory::SetChannels(int32_t channels, double rate) {
  CheckChannels(channels, rate);
  // Everything that can fail to allocate comes first, so a failure leaves the history as it was.
  const int32_t samplesPerPixel = PanelSamplesPerPixel();
  std::vector<YAlignedArray<float>> staging(static_cast<size_t>(channels));
  std::vector<YAlignedArray<float>> pixels(static_cast<size_t>(channels));
  for (auto& buffer : staging) buffer.SetLengthAndFit(kReservedBlock);
  for (auto& buffer : pixels) buffer.SetLengthAndFit(samplesPerPixel);
  // The records are copied, not rebuilt: channels that remain keep their level, hold and maximum,
  // and only the coefficients change below. Clearing the readouts takes a separate Reset.
  std::vector<YLevelHistoryChannel> records = channels_;
  records.resize(static_cast<size_t>(channels));
  channelPointers_.SetCapacityAligned(channels);
  pixelPointers_.SetCapacityAligned(channels);

  channelCount_ = channels;
  sampleRate_ = rate;
  const double d = DecayForRate(rate);
  const int32_t holdLength = HoldLengthForRate(rate);
  total_.release = 1.0 - d;
  total_.decay = d;
  total_.holdLength = holdLength;
  for (auto& record : records) {
    record.release = 1.0 - d;
    record.decay = d;
    record.holdLength = holdLength;
  }
  channels_.swap(records);
  staging_.swap(staging);
  pixels_.swap(pixels);
  channelPointers_.SetCount(channels);
  pixelPointers_.SetCount(channels);
  for (int32_t i = 0; i < channels; ++i) {
    // The old pointers may lead into the staging buffers just swapped out, which are freed when
    // this method returns.
    channelPointers_[i] = nullptr;
    pixelPointers_[i] = pixels_[static_cast<size_t>(i)].GetData();
  }
  if (ring_.writePosition != 0) ring_.Release();
  // The partial pixel lay in the buffers swapped out above, so the next block starts a new pixel.
  fillPosition_ = 0;
  samplesPerPixel_ = samplesPerPixel;
}

void YLevelHistory::Reset() {
  auto reset = [this](YLevelHistoryChannel& record) {
    // The maximum returns to the reset value while level and hold go to 0. The reduction getters
    // limit a factor of 0 to 1, so they still read as a gain of 1.0.
    PublishValue(record.maximum, static_cast<double>(resetValue_));
    PublishValue(record.level, 0.0);
    PublishValue(record.hold, 0.0);
    record.holdCounter = 0;
  };
  reset(total_);
  for (auto& record : channels_) reset(record);
}

// The reset value enters the ring without passing through ToHistory, so it must also make sense on
// that scale: 1.0 is no reduction in the reduction history, and 0.0 is the floor in the decibel
// one.
void YLevelHistory::ClearHistory() { ring_.Clear(resetValue_); }

void YLevelHistory::MoveWritePosition(int32_t n) {
  // Drops the samples of an unfinished pixel, so the first value pushed after the move covers only
  // new input.
  fillPosition_ = 0;
  ring_.MoveWritePosition(n);
}

void YLevelHistory::SetHistoryLength(int32_t n) {
  n = std::max(n, 0);
  // Tested before the lock is taken, so a call that changes nothing does not wait for the audio
  // thread.
  if (n == ring_.GetLength()) return;
  YScopedLock hold = YScopedLock::AcquireOptional(owner_ != nullptr ? owner_->GetLock() : nullptr);
  ring_.Resize(n, resetValue_, PanelGraphIsStatic());
}

void YLevelHistory::CopyHistory(YAlignedArray<float>& out, int32_t& position) {
  const int32_t written = ring_.CopyTo(out);
  if (PanelGraphIsStatic()) {
    // owner_ needs no test here: PanelGraphIsStatic is true only with an owner.
    owner_->SetStaticWritePosition(written);
    position = 0;
  } else {
    position = written;
  }
}

void YLevelHistory::FitStaging(int32_t channel, int32_t count) {
  YAlignedArray<float>& buffer = staging_[static_cast<size_t>(channel)];
  // Compares the capacity, not the length, so shorter blocks reuse the storage. The buffer's
  // length therefore does not tell how many samples are staged; the count passed along does.
  if (buffer.GetCapacity() < count) buffer.SetLengthAndFit(count);
}

void YLevelHistory::FitPixelBuffers(int32_t samplesPerPixel) {
  for (int32_t i = 0; i < channelCount_; ++i) {
    YAlignedArray<float>& buffer = pixels_[static_cast<size_t>(i)];
    if (buffer.GetCapacity() < samplesPerPixel) buffer.SetLengthAndFit(samplesPerPixel);
    // Fetched again on every call, because a buffer that grew may have moved.
    pixelPointers_[i] = buffer.GetData();
  }
}

void YLevelHistory::ProcessChannel(int32_t channel, const float* samples, int32_t count) {
  if (channel < 0 || channel >= channelCount_) return;
  if (channel == 0) samplesPerPixel_ = PanelSamplesPerPixel();
  count = std::max(count, 0);
  if (samples != nullptr) {
    FitStaging(channel, count);
    float* staged = staging_[static_cast<size_t>(channel)].GetData();
    // The block is measured only when the last channel arrives, so the samples are copied rather
    // than read later from the caller's memory.
    YSignalKit::Copy(staged, samples, count);
    channelPointers_[channel] = staged;
  } else {
    channelPointers_[channel] = nullptr;
  }
  // The last channel's count is used for all, so the channels of a block must have equal counts.
  // Each channel must also be delivered in every block, with null when it is missing: ProcessBlock
  // advances the stored pointers, and only a new delivery sets them again.
  if (channel == channelCount_ - 1) ProcessBlock(channelPointers_.Items(), count, channelCount_);
}

void YLevelHistory::ProcessBlock(const float* const* channels, int32_t count, int32_t channelCount) {
  channelCount = std::clamp(channelCount, 0, channelCount_);
  if (count <= 0) return;
  if (ring_.GetLength() == 0) {
    ProcessPixel(channels, count, channelCount);
    return;
  }
  const int32_t p = PanelSamplesPerPixel();
  samplesPerPixel_ = p;
  FitPixelBuffers(p);
  if (fillPosition_ >= p) fillPosition_ = 0;  // the panel's pixel width shrank since the last block
  // Where each channel is read next; a missing channel stays null.
  const float** input = channelPointers_.Items();
  if (channels != input) {
    // The pointers are copied because the loop below advances them, and the caller's array must
    // stay as it is. A call from ProcessChannel already passes this very array.
    for (int32_t i = 0; i < channelCount; ++i) input[i] = channels != nullptr ? channels[i] : nullptr;
  }
  int32_t remaining = count;
  while (remaining > 0) {
    // Example: p = 100, 30 samples carried over, count 250. The steps are 70 (finishes the pixel),
    // 100 (a whole pixel) and 80 (carried to the next block). The lower limit of 1 makes sure the
    // loop ends.
    const int32_t s = std::max(std::min(remaining, p - fillPosition_), 1);
    const float* const* source = input;
    // s equals p only when nothing is carried over; the pixel is then measured straight from the
    // input without a copy.
    if (s < p) {
      for (int32_t i = 0; i < channelCount; ++i) {
        float* pixel = pixels_[static_cast<size_t>(i)].GetData() + fillPosition_;
        if (input[i] != nullptr) {
          YSignalKit::Copy(pixel, input[i], s);
        } else {
          // Gives a missing channel the same value in a pieced-together pixel as MeasureSegment
          // returns for a null pointer in a whole one.
          YSignalKit::Set(pixel, resetValue_, s);
        }
      }
      source = pixelPointers_.Items();
    }
    fillPosition_ += s;
    if (fillPosition_ >= p) {
      // The count is p, not s: the pixel buffers also hold the samples of earlier steps and
      // blocks. PushHistory must follow, since it reads the total set here.
      ProcessPixel(source, p, channelCount);
      PushHistory();
      fillPosition_ = 0;
    }
    for (int32_t i = 0; i < channelCount; ++i) {
      if (input[i] != nullptr) input[i] += s;
    }
    remaining -= s;
  }
}

YString YLevelHistory::FormatValue(double value, bool withUnit) const {
  return withUnit ? FormatDecibels(value) : FormatDecibelsNumber(value);
}

double YLevelHistory::GetLevel() const { return std::sqrt(ObserveValue(total_.level)); }

double YLevelHistory::GetHold() const {
  double hold = 0.0;
  // The hold in total_ is raised by no step, so the overall hold is the largest of the channels'
  // holds. For reduction factors that is the deepest reduction.
  for (const auto& record : channels_) hold = std::max(hold, ObserveValue(record.hold));
  return hold;
}

double YLevelHistory::GetChannelLevel(int32_t channel) const {
  // A level is a square root and cannot be negative, so -1.0 is unmistakable; the reduction
  // getters rely on that sign.
  if (channel < 0 || channel >= static_cast<int32_t>(channels_.size())) return -1.0;
  return std::sqrt(ObserveValue(channels_[static_cast<size_t>(channel)].level));
}

double YLevelHistory::GetChannelHold(int32_t channel) const {
  if (channel < 0 || channel >= static_cast<int32_t>(channels_.size())) return -1.0;
  return ObserveValue(channels_[static_cast<size_t>(channel)].hold);
}

double YLevelHistory::GetChannelMaximum(int32_t channel) const {
  if (channel < 0 || channel >= static_cast<int32_t>(channels_.size())) return -1.0;
  return ObserveValue(channels_[static_cast<size_t>(channel)].maximum);
}

void YLevelHistory::SetLevel(double value, int32_t count) {
  (void)count;
  PublishValue(total_.level, value * value);
  PublishValue(total_.maximum, std::max(total_.maximum, value));
}

void YLevelHistory::ProcessPixel(const float* const* sources, int32_t count, int32_t channels) {
  MeasurePixel(sources, count, channels, YPixelTotal::Largest);
}

void YLevelHistory::MeasurePixel(const float* const* sources, int32_t count, int32_t channels, YPixelTotal rule) {
  if (channels < 1) {
    SetLevel(resetValue_, count);
    return;
  }
  auto source = [sources](int32_t i) -> const float* { return sources != nullptr ? sources[i] : nullptr; };
  // Channel 0 starts the total, not a constant: a start of 0 would always win under the Smallest
  // rule. Gains of 0.5 and 0.8 give 0.5 there and 0.8 under Largest.
  double total = MeasureSegment(0, source(0), count);
  SetChannelLevel(0, total, count);
  for (int32_t i = 1; i < channels; ++i) {
    const double value = MeasureSegment(i, source(i), count);
    SetChannelLevel(i, value, count);
    total = rule == YPixelTotal::Largest ? std::max(total, value) : std::min(total, value);
  }
  SetLevel(total, count);
}

// Both calls are virtual and must agree on the unit: in the reduction history GetLevel returns a
// gain, and its ToHistory expects one.
void YLevelHistory::PushHistory() { ring_.Push(static_cast<float>(ToHistory(GetLevel()))); }

float YLevelHistory::MeasureSegment(int32_t channel, const float* samples, int32_t count) const {
  (void)channel;
  if (samples == nullptr) return resetValue_;
  return count > 0 ? YSignalKit::Max(samples, count) : 0.0f;
}

void YLevelHistory::SetChannelLevel(int32_t channel, double value, int32_t count) {
  (void)count;
  if (channel < 0 || channel >= static_cast<int32_t>(channels_.size())) return;
  YLevelHistoryChannel& record = channels_[static_cast<size_t>(channel)];
  PublishValue(record.level, value * value);
  // There is no release or hold time in the base: the level follows every measurement, while hold
  // and maximum only rise until Reset.
  PublishValue(record.hold, std::max(record.hold, value));
  PublishValue(record.maximum, std::max(record.maximum, value));
  PublishValue(total_.maximum, std::max(total_.maximum, value));
}

// ---- YGainReductionHistory ----

YGainReductionHistory::YGainReductionHistory() {
  SetBarMode(2);
  // Must precede Reset, which copies the reset value into the total's maximum.
  SetResetValue(1.0f);
  Reset();
}

double YGainReductionHistory::ReductionOf(double gain) noexcept {
  // Gains above 1 count as no reduction too. Examples: 1.2 gives 1, 0.5 gives 2 and 0 gives
  // 100000.
  if (gain > 0.99999) return 1.0;
  // NaN, like a closed gate, counts as the deepest reduction.
  const double g = gain >= 1e-5 ? gain : 1e-5;
  return 1.0 / g;
}

double YGainReductionHistory::ToDisplay(double x) const { return std::log10(std::max(x, 1e-20)) + 1.0; }

double YGainReductionHistory::ToHistory(double x) const {
  const double floor = PanelFloor();
  // Example with a floor of -40: a gain of 0.5 is -6.02 dB, so (6.02 - 40) / -40 is about 0.85.
  return (-20.0 * std::log10(std::max(x, 1e-20)) + floor) / floor;
}

// A stored 4 is a factor of 2 and reads as a gain of 0.5. The lower limit of 1 also keeps the 0
// left by Reset out of the division.
double YGainReductionHistory::GetLevel() const { return 1.0 / LimitedFactor(std::sqrt(ObserveValue(total_.level))); }

double YGainReductionHistory::GetHold() const { return 1.0 / LimitedFactor(YLevelHistory::GetHold()); }

double YGainReductionHistory::GetMaximum() const { return 1.0 / LimitedFactor(ObserveValue(total_.maximum)); }

double YGainReductionHistory::GetChannelLevel(int32_t channel) const {
  const double factor = YLevelHistory::GetChannelLevel(channel);
  // The -1.0 of an unknown channel is passed on; limited to 1, it would read as a channel without
  // reduction.
  return factor < 0.0 ? factor : 1.0 / LimitedFactor(factor);
}

double YGainReductionHistory::GetChannelHold(int32_t channel) const {
  const double factor = YLevelHistory::GetChannelHold(channel);
  return factor < 0.0 ? factor : 1.0 / LimitedFactor(factor);
}

double YGainReductionHistory::GetChannelMaximum(int32_t channel) const {
  const double factor = YLevelHistory::GetChannelMaximum(channel);
  return factor < 0.0 ? factor : 1.0 / LimitedFactor(factor);
}

void YGainReductionHistory::ProcessPixel(const float* const* sources, int32_t count, int32_t channels) {
  MeasurePixel(sources, count, channels, YPixelTotal::Smallest);
}

float YGainReductionHistory::MeasureSegment(int32_t channel, const float* samples, int32_t count) const {
  (void)channel;
  if (samples == nullptr) return GetResetValue();
  if (count <= 0) return 0.0f;
  float low = 0.0f;
  float high = 0.0f;
  YSignalKit::MinMax(samples, count, &low, &high);
  return low;
}

void YGainReductionHistory::SetChannelLevel(int32_t channel, double value, int32_t count) {
  if (channel < 0 || channel >= static_cast<int32_t>(channels_.size())) return;
  YLevelHistoryChannel& record = channels_[static_cast<size_t>(channel)];
  const double r = ReductionOf(value);
  // The limit applies to the level alone, which so never exceeds 10000; hold and maximum keep the
  // full factor.
  const double shown = std::min(r, 100.0);
  // Raising the per-sample decay to the count makes the fall independent of how the input is cut
  // into blocks. At 48000 Hz, 480 samples multiply the squared level by exp(-0.1), so 10000 falls
  // to about 9048.
  const double released = count > 0 ? record.level * std::pow(record.decay, count) : record.level;
  PublishValue(record.level, std::max(shown * shown, released));
  // Added in 64 bits and limited, so a long run of samples cannot overflow the counter.
  record.holdCounter = static_cast<int32_t>(std::min<int64_t>(int64_t{record.holdCounter} + std::max(count, 0), INT32_MAX));
  // A larger factor replaces the hold at once; otherwise the current one does when the time is up,
  // even if it is smaller. At 48000 Hz a held 4 gives way to a 2 after 96000 samples. An equal
  // factor does not restart the count.
  if (r > record.hold || record.holdCounter >= record.holdLength) {
    PublishValue(record.hold, r);
    record.holdCounter = 0;
  }
  PublishValue(record.maximum, std::max(record.maximum, r));
}

void YGainReductionHistory::SetLevel(double value, int32_t count) {
  (void)count;
  // Only the limit, not the 0.99999 snap of the channels: the total shows what was measured.
  const double r = 1.0 / std::clamp(value >= 1e-5 ? value : 1e-5, 1e-5, 1.0);
  // Unlike a channel's level, this is not limited to a factor of 100, so the square can reach
  // 1e10.
  PublishValue(total_.level, r * r);
  PublishValue(total_.maximum, std::max(total_.maximum, r));
}

// ---- YPeakLevelHistory ----

double YPeakLevelHistory::ToDisplay(double x) const { return std::log10(std::max(x, 1e-20)) + 1.0; }

double YPeakLevelHistory::ToHistory(double x) const {
  const double dB = 20.0 * std::log10(std::max(x, 1e-20));
  // With a floor of -40, x = 0.1 is -20 dB and gives 0.5. Nothing is clamped: values above 1 map
  // above 1, and x = 0, taken as -400 dB, maps to -9.
  return 1.0 - dB / PanelFloor();
}
