// The pictures of the manual: each control's and caption item's crop of the captured window saved
// as a PNG file in the writer's images folder, and the attributes of the HTML image element that
// shows it. File names follow the control's name path; a name taken already gets a number.
//
//   YString attributes = MakeControlImage(*knob, writer, YString());
//   // ' src="images/Editor_Gain.png" width="30" '
//
// GUI thread only.
#pragma once

#include <cstdint>

#include "core/image/YRect.h"
#include "core/text/YString.h"

class YBarButton;
class YControl;
class YManualWriter;

// The page width of a picture: three quarters of its pixels, rounded half to even, at most 800.
int32_t ManualPictureWidth(int32_t pixels) noexcept;

// The control's rectangle in its window (inclusive), from its displayed extent.
YRect ManualControlRect(const YControl& control) noexcept;
// What MakeControlImage cuts: the control joined with its label, a kind-0 control with children
// only where the children lie, any other the control itself. May be empty.
YRect ManualCropRect(const YControl& control) noexcept;

// prefix + the control's name path (parts of 56 characters) + suffix without '/', '\' and control
// characters. With a directory length of 0 or more the stem is cut to 250 minus it (in UTF-16
// units). Then it is cut on a character boundary so that it, three digits and ".png" fit a file
// name of 255 UTF-8 bytes.
YString ManualImageStem(const YString& prefix, const YControl& control, const YString& suffix,
                        int32_t directoryLength);
// stem + ".png", or the first of stem + 0 ... 999 + ".png" that does not exist in directory (all
// taken: the one with 999).
YString ManualImageFileName(const YString& directory, const YString& stem);

// The crop of the writer's window picture saved in its images folder; ' src="images/<file>"
// width="<w>" '. Empty, and nothing saved, when the window picture or the crop is empty. Throws the
// file's YException.
YString MakeControlImage(YControl& control, YManualWriter& writer, const YString& prefix);
// The picture of the bar control that shows item (the style's), else the item's caption painted
// alone; ' src="images/<file>" '. Empty, nothing saved, for an empty window picture or caption.
YString MakeCaptionItemImage(YControl& control, YBarButton& item, YManualWriter& writer, const YString& prefix);
