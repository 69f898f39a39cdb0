// How a MultiParameter's value reaches its targets: PropagateValue, the per-block glide, switch,
// trigger and meter work of the audio thread, the dependant lists, and the preset and randomize
// entry points.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/containers/YInlineArray.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YRandom.h"
#include "core/threads/YLock.h"
#include "model/base/YAudioPluginBase.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/multiparameters/YMultiParameterDetail.h"
#include "model/multiparameters/YParameterLink.h"
#include "model/multiparameters/YVectorWeights.h"

using ymultiparameter_detail::kTolerance;

namespace {

// The dependants a propagation copies without allocating (a MultiParameter that many others'
// expressions read has more; the copy then takes the heap).
constexpr int32_t kInlineDependants = 32;

// A fraction in [0, 1) from the shared generator; the largest draw gives 0 rather than 1.
double RandomFraction() noexcept {
  const uint32_t draw = YRandom::Draw();
  return draw == 0xFFFFFFFFu ? 0.0 : draw * (1.0 / 4294967296.0);
}

// The plug-in lock, or nothing for a MultiParameter without a plug-in.
YScopedLock HoldPluginLock(YAudioPluginBase* plugin) {
  return YScopedLock::AcquireOptional(plugin != nullptr ? &plugin->GetPluginLock() : nullptr);
}

// Clears the propagation guard on every way out.
class GuardRelease {
 public:
  explicit GuardRelease(std::atomic<int32_t>& guard) noexcept : guard_(guard) {}
  GuardRelease(const GuardRelease&) = delete;
  GuardRelease& operator=(const GuardRelease&) = delete;
  ~GuardRelease() {
    int32_t running = 1;
    guard_.compare_exchange_strong(running, 0, std::memory_order_acq_rel);
  }

 private:
  std::atomic<int32_t>& guard_;
};

}  // namespace

// ---- listeners ----

void YMultiParameter::Listener::OnValue(const YParameterEventArgs&) { owner_.PropagateValue(Propagate::Quietly); }

void YMultiParameter::Listener::OnAnimation(const YParameterEventArgs&) {
  if (YAudioPluginBase* plugin = owner_.GetOwner()) plugin->UpdateMultiParametersAnimate();
}

// A value set while Enabled was off reached no target; switched on again, the MultiParameter pushes
// the value it holds now, as a recall of the same state would. (A target switch notifies twice per
// change, so this may push twice; the second push changes nothing.)
void YMultiParameter::Listener::OnEnabled(const YParameterEventArgs& args) {
  OnAnimation(args);
  if (owner_.enabled_.GetValue()) owner_.PropagateValue(Propagate::Quietly);
}

// ---- propagation ----

bool YMultiParameter::IsXYPad() const noexcept {
  const YAudioPluginBase* plugin = GetOwner();
  return mode == YMultiParameterMode::Banks && bankCount_ >= 3 && xyPad4Banks && plugin != nullptr &&
         plugin->GetMultiParameter(index_ + 1) != nullptr;
}

YMultiParameter* YMultiParameter::XAxisOfThisPad() const noexcept {
  const YAudioPluginBase* plugin = GetOwner();
  if (plugin == nullptr || index_ < 1) return nullptr;
  YMultiParameter* previous = plugin->GetMultiParameter(index_ - 1);
  return previous != nullptr && previous->IsXYPad() ? previous : nullptr;
}

bool YMultiParameter::PropagateValue(Propagate how) { return PropagateWith(how, false); }

bool YMultiParameter::PropagateRecalledValue(Propagate how) { return PropagateWith(how, true); }

bool YMultiParameter::PropagateWith(Propagate how, bool evenDisabled) {
  int32_t idle = 0;
  if (!propagationGuard.compare_exchange_strong(idle, 1, std::memory_order_acq_rel)) return false;
  GuardRelease release(propagationGuard);
  if (mode == YMultiParameterMode::Meter) return false;
  if (!evenDisabled && !editor.funcDisabled && !enabled_.GetValue()) return false;

  const bool notify = how == Propagate::Notify || how == Propagate::NotifyImmediate;
  const bool immediate = how == Propagate::Immediate || how == Propagate::NotifyImmediate;
  YAudioPluginBase* plugin = GetOwner();
  if (YMultiParameter* xAxis = XAxisOfThisPad()) {
    // The Y axis of an XY pad: the X MultiParameter blends both values; these links stay unused.
    xAxis->PropagateWith(immediate ? Propagate::Immediate : Propagate::Quietly, evenDisabled);
    YScopedLock hold = HoldPluginLock(plugin);
    outputValue = value_.GetCurrentValue();
  } else {
    PushToLinks(immediate);
  }

  if (notify) value_.NotifyValueChanged(YValueNotice::ChangeEvent | YValueNotice::PostEdited);
  value_.NotifyEdited();
  if (plugin != nullptr) {
    // Copied under the dependants lock and propagated after it: a dependant's push waits for the
    // plug-in lock, under which a load rebuilds these lists. The audio thread's block step
    // propagates too, so the copy stays on the stack unless an unusual number of expressions read
    // this MultiParameter.
    YInlineArray<int32_t, kInlineDependants, false> positions;
    {
      YSRWLockGuard hold(dependantsLock_);
      const int32_t count = static_cast<int32_t>(dependants_.size());
      positions.SetCapacity(count);
      if (count > 0) std::copy(dependants_.begin(), dependants_.end(), positions.Items());
      positions.SetCount(count);
    }
    for (int32_t i = 0; i < positions.Count(); ++i) {
      if (YMultiParameter* dependant = plugin->GetMultiParameter(positions[i])) dependant->PropagateWith(Propagate::Quietly, evenDisabled);
    }
  }
  return true;
}

// The locks are taken before the source value is read, so that the glide and transition state the
// audio thread writes under the plug-in lock is only ever touched under it.
void YMultiParameter::PushToLinks(bool immediate) {
  YAudioPluginBase* plugin = GetOwner();
  YScopedLock pluginHold = HoldPluginLock(plugin);
  YScopedLock componentHold(GetComponentLock());

  double l = 0.0;
  switch (mode) {
    case YMultiParameterMode::Normal:
    case YMultiParameterMode::Banks: {
      const double v = value_.GetCurrentValue();
      if (immediate || std::fabs(outputValue - v) < kTolerance || speed_.GetCurrentValue() <= kTolerance) outputValue = v;
      l = outputValue;
      break;
    }
    case YMultiParameterMode::Switch:
      l = switchTime_.GetCurrentValue() > kTolerance ? rampPosition : SwitchPosition(value_.GetSetting()->GetNormalized());
      break;
    default: l = rampPosition; break;
  }
  const bool continuous = editor.allowSteppedContinous && plugin != nullptr && plugin->GetMultiParametersContinuous();
  const int32_t steps = stepCount_.GetSetting()->GetValue();
  if (!continuous && steps >= 2) l = std::nearbyint(l * (steps - 1)) / (steps - 1);

  YParameterLinkList& links = GetLinks();
  const int32_t count = links.Count();
  if (IsXYPad()) {
    double weights[kVectorWeightCount];
    const double x = value_.GetCurrentValue();
    const double y = 1.0 - plugin->GetMultiParameter(index_ + 1)->value_.GetCurrentValue();
    ComputeVectorWeights(bankCount_, {x, y}, weights, nullptr, xyRatioPower);
    for (int32_t i = 0; i < count; ++i) {
      YParameterLink* link = links[i];
      if (link == nullptr || !link->IsEnabled()) continue;
      const double* banks = link->GetBankValues();
      double w = 0.0;
      for (int32_t k = 0; k < bankCount_; ++k) w += banks[k] * weights[k];
      if (bankValuePower != 1.0) w = std::pow(w, bankValuePower);
      if (link->IsShapeEnabled()) w = link->GetShapeTable().ValueAt(w);
      Send(*link, w);
    }
    return;
  }
  if (mode == YMultiParameterMode::Banks) {
    const double p = l * (cyclicMode ? bankCount_ : bankCount_ - 1);
    const int32_t i = static_cast<int32_t>(p);
    const double f = p - i;
    const int32_t r = static_cast<int32_t>(std::nearbyint(p));
    for (int32_t k = 0; k < count; ++k) {
      YParameterLink* link = links[k];
      if (link != nullptr && link->IsEnabled()) Send(*link, GetBankValueAt(*link, i, f, r));
    }
    return;
  }

  const bool random = mode == YMultiParameterMode::Trigger && randomizer;
  if (random) {
    const double previous = lastTriggerValue;
    lastTriggerValue = l;
    if (YAudioPluginBase::GetParameterRestorationCount() != 0 || previous > 0.5 || l <= 0.5) return;
  }
  for (int32_t i = 0; i < count; ++i) {
    YParameterLink* link = links[i];
    if (link != nullptr && link->IsEnabled()) RefreshExpressionVariables(*link);
  }
  YParameterLink* first = count > 0 ? links[0] : nullptr;
  for (int32_t i = 0; i < count; ++i) {
    YParameterLink* link = links[i];
    if (link == nullptr || !link->IsEnabled()) continue;
    Send(*link, link->Transfer(random ? RandomFraction() : l, first));
  }
}

double YMultiParameter::GetExpressionValue() const noexcept {
  const double stored = value_.GetSetting()->GetNormalized();
  return mode == YMultiParameterMode::Switch ? SwitchPosition(stored) : stored;
}

void YMultiParameter::Send(YParameterLink& link, double value) {
  const YAudioPluginBase* plugin = GetOwner();
  YParameterInterface* target = plugin != nullptr ? plugin->GetHostParameter(link.GetTargetIndex()) : nullptr;
  // Only a changed stored value is worth the target's value listeners.
  if (target != nullptr && target->SetNormalized(value)) target->SetCurrentNormalized(value);
}

void YMultiParameter::RefreshExpressionVariables(YParameterLink& link) {
  if (!link.IsExpressionEnabled()) return;
  const YAudioPluginBase* plugin = GetOwner();
  YParameterLinkList& links = GetLinks();
  YSRWLockGuard guard(link.GetLinkLock());
  YLinkExpression* expression = link.GetCompiledExpression();
  if (expression == nullptr || expression->IsIdentity() || !expression->HasTree()) return;
  for (int32_t t = 0; t < expression->GetTokenCount(); ++t) {
    YLinkToken& token = expression->GetToken(t);
    token.value = 0.0;
    if (plugin == nullptr) continue;
    if (token.isMulti != 0) {
      if (YMultiParameter* other = plugin->GetMultiParameter(token.index)) token.value = other->GetExpressionValue();
    } else if (token.index >= 0 && token.index < links.Count() && links[token.index] != nullptr) {
      if (const YParameterInterface* target = plugin->GetHostParameter(links[token.index]->GetTargetIndex()))
        token.value = target->GetNormalized();
    }
  }
}

// ---- banks ----

double YMultiParameter::GetBankValueAt(YParameterLink& link, int32_t i, double f, int32_t r, YShapeRead read) {
  const int32_t c = bankCount_;
  const double* banks = link.GetBankValues();
  const YAudioPluginBase* plugin = GetOwner();
  bool interpolate = link.GetInterpolate();
  if (editor.allowSteppedContinous && !(plugin != nullptr && plugin->GetMultiParametersContinuous()))
    interpolate = interpolate && stepCount_.GetSetting()->GetValue() >= 2;
  // Positions come from a value in 0 ... 1; the clamps only keep a stray one inside the 129 values.
  const auto at = [banks](int32_t k) { return banks[std::clamp(k, 0, YParameterLink::kBankCount - 1)]; };
  const auto wrap = [c](int32_t k) { return ((k % c) + c) % c; };
  double v;
  if (interpolate) {
    v = cyclicMode ? at(wrap(i)) + (at(wrap(i + 1)) - at(wrap(i))) * f : at(i) + (at(i + 1) - at(i)) * f;
  } else {
    v = cyclicMode ? at(wrap(r)) : at(r);
  }
  if (bankValuePower != 1.0) v = std::pow(v, bankValuePower);
  if (link.IsShapeEnabled()) v = read == YShapeRead::NoCursor ? link.GetShapeTable().ValueAtNoCursor(v) : link.GetShapeTable().ValueAt(v);
  return v;
}

double YMultiParameter::GetBankValue(YParameterLink& link, double x, YShapeRead read) {
  const double p = x * (cyclicMode ? bankCount_ : bankCount_ - 1);
  const double whole = std::floor(p);
  return GetBankValueAt(link, static_cast<int32_t>(whole), p - whole, static_cast<int32_t>(std::nearbyint(p)), read);
}

double YMultiParameter::MapThroughFirstLink(double x, YShapeRead read) {
  if (mode == YMultiParameterMode::Banks) return x;
  YParameterLinkList& links = GetLinks();
  if (links.Count() == 0 || links[0] == nullptr) return x;
  return links[0]->TransferWithoutExpression(x, links[0], read);
}

// ---- the audio thread's block ----

bool YMultiParameter::NeedsBlockUpdate() {
  switch (mode) {
    case YMultiParameterMode::Switch:
    case YMultiParameterMode::Trigger: {
      const bool up = transitioning ? rampStep > 0.0 : rampPosition >= 0.5;
      // One read decides and is written back: a host thread's write may land between two reads
      // (and the setting's value may trail the current one), and writing the other reading's side
      // back would undo that write. Only a value between the two ends is written, as its end.
      const double value = value_.GetCurrentValue();
      const bool rising = value >= 0.5;
      if (rising != up) {
        transitioning = true;
        rampStep = rising ? 1.0 : -1.0;
        const double end = rising ? 1.0 : 0.0;
        if (value != end) value_.WriteLoaded(end);
      }
      return transitioning;
    }
    case YMultiParameterMode::Normal:
    case YMultiParameterMode::Banks: return std::fabs(outputValue - value_.GetCurrentValue()) >= kTolerance;
    case YMultiParameterMode::Meter: return false;
  }
  return false;
}

void YMultiParameter::ProcessBlock(int32_t samples) {
  if (mode == YMultiParameterMode::Meter) return;
  const YAudioPluginBase* plugin = GetOwner();
  const double sampleRate = plugin != nullptr ? plugin->GetSampleRate() : 44100.0;
  if (transitioning) {
    YScopedLock hold(GetComponentLock());
    rampPosition += samples * rampStep / std::max(switchTime_.GetCurrentValue() * sampleRate, kTolerance);
    if (rampPosition < 0.0) {
      rampPosition = 0.0;
      transitioning = false;
    } else if (rampPosition > 1.0) {
      rampPosition = 1.0;
      if (mode == YMultiParameterMode::Trigger) {
        // The trigger falls back over the same time.
        rampStep = -rampStep;
        value_.WriteLoaded(0.0);
      } else {
        transitioning = false;
      }
    }
  } else {
    if (mode != YMultiParameterMode::Normal && mode != YMultiParameterMode::Banks) return;
    const double current = value_.GetCurrentValue();
    if (std::fabs(outputValue - current) < kTolerance) return;
    const double speed = speed_.GetCurrentValue();
    if (speed > kTolerance) {
      const double most = samples / (speed * sampleRate);
      outputValue = current > outputValue ? std::min(outputValue + most, current) : std::max(outputValue - most, current);
    }
  }
  // The editor follows even when nothing was pushed (Enabled off).
  if (!PropagateValue(Propagate::Quietly)) value_.NotifyEdited();
}

void YMultiParameter::ProcessMeter() {
  if (mode != YMultiParameterMode::Meter) return;
  YParameterLinkList& links = GetLinks();
  YParameterLink* link = nullptr;
  for (int32_t i = 0; i < links.Count() && link == nullptr; ++i) {
    if (links[i] != nullptr && links[i]->IsEnabled()) link = links[i];
  }
  if (link == nullptr) return;
  // The refresh does nothing for a link without an expression: the block's meter makes no call.
  if (link->IsExpressionEnabled()) RefreshExpressionVariables(*link);
  const YAudioPluginBase* plugin = GetOwner();
  const YParameterInterface* target = plugin != nullptr ? plugin->GetHostParameter(link->GetTargetIndex()) : nullptr;
  // A Meter's check answers by its mode alone: its reading, written every block, is not counted.
  // MeterValue ends in Clamp01, which gives 0 for NaN: the reading is finite, so the range clamp once
  // and the plain stores leave what WriteLoadedUncounted does (the value's setting keeps
  // YValueSetting's Clamp).
  const double reading = link->MeterValue(target != nullptr ? target->GetNormalized() : 0.0);
  value_.WriteMeterReadingUncounted(value_.GetSetting()->LimitToRange(reading));
  value_.NotifyEdited();
}

// ---- dependants ----

void YMultiParameter::AddDependant(int32_t position) {
  YSRWLockGuard hold(dependantsLock_);
  if (std::find(dependants_.begin(), dependants_.end(), position) != dependants_.end()) return;
  if (dependants_.size() == dependants_.capacity()) dependants_.reserve(std::max<size_t>(1, dependants_.capacity() * 2));
  dependants_.push_back(position);
}

void YMultiParameter::RemoveDependant(int32_t position) {
  YSRWLockGuard hold(dependantsLock_);
  dependants_.erase(std::remove(dependants_.begin(), dependants_.end(), position), dependants_.end());
}

void YMultiParameter::ClearDependants() {
  std::vector<int32_t> gone;
  YSRWLockGuard hold(dependantsLock_);
  gone.swap(dependants_);
  hold.Release();
}

// ---- presets and the randomizer ----

bool YMultiParameter::IsStorableIn(ValueScope scope) const noexcept {
  return scope == ValueScope::Preset ? editor.storableInPresets : editor.storable;
}

void YMultiParameter::Randomize(RandomizeRange range) {
  if (!editor.randomizable) return;
  const double r = RandomFraction();
  double v = r;
  if (range == RandomizeRange::Small) v = std::clamp(value_.GetCurrentValue() - 0.1 + r * 0.2, 0.0, 1.0);
  value_.WriteLoaded(v);
  v = value_.GetCurrentValue();
  {
    YScopedLock hold = HoldPluginLock(GetOwner());
    outputValue = v;
    transitioning = false;
    rampPosition = v >= 0.5 ? 1.0 : 0.0;
    NoteBlockStateChanged();
  }
  UpdateValueSteps();
  value_.NotifyValueChanged(YValueNotice::ChangeEvent | YValueNotice::PostEdited);
  PropagateValue(Propagate::NotifyImmediate);
}

void YMultiParameter::StorePresetValue(YXMLItem& item, ValueScope scope) const {
  if (!IsStorableIn(scope)) return;
  char digits[32];
  const double normalized = value_.GetSavedNormalized();  // already on the step positions
  const auto result = std::to_chars(digits, digits + sizeof digits, normalized, std::chars_format::fixed, 10);
  const YString name = YString::FromUTF8(std::to_string(index_ + 1));
  item.SetAttribute(YHashedName(name), YVariant(YString::FromUTF8(std::string_view(digits, static_cast<size_t>(result.ptr - digits)))));
}

void YMultiParameter::ApplyPresetValue(const YXMLItem& item, double* values, ValueScope scope) {
  if (externalLock != nullptr && *externalLock != 0) return;
  if (!IsStorableIn(scope)) return;
  const YString name = YString::FromUTF8(std::to_string(index_ + 1));
  if (const YXMLAttribute* attribute = item.FindAttribute(YHashedName(name))) {
    const double v = attribute->GetValue().ToDouble();
    value_.SetCurrentNormalized(v);
    value_.SetNormalized(v);
  } else {
    value_.WriteLoaded(value_.GetSetting()->GetDefault());
  }
  if (values != nullptr) values[index_] = value_.GetNormalized();
  // Pushed also while a switch disables it, as a state's recall pushes: its targets take the
  // preset's value, not whatever it pushed before it was disabled.
  if (!(mode == YMultiParameterMode::Trigger && randomizer)) PropagateRecalledValue(Propagate::Immediate);
}
