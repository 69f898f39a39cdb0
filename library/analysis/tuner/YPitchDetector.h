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
// Threads: the audio thread feeds under the detector's lock (only tried, never waited for); the GUI
// thread holds it for SetSampleRate, ApplySettings and the one read in GetNote. The settings record
// is written by the GUI thread and read by both without a lock: its fields are single values.
#pragma once

#include <cstdint>

#include "core/text/YString.h"
#include "core/threads/YLock.h"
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

  // Under the lock: the frame for the rate (4096 samples at 48 kHz with HighAccuracy, else 16384,
  // scaled and taken to the nearer power of two), the analysis configured for it, the frames reset.
  // A rate below 1 Hz or NaN changes nothing. Allocates.
  void SetSampleRate(double sampleRate);
  // Under the lock: frequency range, stabilisation time and mode from the settings record.
  void ApplySettings();
  // The detected frequency (read under the lock); false when nothing is detected. Otherwise the
  // deviation in semitones from the nearest note (-0.5 .. 0.5) and that note's name with its octave
  // ("A#4"), relative to BaseFrequency.
  bool GetNote(double& frequency, double& deviation, YString& text);

  // Process under the lock when it is free at once; a block that finds it held is skipped, so the
  // audio thread never waits for a reconfiguration. Returns whether the block was analysed.
  bool TryProcess(const float* samples, int32_t count) noexcept;

  YLock& GetLock() noexcept { return lock_; }
  YPitchDetectorSettings ownSettings;
  YPitchDetectorSettings* pitchSettings = &ownSettings;  // not owned

 private:
  YLock lock_;
};

// The frame size for a rate from a base length at 48 kHz: n = rint(R / 48000 x base), p the smallest
// power of two not below n (n itself below 3); p when it is strictly nearer to n than p / 2, else p / 2.
int32_t TunerFrameSize(double sampleRate, double baseLength) noexcept;
