// YDrawer: the drawing interface every painter talks to, whatever the target (a bitmap, a window's
// back buffer). Every drawing operation paints only inside the current clip rectangle.
//
// The operations stand in the interface's fixed order: size, the style look-ups, the clip, the image
// operations and text, then (added by the rasterizers) lines and shapes, and the single pixel last.
// Rectangles are inclusive; colours are 0xAARRGGBB; a draw mode outside 1 to 26 draws nothing. An
// operation a drawer does not provide (yet) throws YException "Service \"...\" is not implemented."
// with kErrorNotImplemented. GUI thread only.
#pragma once

#include <cstdint>

#include "core/image/YRect.h"
#include "core/system/YColorConversion.h"
#include "gui/drawers/YBlitOperators.h"

class YAlphaMask;
class YBitmap;
class YFont;
class YString;

class YDrawer {
 public:
  YDrawer() = default;
  YDrawer(const YDrawer&) = delete;
  YDrawer& operator=(const YDrawer&) = delete;
  virtual ~YDrawer() = default;

  // ---- size ----
  virtual int32_t GetWidth() const;
  virtual int32_t GetHeight() const;

  // ---- style look-ups, for the control being painted and its state ----
  virtual const YAlphaMask* GetStyleIcon(int32_t number);
  virtual const YBitmap* GetStyleRecord(int32_t number);
  // number -1: the painted control's own font number.
  virtual YFont* GetFont(int32_t number);
  virtual YColor& GetColor(YColor& out, int32_t number);
  virtual YColor& AdjustColor(YColor& out, YColor colour);
  virtual int32_t GetMetric(int32_t number);
  virtual int32_t Scale(int32_t length);
  virtual int32_t Scale2(int32_t length);
  virtual uint8_t& GetControlState(uint8_t& out);
  virtual void SetControlState(uint8_t state);

  // ---- clip ----
  // The clip rectangle (inclusive bounds) that every later drawing operation respects.
  virtual YRect GetClipRect() const = 0;
  // Sets it; a drawer with a finite target clamps it to the target.
  virtual void SetClipRect(const YRect& clip) = 0;

  // ---- images and text ----
  // source's rectangle tiled over destination.
  virtual void PatBlt(const YRect& destination, const YBitmap* source, const YRect& sourceRect, uint8_t alpha,
                      YDrawMode mode);
  // source from sourcePos one to one into destination, each pixel weighted by its alpha and alpha.
  virtual void BitBlt(const YRect& destination, const YBitmap* source, YPoint sourcePos, uint8_t alpha,
                      YDrawMode mode);
  // colour painted through mask from maskPos, each byte the coverage of its pixel.
  virtual void AlphaMask(const YRect& destination, const YAlphaMask* mask, YPoint maskPos, const YColor& colour,
                         YDrawMode mode);
  virtual void StretchBlt(const YRect& destination, const YBitmap* source, const YRect& sourceRect, uint8_t alpha,
                          YDrawMode mode);
  // The destination in doubles, each rounded to nearest (halves to even) for StretchBlt.
  virtual void StretchBltF(double left, double top, double right, double bottom, const YBitmap* source,
                           const YRect& sourceRect, uint8_t alpha, YDrawMode mode);
  // AlphaMask and BitBlt with the rectangle (and colour) taken by value.
  virtual void AlphaMaskByValue(YRect destination, const YAlphaMask* mask, YPoint maskPos, YColor colour,
                                YDrawMode mode);
  virtual void BitBltByValue(YRect destination, const YBitmap* source, YPoint sourcePos, uint8_t alpha,
                             YDrawMode mode);
  virtual void StretchBltH(const YRect& destination, const YBitmap* source, const YRect& sourceRect, uint8_t alpha,
                           YDrawMode mode);
  virtual void StretchBltV(const YRect& destination, const YBitmap* source, const YRect& sourceRect, uint8_t alpha,
                           YDrawMode mode);
  virtual void RotatedBlt(const YRect& destination, const YBitmap* source, const YRect& sourceRect, float angle,
                          uint8_t alpha, YDrawMode mode);
  virtual void StretchBltArc(const YRect& destination, const YBitmap* source, const YRect& sourceRect, double a,
                             double b, uint8_t alpha, YDrawMode mode);
  // text laid out in rectangle (target coordinates) by the layout flags, in colour.
  virtual void AlignedTextOut(const YFont* font, const YRect& rectangle, const YString& text, uint8_t flags,
                              const YColor& colour, YDrawMode mode);

  // ---- lines and shapes: added here by the rasterizers ----

  // ---- single pixel ----
  virtual void SetPixel(YPoint point, const YColor& colour);
};
