#include "model/multiparameters/YValueModeExpression.h"

#include "core/system/YException.h"
#include "core/text/YNumberText.h"
#include "core/text/YValueText.h"
#include "model/base/YAudioPluginBase.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/multiparameters/YMultiParameterDetail.h"

using ymultiparameter_detail::FindUnit;

namespace {

constexpr const char* kValueModeKeys[10] = {
    "Percents", "Percents (-100% to 100%)", "By first parameter", "By bank name", "By bank names with percents",
    "By bank name interpolated", "By bank name interpolated log", "By bank number", "By bank number and name",
    "Expression"
};
constexpr const char* kFormatWordKeys[9] = {
    "percents", "volume", "panorama", "time", "phase", "frequency", "note", "cents", "noteandcents"
};

constexpr int32_t kMaxDecimals = 10;
constexpr int32_t kDefaultDecimals = 2;

// Appends count units of text from start.
void AppendRange(YString& out, const YString& text, int32_t start, int32_t count) {
  if (count <= 0) return;
  if (const char16_t* units = text.Data16()) {
    out.Append(units + start, count);
  } else {
    out.Append(text.Substring(start, count));
  }
}

// Whether a format text is a number of decimals: only digits and '-' (the empty text too).
bool IsDecimalsText(const YString& text) noexcept {
  for (int32_t i = 0; i < text.Length(); ++i) {
    const char16_t c = text[i];
    if (c != u'-' && (c < u'0' || c > u'9')) return false;
  }
  return true;
}

// An optional '-', then digits up to the first other unit; limited to 0..kMaxDecimals (so "-1" and
// "" give 0, "12" gives 10, and a long run of digits cannot overflow).
int32_t ReadDecimals(const YString& text) noexcept {
  int32_t i = 0;
  const bool negative = text.Length() > 0 && text[0] == u'-';
  if (negative) i = 1;
  int32_t value = 0;
  for (; i < text.Length() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    if (value <= kMaxDecimals) value = value * 10 + (text[i] - u'0');
  }
  if (negative) return 0;
  return value > kMaxDecimals ? kMaxDecimals : value;
}

YString FormatPlaceholderValue(double value, YValueFormat format, int32_t decimals) {
  // The note formats go blank far below the audible range; 1 Hz keeps a zero position readable.
  const double hertz = value < 1.0 ? 1.0 : value;
  switch (format) {
    case YValueFormat::Percents: return FormatPercent(value);
    case YValueFormat::Volume: return FormatDecibels(value);
    case YValueFormat::Panorama: return FormatPan(value);
    case YValueFormat::Time: return FormatMilliseconds(value);
    case YValueFormat::Phase: return FormatPhase(value);
    case YValueFormat::Frequency: return FormatFrequency(value);
    case YValueFormat::Note: return FormatFrequencyAsNote(hertz);
    case YValueFormat::Cents: return FormatCents(hertz);
    case YValueFormat::NoteAndCents: return FormatFrequencyAsNoteCents(hertz);
    case YValueFormat::Number: break;
  }
  return DoubleToString(value, static_cast<int8_t>(decimals));
}

// Holds a slim lock taken by TryLock until the end of the scope.
class YTriedLock {
 public:
  explicit YTriedLock(YPlatformSlimLock& lock) noexcept : lock_(lock.TryLock() ? &lock : nullptr) {}
  YTriedLock(const YTriedLock&) = delete;
  YTriedLock& operator=(const YTriedLock&) = delete;
  ~YTriedLock() {
    if (lock_ != nullptr) lock_->Unlock();
  }
  bool Held() const noexcept { return lock_ != nullptr; }

 private:
  YPlatformSlimLock* lock_;
};

// Copies one of the owner's texts under its ComponentLock, which a load holds while it replaces
// them. The lock is only tried: a text path that already holds it enters again at once, and one that
// reached this owner as the target of another component must not wait for it (two such paths
// crossing would wait for each other). The copy shares the text's block or borrows its literal.
bool TryReadOwnerText(YMultiParameter& owner, const YString& field, YString& copy) {
  YLock& lock = owner.GetComponentLock();
  if (!lock.Lock(false)) return false;
  copy = field;
  lock.Unlock();
  return true;
}

}  // namespace

constinit YKeywordSet<10> YValueModeNames(kValueModeKeys);
constinit YKeywordSet<9> YValueModeFormatWords(kFormatWordKeys);

YValueModeExpression::YValueModeExpression() {
  variables_.Add(YString("x"), &x_);
  variables_.Add(YString("SR"), &sampleRate_);
}

YValueModeExpression::~YValueModeExpression() { ClearPlaceholders(); }

void YValueModeExpression::ClearPlaceholders() noexcept { placeholders_.Clear(YKeep::Destroy, YFreeStorage::Yes); }

void YValueModeExpression::SetSampleRate(const YMultiParameter& owner) noexcept {
  const YAudioPluginBase* plugin = owner.GetOwner();
  sampleRate_ = plugin != nullptr ? plugin->GetSampleRate() : 0.0;
}

YString& YValueModeExpression::FormatValue(YString& out, YMultiParameter& owner, double x) {
  YString text;
  if (!TryReadOwnerText(owner, owner.vmExpression, text)) {
    out = FormatPercent(x);
    return out;
  }
  YTriedLock hold(mutex_);
  if (!hold.Held()) {
    out = FormatPercent(x);
    return out;
  }
  if (!text.Equals(template_)) ParseTemplate(text);
  if (placeholders_.Count() == 0) {
    out = literal_;
    return out;
  }
  SetSampleRate(owner);
  x_ = x;
  // The array runs from the last position to the first; walking it backwards builds the text front
  // to back, and equal positions come out in template order.
  YString result;
  int32_t done = 0;
  for (int32_t i = placeholders_.Count() - 1; i >= 0; --i) {
    const Placeholder& placeholder = *placeholders_[i];
    const int32_t position = placeholder.position < literal_.Length() ? placeholder.position : literal_.Length();
    AppendRange(result, literal_, done, position - done);
    done = position;
    result.Append(FormatPlaceholderValue(placeholder.expression->Evaluate(variables_), placeholder.format,
                                         placeholder.decimals));
  }
  AppendRange(result, literal_, done, literal_.Length() - done);
  out = std::move(result);
  return out;
}

double YValueModeExpression::ParseValue(YMultiParameter& owner, const YString& text) {
  YString toValueText;
  if (!TryReadOwnerText(owner, owner.vmExpressionToValue, toValueText)) return 0.0;
  YTriedLock hold(mutex_);
  if (!hold.Held()) return 0.0;
  if (!toValueText.Equals(toValueText_)) CompileToValue(toValueText);
  const double number = text.ToDouble();
  if (!toValue_) return number;
  SetSampleRate(owner);
  x_ = number;
  const double value = toValue_->Evaluate(variables_);
  // Written so that NaN lands on 0.
  return value > 1.0 ? 1.0 : (value >= 0.0 ? value : 0.0);
}

void YValueModeExpression::CompileToValue(const YString& text) {
  toValue_.reset();
  // Cleared first, so an allocation failure below leaves a state that compiles again next time.
  toValueText_ = YString();
  ++toValueCompiles_;
  try {
    if (!text.IsEmpty()) toValue_ = CompileExpression(text, variables_);
  } catch (const YException&) {
    // Ignored by design: typed texts are then read as plain numbers.
  }
  toValueText_ = text;
}

void YValueModeExpression::ParseTemplate(const YString& text) {
  ClearPlaceholders();
  literal_ = YString();
  template_ = YString();
  ++templateParses_;
  YString working = text;
  try {
    ParsePlaceholders(working);
    literal_ = std::move(working);
  } catch (const YException& e) {
    // The message stands in for the text until the template changes; the cached copy below makes
    // sure the faulty template is not parsed again on every call.
    ClearPlaceholders();
    literal_ = e.GetMessage();
  }
  template_ = text;
}

void YValueModeExpression::ParsePlaceholders(YString& working) {
  int32_t search = 0;
  for (;;) {
    const int32_t open = FindUnit(working, u'{', search);
    if (open < 0) break;
    const int32_t close = FindUnit(working, u'}', open);
    if (close < 0) throw YException(YString("Missing '}'"));
    const YString inner = working.Substring(open + 1, close - open - 1);
    working.Remove(open, close - open + 1);

    auto placeholder = std::make_unique<Placeholder>();
    placeholder->position = open;
    placeholder->decimals = kDefaultDecimals;
    placeholder->format = YValueFormat::Number;
    YString expression = inner;
    const int32_t semicolon = FindUnit(inner, u';', 0);
    if (semicolon >= 0) {
      expression = inner.Substring(0, semicolon);
      // Not trimmed: "{x; 1}" names the word " 1", which is no word, so it keeps two decimals.
      const YString format = inner.Substring(semicolon + 1, inner.Length() - semicolon - 1);
      if (IsDecimalsText(format)) {
        placeholder->decimals = ReadDecimals(format);
      } else {
        placeholder->format = static_cast<YValueFormat>(YValueModeFormatWords.Find(format) + 1);
      }
    }
    placeholder->expression = CompileExpression(expression, variables_);
    placeholders_.Add(placeholder.get());
    placeholder.release();
    // What followed the placeholder now starts where its "{" was.
    search = open;
  }
  // Last position first, so that rendering inserts without moving the positions still to come.
  Placeholder** items = placeholders_.Items();
  for (int32_t i = 0, j = placeholders_.Count() - 1; i < j; ++i, --j) std::swap(items[i], items[j]);
}

YValueModeExpressionSlot::~YValueModeExpressionSlot() { delete object_.load(std::memory_order_acquire); }

YValueModeExpression& YValueModeExpressionSlot::Get() {
  if (YValueModeExpression* object = object_.load(std::memory_order_acquire)) return *object;
  // Made under the lock rather than raced and swapped: a loser's object could already be in use.
  creation_.Lock();
  YValueModeExpression* object = object_.load(std::memory_order_relaxed);
  if (object == nullptr) {
    try {
      object = new YValueModeExpression;
    } catch (...) {
      creation_.Unlock();
      throw;
    }
    object_.store(object, std::memory_order_release);
  }
  creation_.Unlock();
  return *object;
}
