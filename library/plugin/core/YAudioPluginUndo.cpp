// The editor's undo and redo buttons.
#include "gui/controls/base/YControl.h"
#include "plugin/core/YAudioPlugin.h"

void YAudioPlugin::UpdateUndoButtons() {
  if (YControl* undo = GetUndoButton()) undo->SetEnabled(CanUndo());
  if (YControl* redo = GetRedoButton()) redo->SetEnabled(CanRedo());
}
