#include "gui/graph/YEnvelopeThumbnail.h"

#include <cmath>
#include <vector>

#include "gui/drawers/base/YDrawer.h"
#include "gui/drawers/base/YLineStyle.h"
#include "model/envelope/YEnvelope.h"
#include "model/envelope/YEnvelopeSegmentTable.h"

void PaintEnvelopeThumbnail(const YEnvelope& envelope, YDrawer& drawer, YDrawMode mode) {
  const int32_t w = drawer.GetWidth();
  const int32_t h = drawer.GetHeight();
  if (w < 3 || h < 3) return;
  const double minX = envelope.MinX, maxX = envelope.MaxX, minY = envelope.MinY, maxY = envelope.MaxY;
  // A damaged preset's range would divide by zero or step by infinity: its picture stays empty.
  if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minY) || !std::isfinite(maxY) ||
      !(maxX > minX) || maxY == minY)
    return;
  YColor colour = 0;
  drawer.GetColor(colour, 1);
  const YLineStyle pen{colour, 1, mode};

  YEnvelopeSegmentTable table;
  table.Build(envelope, true, true);
  const int32_t n = w - 2;
  const double step = (maxX - minX) / n;
  std::vector<float> xs(static_cast<size_t>(n)), ys(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) xs[static_cast<size_t>(k)] = static_cast<float>(minX + k * step);
  table.Evaluate(ys.data(), xs.data(), n);
  const double rows = h - 2;
  for (int32_t k = 0; k < n; ++k) {
    const double y = rows * (maxY - ys[static_cast<size_t>(k)]) / (maxY - minY);
    // Far outside the picture is as good as just outside it, and stays inside the drawer's range.
    drawer.LineToF(YPointF{static_cast<double>(k + 1), std::isfinite(y) ? std::fmax(-1e6, std::fmin(1e6, y)) : 0.0},
                   pen);
  }
  drawer.LineToF();
}
