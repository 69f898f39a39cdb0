// YSampleGraph: the graph object that shows a sample buffer in a graph editor, as a waveform or, in
// level mode, as a time-frequency level picture (YFrameAnalyzer). The picture is rendered into a
// bitmap the object keeps and renders again only after a view change, a new graph-area size or an
// owner's Invalidate; a paint in between only stretches the kept picture into the graph area.
//
//   YSampleGraph graph;
//   graph.Sample = &buffer;                          // not owned
//   graph.DisplayFlags |= YSampleGraph::kShowLength; // "1.000" top right for a second of audio
//   editor.AddGraphObject(graph, YGraphRangeSource::Editor);
//   ...                                              // after changing the samples:
//   graph.Invalidate();
//
// The horizontal view fractions choose the frames (MinX x length .. MaxX x length, clamped), the
// vertical ones the amplitudes (-1 .. 1 over 0 .. 1 unless Unipolar) or, in level mode, the frequency
// span; in vertical display the two axes swap. Colours: an own colour c draws even channels in c and
// odd ones in c with its hue turned by 40 of 256; without one, red and green at the style colour's
// brightness (at least 64).
//
// Threads: the GUI thread; the buffer must not change during a paint. Level mode's tasks run on the
// system's task pool while the paint waits; they are made on the first level render and kept.
#pragma once

#include <cstdint>

#include "core/image/YBitmap.h"
#include "gui/audiofile/YFrameAnalyzer.h"
#include "model/graph/YGraphObject.h"

class YSampleBuffer;

class YSampleGraph : public YGraphObject {
 public:
  // Bits of DisplayFlags (the upper four are the owner's and kept).
  static constexpr uint8_t kVertical = 0x01;   // time along Y
  static constexpr uint8_t kOutOfDate = 0x02;  // the picture is rendered again at the next paint
  static constexpr uint8_t kLevelMode = 0x04;
  static constexpr uint8_t kShowLength = 0x08;
  // The text code of the length: top right of the graph area.
  static constexpr uint8_t kLengthTextAlignment = 2;

  YSampleGraph();
  ~YSampleGraph() override;

  // The samples changed: the next paint renders them.
  void Invalidate() noexcept { DisplayFlags |= kOutOfDate; }
  // Brings the picture up to date with the view, the graph area and the display settings (called by
  // Paint). Without samples or graph area the picture is freed, as it is for a channel at or past
  // the buffer's channel count; a buffer of no frames gives a transparent picture.
  void Render(YGraphSurface& editor, YDrawer& drawer);
  [[nodiscard]] const YBitmap& GetImage() const noexcept { return image_; }
  [[nodiscard]] const YFrameAnalyzer& GetAnalyzer() const noexcept { return analyzer_; }

  // ---- YGraphObject ----
  // Render, then the picture stretched into the graph area at the object's alpha, and with
  // kShowLength the length "s.mmm" top right in the object's colour (no text at a sample rate that is
  // not positive and finite).
  void Paint(YGraphSurface& editor, YDrawer& drawer) override;
  // Marks the picture out of date.
  void ViewChanged(YGraphSurface& editor) override;

  // Set by the owner directly.
  YSampleBuffer* Sample = nullptr;
  uint8_t DisplayFlags = kOutOfDate;
  double LevelMinimum = -140.0;  // dB, level mode
  double LevelMaximum = 0.0;
  // The control type whose style font draws the length text.
  int32_t LengthFont = 4;
  // 0: the view's value fractions 0 .. 1 are amplitudes -1 .. 1; otherwise the fractions themselves,
  // and the waveform's scale mode (RenderWaveform).
  int32_t Unipolar = 0;
  // The channel shown; -1 all of them.
  int32_t Channel = -1;

 private:
  // The even- and odd-channel colours of a render.
  void PickColors(YDrawer& drawer, uint32_t& even, uint32_t& odd) const;

  YBitmap image_;
  // The level mode's renderer, its tasks made once and kept.
  YFrameAnalyzer analyzer_;
};
