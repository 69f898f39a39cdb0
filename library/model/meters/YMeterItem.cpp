/*
 * Moves analyser values and user settings into the records that bars and curves are drawn from.
 * UpdateDisplay pulls current levels into a level meter's bars, while a graph series takes its
 * values in Prepare and hands its look to the graph object in ApplyAppearance. Store serves both
 * directions: saving writes only what differs from the default, and loading reads a missing
 * attribute as the default, so the two halves must stay in step.
 */
#include "model/meters/YMeterItem.h"

#include <algorithm>
#include <cmath>

#include "core/settings/YXMLItem.h"
#include "model/parameters/YSetting.h"
#include "model/meters/YLevelHistory.h"
#include "model/meters/YMeters.h"

namespace {

YHashedName Key(const char* name) { return YHashedName(YString::FromStaticText(name)); }

// Null stands for a missing attribute, which the loading code turns into the default.
const YVariant* Stored(const YXMLItem& item, const char* key) {
  const YXMLAttribute* attribute = item.FindAttribute(Key(key));
  return attribute != nullptr ? &attribute->GetValue() : nullptr;
}

int32_t HexDigit(char16_t c) noexcept {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// 0xAARRGGBB as "RRGGBBAA".
YString ColorText(uint32_t color) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // Rotates alpha from the top byte to the bottom: 0x80112233 becomes 0x11223380 and is written as
  // "11223380", highest digit first.
  const uint32_t ordered = (color << 8) | (color >> 24);
  YString text;
  for (int32_t shift = 28; shift >= 0; shift -= 4) text.AppendChar(static_cast<char16_t>(kDigits[(ordered >> shift) & 15u]));
  return text;
}

// "RRGGBBAA" or "RRGGBB" (alpha 255) as 0xAARRGGBB; false for anything else.
bool ParseColor(const YString& text, uint32_t& color) noexcept {
  const int32_t n = text.Length();
  if (n != 6 && n != 8) return false;
  uint32_t value = 0;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t digit = HexDigit(text[i]);
    if (digit < 0) return false;
    value = (value << 4) | static_cast<uint32_t>(digit);
  }
  // Eight digits undo ColorText's rotation: "11223380" reads as 0x11223380 and gives 0x80112233.
  // The output is written only here, so a failed parse leaves it untouched.
  color = n == 6 ? (0xFF000000u | value) : ((value >> 8) | (value << 24));
  return true;
}

}  // namespace

// ---- YMeterItem ----

void YMeterItem::SetChannels(int32_t channels, double rate) {
  (void)rate;
  channelCount_ = channels;
}

void YMeterItem::Reset() {
  if (source_ != nullptr) source_->Reset();
}

void YMeterItem::AddContextMenu(std::vector<YMeterMenuEntry>& menu) const {
  if (source_ == nullptr || !source_->HasMaximumMenu()) return;
  YMeterMenuEntry entry;
  entry.text = YString("Maximum value");
  entry.helpText = YString("Displays maximum value instead of current temporary maximum");
  entry.icon = displayMaximum_ ? 93 : 92;
  entry.commandId = kMaximumValueCommand;
  menu.push_back(entry);
}

bool YMeterItem::HandleMenuCommand(int32_t id) {
  if (id != kMaximumValueCommand) return false;
  displayMaximum_ = !displayMaximum_;
  return true;
}

YString YMeterItem::FormatValue(double value, bool withUnit) const {
  return source_ != nullptr ? source_->FormatValue(value, withUnit) : YString();
}

void YMeterItem::Store(const YStoreContext& context) {
  // Runs for saving and loading alike, ahead of the item's own attribute; the source's settings
  // stay apart in their own child.
  if (source_ != nullptr && source_->HasSettings()) {
    YXMLItem& child = context.item->GetSubitem(YString("Source"));
    source_->StoreSettings(context.NestedFor(&child));
  }
  if (context.IsSaving()) {
    if (displayMaximum_ != defaultDisplayMaximum_) context.item->SetAttribute(Key("DisplayMaximum"), YVariant(displayMaximum_));
    return;
  }
  const YVariant* stored = Stored(*context.item, "DisplayMaximum");
  displayMaximum_ = stored != nullptr ? stored->ToBool() : defaultDisplayMaximum_;
}

// ---- YLevelMeter ----

void YLevelMeter::SetDynamicsKind(double low, double high) noexcept {
  dynamicsKind_ = true;
  rangeValues_ = {low, high};
}

void YLevelMeter::UpdateDisplay() {
  const YLevelHistory* source = GetSource();
  if (source == nullptr) return;
  // Both steps apply to levels and holds alike: the source's display scale first, then the virtual
  // MapValue, where a derived meter can remap the result.
  auto bar = [this, source](double x) { return MapValue(source->ToDisplay(x)); };
  // Only bar 0 is written in this mode; the other bars keep what they held.
  if (source->GetBarMode() == 1) {
    SetChannelBars(0, bar(source->GetLevel()), bar(source->GetHold()));
    return;
  }
  // The channel count is not limited when it is set, so it is capped here at the size of the bar
  // array.
  const int32_t channels = std::min(GetChannelCount(), static_cast<int32_t>(bars_.size()));
  for (int32_t i = 0; i < channels; ++i) {
    SetChannelBars(i, bar(source->GetChannelLevel(i)), bar(source->GetChannelHold(i)));
  }
}

void YLevelMeter::SetChannelBars(int32_t channel, double level, double hold) noexcept {
  if (channel < 0 || channel >= static_cast<int32_t>(bars_.size())) return;
  YBars& bars = bars_[static_cast<size_t>(channel)];
  if (dynamicsKind_) {
    // A bar hanging from the top; a full-scale value is drawn as over-range.
    if (level + 1e-10 >= 1.0) level = kOverRange;
    if (hold + 1e-10 >= 1.0) hold = kOverRange;
    // The bar spans from the level to the top: 0.7 gives 0.7 to 1.01, so a lower level makes a
    // longer bar.
    bars.levelBegin = level;
    bars.levelEnd = kOverRange;
  } else {
    bars.levelBegin = 0.0;
    bars.levelEnd = level;
  }
  bars.peakBegin = hold;
  // A sliver of height keeps the peak marker from being an empty span.
  bars.peakEnd = hold + 1e-5;
}

// ---- YMeterGraphSeries ----

void YMeterGraphSeries::Reset() {
  // Replaces the base behaviour: only the history is cleared, and the source's own Reset is not
  // called.
  if (GetSource() != nullptr) GetSource()->ClearHistory();
}

void YMeterGraphSeries::Prepare(int32_t width) {
  if (GetSource() == nullptr) return;
  // The length is set before copying, and the later sizes come from the copy itself, so the arrays
  // agree whatever length the source delivers.
  GetSource()->SetHistoryLength(width);
  CopyHistory();
  const int32_t n = historyCopy_.GetLength();
  curveValues_.SetLengthAndFit(n);
  // The write position holds the oldest value. A ring of 10 20 30 40 50 with position 2 becomes 30
  // 40 50 10 20; a position of 0 or outside the ring copies it straight through.
  const int32_t start = historyPosition_ > 0 && historyPosition_ < n ? historyPosition_ : 0;
  const float* from = historyCopy_.GetData();
  float* to = curveValues_.GetData();
  std::copy(from + start, from + n, to);
  std::copy(from, from + start, to + (n - start));
}

void YMeterGraphSeries::Store(const YStoreContext& context) {
  YMeterItem::Store(context);
  if (context.IsSaving()) {
    if (IsVisible() != IsVisibleByDefault()) context.item->SetAttribute(Key("Visible"), YVariant(IsVisible()));
    // The negated test also counts a NaN alpha as different from the default.
    if (!(std::fabs(alpha_ - defaultAlpha_) < 1e-10)) context.item->SetAttribute(Key("Alpha"), YVariant(alpha_));
    if (colorEditable_ && color_ != defaultColor_) context.item->SetAttribute(Key("Color"), YVariant(ColorText(color_)));
    return;
  }
  const YVariant* visible = Stored(*context.item, "Visible");
  // SetUserVisible leaves the default alone; SetVisible would overwrite it, and the next save
  // would then see no difference to write.
  SetUserVisible(visible != nullptr ? visible->ToBool() : IsVisibleByDefault());
  const YVariant* alpha = Stored(*context.item, "Alpha");
  alpha_ = alpha != nullptr ? static_cast<float>(alpha->ToDouble()) : defaultAlpha_;
  if (!std::isfinite(alpha_)) alpha_ = defaultAlpha_;
  // A fixed colour keeps its current value, even if the item holds a "Color" attribute.
  if (colorEditable_) {
    const YVariant* color = Stored(*context.item, "Color");
    uint32_t loaded = defaultColor_;
    if (color == nullptr || !ParseColor(color->ToString(), loaded)) loaded = defaultColor_;
    color_ = loaded;
  }
}

// Changes the series' settings only: the graph object follows at the next ApplyAppearance, and
// DisplayMaximum keeps its value.
void YMeterGraphSeries::RestoreDefaults() noexcept {
  SetUserVisible(IsVisibleByDefault());
  alpha_ = defaultAlpha_;
  color_ = defaultColor_;
}

uint32_t YMeterGraphSeries::NormaliseToStyle(uint32_t color, uint32_t styleColor) noexcept {
  auto brightest = [](uint32_t c) { return std::max({(c >> 16) & 255u, (c >> 8) & 255u, c & 255u}); };
  const uint32_t s = brightest(styleColor);
  const uint32_t c = brightest(color);
  // With a bright style of 255, the channels 32, 64, 128 become 63, 127, 255. With a style below
  // 128 they stay as they are, because the scale is then min(128, 128).
  const uint32_t scale = s >= 128 ? s : std::min(c, 128u);
  uint32_t result = color & 0xFF000000u;
  for (int32_t shift = 16; shift >= 0; shift -= 8) {
    const uint32_t channel = (color >> shift) & 255u;
    // No channel exceeds c, so the result never exceeds the scale and cannot spill into the
    // neighbouring channel. Black takes the scale directly, which avoids dividing by zero.
    result |= (c == 0 ? scale : channel * scale / c) << shift;
  }
  return result;
}

void YMeterGraphSeries::ApplyAppearance() {
  const YMeters* panel = GetOwner();
  // A disabled panel only hides the curve; the other fields keep their last values until a call
  // with the panel enabled.
  if (panel != nullptr && !panel->IsEnabled()) {
    curve_.shown = false;
    graph_.SetFlags(graph_.GetFlags() & ~YGraphObject::kVisible);
    return;
  }
  const YMeterView* style = panel != nullptr ? panel->GetStyleControl() : nullptr;
  curve_.color = style != nullptr ? NormaliseToStyle(color_, style->GetStyleColor(1)) : color_;
  curve_.shown = IsActive() && IsVisible();
  curve_.alpha = alpha_;
  curve_.fillAlpha = fillAlpha_;
  curve_.lineAlpha = lineAlpha_;
  curve_.lineWidth = lineWidth_;
  // Marker alpha follows from the size: size 0 gives alpha 0, and ComputePoints then collects no
  // markers.
  curve_.markerAlpha = markerSize_ > 0 ? 1.0f : 0.0f;
  curve_.markerSize = markerSize_;
  curve_.baseline = GetSource() != nullptr ? GetSource()->GetResetValue() : 0.0;
  // The graph object draws with what the curve record now holds.
  const uint8_t flags = graph_.GetFlags();
  // Only the visible bit changes; the zoom flags must survive, because UpdateTransform reads them.
  graph_.SetFlags(curve_.shown ? flags | YGraphObject::kVisible : flags & ~YGraphObject::kVisible);
  graph_.SetColor(curve_.color);
  graph_.SetAlphaFactor(curve_.alpha);
  graph_.SetFillAlpha(curve_.fillAlpha);
  graph_.SetLineAlpha(curve_.lineAlpha);
  graph_.SetLineWidth(curve_.lineWidth);
  graph_.SetMarkerAlpha(curve_.markerAlpha);
  graph_.SetMarkerSize(curve_.markerSize);
  graph_.SetCurveOptions(options_);
  graph_.SetBaseline(curve_.baseline);
}

void YMeterGraphSeries::CopyHistory() {
  if (GetSource() != nullptr) GetSource()->CopyHistory(historyCopy_, historyPosition_);
}
