/*
 * Draws an analyzer's spectrum as a curve or as bars, with optional peak labels and colour strips
 * beneath it. Paint maps the view, has the graph normalized, converts its spectrum to levels from
 * 0 to 1 and chooses a sampler for the plot's columns; the drawing steps then work from that
 * prepared graph, so the order matters. Level conversion, colour map, display floor and plot
 * mapping are static methods that the sonogram picture calls too, which keeps both displays on the
 * same scale. A change to them alters both.
 */
#include "gui/graph/YSpectrumGraphPainter.h"

#include <algorithm>
#include <cmath>

#include "core/font/YFont.h"
#include "core/text/YValueText.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/drawers/base/YGraphColors.h"
#include "gui/graph/YGraphEditor.h"

namespace yspectrumpaint {

constexpr double kTolerance = 1e-10;
// log10(20): the display axis' data x is (log10 f - log10 20) / 3.
constexpr double kLogLowest = 0.4336766652213271;
constexpr double kLowestFrequency = 20.0;
constexpr double kHighestFrequency = 20000.0;
constexpr int32_t kLabelAnchorRise = 20;
constexpr int32_t kLabelPadding = 4;
constexpr int32_t kMarkRadius = 2;
constexpr int32_t kRankStep = 31;
// Bars fade to this share (of 256) of their alpha at the base line.
constexpr uint32_t kBarFoot = 100;
constexpr int32_t kBarGap = 2;
// The curve's point array grows in powers of two from here, so a slightly wider plot reuses it.
constexpr int32_t kLeastPointCapacity = 64;

uint32_t AlphaOf(YColor colour) noexcept { return colour >> 24; }
YColor WithAlpha(YColor colour, uint32_t alpha) noexcept { return (colour & 0x00FFFFFFu) | ((alpha & 0xFFu) << 24); }
// A factor times an alpha (or 255) truncated into 0 .. 255; NaN gives 0.
uint32_t ScaledAlpha(double value) noexcept {
  if (!(value > 0.0)) return 0;
  return value >= 255.0 ? 255u : static_cast<uint32_t>(value);
}
// The multiplication repeats the level in red, green and blue: 0xFF becomes 0xFFFFFF. Level and
// alpha must not exceed 255, or they spill into neighbouring channels.
YColor Grey(uint32_t level, uint32_t alpha) noexcept { return (alpha << 24) | (level * 0x010101u); }

// What every step of one paint shares.
struct YPaintPlot {
  int32_t left, top, right, bottom;
  const YGraphMapping* mapping;
};

// Data x of pixel column x.
double ColumnX(const YGraphMapping& m, int32_t x) noexcept { return m.PixelToX(x); }

void PaintPeakLabels(YSpectrumGraph& graph, YGraphEditor& editor, const YGraphView& view, YDrawer& drawer,
                     YColor colour) {
  int32_t peaks[YSpectrumGraphPainter::kMaxPeakLabels];
  const int32_t count = YSpectrumGraphPainter::FindPeaks(graph.levels.data(), peaks);
  if (count == 0) return;
  const YRect& plot = view.plot;
  const double spanX = view.zoomXMax - view.zoomXMin;
  const double spanY = view.zoomYMax - view.zoomYMin;
  if (!(spanX > kTolerance) || !(spanY > kTolerance)) return;
  // The weights add up to 65535, so the 2^23 limit lies at about half of full brightness. Pure red
  // gives 19595 * 255 = 4996725 and gets white marks; pure green gives 9809595 and gets black
  // ones.
  const uint32_t luminance =
      19595u * ((colour >> 16) & 0xFF) + 38469u * ((colour >> 8) & 0xFF) + 7471u * (colour & 0xFF);
  const uint32_t g = luminance < (1u << 23) ? 255u : 0u;
  const uint32_t alpha = AlphaOf(colour);
  const YFont* font = drawer.GetFont(0);
  const float* levels = graph.levels.data();
  // FindPeaks ranks the strongest first, so counting down draws it last, on top of weaker labels
  // that overlap it.
  for (int32_t k = count - 1; k >= 0; --k) {
    const int32_t i = peaks[k];
    const double em = std::exp(static_cast<double>(levels[i - 1]));
    const double e0 = std::exp(static_cast<double>(levels[i]));
    const double ep = std::exp(static_cast<double>(levels[i + 1]));
    const double a = ep + em - 2.0 * e0;
    // Vertex of the parabola through the three exponentiated levels, as an offset from point i.
    // For 1.5, 2 and 1.75, a is -0.75 and d is -0.125 / -0.75 = 0.167, a sixth of the way towards
    // i + 1. A nearly flat triple keeps d at 0 instead of dividing by almost nothing.
    const double d = std::fabs(a / 2.0) >= kTolerance ? (em - e0 - a / 2.0) / a : 0.0;
    const double f0 = std::log10(YSpectrumGraphPainter::PointFrequency(graph, i));
    const double neighbour = std::log10(YSpectrumGraphPainter::PointFrequency(graph, d >= 0.0 ? i + 1 : i - 1));
    // Interpolates in log frequency towards the neighbour on the side d points to. FindPeaks keeps
    // two points clear of each end, so both neighbours exist.
    const double lf = f0 + std::fabs(d) * (neighbour - f0);
    const double frequency = std::pow(10.0, lf);
    if (!(frequency >= kLowestFrequency && frequency <= kHighestFrequency)) continue;
    // Data x on the three-decade axis: 20 Hz gives 0, 200 Hz gives 2.3010 / 3 - 0.4337 = 0.333,
    // and 20 kHz gives 1.
    const double x = lf / 3.0 - kLogLowest;
    const double pxd = plot.left + (x - view.zoomXMin) * (plot.right - plot.left) / spanX;
    const double pyd = plot.bottom - (levels[i] - view.zoomYMin) * (plot.bottom - plot.top) / spanY;
    // Tested before the casts, so NaN and far-off positions never reach an integer conversion. The
    // + 1.0 admits positions inside the last column and row, which belong to the plot.
    if (!(pxd >= plot.left && pxd < plot.right + 1.0 && pyd >= plot.top && pyd < plot.bottom + 1.0)) continue;
    const YPoint point{static_cast<int32_t>(pxd), static_cast<int32_t>(pyd)};

    YString text = FormatFrequency(frequency);
    text += u'\n';
    text += FormatFrequencyAsNote(frequency);
    YSize size{kLabelPadding, kLabelPadding};
    if (font != nullptr) {
      const YSize measured = font->MeasureText(text);
      size = {measured.width + kLabelPadding, measured.height + kLabelPadding};
    }
    YRect box;
    editor.PlaceLabelRect(box, {point.x, point.y - kLabelAnchorRise}, size, true, true);

    // Weaker peaks are fainter: rank 0 keeps 255, rank 1 gets 224, rank 2 gets 193, each
    // multiplied with the curve's own alpha.
    const uint32_t q = static_cast<uint32_t>(255 - kRankStep * k) & 0xFFu;
    const uint32_t markAlpha = ((alpha + 1) * q) >> 8;
    YColor mark = Grey(g, markAlpha);
    drawer.FillCircle(point, kMarkRadius, mark, kDrawAlphaBlend);
    // The leader leaves the box at mid height, from the left edge if the point lies left of the
    // box and from the right edge otherwise, and bends halfway to the point.
    const int32_t sx = point.x < box.left ? box.left : box.right;
    const int32_t sy = (box.top + box.bottom) / 2;
    const YLineStyle pen{mark, 1, kDrawAlphaBlend};
    drawer.LineTo({sx, sy}, pen);
    drawer.LineTo({(sx + point.x) / 2, sy}, pen);
    drawer.LineTo(point, pen);
    drawer.LineToF();
    YGraphEditor::PaintLabelBox(drawer, text, mark, Grey(255u - g, markAlpha), font, box);
  }
}

void PaintColorStrips(YSpectrumGraph& graph, const YPaintPlot& p, YDrawer& drawer, YColor colour) {
  if (p.right < p.left) return;
  const int32_t h = drawer.Scale2(YSpectrumGraphPainter::kStripHeight);
  const int32_t i = graph.colorValuesIndex;
  // The index stacks the strips of several graphs upwards. With h = 6, index 2 and a plot from row
  // 0 to 100, the strip ends at row 88 and begins at row 82, or at row 0 in the fill form.
  const int32_t low = p.bottom - i * h;
  // A strip spans h + 1 rows; the fill form reaches up to the plot's top row and no further.
  const int32_t height = graph.showColorValuesFill ? p.bottom - p.top - i * h : h;
  uint32_t bandAlpha = AlphaOf(colour);
  if (graph.showColorValuesFill) bandAlpha >>= 1;
  const YLevelColors& colours = YSpectrumGraphPainter::LevelColors(graph);
  for (int32_t x = p.left; x <= p.right; ++x) {
    const float v = graph.Sample(ColumnX(*p.mapping, x));
    const YColor c = MapLevelColor(colours, v);
    // Multiplies the map colour's alpha by the band's. Adding 1 before the shift lets 255 act as
    // exactly one: 255 with 255 stays 255.
    drawer.FillRectangle({x, low - height, x, low}, WithAlpha(c, ((AlphaOf(c) + 1) * bandAlpha) >> 8),
                         kDrawAlphaBlend);
  }
}

// Restores the drawer's clip when the curve is done, also on a throw.
class YClipRestore {
 public:
  // The old clip is read in the initializer list, before the body replaces it.
  YClipRestore(YDrawer& drawer, const YRect& clip) : drawer_(drawer), saved_(drawer.GetClipRect()) {
    drawer_.SetClipRect(clip);
  }
  ~YClipRestore() { drawer_.SetClipRect(saved_); }
  YClipRestore(const YClipRestore&) = delete;
  YClipRestore& operator=(const YClipRestore&) = delete;

 private:
  YDrawer& drawer_;
  YRect saved_;
};

// NaN fails the comparison and becomes 0, so an undefined sample is drawn at level 0.
float Level01(float v) noexcept { return v > 0.0f ? std::min(v, 1.0f) : 0.0f; }

void DrawCurve(YSpectrumGraph& graph, const YPaintPlot& p, YDrawer& drawer) {
  // Limits the work to the part being repainted: the curve below is sampled for the columns of
  // this clip, not for the whole plot.
  const YRect clip = Intersect(YRect{p.left, p.top, p.right, p.bottom}, drawer.GetClipRect());
  if (clip.IsEmpty()) return;
  YClipRestore restore(drawer, clip);
  const YGraphMapping& m = *p.mapping;
  const double base = std::nearbyint(m.YToPixel(graph.baseValue));
  // Clamped before the cast because converting an out-of-range double to an integer is undefined;
  // a base that is not finite falls back to the plot's bottom.
  const int32_t baseLine =
      std::isfinite(base) ? static_cast<int32_t>(std::clamp(base, -1e9, 1e9)) : p.bottom;
  const YColor colour = YSpectrumGraphPainter::CurveColor(graph, drawer);
  const uint32_t alpha = AlphaOf(colour);
  const double opacity = graph.GetAlphaFactor();
  YGraphColors solid(colour, colour);
  YNineStopColorSource rainbow(static_cast<uint8_t>(ScaledAlpha(opacity * 255.0 * graph.rainbowAlpha)), colour);
  YGraphColors& source = graph.rainbowEnabled ? static_cast<YGraphColors&>(rainbow) : solid;

  const int32_t n = graph.barCount;
  if (n > 0) {
    int32_t previous = 0;
    for (int32_t i = 1; i <= n; ++i) {
      const int32_t right = static_cast<int32_t>(m.XToPixel(static_cast<double>(i) / n));
      // Each further bar starts two columns after the previous right edge. With 10 bars, the first
      // spans data x 0 to 0.1 and takes its height from the sample at its centre, 0.05.
      const int32_t left = i == 1 ? static_cast<int32_t>(m.XToPixel(0.0)) : previous + kBarGap;
      previous = right;
      const float v = Level01(graph.Sample((i - 0.5) / n));
      const int32_t top = static_cast<int32_t>(m.YToPixel(v));
      YColor bar = colour;
      if (graph.rainbowEnabled) {
        source.GetFirstColor(bar, static_cast<float>(i - 1) / static_cast<float>(n));
        bar = WithAlpha(bar, ScaledAlpha(AlphaOf(bar) * static_cast<double>(graph.rainbowAlpha)));
      }
      // The foot colour gets about 39 percent of the bar's alpha: 255 becomes (256 * 100) >> 8 =
      // 100.
      const YColor foot = WithAlpha(bar, ((AlphaOf(bar) + 1) * kBarFoot) >> 8);
      if (left <= right) drawer.FillRectangleGradient({left, top, right, baseLine}, bar, foot, 0, kDrawAlphaBlend);
    }
    return;
  }

  YPointArray& points = graph.curvePoints;
  const int32_t columns = clip.right - clip.left + 1;
  // For 500 columns the capacity goes 64, 128, 256, 512, and later plots of up to 512 columns need
  // no new allocation.
  if (points.Capacity() < columns) {
    int32_t capacity = kLeastPointCapacity;
    while (capacity < columns) capacity *= 2;
    points.SetCapacity(capacity);
  }
  points.SetCount(columns);
  for (int32_t x = clip.left; x <= clip.right; ++x) {
    const float v = Level01(graph.Sample(ColumnX(m, x)));
    points[x - clip.left] = {static_cast<double>(x), m.YToPixel(v)};
  }
  if (graph.fill > kTolerance) {
    // Scales the colour source for the fill alone. The line below uses colour and alpha directly,
    // so it neither fades with the fill nor takes the rainbow.
    source.ScaleAlpha(graph.fill);
    drawer.PaintHorizontalGraph(points, baseLine, source, kDrawAlphaBlend, YPoint{});
  }
  if (graph.line > kTolerance) {
    // Widths below 2 are passed on unscaled, so a thin line stays thin at larger display scales.
    const int32_t width = graph.lineWidth >= 2 ? drawer.Scale(graph.lineWidth) : graph.lineWidth;
    const YLineStyle pen{WithAlpha(colour, ScaledAlpha(static_cast<double>(graph.line) * alpha)), width,
                         kDrawAlphaBlend};
    drawer.PaintHorizontalPolyLine(points, pen, YPoint{});
  }
}

void PaintSpectrumGraphEntry(YGraphObject& object, YGraphEditor& editor, YDrawer& drawer) {
  YSpectrumGraphPainter::Paint(static_cast<YSpectrumGraph&>(object), editor, drawer);
}

const YGraphObjectPainter kSpectrumGraphPainter{&PaintSpectrumGraphEntry, nullptr, nullptr};

}  // namespace yspectrumpaint


const YGraphObjectPainter& YSpectrumGraphPainter::Entry() noexcept { return yspectrumpaint::kSpectrumGraphPainter; }

// Takes the zoomed range of the view, so the mapping covers what is visible now.
YGraphPlot YSpectrumGraphPainter::PlotOf(const YGraphView& view) noexcept {
  YGraphPlot layout;
  layout.left = view.plot.left;
  layout.top = view.plot.top;
  layout.right = view.plot.right;
  layout.bottom = view.plot.bottom;
  layout.viewX = {view.zoomXMin, view.zoomXMax};
  layout.viewY = {view.zoomYMin, view.zoomYMax};
  return layout;
}

void YSpectrumGraphPainter::Paint(YSpectrumGraph& graph, YGraphEditor& editor, YDrawer& drawer) {
  Paint(graph, editor, editor.GetView(), drawer);
}

void YSpectrumGraphPainter::Paint(YSpectrumGraph& graph, YGraphEditor& editor, const YGraphView& view,
                                  YDrawer& drawer) {
  const YRect& plot = view.plot;
  // A single row is accepted, but at least two columns are needed.
  if (plot.right <= plot.left || plot.bottom < plot.top) return;
  graph.MapCoordinates(PlotOf(view));
  const YGraphMapping& mapping = graph.Mapping();
  const double spanX = mapping.xView.max - mapping.xView.min;
  const double spanY = mapping.yView.max - mapping.yView.min;
  // A view without extent would put every column at an infinite or undefined position.
  const auto usable = [](double span) { return span > yspectrumpaint::kTolerance && std::isfinite(span); };
  if (!usable(spanX) || !usable(spanY)) return;

  graph.Normalize();
  // Must come before the labels, since FindPeaks searches graph.levels, which this call fills.
  ComputeLevels(graph);
  graph.ChooseSampler(mapping.xView.min, mapping.xView.max, plot.right - plot.left + 1);
  int32_t bars = 0;
  if (graph.bindings.viewType != nullptr) {
    const int32_t type = *graph.bindings.viewType;
    // View type 1 shows 30 bars and type 2 shows 10; other types, or no binding, leave 0, which
    // DrawCurve takes as a continuous curve.
    bars = type == 1 ? 30 : type == 2 ? 10 : 0;
  }
  graph.barCount = bars;
  const yspectrumpaint::YPaintPlot p{plot.left, plot.top, plot.right, plot.bottom, &mapping};
  // Labels and strips belong to the curve form and are drawn first, so the curve lies over them.
  if (graph.analyzer != nullptr && bars == 0) {
    const YColor colour = CurveColor(graph, drawer);
    if (graph.peaks) yspectrumpaint::PaintPeakLabels(graph, editor, view, drawer, colour);
    if (graph.showColorValues || graph.showColorValuesFill) yspectrumpaint::PaintColorStrips(graph, p, drawer, colour);
  }
  yspectrumpaint::DrawCurve(graph, p, drawer);
}

YColor YSpectrumGraphPainter::CurveColor(const YAnalyzerGraph& graph, YDrawer& drawer) {
  return GetGraphObjectColor(graph, drawer);
}

// The reference points into the analyzer when there is one. PaintColorStrips uses it within one
// paint, while the sonogram picture copies the colours to compare them later.
const YLevelColors& YSpectrumGraphPainter::LevelColors(const YAnalyzerGraph& graph) noexcept {
  // The analyzer keeps the map its settings load; a bare spectral processor only its own.
  if (const auto* analyzer = dynamic_cast<const YSpectrumAnalyzer*>(graph.analyzer)) return analyzer->levelColors;
  if (graph.analyzer != nullptr) return graph.analyzer->levelColors;
  return kDefaultLevelColors;
}

double YSpectrumGraphPainter::DisplayFloor(const YAnalyzerGraph& graph) noexcept {
  const double floor = graph.analyzer != nullptr ? graph.analyzer->displayFloor : kDefaultFloor;
  // The result has to be negative because ComputeLevels divides by it; zero, positive or
  // non-finite settings use the default.
  return floor < -yspectrumpaint::kTolerance && std::isfinite(floor) ? floor : kDefaultFloor;
}

double YSpectrumGraphPainter::PointFrequency(const YAnalyzerGraph& graph, int32_t i) noexcept {
  i = std::clamp(i, 0, YAnalyzerGraph::kPoints - 1);
  if (graph.analyzer != nullptr) {
    const YSpectrumBinMap& map = graph.analyzer->DisplayMap();
    // The analyzer's table is used only when its size matches the display points, so the index
    // stays inside it.
    if (map.PointCount() == YAnalyzerGraph::kPoints && map.Frequencies() != nullptr) return map.Frequencies()[i];
  }
  using yspectrumpaint::kHighestFrequency, yspectrumpaint::kLowestFrequency;
  // Evenly spaced on a logarithmic axis: the first point is 20 Hz, the middle of the range about
  // 632 Hz and the last point 20 kHz.
  return kLowestFrequency *
         std::pow(kHighestFrequency / kLowestFrequency, static_cast<double>(i) / (YAnalyzerGraph::kPoints - 1));
}

void YSpectrumGraphPainter::ComputeLevels(YAnalyzerGraph& graph) noexcept {
  float* levels = graph.levels.data();
  std::copy(graph.work.begin(), graph.work.end(), levels);
  YAnalyzerGraph::ConvertToDecibels(levels);
  const float floor = static_cast<float>(DisplayFloor(graph));
  const float scale = -1.0f / floor;
  // Maps the floor to 0 and 0 dB to 1. With a floor of -60, -15 dB becomes 45 / 60 = 0.75; values
  // outside the range are clipped.
  for (int32_t i = 0; i < YAnalyzerGraph::kPoints; ++i)
    levels[i] = yspectrumpaint::Level01((levels[i] - floor) * scale);
}

int32_t YSpectrumGraphPainter::FindPeaks(const float* levels, int32_t (&out)[kMaxPeakLabels]) noexcept {
  float largest = 0.0f;
  for (int32_t i = 0; i < YAnalyzerGraph::kPoints; ++i) largest = std::max(largest, levels[i]);
  // Without any level above the tolerance there are no peaks, and PaintPeakLabels stops at the
  // zero count.
  if (!(largest > yspectrumpaint::kTolerance)) return 0;
  const double threshold = 0.1 * largest;
  int32_t count = 0;
  for (int32_t i = 2; i < YAnalyzerGraph::kPoints - 2; ++i) {
    const double v = static_cast<double>(levels[i]) - yspectrumpaint::kTolerance;
    // A peak has to exceed a tenth of the largest level and two points on either side. Equal
    // neighbours rule each other out, so a flat top yields no label.
    if (!(v > threshold && v > levels[i - 2] && v > levels[i - 1] && v > levels[i + 1] && v > levels[i + 2])) continue;
    // Kept strongest first; a later point goes behind the equal ones already kept.
    int32_t at = count;
    while (at > 0 && levels[out[at - 1]] < levels[i]) --at;
    if (at >= kMaxPeakLabels) continue;
    // Makes room at the insertion place, dropping the weakest entry when the list is full. If 0.9
    // and 0.5 are kept and 0.7 arrives, 0.5 moves back one place and 0.7 takes index 1.
    for (int32_t j = std::min(count, kMaxPeakLabels - 1); j > at; --j) out[j] = out[j - 1];
    out[at] = i;
    count = std::min(count + 1, kMaxPeakLabels);
  }
  return count;
}
