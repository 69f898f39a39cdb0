// The window state of controls: state items, the window state file and presets.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YClamp32.h"
#include "core/system/YException.h"
#include "core/files/YFile.h"
#include "core/system/YModule.h"
#include "core/text/YFormat.h"
#include "gui/controls/captions/YBarButton.h"
#include "gui/controls/base/YControl.h"
#include "gui/style/YStyle.h"
#include "gui/system/YWindowSystem.h"
#include "gui/system/YWindowsModule.h"

namespace {

constexpr uint8_t kStateMaximizeButton = 0x02;
constexpr int32_t kStateFlagByte = 11;  // SaveWindowPos, SaveWindowSize, EnableSaveState, SaveSubControlState

// Nearest integer, ties to even, kept inside the 32-bit range (a foreign file may hold anything).
int32_t RoundStateLength(double value) noexcept { return Clamp32(std::nearbyint(value)); }

int32_t AttributeInt32(const YXMLItem& item, const char* name) {
  const YXMLAttribute* attribute = item.FindAttribute(YHashedName(YString(name)));
  return attribute != nullptr ? attribute->GetValue().ToInt32() : 0;
}

bool TakesPartInState(const YControl& child) noexcept {
  return child.HasFlag(YControlFlag::EnableSaveState) && !child.GetName().IsEmpty();
}

// Moves [start, start + length) inside [low, high] (inclusive): the far edge first, then the near
// one wins; the length is cut to the area.
void ClampSpan(int64_t& start, int64_t& length, int64_t low, int64_t high) {
  if (start + length - 1 > high) start = high - length + 1;
  if (start < low) start = low;
  length = std::min(length, high - low + 1);
}

}  // namespace

YVariant FormatIntPair(int32_t x, int32_t y) {
  YFormat format("{0.6},{1.6}");
  format.AddInteger(x).AddInteger(y);
  return YVariant(format.GetResult());
}

// ---- bar buttons ----

bool YBarButton::SaveState(YXMLItem& item) const {
  if (!toggle_) return false;
  item.SetAttribute(YHashedName(name_), YVariant(static_cast<int8_t>(value_.Get() ? 1 : 0)));
  return true;
}

void YBarButton::LoadState(YXMLItem& item) {
  if (!toggle_) return;
  const YXMLAttribute* attribute = item.FindAttribute(YHashedName(name_));
  if (attribute != nullptr) value_.Set(static_cast<int8_t>(attribute->GetValue().ToInt32()) != 0);
}

// ---- state items ----

bool YControl::SaveState(YXMLItem& item) {
  bool stored = false;
  if (HasFlag(YControlFlag::Collapsable)) {
    item.SetAttribute(YHashedName(YString("collapsed")), YVariant(static_cast<int8_t>(IsCollapsed() ? 1 : 0)));
    stored = true;
  }
  if (IsWindow()) {
    if (HasFlag(YControlFlag::SaveWindowPos)) {
      item.SetAttribute(YHashedName(YString("WindowPos")), FormatIntPair(position_.x, position_.y));
      stored = true;
    }
    if (HasFlag(YControlFlag::SaveWindowSize)) {
      const double factor = GetLayoutStyle().GetResizeFactor();
      const YSize extent = GetEffectiveExtent();
      item.SetAttribute(YHashedName(YString("WindowSize")),
                        FormatIntPair(RoundStateLength(extent.width / factor), RoundStateLength(extent.height / factor)));
      const YHashedName maximized(YString("maximized"));
      if (IsWindowMaximized())
        item.SetAttribute(maximized, YVariant(int32_t{1}));
      else
        item.RemoveAttribute(maximized);
    }
  }
  if (HasFlag(YControlFlag::SaveSubControlState)) {
    for (YAppearanceListener* listener : appearanceListeners_)
      if (const auto* button = dynamic_cast<YBarButton*>(listener)) button->SaveState(item);
    for (YControl* child : children_) {
      if (!TakesPartInState(*child)) continue;
      YXMLItem& sub = item.GetSubitem(child->GetName());
      if (child->SaveState(sub))
        stored = true;
      else
        item.RemoveSubitem(&sub, YSubitemRemoval::Destroy);
    }
  }
  return stored;
}

void YControl::LoadState(YXMLItem& item) {
  if (HasFlag(YControlFlag::Collapsable)) {
    const bool collapsed = static_cast<int8_t>(AttributeInt32(item, "collapsed")) != 0;
    SetCollapsedState(YBoolRef::Assign(collapsed));
  }
  if (HasFlag(YControlFlag::SaveSubControlState))
    for (YAppearanceListener* listener : appearanceListeners_)
      if (auto* button = dynamic_cast<YBarButton*>(listener)) button->LoadState(item);
  if (IsWindow() && (HasFlag(YControlFlag::SaveWindowPos) || HasFlag(YControlFlag::SaveWindowSize)))
    LoadWindowGeometry(item);
  if (HasFlag(YControlFlag::SaveSubControlState)) {
    for (YControl* child : children_) {
      if (!TakesPartInState(*child)) continue;
      if (YXMLItem* sub = item.FindSubitem(child->GetName()))
        child->LoadState(*sub);
      else
        child->LoadDefaultState();
    }
  }
}

void YControl::LoadWindowGeometry(YXMLItem& item) {
  YWindowSystem* system = GetWindowSystem();
  const bool native = HasFlag(YControlFlag::NativeWindow) && system != nullptr;
  const bool resizableX = HasFlag(YControlFlag::ResizableX);
  const bool resizableY = HasFlag(YControlFlag::ResizableY);
  if ((titleButtons_ & kStateMaximizeButton) != 0 && !IsCollapsed() && resizableX && resizableY &&
      AttributeInt32(item, "maximized") != 0) {
    // The computed geometry stays behind the maximized state; the first layout must not centre it.
    if (native) {
      MaximizeWindow();
      SetFlag(YControlFlag::Moving, false);
    }
    SetFlag(YControlFlag::PositionRestored, true);
    return;
  }
  const YXMLAttribute* posAttribute = item.FindAttribute(YHashedName(YString("WindowPos")));
  if (posAttribute == nullptr) return;
  const YPoint stored = ScanIntPair(posAttribute->GetValue().ToString());
  if (!HasFlag(YControlFlag::SizesDetected)) UpdateLayoutTree();

  int64_t width = size_.width;
  int64_t height = size_.height;
  if (const YXMLAttribute* sizeAttribute = item.FindAttribute(YHashedName(YString("WindowSize")))) {
    const YPoint units = ScanIntPair(sizeAttribute->GetValue().ToString());
    const double factor = GetLayoutStyle().GetResizeFactor();
    width = RoundStateLength(units.x * factor);
    height = RoundStateLength(units.y * factor);
  }
  int64_t x = stored.x;
  int64_t y = stored.y;
  if (system != nullptr) {
    const YRect area = system->GetWorkArea(&stored);
    if (!area.IsEmpty()) {
      ClampSpan(x, width, area.left, area.right);
      ClampSpan(y, height, area.top, area.bottom);
    }
  }
  position_ = {Clamp32(x), Clamp32(y)};
  size_ = {Clamp32(width), Clamp32(height)};
  if (IsCollapsed()) collapsedSize_ = GetLayoutStyle().GetFrameExtent(*this);
  SetWindowSize(GetEffectiveExtent());
  SyncNativeWindowRect();
  SetFlag(YControlFlag::PositionRestored, true);
}

void YControl::LoadDefaultState() {
  for (YControl* child : children_)
    if (TakesPartInState(*child)) child->LoadDefaultState();
}

// ---- the window state file ----

YString YControl::GetWindowStateFilePath() const {
  YFormat format("Window_{0}.winstate");
  format.AddString(name_);
  const YString fileName = format.GetResult();
  return module_ != nullptr ? YModule::GetDataPath_File_User(*module_, fileName, false)
                            : YModule::GetDataPath_File_User(fileName, false);
}

bool YControl::SaveWindowStateFile() {
  try {
    YXMLItem root(YString("ControlState"));
    SaveState(root);
    root.SaveToFile(GetWindowStateFilePath(), true);
    return false;
  } catch (const YException&) {
    return true;
  }
}

bool YControl::LoadWindowStateFile() {
  try {
    const YString path = GetWindowStateFilePath();
    if (!YFile::Exists(path)) return true;
    YXMLItem root;
    if (!root.LoadFromFile(path).IsComplete())
      throw YException(YString("YControl::LoadWindowStateFile"), YString("The window state file is damaged."),
                       kErrorInvalidData);
    LoadState(root);
    return false;
  } catch (const YException&) {
    return true;
  }
}

// ---- presets ----

bool YControl::SavePreset(YXMLItem& element, int32_t presetCount, void* parent, bool skipAsking,
                          const YString& proposedName) {
  if (!YPresetableObject::SavePreset(element, presetCount, parent, skipAsking, proposedName)) return false;
  const bool subControls = HasFlag(YControlFlag::SaveSubControlState);
  SetFlag(YControlFlag::SaveSubControlState, true);
  struct Restore {
    YControl& control;
    bool subControls;
    ~Restore() { control.SetFlag(YControlFlag::SaveSubControlState, subControls); }
  } restore{*this, subControls};
  SaveState(element.GetSubitem(YString("state")));
  return true;
}

bool YControl::LoadPreset(YXMLItem& element, void* context) {
  (void)context;
  YControl& w = *window_;
  // Nothing is laid out or repainted while the state is applied.
  const bool shown = w.HasFlag(YControlFlag::WindowShown);
  w.SetFlag(YControlFlag::WindowShown, false);
  // A preset never moves, resizes, collapses or expands.
  const uint8_t stateFlags = GetFlagByte(kStateFlagByte);
  const bool collapsed = IsCollapsed();
  auto restore = [&] {
    SetFlag(YControlFlag::SaveWindowPos, (stateFlags & 0x01) != 0);
    SetFlag(YControlFlag::SaveWindowSize, (stateFlags & 0x02) != 0);
    SetFlag(YControlFlag::SaveSubControlState, (stateFlags & 0x08) != 0);
    SetCollapsedState(YBoolRef::Assign(collapsed));
  };
  try {
    SetFlag(YControlFlag::SaveWindowPos, false);
    SetFlag(YControlFlag::SaveWindowSize, false);
    SetFlag(YControlFlag::SaveSubControlState, true);
    LoadState(element.GetSubitem(YString("state")));
    restore();
    Actualise();
  } catch (...) {
    restore();
    w.SetFlag(YControlFlag::WindowShown, shown);
    throw;
  }
  w.SetFlag(YControlFlag::WindowShown, shown);
  if (shown) {
    if (IsWindow()) {
      RecalculateWindowLayout();
    } else if (IsVisible()) {
      InvalidateSelf();
      UpdateAppearanceTree();
    }
  }
  return true;
}
