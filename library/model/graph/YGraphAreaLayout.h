// LayoutGraphAreas: where the equalizer's named areas lie on the plot, the row arithmetic of their
// painting: per enabled area its rectangle, its fill and contrast colours and whether its name is
// split into lines. The painter fills, outlines and writes from this; nothing here draws.
//
//   YGraphAreaPlacement placed[16];
//   const int32_t n = LayoutGraphAreas(eq.areaGraph, view, styleColor, 1.0, widthOf, placed, 16);
//
// Threads: the GUI thread; the caller holds the set's Lock.
#pragma once

#include <cstdint>

#include "core/image/YRect.h"
#include "core/system/YColorConversion.h"
#include "core/text/YString.h"
#include "model/graph/YGraphArea.h"
#include "model/graph/YGraphMapping.h"

struct YGraphAreaPlacement {
  int32_t index = 0;   // the area's index in the set
  YRect rect;          // filled and outlined
  YColor fill = 0;     // the area's colour with the set's fill alpha
  YColor contrast = 0; // outline and name
  YColor outline = 0;  // the contrast colour with the set's outline alpha
  bool split = false;  // the name written word under word
  YRect textRect;      // where the name is centred
  YString text;        // the name, its blanks line breaks when split
};

// The width in pixels of a text in the painter's font.
struct YTextWidth {
  int32_t (*measure)(const YString& text, const void* context) = nullptr;
  const void* context = nullptr;
};

// Fills out with up to capacity placements, in list order, of the enabled areas; returns how many.
// styleColor is the style's colour 1 (the contrast of a light fill), sizeScale the style's length
// scale applied to the row height. With MaximizeRows the rows in use fill the plot's height; with
// InvertRows they are numbered from the other end. An area is dense when its fill reaches half
// opacity: its contrast colour is then black or white against its luminance.
int32_t LayoutGraphAreas(const YGraphAreaSet& areas, const YGraphView& view, YColor styleColor, double sizeScale,
                         const YTextWidth& textWidth, YGraphAreaPlacement* out, int32_t capacity);
// The same over the editor's plot rectangle, with its style's length scale (ScaleLength of 1000).
int32_t LayoutGraphAreas(const YGraphAreaSet& areas, const YGraphSurface& surface, YColor styleColor,
                         const YTextWidth& textWidth, YGraphAreaPlacement* out, int32_t capacity);
