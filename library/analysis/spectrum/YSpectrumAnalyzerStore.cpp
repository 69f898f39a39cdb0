// The analyzer's settings in a settings tree: the plain attributes, the older keys read on load,
// and the curve slot and sonogram children.
#include <algorithm>
#include <cmath>

#include "analysis/spectrum/YSpectrumAnalyzer.h"
#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "core/text/YKeywordSets.h"
#include "model/parameters/YValueStore.h"

namespace {

YHashedName AnaKey(const char* key) { return YHashedName(YString::FromStaticText(key)); }

// A float field through the double store: written when it differs from byDefault by 1e-10 or more.
void AnaStoreFloat(const YStoreContext& context, const char* key, float& field, float byDefault) {
  double value = field;
  StoreDouble(context, key, value, byDefault);
  field = static_cast<float>(value);
}

void AnaStorePower(const YStoreContext& context, const char* key, const char* olderKey, uint8_t& field,
                   int32_t byDefault) {
  int32_t value = field;
  StoreInt(context, key, value, byDefault);
  if (!context.IsSaving()) {
    // An older state kept the size itself: 4096 is the power 12.
    if (const YVariant* older = FindStoredValue(*context.item, olderKey)) {
      const int64_t size = older->ToInt64();
      value = size >= 2 ? static_cast<int32_t>(std::floor(std::log2(static_cast<double>(size)))) : 0;
    }
  }
  field = static_cast<uint8_t>(std::clamp(value, 0, 255));
}

// A text chosen from a keyword list: saved as the entry's name unless it is byDefault (always when
// always is set); loaded by its name, an empty or unknown one giving byDefault.
template <int N>
void AnaStoreName(const YStoreContext& context, const char* key, int32_t& index, const YKeywordSet<N>& names,
                  int32_t byDefault, bool always) {
  if (context.IsSaving()) {
    if ((always || index != byDefault) && index >= 0 && index < N) {
      context.item->SetAttribute(AnaKey(key), YVariant(YString::FromStaticText(names.Key(index))));
    }
    return;
  }
  const YVariant* stored = FindStoredValue(*context.item, key);
  const int32_t found = stored != nullptr ? names.Find(stored->ToString()) : -1;
  index = found >= 0 ? found : byDefault;
}

// A child that ends a save without attributes or children is taken out again.
void AnaRemoveIfEmpty(YXMLItem& parent, YXMLItem& child) {
  if (child.GetAttributeCount() == 0 && child.GetFirstSubitem() == nullptr) parent.RemoveSubitem(&child, false);
}

}  // namespace

void StoreAnalyzerSettings(YSpectrumAnalyzer& analyzer, const YStoreContext& context) {
  YSpectrumAnalyzerSettings& s = analyzer.settings;
  YXMLItem& root = *context.item;
  StoreFlag(context, "Enabled", s.enabled, true);
  StoreInt(context, "Source", s.source, 3);
  if ((s.sourceFlags & (YSpectrumAnalyzerSettings::kSideChainOffered | YSpectrumAnalyzerSettings::kInputOffered)) == 0) {
    s.source = 0;
  }
  AnaStoreName(context, "AnalyzerChannelMode", s.channelMode, gAnalyzerChannelModeKeywords, 2, false);
  StoreFlag(context, "Normalize", s.normalize, true);
  StoreFlag(context, "Freeze", s.freeze, false);
  StoreFlag(context, "SuperResolution", s.superResolution, false);
  AnaStoreFloat(context, "Alpha", s.alpha, s.defaultAlpha);
  StoreDouble(context, "AverageLength", s.averageLength, 0.3);
  StoreDouble(context, "TimeResolution", s.timeResolution, 0.0);
  StoreDouble(context, "PeakDetection", s.peakDetection, 0.0);
  StoreDouble(context, "PeakDetectionThreshold", s.peakDetectionThreshold, -40.0);
  StoreFlag(context, "LogAveraging", s.logAveraging, true);
  StoreFlag(context, "EnableWhenHidden", s.enableWhenHidden, false);
  StoreFlag(context, "RainbowEnabled", s.rainbowEnabled, false);
  AnaStoreFloat(context, "RainbowAlpha", s.rainbowAlpha, 0.6f);
  StoreInt(context, "ResolutiondB", s.resolutionDecibels, -60);
  AnaStorePower(context, "FFTSizePow", "FFTSize", s.fftSizePower, 12);
  AnaStorePower(context, "OverlapPow", "Overlap", s.overlapPower, 2);
  AnaStoreName(context, "WindowType", s.windowType, gWindowTypeKeywords, 2, true);

  for (int32_t slot = 0; slot < YSpectrumAnalyzerSettings::kCurveCount; ++slot) {
    YXMLItem& item = root.GetSubitem(NumberedKey("AP", slot));
    StoreFlag(context.NestedFor(&item), "Enabled", s.curveEnabled[static_cast<size_t>(slot)], false);
    AnaRemoveIfEmpty(root, item);
  }
  if (!context.IsSaving()) {
    bool any = false;
    for (const bool enabled : s.curveEnabled) any = any || enabled;
    if (!any) s.curveEnabled[0] = true;
  }

  StoreFlag(context, "ComparisonEnable", s.showComparison, false);
  if (!context.IsSaving()) {
    if (const YVariant* older = FindStoredValue(root, "ShowComparison")) s.showComparison = older->ToBool();
  }

  YXMLItem& sonogram = root.GetSubitem(YString::FromStaticText("Sonogram"));
  StoreFlag(context.NestedFor(&sonogram), "Enabled", s.sonogramEnabled, false);
  AnaRemoveIfEmpty(root, sonogram);
}
