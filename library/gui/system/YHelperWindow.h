// The hidden helper window: an unmapped model window owned by the calling thread, for services that
// need a window only to receive messages and timer ticks (the GUI timers' window, off-screen set-ups).
//
//   YWindowHandle helper = CreateHelperWindow();   // throws when it cannot be made
//   ...
//   DestroyHelperWindow(helper);                   // 0 does nothing
#pragma once

#include "gui/system/YMessageQueue.h"

// Throws YException "Could not create temporary background window." when the window cannot be made.
YWindowHandle CreateHelperWindow();
void DestroyHelperWindow(YWindowHandle window);
