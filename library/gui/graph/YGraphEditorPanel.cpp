#include "gui/graph/YGraphEditorPanel.h"

#include "gui/drawers/base/YOffsetDrawer.h"
#include "gui/graph/YGraphEditor.h"

YGraphEditorPanel::YGraphEditorPanel(YGraphEditor* editor, YGraphObject& object)
    : YControl(editor, YString()), object_(&object), editor_(editor) {
  SetControlType(kControlType);
  // Placed by the editor, never by a layout.
  SetLayoutRatio({1, 1});
}

void YGraphEditorPanel::PlaceOver(const YRect& rect) {
  placedOver_ = rect;
  if (rect.IsEmpty()) return;
  SetPosition({rect.left, rect.top});
  SetSize({static_cast<int32_t>(rect.Width()), static_cast<int32_t>(rect.Height())});
  UpdateGeometry();
  UpdateAppearanceTree();
}

void YGraphEditorPanel::PaintContent(YDrawer& drawer) {
  // The panel's own size: an object that reads the drawer's size paints over the panel exactly.
  YOffsetDrawer inner(&drawer, {-placedOver_.left, -placedOver_.top}, GetSize(), 0);
  editor_->PaintObject(*object_, inner);
}
