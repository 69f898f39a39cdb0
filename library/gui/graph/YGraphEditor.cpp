#include "gui/graph/YGraphEditor.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "core/settings/YGlobalOptions.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/text/YNumberText.h"
#include "core/text/YValueText.h"
#include "gui/controls/base/YControlStructure.h"
#include "gui/controls/values/YZoomer.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/graph/YGraphEditorPanel.h"
#include "gui/graph/YStandardGraphPainters.h"
#include "gui/layout/YCornerLayout.h"
#include "gui/style/YStyle.h"
#include "gui/system/YManualExportMode.h"

namespace {

// The style metric of how near a line a press still takes hold of it.
constexpr int32_t kGrabDistanceMetric = 8;

std::unordered_map<std::type_index, const YGraphObjectPainter*>& Painters() {
  static std::unordered_map<std::type_index, const YGraphObjectPainter*> painters = [] {
    std::unordered_map<std::type_index, const YGraphObjectPainter*> standard;
    for (const YGraphPainterEntry& entry : StandardGraphPainters()) standard.emplace(entry.kind, entry.painter);
    return standard;
  }();
  return painters;
}

YString GraphItemName(size_t index) { return YString(("graph" + std::to_string(index)).c_str()); }

}  // namespace

YString FormatTwoDecimals(double value, const void*) { return DoubleToString(value, 2); }

YColor GetGraphObjectColor(const YGraphObject& object, YDrawer& drawer) {
  YColor style = 0;
  drawer.GetColor(style, object.GetColorIndex());
  return ResolveGraphObjectColor(object, style);
}

YGraphEditor::YGraphEditor(YControl* parent, const YString& name) : YEventControl(parent, name) {
  SetControlType(kControlType);
  corners_ = new YCornerLayout(*this);
  zoomerX_ = new YZoomer(this, YString("ZoomerX"), YZoomer::kHorizontal, 0.0, 1.0, YZoomer::kAllButtons, 1e-8);
  zoomerX_->Changed.AddCallback(this, &YGraphEditor::OnZoomerChangedEvent);
  corners_->PlaceControl(*zoomerX_, YCornerLayout::kBottom);
  zoomerY_ = new YZoomer(this, YString("ZoomerY"), 2, 0.0, 1.0, YZoomer::kAllButtons, 1e-8);
  zoomerY_->Changed.AddCallback(this, &YGraphEditor::OnZoomerChangedEvent);
  corners_->PlaceControl(*zoomerY_, YCornerLayout::kRight);
}

YGraphEditor::~YGraphEditor() {
  // The objects live on; their panels die with the children in the base's destructor.
  for (YGraphObject* object : objects_) {
    if (object->GetOwner() != this) continue;
    object->SetOwner(nullptr);
    object->SetPanel(nullptr);
  }
  objects_.clear();
  gridLock_ = nullptr;
}

// ---- objects ----

void YGraphEditor::AddGraphObject(YGraphObject& object, YGraphRangeSource ranges) {
  const bool takeRange = ranges == YGraphRangeSource::Object;
  if (object.GetOwner() != nullptr)
    throw YException(YString("YGraphEditor::AddGraphObject"),
                     YString("The graph object is shown by a graph editor already."), kErrorInvalidArgument);
  objects_.push_back(&object);
  object.SetOwner(this);
  if (takeRange && objects_.size() == 1) {
    double minX = 0.0, maxX = 1.0, minY = 0.0, maxY = 1.0;
    object.GetRange(minX, maxX, minY, maxY);
    dataRanges_[Index(YAxis::X)] = {minX, maxX};
    dataRanges_[Index(YAxis::Y)] = {minY, maxY};
  }
  if (GUIOptions::Enable.load(std::memory_order_relaxed) == 0 && (object.GetFlags() & YGraphObject::kOwnPanel) != 0)
    MakePanel(object);
  object.ViewChanged(*this);
  InvalidateSelf();
}

void YGraphEditor::MakePanel(YGraphObject& object) {
  auto* panel = new YGraphEditorPanel(this, object);
  object.SetPanel(panel);
  panel->PlaceOver(panelRect_);
}

void YGraphEditor::DetachObject(YGraphObject& object) noexcept {
  const auto it = std::find(objects_.begin(), objects_.end(), &object);
  if (it == objects_.end()) return;
  objects_.erase(it);
  YControl* panel = object.GetPanel();
  object.SetPanel(nullptr);
  object.SetOwner(nullptr);
  delete panel;
  if (gridLockInstaller_ == &object) {
    gridLock_ = nullptr;
    gridLockInstaller_ = nullptr;
  }
  for (size_t i = 0; i < 3; ++i)
    if (overrideInstallers_[i] == &object) {
      overrides_[i] = nullptr;
      overrideInstallers_[i] = nullptr;
    }
  try {
    InvalidateSelf();
  } catch (...) {
    // A repaint request that fails leaves only a stale picture; the list is right already.
  }
}

// ---- painter table ----

void YGraphEditor::RegisterPainter(std::type_index kind, const YGraphObjectPainter* painter) {
  if (painter == nullptr)
    Painters().erase(kind);
  else
    Painters()[kind] = painter;
}

const YGraphObjectPainter* YGraphEditor::FindPainter(const YGraphObject& object) {
  const auto& painters = Painters();
  if (painters.empty()) return nullptr;
  const auto it = painters.find(std::type_index(typeid(object)));
  return it == painters.end() ? nullptr : it->second;
}

void YGraphEditor::PaintObject(YGraphObject& object, YDrawer& drawer) {
  const YGraphObjectPainter* painter = FindPainter(object);
  if (painter != nullptr && painter->paint != nullptr)
    painter->paint(object, *this, drawer);
  else
    object.Paint(*this, drawer);
}

// ---- view range ----

void YGraphEditor::BindRange(YGraphRange& range) {
  minX_ = &range.MinX;
  maxX_ = &range.MaxX;
  minY_ = &range.MinY;
  maxY_ = &range.MaxY;
  if (zoomerX_ != nullptr) zoomerX_->BindLock(YBoolRef::Bind(range.LX), false);
  if (zoomerY_ != nullptr) zoomerY_->BindLock(YBoolRef::Bind(range.LY), false);
  UpdateAppearance();
}

void YGraphEditor::SetViewRange(double minX, double maxX, double minY, double maxY) {
  *minX_ = minX;
  *maxX_ = maxX;
  *minY_ = minY;
  *maxY_ = maxY;
}

void YGraphEditor::OnZoomerChanged() {
  const double xPosition = zoomerX_->GetPosition();
  const double xPage = zoomerX_->GetPage();
  const double yPosition = zoomerY_->GetPosition();
  const double yPage = zoomerY_->GetPage();
  SetViewRange(xPosition, xPosition + xPage, 1.0 - (yPosition + yPage), 1.0 - yPosition);
  Refresh();
  for (YGraphObject* object : std::vector<YGraphObject*>(objects_)) object->ViewChanged(*this);
}

void YGraphEditor::OnZoomerChangedEvent(const YControlArgs& args) {
  (void)args;
  OnZoomerChanged();
}

// ---- layout ----

YRect YGraphEditor::ComputeInsets() const {
  const uint32_t labels = LabelsBottom | LabelsLeft | LabelsRight;
  if ((Options & (AxisLines | labels)) == 0) return {0, 0, 0, 0};
  const YStyle* style = GetStyle();
  auto scaleX = [style](int32_t length) { return style != nullptr ? style->ScaleX(length) : length; };
  auto scaleY = [style](int32_t length) { return style != nullptr ? style->ScaleY(length) : length; };
  return {5 + ((Options & LabelsLeft) != 0 ? scaleX(36) : 0), 5, 5 + ((Options & LabelsRight) != 0 ? scaleX(36) : 0),
          5 + ((Options & LabelsBottom) != 0 ? scaleY(12) : 0)};
}

void YGraphEditor::UpdateLayout() {
  insets_ = ComputeInsets();
  const YRect area = GetChildArea();
  graphArea_ = {area.left + insets_.left, area.top + insets_.top, area.right - insets_.right,
                area.bottom - insets_.bottom};
  frameRect_ = {graphArea_.left - 2, graphArea_.top - 2, graphArea_.right + 2, graphArea_.bottom + 2};
  panelRect_ = {graphArea_.left - 2, area.top, area.right, graphArea_.bottom + 2};

  const bool showX = (Options & ShowZoomerX) != 0;
  const bool showY = (Options & ShowZoomerY) != 0;
  zoomerY_->SetVisible(showY);
  if (zoomerX_->IsVisible() != showX) zoomerX_->SetFlag(YControlFlag::Visible, showX);
  if (showX) zoomerX_->SetRange(0.0, 1.0, *minX_, *maxX_ - *minX_, false);
  if (showY) zoomerY_->SetRange(0.0, 1.0, 1.0 - *maxY_, *maxY_ - *minY_, false);

  for (YGraphObject* object : std::vector<YGraphObject*>(objects_)) {
    object->ViewChanged(*this);
    if (auto* panel = static_cast<YGraphEditorPanel*>(object->GetPanel())) panel->PlaceOver(panelRect_);
  }
}

void YGraphEditor::Refresh() {
  InvalidateSelf();
  UpdateLayout();
}

void YGraphEditor::HideAxes() {
  Options &= ~(ShowZoomerX | ShowZoomerY | AxisLines | LabelsBottom | LabelsLeft | LabelsRight);
  zoomerX_->SetVisible(false);
  zoomerY_->SetVisible(false);
}

void YGraphEditor::UpdateAppearance() {
  YControl::UpdateAppearance();
  UpdateLayout();
}

YGraphView YGraphEditor::GetView() const { return {graphArea_, *minX_, *maxX_, *minY_, *maxY_}; }

void YGraphEditor::GetMinimumContentSize(YSize& minimum, YSize& preferred) {
  int32_t width = 0;
  int32_t height = 0;
  for (YGraphObject* object : objects_) {
    YSize size{0, 0};
    object->GetMinimumSize(size, *this);
    width = std::max(width, size.width);
    height = std::max(height, size.height);
  }
  const YRect insets = ComputeInsets();
  minimum = {insets.left + insets.right + std::max(width, XLabelSpacing),
             insets.top + insets.bottom + std::max(height, 30)};
  preferred = minimum;
}

// ---- formatters ----

void YGraphEditor::SetXFormatter(const YGraphValueFormatter& formatter) noexcept {
  xFormatter_ = formatter.format != nullptr ? formatter : YGraphValueFormatter{&FormatPercentText, nullptr};
}

void YGraphEditor::SetYFormatter(const YGraphValueFormatter& formatter) noexcept {
  yFormatter_ = formatter.format != nullptr ? formatter : YGraphValueFormatter{&FormatPercentText, nullptr};
}

void YGraphEditor::SetRightYFormatter(const YGraphValueFormatter& formatter) noexcept {
  rightYFormatter_ = formatter.format != nullptr ? formatter : YGraphValueFormatter{&FormatPercentText, nullptr};
}

void YGraphEditor::SetPointFormatter(YGraphPointFormatter formatter) noexcept {
  pointFormatter_ = formatter != nullptr ? formatter : &FormatPointDefault;
}

YString YGraphEditor::FormatPointDefault(const YGraphEditor& editor, double x, double y) {
  YString text = editor.FormatX(x);
  text.Append(YString("\n"));
  text.Append(editor.FormatY(y));
  return text;
}

void YGraphEditor::FormatPixelPosition(YString& text, double px, double py) const {
  const YRect& g = graphArea_;
  const double fx = (px - g.left) / (static_cast<double>(g.right) - g.left);
  const double fy = (g.bottom - py) / (static_cast<double>(g.bottom) - g.top);
  const YGraphObject::YRange xs = dataRanges_[Index(YAxis::X)];
  const YGraphObject::YRange ys = dataRanges_[Index(YAxis::Y)];
  const double x = xs.min + (xs.max - xs.min) * (*minX_ + (*maxX_ - *minX_) * fx);
  const double y = ys.min + (ys.max - ys.min) * (*minY_ + (*maxY_ - *minY_) * fy);
  text = pointFormatter_(*this, x, y);
}

YString YGraphEditor::FormatMillisecondsText(double value, const void* context) {
  (void)context;
  return FormatMilliseconds(value);
}

// ---- readout ----

void YGraphEditor::SetReadout(const YString& text, YColor colour) {
  readout_ = text;
  readoutColor_ = colour;
  readoutAnchor_ = {kAnchorAtMouse, kAnchorAtMouse};
}

void YGraphEditor::SetReadout(const YString& text, double value) {
  (void)value;
  readout_ = text;
  readoutAnchor_ = {kAnchorAtMouse, kAnchorAtMouse};
}

// ---- axis scales, grid lock, grid positions ----

void YGraphEditor::SetScaleOverride(YAxis axis, const YValueList* scale, const YGraphObject* installer) noexcept {
  overrides_[Index(axis)] = scale;
  overrideInstallers_[Index(axis)] = scale != nullptr ? installer : nullptr;
}

const YValueList* YGraphEditor::GetEffectiveScale(YAxis axis) const noexcept {
  return overrides_[Index(axis)] != nullptr ? overrides_[Index(axis)] : scales_[Index(axis)];
}

void YGraphEditor::SetGridLock(YLock* lock, const YGraphObject* installer) noexcept {
  gridLock_ = lock;
  gridLockInstaller_ = lock != nullptr ? installer : nullptr;
}

void YGraphEditor::SetGridPositions(std::vector<double> x, std::vector<double> y) {
  gridX_ = std::move(x);
  gridY_ = std::move(y);
  gridXSorted_ = false;
  gridYSorted_ = false;
}

// ---- surface ----

int32_t YGraphEditor::ScaleLength(int32_t length) const {
  const YStyle* style = GetStyle();
  return style != nullptr ? style->ScaleX(length) : length;
}

int32_t YGraphEditor::ScaleLengthY(int32_t length) const {
  const YStyle* style = GetStyle();
  return style != nullptr ? style->ScaleY(length) : length;
}

int32_t YGraphEditor::GetGrabDistance() const {
  YStyle* style = GetStyle();
  return style != nullptr ? style->ScaleX(style->GetMetric(kGrabDistanceMetric)) : 0;
}

YPoint YGraphEditor::SetCursorPos(YPoint target, YPoint current, bool touch) {
  return YControl::SetCursorPos(target, current, touch);
}

uint8_t YGraphEditor::GetKeyModifiers() const { return const_cast<YGraphEditor*>(this)->YControl::GetKeyModifiers(); }

void YGraphEditor::RedrawObject(YGraphObject& object) {
  if (YControl* panel = object.GetPanel())
    panel->InvalidateSelf();
  else
    InvalidateSelf();
}

// Painting: YGraphEditorPaint.cpp; input, cursor and help: YGraphEditorInput.cpp.

// ---- state ----

bool YGraphEditor::SaveState(YXMLItem& item) {
  bool wrote = YControl::SaveState(item);
  for (size_t i = 0; i < objects_.size(); ++i) {
    YXMLItem& child = item.GetSubitem(GraphItemName(i));
    wrote |= objects_[i]->SaveState(child);
    // An object that keeps nothing leaves no empty item behind.
    if (child.GetAttributeCount() == 0 && child.GetSubitemCount() == 0)
      item.RemoveSubitem(&child, YSubitemRemoval::Destroy);
  }
  return wrote;
}

void YGraphEditor::LoadState(YXMLItem& item) {
  YControl::LoadState(item);
  for (size_t i = 0; i < objects_.size(); ++i)
    if (YXMLItem* child = item.FindSubitem(GraphItemName(i))) objects_[i]->LoadState(*child);
  OnZoomerChanged();
}

void YGraphEditor::ResetState() {
  YEventControl::ResetState();
  for (YGraphObject* object : std::vector<YGraphObject*>(objects_)) object->Reset(*this);
}

void YGraphEditor::ExportSubWindows(YManualWriter* writer) {
  if (ManualExportMode.load(std::memory_order_relaxed) != 2) {
    ChangeManualNestingLevel(writer, 1);
    try {
      for (YGraphObject* object : std::vector<YGraphObject*>(objects_)) object->ExportSubWindows(*this, writer);
    } catch (...) {
      ChangeManualNestingLevel(writer, -1);
      throw;
    }
    ChangeManualNestingLevel(writer, -1);
  }
  YEventControl::ExportSubWindows(writer);
}
