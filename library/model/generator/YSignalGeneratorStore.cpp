// The generator's settings store: the top-level keys, the Normal-mode step and shape keys, and the
// three sections the editor panels also store alone (operations with the custom sample, harmonic
// tables, harmonic generator).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "core/text/YKeywordSets.h"
#include "core/threads/YLock.h"
#include "model/parameters/YSetting.h"
#include "model/parameters/YValueStore.h"
#include "model/audiofile/YFLACFile.h"
#include "model/audiofile/YSampleBuffer.h"
#include "model/generator/YSignalGenerator.h"

namespace {

// Moves the generator's state to and from an XML item, with the same functions serving both
// directions as context.IsSaving() decides. On a load, Store takes GeneratorLock, resets, reads
// the mode and flags, then the layers of that mode, and ends with a commit and an update. The
// section functions also work alone: each finishes by copying its edit settings to the active ones
// under the lock. Store already holds that lock on a load, so it has to be re-entrant. The key
// strings are the stored format, and renaming one cuts off settings saved under it.
constexpr double kPointTolerance = 1e-10;
constexpr int32_t kStepTypeCount = 37;  // step curves 0 (constant) to 36

YHashedName Key(const char* name) { return YHashedName(YString::FromStaticText(name)); }

// Whether the custom shape is the one ResetCustomShape makes, which is not stored.
bool IsDefaultCustomShape(const YEnvelope& shape) {
  static constexpr double kDefault[4][2] = {{0.0, 0.0}, {0.25, 1.0}, {0.75, -1.0}, {1.0, 0.0}};
  if (shape.GetPointCount() != 4) return false;
  for (int32_t i = 0; i < 4; ++i) {
    const YEnvelopePoint& p = shape.GetPoint(i);
    // The negated comparisons count a NaN coordinate as a difference, so such a shape is not taken
    // for the default.
    if (!(std::fabs(p.X - kDefault[i][0]) < kPointTolerance) || !(std::fabs(p.Y - kDefault[i][1]) < kPointTolerance)) {
      return false;
    }
  }
  return true;
}

bool HasDefaultSteps(const YSignalGeneratorSettings& settings) {
  // Checks the full array, including steps past StepItemCount, against the pattern 1, -1, 1, -1.
  for (int32_t k = 0; k < YSignalGeneratorSettings::kSteps; ++k) {
    const double expected = (k & 1) == 0 ? 1.0 : -1.0;
    if (!(std::fabs(settings.StepValues[k] - expected) < kPointTolerance)) return false;
  }
  return true;
}

// A float table as a zlib-compressed byte block in the value of a child item.
void SaveTable(YXMLItem& parent, const char* name, const float* table, int32_t n) {
  // The size is in bytes, four to a float: 256 harmonics make a block of 1024 bytes before
  // compression.
  parent.GetSubitem(YString::FromStaticText(name)).SetBinaryValue(table, int64_t{4} * n, true);
}

// Reads n floats from a child's value into table. A block that is missing, too short or does not
// decode leaves the table as it was, as does one holding a number that is not finite: a loaded
// table always renders.
void LoadTable(const YXMLItem* child, float* table, int32_t n) {
  if (child == nullptr || n <= 0) return;
  // Decoding goes to a local array, so a block refused at any point has not touched table. n must
  // not exceed kMaxHarmonics; the callers get it from TableCount.
  float read[YSignalGenerator::kMaxHarmonics];
  try {
    if (child->GetBinaryValue(read, 4 * n, true, YXMLItem::kBinaryExact) != 4 * n) return;
  } catch (const YException&) {
    return;
  }
  for (int32_t k = 0; k < n; ++k) {
    if (!std::isfinite(read[k])) return;
  }
  std::memcpy(table, read, sizeof(float) * static_cast<size_t>(n));
}

// HarmonicCount as a table length.
int32_t TableCount(int32_t count) noexcept { return std::clamp(count, 0, YSignalGenerator::kMaxHarmonics); }

}  // namespace

void YSignalGenerator::Store(const YStoreContext& context) {
  if (context.item == nullptr) return;
  YXMLItem& item = *context.item;
  const bool saving = context.IsSaving();
  // Update reads the single-copy layers (custom shape, steps, sample wave) that a load rewrites.
  YScopedLock hold = YScopedLock::AcquireOptional(saving ? nullptr : GeneratorLock);
  // Reset comes before the first key is read, so it cannot overwrite a loaded value.
  if (!saving) Reset(false);

  if (saving) {
    // Normal mode is saved as no key at all, and a missing or unknown keyword loads as Normal.
    if (Mode == YGeneratorMode::Harmonics) {
      item.SetAttribute(Key("Mode"), YVariant(YString::FromStaticText(gSignalGeneratorModeKeywords.Key(1))));
    }
  } else {
    const YVariant* stored = FindStoredValue(item, "Mode");
    const int32_t mode = stored != nullptr ? gSignalGeneratorModeKeywords.Find(stored->ToString()) : 0;
    Mode = mode == 1 ? YGeneratorMode::Harmonics : YGeneratorMode::Normal;
  }
  StoreFlag(context, "Normalize", Normalize, 1);
  StoreFlag(context, "Invert", Invert, 0);
  StoreFlag(context, "InterpolateShapeChanges", InterpolateShapeChanges, 1);
  bool showHighlight = ShowHighlightPosition.load(std::memory_order_relaxed);
  StoreFlag(context, "ShowHighlightPosition", showHighlight, true);
  if (!saving) ShowHighlightPosition.store(showHighlight, std::memory_order_relaxed);
  StoreFlag(context, "Interpolate10", Interpolate10, 1);
  StoreFlag(context, "Assignable", Assignable, 1);

  // Mode must be settled by now because it picks the layers: a save in one mode leaves out the
  // layers of the other.
  if (Mode == YGeneratorMode::Harmonics) {
    YSectionItem harmonics(item, "Harmonics");
    const YStoreContext nested = context.NestedFor(&harmonics.Get());
    // The tables go first because they load HarmonicCount, from which StoreHarmonicGenerator sizes
    // the sample tables.
    StoreHarmonicTables(nested);
    StoreHarmonicGenerator(nested);
  } else if (Mode == YGeneratorMode::Normal) {
    StoreDouble(context, "value", EditSettings.Shape, kShapeSine);
    StoreDouble(context, "Smoothness", EditSettings.Smoothness, 0.0);
    if (!saving) EditSettings.Smoothness = std::clamp(EditSettings.Smoothness, 0.0, 1.0);
    StoreDouble(context, "EnvelopeDepth", EditSettings.EnvelopeDepth, 0.0);

    if (saving) {
      // A default shape is left out, and on a load the missing Envelope item leads to
      // ResetCustomShape.
      if (!IsDefaultCustomShape(CustomShape)) CustomShape.Store(context.NestedFor(&item.GetSubitem(YString("Envelope"))));
    } else if (YXMLItem* envelope = item.FindSubitem(YString("Envelope"))) {
      CustomShape.Store(context.NestedFor(envelope));
    } else {
      ResetCustomShape();
    }

    {
      YSectionItem step(item, "Step");
      const YStoreContext steps = context.NestedFor(&step.Get());
      StoreInt(steps, "StepItemCount", StepItemCount, 8);
      // The step arrays hold 32 entries, and no step at all renders nothing.
      if (!saving) StepItemCount = std::clamp(StepItemCount, 1, kMaxSteps);
      StoreDouble(steps, "StepDepth", EditSettings.StepDepth, 0.0);
      StoreFlag(steps, "StepBaseLowest", StepBaseLowest, 1);
      StoreInt(steps, "StepQuantization", StepQuantization, 1);
      // Saving does not clamp StepItemCount itself, so the array length is bounded here for both
      // directions.
      const int32_t count = std::clamp(StepItemCount, 1, kMaxSteps);
      if (saving) {
        if (HasDefaultSteps(EditSettings)) {
          // This key stands in for the list of step values. A load that finds it, whatever its
          // value, skips the list and keeps the steps as they are at this point.
          item.SetAttribute(Key("STEPPRESET"), YVariant(int32_t{0}));
        } else {
          StoreDoubleList(steps, EditSettings.StepValues, count, "Item", 0, 1.0);
        }
      } else if (FindStoredValue(item, "STEPPRESET") == nullptr) {
        StoreDoubleList(steps, EditSettings.StepValues, count, "Item", 0, 1.0);
      }
      StoreIntArray(steps, StepTypes, count, "Types", 0, 0);
      if (!saving) {
        // Types outside the known curves move to the nearest end: 50 becomes 36 and -3 becomes 0.
        for (int32_t k = 0; k < count; ++k) StepTypes[k] = std::clamp(StepTypes[k], 0, kStepTypeCount - 1);
      }
    }

    // This passes the outer context, so Operations and CustomSample sit beside Step and not inside
    // it.
    StoreOperations(context);
  }

  presets_.CurrentPreset.Store(context);

  if (!saving) {
    // The analysed audio is not kept; the tables were stored as they are to be used.
    SourceSample.FreeSampleBuffers();
    PeriodSample.FreeSampleBuffers();
    // Marks set before the load are dropped ahead of the commit and update, because they refer to
    // the replaced settings.
    HarmonicsDirty.store(false);
    EditPending.store(false);
    CommitSettings();
    Update();
  }
}

void YSignalGenerator::StoreOperations(const YStoreContext& context) {
  if (context.item == nullptr) return;
  YXMLItem& item = *context.item;
  const bool saving = context.IsSaving();
  {
    YSectionItem operations(item, "Operations");
    const YStoreContext section = context.NestedFor(&operations.Get());
    StoreDouble(section, "Phase", EditSettings.Phase, 0.0);
    StoreDouble(section, "Skew", EditSettings.Skew, 0.0);
    StoreDouble(section, "FullSkew", EditSettings.FullSkew, 0.0);
    StoreDouble(section, "Halve", EditSettings.Halve, 0.0);
    StoreFlag(section, "PostEnable", EditSettings.PostEnable, 0);
    StoreFlag(section, "PostWrap", EditSettings.PostWrap, 0);
    StoreDouble(section, "PostScale", EditSettings.PostScale, 1.0);
    StoreDouble(section, "PostAdd", EditSettings.PostAdd, 0.0);
    StoreFlag(section, "TransformEnable", TransformEnable, 0);
    StoreFlag(section, "AmplitudeTransformEnable", AmplitudeTransformEnable, 0);
    static constexpr const char* kAmountKeys[YSignalGeneratorSettings::kAddedHarmonics] = {
        "Harmonic2", "Harmonic3", "Harmonic4", "Harmonic5", "Harmonic6", "Harmonic7", "Harmonic8"};
    static constexpr const char* kPhaseKeys[YSignalGeneratorSettings::kAddedHarmonics] = {
        "HarmonicPhase2", "HarmonicPhase3", "HarmonicPhase4", "HarmonicPhase5",
        "HarmonicPhase6", "HarmonicPhase7", "HarmonicPhase8"};
    // Entry k belongs to harmonic k + 2: HarmonicAmount[0] goes under Harmonic2 and
    // HarmonicAmount[6] under Harmonic8. Reordering the name lists would assign stored values to
    // other harmonics.
    for (int32_t k = 0; k < YSignalGeneratorSettings::kAddedHarmonics; ++k) {
      StoreDouble(section, kAmountKeys[k], EditSettings.HarmonicAmount[k], 0.0);
      StoreDouble(section, kPhaseKeys[k], EditSettings.HarmonicPhase[k], 0.0);
    }
    StoreDouble(section, "Fundamental", Fundamental, 1.0);
    // A transform switched on without its child keeps the shape it had: an empty envelope would
    // map every phase or level to nothing.
    auto storeTransform = [&](YEnvelope& envelope, const char* name) {
      const YString childName = YString::FromStaticText(name);
      YXMLItem* child = saving ? &operations.Get().GetSubitem(childName) : operations.Get().FindSubitem(childName);
      if (child != nullptr) envelope.Store(section.NestedFor(child), true);
    };
    // The flags were handled above, so on a load they already hold the stored values. The shape of
    // a transform that is switched off is not saved.
    if (TransformEnable != 0) storeTransform(Transform, "Transform");
    if (AmplitudeTransformEnable != 0) storeTransform(AmplitudeTransform, "AmplitudeTransform");
  }

  const YString sampleName("CustomSample");
  if (saving) {
    if (CustomSampleLoaded != 0) {
      YXMLItem& sample = item.GetSubitem(sampleName);
      sample.SetAttribute(Key("Depth"), YVariant(EditSettings.CustomSampleDepth));
      // One borrowed channel at the buffer's own 48000 Hz and 32 bits: 24-bit FLAC.
      YSampleBuffer wave;
      float* channel = CustomSampleWave;
      wave.AttachChannels(&channel, 1, kTableSize, 0);
      YMemoryStream encoded;
      SaveFLAC(wave, encoded);
      // The FLAC bytes are stored without the compression the tables use, and the load has to pass
      // the same false.
      sample.SetBinaryValue(encoded.GetData(), encoded.Size(), false);
      // Marks the format. A load tests for the presence of this key, not its value, and reads raw
      // floats without it.
      sample.SetAttribute(Key("flac"), YVariant(int8_t{1}));
    }
  } else if (YXMLItem* sample = item.FindSubitem(sampleName)) {
    CustomSampleLoaded = 1;
    StoreMeasuredDouble(context.NestedFor(sample), "Depth", EditSettings.CustomSampleDepth);
    if (FindStoredValue(*sample, "flac") != nullptr) {
      YMemoryStream encoded;
      sample->WriteBinaryValue(encoded, false);
      YSampleBuffer decoded;
      LoadFLAC(decoded, encoded);
      // A decoded wave of any other length is replaced by silence, not cut or padded.
      if (decoded.Length() == kTableSize && decoded.AllocatedChannelCount() >= 1) {
        std::memcpy(CustomSampleWave, decoded.Channel(0), sizeof(CustomSampleWave));
      } else {
        std::memset(CustomSampleWave, 0, sizeof(CustomSampleWave));
      }
    } else {
      // The older raw form: 8192 floats as they were in memory.
      std::vector<float> raw(kTableSize);
      bool usable = false;
      try {
        // The block must be exactly 8192 * 4 = 32768 bytes. One that throws or has another size
        // leaves CustomSampleWave as it was.
        usable = sample->GetBinaryValue(raw.data(), static_cast<int32_t>(sizeof(CustomSampleWave)), false,
                                        YXMLItem::kBinaryExact) == static_cast<int32_t>(sizeof(CustomSampleWave));
      } catch (const YException&) {
        usable = false;
      }
      if (usable) {
        // A number that is not finite would spread through every later stage of the render.
        for (int32_t i = 0; i < kTableSize; ++i) CustomSampleWave[i] = std::isfinite(raw[i]) ? raw[i] : 0.0f;
      }
    }
  } else {
    // With no sample stored, the depth is cleared together with the flag, so no depth from earlier
    // settings remains.
    CustomSampleLoaded = 0;
    EditSettings.CustomSampleDepth = 0.0;
  }

  // Copying under the lock keeps a thread that holds it for rendering from meeting half-copied
  // settings.
  YScopedLock hold(*GeneratorLock);
  ActiveSettings = EditSettings;
}

void YSignalGenerator::StoreHarmonicTables(const YStoreContext& context) {
  if (context.item == nullptr) return;
  YXMLItem& item = *context.item;
  if (context.IsSaving()) {
    const int32_t n = TableCount(HarmonicCount);
    item.SetAttribute(Key("Count"), YVariant(n));
    SaveTable(item, "Magnitudes", EditHarmonics.Magnitudes, n);
    SaveTable(item, "Phases", EditHarmonics.Phases, n);
  } else {
    // Count comes before the blocks because LoadTable accepts a block of exactly n floats. Without
    // the key the present HarmonicCount applies.
    if (const YVariant* stored = FindStoredValue(item, "Count")) HarmonicCount = TableCount(stored->ToInt32());
    const int32_t n = TableCount(HarmonicCount);
    // Magnitudes decides the form of both tables. If it is there, a missing Phases block leaves
    // the phases unchanged; if not, both tables come from indexed values, X for magnitudes and Y
    // for phases.
    if (const YXMLItem* magnitudes = item.FindSubitem(YString("Magnitudes"))) {
      LoadTable(magnitudes, EditHarmonics.Magnitudes, n);
      LoadTable(item.FindSubitem(YString("Phases")), EditHarmonics.Phases, n);
    } else {
      ReadIndexedValues(context, EditHarmonics.Magnitudes, n, "X", 0);
      ReadIndexedValues(context, EditHarmonics.Phases, n, "Y", 0);
    }
  }
  YScopedLock hold(*GeneratorLock);
  ActiveHarmonics = EditHarmonics;
}

void YSignalGenerator::StoreHarmonicGenerator(const YStoreContext& context) {
  if (context.item == nullptr) return;
  YXMLItem& item = *context.item;
  const bool saving = context.IsSaving();
  StoreMeasuredDouble(context, "Harmonicity", EditHarmonics.Harmonicity);
  StoreMeasuredDouble(context, "Slope", EditHarmonics.Slope);
  StoreMeasuredDouble(context, "Fullness", EditHarmonics.Fullness);
  StoreMeasuredDouble(context, "FundamentalMinimum", EditHarmonics.FundamentalMinimum);
  StoreMeasuredDouble(context, "SampleRatio", EditHarmonics.SampleRatio);
  if (saving) {
    // The unsigned seed passes through a signed type and is cast back on a load, which keeps its
    // 64 bits: the highest seed is written as -1.
    item.SetAttribute(Key("Seed"), YVariant(static_cast<int64_t>(Seed)));
  } else if (const YVariant* stored = FindStoredValue(item, "Seed")) {
    Seed = static_cast<uint64_t>(stored->ToInt64());
  }
  StoreMeasuredDouble(context, "SamplePosition", SamplePosition);
  StoreDouble(context, "SampleAveraging", SampleAveraging, 1.0);
  if (saving) {
    // Mode 2 is the default and gets no key, nor does a number outside the keyword list; a missing
    // or unknown keyword loads as 2. A keyword's position in the list is the number AnalyzeSample
    // switches on.
    if (DetectionMode != 2 && DetectionMode >= 0 && DetectionMode < gDetectionModeKeywords.Count()) {
      item.SetAttribute(Key("DetectionMode"), YVariant(YString::FromStaticText(gDetectionModeKeywords.Key(DetectionMode))));
    }
  } else {
    const YVariant* stored = FindStoredValue(item, "DetectionMode");
    const int32_t mode = stored != nullptr ? gDetectionModeKeywords.Find(stored->ToString()) : -1;
    DetectionMode = mode >= 0 ? mode : 2;
  }
  if (saving) {
    item.SetAttribute(Key("SampleFilePath"), YVariant(SampleFilePath));
  } else if (FindStoredValue(item, "SampleFilePath") != nullptr) {
    SampleFilePath = item.GetAttributeText(Key("SampleFilePath"), YString());
  }
  StoreFlag(context, "SampleAvailable", SampleAvailable, 0);
  // The flag has just been loaded or saved and decides whether the tables follow. Their length
  // comes from HarmonicCount, which this section does not store, so a load of this section alone
  // needs the count to match already.
  if (SampleAvailable != 0) {
    const int32_t n = TableCount(HarmonicCount);
    if (saving) {
      SaveTable(item, "SampleMagnitudes", SampleMagnitudes, n);
      SaveTable(item, "SamplePhases", SamplePhases, n);
    } else {
      LoadTable(item.FindSubitem(YString("SampleMagnitudes")), SampleMagnitudes, n);
      LoadTable(item.FindSubitem(YString("SamplePhases")), SamplePhases, n);
    }
  }
  StoreDouble(context, "PostProcess.Sharpen", EditHarmonics.Sharpen, 0.0);
  StoreDouble(context, "PostProcess.Noise", EditHarmonics.Noise, 0.0);
  StoreDouble(context, "PostProcess.Clean", EditHarmonics.Clean, 0.0);
  StoreDouble(context, "PostProcess.Compress", EditHarmonics.Compress, 0.0);
  StoreDouble(context, "PostProcess.Harmonize", EditHarmonics.Harmonize, 0.0);
  // The copy takes in the harmonic tables as well as the values above, so edits to either section
  // become active together.
  YScopedLock hold(*GeneratorLock);
  ActiveHarmonics = EditHarmonics;
}
