/*
 * Paints a sonogram as a scrolling picture kept in 64-row bitmap tiles, so that a paint normally
 * colours just the newly arrived rows. Paint maps the view, fits ring and tiles to the plot
 * height, takes the queued frames and compares the present display state with the one the tiles
 * were coloured for. A difference recolours the whole ring, otherwise the stale rows suffice, and
 * the tiles are then blitted from the write index round to the row before it. CreateBitmap reads
 * width, colours and X range from the stored state, so Paint must store that state first.
 */
#include "gui/graph/YSonogramPicture.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/system/YException.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/graph/YGraphEditor.h"
#include "gui/graph/YSpectrumGraphPainter.h"

namespace ysonogrampicture {

constexpr double kStateTolerance = 1e-10;

void PaintSonogramEntry(YGraphObject& object, YGraphEditor& editor, YDrawer& drawer) {
  YSonogramPicture::Paint(static_cast<Sonogram&>(object), editor, drawer);
}

const YGraphObjectPainter kSonogramPainter{&PaintSonogramEntry, nullptr, nullptr};

bool Near(double a, double b) noexcept { return std::fabs(a - b) < kStateTolerance; }

}  // namespace ysonogrampicture

const YGraphObjectPainter& YSonogramPicture::Entry() noexcept { return ysonogrampicture::kSonogramPainter; }

YSonogramPicture* YSonogramPicture::Find(const Sonogram& sonogram) noexcept {
  // The tag is checked before the cast because the attached pointer is untyped; an object attached
  // under another tag is not taken for a picture.
  return sonogram.GetAttachedTag() == YGraphObject::kAttachedOwned && sonogram.GetAttached() != nullptr
             ? static_cast<YSonogramPicture*>(sonogram.GetAttached())
             : nullptr;
}

void YSonogramPicture::Destroy(void* picture) noexcept { delete static_cast<YSonogramPicture*>(picture); }

YSonogramPicture& YSonogramPicture::Get(Sonogram& sonogram) {
  if (YSonogramPicture* picture = Find(sonogram)) return *picture;
  auto made = std::make_unique<YSonogramPicture>();
  // Until the attachment is made the unique_ptr still owns the picture, so a throw here frees it;
  // release() then leaves the sonogram as the owner.
  sonogram.SetAttached(made.get(), YGraphObject::kAttachedOwned, &Destroy);
  return *made.release();
}

void YSonogramPicture::Release(Sonogram& sonogram) noexcept {
  YSonogramPicture* picture = Find(sonogram);
  if (picture == nullptr) return;
  // Detached before the delete, so the sonogram never holds a pointer to freed memory.
  sonogram.SetAttached(nullptr, 0, nullptr);
  delete picture;
}

void YSonogramPicture::Paint(Sonogram& sonogram, YGraphEditor& editor, YDrawer& drawer) {
  Paint(sonogram, editor.GetView(), drawer);
}

YSonogramPicture::YState YSonogramPicture::CurrentState(const Sonogram& sonogram, const YGraphMapping& mapping,
                                                        int32_t width) {
  YState state;
  state.slope = sonogram.GetSlope();
  state.gain = sonogram.GetGain();
  if (sonogram.bindings.smoother != nullptr) {
    state.narrowest = sonogram.bindings.smoother->NarrowestWidth();
    state.widest = sonogram.bindings.smoother->WidestWidth();
  }
  state.xMin = mapping.xView.min;
  state.xMax = mapping.xView.max;
  state.floor = YSpectrumGraphPainter::DisplayFloor(sonogram);
  state.width = width;
  state.colours = YSpectrumGraphPainter::LevelColors(sonogram);
  return state;
}

bool YSonogramPicture::Same(const YState& a, const YState& b) noexcept {
  using ysonogrampicture::Near;
  // Colours and width must match exactly, the doubles within the tolerance. A NaN compares as
  // different, which forces a full recolour.
  return a.colours == b.colours && a.width == b.width && Near(a.slope, b.slope) && Near(a.gain, b.gain) &&
         Near(a.narrowest, b.narrowest) && Near(a.widest, b.widest) && Near(a.xMin, b.xMin) && Near(a.xMax, b.xMax) &&
         Near(a.floor, b.floor);
}

void YSonogramPicture::Resize(int32_t rows) {
  // Rounds up to whole tiles: 200 rows give (200 + 63) / 64 = 4 tiles, the last one partly used.
  // Zero rows give zero tiles, so Resize(0) needs no memory and can run after a failed allocation.
  const size_t tiles = static_cast<size_t>((rows + kTileRows - 1) / kTileRows);
  tiles_.resize(std::min(tiles, tiles_.size()));
  while (tiles_.size() < tiles) tiles_.push_back(std::make_unique<YBitmap>());
  rows_ = rows;
  stale_ = 0;
  valid_ = false;
}

void YSonogramPicture::Paint(Sonogram& sonogram, const YGraphView& view, YDrawer& drawer) {
  const YRect& plot = view.plot;
  if (plot.IsEmpty()) return;
  const int64_t height = plot.Height();
  const int64_t width = plot.Width();
  // Rows and tiles are sized by the plot: keep them within what a bitmap may hold.
  constexpr auto kMaxPixels = static_cast<int64_t>(YBitmap::kMaxPixelBytes / 4);
  if (height > kMaxPixels || width > kMaxPixels / kTileRows) return;
  const auto h = static_cast<int32_t>(height);
  const auto w = static_cast<int32_t>(width);
  sonogram.MapCoordinates(YSpectrumGraphPainter::PlotOf(view));
  const double span = sonogram.Mapping().xView.max - sonogram.Mapping().xView.min;
  // The negated comparison also rejects NaN. Leaving here, before TakeQueuedFrames, keeps the
  // frames for a later paint.
  if (!(span > ysonogrampicture::kStateTolerance) || !std::isfinite(span)) return;

  YSonogramPicture& picture = Get(sonogram);
  try {
    if (sonogram.RowCount() != h) sonogram.SetRowCount(h);
    // Resize clears valid_, so a new height leads to the full recolour below.
    if (picture.rows_ != h) picture.Resize(h);
  } catch (const std::bad_alloc&) {
    // A plot too tall for the memory: no picture this time, the next paint tries again.
    picture.Resize(0);
    return;
  }
  const int32_t taken = sonogram.TakeQueuedFrames();
  // The sum is formed in 64 bits to avoid overflow and capped at h, because the ring holds no more
  // rows than that.
  picture.stale_ = static_cast<int32_t>(std::min<int64_t>(int64_t{picture.stale_} + taken, h));
  picture.rowsColored_ = 0;

  const YState now = CurrentState(sonogram, sonogram.Mapping(), w);
  if (!picture.valid_ || !Same(now, picture.state_)) {
    picture.state_ = now;
    picture.valid_ = true;
    for (int32_t r = 0; r < h; ++r) picture.CreateBitmap(sonogram, r);
  } else {
    // Start of the stale rows, wrapped into the ring. With h = 200, write index 3 and 5 stale
    // rows, -2 becomes 198, and rows 198, 199, 0, 1 and 2 are coloured.
    const int32_t first = ((sonogram.WriteIndex() - picture.stale_) % h + h) % h;
    for (int32_t k = 0; k < picture.stale_; ++k) picture.CreateBitmap(sonogram, (first + k) % h);
  }
  picture.stale_ = 0;

  YColor style = 0;
  drawer.GetColor(style, 1);
  double opacity = static_cast<double>(sonogram.GetAlphaFactor()) * 255.0;
  if (!std::isfinite(opacity)) opacity = 0.0;
  const auto opacityByte = static_cast<uint32_t>(static_cast<int64_t>(std::clamp(opacity, -1e9, 1e9)) & 0xFF);
  const auto alpha = static_cast<uint8_t>(((opacityByte + 1) * (style >> 24)) >> 8);
  const int32_t n = h;
  const int32_t write = std::clamp(sonogram.WriteIndex(), 0, n - 1);
  int32_t y = plot.top;
  const auto drawRun = [&](int32_t from, int32_t to) {  // ring rows from .. to - 1
    for (int32_t r = from; r < to;) {
      // A blit must not cross a tile border. From row 100 of 200 the runs are 28 rows of tile 1,
      // 64 of tile 2 and 8 of tile 3; the second call then draws rows 0 to 99.
      const int32_t k = std::min(kTileRows - r % kTileRows, to - r);
      const YBitmap* tile = picture.tiles_[static_cast<size_t>(r / kTileRows)].get();
      drawer.BitBlt({plot.left, y, plot.right - 1, y + k - 1}, tile, {0, r % kTileRows}, alpha, kDrawAlphaBlend);
      y += k;
      r += k;
    }
  };
  drawRun(write, n);
  drawRun(0, write);
}

void YSonogramPicture::CreateBitmap(Sonogram& sonogram, int32_t row) noexcept {
  YGuarded("Sonogram::CreateBitmap", [&] {
    YBitmap& tile = *tiles_[static_cast<size_t>(row / kTileRows)];
    const int32_t w = state_.width;
    if (tile.Width() != w || tile.Height() != kTileRows) tile.SetSize(w, kTileRows);
    tile.SetChanged(true);
    const Sonogram::Row& spectrum = sonogram.RingRow(row);
    // The ring row is copied into work and processed there, so it stays as it arrived and can be
    // coloured again under other settings. ComputeLevels reads work, hence it follows the
    // prefilter and the display pipeline.
    std::copy(spectrum.begin(), spectrum.end(), sonogram.work.begin());
    if (sonogram.analyzer != nullptr) sonogram.analyzer->ApplyPrefilter(sonogram.work.data());
    sonogram.ApplyDisplayPipeline();
    YSpectrumGraphPainter::ComputeLevels(sonogram);
    sonogram.ChooseSampler(state_.xMin, state_.xMax, w);
    uint32_t* line = tile.Pixels();
    if (line == nullptr) return;
    line += static_cast<size_t>(row % kTileRows) * static_cast<size_t>(w);
    const double span = state_.xMax - state_.xMin;
    // At least 1, so a plot one column wide does not divide by zero. Otherwise column 0 samples
    // xMin and column w - 1 samples xMax.
    const double last = std::max(w - 1, 1);
    for (int32_t j = 0; j < w; ++j)
      line[j] = MapLevelColor(state_.colours, sonogram.Sample(state_.xMin + span * j / last));
    ++rowsColored_;
  });
}
