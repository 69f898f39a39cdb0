// YSignalGenerator: one cycle of a waveform as a table of 8192 points, for oscillators, modulators
// and the tremolo of an envelope. Normal mode blends two neighbouring built-in shapes, layers a
// custom shape, a step sequence and a custom sample wave, then warps, enriches, smooths, normalizes
// and post-processes the result; Harmonics mode adds up to 256 harmonics by an inverse FFT, their
// magnitudes generated from a few parameters with a seeded random sequence.
//
//   auto generator = std::make_unique<YSignalGenerator>();   // holds a rendered Sine
//   generator->EditSettings.Shape = kShapeSaw;
//   generator->MarkEdited(YGeneratorEdit::Settings);         // tells the listeners of EditedEvent
//   generator->CommitSettings();                             // the owner, on the editor thread
//   generator->Update();                                     // renders under GeneratorLock
//   const float* table = generator->Wavetable;               // guard points at -1, 8192, 8193
//
// Every setting exists twice: the edit copies (EditSettings, EditHarmonics) that stores, parameters
// and editors write, and the active copies that Update renders. CommitSettings copies one into the
// other under GeneratorLock. Update, TransformHarmonics and the readers of Wavetable that must not see
// a half-written table hold GeneratorLock (recursive; an owner may point it at a lock of its own,
// and then also the OwnerLock of the three envelopes). RenderPreview takes no lock: it renders the
// edit copies into the caller's buffer on the editor thread.
//
// Loaded or automated values may be NaN or out of range: rendering reads a non-finite setting as its
// default and limits StepItemCount to 1..32, StepTypes to 0..36 and HarmonicCount to 0..256, so any
// settings give a finite table. After one warm-up render with the same settings, Update allocates
// nothing (it may run on the audio thread).
#pragma once

#include <atomic>
#include <cstdint>

#include "core/text/YString.h"
#include "core/threads/YEvent.h"
#include "core/threads/YLock.h"
#include "dsp/spectral/YFFTConvolver.h"
#include "model/envelope/YEnvelope.h"
#include "model/envelope/YEnvelopeSegmentTable.h"
#include "model/presets/YPresetManager.h"
#include "model/presets/YPresetableObject.h"
#include "model/audiofile/YSampleBuffer.h"
#include "model/generator/YGeneratorShapes.h"

class YSignalGenerator;
class YShapeParameters;

// The Normal-mode settings (held twice by the generator).
struct YSignalGeneratorSettings {
  static constexpr int32_t kAddedHarmonics = 7;  // harmonics 2..8
  static constexpr int32_t kSteps = 32;

  YSignalGeneratorSettings() noexcept;

  double Shape = kShapeSine;       // 0..15: the integer part picks the shape, the fraction blends
  double EnvelopeDepth = 0.0;      // weight of the custom shape
  double StepDepth = 0.0;          // scale and weight of the step sequence
  double Smoothness = 0.0;         // 0..1
  double CustomSampleDepth = 0.0;  // weight of the custom sample wave
  double Phase = 0.0;              // rotation in cycles
  double Skew = 0.0;               // cubic phase warp
  double FullSkew = 0.0;           // power phase warp
  double Halve = 0.0;              // -1..1: moves the boundary between the half cycles
  double HarmonicAmount[kAddedHarmonics] = {};
  double HarmonicPhase[kAddedHarmonics] = {};  // cycles
  double StepValues[kSteps];                   // 1, -1, 1, -1 ...
  uint8_t PostEnable = 0;                      // final scale, offset and limit
  uint8_t PostWrap = 0;                        // wrap into -1..1 instead of clipping
  double PostScale = 1.0;
  double PostAdd = 0.0;
};

// The Harmonics-mode settings (held twice by the generator).
struct YHarmonicSettings {
  static constexpr int32_t kHarmonics = 256;

  YHarmonicSettings() noexcept;

  float Magnitudes[kHarmonics];  // entry k: harmonic k + 1; its amplitude is the square
  float Phases[kHarmonics];      // cycles
  double Harmonicity = 0.5;      // -1..1: consonant (positive) or dissonant (negative) harmonics
  double Slope = -0.5;           // -1..1: spectral tilt
  double Fullness = 0.5;         // 0..1: share of harmonics that survive
  double FundamentalMinimum = 0.75;
  double SampleRatio = 1.0;      // 0..1: share of the analysed sample's harmonics
  double Sharpen = 0.0;          // -1..1: magnitudes raised to 4^Sharpen
  double Noise = 0.0;
  double Clean = 0.0;            // gate threshold
  double Compress = 0.0;
  double Harmonize = 0.0;        // octave spreading factor
};

// The argument of EditedEvent and UpdatedEvent.
struct YSignalGeneratorEventArgs {
  void* queue;  // reserved by YEvent
  YSignalGenerator* generator;
};

// Who marks an edit: a loaded preset also asks for the harmonics to be generated again.
enum class YGeneratorEdit : uint8_t { Settings, PresetLoaded };

enum class YGeneratorMode : int32_t { Normal = 0, Harmonics = 1 };

// The single settings the shape parameters bind, each with a change event of its own.
enum class YGeneratorSetting : int32_t {
  Shape, CustomMorph, StepSequencer, Smoothness, CustomSample, Phase, Skew, FullSkew, Halve, Invert, Scale, Offset,
  Harmonicity, Slope, Fullness, FundamentalMinimum, SampleRatio, Sharpen, Noise, Clean, Compress, Harmonize,
  Count
};

// The lists whose change events carry the changed entry's index.
enum class YGeneratorList : int32_t {
  StepValues, StepShapes, ShapeHarmonicLevels, ShapeHarmonicPhases, HarmonicLevels, HarmonicPhases, Count
};

// The groups whose edits the shape parameters relay to the generator (queued edits are posted,
// immediate ones executed at once).
enum class YGeneratorEditGroup : int32_t { Base, Steps, Transformations, Generator, Harmonics, Count };

// The argument of a list's change event.
struct YGeneratorListEventArgs {
  void* queue;  // reserved by YEvent
  YSignalGenerator* generator;
  int32_t index;  // the changed entry
  int32_t spare;
};

// The generator's own preset store: the preset system attaches its lists, menus and files to it.
class YSignalGeneratorPresets final : public YPresetManager {
 public:
  void Randomize() override {}
  void UpdateControl() override {}
  void StoreSelection(const YStoreContext& context) override { (void)context; }
};

class YSignalGenerator : public YPresetableObject, public YEventReceiver {
 public:
  static constexpr int32_t kTableSize = kShapeTableSize;
  static constexpr int32_t kMaxHarmonics = YHarmonicSettings::kHarmonics;
  static constexpr int32_t kMaxSteps = YSignalGeneratorSettings::kSteps;

  // Builds the shape tables if needed, resets, commits and renders: a new generator holds a Sine.
  YSignalGenerator();
  ~YSignalGenerator() override;

  // Builds the process-wide shape tables once; later calls return at once.
  static void InitShapeTables();

  // Mode Normal, default layers, settings and harmonics, a new Seed; commit: CommitSettings and Update.
  void Reset(bool commit);
  void ResetShapeLayers();
  void ResetCustomShape();

  // Copies the edit copies into the active copies, under GeneratorLock.
  void CommitSettings();
  // Renders the active copies into Wavetable under GeneratorLock, sets the guard points and the
  // table scales and posts UpdatedEvent (unless one is still pending).
  void Update();
  // Renders the edit copies into destination (8192 floats) without lock, table or event.
  void RenderPreview(float* destination);

  // The renderers. RenderShape writes back the limited Shape (and CustomSampleDepth 0 without a
  // custom sample); publish selects Update's envelope caches and stores the shape fraction.
  void RenderShape(YSignalGeneratorSettings& settings, float* destination, bool publish);
  void RenderHarmonics(const YHarmonicSettings& harmonics, float* destination, bool publish);
  void RenderSteps(const YSignalGeneratorSettings& settings, float* destination, double depth) const;

  // Regenerates the magnitudes and phases of harmonics from its parameters and Seed (deterministic
  // for one Seed), mixes in the sample's harmonics and post-processes; under GeneratorLock.
  void TransformHarmonics(YHarmonicSettings& harmonics);
  // Draws new parameters for EditHarmonics from the shared random state: all of them (and a new
  // Seed) for amount >= 0.9999999999, else each moved by up to amount. Takes no lock.
  void RandomizeHarmonicSettings(double amount);

  // Sets EditPending and HarmonicsDirty (preset loaded) or clears it, then posts EditedEvent when it
  // has receivers and none of its posts is pending.
  void MarkEdited(YGeneratorEdit edit);
  // The preset store's change callback.
  void OnPresetLoaded(const YPresetChangedArgs& args);

  // Harmonics mode: fully random harmonic settings, transformed and committed. Normal mode: nothing.
  void Randomize();
  void PostProcessRandomPreset() override { Randomize(); }
  bool SavePreset(YXMLItem& element, int32_t presetCount, void* parent, bool skipAsking,
                  const YString& proposedName) override;
  bool LoadPreset(YXMLItem& element, void* context) override;

  YSignalGeneratorPresets& GetPresetManager() noexcept { return presets_; }

  // ---- the settings store (YSignalGeneratorStore.cpp) ----
  // Saves all settings into the context's item, or loads them: Reset without commit, the stored
  // keys (a missing one gives its default, a count or type outside its range is brought into it, a
  // number that is not finite loads as its default), then CommitSettings and Update, so a load
  // ends rendered. Throws what the sections pass on (an older harmonic table's child without
  // "value", a FLAC custom sample the reader rejects), with the generator partly loaded.
  void Store(const YStoreContext& context);
  // The sections, also stored on their own by the editor panels; each ends by copying its edit copy
  // into the active one under GeneratorLock. Operations: the "Operations" child of the item (phase
  // warps, post stage, transforms, added harmonics) and the custom sample ("CustomSample" child).
  void StoreOperations(const YStoreContext& context);
  // The "Harmonics" item: "Count" and the magnitude and phase tables.
  void StoreHarmonicTables(const YStoreContext& context);
  // The "Harmonics" item: the generator's parameters, seed, sample analysis and post-processing.
  void StoreHarmonicGenerator(const YStoreContext& context);
  // ---- the custom sample and the sample analysis (YSignalGeneratorSample.cpp) ----
  // Resamples sample itself to one 8192-point cycle (sinc, no gain), takes channel 0 as
  // CustomSampleWave (scaled to peak 1 only when louder), sets CustomSampleLoaded and marks an edit.
  // Takes no lock. An empty sample throws "The specified sample is empty." (code 0) and changes
  // nothing.
  void SetCustomSample(YSampleBuffer& sample);
  // CustomSampleLoaded off, and an edit marked.
  void ClearCustomSample();
  // The first 256 harmonics of an 8192-point cycle: magnitudes (square roots, normalised by
  // Normalize) and phases in cycles, then Harmonics mode with 256 harmonics, committed and rendered.
  // Holds GeneratorLock around the transform.
  void AnalyzeWave(const float* cycle, float* magnitudes, float* phases);
  // Normal mode only: the rendered table becomes EditHarmonics' magnitudes and phases, Harmonics mode.
  void UseSampleShape();
  // Finds the pitch of SourceSample, averages SampleAveraging periods into PeriodSample and analyses
  // it into SampleMagnitudes and SamplePhases; AnalysisMessage says how it went and SampleAvailable
  // whether it did. Never throws for a short or unpitched sample. Holds GeneratorLock throughout.
  void AnalyzeSample();

  // Whether editors mark the highlight position: one value for all generators, stored by each and
  // set by the last one loaded.
  static inline std::atomic<bool> ShowHighlightPosition{true};

  // ---- the table ----
  float* Wavetable;            // point 0 of WavetableStorage
  double TableScales[2] = {1.0, 8192.0};
  double ShapeFraction = 0.0;  // fraction of the last rendered Shape (1 at Shape 15)
  uint8_t Normalize = 1;
  uint8_t Invert = 0;
  YLockable* GeneratorLock;

  // ---- single-copy layers ----
  YFFTConvolver SmoothingFilter;
  YLock SmoothingLock;
  YEnvelope CustomShape;
  uint8_t CustomSampleLoaded = 0;
  alignas(64) float CustomSampleWave[kTableSize];
  int32_t StepItemCount = 8;
  int32_t StepTypes[kMaxSteps] = {};
  uint8_t StepBaseLowest = 1;
  int32_t StepQuantization = 1;
  double Fundamental = 1.0;
  uint8_t TransformEnable = 0;
  uint8_t AmplitudeTransformEnable = 0;
  YEnvelope Transform;
  YEnvelope AmplitudeTransform;

  YSignalGeneratorSettings ActiveSettings;
  YSignalGeneratorSettings EditSettings;

  // ---- harmonics ----
  int32_t HarmonicCount = 32;
  uint64_t Seed = 0;
  double SamplePosition = 0.2;
  double SampleAveraging = 1.0;
  int32_t DetectionMode = 2;
  YString SampleFilePath;
  uint8_t SampleAvailable = 0;
  YSampleBuffer SourceSample;
  YSampleBuffer PeriodSample;
  float SampleMagnitudes[kMaxHarmonics] = {};
  float SamplePhases[kMaxHarmonics] = {};
  YString AnalysisMessage;
  YHarmonicSettings ActiveHarmonics;
  YHarmonicSettings EditHarmonics;

  YEvent<YSignalGeneratorEventArgs> EditedEvent;
  YEvent<YSignalGeneratorEventArgs> UpdatedEvent;

  YGeneratorMode Mode = YGeneratorMode::Normal;
  uint8_t InterpolateShapeChanges = 1;
  uint8_t Interpolate10 = 1;  // periodic guard points (off: the ends are held)
  uint8_t Assignable = 1;
  double HighlightPosition = -1.0;
  // Read by the audio thread while the editor thread marks edits.
  std::atomic<bool> EditPending{false};
  std::atomic<bool> HarmonicsDirty{false};

  // ---- the shape parameters' view (model/parameters/YShapeParameters.h) ----
  // Set by YShapeParameters::RegisterParameters.
  YShapeParameters* ShapeParameters = nullptr;
  // Older generator-group parameter versions (78 instead of 90000) for products that need them.
  uint8_t Compatibility = 0;
  // Raised by the editors, stores and presets when a setting or list entry changed by other means;
  // the bound parameters pass the change on to their listeners.
  YEvent<YSignalGeneratorEventArgs> SettingChanged[static_cast<int32_t>(YGeneratorSetting::Count)];
  YEvent<YGeneratorListEventArgs> ListChanged[static_cast<int32_t>(YGeneratorList::Count)];
  YEvent<YSignalGeneratorEventArgs> GroupEdited[static_cast<int32_t>(YGeneratorEditGroup::Count)];

 private:
  // The compiled envelopes of one render path; Update and RenderPreview each have their own, so a
  // preview never disturbs the caches the audio thread renders with.
  struct EnvelopeCaches {
    YEnvelopeSegmentTable customShape;
    YEnvelopeSegmentTable transform;
    YEnvelopeSegmentTable amplitude;
  };
  // RenderShape's second step: the shapes, the custom envelope, the steps and the custom sample
  // mixed into a (b and c are scratch of one table each).
  void MixShapeLayers(YSignalGeneratorSettings& settings, EnvelopeCaches& caches, int32_t index, double fraction,
                      float* a, float* b, float* c);

  YSignalGeneratorEventArgs EventRecord() noexcept { return YSignalGeneratorEventArgs{nullptr, this}; }

  // Point 0 at index 16 keeps it aligned; point -1 sits at 15, points 8192 and 8193 after the table.
  alignas(64) float wavetableStorage_[kTableSize + 32];
  YRecursiveLock ownLock_;
  EnvelopeCaches updateCaches_;
  EnvelopeCaches previewCaches_;
  YSignalGeneratorPresets presets_;
};
