// What a MultiParameter does for the editor controls attached to it: their help, enabling and
// showing, the button press, the choice selection, the order control's cells from Info, and letting
// go of them when the editor closes. All of it runs on the editor thread.
#include <algorithm>
#include <climits>
#include <initializer_list>
#include <cmath>
#include <optional>
#include <vector>

#include "core/containers/YStringArray.h"
#include "core/system/YColorConversion.h"
#include "core/system/YSystem.h"
#include "core/threads/YDeferredCallQueue.h"
#include "core/threads/YLock.h"
#include "model/base/YAudioPluginBase.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/multiparameters/YMultiParameterDetail.h"
#include "model/multiparameters/YOrderControlBase.h"
#include "model/parameters/YParameterControlBase.h"

using ymultiparameter_detail::FindUnit;

namespace {

// The editor modes "Order" and "Order big", whose Info starts with the order control's cell list.
constexpr int32_t kEditorModeOrder = 31;
constexpr int32_t kEditorModeOrderBig = 32;
// The caption alignment of order cells: a single line, centred vertically.
constexpr uint8_t kCellAlignment = 24;
// What GetCategoryColor answers for a text that names no category.
constexpr uint32_t kNoCategoryColor = 0xFF4F6C7Fu;
constexpr double kNoSwitchTime = 1e-10;

// The number after a "*": an optional "-", then digits up to the first other unit. A long digit run
// saturates rather than overflowing; anything that large is out of range for every caller.
int32_t ReadCellNumber(const YString& text, int32_t start) noexcept {
  int32_t i = start;
  const bool negative = i < text.Length() && text.At(i) == u'-';
  if (negative) ++i;
  int64_t n = 0;
  for (; i < text.Length() && text.At(i) >= u'0' && text.At(i) <= u'9'; ++i) {
    n = std::min<int64_t>(n * 10 + (text.At(i) - u'0'), int64_t{INT32_MAX} + 1);
  }
  if (negative) n = -n;
  return static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

// Takes one step of a compound change for as long as it lives, so that every way out (an exception
// from a target included) gives it back.
class UndoGroup {
 public:
  explicit UndoGroup(YAudioPluginBase* plugin) noexcept : plugin_(plugin) {
    if (plugin_ != nullptr) plugin_->EnterUndoGroup();
  }
  UndoGroup(const UndoGroup&) = delete;
  UndoGroup& operator=(const UndoGroup&) = delete;
  ~UndoGroup() {
    if (plugin_ != nullptr) plugin_->LeaveUndoGroup();
  }

 private:
  YAudioPluginBase* plugin_;
};

}  // namespace

YString YMultiParameter::GetHelpText() const {
  YString text = info;
  if (editor.editorMode == kEditorModeOrder || editor.editorMode == kEditorModeOrderBig) {
    const int32_t open = FindUnit(text, u'<');
    if (open < 0) return YString();
    text = text.Substring(open, text.Length() - open);
  }
  if (!text.IsEmpty() && text.At(0) == u'#') {
    YString expanded;
    GetSystem().ExpandTextMacros(expanded, text.Substring(1, text.Length() - 1));
    text = expanded;
  }
  if (FindUnit(text, u'<') >= 0 && FindUnit(text, u'>') >= 0) return text;
  if (FindUnit(text, u'\n') < 0) return text;
  YString result;
  for (int32_t i = 0; i < text.Length(); ++i) {
    if (text.At(i) == u'\n') {
      result.Append(YString("<p>"));
    } else {
      result.AppendChar(text.At(i));
    }
  }
  return result;
}

double YMultiParameter::QuantizedValuePosition() const {
  // The Value's own position already lies on its step positions from three values up, and is 0
  // for an empty range.
  return value_.GetNormalized();
}

void YMultiParameter::UpdateControls() {
  YAudioPluginBase* plugin = GetOwner();
  const bool advancedShown = plugin != nullptr && plugin->GetAdvancedControlsShown();
  bool enabled = enabled_.GetValue() && (!editor.advanced || advancedShown);
  if (enabled && controllerMultiParameter != nullptr) enabled = controllerMultiParameter->QuantizedValuePosition() >= 0.5;
  const bool hidden = !visible_.GetValue() || (editor.advanced && !advancedShown);
  const bool shown = !hidden && !(hideOnBypass != 0 && plugin != nullptr && plugin->IsBypassed());

  bool relayout = false;
  for (YParameterControlBase* control : controls) {
    if (control == nullptr) continue;
    control->SetEnabled(enabled);
    if (control->SetVisible(shown)) relayout = true;
    if (choiceSetting == nullptr) continue;
    double entry;
    if (mode == YMultiParameterMode::Banks) {
      const double span = bankCount_ - 1 + (cyclicMode ? 1 : 0);
      entry = std::fmod(std::round(span * value_.GetSetting()->GetValue()), static_cast<double>(bankCount_));
    } else {
      entry = std::round((static_cast<double>(choiceCaptions.size()) - 1.0) * QuantizedValuePosition());
    }
    // SetIndex marks the setting changed even when the entry stays; Clamp keeps it in the list.
    choiceSetting->SetIndex(static_cast<int32_t>(std::clamp(entry, -1.0, 2147483647.0)));
    choiceSetting->Clamp();
  }
  if (relayout && plugin != nullptr) plugin->RelayoutEditor();
}

void YMultiParameter::PressButton() {
  const bool trigger = mode == YMultiParameterMode::Trigger;
  SetValueSilently(trigger || value_.GetSetting()->GetValue() < 0.5 ? 1.0 : 0.0);

  YAudioPluginBase* plugin = GetOwner();
  const bool fires = ((trigger && randomizer) || actLikeRandomizer) && switchTime_.GetSetting()->GetValue() < kNoSwitchTime;
  if (fires) {
    FireRandomizer();
  } else {
    if (mode == YMultiParameterMode::Switch || trigger) {
      // The audio thread moves the transition under the plug-in lock.
      YScopedLock hold = YScopedLock::AcquireOptional(plugin != nullptr ? &plugin->GetPluginLock() : nullptr);
      transitioning = true;
      rampStep = value_.GetSetting()->GetValue() >= 0.5 ? 1.0 : -1.0;
      NoteBlockStateChanged();
    }
    PropagateValue(Propagate::Quietly);
  }

  if (plugin != nullptr) {
    for (int32_t i = 0; i < plugin->GetMultiParameterCount(); ++i) {
      if (YMultiParameter* each = plugin->GetMultiParameter(i)) each->UpdateControls();
    }
    plugin->InvalidateEditor();
  }
  // The randomizer's Value is back at 0 already: there is no change to report.
  if (!fires) NotifyValueEdited();
}

// The randomizer fires at once: one undo step, and no audio block between its propagations. The
// holders are released on every way out (plug-in lock, processing lock, then the undo depth), so a
// target that throws cannot leave the plug-in locked or its undo suppressed.
void YMultiParameter::FireRandomizer() {
  YAudioPluginBase* plugin = GetOwner();
  // Open until the deferred calls below have run: what they change follows from this step too.
  std::optional<UndoGroup> group;
  {
    YScopedLock processing = YScopedLock::AcquireOptional(plugin != nullptr ? &plugin->GetProcessingLock() : nullptr);
    YScopedLock locked = YScopedLock::AcquireOptional(plugin != nullptr ? &plugin->GetPluginLock() : nullptr);
    SetValueSilently(0.0);
    if (plugin != nullptr) plugin->UndoStoreSettings();
    group.emplace(plugin);
    lastTriggerValue = 0.0;
    rampPosition = 1.0;
    if (actLikeRandomizer) {
      SetValueSilently(1.0);
      PropagateValue(Propagate::Quietly);
      lastTriggerValue = 1.0;
      rampPosition = 0.0;
      SetValueSilently(0.0);
      PropagateValue(Propagate::Quietly);
    } else {
      PropagateValue(Propagate::Quietly);
      lastTriggerValue = 0.0;
      rampPosition = 0.0;
      SetValueSilently(0.0);
    }
  }
  // The queue is the whole process's: its calls belong to any instance and take whatever locks they
  // need, so they must not run under this plug-in's ProcessingLock and PluginLock.
  GetDeferredCallQueue().Flush();
}

void YMultiParameter::OnChoiceChanged() {
  if (choiceSetting != nullptr) {
    const int32_t entry = choiceSetting->GetValue();
    const int32_t span = mode == YMultiParameterMode::Banks ? bankCount_ - 1 + (cyclicMode ? 1 : 0)
                                                            : static_cast<int32_t>(choiceCaptions.size()) - 1;
    SetValueSilently(span > 0 ? static_cast<double>(entry) / span : value_.GetSetting()->GetMaximum());
    PropagateValue(Propagate::Quietly);
  }
  NotifyValueEdited();
}

bool YMultiParameter::SetupOrderControl(YOrderControlBase& control) {
  if (info.IsEmpty()) return false;
  const int32_t open = FindUnit(info, u'<');
  const YString list = open >= 0 ? info.Substring(0, open) : info;
  const YString help = open >= 0 ? info.Substring(open, info.Length() - open) : YString();
  YStringArray cells;
  list.Split(u';', cells, YString());
  // The permutation holds at most twelve items; painting and hit tests rely on one cell per item.
  const int32_t count = std::min(cells.Count(), YPermutation::kMaxCount);
  control.GetPermutation().SetCount(count);

  YAudioPluginBase* plugin = GetOwner();
  const int32_t multiParameters = plugin != nullptr ? plugin->GetMultiParameterCount() : 0;
  bool listing = false;
  for (int32_t l = 0; l < count; ++l) {
    YString text = cells[l];
    text.TrimLeft();
    text.TrimRight();
    const int32_t hash = FindUnit(text, u'#');
    const int32_t star = FindUnit(text, u'*');

    uint32_t color;
    if (hash < 0) {
      color = IndexColor(l);
    } else {
      const int32_t end = star > hash ? star : text.Length();
      const YString name = text.Substring(hash + 1, end - hash - 1);
      color = GetCategoryColor(name);
      if (color == kNoCategoryColor) color = ParseColorHex(name);
    }

    if (l == 0) listing = star >= 0;
    if (listing) {
      YParameterInterface* enabling = nullptr;
      if (star >= 0) {
        const int32_t number = ReadCellNumber(text, star + 1);
        if (number >= 1 && number <= multiParameters) {
          YMultiParameter* source = plugin->GetMultiParameter(number - 1);
          enabling = &source->GetValueParameter();
          control.WatchEnableParameter(*enabling);
        }
      }
      control.GetEnableParameters().push_back(enabling);
    }

    int32_t end = text.Length();
    if (hash >= 0) end = std::min(end, hash);
    if (star >= 0) end = std::min(end, star);
    control.AddCell(YListCaption::MakeText(text.Substring(0, end), kCellAlignment), color);
  }
  control.SetHelp(help);
  control.SyncFromParameter();
  return true;
}

void YMultiParameter::AttachControl(YParameterControlBase* control) {
  if (control == nullptr) return;
  controls.push_back(control);
  for (YParameterInterface* heard : std::initializer_list<YParameterInterface*>{&enabled_, &visible_, &value_})
    heard->EditedEvent().AddUniqueCallback(&controlsListener_, &ControlsListener::OnEdited);
}

void YMultiParameter::ReleaseGUI() noexcept {
  controlsListener_.DisconnectAll();
  std::vector<YParameterControlBase*>().swap(controls);
  controllerMultiParameter = nullptr;
  hideOnBypass = 0;
  xyPadPartner = nullptr;
  // The setting reads the captions: it goes first.
  ReleaseChoiceSetting();
  YListCaptionArray().swap(choiceCaptions);
}
