// YLevelHistory: the analyser behind one meter and one time-graph curve of a meters panel. It turns
// the samples a processor hands to its meters into a squared level, a held peak and a maximum per
// channel and in total, and into a ring of one value per time-graph pixel.
//
// The base is the linear history: both display mappings are the identity, and a channel's update
// takes the squared level and the larger of the old peak and the new value. YPeakLevelHistory shows
// the same data in decibels. Derived analysers replace the per-channel update or the pixel step.
//
//   YMeters panel;
//   panel.AddAnalyser(new YLevelHistory);   // the panel owns it from here on
//   panel.Setup(2, 48000.0);                // SetChannels: coefficients, buffers for the feeds
//   history->ProcessChannel(0, left, 64);   // audio thread; the block runs at the last channel
//   history->ProcessChannel(1, right, 64);
//
// Ownership: the panel that registered the history deletes it. Threads: ProcessChannel and
// ProcessBlock (and what they call) run on the audio thread under the owner's meters lock and
// allocate nothing once SetChannels has sized the buffers, for blocks up to kReservedBlock samples
// (a longer block grows the staging buffers once, to a power of two). SetChannels, Reset (under the
// same lock) and the ring operations run on the set-up or GUI side. The getters and CopyHistory run
// on the GUI thread without the lock: the readouts and the ring entries are written and read through
// relaxed atomic references (ObserveValue, PublishValue), so a reader sees a whole, perhaps stale,
// value. A ring that changes length (SetHistoryLength) is resized under the owner's lock.
// Errors: SetChannels throws YException "Invalid channel count." or "Invalid sample rate."
// (kErrorInvalidArgument) before changing anything; the feeds never throw and ignore a channel
// outside the configured ones.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/containers/YInlinePointerArray.h"
#include "core/threads/YRelaxedCell.h"
#include "dsp/memory/YAlignedArray.h"

class YMeters;
class YString;
struct YStoreContext;

// A field the audio thread writes while the GUI thread reads it, accessed as a relaxed atomic: the
// reader gets a whole value (the newest or a slightly older one), never a torn one.
template <class T>
inline void PublishValue(T& field, T value) noexcept {
  StoreRelaxed(field, value);
}
template <class T>
[[nodiscard]] inline T ObserveValue(const T& field) noexcept {
  return LoadRelaxed(field);
}

// The state of one channel (and once more of the total).
struct YLevelHistoryChannel {
  double level = 0.0;  // the square of the current level
  // Release per sample: 1 - decay and decay = exp(-10 / sample rate); before the first set-up the
  // values of a 256 Hz rate.
  double release = 0.0038986;
  double decay = 0.9961014;
  double hold = 0.0;  // the held peak
  int32_t holdCounter = 0;
  int32_t holdLength = 256;  // samples a peak is held: two seconds once a rate is known
  double maximum = 0.0;      // the peak since the last reset
};

// A ring of one float per time-graph pixel and where the next value goes.
struct YHistoryRing {
  YAlignedArray<float> values;
  int32_t writePosition = 0;

  [[nodiscard]] int32_t GetLength() const noexcept { return values.GetLength(); }
  // Gives the storage back; length and write position become 0.
  void Release() noexcept;
  // Fills every value with fill and moves the write position to 0.
  void Clear(float fill) noexcept;
  // The length becomes n (n < 0 counts as 0). isStatic: the graph is swept in place, so a write
  // position beyond the end starts over and the values keep their places; otherwise the graph
  // scrolls, and the newest values are kept in time order with the write position 0 (growing adds
  // fill values on the old side). New places hold fill. Nothing happens when n is the length.
  void Resize(int32_t n, float fill, bool isStatic);
  // Nothing for n < 0. A ring of length L > n is turned so that its n newest values come first in
  // time order; a ring of length L <= n is released. The write position becomes n in every case.
  void MoveWritePosition(int32_t n) noexcept;
  // Writes value at the write position and advances it; nothing on a ring of length 0. The entry and
  // the position are published for a reader on another thread (CopyTo).
  void Push(float value) noexcept;
  // The values into out (length and capacity fitted) and the write position, each read as a relaxed
  // atomic, so the audio thread may push meanwhile. Returns the write position.
  int32_t CopyTo(YAlignedArray<float>& out) const;
};

class YLevelHistory {
 public:
  // Blocks up to this many samples pass through ProcessChannel without allocating.
  static constexpr int32_t kReservedBlock = 1024;

  YLevelHistory() = default;
  YLevelHistory(const YLevelHistory&) = delete;
  YLevelHistory& operator=(const YLevelHistory&) = delete;
  virtual ~YLevelHistory() = default;

  // The panel that owns the history; set when it registers the history.
  [[nodiscard]] YMeters* GetOwner() const noexcept { return owner_; }
  void SetOwner(YMeters* owner) noexcept { owner_ = owner; }

  // 1: one bar for the total; 2 or more: one bar per channel.
  [[nodiscard]] int32_t GetBarMode() const noexcept { return barMode_; }
  void SetBarMode(int32_t mode) noexcept { barMode_ = mode; }
  // The value the maximum returns to on reset, taken for missing input and for new ring places.
  [[nodiscard]] float GetResetValue() const noexcept { return resetValue_; }
  void SetResetValue(float value) noexcept { resetValue_ = value; }
  [[nodiscard]] int32_t GetChannelCount() const noexcept { return channelCount_; }
  [[nodiscard]] double GetSampleRate() const noexcept { return sampleRate_; }

  // Stored settings of the analyser (none here): HasSettings tells the meter item whether to store a
  // "Source" child at all.
  [[nodiscard]] virtual bool HasSettings() const { return false; }
  virtual void StoreSettings(const YStoreContext& context) { (void)context; }
  // Whether the meter offers the "Maximum value" entry.
  [[nodiscard]] virtual bool HasMaximumMenu() const { return true; }
  // The readout text of a linear value: "-inf" below 1e-10, else dB with two decimals below 10 dB in
  // magnitude and one from there; with the unit "silence" and " dB".
  [[nodiscard]] virtual YString FormatValue(double value, bool withUnit) const;

  // Set-up side. Coefficients, hold lengths and buffers for channels at rate; a ring whose write
  // position is not 0 is released (the graph sizes it again).
  virtual void SetChannels(int32_t channels, double rate);
  // Under the owner's meters lock: levels, holds and hold counters 0, maxima back to the reset value.
  virtual void Reset();
  virtual void ClearHistory();
  virtual void MoveWritePosition(int32_t n);
  // GUI side: the ring gets n values (n < 0 counts as 0; the panel's static flag decides how, see
  // YHistoryRing::Resize). A change of length waits for the owner's lock, so no feed writes into the
  // ring while it moves.
  virtual void SetHistoryLength(int32_t n);
  // A copy of the ring (capacity a power of two) and its write position; while the panel's time
  // graph is static the position goes to the panel instead and 0 is returned, so the graph is
  // drawn in ring order.
  virtual void CopyHistory(YAlignedArray<float>& out, int32_t& position);

  // Audio side. Channels delivered one at a time: the block runs when the last channel arrives
  // (null samples count as missing input).
  virtual void ProcessChannel(int32_t channel, const float* samples, int32_t count);
  // All channels at once (channels or any entry may be null: missing input). Without a ring the
  // whole block is one step; otherwise the block is cut into pixels of the panel's samples per
  // pixel, each measured and pushed into the ring, a partial pixel carried over to the next block.
  virtual void ProcessBlock(const float* const* channels, int32_t count, int32_t channelCount);

  // Display mappings: of the bars and of the ring values.
  [[nodiscard]] virtual double ToDisplay(double x) const { return x; }
  [[nodiscard]] virtual double ToHistory(double x) const { return x; }

  [[nodiscard]] virtual double GetLevel() const;
  [[nodiscard]] virtual double GetHold() const;
  [[nodiscard]] virtual double GetReadout() const { return GetHold(); }
  [[nodiscard]] virtual double GetMaximum() const { return total_.maximum; }
  // -1.0 for a channel outside the configured ones.
  [[nodiscard]] virtual double GetChannelLevel(int32_t channel) const;
  [[nodiscard]] virtual double GetChannelHold(int32_t channel) const;
  [[nodiscard]] virtual double GetChannelReadout(int32_t channel) const { return GetChannelHold(channel); }
  [[nodiscard]] virtual double GetChannelMaximum(int32_t channel) const;

  // The steps of a pixel (or of a whole block without a ring).
  virtual void SetLevel(double value, int32_t count);
  virtual void ProcessPixel(const float* const* sources, int32_t count, int32_t channels);
  // Measures every channel of a pixel and sets the total to the largest or the smallest of them.
  enum class YPixelTotal { Largest, Smallest };
  void MeasurePixel(const float* const* sources, int32_t count, int32_t channels, YPixelTotal rule);
  virtual void PushHistory();
  [[nodiscard]] virtual float MeasureSegment(int32_t channel, const float* samples, int32_t count) const;
  // The per-channel update, one call per block or pixel of count samples with the measured value.
  virtual void SetChannelLevel(int32_t channel, double value, int32_t count);

  // Observation, for the meters and tests.
  [[nodiscard]] const YLevelHistoryChannel& GetTotal() const noexcept { return total_; }
  [[nodiscard]] const YLevelHistoryChannel& GetChannel(int32_t channel) const { return channels_[static_cast<size_t>(channel)]; }
  [[nodiscard]] const YHistoryRing& GetRing() const noexcept { return ring_; }
  [[nodiscard]] int32_t GetFillPosition() const noexcept { return fillPosition_; }

 protected:
  // The panel's samples per pixel (at least 1), whether its time graph is static and its floor.
  [[nodiscard]] int32_t PanelSamplesPerPixel() const noexcept;
  [[nodiscard]] bool PanelGraphIsStatic() const noexcept;
  [[nodiscard]] double PanelFloor() const noexcept;
  // Throws before anything changes when the arguments cannot be configured.
  static void CheckChannels(int32_t channels, double rate);
  // exp(-10 / rate), 0 when |0.1 rate| < 1e-10.
  [[nodiscard]] static double DecayForRate(double rate) noexcept;

  YLevelHistoryChannel total_;
  std::vector<YLevelHistoryChannel> channels_;
  YHistoryRing ring_;

 private:
  void FitPixelBuffers(int32_t samplesPerPixel);
  void FitStaging(int32_t channel, int32_t count);

  YMeters* owner_ = nullptr;
  int32_t barMode_ = 2;
  float resetValue_ = 0.0f;
  int32_t channelCount_ = 0;
  double sampleRate_ = 0.0;
  YInlinePointerArray<const float> channelPointers_;  // where each channel's block is read
  std::vector<YAlignedArray<float>> staging_;        // channels delivered one at a time
  std::vector<YAlignedArray<float>> pixels_;         // the partial pixel of each channel
  YInlinePointerArray<const float> pixelPointers_;
  int32_t fillPosition_ = 0;
  int32_t samplesPerPixel_ = 1;  // read at channel 0 of each block
};

// The analyser of a dynamics meter: it receives per-sample gains (1.0 = no gain change) and keeps
// reduction factors r = 1 / gain (1 .. 100000). A channel's squared level jumps up to min(r, 100)^2
// at once and falls by exp(-10) per second; its hold keeps a peak for two seconds; the getters turn
// the factors back into gains limited to 1e-10 .. 1. Bars show log10(gain) + 1, ring values
// (F - 20 log10(gain)) / F with F the panel's floor: no reduction stores 1.0, a reduction of -F dB
// stores 0.0. Bar mode 2, reset value 1.0 (no reduction).
class YGainReductionHistory : public YLevelHistory {
 public:
  YGainReductionHistory();

  [[nodiscard]] double ToDisplay(double x) const override;
  [[nodiscard]] double ToHistory(double x) const override;
  [[nodiscard]] double GetLevel() const override;
  [[nodiscard]] double GetHold() const override;
  [[nodiscard]] double GetMaximum() const override;
  [[nodiscard]] double GetChannelLevel(int32_t channel) const override;
  [[nodiscard]] double GetChannelHold(int32_t channel) const override;
  [[nodiscard]] double GetChannelMaximum(int32_t channel) const override;

  // The smallest gain of the channels is the total.
  void ProcessPixel(const float* const* sources, int32_t count, int32_t channels) override;
  // The smallest gain of the samples (the reset value without samples).
  [[nodiscard]] float MeasureSegment(int32_t channel, const float* samples, int32_t count) const override;
  void SetChannelLevel(int32_t channel, double value, int32_t count) override;
  // The total keeps the plain squared factor (no release) and its maximum.
  void SetLevel(double value, int32_t count) override;

  // A gain as the reduction factor the records hold: above 0.99999 counts as 1, limited to 1e-5 .. 1.
  [[nodiscard]] static double ReductionOf(double gain) noexcept;
};

// The same analyser shown in decibels: bars at log10(x) + 1, ring values at 1 - dB / floor (the
// panel's floor, -40 dB by default), so the floor lies at 0 and 0 dB at 1.
class YPeakLevelHistory : public YLevelHistory {
 public:
  [[nodiscard]] double ToDisplay(double x) const override;
  [[nodiscard]] double ToHistory(double x) const override;
};
