// The editor's undo and redo buttons.
#include "gui/controls/base/YControl.h"
#include "plugin/core/YAudioPlugin.h"

void YAudioPlugin::UpdateUndoButtons() {
  if (undoButton_ != nullptr) undoButton_->SetEnabled(CanUndo());
  if (redoButton_ != nullptr) redoButton_->SetEnabled(CanRedo());
}
