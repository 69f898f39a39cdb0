// YGraphEditorPanel: the child panel a graph editor gives an object that asks for one (flag
// kOwnPanel, while GPU drawing is off), so the object repaints alone (RedrawObject) without the
// editor's axes. It lies over the editor's panel rectangle and paints its object through a plain
// offset drawer, so the object draws in the editor's coordinates as everywhere else.
//
//   editor.AddGraphObject(waveform, YGraphRangeSource::Editor);      // waveform.GetPanel() is the panel now
//   editor.RedrawObject(waveform);               // only the panel repaints
//
// Made and deleted by the editor (or with its children); GUI thread only.
#pragma once

#include "gui/controls/base/YControl.h"

class YGraphEditor;
class YGraphObject;

class YGraphEditorPanel final : public YControl {
 public:
  static constexpr int32_t kControlType = 1;

  YGraphEditorPanel(YGraphEditor* editor, YGraphObject& object);

  [[nodiscard]] YGraphObject& GetObject() const noexcept { return *object_; }
  [[nodiscard]] YGraphEditor& GetEditor() const noexcept { return *editor_; }
  // Puts the panel over rect (editor coordinates) and sizes it to it; the rectangle it was placed
  // over is the one its paint offsets by.
  void PlaceOver(const YRect& rect);

  // The object's paint (through the editor's painter table) through an offset drawer of the panel's
  // own size, moved by (-left, -top) of the rectangle it lies over, text shadow 0.
  void PaintContent(YDrawer& drawer) override;

 private:
  YGraphObject* object_;
  YGraphEditor* editor_;
  YRect placedOver_{0, 0, -1, -1};
};
