// A MultiParameter's value as text and back: the off rules, the steps and the ten value modes
// (percent, signed percent, the first target's text, the bank names, numbers and interpolations,
// the expression template), the bisection that inverts a link, and the choice controls and input
// panels the editor builds from those texts.
#include <algorithm>
#include <cmath>

#include "core/text/YFormat.h"
#include "core/text/YNumberText.h"
#include "core/text/YTextSimilarity.h"
#include "core/text/YValueText.h"
#include "core/threads/YLock.h"
#include "model/base/YAudioPluginBase.h"
#include "model/envelope/YEnvelopeSegmentTable.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/multiparameters/YMultiParameterDetail.h"
#include "model/multiparameters/YMultiParameterEditorFactory.h"
#include "model/multiparameters/YParameterLink.h"
#include "model/multiparameters/YValueModeExpression.h"

using ymultiparameter_detail::kTolerance;

namespace {

constexpr uint8_t kChoiceAlignment = 24;

// The numbers are compared with valueMode as stored, and the code also tests ranges such as
// kByFirstParameter ... kByBankNumberAndName. A new mode must keep those ranges contiguous.
enum ValueMode : int32_t {
  kPercents = 0,
  kPercentsSigned = 1,
  kByFirstParameter = 2,
  kByBankName = 3,
  kByBankNamesWithPercents = 4,
  kByBankNameInterpolated = 5,
  kByBankNameInterpolatedLog = 6,
  kByBankNumber = 7,
  kByBankNumberAndName = 8,
  kExpression = 9,
};

// Takes a busy flag from 0 to 1, and gives it back on every way out (exceptions included).
class BusyFlag {
 public:
  // The flag can be found taken by another thread, or by this same thread further up when a link's
  // target leads back to the same MultiParameter. Neither case waits here; the caller asks Taken()
  // and gives a substitute answer.
  explicit BusyFlag(std::atomic<int32_t>& flag) noexcept : flag_(flag) {
    int32_t idle = 0;
    taken_ = flag_.compare_exchange_strong(idle, 1, std::memory_order_acq_rel);
  }
  BusyFlag(const BusyFlag&) = delete;
  BusyFlag& operator=(const BusyFlag&) = delete;
  ~BusyFlag() {
    // An object that was refused must not clear the flag, which still belongs to the holder.
    if (!taken_) return;
    int32_t busy = 1;
    flag_.compare_exchange_strong(busy, 0, std::memory_order_acq_rel);
  }
  bool Taken() const noexcept { return taken_; }

 private:
  std::atomic<int32_t>& flag_;
  bool taken_ = false;
};

// ComponentLock for a text path. The outermost text on a thread waits for it; a text asked while
// this thread already holds another component's lock for a text (a link whose target is another
// MultiParameter's Value) only tries, so two such texts on two threads can never wait on each other.
class TextLock {
 public:
  explicit TextLock(YLock& lock) noexcept : lock_(lock) {
    held_ = lock_.Lock(depth_ == 0);
    // Counted when the lock was really taken, so the destructor's decrement matches and a failed
    // try leaves the depth as it was.
    if (held_) ++depth_;
  }
  TextLock(const TextLock&) = delete;
  TextLock& operator=(const TextLock&) = delete;
  ~TextLock() {
    if (!held_) return;
    --depth_;
    lock_.Unlock();
  }
  bool Held() const noexcept { return held_; }

 private:
  // One count per thread over all component locks, not one per lock: it tells whether this thread
  // is already inside some other text.
  static thread_local int32_t depth_;
  YLock& lock_;
  bool held_ = false;
};

thread_local int32_t TextLock::depth_ = 0;

// The bisection for a monotonic g: comparing with (w <= g(lo)) lets one loop serve rising and
// falling functions alike. Each round halves [lo, hi], so 1e-10 takes some 34 rounds.
template <class G>
double Bisect(G&& g, double w, double lo, double hi, double valueTolerance, double positionTolerance) {
  // Expects w between g(lo) and g(hi). glo is kept equal to g(lo) throughout, so each round costs
  // one call of g.
  double glo = g(lo);
  while (std::fabs(glo - w) > valueTolerance && lo < hi - positionTolerance) {
    const double mid = (lo + hi) * 0.5;
    const double gmid = g(mid);
    // For g(p) = p and w = 0.3, the first mid 0.5 gives true != false and hi becomes 0.5; the next
    // mid 0.25 gives false != false and lo becomes 0.25. For a falling g both comparisons flip,
    // and the same half is kept.
    if ((w < gmid) != (w <= glo)) {
      hi = mid;
    } else {
      lo = mid;
      glo = gmid;
    }
  }
  return lo;
}

// Looks at the first character alone: "+3 dB" qualifies, ".5" does not. The interpolated bank
// names use it to choose between a computed number and the nearest name.
bool StartsNumber(const YString& text) noexcept {
  if (text.IsEmpty()) return false;
  const char16_t c = text.At(0);
  return (c >= u'0' && c <= u'9') || c == u'-' || c == u'+';
}

// The unit of a bank name: what follows its number ("250 Hz" gives " Hz").
YString UnitOf(const YString& name) {
  for (int32_t i = 0; i < name.Length(); ++i) {
    const char16_t c = name.At(i);
    if (!((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.')) return name.Substring(i, name.Length() - i);
  }
  return YString();
}

YString InterpolatedNumberText(double o) {
  // Decimals thin out as the number grows: 1234.6 is shown as 1235, 123.45 is given one decimal
  // and 12.345 two.
  if (std::fabs(o) >= 1000.0) return IntegerToString(static_cast<int64_t>(std::nearbyint(o)));
  return DoubleToString(o, std::fabs(o) >= 100.0 ? 1 : 2);
}

bool EqualsNoCase(const YString& a, const char* b) {
  const YString other(b);
  // The length test turns the range comparison into one of the whole text, so "m" does not match
  // "ms".
  return a.Length() == other.Length() && a.CompareRangeNoCase(0, other, 0, other.Length()) == 0;
}

}  // namespace

double FindShapePosition(double w, double lo, double hi, const YEnvelopeSegmentTable& table, double valueTolerance,
                         double positionTolerance) noexcept {
  // The table must rise or fall throughout lo ... hi for the bisection to find w.
  return Bisect([&table](double p) { return table.ValueAtNoCursor(p); }, w, lo, hi, valueTolerance, positionTolerance);
}

// ---- small answers ----

bool YMultiParameter::IsSteppedContinuous() const noexcept {
  // Both the MultiParameter's own option and the plug-in's must be on; without an owner plug-in
  // the steps hold.
  const YAudioPluginBase* plugin = GetOwner();
  return editor.allowSteppedContinous && plugin != nullptr && plugin->GetMultiParametersContinuous();
}

int32_t YMultiParameter::GetStepCount() const noexcept { return stepCount_.GetSetting()->GetValue(); }

bool YMultiParameter::ShowsAsContinuous() const noexcept {
  if (mode == YMultiParameterMode::Switch || mode == YMultiParameterMode::Trigger) return false;
  return !(mode == YMultiParameterMode::Banks && IsChoiceEditorMode(editor.editorMode));
}

void YMultiParameter::JumpTransitionWithoutSwitchTime(double x) {
  // A Trigger keeps its transition even without switch time: it is what sends the one-block pulse
  // and brings the value back to 0.
  if (mode == YMultiParameterMode::Trigger || switchTime_.GetSetting()->GetValue() > kTolerance) return;
  YAudioPluginBase* plugin = GetOwner();
  // The audio thread moves the transition under the plug-in lock.
  YScopedLock hold = YScopedLock::AcquireOptional(plugin != nullptr ? &plugin->GetPluginLock() : nullptr);
  // Written and announced while hold is still in scope, so the audio thread does not meet a
  // half-made jump.
  rampPosition = x;
  NoteBlockStateChanged();
}

YString YMultiParameter::BankName(int32_t k) const {
  // The bankCount_ test also keeps the modulo below from dividing by zero.
  if (k < 0 || bankCount_ < 1) return YString();
  // Wrapping lets callers ask for the bank after the last: with 4 banks, index 4 names bank 0, as
  // the end of a cyclic range needs. The name list may be shorter than the bank count, and such a
  // bank has an empty name.
  const int32_t index = k % bankCount_;
  return index < bankNames_.Count() ? bankNames_[index] : YString();
}

// ---- value to text ----

YString YMultiParameter::GetValueText(double x) {
  // The three off rules look at the position as asked, before any snapping to steps, and need
  // neither the flag nor the lock.
  if (minIsOff && x <= kTolerance) return YString("Off");
  if (maxIsOff && x + kTolerance >= 1.0) return YString("Off");
  if (originIsOff && std::fabs(origin - x) < kTolerance) return YString("Off");
  // Taken before the lock, so a text that meets a running one returns a plain percent at once
  // instead of waiting. This also ends the recursion when first links lead in a circle back to
  // this MultiParameter.
  BusyFlag busy(valueTextBusy);
  if (!busy.Taken()) return FormatPercent(x);
  const TextLock hold(GetComponentLock());
  if (!hold.Held()) return FormatPercent(x);
  return ValueTextOf(x);
}

YString YMultiParameter::ValueTextOf(double x) {
  bool quantized = false;
  const int32_t n = GetStepCount();
  if (!IsSteppedContinuous() && n >= 2) {
    // Snaps from 2 steps up, while GetValueCount reports steps from 3 up. With n = 2, 0.4 reads as
    // 0 and 0.6 as 1.
    x = std::nearbyint(x * (n - 1)) / (n - 1);
    quantized = true;
  }

  int32_t row = valueMode;
  if (mode != YMultiParameterMode::Banks) {
    // Without banks the bank modes have nothing to name and fall back to percent, as do numbers
    // outside the enum.
    if (row != kExpression && row != kByFirstParameter && row != kPercentsSigned) row = kPercents;
  } else if (row < kPercentsSigned || row > kExpression) {
    row = kPercents;
  }

  // The position in banks, counted from 0: with a span of 3, x = 0.5 gives 1.5, halfway between
  // banks 1 and 2.
  const double s = x * BankSpan();
  switch (row) {
    // Maps 0 ... 1 to -1 ... 1, so 0.25 reads as -50%; PositionOfText undoes it.
    case kPercentsSigned: return FormatPercentSigned(2.0 * x - 1.0);
    case kByFirstParameter: {
      YParameterLinkList& links = GetLinks();
      if (links.Count() == 0 || links[0] == nullptr) return FormatPercent(x);
      YParameterLink& first = *links[0];
      // Computes the value the first link gives at x, then lets the link's target put it into
      // words. That target may be another MultiParameter's Value, which is how one text comes to
      // ask for a second component's lock.
      const double t = mode == YMultiParameterMode::Banks ? GetBankValue(first, x, YShapeRead::NoCursor)
                                                          : MapThroughFirstLink(x, YShapeRead::NoCursor);
      const YAudioPluginBase* plugin = GetOwner();
      const int32_t index = first.GetTargetIndex();
      // A link without a valid target gives an empty text, whereas a missing link gives a percent.
      if (plugin == nullptr || index < 0 || index >= plugin->GetHostParameterCount()) return YString();
      const YParameterInterface* target = plugin->GetHostParameter(index);
      return target != nullptr ? target->ValueToText(t) : YString();
    }
    case kByBankName: return BankName(std::max(static_cast<int32_t>(std::nearbyint(s)), 0));
    case kByBankNamesWithPercents: {
      // Splits s into the lower bank and the share of the next: 1.25 gives bank 1 with 75% and
      // bank 2 with 25%.
      int32_t i = static_cast<int32_t>(std::trunc(s));
      double f = s - i;
      // A share this close to 1 counts as the next bank, so a rounding error such as 1.9999 shows
      // bank 2 alone and not a mixture of 0% and 100%.
      if (f > 0.999) {
        ++i;
        f = 0.0;
      }
      const YString lower = BankName(i);
      if (f < 0.001) return lower;
      YFormat format("{0}% {1}, {2}% {3}");
      format.AddInteger(static_cast<int64_t>(std::nearbyint(100.0 - 100.0 * f)));
      format.AddString(lower);
      format.AddInteger(static_cast<int64_t>(std::nearbyint(100.0 * f)));
      format.AddString(BankName(i + 1));
      return format.GetResult();
    }
    case kByBankNameInterpolated:
    case kByBankNameInterpolatedLog: {
      const YString nearest = BankName(std::max(static_cast<int32_t>(std::nearbyint(s)), 0));
      // Stepped banks shown continuously: a name between two banks would promise a value the
      // targets never take.
      if (editor.allowSteppedContinous && !IsSteppedContinuous() && !quantized) return nearest;
      // Held at the last bank so that the end of a cyclic range still has a pair: with 4 banks and
      // s = 4, v is 3 and f is 1, and BankName(4) wraps to bank 0, whose number then counts in
      // full.
      const int32_t v = std::clamp(static_cast<int32_t>(std::trunc(s)), 0, bankCount_ - 1);
      const YString a = BankName(v);
      const YString b = BankName(v + 1);
      if (!StartsNumber(a) || !StartsNumber(b)) return nearest;
      const double f = s - v;
      const double na = a.ToDouble();
      const double nb = b.ToDouble();
      double o;
      if (row == kByBankNameInterpolated) {
        o = na + f * (nb - na);
      } else {
        // The floor keeps the ratio defined for names of zero or below. From "100 Hz" to "10000
        // Hz" at f = 0.5 this gives 100 * sqrt(100) = 1000, where the linear mode gives 5050.
        const double la = std::max(na, 1e-10);
        o = la * std::pow(std::max(nb, 1e-10) / la, f);
      }
      YString text = InterpolatedNumberText(o);
      // A plus sign appears when one of the two names writes one and the result is above zero; the
      // unit comes from the lower bank.
      if (o > 0.0001 && (a.At(0) == u'+' || b.At(0) == u'+')) text = YString("+") + text;
      return text + UnitOf(a);
    }
    // Numbers shown to the user start at 1, so s = 1.5 is bank 2.5; the parser takes the 1 off
    // again.
    case kByBankNumber: return DoubleToString(s + 1.0, 2);
    case kByBankNumberAndName:
      return DoubleToString(s + 1.0, 2) + YString(" ") + BankName(std::max(static_cast<int32_t>(std::nearbyint(s)), 0));
    case kExpression: {
      YString out;
      // The template gets x after the snapping above, so it describes the step and not the raw
      // position.
      return valueModeExpression.Get().FormatValue(out, *this, x);
    }
    default: return FormatPercent(x);
  }
}

// ---- text to value ----

double YMultiParameter::ParseValueText(const YString& text) {
  // A flag of its own, apart from the one in GetValueText, so a text being formatted does not by
  // itself turn a parse away. When the flag or the lock cannot be had, the answer is position 0.
  BusyFlag busy(valueParseBusy);
  if (!busy.Taken()) return 0.0;
  const TextLock hold(GetComponentLock());
  if (!hold.Held()) return 0.0;
  return PositionOfText(text);
}

double YMultiParameter::PositionOfText(const YString& text) {
  if (mode == YMultiParameterMode::Banks && valueMode >= kByFirstParameter && valueMode <= kByBankNumberAndName) {
    double position = 0.0;
    // If the bank row finds nothing, a first-parameter text goes on to the bisection below and the
    // other bank modes are read as a percent.
    if (PositionOfBankText(text, position)) return position;
  }
  YParameterLinkList& links = GetLinks();
  if (valueMode == kExpression) return valueModeExpression.Get().ParseValue(*this, text);
  if (valueMode == kByFirstParameter && links.Count() > 0 && links[0] != nullptr) {
    const YAudioPluginBase* plugin = GetOwner();
    const int32_t index = links[0]->GetTargetIndex();
    const YParameterInterface* target =
        plugin != nullptr && index >= 0 && index < plugin->GetHostParameterCount() ? plugin->GetHostParameter(index) : nullptr;
    const double v = target != nullptr ? target->TextToValue(text) : 0.0;
    // Runs the forward path backwards: the target turns the text into its own position v, and the
    // bisection looks for the x that the first link maps to v.
    return Bisect([this](double p) { return MapThroughFirstLink(p, YShapeRead::NoCursor); }, v, 0.0, 1.0, kTolerance,
                  kTolerance);
  }
  // The inverse of 2x - 1 in percent: "-50" gives -0.25 + 0.5 = 0.25.
  if (valueMode == kPercentsSigned) return text.ToDouble() * 0.005 + 0.5;
  return text.ToDouble() * 0.01;
}

// The bank rows; false when the row finds nothing and the general rows decide.
bool YMultiParameter::PositionOfBankText(const YString& text, double& position) {
  const int32_t span = BankSpan();
  // One bank, not cyclic: every position is that bank.
  const auto place = [span](double banks) { return span > 0 ? banks / span : 0.0; };
  switch (valueMode) {
    case kByFirstParameter: {
      YParameterLinkList& links = GetLinks();
      if (links.Count() == 0 || links[0] == nullptr) return false;
      YParameterLink& first = *links[0];
      const YAudioPluginBase* plugin = GetOwner();
      const int32_t index = first.GetTargetIndex();
      const YParameterInterface* target =
          plugin != nullptr && index >= 0 && index < plugin->GetHostParameterCount() ? plugin->GetHostParameter(index) : nullptr;
      double v = target != nullptr ? target->TextToValue(text) : 0.0;
      // The shape is undone first, so that v can be compared with the bank values themselves.
      if (first.IsShapeEnabled()) v = FindShapePosition(v, 0.0, 1.0, first.GetShapeTable(), kTolerance, kTolerance);
      if (bankCount_ < 2) return false;
      const double* banks = first.GetBankValues();
      // The second bound keeps i + 1 inside the link's fixed array of bank values.
      for (int32_t i = 0; i + 1 < bankCount_ && i + 1 < YParameterLink::kBankCount; ++i) {
        const double a = banks[i];
        const double b = banks[i + 1];
        // The first pair that encloses v wins, so among several matches the lowest position is
        // returned. Values 0.2 and 0.6 in banks 0 and 1 with v = 0.5 give t = 0.75, and with a
        // span of 3 the position 0.25.
        if (std::min(a, b) <= v + kTolerance && v <= std::max(a, b) + kTolerance) {
          // Two equal banks leave no slope to divide by; the lower one is taken.
          const double t = std::fabs(a - b) < kTolerance ? 0.0 : (v - a) / (b - a);
          position = std::clamp(place(i + t), 0.0, 1.0);
          return true;
        }
      }
      return false;
    }
    case kByBankName: {
      int32_t best = 0;
      int32_t bestScore = 0;
      for (int32_t k = 0; k < bankCount_; ++k) {
        const int32_t score = TextSimilarity(BankName(k), text);
        // The strict comparison gives a tie to the lower bank, and a text that resembles no name
        // ends at bank 0.
        if (score > bestScore) {
          best = k;
          bestScore = score;
        }
      }
      position = place(best);
      return true;
    }
    case kByBankNamesWithPercents:
    case kByBankNumber:
    case kByBankNumberAndName: position = std::clamp(place(text.ToDouble() - 1.0), 0.0, 1.0); return true;
    case kByBankNameInterpolated:
    case kByBankNameInterpolatedLog: {
      const double v = text.ToDouble();
      for (int32_t i = 0; i + 1 < bankCount_; ++i) {
        const double a = BankName(i).ToDouble();
        const double b = BankName(i + 1).ToDouble();
        double t;
        if (valueMode == kByBankNameInterpolated) {
          // Equal neighbours have no fraction between them; the search goes on past them.
          if (std::fabs(b - a) < 1e-8) continue;
          t = (v - a) / (b - a);
        } else {
          const double la = std::max(a, 1e-10);
          const double ratio = std::log(std::max(b, 1e-10) / la);
          // The ratio is zero for equal names and also when both lie at or below the 1e-10 floor;
          // dividing by it would give no usable fraction.
          if (ratio == 0.0) continue;
          // The inverse of the power law in ValueTextOf: between 100 and 10000, a typed 1000 gives
          // ln 10 / ln 100 = 0.5.
          t = std::log(std::max(v, 1e-10) / la) / ratio;
        }
        // Slack at both ends lets a number that names a bank exactly match in spite of rounding;
        // the clamp below then removes any excess.
        if (t + kTolerance >= 0.0 && t <= 1.0000000001) {
          position = std::clamp(place(i + t), 0.0, 1.0);
          return true;
        }
      }
      return false;
    }
    default: return false;
  }
}

// ---- choice controls and input panels ----

YCaptionListSetting* YMultiParameter::GetChoiceSetting(YListCaptionArray& captions,
                                                       std::unique_ptr<YCaptionListSetting>& setting) {
  // Filled captions mean the setting is already built. Later changes to banks, steps or names do
  // not show until the captions are emptied, as ReleaseChoiceSetting does.
  if (!captions.empty()) return setting.get();
  YMultiParameterEditorFactory* factory = GetMultiParameterEditorFactory();
  const bool banks = mode == YMultiParameterMode::Banks;
  // At least 2, because the caption positions below divide by n - 1.
  const int32_t n = std::max(GetStepCount(), 2);
  if (banks) {
    captions.reserve(static_cast<size_t>(bankCount_));
    for (int32_t k = 0; k < bankCount_; ++k) {
      if (valueMode == kByBankNumber) {
        captions.push_back(YListCaption::MakeText(IntegerToString(k + 1), kChoiceAlignment));
        continue;
      }
      const YString check = k < bankNameChecks_.Count() ? bankNameChecks_[k] : YString();
      // A text in bankNameChecks_ takes the place of the bank's name on choice controls.
      const YString text = check.IsEmpty() ? BankName(k) : check;
      if (text.IsEmpty()) {
        // An empty caption still takes its place, so that a caption's index remains the bank's
        // index.
        captions.push_back(std::make_shared<const YListCaption>());
      } else if (text.At(0) == u'~') {
        // A leading "~" marks the rest as rich text and is not part of it. Without a factory the
        // caption is made with a null in place of the factory's object.
        const YString markup = text.Substring(1, text.Length() - 1);
        captions.push_back(
            YListCaption::MakeRichText(markup, factory != nullptr ? factory->MakeRichTextCaption(markup) : nullptr));
      } else {
        captions.push_back(YListCaption::MakeText(text, kChoiceAlignment));
      }
    }
  } else {
    captions.reserve(static_cast<size_t>(n));
    // Each caption is the value text at its step: n = 3 asks for the positions 0, 0.5 and 1.
    for (int32_t i = 0; i < n; ++i) captions.push_back(YListCaption::MakeText(GetValueText(static_cast<double>(i) / (n - 1)), kChoiceAlignment));
  }

  const YMultiParameterValueSetting* value = value_.GetSetting();
  const double defaultValue = value->GetDefault();
  int32_t current;
  int32_t initial;
  if (banks) {
    // The modulo brings the last position of a cyclic range back to the first bank: with 4 banks
    // and a span of 4, position 1 gives 4 % 4 = 0.
    current = static_cast<int32_t>(std::nearbyint(BankSpan() * value->GetValue())) % bankCount_;
    initial = static_cast<int32_t>(std::nearbyint((bankCount_ - 1) * defaultValue));
  } else {
    double p = value->GetMaximum() != value->GetMinimum() ? value->GetNormalized() : 0.0;
    const int32_t c = value_.GetValueCount();
    // The same snapping as the parameter's own reading, so the chosen entry agrees with the
    // position the host sees.
    if (c >= 3) p = std::nearbyint(p * (c - 1)) / (c - 1);
    current = static_cast<int32_t>(std::nearbyint(p * (n - 1)));
    initial = static_cast<int32_t>(std::nearbyint((n - 1) * defaultValue));
  }
  const int32_t count = static_cast<int32_t>(captions.size());
  current = std::clamp(current, 0, std::max(count - 1, 0));
  // The setting is handed a pointer to captions, so the array must stay in place for as long as
  // the setting is used.
  setting = std::make_unique<YCaptionListSetting>(&captions, initial, current);
  return setting.get();
}

void YMultiParameter::ReleaseChoiceSetting() noexcept {
  // The setting goes first because it was given a pointer to the captions cleared next.
  choiceSetting.reset();
  choiceCaptions.clear();
}

void YMultiParameter::AddInputPanels(YParameterControlBase& control) {
  // The panels follow the unit in the text now shown, so the value mode and the current value both
  // decide which ones appear.
  const YString text = value_.GetSetting()->FormatValue();
  int32_t blank = -1;
  for (int32_t i = text.Length() - 1; i >= 0 && blank < 0; --i) {
    if (text.At(i) == u' ') blank = i;
  }
  // A text without a blank, such as "50.0%", has no separate unit and gets no panel.
  if (blank < 0) return;
  YMultiParameterEditorFactory* factory = GetMultiParameterEditorFactory();
  if (factory == nullptr) return;
  const YString unit = text.Substring(blank + 1, text.Length() - blank - 1);
  if (text.Length() >= 4 && EqualsNoCase(unit, "ms")) factory->AddTempoSyncPanel(control);
  bool piano = EqualsNoCase(unit, "kHz");
  if (!piano && EqualsNoCase(unit, "Hz")) {
    // The whole number the text starts with (an optional '-' and digits), held far from overflow.
    int32_t i = text.At(0) == u'-' ? 1 : 0;
    int64_t whole = 0;
    for (; i < text.Length() && text.At(i) >= u'0' && text.At(i) <= u'9'; ++i) whole = std::min<int64_t>(whole * 10 + (text.At(i) - u'0'), 1000000000);
    if (text.At(0) == u'-') whole = -whole;
    // From 20 Hz up, where the piano's range starts: "19.9 Hz" counts as 19 and gets none, "20.5
    // Hz" counts as 20 and gets one. A kHz text skips this test.
    piano = whole > 19;
  }
  if (piano) factory->AddPianoPanel(control, 20.0, 20000.0);
}
