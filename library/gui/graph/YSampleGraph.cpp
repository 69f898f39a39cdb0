/*
 * Turns a stretch of audio into a bitmap and keeps it until it is marked out of date or the graph
 * area changes size. Paint calls Render first, which returns early while the kept bitmap still
 * serves; otherwise it picks colours, maps the view to frames and values, and hands over to the
 * waveform or the level renderer. Paint then stretches the bitmap into the graph area and may add
 * the length as text. The out-of-date flag shares DisplayFlags with the display options.
 */
#include "gui/graph/YSampleGraph.h"

#include <algorithm>
#include <cmath>

#include "core/system/YTeardownTrace.h"
#include "core/text/YFormat.h"
#include "gui/audiofile/YWaveformRenderer.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/graph/YGraphEditor.h"
#include "model/audiofile/YSampleBuffer.h"
#include "model/graph/YGraphSurface.h"

namespace {

constexpr uint8_t kOddHueTurn = 40;
constexpr uint8_t kOddStyleHue = 96;
constexpr uint8_t kLeastStyleValue = 64;

// The frame at fraction of length frames, truncated and held inside the buffer (NaN counts as 0).
int32_t FrameAt(double fraction, int32_t length) noexcept {
  const double at = std::trunc(fraction * length);
  if (!(at > 0.0)) return 0;
  // Compared as a double before the cast, so a huge fraction cannot overflow the integer. Fraction
  // 1 of 1000 frames gives 999. The length must be at least 1, which Render checks first.
  if (at >= length - 1) return length - 1;
  return static_cast<int32_t>(at);
}

}  // namespace

YSampleGraph::YSampleGraph() {
  SetAlphaFactor(0.75f);
}

YSampleGraph::~YSampleGraph() { TraceTeardown("YSampleGraph"); }

void YSampleGraph::ViewChanged(YGraphSurface& editor) {
  (void)editor;
  // Render compares only the size, not the view, so a zoom or scroll has to set the flag.
  Invalidate();
}

void YSampleGraph::PickColors(YDrawer& drawer, uint32_t& even, uint32_t& odd) const {
  // Made opaque here because Paint applies the object's alpha when it stretches the picture;
  // otherwise it would count twice.
  const YColor c = GetGraphObjectColor(*this, drawer) | 0xFF000000u;
  uint8_t hue = 0, saturation = 0, value = 0;
  ConvertRGBToHSV(c, hue, saturation, value);
  if ((GetColor() >> 24) != 0) {
    even = c;
    odd = 0xFF000000u;
    // The cast wraps the hue round its 256 steps: 230 + 40 becomes 14.
    ConvertHSVToRGB(odd, static_cast<uint8_t>(hue + kOddHueTurn), saturation, value);
    return;
  }
  const uint8_t v = std::max(value, kLeastStyleValue);
  even = 0xFF000000u;
  odd = 0xFF000000u;
  ConvertHSVToRGB(even, 0, 255, v);
  ConvertHSVToRGB(odd, kOddStyleHue, 255, v);
}

void YSampleGraph::Render(YGraphSurface& editor, YDrawer& drawer) {
  const YRect area = editor.GetGraphRect();
  const int64_t width = int64_t{area.right} - area.left + 1;
  const int64_t height = int64_t{area.bottom} - area.top + 1;
  if (Sample == nullptr || width <= 0 || height <= 0) {
    image_.Free();
    return;
  }
  // Switching to another buffer or changing Channel, Unipolar, the level limits or the mode bits
  // is not noticed here; it takes a call to Invalidate.
  if ((DisplayFlags & kOutOfDate) == 0 && image_.Width() == width && image_.Height() == height) return;
  // Cleared first: a render that fails is not retried at every paint of the same view.
  DisplayFlags = static_cast<uint8_t>(DisplayFlags & ~kOutOfDate);
  const YSampleBuffer& sample = *Sample;
  if (Channel >= 0 && Channel >= sample.ChannelCount()) {
    image_.Free();
    return;
  }
  image_.SetSize(static_cast<int32_t>(width), static_cast<int32_t>(height));
  image_.Fill(0x00FFFFFFu);
  const int32_t length = sample.Length();
  if (length <= 0 || sample.ChannelCount() <= 0) return;

  uint32_t even = 0, odd = 0;
  PickColors(drawer, even, odd);
  const YGraphView view = editor.GetView();
  const bool vertical = (DisplayFlags & kVertical) != 0;
  const double timeMin = vertical ? view.zoomYMin : view.zoomXMin;
  const double timeMax = vertical ? view.zoomYMax : view.zoomXMax;
  const double valueMin = vertical ? view.zoomXMin : view.zoomYMin;
  const double valueMax = vertical ? view.zoomXMax : view.zoomYMax;
  const int32_t first = FrameAt(timeMin, length);
  const int32_t last = FrameAt(timeMax, length);

  // One channel is shown through a one-channel view of its samples.
  YSampleBuffer channelView;
  const YSampleBuffer* source = &sample;
  // The chosen channel reaches the renderer as channel 0, so the waveform shows it in the even
  // colour whatever Channel is.
  if (Channel >= 0) {
    float* data = sample.Channel(Channel);
    channelView.AttachChannels(&data, 1, length, 0);
    channelView.SetSampleRate(sample.SampleRate());
    source = &channelView;
  }

  if ((DisplayFlags & kLevelMode) != 0) {
    analyzer_.Orientation = vertical ? 1 : 0;
    analyzer_.FirstSample = first;
    analyzer_.LastSample = last;
    analyzer_.FrequencyStart = static_cast<float>(valueMin);
    analyzer_.FrequencyEnd = static_cast<float>(valueMax);
    analyzer_.LevelMinimum = LevelMinimum;
    analyzer_.LevelMaximum = LevelMaximum;
    analyzer_.Render(*source, image_);
  } else {
    // A view of 0.25 to 0.75 covers amplitudes -0.5 to 0.5; with Unipolar set the fractions pass
    // unscaled.
    const double low = static_cast<float>(Unipolar != 0 ? valueMin : 2.0 * valueMin - 1.0);
    const double high = static_cast<float>(Unipolar != 0 ? valueMax : 2.0 * valueMax - 1.0);
    RenderWaveform(*source, image_, vertical ? YWaveformLayout::Vertical : YWaveformLayout::Horizontal, first, last,
                   low, high, even, odd, Unipolar);
  }
  channelView.DetachChannels();
  image_.SetChanged(true);
}

void YSampleGraph::Paint(YGraphSurface& editor, YDrawer& drawer) {
  if (Sample == nullptr) return;
  Render(editor, drawer);
  // Render may have freed the picture, for instance when Channel is past the last one; the length
  // text is then left out too.
  if (image_.Width() <= 0 || image_.Height() <= 0) return;
  const YColor colour = GetGraphObjectColor(*this, drawer);
  const YRect area = editor.GetGraphRect();
  drawer.StretchBlt(area, &image_, {0, 0, image_.Width() - 1, image_.Height() - 1},
                    static_cast<uint8_t>(colour >> 24), kDrawAlphaBlend);
  if ((DisplayFlags & kShowLength) == 0) return;
  const double rate = Sample->SampleRate();
  if (!std::isfinite(rate) || !(rate > 0.0)) return;
  // The length is that of the whole buffer, not of the visible part: 72000 frames at 48000 give
  // 1500 ms, shown as 1.500.
  const double ms = std::round(static_cast<double>(Sample->Length()) * 1000.0 / rate);
  // A rate so small that the length overflows a count of milliseconds says nothing readable.
  if (!(ms < 9.0e15)) return;
  const auto total = static_cast<int64_t>(ms);
  YFormat text("{0}.{1;03}");
  text.AddInteger(total / 1000).AddInteger(total % 1000);
  YRect place = area;
  YDrawer::AlignedTextOut(drawer, drawer.GetFont(LengthFont), place, text.GetResult(), kLengthTextAlignment,
                          colour | 0xFF000000u, kDrawAlphaBlend);
}
