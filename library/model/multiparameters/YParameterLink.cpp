/*
 * Maps a source value from 0 to 1 onto a target's new value, and saves and loads the settings
 * behind that mapping. UpdateExpression turns the expression text into a prepared object whose
 * variables point into the object itself; Transfer then runs shape, expression and range mapping
 * without compiling anything. ResolveTarget must follow a change of the target name, and
 * UpdateExpression a change of the expression text, before either takes effect. linkLock_ keeps
 * the swap of the prepared expression apart from its evaluation, which writes x into that same
 * object.
 */
#include "model/multiparameters/YParameterLink.h"

#include <algorithm>
#include <cmath>

#include "core/containers/YStringArray.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/threads/YLock.h"
#include "model/base/YAudioPluginBase.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/parameters/YSetting.h"

namespace {

// NaN fails both comparisons and lands on 0: a user formula must not hand NaN to a target.
inline double Clamp01(double v) noexcept { return v >= 0.0 ? (v <= 1.0 ? v : 1.0) : 0.0; }

void DefineBound(YRangeParameter& parameter, const char* name, double defaultValue) {
  YValueSetting* setting = parameter.GetSetting();
  setting->SetRange(0.0, 1.0);
  setting->SetDefault(defaultValue);
  DefineRangeParameter(parameter, nullptr, YString(name), YString(name), YTinyString());
  setting->SetValue(defaultValue);
}

// The function-local array is built on the first call. The index is not checked, so pass only the
// enumerators below.
const YString& Key(int which) {
  static const YString keys[] = {
      YString("ParameterEnabled"), YString("ParameterName"), YString("Name"), YString("Value"),
      YString("MaxValue"), YString("Range"), YString("FullRange"), YString("Invert"), YString("UseFirstRange"),
      YString("ParameterExpressionEnabled"), YString("ParameterExpressionPostProcess"),
      YString("ParameterExpression"), YString("ShapeEnabled"), YString("Shape"), YString("ValueBackup")};
  return keys[which];
}
// These enumerators index the array in Key, so both lists must keep the same order; inserting a
// name in one alone would store settings under the wrong attributes.
enum : int {
  kKeyEnabled, kKeyParameterName, kKeyName, kKeyValue, kKeyMaxValue, kKeyRange, kKeyFullRange, kKeyInvert,
  kKeyUseFirstRange, kKeyExpressionEnabled, kKeyExpressionPost, kKeyExpression, kKeyShapeEnabled, kKeyShape,
  kKeyValueBackup
};

const YXMLAttribute* Find(const YXMLItem& item, int key) { return item.FindAttribute(YHashedName(Key(key))); }

bool LoadBool(const YXMLItem& item, int key, bool missing) {
  const YXMLAttribute* attribute = Find(item, key);
  return attribute != nullptr ? attribute->GetValue().ToBool() : missing;
}

// Leaves a false value out of the item, so the matching LoadBool must pass false for a missing
// attribute. The enabled flag works the other way round: only false is written, and missing reads
// as true.
void SaveTrue(YXMLItem& item, int key, bool value) {
  if (value) item.SetAttribute(YHashedName(Key(key)), YVariant(true));
}

}  // namespace

// ---- the prepared expression ----

void YLinkExpression::Prepare(const YString& expression) {
  // Works on a trimmed, lower-cased copy, so " X " counts as the identity and "MP2" is found as
  // "mp2". preparedText_ keeps the caller's spelling, and is set last so that a failed compile
  // does not record the text.
  YString text(expression);
  text.TrimLeft();
  text.TrimRight();
  text.MakeLower();
  variables_.Clear();
  tokens_.clear();
  if (text.Length() == 1 && text.At(0) == u'x') {
    tree_.reset();
    isIdentity_ = true;
    preparedText_ = expression;
    return;
  }

  const int32_t length = text.Length();
  for (int32_t k = 0; k < length; ++k) {
    if (text.At(k) != u'p') continue;
    // At most four characters after the "p": an optional "-" and the digits that follow it.
    int32_t read = 0;
    // Traced on "x*mp12+p3": the first "p" is at 3 with "m" before it, and the digits 1 and 2 are
    // read until "+" stops the loop. That gives index 11, isMulti 1, start 2 and length 4; the
    // second token gets index 2, isMulti 0, start 7 and length 2.
    int32_t number = 0;
    bool negative = false;
    while (read < 4 && k + 1 + read < length) {
      const char16_t unit = text.At(k + 1 + read);
      if (read == 0 && unit == u'-') {
        negative = true;
      } else if (unit >= u'0' && unit <= u'9') {
        number = number * 10 + (unit - u'0');
      } else {
        break;
      }
      ++read;
    }
    const bool multi = k > 0 && text.At(k - 1) == u'm';
    YLinkToken token;
    // Numbers in the text count from 1 and indexes from 0: "p1" gives 0, and a "p" with nothing
    // after it gives -1.
    token.index = read > 0 ? (negative ? -number : number) - 1 : -1;
    token.isMulti = multi ? 1 : 0;
    token.start = multi ? k - 1 : k;
    token.length = 1 + read + (multi ? 1 : 0);
    token.value = 0.0;
    const bool known = std::any_of(tokens_.begin(), tokens_.end(), [&](const YLinkToken& t) {
      return t.index == token.index && t.isMulti == token.isMulti;
    });
    if (!known) {
      if (tokens_.size() == tokens_.capacity()) tokens_.reserve(std::max<size_t>(4, tokens_.capacity() * 2));
      tokens_.push_back(token);
    }
    k += read;
  }

  // Pointers to the token values are handed out only now, when tokens_ has stopped growing; a
  // later push_back could move the tokens and leave the variables pointing at freed memory. The
  // extra place is for x.
  variables_.Resize(static_cast<int32_t>(tokens_.size()) + 1);
  variables_.AddVariable(YString("x"), &x_);
  for (YLinkToken& token : tokens_) variables_.AddVariable(text.Substring(token.start, token.length), &token.value);
  tree_ = CompileExpression(text, variables_);
  isIdentity_ = false;
  preparedText_ = expression;
}

// ---- the link ----

YParameterLink::YParameterLink(YAudioPluginBase* owner) : owner_(owner), expression_(YString::FromStaticText("x")) {
  // A new link maps 0...1 onto itself: base 0, maximum 1, range mode 4 and the expression "x".
  // compiled_ stays null until UpdateExpression runs, and ApplyExpression then passes its input
  // through.
  DefineBound(valueParameter_, "Value", 0.0);
  DefineBound(maxValueParameter_, "MaxValue", 1.0);
  DefineBound(rangeParameter_, "Range", 1.0);
  valueParameter_.Watch(owner, &targetIndex_);
  maxValueParameter_.Watch(owner, &targetIndex_);
  std::fill(bankValues_, bankValues_ + kBankCount, 0.5);
}

// The table is built before shape_ is assigned, so a non-null shape_ has a finished table, and an
// exception on the way leaves the link without a shape.
YParameterLink::LinkShape& YParameterLink::Shape() {
  if (shape_ == nullptr) {
    auto made = std::make_unique<LinkShape>();
    made->curve.ClearToPoint(0.0, 1.0);
    made->table.Build(made->curve, true, true);
    shape_ = std::move(made);
  }
  return *shape_;
}

YParameterLink::~YParameterLink() = default;

// Does not look the name up again: targetIndex_ still holds the row found through the previous
// owner until ResolveTarget is called.
void YParameterLink::SetOwner(YAudioPluginBase* owner) noexcept {
  owner_ = owner;
  valueParameter_.Watch(owner, &targetIndex_);
  maxValueParameter_.Watch(owner, &targetIndex_);
}

// A true result means only that the name is not empty; the row may still be -1. An empty name also
// clears enabled_, and setting a name later does not turn it back on.
bool YParameterLink::ResolveTarget() {
  if (parameterName_.IsEmpty()) {
    enabled_ = false;
    targetIndex_ = -1;
    return false;
  }
  targetIndex_ = owner_ != nullptr ? owner_->FindParameterByTarget(parameterName_) : -1;
  return true;
}

// The positions come from the expression and name held at the time of the call. Withdraw a reader
// before changing either, or Remove visits the new sources and leaves the reader in the lists of
// the old ones.
void YParameterLink::RegisterDependencies(int32_t readerPosition, YDependency change) {
  if (owner_ == nullptr) return;
  // Gathered first and entered after LinkLock is released: both are leaf locks, and neither is
  // waited for under the other.
  std::vector<int32_t> read;
  {
    YSRWLockGuard guard(linkLock_);
    YLinkExpression* expression = compiled_.get();
    if (expression == nullptr || expression->IsIdentity() || !expression->HasTree()) return;
    for (int32_t i = 0; i < expression->GetTokenCount(); ++i) {
      const YLinkToken& token = expression->GetToken(i);
      if (token.isMulti != 0) read.push_back(token.index);
    }
  }
  read.push_back(owner_->FindParameterByTarget(parameterName_));
  for (int32_t position : read) {
    YMultiParameter* source = owner_->GetMultiParameter(position);
    if (source == nullptr) continue;
    if (change == YDependency::Add) {
      source->AddDependant(readerPosition);
    } else {
      source->RemoveDependant(readerPosition);
    }
  }
}

void YParameterLink::UpdateShape() {
  LinkShape& shape = Shape();
  shape.table.Build(shape.curve, true, true);
}

// Pass callerHoldsLock as true when linkLock_ is already held, so that it is not acquired a second
// time. Compiling happens before the swap, so evaluation on another thread waits only for the
// exchange of pointers.
void YParameterLink::UpdateExpression(bool callerHoldsLock) {
  if (compiled_ != nullptr && CompareStringsFolded(expression_, compiled_->GetPreparedText()) == 0) return;
  auto fresh = std::make_unique<YLinkExpression>();
  try {
    fresh->Prepare(expression_);
  } catch (...) {
    // The old tree was made for another text: keep none, but keep its PreparedText so that the
    // next call tries again.
    if (compiled_ != nullptr) {
      if (callerHoldsLock) {
        compiled_->DropTree();
      } else {
        YSRWLockGuard guard(linkLock_);
        compiled_->DropTree();
      }
    }
    throw;
  }
  std::unique_ptr<YLinkExpression> old;
  if (callerHoldsLock) {
    old = std::move(compiled_);
    compiled_ = std::move(fresh);
  } else {
    YSRWLockGuard guard(linkLock_);
    old = std::move(compiled_);
    compiled_ = std::move(fresh);
  }
  // old dies here, outside the lock.
}

// The lock covers the whole evaluation because Evaluate stores x in the shared object and reads
// the tree that UpdateExpression may replace. The flag is tested first, so a link with its
// expression off takes no lock.
double YParameterLink::ApplyExpression(double x) noexcept {
  if (!expressionEnabled_) return x;
  YSRWLockGuard guard(linkLock_);
  YLinkExpression* expression = compiled_.get();
  if (expression != nullptr && !expression->IsIdentity()) x = expression->Evaluate(x);
  return x;
}

// b runs from -1 to 1 and g from 0 to 1, both reversed by invert_. With useFirstRange_ the base,
// maximum, range and mode come from the first link, while the inversion stays this link's own.
double YParameterLink::RangeOf(double x, const YParameterLink* first) noexcept {
  double b = 2.0 * x - 1.0;
  if (invert_) b = -b;
  const double g = b * 0.5 + 0.5;
  const YParameterLink& r = useFirstRange_ && first != nullptr && first != this ? *first : *this;
  const double c = r.GetBaseValue();
  const double d = r.GetRange();
  const double e = d * 0.5;
  double y;
  switch (r.rangeMode_) {
    // Swings evenly around the base, limited by the nearer end: base 0.3 and range 1 give 0 to
    // 0.6.
    case 0: y = c + b * std::min(std::min(c, 1.0 - c), e); break;
    // Keeps the full width and shifts the centre to fit: base 0.9 and range 0.4 move the centre to
    // 0.8, giving 0.6 to 1.
    case 1: y = e * b + std::max(std::min(c, 1.0 - e), e); break;
    // Goes up from the base, cut at 1: base 0.8 and range 0.5 give 0.8 to 1. Mode 3 mirrors this
    // downwards, cut at 0.
    case 2: y = c + g * std::min(d, 1.0 - c); break;
    case 3: y = c - g * std::min(d, c); break;
    // Ignores the range and runs from base to maximum; a maximum below the base makes the target
    // fall as the source rises.
    case 4: y = c + g * (r.GetMaxValue() - c); break;
    default: y = c; break;
  }
  return Clamp01(y);
}

// shape_ is used without a null test, relying on SetShapeEnabled to create it before raising the
// flag. An expression ahead of the range may return anything, hence the clamp on what RangeOf
// receives; one after it works on the finished target value and is clamped again.
double YParameterLink::Transfer(double x, const YParameterLink* first) noexcept {
  if (shapeEnabled_) x = shape_->table.ValueAt(x);
  if (!expressionPostProcess_) x = ApplyExpression(x);
  double y = RangeOf(Clamp01(x), first);
  if (expressionPostProcess_) y = Clamp01(ApplyExpression(y));
  return y;
}

double YParameterLink::TransferWithoutExpression(double x, const YParameterLink* first, YShapeRead read) noexcept {
  if (shapeEnabled_) x = read == YShapeRead::NoCursor ? shape_->table.ValueAtNoCursor(x) : shape_->table.ValueAt(x);
  return RangeOf(Clamp01(x), first);
}

// Undoes mode 4 only, whatever mode is set, and leaves out shape and inversion: base 0.2 and
// maximum 0.7 turn 0.45 into 0.5. If base and maximum are equal, the division gives an infinity or
// NaN, which Clamp01 turns into 1 or 0.
double YParameterLink::MeterValue(double t) noexcept {
  if (!expressionPostProcess_) t = Clamp01(ApplyExpression(t));
  const double c = GetBaseValue();
  double y = Clamp01((t - c) / (GetMaxValue() - c));
  if (expressionPostProcess_) y = Clamp01(ApplyExpression(y));
  return y;
}

// ---- stored form ----

void StoreParameterLink(YParameterLink& link, const YStoreContext& context) {
  if (context.item == nullptr) return;
  YXMLItem& item = *context.item;
  if (context.IsSaving()) {
    if (!link.IsEnabled()) item.SetAttribute(YHashedName(Key(kKeyEnabled)), YVariant(false));
    item.SetAttribute(YHashedName(Key(kKeyParameterName)), YVariant(link.GetParameterName()));
    if (!link.GetName().IsEmpty()) item.SetAttribute(YHashedName(Key(kKeyName)), YVariant(link.GetName()));
    YRangeParameter::StoreConverted(link.GetValueParameter(), context, Key(kKeyValue), 0.5);
    YRangeParameter::StoreConverted(link.GetMaxValueParameter(), context, Key(kKeyMaxValue), 1.0);
    YRangeParameter::StoreConverted(link.GetRangeParameter(), context, Key(kKeyRange), 1.0);
    item.SetAttribute(YHashedName(Key(kKeyFullRange)), YVariant(link.GetRangeMode()));
    SaveTrue(item, kKeyInvert, link.GetInvert());
    SaveTrue(item, kKeyUseFirstRange, link.GetUseFirstRange());
    SaveTrue(item, kKeyExpressionEnabled, link.IsExpressionEnabled());
    SaveTrue(item, kKeyExpressionPost, link.IsExpressionPostProcess());
    const YString& expression = link.GetExpression();
    if (!(expression.Length() == 1 && (expression.At(0) == u'x' || expression.At(0) == u'X')))
      item.SetAttribute(YHashedName(Key(kKeyExpression)), YVariant(expression));
    SaveTrue(item, kKeyShapeEnabled, link.IsShapeEnabled());
    // A shape that is switched off is not written, so its curve does not survive saving and
    // loading.
    if (link.IsShapeEnabled()) {
      YXMLItem& child = item.AppendSubitem(Key(kKeyShape));
      link.GetShape().Store(context.NestedFor(&child));
    }
    return;
  }

  // Must come before ResolveTarget, which clears the flag for an empty name; set afterwards, it
  // would enable a link without a target.
  link.SetEnabled(LoadBool(item, kKeyEnabled, true));
  const YXMLAttribute* name = Find(item, kKeyParameterName);
  if (name == nullptr) {
    link.SetParameterName(YString());
    link.ResolveTarget();
    return;
  }
  link.SetParameterName(name->GetValue().ToString());
  link.ResolveTarget();
  const YXMLAttribute* display = Find(item, kKeyName);
  link.SetName(display != nullptr ? display->GetValue().ToString() : YString());
  YRangeParameter::StoreConverted(link.GetValueParameter(), context, Key(kKeyValue), 0.5);
  YRangeParameter::StoreConverted(link.GetMaxValueParameter(), context, Key(kKeyMaxValue), 1.0);
  YRangeParameter::StoreConverted(link.GetRangeParameter(), context, Key(kKeyRange), 1.0);
  const YXMLAttribute* mode = Find(item, kKeyFullRange);
  // Saving writes the mode every time, so a missing attribute reads as 0 and not as the 4 of a new
  // link. NaN fails the comparison below and also becomes 0.
  const double modeNumber = mode != nullptr ? mode->GetValue().ToDouble() : 0.0;
  // Any mode number loads (an unknown one maps to the base value); one an int cannot hold is 0.
  link.SetRangeMode(std::fabs(modeNumber) < 2.0e9 ? static_cast<int32_t>(modeNumber) : 0);
  link.SetInvert(LoadBool(item, kKeyInvert, false));
  link.SetUseFirstRange(LoadBool(item, kKeyUseFirstRange, false));
  link.SetExpressionEnabled(LoadBool(item, kKeyExpressionEnabled, false));
  link.SetExpressionPostProcess(LoadBool(item, kKeyExpressionPost, false));
  const YXMLAttribute* expression = Find(item, kKeyExpression);
  link.SetExpression(expression != nullptr ? expression->GetValue().ToString() : YString("x"));
  if (YXMLItem* shape = item.FindSubitem(Key(kKeyShape))) {
    link.SetShapeEnabled(LoadBool(item, kKeyShapeEnabled, false));
    // Loading changes only the curve; the table that Transfer reads follows with UpdateShape.
    link.GetShape().Store(context.NestedFor(shape));
    link.UpdateShape();
  }
  // A stored text that does not compile throws out of the load here. With the expression off
  // nothing is compiled, so whoever enables it later must call UpdateExpression.
  if (link.IsExpressionEnabled()) link.UpdateExpression(false);
}

void StoreParameterLinkWithBackup(YParameterLink& link, const YStoreContext& context) {
  StoreParameterLink(link, context);
  if (context.item == nullptr) return;
  YXMLItem& item = *context.item;
  if (context.IsSaving()) {
    // The tolerance stands for "equal to -1": a backup of -1 gives 0 and is left out, while 0.25
    // gives 1.25 and is written.
    if (std::fabs(link.GetBackupValue() + 1.0) >= 1e-10)
      item.SetAttribute(YHashedName(Key(kKeyValueBackup)), YVariant(link.GetBackupValue()));
    return;
  }
  const YXMLAttribute* backup = Find(item, kKeyValueBackup);
  const double value = backup != nullptr ? backup->GetValue().ToDouble() : -1.0;
  link.SetBackupValue(std::isfinite(value) ? value : -1.0);
}
