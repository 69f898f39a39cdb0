// YAutoEqualizer: the automatic equalization of an equalizer module: two long-term analyses on the
// 1024-bin grid (20 Hz .. 20 kHz, log-spaced, both ends included), the settings that shape their
// difference into a correction, and the correction itself; YBandAutoEqualizer (YBandAutoEqualizer.h)
// fits equalizer bands to it.
//
//   YBandAutoEqualizer autoEq;
//   autoEq.equalizer = &engine;                      // the engine whose bands are written
//   autoEq.processingLock = &module.GetProcessingLock();
//   autoEq.SetSampleRate(48000.0);
//   // ... both analyses recorded (linear amplitudes), both marked defined ...
//   autoEq.PerformEqualize();                         // command thread: about a second at most
//
// The correction. Each analysis is normalised to a peak of 1 and turned into dB (values below
// 1e-10 raised to it); the correction is reference minus own, in dB. PrepareCurve then limits it to
// the fitted frequency range, optionally shifts it so that nothing is boosted, and maps each bin's
// relative size through the shaping envelope (the straight line (0, 0)-(1, 1) changes nothing).
//
// Threads: the commands run on the command's thread, never on the audio thread; only the band
// write holds the processing lock. analysisRunning and fromSideChain are relaxed atomics that the
// audio thread reads once per block.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "analysis/spectrum/YSpectrumAnalyzer.h"
#include "core/threads/YEvent.h"
#include "model/envelope/YEnvelope.h"

struct YStoreContext;
class YAudioPlugin;
class YAutoEqualizer;

// The argument of equalizedEvent: the automatic equalization whose bands were just written.
struct YAutoEqualizerArgs {
  void* queue;
  YAutoEqualizer* autoEqualizer;
};

class YAutoEqualizer {
 public:
  static constexpr int32_t kBins = 1024;
  // The fill with which PrepareCurve continues the edge values instead (single-precision 3.4e38).
  static constexpr float kContinueEdges = 3.4e38f;
  // The display flags of an analyzer that an equalizer view shows (curves over the band shape).
  static constexpr uint32_t kEqualizerViewDisplayFlags = 0x1u;

  YAutoEqualizer();
  virtual ~YAutoEqualizer() = default;
  YAutoEqualizer(const YAutoEqualizer&) = delete;
  YAutoEqualizer& operator=(const YAutoEqualizer&) = delete;

  // Fits and writes bands for a correction in dB on the grid (changed in place). Throws YException
  // "Invalid source data. Please perform analysis." when nothing can be fitted.
  virtual void Equalize(float* curve) = 0;

  // The module's rate: stored, and for a positive rate, under the analyzer's lock, the analyzer's
  // smoothing applied (the owner has handed its "Smoothness" to the analyzer's settings) and the
  // accumulator set up for the rate (reset restarts it too; without reset a running measurement
  // keeps its sums when the rate is unchanged). The fitting follows the rate at the next equalize.
  void SetSampleRate(double rate, bool reset = true);

  // "Perform analyse source" (fromSideChain false) and "... from sidechain" (true), and "Perform
  // analyse target": with no analysis running, the accumulator restarts for the slot and the slot
  // becomes undefined; with one running, the accumulation is finished into the slot, which becomes
  // defined. A second command switched on while one runs restarts the accumulation for its slot.
  // Under the analyzer's lock; each ends with UpdateProcessingState, RefreshPanel and
  // SetSampleRate(sampleRate, true). The caller sets analysisRunning to the opposite of the
  // command's new value first (a command switched on starts, one switched off finishes).
  void ToggleReferenceAnalysis(bool sideChain);
  void ToggleOwnAnalysis();
  // The module's parameter creation: remembers the module and sets the analyzer's defaults (source
  // 3, both curve opacities 0.4, the equalizer view's display flags, the input offered and, with
  // two input buses, the side chain); enabled also puts the target curve back to its default and
  // registers the three curves with the analyzer, each sharing its display settings.
  void Attach(YAudioPlugin* owner, int32_t inputBusCount, bool enabled);
  // GUI thread, while an analysis runs: the accumulation so far into liveAnalysis (the live
  // curve's data), under the analyzer's lock; the accumulation goes on. Allocates.
  void UpdateLiveCurve();
  // The processing-state hook the toggles end with: nothing here.
  virtual void UpdateProcessingState() {}
  // Brings a panel of the automatic equalization up to date after a toggle or an equalize; there
  // is no such panel, so nothing here.
  virtual void RefreshPanel() {}

  // "Perform equalize": nothing unless both analyses are defined; nothing when the correction is
  // below 0.01 dB everywhere; a fit that throws is caught and leaves every band as it was. Returns
  // whether bands were written (equalizedCount then counts one more; equalizedEvent, RefreshPanel
  // and SetSampleRate(sampleRate, true) follow).
  bool PerformEqualize();

  // The correction of the two analyses before PrepareCurve: reference minus own, each normalised
  // to its peak and in dB.
  void ComputeCorrection(float* correction);

  // Bins below the first at or above adaptionFrequencyMin, and from the last at or below
  // adaptionFrequencyMax on, take fill (kContinueEdges: the edge bins' values); then neverAmplify
  // and the shaping envelope, as the head of this file says.
  void PrepareCurve(float* curve, float fill);

  // Both Defined flags (always; a missing one keeps the flag), each defined analysis as a child of
  // 4096 bytes (another whole number of floats loads resampled, fewer than 4 bytes keep the slot),
  // "NeverAmplify" (when on), the three setting children (their "value" only off the default; a
  // missing, non-finite or out-of-range value loads the default or the range's edge), the shaping
  // envelope (an envelope left with no points becomes the line (0, 0)-(1, 1)) and the target
  // curve. Loading ends with SetSampleRate(sampleRate, true). Throws the settings tree's and the
  // envelope store's YException.
  virtual void Store(const YStoreContext& context);

  const float* GridFrequencies() const noexcept { return grid_.data(); }

  std::array<float, kBins> ownAnalysis{};        // "SourceAnalysis": linear amplitudes
  bool ownAnalysisDefined = false;               // "SourceAnalysisDefined"
  std::array<float, kBins> referenceAnalysis{};  // "TargetAnalysis"
  bool referenceAnalysisDefined = false;         // "TargetAnalysisDefined"
  double adaptionFrequencyMin = 20.0;            // Hz, 20 .. 20000
  double adaptionFrequencyMax = 20000.0;         // Hz, 20 .. 20000
  bool neverAmplify = false;                     // "NeverAmplify"
  YEnvelope shapingEnvelope;                     // "AutoEqEnvelope": relative size in, applied size out
  double spaceInMixLimit = -40.0;                // "SpaceInMixLimit", dB, -100 .. 0: stored only
  YEnvelope targetCurve;  // "TargetAnalysisEnvelope": x log10 Hz over 20 Hz .. 20 kHz, y -80 .. 0 dB
  std::atomic<bool> analysisRunning{false};
  std::atomic<bool> fromSideChain{false};
  bool runningIsReference = false;
  double sampleRate = 0.0;
  int32_t equalizedCount = 0;  // successful equalizes
  YEvent<YAutoEqualizerArgs> equalizedEvent;  // fired at once after each successful equalize
  YAudioPlugin* module = nullptr;             // the owning module; not owned
  // The analyzer's curves of the analyses, registered by Attach when enabled and shown by the
  // toggles: the live curve (display kind liveCurveKind) while an analysis runs, showing the
  // accumulator as UpdateLiveCurve last read it; the slots' curves (kinds 3 and 2) once defined.
  // Declared before the analyzer, which lists them: it goes first.
  static constexpr int32_t kOwnCurveKind = 3;
  static constexpr int32_t kReferenceCurveKind = 2;
  std::array<float, kBins> liveAnalysis{};
  YSpectrumGraph liveCurve;
  YSpectrumGraph ownAnalysisCurve;
  YSpectrumGraph referenceAnalysisCurve;
  YSpectrumAnalyzer analyzer;              // its lock is the module's plug-in lock
  YSpectrumMeasuringSource accumulator;    // shared by both analyses
  int32_t liveCurveKind = 0;               // display kind of the live curve: 2 reference, 3 own

 private:
  void FinishToggle();
  void ShowCurves();

  std::array<float, kBins> grid_{};
};
