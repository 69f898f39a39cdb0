// The control base's input: the routing of every input event through the tree, the pressed,
// hover and capture state with the click events, the cursor, drag and drop, dropped files, which
// window may take input, and the title bar's commands.
#include "gui/controls/base/YControl.h"

#include <algorithm>
#include <vector>

#include "core/settings/YGlobalOptions.h"
#include "core/system/YClamp32.h"
#include "core/system/YException.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/captions/YBarButton.h"
#include "gui/style/YStyle.h"
#include "gui/system/YWindowSystem.h"
#include "gui/system/YWindows.h"
#include "gui/system/YWindowsModule.h"

namespace {

constexpr int32_t kKeyF1 = 112;
constexpr int32_t kKeyH = 72;
constexpr uint8_t kModifierControl = 0x10;

// Adds by when sign is 1 and subtracts it when sign is -1: {10, 20} with {4, 5} and -1 gives {6,
// 15}. The sum is formed in 64 bits and then clamped, so extreme coordinates do not wrap around.
YPoint Offset(YPoint point, YPoint by, int32_t sign) noexcept {
  return {Clamp32(int64_t{point.x} + int64_t{sign} * by.x), Clamp32(int64_t{point.y} + int64_t{sign} * by.y)};
}


// The point is in window coordinates and is made local by subtracting the control's window origin.
// With enabledOnly the control must also accept input and be enabled.
bool TakesPointerAt(const YControl& control, YPoint point, bool enabledOnly) noexcept {
  if (!control.HasFlag(YControlFlag::Visible) || control.HasFlag(YControlFlag::MouseTransparent)) return false;
  const YPoint origin = control.GetWindowOrigin();
  const YPoint local{static_cast<int32_t>(int64_t{point.x} - origin.x), static_cast<int32_t>(int64_t{point.y} - origin.y)};
  // The rectangle first: the enabled rule walks the ancestors.
  if (!control.GetVisibleRect().Contains(local)) return false;
  return !enabledOnly || (control.HasFlag(YControlFlag::AcceptsInput) && control.IsEnabled());
}

}  // namespace

// Where children overlap, the one earlier in children_ wins, so the order of that list decides who
// gets the pointer.
YControl* YControl::ChildAt(YPoint point, bool enabledOnly) const noexcept {
  for (YControl* child : children_)
    if (TakesPointerAt(*child, point, enabledOnly)) return child;
  return nullptr;
}

// Follows ChildAt downwards until no child takes the point. The result is never null: with no
// child there it is this control, which is not itself tested against the point.
YControl* YControl::DeepestChildAt(YPoint point, bool enabledOnly) noexcept {
  YControl* found = this;
  while (YControl* next = found->ChildAt(point, enabledOnly)) found = next;
  return found;
}

// Continues the search of ChildAt behind this control, to find what else lies under the same
// point. A window or a control without a parent has no siblings to ask.
YControl* YControl::NextSiblingAt(YPoint point, bool enabledOnly) const noexcept {
  if (IsWindow() || parent_ == nullptr) return nullptr;
  const std::vector<YControl*>& siblings = parent_->children_;
  bool after = false;
  for (YControl* sibling : siblings) {
    // Tested before the flag is set, so the control does not find itself.
    if (after && TakesPointerAt(*sibling, point, enabledOnly)) return sibling;
    if (sibling == this) after = true;
  }
  return nullptr;
}

// Depth first: each owned window is tested before the ones it owns. A hidden or closed one is
// still searched below, because a window it owns may be visible.
YControl* YControl::FindVisibleOwnedWindow() const noexcept {
  for (YControl* owned : ownership_.GetOwned()) {
    const YSize extent = owned->GetEffectiveExtent();
    if (owned->HasFlag(YControlFlag::WindowOpen) && extent.width > 0 && extent.height > 0 && owned->IsShown())
      return owned;
    if (YControl* deeper = owned->FindVisibleOwnedWindow()) return deeper;
  }
  return nullptr;
}

// If the module names an input window, controls of other windows are refused at once. Otherwise
// the chain of visible owned windows decides.
bool YControl::IsInputAllowed() const noexcept {
  if (module_ != nullptr) {
    const YControl* only = module_->GetInputWindow();
    if (only != nullptr && only != window_) return false;
  }
  // A control that is not an open window is judged from its nearest owner that is one, or from the
  // end of the owner chain.
  const YControl* start = this;
  while (!start->HasFlag(YControlFlag::WindowOpen) && start->ownership_.GetOwner() != nullptr) start = start->ownership_.GetOwner();
  const YControl* deepest = nullptr;
  // Repeats the search from each window found, so the last one is the innermost. If A owns B and B
  // owns C, all visible, then A and B are refused and C is allowed.
  for (const YControl* c = start->FindVisibleOwnedWindow(); c != nullptr; c = c->FindVisibleOwnedWindow()) deepest = c;
  return deepest == nullptr || deepest == this;
}

int32_t YControl::GetCursorKind(YPoint point, YStyleCursor*& cursor) {
  if (IsWindow()) {
    const uint8_t edges = HitTestWindowBorder(point);
    if (edges == 0) return 0;
    // The low two bits of edges count as horizontal and the next two as vertical. With edges 5
    // both are set and the kind is 10, with 1 it is 12 and with 4 it is 11.
    const bool horizontal = (edges & 3) != 0;
    const bool vertical = (edges & 12) != 0;
    return horizontal && vertical ? 10 : (horizontal ? 12 : 11);
  }
  if (HasFlag(YControlFlag::HandCursor)) return 4;
  // A passive control shows the cursor of its parent, which is asked with the point moved into the
  // parent's coordinates. Other controls end the search with kind 0.
  if (!HasFlag(YControlFlag::Passive) || parent_ == nullptr || IsWindow()) return 0;
  return parent_->GetCursorKind(Offset(point, GetOriginInParent(), 1), cursor);
}

// The order is the precedence: a running drag, then a forced kind, then the inactive window's kind
// 0, then the controls under the point. The cursor starts as null, so the early returns give a
// kind alone.
int32_t YControl::ResolveCursor(YPoint point, YStyleCursor*& cursor) {
  cursor = nullptr;
  if (const YWindows* windows = YWindows::Get()) {
    if (YControl* source = windows->GetDragSource()) return CanAcceptDrop(source, windows->GetDragData(), point) ? 14 : 15;
    if (windows->GetForcedCursorKind() != -1) return windows->GetForcedCursorKind();
  }
  const YControl& w = *window_;
  const bool embeddedWithoutKeys = w.HasFlag(YControlFlag::ForHostEmbedding) &&
                                   !GUIOptions::EnablePluginKeyboardInput.load(std::memory_order_relaxed);
  // An inactive window does not show its controls' cursors. The exception is a window embedded in
  // a host while plugin keyboard input is switched off.
  if (!w.HasFlag(YControlFlag::WindowActive) && !embeddedWithoutKeys) return 0;
  const YPoint inWindow = Offset(point, windowOrigin_, 1);
  // The answer -1 without a cursor means no opinion, and the next sibling under the point is
  // asked. The point is kept in window coordinates because each sibling subtracts its own origin.
  for (YControl* c = this; c != nullptr; c = c->NextSiblingAt(inWindow)) {
    const int32_t kind = c->GetCursorKind(Offset(inWindow, c->windowOrigin_, -1), cursor);
    if (kind != -1 || cursor != nullptr) return kind;
  }
  return 0;
}

int32_t YControl::CursorKindFor(YPoint point) {
  YStyleCursor* cursor = nullptr;
  return ResolveCursor(point, cursor);
}

void YControl::SetCursorFor(YPoint point) {
  YWindowSystem* system = GetWindowSystem();
  if (system == nullptr || !window_->HasFlag(YControlFlag::NativeWindow)) return;
  YStyleCursor* cursor = nullptr;
  const int32_t kind = ResolveCursor(point, cursor);
  // The style is asked just when no control supplied a cursor. The kind is passed on in both
  // cases, so the system has it when the cursor is still null.
  if (cursor == nullptr)
    if (YStyle* style = GetStyle()) cursor = style->GetCursor(kind, *this, GetPaintState());
  system->SetCursor(*window_, cursor, kind);
}

void YControl::UpdateCursor() {
  YWindowSystem* system = GetWindowSystem();
  const bool native = system != nullptr && window_->HasFlag(YControlFlag::NativeWindow);
  const YPoint q = native ? system->GetCursorPosInWindow(*window_) : YPoint{};
  // Inside the visible rectangle the deepest enabled control sets the cursor, with the point made
  // local to it. Outside, a cursor is set just while the window is being sized, when the pointer
  // can run ahead of the border.
  if (visibleRect_.Contains(Offset(q, windowOrigin_, -1))) {
    YControl* target = DeepestChildAt(q, true);
    target->SetCursorFor(Offset(q, target->windowOrigin_, -1));
    return;
  }
  const uint8_t mode = window_->sizing_.GetMode();
  if (mode == 0 || !native) return;
  const bool sideways = (mode & 0x03) != 0;
  const bool vertical = (mode & 0x0C) != 0;
  const int32_t kind = sideways && vertical ? 10 : sideways ? 12 : 11;
  YStyle* style = GetStyle();
  system->SetCursor(*window_, style != nullptr ? style->GetCursor(kind, *this, GetPaintState()) : nullptr, kind);
}

void YControl::ForceCursorKind(int32_t kind) {
  YWindows* windows = YWindows::Get();
  if (windows == nullptr) return;
  // All negative kinds are stored as -1, the one value that ResolveCursor reads as not forced.
  windows->SetForcedCursorKind(kind < 0 ? -1 : kind);
  if (!windows->HasWindowSystem()) return;
  // Refreshes the foreground window now, since the cursor would otherwise keep its old look until
  // the next event that sets it.
  if (YControl* foreground = windows->GetWindowSystem().GetForegroundWindow()) foreground->UpdateCursor();
}

// ---- pointer and modifier queries ----

YPoint YControl::GetCursorPosInWindow() {
  YWindowSystem* system = GetWindowSystem();
  if (!window_->HasFlag(YControlFlag::NativeWindow) || system == nullptr) return {};
  return system->GetCursorPosInWindow(*window_);
}

YPoint YControl::GetCursorPosOnScreen() {
  YWindowSystem* system = GetWindowSystem();
  if (!window_->HasFlag(YControlFlag::NativeWindow) || system == nullptr) return {};
  return system->GetCursorPosOnScreen();
}

uint8_t YControl::GetKeyModifiers() {
  YWindowSystem* system = GetWindowSystem();
  if (!window_->HasFlag(YControlFlag::NativeWindow) || system == nullptr) return 0;
  return system->GetKeyModifiers();
}

// Takes a point local to the control and returns the position the caller should go on with: the
// point if the pointer was really moved, the fallback if moving was refused, switched off or
// failed.
YPoint YControl::SetCursorPos(YPoint point, YPoint fallback, bool keep) {
  YWindowSystem* system = GetWindowSystem();
  if (keep || GUIOptions::TabletMode.load(std::memory_order_relaxed) ||
      GUIOptions::HostKeepsPointer.load(std::memory_order_relaxed) || system == nullptr ||
      !window_->HasFlag(YControlFlag::NativeWindow))
    return fallback;
  return system->SetCursorPos(*window_, Offset(point, windowOrigin_, 1)) ? point : fallback;
}

// ---- routing ----

int32_t YControl::DispatchInputEvent(YInputEvent& event) {
  if (event.kind < 0) return 1;  // a filter took it already
  int32_t result = 0;
  // Relies on the numeric order of the kinds: pointer events lie below kKeyDown and key events run
  // up to kCharacter. Later kinds go to the style and then to this control, without a search for a
  // target.
  if (event.kind < YInputEvent::kKeyDown) {
    result = RoutePointerEvent(event);
  } else if (event.kind <= YInputEvent::kCharacter) {
    result = RouteKeyEvent(event);
  } else {
    result = OfferToStyle(event);
    if (result == 0) result = SendInputEvent(event, false);
  }
  return FinishRouting(event, result);
}

// A nonzero answer means the style has handled the event; the callers then skip the control's own
// handling.
int32_t YControl::OfferToStyle(YInputEvent& event) {
  YStyle* style = GetStyle();
  if (style == nullptr) return 0;
  return style->GetStyleForWindow(*window_)->HandleControlEvent(*this, event);
}

bool YControl::FilterInput(const YInputEvent& event) {
  if (InputFilter.IsCertainlyUnheard()) return false;
  // Listeners work on a copy. The one change that counts is setting its kind to kConsumed;
  // anything else they alter is lost.
  YInputEvent copy = event;
  InputFilter.ExecuteImmediately({nullptr, this, &copy, 0});
  return copy.kind == YInputEvent::kConsumed;
}

// Pointer events pass hover tracking, style, input filter and preview before they reach a target.
// This runs again at each level, because RouteToTarget dispatches to the child, which routes in
// its turn.
int32_t YControl::RoutePointerEvent(YInputEvent& event) {
  const YPoint point{event.x, event.y};
  YControl* hit = ChildAt(point, true);
  if (event.kind <= YInputEvent::kWheel && event.contact == 0) UpdateHover(point, hit);
  if (const int32_t styled = OfferToStyle(event)) return styled;
  if (event.kind != YInputEvent::kLeftRelease && FilterInput(event)) return 1;
  int32_t result = 0;
  // A nonzero preview keeps the event from the target but leaves the result at 0, so FinishRouting
  // still offers it to the hooks and the window.
  if (PreviewInput(hit, event) == 0) result = RouteToTarget(event, hit);
  // The release is filtered after it was handled: the filter sees the click complete.
  if (event.kind == YInputEvent::kLeftRelease && FilterInput(event)) result = 1;
  return result;
}

int32_t YControl::RouteToTarget(YInputEvent& event, YControl* hit) {
  // A capture goes before the position: the event follows the capture path even when the pointer
  // is over another control or outside the window.
  if (YControl* child = inputPaths_.GetCapturePathChild()) return child->DispatchInputEvent(event);
  // Enter and leave concern the control they are sent to; its children hear their own.
  const bool ownNotification = event.kind == YInputEvent::kEnter || event.kind == YInputEvent::kLeave;
  // No capture child is set at this point, so a parent pointing here means this control itself
  // holds the capture. It then gets the event even if one of its children lies under the pointer.
  const bool holdsCapture = parent_ != nullptr && parent_->inputPaths_.GetCapturePathChild() == this;
  bool childTookPart = false;
  if (hit != nullptr && !ownNotification && !holdsCapture && hit->IsDisplayed() &&
      hit->HasFlag(YControlFlag::AcceptsInput)) {
    // A child that returns 0 lets the event fall through to this control, which is how unhandled
    // pointer events climb towards the window.
    if (const int32_t result = hit->DispatchInputEvent(event)) return result;
    childTookPart = true;
  }
  const YPoint local = Offset({event.x, event.y}, windowOrigin_, -1);
  YWindows* windows = YWindows::Get();
  YControl* source = windows != nullptr ? windows->GetDragSource() : nullptr;
  bool handles = true;
  switch (event.kind) {
    case YInputEvent::kLeftRelease:
      if (source != nullptr) {
        // FinishDragDrop clears the pressed flag and the capture itself, so the release is not
        // sent on as an ordinary one. It also ends the drag, so parents reached afterwards go by
        // their own pressed flag.
        FinishDragDrop(event);
        handles = false;
      } else {
        handles = HasFlag(YControlFlag::MousePressed);
      }
      break;
    case YInputEvent::kRightRelease:
      // A release is handled just where its press was seen. A button pressed elsewhere and let go
      // over this control causes no click here.
      handles = HasFlag(YControlFlag::RightPressed);
      break;
    case YInputEvent::kMiddleRelease:
      handles = HasFlag(YControlFlag::MiddlePressed);
      break;
    case YInputEvent::kMove:
      // The answer is not needed here; the call lets the possible targets, from this control up
      // through its parents, hear where the dragged data is.
      if (source != nullptr) (void)CanAcceptDrop(source, windows->GetDragData(), local);
      break;
    default:
      break;
  }
  const bool transparent = HasFlag(YControlFlag::MouseTransparent);
  int32_t result = 0;
  if (handles && !transparent) result = SendInputEvent(event, false);
  // If a child was dispatched to, the cursor was left to it, and setting it again here would
  // replace the child's with the parent's.
  if (!childTookPart && !transparent) SetCursorFor(local);
  return result;
}

// Keys go down the focus path one level at a time, and each level's style and preview come before
// the child. A parent can therefore take a key before the focused control sees it.
int32_t YControl::RouteKeyEvent(YInputEvent& event) {
  if (const int32_t styled = OfferToStyle(event)) return styled;
  if (const int32_t previewed = PreviewInput(inputPaths_.GetFocusPathChild(), event)) return previewed;
  // Read again after the preview, so that a focus change made during it is followed.
  YControl* const focusChild = inputPaths_.GetFocusPathChild();
  // Without a focused control in the window the path is not followed, and the key is handled at
  // this level.
  if (window_->inputPaths_.GetFocusedControl() != nullptr && focusChild != nullptr) return focusChild->DispatchInputEvent(event);
  return SendInputEvent(event, false);
}

int32_t YControl::FinishRouting(YInputEvent& event, int32_t result) {
  if (result != 0) return result;
  const YPoint point{event.x, event.y};
  if (event.kind == YInputEvent::kKeyUp || event.kind == YInputEvent::kKeyDown) {
    // The second offer to KeyPressed, marked kFromDefault, is made once nothing else took the key;
    // PreviewInput made the first, marked kFromDispatch. A release just asks whether there is a
    // match, while a press posts the event.
    const YKeyRecord key = MakeKeyRecord(this, event.keyCode, event.modifiers, event.x, event.y, YKeyRecord::kFromDefault);
    result = event.kind == YInputEvent::kKeyUp ? KeyPressed.HasMatch(key) : KeyPressed.PostPendingEvent(&GetDeferredCallQueue(), key);
  }
  if (IsWindow()) {
    // By index: a hook control may change the list while it handles the event.
    const std::vector<YControl*>& hooks = inputPaths_.GetHookControls();
    // Hooks run in list order and stop at the first one that handles the event. The window's own
    // HandleWindowEvent comes after them.
    for (size_t i = 0; result == 0 && i < hooks.size(); ++i) result = hooks[i]->HandleWindowEvent(event);
    if (result == 0) result = HandleWindowEvent(event);
    const bool helpKey = event.keyCode == kKeyF1 || (event.keyCode == kKeyH && (event.modifiers & kModifierControl) != 0);
    // The help window is opened for the deepest control under the event's point. Disabled controls
    // are included, so they can be explained too.
    if (HasFlag(YControlFlag::HelpKeyEnabled) && event.kind == YInputEvent::kKeyDown && helpKey && module_ != nullptr)
      module_->ShowHelpWindow(DeepestChildAt(point, false));
  }
  // A control that is PartOfParent passes its unhandled events up. Elsewhere right and middle
  // presses stop here, while a left press goes on with 0 unless the window has DragAreasOnly, so
  // that it can still start a window drag.
  if (result != 0 || HasFlag(YControlFlag::PartOfParent)) return result;
  if (event.kind == YInputEvent::kRightPress || event.kind == YInputEvent::kMiddlePress) return 1;
  if (event.kind == YInputEvent::kLeftPress && window_->HasFlag(YControlFlag::DragAreasOnly)) return 1;
  return 0;
}

int32_t YControl::PreviewInput(YControl* child, YInputEvent& event) {
  (void)child;
  switch (event.kind) {
    case YInputEvent::kLeftPress:
    case YInputEvent::kRightPress:
    case YInputEvent::kMiddlePress:
      // A new press means that any earlier drag is over, so its source is dropped before the press
      // is routed.
      if (YWindows* windows = YWindows::Get()) windows->SetDragSource(nullptr);
      return 0;
    case YInputEvent::kLeftRelease:
      if (!IsWindow() || !EndWindowDrag(event)) return 0;
      // The qualified call runs the base handling and passes over any override. The 1 that follows
      // keeps the release from the controls below, since it belonged to the window drag.
      YControl::HandleEvent(event);
      return 1;
    case YInputEvent::kMove:
      if (!IsWindow() || !TrackWindowDrag(event)) return 0;
      YControl::HandleEvent(event);
      return 1;
    case YInputEvent::kKeyDown:
      UpdateCursor();
      return KeyPressed.PostPendingEvent(&GetDeferredCallQueue(), MakeKeyRecord(this, event.keyCode, event.modifiers, event.x,
                                                                                event.y, YKeyRecord::kFromDispatch))
                 ? 1
                 : 0;
    case YInputEvent::kKeyUp:
      UpdateCursor();
      // A release posts nothing. It is reported as taken if the same key would match a listener,
      // in line with the press.
      return KeyPressed.HasMatch(MakeKeyRecord(this, event.keyCode, event.modifiers, event.x, event.y, YKeyRecord::kFromDispatch))
                 ? 1
                 : 0;
    default:
      return 0;
  }
}

int32_t YControl::SendInputEvent(YInputEvent& event, bool toWindow) {
  // The window's own routing offers the event to the window itself: once is enough.
  if (toWindow && IsWindow()) return DispatchInputEvent(event);
  // The order matters: focus, capture and pressed flag are in place before HandleEvent sees a
  // press, and they are cleared after it has seen the release. A handler can therefore still read
  // the pressed flag on release.
  BeginInputEvent(event);
  const int32_t result = HandleEvent(event);
  EndInputEvent(event, result);
  if (toWindow && result == 0) return window_->DispatchInputEvent(event);
  return result;
}

int32_t YControl::ForwardInputEvent(YControl& target, YInputEvent& event) {
  // Pointer events are rewritten in place, so the caller finds the changed x, y and control in its
  // event afterwards. Key events and events already taken by a filter go on unchanged.
  if (event.kind >= 0 && event.kind < YInputEvent::kKeyDown) {
    const YPoint from = Offset(windowOrigin_, window_->position_, 1);
    const YPoint to = Offset(target.windowOrigin_, target.window_->position_, 1);
    const YPoint moved = Offset(Offset({event.x, event.y}, from, 1), to, -1);
    event.x = moved.x;
    event.y = moved.y;
    event.control = target.window_;
  }
  return target.DispatchInputEvent(event);
}

bool YControl::IsOverFrameArea(const YInputEvent& event) const noexcept {
  return frameArea_.Contains(Offset({event.x, event.y}, windowOrigin_, -1));
}

void YControl::RepaintForInput() {
  if (HasFlag(YControlFlag::ShowsHover) && !HasFlag(YControlFlag::Passive)) InvalidateSelf();
}

// The click is posted to the deferred queue with the event's values copied into it, so listeners
// do not run in the middle of the input handling. With no listeners nothing is queued.
void YControl::PostClick(YEvent<YControlClickArgs>& clickEvent, const YInputEvent& event, int32_t button) {
  if (clickEvent.IsCertainlyUnheard()) return;
  clickEvent.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, this, event.x, event.y, button, event.modifiers});
}

void YControl::BeginInputEvent(YInputEvent& event) {
  // Contact 0 is the mouse. For other contacts a left press sets the pressed flag but takes
  // neither focus nor capture.
  const bool mouse = event.contact == 0;
  switch (event.kind) {
    case YInputEvent::kLeftPress:
      if (mouse) SetFocus();
      // Pressed is reported just for controls with the hand cursor, and just inside the frame
      // area.
      if (HasFlag(YControlFlag::HandCursor) && IsOverFrameArea(event)) PostClick(Pressed, event, 0);
      if (mouse) CaptureMouse();
      SetFlag(YControlFlag::MousePressed, true);
      RepaintForInput();
      break;
    case YInputEvent::kRightPress:
    case YInputEvent::kMiddlePress:
      SetFocus();
      CaptureMouse();
      SetFlag(event.kind == YInputEvent::kRightPress ? YControlFlag::RightPressed : YControlFlag::MiddlePressed, true);
      RepaintForInput();
      break;
    case YInputEvent::kLeftDoubleClick:
      if (mouse) CaptureMouse();
      // A double click stands in for the second press. Without this flag RouteToTarget would not
      // hand the release that follows to the control.
      SetFlag(YControlFlag::MousePressed, true);
      RepaintForInput();
      break;
    case YInputEvent::kRightDoubleClick:
    case YInputEvent::kMiddleDoubleClick:
      CaptureMouse();
      SetFlag(event.kind == YInputEvent::kRightDoubleClick ? YControlFlag::RightPressed : YControlFlag::MiddlePressed,
              true);
      RepaintForInput();
      break;
    case YInputEvent::kEnter:
      RepaintForInput();
      break;
    case YInputEvent::kFocusGained:
    case YInputEvent::kFocusLost:
      if (!HasFlag(YControlFlag::Passive)) InvalidateSelf();
      break;
    case YInputEvent::kActivation:
      if (event.active) {
        // Set before the cursor is updated, because ResolveCursor returns kind 0 for an inactive
        // window.
        window_->SetFlag(YControlFlag::WindowActive, true);
        UpdateCursor();
      } else {
        // The focused control is told directly through HandleEvent while the window still counts
        // as active. The focus itself is not moved, so the window keeps its focused control for
        // the next activation.
        if (YControl* focused = window_->inputPaths_.GetFocusedControl()) {
          YInputEvent lost;
          lost.kind = YInputEvent::kFocusLost;
          lost.control = window_;
          focused->HandleEvent(lost);
        }
        window_->SetFlag(YControlFlag::WindowActive, false);
      }
      InvalidateSelf();
      break;
    default:
      break;
  }
}

int32_t YControl::EndInputEvent(YInputEvent& event, int32_t result) {
  switch (event.kind) {
    case YInputEvent::kLeftRelease:
    case YInputEvent::kRightRelease:
    case YInputEvent::kMiddleRelease: {
      // The three release kinds follow one another, so the difference is the button: kRightRelease
      // gives 1, which picks RightPressed and ContextMenuRequested.
      const int32_t button = event.kind - YInputEvent::kLeftRelease;
      static constexpr YControlFlag kPressed[] = {YControlFlag::MousePressed, YControlFlag::RightPressed,
                                                  YControlFlag::MiddlePressed};
      SetFlag(kPressed[button], false);
      ReleaseWindowCapture();
      RepaintForInput();
      // Letting go outside the frame area still clears the pressed state and the capture above,
      // but posts no click. A user can thus cancel a click by moving away.
      if (IsOverFrameArea(event))
        PostClick(button == 0 ? Clicked : button == 1 ? ContextMenuRequested : MiddleClicked, event, button);
      break;
    }
    case YInputEvent::kLeftDoubleClick:
    case YInputEvent::kRightDoubleClick:
    case YInputEvent::kMiddleDoubleClick: {
      const int32_t button = event.kind - YInputEvent::kLeftDoubleClick;
      if (IsOverFrameArea(event))
        PostClick(button == 0 ? DoubleClicked : button == 1 ? RightDoubleClicked : MiddleDoubleClicked, event, button);
      break;
    }
    case YInputEvent::kLeave:
      // A press does not survive the pointer leaving: with these flags cleared, RouteToTarget
      // ignores a later release over this control.
      SetFlag(YControlFlag::MousePressed, false);
      SetFlag(YControlFlag::MiddlePressed, false);
      SetFlag(YControlFlag::RightPressed, false);
      RepaintForInput();
      break;
    default:
      break;
  }
  return result;
}

// ---- hover and capture ----

void YControl::UpdateHover(YPoint point, YControl* child) {
  // The hover path stands still during a capture or a window drag. Otherwise controls that the
  // pointer merely passes over would get enter and leave events.
  if (inputPaths_.GetCapturePathChild() != nullptr || HasFlag(YControlFlag::WindowDragActive)) return;
  if (parent_ != nullptr && parent_->inputPaths_.GetCapturePathChild() == this) return;
  if (child == nullptr) child = ChildAt(point, true);
  if (YControl* const hovered = inputPaths_.GetHoverPathChild(); hovered != child) {
    // The old child is reset before the new one is recorded, so two siblings are not hovered at
    // the same time.
    if (hovered != nullptr) hovered->ResetHover();
    inputPaths_.SetHoverPathChild(child);
  }
  YWindowSystem* system = GetWindowSystem();
  const bool reportsLeave = system != nullptr && (system->GetKind() & 0x01) != 0;
  const bool inside = HasFlag(YControlFlag::MouseInside);
  // If the system reports leaving by itself, just the entering has to be detected here. Otherwise
  // each event compares the point with the visible rectangle to find both.
  if (reportsLeave) {
    if (!inside) MouseEnter();
    return;
  }
  const bool over = visibleRect_.Contains(Offset(point, windowOrigin_, -1));
  if (over && !inside)
    MouseEnter();
  else if (!over && inside)
    ResetHover();
}

void YControl::MouseEnter() {
  // Set before the event goes out, so that code run by it which comes back to UpdateHover finds
  // the pointer inside and does not enter a second time.
  SetFlag(YControlFlag::MouseInside, true);
  if (parent_ != nullptr) parent_->inputPaths_.SetHoverPathChild(this);
  const YPoint at = GetCursorPosInWindow();
  YInputEvent enter;
  enter.kind = YInputEvent::kEnter;
  enter.control = window_;
  enter.x = at.x;
  enter.y = at.y;
  enter.modifiers = GetKeyModifiers();
  DispatchInputEvent(enter);
  YWindowSystem* system = GetWindowSystem();
  if (IsWindow() && HasFlag(YControlFlag::NativeWindow) && system != nullptr) system->TrackMouseLeave(*this, true);
}

void YControl::OnCaptureLost() {
  // The window's own release of the capture can end up here as well; that is not a loss, and no
  // leave event is wanted for it.
  if (window_->inputPaths_.IsReleasingCapture()) return;
  // The child goes first, so the innermost control of the capture path hears of the loss before
  // its parents do.
  if (YControl* child = inputPaths_.GetCapturePathChild()) child->OnCaptureLost();
  SetFlag(YControlFlag::MouseInside, false);
  // Cleared before the leave event is dispatched, because RouteToTarget would send it to the
  // captured child instead of this control.
  inputPaths_.SetCapturePathChild(nullptr);
  // Takes the hover path apart link by link, so no control below keeps a stale MouseInside flag.
  for (YControl* c = this; YControl* next = c->inputPaths_.TakeHoverPathChild(); c = next)
    next->SetFlag(YControlFlag::MouseInside, false);
  const YPoint at = GetCursorPosInWindow();
  YInputEvent leave;
  leave.kind = YInputEvent::kLeave;
  leave.control = window_;
  leave.x = at.x;
  leave.y = at.y;
  leave.modifiers = GetKeyModifiers();
  DispatchInputEvent(leave);
  // Rebuilds the hover state from where the pointer is now. The null child makes UpdateHover look
  // up the control itself.
  UpdateHover(GetCursorPosInWindow(), nullptr);
}

void YControl::CaptureMouse() {
  // The control that holds the capture ends the path, so it must not point further down from an
  // earlier capture.
  inputPaths_.SetCapturePathChild(nullptr);
  YControl* from = this;
  for (YControl* a = parent_; a != nullptr; from = a, a = a->parent_) {
    // Each ancestor remembers the child that leads to the holder. For a button in a panel in a
    // window, the panel points to the button and the window to the panel, which is the way
    // RouteToTarget goes down.
    a->inputPaths_.SetCapturePathChild(from);
    // A sibling hovered until now loses its hover, and the hover path is laid along the capture
    // path, because UpdateHover does nothing while the capture lasts.
    if (YControl* const hovered = a->inputPaths_.GetHoverPathChild(); hovered != nullptr && hovered != from) {
      hovered->ResetHover();
      a->inputPaths_.SetHoverPathChild(from);
    }
  }
  YControl& w = *window_;
  if (w.HasFlag(YControlFlag::NativeWindow))
    if (YWindowSystem* system = w.GetWindowSystem()) system->SetCapture(w, true);
}

// ---- drag and drop ----

bool YControl::CanAcceptDrop(YControl* source, const YString& data, YPoint point) {
  return parent_ != nullptr && parent_->CanAcceptDrop(source, data, Offset(point, GetOriginInParent(), 1));
}

bool YControl::AcceptDrop(YControl* source, const YString& data, YPoint point) {
  return parent_ != nullptr && parent_->AcceptDrop(source, data, Offset(point, GetOriginInParent(), 1));
}

void YControl::StartDragDrop(const YString& data) {
  YGuarded("YControl::StartDragDrop", [&] {
    YWindows* windows = YWindows::Get();
    if (windows == nullptr) return;
    windows->SetDragData(data);
    windows->SetDragSource(this);
    // Without this the source would go on receiving every move through the capture path, and the
    // control under the pointer would never be asked about the drop.
    ReleaseWindowCapture();
  });
}

void YControl::FinishDragDrop(YInputEvent& event) {
  YGuarded("YControl::FinishDragDrop", [&] {
    if (YWindows* windows = YWindows::Get()) {
      YControl* source = windows->GetDragSource();
      // The drag ends before AcceptDrop and DragDropFinished run, so their code may ask for the
      // drag source and finds none.
      windows->SetDragSource(nullptr);
      if (source != nullptr) {
        const YPoint point = Offset({event.x, event.y}, windowOrigin_, -1);
        const YString data = windows->GetDragData();
        const bool accepted = AcceptDrop(source, data, point);
        source->DragDropFinished(this, windows->GetDragData(), point, accepted);
        // The release went to the drop target, so the source never sees it. Its pressed flag and
        // capture have to be cleared from here, or it would stay pressed.
        source->SetFlag(YControlFlag::MousePressed, false);
        source->ReleaseWindowCapture();
        source->InvalidateSelf();
      }
    }
    SetFlag(YControlFlag::MousePressed, false);
    ReleaseWindowCapture();
  });
}

bool YControl::DropFiles(const std::vector<YString>& names) {
  YControl& w = *window_;
  if (!w.IsInputAllowed()) return false;
  // Starts at the deepest enabled control under the pointer and climbs to the first DropTarget.
  // That control's answer is final: if it refuses the files, its parents are not asked.
  for (YControl* c = w.DeepestChildAt(w.GetCursorPosInWindow(), true); c != nullptr; c = c->parent_)
    if (c->HasFlag(YControlFlag::DropTarget)) return c->AcceptFiles(names);
  return false;
}

// ---- title bar ----

void YControl::OnBarCheckButton(YBarButton& button, bool selected) {
  // The value is set before Clicked runs, so listeners read the new state.
  button.GetValue().Set(selected);
  button.Clicked.ExecuteImmediately({nullptr, &button});
}

void YControl::OnCaptionButtonEntry(const YControlClickArgs& args) {
  if (args.control == nullptr) return;
  // The clicked control carries its bar button as a tagged value. If the tag holds no YBarButton,
  // the click is ignored.
  auto* entry = dynamic_cast<YBarButton*>(args.control->GetTaggedValue(YBarButton::kCaptionButtonTag));
  if (entry == nullptr) return;
  if (entry->IsToggle()) {
    // Asked before the callbacks, which may rebuild the bar: the repaint reads the boolean later.
    args.control->Invalidate();
    OnBarCheckButton(*entry, !entry->GetValue().Get());
  } else {
    entry->Clicked.ExecuteImmediately({nullptr, entry});
  }
}
