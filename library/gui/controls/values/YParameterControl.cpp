/*
 * Shows and edits one value object, or a value and a maximum that form a range, through the
 * caption the base class draws. Steps, positions, taps, keys and typed text write to the value
 * object first; the caption is then rebuilt from it by UpdateFromValue, and ExecuteOnChange tells
 * the listeners. Painting and measuring rebuild the caption too, so a value changed from elsewhere
 * still shows correctly. Two ownership bits in flags_ decide which value objects are deleted here.
 * State is loaded without an edit notice: Restored runs instead.
 */
#include "gui/controls/values/YParameterControl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/settings/YStoreContext.h"
#include "core/system/YModule.h"
#include "core/settings/YXMLItem.h"
#include "core/settings/YGlobalOptions.h"
#include "core/system/YInputEvent.h"
#include "core/system/YPrompts.h"
#include "core/system/YTeardownTrace.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/dialogs/YEditDialog.h"
#include "gui/controls/windows/YModalMarkerGuard.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/style/YStyle.h"
#include "gui/system/YControlTypeRegistry.h"
#include "gui/system/YWindowSystem.h"
#include "model/parameters/YCaptionListSetting.h"
#include "model/parameters/YSetting.h"

namespace {

// The one tap all value controls share: started on one control, it may be finished on another.
struct YTapClock {
  // The timer reading at the start tap. It counts only while pending is set, since zero is a valid
  // reading and cannot mean "not started".
  uint32_t time = 0;
  bool pending = false;
};
YTapClock gTap;

YCaptionRef CaptionOfListEntry(const YListCaption& entry) {
  YCaptionRef caption(entry.GetText(), entry.GetAlignment());
  if (entry.IsRichText()) caption.Edit().SetMarkup(entry.GetMarkup());
  return caption;
}

// A value object from a "value" or "maxvalue" child of the element, or null without one.
std::unique_ptr<YValueSettingBase> CreateValueObject(YXMLItem& element, const char* name) {
  YXMLItem* child = element.FindSubitem(YString(name));
  if (child == nullptr) return nullptr;
  std::unique_ptr<YSetting> created = GetControlTypeRegistry().CreateValue(*child);
  // Ownership moves only after the cast succeeds. A setting of another kind stays with created, is
  // deleted on return, and the caller gets null as if the child were absent.
  if (auto* value = dynamic_cast<YValueSettingBase*>(created.get())) {
    created.release();
    return std::unique_ptr<YValueSettingBase>(value);
  }
  return nullptr;
}

// Saves setting into item's child name, removed again when the setting wrote nothing into it.
void SaveValueInto(YXMLItem& item, const char* name, YValueSettingBase& setting) {
  YXMLItem& child = item.GetSubitem(YString(name));
  // Store serves both directions: kSaving makes it write into the child, while LoadState passes 0
  // to read.
  setting.Store(YStoreContext{YStoreContext::kSaving, &child});
  if (child.GetAttributeCount() == 0 && child.GetSubitemCount() == 0)
    item.RemoveSubitem(&child, YSubitemRemoval::Destroy);
}

// Blends red, green and blue from text toward bar and keeps the alpha of text. With text 200, bar
// 100 and alpha 128 a channel becomes (200 x 127 + 100 x 128) >> 8 = 149.
YColor MixToward(YColor text, YColor bar, uint32_t alpha) noexcept {
  // The two ends are returned exactly. The blend below divides by 256 though its weights add up to
  // 255, so even unmixed white would come out as 254.
  if (alpha == 0) return text;
  if (alpha >= 255) return (text & 0xFF000000u) | (bar & 0x00FFFFFFu);
  YColor mixed = text & 0xFF000000u;
  for (int32_t shift = 0; shift <= 16; shift += 8) {
    const uint32_t t = (text >> shift) & 0xFF;
    const uint32_t b = (bar >> shift) & 0xFF;
    mixed |= ((t * (255 - alpha) + b * alpha) >> 8) << shift;
  }
  return mixed;
}

// The bar edge of position p on an axis from origin toward end (direction 1 or -1): origin +
// direction x rint(p x length), kept on the axis.
int32_t BarEdge(int32_t origin, int32_t end, double p, int32_t direction) noexcept {
  // Example: origin 100, end 20, p 0.25 and direction -1 give length 80 and edge 100 - 20 = 80.
  // The direction must point from origin to end; otherwise the clamp holds the edge at origin.
  const double length = std::fabs(static_cast<double>(end) - origin);
  const double edge = origin + direction * std::rint(p * length);
  const double low = std::min(origin, end);
  const double high = std::max(origin, end);
  return static_cast<int32_t>(std::clamp(edge, low, high));
}

}  // namespace

YCaptionRef MakeListEntryCaption(const YListCaption& entry) { return CaptionOfListEntry(entry); }

// A list setting with entries supplies its entry's own caption, including markup. Other values,
// and a list that is still empty, show their formatted text.
YCaptionRef MakeValueCaption(const YValueSettingBase& value) {
  if (const auto* list = dynamic_cast<const YCaptionListSetting*>(&value)) {
    if (list->GetCount() > 0 && list->GetCaptions() != nullptr && !list->GetCaptions()->empty())
      return CaptionOfListEntry(*list->GetValueCaption());
  }
  return YCaptionRef(value.FormatValue(), YParameterControl::kValueCaptionAlignment);
}

// The index must be one for which the value has a caption, as the result is dereferenced without a
// test.
YCaptionRef MakeStepCaption(const YValueSettingBase& value, int32_t index) {
  return CaptionOfListEntry(*value.GetValueCaption(index));
}

YParameterControl::YParameterControl(YControl* parent, const YString& name, YValueSettingBase* value, bool ownsValue,
                                     YValueSettingBase* maximum, bool ownsMaximum)
    : YCaptionControl(parent, name, YCaptionRef(YString(), kValueCaptionAlignment)),
      value_(value),
      maximum_(maximum),
      flags_(static_cast<uint8_t>(kDefaultFlags | (ownsValue ? kOwnsValue : 0) | (ownsMaximum ? kOwnsMaximum : 0))) {
  // Within the constructor this class's version runs, even for a derived control, whose members do
  // not exist yet. Without a value the empty caption from the initialiser stays.
  if (value_ != nullptr) UpdateFromValue();
}

YParameterControl::~YParameterControl() {
  TraceTeardown("YParameterControl");
  // Objects without the ownership bit belong to someone else and are left alone.
  if ((flags_ & kOwnsValue) != 0) delete value_;
  if ((flags_ & kOwnsMaximum) != 0) delete maximum_;
}

void YParameterControl::SetValueObject(YValueSettingBase* value, bool owned) {
  // Passing the present object again must not delete it; such a call just changes who owns it.
  // With owned false the control gives it up undeleted.
  if ((flags_ & kOwnsValue) != 0 && value_ != value) delete value_;
  value_ = value;
  flags_ = static_cast<uint8_t>(owned ? flags_ | kOwnsValue : flags_ & ~kOwnsValue);
  Actualise();
}

// Same ownership rules as SetValueObject. A null maximum turns a range back into a single value,
// which also makes StepItem available again for a list.
void YParameterControl::SetMaximumObject(YValueSettingBase* maximum, bool owned) {
  if ((flags_ & kOwnsMaximum) != 0 && maximum_ != maximum) delete maximum_;
  maximum_ = maximum;
  flags_ = static_cast<uint8_t>(owned ? flags_ | kOwnsMaximum : flags_ & ~kOwnsMaximum);
  Actualise();
}

// The base class has no label text of its own, so GetValueName yields an empty name unless an
// attached label supplies one or a derived class overrides this.
void YParameterControl::GetLabel(YCaptionRef& out) { out = YCaptionRef(YString(), kValueCaptionAlignment); }

YCaptionRef YParameterControl::GetFallbackCaption() const { return YCaptionRef(YString(), kValueCaptionAlignment); }

void YParameterControl::GetValueName(YString& out, int32_t which) {
  (void)which;
  // The attached label's text comes first. When it is missing, has no caption or is empty, the
  // control's own GetLabel decides.
  if (const auto* attached = dynamic_cast<const YCaptionControl*>(GetAttachedLabel())) {
    const YCaptionRef& caption = attached->GetCaptionRef();
    if (!caption.IsNull()) {
      out = caption.GetText();
      if (!out.IsEmpty()) return;
    }
  }
  YCaptionRef label;
  GetLabel(label);
  out = label.GetText();
}

// ---- editing ----

void YParameterControl::FinishEdit(bool changed) {
  // The caption is refreshed before the listeners run, so a callback finds the new text. They are
  // called even when the value did not move, for example for a step at the end of the range.
  if (changed) Actualise();
  ExecuteOnChange(*this);
}

void YParameterControl::StepBy(int32_t steps, bool which) {
  YValueSettingBase* target = Target(which);
  // A step of zero ends here without a notice, unlike a step that the value merely could not
  // follow.
  if (target == nullptr || steps == 0) return;
  FinishEdit(target->Nudge(steps));
}

void YParameterControl::SetNormalized(double position, bool which) {
  YValueSettingBase* target = Target(which);
  if (target == nullptr) return;
  // Positions outside the axis land on its ends: 1.3 becomes 1.0.
  FinishEdit(target->SetNormalized(std::clamp(position, 0.0, 1.0)));
}

// Two calls make one edit: the first with start true, the second with start false. A start at 1000
// ms and a finish at 1500 ms set the value from 0.5 seconds.
void YParameterControl::Tap(bool start, bool which) {
  YValueSettingBase* target = Target(which);
  if (target == nullptr) return;
  if (start) {
    // A new start replaces one still pending, whichever control made it.
    gTap = {GetMillisecondTimer(), true};
    return;
  }
  if (!gTap.pending) return;
  const uint32_t elapsed = GetMillisecondTimer() - gTap.time;  // unsigned: a wrapped clock still subtracts
  // Cleared before the edit, so a second finish, even one from a listener, does nothing until the
  // next start.
  gTap = {};
  FinishEdit(target->SetFromSeconds(elapsed * 0.001));
}

void YParameterControl::StepItem(int32_t delta) {
  // Stepping by item applies to a single value with list entries; a range has no one item to move.
  if (value_ == nullptr || maximum_ != nullptr || value_->GetListFlag() == 0) return;
  const int32_t count = value_->GetIndexCount();
  if (count < 1) return;
  // Recovers the entry index from the normalized position: with 5 entries, 0.5 gives rint(4 x 0.5)
  // = 2. A single entry has no span to scale, hence index 0.
  const int32_t index = count >= 2 ? static_cast<int32_t>(std::rint((count - 1) * value_->GetNormalized())) : 0;
  // Wraps around at both ends. From index 2 of 5, delta 4 gives 6 % 5 = 1; delta -3 gives -1,
  // which the next line turns into 4. The 64-bit sum keeps a large delta from overflowing.
  const int64_t moved = (int64_t{delta} + index) % count;
  value_->SetIndex(static_cast<int32_t>(moved < 0 ? moved + count : moved));
  ExecuteOnChange(*this);
  RefreshAfterChoice();
}

void YParameterControl::RefreshAfterChoice() {
  // In a window that is not shown nothing is refreshed; the caption is rebuilt when the control is
  // next measured or painted.
  if (!GetWindow()->HasFlag(YControlFlag::WindowShown)) return;
  // A control that is itself the window lays out its whole tree again; one inside a window redraws
  // just itself, and UpdateAppearance rebuilds the caption.
  if (IsWindow()) {
    UpdateLayoutTree();
  } else if (IsShown()) {
    InvalidateSelf();
    UpdateAppearance();
  }
}

bool YParameterControl::ResetToDefaults() {
  bool changed = false;
  if (value_ != nullptr) changed = value_->ResetToDefault();
  // The reset stands left of the ||, so the maximum is reset even when the value has already
  // reported a change.
  if (maximum_ != nullptr) changed = maximum_->ResetToDefault() || changed;
  // Runs before the caption refresh and also when both were already at their defaults; the return
  // value tells the two cases apart.
  ExecuteOnChange(*this);
  if (changed) Actualise();
  return changed;
}

// ---- the context menu and typed entry ----

bool YParameterControl::ShowParameterMenu() {
  const ValueMenuChoice chosen = ShowValueMenu();
  // DefaultValue is the one choice acted on here. The result says whether something was chosen,
  // not whether the value changed.
  if (chosen == ValueMenuChoice::DefaultValue) ResetToDefaults();
  return chosen != ValueMenuChoice::None;
}

bool YParameterControl::ResetOrMenu(const YInputEvent* event) {
  // A right click that wants the menu counts as handled even if the menu is dismissed. Without an
  // event the reset happens directly, and the result then says whether a value changed.
  if (event != nullptr && value_ != nullptr && RightClickWantsMenu(*event)) {
    ShowParameterMenu();
    return true;
  }
  return ResetToDefaults();
}

// ---- input rules of the dragged controls ----

void YParameterControl::StepByWheel(int32_t delta) {
  if (delta == 0) return;
  // Deltas below 120 count as one full notch, so fine wheels still move the value; larger ones
  // drop the remainder. A delta of 30 gives 4 steps, 300 gives 2 notches or 8 steps, and -240
  // gives -8.
  const int32_t notches = std::abs(delta) < 120 ? (delta > 0 ? 1 : -1) : delta / 120;
  StepBy(4 * notches, false);
}

int32_t YParameterControl::HandleNavigationKey(const YInputEvent& event, bool down, bool which) {
  constexpr int32_t kEnd = 35, kHome = 36, kLeft = 37, kUp = 38, kRight = 39, kDown = 40;
  const int32_t key = event.keyCode;
  // The six keys have consecutive codes, so one range test turns away the rest, which are reported
  // as unhandled.
  if (key < kEnd || key > kDown) return 0;
  // The release is claimed as well but edits nothing; otherwise one key stroke would step twice.
  if (!down) return 1;
  // Control gives the finer step: 1 instead of 10.
  const int32_t size = (event.modifiers & kKeyModifierControl) != 0 ? 1 : 10;
  if (key == kEnd) SetNormalized(1.0, which);
  if (key == kHome) SetNormalized(0.0, which);
  if (key == kLeft || key == kDown) StepBy(-size, which);
  if (key == kUp || key == kRight) StepBy(size, which);
  return 1;
}

double YParameterControl::GetScreenScale() {
  YWindowSystem* system = GetWindowSystem();
  const double scale = system != nullptr ? system->GetScaleFactor(*this) : 1.0;
  // A missing, zero, negative or non-finite scale becomes 1.0, so callers can multiply or divide
  // by the result.
  return scale > 0.0 && std::isfinite(scale) ? scale : 1.0;
}

void YParameterControl::AppendDragHelp(YXMLItem& item) {
  const auto line = [&item](const char* text) { item.AppendSubitem(YString("controlitem")).SetValue(YVariant(YString(text))); };
  line("<control>Click and drag using the left mouse button</control> to change the value.");
  line("<control>Right mouse button</control> shows a menu with additional options. Hold <control>ctrl/cmd</control> "
       "to select the default value.");
  line("<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using <control>middle mouse "
       "button</control> or using <control>left mouse button while holding Ctrl</control> modifies the value more "
       "precisely.");
  line("<control>Home key</control> configures the minimal possible value, conversely <control>end key</control> "
       "setups the maximal one.");
  line("<control>Esc or Backspace keys</control> restore the original value when either one is pressed during "
       "dragging.");
}

bool YParameterControl::ShowsTextEntryCursor(bool onValueText) {
  // Without kTextEntry the cursor never shows. With it, being over the value text is enough;
  // elsewhere Shift must be held, and the window must be a native one.
  if ((GetParameterFlags() & kTextEntry) == 0) return false;
  const bool native = GetWindow() != nullptr && GetWindow()->HasFlag(YControlFlag::NativeWindow);
  return (native && (GetKeyModifiers() & kKeyModifierShift) != 0) || onValueText;
}

void YParameterControl::ShowValueEntry(bool which) {
  YModalMarkerGuard guard(*this);
  YString suffix;
  YString name;
  GetValueName(name, which ? 1 : 0);
  if (!name.IsEmpty()) {
    suffix = YString(" : ");
    suffix += name;
  }
  if (!which) {
    if (value_ == nullptr) return;
    YString title("Enter new value");
    title += suffix;
    auto dialog = std::make_unique<YEditDialog>(this, YString("ValueByText"), title, value_->GetText(), true,
                                                &value_->GetInputFilter());
    // Taken before the pointer moves into entryDialog_, as dialog is null afterwards. The move
    // also destroys an entry dialog left from an earlier call.
    YEditDialog& shown = *dialog;
    entryDialog_ = std::move(dialog);
    shown.AddEntryPanelFor(*value_);
    value_->AddInputPanels(*this);
    if (shown.IsWindow()) shown.ShowAsPopup(*this, false);
    // Added before Open, so that a confirmation cannot arrive with nobody listening.
    shown.Confirmed.AddCallback(this, &YParameterControl::OnValueTextEntered);
    shown.Open();
    return;
  }
  if (maximum_ == nullptr) return;
  YString title("Enter new maximum value");
  title += suffix;
  // Made before the previous one goes: a failure leaves the open entry as it was.
  std::unique_ptr<YControl> dialog(OpenEditDialog(this, title, maximum_->GetText(), this,
                                                  &YParameterControl::OnMaxTextEntered, 0, &maximum_->GetInputFilter()));
  entryDialog_ = std::move(dialog);
}

void YParameterControl::OnEntryTextEntered(YValueSettingBase* target, const YString& text) {
  if (target == nullptr) return;
  target->ParseText(text);
  // Typed text can name a number outside the range; it is brought back before listeners and
  // caption read it.
  target->Clamp();
  ExecuteOnChange(*this);
  Actualise();
}

void YParameterControl::OnValueTextEntered(const YEditResult& result) { OnEntryTextEntered(value_, result.text); }

void YParameterControl::OnMaxTextEntered(const YEditResult& result) { OnEntryTextEntered(maximum_, result.text); }

// ---- the caption from the model ----

void YParameterControl::ApplyTextLook(YCaption& caption) {
  YStyle* style = GetStyle();
  // A negative metric index means "not taken from the style": the fixed alpha applies, and further
  // down the text keeps its colour.
  const uint8_t alpha = textAlphaMetric_ >= 0 && style != nullptr
                            ? static_cast<uint8_t>(style->GetMetric(textAlphaMetric_))
                            : fixedTextAlpha_;
  caption.SetTextAlpha(alpha);
  caption.SetPictureAlpha(alpha);
  if (textColorizeMetric_ < 0 || style == nullptr) return;
  const YColor text = GetStyleColor(1);
  const YColor bar = style->GetValueControlColor(*this);
  const uint32_t amount = static_cast<uint32_t>(style->GetMetric(textColorizeMetric_));
  // Scales the bar's alpha by the style's amount. The + 1 lets an opaque bar pass the amount
  // unchanged: (256 x 128) >> 8 = 128, while alpha 127 gives (128 x 128) >> 8 = 64.
  const uint32_t barAlpha = (((bar >> 24) + 1) * amount) >> 8;
  caption.SetTextColor(MixToward(text, bar, barAlpha));
  caption.SetColorIndex(kCaptionColorExplicit);
}

void YParameterControl::UpdateFromValue() {
  if (value_ == nullptr) {
    InstallCaption(GetFallbackCaption());
    return;
  }
  if (maximum_ != nullptr) {
    const double low = value_->GetNormalized();
    const double high = maximum_->GetNormalized();
    // Ends that have crossed are exchanged: value 0.8 and maximum 0.3 become 0.3 and 0.8.
    // Listeners are told because the model itself changes here, even when the call comes from
    // painting. With kUnorderedRange the ends stay as they are.
    if (low > high && (flags_ & kUnorderedRange) == 0) {
      value_->SetNormalized(high);
      maximum_->SetNormalized(low);
      ExecuteOnChange(*this);
    }
    YString text = value_->FormatValue();
    text += YString(" .. ");
    text += maximum_->FormatValue();
    MakeCaptionPrivate().SetText(text);
  } else if (dynamic_cast<const YCaptionListSetting*>(value_) == nullptr && !GetCaptionRef().IsNull() &&
             GetCaptionRef().UseCount() == 1) {
    // The shown caption is this control's alone: made anew in place, so that an edit (every step of
    // a drag) allocates nothing.
    YScopedLock hold(GetCaptionLock());
    YCaption& fresh = MakeCaptionPrivate();
    // Emptied first, so that markup, colour or alpha from the previous look does not carry over
    // into the new text.
    fresh = YCaption();
    fresh.SetText(value_->FormatValue());
    fresh.SetAlignment(kValueCaptionAlignment);
  } else {
    // Reached by list values, whose caption may hold markup, and when the present caption is null
    // or shared and so must not be rewritten in place.
    InstallCaption(MakeValueCaption(*value_));
  }
  YCaption& caption = MakeCaptionPrivate();
  if ((styleFlags_ & kStyleTextLook) != 0) ApplyTextLook(caption);
  // Comes last and overrides the alignment set above, including the one a list entry brought
  // along.
  caption.SetAlignment(kShownAlignment);
}

void YParameterControl::ReadProperties(YXMLItem& element) {
  YCaptionControl::ReadProperties(element);
  if (std::unique_ptr<YValueSettingBase> value = CreateValueObject(element, "value")) {
    if ((flags_ & kOwnsValue) != 0) delete value_;
    // Assigned directly instead of through SetValueObject, whose refresh would pair the new value
    // with the old maximum and might exchange the two. The single Actualise at the end sees both.
    value_ = value.release();
    flags_ |= kOwnsValue;
  }
  if (std::unique_ptr<YValueSettingBase> maximum = CreateValueObject(element, "maxvalue")) {
    if ((flags_ & kOwnsMaximum) != 0) delete maximum_;
    maximum_ = maximum.release();
    flags_ |= kOwnsMaximum;
  }
  Actualise();
}

void YParameterControl::GetMinimumContentSize(YSize& minimum, YSize& preferred) {
  // The size depends on the text, so the caption must be current before the base class measures
  // it.
  UpdateFromValue();
  YCaptionControl::GetMinimumContentSize(minimum, preferred);
}

void YParameterControl::UpdateAppearance() {
  YControl::UpdateAppearance();
  // Text alpha and colour can come from the style, so a changed appearance needs the caption built
  // again.
  Actualise();
}

// Refreshes the display without reporting an edit; callers that changed the value call
// ExecuteOnChange themselves.
void YParameterControl::Actualise() {
  InvalidateSelf();
  UpdateFromValue();
}

void YParameterControl::PaintContent(YDrawer& drawer) {
  UpdateFromValue();
  if (value_ != nullptr && valueBarAlpha_ != 0) {
    const YRect client = GetClientArea();
    // The bar runs from the reference to the position, not necessarily from the edge. On a width
    // of 0 to 200, reference 0.5 and position 0.25 fill 50 to 100; min and max keep the rectangle
    // ordered on either side.
    const double reference = value_->GetReferencePosition();
    const double position = value_->GetNormalizedQuantized();
    YRect bar = client;
    if ((flags_ & kHorizontalBar) != 0) {
      const int32_t g = BarEdge(client.left, client.right, reference, 1);
      const int32_t h = BarEdge(client.left, client.right, position, 1);
      bar.left = std::min(g, h);
      bar.right = std::max(g, h);
    } else {
      // Vertical bars grow upward while y grows downward, hence bottom as origin and direction -1:
      // between 0 and 100, position 0.25 lies at y = 75.
      const int32_t g = BarEdge(client.bottom, client.top, reference, -1);
      const int32_t h = BarEdge(client.bottom, client.top, position, -1);
      bar.top = std::min(g, h);
      bar.bottom = std::max(g, h);
    }
    // Filled before the caption is painted, so the text lies on top of the bar.
    if (YStyle* style = GetStyle()) drawer.FillRectangle(bar, style->GetValueControlColor(*this), kDrawAlphaBlend);
  }
  // The style reads this flag while it paints the caption; the value text must not carry it.
  const bool held = HasFlag(YControlFlag::FocusHold);
  SetFlag(YControlFlag::FocusHold, false);
  YCaptionControl::PaintContent(drawer);
  SetFlag(YControlFlag::FocusHold, held);
}

// ---- state ----

bool YParameterControl::SaveState(YXMLItem& item) {
  const bool stored = YControl::SaveState(item);
  if (value_ != nullptr) SaveValueInto(item, "Value", *value_);
  if (maximum_ != nullptr) SaveValueInto(item, "MaxValue", *maximum_);
  // Having a value object is enough for true, even if its child was removed again as empty.
  return stored || value_ != nullptr || maximum_ != nullptr;
}

void YParameterControl::LoadState(YXMLItem& item) {
  YControl::LoadState(item);
  if (const YXMLAttribute* selected = item.FindAttribute(YHashedName(YString("selected")))) {
    // An element with a "selected" attribute carries just an index; its Value and MaxValue
    // children are then not read.
    if (value_ != nullptr) value_->SetIndex(selected->GetValue().ToInt32());
  } else {
    if (value_ != nullptr) {
      YXMLItem* child = item.FindSubitem(YString("Value"));
      // An element without a Value child is read as the value's own element.
      value_->Store(YStoreContext{0, child != nullptr ? child : &item});
    }
    // Without a stored maximum the maximum keeps its value.
    if (YXMLItem* child = maximum_ != nullptr ? item.FindSubitem(YString("MaxValue")) : nullptr)
      maximum_->Store(YStoreContext{0, child});
  }
  Actualise();
  // Runs after the caption is current. Loading does not go through FinishEdit, so whoever must
  // react to it listens to Restored.
  Restored.ExecuteImmediately({nullptr, this, 0});
}

void YParameterControl::LoadDefaultState() {
  // Children without a name or without EnableSaveState are skipped and keep their present state.
  for (YControl* child : GetChildren())
    if (child->HasFlag(YControlFlag::EnableSaveState) && !child->GetName().IsEmpty()) child->LoadDefaultState();
  // The objects are reset directly, as ResetToDefaults would report an edit; here Restored is
  // raised, just as after LoadState.
  if (value_ != nullptr) value_->ResetToDefault();
  if (maximum_ != nullptr) maximum_->ResetToDefault();
  Actualise();
  Restored.ExecuteImmediately({nullptr, this, 0});
}
