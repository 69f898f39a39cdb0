// YFrequencyResponseCache: what the dynamic-band equalizer's update prepares for one band copy (a
// band, or one harmonic copy of it) and its block processing runs: the cascades the copy applies to
// each channel, the filter its detector listens through, and the copy's detector, gain, transient
// and channel-link values. YFrequencyResponseCacheList holds them, one per copy in set-up order.
//
//   YFrequencyResponseCacheList caches;
//   caches.Resize(3, YTrim::No);       // three caches (new ones empty); surplus ones would stay
//   YDynamicBandEqualizer::SetupBandCache(caches[0], band.Dynamics, copy);   // the update fills it
//   caches.Resize(1, YTrim::Yes);      // caches 1 and 2 destroyed
//
// A cache keeps its arrays from one update to the next: designing the same copy again into it
// allocates nothing (the responses, the averages, the link grid and the gain-shape table only grow,
// and the shifted and scaled gain shape goes into GainShapeScratch, whose point records are
// overwritten in place). Nothing here locks: the equalizer's update writes the caches under its
// lock and the block processing reads them under the same lock.
#pragma once

#include <cstdint>

#include "core/containers/YPointerArray.h"
#include "dsp/filters/YFilterSection.h"
#include "dsp/filters/YMovingAverage.h"
#include "model/envelope/YEnvelope.h"
#include "model/envelope/YEnvelopeSegmentTable.h"
#include "model/equalizer/YBandResponse.h"
#include "model/equalizer/YFloatGrid.h"

class YEqualizerBand;

// Whether a list that is asked for fewer elements destroys the surplus (Yes) or keeps it (No).
enum class YTrim : uint8_t { No, Yes };

class YFrequencyResponseCache {
 public:
  // The transient detector's time constant, seconds.
  static constexpr double kTransientTime = 0.01;

  // Empty: no responses, an empty detector, no band; both transient averages of length 1; the
  // gain-shape table never built.
  YFrequencyResponseCache();
  YFrequencyResponseCache(const YFrequencyResponseCache&) = delete;
  YFrequencyResponseCache& operator=(const YFrequencyResponseCache&) = delete;

  bool PerChannel = false;          // one response per channel (entries 0 .. channels - 1)
  YBandResponseList Responses;      // the copy's cascade: entry 0, and per channel when PerChannel
  bool Left = true;                 // the band's channel switches
  bool Right = true;
  int32_t Mode = 0;                 // detector filtering: 0 compensated, 1 filtered, 2 entire spectrum
  int32_t Shape = 1;                // level domain: 0 linear, 1 squared, 2 logarithmic
  YBandResponse Detector;           // the filter the detector listens through
  YEqualizerBand* Band = nullptr;   // the band this copy comes from; not owned
  double Gain = 0.0;                // dB
  double DynamicGain = 0.0;         // dB, with the detector compensation applied
  double RawDynamicGain = 0.0;      // dB, before it
  float Threshold = 0.0f;           // in the level domain of Shape
  float LevelGain = 1.0f;           // linear factor on the detected level
  bool LevelGainOn = false;
  double TransientTime = kTransientTime;
  double TransientRate = 0.0;        // Hz
  double TransientRateRatio = 0.0;   // TransientRate / 44100
  double TransientCompensation = 0.0;
  YMovingAverage TransientAverage1;
  YMovingAverage TransientAverage2;
  bool TransientOn = false;
  float Transient = 0.0f;
  double LinkChannels = 1.0;        // 1: the channels fully linked
  int32_t DetectorDelay = 0;        // samples
  YFloatGrid LinkGrid;              // a copy of the band's, when LinkGridEnabled
  bool LinkGridEnabled = false;
  bool Listening = false;           // plays the detector filter for the editor's listen modes
  bool InputMeasurement = false;    // the detector hears the equalizer's input
  bool SideChain = false;           // the detector hears the side chain
  bool DynamicActive = false;       // the copy's gain follows its detector
  bool HighPassOn = false;          // the detector's extra high pass
  bool LowPassOn = false;           // and low pass
  YFilterSection HighPassSection;
  YFilterSection LowPassSection;
  bool GainShapeEnabled = false;    // the dynamic gain passes through the gain shape
  YEnvelopeSegmentTable GainShapeTable;
  // The band's gain shape, shifted and scaled, when the band asks for either; kept between updates
  // so that the copy reuses its point records.
  YEnvelope GainShapeScratch;
};

// The caches of the update, owned. Appending grows the pointer storage to 1, 2, 4, 8 ...; trimming
// fits it to the count (exactly up to 2, else the next power of two; none at 0).
class YFrequencyResponseCacheList {
 public:
  YFrequencyResponseCacheList() noexcept = default;
  YFrequencyResponseCacheList(const YFrequencyResponseCacheList&) = delete;
  YFrequencyResponseCacheList& operator=(const YFrequencyResponseCacheList&) = delete;

  int32_t Count() const noexcept { return caches_.Count(); }
  int32_t Capacity() const noexcept { return caches_.Capacity(); }
  YFrequencyResponseCache& operator[](int32_t i) const noexcept { return *caches_[i]; }

  // count caches: missing ones are constructed and appended one at a time (a failure keeps those
  // appended so far and throws std::bad_alloc); with YTrim::Yes a smaller count shrinks the list
  // (Shrink without keep), with YTrim::No the surplus stays.
  void Resize(int32_t count, YTrim trim);
  // Drops the caches from count on (a negative count counts as 0), destroying them unless keep says
  // the caller took them over, and fits the storage. A count above the current one does nothing.
  void Shrink(int32_t count, YKeep keep);

 private:
  YPointerArray<YFrequencyResponseCache> caches_;
};
