// YGraphEditor's interactive side: the Alt gestures on the view, the objects' input, wheel and arrow
// keys on the zoom bars, the cursor and the help topic.
#include <cmath>
#include <cstdlib>

#include "core/settings/YXMLItem.h"
#include "core/system/YInputEvent.h"
#include "core/system/YPrompts.h"
#include "gui/controls/values/YZoomer.h"
#include "gui/graph/YGraphEditor.h"

namespace {

// Turns input into view changes by way of the two zoom bars: gestures and ZoomAt write to a bar,
// and OnZoomerChanged then reads both bars back into the view range, which nothing here writes
// directly. FractionX and FractionY turn pixels into the fractions the bars work in. An event
// passes the Alt gestures, the objects, the wheel and arrow keys and then the base class, stopping
// at the first that takes it. A drag lives between events in dragStart_, dragEnd_ and two bits of
// Options, which the cursor choice reads too.
constexpr int32_t kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40;
constexpr int32_t kCursorCross = 2;
// A zoom rectangle narrower than this in either fraction is taken for a click.
constexpr double kLeastSelection = 1e-10;

// Relies on the four codes being consecutive, 37 to 40.
bool IsArrowKey(int32_t code) noexcept { return code >= kKeyLeft && code <= kKeyDown; }

YString Text(const char* text) { return YString(text); }

}  // namespace

// Linear and not clamped: with the area from 100 to 300 and a view of 0.2 to 0.6, pixel 200 gives
// 0.4, and pixel 50 gives 0.1, outside the view.
double YGraphEditor::FractionX(int32_t px) const noexcept {
  const YRect& g = graphArea_;
  // A one-pixel area has no extent to divide by: the view's start stands for all of it.
  if (g.right == g.left) return *minX_;
  return *minX_ + (*maxX_ - *minX_) * (px - g.left) / static_cast<double>(g.right - g.left);
}

// Measured up from the bottom edge, because pixels grow downwards and view fractions upwards: the
// bottom pixel gives MinY, the top one MaxY.
double YGraphEditor::FractionY(int32_t py) const noexcept {
  const YRect& g = graphArea_;
  if (g.bottom == g.top) return *minY_;
  return *minY_ + (*maxY_ - *minY_) * (g.bottom - py) / static_cast<double>(g.bottom - g.top);
}

void YGraphEditor::NotifyViewChanged() {
  // Walks a copy, so a ViewChanged that adds or detaches objects cannot invalidate the iteration.
  for (YGraphObject* object : std::vector<YGraphObject*>(objects_)) object->ViewChanged(*this);
}

int32_t YGraphEditor::HandleEvent(YInputEvent& event) {
  const YPoint origin = GetWindowOrigin();
  // Only this local point is moved into editor coordinates; painters and objects receive the event
  // with its coordinates unchanged.
  const YPoint point{event.x - origin.x, event.y - origin.y};
  const YRect& g = graphArea_;
  const bool inside = g.Contains(point);
  const uint8_t mods = event.modifiers;
  const bool alt = (mods & kKeyModifierAlt) != 0, ctrl = (mods & kKeyModifierControl) != 0,
             shift = (mods & kKeyModifierShift) != 0;

  if ((Options & (ShowZoomerX | ShowZoomerY)) != 0) {
    switch (event.kind) {
      case YInputEvent::kLeftPress:
        if (alt && !shift && inside) {
          // Start and end begin equal, so a press and release without a move has no extent and
          // zooms nothing.
          dragStart_[0] = dragEnd_[0] = FractionX(point.x);
          dragStart_[1] = dragEnd_[1] = FractionY(point.y);
          Options |= ctrl ? ScrollingView : SelectingRectangle;
          InvalidateSelf();
          return 1;
        }
        break;
      // Alt is not tested here, so a drag ends properly even when the key was let go first. After
      // a scroll the release still goes on to the objects; after a selection it is consumed.
      case YInputEvent::kLeftRelease: {
        InvalidateSelf();
        Options &= ~ScrollingView;
        if ((Options & SelectingRectangle) == 0) break;
        Options &= ~SelectingRectangle;
        // Sorting each axis on its own lets the rectangle be dragged in any direction.
        if (dragStart_[0] > dragEnd_[0]) std::swap(dragStart_[0], dragEnd_[0]);
        if (dragStart_[1] > dragEnd_[1]) std::swap(dragStart_[1], dragEnd_[1]);
        const double x1 = dragStart_[0], x2 = dragEnd_[0], y1 = dragStart_[1], y2 = dragEnd_[1];
        // Both sides must have an extent: a purely horizontal drag leaves the view as it was.
        if (x2 - x1 >= kLeastSelection && y2 - y1 >= kLeastSelection) {
          zoomerX_->SetPageValue(YValueLink<double>::Assign(x2 - x1), false);
          zoomerX_->SetPositionValue(YValueLink<double>::Assign(x1), false);
          zoomerY_->SetPageValue(YValueLink<double>::Assign(y2 - y1), false);
          // The Y bar counts from the top, so its position is the distance of the upper edge from
          // 1: a selection from 0.2 to 0.5 gives page 0.3 and position 0.5.
          zoomerY_->SetPositionValue(YValueLink<double>::Assign(1.0 - y2), false);
          OnZoomerChanged();
        }
        return 1;
      }
      case YInputEvent::kLeftDoubleClick:
        if (alt && !ctrl && !shift && inside) {
          ZoomOutAt(point, 3);
          return 1;
        }
        break;
      case YInputEvent::kRightDoubleClick:
        if (alt && !ctrl && !shift && inside) {
          ZoomInAt(point, 3);
          return 1;
        }
        break;
      case YInputEvent::kMove:
        if ((Options & (CrosshairVertical | AutoReadout | CrosshairHorizontal)) != 0) InvalidateSelf();
        if ((Options & ScrollingView) != 0) {
          // The content follows the mouse: grabbed at 0.5 and now at 0.6, a bar at 0.3 goes to
          // 0.2. Y has the opposite sign because its bar runs top-down.
          const double x = zoomerX_->GetPosition() + dragStart_[0] - FractionX(point.x);
          if (x != zoomerX_->GetPosition()) zoomerX_->SetPositionValue(YValueLink<double>::Assign(x), false);
          const double y = zoomerY_->GetPosition() + FractionY(point.y) - dragStart_[1];
          if (y != zoomerY_->GetPosition()) zoomerY_->SetPositionValue(YValueLink<double>::Assign(y), false);
          OnZoomerChanged();
          // The view has just changed, so the same pixel may now stand for another fraction.
          // Reading the start again keeps the next move relative to the current view, also when a
          // bar did not take the whole shift.
          dragStart_[0] = FractionX(point.x);
          dragStart_[1] = FractionY(point.y);
          return 1;
        }
        if ((Options & SelectingRectangle) != 0) {
          dragEnd_[0] = FractionX(point.x);
          dragEnd_[1] = FractionY(point.y);
          InvalidateSelf();
          return 1;
        }
        break;
      default:
        break;
    }
  }

  if (!g.IsEmpty()) {
    const std::vector<YGraphObject*> objects(objects_);
    for (YGraphObject* object : objects) {
      if (!object->TakesInput()) continue;
      const YGraphObjectPainter* painter = FindPainter(*object);
      if (painter != nullptr && painter->handleEvent != nullptr)
        if (const int32_t result = painter->handleEvent(*object, *this, event)) return result;
      if (const int32_t result = object->HandleEvent(*this, event)) return result;
    }
  }

  if (event.kind == YInputEvent::kWheel && !alt) {
    const int32_t delta = event.wheelDelta;
    // Whole multiples of 120 count as steps and smaller turns as one: 240 gives 2, 180 gives 1,
    // -30 gives -1. Only scrolling uses the count; zooming makes one step per event.
    const int32_t steps = std::abs(delta) >= 120 ? delta / 120 : (delta > 0) - (delta < 0);
    if (shift) {
      zoomerX_->ScrollSteps(steps, true);
    } else if (ctrl) {
      zoomerY_->ScrollSteps(steps, true);
    } else if (delta >= 0) {
      ZoomInAt(point, 3);
    } else {
      ZoomOutAt(point, 3);
    }
    return 1;
  }
  if (event.kind == YInputEvent::kKeyDown && IsArrowKey(event.keyCode)) {
    const bool horizontal = event.keyCode == kKeyLeft || event.keyCode == kKeyRight;
    YZoomer* bar = horizontal ? zoomerX_ : zoomerY_;
    if (bar != nullptr) {
      // Left and Up carry the same sign as a positive wheel delta.
      bar->ScrollSteps(event.keyCode == kKeyLeft || event.keyCode == kKeyUp ? 1 : -1, true);
      return 1;
    }
  } else if (event.kind == YInputEvent::kKeyUp && IsArrowKey(event.keyCode)) {
    // Arrow releases that no object took end here and do not reach the base class.
    return 1;
  }
  return YControl::HandleEvent(event);
}

void YGraphEditor::ZoomAt(YPoint point, int32_t axes, bool in) {
  const YRect& g = graphArea_;
  // Both fractions are taken before a bar changes, so X and Y zoom about the same point of the old
  // view.
  const double fx = FractionX(point.x), fy = FractionY(point.y);
  auto zoom = [in](YZoomer* bar, double centre, bool force) {
    if (in)
      bar->ZoomInAt(centre, false, force);
    else
      bar->ZoomOutAt(centre, false, force);
  };
  // Left is tested before below, so the bottom-left corner zooms Y. Out here axes is ignored and
  // the zoom is forced. Points above or right of the area fall into the last branch and count as
  // inside.
  if (point.x < g.left) {
    zoom(zoomerY_, 1.0 - fy, true);
  } else if (point.y > g.bottom) {
    zoom(zoomerX_, fx, true);
  } else {
    if ((axes & 1) != 0 && (Options & ShowZoomerX) != 0) zoom(zoomerX_, fx, false);
    if ((axes & 2) != 0 && (Options & ShowZoomerY) != 0) zoom(zoomerY_, 1.0 - fy, false);
  }
  OnZoomerChanged();
}

int32_t YGraphEditor::GetCursorKind(YPoint point, YStyleCursor*& cursor) {
  // A running drag comes before the objects, so the cursor stays the same while the mouse passes
  // over them.
  if ((Options & ScrollingView) != 0) return kCursorMove;
  if ((Options & SelectingRectangle) != 0) return kCursorCross;
  for (YGraphObject* object : std::vector<YGraphObject*>(objects_)) {
    if (!object->TakesInput()) continue;
    const YGraphObjectPainter* painter = FindPainter(*object);
    if (painter != nullptr && painter->getCursorKind != nullptr) {
      const int32_t kind = painter->getCursorKind(*object, *this, point, cursor);
      if (kind != kCursorNone) return kind;
    }
    const int32_t kind = object->GetCursorKind(*this, point, cursor);
    // An answer of kCursorNone passes the question on, from painter to object and from object to
    // object.
    if (kind != kCursorNone) return kind;
  }
  const uint8_t mods = GetKeyModifiers();
  if ((mods & kKeyModifierAlt) != 0 && (mods & kKeyModifierShift) == 0) {
    const bool ctrl = (mods & kKeyModifierControl) != 0;
    // Alt with Ctrl shows the move cursor when either bar is shown, Alt alone the cross only when
    // both are.
    if ((Options & ShowZoomerX) != 0) {
      if (ctrl) return kCursorMove;
      if ((Options & ShowZoomerY) != 0) return kCursorCross;
    } else if (ctrl && (Options & ShowZoomerY) != 0) {
      return kCursorMove;
    }
  }
  // Same order as in ZoomAt, so in the bottom-left corner the cursor matches the axis that would
  // zoom.
  if (point.x < graphArea_.left) return kCursorResizeVertical;
  if (point.y > graphArea_.bottom) return kCursorResizeHorizontal;
  return YControl::GetCursorKind(point, cursor);
}

void YGraphEditor::GetHelp(YXMLItem& item) {
  YControl::GetHelp(item);
  item.SetAttribute(YHashedName(YString::FromStaticText("controlname")), YVariant(Text("Graph editor")));
  item.SetAttribute(YHashedName(YString::FromStaticText("control")),
                    YVariant(Text("Graph editor will show and edit one or more graphs.")));
  const auto line = [&item](const char* text) {
    item.AppendSubitem(Text("controlitem")).SetValue(YVariant(Text(text)));
  };
  const uint32_t bars = Options & (ShowZoomerX | ShowZoomerY);
  if (bars != 0)
    line("<control>Zoomers</control> below and on the right control the zoom amount and position of the view.");
  // With a single bar shown, only the general zoomer paragraph above is written.
  if (bars == (ShowZoomerX | ShowZoomerY)) {
    line("<control>Mouse wheel</control> zooms in or out. <control>Shift + mouse wheel</control> moves the view "
         "horizontally and <control>Ctrl + mouse wheel</control> vertically without zooming. "
         "<control>Alt + right button double click</control> zooms in, <control>Alt + left button double "
         "click</control> zooms out.");
    line("<control>Drag a rectangle using the left mouse button while holding Alt</control> zooms into the selected "
         "rectangle if possible.");
    line("<control>Drag with the left mouse button while holding Alt and Ctrl</control> scrolls the view; this is "
         "not possible when zoomed all the way out.");
  }

  const YHashedName infoName(YString::FromStaticText("info"));
  const YHashedName nameName(YString::FromStaticText("controlname"));
  const YHashedName controlName(YString::FromStaticText("control"));
  // Starts from the text the base class may have left, so the object sections are added after it.
  YString info = item.GetAttributeText(infoName, YString());
  bool wrote = false;
  for (YGraphObject* object : std::vector<YGraphObject*>(objects_)) {
    if (!object->IsVisible()) continue;
    // Each object fills an item of its own, which keeps its name and text from overwriting the
    // editor's.
    YXMLItem help(Text("help"));
    object->GetHelp(help);
    const YString title = help.GetAttributeText(nameName, YString());
    // The title decides: without one, an object's text and items are left out too.
    if (title.IsEmpty()) continue;
    info += Text("<header1>") + title + Text("</header1>");
    if (help.FindAttribute(controlName) != nullptr) info += help.GetAttributeText(controlName, YString());
    for (const YXMLItem* child = help.GetFirstSubitem(); child != nullptr; child = child->GetNext())
      if (child->GetName() == Text("controlitem"))
        info += Text("<li>") + child->GetValue().ToString() + Text("</li>");
    wrote = true;
  }
  // With no section added, the attribute stays as the base left it.
  if (wrote) item.SetAttribute(infoName, YVariant(info));
}
