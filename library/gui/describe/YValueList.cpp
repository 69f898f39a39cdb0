// The value list's entries and builders, the tick intervals and the axis value texts.
#include "gui/describe/YValueList.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/containers/YSortedBucket.h"
#include "core/system/YDecibels.h"
#include "core/text/YFormat.h"
#include "core/text/YValueText.h"

namespace {

// Enough for any int64 with a sign, a suffix of a few characters and the terminator.
constexpr size_t kLabelCapacity = 48;

// A short 8-bit label: the decimal integer v followed by suffix (zero-terminated, may be empty).
class YIntegerLabel {
 public:
  YIntegerLabel(int64_t v, const char* suffix) noexcept {
    char* end = std::to_chars(text_, text_ + 24, v).ptr;
    while (*suffix != '\0' && end < text_ + kLabelCapacity - 1) *end++ = *suffix++;
    *end = '\0';
  }
  const char* Get() const noexcept { return text_; }

 private:
  char text_[kLabelCapacity];
};

// The first of the divisors that divides x, or 0 when none does (only an odd x without the factors
// 3 and 5). 10 follows 5, so it is never the one chosen; it stays for the order of the rule.
int32_t FirstTickDivisor(int32_t x) noexcept {
  static constexpr int32_t kDivisors[] = {5, 10, 6, 8, 4, 9, 3, 2};
  for (int32_t d : kDivisors)
    if (x % d == 0) return d;
  return 0;
}

// Whether seconds are whole milliseconds within 1e-10.
bool IsWholeMilliseconds(double seconds) noexcept {
  const double ms = seconds * 1000.0;
  return std::fabs(ms - std::nearbyint(ms)) < 1e-10;
}

constexpr double kInt32Low = static_cast<double>(std::numeric_limits<int32_t>::min());
constexpr double kInt32High = static_cast<double>(std::numeric_limits<int32_t>::max());

bool InInt32Range(double v) noexcept { return v >= kInt32Low && v <= kInt32High; }

}  // namespace

// ---- tick intervals ----

YTickIntervals SplitTickInterval(int32_t n) noexcept {
  if (n == 0) n = 1;
  if (n < 10) return {1, 1, 1};
  switch (n) {
    case 10:
    case 12:
      return {2, 1, 1};
    case 20:
    case 25:
      return {5, 1, 1};
    case 50:
      return {10, 2, 1};
    case 60:
    case 100:
      return {20, 5, 1};
    case 180:
      return {60, 10, 2};
    default:
      break;
  }
  int32_t out[3];
  int32_t x = n;
  for (int32_t& interval : out) {
    const int32_t d = FirstTickDivisor(x);
    if (d != 0) x /= d;  // no divisor: this and every remaining interval stay x
    interval = x;
  }
  return {out[0], out[1], out[2]};
}

int8_t TickLevelOf(int64_t v, int32_t major, const YTickIntervals& intervals) noexcept {
  // In 64 bits: the smallest int32 divided by -1 would overflow.
  if (v % (major == 0 ? int64_t{1} : int64_t{major}) == 0) return 0;
  if (v % int64_t{intervals.Level1 == 0 ? 1 : intervals.Level1} == 0) return 1;
  if (v % int64_t{intervals.Level2 == 0 ? 1 : intervals.Level2} == 0) return 2;
  return 3;
}

// ---- the list ----

YValueList::YValueList(double a, double b, int32_t major, const YString& unit) { BuildLinearScale(a, b, major, unit); }

YValueList::YValueList(YValueList&& other) {
  YScopedLock hold(other.lock_);
  items_ = std::move(other.items_);
  other.items_.clear();
}

YValueList::~YValueList() = default;

void YValueList::AddItem(YCaptionRef caption, double position, int8_t tickLevel) {
  auto item = std::make_unique<YValueListItem>();
  item->Caption = std::move(caption);
  item->Position = position;
  item->TickLevel = tickLevel;
  YScopedLock hold(lock_);
  items_.push_back(std::move(item));
}

int32_t YValueList::InsertSorted(YCaptionRef caption, double position, int8_t tickLevel) {
  // Within the tolerance two positions are one place on the scale.
  constexpr double kTolerance = 1e-10;
  auto item = std::make_unique<YValueListItem>();
  item->Caption = std::move(caption);
  item->Position = position;
  item->TickLevel = tickLevel;
  YScopedLock hold(lock_);
  const int32_t index = ysortedbucket::SortedInsertIndex(Count(), [&](int32_t i) {
    const double existing = items_[static_cast<size_t>(i)]->Position;
    if (std::fabs(existing - position) <= kTolerance) return 0;
    return existing < position - kTolerance ? 1 : -1;
  });
  items_.insert(items_.begin() + index, std::move(item));
  return index;
}

void YValueList::Clear() {
  YScopedLock hold(lock_);
  items_.clear();
}

void YValueList::AddUnlocked(const char* text, double position, int8_t tickLevel) {
  auto item = std::make_unique<YValueListItem>();
  item->Caption = YSharedCaption::FromText(text, kCaptionAlignment);
  item->Position = position;
  item->TickLevel = tickLevel;
  items_.push_back(std::move(item));
}

// ---- builders that refill ----

void YValueList::BuildIntegerEntries(int32_t min, int32_t max, int32_t major, const char* suffix, bool stepScale) {
  YScopedLock hold(lock_);
  items_.clear();
  if (max < min) return;
  const YTickIntervals intervals = SplitTickInterval(major);
  const double span = static_cast<double>(max) - static_cast<double>(min);
  // In 64 bits, so that a range ending at the largest int32 ends too.
  for (int64_t v = min; stepScale ? v < max : v <= max; v += intervals.Step) {
    AddUnlocked(YIntegerLabel(v, suffix).Get(), static_cast<double>(v - min) / span, TickLevelOf(v, major, intervals));
  }
  if (stepScale) AddUnlocked("", 1.0, 0);
}

void YValueList::BuildPercentScale(int32_t min, int32_t max, int32_t major) {
  BuildIntegerEntries(min, max, major, "%", false);
}

void YValueList::BuildIntegerScale(int32_t min, int32_t max, int32_t major) {
  BuildIntegerEntries(min, max, major, "", false);
}

void YValueList::BuildStepScale(int32_t min, int32_t max, int32_t major) {
  BuildIntegerEntries(min, max, major, "", true);
}

void YValueList::BuildLinearScale(double a, double b, int32_t major, const YString& unit) {
  YScopedLock hold(lock_);
  items_.clear();
  if (!(a < b - 1e-10) || !std::isfinite(a) || !std::isfinite(b)) return;
  const double startValue = std::nearbyint(a), endValue = std::nearbyint(b);
  if (!InInt32Range(startValue) || !InInt32Range(endValue)) return;
  const YTickIntervals intervals = SplitTickInterval(major);
  int64_t start = static_cast<int64_t>(startValue);
  const int64_t end = static_cast<int64_t>(endValue);
  if (start < 0 && end >= 0) start -= start % (major == 0 ? int64_t{1} : int64_t{major});
  for (int64_t v = start; v <= end; v += intervals.Step) {
    const double position = (static_cast<double>(v) - a) / (b - a);
    if (unit.IsEmpty()) {
      AddUnlocked(YIntegerLabel(v, "").Get(), position, TickLevelOf(v, major, intervals));
      continue;
    }
    // The unit may hold any character: the caption gets the whole text, not an 8-bit copy.
    YString text(YIntegerLabel(v, " ").Get());
    text.Append(unit);
    auto item = std::make_unique<YValueListItem>();
    item->Caption = YCaptionRef(text, kCaptionAlignment);
    item->Position = position;
    item->TickLevel = TickLevelOf(v, major, intervals);
    items_.push_back(std::move(item));
  }
}

void YValueList::BuildTimeScale(double start, double end, double step, double endOverride) {
  YScopedLock hold(lock_);
  items_.clear();
  if (!(end > start) || !std::isfinite(start) || !std::isfinite(end) || !std::isfinite(step) || !(step > 0.0)) return;
  if (!InInt32Range(start * 1000.0) || !InInt32Range(end * 1000.0)) return;
  if (IsWholeMilliseconds(start) && IsWholeMilliseconds(end) && IsWholeMilliseconds(step)) {
    const double firstMs = std::nearbyint(start * 1000.0);
    const double endMs = (endOverride == kNoEndOverride ? end : endOverride) * 1000.0;
    const double stepMs = std::nearbyint(step * 1000.0);
    if (!InInt32Range(endMs) || !InInt32Range(stepMs)) return;
    const int32_t major = static_cast<int32_t>(stepMs);
    const YTickIntervals intervals = SplitTickInterval(major);
    const YTimeLabelUnit unit = std::nearbyint(end * 1000.0) < 10001.0 ? YTimeLabelUnit::MillisecondsAllowed
                                                                        : YTimeLabelUnit::SecondsOnly;
    const int64_t last = static_cast<int64_t>(std::nearbyint(endMs));
    for (int64_t t = static_cast<int64_t>(firstMs); t <= last; t += intervals.Step) {
      auto item = std::make_unique<YValueListItem>();
      item->Caption = YCaptionRef(FormatTimeLabel(static_cast<int32_t>(t), unit), kCaptionAlignment);
      item->Position = (static_cast<double>(t) - firstMs) / (endMs - firstMs);
      item->TickLevel = TickLevelOf(t, major, intervals);
      items_.push_back(std::move(item));
    }
    return;
  }
  // Each value from the start rather than by adding steps up, so that a step too small to move a
  // large start by itself still reaches the end.
  for (int64_t i = 0;; ++i) {
    const double x = start + static_cast<double>(i) * step;
    if (!(x <= end)) break;
    auto item = std::make_unique<YValueListItem>();
    item->Caption = YCaptionRef(FormatTimeLabel(static_cast<int32_t>(std::nearbyint(x * 1000.0)),
                                                YTimeLabelUnit::MillisecondsAllowed),
                                kCaptionAlignment);
    item->Position = (x - start) / (end - start);
    item->TickLevel = 0;
    items_.push_back(std::move(item));
  }
}

// ---- filled lists ----

YValueList YValueList::BuildMeterDecibelScale(int32_t max) {
  YValueList list;
  list.AddUnlocked("silence", 0.0, 0);
  for (int64_t d = -120; d <= max; ++d) {
    const int64_t rest = std::llabs(d) % 6;
    list.AddUnlocked(YIntegerLabel(d, " dB").Get(), std::pow(10.0, static_cast<double>(d - max) / 40.0),
                     static_cast<int8_t>(rest == 0 ? 0 : rest == 3 ? 1 : 2));
  }
  return list;
}

YValueList YValueList::BuildDecibelScale(int32_t max) {
  YValueList list;
  list.AddUnlocked("silence", 0.0, 0);
  for (int64_t d = -90; d <= max; ++d) {
    const int64_t level = std::min<int64_t>(std::llabs(int64_t{max} - d) / 24, 100);
    list.AddUnlocked(YIntegerLabel(d, " dB").Get(), YDecibels::ToGainByPower(static_cast<double>(d - max)),
                     static_cast<int8_t>(level));
  }
  return list;
}

YValueList YValueList::BuildFrequencyScale(int32_t min, int32_t max) {
  YValueList list;
  const double lnMin = std::log(static_cast<double>(min));
  const double lnSpan = std::log(static_cast<double>(max)) - lnMin;
  const auto add = [&](double f, int8_t level, const char* label) {
    const double rounded = std::nearbyint(f);
    if (rounded >= min && rounded <= max) list.AddUnlocked(label, (std::log(f) - lnMin) / lnSpan, level);
  };
  // The decades 1, 10, 100 and 1000 Hz in halves of their base (1, 1.5, 2, ... 9.5 times it).
  for (int32_t decade = 1; decade <= 1000; decade *= 10) {
    for (int32_t halves = 2; halves <= 19; ++halves) {
      const double f = decade * (halves / 2.0);
      const int32_t whole = halves / 2;
      const int8_t level = halves % 2 != 0 ? 2 : (whole == 1 || whole == 2 || whole == 5) ? 0 : 1;
      char label[16];
      // Below 1000 the frequency, from 1000 the thousands with "k"; only the 1 Hz decade below
      // 1000 has half values, and every thousands value is whole or half.
      const int64_t shownHalves = decade == 1000 ? halves : int64_t{decade} * halves;
      char* end = std::to_chars(label, label + 8, shownHalves / 2).ptr;
      if (shownHalves % 2 != 0) {
        *end++ = '.';
        *end++ = '5';
      }
      if (decade == 1000) *end++ = 'k';
      *end = '\0';
      add(f, level, label);
    }
  }
  add(10000.0, 0, "10k");
  add(12000.0, 2, "12k");
  add(15000.0, 2, "15k");
  add(18000.0, 2, "18k");
  add(20000.0, 0, "20k");
  return list;
}

YValueList YValueList::BuildBeatScale() {
  YValueList list;
  for (int32_t beat = 1; beat <= 4; ++beat) {
    const double first = (beat - 1) / 4.0;
    const char number = static_cast<char>('0' + beat);
    const char label[2] = {number, '\0'};
    list.AddUnlocked(label, first, 0);
    for (int32_t sixteenth = 2; sixteenth <= 4; ++sixteenth) {
      const char sub[4] = {number, '.', static_cast<char>('0' + sixteenth), '\0'};
      list.AddUnlocked(sub, first + (sixteenth - 1) / 16.0, 1);
    }
  }
  list.AddUnlocked("", 1.0, 0);
  return list;
}

// ---- axis value texts ----

YString FormatPercentValue(double value) { return FormatPercent(value); }

YString FormatDecibelValue(double value) {
  YFormat format("{0+.2} dB");
  format.AddDouble(value);
  return format.GetResult();
}
