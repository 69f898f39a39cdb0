// The control-structure export and the operations the manual writer uses on live windows.
#include "gui/controls/base/YControlStructure.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "core/files/YFile.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/system/YPrompts.h"
#include "gui/controls/base/YControl.h"
#include "gui/layout/YLayout.h"

namespace {

std::atomic<const YManualWriterHooks*> gManualWriterHooks{nullptr};

// Restores the normal cursor however the export ends.
class YBusyCursorScope {
 public:
  YBusyCursorScope() { YControl::ForceCursorKind(kCursorOverrideBusy); }
  ~YBusyCursorScope() { YControl::ForceCursorKind(kCursorOverrideNone); }
  YBusyCursorScope(const YBusyCursorScope&) = delete;
  YBusyCursorScope& operator=(const YBusyCursorScope&) = delete;
};

void SetFlagAttribute(YXMLItem& item, const char* key, bool written, int8_t value) {
  if (written) item.SetAttribute(YHashedName(YString(key)), YVariant(value));
}

void SetPairAttribute(YXMLItem& item, const char* key, int32_t x, int32_t y) {
  item.SetAttribute(YHashedName(YString(key)), FormatIntPair(x, y));
}

}  // namespace

YString GetControlStructurePath(const YString& name) {
  return YFile::CombinePath(YFile::GetSpecialFolder(YFile::kFolderPrivateTemp), name);
}

const YManualWriterHooks* SetManualWriterHooks(const YManualWriterHooks* hooks) noexcept {
  return gManualWriterHooks.exchange(hooks, std::memory_order_acq_rel);
}

void WriteWindowManual(YControl& window) {
  const YManualWriterHooks* hooks = gManualWriterHooks.load(std::memory_order_acquire);
  if (hooks != nullptr && hooks->writeWindowManual != nullptr) hooks->writeWindowManual(window);
}

void WriteSubWindowManual(YControl& window, YManualWriter* writer, const YString& text, int32_t number,
                          int32_t flags) {
  const YManualWriterHooks* hooks = gManualWriterHooks.load(std::memory_order_acquire);
  if (hooks != nullptr && hooks->writeSubWindowManual != nullptr)
    hooks->writeSubWindowManual(window, writer, text, number, flags);
}

void ChangeManualNestingLevel(YManualWriter* writer, int32_t delta) {
  const YManualWriterHooks* hooks = gManualWriterHooks.load(std::memory_order_acquire);
  if (hooks != nullptr && hooks->changeNestingLevel != nullptr) hooks->changeNestingLevel(writer, delta);
}

void YControl::ExportControlStructure() {
  YBusyCursorScope busy;
  try {
    YString name(YString("ControlStructure_"));
    name.Append(name_);
    name.Append(YString(".xml"));
    const YString path = GetControlStructurePath(name);
    YXMLItem root(YString("ControlStructure"));
    WriteControlStructure(root);
    root.SaveToTextFile(path, false);
  } catch (const YException& error) {
    ShowErrorMessage(this, error.GetMessage());
  }
}

void YControl::WriteControlStructure(YXMLItem& item) {
  item.SetAttribute(YHashedName(YString("ID")), YVariant(name_));
  item.SetAttribute(YHashedName(YString("SUBCONTROLS")), YVariant(CountDescendants()));
  SetFlagAttribute(item, "Visible", !IsDisplayed(), 0);
  SetFlagAttribute(item, "VisibleControl", !HasFlag(YControlFlag::Visible), 0);
  SetFlagAttribute(item, "Enabled", !IsEnabled(), 0);
  SetFlagAttribute(item, "Plastic", HasFlag(YControlFlag::Plastic), 1);
  SetFlagAttribute(item, "UseParentHelp", HasFlag(YControlFlag::UseParentHelp), 1);
  SetFlagAttribute(item, "HelpRoot", HasFlag(YControlFlag::HelpRoot), 1);
  SetFlagAttribute(item, "ShowSubControlHelp", !HasFlag(YControlFlag::ShowSubControlHelp), 0);
  SetFlagAttribute(item, "EnabledSubControls", !HasFlag(YControlFlag::ChildrenEnabled), 0);
  SetFlagAttribute(item, "Collapsed", IsCollapsed(), 1);
  const uint8_t axes = GetResizableAxes();
  SetFlagAttribute(item, "ResizableX", (axes & 0x01) == 0, 0);
  SetFlagAttribute(item, "ResizableY", (axes & 0x02) == 0, 0);
  SetPairAttribute(item, "Pos", position_.x, position_.y);
  SetPairAttribute(item, "MinSize", minimumSize_.width, minimumSize_.height);
  const YSize extent = GetEffectiveExtent();
  SetPairAttribute(item, "Size", extent.width, extent.height);
  SetPairAttribute(item, "TotalPos", windowOrigin_.x, windowOrigin_.y);
  SetPairAttribute(item, "LayoutRatio", layoutRatio_.width, layoutRatio_.height);
  if (clientControl_ != nullptr) item.SetAttribute(YHashedName(YString("ClientLayout")), YVariant(clientControl_->name_));

  const YString separator(", ");
  for (const YLayout* layout : layouts_) {
    YString names;
    for (const YControl* control : layout->GetControls()) {
      names.Append(control->name_);
      names.Append(separator);
    }
    item.AppendSubitem(YString("layout")).SetValue(YVariant(names));
  }
  for (YControl* child : children_) child->WriteControlStructure(item.AppendSubitem(YString("control")));
}

void YControl::ExportSubWindowToManual(YManualWriter* writer, const YString& text, int32_t number) {
  SetFlag(YControlFlag::CloseOnDeactivate, false);
  SetFlag(YControlFlag::AutoSaveState, false);
  try {
    Show();
    WriteSubWindowManual(*this, writer, YString(text), number, 0);
  } catch (...) {
    // A writer that throws must not leave the window shown with its closing rules switched off;
    // the error already on its way wins over one of the closing.
    try {
      CloseWindowTree();
    } catch (...) {
    }
    throw;
  }
  CloseWindowTree();
}

YString YControl::GetPathName(int32_t maximumPartLength) const {
  std::vector<const YControl*> named;
  for (const YControl* c = this; c != nullptr; c = c->parent_)
    if (!c->name_.IsEmpty()) named.push_back(c);
  YString path;
  const int32_t limit = std::max(maximumPartLength, 0);
  for (auto it = named.rbegin(); it != named.rend(); ++it) {
    if (!path.IsEmpty()) path.Append(YString("_"));
    const YString& part = (*it)->name_;
    path.Append(part.Length() > limit ? part.Substring(0, limit) : part);
  }
  return path;
}
