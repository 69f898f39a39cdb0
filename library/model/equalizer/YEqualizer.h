// YEqualizer: the band equalizer model the side-chain equalizer (YSideChainEqualizer) is built on.
// It holds the bands, turns them into filter sections whenever an update is due, keeps a high-pass
// and a low-pass cascade for the whole equalizer, and tells the GUI through changedEvent. It does
// not process audio: the owner runs the designed sections over per-channel states it keeps
// (YEqualizerChannelState) and that the equalizer only clears.
//
//   equalizer.bandCount = 6;                 // the owner sets up the bands (ResetBands) ...
//   equalizer.lock = &plugin.GetLock();      // ... and shares its processing lock
//   equalizer.SetSampleRate(1, 44100.0);     // designs nothing, asks for an update
//   if (equalizer.updatePending.exchange(false)) equalizer.Update();   // audio thread, per block
//
// Owners and editors use the fields directly. Band changes from any thread set updatePending (an
// atomic, exchanged by the consumer); the next update redesigns every section under lock and posts
// changedEvent (at most one pending record, posted under the global lock inside lock).
//
// Threads: Update runs on the audio thread, or on the GUI thread while painting, never both at once
// because both hold lock. SetSampleRate and ClearState belong to the owner's set-up and reset.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/threads/YEvent.h"
#include "core/threads/YEventReceiver.h"
#include "core/threads/YLock.h"
#include "dsp/filters/YEqualizerSection.h"
#include "dsp/filters/YFilterSection.h"
#include "model/equalizer/YEqualizerBand.h"
#include "dsp/filters/YEqualizerChannelState.h"
#include "model/graph/YGraphArea.h"

class YEqualizer;
class YParameterInterface;
class YRangeParameter;
class YListParameter;

// The argument of changedEvent: the equalizer, and the band parameter whose change posted it (null
// for a post of the update).
struct YEqualizerChangeArgs {
  void* queue;
  YEqualizer* equalizer;
  YParameterInterface* parameter;
};

class YEqualizer : public YEventReceiver {
 public:
  static constexpr int32_t kPassSectionCount = YEqualizerChannelState::kPassSectionCount;
  static constexpr int32_t kPassTypeCount = 12;

  YEqualizer();
  ~YEqualizer() override;
  YEqualizer(const YEqualizer&) = delete;
  YEqualizer& operator=(const YEqualizer&) = delete;

  // The names of the cascade type parameters' indices: "Off", "HP 6", "HP 12", "HP 24" ... "HP 120"
  // (0 off, 1 one first-order section, n >= 2 n - 1 second-order sections); "LP ..." likewise.
  static const YKeywordSet<kPassTypeCount>& HighPassTypeNames() noexcept;
  static const YKeywordSet<kPassTypeCount>& LowPassTypeNames() noexcept;
  // The same names as a table for a YListParameter of an owner that creates the cascade parameters.
  static const char* const* HighPassTypeTable() noexcept;
  static const char* const* LowPassTypeTable() noexcept;

  // Stores the channel count and the rate, lets every band take over its settings and asks for an
  // update; designs nothing itself.
  virtual void SetSampleRate(int32_t channels, double rate);
  // The base update, run by the instance's update under lock: designs the two cascades (inactive
  // while a band or the listen filter is listened to) and posts changedEvent.
  virtual void Update();
  // Zeroes the state's section memories and its twenty cascade memories.
  virtual void ClearState(YEqualizerChannelState& state) const;

  // Every band takes over its current settings into its applied copies.
  void TakeOverBandSettings() noexcept;
  // Posts changedEvent unless nothing listens or a record is still pending (under the global lock).
  void PostChanged(YParameterInterface* parameter);

  int32_t bandCount = 0;
  YEvent<YEqualizerChangeArgs> changedEvent;
  bool viewDirty = false;
  YEqualizerBandList bands;
  YGraphAreaSet areaGraph;
  bool autoListenEnabled = false;  // "AutoListenEnabled"
  bool widthDragging = false;
  int32_t currentBand = -1;  // the band the editor holds
  bool listening = false;
  double listenFrequency = 1000.0;  // Hz
  double listenQ = 0.5;             // 0..1, Q = 20 - 19.95 x listenQ^(1/4)
  double frequencyFactor = 1.0;
  YLockable* lock = nullptr;  // not owned; null: no locking
  bool enabled = true;
  double sampleRate = 0.0;
  int32_t channelCount = 1;
  YEqualizerSectionList sections;  // the records of the last update; kept, so updates reuse them
  int32_t sectionCount = 0;
  float gainAmount = 1.0f;
  float gainCurve = 0.0f;
  bool highPassActive = false;
  bool lowPassActive = false;
  YFilterSection highPassSections[kPassSectionCount];
  int32_t highPassSectionCount = kPassSectionCount;
  YFilterSection lowPassSections[kPassSectionCount];
  int32_t lowPassSectionCount = kPassSectionCount;
  bool trackChannelDifference = true;
  bool channelsDiffer = false;
  // Set by every change that needs a redesign; the consumer exchanges it for false, then updates.
  std::atomic<bool> updatePending{true};
  // The cascade parameters (log10 Hz; type index 0..11); none in the side chain, whose cascades
  // therefore stay inactive.
  std::unique_ptr<YRangeParameter> highPassFrequencyParameter;
  std::unique_ptr<YRangeParameter> lowPassFrequencyParameter;
  std::unique_ptr<YListParameter> highPassTypeParameter;
  std::unique_ptr<YListParameter> lowPassTypeParameter;

 protected:
  // What DesignBand reads of the equalizer, filled by the update.
  YEqualizerDesignSettings designSettings_;
};
