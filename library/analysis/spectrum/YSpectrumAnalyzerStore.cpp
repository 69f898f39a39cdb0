// The analyzer's settings item: the settings an owner stores with its analyzer.
#include <cmath>
#include <cstdint>

#include "analysis/spectrum/YSpectrumAnalyzer.h"
#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "core/text/YKeywordSets.h"
#include "model/parameters/YValueStore.h"

namespace {

// A name from a keyword set: saved as the index's key when it differs from the default (always
// when always is set); loaded by a case-insensitive look-up, anything else the default.
void StoreAnalyzerName(const YStoreContext& context, const char* key, int32_t& index, int32_t byDefault,
                       const auto& names, int32_t count, bool always) {
  const YHashedName name{YString::FromStaticText(key)};
  if (context.IsSaving()) {
    if (always || index != byDefault) {
      const int32_t shown = index >= 0 && index < count ? index : byDefault;
      context.item->SetAttribute(name, YVariant(YString::FromStaticText(names.Key(shown))));
    }
    return;
  }
  const YXMLAttribute* stored = context.item->FindAttribute(name);
  const int32_t found = stored != nullptr ? names.Find(stored->GetValue().ToString()) : -1;
  index = found >= 0 ? found : byDefault;
}

void StoreAnalyzerAlpha(const YStoreContext& context, float& alpha, float byDefault) {
  const YHashedName name{YString::FromStaticText("Alpha")};
  if (context.IsSaving()) {
    if (std::fabs(static_cast<double>(alpha) - byDefault) >= 1e-10) context.item->SetAttribute(name, YVariant(alpha));
    return;
  }
  const YXMLAttribute* stored = context.item->FindAttribute(name);
  alpha = stored != nullptr ? static_cast<float>(stored->GetValue().ToDouble()) : byDefault;
}

}  // namespace

void YSpectrumAnalyzer::StoreAnalyzerSettings(const YStoreContext& context) {
  if (context.item == nullptr) return;
  YSpectrumAnalyzerSettings& s = settings;
  StoreFlag(context, "Enabled", s.enabled, true);
  StoreInt(context, "Source", s.source, 3);
  if ((s.sourceFlags & (YSpectrumAnalyzerSettings::kInputOffered | YSpectrumAnalyzerSettings::kSideChainOffered)) == 0) {
    s.source = 0;
  }
  StoreAnalyzerName(context, "AnalyzerChannelMode", s.channelMode, 2, gAnalyzerChannelModeKeywords, 4, false);
  StoreFlag(context, "Freeze", s.freeze, false);
  StoreFlag(context, "SuperResolution", s.superResolution, false);
  StoreAnalyzerAlpha(context, s.alpha, s.defaultAlpha);
  StoreFlag(context, "EnableWhenHidden", s.enableWhenHidden, false);
  int32_t fftPower = s.fftSizePower;
  StoreInt(context, "FFTSizePow", fftPower, 12);
  int32_t overlapPower = s.overlapPower;
  StoreInt(context, "OverlapPow", overlapPower, 2);
  if (!context.IsSaving()) {
    // A stored byte: out-of-range exponents are the set-up's to limit, but must fit the field.
    s.fftSizePower = static_cast<uint8_t>(fftPower < 0 ? 0 : (fftPower > 255 ? 255 : fftPower));
    s.overlapPower = static_cast<uint8_t>(overlapPower < 0 ? 0 : (overlapPower > 255 ? 255 : overlapPower));
  }
  StoreAnalyzerName(context, "WindowType", s.windowType, 2, gWindowTypeKeywords, kWindowTypeCount, true);
}
