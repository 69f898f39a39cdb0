// The control's help texts and page, and its default event handling.
#include <memory>

#include "core/settings/YXMLItem.h"
#include "gui/controls/base/YAppearanceListener.h"
#include "gui/controls/captions/YBarButton.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/menus/YPopupMenu.h"
#include "gui/system/YWindows.h"
#include "gui/system/YWindowsModule.h"

namespace {

constexpr int32_t kHelpMenuId = 2;
constexpr int32_t kHelpIcon = 30;
constexpr int32_t kKeyTab = 9;
constexpr int32_t kKeyEscape = 27;
constexpr int32_t kKeyArrowLeft = 37;
constexpr int32_t kKeyArrowUp = 38;
constexpr int32_t kKeyArrowRight = 39;
constexpr int32_t kKeyArrowDown = 40;
constexpr uint8_t kShift = 0x40;
constexpr int32_t kEndCancelled = 2;

constexpr char kHelpPageItemPrefix[] = "<p><s/><left>";

YHashedName InfoKey() { return YHashedName(YString("info")); }

// The "info" text the item holds; false when it has none.
bool ReadHelpInfo(const YXMLItem& item, YString& info) {
  const YXMLAttribute* attribute = item.FindAttribute(InfoKey());
  if (attribute == nullptr) return false;
  info = attribute->GetValue().ToString();
  return true;
}

}  // namespace

// A non-empty text also stops the control from using its parent's help and adds the help button to
// the title bar. An empty text replaces the stored one and leaves both of these settings as they
// are.
void YControl::SetHelp(const YString& text) {
  helpText_ = text;
  if (text.IsEmpty()) return;
  SetFlag(YControlFlag::UseParentHelp, false);
  titleButtons_ = static_cast<uint8_t>(titleButtons_ | kTitleButtonHelp);
}

// Leaves the item untouched when there is no help text, which ReadHelpInfo then reports as false.
// BuildHelpPage relies on this to skip such children.
void YControl::GetHelp(YXMLItem& item) {
  if (!helpText_.IsEmpty()) item.SetAttribute(InfoKey(), YVariant(helpText_));
}

// Depth first over the descendants, stopping at the first text found. The control's own text does
// not count, so a control with help but no children gives false.
bool YControl::HasHelpInSubtree() const noexcept {
  for (const YControl* child : children_)
    if (!child->helpText_.IsEmpty() || child->HasHelpInSubtree()) return true;
  return false;
}

bool YControl::IsShownWithSize() const noexcept {
  const YSize extent = GetEffectiveExtent();
  return extent.width > 0 && extent.height > 0 && IsShown();
}

// Joins the help of visible bar buttons first, then that of visible children in list order. The
// result is empty when ShowSubControlHelp is off or when nothing below has help to give.
YString YControl::BuildHelpPage() {
  YString page;
  if (!HasFlag(YControlFlag::ShowSubControlHelp)) return page;
  const YString itemPrefix(kHelpPageItemPrefix);
  for (YAppearanceListener* listener : appearanceListeners_) {
    const auto* button = dynamic_cast<const YBarButton*>(listener);
    if (button == nullptr || !button->IsVisible() || button->GetHelpText().IsEmpty()) continue;
    page += itemPrefix;
    page += button->GetHelpText();
  }
  for (YControl* child : children_) {
    if (!child->IsVisible()) continue;
    // Such a child adds its whole page in place of its own text, and this test wins if it has
    // InParentHelpPage as well. Without ShowSubControlHelp of its own it adds nothing.
    if (child->HasFlag(YControlFlag::HelpRoot)) {
      page += child->BuildHelpPage();
    } else if (child->HasFlag(YControlFlag::InParentHelpPage)) {
      YXMLItem item(YString("help"));
      child->GetHelp(item);
      YString info;
      // Checked before the prefix is added, so a child without help leaves no empty entry on the
      // page.
      if (!ReadHelpInfo(item, info)) continue;
      page += itemPrefix;
      page += info;
    }
  }
  return page;
}

void YControl::ShowHelpOf(YControl& owner, YControl* control) {
  // Climbs from window to window until one has no parent or sits directly under a ModuleRoot
  // control. The module of that outermost window shows the help; without a module nothing happens.
  const YControl* top = owner.window_;
  while (top->parent_ != nullptr && !top->parent_->HasFlag(YControlFlag::ModuleRoot)) top = top->parent_->window_;
  if (YWindowsModule* module = top->module_) module->ShowHelpWindow(control);
}

// Returns 1 when the event is used up and 0 when others may still handle it. PreviewInput calls
// this version by its qualified name, so it also runs for controls that override it.
int32_t YControl::HandleEvent(YInputEvent& event) {
  switch (event.kind) {
    case YInputEvent::kRightRelease: {
      // A control whose owner listens to the right click gets no default menu.
      if (IsWindow() || helpText_.IsEmpty() || !ContextMenuRequested.IsCertainlyUnheard()) return 0;
      YPopupMenu menu(*this, YString("HelpMenu"));
      new YMenuItem(menu, YString("Help"), YString("Displays information about the control."), kHelpIcon, kHelpMenuId);
      menu.ShowModal();
      // ShowModal has returned by now, so the choice is final. Closing the menu without choosing
      // still counts as handled, since 1 is returned either way.
      if (menu.GetChosenValue() == kHelpMenuId) ShowHelpOf(*this, this);
      return 1;
    }
    case YInputEvent::kKeyDown:
      switch (event.keyCode) {
        case kKeyTab:
          if ((event.modifiers & kShift) != 0)
            FocusPrevious();
          else
            FocusNext();
          return 1;
        // A running drag takes Escape first, so one key press cancels the drag and leaves the
        // window open. Closing the window is considered just when no drag is under way.
        case kKeyEscape: {
          YWindows* windows = YWindows::Get();
          if (YControl* source = windows != nullptr ? windows->GetDragSource() : nullptr) {
            // The drag ends where it began, refused: its source learns that nothing was dropped.
            const YString data = windows->GetDragData();
            // Cleared after the data was fetched and before the callback, so code run from
            // DragDropFinished finds no drag in progress.
            windows->SetDragSource(nullptr);
            source->DragDropFinished(source, data, {0, 0}, false);
            return 1;
          }
          if (!window_->HasFlag(YControlFlag::CloseOnEscape)) return 0;
          // QueryClose can refuse. The key counts as handled even then, so it does not travel on
          // to another control.
          if (window_->QueryClose()) window_->CloseWindowTree();
          return 1;
        }
        case kKeyArrowLeft:
        case kKeyArrowUp:
          FocusPrevious();
          return 1;
        case kKeyArrowRight:
        case kKeyArrowDown:
          FocusNext();
          return 1;
        default:
          return 0;
      }
    // Answers the release of the keys used above, so that a key whose press was taken here does
    // not have its release handled elsewhere.
    case YInputEvent::kKeyUp:
      switch (event.keyCode) {
        case kKeyTab:
        case kKeyArrowLeft:
        case kKeyArrowUp:
        case kKeyArrowRight:
        case kKeyArrowDown:
          return 1;
        case kKeyEscape:
          return window_->HasFlag(YControlFlag::CloseOnEscape) ? 1 : 0;
        default:
          return 0;
      }
    case YInputEvent::kActivation:
      // A window that loses activation to a visible window it owns, such as its own popup, stays
      // open. It ends as cancelled if no such window exists.
      if (!event.active && IsWindow() && HasFlag(YControlFlag::CloseOnDeactivate) &&
          HasFlag(YControlFlag::WindowOpen) && FindVisibleOwnedWindow() == nullptr)
        EndWindow(kEndCancelled);
      // By index: a child's handling may close windows and change the list.
      for (size_t i = 0; i < children_.size(); ++i) children_[i]->HandleEvent(event);
      // Returns 0 whatever the children answered: activation is a notice for the whole tree, not
      // an event that one control uses up.
      return 0;
    default:
      return 0;
  }
}
