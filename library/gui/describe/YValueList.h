// YValueList: the labelled scale of a control or display: entries at positions from 0 (the scale's
// start) to 1 (its end), each with a caption and a tick level (0 the most important, then ever finer).
// Graph editors, meters, analyzers and the equalizer editor fill one with a builder and draw their axis
// from LayoutLabels, which decides for a length in pixels and a zoom which captions fit without
// overlapping, where they go, and which entries get only a tick mark.
//
//   YValueList scale = YValueList::BuildFrequencyScale(20, 20000);   // "20", "25", ... "20k"
//   YScaleLabels placed;
//   YScaleLabelOptions options{4, true};
//   scale.LayoutLabels(drawer, {0, 0, 799, 15}, YScaleAxis::Horizontal, placed, options, 0.0, 1.0, -1);
//   for (const YScaleLabel& label : placed.Labels) ...   // caption, pixel position, rectangle
//
// YMeterScale stands for the nine fixed scales of the level meters wherever a list is laid out.
// Value-to-text functions of graph axes (FormatPercentValue, FormatDecibelValue) come with them.
//
// Threads: each list has its own lock, which every builder and LayoutLabels hold for their whole run,
// so a layout never sees a half-built list; the static builders fill their list before any other
// thread can reach it. Captions are measured (LayoutLabels) on the GUI thread. A YMeterScale has no
// lock of its own: it is built and used on the GUI thread that paints the meters.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/image/YRect.h"
#include "core/text/YString.h"
#include "core/threads/YLock.h"
#include "gui/controls/captions/YCaptionRef.h"

class YDrawer;

// A placed label: a copy of an entry's first fields, sharing its caption.
struct YScaleLabel {
  YCaptionRef Caption;
  // Written by the last layout: the coordinate along the axis (inside the area's coordinates).
  double PixelPosition = 0.0;
  // The place on the scale: 0 the start, 1 the end (may lie outside 0 ... 1).
  double Position = 0.0;
  // Written by the last layout: the position mapped through the zoom.
  double ZoomedPosition = 0.0;
  // Written by the last layout: the caption's length along the axis in pixels (0 without captions).
  int32_t Extent = 0;
  // Written by the last layout when the entry got a label; (0, 0, -1, -1) when new.
  YRect Rectangle;
};

// One scale entry: a label record and its tick level (0 major, 1, 2, 3 ever finer; builders may give
// larger values).
struct YValueListItem : YScaleLabel {
  int8_t TickLevel = 0;
};

// An entry that gets a tick mark and no label.
struct YScaleTick {
  double PixelPosition = 0.0;
  double Position = 0.0;
};

// What a layout gives its caller, who keeps it from call to call and empties it between uses (a
// layout appends to it). Labels come in axis order from the scale's start: on a vertical axis the
// first one is the bottom-most.
struct YScaleLabels {
  std::vector<YScaleLabel> Labels;
  std::vector<YScaleTick> Ticks;

  void Clear() noexcept {
    Labels.clear();
    Ticks.clear();
  }
};

struct YScaleLabelOptions {
  // Pixels that must stay free between two labels.
  int32_t Gap = 0;
  // Without captions every extent is 0 and nothing is measured.
  bool ShowCaptions = true;
};

enum class YScaleAxis : int32_t { Vertical = 0, Horizontal = 1 };

// The intervals below a major tick interval n (see SplitTickInterval).
struct YTickIntervals {
  int32_t Level1 = 1;
  int32_t Level2 = 1;
  int32_t Step = 1;
};

// The level-1 interval, the level-2 interval and the step of the entries below a major interval n:
// below 10 (1, 1, 1); 10 and 12 (2, 1, 1); 20 and 25 (5, 1, 1); 50 (10, 2, 1); 60 and 100 (20, 5, 1);
// 180 (60, 10, 2); any other n divided down by the first of 5, 10, 6, 8, 4, 9, 3, 2 that divides it
// at each step (500 gives (100, 20, 4)), an odd value that none divides standing for every remaining
// interval (11 gives (11, 11, 11)). An interval of 0 counts as 1.
[[nodiscard]] YTickIntervals SplitTickInterval(int32_t n) noexcept;

// The tick level of integer value v on a scale with major interval major: 0 on a multiple of major,
// else 1 on a multiple of intervals.Level1, else 2 on one of intervals.Level2, else 3 (negative values
// alike). A major interval of 0 counts as 1.
[[nodiscard]] int8_t TickLevelOf(int64_t v, int32_t major, const YTickIntervals& intervals) noexcept;

class YValueList {
 public:
  // Builders mark a time scale without an end override with this value.
  static constexpr double kNoEndOverride = 1.7e308;
  // The alignment of the captions the builders make: vertically centred, one line.
  static constexpr uint8_t kCaptionAlignment = kTextAlignVCenter | kTextAlignSingleLine;

  YValueList() noexcept = default;
  // A list filled by BuildLinearScale(a, b, major, unit).
  YValueList(double a, double b, int32_t major, const YString& unit);
  // Takes other's entries (under other's lock); other is left empty. For the static builders.
  YValueList(YValueList&& other);
  YValueList(const YValueList&) = delete;
  YValueList& operator=(const YValueList&) = delete;
  YValueList& operator=(YValueList&&) = delete;
  virtual ~YValueList();

  // Decides which entries get a label and which a tick for an axis over area, and appends them to
  // result (see the steps in YValueListLayout.cpp). zoomStart and zoomEnd give the visible part of
  // the 0 ... 1 scale; captionColor, unless -1, becomes the colour index of every caption measured
  // (a shared caption is copied first). Entries whose pixel position is not a finite number inside
  // the int32 range are neither labelled nor ticked. Returns false at once, the result untouched, for
  // an empty list and for a zoomed span below 1e-10; otherwise true when the visible span is at least
  // 0.2 or at least four candidate labels lay in view.
  virtual bool LayoutLabels(YDrawer& drawer, const YRect& area, YScaleAxis axis, YScaleLabels& result,
                            const YScaleLabelOptions& options, double zoomStart, double zoomEnd, int32_t captionColor);

  [[nodiscard]] int32_t Count() const noexcept { return static_cast<int32_t>(items_.size()); }
  // The entry at i (0 ... Count() - 1); read on the thread that fills and lays the list out.
  [[nodiscard]] const YValueListItem& operator[](int32_t i) const noexcept { return *items_[static_cast<size_t>(i)]; }
  // Appends an entry; an owner's own scale is built with these, in ascending position.
  void AddItem(YCaptionRef caption, double position, int8_t tickLevel);
  // Puts an entry in at its place in ascending position and returns its index; the entries must be
  // in that order. Positions within 1e-10 of each other count as equal, and the place is
  // ysortedbucket::SortedInsertIndex's: before an equal entry, except that a position not below the
  // last of 8 or more entries is appended.
  int32_t InsertSorted(YCaptionRef caption, double position, int8_t tickLevel);
  void Clear();

  // ---- builders: each replaces the entries, with (l1, l2, step) = SplitTickInterval(major) ----
  // v = min, min + step, ... up to max: "v%" at (v - min) / (max - min), levels by major, l1, l2.
  // max below min gives no entries; equal bounds one entry whose position is not a number.
  void BuildPercentScale(int32_t min, int32_t max, int32_t major);
  // The same with the plain number "v".
  void BuildIntegerScale(int32_t min, int32_t max, int32_t major);
  // v = min, min + step, ... below max as the integer scale, then an entry without caption at 1,
  // level 0.
  void BuildStepScale(int32_t min, int32_t max, int32_t major);
  // Only when a < b - 1e-10 (both finite): v from round(a) to round(b) (ties to even) in steps,
  // "v unit" ("v" without unit) at (v - a) / (b - a), levels by major, l1, l2. A start below 0 with
  // an end at or above 0 moves toward zero to a multiple of major, so that 0 is one of the values.
  void BuildLinearScale(double a, double b, int32_t major, const YString& unit);
  // From start to end seconds (nothing unless end > start). When start, end and step are whole
  // milliseconds (within 1e-10): t from the start in steps of SplitTickInterval(step in ms).Step up
  // to the end override (kNoEndOverride: the end), labelled FormatTimeLabel with the millisecond form
  // while the end is below 10001 ms, levels with the step in ms as major. Otherwise steps of the step
  // from start to end, the millisecond form allowed, level 0. A step of 0 or below, a bound or step
  // that is not finite, and times beyond the int32 range of milliseconds give no entries.
  void BuildTimeScale(double start, double end, double step, double endOverride = kNoEndOverride);

  // ---- filled lists ----
  // "silence" at 0 (level 0), then "d dB" for every whole d from -120 up to max at
  // 10^((d - max) / 40) (the square root of the linear level), level 0 where |d| % 6 is 0, 1 where
  // it is 3, else 2.
  static YValueList BuildMeterDecibelScale(int32_t max);
  // "silence" at 0 (level 0), then "d dB" for every whole d from -90 up to max at 10^((d - max) / 20),
  // level min(|max - d| / 24, 100).
  static YValueList BuildDecibelScale(int32_t max);
  // The entries of the 77-row frequency table (1 Hz to 9.5 kHz in halves of each decade, then 10k,
  // 12k, 15k, 18k, 20k) whose rounded frequency lies in min ... max, at (ln f - ln min) /
  // (ln max - ln min). Needs 0 < min < max; otherwise the positions are not finite numbers.
  static YValueList BuildFrequencyScale(int32_t min, int32_t max);
  // One bar of four beats in sixteenths: "1" to "4" (level 0), "b.2" to "b.4" (level 1), and an
  // entry without caption at 1 (level 0).
  static YValueList BuildBeatScale();

 private:
  // A label LayoutLabels has placed: its pixel and the pixels its caption covers along the axis.
  struct PlacedRange {
    double pixel;
    int64_t start;
    int64_t end;
  };
  // One run of LayoutLabels, its steps named (YValueListLayout.cpp).
  class LabelLayout;
  void AddUnlocked(const char* text, double position, int8_t tickLevel);
  void BuildIntegerEntries(int32_t min, int32_t max, int32_t major, const char* suffix, bool stepScale);

  YLock lock_;
  std::vector<std::unique_ptr<YValueListItem>> items_;
  std::vector<PlacedRange> placed_;  // LayoutLabels' work list, kept for the next layout
};

// The nine fixed scales of the level meters, chosen by type; each list is built the first time its
// type is laid out and kept until the scale is destroyed. Its own entries stay empty.
//
//   1 percent 0 ... 100, 2 percent -100 ... 100 (major 20); 3 meter decibels to 0 dB;
//   4 -48 ... 48 dB (major 6), 5 -80 ... 0 dB (10), 6 -40 ... 0 dB (10);
//   7 -18 ... 9 LU (3), 8 -36 ... 18 LU (6), 9 -54 ... 27 LU (9).
class YMeterScale final : public YValueList {
 public:
  static constexpr int32_t kTypeCount = 9;

  // 0: no scale.
  void SetType(int32_t type) noexcept { type_ = type; }
  [[nodiscard]] int32_t GetType() const noexcept { return type_; }
  // The type's list laid out; type 0 and types outside 1 ... 9 give false, the result untouched.
  bool LayoutLabels(YDrawer& drawer, const YRect& area, YScaleAxis axis, YScaleLabels& result,
                    const YScaleLabelOptions& options, double zoomStart, double zoomEnd, int32_t captionColor) override;
  // The type's list, built now when it was not yet; null for type 0 and types outside 1 ... 9.
  YValueList* GetList(int32_t type);

 private:
  int32_t type_ = 0;
  std::array<std::unique_ptr<YValueList>, kTypeCount> lists_;
};

// The value-to-text functions of graph axes.
using YValueTextFunction = YString (*)(double value);
// The percentage text of a fraction (FormatPercent: "50.0%").
[[nodiscard]] YString FormatPercentValue(double value);
// Two decimals, a plus sign before values above 1e-10, then " dB": "+1.50 dB", "0.00 dB", "-6.00 dB".
[[nodiscard]] YString FormatDecibelValue(double value);
