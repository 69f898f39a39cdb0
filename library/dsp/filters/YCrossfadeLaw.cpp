/*
 * Each law works out both gains in double from the same x, the second being the first mirrored at
 * 1 - x, and narrows them to float only at the end.
 */
#include "dsp/filters/YCrossfadeLaw.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void CrossfadeLaw(uint32_t law, double x, float& a, float& b) noexcept {
  constexpr double pi = std::numbers::pi;
  constexpr double halfPi = pi / 2.0;
  double ga;
  double gb;
  switch (law) {
    case 0:
      ga = x * x;
      gb = (1.0 - x) * (1.0 - x);
      break;
    case 1:
      ga = x;
      gb = 1.0 - x;
      break;
    case 2:
      ga = std::sin(x * halfPi);
      gb = std::cos(x * halfPi);
      break;
    case 3:
      ga = std::min(2.0 * x, 1.0);
      gb = std::min(2.0 - 2.0 * x, 1.0);
      break;
    case 4:
      // The cap at a quarter turn holds the sine at 1; without it the gain would fall again past x
      // = 0.5.
      ga = std::sin(std::min(pi * x, halfPi));
      gb = std::sin(std::min(pi - pi * x, halfPi));
      break;
    case 5:
      ga = 0.5 * std::sin(std::min(2.0 * pi * x - halfPi, halfPi)) + 0.5;
      gb = 0.5 * std::sin(std::min(3.0 * halfPi - 2.0 * pi * x, halfPi)) + 0.5;
      break;
    case 6:
      ga = std::sin(std::min(2.0 * pi * x, halfPi));
      gb = std::sin(std::min(2.0 * pi - 2.0 * pi * x, halfPi));
      break;
    case 7:
      // At x = 0.125 the angle is 0 and the gain 0.5; full level comes at x = 0.25.
      ga = 0.5 * std::sin(std::min(4.0 * pi * x - halfPi, halfPi)) + 0.5;
      gb = 0.5 * std::sin(std::min(7.0 * halfPi - 4.0 * pi * x, halfPi)) + 0.5;
      break;
    default:
      return;
  }
  a = static_cast<float>(ga);
  b = static_cast<float>(gb);
}
