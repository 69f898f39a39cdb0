#include "YStyleResources.h"

#include <cmath>
#include <numbers>

#include "YStylePen.h"

namespace {

using Caps = YStylePen::Caps;

// A width x height picture drawn by draw(pen) at four times its size and halved twice.
template <class Draw>
YBitmap Painted(int32_t width, int32_t height, Draw draw) {
  YBitmap canvas;
  canvas.SetSize(width * 4, height * 4);
  canvas.Fill(0);
  {
    YStylePen pen(canvas, 4.0);
    draw(pen);
  }
  YBitmap half;
  half.HalveFrom(canvas);
  YBitmap picture;
  picture.HalveFrom(half);
  return picture;
}

constexpr YColor kWhite = 0xFFFFFFFFu;
constexpr YColor kLight = 0xFFE2E2E2u;
constexpr YColor kMid = 0xE0A0A0A0u;
constexpr YColor kDark = 0xC0585858u;
constexpr YColor kShade = 0x60808080u;

// The message bitmaps: a coloured disc with a white sign.
YBitmap Message(YColor disc, int sign) {
  return Painted(64, 64, [&](YStylePen& pen) {
    pen.SetColor(disc);
    pen.Disc({32, 32}, 30);
    pen.SetColor(kWhite);
    switch (sign) {
      case 0: pen.Stroke({{18, 33}, {28, 43}, {46, 22}}, 7, Caps::kRound); break;
      case 1:
        pen.Stroke({{21, 21}, {43, 43}}, 7, Caps::kRound);
        pen.Stroke({{43, 21}, {21, 43}}, 7, Caps::kRound);
        break;
      case 2:
        pen.Disc({32, 17}, 4.5);
        pen.Stroke({{32, 28}, {32, 47}}, 7, Caps::kRound);
        break;
      case 3:
        pen.Arc({32, 24}, 9, 180, 400, 6.5, Caps::kRound);
        pen.Stroke({{38.9, 29.8}, {32, 34}, {32, 37}}, 6.5, Caps::kRound);
        pen.Disc({32, 47}, 4);
        break;
      default:
        pen.Stroke({{32, 14}, {32, 36}}, 7, Caps::kRound);
        pen.Disc({32, 47}, 4.5);
        break;
    }
  });
}

YBitmap CheckIcon(int state) {
  return Painted(8, 8, [&](YStylePen& pen) {
    pen.Stroke({{0.5, 0.5}, {7.5, 0.5}, {7.5, 7.5}, {0.5, 7.5}}, 1, Caps::kButt, true);
    if (state == 1) pen.Rectangle(2, 2, 6, 6);
    if (state == 2) pen.Rectangle(2, 3, 6, 5);
  });
}

YBitmap Button(bool clicked) {
  return Painted(78, 26, [&](YStylePen& pen) {
    pen.SetColor(clicked ? 0xF0505050u : 0xF0808080u);
    pen.RoundRectangle(1, 1, 77, 25, 9);
    pen.SetColor(clicked ? 0x18FFFFFFu : 0x30FFFFFFu);
    pen.RoundRectangle(3, 3, 75, 13, 7);
  });
}

// The check box as a switch: the track, and the knob at the left (off), the right (on) or between.
YBitmap Switch(int state) {
  return Painted(36, 22, [&](YStylePen& pen) {
    pen.SetColor(state == 0 ? kDark : kMid);
    pen.RoundRectangle(2, 3, 34, 19, 8);
    pen.SetColor(kLight);
    pen.Disc({state == 0 ? 11.0 : (state == 1 ? 25.0 : 18.0), 11}, 6.5);
  });
}

YBitmap Radio(int state) {
  return Painted(36, 22, [&](YStylePen& pen) {
    pen.SetColor(kMid);
    pen.Ring({11, 11}, 8, 2);
    pen.SetColor(kLight);
    if (state == 1) pen.Disc({11, 11}, 4.5);
    if (state == 2) pen.Rectangle(7, 10, 15, 12);
  });
}

// A slider's groove across (or down) the picture; selector: the lit part of it.
YBitmap Groove(int32_t width, int32_t height, bool vertical, bool lit) {
  return Painted(width, height, [&](YStylePen& pen) {
    pen.SetColor(lit ? kMid : kDark);
    if (vertical) {
      pen.RoundRectangle(width / 2.0 - 3, 3, width / 2.0 + 3, height - 3, 3);
    } else {
      pen.RoundRectangle(3, height / 2.0 - 3, width - 3, height / 2.0 + 3, 3);
    }
  });
}

YBitmap Thumb(int32_t width, int32_t height) {
  return Painted(width, height, [&](YStylePen& pen) {
    pen.SetColor(kShade);
    pen.Disc({width / 2.0, height / 2.0 + 1}, 13);
    pen.SetColor(kLight);
    pen.Disc({width / 2.0, height / 2.0}, 12);
    pen.SetColor(0xFF8A8A8Au);
    pen.Ring({width / 2.0, height / 2.0}, 11.5, 1.2);
  });
}

YBitmap Bar(bool lit) {
  return Painted(50, 50, [&](YStylePen& pen) {
    pen.SetColor(lit ? kMid : kDark);
    pen.RoundRectangle(lit ? 4 : 2, lit ? 4 : 2, lit ? 46 : 48, lit ? 46 : 48, 6);
  });
}

// Knobs and rotators. The ring is the 270-degree sweep from the lower left through the top to the
// lower right, in a grey that the tinting brings to the main colour: the look reveals it up to the
// value (the arc) and shows it whole, faint, as the track under it (the background). The cap is
// turned by the value, so it is round but for its pointer, drawn at the lowest value (lower left).
constexpr double kRingStart = 135.0;
constexpr double kRingEnd = 405.0;

YBitmap KnobRing(int32_t side, double radius, double width) {
  return Painted(side, side, [&](YStylePen& pen) {
    pen.SetColor(0xFFB4B4B4u);
    pen.Arc({side / 2.0, side / 2.0}, radius, kRingStart, kRingEnd, width, Caps::kButt);
  });
}

// The point at distance r from centre in the direction of the lowest value.
YPointF AtLowest(YPointF centre, double r) {
  const double a = kRingStart * std::numbers::pi / 180.0;
  return {centre.x + r * std::cos(a), centre.y + r * std::sin(a)};
}

// A cap: a soft shadow, the body with a lighter rim and a light pointer line.
void DrawCap(YStylePen& pen, YPointF centre, double body, YColor fill) {
  pen.SetColor(0x40000000u);
  pen.Disc(centre, body + 2.5);
  pen.SetColor(0x60000000u);
  pen.Disc(centre, body + 1.0);
  pen.SetColor(fill);
  pen.Disc(centre, body);
  pen.SetColor(0x28FFFFFFu);
  pen.Ring(centre, body - 1.2, 2.0);
  pen.SetColor(kLight);
  pen.Stroke({AtLowest(centre, body * 0.30), AtLowest(centre, body * 0.86)}, body * 0.16, Caps::kRound);
}

YBitmap KnobCap(int32_t side, double body, YColor fill) {
  return Painted(side, side, [&](YStylePen& pen) { DrawCap(pen, {side / 2.0, side / 2.0}, body, fill); });
}

// The rotator's cap, and a light handle riding on the ring, outlined so that it shows on the lit
// part too.
YBitmap RotatorCap(int32_t side, double body, YColor fill, double handleAt, double handle) {
  return Painted(side, side, [&](YStylePen& pen) {
    const YPointF centre{side / 2.0, side / 2.0};
    DrawCap(pen, centre, body, fill);
    pen.SetColor(0xA0000000u);
    pen.Disc(AtLowest(centre, handleAt), handle + 1.5);
    pen.SetColor(kLight);
    pen.Disc(AtLowest(centre, handleAt), handle);
  });
}

YBitmap Splitter() {
  YBitmap picture;
  picture.SetSize(2, 2);
  picture.Fill(0x80808080u);
  return picture;
}

}  // namespace

YStyleResources::YStyleResources() {
  auto add = [&](const char* id, YBitmap picture, bool mask = false) {
    pictures_.push_back(Picture{id, std::move(picture), mask});
  };
  add("bitmapyes", Message(0xFF3C9E4Cu, 0));
  add("bitmapno", Message(0xFFCC4237u, 1));
  add("bitmapnotice", Message(0xFF3A78C8u, 2));
  add("bitmapquestion", Message(0xFF2E8F99u, 3));
  add("bitmapexclamation", Message(0xFFDE9A1Eu, 4));
  add("controlcheckboxoff", CheckIcon(0), true);
  add("controlcheckboxon", CheckIcon(1), true);
  add("controlcheckboxgrayed", CheckIcon(2), true);
  add("buttonimagenormal", Button(false));
  add("buttonimageclicked", Button(true));
  add("checkboxonnormal", Switch(1));
  add("checkboxoffnormal", Switch(0));
  add("checkboxgrayednormal", Switch(2));
  add("radiobuttononnormal", Radio(1));
  add("radiobuttonoffnormal", Radio(0));
  add("radiobuttongrayednormal", Radio(2));
  add("trackerimagenormal", Groove(49, 46, false, false));
  add("trackerselectornormal", Groove(49, 46, false, true));
  add("trackerpointernormal", Thumb(36, 38));
  add("vtrackerimagenormal", Groove(46, 49, true, false));
  add("vtrackerselectornormal", Groove(46, 49, true, true));
  add("vtrackerpointernormal", Thumb(38, 36));
  add("progressbarimagenormal", Bar(false));
  add("progressbarselectornormal", Bar(true));
  add("knobtracknormal", KnobRing(88, 38, 7));
  add("knobcapnormal", KnobCap(88, 28, 0xFF3C3C3Cu));
  add("knobindisplaytracknormal", KnobRing(88, 38, 7));
  add("knobindisplaycapnormal", KnobCap(88, 28, 0xFF2E2E2Eu));
  add("rotatortracknormal", KnobRing(140, 62, 8));
  add("rotatorcapnormal", RotatorCap(140, 46, 0xFF3C3C3Cu, 62, 5.5));
  add("rotatorindisplaytracknormal", KnobRing(140, 62, 8));
  add("rotatorindisplaycapnormal", RotatorCap(140, 46, 0xFF2E2E2Eu, 62, 5.5));
  add("splittervimagenormal", Splitter());
  add("splitterhimagenormal", Splitter());
}
