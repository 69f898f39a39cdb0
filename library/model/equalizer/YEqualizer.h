// YEqualizer: the band equalizer model both equalizers are built on: the side-chain equalizer
// (YSideChainEqualizer) and the dynamic-band equalizer, each a derived class that supplies its band
// kind and its own forms of the virtual operations. The model holds the bands, turns them into
// filter sections whenever an update is due, keeps a high-pass and a low-pass cascade for the whole
// equalizer, and tells the GUI through changedEvent and the view. It does not process audio: the
// owner runs the designed sections over per-channel states it keeps (YEqualizerChannelState) and
// that the equalizer only clears and prepares.
//
//   equalizer.bandCount = 6;                 // the owner sets up the bands (ResetBands) ...
//   equalizer.lock = &plugin.GetLock();      // ... and shares its processing lock
//   equalizer.SetSampleRate(1, 44100.0);     // designs nothing, asks for an update
//   if (equalizer.updatePending.exchange(false)) equalizer.Update();   // audio thread, per block
//   equalizer.RefreshGraph();                // GUI thread, periodically: repaints the view if due
//
// Owners and editors use the fields directly. Band changes from any thread set updatePending (an
// atomic, exchanged by the consumer); the next update redesigns every section under lock, marks
// viewDirty and posts changedEvent (at most one pending record, posted under the global lock
// inside lock).
//
// Threads: Update runs on the audio thread, or on the GUI thread while painting, never both at once
// because both hold lock. SetSampleRate, ClearState, PrepareState and SyncState belong to the
// owner's set-up and reset. The editor writes the listen fields (autoListenEnabled,
// widthDragging, currentBand, listening, listenFrequency, listenQ) while an update may read them:
// both sides go through relaxed atomic access (StoreBandField / LoadBandField, YEqualizerBand.h),
// and a change the update missed is picked up by the next one, which the editor asks for.
// On the audio thread (YAudioPluginBase::AudioThreadScope) the changed post never waits for the
// global lock: when another thread holds it, the post is left to the next RefreshGraph.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/image/YBitmap.h"
#include "core/threads/YEvent.h"
#include "core/threads/YEventReceiver.h"
#include "core/threads/YLock.h"
#include "dsp/filters/YEqualizerSection.h"
#include "dsp/filters/YFilterSection.h"
#include "dsp/filters/YEqualizerChannelState.h"
#include "model/equalizer/YEqEditorGraph.h"
#include "model/equalizer/YEqShapeGraph.h"
#include "model/equalizer/YEqualizerBand.h"
#include "model/equalizer/YEqualizerView.h"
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
  // One picture per band slot: an equalizer has at most this many bands with a picture.
  static constexpr int32_t kBandImageCount = 32;

  // A side-chain equalizer's core (bands of the side-chain kind).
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
  // while a band or the listen filter is listened to) and posts changedEvent. Without a design
  // rate (HasDesignRate) it does nothing.
  virtual void Update();
  // Zeroes the state's section memories and its twenty cascade memories.
  virtual void ClearState(YEqualizerChannelState& state) const;
  // Makes the state ready for a new start of the processing: here as ClearState.
  virtual void PrepareState(YEqualizerChannelState& state) const;
  // Brings the state in line with settings that changed while the processing ran: here nothing.
  virtual void SyncState(YEqualizerChannelState& state) const;
  // GUI thread: a post the audio thread had to leave is made now; then, when an update marked the
  // view dirty, the mark is cleared and the view (if any) asked to repaint.
  virtual void RefreshGraph();

  // Every band takes over its current settings into its applied copies.
  void TakeOverBandSettings() noexcept;
  // Band i draws bandImages[i] in the editor (a band beyond the pictures draws its point); the
  // band set-ups run it on every band they keep or make.
  void AttachBandImages() noexcept;
  // Posts changedEvent unless nothing listens or a record is still pending (under the global lock;
  // on the audio thread only when the lock is free at once, else left to the next RefreshGraph).
  void PostChanged(YParameterInterface* parameter);
  // The cascade keys of a graph store, for the pairs asked for whose frequency parameter exists:
  // "HighPassF" (log10 Hz, saved when 1e-10 or more off 20 Hz, missing loads 20 Hz, taken as it
  // is), "HighPassType" (its name, always saved; an empty or unknown name loads "HP 12", a missing
  // one keeps the type), then "LowPassF" (20 kHz) and "LowPassType" likewise.
  void StorePassKeys(const YStoreContext& context, bool highPass, bool lowPass);
  // A rate the sections can be designed at: finite and at least 1 Hz.
  bool HasDesignRate() const noexcept;
  // Whether a band is being listened to: auto-listen or a width drag, with a band held.
  bool IsBandListened() const noexcept;

  int32_t bandCount = 0;
  // The pictures the editor draws in place of the band points, band i on image i; empty (so the
  // editor draws the points) until an owner paints them. GUI thread.
  YBitmap bandImages[kBandImageCount];
  YEvent<YEqualizerChangeArgs> changedEvent;
  YEqualizerView* view = nullptr;  // not owned; null while no editor shows the equalizer
  std::atomic<bool> viewDirty{false};  // set by every update, cleared by RefreshGraph
  YEqualizerBandList bands;
  // The editor's band points and handles over bands (set up for this equalizer's kind).
  YEqEditorGraph editorGraph{bands};
  // The editor's snapshots of the whole shape, one per channel (fill alpha 0.4, every band).
  YEqShapeGraph shapeGraphs[2] = {YEqShapeGraph(0, 0.4f, nullptr), YEqShapeGraph(1, 0.4f, nullptr)};
  YGraphAreaSet areaGraph;
  bool autoListenEnabled = false;  // "AutoListenEnabled"
  bool widthDragging = false;
  int32_t currentBand = -1;  // the band the editor holds
  bool listening = false;
  double listenFrequency = 1000.0;  // Hz
  double listenQ = 0.5;             // 0..1, Q = 20 - 19.95 x listenQ^(1/4)
  const double* rangeReference = nullptr;  // not owned: the shape graphs' display range; null
  bool symmetricRange = true;
  int32_t rangeLow = -60;  // dB
  int32_t rangeHigh = 20;  // dB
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
  // The core of another instance, whose bands are of kind.
  explicit YEqualizer(YBandKind kind);

  // What DesignBand reads of the equalizer, filled by the update.
  YEqualizerDesignSettings designSettings_;

 private:
  // The post itself; the caller holds the global lock (or the system has not started).
  void PostIfIdle(YParameterInterface* parameter);

  // The audio thread found the global lock taken: RefreshGraph posts instead.
  std::atomic<bool> postLeft_{false};
};
