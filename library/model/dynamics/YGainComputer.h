// YGainComputer: the level follower with a static transfer curve. Each channel's envelope is mapped
// through the curve (level in to level out, in the linear, root or logarithmic domain); the ratio of
// curve output to level is the gain, which is mixed with the dry path, scaled by the make-up and
// applied to the audio or handed out. The dynamics modules and the dynamic equalizer set it up from a
// YTransferSettings record; YDynamicsDetector builds on it.
//
//   YGainComputer computer;
//   computer.SetupWithTransfer(settings);           // processing set-up; converts settings' shapes
//   state.Prepare();
//   computer.InitFollowerState(state);
//   computer.PrepareStores(state, maxBlock);        // with KeepEnvelope / KeepGain set
//   computer.ProcessLinked(detection, outputs, n, channels, states, link, YGainOutput::Multiply);
//
// The block operations allocate nothing once the channel stores have reached the block length:
// scratch lives on the stack up to kStackBlock samples and comes from the temporary buffer pool above
// (returned before they end). A store that must grow throws std::bad_alloc when memory runs out.
// Nothing is reported: a curve output of 0 or below gives a gain of 0. One thread at a time.
#pragma once

#include <cstdint>

#include "model/envelope/YEnvelopeSegmentTable.h"
#include "model/dynamics/YLevelFollower.h"
#include "model/dynamics/YTransferSettings.h"

// What ProcessLinked does with the gains: multiply the outputs with them, or write them out.
enum class YGainOutput : uint8_t { Multiply, Replace };

class YGainComputer : public YLevelFollower {
 public:
  // Blocks up to this many samples take their scratch from the stack.
  static constexpr int32_t kStackBlock = 1024;

  YGainComputer() = default;

  // Follower set-up with s, then the mix and gains, then the curve tables compiled from s.Shape and
  // (with UseSecondShape) s.SecondShape, both first converted in place into the chosen domain. An
  // empty SecondShape first takes a copy of Shape. Throws what compiling a curve throws.
  void SetupWithTransfer(YTransferSettings& s);

  // ProcessedChannels 1; with KeepEnvelope the state's EnvelopeStore becomes n zeros, with KeepGain
  // its GainStore n ones. Sizes the stores for blocks of n; throws std::bad_alloc.
  void PrepareStores(YLevelFollowerState& state, int32_t n);
  // One channel, in place: n detection powers (or levels with FollowerActive off) become the
  // channel's gains, MixedGain x curve gain + Dry.
  void ProcessGain(YLevelFollowerState& state, float* q, int32_t n);
  // The gains of channelCount channels from their detection signals, linked by link (1: one gain
  // for all from the mean power, 0: each alone, between: each channel hears the others by link / C),
  // applied to or written into outputs. An output may be a detection buffer (any channel's).
  void ProcessLinked(const float* const* detection, float* const* outputs, int32_t n, int32_t channelCount,
                     YLevelFollowerState* states, double link, YGainOutput output);
  // As ProcessLinked, except that YGainOutput::Multiply writes sources[c] times channel c's gains
  // into outputs[c] (sources[c] may be outputs[c] or any channel's detection buffer, never another
  // channel's output), so a caller whose audio lies elsewhere needs no copy of it first.
  void ProcessLinkedFrom(const float* const* detection, const float* const* sources, float* const* outputs, int32_t n,
                         int32_t channelCount, YLevelFollowerState* states, double link, YGainOutput output);
  // A block of n zeros through one channel: the follower runs on silence (or the envelope becomes 0
  // with FollowerActive off); the envelope store keeps it, the gain store holds 1.0.
  void ProcessSilence(YLevelFollowerState& state, int32_t n);

  // The gain of the first and the second curve for one level (positive; in the log domain any level
  // at or below 1e-10 gives 1). Moves the curve's look-up cursor.
  double GainFunction(double x) noexcept;
  double SecondGainFunction(double x) noexcept;

  // The record whose envelope or gain store holds channel r's of the last block bit for bit: 0 for
  // a channel that took the first channel's results (the first channel's kept store copied, see
  // TakeFirstChannelsGains), else r. A report may read the first record's buffer for such a
  // channel, and a reader that meets one buffer twice reads it once.
  int32_t EnvelopeRecordOf(int32_t r) const noexcept { return KeepEnvelope && TookFirstChannels(r) ? 0 : r; }
  int32_t GainRecordOf(int32_t r) const noexcept { return KeepGain && TookFirstChannels(r) ? 0 : r; }

  double Mix = 1.0;
  double Dry = 0.0;
  double DetectorGain = 1.0;
  double MakeupGain = 1.0;  // after the automatic make-up
  double MixedGain = 1.0;   // Mix x DetectorGain x WetGain x MakeupGain, negated with InvertGain
  double InverseGain = 1.0;
  bool KeepEnvelope = false;  // set by the owner (meters)
  bool KeepGain = false;
  int32_t ProcessedChannels = 1;  // follower channels that ran in the last block
  // Bit r: channel r took the first channel's results in the last block (channels 1 to 7 only).
  // Cleared by every road that writes the stores otherwise.
  uint32_t FirstChannelTakers = 0;
  int32_t TransferMode = 0;       // YTransferMode
  YEnvelopeSegmentTable Curve;
  YEnvelopeSegmentTable SecondCurve;
  bool FollowerActive = true;  // set by the owner: off when the values are levels already

 private:
  double CurveGain(YEnvelopeSegmentTable& curve, double x) const noexcept;
  bool TookFirstChannels(int32_t r) const noexcept {
    return r > 0 && r < 32 && ((FirstChannelTakers >> r) & 1u) != 0;
  }
  // q (1e-15 added) becomes curve(q) / q; work holds 2 n floats.
  void MapThroughCurve(float* q, float* work, int32_t n) noexcept;
  void ProcessGainWith(YLevelFollowerState& state, float* q, float* work, int32_t n);
  void ApplyGains(const float* const* sources, float* const* outputs, const float* gains, int32_t n, int32_t first,
                  int32_t last, YGainOutput output) noexcept;
  // The results ProcessGainWith left in first, for a channel without a follower whose levels were
  // first's: its envelope and the kept stores (gains are the caller's to share).
  void TakeFirstChannelsGains(const YLevelFollowerState& first, YLevelFollowerState& state, int32_t n);

  // The curve's value at full scale for the automatic make-up, read before the domain conversion.
  YEnvelopeSegmentTable makeupCurve_;
};
