// The picture of a control's window as the user sees it, for the screenshots and the manual.
//
//   YBitmap picture;
//   CaptureWindowToBitmap(*knob, picture);     // the knob's whole window, alpha 255
//   picture.SavePNG(stream);
//
// GUI thread only.
#pragma once

class YBitmap;
class YControl;

// The window's pixels painted at once (twice) into bitmap through the control's window system,
// with the modal marker set meanwhile (cleared on every path). Without a native window or a window
// system the bitmap is left as it was.
void CaptureWindowToBitmap(YControl& control, YBitmap& bitmap);

// The same without touching the modal marker: for callers that hold it already.
void CaptureWindowPicture(YControl& control, YBitmap& bitmap);
