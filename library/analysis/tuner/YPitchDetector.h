// The tuner's single-pitch side: its settings record (YPitchDetectorSettings, shared with the
// poly-tuner and stored by StorePitchDetectorSettings) and YPitchDetector, the frame analyser that
// finds the fundamental of a monophonic signal and names it as a note.
//
//   YPitchDetector detector;            // frame size 0: detects nothing yet
//   detector.ApplySettings();           // GUI thread: range, stabilisation and mode
//   detector.SetSampleRate(48000.0);    // GUI thread, allocates
//   detector.TryProcess(samples, n);    // audio thread: skips the block while the GUI reconfigures
//   if (detector.GetNote(hz, cents, text)) ...
//
// Threads: the analysis runs in the detector's own frames under the feed lock (GetLock), which the
// audio thread only tries and holds for one block. The GUI's frequent calls never take it and so
// never wait for an analysis: GetNote reads the frequency the last block published (an atomic
// hand-over), and ApplySettings leaves its values under the request lock, which either side holds
// only to copy four values; the next block, or ApplySettings itself when no block runs, takes them
// over. Only a reconfiguration (SetSampleRate, SetResult, a caller that holds GetLock) waits for the
// feed lock, because it resizes or rewrites the frames the analysis runs in; the lock lets no new
// block in while it waits, so it waits for the block in progress at most. The settings record is
// written by the GUI thread and read by both without a lock: its fields are single values.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/text/YString.h"
#include "core/threads/YWaiterFirstLock.h"
#include "dsp/spectral/YPitchFrameAnalyzer.h"
#include "model/presets/YPresetableObject.h"

struct YStoreContext;
class YEnumSetting;

class YPitchDetectorSettings : public YPresetableObject {
 public:
  static constexpr int32_t kStringCount = 8;

  YPitchDetectorSettings() = default;

  // The base's save (name and information), then the settings into the same element.
  bool SavePreset(YXMLItem& element, int32_t presetCount, void* parent, bool skipAsking,
                  const YString& proposedName) override;
  // Loads the settings from the element; always true.
  bool LoadPreset(YXMLItem& element, void* context) override;
  void Store(const YStoreContext& context);
  // Puts the mode setting (a YPitchDetectionModeSetting, model/parameters/YEnumTypeSetting.h) on
  // PitchDetectionMode, which is first brought into the setting's list (0 .. 2), so a value from
  // an old or foreign state shows as a mode and is what the detector runs.
  void BindDetectionMode(YEnumSetting& setting);

  double BaseFrequency = 440.0;  // A4 in Hz
  bool HighAccuracy = true;      // the shorter analysis frame
  double MinFrequency = 20.0;
  double MaxFrequency = 1000.0;
  double Stabilization = 0.1;  // seconds of averaging
  int32_t PitchDetectionMode = 0;  // 0 "Robust", 1 "Spectrum", 2 "Loudest frequency"
  int32_t Notes[kStringCount] = {-1, 40, 45, 50, 55, 59, 64, -1};  // MIDI notes, -1 unused
  double LevelThreshold = 0.0316227766016838;  // poly-tuner peaks below this share of the loudest are ignored
  double MinAverageLevel = 0.01;
  int32_t HarmonicCount = 4;
  double MaxHarmonicDeviation = 0.05;
  bool TunerEnabled = true;
  bool PolyTunerEnabled = true;
};

// Saves the fields that differ from their defaults ("HighAccuracy" only as 1, the two switches only
// as 0, the mode always, by name) or loads every field, a missing one taking its default (a missing
// "HighAccuracy" reads as off; an unknown or empty mode as 0). No ranges are enforced.
void StorePitchDetectorSettings(YPitchDetectorSettings& settings, const YStoreContext& context);

// HarmonicCount as the analysers use it: within 1 .. 12, the room of their harmonic sets.
int32_t UsableHarmonicCount(const YPitchDetectorSettings& settings) noexcept;
// BaseFrequency as note naming uses it: 440 when it lies outside 1 .. 100000 Hz or is NaN.
double UsableBaseFrequency(const YPitchDetectorSettings& settings) noexcept;

class YPitchDetector : public YPitchFrameAnalyzer {
 public:
  // Level floor 0.001, averaging 0.1 s, overlap 0.8, smoothing speed 0.75, refinement count 8; the
  // settings pointer at the own record. The range and mode stay the analysis' own until
  // ApplySettings.
  YPitchDetector();
  ~YPitchDetector() override;

  // Under the feed lock: the frame for the rate (4096 samples at 48 kHz with HighAccuracy, else
  // 16384, scaled and taken to the nearer power of two), the analysis configured for it, the frames
  // reset and no frequency published. A rate below 1 Hz or NaN changes nothing. Allocates.
  void SetSampleRate(double sampleRate);
  // Frequency range, stabilisation time and mode from the settings record, left for the feed under
  // the request lock; taken over at once when no block runs, else by the next block. Never waits for
  // an analysis.
  void ApplySettings();
  // The frequency the last block published; false when nothing is detected. Otherwise the deviation
  // in semitones from the nearest note (-0.5 .. 0.5) and that note's name with its octave ("A#4"),
  // relative to BaseFrequency. Takes no lock.
  bool GetNote(double& frequency, double& deviation, YString& text);
  // The published frequency (-1 while nothing is detected). Any thread.
  [[nodiscard]] double GetFrequency() const noexcept { return frequency_.load(std::memory_order_acquire); }
  // The frequency as a frame would leave it, under the feed lock: for results that come from
  // elsewhere and for views tested without a signal.
  void SetResult(double frequency);

  // The block under the feed lock when it is free at once and no reconfiguration waits for it; a
  // block that finds it otherwise is skipped, so the audio thread never waits. Returns whether the
  // block was analysed.
  bool TryProcess(const float* samples, int32_t count) noexcept;
  // The feed's step for a caller that holds the feed lock (YTunerFeed): takes over the settings
  // ApplySettings left, analyses the block and publishes the frequency. Allocates nothing.
  void ProcessHeld(const float* samples, int32_t count) noexcept;

  YWaiterFirstLock& GetLock() noexcept { return lock_; }
  YPitchDetectorSettings ownSettings;
  YPitchDetectorSettings* pitchSettings = &ownSettings;  // not owned

 private:
  struct Request {
    double minFrequency = 20.0;
    double maxFrequency = 1000.0;
    double stabilization = 0.1;
    int32_t mode = 0;
  };
  // Under the feed lock: the request, when a newer one is left and the request lock is free.
  void TakeRequest() noexcept;
  void Publish() noexcept { frequency_.store(settings.detectedFrequency, std::memory_order_release); }

  YWaiterFirstLock lock_;
  YPlatformSlimLock requestLock_;
  Request request_;                        // under requestLock_
  std::atomic<uint32_t> requestSerial_{0};  // advanced under requestLock_ by each ApplySettings
  uint32_t takenSerial_ = 0;               // under lock_
  std::atomic<double> frequency_{-1.0};
};

// The frame size for a rate from a base length at 48 kHz: n = rint(R / 48000 x base), p the smallest
// power of two not below n (n itself below 3); p when it is strictly nearer to n than p / 2, else p / 2.
int32_t TunerFrameSize(double sampleRate, double baseLength) noexcept;
