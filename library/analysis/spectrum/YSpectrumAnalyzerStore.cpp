// The analyzer's settings in a settings tree: the plain attributes, the older keys read on load,
// the envelope, view range, curve slot, comparison, sonogram and colour children; and the curve
// display records and the level colour map they hold.
#include <algorithm>
#include <cmath>

#include "analysis/spectrum/YSpectrumAnalyzer.h"
#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YColorConversion.h"
#include "core/text/YKeywordSets.h"
#include "model/parameters/YValueStore.h"

namespace {

YHashedName AnaKey(const char* key) { return YHashedName(YString::FromStaticText(key)); }

// A float field through the double store: written when it differs from byDefault by 1e-10 or more.
void AnaStoreFloat(const YStoreContext& context, const char* key, float& field, float byDefault) {
  // byDefault is a float too, so both sides widen to the same double. An untouched 0.6f then
  // equals its default, while a double 0.6 would differ by about 2.4e-8, more than the 1e-10
  // limit, and be written.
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
  // The clamp comes before the narrowing: without it a stored 256 would wrap to 0 in the 8-bit
  // field.
  field = static_cast<uint8_t>(std::clamp(value, 0, 255));
}

// A text chosen from a keyword list: saved as the entry's name unless it is byDefault (always when
// always is set); loaded by its name, an empty or unknown one giving byDefault.
template <int N>
void AnaStoreName(const YStoreContext& context, const char* key, int32_t& index, const YKeywordSet<N>& names,
                  int32_t byDefault, bool always) {
  if (context.IsSaving()) {
    // An index outside the list has no name to write, so it is left out even when always is set.
    if ((always || index != byDefault) && index >= 0 && index < N) {
      context.item->SetAttribute(AnaKey(key), YVariant(YString::FromStaticText(names.Key(index))));
    }
    return;
  }
  const YVariant* stored = FindStoredValue(*context.item, key);
  const int32_t found = stored != nullptr ? names.Find(stored->ToString()) : -1;
  index = found >= 0 ? found : byDefault;
}

// A colour as its eight-digit text; missing on load gives byDefault. Written when it differs from
// byDefault, or always.
void AnaStoreColor(const YStoreContext& context, const char* key, YColor& color, YColor byDefault, bool always) {
  if (context.IsSaving()) {
    if (always || color != byDefault) context.item->SetAttribute(AnaKey(key), YVariant(FormatColorHex(color)));
    return;
  }
  const YVariant* stored = FindStoredValue(*context.item, key);
  color = stored != nullptr ? ParseColorHex(stored->ToString()) : byDefault;
}

// The child a step stores in: on save it is made when missing; on load a missing one is read as the
// empty scratch item, so a load adds nothing to the tree it reads.
YXMLItem& AnaChild(const YStoreContext& context, const char* name, YXMLItem& scratch) {
  // The result may be a reference to scratch, so the caller must keep scratch alive as long as it
  // uses the child.
  const YString key = YString::FromStaticText(name);
  if (context.IsSaving()) return context.item->GetSubitem(key);
  YXMLItem* found = context.item->FindSubitem(key);
  return found != nullptr ? *found : scratch;
}

// A child that ends a save without attributes or children is taken out again.
void AnaRemoveIfEmpty(YXMLItem& parent, YXMLItem& child) {
  // The child is destroyed here, so callers must not touch their reference after this call.
  if (child.GetAttributeCount() == 0 && child.GetFirstSubitem() == nullptr)
    parent.RemoveSubitem(&child, YSubitemRemoval::Destroy);
}

}  // namespace

// Out-of-range slots are clamped, so -1 gives slot 0 and 9 gives the last one. The default colours
// are set along with the current ones, because Store compares against them on save and falls back
// to them on load; that way each slot keeps its own pair.
YSpectrumCurveSettings YSpectrumCurveSettings::ForSlot(int32_t slot) noexcept {
  static constexpr YColor kColors[YSpectrumAnalyzerSettings::kCurveCount][2] = {
      {0xff000f25u, 0xff00347fu}, {0xff051d00u, 0xff1b7f00u}, {0xff280000u, 0xffbf0000u}, {0xff281400u, 0xffbf5000u}};
  YSpectrumCurveSettings r;
  const auto i = static_cast<size_t>(std::clamp(slot, 0, YSpectrumAnalyzerSettings::kCurveCount - 1));
  r.peaks = i == 0;
  r.showColorValues = i == 0;
  r.color0 = r.defaultColor0 = kColors[i][0];
  r.color1 = r.defaultColor1 = kColors[i][1];
  return r;
}

// The fill of 0.3 and the width of 2 are not the defaults that Store passes (1 and 1), so Store
// treats them as changed values.
YSpectrumCurveSettings YSpectrumCurveSettings::ForComparison() noexcept {
  YSpectrumCurveSettings r;
  r.fill = 0.3f;
  r.lineWidth = 2;
  r.color0 = r.defaultColor0 = 0xffbf0000u;
  r.color1 = r.defaultColor1 = 0xffbf0000u;
  return r;
}

// Curve slots and the comparison share this layout. The plain fields use fixed defaults for all
// records, and just the two colours have defaults of their own in the record.
void YSpectrumCurveSettings::Store(const YStoreContext& context) {
  AnaStoreFloat(context, "Fill", fill, 1.0f);
  AnaStoreFloat(context, "Line", line, 1.0f);
  StoreInt(context, "LineWidth", lineWidth, 1);
  StoreFlag(context, "Peaks", peaks, false);
  StoreFlag(context, "ShowColorValues", showColorValues, false);
  StoreFlag(context, "ShowColorValuesFill", showColorValuesFill, false);
  AnaStoreColor(context, "Color0", color0, defaultColor0, false);
  AnaStoreColor(context, "Color1", color1, defaultColor1, false);
}

// Saving writes every colour. Loading replaces only the entries whose key is present, so the
// caller's array must already hold valid colours for the others.
void StoreLevelColors(YLevelColors& colors, const YStoreContext& context) {
  for (size_t i = 0; i < colors.size(); ++i) {
    const YString key = NumberedKey("Color", static_cast<int32_t>(i));
    if (context.IsSaving()) {
      context.item->SetAttribute(YHashedName(key), YVariant(FormatColorHex(colors[i])));
    } else if (const YXMLAttribute* stored = context.item->FindAttribute(YHashedName(key))) {
      colors[i] = ParseColorHex(stored->GetValue().ToString());
    }
  }
}

// Five stops lie 0.2 apart, so v from 0 to 0.8 covers the whole map, higher values stay on the
// last stop and NaN gives the first. For example, v = 0.5 gives p = 2.5, so s = 2 and f = 128,
// about halfway from stop 2 to stop 3.
YColor MapLevelColor(const YLevelColors& colors, double v) noexcept {
  const double p = std::isnan(v) ? 0.0 : std::clamp(v * 5.0, 0.0, 4.0);
  // At p = 4 the floor would be 4 and the read of s + 1 would pass the fifth colour. Held at 3, s
  // leaves a fraction of 1, and f = 255 selects the last stop.
  const int32_t s = std::min(static_cast<int32_t>(std::floor(p)), 3);
  const auto f = static_cast<uint32_t>(std::nearbyint((p - s) * 255.0));  // ties to even
  const YColor lo = colors[static_cast<size_t>(s)];
  const YColor hi = colors[static_cast<size_t>(s) + 1];
  // Both ends return the stop itself, because the mix below divides weights adding up to 255 by
  // 256 and would not give the stop's bytes back exactly.
  if (f >= 255) return hi;
  if (f == 0) return lo;
  YColor out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    // Each byte is mixed alone, the top one included. With a = 0, b = 200 and f = 128 the result
    // is 25600 / 256 = 100.
    const uint32_t a = (lo >> shift) & 0xffu;
    const uint32_t b = (hi >> shift) & 0xffu;
    out |= ((b * f + a * (255 - f)) / 256) << shift;
  }
  return out;
}

// One pass serves both directions, with context.IsSaving() choosing, so a key and its default
// stand in one place for save and load. The context must have an item, since it is dereferenced at
// once.
void StoreAnalyzerSettings(YSpectrumAnalyzer& analyzer, const YStoreContext& context) {
  YSpectrumAnalyzerSettings& s = analyzer.settings;
  YXMLItem& root = *context.item;
  const bool loading = !context.IsSaving();
  StoreFlag(context, "Enabled", s.enabled, true);
  StoreInt(context, "Source", s.source, 3);
  // With neither a side chain nor an input on offer, a loaded source such as 3 falls back to 0.
  if ((s.sourceFlags & (YSpectrumAnalyzerSettings::kSideChainOffered | YSpectrumAnalyzerSettings::kInputOffered)) == 0) {
    s.source = 0;
  }
  StoreDouble(context, "Slope", s.slope, 3.0);
  StoreDouble(context, "Gain", s.gain, 0.0);
  StoreDouble(context, "Deharmonize", s.deharmonize, 0.0);
  StoreDouble(context, "Decay", s.decay, 0.0);
  // Default 2 is the mode in which AccumulateBlock averages the channels.
  AnaStoreName(context, "AnalyzerChannelMode", s.channelMode, gAnalyzerChannelModeKeywords, 2, false);
  StoreFlag(context, "Normalize", s.normalize, true);
  StoreFlag(context, "NormalizeAbove0", s.normalizeAbove0, true);
  StoreFlag(context, "Freeze", s.freeze, false);
  StoreFlag(context, "SuperResolution", s.superResolution, false);
  StoreInt(context, "ViewType", s.viewType, 0);
  AnaStoreFloat(context, "Alpha", s.alpha, s.defaultAlpha);
  StoreDouble(context, "AverageLength", s.averageLength, 0.3);
  StoreDouble(context, "Smoothness", s.smoothness, 0.01);
  StoreDouble(context, "MinSmoothness", s.minSmoothness, 1.0);
  StoreDouble(context, "TimeResolution", s.timeResolution, 0.0);
  StoreDouble(context, "PeakDetection", analyzer.peakDetection, 0.0);
  StoreDouble(context, "PeakDetectionThreshold", analyzer.peakDetectionThreshold, -40.0);
  StoreFlag(context, "MaximizedSmoothing", s.maximizedSmoothing, false);
  StoreFlag(context, "LogAveraging", s.logAveraging, true);
  StoreFlag(context, "EnableWhenHidden", s.enableWhenHidden, false);
  StoreFlag(context, "UsePeakMax", s.usePeakMax, true);
  StoreFlag(context, "RainbowEnabled", s.rainbowEnabled, false);
  AnaStoreFloat(context, "RainbowAlpha", s.rainbowAlpha, 0.6f);

  {
    YEnvelope& shape = analyzer.smoother.envelope;
    YXMLItem scratch(YString::FromStaticText("SmoothnessEnv"));
    YXMLItem& item = AnaChild(context, "SmoothnessEnv", scratch);
    shape.Store(context.NestedFor(&item));
    // Whatever was stored, the envelope leaves this step with at least one point.
    if (shape.GetPointCount() == 0) shape.ClearToPoint(1.0, 0.0);
    // This has to follow the smoothing values and the envelope, which are loaded by now.
    if (loading) analyzer.ApplySmoothingSettings();  // takes the analyzer's lock itself
  }
  StoreGraphRange(s.zoom, context, "Zoom");

  StoreInt(context, "ResolutiondB", s.resolutionDecibels, -60);
  // The defaults 12 and 2 mean a 4096-sample frame and, in SetupMeasuring, a hop of 4096 / 4 =
  // 1024.
  AnaStorePower(context, "FFTSizePow", "FFTSize", s.fftSizePower, 12);
  AnaStorePower(context, "OverlapPow", "Overlap", s.overlapPower, 2);
  AnaStoreName(context, "WindowType", s.windowType, gWindowTypeKeywords, 2, true);
  AnaStoreColor(context, "AxisColor", s.axisColor, 0, true);
  AnaStoreColor(context, "GridColor", s.gridColor, 0, true);

  {
    YXMLItem scratch(YString::FromStaticText("Prefiltering"));
    YXMLItem& item = AnaChild(context, "Prefiltering", scratch);
    const YStoreContext nested = context.NestedFor(&item);
    analyzer.prefiltering.Store(nested);
    if (analyzer.prefiltering.GetPointCount() == 0) analyzer.prefiltering.ClearToPoint(0.0, 0.0);
    // Depth sits in the same child as the envelope, so it has to use the nested context and not
    // the outer one.
    StoreDouble(nested, "Depth", s.depth, 1.0);
  }

  for (int32_t slot = 0; slot < YSpectrumAnalyzerSettings::kCurveCount; ++slot) {
    const auto i = static_cast<size_t>(slot);
    // The child is fetched with GetSubitem in both directions, not through AnaChild;
    // AnaRemoveIfEmpty at the end of the round takes out one that holds nothing.
    YXMLItem& item = root.GetSubitem(NumberedKey("AP", slot));
    const YStoreContext nested = context.NestedFor(&item);
    StoreFlag(nested, "Enabled", s.curveEnabled[i], false);
    analyzer.curveSettings[i].Store(nested);
    AnaRemoveIfEmpty(root, item);
  }
  // A load leaves at least one curve enabled. A tree that enables none, such as one without these
  // children, turns on slot 0.
  if (loading) {
    bool any = false;
    for (const bool enabled : s.curveEnabled) any = any || enabled;
    if (!any) s.curveEnabled[0] = true;
  }

  StoreFlag(context, "ComparisonEnable", s.showComparison, false);
  // The older key wins when present, and it must be read before the test below, which decides
  // whether the comparison is loaded at all.
  if (loading) {
    if (const YVariant* older = FindStoredValue(root, "ShowComparison")) s.showComparison = older->ToBool();
  }
  // With the comparison off, neither its curve nor its look is written or read, and a load leaves
  // the ones in the analyzer alone.
  if (s.showComparison) {
    YXMLItem scratch(YString::FromStaticText("Comparison"));
    const YStoreContext nested = context.NestedFor(&AnaChild(context, "Comparison", scratch));
    YSpectrumAnalyzer::StoreComparisonCurve(analyzer.comparisonCurve.data(), nested);
    analyzer.comparisonSettings.Store(nested);
  }

  {
    YXMLItem& item = root.GetSubitem(YString::FromStaticText("Sonogram"));
    const YStoreContext nested = context.NestedFor(&item);
    StoreFlag(nested, "Enabled", s.sonogramEnabled, false);
    AnaStoreFloat(nested, "Alpha", analyzer.sonogramAlphaFactor, 1.0f);
    AnaRemoveIfEmpty(root, item);
  }

  const YString colorsName = YString::FromStaticText("Colors");
  // The map is written only when it differs from the default, so a load that finds no child must
  // put the default back; otherwise the colours of the previous state would stay.
  if (!loading) {
    if (analyzer.levelColors != kDefaultLevelColors) {
      StoreLevelColors(analyzer.levelColors, context.NestedFor(&root.GetSubitem(colorsName)));
    }
  } else if (YXMLItem* item = root.FindSubitem(colorsName)) {
    StoreLevelColors(analyzer.levelColors, context.NestedFor(item));
  } else {
    analyzer.levelColors = kDefaultLevelColors;
  }
}
