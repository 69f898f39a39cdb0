#include <algorithm>
#include <cstring>
#include <limits>

#include "core/system/YPrompts.h"
#include "core/text/YNumberText.h"
#include "model/base/YPluginConfiguration.h"
#include "plugin/multiband/YAudioPluginMB.h"

namespace {

constexpr char kMBBandPrefix[] = "Band ";
constexpr int32_t kMBBandPrefixLength = 5;
// The longest key a spread copies; a longer one (never made by the layer's own naming) is not spread.
constexpr size_t kMBMaxLinkedKey = 512;

bool HasBandPrefix(const char* key) noexcept {
  for (int32_t i = 0; i < kMBBandPrefixLength; ++i) {
    const auto c = static_cast<unsigned char>(key[i]);
    if (c == 0) return false;
    const auto wanted = static_cast<unsigned char>(kMBBandPrefix[i]);
    if (c != wanted && !(c >= 'a' && c <= 'z' && c - 'a' + 'A' == wanted) &&
        !(c >= 'A' && c <= 'Z' && c - 'A' + 'a' == wanted)) {
      return false;
    }
  }
  return true;
}

}  // namespace

void YAudioPluginMB::CollectParameters() {
  // The layer's own rows are keyed by their full names ("Input gain", not "Input"): hosts and
  // automation address them by those keys, and band linking reads the "Band " families from them.
  const auto add = [this](YParameterInterface& parameter) {
    YString prefix;
    AddParameter(&parameter, prefix, YNameForm::Full);
  };
  CollectListedParameters();
  if (Options.HasDryWet) add(DryWet);
  if (Options.HasSeparateDry) add(DryWet2);
  if (Options.HasInputGain) add(InputGain);
  if (Options.HasOutputGain) add(OutputGain);
  if (Options.HasTempGain) add(TempGain);
  add(CrossoverType);
  add(CrossoverMode);
  for (YParameterInterface* parameter : std::initializer_list<YParameterInterface*>{
           &CrossoverLevelSlope, &CrossoverLevelValue, &CSSlope, &CSSmoothing, &CSTransientRelease,
           &CSTransientResolution, &CSSpectralResolution}) {
    add(*parameter);
  }
  const bool bandRows = !Options.BandsFromPlugins;
  const bool pansLast = !KeepsParameterOrder && YPluginConfiguration::GetACM();
  if (bandRows) {
    for (auto& gain : BandGains) add(*gain);
    for (auto& limit : BandLimits) add(*limit);
    if (!pansLast) {
      for (auto& pan : BandPans) add(*pan);
    }
    for (size_t i = 0; i < BandMutes.size() && i < BandBypasses.size(); ++i) {
      add(*BandMutes[i]);
      add(*BandBypasses[i]);
    }
  }
  if (MasterPlugin != nullptr) AddSubPluginParameters(*MasterPlugin, MasterParameterPrefix, false);
  if (bandRows) {
    for (int32_t i = 0; i < GetBandPluginCount(); ++i) {
      AddSubPluginParameters(*BandPlugins[static_cast<size_t>(i)],
                             YString::FromStaticText(kMBBandPrefix) + IntegerToString(i + 1), false);
    }
  }
  CollectPluginParameters();
  if (bandRows && pansLast) {
    for (auto& pan : BandPans) add(*pan);
  }
}

std::optional<int64_t> YAudioPluginMB::ReadBandNumber(const char* key) noexcept {
  if (key == nullptr || !HasBandPrefix(key)) return std::nullopt;
  const char* c = key + kMBBandPrefixLength;
  const bool negative = *c == '-';
  if (negative) ++c;
  // Saturated: a long run of digits stays far above any band count instead of wrapping round.
  constexpr int64_t kLimit = std::numeric_limits<int32_t>::max();
  int64_t number = 0;
  for (; *c >= '0' && *c <= '9'; ++c) number = std::min(kLimit, number * 10 + (*c - '0'));
  return negative ? -number : number;
}

bool YAudioPluginMB::IsParameterActive(int32_t index) const {
  const std::optional<int64_t> band = ReadBandNumber(GetParameterKeyText(index));
  return !band || *band <= BandCount;
}

void YAudioPluginMB::ParameterChanged(int32_t index, double value) {
  YAudioPlugin::ParameterChanged(index, value);
  int32_t free = 0;
  if (!LinkLock.compare_exchange_strong(free, 1, std::memory_order_acquire, std::memory_order_relaxed)) return;
  // Released on every way out, an exception of a copied parameter included.
  struct Release {
    std::atomic<int32_t>& lock;
    ~Release() { lock.store(0, std::memory_order_release); }
  } release{LinkLock};
  if (ShouldLinkChange()) SpreadBandChange(index, value);
}

bool YAudioPluginMB::ShouldLinkChange() {
  if (Link) return true;
  if (GetPluginWindow() == nullptr || !IsEditorShown()) return false;
  return (GetKeyModifiers() & kKeyModifierAlt) != 0;
}

void YAudioPluginMB::SpreadBandChange(int32_t index, double value) {
  const char* key = GetParameterKeyText(index);
  if (key == nullptr || !HasBandPrefix(key)) return;
  const int32_t own = key[kMBBandPrefixLength] - '1';
  const int32_t bands = std::min(BandCount, 9);
  if (own < 0 || own >= bands) return;
  const size_t length = std::strlen(key);
  if (length >= kMBMaxLinkedKey) return;
  // The copies are made on the stack: a spread from host automation allocates nothing.
  char copy[kMBMaxLinkedKey];
  std::memcpy(copy, key, length + 1);
  for (int32_t j = 0; j < bands; ++j) {
    if (j == own) continue;
    copy[kMBBandPrefixLength] = static_cast<char>('1' + j);
    const std::optional<int32_t> row = TryLookUpParameterKey(copy);
    if (!row) continue;
    YParameterInterface* parameter = GetHostParameter(*row);
    if (parameter == nullptr) continue;
    parameter->SetNormalized(value);
    parameter->NotifyValueChanged(YValueNotice::Force | YValueNotice::ChangeEvent);
  }
}
