#include "model/graph/YGraphSurface.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kGridTolerance = 1e-10;

const std::vector<double>& NoGrid() {
  static const std::vector<double> none;
  return none;
}

}  // namespace

const std::vector<double>& YGraphSurface::GetGridPositionsX() const { return NoGrid(); }
const std::vector<double>& YGraphSurface::GetGridPositionsY() const { return NoGrid(); }

double SnapToGrid(std::vector<double>& positions, bool& sorted, double n) {
  if (positions.empty()) return n;
  if (!sorted) {
    positions.push_back(0.0);
    positions.push_back(1.0);
    // NaN positions would break the ordering the search needs.
    std::erase_if(positions, [](double p) { return std::isnan(p); });
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end(),
                                [](double a, double b) { return std::fabs(a - b) <= kGridTolerance; }),
                    positions.end());
    sorted = true;
  }
  if (positions.size() == 1) return positions.front();
  // The first position above n (within the tolerance n counts as equal, so it lies below).
  size_t upper = 1;
  while (upper + 1 < positions.size() && positions[upper] <= n + kGridTolerance) ++upper;
  const double low = positions[upper - 1];
  const double high = positions[upper];
  return n - low < high - n ? low : high;
}
