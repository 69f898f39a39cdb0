// YSonogramPicture: the painted side of the analyzer's sonogram (Sonogram,
// analysis/spectrum/YSonogram.h). The sonogram's ring holds one display spectrum per pixel row of
// the plot; the picture turns each into a row of level colours inside tiles of plot width x 64
// pixels (ring row r in tile r / 64, line r % 64) and blits the tiles oldest row first, so the
// newest row lies at the bottom. The picture hangs on the sonogram (its attached object, deleted
// with it) and is made by the first paint.
//
//   editor.PaintContent(drawer);                     // reaches YSonogramPicture::Paint
//   YSonogramPicture::Release(analyzer.SonogramGraph());   // the sonogram was switched off
//
// A row is coloured once when it arrives; every row again when the level colours, the plot width,
// the tilt, gain, smoothing widths, the X range or the display floor change (by more than 1e-10).
// A new plot height starts a silent picture. A plot without rows or columns, or a view range without
// extent, draws nothing (and leaves the frames queued).
// GUI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/spectrum/YSonogram.h"
#include "analysis/spectrum/YSpectrumAnalyzer.h"
#include "core/image/YBitmap.h"
#include "model/graph/YGraphSurface.h"

class YDrawer;
class YGraphEditor;
struct YGraphObjectPainter;

class YSonogramPicture {
 public:
  static constexpr int32_t kTileRows = 64;

  // The painter table's entry for Sonogram.
  [[nodiscard]] static const YGraphObjectPainter& Entry() noexcept;

  // Sizes the ring to the plot height, takes the queued frames, colours the rows that need it and
  // draws the picture, in the editor's plot and view range or in view's.
  static void Paint(Sonogram& sonogram, YGraphEditor& editor, YDrawer& drawer);
  static void Paint(Sonogram& sonogram, const YGraphView& view, YDrawer& drawer);
  // The picture the sonogram carries, or null before its first paint.
  [[nodiscard]] static YSonogramPicture* Find(const Sonogram& sonogram) noexcept;
  // Frees the picture's tiles (the next paint colours every row again).
  static void Release(Sonogram& sonogram) noexcept;

  [[nodiscard]] int32_t TileCount() const noexcept { return static_cast<int32_t>(tiles_.size()); }
  [[nodiscard]] const YBitmap& Tile(int32_t i) const noexcept { return *tiles_[static_cast<size_t>(i)]; }
  // How many rows the last paint coloured.
  [[nodiscard]] int32_t RowsColored() const noexcept { return rowsColored_; }

 private:
  struct YState {
    double slope = 0.0;
    double gain = 0.0;
    double narrowest = 0.0;
    double widest = 0.0;
    double xMin = 0.0;
    double xMax = 0.0;
    double floor = 0.0;
    int32_t width = 0;
    YLevelColors colours{};
  };

  static YSonogramPicture& Get(Sonogram& sonogram);
  static void Destroy(void* picture) noexcept;
  [[nodiscard]] static YState CurrentState(const Sonogram& sonogram, const YGraphMapping& mapping, int32_t width);
  [[nodiscard]] static bool Same(const YState& a, const YState& b) noexcept;
  void Resize(int32_t rows);
  // Colours ring row into its tile's line; a failure leaves the line as it was.
  void CreateBitmap(Sonogram& sonogram, int32_t row) noexcept;

  std::vector<std::unique_ptr<YBitmap>> tiles_;
  int32_t rows_ = 0;
  // Rows that arrived since they were last coloured, ending before the ring's write index.
  int32_t stale_ = 0;
  bool valid_ = false;
  YState state_;
  int32_t rowsColored_ = 0;
};
