// productimages: draws the product editor's 41 pictures (background, panels, knob strips, needles,
// LEDs, switches and buttons) and writes them as YIMG containers into one data block, with a C++
// source that embeds the block and lists every picture's name, bytes, size and frame count, and every
// text painted into them (its box, stroke and ink), which the editor's tests hold to a reader's needs.
//
//   productimages ProductImages.bin ProductImagesData.cpp
//
// Everything is drawn and encoded in memory first; the two files are then written whole (each
// replaced at once), so a failed run leaves the previous output as it was. The positions drawn on
// the background and the panels are those of product/data/description.xml.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "ProductDataTool.h"
#include "ProductImageCanvas.h"
#include "ProductImageWriter.h"

namespace {

using Canvas = ProductImageCanvas;
using Align = ProductImageCanvas::Align;
constexpr double kPi = 3.14159265358979323846;

struct Picture {
  std::string name;
  int32_t width, height, frames;
  YIMGKind kind;
  std::vector<uint8_t> bytes;
  std::vector<ProductImageCanvas::Label> labels;
};

double Hash(double x, double y) {
  const double s = std::sin(x * 12.9898 + y * 78.233) * 43758.5453;
  return s - std::floor(s);
}

// Brushed metal: horizontal streaks around a base colour.
Rgba Brushed(const Rgba& base, double x, double y, double depth) {
  const double streak = Hash(std::floor(y), std::floor(x / 37.0)) * 0.6 + Hash(std::floor(y), 0.5) * 0.4;
  return Shade(base, 1.0 + (streak - 0.5) * depth);
}

// Every text is at least 18 pixels high (9 at 100 %) and its ink at least 4.5 times as bright as
// its background, or a fifth as bright, by the relative luminance accessibility guides use.
const Rgba kInk = Hex(0xDCDCD6);
const Rgba kQuietInk = Hex(0xC0BCB2);  // captions beside controls, unlit positions
const Rgba kAmber = Hex(0xFFB23A);
const Rgba kGreen = Hex(0x7ED957);
constexpr double kLabelHeight = 18;
// The equalizers' colour code, the same in every style: a band's gain red, a frequency blue.
const Rgba kGainColour = Hex(0xC8402E);
const Rgba kFrequencyColour = Hex(0x3A6DB8);

// ---- knobs ----
struct KnobLook {
  Rgba body;
  Rgba cap;
  Rgba pointer;
  Rgba ticks;
  double capRatio;  // cap radius over body radius
  int knurls;       // grip ridges on the body's edge (0: smooth)
  bool skirt;       // a bright skirt ring with the scale
};

void DrawKnobFrame(Canvas& c, int32_t top, int32_t size, double angle, const KnobLook& look) {
  const double cx = size / 2.0, cy = top + size / 2.0;
  const double radius = size / 2.0 - 2;
  const double body = radius * (look.skirt ? 0.74 : 0.8);
  // The scale: 11 ticks over the travel.
  for (int i = 0; i <= 10; ++i) {
    const double a = (-135.0 + 27.0 * i) * kPi / 180;
    const double inner = radius * 0.87, outer = radius * (i % 5 == 0 ? 0.99 : 0.96);
    c.Fill(Canvas::Segment(cx + std::sin(a) * inner, cy - std::cos(a) * inner, cx + std::sin(a) * outer,
                           cy - std::cos(a) * outer, std::max(1.4, size / 70.0)),
           look.ticks);
  }
  c.Shadow(Canvas::Circle(cx, cy, body), size / 18.0, 0.55, 0, size / 30.0);
  if (look.skirt) {
    c.Fill(Canvas::Circle(cx, cy, radius * 0.84), [&](double, double y) {
      const double t = (y - (cy - radius)) / (2 * radius);
      return Mix(Hex(0xD8D8D4), Hex(0x6E6E6A), t);
    });
  }
  const double phase = angle * kPi / 180;
  c.Fill(Canvas::Circle(cx, cy, body), [&](double x, double y) {
    const double t = (y - (cy - body)) / (2 * body);
    Rgba colour = Shade(look.body, 1.35 - 0.7 * t);
    if (look.knurls > 0) {
      const double r = std::hypot(x - cx, y - cy);
      const double phi = std::atan2(y - cy, x - cx) - phase;
      if (r > body * 0.82) colour = Shade(colour, 0.86 + 0.22 * (0.5 + 0.5 * std::cos(phi * look.knurls)));
    }
    return colour;
  });
  const double cap = body * look.capRatio;
  c.Fill(Canvas::Circle(cx, cy, cap), [&](double x, double y) {
    const double phi = std::atan2(y - cy, x - cx);
    const double sheen = 0.5 + 0.5 * std::cos(2 * (phi + kPi / 4));
    const double t = (y - (cy - cap)) / (2 * cap);
    return Shade(look.cap, (1.15 - 0.35 * t) * (0.88 + 0.2 * sheen));
  });
  c.Fill(Canvas::Ring(cx, cy, cap, 1.2), Rgba{0, 0, 0, 0.35});
  const double s = std::sin(phase), k = -std::cos(phase);
  c.Fill(Canvas::Segment(cx + s * cap * 0.25, cy + k * cap * 0.25, cx + s * body * 0.92, cy + k * body * 0.92,
                         std::max(2.5, size / 26.0)),
         look.pointer);
}

// A knob strip's frames: 128, so the 270 degrees of travel move in steps of about 2 degrees and a
// fine drag or a slow automation turns the pointer at every step one can see.
constexpr int kKnobFrames = 128;

Canvas Knob(int32_t size, const KnobLook& look) {
  Canvas c(size, size * kKnobFrames);
  for (int f = 0; f < kKnobFrames; ++f) {
    c.ClipRows(f * size, (f + 1) * size);
    DrawKnobFrame(c, f * size, size, -135.0 + 270.0 * f / (kKnobFrames - 1), look);
  }
  c.ClearClip();
  return c;
}

// ---- needles ----
// Frame 0 is no gain reduction: the needle rests on the scale's "0" at the right and swings left
// (to "20") as the reduction grows. The pivot lies 1.55 frames below the frame's top, under the
// picture, so each frame shows the needle's upper part only; a soft shadow keeps it readable on
// the light face at half size.
// reach: the needle's length from the pivot in frames (its tip on the face's scale).
Canvas Needle(int32_t width, int32_t frameHeight, Rgba colour, double reach = 1.5) {
  Canvas c(width, frameHeight * 51);
  for (int f = 0; f < 51; ++f) {
    c.ClipRows(f * frameHeight, (f + 1) * frameHeight);
    const double a = (45.0 - 90.0 * f / 50) * kPi / 180;
    const double px = width / 2.0, py = f * frameHeight + frameHeight * 1.55;
    const auto at = [&](double radius) {
      return std::pair<double, double>{px + std::sin(a) * radius, py - std::cos(a) * radius};
    };
    const auto [x0, y0] = at(frameHeight * 0.62);
    const auto [xm, ym] = at(frameHeight * reach * 0.8);
    const auto [x1, y1] = at(frameHeight * reach);
    c.Shadow(Canvas::Segment(x0, y0, x1, y1, 3.0), 1.6, 0.30, 1.5, 2.0);
    c.Fill(Canvas::Segment(x0, y0, xm, ym, 4.4), colour);
    c.Fill(Canvas::Segment(xm, ym, x1, y1, 3.0), colour);
  }
  c.ClearClip();
  return c;
}

// A meter face: a scale arc with ticks over the needle's travel, its pivot frameTop + 1.55 frames
// below the needle picture's top. The needle picture ends 0.55 frames above the pivot, so a dark
// plate covers the face from that row down: the needle seems to pass behind it to its pivot.
Canvas MeterFace(int32_t width, int32_t height, Rgba face, Rgba ink, double frameTop, double frameHeight,
                 double scaleRadius, const std::string& caption) {
  const double pivotY = frameTop + frameHeight * 1.55;
  Canvas c(width, height);
  c.Fill(Canvas::RoundRect(0, 0, width, height, 10), Hex(0x151515));
  c.Fill(Canvas::RoundRect(6, 6, width - 6, height - 6, 6), [&](double, double y) {
    return Mix(Shade(face, 1.08), Shade(face, 0.86), y / height);
  });
  const double px = width / 2.0;
  // The scale: a thin arc, a red zone at its loud end, ticks and three figures.
  for (int k = 0; k < 180; ++k) {
    const double a0 = (-45.0 + 0.5 * k) * kPi / 180, a1 = (-45.0 + 0.5 * (k + 1)) * kPi / 180;
    const bool red = k >= 144;
    const double r = scaleRadius + (red ? 2.5 : 0);
    c.Fill(Canvas::Segment(px + std::sin(a0) * r, pivotY - std::cos(a0) * r, px + std::sin(a1) * r,
                           pivotY - std::cos(a1) * r, red ? 5 : 1.2),
           red ? Hex(0xC03020) : ink);
  }
  const char* figures[] = {"20", "10", "0"};
  for (int i = 0; i <= 10; ++i) {
    const double a = (-45.0 + 9.0 * i) * kPi / 180;
    const double r0 = scaleRadius, r1 = scaleRadius + (i % 5 == 0 ? 12 : 7);
    c.Fill(Canvas::Segment(px + std::sin(a) * r0, pivotY - std::cos(a) * r0, px + std::sin(a) * r1,
                           pivotY - std::cos(a) * r1, 1.6),
           i >= 8 ? Hex(0xC03020) : ink);
    if (i % 5 == 0) {
      const double r2 = scaleRadius + 33;
      c.Text(figures[i / 5], px + std::sin(a) * r2, pivotY - std::cos(a) * r2 - 9, 18, 2.5, ink, Align::kCenter);
    }
  }
  c.Text(caption, px, pivotY - scaleRadius * 0.64, 18, 2.6, ink, Align::kCenter);
  // The glass: a soft highlight over the upper half.
  c.Fill(Canvas::RoundRect(6, 6, width - 6, height * 0.45, 6), Rgba{1, 1, 1, 0.07});
  const double plate = frameTop + frameHeight;
  c.Shadow(Canvas::RoundRect(6, plate, width - 6, height - 6, 6), 3, 0.45, 0, -1.5);
  c.Fill(Canvas::RoundRect(6, plate, width - 6, height - 6, 6), [&](double, double y) {
    return Mix(Hex(0x1C1C1B), Hex(0x0A0A0A), (y - plate) / (height - 6 - plate));
  });
  c.Fill(Canvas::RoundRect(6, plate, width - 6, plate + 1.5, 0.7), Rgba{1, 1, 1, 0.16});
  c.Text("GAIN REDUCTION", px, (plate + height - 6) / 2 - 9, 18, 2.4, kQuietInk, Align::kCenter);
  return c;
}

// ---- buttons and switches ----
// frames pictures of w x h stacked; frame f is drawn by draw(canvas, top, f).
template <class Draw>
Canvas Strip(int32_t w, int32_t h, int frames, Draw&& draw) {
  Canvas c(w, h * frames);
  for (int f = 0; f < frames; ++f) {
    c.ClipRows(f * h, (f + 1) * h);
    draw(c, f * h, f);
  }
  c.ClearClip();
  return c;
}

void ButtonFace(Canvas& c, double l, double t, double r, double b, bool lit, double radius = 6) {
  c.Shadow(Canvas::RoundRect(l + 1, t + 1, r - 1, b - 1, radius), 2.5, 0.6, 0, 1.5);
  c.Fill(Canvas::RoundRect(l + 1, t + 1, r - 1, b - 1, radius), [&](double, double y) {
    const double k = (y - t) / (b - t);
    return lit ? Mix(Hex(0x5A5A58), Hex(0x2E2E2C), k) : Mix(Hex(0x4A4A48), Hex(0x222221), k);
  });
  c.Fill(Canvas::RoundRect(l + 2, t + 2, r - 2, t + 4, 2), Rgba{1, 1, 1, lit ? 0.16 : 0.08});
}

// A lit button keeps a dark face, warmed, so that its amber text still stands out of it.
void LitButtonFace(Canvas& c, double l, double t, double r, double b, bool lit, double radius = 6) {
  if (!lit) return ButtonFace(c, l, t, r, b, false, radius);
  c.Shadow(Canvas::RoundRect(l + 1, t + 1, r - 1, b - 1, radius), 2.5, 0.6, 0, 1.5);
  c.Fill(Canvas::RoundRect(l + 1, t + 1, r - 1, b - 1, radius), [&](double, double y) {
    return Mix(Hex(0x4A4436), Hex(0x26231C), (y - t) / (b - t));
  });
  c.Fill(Canvas::RoundRect(l + 2, t + 2, r - 2, t + 4, 2), Rgba{1, 0.85, 0.55, 0.16});
}


Canvas LetterButton(int32_t w, int32_t h, const std::string& label) {
  return Strip(w, h / 2, 2, [&](Canvas& c, int32_t top, int f) {
    const int32_t fh = h / 2;
    LitButtonFace(c, 0, top, w, top + fh, f == 1);
    c.Text(label, w / 2.0, top + fh / 2.0 - kLabelHeight / 2, kLabelHeight, 2.8, f == 1 ? kAmber : kInk, Align::kCenter);
  });
}

Canvas ArrowButton(int32_t w, int32_t h, bool left, bool curved) {
  return Strip(w, h / 2, 2, [&](Canvas& c, int32_t top, int f) {
    const int32_t fh = h / 2;
    LitButtonFace(c, 0, top, w, top + fh, f == 1, 5);
    const Rgba ink = f == 1 ? kAmber : kInk;
    const double cx = w / 2.0, cy = top + fh / 2.0;
    const double d = left ? 1 : -1;
    if (curved) {
      // A hooked arrow: undo points left, redo right.
      c.Fill(Canvas::Segment(cx + d * 8, cy + 6, cx - d * 4, cy + 6, 2.4), ink);
      c.Fill(Canvas::Segment(cx + d * 8, cy + 6, cx + d * 8, cy - 4, 2.4), ink);
      c.Fill(Canvas::Segment(cx + d * 8, cy - 4, cx - d * 6, cy - 4, 2.4), ink);
      c.Fill(Canvas::Segment(cx - d * 6, cy - 4, cx - d * 2, cy - 8, 2.4), ink);
      c.Fill(Canvas::Segment(cx - d * 6, cy - 4, cx - d * 2, cy, 2.4), ink);
    } else {
      c.Fill(Canvas::Segment(cx + d * 4, cy - 8, cx - d * 4, cy, 2.6), ink);
      c.Fill(Canvas::Segment(cx - d * 4, cy, cx + d * 4, cy + 8, 2.6), ink);
    }
  });
}

// n positions side by side (or stacked names), the chosen one lit.
Canvas Selector(int32_t w, int32_t h, const std::vector<std::string>& names, double textHeight, double condense = 1.0) {
  const int n = static_cast<int>(names.size());
  return Strip(w, h / n, n, [&](Canvas& c, int32_t top, int f) {
    const int32_t fh = h / n;
    c.Fill(Canvas::RoundRect(0, top, w, top + fh, 8), Hex(0x101010));
    const double cell = (w - 8.0) / n;
    for (int i = 0; i < n; ++i) {
      const double l = 4 + i * cell, r = l + cell - 2;
      const bool lit = i == f;
      c.Fill(Canvas::RoundRect(l, top + 4, r, top + fh - 4, 5), [&](double, double y) {
        const double k = (y - top) / fh;
        return lit ? Mix(Hex(0x4E4128), Hex(0x2E2616), k) : Mix(Hex(0x3A3A38), Hex(0x1E1E1D), k);
      });
      c.Text(names[i], (l + r) / 2, top + fh / 2.0 - textHeight / 2, textHeight, textHeight / 6.5 * std::sqrt(condense),
             lit ? kAmber : kQuietInk, Align::kCenter, condense);
    }
  });
}

Canvas Toggle(int32_t w, int32_t h) {
  return Strip(w, h / 2, 2, [&](Canvas& c, int32_t top, int f) {
    const int32_t fh = h / 2;
    const bool on = f == 1;
    ButtonFace(c, 6, top + 6, w - 6, top + fh - 6, on, 10);
    c.Fill(Canvas::Circle(w / 2.0, top + 30, 10), Hex(0x111111));
    c.Fill(Canvas::Circle(w / 2.0, top + 30, 7), on ? kGreen : Hex(0x24361C));
    c.Text(on ? "ON" : "OFF", w / 2.0, top + 54, 20, 3, on ? kInk : kQuietInk, Align::kCenter);
  });
}

// ---- panels ----
void Screw(Canvas& c, double x, double y) {
  c.Fill(Canvas::Circle(x, y, 6), [&](double, double py) { return Mix(Hex(0xCFCFCA), Hex(0x5A5A56), (py - y + 6) / 12); });
  c.Fill(Canvas::Segment(x - 4, y + 2, x + 4, y - 2, 1.6), Hex(0x303030));
}

struct Label {
  std::string text;
  double x, y;
};

Canvas Panel(int32_t w, int32_t h, Rgba face, Rgba ink, const std::string& title, const std::vector<Label>& labels,
             bool brushed) {
  Canvas c(w, h);
  c.Fill(Canvas::RoundRect(0, 0, w, h, 14), Hex(0x0C0C0C));
  c.Fill(Canvas::RoundRect(3, 3, w - 3, h - 3, 12), [&](double x, double y) {
    const Rgba base = Mix(Shade(face, 1.1), Shade(face, 0.82), y / h);
    return brushed ? Brushed(base, x, y, 0.12) : base;
  });
  for (double x : {18.0, w - 18.0})
    for (double y : {18.0, h - 18.0}) Screw(c, x, y);
  c.Text(title, w / 2.0, h - 48, 24, 3.4, ink, Align::kCenter);
  for (const Label& l : labels) c.Text(l.text, l.x, l.y, kLabelHeight, 2.5, ink, Align::kCenter);
  return c;
}

// The knob labels of a panel at (px, py): under each knob of the given size at (x, y).
Label Under(const std::string& text, double x, double y, double size, double px, double py) {
  return Label{text, x + size / 2 - px, y + size + 8 - py};
}

// ---- the background ----
// plateInset: how far the title plate stays inside the section's sides.
void Section(Canvas& c, double l, double t, double r, double b, const std::string& title, double plateInset = 20) {
  c.Shadow(Canvas::RoundRect(l, t, r, b, 12), 6, 0.7, 0, 3);
  c.Fill(Canvas::RoundRect(l, t, r, b, 12), [&](double x, double y) {
    return Brushed(Mix(Hex(0x3C3D3F), Hex(0x262729), (y - t) / (b - t)), x, y, 0.10);
  });
  c.Fill(Canvas::RoundRect(l + 1, t + 1, r - 1, t + 3, 2), Rgba{1, 1, 1, 0.10});
  c.Fill(Canvas::RoundRect(l + plateInset, b - 52, r - plateInset, b - 14, 6), Hex(0x161616));
  c.Text(title, (l + r) / 2, b - 45, 24, 3.4, Hex(0xE8E2D0), Align::kCenter);
  Screw(c, l + 14, t + 14);
  Screw(c, r - 14, t + 14);
  Screw(c, l + 14, b - 14);
  Screw(c, r - 14, b - 14);
}

void KnobLabel(Canvas& c, const std::string& text, double x, double y, double size) {
  c.Text(text, x + size / 2, y + size + 8, kLabelHeight, 2.6, Hex(0xD8D2C0), Align::kCenter);
}

Canvas Background() {
  Canvas c(1948, 1250);
  c.Fill(Canvas::RoundRect(-20, -20, 1968, 1270, 0), [](double x, double y) {
    return Brushed(Mix(Hex(0x1C1D1F), Hex(0x111213), y / 1250), x, y, 0.08);
  });
  // The top bar.
  c.Fill(Canvas::RoundRect(0, 0, 1948, 106, 0), [](double x, double y) {
    return Brushed(Mix(Hex(0x2A2B2E), Hex(0x18191B), y / 106), x, y, 0.06);
  });
  c.Fill(Canvas::RoundRect(0, 104, 1948, 106, 0), Hex(0x070707));
  c.Text("A/B", 86, 83, kLabelHeight, 2.4, kQuietInk, Align::kCenter);
  c.Text("UNDO  REDO", 286, 83, kLabelHeight, 2.4, kQuietInk, Align::kCenter);
  c.Text("PRESET", 946, 83, kLabelHeight, 2.4, kQuietInk, Align::kCenter);
  c.Text("OVERSAMPLING", 1396, 83, kLabelHeight, 2.4, kQuietInk, Align::kCenter);
  c.Fill(Canvas::RoundRect(676, 28, 1216, 78, 8), Hex(0x0A0A0A));

  Section(c, 12, 112, 356, 1240, "PREAMP");
  // The title plate as wide as the American and German equalizer panels (402 ... 997), which end
  // 20 pixels above it, so that it shows whichever style is up.
  Section(c, 364, 112, 1034, 1240, "EQUALIZER", 38);
  Section(c, 1042, 112, 1730, 1240, "COMPRESSOR");
  Section(c, 1738, 112, 1936, 1240, "OUTPUT");

  // Preamp.
  KnobLabel(c, "INPUT", 109, 260, 154);
  KnobLabel(c, "MOJO", 109, 540, 154);
  KnobLabel(c, "OUTPUT", 109, 820, 154);
  // "STYLE" under each section's style selector (235 x 68 at y 114), above the panels below it.
  for (const double x : {69.0, 402.0, 1070.0}) c.Text("STYLE", x + 117.5, 185, kLabelHeight, 2.4, kQuietInk, Align::kCenter);
  // British equalizer (the other styles cover this with their panels).
  const char* bigNames[] = {"LOW GAIN", "PEAK GAIN", "HIGH GAIN"};
  const char* smallNames[] = {"LOW FREQ", "PEAK FREQ", "HP FILTER"};
  for (int i = 0; i < 3; ++i) {
    KnobLabel(c, bigNames[i], 417 + 200 * i, 340, 166);
    KnobLabel(c, smallNames[i], 434 + 200 * i, 760, 132);
  }
  // British compressor.
  const char* compNames[] = {"THRESHOLD", "RATIO", "ATTACK", "RELEASE", "SC HPF"};
  for (int i = 0; i < 5; ++i) KnobLabel(c, compNames[i], 1070 + 130 * i, 270, 116);
  const char* crvNames[] = {"INPUT", "OUTPUT", "DRY/WET"};
  for (int i = 0; i < 3; ++i) KnobLabel(c, crvNames[i], 1100 + 210 * i, 890, 154);
  // Output: the LED columns' unlit slots and the fader's track.
  for (double x : {1750.0, 1890.0}) {
    c.Fill(Canvas::RoundRect(x - 3, 217, x + 41, 1023, 4), Hex(0x080808));
    for (int i = 0; i < 25; ++i) {
      const double top = 220 + i * 32;
      c.Fill(Canvas::RoundRect(x + 5, top + 5, x + 33, top + 27, 3), Hex(0x1C1E1C));
    }
  }
  // The fader's slot: a recess cut into the panel (dark above, its lower lip lit), the stem's
  // black gap inside, and a scale of ticks to both sides, longer every fourth step.
  c.Fill(Canvas::RoundRect(1829, 282, 1849, 1058, 7), Hex(0x0B0B0C));
  c.Fill(Canvas::RoundRect(1829, 1055, 1849, 1058, 1.5), Rgba{1, 1, 1, 0.10});
  c.Fill(Canvas::RoundRect(1834, 288, 1844, 1052, 4), [](double x, double) {
    return Mix(Hex(0x000000), Hex(0x1A1A1B), std::fabs(x - 1839) / 5);
  });
  for (int i = 0; i <= 16; ++i) {
    const double y = 300 + i * 46.25;
    const bool major = i % 4 == 0;
    const Rgba ink = major ? Hex(0x9C978C) : Hex(0x5E5B55);
    c.Fill(Canvas::Segment(major ? 1806 : 1812, y, 1824, y, major ? 1.8 : 1.3), ink);
    c.Fill(Canvas::Segment(1854, y, major ? 1872 : 1866, y, major ? 1.8 : 1.3), ink);
  }
  c.Text("IN", 1769, 1034, kLabelHeight, 2.6, Hex(0xD8D2C0), Align::kCenter);
  c.Text("OUT", 1909, 1034, kLabelHeight, 2.6, Hex(0xD8D2C0), Align::kCenter);
  c.Text("VOLUME", 1839, 1128, kLabelHeight, 2.6, Hex(0xD8D2C0), Align::kCenter);
  return c;
}

// The output fader's cap, 92 x 160 with its travel's centre at row 80: a console cap of dark
// plastic over a metal stem, two concave grip faces (lit from above, so the upper face darkens
// toward the middle and the lower one brightens), fine ridges and a white index line.
Canvas FaderCap() {
  Canvas c(92, 160);
  c.Shadow(Canvas::RoundRect(12, 16, 80, 144, 6), 6, 0.75, 0, 5);
  c.Fill(Canvas::RoundRect(12, 16, 80, 144, 6), Hex(0x050505));
  c.Fill(Canvas::RoundRect(14, 18, 78, 142, 5), [](double x, double y) {
    const double face = y < 80 ? (y - 18) / 62 : (142 - y) / 62;  // 0 at the cap's ends, 1 at its middle
    const double side = 1.0 - 0.25 * std::pow(std::fabs(x - 46) / 32, 4);
    return Shade(Mix(Hex(0x6C6D70), Hex(0x1E1F21), face), side);
  });
  // The rims where the grip faces meet the cap's ends catch the light.
  c.Fill(Canvas::RoundRect(15, 19, 77, 23, 2), Rgba{1, 1, 1, 0.28});
  c.Fill(Canvas::RoundRect(15, 137, 77, 141, 2), Rgba{0, 0, 0, 0.35});
  for (int i = 1; i <= 6; ++i) {
    for (const double y : {80.0 - i * 8.5, 80.0 + i * 8.5}) {
      c.Fill(Canvas::Segment(20, y, 72, y, 1.2), Rgba{0, 0, 0, 0.45});
      c.Fill(Canvas::Segment(20, y + 1.3, 72, y + 1.3, 0.8), Rgba{1, 1, 1, 0.10});
    }
  }
  c.Fill(Canvas::RoundRect(14, 76, 78, 84, 1.5), Hex(0x0A0A0A));
  c.Fill(Canvas::Segment(16, 80, 76, 80, 3.4), Hex(0xF4F2EA));
  return c;
}

// The logo button: normal and pressed, 49 rows each.
Canvas Logo() {
  return Strip(187, 49, 2, [](Canvas& c, int32_t top, int f) {
    const Rgba ink = f == 1 ? Hex(0xFFFFFF) : Hex(0xE8E2D0);
    c.Fill(Canvas::Circle(26, top + 24.5, 19), Hex(0x4D7F40));
    c.Fill(Canvas::Ring(26, top + 24.5, 19, 2.5), ink);
    c.Fill(Canvas::Segment(26, top + 24.5, 37, top + 13, 4), ink);
    c.Text("CORVANE", 56, top + 3, 19, 2.8, ink, Align::kLeft);
    c.Text("AUDIO", 56, top + 28, kLabelHeight, 2.4, kQuietInk, Align::kLeft);
  });
}

Picture Encode(const std::string& name, const Canvas& c, int32_t frames, YIMGKind kind) {
  const int32_t frameHeight = frames > 1 ? c.Height() / frames : 0;
  return Picture{name, c.Width(), c.Height(), frames, kind, EncodeYIMG(c.ToPixels(), c.Width(), c.Height(), frameHeight, kind),
                 c.Labels()};
}

std::vector<Picture> DrawAll() {
  const YIMGKind z = YIMGKind::kZlib, j = YIMGKind::kJPEG, ja = YIMGKind::kJPEGAlpha;
  const KnobLook br{Hex(0x3A3A3C), Hex(0x8E8E90), Hex(0xF2EEE0), Hex(0xB8B2A0), 0.62, 48, false};
  // The equalizers' caps carry the colour code, the British ones a shade darker, as aged paint.
  const KnobLook brBig{Hex(0x3A3A3C), Shade(kGainColour, 0.78), Hex(0xF2EEE0), Hex(0xB8B2A0), 0.62, 56, false};
  const KnobLook brSmall{Hex(0x3A3A3C), Shade(kFrequencyColour, 0.78), Hex(0xF2EEE0), Hex(0xB8B2A0), 0.62, 40, false};
  const KnobLook usBlue{Hex(0x1E1E20), kFrequencyColour, Hex(0xFFFFFF), Hex(0x2A2A2A), 0.7, 0, true};
  const KnobLook usRed{Hex(0x1E1E20), kGainColour, Hex(0xFFFFFF), Hex(0x2A2A2A), 0.7, 0, true};
  const KnobLook ge{Hex(0x101010), Hex(0x2A2A2A), Hex(0xF4F0E4), Hex(0x2A2A2A), 0.55, 24, false};
  const KnobLook crv{Hex(0x8C8C90), Hex(0xD8D8DC), Hex(0x1A1A1A), Hex(0xB8B2A0), 0.6, 60, false};
  const KnobLook compUS{Hex(0x1A1A1A), Hex(0x777777), Hex(0xFFFFFF), Hex(0x2A2A2A), 0.66, 0, true};
  const KnobLook compGE{Hex(0x0E0E0E), Hex(0x303030), Hex(0xF0A030), Hex(0x3A3A3A), 0.5, 30, false};

  // The German face is dark enough for its light captions.
  const Rgba cream = Hex(0xE6DDC4), usFace = Hex(0xB9BCC0), geFace = Hex(0x56614F);
  const Rgba darkInk = Hex(0x1E1E1E), lightInk = Hex(0xF4F0E6);

  std::vector<Picture> out;
  out.push_back(Encode("A", LetterButton(40, 80, "A"), 2, z));
  {
    Canvas agc(158, 88);
    agc.Fill(Canvas::RoundRect(0, 0, 158, 88, 10), Hex(0x1A1A1A));
    agc.Text("AGC", 79, 30, 28, 4, kAmber, Align::kCenter);
    out.push_back(Encode("AGC", agc, 1, z));
  }
  out.push_back(Encode("B", LetterButton(40, 80, "B"), 2, z));
  out.push_back(Encode("BgCompGE", Panel(668, 649, geFace, lightInk, "GERMAN",
                                         {Under("ATTACK", 1107, 250, 156, 1052, 217),
                                          Under("RELEASE", 1308, 250, 156, 1052, 217),
                                          Under("SC HPF", 1509, 250, 156, 1052, 217)}, false), 1, ja));
  out.push_back(Encode("BgCompUS", Panel(670, 651, usFace, darkInk, "AMERICAN",
                                         {Under("THRESHOLD", 1110, 250, 150, 1051, 216),
                                          Under("RELEASE", 1311, 250, 150, 1051, 216),
                                          Under("SC HPF", 1512, 250, 150, 1051, 216)}, true), 1, ja));
  {
    std::vector<Label> labels = {Under("LOW 60 Hz", 460, 300, 180, 402, 209), Under("HIGH 10 kHz", 760, 300, 180, 402, 209),
                                 Under("PRESENCE", 460, 640, 180, 402, 209), Under("PRES FREQ", 760, 640, 180, 402, 209)};
    Canvas eq = Panel(594, 959, geFace, lightInk, "GERMAN", labels, false);
    // The German knobs are black all over, so the equalizers' colour code (red gain, blue
    // frequency, the caps of the other styles) is an arc around each knob's scale.
    struct Arc {
      double x, y;
      Rgba colour;
    };
    for (const Arc& arc : {Arc{460, 300, kGainColour}, Arc{760, 300, kGainColour}, Arc{460, 640, kGainColour},
                           Arc{760, 640, kFrequencyColour}}) {
      const double cx = arc.x + 90 - 402, cy = arc.y + 90 - 209;
      for (int k = 0; k < 270; ++k) {
        const double a0 = (-135.0 + k) * kPi / 180, a1 = (-134.0 + k) * kPi / 180;
        eq.Fill(Canvas::Segment(cx + std::sin(a0) * 94, cy - std::cos(a0) * 94, cx + std::sin(a1) * 94,
                                cy - std::cos(a1) * 94, 4),
                arc.colour);
      }
    }
    Canvas flat(594, 959);
    flat.Fill(Canvas::RoundRect(-2, -2, 596, 961, 0), Hex(0x141414));
    flat.Paste(eq, 0, 0);
    out.push_back(Encode("BgEQGE", flat, 1, j));
  }
  {
    const int32_t xs[] = {430, 579, 728, 877}, ys[] = {290, 430, 650, 790};
    const char* bands[] = {"LOW", "HIGH", "PEAK 1", "PEAK 2", "PEAK 3", "PEAK 4", "HPF", "LPF"};
    std::vector<Label> labels;
    for (int b = 0; b < 8; ++b) {
      const int col = b % 4, row = (b / 4) * 2;
      labels.push_back(Label{bands[b], xs[col] + 46.0 - 402, ys[row] - 26.0 - 208});
      if (b < 6) {
        labels.push_back(Under("GAIN", xs[col], ys[row], 92, 402, 208));
        labels.push_back(Under("FREQ", xs[col], ys[row + 1], 92, 402, 208));
      } else {
        labels.push_back(Under("FREQ", xs[col], ys[row], 92, 402, 208));
      }
    }
    out.push_back(Encode("BgEQUS", Panel(595, 960, usFace, darkInk, "AMERICAN", labels, true), 1, ja));
  }
  out.push_back(Encode("BgPreGE", Panel(373, 798, geFace, lightInk, "GERMAN", {}, false), 1, ja));
  out.push_back(Encode("BgPreUS", Panel(373, 798, usFace, darkInk, "AMERICAN", {}, true), 1, ja));
  out.push_back(Encode("BRUSGE", Selector(235, 204, {"BR", "US", "GE"}, 20), 3, z));
  out.push_back(Encode("bypass", Strip(128, 26, 2, [](Canvas& c, int32_t top, int f) {
                         // Bypassed: a red face under light text.
                         if (f == 1) {
                           c.Shadow(Canvas::RoundRect(1, top + 1, 127, top + 25, 5), 2.5, 0.6, 0, 1.5);
                           c.Fill(Canvas::RoundRect(1, top + 1, 127, top + 25, 5), [&](double, double y) {
                             return Mix(Hex(0xB02818), Hex(0x701A10), (y - top) / 26);
                           });
                         } else {
                           ButtonFace(c, 0, top, 128, top + 26, false, 5);
                         }
                         c.Text("BYPASS", 64, top + 4, kLabelHeight, 2.4, f == 1 ? Hex(0xF6F0E8) : kInk, Align::kCenter);
                       }), 2, z));
  out.push_back(Encode("copy", LetterButton(78, 80, "A>B"), 2, z));
  out.push_back(Encode("EQOnOff", Toggle(120, 200), 2, z));
  out.push_back(Encode("FADER", FaderCap(), 1, z));
  out.push_back(Encode("KnobCompBr", Knob(116, br), kKnobFrames, ja));
  out.push_back(Encode("KnobCompGE", Knob(156, compGE), kKnobFrames, ja));
  out.push_back(Encode("KnobCompUS", Knob(150, compUS), kKnobFrames, ja));
  out.push_back(Encode("KnobEQBRrBig", Knob(166, brBig), kKnobFrames, ja));
  out.push_back(Encode("KnobEQBrSmall", Knob(132, brSmall), kKnobFrames, ja));
  out.push_back(Encode("KnobEQGE", Knob(180, ge), kKnobFrames, ja));
  out.push_back(Encode("KnobEQUSBlue", Knob(92, usBlue), kKnobFrames, ja));
  out.push_back(Encode("KnobEQUSRed", Knob(92, usRed), kKnobFrames, ja));
  out.push_back(Encode("KnobPREBr", Knob(154, br), kKnobFrames, ja));
  out.push_back(Encode("KnobPREGE", Knob(104, ge), kKnobFrames, ja));
  out.push_back(Encode("KnobPREUS", Knob(104, usRed), kKnobFrames, ja));
  out.push_back(Encode("KnobCRV", Knob(154, crv), kKnobFrames, ja));
  out.push_back(Encode("L", ArrowButton(26, 88, true, false), 2, z));
  out.push_back(Encode("LOGO", Logo(), 2, z));
  {
    Canvas led(38, 800);
    for (int i = 0; i < 25; ++i) {
      const double top = i * 32;
      const Rgba colour = i < 3 ? Hex(0xFF3A2A) : (i < 8 ? Hex(0xFFC83A) : Hex(0x5AE04A));
      led.Fill(Canvas::RoundRect(5, top + 5, 33, top + 27, 3), [&](double, double y) {
        return Shade(colour, 1.15 - 0.3 * (y - top - 5) / 22);
      });
    }
    out.push_back(Encode("MeterLED", led, 25, ja));
  }
  out.push_back(Encode("MetrBGBr", MeterFace(302, 213, cream, darkInk, 80, 80, 118, "GR"), 1, ja));
  out.push_back(Encode("MetrBGGE", MeterFace(318, 318, Hex(0xD4D8C8), darkInk, 120, 80, 118, "GR"), 1, ja));
  out.push_back(Encode("MetrBGUS", MeterFace(244, 244, Hex(0xF0E6B8), darkInk, 100, 72, 106, "VU"), 1, z));
  out.push_back(Encode("MetrRafBr", Needle(200, 80, Hex(0x1A1A1A)), 51, z));
  out.push_back(Encode("MetrRafGE", Needle(194, 80, Hex(0xC02A1E)), 51, ja));
  out.push_back(Encode("MetrRafUS", Needle(185, 72, Hex(0x1A1A1A)), 51, ja));
  out.push_back(Encode("oversampling", Selector(192, 200, {"1x", "2x", "4x", "8x", "16x"}, kLabelHeight, 0.72), 5, z));
  {
    Canvas plugin = Background();
    out.push_back(Encode("plugin", plugin, 1, j));
  }
  out.push_back(Encode("preset", Strip(460, 44, 2, [](Canvas& c, int32_t top, int f) {
                         c.Fill(Canvas::RoundRect(0, top, 460, top + 44, 6), Hex(0x080808));
                         c.Fill(Canvas::RoundRect(3, top + 3, 457, top + 41, 4), [&](double, double y) {
                           return Mix(Hex(f == 1 ? 0x2A2418 : 0x1C1C1A), Hex(0x0E0E0D), (y - top) / 44);
                         });
                       }), 2, z));
  out.push_back(Encode("R", ArrowButton(26, 88, false, false), 2, z));
  out.push_back(Encode("redo", ArrowButton(40, 80, false, true), 2, z));
  out.push_back(Encode("undo", ArrowButton(40, 80, true, true), 2, z));
  return out;
}

// FNV-1a over the bytes: written into the source's assembler text, so that a compiler cache, which
// never reads the included block, still sees the source change whenever the pictures do.
uint64_t Digest(const std::string& bytes) {
  uint64_t hash = 14695981039346656037ull;
  for (const char c : bytes) hash = (hash ^ static_cast<uint8_t>(c)) * 1099511628211ull;
  return hash;
}

std::string SourceText(const std::vector<Picture>& pictures, const std::string& blob, uint64_t digest) {
  char digestText[32];
  std::snprintf(digestText, sizeof(digestText), "%016llx", static_cast<unsigned long long>(digest));
  std::string s =
      "// Generated by tools/productimages: the product editor's pictures as YIMG containers in one block.\n"
      "#include \"product/ProductImages.h\"\n\n"
      "__asm__(\"# pictures " + std::string(digestText) +
      "\\n.section .rodata\\n.balign 16\\n.globl corvane_product_image_blob\\n"
      ".hidden corvane_product_image_blob\\ncorvane_product_image_blob:\\n.incbin \\\"" +
      blob + "\\\"\\n.previous\\n\");\nextern \"C\" const uint8_t corvane_product_image_blob[];\n\n";
  s += "const ProductImageInfo kProductImages[kProductImageCount] = {\n";
  size_t offset = 0;
  for (const Picture& p : pictures) {
    char line[256];
    std::snprintf(line, sizeof(line), "    {\"%s\", corvane_product_image_blob + %zu, %zu, %d, %d, %d},\n", p.name.c_str(),
                  offset, p.bytes.size(), p.width, p.height, p.frames);
    s += line;
    offset += p.bytes.size();
  }
  s += "};\n\nconst ProductImageLabel kProductImageLabels[] = {\n";
  int32_t labels = 0;
  for (const Picture& p : pictures) {
    for (const ProductImageCanvas::Label& l : p.labels) {
      const auto byte = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
      char line[256];
      std::snprintf(line, sizeof(line), "    {\"%s\", \"%s\", %.2ff, %.2ff, %.2ff, %.2ff, %.2ff, 0x%06X},\n", p.name.c_str(),
                    l.text.c_str(), l.left, l.top, l.width, l.height, l.stroke,
                    byte(l.ink.r) << 16 | byte(l.ink.g) << 8 | byte(l.ink.b));
      s += line;
      ++labels;
    }
  }
  s += "};\nconst int32_t kProductImageLabelCount = " + std::to_string(labels) + ";\n";
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: productimages <out.bin> <out.cpp>\n");
    return 2;
  }
  const std::string blobPath = argv[1], sourcePath = argv[2];
  return RunProductDataTool(blobPath, [&] {
    const std::vector<Picture> pictures = DrawAll();
    if (pictures.size() != 41) throw YException(YString("The product has 41 pictures."));
    std::string blob;
    for (const Picture& p : pictures) blob.append(reinterpret_cast<const char*>(p.bytes.data()), p.bytes.size());
    WriteWholeText(blobPath, blob);
    WriteWholeText(sourcePath, SourceText(pictures, blobPath, Digest(blob)));
    return 0;
  });
}
