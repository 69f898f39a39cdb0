// Numbered screenshots of the editor: the caption panel's Ctrl+Shift click saves the picture of its
// window as "<product>NN.png" in the folder "SCREENSHOTS/<product>" of the per-user data path, the
// product's name without "Vornhalt ".
//
//   SaveNumberedScreenshot(*editor);   // ".../SCREENSHOTS/Demo/Demo00.png", then Demo01.png ...
//
// GUI thread only.
#pragma once

#include <cstdint>

#include "core/text/YString.h"

class YControl;

// Saves the window's picture under the first free number of 00 to 99 (all taken: 99 is
// overwritten). A YException on the way saves nothing and shows its message in an error box owned
// by control, the modal marker cleared before the box.
void SaveNumberedScreenshot(YControl& control);

// name with every "Vornhalt " removed, found case-insensitively.
YString ScreenshotProductName(const YString& name);
// "<stem><number, two digits at least>.png".
YString ScreenshotFileName(const YString& stem, int32_t number);
