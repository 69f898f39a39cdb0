// The display records of a meters panel: YMeterItem, their common base, linking one display to its
// panel and its analyser; YLevelMeter, a bar meter with its peak marker and readout; and
// YMeterGraphSeries, one curve of the panel's time graph with its appearance and the copy of the
// analyser's history it was last drawn from.
//
// Data only: the editor builds the controls and paints from these records. The panel that
// registered an item owns and deletes it; an item never owns its analyser. Each item stores its own
// settings in the child the panel gives it ("DisplayMaximum"; a curve "Visible", "Alpha", "Color").
// Threads: the GUI thread; values read from the analyser may be updated by the audio thread.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/text/YString.h"
#include "core/threads/YEventReceiver.h"
#include "dsp/memory/YAlignedArray.h"
#include "model/meters/YMeterGraphCurve.h"

class YLevelHistory;
class YMeters;
struct YStoreContext;

// One entry a meter contributes to its context menu; the editor makes the menu item from it.
struct YMeterMenuEntry {
  YString text;
  YString helpText;
  int32_t icon = 0;
  int32_t commandId = 0;
};

class YMeterItem : public YEventReceiver {
 public:
  // The command of the "Maximum value" entry.
  static constexpr int32_t kMaximumValueCommand = 1000;

  explicit YMeterItem(const YString& name, YLevelHistory* source = nullptr) : name_(name), source_(source) {}
  ~YMeterItem() override = default;

  virtual void SetChannels(int32_t channels, double rate);
  // The analyser's reset (the meter returns to its reset state).
  virtual void Reset();
  // The "Maximum value" entry when the analyser offers it.
  virtual void AddContextMenu(std::vector<YMeterMenuEntry>& menu) const;
  // kMaximumValueCommand toggles DisplayMaximum and answers true; any other id false.
  virtual bool HandleMenuCommand(int32_t id);
  // The analyser's readout text (empty without an analyser).
  [[nodiscard]] virtual YString FormatValue(double value, bool withUnit) const;
  // A "Source" child for an analyser with settings, then "DisplayMaximum" when it differs from its
  // default (loading: the stored value, else the default).
  virtual void Store(const YStoreContext& context);
  // Brings the display in line with the item's settings (the editor's controls follow it).
  virtual void ApplyAppearance() {}
  // From the panel's Update: the display takes the analyser's current values.
  virtual void UpdateDisplay() {}

  [[nodiscard]] YMeters* GetOwner() const noexcept { return owner_; }
  void SetOwner(YMeters* owner) noexcept { owner_ = owner; }
  [[nodiscard]] YLevelHistory* GetSource() const noexcept { return source_; }
  void SetSource(YLevelHistory* source) noexcept { source_ = source; }
  [[nodiscard]] const YString& GetName() const noexcept { return name_; }
  [[nodiscard]] int32_t GetChannelCount() const noexcept { return channelCount_; }

  [[nodiscard]] bool IsActive() const noexcept { return active_; }
  void SetActive(bool active) noexcept { active_ = active; }
  [[nodiscard]] bool IsVisible() const noexcept { return visible_; }
  [[nodiscard]] bool IsVisibleByDefault() const noexcept { return defaultVisible_; }
  // The flag and its default together: what the source decides is also what a load falls back to.
  void SetVisible(bool visible) noexcept { visible_ = defaultVisible_ = visible; }
  // The flag alone, as the user or a load sets it.
  void SetUserVisible(bool visible) noexcept { visible_ = visible; }
  [[nodiscard]] bool GetDisplayMaximum() const noexcept { return displayMaximum_; }
  void SetDisplayMaximum(bool display) noexcept { displayMaximum_ = display; }

  [[nodiscard]] const YString& GetTitle() const noexcept { return title_; }
  void SetTitle(const YString& title) { title_ = title; }
  [[nodiscard]] const YString& GetSecondText() const noexcept { return secondText_; }
  void SetSecondText(const YString& text) { secondText_ = text; }

 private:
  YMeters* owner_ = nullptr;
  YString name_;
  YLevelHistory* source_;
  int32_t channelCount_ = 2;
  bool active_ = true;
  bool visible_ = true;
  bool defaultVisible_ = true;
  bool displayMaximum_ = false;
  bool defaultDisplayMaximum_ = false;
  YString title_;
  YString secondText_;
};

// A bar meter: per displayed channel a level bar and a peak marker, in the plain kind (range values
// 0.5 and 8/9) or the dynamics kind (bars hanging from the top, over-range drawn at 1.01).
class YLevelMeter : public YMeterItem {
 public:
  static constexpr double kOverRange = 1.01;

  struct YBars {
    double levelBegin = 0.0;
    double levelEnd = 0.0;
    double peakBegin = 0.0;
    double peakEnd = 0.0;
  };

  using YMeterItem::YMeterItem;

  // Switches to the dynamics kind with its two range values.
  void SetDynamicsKind(double low, double high) noexcept;
  [[nodiscard]] bool IsDynamicsKind() const noexcept { return dynamicsKind_; }
  [[nodiscard]] double GetRangeValue(int32_t index) const noexcept { return rangeValues_[index & 1]; }

  // The bars from the analyser's current values: the total alone with bar mode 1, else each of the
  // item's channels (up to the panel limit).
  void UpdateDisplay() override;
  [[nodiscard]] virtual double MapValue(double value) const { return value; }
  void SetChannelBars(int32_t channel, double level, double hold) noexcept;
  [[nodiscard]] const YBars& GetBars(int32_t channel) const noexcept { return bars_[static_cast<size_t>(channel)]; }

 private:
  bool dynamicsKind_ = false;
  std::array<double, 2> rangeValues_{0.5, 8.0 / 9.0};
  std::array<YBars, 8> bars_{};
};

// One curve of the time graph.
class YMeterGraphSeries : public YMeterItem {
 public:
  // What the curve draws with, as ApplyAppearance leaves it.
  struct YCurveAppearance {
    bool shown = false;
    uint32_t color = 0;  // 0xAARRGGBB after the style's normalisation
    float alpha = 0.5f;
    float fillAlpha = 0.3f;
    float lineAlpha = 1.0f;
    int32_t lineWidth = 2;
    float markerAlpha = 0.0f;
    int32_t markerSize = 4;
    double baseline = 0.0;
  };

  // The graph curve draws the time-ordered copy Prepare leaves.
  explicit YMeterGraphSeries(const YString& name, YLevelHistory* source = nullptr) : YMeterItem(name, source) {
    graph_.SetValues(&curveValues_);
    graph_.SetName(name);
  }

  // The curve joins editor (a graph editor: AddGraphObject, Invalidate): the editor becomes its
  // owner and, while it shows nothing else, takes the curve's 0 ... 1 ranges; an own panel when the
  // curve asks for one; its transform follows the editor (ViewChanged), then the editor repaints.
  // A curve shown by an editor already is taken off it first.
  template <class Editor>
  void AttachToGraph(Editor& editor) {
    if (graph_.GetOwner() != nullptr) graph_.GetOwner()->DetachObject(graph_);
    graph_.SetValues(&curveValues_);
    using Ranges = typename Editor::RangeSource;
    editor.AddGraphObject(graph_, editor.GetObjects().empty() ? Ranges::Object : Ranges::Editor);
    graph_.UpdateTransform(editor);
    editor.Invalidate();
  }
  // The graph object that draws the curve.
  [[nodiscard]] YMeterGraphCurve& GetGraphCurve() noexcept { return graph_; }
  [[nodiscard]] const YMeterGraphCurve& GetGraphCurve() const noexcept { return graph_; }

  // The curve's values come from the analyser at painting time; nothing to do per update.
  void UpdateDisplay() override {}
  void Update() {}
  // "Visible", "Alpha" and (an editable colour only) "Color" as eight hexadecimal digits red, green,
  // blue, alpha; six digits load with alpha 255, and text that is no colour loads the default.
  void Store(const YStoreContext& context) override;
  // Visible, alpha and colour back to their defaults (a load without the curve's child).
  void RestoreDefaults() noexcept;
  // Hidden while the panel is disabled; else the curve takes the series' values, its colour scaled
  // to the style: with the style colour's brightest channel s and the series colour's c, every
  // channel becomes channel x k / c with k = s from 128 on, else min(c, 128) (black becomes grey k).
  void ApplyAppearance() override;
  [[nodiscard]] const YCurveAppearance& GetCurve() const noexcept { return curve_; }
  [[nodiscard]] static uint32_t NormaliseToStyle(uint32_t color, uint32_t styleColor) noexcept;

  // The analyser's history goes back to its reset value.
  void Reset() override;
  // The analyser's ring gets width values; then CopyHistory, and the curve's values become the copy
  // in time order (from the write position to the end, then the rest).
  void Prepare(int32_t width);
  [[nodiscard]] const YAlignedArray<float>& GetCurveValues() const noexcept { return curveValues_; }
  // The analyser's ring into the history copy, with its write position.
  void CopyHistory();

  [[nodiscard]] float GetFillAlpha() const noexcept { return fillAlpha_; }
  [[nodiscard]] float GetLineAlpha() const noexcept { return lineAlpha_; }
  // The pair of display values: fill and line alpha.
  void SetDisplayValues(float fillAlpha, float lineAlpha) noexcept {
    fillAlpha_ = fillAlpha;
    lineAlpha_ = lineAlpha;
  }
  [[nodiscard]] int32_t GetLineWidth() const noexcept { return lineWidth_; }
  void SetLineWidth(int32_t width) noexcept { lineWidth_ = width; }
  [[nodiscard]] int32_t GetMarkerSize() const noexcept { return markerSize_; }

  // The colour as the bitmaps hold it, 0xAARRGGBB.
  [[nodiscard]] uint32_t GetColor() const noexcept { return color_; }
  [[nodiscard]] uint32_t GetDefaultColor() const noexcept { return defaultColor_; }
  // Colour and default colour together (the store writes the colour only when the user changed it).
  void SetColor(uint32_t color) noexcept { color_ = defaultColor_ = color; }
  void SetUserColor(uint32_t color) noexcept { color_ = color; }
  [[nodiscard]] bool IsColorEditable() const noexcept { return colorEditable_; }
  void SetColorEditable(bool editable) noexcept { colorEditable_ = editable; }
  [[nodiscard]] float GetAlpha() const noexcept { return alpha_; }
  [[nodiscard]] float GetDefaultAlpha() const noexcept { return defaultAlpha_; }
  void SetAlpha(float alpha) noexcept { alpha_ = alpha; }

  // The curve's option value (bit 0: draw the second values as a second curve).
  [[nodiscard]] int32_t GetOptions() const noexcept { return options_; }
  void SetOptions(int32_t options) noexcept { options_ = options; }

  [[nodiscard]] const YAlignedArray<float>& GetHistoryCopy() const noexcept { return historyCopy_; }
  [[nodiscard]] int32_t GetHistoryPosition() const noexcept { return historyPosition_; }

 private:
  float fillAlpha_ = 0.5f;
  float lineAlpha_ = 1.0f;
  int32_t lineWidth_ = 1;
  int32_t markerSize_ = 0;
  uint32_t color_ = 0;
  uint32_t defaultColor_ = 0;
  bool colorEditable_ = true;
  float alpha_ = 0.5f;
  float defaultAlpha_ = 0.5f;
  int32_t options_ = 0;
  YCurveAppearance curve_;
  YAlignedArray<float> historyCopy_;
  int32_t historyPosition_ = 0;
  YAlignedArray<float> curveValues_;
  // Last: it points at curveValues_ and leaves its editor before the arrays go.
  YMeterGraphCurve graph_;
};
