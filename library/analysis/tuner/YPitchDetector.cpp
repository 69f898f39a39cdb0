/*
 * Loads and saves the pitch settings, feeds them to a frame analysis and turns its frequency into
 * a note name. New settings cross to the audio side as a numbered request that ApplySettings
 * writes and the next block takes over; the result comes back through one atomic frequency, which
 * GetNote reads without a lock. SetSampleRate chooses the frame size and has to run before
 * anything can be detected, while range, averaging time and mode reach the analysis only through
 * ApplySettings.
 */
#include "analysis/tuner/YPitchDetector.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YTeardownTrace.h"
#include "core/text/YKeywordSets.h"
#include "model/parameters/YSetting.h"
#include "model/parameters/YValueStore.h"

namespace {

// Store keys are kept by pointer, so they are literals.
constexpr const char* kNoteKeys[YPitchDetectorSettings::kStringCount] = {"Note0", "Note1", "Note2", "Note3",
                                                                         "Note4", "Note5", "Note6", "Note7"};

constexpr const char* kNoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

void StoreMode(const YStoreContext& context, int32_t& mode) {
  if (context.IsSaving()) {
    // Key is asked only for an index the list has; a mode outside it is saved as the first
    // keyword.
    const int32_t index = mode >= 0 && mode < gPitchDetectionModeKeywords.Count() ? mode : 0;
    context.item->SetAttribute(YHashedName(YString::FromStaticText("PitchDetectionMode")),
                               YVariant(YString::FromStaticText(gPitchDetectionModeKeywords.Key(index))));
    return;
  }
  const YVariant* stored = FindStoredValue(*context.item, "PitchDetectionMode");
  const int32_t found = stored != nullptr ? gPitchDetectionModeKeywords.Find(stored->ToString()) : -1;
  mode = found > 0 ? found : 0;
}

}  // namespace

bool YPitchDetectorSettings::SavePreset(YXMLItem& element, int32_t presetCount, void* parent, bool skipAsking,
                                        const YString& proposedName) {
  // When the base declines, the element gets none of the settings.
  if (!YPresetableObject::SavePreset(element, presetCount, parent, skipAsking, proposedName)) return false;
  Store(YStoreContext{YStoreContext::kSaving, &element});
  return true;
}

bool YPitchDetectorSettings::LoadPreset(YXMLItem& element, void* context) {
  (void)context;
  // Without the saving flag the same Store call reads, so both directions share one list of keys
  // and defaults.
  Store(YStoreContext{0, &element});
  return true;
}

void YPitchDetectorSettings::Store(const YStoreContext& context) { StorePitchDetectorSettings(*this, context); }

void YPitchDetectorSettings::BindDetectionMode(YEnumSetting& setting) {
  // The inner max keeps the upper bound at 0 for an empty list, since clamp needs its bounds in
  // order.
  PitchDetectionMode = std::clamp(PitchDetectionMode, 0, std::max(setting.GetIndexCount() - 1, 0));
  setting.Bind(&PitchDetectionMode);
}

void StorePitchDetectorSettings(YPitchDetectorSettings& s, const YStoreContext& context) {
  // A value equal to its default is left out on saving, so changing a default also changes what
  // existing presets load as.
  static constexpr int32_t kDefaultNotes[YPitchDetectorSettings::kStringCount] = {-1, 40, 45, 50, 55, 59, 64, -1};
  StoreDouble(context, "BaseFrequency", s.BaseFrequency, 440.0);
  StoreFlag(context, "HighAccuracy", s.HighAccuracy, false);  // written only when on, missing reads off
  StoreDouble(context, "MinFrequency", s.MinFrequency, 20.0);
  StoreDouble(context, "MaxFrequency", s.MaxFrequency, 1000.0);
  StoreDouble(context, "Stabilization", s.Stabilization, 0.1);
  StoreMode(context, s.PitchDetectionMode);
  for (int32_t i = 0; i < YPitchDetectorSettings::kStringCount; ++i) {
    StoreInt(context, kNoteKeys[i], s.Notes[i], kDefaultNotes[i]);
  }
  StoreDouble(context, "LevelThreshold", s.LevelThreshold, 0.0316227766016838);
  StoreDouble(context, "MinAverageLevel", s.MinAverageLevel, 0.01);
  StoreInt(context, "HarmonicCount", s.HarmonicCount, 4);
  StoreDouble(context, "MaxHarmonicDeviation", s.MaxHarmonicDeviation, 0.05);
  StoreFlag(context, "TunerEnabled", s.TunerEnabled, true);
  StoreFlag(context, "PolyTunerEnabled", s.PolyTunerEnabled, true);
}

int32_t UsableHarmonicCount(const YPitchDetectorSettings& settings) noexcept {
  return std::clamp(settings.HarmonicCount, 1, 12);
}

double UsableBaseFrequency(const YPitchDetectorSettings& settings) noexcept {
  const double a = settings.BaseFrequency;
  return a >= 1.0 && a <= 100000.0 ? a : 440.0;
}

int32_t TunerFrameSize(double sampleRate, double baseLength) noexcept {
  const double scaled = std::rint(sampleRate / 48000.0 * baseLength);
  // The negated test also catches NaN. The upper limit, 2^30, keeps the power of two found below
  // within an int32_t.
  if (!(scaled >= 0.0) || scaled > 1073741824.0) return 0;
  const int64_t n = static_cast<int64_t>(scaled);
  if (n < 3) return static_cast<int32_t>(n);
  int64_t p = 1;
  while (p < n) p <<= 1;
  // 32000 Hz with base 16384 gives n = 10923 and p = 16384; the distances are 5461 and 2731, so
  // 8192 is returned. A tie takes the smaller: n = 3 gives 2.
  return static_cast<int32_t>(std::llabs(p - n) < std::llabs(p / 2 - n) ? p : p / 2);
}

YPitchDetector::YPitchDetector() {
  settings.minLevel = 0.001;
  settings.averagingTime = 0.1;
  settings.ComputeAveragingFrames();
  SetOverlap(0.8);
  settings.smoothingSpeed = 0.75;
  settings.ComputeSmoothing();
  settings.harmonicCount = 8;
}

YPitchDetector::~YPitchDetector() { TraceTeardown("YPitchDetector"); }

void YPitchDetector::SetSampleRate(double sampleRate) {
  if (!(sampleRate >= 1.0)) return;
  YScopedLock hold(lock_);
  const int32_t frame = TunerFrameSize(sampleRate, pitchSettings->HighAccuracy ? 4096.0 : 16384.0);
  // 44100 and 48000 Hz both lead to a 16384 frame, so a change between them skips the resizing and
  // only hands on the new rate below.
  if (frame != GetGeometry().frameSize) {
    SetFrameSize(frame);
    Configure();
  }
  settings.Configure(GetGeometry().overlap, sampleRate, frame);
  // The first rate arrives while the analysis has none, so Configure could not size the
  // autocorrelation yet; sized here, the first frame on the audio thread does not allocate.
  if (frame >= 2) settings.correlationFFT.SetSize(static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(2 * frame))));
  YSpectralFrameProcessor::Reset();
  // Comes after the reset, so readers do not keep a frequency measured at the old rate.
  Publish();
}

void YPitchDetector::ApplySettings() {
  const YPitchDetectorSettings& s = *pitchSettings;
  {
    YSRWLockGuard hold(requestLock_);
    request_ = Request{s.MinFrequency, s.MaxFrequency, s.Stabilization, s.PitchDetectionMode};
    // Advanced while the request lock is held, so a serial read under that lock belongs to the
    // values beside it.
    requestSerial_.fetch_add(1, std::memory_order_release);
  }
  // Only tried: while a block runs, that block or the next one takes the request over.
  if (lock_.Lock(false)) {
    TakeRequest();
    lock_.Unlock();
  }
}

void YPitchDetector::TakeRequest() noexcept {
  // Lets a block without news pass without touching the request lock. Both serials start at 0, so
  // nothing is taken before the first ApplySettings.
  if (requestSerial_.load(std::memory_order_acquire) == takenSerial_) return;
  // Held by the GUI thread only while it writes a newer request: the next block takes that one.
  if (!requestLock_.TryLock()) return;
  const Request r = request_;
  // Read again under the lock, because newer requests may have arrived since the check: if that
  // saw 5 and the serial is now 7, the values copied are those of 7, and 5 would cause a needless
  // second take.
  takenSerial_ = requestSerial_.load(std::memory_order_relaxed);
  requestLock_.Unlock();
  settings.minFrequency = r.minFrequency;
  settings.maxFrequency = r.maxFrequency;
  settings.ComputeBinRange();
  // The averaging frames are recomputed only for a real change of time. A NaN compares false and
  // leaves the averaging as it was.
  if (std::fabs(r.stabilization - settings.averagingTime) >= 1e-10) {
    settings.averagingTime = r.stabilization;
    settings.ComputeAveragingFrames();
  }
  settings.peakMethod = r.mode;
}

void YPitchDetector::SetResult(double frequency) {
  YScopedLock hold(lock_);
  // Written to the analysis state as well as published; otherwise the next block's Publish would
  // bring the old frequency back.
  settings.detectedFrequency = frequency;
  Publish();
}

bool YPitchDetector::GetNote(double& frequency, double& deviation, YString& text) {
  // Loaded once, so frequency, deviation and name describe the same result even if a block
  // publishes meanwhile.
  const double f = GetFrequency();
  frequency = f;
  if (!(f > 0.0)) return false;
  // The factor is 12 / ln 2, giving semitones from the base. 1269 is MIDI note 69 for A4 plus
  // 1200, a shift of 100 octaves that keeps ordinary pitches positive, so the division by 12 below
  // rounds down. With base 440, 450 Hz gives 1269.39: index 1269, deviation 0.39, name 9 (A) and
  // octave 105 - 101 = 4.
  const double v = std::log(f / UsableBaseFrequency(*pitchSettings)) * 17.31234049066756 + 1269.0;
  const double k = std::rint(v);
  deviation = v - k;
  const int64_t index = static_cast<int64_t>(k);
  // The second remainder keeps the table index within 0 .. 11 for a negative index too: -3 gives
  // 9.
  const int64_t name = ((index % 12) + 12) % 12;
  text = YString(kNoteNames[name]) + YString::FromUTF8(std::to_string(index / 12 - 101));
  return true;
}

void YPitchDetector::ProcessHeld(const float* samples, int32_t count) noexcept {
  // Taken over before the analysis, so settings change between blocks and never within one.
  TakeRequest();
  Process(samples, count);
  Publish();
}

bool YPitchDetector::TryProcess(const float* samples, int32_t count) noexcept {
  if (!lock_.Lock(false)) return false;
  ProcessHeld(samples, count);
  // ProcessHeld is noexcept, so no exception can leave the lock held.
  lock_.Unlock();
  return true;
}
