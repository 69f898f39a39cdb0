#include "model/equalizer/YEqualizer.h"

#include <cmath>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/threads/YDeferredCallQueue.h"
#include "dsp/filters/YButterworth.h"
#include "model/base/YAudioPluginBase.h"
#include "model/parameters/YParameterKinds.h"
#include "model/parameters/YSettingKinds.h"
#include "model/parameters/YValueStore.h"

static_assert(YEqualizer::kPassTypeCount - 2 <= kButterworthMaxSections);

namespace {

constexpr const char* kHighPassTypes[YEqualizer::kPassTypeCount] = {
    "Off", "HP 6", "HP 12", "HP 24", "HP 36", "HP 48", "HP 60", "HP 72", "HP 84", "HP 96", "HP 108", "HP 120"};
constexpr const char* kLowPassTypes[YEqualizer::kPassTypeCount] = {
    "Off", "LP 6", "LP 12", "LP 24", "LP 36", "LP 48", "LP 60", "LP 72", "LP 84", "LP 96", "LP 108", "LP 120"};
constinit YKeywordSet<YEqualizer::kPassTypeCount> gHighPassTypeKeywords(kHighPassTypes);
constinit YKeywordSet<YEqualizer::kPassTypeCount> gLowPassTypeKeywords(kLowPassTypes);

constexpr double kFirstOrderQ = 0.7071067811865476;

// One cascade from its frequency and type parameters. Returns whether the cascade is active: off
// exactly where its frequency reads "Off" (the low end of a high-pass, the high end of a low-pass),
// at any frequency it shows otherwise.
bool DesignCascade(const YRangeParameter& frequencyParameter, const YListParameter* typeParameter, double rate,
                   bool isLowPass, YFilterSection* sections, int32_t& count) {
  const YValueSetting& range = *frequencyParameter.GetSetting();
  const double x = frequencyParameter.GetCurrentValue();
  if (isLowPass ? !(x + kSpecialTextReach < range.GetMaximum()) : !(x > range.GetMinimum() + kSpecialTextReach)) {
    return false;
  }
  const double f = std::pow(10.0, x);
  if (!(0.499 * rate >= f)) return false;
  const int32_t n = typeParameter != nullptr ? typeParameter->GetSetting()->GetValue() : 0;
  if (n <= 0 || n >= YEqualizer::kPassTypeCount) {
    count = 0;
  } else if (n == 1) {
    sections[0].Design(isLowPass ? YFilterType::OnePoleLowPass : YFilterType::OnePoleHighPass, 0.0, f, rate,
                       kFirstOrderQ);
    count = 1;
  } else {
    const int32_t k = n - 1;  // at most kButterworthMaxSections (the type count bounds n)
    const double* q = RoundedButterworthQ(k);
    for (int32_t i = 0; i < k; ++i) {
      sections[i].Design(isLowPass ? YFilterType::LowPass : YFilterType::HighPass, 0.0, f, rate, q[i]);
    }
    count = k;
  }
  return true;
}

}  // namespace

namespace pass_store {

constexpr int32_t kFallbackPassType = 2;  // "HP 12" / "LP 12"

// The frequency of a cascade (log10 of Hz), saved when it is not at its default.
void StorePassFrequency(const YStoreContext& context, const char* key, YRangeParameter& parameter, double byDefault) {
  double value = parameter.GetSetting()->GetValue();
  StoreDouble(context, key, value, byDefault);
  if (!context.IsSaving()) parameter.WriteLoaded(value);
}

// The type of a cascade by its name, always saved. A present name that is empty or unknown loads
// as the fallback; a missing one leaves the index.
void StorePassType(const YStoreContext& context, const char* key, YListParameter& parameter,
                   const YKeywordSet<YEqualizer::kPassTypeCount>& names) {
  YXMLItem& item = *context.item;
  YEnumSetting* setting = parameter.GetSetting();
  const YHashedName name(YString::FromStaticText(key));
  if (context.IsSaving()) {
    const int32_t index = setting->GetValue();
    const bool named = index >= 0 && index < YEqualizer::kPassTypeCount;
    item.SetAttribute(name, YVariant(named ? YString::FromStaticText(names.Key(index)) : YString()));
    return;
  }
  const YXMLAttribute* attribute = item.FindAttribute(name);
  if (attribute == nullptr) return;
  const int32_t index = names.Find(attribute->GetValue().ToString());
  setting->SetIndex(index >= 0 ? index : kFallbackPassType);
}

}  // namespace pass_store

YEqualizer::YEqualizer() : YEqualizer(YBandKind::SideChain) {}

YEqualizer::YEqualizer(YBandKind kind) : bands(kind) {
  editorGraph.SetUp(&currentBand, &widthDragging);
  for (YEqShapeGraph& graph : shapeGraphs) graph.equalizer = this;
}

YEqualizer::~YEqualizer() = default;

const YKeywordSet<YEqualizer::kPassTypeCount>& YEqualizer::HighPassTypeNames() noexcept { return gHighPassTypeKeywords; }
const YKeywordSet<YEqualizer::kPassTypeCount>& YEqualizer::LowPassTypeNames() noexcept { return gLowPassTypeKeywords; }
const char* const* YEqualizer::HighPassTypeTable() noexcept { return kHighPassTypes; }
const char* const* YEqualizer::LowPassTypeTable() noexcept { return kLowPassTypes; }

void YEqualizer::SetSampleRate(int32_t channels, double rate) {
  channelCount = channels;
  sampleRate = rate;
  TakeOverBandSettings();
  updatePending.store(true);
}

void YEqualizer::AttachBandImages() noexcept {
  const int32_t n = bands.Count();
  for (int32_t i = 0; i < n; ++i) bands[i].HandleImage = i < kBandImageCount ? &bandImages[i] : nullptr;
}

void YEqualizer::TakeOverBandSettings() noexcept {
  for (int32_t i = 0; i < bands.Count(); ++i) bands[i].TakeOverSettings();
}

bool YEqualizer::HasDesignRate() const noexcept { return std::isfinite(sampleRate) && sampleRate >= 1.0; }

bool YEqualizer::IsBandListened() const noexcept {
  return (LoadBandField(autoListenEnabled) || LoadBandField(widthDragging)) && LoadBandField(currentBand) >= 0;
}

void YEqualizer::Update() {
  StoreRelaxed(editorGraph.Lock, lock);  // the editor edits under the lock the update holds
  if (!HasDesignRate()) return;
  highPassActive = false;
  lowPassActive = false;
  if (!IsBandListened() && !LoadBandField(listening)) {
    if (highPassFrequencyParameter != nullptr) {
      highPassActive = DesignCascade(*highPassFrequencyParameter, highPassTypeParameter.get(), sampleRate, false,
                                     highPassSections, highPassSectionCount);
    }
    if (lowPassFrequencyParameter != nullptr) {
      lowPassActive = DesignCascade(*lowPassFrequencyParameter, lowPassTypeParameter.get(), sampleRate, true,
                                    lowPassSections, lowPassSectionCount);
    }
  }
  PostChanged(nullptr);
}

void YEqualizer::PostChanged(YParameterInterface* parameter) {
  if (YAudioPluginBase::IsOnAudioThread()) {
    // The GUI may hold the global lock for a while (a flush of the deferred calls): one try, and
    // when it is taken the flag hands the post to the GUI's next RefreshGraph. The lock is
    // re-entrant, so the post's own hold inside does not wait either.
    YLock& global = GetGlobalLock();
    if (!global.Lock(false)) {
      postLeft_.store(true, std::memory_order_relaxed);
      return;
    }
    struct Release {
      YLock& lock;
      ~Release() { lock.Unlock(); }
    } release{global};
    PostIfIdle(parameter);
    return;
  }
  // The test and the post under one hold: a burst of changes leaves one record for the GUI.
  YGlobalLockGuard hold;
  PostIfIdle(parameter);
}

void YEqualizer::PostIfIdle(YParameterInterface* parameter) {
  if (changedEvent.GetCallbackCount() > 0 && changedEvent.GetPendingCount() == 0) {
    changedEvent.PostPendingEvent(&GetDeferredCallQueue(), YEqualizerChangeArgs{nullptr, this, parameter});
  }
}

void YEqualizer::RefreshGraph() {
  if (postLeft_.exchange(false, std::memory_order_relaxed)) PostChanged(nullptr);
  if (viewDirty.exchange(false, std::memory_order_relaxed) && view != nullptr) view->InvalidateSelf();
}

void YEqualizer::ClearState(YEqualizerChannelState& state) const {
  for (int32_t i = 0; i < state.Sections.Count(); ++i) state.Sections[i] = YAlignedSectionState{};
  for (YFilterState& s : state.HighPassStates) s = YFilterState{};
  for (YFilterState& s : state.LowPassStates) s = YFilterState{};
}

void YEqualizer::PrepareState(YEqualizerChannelState& state) const { ClearState(state); }

void YEqualizer::SyncState(YEqualizerChannelState& state) const { (void)state; }

void YEqualizer::StorePassKeys(const YStoreContext& context, bool highPass, bool lowPass) {
  using namespace pass_store;
  if (highPass && highPassFrequencyParameter != nullptr) {
    StorePassFrequency(context, "HighPassF", *highPassFrequencyParameter, YEqualizerBandList::kMinimumX);
    if (highPassTypeParameter != nullptr) {
      StorePassType(context, "HighPassType", *highPassTypeParameter, HighPassTypeNames());
    }
  }
  if (lowPass && lowPassFrequencyParameter != nullptr) {
    StorePassFrequency(context, "LowPassF", *lowPassFrequencyParameter, YEqualizerBandList::kMaximumX);
    if (lowPassTypeParameter != nullptr) StorePassType(context, "LowPassType", *lowPassTypeParameter, LowPassTypeNames());
  }
}
