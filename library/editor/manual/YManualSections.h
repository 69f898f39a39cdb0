// The sections of the HTML manual: one window documented as a whole (WriteSubWindowManual), one
// control with its caption items and listed children (WriteControlManual), the picture-only
// section, and the control-type blocks collected for the driver. The HTML goes to the writer's
// output, the pictures into its images folder (YManualPictures.h).
//
//   writer.level = 1;
//   WriteSubWindowManual(*editor, writer, YString(), 1, true);   // "<div class="subwindow">" ...
//   WriteControlManual(*panel, writer, YString("Filter"), false);
//
// Depth, window depth, level, the sub-window flag, the window picture and the window system's
// exclusive window are put back on every path. GUI thread only.
#pragma once

#include <cstdint>

#include "core/text/YString.h"

class YControl;
class YManualWriter;

// Control kinds whose sections are containers (window, framed panel, list box, popup menu).
bool IsManualContainerKind(int32_t kind) noexcept;

// Documents control's window once under name ("#": every time; empty: the control's object name;
// a name documented before in any case: nothing). mode 0 writes the plain form, above 0 the
// sub-window form, below 0 the sub-window form only inside another section. Throws YException
// "Window has been unexpectedly closed." when the control is not shown with a size, and the
// pictures' file errors.
void WriteSubWindowManual(YControl& control, YManualWriter& writer, const YString& name, int32_t mode,
                          bool alwaysPicture);

// The section of one control (heading, picture, help), then its documented caption items, its
// control-type block and its listed children.
void WriteControlManual(YControl& control, YManualWriter& writer, const YString& name, bool alwaysPicture);

// The picture with its heading (an empty title: none); opens a container unless the sub-window flag
// is set, and tells so in openedContainer. Nothing for a control smaller than 8 pixels.
void WritePictureBlock(YControl& control, YManualWriter& writer, const YString& title, bool& openedContainer);
