#include "model/generator/YSignalGenerator.h"

#include <cstring>

#include "core/system/YRandom.h"
#include "core/threads/YDeferredCallQueue.h"
#include "model/generator/YFFTWorkBufferPool.h"
#include "core/containers/YEnvelopePoint.h"
#include "model/parameters/YSetting.h"

YSignalGeneratorSettings::YSignalGeneratorSettings() noexcept {
  for (int32_t k = 0; k < kSteps; ++k) StepValues[k] = (k & 1) == 0 ? 1.0 : -1.0;
}

YHarmonicSettings::YHarmonicSettings() noexcept {
  for (int32_t k = 0; k < kHarmonics; ++k) {
    Magnitudes[k] = k == 0 ? 1.0f : 0.0f;
    Phases[k] = 0.0f;
  }
}

YSignalGenerator::YSignalGenerator() : Wavetable(wavetableStorage_ + 16), GeneratorLock(&ownLock_) {
  InitShapeTables();
  std::memset(wavetableStorage_, 0, sizeof(wavetableStorage_));
  std::memset(CustomSampleWave, 0, sizeof(CustomSampleWave));
  // The envelopes follow the generator's lock until an owner hands its own to all four.
  CustomShape.OwnerLock = GeneratorLock;
  Transform.OwnerLock = GeneratorLock;
  AmplitudeTransform.OwnerLock = GeneratorLock;
  Reset(true);
  presets_.SetTarget(this, YString("YSignalGenerator"), nullptr, YString());
  presets_.PresetChangedEvent.AddCallback(this, &YSignalGenerator::OnPresetLoaded);
}

YSignalGenerator::~YSignalGenerator() {
  // The preset store's callback reads this object: no call may be running when the members go.
  DisconnectAll();
}

void YSignalGenerator::InitShapeTables() {
  BuildGeneratorShapes();
  // The first holder of the shared FFTs is prepared here, outside any audio callback.
  FFTWorkBufferPool().ReleaseFFTWorkBuffer(FFTWorkBufferPool().AcquireFFTWorkBuffer());
}

void YSignalGenerator::Reset(bool commit) {
  Mode = YGeneratorMode::Normal;
  ResetShapeLayers();
  EditSettings = YSignalGeneratorSettings();
  ActiveSettings = YSignalGeneratorSettings();
  EditHarmonics = YHarmonicSettings();
  ActiveHarmonics = YHarmonicSettings();
  HarmonicCount = 32;
  SamplePosition = 0.2;
  SampleAveraging = 1.0;
  DetectionMode = 2;
  SampleAvailable = 0;
  SourceSample.FreeSampleBuffers();
  PeriodSample.FreeSampleBuffers();
  std::memset(SampleMagnitudes, 0, sizeof(SampleMagnitudes));
  std::memset(SamplePhases, 0, sizeof(SamplePhases));
  const uint32_t drawn = YRandom::Draw();
  Seed = drawn == 0xFFFFFFFFu ? 0 : drawn;
  if (commit) {
    CommitSettings();
    Update();
  }
}

void YSignalGenerator::ResetShapeLayers() {
  ResetCustomShape();
  CustomSampleLoaded = 0;
  std::memset(CustomSampleWave, 0, sizeof(CustomSampleWave));
  StepItemCount = 8;
  std::memset(StepTypes, 0, sizeof(StepTypes));
  StepBaseLowest = 1;
  StepQuantization = 1;
  Fundamental = 1.0;
  TransformEnable = 0;
  AmplitudeTransformEnable = 0;
  Transform.SetXRange(0.0, 1.0);
  Transform.SetYRange(0.0, 1.0);
  Transform.ClearToPoint(0.0, 1.0);
  AmplitudeTransform.SetXRange(-1.0, 1.0);
  AmplitudeTransform.SetYRange(-1.0, 1.0);
  AmplitudeTransform.ClearToPoint(-1.0, 1.0);
}

void YSignalGenerator::ResetCustomShape() {
  CustomShape.SetYRange(-1.0, 1.0);
  CustomShape.ClearToPoint(0.0, 0.0);
  for (int32_t i = 0; i < CustomShape.GetPointCount(); ++i) {
    CustomShape.GetPoint(i).Flags |= YEnvelopePoint::kFlagProtected;
  }
  CustomShape.AddPoint(0.25, 1.0).Curvature = 0.0;
  CustomShape.AddPoint(0.75, -1.0).Curvature = 0.0;
  CustomShape.Changed();
}

void YSignalGenerator::CommitSettings() {
  // The audio thread renders from the active copies under this lock; copying outside it would let
  // a render read a half-copied record.
  YScopedLock hold(*GeneratorLock);
  ActiveSettings = EditSettings;
  ActiveHarmonics = EditHarmonics;
}

void YSignalGenerator::Update() {
  YScopedLock hold(*GeneratorLock);
  if (Mode == YGeneratorMode::Harmonics) {
    if (HarmonicsDirty.exchange(false)) TransformHarmonics(ActiveHarmonics);
    RenderHarmonics(ActiveHarmonics, Wavetable, true);
  } else if (Mode == YGeneratorMode::Normal) {
    HarmonicsDirty.store(false);
    RenderShape(ActiveSettings, Wavetable, true);
  }
  if (Interpolate10 != 0) {
    Wavetable[-1] = Wavetable[kTableSize - 1];
    Wavetable[kTableSize] = Wavetable[0];
    Wavetable[kTableSize + 1] = Wavetable[1];
  } else {
    Wavetable[-1] = Wavetable[0];
    Wavetable[kTableSize] = Wavetable[kTableSize - 1];
    Wavetable[kTableSize + 1] = Wavetable[kTableSize - 1];
  }
  TableScales[0] = 1.0;
  TableScales[1] = 8192.0;
  // One pending notice says all there is to say (a new table is there); Update may run every
  // audio block, and a queue nobody flushes must not grow with it.
  YGlobalLockGuard events;
  if (UpdatedEvent.GetPendingCount() == 0) UpdatedEvent.PostPendingEvent(&GetDeferredCallQueue(), EventRecord());
}

void YSignalGenerator::RenderPreview(float* destination) {
  if (Mode == YGeneratorMode::Normal) {
    RenderShape(EditSettings, destination, false);
  } else if (Mode == YGeneratorMode::Harmonics) {
    if (HarmonicsDirty.exchange(false)) TransformHarmonics(EditHarmonics);
    RenderHarmonics(EditHarmonics, destination, false);
  }
}

void YSignalGenerator::MarkEdited(YGeneratorEdit edit) {
  EditPending.store(true);
  HarmonicsDirty.store(edit == YGeneratorEdit::PresetLoaded);
  // The test and the post under one hold, so edits racing from two threads leave one notice.
  YGlobalLockGuard hold;
  if (EditedEvent.GetCallbackCount() > 0 && EditedEvent.GetPendingCount() == 0) {
    EditedEvent.PostPendingEvent(&GetDeferredCallQueue(), EventRecord());
  }
}

void YSignalGenerator::OnPresetLoaded(const YPresetChangedArgs& args) {
  (void)args;
  MarkEdited(YGeneratorEdit::PresetLoaded);
}

void YSignalGenerator::Randomize() {
  if (Mode != YGeneratorMode::Harmonics) return;
  RandomizeHarmonicSettings(1.0);
  TransformHarmonics(EditHarmonics);
  CommitSettings();
}

bool YSignalGenerator::SavePreset(YXMLItem& element, int32_t presetCount, void* parent, bool skipAsking,
                                  const YString& proposedName) {
  if (!YPresetableObject::SavePreset(element, presetCount, parent, skipAsking, proposedName)) return false;
  Store(YStoreContext{YStoreContext::kSaving, &element});
  return true;
}

bool YSignalGenerator::LoadPreset(YXMLItem& element, void* context) {
  (void)context;
  Store(YStoreContext{0, &element});
  return true;
}
