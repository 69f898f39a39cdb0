// The window state file of a window.
#include "gui/controls/YControl.h"

// No state is stored yet, so there is never a file to apply: nothing changes.
bool YControl::LoadWindowStateFile() { return true; }

// Nothing is stored yet: no file is written.
bool YControl::SaveWindowStateFile() { return false; }
