/*
 * Turns layout elements into controls tied to MultiParameters, one step function per kind of
 * element. The usual path is to construct the control on the MultiParameter's value setting, let
 * Attach read the look and record control and size in the element, then attach the control to the
 * value parameter. Helper objects that must live as long as a control, such as relays and the
 * trigger index, are stored among its tagged values, which own them. Knobs and sliders share
 * session.previousKnob, so the order of building decides which control a later one follows.
 * Targets that cannot be resolved leave a step as YException.
 */
#include "editor/builder/YParameterControlSteps.h"

#include <memory>
#include <vector>

#include "core/containers/YStringArray.h"
#include "core/containers/YTaggedEntries.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLAttribute.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/text/YFormat.h"
#include "core/threads/YDeferredCallQueue.h"
#include "core/threads/YEvent.h"
#include "editor/window/YPluginWindow.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/controls/base/YValueLink.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/panels/YButtonPanel.h"
#include "gui/controls/values/YParameterAttachment.h"
#include "gui/skinned/YSetValueArea.h"
#include "gui/skinned/YSkinnedAttributes.h"
#include "gui/skinned/YSkinnedImage.h"
#include "gui/skinned/YSkinnedKnob.h"
#include "gui/skinned/YSkinnedMenu.h"
#include "gui/skinned/YSkinnedNeedle.h"
#include "gui/skinned/YSkinnedOrderControl.h"
#include "gui/skinned/YSkinnedSlider.h"
#include "gui/skinned/YSkinnedSwitch.h"
#include "gui/skinned/YSkinnedText.h"
#include "gui/skinned/YSkinnedValueDisplay.h"
#include "gui/skinned/YSkinnedXYPad.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/parameters/YByteSetting.h"
#include "plugin/core/YAudioPlugin.h"

namespace {

// Editor modes (indices of the editor-mode names) the steps tell apart.
constexpr int32_t kMeterUpHorizontalMode = 24;
constexpr int32_t kMeterDownHorizontalMode = 25;
constexpr int32_t kMeterDownMode = 27;
// The colour of a meter's bar and line when the element names none: opaque black.
constexpr YColor kDefaultMeterColor = 0xFF000000u;

// Direction and orientation are separate: 25 is down and horizontal, 27 is down but not
// horizontal, 24 is horizontal but not down. Any other mode counts as an upward, vertical meter.
bool IsDownMeterMode(int32_t mode) noexcept { return mode == kMeterDownHorizontalMode || mode == kMeterDownMode; }

// The tags of what the steps leave with a control (owned by its tagged values).
constexpr int32_t kTriggerIndexTag = 0;
// Separate tags let one control carry several relays at once. RepaintOnChange and
// GetParameterControl also look their relay up again by its tag, so these two tags must not be
// reused for another kind of object.
constexpr int32_t kCallRelayTag = YTag("MPCR");
constexpr int32_t kRepaintRelayTag = YTag("MPRP");
constexpr int32_t kStateRelayTag = YTag("MPST");

// A control event that runs one of a MultiParameter's editor operations.
class YCallRelay final : public YTaggedObject, public YEventReceiver {
 public:
  // Keeps only a reference, so the MultiParameter must outlive the control that owns this relay.
  YCallRelay(YMultiParameter& multiParameter, void (YMultiParameter::*operation)()) noexcept
      : multiParameter_(multiParameter), operation_(operation) {}
  ~YCallRelay() override { DisconnectAll(); }
  // The event's arguments are ignored; the operation works on the MultiParameter's own state. Only
  // YException is swallowed, any other exception still passes through.
  void OnControl(const YControlArgs&) {
    // Events do not carry exceptions back to the input that raised them: a target that refuses
    // its value leaves the MultiParameter as the operation left it, and the click is done.
    try {
      (multiParameter_.*operation_)();
    } catch (const YException&) {
    }
  }

 private:
  YMultiParameter& multiParameter_;
  void (YMultiParameter::*operation_)();
};

// Ownership passes in two stages: the unique_ptr still holds the relay while SetTaggedValue runs,
// and lets go only once the control owns it. The same pattern is used wherever a step leaves an
// object with a control.
void RelayToMultiParameter(YControl& control, YEvent<YControlArgs>& event, YMultiParameter& multiParameter,
                           void (YMultiParameter::*operation)()) {
  auto relay = std::make_unique<YCallRelay>(multiParameter, operation);
  control.SetTaggedValue(kCallRelayTag, relay.get(), YObjectKind::Owned);
  event.AddCallback(relay.release(), &YCallRelay::OnControl);
}

// Repaints a control whenever one of the parameters it hears changes (each heard once). The change
// may come from any thread; the repaint is posted to where the deferred calls run (the GUI thread),
// one at a time.
class YRepaintRelay final : public YTaggedObject, public YEventReceiver {
 public:
  explicit YRepaintRelay(YControl& control) : control_(control) {
    repaint_.AddCallback(this, &YRepaintRelay::OnRepaint);
  }
  // The parameters heard are not owned here and may outlive the control, so their events must
  // forget the relay before it goes.
  ~YRepaintRelay() override { DisconnectAll(); }
  void Hear(YParameterInterface& parameter) {
    // Hears both events of a parameter; the unique form keeps a parameter that is handed in twice
    // from calling the relay twice.
    parameter.ValueEvent().AddUniqueCallback(this, &YRepaintRelay::OnParameter);
    parameter.ChangeEvent().AddUniqueCallback(this, &YRepaintRelay::OnParameter);
  }
  void OnParameter(const YParameterEventArgs&) {
    // Posts only when nothing is waiting: ten changes that arrive before the queue runs lead to
    // one repaint, not ten. The control is not touched here, as this may not be the GUI thread.
    if (repaint_.GetPendingCount() == 0) repaint_.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, &control_, 0});
  }
  void OnRepaint(const YControlArgs&) { control_.InvalidateSelf(); }

 private:
  YControl& control_;
  YEvent<YControlArgs> repaint_;
};

void RepaintOnChange(YControl& control, YParameterInterface& parameter) {
  // One relay serves the control however many parameters it hears. An order control with four
  // enabling parameters calls this four times, but the relay is made on the first call and the
  // pending check then covers all four.
  auto* relay = dynamic_cast<YRepaintRelay*>(control.GetTaggedValue(kRepaintRelayTag));
  if (relay == nullptr) {
    auto made = std::make_unique<YRepaintRelay>(control);
    control.SetTaggedValue(kRepaintRelayTag, made.get(), YObjectKind::Owned);
    relay = made.release();
  }
  relay->Hear(parameter);
}

// Hands a MultiParameter's enabled and visible states to a control that is no value control.
class YControlStateRelay final : public YTaggedObject, public YParameterControlBase {
 public:
  explicit YControlStateRelay(YControl& control) noexcept : control_(control) {}
  void SetEnabled(bool enabled) override { control_.SetEnabled(enabled); }
  bool SetVisible(bool visible) override { return control_.SetVisible(visible); }
  // Ignored on purpose: this relay passes on only the enabled and visible states and the help
  // text.
  void SetChecked(bool) override {}
  void SetHelp(const YString& help) override { control_.SetHelp(help); }

 private:
  YControl& control_;
};

// Answers null for an element without a MultiParameter; the knob, switch, slider and needle steps
// then build their control without a value setting.
YValueSettingBase* ValueSetting(YMultiParameter* multiParameter) noexcept {
  return multiParameter != nullptr ? multiParameter->GetValueParameter().GetSetting() : nullptr;
}

void AttachToMultiParameter(YGUIBuildElement& element, YControl& control) {
  if (element.multiParameter != nullptr) AttachParameterToControl(element.multiParameter->GetValueParameter(), control);
}

// The builder's "attach" step: the look, the control recorded, its natural size and scale pair.
template <class Control>
Control* Attach(YGUIBuildElement& element, Control* control) {
  // The look comes first so that the size taken below is the one the look gives. If reading it
  // throws, the element has not yet recorded this control.
  control->ReadLook(*element.item, &element.plugin->GetImageRegistry());
  element.currentControl = element.placedControl = control;
  // A control type without a look-scale slot still compiles here; the element's lookScale then
  // keeps the value it had.
  if constexpr (requires { control->GetLookScaleSlot(); }) element.lookScale = control->GetLookScaleSlot();
  const YSize size = control->GetSize();
  element.size = size;
  return control;
}

// For steps that make no sense without a MultiParameter: menu, XY pad, order, meter, units and
// set. The knob, switch, slider, needle, image and text steps accept a null one instead.
YMultiParameter& RequireMultiParameter(const YGUIBuildElement& element) {
  if (element.multiParameter == nullptr) throw YException(YString("The control has no multiparameter."));
  return *element.multiParameter;
}

// Not continuous: a click steps the value on instead of dragging it (the MultiParameter has a few
// states only).
void ApplyDragMode(YDragControl& control, const YMultiParameter& multiParameter) {
  if (multiParameter.ShowsAsContinuous()) return;
  // Adds the one flag and keeps the others; the cast is needed because the bitwise or yields an
  // int.
  control.SetDragFlags(static_cast<uint8_t>(control.GetDragFlags() | YDragControl::kClickSteps));
}

// Fills {0} with shown and {1} with count; {2} is filled only when written is given, so a text
// that uses it must pass the attribute's text. Callers pass the zero-based index as shown, not the
// number in the layout.
[[noreturn]] void ThrowMultiParameterRange(const char* text, int64_t shown, int32_t count, const YString* written) {
  YFormat message(text);
  message.AddInteger(shown).AddInteger(count);
  if (written != nullptr) message.AddString(*written);
  throw YException::FromFormat(YString(), message);
}

// The pieces of a list text split at separator, empty ones left out.
std::vector<YString> Pieces(const YString& text, char16_t separator) {
  YStringArray split;
  text.Split(separator, split, YString());
  std::vector<YString> pieces;
  // "3,,5" gives two pieces, "3" and "5", and a text of separators alone gives none, which the
  // lock step reports as an error.
  for (int32_t i = 0; i < split.Count(); ++i) {
    if (!split[i].IsEmpty()) pieces.push_back(split[i]);
  }
  return pieces;
}

}  // namespace

// Answers -1 when tag 0 is empty or holds something other than a number. The keyword steps keep a
// preset group index under the same tag, so the answer is a MultiParameter index only for a button
// made by MakeSwitchControl.
int64_t GetTriggerIndex(const YControl& control) noexcept {
  const auto* number = dynamic_cast<const YTaggedNumber*>(control.GetTaggedValue(kTriggerIndexTag));
  return number != nullptr ? number->GetValue() : -1;
}

void MakeKnobControl(YGUIBuildElement& element, YGUIBuildSession& session) {
  YMultiParameter* multiParameter = element.multiParameter;
  auto* knob = new YSkinnedKnob(element.window, element.target, ValueSetting(multiParameter));
  if (multiParameter != nullptr) knob->SetValueSource(&multiParameter->GetValueParameter());
  Attach(element, knob);
  AttachToMultiParameter(element, *knob);
  if (multiParameter != nullptr) {
    // A downward meter fills from the other end; the check looks at the editor mode, not at
    // whether the MultiParameter is a meter.
    if (IsDownMeterMode(multiParameter->editor.editorMode)) knob->SetFillerInverted(true);
    ApplyDragMode(*knob, *multiParameter);
    // A meter only shows its value, so the mouse passes through the knob instead of turning it.
    if (multiParameter->mode == YMultiParameterMode::Meter) knob->SetFlag(YControlFlag::MouseTransparent, true);
  }
  if (ReadIntAttribute(*element.item, "followprevctrl", 0) != 0) {
    // The cast fails when there is no previous control or when it is a slider, and the knob then
    // stands alone without an error.
    if (auto* leader = dynamic_cast<YSkinnedKnob*>(session.previousKnob)) {
      knob->Follow(leader);
      element.followsPreviousKnob = true;
    }
  }
  // Set after the test above, so a knob cannot follow itself. With three knobs A, B and C where B
  // and C ask to follow, B follows A and C follows B.
  session.previousKnob = knob;
}

void MakeSwitchControl(YGUIBuildElement& element, YGUIBuildSession&) {
  YMultiParameter* multiParameter = element.multiParameter;
  auto* button = new YSkinnedSwitch(element.window, element.target, ValueSetting(multiParameter));
  Attach(element, button);
  if (multiParameter == nullptr) return;
  // Outside trigger mode the button is an ordinary view of the value parameter. A trigger button
  // is not attached to it: it carries the MultiParameter's index for GetTriggerIndex, and its
  // event runs PressButton.
  if (multiParameter->mode != YMultiParameterMode::Trigger) {
    AttachToMultiParameter(element, *button);
    return;
  }
  auto index = std::make_unique<YTaggedNumber>(multiParameter->GetIndex());
  button->SetTaggedValueFrom(0, kTriggerIndexTag, index.get(), YObjectKind::Owned);
  index.release();
  RelayToMultiParameter(*button, button->onEvent, *multiParameter, &YMultiParameter::PressButton);
  button->SetUsePaintState(true);
}

void MakeMenuControl(YGUIBuildElement& element, YGUIBuildSession&) {
  YMultiParameter& multiParameter = RequireMultiParameter(element);
  // The MultiParameter keeps the setting (and its captions) until its editor closes: the menu
  // only borrows it, whether this call made it or an earlier one did.
  YCaptionListSetting* choices = multiParameter.GetChoiceSetting(multiParameter.choiceCaptions, multiParameter.choiceSetting);
  auto* menu = new YSkinnedMenu(element.window, element.target, choices, false);
  Attach(element, menu);
  // The choice reaches the MultiParameter before the attachment tells its listeners.
  RelayToMultiParameter(*menu, menu->Changed, multiParameter, &YMultiParameter::OnChoiceChanged);
  AttachToMultiParameter(element, *menu);
}

void MakeSliderControl(YGUIBuildElement& element, YGUIBuildSession& session) {
  YMultiParameter* multiParameter = element.multiParameter;
  auto* slider = new YSkinnedSlider(element.window, element.target, ValueSetting(multiParameter));
  Attach(element, slider);
  AttachToMultiParameter(element, *slider);
  if (ReadIntAttribute(*element.item, "followprevctrl", 0) != 0) {
    if (auto* leader = dynamic_cast<YSkinnedSlider*>(session.previousKnob)) {
      slider->Follow(leader);
      element.followsPreviousKnob = true;
    }
  }
  // Recorded before the early return, so a slider without a MultiParameter can still lead the next
  // one. Knobs share this field, so a knob built in between breaks a chain of sliders.
  session.previousKnob = slider;
  if (multiParameter == nullptr) return;
  ApplyDragMode(*slider, *multiParameter);
  if (multiParameter->mode == YMultiParameterMode::Meter) slider->SetFlag(YControlFlag::MouseTransparent, true);
}

void MakeXYPadControl(YGUIBuildElement& element, YGUIBuildSession&) {
  YMultiParameter& x = RequireMultiParameter(element);
  const YString target2 = ReadTextAttribute(*element.item, "target2");
  const int32_t count = element.plugin->GetMultiParameterCount();
  int32_t number = 0;
  // "target2" is counted from 1. With 8 MultiParameters, 8 is the last one accepted and is fetched
  // as index 7; 12 is refused and reported as index 11 with a count of 8.
  if (!ParseMultiParameterNumber(target2, number) || number < 1 || number > count) {
    ThrowMultiParameterRange("XY pad attached to multiparameter {0} by specifying '{2}' (mp count is {1}).",
                             int64_t{number} - 1, count, &target2);
  }
  YMultiParameter* y = element.plugin->GetMultiParameter(number - 1);
  if (y == nullptr) throw YException(YString("The XY pad's second multiparameter is missing."));
  auto* pad = new YSkinnedXYPad(element.window, element.target, ValueSetting(&x), ValueSetting(y));
  const int32_t banks = x.GetBankCount();
  // One point per bank needs bank mode, more than two banks, the MultiParameter's own switch for
  // it, and an x that is not the plug-in's last MultiParameter. Otherwise the pad keeps its plain
  // form on the two value settings.
  if (x.mode == YMultiParameterMode::Banks && banks > 2 && x.xyPad4Banks && x.GetIndex() != count - 1) {
    pad->SetSourceCount(banks);
    // Binds the pad to x's own field rather than giving it a number, so x must outlive the pad.
    pad->SetExponentLink(YValueLink<double>::Bind(x.xyRatioPower));
    std::vector<YCaptionRef>& captions = pad->GetPointCaptions();
    YStringArray& names = x.GetBankNames();
    // Stops at whichever is shorter, the banks or the caption list; the list of names may be
    // shorter than both.
    for (int32_t i = 0; i < banks && i < static_cast<int32_t>(captions.size()); ++i) {
      YString name = i < names.Count() ? names[i] : YString();
      if (name.IsEmpty()) {
        // A bank without a name gets a letter by its position: the first is "A", the third "C".
        const char16_t letter = static_cast<char16_t>(u'A' + i);
        name = YString::FromUnits(&letter, 1);
      }
      captions[static_cast<size_t>(i)] = YCaptionRef(name, 0);
    }
  }
  Attach(element, pad);
  // Both parameters are attached to the same pad, as either axis can change from elsewhere.
  AttachParameterToControl(x.GetValueParameter(), *pad);
  AttachParameterToControl(y->GetValueParameter(), *pad);
  // The link is kept in both directions. A later pad that uses x or y again overwrites that side's
  // partner.
  x.xyPadPartner = y;
  y->xyPadPartner = &x;
}

void MakeOrderControl(YGUIBuildElement& element, YGUIBuildSession&) {
  YMultiParameter& multiParameter = RequireMultiParameter(element);
  auto* order = new YSkinnedOrderControl(element.window, element.target, &multiParameter.GetValueParameter());
  order->SetUpdateTarget(element.plugin);
  // Passes the control's own order event on, so that whoever listens to Changed also hears a new
  // order.
  order->OrderChangedEvent().ForwardTo(order->Changed);
  multiParameter.SetupOrderControl(*order);
  Attach(element, order);
  AttachToMultiParameter(element, *order);

  YString enabling = ReadTextAttribute(*element.item, "enableparams");
  if (enabling.IsEmpty()) return;
  // Both separators are accepted, even mixed: "1,2;3" becomes "1;2;3".
  enabling.ReplaceChar(u',', u';');
  YStringArray pieces;
  enabling.Split(u';', pieces, YString());
  const int32_t cells = order->GetCellCount();
  // The pieces pair with the cells by position, so the counts must match exactly: an order of four
  // cells refuses "1;2;3". Pieces() is not used here because dropping an empty piece would shift
  // those after it.
  if (pieces.Count() != cells) throw YException(YString("Order has incorrect number of enableparams."));
  // Every piece is checked before the control changes: a bad one leaves no half-set list.
  const int32_t count = element.plugin->GetMultiParameterCount();
  std::vector<YMultiParameter*> enablers;
  for (int32_t i = 0; i < pieces.Count(); ++i) {
    int32_t k = 0;
    ParseMultiParameterNumber(pieces[i], k);
    // k starts at 0, which lies outside the accepted range of 1 to count. In a plug-in with 8
    // MultiParameters, 9 gives a null enabler and an error that shows index 8.
    YMultiParameter* enabler = k >= 1 && k <= count ? element.plugin->GetMultiParameter(k - 1) : nullptr;
    if (enabler == nullptr) ThrowMultiParameterRange("Control attached to multiparameter {0} (mp count is {1}).", int64_t{k} - 1, count, nullptr);
    enablers.push_back(enabler);
  }
  std::vector<YParameterInterface*>& list = order->GetEnableParameters();
  list.resize(static_cast<size_t>(cells), nullptr);
  for (int32_t i = 0; i < cells; ++i) {
    YParameterInterface& parameter = enablers[static_cast<size_t>(i)]->GetValueParameter();
    list[static_cast<size_t>(i)] = &parameter;
    // The control is repainted when an enabling parameter changes; the same parameter may stand
    // for several cells and is still heard once.
    RepaintOnChange(*order, parameter);
  }
}

void MakeImageControl(YGUIBuildElement& element, YGUIBuildSession&) {
  auto* picture = new YSkinnedImage(element.window, element.target);
  // Does by hand what Attach does for other controls, because the picture gets no look-scale slot
  // and its size is taken only after the parameter has been attached.
  picture->ReadLook(*element.item, &element.plugin->GetImageRegistry());
  element.currentControl = element.placedControl = picture;
  element.lookScale = nullptr;
  AttachToMultiParameter(element, *picture);
  element.size = picture->GetSize();
}

void MakeNeedleControl(YGUIBuildElement& element, YGUIBuildSession&) {
  auto* needle = new YSkinnedNeedle(element.window, element.target, ValueSetting(element.multiParameter));
  // The needle's look keys are layout coordinates, read against where it stands.
  needle->SetPosition(element.position);
  Attach(element, needle);
  AttachToMultiParameter(element, *needle);
  // The needle is repainted through the relay on each value change, whichever thread the change
  // came from.
  if (element.multiParameter != nullptr) RepaintOnChange(*needle, element.multiParameter->GetValueParameter());
}

void MakeMeterControl(YGUIBuildElement& element, YGUIBuildSession&) {
  YMultiParameter& multiParameter = RequireMultiParameter(element);
  const YXMLItem& item = *element.item;
  static const YHashedName kSize(YString("size"));
  // Required, unlike the colours and the line size. It is read before the panel is made, so a
  // missing size throws with no control created.
  const YPoint size = ReadRequiredPoint(item, kSize);
  const YColor bar = ReadColorAttribute(item, "color1", kDefaultMeterColor);
  const YColor line = ReadColorAttribute(item, "color2", kDefaultMeterColor);
  const int32_t lineSize = ReadIntAttribute(item, "linesize", 0);

  auto* panel = new YButtonPanel(element.window, element.target, false, false, 0, 0, 0);
  panel->SetSize({size.x, size.y});
  // The panel is not attached to the MultiParameter; this relay is what makes the meter move.
  RepaintOnChange(*panel, multiParameter.GetValueParameter());
  panel->SetLineSize(lineSize);
  const int32_t mode = multiParameter.editor.editorMode;
  // The graph is a member of the MultiParameter and the panel gets only its address, so the
  // MultiParameter must outlive the panel. Mode 25 takes graph 1 laid out horizontally, mode 27
  // graph 1 vertically, mode 24 graph 0 horizontally. A second meter element on the same
  // MultiParameter sets up the same graph again, so its colours replace the first one's.
  YMeterGraph& graph = multiParameter.meterGraphs[IsDownMeterMode(mode) ? 1 : 0];
  graph.SetSource(&multiParameter.GetValueParameter());
  graph.SetHorizontal(mode == kMeterUpHorizontalMode || mode == kMeterDownHorizontalMode);
  graph.SetColors(bar, line);
  panel->AddGraphObject(&graph);
  element.currentControl = element.placedControl = panel;
  element.lookScale = nullptr;
  element.size = {size.x, size.y};
}

void MakeUnitsControl(YGUIBuildElement& element, YGUIBuildSession&) {
  YMultiParameter& multiParameter = RequireMultiParameter(element);
  auto* display = new YSkinnedValueDisplay(element.window, element.target, &multiParameter.GetValueParameter());
  Attach(element, display);
  AttachToMultiParameter(element, *display);
}

void MakeTextControl(YGUIBuildElement& element, YGUIBuildSession&) {
  auto* label = new YSkinnedText(element.window, element.target);
  Attach(element, label);
  AttachToMultiParameter(element, *label);
}

void MakeSetControl(YGUIBuildElement& element, YGUIBuildSession&) {
  YMultiParameter& multiParameter = RequireMultiParameter(element);
  // The area gets the value parameter only through its constructor; no attachment to the
  // MultiParameter follows, unlike in the units step.
  auto* area = new YSetValueArea(element.window, element.target, &multiParameter.GetValueParameter());
  Attach(element, area);
}

void MakeLockControl(YGUIBuildElement& element, YGUIBuildSession&) {
  const std::vector<YString> pieces = Pieces(element.target, u',');
  if (pieces.empty()) throw YException(YString("Lock doesn't have any targets."));
  const int32_t count = element.plugin->GetMultiParameterCount();
  std::vector<YMultiParameter*> locked;
  for (const YString& piece : pieces) {
    int32_t k = 0;
    ParseMultiParameterNumber(piece, k);
    // Numbers count from 1. The whole list is resolved before any lock pointer is changed, so a
    // bad number leaves the MultiParameters as they were.
    YMultiParameter* each = k >= 1 && k <= count ? element.plugin->GetMultiParameter(k - 1) : nullptr;
    if (each == nullptr) {
      YFormat message("Invalid lock multiparameter number {0}.");
      message.AddInteger(k);
      throw YException::FromFormat(YString(), message);
    }
    locked.push_back(each);
  }
  // The first target lends its byte to the whole group: for "3,5,8" the flag lives in
  // MultiParameter 3, and 3, 5 and 8 point to it. A later lock takes over targets it shares: after
  // "1,2" and then "2,3", MultiParameter 2 obeys the second lock.
  uint8_t& flag = locked.front()->lockEngaged;
  for (YMultiParameter* each : locked) each->externalLock = &flag;

  // The lock's strip always has its two states, whatever the layout wrote: the element is the
  // plug-in's own description tree, which the layout gives the builder to read and complete.
  auto& item = const_cast<YXMLItem&>(*element.item);
  static const YHashedName kCount(YString("count"));
  // Must come before Attach, which reads the look from this element; any "count" the layout wrote
  // is replaced.
  item.SetAttribute(kCount, YVariant(YString("2")));
  auto* button = new YSkinnedSwitch(element.window, element.target, nullptr);
  // The button owns the setting object but not the byte it edits, which stays in the first locked
  // MultiParameter. Toggling it writes 0 or 1 there, and the whole group sees the change through
  // its pointers.
  button->SetValueObject(new YByteSwitchSetting(&flag, 0, 1), true);
  Attach(element, button);
}

YParameterControlBase& GetParameterControl(YControl& control) {
  // A control that already takes parameter states is returned as it is. Any other gets a relay on
  // the first call and the same relay on later ones, so the reference holds for as long as the
  // control keeps its tagged value.
  if (auto* bound = dynamic_cast<YParameterControlBase*>(&control)) return *bound;
  if (auto* relay = dynamic_cast<YControlStateRelay*>(control.GetTaggedValue(kStateRelayTag))) return *relay;
  auto made = std::make_unique<YControlStateRelay>(control);
  control.SetTaggedValue(kStateRelayTag, made.get(), YObjectKind::Owned);
  return *made.release();
}
