// The effect-chain layer: the host's operations over its slots, the modules' meter reports, the
// unique full names and the load report.
#include "plugin/modular/YAudioPluginWithFX.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/settings/YStoreContext.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/threads/YRelaxedCell.h"
#include "core/text/YNumberText.h"
#include "dsp/kit/YSignalKit.h"

namespace {

// The smallest sample of a gain signal, a NaN passed over (YSignalKit::Minimum).
float SmallestGainSample(const float* samples, int32_t count) noexcept { return YSignalKit::Minimum(samples, count); }

}  // namespace

YAudioPluginWithFX::YAudioPluginWithFX() = default;

YAudioPluginWithFX::YAudioPluginWithFX(const YPluginCreateInfo& info) : YAudioPlugin(info) {}

// The slots go while this plug-in is still whole: their modules' Shutdown leaves its MIDI children.
YAudioPluginWithFX::~YAudioPluginWithFX() { DeleteSlots(); }

YAudioPluginWithFX::FXSlot& YAudioPluginWithFX::AddSlot(std::unique_ptr<FXSlot> slot) {
  if (slot == nullptr || slot->Host != this) throw YException(YString("Invalid slot."), kErrorInvalidArgument);
  slots_.push_back(std::move(slot));
  return *slots_.back();
}

void YAudioPluginWithFX::DeleteSlots() noexcept {
  // Taken out first, so that nothing a module's shutdown reaches sees a slot half gone.
  std::vector<std::unique_ptr<FXSlot>> going;
  going.swap(slots_);
  for (std::unique_ptr<FXSlot>& slot : going) slot.reset();
}

YAudioPluginWithFX::FXSlot* YAudioPluginWithFX::FindSlotOf(const YAudioPlugin* module) const noexcept {
  if (module == nullptr) return nullptr;
  FXSlot* slot = GetSlot(module->GetIndexInParent());
  // A report from a module that is not (or no longer) this host's, or one whose index is stale
  // before the next set-up, must not move another slot's meter.
  return slot != nullptr && slot->Module.get() == module ? slot : nullptr;
}

YString YAudioPluginWithFX::MakeUniqueFullName(const YString& base) const {
  for (int64_t n = 1;; ++n) {
    YString candidate = base + YString(" ") + IntegerToString(n);
    const bool taken = std::any_of(slots_.begin(), slots_.end(), [&](const std::unique_ptr<FXSlot>& slot) {
      return candidate.Length() == slot->FullName.Length() &&
             candidate.CompareRangeNoCase(0, slot->FullName, 0, 2147483647) == 0;
    });
    if (!taken) return candidate;
  }
}

void YAudioPluginWithFX::AddLoadReport(const YString& message, const YString& caption) {
  YString& report = GetEngineSettings().Texts[kLoadReportText];
  if (!report.IsEmpty()) {
    report += u'\n';
    report += u'\n';
  } else {
    GetEngineSettings().Texts[kLoadReportCaptionText] = caption;
  }
  report += message;
}

// ---- the core's operations over the modules ----

void YAudioPluginWithFX::Shutdown() {
  YAudioPlugin::Shutdown();
  DeleteSlots();
}

void YAudioPluginWithFX::AfterSettingsLoaded() {
  for (const auto& slot : slots_) slot->Module->AfterSettingsLoaded();
  YAudioPlugin::AfterSettingsLoaded();
}

void YAudioPluginWithFX::ApplyPendingEditorSize() {
  for (const auto& slot : slots_) slot->Module->ApplyPendingEditorSize();
  YAudioPlugin::ApplyPendingEditorSize();
}

void YAudioPluginWithFX::Setup_Locked() {
  YAudioPlugin::Setup_Locked();
  meterPassedBlocks = (FXFlags & kFXSlotMeters) != 0;
  for (int32_t i = 0; i < GetSlotCount(); ++i) {
    FXSlot& slot = *slots_[static_cast<size_t>(i)];
    slot.Module->SetIndexInParent(i);
    slot.SetupModule();
  }
  AfterModulesSetUp();
}

int32_t YAudioPluginWithFX::ProcessUpdate() {
  int32_t result = 0;
  try {
    result = YAudioPlugin::ProcessUpdate();
    for (const auto& slot : slots_) slot->Module->ProcessUpdate();
  } catch (const YException&) {
    return 0;
  } catch (...) {
    ReportForeignException("YAudioPluginWithFX::ProcessUpdate");
    return 0;
  }
  return result;
}

void YAudioPluginWithFX::CollectParameters() {
  YAudioPlugin::CollectParameters();
  const bool hide = (FXFlags & kFXHideModuleAutomation) != 0;
  for (const auto& slot : slots_) {
    slot->AddParameters(*this, slot->FullName);
    AddSubPluginParameters(*slot->Module, slot->FullName, hide);
  }
}

bool YAudioPluginWithFX::RebuildLinkParameters() {
  bool changed = YAudioPlugin::RebuildLinkParameters();
  for (const auto& slot : slots_) changed = slot->Module->RebuildLinkParameters() || changed;
  return changed;
}

bool YAudioPluginWithFX::IsParameterModulated(const YParameterInterface* parameter) const {
  if (YAudioPlugin::IsParameterModulated(parameter)) return true;
  return std::any_of(slots_.begin(), slots_.end(), [&](const std::unique_ptr<FXSlot>& slot) {
    return slot->Module->IsParameterModulated(parameter);
  });
}

void YAudioPluginWithFX::CollectPlugins(std::vector<YAudioPlugin*>& plugins) {
  plugins.push_back(this);
  for (const auto& slot : slots_) plugins.push_back(slot->Module.get());
}

void YAudioPluginWithFX::CancelLatencyCheck() noexcept {
  SetLatencyCheckCountdown(-1);
  for (const auto& slot : slots_) slot->Module->CancelLatencyCheck();
}

void YAudioPluginWithFX::ResetSleepState() {
  YAudioPlugin::ResetSleepState();
  for (const auto& slot : slots_) {
    if (!LoadRelaxed(SleepSetup.sleepStateKept)) break;
    if (!slot->IsActive()) continue;
    slot->Module->ResetSleepState();
    if (!LoadRelaxed(slot->Module->SleepSetup.sleepStateKept)) StoreRelaxed(SleepSetup.sleepStateKept, false);
  }
}

void YAudioPluginWithFX::UpdateMaxBlockSize() {
  YAudioPlugin::UpdateMaxBlockSize();
  int32_t block = blockSizes[1];
  for (const auto& slot : slots_) block = std::min(block, slot->Module->blockSizes[0]);
  blockSizes[1] = std::max(block, 1);
}

int32_t YAudioPluginWithFX::GetSleepTailLength() const {
  int32_t tail = 0;
  for (const auto& slot : slots_) {
    if (slot->IsActive()) tail = std::max(tail, slot->Module->GetSleepTailLength());
  }
  return tail;
}

bool YAudioPluginWithFX::CanSleep() const {
  return std::none_of(slots_.begin(), slots_.end(), [](const std::unique_ptr<FXSlot>& slot) {
    return slot->IsActive() && slot->Enabled.GetValue() && !slot->Module->GetBypassParameter().GetValue() &&
           !slot->Module->CanSleep();
  });
}

// ---- the modules' meter reports ----

void YAudioPluginWithFX::CaptureInputBlock(YAudioPlugin* reporter, const float* const* channels, int32_t length) {
  if (reporter == this) {
    YAudioPlugin::CaptureInputBlock(reporter, channels, length);
    return;
  }
  // A bypassed block's processing is not what passes: MeterPassedBlock feeds the meters.
  if (IsBypassMetered()) return;
  FXSlot* slot = FindSlotOf(reporter);
  if (slot == nullptr) return;
  float gain = 1.0f;
  if (channels != nullptr && length > 0) {
    const int32_t count = reporter->processedChannelsPerBus;
    for (int32_t c = 0; c < count; ++c) {
      if (channels[c] == nullptr) continue;
      // A channel that repeats the buffer before it (a linked detector reports one record for all)
      // is skipped: the fold already holds that buffer's minimum, and min(min(g, m), m) is min(g, m)
      // bit for bit, a NaN included.
      if (c > 0 && channels[c] == channels[c - 1]) continue;
      const float minimum = SmallestGainSample(channels[c], length);
      // A first buffer above unity (a module that adds gain) still counts: it starts from there.
      gain = c == 0 ? minimum : std::min(gain, minimum);
    }
  }
  // The reporter's fall: it is the slot's module.
  SetFallingDecibelFrom(slot->MeterGainReduction, gain, slot->FallOver(slot->reportFall_, std::max(length, 0)));
}

void YAudioPluginWithFX::ForwardToParentLocked(YAudioPlugin* source, intptr_t a, intptr_t b, intptr_t c) {
  if (source == nullptr || source == this) {
    YAudioPlugin::ForwardToParentLocked(source, a, b, c);
    return;
  }
  if (IsBypassMetered()) return;
  FXSlot* slot = FindSlotOf(source);
  if (slot == nullptr) return;
  const auto* levels = reinterpret_cast<const float* const*>(a);
  const auto frames = static_cast<int32_t>(b);
  const auto channels = static_cast<int32_t>(c);
  float level = 0.0f;
  if (levels != nullptr && frames > 0) {
    for (int32_t channel = 0; channel < channels; ++channel) {
      // A repeated buffer adds nothing: max(max(l, m), m) is max(l, m) bit for bit, a NaN included.
      if (levels[channel] == nullptr || (channel > 0 && levels[channel] == levels[channel - 1])) continue;
      level = std::max(level, YSignalKit::MaximumAbsolute(levels[channel], frames));
    }
  }
  SetFallingFrom(slot->MeterLevelDetector, level, slot->FallOver(slot->reportFall_, std::max(frames, 0)));
}

void YAudioPluginWithFX::MeterPassedBlock(const float* const* inputs, const float* const* outputs, int32_t n) {
  if ((FXFlags & kFXSlotMeters) != 0 && !slots_.empty() && n > 0) {
    const int32_t channels = std::min(processedChannels, channelPointerCount);
    const bool read = inputs != nullptr && GetInputBusCount() > 0;
    const float in = read ? FXSlot::PeakOf(inputs, n, channels) : 0.0f;
    // The same arrays for both (PassBypassedBlock's copies) are measured once.
    float out = 0.0f;
    if (outputs != nullptr && GetOutputBusCount() > 0) {
      out = read && outputs == inputs ? in : FXSlot::PeakOf(outputs, n, channels);
    }
    // The modules' meters fall per sample of the rate they run at, the oversampled one.
    const double ratio = hostSampleRate > 0.0 ? std::clamp(GetSampleRate() / hostSampleRate, 1.0, 1024.0) : 1.0;
    const int32_t frames = static_cast<int32_t>(std::min(n * ratio + 0.5, 2147483647.0));
    // Every slot reads the same two peaks: their roots and decibels are taken once.
    const PeakReading input = ReadPeak(in);
    const PeakReading output = ReadPeak(out);
    for (const auto& slot : slots_) {
      if (!slot->IsActive()) continue;
      YAudioPlugin& module = *slot->Module;
      const double fall = slot->FallOver(slot->levelFall_, frames);
      const double drop = frames * module.meterFallStep;
      SetPeakMetersFrom(slot->MeterIn, slot->MeterInDb, input.root, input.decibels, fall, drop);
      SetPeakMetersFrom(slot->MeterOut, slot->MeterOutDb, output.root, output.decibels, fall, drop);
      if (module.ReportsGainReduction) SetFallingDecibelFrom(slot->MeterGainReduction, 1.0, fall);
      if (module.ReportsDetectorLevel) SetFallingFrom(slot->MeterLevelDetector, 0.0, fall);
    }
  }
  YAudioPlugin::MeterPassedBlock(inputs, outputs, n);
}

inline const YAudioPluginWithFX::PeakReading& YAudioPluginWithFX::ReadPeak(float peak) noexcept {
  uint32_t bits;
  std::memcpy(&bits, &peak, sizeof bits);
  if (bits != lastReading_.bits) {
    const double value = static_cast<double>(peak);
    lastReading_ = PeakReading{bits, std::sqrt(value), PeakDecibels(value)};
  }
  return lastReading_;
}

// ---- FXSlot ----

YAudioPluginWithFX::FXSlot::FXSlot(YAudioPluginWithFX& host, const YString& moduleId, const YString& fullName,
                                   const YString& moduleName, YCatalogueModuleFactory factory)
    : Host(&host), ModuleId(moduleId), FullName(fullName), ModuleName(moduleName) {
  if (factory == nullptr) throw YException(YString("Invalid module factory."), kErrorInvalidArgument);
  // The host's record, so the module shares its library module, nesting counts and switches.
  YPluginCreateInfo info = host.GetCreateInfo();
  info.name = moduleName;
  info.creationId = moduleId;
  Module = factory(info);
  if (Module == nullptr) throw YException(YString("Invalid module factory."), kErrorInvalidArgument);
  host.AttachSubPlugin(*Module, (host.FXFlags & kFXForwardModuleLatency) != 0);
  try {
    DefineMeters();
    DefineBoolParameter(Enabled, nullptr, YString("Enabled"), YString("~"), YTinyString(), true, 0, 0);
    Enabled.SetFlag(YParameterFlag::Automatable, false);
    Module->ChangeEvent(kEditorChanged).AddCallback(this, &FXSlot::OnModuleNotification);
  } catch (...) {
    // No destructor runs for a slot that was never made: the attached module leaves its host here.
    ShutdownModuleQuietly();
    throw;
  }
}

void YAudioPluginWithFX::FXSlot::ShutdownModuleQuietly() noexcept {
  DisconnectAll();
  if (Module == nullptr) return;
  try {
    Module->Shutdown();
  } catch (...) {
    ReportForeignException("YAudioPluginWithFX::FXSlot::ShutdownModule");
  }
  Module.reset();
}

void YAudioPluginWithFX::FXSlot::DefineMeters() {
  struct Definition {
    YRangeParameterOf<YValueSetting>* parameter;
    const char* name;
    double minimum;
    bool decibels;
  };
  const Definition definitions[] = {
      {&MeterIn, "Meters - In", 0.0, false},
      {&MeterInDb, "Meters - In dB", -80.0, true},
      {&MeterOut, "Meters - Out", 0.0, false},
      {&MeterOutDb, "Meters - Out dB", -80.0, true},
      {&MeterGainReduction, "Meters - Gain reduction", -40.0, true},
      {&MeterLevelDetector, "Meters - Level detector", 0.0, false},
  };
  for (const Definition& d : definitions) {
    YValueSetting* setting = d.parameter->GetSetting();
    if (d.decibels) {
      // Made for -24 ... 24 dB, then given the meter's range; the gain reduction rests at 0 dB, the
      // level meters at their floor.
      setting->SetRange(-24.0, 24.0);
      setting->SetFormat(YString("{+0.2} dB"));
      setting->SetRange(d.minimum, 0.0);
      const double rest = d.parameter == &MeterGainReduction ? 0.0 : d.minimum;
      setting->SetDefault(rest);
      setting->SetValue(rest);
    } else {
      setting->SetSteps(1.0 / 4000.0, 10.0 / 4000.0);
    }
    DefineRangeParameter(*d.parameter, nullptr, YString(d.name), YString("~"), YTinyString());
    // A meter is shown to the host, never written by it.
    d.parameter->SetFlag(YParameterFlag::Automatable, false);
  }
}

// No notification may reach a slot that is going: it leaves the events first.
YAudioPluginWithFX::FXSlot::~FXSlot() { ShutdownModuleQuietly(); }

void YAudioPluginWithFX::FXSlot::SetupModule() { Host->SetupSubPlugin(*Module, true); }

void YAudioPluginWithFX::FXSlot::AddParameters(YAudioPluginWithFX& host, const YString& prefix) {
  if ((host.FXFlags & kFXSlotMeters) == 0) return;
  const auto add = [&](YParameterInterface& parameter) {
    YString name = prefix;  // AddParameter turns its prefix into the row's name
    host.AddParameter(&parameter, name);
  };
  add(MeterIn);
  add(MeterInDb);
  add(MeterOut);
  add(MeterOutDb);
  if (Module->ReportsGainReduction) add(MeterGainReduction);
  if (Module->ReportsDetectorLevel) add(MeterLevelDetector);
}

void YAudioPluginWithFX::FXSlot::OnModuleNotification(const YPluginChangeArgs& args) {
  (void)args;
  Renamed = true;
  Host->RepaintEditor();
}

void YAudioPluginWithFX::FXSlot::MeterInput(const float* const* buffers, int32_t frames, int32_t channels) noexcept {
  Meter(MeterIn, MeterInDb, buffers, frames, channels);
}

void YAudioPluginWithFX::FXSlot::MeterOutput(const float* const* buffers, int32_t frames, int32_t channels) noexcept {
  Meter(MeterOut, MeterOutDb, buffers, frames, channels);
}

void YAudioPluginWithFX::FXSlot::Meter(YRangeParameterOf<YValueSetting>& linear, YRangeParameterOf<YValueSetting>& decibel,
                                       const float* const* buffers, int32_t frames, int32_t channels) noexcept {
  if (buffers == nullptr || buffers[0] == nullptr || (Host->FXFlags & kFXSlotMeters) == 0) return;
  ShowPeak(linear, decibel, PeakOf(buffers, frames, channels), frames);
}

float YAudioPluginWithFX::FXSlot::PeakOf(const float* const* buffers, int32_t frames, int32_t channels) noexcept {
  float peak = 0.0f;
  if (buffers == nullptr || frames <= 0) return peak;
  if (frames < kShortPeakFrames) {
    // A block shorter than the kernel's register is read here, by the comparisons the kernel makes
    // of what it reads under a partial register: the largest magnitude above the peak so far, from
    // +0, a NaN never above it and a denormal read as the arithmetic reads it (as zero when the
    // thread reads denormals as zero). One value whatever the order the channels come in.
    for (int32_t c = 0; c < channels; ++c) {
      const float* channel = buffers[c];
      if (channel == nullptr) continue;
      for (int32_t i = 0; i < frames; ++i) {
        const float m = __builtin_fabsf(channel[i]);
        peak = m > peak ? m : peak;
      }
    }
    return peak;
  }
  for (int32_t c = 0; c < channels; ++c) {
    if (buffers[c] != nullptr) peak = std::max(peak, YSignalKit::MaximumAbsolute(buffers[c], frames));
  }
  return peak;
}

void YAudioPluginWithFX::FXSlot::MeterInputPeak(float peak, int32_t frames) noexcept {
  if ((Host->FXFlags & kFXSlotMeters) != 0) ShowPeak(MeterIn, MeterInDb, peak, frames);
}

void YAudioPluginWithFX::FXSlot::MeterOutputPeak(float peak, int32_t frames) noexcept {
  if ((Host->FXFlags & kFXSlotMeters) != 0) ShowPeak(MeterOut, MeterOutDb, peak, frames);
}

void YAudioPluginWithFX::FXSlot::MeterPeaks(float input, float output, int32_t frames) noexcept {
  if ((Host->FXFlags & kFXSlotMeters) == 0) return;
  frames = std::max(frames, 0);
  // The kept fall and the host's kept reading end as the two single calls leave them: the same
  // factor and length, and the readings taken in the same order.
  const double fall = FallOver(levelFall_, frames);
  const double drop = frames * Module->meterFallStep;
  const PeakReading in = Host->ReadPeak(input);
  SetPeakMetersFrom(MeterIn, MeterInDb, in.root, in.decibels, fall, drop);
  const PeakReading& out = Host->ReadPeak(output);
  SetPeakMetersFrom(MeterOut, MeterOutDb, out.root, out.decibels, fall, drop);
}

inline double YAudioPluginWithFX::FXSlot::FallOver(MeterFall& kept, int32_t frames) noexcept {
  const double factor = Module->meterFallFactor;
  if (factor != kept.factor || frames != kept.frames) {
    kept = MeterFall{factor, frames, std::pow(factor, static_cast<double>(frames))};
  }
  return kept.power;
}

void YAudioPluginWithFX::FXSlot::ShowPeak(YRangeParameterOf<YValueSetting>& linear,
                                          YRangeParameterOf<YValueSetting>& decibel, float peak, int32_t frames) noexcept {
  // The module's SetPeakMeters, its fall and the peak's readings taken from what the slot and the
  // host kept.
  frames = std::max(frames, 0);
  const PeakReading& reading = Host->ReadPeak(peak);
  SetPeakMetersFrom(linear, decibel, reading.root, reading.decibels, FallOver(levelFall_, frames),
                    frames * Module->meterFallStep);
}

void YAudioPluginWithFX::FXSlot::StorePluginSettings(const YStoreContext& context) {
  if (context.item == nullptr) return;
  YXMLItem& item = *context.item;
  const YHashedName renamedKey(YString("Renamed"));
  if (context.IsSaving()) {
    if (Renamed) item.SetAttribute(renamedKey, YVariant(true));
  } else {
    Renamed = item.HasAttribute(renamedKey) && item.GetAttribute().ToBool();
  }
  YXMLItem& settings = item.GetSubitem(YString("PluginSettings"));
  Module->LoadStateFromTree(YStoreContext{static_cast<uint8_t>(context.flags & 3), &settings});
  if (settings.GetAttributeCount() == 0 && settings.GetSubitemCount() == 0) settings.Remove();
}
