// The plug-in's undo and redo history.
#include "model/YAudioPluginBase.h"

// Both arguments are dropped and nothing is recorded, so a call leaves the plug-in's state as it
// was.
void YAudioPluginBase::UndoStore(int32_t index, double previousValue) {
  (void)index;
  (void)previousValue;
}

void YAudioPluginBase::UndoStoreSettings(bool allowDuplicate) { (void)allowDuplicate; }

void YAudioPluginBase::Undo() {}

void YAudioPluginBase::Redo() {}

void YAudioPluginBase::CloseUndoStep() noexcept {}
