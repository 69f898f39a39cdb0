// The window life of a control: making it a window with a native window, owners, showing modelessly
// and modally, modal results, placing, activation and the close sequence.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/system/YClamp32.h"
#include "core/system/YException.h"
#include "core/system/YPrompts.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/base/YControlStructure.h"
#include "gui/drawers/base/YPaintDispatcher.h"
#include "gui/style/YStyle.h"
#include "gui/system/YWindowSystem.h"
#include "gui/system/YWindows.h"
#include "gui/system/YWindowsModule.h"

namespace {

// Takes a control through its life as a window of its own. InitWindow and EnsureNativeWindow get a
// native window from the window system and register it, and SetOwnerWindow links it to an owner;
// showing, activating and closing then walk these owner links. Open and ShowModal set WindowOpen
// and Modeless, which EndWindow and CloseWindowTree read later to choose between ending a modal
// loop and closing directly. A modal window is closed by ShowModal itself once its loop has
// returned, while the direct path runs through CloseNow. Visible, Showing and WindowOpen are
// separate states, set and cleared at different steps.
constexpr int32_t kWindowTypeEmpty = 0;
constexpr int32_t kWindowTypeNoBackground = 1;
constexpr int32_t kWindowTypeWindow = 2;
constexpr int32_t kWindowTypeMenu = 23;
constexpr int32_t kCaptionTypeLarge = 3;
constexpr int32_t kSmallestNativeLength = 16;
// Also what ShowModal returns when there is no native window. It lies above 1, so
// CloseNativeWindow skips the automatic save for it under SaveStateOnlyOnOk.
constexpr int32_t kResultCancelled = 2;

// A length raised to the smallest native one and rounded up to the size step (steps below 2 keep it).
int32_t NativeLength(int32_t length, int32_t step) noexcept {
  // Worked in 64 bits, so adding the step to a length near the 32-bit limit cannot overflow before
  // Clamp32. With step 8, length 101 gives 108 - 108 % 8 = 104, and length 5 is first raised to 16
  // and stays 16.
  const int64_t v = std::max(length, kSmallestNativeLength);
  if (step < 2) return static_cast<int32_t>(v);
  const int64_t rounded = v + step - 1 - (v + step - 1) % step;
  return Clamp32(rounded);
}

// Without a window manager the step is 1, so just the smallest native length applies. With step 8,
// a size of 10 x 101 becomes 16 x 104.
YSize NativeSize(YSize size) noexcept {
  const YWindows* windows = YWindows::Get();
  const int32_t step = windows != nullptr ? windows->GetSizeStep() : 1;
  return {NativeLength(size.width, step), NativeLength(size.height, step)};
}

// Restores a flag however the scope ends.
class YFlagRestore {
 public:
  // Remembers the flag's value on entry, so a flag that was already off stays off afterwards.
  // Holds a reference: the control must outlive the scope.
  YFlagRestore(YControl& control, YControlFlag flag) noexcept
      : control_(control), flag_(flag), was_(control.HasFlag(flag)) {}
  ~YFlagRestore() { control_.SetFlag(flag_, was_); }
  YFlagRestore(const YFlagRestore&) = delete;
  YFlagRestore& operator=(const YFlagRestore&) = delete;

 private:
  YControl& control_;
  YControlFlag flag_;
  bool was_;
};

}  // namespace

// ---- becoming a window ----

void YControl::InitWindow(YControl* owner, const YString& title, bool showInTaskbar, YPoint position, YSize size,
                          bool forHostEmbedding) {
  // The owner may be any control; its window is what counts. A window that is not native, or is a
  // module root, cannot own this one, which then opens without an owner instead of failing.
  YControl* ownerWindow = owner != nullptr ? owner->window_ : nullptr;
  if (ownerWindow != nullptr &&
      (!ownerWindow->HasFlag(YControlFlag::NativeWindow) || ownerWindow->HasFlag(YControlFlag::ModuleRoot)))
    ownerWindow = nullptr;
  // Checked before anything is changed, so a throw here leaves the control as it was.
  if (GetWindowSystem() == nullptr)
    throw YException(YString("The control has no window system to open its window with."), kErrorNotImplemented);
  if (ownerWindow != nullptr && ownerWindow->style_ != nullptr)
    SetStyle(ownerWindow->style_->GetStyleForWindow(*ownerWindow));
  // From here on the control is its own window: code that goes through window_, such as
  // SetOwnerWindow and ActivateNativeWindow, resolves to it.
  window_ = this;

  const bool fromContent = HasFlag(YControlFlag::ResizableFromContent);
  if (fromContent) {
    SetFlag(YControlFlag::ResizableX, true);
    SetFlag(YControlFlag::ResizableY, true);
  }
  SetFlag(YControlFlag::Movable, true);
  SetFlag(YControlFlag::TabStop, false);
  SetFlag(YControlFlag::WindowOpen, false);
  // The empty, no-background and menu types are kept; every other type turns into the plain window
  // type.
  if (controlType_ != kWindowTypeEmpty && controlType_ != kWindowTypeNoBackground && controlType_ != kWindowTypeMenu)
    controlType_ = kWindowTypeWindow;
  if (captionType_ == 0) captionType_ = kCaptionTypeLarge;

  // One positive coordinate is enough to count as a named place. With both at zero or below, the
  // position and size arguments are both passed over, and position_ and size_ go on as they are.
  if (position.x > 0 || position.y > 0) {
    // A place the caller names is where the window goes: the first layout must not centre it.
    position_ = position;
    SetFlag(YControlFlag::MoveToScreenCenter, false);
    // The width alone decides whether the caller gave a size; below 2 the control keeps size_,
    // whatever the height. Each scaled side is held to at least 1.
    if (size.width >= 2) {
      const YStyle& style = GetLayoutStyle();
      size_ = {std::max(style.ScaleX(size.width), 1), std::max(style.ScaleY(size.height), 1)};
    }
  }
  AttachNativeWindow(title, showInTaskbar, position_, size_, ownerWindow, forHostEmbedding);
}

// Gives the control a native window under a new title and owner. The owner is linked after the
// NativeWindow flag is set, because SetOwnerWindow passes the parent to the window system just for
// native windows.
void YControl::AttachNativeWindow(const YString& title, bool showInTaskbar, YPoint position, YSize size,
                                  YControl* owner, bool forHostEmbedding) {
  YWindowSystem* system = GetWindowSystem();
  if (system == nullptr)
    throw YException(YString("The control has no window system to open its window with."), kErrorNotImplemented);
  title_ = title;
  // A window made a window again gives its old native window back first: it never holds two.
  if (HasFlag(YControlFlag::NativeWindow)) system->DestroyNativeWindow(*this);
  system->CreateNativeWindow(*this, title, showInTaskbar, position, NativeSize(size), forHostEmbedding);
  SetFlag(YControlFlag::ForHostEmbedding, forHostEmbedding);
  if (paintDispatcher_ == nullptr) {
    SetPaintDispatcher(new YPaintDispatcher());
    SetFlag(YControlFlag::FullRepaint, true);
  }
  // The old owner is unlinked by hand first. SetOwnerWindow returns early when the owner is
  // unchanged, so without this a recreated native window with the same owner would not be given
  // its parent again.
  if (YControl* previous = ownership_.GetOwner()) previous->ownership_.RemoveOwned(this);
  ownership_.SetOwner(nullptr);
  SetFlag(YControlFlag::NativeWindow, true);
  SetOwnerWindow(owner);
  // A new native window counts as hidden until ShowNativeWindow sets the flag; CloseNow would
  // otherwise treat it as open and run the close sequence.
  SetFlag(YControlFlag::Visible, false);
  if (YWindows* windows = YWindows::Get()) windows->RegisterWindow(this);
}

// For a control that already carries its title, place and owner: these are used as they stand.
// Returns true when a native window was created and false when there already was one, in which
// case the arguments have no effect.
bool YControl::EnsureNativeWindow(bool showInTaskbar, bool forHostEmbedding) {
  if (HasFlag(YControlFlag::NativeWindow)) return false;
  YWindowSystem* system = GetWindowSystem();
  if (system == nullptr)
    throw YException(YString("The control has no window system to open its window with."), kErrorNotImplemented);
  if (controlType_ != kWindowTypeEmpty && controlType_ != kWindowTypeNoBackground && controlType_ != kWindowTypeMenu)
    controlType_ = kWindowTypeWindow;
  if (HasFlag(YControlFlag::ResizableFromContent)) {
    SetFlag(YControlFlag::ResizableX, true);
    SetFlag(YControlFlag::ResizableY, true);
  }
  SetFlag(YControlFlag::Movable, true);
  SetFlag(YControlFlag::TabStop, false);
  SetFlag(YControlFlag::WindowOpen, false);
  // The rounded size is stored as well as passed on, so size_ agrees with the size requested for
  // the native window.
  size_ = NativeSize(size_);
  system->CreateNativeWindow(*this, title_, showInTaskbar, position_, size_, forHostEmbedding);
  SetFlag(YControlFlag::ForHostEmbedding, forHostEmbedding);
  if (paintDispatcher_ == nullptr) {
    SetPaintDispatcher(new YPaintDispatcher());
    SetFlag(YControlFlag::FullRepaint, true);
  }
  SetFlag(YControlFlag::NativeWindow, true);
  SetFlag(YControlFlag::Visible, false);
  if (YWindows* windows = YWindows::Get()) windows->RegisterWindow(this);
  return true;
}

// A host window of 0 clears EmbeddedInHost again. While that flag is set, the window and those it
// owns cannot be moved by the user, and sizing leaves the position to the host.
void YControl::SetHostWindow(uint64_t hostWindow) {
  if (!HasFlag(YControlFlag::NativeWindow)) return;
  if (YWindowSystem* system = GetWindowSystem()) system->AttachToHostWindow(*this, hostWindow);
  SetFlag(YControlFlag::EmbeddedInHost, hostWindow != 0);
}

// Outside a window manager (trees built headless) every owner keeps its list; under one only a
// registered owner does, so a window never hangs on one that the manager does not know.
void YControl::SetOwnerWindow(YControl* owner) {
  YControl* newOwner = owner != nullptr ? owner->window_ : nullptr;
  if (newOwner == ownership_.GetOwner()) return;
  // Walks up from the new owner. If A owns B and B is to become the owner of A, the walk goes B,
  // then A, meets this window and throws. Without it the loops that follow owners upwards would
  // not end.
  for (const YControl* o = newOwner; o != nullptr; o = o->ownership_.GetOwner())
    if (o == this) throw YException(YString("A window cannot be owned by itself or by a window it owns."));
  const YWindows* windows = YWindows::Get();
  // The owner is recorded below even when it does not list this window. Such a window still
  // activates its owner on closing, but the owner's loops over its owned windows do not reach it.
  const bool listed = newOwner != nullptr && (windows == nullptr || windows->IsRegisteredWindow(newOwner));
  // The one step that can fail comes first, so a failure leaves both owners as they were.
  if (listed) newOwner->ownership_.AddOwned(this);
  if (YControl* previous = ownership_.GetOwner()) previous->ownership_.RemoveOwned(this);
  ownership_.SetOwner(newOwner);
  AdoptStyleOf(newOwner);
  if (HasFlag(YControlFlag::NativeWindow))
    if (YWindowSystem* system = GetWindowSystem())
      system->SetParentWindow(*this, newOwner, HasFlag(YControlFlag::NativeChildOfOwner));
}

// ---- showing ----

void YControl::ShowNativeWindow() {
  if (!HasFlag(YControlFlag::NativeWindow)) return;
  YWindowSystem* system = GetWindowSystem();
  SetFlag(YControlFlag::Showing, true);
  SetFlag(YControlFlag::Visible, true);
  if (system != nullptr) {
    // WindowShown is held off while the native rectangle is read into position_, and gets its
    // earlier value back before the layout runs.
    YFlagRestore shown(*this, YControlFlag::WindowShown);
    SetFlag(YControlFlag::WindowShown, false);
    const YRect rect = system->GetRect(*this);
    position_ = {rect.left, rect.top};
  }
  RecalculateWindowLayout();
  // Gives the keyboard a starting point: with nothing focused yet, focus moves on from the control
  // recorded as previous in the tab order. An existing focus is left alone.
  if (inputPaths_.GetFocusedControl() == nullptr && inputPaths_.GetPrevInTabOrder() != nullptr) inputPaths_.GetPrevInTabOrder()->FocusNext();
  if (system != nullptr) system->ShowFromAnyThread(*this);
  // A window shown from here may change the list: each entry is read anew.
  const std::vector<YControl*>& owned = ownership_.GetOwned();
  for (size_t i = 0; i < owned.size(); ++i)
    if (owned[i]->HasFlag(YControlFlag::Showing)) owned[i]->Show();
  ActivateWindow();
}

void YControl::Open() {
  const bool closeOnDeactivate = HasFlag(YControlFlag::CloseOnDeactivate);
  SetFlag(YControlFlag::WindowOpen, true);
  SetFlag(YControlFlag::Modeless, true);
  // Held off during Show, so that a change of activation while the window comes up cannot close it
  // at once. It is put back only if it was on before.
  SetFlag(YControlFlag::CloseOnDeactivate, false);
  modalResult_ = 0;
  Show();
  if (closeOnDeactivate) SetFlag(YControlFlag::CloseOnDeactivate, true);
}

// Blocks in the window system's modal loop, then closes the window here and returns the result.
// Without a window system there is no loop: the window is shown, closed again straight away and
// the current result returned.
int32_t YControl::ShowModal() {
  if (!HasFlag(YControlFlag::NativeWindow)) return kResultCancelled;
  YWindowSystem* system = GetWindowSystem();
  const bool closeOnDeactivate = HasFlag(YControlFlag::CloseOnDeactivate);
  SetFlag(YControlFlag::WindowOpen, true);
  SetFlag(YControlFlag::Modeless, false);
  SetFlag(YControlFlag::CloseOnDeactivate, false);
  modalResult_ = 0;
  endMessageMissed_ = false;
  Show();
  if (closeOnDeactivate) SetFlag(YControlFlag::CloseOnDeactivate, true);
  if (system != nullptr) {
    // The module's input window must not keep input from the window that runs the loop.
    YWindowsModule* const module = module_;
    // EnterModalLoop and LeaveModalLoop must balance. The local copy of module_ makes both calls
    // reach the same module, and the destructor of Leave makes the second one run even if the loop
    // throws.
    if (module != nullptr) module->EnterModalLoop();
    struct Leave {
      YWindowsModule* module;
      ~Leave() {
        if (module != nullptr) module->LeaveModalLoop();
      }
    } leave{module};
    system->RunModalLoop(*this);
  }

  SetFlag(YControlFlag::Showing, false);
  SetFlag(YControlFlag::WindowOpen, false);
  OnClose();
  if (YControl* owner = ownership_.GetOwner()) {
    // An owner ended while this loop ran may have had its end message dispatched by this loop: with
    // its result taken back it gets another, or its own loop would never return.
    const bool missed = owner->endMessageMissed_;
    owner->endMessageMissed_ = false;
    owner->modalResult_ = 0;
    if (missed && system != nullptr) system->EndModalLoop(*owner, 0);
    owner->ActivateWindow();
  }
  return modalResult_;
}

// Has an effect just for a window inside ShowModal that already has a result. ShowModal of a
// window it owns reads the mark afterwards and sends the end message again.
void YControl::NoteEndMessageMissed() noexcept {
  if (HasFlag(YControlFlag::WindowOpen) && !HasFlag(YControlFlag::Modeless) && modalResult_ != 0)
    endMessageMissed_ = true;
}

// For a modal window this merely asks the loop to end: ShowModal does the closing after the loop
// returns, so the window is still open when this call comes back. Otherwise the result is stored
// first, because closing reads it.
void YControl::EndWindow(int32_t result) {
  if (!HasFlag(YControlFlag::NativeWindow)) return;
  if (HasFlag(YControlFlag::WindowOpen) && !HasFlag(YControlFlag::Modeless)) {
    if (YWindowSystem* system = GetWindowSystem()) {
      system->EndModalLoop(*this, result);
      return;
    }
  }
  modalResult_ = result;
  CloseNow();
}

// ---- placing ----

void YControl::PlaceNativeWindowAt(YPoint point) {
  YWindowSystem* system = GetWindowSystem();
  if (system == nullptr) return;
  const YRect area = system->GetWorkArea(&point);
  const YSize extent = GetEffectiveExtent();
  int64_t x = point.x;
  int64_t y = point.y;
  // Right and bottom of the area are inclusive, hence the - 1. With an area from 0 to 1919, a
  // window 200 wide at 1800 would end at 1999, 80 too far, and moves to 1720.
  const int64_t farX = x + extent.width - 1;
  const int64_t farY = y + extent.height - 1;
  if (farX > area.right) x -= farX - area.right;
  if (farY > area.bottom) y -= farY - area.bottom;
  // Left and top are applied last and so win: a window larger than the work area starts at its
  // corner and runs over the far side.
  x = std::max<int64_t>(x, area.left);
  y = std::max<int64_t>(y, area.top);
  if (HasFlag(YControlFlag::NativeWindow)) system->SetPosition(*this, {Clamp32(x), Clamp32(y)});
}

// Call it after InitWindow or EnsureNativeWindow, since both turn Movable on when they make the
// native window.
void YControl::SetPopupWindowFlags() noexcept {
  SetFlag(YControlFlag::CloseOnDeactivate, true);
  SetFlag(YControlFlag::CloseOnEscape, true);
  SetFlag(YControlFlag::Movable, false);
}

void YControl::ShowAsPopup(YControl& anchor, bool below) {
  SetFlag(YControlFlag::MoveToScreenCenter, false);
  SetFlag(YControlFlag::SaveWindowPos, false);
  // The layout must be up to date before the extents below are read, as the popup is placed by its
  // own size.
  UpdateLayoutTree();
  SetFlag(YControlFlag::SizesDetected, true);

  YControl& anchorWindow = *anchor.window_;
  YWindowSystem* system = anchor.GetWindowSystem();
  if (system == nullptr) system = GetWindowSystem();
  const bool native = system != nullptr && anchorWindow.HasFlag(YControlFlag::NativeWindow);
  YPoint origin;
  if (native) {
    // The difference of the two cursor positions is the window's origin on the screen: a cursor at
    // (500, 300) on the screen and (40, 20) in the window gives (460, 280).
    const YPoint screen = system->GetCursorPosOnScreen();
    const YPoint inWindow = system->GetCursorPosInWindow(anchorWindow);
    origin = {Clamp32(int64_t{screen.x} - inWindow.x), Clamp32(int64_t{screen.y} - inWindow.y)};
  }
  YRect area;
  if (system != nullptr) area = native ? system->GetMonitorRect(anchorWindow) : system->GetWorkArea(nullptr);
  // Without a monitor to keep to, the popup goes where the anchor puts it.
  const bool clamp = !area.IsEmpty();

  const YSize anchorExtent = anchor.GetEffectiveExtent();
  const YSize extent = GetEffectiveExtent();
  int64_t top = int64_t{origin.y} + anchor.windowOrigin_.y + (below ? anchorExtent.height : 0);
  int64_t bottom = top + size_.height - 1;
  // Both edges shift together, so the height is kept. A popup 1200 high in an area from 0 to 1079
  // gets top -120 here; the next step moves it to top 0 and bottom 1199, running over the bottom
  // edge.
  if (clamp && bottom > area.bottom) {
    bottom = area.bottom;
    top = int64_t{area.bottom} - size_.height + 1;
  }
  if (clamp && top < area.top) {
    bottom += area.top - top;
    top = area.top;
  }
  // Centred on the anchor: an anchor at 1850, 60 wide, and a popup 200 wide give left 1850 + 30 -
  // 100 = 1780 and right 1979. With the area ending at 1919, both move back by 60.
  int64_t left = int64_t{origin.x} + anchor.windowOrigin_.x + anchorExtent.width / 2 - extent.width / 2;
  int64_t right = left + size_.width - 1;
  if (clamp && right > area.right) {
    left -= right - area.right;
    right = area.right;
  }
  if (clamp && left < area.left) {
    right += area.left - left;
    left = area.left;
  }
  position_ = {Clamp32(left), Clamp32(top)};
  SetWindowSize({Clamp32(right - left + 1), Clamp32(bottom - top + 1)});
  SyncNativeWindowRect();
}

// ---- activation ----

void YControl::ActivateNativeWindow() {
  YControl& w = *window_;
  // Dispatching events and activating below can lead back here; activating_ makes such a nested
  // call return at once, and Scope clears it on every way out.
  if (!w.HasFlag(YControlFlag::NativeWindow) || w.activating_) return;
  struct Scope {
    bool& flag;
    explicit Scope(bool& f) noexcept : flag(f) { flag = true; }
    ~Scope() { flag = false; }
  } scope(w.activating_);
  YWindowSystem* system = w.GetWindowSystem();
  // The owner is told that it loses activation, with this window as the other one, before this
  // window becomes active.
  if (YControl* owner = w.ownership_.GetOwner()) {
    YInputEvent change;
    change.kind = YInputEvent::kActivation;
    change.active = false;
    change.otherWindow = &w;
    owner->DispatchInputEvent(change);
    owner->ResetHover();
  }
  w.ResetHover();

  // Climbs to the nearest window opened by Open or ShowModal, or to the topmost owner, then
  // follows the visible owned windows down from there. If that chain ends at another window, that
  // one is activated instead, so a dialog in front keeps the input.
  YControl* start = &w;
  while (!start->HasFlag(YControlFlag::WindowOpen) && start->ownership_.GetOwner() != nullptr) start = start->ownership_.GetOwner();
  YControl* innermost = nullptr;
  for (YControl* c = start->FindVisibleOwnedWindow(); c != nullptr; c = c->FindVisibleOwnedWindow()) innermost = c;
  if (innermost != nullptr && innermost != &w) {
    if (system != nullptr) system->Activate(*innermost);
    return;
  }
  if (system != nullptr) system->Activate(w);
  YInputEvent activated;
  activated.kind = YInputEvent::kActivated;
  activated.active = true;
  w.HandleEvent(activated);
  w.SetFlag(YControlFlag::WindowActive, true);
}

bool YControl::CanMoveWindow() const noexcept {
  // The host moves a window embedded in its own, and every window owned by one.
  for (const YControl* w = window_; w != nullptr; w = w->ownership_.GetOwner())
    if (w->HasFlag(YControlFlag::EmbeddedInHost)) return false;
  return true;
}

// ---- closing ----

bool YControl::QueryClose() {
  if (!HasFlag(YControlFlag::ConfirmClose)) return true;
  return AskQuestion(this, YString("Are you sure you want to close the application?"), true);
}

void YControl::OnCloseButton() {
  if (QueryClose()) CloseWindowTree();
}

void YControl::ExportOnModifiedClick(const YControlArgs&) {
  if (!HasFlag(YControlFlag::NativeWindow)) return;
  constexpr uint8_t kExportKeys = kKeyModifierControl | kKeyModifierShift;
  const uint8_t modifiers = GetKeyModifiers();
  // Control and Shift must both be down; Alt in addition chooses the control structure instead of
  // the manual.
  if ((modifiers & kExportKeys) != kExportKeys) return;
  if ((modifiers & kKeyModifierAlt) != 0) {
    ExportControlStructure();
  } else {
    WriteWindowManual(*this);
  }
}

void YControl::OnCaptionClick(const YControlClickArgs& args) { ExportOnModifiedClick({nullptr, args.control, 0}); }

// Owned windows go first, each by its own rule. The list is indexed anew on each pass because
// closing a window may change it.
void YControl::CloseWindowTree() {
  const std::vector<YControl*>& owned = ownership_.GetOwned();
  for (size_t i = 0; i < owned.size(); ++i) owned[i]->CloseWindowTree();
  if (HasFlag(YControlFlag::WindowOpen)) {
    if (!HasFlag(YControlFlag::NativeWindow)) return;
    // A modal window is not closed here: its loop is told to end as cancelled, and ShowModal
    // closes it on return. Calling CloseNow as well would run the close sequence twice.
    if (!HasFlag(YControlFlag::Modeless)) {
      if (YWindowSystem* system = GetWindowSystem()) system->EndModalLoop(*this, kResultCancelled);
      return;
    }
    modalResult_ = kResultCancelled;
  }
  CloseNow();
}

void YControl::CloseNow() {
  const std::vector<YControl*>& owned = ownership_.GetOwned();
  for (size_t i = 0; i < owned.size(); ++i) owned[i]->CloseNow();
  // Owned windows are closed even when this one is hidden, but a window that is not visible sends
  // no second Closed event and does not activate its owner.
  if (!HasFlag(YControlFlag::Visible)) return;
  OnClose();
  SetFlag(YControlFlag::Showing, false);
  if (YControl* owner = ownership_.GetOwner()) owner->ActivateWindow();
  NotifyClosed();
  // Closing the last visible window ends the application's loop when the manager is told to.
  YWindows* windows = YWindows::Get();
  if (windows != nullptr && windows->GetQuitWithLastWindow() && !windows->IsAnyWindowVisible())
    if (YWindowSystem* system = GetWindowSystem()) system->Quit();
}

void YControl::CloseNativeWindow() {
  if (!HasFlag(YControlFlag::NativeWindow)) return;
  SetFlag(YControlFlag::WindowOpen, false);
  // Must run before the window is hidden. Under SaveStateOnlyOnOk results 0 and 1 still save; 2
  // does not, nor does a negative result, which the unsigned cast turns into a large number.
  if (IsWindow() && HasFlag(YControlFlag::AutoSaveState) &&
      !(HasFlag(YControlFlag::SaveStateOnlyOnOk) && static_cast<uint32_t>(modalResult_) > 1))
    SaveWindowStateFile();
  const std::vector<YControl*>& owned = ownership_.GetOwned();
  for (size_t i = 0; i < owned.size(); ++i) owned[i]->OnClose();
  ReleaseWindowCapture();
  if (YWindowSystem* system = GetWindowSystem()) system->Hide(*this);
  SetFlag(YControlFlag::Visible, false);
  NotifyHidden();
}

// Posted to the deferred queue, so listeners run later and not in the middle of the close
// sequence.
void YControl::NotifyClosed() { Closed.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, this, 0}); }

void YControl::UnregisterWindow() {
  if (!HasFlag(YControlFlag::NativeWindow)) return;
  // Cleared first, so a second call, or one made while the window is being taken down, returns at
  // once. The manager and the owner drop the window before its native window is destroyed.
  SetFlag(YControlFlag::NativeWindow, false);
  if (YWindows* windows = YWindows::Get()) windows->UnregisterWindow(this);
  if (YControl* owner = ownership_.GetOwner()) owner->ownership_.RemoveOwned(this);
  if (YWindowSystem* system = GetWindowSystem()) system->DestroyNativeWindow(*this);
}
