// YClickableControl: a caption control that owners can reset and message. Its reset event runs
// right after ResetState brought it back to its initial state; its notification event runs when
// an owner calls Notify with a value (a menu row telling its button which entry it stands for).
//
//   button->StateReset.AddCallback(editor, &YEditor::OnButtonReset);   // after every ResetState
//   if (!button->Notify(&entry)) Fallback();                            // nobody listened
//
// Its manual event runs when the manual writer reaches it, so the owner can document a window the
// control opens.
//
// GUI thread only.
#pragma once

#include "gui/controls/captions/YCaptionControl.h"

class YClickableControl : public YCaptionControl {
 public:
  YClickableControl(YControl* parent, const YString& name, const YCaptionRef& caption)
      : YCaptionControl(parent, name, caption) {}

  // The base's reset, then StateReset runs at once with (null, this control, 0).
  void ResetState() override;
  // Notified runs at once with this control as source and value as its detail; true when a
  // callback returned normally.
  bool Notify(void* value) override;
  // ManualRequested runs at once with (null, this control, writer): the code that owns the control
  // opens its window and documents it there.
  void ExportToManual(YManualWriter* writer) override;

  YEvent<YControlArgs> StateReset;
  YEvent<YControlClickArgs> Notified;
  YEvent<YManualExportArgs> ManualRequested;
};
