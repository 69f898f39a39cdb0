// PaintEnvelopeThumbnail: an envelope drawn across a whole drawer, its x range over the columns 1 to
// w - 2 and its y range over the rows 0 to h - 2, in the drawer's style colour 1 with a one-pixel
// pen. Preset pictures and other small previews use it.
//
//   YDrawerToYBitmap drawer(bitmap);
//   PaintEnvelopeThumbnail(envelope, drawer, kDrawOverlay);
//
// Samples are not clamped: values outside the range are drawn outside those rows and clipped by
// the drawer. A drawer smaller than 3 x 3 pixels, or a range that is empty or not finite (a
// damaged preset), draws nothing.
#pragma once

#include "gui/drawers/software/YBlitOperators.h"

class YDrawer;
class YEnvelope;

void PaintEnvelopeThumbnail(const YEnvelope& envelope, YDrawer& drawer, YDrawMode mode);
