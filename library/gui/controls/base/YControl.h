// YControl: the base of every control, windows included: its flag bits, fields, tagged values,
// events and virtual operations, its place in the control tree, the way it finds its style and
// window system, and the window operations a menu runs on other controls (close, adopt a style, lay
// out, place, show, activate).
//
// The window operations go through a YControlOperations object, so that the window system can serve
// them for real and tests can record them. A control built without one uses YHeadlessOperations,
// which only keeps the control's own visible flag and place. The operations a control's own class
// may answer differently (the repaint requests, the layout, SetEnabled) are virtual on the control.
//
//   YHeadlessOperations operations;
//   YControl control(operations);
//   control.SetWindowRect({10, 20, 109, 219});
//   control.PlaceWindowAt({300, 40});           // operations.PlaceWindowAt(control, {300, 40})
//
// The control tree. Every control has a parent and an ordered child list; the root of a tree is a
// window, a control whose window link points to itself. A control built under the windows module's
// root control (or re-parented to null) is a window; a control built with a parent joins its child
// list. Parents own their children: deleting a control deletes its subtree.
//
//   YControl* window = new YControl(&module.GetRootControl(), YString("Editor"));
//   YControl* knob = new YControl(window, YString("Gain"));    // window's child; window owns it
//   knob->SetParent(panel);                                     // moves with its subtree
//   delete window;                                              // deletes knob too
//
// The state of some concerns lives in member objects of their own, each with its rules: the paint
// areas and a window's dirty pieces (YControlPaintState), the links input routing follows
// (YControlInputPaths), a frameless window's move and resize (YWindowSizing) and a window's owner
// and owned windows (YWindowOwnership).
//
// Controls live on the GUI thread; nothing here locks.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

#include "core/containers/YTaggedEntries.h"
#include "core/image/YRect.h"
#include "core/system/YColorConversion.h"
#include "core/system/YInputEvent.h"
#include "core/text/YString.h"
#include "core/threads/YEvent.h"
#include "core/threads/YEventReceiver.h"
#include "core/threads/YKeyRecord.h"
#include "core/threads/YLock.h"
#include "gui/controls/base/YBoolRef.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/controls/base/YControlInputPaths.h"
#include "gui/controls/base/YControlPaintState.h"
#include "gui/controls/base/YDeletionWatch.h"
#include "gui/controls/base/YWindowOwnership.h"
#include "gui/controls/base/YWindowSizing.h"
#include "model/presets/YPresetableObject.h"

class YCaptionRef;
class YControl;
class YVariant;
class YParameterInterface;
class YXMLItem;
class YDrawer;
class YFont;
class YLayout;
class YManualWriter;
class YPaintDispatcher;
class YStyle;
class YWindowSystem;
class YWindowsModule;

// The control's flag bits: the byte (0 to 11) in the high byte, the bit in the low one.
enum class YControlFlag : uint16_t {
  ModuleRoot = 0x0001,
  Enabled = 0x0002,
  Visible = 0x0008,
  AppearanceTouched = 0x0010,
  WindowShown = 0x0020,
  InWindowLayout = 0x0040,
  NativeWindow = 0x0080,
  FocusHold = 0x0101,
  TabStop = 0x0102,
  WindowOpen = 0x0104,
  WindowActive = 0x0108,  // the window holds the activation
  CloseOnEscape = 0x0110,
  Collapsable = 0x0120,
  MouseWithoutActivation = 0x0140,
  ExpandWidenedWindow = 0x0180,  // the last expansion of this control made its window wider
  ExpandHeightenedWindow = 0x0201,  // ... made it taller
  IsClientControl = 0x0202,
  LayoutSaveRatioX = 0x0204,
  LayoutSaveRatioY = 0x0208,
  KeepOnClear = 0x0210,
  Realized = 0x0220,
  AutoMinimumWidth = 0x0240,
  AutoMinimumHeight = 0x0280,
  RatioFromMinimumSize = 0x0301,
  MinimumSizeFixed = 0x0302,
  SizesDetected = 0x0304,
  NoClickActivation = 0x0308,
  ExactWidth = 0x0310,
  ExactHeight = 0x0320,
  AutoSize = 0x0340,
  SizeToChildren = 0x0380,
  UsesLayouts = 0x0401,
  NoDisplacement = 0x0402,
  OverlayControl = 0x0404,
  Background = 0x0408,  // a caption control without a style frame fills its area (YCaptionControl)
  Plastic = 0x0410,
  PlasticAdaptSize = 0x0420,
  PartOfParent = 0x0440,
  ActivateOnAnyMouse = 0x0480,  // an inactive window activates on any pointer event, not only presses
  SingleLineCaption = 0x0501,  // set by default; clear: the caption control's label wraps (YCaption multi-line)
  Passive = 0x0504,           // takes its cursor from its parent
  MouseTransparent = 0x0508,  // never the target of pointer input
  ShowsHover = 0x0510,
  ShowsPressed = 0x0520,
  PaintToggle = 0x0540,
  PaintTogglePending = 0x0580,
  PluginWindow = 0x0601,  // the root control of a plug-in's editor (YPluginWindowBase)
  FullRepaint = 0x0604,
  HelpKeyEnabled = 0x0608,
  UseParentHelp = 0x0610,
  InParentHelpPage = 0x0620,  // its help is listed on the parent's help page
  HelpRoot = 0x0680,  // the help of a detached page starts here
  ShowSubControlHelp = 0x0701,  // its help page lists its sub-controls
  HoldsPluginWindow = 0x0702,  // a plug-in's editor root is this control or below it, in its window
  MousePressed = 0x0704,
  MiddlePressed = 0x0708,
  RightPressed = 0x0710,
  HandCursor = 0x0720,
  ConfirmClose = 0x0780,  // the user is asked before the window closes
  AcceptsInput = 0x0801,     // may be the target of pointer input and take the focus
  Inverted = 0x0804,         // the style draws it in its inverted colours
  ChildrenEnabled = 0x0802,  // clear: the descendants count as disabled, PartOfParent ones excepted
  MouseInside = 0x0808,
  WindowDragActive = 0x0810,  // a move or resize by the mouse is in progress
  TextShadow = 0x0820,        // its texts get the shadow the style gives the control
  ForHostEmbedding = 0x0840,  // the native window was made to be embedded into a host window
  Modeless = 0x0880,          // opened by Open, not ShowModal
  EmbeddedInHost = 0x0901,
  Moving = 0x0902,
  Showing = 0x0904,  // shown and not closed since: the owner's Show shows it again
  ResizableX = 0x0908,
  ResizableY = 0x0910,
  ResizableFromContent = 0x0920,
  Movable = 0x0940,
  DragAreasOnly = 0x0980,
  MoveToScreenCenter = 0x0A01,
  WindowFramePart = 0x0A02,  // a window's caption panel: first in a row, it takes the row's leading room
  NativeChildOfOwner = 0x0A04,  // the native window becomes a native child of the owner's
  CloseOnDeactivate = 0x0A08,
  DropTarget = 0x0A20,
  AutoSaveState = 0x0A40,
  SaveStateOnlyOnOk = 0x0A80,  // the state is saved only for a result of 0 or 1
  SaveWindowPos = 0x0B01,
  SaveWindowSize = 0x0B02,
  EnableSaveState = 0x0B04,
  SaveSubControlState = 0x0B08,
  StateLoaded = 0x0B10,
  PositionRestored = 0x0B20,
  BrightBackground = 0x0B40,  // texts and icons are drawn dark on it (UpdateBrightBackgroundFlag)
  Detached = 0x0B80,  // its window or parent already took it apart: the destructor only frees it
  SavedBrightBackground = 0x0C01,  // BrightBackground as it was before an item painter changed it
  BrightBackgroundFixed = 0x0C02,  // BrightBackground is set by hand: no automatic inversion
  InvertColors = 0x0C04,           // the style draws it the other way round from Inverted
  UpperCaseText = 0x0C08,          // its texts are drawn in capitals
  UpperCaseCaption = 0x0C10,       // its caption is drawn in capitals
  GeneralBorders = 0x0C20,         // its frame takes the style's general borders (metrics 24 and 25)
  ManualSection = 0x0C40,      // the manual gives it a section of its own when its parent lists its sub-controls
  ManualSubControls = 0x0C80,  // the manual documents its caption items and children
  // The manual titles the section of the plug-in's editor root by the product: the same bit (every
  // other free bit of the table is set by default).
  PluginEditorRoot = PluginWindow,
};

// An input event offered to the filter before control handles it.
struct YControlInputArgs {
  void* queue;
  YControl* control;
  YInputEvent* event;
  int32_t result;
};
// The window operations of a control, one call per operation.
class YControlOperations {
 public:
  virtual ~YControlOperations() = default;
  // Closes the control's window: forgets the native window, stores the window state, closes the
  // windows it owns.
  virtual void OnClose(YControl& control) = 0;
  // Makes control use the style of other's window and lays it out again.
  virtual void AdoptStyleOf(YControl& control, YControl& other) = 0;
  // Recomputes the sizes and layout of the control and its subtree.
  virtual void UpdateLayoutTree(YControl& control) = 0;
  // Moves the control's window to the screen point, kept inside the work area there.
  virtual void PlaceWindowAt(YControl& control, YPoint point) = 0;
  // Shows the control's window.
  virtual void Show(YControl& control) = 0;
  // Brings the right window to the front: a running modal window, else the top-most visible owned one.
  virtual void ActivateWindow(YControl& control) = 0;
  // Adds the control's own rectangle to the dirty area, repainted at the next GUI tick.
  virtual void InvalidateSelf(YControl& control) = 0;
  // Requests a repaint of the control and its subtree (a layout first when its window is visible).
  virtual void Invalidate(YControl& control) = 0;
};

// The operations of a control's own window life. On a window with a native window, Show, OnClose,
// ActivateWindow and PlaceWindowAt run the control base's window operations (ShowNativeWindow and
// the others of the window life section). Without a native window Show and OnClose set the visible
// flag, PlaceWindowAt moves the window rectangle (size kept) and ActivateWindow does nothing.
// UpdateLayoutTree runs the size pass, the repaint requests go to the control's invalidation.
class YHeadlessOperations : public YControlOperations {
 public:
  void OnClose(YControl& control) override;
  void AdoptStyleOf(YControl& control, YControl& other) override;
  void UpdateLayoutTree(YControl& control) override;
  void PlaceWindowAt(YControl& control, YPoint point) override;
  void Show(YControl& control) override;
  void ActivateWindow(YControl& control) override;
  void InvalidateSelf(YControl& control) override;
  void Invalidate(YControl& control) override;

  // The instance controls use when they are given none.
  static YHeadlessOperations& Shared() noexcept;
};

// The axis a plastic control is given a length along: X asks for the height at a width, Y for the
// width at a height.
enum class YPlasticAxis : int32_t { X = 0, Y = 1 };

class YAppearanceListener;
class YBarButton;
class YBorderLayout;
class YButton;
enum class YStandardButton : int32_t;
class YKnob;
class YParameter;
class YValueSettingBase;
class YSideLayout;
class YStyleCursor;

// The text "x,y" of two integers, as the window state stores positions and sizes.
YVariant FormatIntPair(int32_t x, int32_t y);


class YControl : public YEventReceiver, public YPresetableObject {
 public:
  static constexpr int32_t kTaggedEntryCount = 16;

  // A window of its own, outside any module's tree (menus built without a GUI, tests); operations
  // must outlive the control.
  explicit YControl(YControlOperations& operations = YHeadlessOperations::Shared()) noexcept;
  // A control under parent: a window when parent is a module's root control (or null), else the
  // parent's last child, in the parent's window. Throws std::bad_alloc; nothing is left behind then.
  YControl(YControl* parent, const YString& name, YControlOperations& operations = YHeadlessOperations::Shared());
  // Releases the tagged entries first, deleting their owned objects: a link another object follows
  // to this control must be cut before anything else goes. Then, unless Detached, with the window's
  // WindowShown flag cleared meanwhile: executes Destroyed while still in the tree, leaves the
  // repaint queue, tells each child OnParentDestroy, clears the pointer paths (window focus, hover,
  // capture, tab ring, hook controls), destroys a still-open native window, leaves its layout (or
  // the parent's client link), deletes its layouts, has the paint dispatcher and the style forget
  // it, deletes its children first child first (each leaving the list itself), leaves the parent's
  // list, leaves the window manager's and owner's lists, and closes the windows it owns. Never throws.
  ~YControl() override;

  YTaggedEntries<kTaggedEntryCount>& GetTaggedEntries() noexcept { return tagged_; }
  const YTaggedEntries<kTaggedEntryCount>& GetTaggedEntries() const noexcept { return tagged_; }
  YControlOperations& GetOperations() const noexcept { return *operations_; }

  // The window's rectangle in screen coordinates (inclusive bounds).
  const YRect& GetWindowRect() const noexcept { return windowRect_; }
  void SetWindowRect(const YRect& rect) noexcept { windowRect_ = rect; }
  // The outer frame's size, for windows that have one (0 x 0: none).
  void SetOuterSize(int32_t width, int32_t height) noexcept {
    outerWidth_ = width;
    outerHeight_ = height;
  }
  bool HasOuterFrame() const noexcept { return outerWidth_ > 0 || outerHeight_ > 0; }
  // The size that placing the window uses: the window's own, or with an outer frame the larger of
  // that and the frame's, per dimension.
  int32_t GetPlacementWidth() const noexcept;
  int32_t GetPlacementHeight() const noexcept;

  // The window operations on this control.
  virtual void OnClose() { operations_->OnClose(*this); }
  // Through the operations; the headless ones take other's style as AdoptStyleOf(YControl*) does.
  void AdoptStyleOf(YControl& other) { operations_->AdoptStyleOf(*this, other); }
  virtual void UpdateLayoutTree() { operations_->UpdateLayoutTree(*this); }
  void PlaceWindowAt(YPoint point) { operations_->PlaceWindowAt(*this, point); }
  void Show() { operations_->Show(*this); }
  void ActivateWindow() { operations_->ActivateWindow(*this); }
  // Repaint requests: the control's own rectangle only, or the control with its subtree.
  virtual void InvalidateSelf() { operations_->InvalidateSelf(*this); }
  virtual void Invalidate() { operations_->Invalidate(*this); }

 private:
  friend class YDeletionWatch;
  YControlOperations* operations_;
  YDeletionWatch* deletionWatches_ = nullptr;  // told first thing by the destructor
  YTaggedEntries<kTaggedEntryCount> tagged_;
  YRect windowRect_;
  int32_t outerWidth_ = 0;
  int32_t outerHeight_ = 0;

  // ---- control tree ----
 public:
  static constexpr int32_t kFlagByteCount = 13;

  bool HasFlag(YControlFlag flag) const noexcept {
    return (flags_[static_cast<uint16_t>(flag) >> 8] & (static_cast<uint16_t>(flag) & 0xFF)) != 0;
  }
  void SetFlag(YControlFlag flag, bool on) noexcept {
    uint8_t& byte = flags_[static_cast<uint16_t>(flag) >> 8];
    const uint8_t bit = static_cast<uint8_t>(static_cast<uint16_t>(flag) & 0xFF);
    byte = on ? static_cast<uint8_t>(byte | bit) : static_cast<uint8_t>(byte & ~bit);
  }
  uint8_t GetFlagByte(int32_t index) const noexcept { return flags_[index]; }

  // Called once by the windows module on its own root control.
  void BecomeModuleRoot(YWindowsModule& module) noexcept;

  const YString& GetName() const noexcept { return name_; }
  YWindowsModule* GetModule() const noexcept { return module_; }
  YControl* GetParent() const noexcept { return parent_; }
  YControl* GetWindow() const noexcept { return window_; }
  bool IsWindow() const noexcept { return window_ == this; }
  const std::vector<YControl*>& GetChildren() const noexcept { return children_; }
  // True when control lies in this control's subtree (this control excluded).
  bool IsAncestorOf(const YControl* control) const noexcept;

  // Moves the control with its subtree to the end of newParent's children, or makes it a window
  // for null (or a module root). Throws, changing nothing, when newParent is the control itself or
  // lies in its subtree: the tree would become a cycle.
  void SetParent(YControl* newParent);
  // Deletes the children from startIndex on (with startIndex above 0, KeepOnClear children stay);
  // true when the window's focused control was among the deleted ones.
  bool DestroyChildren(int32_t startIndex);
  // Orders the children by ascending SortIndex, keeping the order of equal ones
  // (SortPointerArrayStable with CompareSortIndex).
  void SortChildren();
  int32_t CountDescendants() const noexcept;
  // Stores this control's window in every descendant.
  void PropagateWindow() noexcept;
  // The tab ring of a window: the pre-order walk of its tree, closed at the window.
  void RebuildTabOrder() noexcept;
  // True, and the window marked DropTarget, when a descendant is a drop target.
  bool PropagateDropTarget() noexcept;
  bool HasFocus() const noexcept { return window_->inputPaths_.GetFocusedControl() == this; }

  int8_t GetSortIndex() const noexcept { return sortIndex_; }
  void SetSortIndex(int8_t index) noexcept { sortIndex_ = index; }

  // Tagged values: home entry tag & 15, then upwards modulo 16.
  // Stores object under tag; an owned one (kind Owned) is deleted when the entry is cleared. Throws
  // "The control's tagged values are full." when all 16 entries are taken.
  int32_t SetTaggedValue(int32_t tag, YTaggedObject* object, YObjectKind kind);
  // The same with the search for a free entry starting at firstEntry (0 to 15) instead of the
  // tag's home entry.
  int32_t SetTaggedValueFrom(int32_t firstEntry, int32_t tag, YTaggedObject* object, YObjectKind kind);
  // The object under tag, or null when there is none.
  YTaggedObject* GetTaggedValue(int32_t tag) const noexcept;
  // The entry holding tag, or -1.
  int32_t FindTaggedValue(int32_t tag) const noexcept;
  // Frees the entry of tag (deleting an owned object); nothing when there is none.
  void ClearTaggedValue(int32_t tag) noexcept;
  // The parameter this control shows, filed under "PARA" (YAttachedParameter); null without one.
  YParameterInterface* GetAttachedParameter() const noexcept;

  // The window's style, else the module's global one; null only outside a module.
  YStyle* GetStyle() const noexcept;
  // Gives the window another style (null: the module's global one) and lays it out again.
  void SetStyle(YStyle* style);
  // Takes the style of other's window; nothing for null or when both windows share it.
  void AdoptStyleOf(YControl* other);
  // The window system of the control's module; null outside a module.
  YWindowSystem* GetWindowSystem() const noexcept;

  // Owned by a window; replaces (and deletes) the previous one.
  void SetPaintDispatcher(YPaintDispatcher* dispatcher) noexcept;
  YPaintDispatcher* GetPaintDispatcher() const noexcept { return paintDispatcher_; }

  // The common reaction to a changed layout property.
  void RequestLayout();
  // The window's complete layout (see the layout and sizing section).
  void RecalculateWindowLayout();
  void ResetHover();
  void ResetInputState();
  void PrepareStyleChange();
  void ResetAutoSizes() noexcept;
  // The monitor scale of the window changed from oldScale to newScale. Scales that are not
  // positive finite numbers change nothing: the size they give would be meaningless.
  void ApplyScaleFactorChange(double oldScale, double newScale);
  bool IsNativeWindowVisible() const;
  // ---- input routing ----
  // Every input event reaches the tree as one YInputEvent handed to DispatchInputEvent of a window:
  // pointer events (kinds below 13) go down by position to the first child in order under the point,
  // or along the capture path while a control holds the capture; keys go down the focus path; the
  // rest goes to the control itself. On the way each control may filter the event (InputFilter),
  // preview it (PreviewInput: a press cancels a drag, early key bindings) and handle it
  // (SendInputEvent: BeginInputEvent, HandleEvent, EndInputEvent keep the pressed bits, the capture
  // and the click events); on the way back up late key bindings, then on the window its hook
  // controls, its own HandleWindowEvent and the help key (F1, Ctrl+H) get what is left.
  // Nonzero: consumed. GUI thread only; the routing allocates nothing and throws nothing of its own
  // (handlers' exceptions pass to the caller).
  //
  //   YInputEvent press;
  //   press.kind = YInputEvent::kLeftPress;
  //   press.control = window;
  //   press.x = 40; press.y = 12;               // window coordinates
  //   window->DispatchInputEvent(press);        // the knob there takes the focus and the capture
  int32_t DispatchInputEvent(YInputEvent& event);
  // The host adapters' entry for keys the host captured: the same routing.
  int32_t HandleInputEvent(YInputEvent& event) { return DispatchInputEvent(event); }
  // Moves a positional event's point from this control's window to target's (both windows' screen
  // positions and both controls' origins) and dispatches it to target.
  int32_t ForwardInputEvent(YControl& target, YInputEvent& event);
  // BeginInputEvent, HandleEvent, EndInputEvent; with toWindow an unconsumed event then goes to the
  // window's routing.
  int32_t SendInputEvent(YInputEvent& event, bool toWindow);
  // The state changes around the control's own handling: focus, capture and pressed bits on
  // presses, repaints, activation; releases clear what the press set and post the click events.
  void BeginInputEvent(YInputEvent& event);
  int32_t EndInputEvent(YInputEvent& event, int32_t result);

  // Hit tests, point in window coordinates. ChildAt: the first child in order that is Visible, not
  // MouseTransparent and holds the point in its VisibleRect; with enabledOnly it must also be
  // effectively enabled and AcceptsInput. DeepestChildAt descends by ChildAt and answers this control
  // when nothing is below it; NextSiblingAt tests the later siblings (null for a window).
  YControl* ChildAt(YPoint point, bool enabledOnly = false) const noexcept;
  YControl* DeepestChildAt(YPoint point, bool enabledOnly = false) noexcept;
  YControl* NextSiblingAt(YPoint point, bool enabledOnly = false) const noexcept;

  // Hover: the child under point (found when null) becomes the hover child, the previous one hears
  // its leave; the control itself enters (MouseEnter: the enter event) or, when the window system
  // does not report leaving by itself, leaves by its VisibleRect. Nothing while a capture or a
  // window drag runs through the control.
  void UpdateHover(YPoint point, YControl* child);
  void MouseEnter();
  // The window's native capture was taken away: capture and hover chains cleared, one leave each.
  // The window's own release of the capture is not a loss: nothing happens then.
  void OnCaptureLost();
  // The capture path from the window down to this control; hover children off the path hear their
  // leave; the window takes the native capture.
  void CaptureMouse();
  // The capture path cleared from the control up, the native capture released.
  void ReleaseCapture() noexcept { ReleaseWindowCapture(); }

  // True when the window takes pointer input now: not while its module names another input
  // window (YWindowsModule::SetInputWindow), nor while a window it owns (directly or through its
  // open owner) is showing above it.
  bool IsInputAllowed() const noexcept;
  // Shows the cursor of the control under the pointer, or the sizing cursor while a frameless
  // resize runs with the pointer outside. SetCursorFor shows CursorKindFor at point (control
  // coordinates): while dragging, 14 over a control that accepts the drop and 15 elsewhere; then the
  // forced kind; then, in an active window (or one embedded in a host that keeps the keys), what
  // GetCursorKind of the control or of the next sibling under the point answers; else 0. The style
  // gives the cursor object for the kind (none: the window system's own shape).
  void UpdateCursor();
  void SetCursorFor(YPoint point);
  int32_t CursorKindFor(YPoint point);
  // The busy-cursor entry (the prompts' cursor override): kind (-1: none) forced on every control,
  // then the foreground window's cursor updated.
  static void ForceCursorKind(int32_t kind);

  // The pointer relative to the control, in window coordinates, on the screen; the modifier byte of
  // YInputEvent. All 0 without a native window.
  YPoint GetCursorPos();
  YPoint GetCursorPosInWindow();
  YPoint GetCursorPosOnScreen();
  uint8_t GetKeyModifiers();
  // Moves the pointer to point (control coordinates) and answers it; answers fallback instead, the
  // pointer left alone, with keep, in tablet mode, while the host keeps the pointer
  // (GUIOptions::HostKeepsPointer), without a native window or when the window system
  // refuses.
  YPoint SetCursorPos(YPoint point, YPoint fallback, bool keep = false);

  // Drag and drop between controls, one drag in the process: StartDragDrop makes this control the
  // source carrying data and frees the pointer from every capture; the left release ends it on the
  // deepest control the routing reaches (FinishDragDrop: AcceptDrop there, DragDropFinished on the
  // source); a press anywhere cancels it without telling anyone. Handlers' exceptions stay inside.
  void StartDragDrop(const YString& data);
  void FinishDragDrop(YInputEvent& event);
  // Files dropped on the window from the desktop: the first DropTarget from the control under the
  // pointer up takes them (AcceptFiles); false while input is not allowed or nobody takes them.
  virtual bool DropFiles(const std::vector<YString>& names);
  // Frameless moving and resizing. A left press on the window's own background starts a resize on
  // a border (HitTestWindowBorder: edge bits 1 left, 2 right, 4 top, 8 bottom) or else a move (with
  // DragAreasOnly only where the style sees a title bar); every mouse move then follows the pointer
  // live and the release ends it. Points are in window coordinates. The grip is the scaled
  // GetResizingBorderSize in the corner squares and a quarter of it along the edges; an embedded
  // window has no left or top grip and does not move.
  //
  //   press (298, 100) -> StartWindowSizing edge 2; moves -> Size follows; release -> repainted now
  uint8_t HitTestWindowBorder(YPoint point);
  void StartWindowMove(YPoint grab);
  void StartWindowSizing(YPoint grab, uint8_t edges);
  // True while a move or resize consumed the event.
  bool TrackWindowDrag(YInputEvent& event);
  bool EndWindowDrag(YInputEvent& event);
  // The title bar's check button made from button: its selected state goes into the button's bound
  // boolean, and the button's click event runs at once.
  void OnBarCheckButton(YBarButton& button, bool selected);

 private:
  // The sizing rectangle for point during a border drag, and applying it to the window.
  YRect TrackWindowSizing(YPoint point);
  void ApplyWindowSizing(YPoint point);
  int32_t RoutePointerEvent(YInputEvent& event);
  int32_t RouteToTarget(YInputEvent& event, YControl* hit);
  int32_t RouteKeyEvent(YInputEvent& event);
  // The common tail: late key bindings, the window's hook controls and help key, the result rule.
  int32_t FinishRouting(YInputEvent& event, int32_t result);
  int32_t OfferToStyle(YInputEvent& event);
  // InputFilter with a copy of event; true when a callback consumed it.
  bool FilterInput(const YInputEvent& event);
  bool IsOverFrameArea(const YInputEvent& event) const noexcept;
  void RepaintForInput();
  void PostClick(YEvent<YControlClickArgs>& clickEvent, const YInputEvent& event, int32_t button);
  int32_t ResolveCursor(YPoint point, YStyleCursor*& cursor);

 public:
  // The native window's client area is now width x height: a size other than Size goes to SetSize
  // (a new layout); the echo of our own SetRect changes nothing.
  void OnNativeResize(int32_t width, int32_t height);

  // Layouts: each attaches itself when made; the control deletes them.
  void AttachLayout(YLayout& layout);
  const std::vector<YLayout*>& GetLayouts() const noexcept { return layouts_; }
  YLayout* GetLayout() const noexcept { return layout_; }
  void SetLayout(YLayout* layout) noexcept { layout_ = layout; }
  YControl* GetClientControl() const noexcept { return clientControl_; }
  // Makes child (one of the children, or null) the client control; nothing for the client control
  // itself. No layout is requested: callers set it while building, before the first layout.
  void SetClientControl(YControl* child) noexcept;

  YPoint GetPosition() const noexcept { return position_; }
  void SetPosition(YPoint position) noexcept { position_ = position; }
  YSize GetSize() const noexcept { return size_; }
  YSize GetMinimumSize() const noexcept { return minimumSize_; }
  YSize GetMaximumSize() const noexcept { return maximumSize_; }
  YSize GetMinimumClientSize() const noexcept { return minimumClientSize_; }
  YSize GetCollapsedSize() const noexcept { return collapsedSize_; }
  void SetCollapsedSize(YSize size) noexcept { collapsedSize_ = size; }
  YPoint GetDisplacement() const noexcept { return displacement_; }
  void SetDisplacement(YPoint displacement) noexcept { displacement_ = displacement; }
  YPoint GetWindowOrigin() const noexcept { return windowOrigin_; }
  const YRect& GetFrameArea() const noexcept { return frameArea_; }
  const YRect& GetChildArea() const noexcept { return childArea_; }
  const YRect& GetClientArea() const noexcept { return clientArea_; }
  const YRect& GetVisibleRect() const noexcept { return visibleRect_; }
  const YRect& GetInvalidRect() const noexcept { return paint_.GetInvalidRect(); }
  const YRect& GetPaintRect() const noexcept { return paint_.GetPaintRect(); }
  const YRect& GetDirtyRect() const noexcept { return paint_.GetDirtyRect(); }
  float GetPlasticAspectFactor() const noexcept { return plasticAspectFactor_; }
  bool IsCollapsed() const noexcept { return *collapsedFlag_; }
  void SetCollapsed(bool collapsed) noexcept { *collapsedFlag_ = collapsed; }
  // True when the collapsed state is read from a shared boolean.
  bool IsCollapsedStateBound() const noexcept { return collapsedFlag_ != &ownCollapsed_; }
  YSize GetLayoutRatio() const noexcept { return layoutRatio_; }
  YSize GetLayoutBorder() const noexcept { return layoutBorder_; }
  // Extra pixels a stacking layout leaves after the control.
  int32_t GetLayoutSpace() const noexcept { return layoutSpace_; }
  void SetLayoutSpace(int32_t space) noexcept { layoutSpace_ = space; }
  uint8_t GetLayoutPlacement() const noexcept { return layoutPlacement_; }
  int32_t GetCaptionType() const noexcept { return captionType_; }
  int32_t GetControlType() const noexcept { return controlType_; }
  int32_t GetFontNumber() const noexcept { return font_; }
  uint8_t GetTitleButtons() const noexcept { return titleButtons_; }
  YColor GetBackgroundColor() const noexcept { return backgroundColor_; }
  void SetBackgroundColor(YColor color) noexcept { backgroundColor_ = color; }
  const YString& GetTitle() const noexcept { return title_; }
  const YString& GetHelpText() const noexcept { return helpText_; }
  int32_t GetModalResult() const noexcept { return modalResult_; }
  YControl* GetOwnerWindow() const noexcept { return ownership_.GetOwner(); }

  // Focus, hover and capture paths: on a window the focused control, on every control the child
  // that leads to it.
  YControl* GetFocusedControl() const noexcept { return inputPaths_.GetFocusedControl(); }
  void SetFocusedControl(YControl* control) noexcept { inputPaths_.SetFocusedControl(control); }
  YControl* GetFocusPathChild() const noexcept { return inputPaths_.GetFocusPathChild(); }
  void SetFocusPathChild(YControl* child) noexcept { inputPaths_.SetFocusPathChild(child); }
  YControl* GetHoverPathChild() const noexcept { return inputPaths_.GetHoverPathChild(); }
  void SetHoverPathChild(YControl* child) noexcept { inputPaths_.SetHoverPathChild(child); }
  YControl* GetCapturePathChild() const noexcept { return inputPaths_.GetCapturePathChild(); }
  void SetCapturePathChild(YControl* child) noexcept { inputPaths_.SetCapturePathChild(child); }
  YControl* GetLinkedControl() const noexcept { return linkedControl_; }
  // The control that follows this one's enabled state and Visible bit (not owned; null: none).
  void SetLinkedControl(YControl* control) noexcept { linkedControl_ = control; }
  // The label placed beside the control (AddControlWithLabel), whose text names the control's
  // value; null without one, and again once the label is deleted.
  YControl* GetAttachedLabel() const noexcept { return attachedLabel_.Get(); }
  void SetAttachedLabel(YControl* label) noexcept { attachedLabel_.Watch(label); }
  YControl* GetNextInTabOrder() const noexcept { return inputPaths_.GetNextInTabOrder(); }
  YControl* GetPrevInTabOrder() const noexcept { return inputPaths_.GetPrevInTabOrder(); }
  // Controls offered the input events the tree did not consume (on a window).
  const std::vector<YControl*>& GetHookControls() const noexcept { return inputPaths_.GetHookControls(); }
  void AddHookControl(YControl* control) { inputPaths_.AddHookControl(control); }
  // Moves layout (one of this control's) to the front of Layouts, the others keeping their order.
  void MoveLayoutToFront(YLayout& layout) noexcept;

  // Events, in this order.
  YEvent<YControlClickArgs> Clicked;
  YEvent<YControlClickArgs> ContextMenuRequested;
  YEvent<YControlClickArgs> MiddleClicked;
  YEvent<YControlClickArgs> Pressed;
  YEvent<YControlClickArgs> DoubleClicked;
  YEvent<YControlClickArgs> RightDoubleClicked;
  YEvent<YControlClickArgs> MiddleDoubleClicked;
  YEvent<YControlArgs> Changed;
  YEvent<YControlArgs> Restored;  // a value control took its value from a saved state or its default
  YEvent<YControlArgs> Closed;
  // Executed by the destructor with the control.
  YEvent<YControlArgs> Destroyed;
  YEvent<YControlInputArgs> InputFilter;
  // The control's shortcuts: key-downs it dispatches (kind 0) and those left to it (kind 1).
  YEvent<YKeyRecord> KeyPressed;
  // A callback for another control's change event: queues this control's own change event
  // (PostControlChangeEvent), so a window hears of every change of a dialog it opened.
  void PostChange(const YControlArgs& args);

  // ---- description properties ----
  // A control built from a GUI description reads the attributes every control shares, then its
  // child elements. Attribute names and keywords match without regard to case and accents; values
  // are converted, never checked (a text that is no number reads 0, an unknown keyword falls back);
  // an absent attribute leaves the field as the constructor set it.
  //
  //   YXMLItem element(YString("panel"));
  //   element.SetAttribute(YHashedName(YString("id")), YVariant(YString("Main")));
  //   panel->ReadProperties(element);   // "Main", then each known child element built in the panel
  //
  // GUI thread only.
 public:
  // The attributes in their fixed order (a later one may correct an earlier one: "captiontype"
  // after "caption", "useparenthelp" after "help"), then every child element the control type
  // registry knows, built with this control as parent and joining none of its layouts; unknown
  // children are skipped. Overrides call the base first. An exception of a child's creator passes
  // on, leaving the attributes and the children built before it applied.
  virtual void ReadProperties(YXMLItem& element);
  // The title-bar button bit of a help button (TitleButtons).
  static constexpr uint8_t kTitleButtonHelp = 8;

  // ---- virtual operations ----
  // Told by a parent that is being destroyed, before its pointer paths and layouts go; the control
  // itself is deleted later in the same teardown.
  virtual void OnParentDestroy() {}
  // Drops the realized appearance of the control and its subtree: the window's paint dispatcher
  // and the style forget each control that was realized, so the next layout realizes it anew.
  virtual void PerformLayout() noexcept;
  // EffectiveLayoutBorder = per axis the larger of LayoutBorder and the style's border.
  virtual void UpdateLayoutBorder();
  // Receives the computed minimum size for adjustment.
  virtual void AdjustMinimumSize(YSize& size) { (void)size; }
  virtual void GetMinimumContentSize(YSize& minimum, YSize& preferred) {
    minimum = {};
    preferred = {};
  }
  // Plastic controls override it: given a width (axis X) the height they need for it, given a height
  // (axis Y) the width. The base throws "Service "compute plastic control size" is not implemented."
  // (kErrorNotImplemented).
  virtual int32_t ComputePlasticSize(int32_t length, YPlasticAxis axis);
  virtual void OnSizeChanged(YSize oldSize, YSize newSize) {
    (void)oldSize;
    (void)newSize;
  }
  virtual void Actualise() { InvalidateSelf(); }
  // Brings the control and its subtree back to the initial state (see the visibility section).
  virtual void ResetState();
  // Documents the control's sub-windows in the manual writer is writing; nothing in the base.
  virtual void ExportSubWindows(YManualWriter* writer) { (void)writer; }
  // What the manual writer calls after the control's section: the controls that open windows show
  // and document them here. The base hands over to ExportSubWindows.
  virtual void ExportToManual(YManualWriter* writer) { ExportSubWindows(writer); }
  // A message from the control's owner with value (what it means is the control class's); true when
  // someone heard it. The base hears nothing.
  virtual bool Notify(void* value) {
    (void)value;
    return false;
  }
  // True for controls the user works with directly (drag controls, edits, lists, tab sets,
  // splitters); false in the base.
  virtual bool IsInteractive() const { return false; }
  // Input: offered before the children (child: the one the event goes to next, or null), offered
  // what the tree left unconsumed, and the control's own handling. Nonzero: consumed. The base
  // preview cancels a drag on a press, follows a window drag and posts the early key bindings.
  virtual int32_t PreviewInput(YControl* child, YInputEvent& event);
  // The base starts a frameless move or resize on a left press the window's tree left alone.
  virtual int32_t HandleWindowEvent(YInputEvent& event);
  // The default handling (see the help section): the right-button "Help" menu, Tab and the arrows
  // moving the focus, Escape, and the end of a CloseOnDeactivate window losing the activation.
  virtual int32_t HandleEvent(YInputEvent& event);
  // The cursor kind at point (control coordinates): on a window the sizing cursor of the border
  // there (12 left or right, 11 top or bottom, 10 a corner, else 0); else 4 for a HandCursor control,
  // the parent's for a Passive one, else 0; -1 passes the question to the next sibling under the point. A control that
  // draws its own cursor sets cursor (not owned) and answers its kind.
  virtual int32_t GetCursorKind(YPoint point, YStyleCursor*& cursor);
  // True when the window may close: always without ConfirmClose, else when the user answers "Yes"
  // to "Are you sure you want to close the application?".
  virtual bool QueryClose();
  virtual void OnCollapsedChanged() {}
  // Drops go up the tree until a control takes them; points are relative to the control asked.
  virtual bool CanAcceptDrop(YControl* source, const YString& data, YPoint point);
  virtual bool AcceptDrop(YControl* source, const YString& data, YPoint point);
  // Told on the source when its drag ended over target.
  virtual void DragDropFinished(YControl* target, const YString& data, YPoint point, bool accepted) {
    (void)target;
    (void)data;
    (void)point;
    (void)accepted;
  }
  // Files dropped from the desktop; the base passes them to the parent.
  virtual bool AcceptFiles(const std::vector<YString>& names) { return parent_ != nullptr && parent_->AcceptFiles(names); }
  virtual YSize AdjustWindowSize(YSize proposed) { return proposed; }
  // The frameless border's grip in style units (an unsigned byte; 24 after construction).
  virtual int32_t GetResizingBorderSize() const { return sizing_.GetBorderSize(); }
  // True when GetResizingBorderSize already answers in window pixels (a zooming editor scales it by
  // its content): the grip then does not go through the style's ScaleX again.
  virtual bool IsResizingBorderInWindowPixels() const { return false; }
  void SetResizingBorderSize(uint8_t size) noexcept { sizing_.SetBorderSize(size); }

 private:
  // Removes child from the list (order kept).
  void RemoveChild(YControl* child) noexcept;
  // The destructor's part that a Detached control skips.
  void TakeApart() noexcept;
  // Clears the window's focus, hover, capture and tab links, its displacement and hook list.
  void ResetWindowInputState() noexcept;
  // Deletes child after its own children; true when the window's focus was in that subtree.
  bool DestroyChild(YControl* child);
  void ForgetAppearance() noexcept;
  void LinkTabOrder(YControl*& previous) noexcept;
  void LeaveTabRing() noexcept;

  uint8_t flags_[kFlagByteCount] = {0x0E, 0x12, 0x0C, 0xC0, 0x01, 0x23, 0x6A, 0x01, 0x03, 0xF8, 0x51, 0x0F, 0x00};
  int8_t sortIndex_ = 0;
  YString name_ = YString("IDNotDefined");
  YWindowsModule* module_ = nullptr;
  YStyle* style_ = nullptr;
  YPaintDispatcher* paintDispatcher_ = nullptr;  // owned
  std::vector<YControl*> children_;
  YControl* window_ = this;
  YControl* parent_ = nullptr;
  // The focus, hover and capture paths, the tab ring's links and a window's hook controls.
  YControlInputPaths inputPaths_;
  YPoint position_;
  YSize size_;
  YSize minimumSize_;
  YSize maximumSize_{0x7FFFFFFF, 0x7FFFFFFF};
  YSize minimumClientSize_;
  YSize collapsedSize_;
  YPoint displacement_;
  YPoint windowOrigin_;
  YRect frameArea_;
  YRect childArea_;
  YRect clientArea_;
  YRect visibleRect_;
  float plasticAspectFactor_ = 1.0f;
  bool ownCollapsed_ = false;
  bool* collapsedFlag_ = &ownCollapsed_;
  std::atomic<int32_t> nativeSyncGuard_{0};
  YSize layoutRatio_{100, 100};
  YSize layoutBorder_;
  int32_t layoutSpace_ = 0;
  YSize effectiveLayoutBorder_;
  YControl* clientControl_ = nullptr;
  std::vector<YLayout*> layouts_;  // owned
  YLayout* layout_ = nullptr;
  uint8_t layoutPlacement_ = 1;
  // The invalid and paint areas, and a window's dirty pieces and rectangle.
  YControlPaintState paint_;
  YString title_;
  YCaptionRef* titleCaption_ = nullptr;
  int32_t captionType_ = 0;
  int32_t controlType_ = 4;
  int32_t font_ = 0;
  uint8_t titleButtons_ = 0x1F;
  int32_t styleFrameType_ = 0;
  int32_t frameKind_ = 0;
  YSize defaultSize_;
  YColor backgroundColor_ = 0x00808080;
  YString helpText_;
  YControl* linkedControl_ = nullptr;
  YDeletionWatch attachedLabel_;
  int32_t modalResult_ = 0;
  // The window that owns this one and the windows this one owns.
  YWindowOwnership ownership_;
  // A frameless move or resize by the mouse, and the grip's width.
  YWindowSizing sizing_;

  // ---- layout and sizing ----
  // The size pass computes every control's MinimumSize bottom-up (and the Size of AutoSize
  // controls); the window layout runs it once per window, centres or restores the window and writes
  // the native rectangle; ApplySizePolicy places one control into the rectangle its parent's layout
  // gives it. Lengths of the GUI description (MinimumClientSize, MaximumSize) are style units and go
  // through the style's ScaleX/ScaleY. GUI thread only; layouts and styles may throw, and a throwing
  // window layout leaves InWindowLayout clear so that the next one can run.
  //
  //   window->SetFlag(YControlFlag::MoveToScreenCenter, true);
  //   window->RecalculateWindowLayout();   // sizes detected once, window centred once, shown
 public:
  // The size pass over the control's subtree, children first (what the operations' UpdateLayoutTree
  // runs without a window system of its own).
  void UpdateLayoutTreePass();
  // Bit 1: the control may grow in x, bit 2: in y. The base refreshes the layout border, takes a
  // visible client control's answer (3 at once), then ORs in every other child's and every layout's.
  virtual uint8_t GetResizableAxes();
  // Places the control into rect (inclusive, in its parent's coordinates); sets Position, Size and
  // WindowOrigin.
  void ApplySizePolicy(const YRect& rect);
  // The control's areas and origin from the style, its layouts arranged, its client control placed.
  void UpdateGeometry();
  // Searches the shape of a plastic control nearest the screen's aspect; both in/out, only raised.
  void PlasticAdaptSize(int32_t& width, int32_t& height);
  // What a layout measures the control as: the collapsed width while collapsed, else MinimumSize, or
  // the larger of MinimumSize and Size on an axis with LayoutRatio 0 (not Plastic), plus twice the
  // effective border.
  YSize GetLayoutMeasureSize() const noexcept;
  // (Size.x, Size.y), or while collapsed (max(Size.x, CollapsedSize.x), CollapsedSize.y).
  YSize GetEffectiveExtent() const noexcept;
  void DeleteLayouts() noexcept;

  // Stores the size; a shown window is laid out again and cut to its monitor's work area, a shown
  // control repainted.
  void SetSize(YSize size);
  // Below 1 in some axis: the minimum size; otherwise the size raised to the minimum.
  void SetWindowSize(YSize size);
  // A size the user cannot change: automatic minimum and resizing switched off.
  void SetFixedSize(YSize size);
  // Sizes the control from its contents again; with YFitMode::Grow it never shrinks.
  enum class YFitMode : uint8_t { Exact, Grow };
  void FitToContent(YFitMode mode);
  // A control built in code measures itself only when asked (a description's controls get this
  // from their attributes): from here on every size pass raises its minimum to its measured
  // content. YContentFit::FillPlace also drops the aspect ratio its layout would keep, so that it
  // fills the place it is given.
  enum class YContentFit : uint8_t { MinimumOnly, FillPlace };
  void SizeFromContent(YContentFit fit = YContentFit::MinimumOnly) noexcept;
  // SizeFromContent (MinimumOnly) for the control and every control below it, as a window built
  // in code asks of all its parts before its first layout.
  void SizeTreeFromContent() noexcept;
  // Writes a window's rectangle to its native window, kept on its monitor; a call re-entered from
  // the native size notification is skipped.
  void SyncNativeWindowRect();

  // The work area of the window's monitor in style units (divided by the monitor scale).
  YSize GetWorkAreaSize();
  bool IsWindowMaximized();
  void MaximizeWindow();
  void RestoreWindow();
  // The title bar's buttons. ToggleMaximized restores a maximized resizable window and maximizes
  // any other. MinimizeWindow minimizes the window and, while the windows on the way are open, its
  // owners; nothing when one of those is embedded in a host, whose window the host minimizes.
  // Both end a frameless resize or move.
  void ToggleMaximized();
  void MinimizeWindow();
  enum class YResizeAxes : uint8_t { Any, Both };
  bool CanResize(YResizeAxes axes) const noexcept;
  bool CanMoveWindow() const noexcept;
  bool ShowsCollapseButton() const noexcept;

  // Frameless resizing: SetSizingMode starts a drag of the edges in mode (1 left, 2 right, 4 top,
  // 8 bottom; 0 ends it) from the current rectangle; ComputeSizingRect gives the window's rectangle
  // for the mouse moved by (dx, dy) since then, and keeps it as the sizing rectangle.
  uint8_t GetSizingMode() const noexcept { return sizing_.GetMode(); }
  void SetSizingMode(uint8_t mode) noexcept;
  YRect ComputeSizingRect(int32_t dx, int32_t dy);

  // Reads and applies the window state file when there is one; true when nothing was applied (no
  // file, or a damaged one).
  bool LoadWindowStateFile();

  // Appearance: the control's areas, origin and visible rectangle recomputed from its parent's;
  // only while its window is shown.
  void UpdateAppearanceTree();
  virtual void UpdateAppearance();
  // Appends listener (not owned), told on every appearance update in the order added; the control
  // becomes its owner and gives it its colour unless the listener has one of its own.
  void AddAppearanceListener(YAppearanceListener& listener);
  // Takes every entry of listener off the list and, when this control is its owner, leaves it
  // without one; a listener not listed is ignored. A listener does it for itself when it goes (from
  // its owner, the last control it was added to), and a control that goes first leaves every
  // listener it owns without an owner.
  void RemoveAppearanceListener(YAppearanceListener& listener) noexcept;
  const std::vector<YAppearanceListener*>& GetAppearanceListeners() const noexcept { return appearanceListeners_; }

  YSize GetEffectiveLayoutBorder() const noexcept { return effectiveLayoutBorder_; }
  void SetMinimumSize(YSize size) noexcept { minimumSize_ = size; }
  void SetMaximumSize(YSize size) noexcept { maximumSize_ = size; }
  void SetMinimumClientSize(YSize size) noexcept { minimumClientSize_ = size; }
  void SetLayoutRatio(YSize ratio) noexcept { layoutRatio_ = ratio; }
  void SetLayoutBorder(YSize border) noexcept { layoutBorder_ = border; }
  void SetLayoutPlacement(uint8_t placement) noexcept { layoutPlacement_ = placement; }
  void SetPlasticAspectFactor(float factor) noexcept { plasticAspectFactor_ = factor; }
  void SetControlType(int32_t type) noexcept { controlType_ = type; }
  // Any value; a control of a shown window is refreshed (a window laid out again, a visible
  // control repainted and its appearance updated).
  void SetCaptionType(int32_t type);
  // The title and caption type together; the title caption goes, so the title is drawn from Title.
  // Nothing else changes when type is the current one and text equals Title ignoring case and
  // accents. A native window gets the new title.
  void SetCaption(const YString& text, int32_t type);
  // The style's font number: 0 normal, 1 bold, 2 italic, 3 small, 4 to 7 large1 to large4.
  void SetFont(int32_t font) noexcept { font_ = font; }
  void SetTitleButtons(uint8_t buttons) noexcept { titleButtons_ = buttons; }
  // The style frame type (what kind of control the frame is drawn for: 9 a caption button, 1 a
  // plain one) and the frame kind (0: none). The caption record goes by control type and caption type.
  int32_t GetStyleFrameType() const noexcept { return styleFrameType_; }
  void SetStyleFrameType(int32_t type) noexcept { styleFrameType_ = type; }
  int32_t GetFrameKind() const noexcept { return frameKind_; }
  void SetFrameKind(int32_t kind) noexcept { frameKind_ = kind; }
  // The size the control asks for when its content gives none (0: none).
  YSize GetDefaultSize() const noexcept { return defaultSize_; }
  void SetDefaultSize(YSize size) noexcept { defaultSize_ = size; }
  // The owner keeps the list of the windows it owns, in the order they were given to it.
  void SetOwnerWindow(YControl* owner);
  // The first owned window, depth-first, that is open, has an extent and is shown; null for none.
  YControl* FindVisibleOwnedWindow() const noexcept;

  // The style object the window's style gives for the window; a frameless base outside a module.
  YStyle& GetLayoutStyle() const;

 private:
  // Where the control's top-left corner lies in its parent's coordinates.
  YPoint GetOriginInParent() const noexcept;
  // The parent's client control, or a control one of the parent's layouts places.
  bool IsPlacedByParent() const noexcept {
    return parent_ != nullptr && (parent_->clientControl_ == this || HasFlag(YControlFlag::IsClientControl));
  }
  YPoint ComputeWindowOrigin() const noexcept;
  // VisibleRect from the effective extent, cut to what the parent shows of its areas.
  void UpdateVisibleRect() noexcept;
  // The steps of SetSize after the size is stored.
  void FollowSizeChange();
  // Clears the capture path from this control upwards and releases the window's native capture.
  void ReleaseWindowCapture() noexcept;

  std::vector<YAppearanceListener*> appearanceListeners_;

 public:
  // ---- modal loop ----
  // Stored by the window system when a modal loop ends (YWindowSystem::EndModalLoop); 0 means it runs.
  void SetModalResult(int32_t result) noexcept { modalResult_ = result; }

  // ---- window life ----
  // A window is a control whose window link is itself; with NativeWindow it has a native window of
  // the window system and is in the window manager's list. Its states: registered and hidden
  // (InitWindow, EnsureNativeWindow), shown (Show: Visible, Showing), open (Open: WindowOpen and
  // Modeless; ShowModal: WindowOpen), closed again (OnClose: the native window is kept and can be
  // shown again) and unregistered (UnregisterWindow, or the destructor). Modal results: 0 running or
  // none, 1 confirmed, 2 cancelled or closed, 3 "Yes", 4 "No", else a button's own value.
  //
  //   dialog->InitWindow(editor, YString("Settings"), false, {}, {}, false);
  //   if (dialog->ShowModal() == 1) Apply();   // the model's nested loop until EndWindow
  //   panel->Open();                           // modeless; Closed is posted when it closes
  //
  // GUI thread only. A modal loop serves every window while it runs, so anything (the owner's close
  // among it) may happen between the start and the return of ShowModal. The loop runs on our own
  // queue: a host's toolkit does not run meanwhile (its UI waits while the dialog is open; audio goes
  // on), which callers that need the result accept.
 public:
  // Makes the control a window with a native window: an owner counts only when its window is native
  // and not a module root; the types become a window's; a positive position (with a size of at
  // least 2 in x, scaled by the style) is taken, else the layout and saved state place the window.
  // Throws YException when the control has no window system (outside a windows module).
  void InitWindow(YControl* owner, const YString& title, bool showInTaskbar, YPoint position, YSize size,
                  bool forHostEmbedding);
  // The native part of InitWindow: a native window of at least 16 x 16 (rounded up to the window
  // manager's size step; Size itself kept), a paint dispatcher when the window system gave none, the
  // owner, hidden, registered.
  void AttachNativeWindow(const YString& title, bool showInTaskbar, YPoint position, YSize size, YControl* owner,
                          bool forHostEmbedding);
  // A native window for a window built without one (the plug-in editor), Size raised and rounded as
  // above; owner and title kept. False when it had one already.
  bool EnsureNativeWindow(bool showInTaskbar, bool forHostEmbedding);
  // Embeds the native window into a host's native window (0: takes it out again).
  void SetHostWindow(uint64_t hostWindow);
  // Shows modelessly: WindowOpen and Modeless, result 0. CloseOnDeactivate is off while it shows.
  void Open();
  // Shows and runs the modal loop until the window ends; answers ModalResult (2 and nothing shown
  // without a native window). The owner's result is 0 afterwards: an owner ended meanwhile leaves
  // its own loop with 0. A quit request ends only the innermost loop, which answers the result so
  // far.
  int32_t ShowModal();
  // Ends a running modal window through its loop (the first result stands), any other window at
  // once with the result; nothing without a native window.
  void EndWindow(int32_t result);
  // Sizes and places the window beside anchor (below it or level with it), centred on it and kept
  // on the anchor's monitor; it does not show it.
  void ShowAsPopup(YControl& anchor, bool below);
  // The flags every popup window (menus, popup panels) takes: it closes when it loses the activation
  // and on Escape, and it is not dragged around by its body.
  void SetPopupWindowFlags() noexcept;
  // The title bar's close button: CloseWindowTree when QueryClose allows it.
  void OnCloseButton();
  // The click of a title-bar button made for one of this control's YBarButton entries (the
  // button's kCaptionButtonTag value leads to the entry): a toggle entry is selected or
  // deselected (OnBarCheckButton), any other runs its click event. A button without entry does
  // nothing.
  void OnCaptionButtonEntry(const YControlClickArgs& args);
  // The developers' gesture on a window's title (the collapse button's second click, a click on
  // the title area): with Control and Shift held, Alt as well exports the control structure,
  // otherwise the installed manual writer documents the window. Only a native window takes part.
  void ExportOnModifiedClick(const YControlArgs& args);
  // A click on the title area: ExportOnModifiedClick.
  void OnCaptionClick(const YControlClickArgs& args);

  // ---- control-structure export (YControlStructure.cpp) ----
  // A diagnostic dump of a live window for the authors of GUI descriptions: every control's name,
  // state flags that differ from the usual, geometry and layout membership, as a text XML file.
  //
  //   window->ExportControlStructure();   // <private temp>/ControlStructure_Main.xml
  //
  // GUI thread only.
  // Writes "ControlStructure_" + Name + ".xml" at GetControlStructurePath under the busy cursor.
  // A YException is shown in an error box over the window; the cursor is restored in every case.
  void ExportControlStructure();
  // This control's entry into item: the attributes ("ID", "SUBCONTROLS", the flags that differ
  // from their implied value, "Pos", "MinSize", "Size", "TotalPos", "LayoutRatio", "ClientLayout"),
  // one "layout" item per layout naming its controls, then one "control" item per child.
  void WriteControlStructure(YXMLItem& item);
  // Documents this dialog as a sub-window of the manual writer's pages: shown without closing on
  // deactivation or touching its stored state, handed to the writer, closed with its owned windows.
  void ExportSubWindowToManual(YManualWriter* writer, const YString& text, int32_t number);
  // The named controls from the outermost ancestor down to this one, each name cut to
  // maximumPartLength, joined by "_"; unnamed controls add nothing.
  YString GetPathName(int32_t maximumPartLength) const;
  // Closes the owned windows first, then the window: a running modal one ends with 2 through its
  // loop, an open modeless one and any other closes now (result 2 for an open one).
  void CloseWindowTree();
  // Closes a visible window at once, owned windows first; the owner is activated, Closed posted.
  void CloseNow();
  // Posts Closed (the callbacks run at the next deferred flush, not inside the close).
  virtual void NotifyClosed();
  // Destroys the native window and leaves the window manager's and the owner's lists (OwnerWindow
  // keeps its value); nothing without NativeWindow.
  void UnregisterWindow();

  // What the operations run on a window with a native window (Show, OnClose, ActivateWindow,
  // PlaceWindowAt). ShowNativeWindow: shown, laid out, focused, owned Showing windows again, then
  // activated. CloseNativeWindow: state saved, owned windows closed, capture released, hidden.
  // ActivateNativeWindow: the owner hears of the change; the innermost visible owned window of the
  // open chain comes forward instead when there is one, else this window (event 21, WindowActive).
  // PlaceNativeWindowAt: the native window moved to point, kept inside the work area there (the
  // top-left corner wins).
  void ShowNativeWindow();
  void CloseNativeWindow();
  void ActivateNativeWindow();
  void PlaceNativeWindowAt(YPoint point);
  // ---- window state ----
  // A control writes its state (collapsed, a window's position, size and maximized state, its
  // toggle bar buttons, the state items of its named children) into a settings item and reads it
  // back; a window keeps its tree in "Window_<Name>.winstate" in the module's per-user data path,
  // written when it closes and read at its first layout. Children take part when they have
  // EnableSaveState and a name. Presets carry the same item under "state".
  //
  //   YXMLItem state(YString("ControlState"));
  //   window->SaveState(state);      // "WindowPos", "WindowSize", one child item per named child
  //   window->LoadState(state);      // geometry kept inside the work area of its monitor
  //
  // GUI thread only. Damaged or foreign files apply nothing and are reported by the result only.
  // True when something was stored (the collapsed state, the position or a child's state).
  virtual bool SaveState(YXMLItem& item);
  virtual void LoadState(YXMLItem& item);
  // The control's state was missing from a loaded item: the base tells the named children.
  virtual void LoadDefaultState();
  // Writes the window state file (compressed YBX, text XML while "DisableYBX" is on); true when a
  // YException stopped it.
  bool SaveWindowStateFile();
  YString GetWindowStateFilePath() const;
  // The preset item gets the control's state under "state", sub-controls included. Loading
  // restores the controls' values but never the window's geometry or the collapsed state, and lays
  // the window out once afterwards.
  bool SavePreset(YXMLItem& element, int32_t presetCount, void* parent, bool skipAsking,
                  const YString& proposedName) override;
  bool LoadPreset(YXMLItem& element, void* context) override;

 private:
  void LoadWindowGeometry(YXMLItem& item);

 public:
  // The window procedure met the end message of this window's running modal loop outside that loop
  // (an inner loop dispatched it): the loop needs another one once the inner window returns.
  void NoteEndMessageMissed() noexcept;

 private:
  // Set while ActivateNativeWindow runs: the native focus change it causes does not activate again.
  bool activating_ = false;
  bool endMessageMissed_ = false;

 public:

  // ---- painting and invalidation ----
  // A control never paints on its own: it marks an area invalid (InvalidateRect), which lands in
  // its paint state and in its window's dirty rectangle; the GUI timer's tick hands each window's
  // dirty rectangle to the native window (FlushInvalidation); the native paint runs the window's
  // PerformPaintDispatch, which paints every control with something to repaint through the window's
  // paint dispatcher, clipped to what is visible. Paint states and dirty rectangles change only
  // under InvalidationLock, so any thread may invalidate; painting runs on the GUI thread.
  //
  //   knob->InvalidateRect(area);      // control coordinates, inclusive; clipped in place
  //   window->FlushInvalidation();     // the tick: the native window paints the dirty area
 public:
  // Process-wide and recursive: guards every paint state and every window's dirty rectangle.
  static YLock& InvalidationLock() noexcept;

  // Nothing unless the window is a shown native window (NativeWindow, WindowShown), the effective
  // extent is positive and the control and its ancestors are Visible. On a FullRepaint window it
  // only marks the window pending. Otherwise rect is clipped to VisibleRect; a non-empty one the
  // dispatcher accepts joins the window's DirtyRect (window coordinates, right and bottom
  // exclusive, one bounding box).
  void InvalidateRect(YRect& rect);
  // InvalidateRect with a copy of VisibleRect: what the headless operations' InvalidateSelf runs.
  void InvalidateVisibleRect();
  // The repaint request of setters (the headless operations' Invalidate): a shown window is laid
  // out again; a Visible control of a shown window invalidates itself and updates its appearance.
  void InvalidateAndUpdate();
  // Hands the window's collected dirty area to the native window (the whole client area on a
  // FullRepaint window) and empties it; nothing when none is pending.
  void FlushInvalidation();
  // A shown native window flushes and paints at once.
  void UpdateWindowNow();
  // InvalidateSelf when the window is shown, then UpdateWindowNow.
  void RepaintNow();
  // The native paint's entry on the window: PreparePaintState (unless FullRepaint), DispatchPaint.
  // Failures never leave it: a YException is dropped, anything else reported as
  // "SYSTEM EXCEPTION! YControl::PerformPaintDispatch"; a control whose paint fails leaves the
  // others painted. drawer is the window's own (the dispatcher asks the window system for it).
  virtual void PerformPaintDispatch(YDrawer& drawer);
  // Marks the whole effective extent invalid in the paint state only (the back buffer was made
  // anew), through the dispatcher.
  virtual void InvalidateWhole();
  // Paints the whole window through system now, as a screenshot needs it.
  virtual void PaintAtOnce(YWindowSystem& system);
  // What this paint repaints: PaintNow and PaintRect from the invalid area, an extra rectangle
  // (control coordinates) merged in, then every shown child prepared with its part of PaintRect (of
  // a window's dirty pieces, the bounding box of its parts of them); the invalid area is cleared.
  void PreparePaintState(const YRect* extra);
  // Paints the control (when PaintNow, the part of VisibleRect in PaintRect, for a window with
  // several dirty pieces each piece on its own; on a FullRepaint window all of VisibleRect), then
  // its children in order; a hidden or empty control is skipped with its subtree.
  void DispatchPaint();
  // 1 enabled (with every ancestor), 2 focused, 4 hovered (ShowsHover), 8 pressed (ShowsPressed).
  virtual uint8_t GetPaintState() const noexcept;
  // Lets the style paint the frame; true: the content is painted too.
  virtual bool PaintFrame(YDrawer& drawer);
  // The control's own picture, in its coordinates; the base paints nothing.
  virtual void PaintContent(YDrawer& drawer) { (void)drawer; }
  // The style's font for the control's font number and paint state (null without one).
  YFont* GetFont();
  // The style's colour index for the control's paint state (0 without a style).
  YColor GetStyleColor(int32_t index);
  // The type of the nearest ancestor that is a window (2), panel (3), control (4), display (5),
  // edit (17) or menu (23); 2 when there is none.
  int32_t GetContainerType() const noexcept;
  // Gives the window a fresh base paint dispatcher for drawer (the old one is deleted). The
  // software back buffer has no OpenGL context, so the window paints partially (not FullRepaint).
  void CreatePaintDispatcher(YDrawer& drawer);

  // 0: the dispatcher never paints this control (its children still are).
  int32_t GetPaintKind() const noexcept { return paint_.GetPaintKind(); }
  void SetPaintKind(int32_t kind) noexcept { paint_.SetPaintKind(kind); }
  bool IsInvalid() const noexcept { return paint_.IsInvalid(); }
  bool IsPaintNow() const noexcept { return paint_.IsPaintNow(); }
  bool IsDirtyPending() const noexcept { return paint_.IsDirtyPending(); }
  // For dispatchers, under InvalidationLock: rect joins InvalidRect (an empty one is replaced, an
  // empty rect leaves a non-empty one as it is) and the control becomes Invalid; a window also
  // keeps it as one of its dirty pieces.
  void AddInvalidRect(const YRect& rect) noexcept {
    paint_.AddInvalidRect(rect, IsWindow() ? YControlPaintState::YPieces::Kept : YControlPaintState::YPieces::Ignored);
  }
  // Whether rect lies inside what is invalid already: InvalidRect, for a window one of its dirty
  // pieces (an area inside their bounding box but outside them is not invalid yet).
  bool HoldsInvalidRect(const YRect& rect) const noexcept { return paint_.HoldsInvalidRect(rect); }

 private:
  // The control and every ancestor Visible, and a positive effective extent.
  bool IsPaintable() const noexcept;
  // The window's style at the window's scale.
  YStyle* GetPaintingStyle() const noexcept;

  // ---- visibility, enabling, focus and collapsing ----
  // Every control has its own Visible, Enabled and collapsed state; a window has one focused
  // control. Shown: Visible on the control and every ancestor. Displayed: shown with a positive
  // effective extent. Effectively enabled: see IsEnabled. The changes send their events through
  // DispatchInputEvent (19 hidden, 16 focus gained, 17 focus lost) and repaint or re-lay out
  // through the invalidation path; a request that changes nothing does nothing at all. GUI thread
  // only; nothing here locks or throws of its own (handlers and layouts may).
  //
  //   panel->SetVisible(false);          // 19 to the panel and its visible subtree, focus moved off
  //   knob->SetEnabled(false);           // the focus moves to the next control that can take it
  //   section->SetCollapsedState(YBoolRef::Bind(sharedCollapsed));
 public:
  bool IsVisible() const noexcept { return HasFlag(YControlFlag::Visible); }
  // True when the state changed. The LinkedControl gets only its Visible bit. Hiding a displayed
  // control sends it and its visible subtree the hidden event; in a shown window hiding moves the
  // focus off the control's subtree, and the parent (when displayed) is invalidated, a window
  // repaints itself.
  bool SetVisible(bool visible);
  bool IsShown() const noexcept;
  bool IsDisplayed() const noexcept { return IsPaintable(); }
  // The hidden notification: the dispatcher's VisibilityChanged, event 19 to the control, then every
  // Visible child in order.
  void NotifyHidden();

  // Own Enabled on the control and every ancestor, and no ancestor from the parent up with
  // ChildrenEnabled clear (a PartOfParent control is not affected by its own parent's).
  bool IsEnabled() const noexcept;
  // Repaints the control, follows the LinkedControl chain and, when disabling a control on the
  // focus path, moves the focus on along the tab ring. Controls that draw or route differently
  // when disabled override it and call the base.
  virtual void SetEnabled(bool enabled);
  static void SetEnabledAll(std::span<YControl* const> controls, bool enabled);

  // TabStop, effectively enabled, AcceptsInput, and displayed unless the native window is not
  // there or not visible yet.
  bool CanTakeFocus() const;
  // A window not holding the activation activates first. Then, unless the control has the focus or cannot take it, it
  // becomes FocusedControl with the FocusPathChild chain up to the window; the old control hears
  // 17 after the change, then this one 16.
  void SetFocus();
  // The first control after this one along NextInTabOrder (PrevInTabOrder) that can take the
  // focus gets it; the walk ends without effect at a null link and with this control itself when
  // it comes round.
  void FocusNext();
  void FocusPrevious();
  // The window's FocusedControl is this control or one of its descendants.
  bool IsOnFocusPath() const noexcept;

  // Binds, assigns or unbinds the collapsed state (YBoolRef's three meanings). On a change:
  // OnCollapsedChanged, then in a shown window the layout: a window is laid out again at its new
  // extent; a control's window gives back on collapse what it grew on the last expansion and
  // notes on expansion in which axes it grew.
  void SetCollapsedState(const YBoolRef& state);
  // Assigns the negation of the collapsed state (through a binding, into the shared boolean).
  void ToggleCollapsed();

  // A new handle to the title caption when the control has one, otherwise a caption made from
  // Title, left aligned, vertically centred on a single line. Throws std::bad_alloc.
  YCaptionRef GetTitleCaption() const;
  // True when the control has a title caption of its own (GetTitleCaption does not make one).
  bool HasTitleCaption() const noexcept;
  // The control keeps a copy of the handle (a null handle: none).
  void SetTitleCaption(const YCaptionRef& caption);

 private:
  // Deletes the owned title caption handle.
  void DropTitleCaption() noexcept;
  template <YControl* (YControlInputPaths::*Link)() const noexcept>
  void FocusAlong();

  // ---- help ----
  // Every control may carry a help text in the formatted-text mark-up. The help window (F1 or
  // Ctrl+H over a control, the "Help" entry of its right-button menu) shows the text, then the help
  // page: the texts of the visible sub-controls listed below it, and a hint on getting help for a
  // single control. A control with UseParentHelp and no text of its own shows its ancestors'.
  //
  //   knob->SetHelp(YString("Gain of the input stage."));
  //   YControl::ShowHelpOf(*knob, knob);       // a box titled "Help"
  //
  // GUI thread only.
 public:
  // A non-empty text turns UseParentHelp off and the title bar's help button on.
  void SetHelp(const YString& text);
  // Writes the help into item: the base sets "info" to HelpText when it is not empty.
  virtual void GetHelp(YXMLItem& item);
  // Depth first over the children: true as soon as one of them, or its subtree, has a help text.
  bool HasHelpInSubtree() const noexcept;
  // A copy of the caption text (a window's title).
  YString GetWindowTitle() const { return title_; }
  // The displayed extent is above 0 on both axes and the control and every ancestor are visible.
  bool IsShownWithSize() const noexcept;
  // The page listing the help of the sub-controls: the visible bar buttons with a help text, then
  // the visible children (a HelpRoot child's own page, an InParentHelpPage child's "info"), each
  // entry after "<p><s/><left>". Empty without ShowSubControlHelp.
  YString BuildHelpPage();
  // The help window for control, through the windows module of owner's top window; nothing when
  // owner is in no module.
  static void ShowHelpOf(YControl& owner, YControl* control);

  // ---- builders ----
  // Dialogs and panels built in code: single buttons with a modal value, the default button
  // that takes Enter, the "Ok"/"Cancel" and "Close" rows along the bottom, knobs in a two-column
  // grid and the margin layout. The new controls are this control's children.
  //
  //   YButton* cancel = dialog->AddOkCancelButtons(0, &ok, YCaptionRef(), YCaptionRef());
  //   if (dialog->ShowModal() == 1) Apply();   // Enter or "Ok"
  //
  // GUI thread only. A control that cannot be placed is not left behind.
 public:
  // A button with caption and the modal value, minimum client height 24, put into the last layout
  // (a default one made the default button first). Throws "Index out of range." (kErrorIndex),
  // adding nothing, when the control has no layout.
  YButton* AddButton(const YCaptionRef& caption, int32_t modalValue, bool isDefault);
  // This control (a button) in the default look, bold, appended to its window's hook controls.
  void MakeDefaultButton();
  // A bottom row with "Ok" (1) and "Cancel" (2), moved to the front of Layouts; defaultIndex 0
  // makes "Ok" the default button, 1 "Cancel", anything else neither. A caption that shows
  // anything replaces the standard one. The "Cancel" button; "Ok" through ok when given.
  YButton* AddOkCancelButtons(int32_t defaultIndex, YButton** ok, const YCaptionRef& okCaption,
                              const YCaptionRef& cancelCaption);
  // A bottom row with the default button "Close" (1).
  YButton* AddCloseButton(const YCaptionRef& caption);
  // A knob with caption, also as its label, in the last layout (a two-column grid made when there
  // is none), spanning both columns of a grid.
  YKnob* AddKnob(const YCaptionRef& caption, const YString& name, YParameter* value, int32_t flag);
  // The same for a setting; owned, the knob deletes it (also when it cannot be placed).
  YKnob* AddKnob(const YCaptionRef& caption, const YString& name, YValueSettingBase* value, bool owned);
  // A knob under parent captioned and labelled with text (centred, single line), not placed.
  static YKnob* CreateKnob(YControl& parent, const YString& text, const YString& name, YParameter* value,
                           int32_t flag);
  // CreateKnob here, then into the last layout. Throws "Index out of range." (kErrorIndex), adding
  // nothing, when the control has no layout.
  YKnob* AddKnobToLastLayout(const YString& text, const YString& name, YParameter* value, int32_t flag);
  // A margin layout of owner with the four margins (style units), appended to its layouts.
  static YBorderLayout* AddPlacementLayout(YControl& owner, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

 private:
  // The standard row of AddOkCancelButtons and AddCloseButton: a bottom side layout.
  YSideLayout& AddButtonRow();
  YButton* AddRowButton(YStandardButton kind, const YCaptionRef& replacement, int32_t modalValue, bool isDefault);
  // Refreshes the control as a changed caption type asks.
  void RefreshCaption();
};

// a's sort index minus b's, both signed bytes: the comparator SortChildren hands to
// SortPointerArrayStable.
int CompareSortIndex(const YControl* a, const YControl* b) noexcept;
