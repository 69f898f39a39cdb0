/*
 * Draws the cursor pictures once, in the constructor, and afterwards only hands them out. The
 * script text below is parsed by YStyleIconScript, each entry is painted as a plain shape, and
 * Outlined then uses the shape's alpha to build the white body and dark edge. Hot spots sit in a
 * separate table under the same kind index, so a shape that moves needs its hot spot moved too.
 */
#include "YStyleCursors.h"

#include <algorithm>
#include <string>

#include "YStyleIconScript.h"

namespace {

// Whole pixels within the 64 x 64 picture, indexed by kind. Kind 3, for example, has its upright
// stroke at x 13.5 from y 5 to 34, so the middle is (13.5, 19.5), which lies in pixel (13, 19).
constexpr YPoint kHotSpots[YStyleCursors::kCount] = {{1, 1},   {14, 22}, {25, 22}, {13, 19}, {19, 1},  {25, 18},
                                                     {8, 0},   {14, 5},  {10, 0},  {35, 33}, {30, 18}, {30, 23},
                                                     {36, 16}, {10, 0},  {1, 1},   {1, 1}};

// The shapes in 64 x 64 units, one entry per kind up to 13 (13 draws outside the picture, which
// leaves it transparent); 14 and 15 take the last entry.
constexpr const char* kCursorScript = R"(
0 arrow       P 1 1  1 31  8.5 24  13.5 35  18.5 33  13.5 22.5  23 22.5
1 wait        R 3 5 26 9 ; R 3 35 26 39 ; P 5 9  24 9  24 13  16.5 22.5  24 32  24 35  5 35  5 32  12.5 22.5  5 13
2 cross       B 3.5 9 22.5 42 22.5 ; B 3.5 25.5 6 25.5 39
3 ibeam       B 3 13.5 5 13.5 34 ; B 3 8 4.5 19 4.5 ; B 3 8 34.5 19 34.5
4 link        Q 3.6 15.6 1 23 24 ; Q 3 23 12 28.5 25 ; Q 3 28.5 14 34 26 ; Q 7 9 18 36 42 ; L 6.5 16 30 8 21 ; -B 1.6 23 14 23 22 ; -B 1.6 28.5 16 28.5 23
5 no          O 4.5 25.5 18.5 12.5 ; L 4.5 17 10 34 27
6 pen         P 8.5 0.3  17.4 6.7  30.4 29.2  22.6 33.7  9.6 11.2 ; -B 2 9.1 12.1 18.2 6.9
7 eraser      P 14 2  34 22  22 34  2 14 ; -B 2 5.5 21 21 5.5
8 selection   P 10 0  10 30  17.5 23  22.5 34  27.5 32  22.5 21.5  32 21.5 ; F 2 30 36 44 48
9 move        B 3.5 20 33.5 51 33.5 ; B 3.5 35.5 18 35.5 49 ; P 17 33.5 24 26.5 24 40.5 ; P 54 33.5 47 26.5 47 40.5 ; P 35.5 15 28.5 22 42.5 22 ; P 35.5 52 28.5 45 42.5 45
10 size       B 3.5 22 10 39 27 ; P 18 6  30 8.5  20.5 18 ; P 43 31  31 28.5  40.5 19
11 arrowud    B 3.5 30.5 10 30.5 37 ; P 30.5 5  38 14  23 14 ; P 30.5 42  38 33  23 33
12 arrowlr    B 3.5 23 16.5 50 16.5 ; P 18 16.5  27 9  27 24 ; P 55 16.5  46 9  46 24
13 hollow     R 100 100 101 101
14 arrowplus  P 1 1  1 31  8.5 24  13.5 35  18.5 33  13.5 22.5  23 22.5 ; B 3 27 38 41 38 ; B 3 34 31 34 45
)";

constexpr uint32_t kInside = 0xFFFFFFu;
constexpr uint32_t kOutline = 0x181818u;

// The white shape with every pixel next to it (a 3 x 3 neighbourhood) in the outline colour, each
// pixel mixing the two by how much of it the shape itself covers.
YBitmap Outlined(const YBitmap& shape) {
  const int32_t w = shape.Width();
  const int32_t h = shape.Height();
  YBitmap out;
  out.SetSize(w, h);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      // Only the alpha of the shape counts; its colour is ignored.
      const uint32_t inside = shape.Pixel(x, y) >> 24;
      // The search includes the pixel itself, so reach is never below inside and the unsigned
      // reach - inside below cannot wrap.
      uint32_t reach = 0;
      for (int32_t dy = -1; dy <= 1; ++dy) {
        for (int32_t dx = -1; dx <= 1; ++dx) {
          const int32_t nx = x + dx;
          const int32_t ny = y + dy;
          if (nx >= 0 && ny >= 0 && nx < w && ny < h) reach = std::max(reach, shape.Pixel(nx, ny) >> 24);
        }
      }
      // With nothing near, the pixel stays fully transparent, and the division by reach is never
      // made with zero.
      uint32_t pixel = 0;
      if (reach > 0) {
        uint32_t colour = 0;
        for (int shift = 0; shift < 24; shift += 8) {
          const uint32_t a = (kInside >> shift) & 0xFF;
          const uint32_t b = (kOutline >> shift) & 0xFF;
          // A rounded average weighted by coverage. With inside 128 and reach 255 a channel is
          // (255 * 128 + 24 * 127 + 127) / 255 = 140, giving the pixel 0xFF8C8C8C.
          colour |= ((a * inside + b * (reach - inside) + reach / 2) / reach) << shift;
        }
        pixel = colour | reach << 24;
      }
      out.Pixels()[int64_t{y} * w + x] = pixel;
    }
  }
  return out;
}

}  // namespace

YStyleCursors::YStyleCursors() {
  const YStyleIconScript script = YStyleIconScript::Parse(kCursorScript, "cursors");
  const int32_t shapes = static_cast<int32_t>(script.GetEntries().size());
  for (int32_t kind = 0; kind < kCount; ++kind) {
    // Parse makes entry numbers equal their positions, so kind can index directly. The script has
    // 15 entries, so kind 15 is cut to 14.
    const auto& entry = script.GetEntries()[static_cast<size_t>(std::min(kind, shapes - 1))];
    pictures_[kind] = Outlined(YStyleIconScript::Paint(entry.commands, kSide, kSide));
  }
}

YPoint YStyleCursors::GetHotSpot(int32_t kind) noexcept { return kHotSpots[kind]; }
