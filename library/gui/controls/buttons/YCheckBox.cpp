/*
 * Keeps a check state in a value link and moves it in response to input, properties and saved
 * settings. Clicks, Enter and resets go through ApplyState, which stores a differing state,
 * repaints and lets the radio group settle its members; the change event runs after that, so
 * callbacks see the settled state. Loading writes the link directly, with no event. A group and
 * its boxes point at each other, and Select writes member states itself rather than going back
 * through ApplyState.
 */
#include "gui/controls/buttons/YCheckBox.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include "core/settings/YGlobalOptions.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/system/YInputEvent.h"
#include "core/system/YPrompts.h"
#include "core/text/YFormat.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/text/YFormattedText.h"

namespace {
// Vertically centred, one line: the plain caption the labelled box starts from.
constexpr uint8_t kLabelledBoxAlignment = kTextAlignVCenter | kTextAlignSingleLine;
constexpr int32_t kCheckBoxCursorLink = 4;

// Built once on first use; saving and loading share it, so both address the same attribute.
const YHashedName& CheckKey() {
  static const YHashedName key(YString::FromStaticText("check"));
  return key;
}
}  // namespace

// ---- the radio group ----

void YRadioGroup::Add(YCheckBox* box) {
  members_.push_back(box);
  box->group_ = this;
  // The current member wins over a newcomer: a box that arrives checked is set to 0, and no change
  // event runs.
  if (current_ != nullptr) {
    box->state_.Receive(YCheckBox::StateLink::Assign(0));
    box->InvalidateSelf();
  } else if (box->IsChecked()) {
    current_ = box;
  }
}

// Writes through Receive because ApplyState would call Select again. The chosen member ends at
// exactly 1 whatever it held: an indeterminate 2 becomes 1, and a checked member just toggled to 0
// is put back to 1.
void YRadioGroup::Select(YCheckBox* box) {
  for (YCheckBox* member : members_) {
    const int8_t wanted = member == box ? 1 : 0;
    if (member->state_.Get() == wanted) continue;
    member->state_.Receive(YCheckBox::StateLink::Assign(wanted));
    member->InvalidateSelf();
  }
  current_ = box;
}

// ---- the box ----

YCheckBox::YCheckBox(YControl* parent, const YString& name, const YCaptionRef& caption, const StateLink& state)
    : YCaptionControl(parent, name, caption) {
  // The link must take the caller's state first, since the value to normalise is read back from
  // it. An incoming 7 becomes 2, and -3 becomes 1, for both the state and the default.
  state_.Receive(state);
  const int8_t normal = NormalizeState(state_.Get());
  state_.Receive(StateLink::Assign(normal));
  defaultState_ = normal;
  SetControlType(kControlType);
  SetLayoutRatio({GetLayoutRatio().width, 0});
  SetFlag(YControlFlag::ShowsHover, true);
  SetOpacity(180);
}

YCheckBox::YCheckBox(YControl* parent, const YString& name, const YString& title, const YString& description,
                     const StateLink& state)
    : YCheckBox(parent, name, YCaptionRef(YString(), kLabelledBoxAlignment), state) {
  YFormat label("<b>{0}</b><p>{1}");
  label.AddString(title).AddString(description);
  auto document = std::make_unique<YFormattedText>(false);
  document->SetMarkup(label.GetResult());
  {
    // The inner scope ends this local reference before MakeCaptionPrivate runs, so it is no longer
    // a holder of the caption then.
    YCaptionRef caption;
    caption.Edit().SetRichText(std::move(document));
    SetCaption(caption);
  }
  YCaption& own = MakeCaptionPrivate();
  own.SetOptionBits(own.GetOptionBits() | kCaptionOptionMultiLine);
  SetFlag(YControlFlag::SingleLineCaption, false);
}

YCheckBox::~YCheckBox() = default;

// The new state is stored before the group is told, because Select compares the states its members
// hold. True means the state differed on entry; the group may since have put it back to 1.
bool YCheckBox::ApplyState(int8_t state) {
  if (state_.Get() == state) return false;
  state_.Set(state);
  InvalidateSelf();
  if (group_ != nullptr) group_->Select(this);
  return true;
}

void YCheckBox::BindState(const StateLink& state) {
  if (!state_.Receive(state)) return;
  InvalidateSelf();
  if (group_ != nullptr) group_->Select(this);
}

// The range check comes before the array access. The pointer leads into this box's own array, so a
// later SetStateCaption for the same state changes what it shows.
const YCaptionRef* YCheckBox::GetStateCaption(int32_t state) const {
  // The slots follow the states: 0 unchecked, 1 checked, 2 indeterminate.
  if (state < 0 || state > 2) throw YException(YString("Invalid checkbox state to get image to."));
  return hasStateCaption_[state] ? &stateCaptions_[state] : nullptr;
}

void YCheckBox::SetStateCaption(int32_t state, const YCaptionRef& caption) {
  if (state < 0 || state > 2) throw YException(YString("Invalid checkbox state to get image to."));
  stateCaptions_[state] = caption;
  // Kept apart from the caption itself, so even an empty caption counts as set.
  hasStateCaption_[state] = true;
  InvalidateSelf();
}

void YCheckBox::Toggle() {
  const int8_t state = state_.Get();
  // Three-state: from 2, (2 + 1) % 3 gives 0. Two-state: 0 gives 1, while 1 and a leftover 2 both
  // give 0.
  const int8_t next = IsThreeState() ? static_cast<int8_t>((state + 1) % 3) : static_cast<int8_t>(state == 0 ? 1 : 0);
  state_.Receive(StateLink::Assign(state));  // the set flag
  ApplyState(next);
  ExecuteOnChange(*this);
}

bool YCheckBox::Reset() {
  if (defaultState_ == state_.Get()) return false;
  state_.Receive(StateLink::Assign(state_.Get()));
  ApplyState(static_cast<int8_t>(defaultState_));
  ExecuteOnChange(*this);
  Actualise();
  return true;
}

// Without an event the menu test is skipped and Reset decides the result. The menu path returns
// false whatever is chosen there.
bool YCheckBox::ResetOrMenu(const YInputEvent* event) {
  if (event != nullptr && RightClickWantsMenu(*event)) {
    ShowMenu();
    return false;
  }
  return Reset();
}

void YCheckBox::ShowMenu() {
  if (ShowValueMenu() == ValueMenuChoice::DefaultValue) Reset();
}

// ---- input ----

int32_t YCheckBox::HandleEvent(YInputEvent& event) {
  constexpr int32_t kEnter = 13;
  switch (event.kind) {
    case YInputEvent::kLeftPress: {
      const YPoint origin = GetWindowOrigin();
      const YSize extent = GetEffectiveExtent();
      // Window coordinates become relative to the box. The far edges are exclusive: with a width
      // of 20, x from 0 to 19 is inside and 20 is not.
      const int32_t x = event.x - origin.x, y = event.y - origin.y;
      if (x >= 0 && y >= 0 && x < extent.width && y < extent.height) Toggle();
      return 1;
    }
    case YInputEvent::kRightRelease:
      ResetOrMenu(&event);
      return 1;
    case YInputEvent::kKeyDown:
      if (event.keyCode != kEnter) break;
      Toggle();
      return 1;
    case YInputEvent::kKeyUp:
      // Leaving the switch by break passes other keys to the base class.
      if (event.keyCode != kEnter) break;
      return 1;
    default:
      break;
  }
  return YCaptionControl::HandleEvent(event);
}

int32_t YCheckBox::GetCursorKind(YPoint, YStyleCursor*&) { return kCheckBoxCursorLink; }

// ---- description and state ----

void YCheckBox::ReadProperties(YXMLItem& element) {
  YCaptionControl::ReadProperties(element);
  // GetAttribute takes no name, so value() must directly follow the has() call that found the
  // attribute.
  const auto has = [&element](const char* name) { return element.HasAttribute(YHashedName(YString::FromStaticText(name))); };
  const auto value = [&element]() { return element.GetAttribute(); };
  if (has("threestate")) options_ = static_cast<uint8_t>(value().ToBool() ? options_ | kThreeState : options_ & ~kThreeState);
  // Changes the default only; the current state stays as it is unless "check" is present too.
  if (has("default")) defaultState_ = NormalizeState(value().ToInt32());
  if (has("check")) {
    const int8_t state = NormalizeState(value().ToInt32());
    state_.Receive(StateLink::Assign(state_.Get()));
    ApplyState(state);
  }
  if (has("radiobutton")) options_ = static_cast<uint8_t>(value().ToBool() ? options_ | kRadioLook : options_ & ~kRadioLook);
}

bool YCheckBox::SaveState(YXMLItem& item) {
  YCaptionControl::SaveState(item);
  item.SetAttribute(CheckKey(), YVariant(static_cast<int32_t>(state_.Get())));
  return true;
}

void YCheckBox::LoadState(YXMLItem& item) {
  YCaptionControl::LoadState(item);
  // GetAttribute is reached only after HasAttribute found the key; otherwise the default stands
  // in.
  const int32_t stored = item.HasAttribute(CheckKey()) ? item.GetAttribute().ToInt32() : defaultState_;
  state_.Receive(StateLink::Assign(NormalizeState(stored)));
}

void YCheckBox::LoadDefaultState() {
  YCaptionControl::LoadDefaultState();
  // The narrowing loses nothing: every write to defaultState_ is normalised to 0, 1 or 2.
  state_.Receive(StateLink::Assign(static_cast<int8_t>(defaultState_)));
}
