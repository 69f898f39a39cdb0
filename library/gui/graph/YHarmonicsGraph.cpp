/*
 * Draws one bar per harmonic with the octaves picked out, and passes mouse and touch input on to
 * the shared step graph functions. Painting and input both start from the same limited harmonic
 * count. Input goes through a target record built afresh for each call from the public fields, so
 * changed settings count at once. Paint works out its colours once, then walks the harmonics in
 * order and takes octave labels from a sorted cache filled on first use.
 */
#include "gui/graph/YHarmonicsGraph.h"

#include <algorithm>
#include <bit>

#include "core/containers/YSortedBucket.h"
#include "core/font/YFont.h"
#include "core/text/YFormat.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/drawers/base/YDrawerClipGuard.h"

namespace {

YColor HarmonicColourAlpha(YColor colour, uint32_t alpha) noexcept { return (colour & 0x00FFFFFFu) | (alpha << 24); }
uint32_t HarmonicChannel(YColor colour, int32_t shift) noexcept { return (colour >> shift) & 0xFFu; }

}  // namespace

YHarmonicsGraph::YHarmonicsGraph() {
  SetColorIndex(1);
  SetColor(0x00FFFFFF);
  SetAlphaFactor(1.0f);
  SetFlags(kDefaultFlags);
  SetRanges({0.0, 1.0}, {0.0, 1.0});
  // Room for the label of every octave of 256 harmonics, so that no paint grows the cache.
  labels_.reserve(kOctaveLabels);
}

YHarmonicsGraph::~YHarmonicsGraph() = default;

int32_t YHarmonicsGraph::HarmonicCountUsed() const noexcept {
  if (count == nullptr || values == nullptr) return 0;
  return std::clamp(*count, 0, kMaxHarmonics);
}

bool YHarmonicsGraph::IsOctave(int32_t index) noexcept {
  // The index is 0-based, so the harmonic number is one higher: index 7 is harmonic 8, a power of
  // two, while index 6 is harmonic 7 and fails.
  return index >= 0 && std::has_single_bit(static_cast<uint32_t>(index) + 1u);
}

YString YHarmonicsGraph::LabelOf(int32_t index) {
  if (!IsOctave(index)) return YString();
  if (index == 0) return YString("Fundamental");
  const int32_t k = std::countr_zero(static_cast<uint32_t>(index) + 1u);
  return YFormat("{0+} oct").AddInteger(k).GetResult();
}

const YHarmonicLabelImage* YHarmonicsGraph::FindLabel(int32_t index) const noexcept {
  // Binary search by the sign of the comparison, which relies on labels_ staying sorted by index;
  // a negative result means no entry.
  const int32_t found = ysortedbucket::Find(0, static_cast<int32_t>(labels_.size()) - 1, [&](int32_t i) {
    return (index > labels_[static_cast<size_t>(i)].index) - (index < labels_[static_cast<size_t>(i)].index);
  });
  return found < 0 ? nullptr : labels_[static_cast<size_t>(found)].image.get();
}

YHarmonicLabelImage& YHarmonicsGraph::LabelImage(int32_t index) {
  if (const YHarmonicLabelImage* found = FindLabel(index)) return const_cast<YHarmonicLabelImage&>(*found);
  const int32_t at = ysortedbucket::SortedInsertIndex(static_cast<int32_t>(labels_.size()), [&](int32_t i) {
    return (index > labels_[static_cast<size_t>(i)].index) - (index < labels_[static_cast<size_t>(i)].index);
  });
  auto image = std::make_unique<YHarmonicLabelImage>();
  // Taken before the pointer is moved away; the image lives on the heap, so this reference stays
  // valid when the vector shifts its entries.
  YHarmonicLabelImage& made = *image;
  labels_.insert(labels_.begin() + at, YLabelEntry{index, std::move(image)});
  return made;
}

YStepEditTarget<float> YHarmonicsGraph::Target() noexcept {
  return {*this,         input_,        values,    HarmonicCountUsed(), valueMinimum, valueMaximum, quantization,
          baseValue,     HarmonicChanged, nullptr};
}

int32_t YHarmonicsGraph::HandleEvent(YGraphSurface& editor, YInputEvent& event) {
  return HandleStepGraphEvent(Target(), editor, event);
}

int32_t YHarmonicsGraph::GetCursorKind(YGraphSurface& editor, YPoint point, YStyleCursor*& cursor) {
  (void)point;
  (void)cursor;
  return StepGraphCursorKind(input_, editor);
}

void YHarmonicsGraph::ResetHarmonic(YGraphSurface& editor, int32_t index) {
  ResetStepGraphEntry(Target(), editor, index);
}

void YHarmonicsGraph::Paint(YGraphSurface& editor, YDrawer& drawer) {
  const int32_t n = HarmonicCountUsed();
  const YStepBarLayout layout(editor, n, valueMinimum, valueMaximum);
  if (!layout.valid) return;
  const YDrawerClipGuard guard(drawer, layout.plot);
  if (guard.IsEmpty()) return;
  const YRect clip = drawer.GetClipRect();
  const int32_t margin = drawer.Scale(5);

  YColor bar = 0;
  drawer.GetColor(bar, barColorNumber);
  // Scales the colour's alpha by the opacity; adding 1 lets full alpha pass the opacity through
  // unchanged: 256 * 220 >> 8 = 220.
  const uint32_t a = (((bar >> 24) + 1) * barOpacity) >> 8;
  bar = HarmonicColourAlpha(bar, a);
  YColor octave = 0;
  drawer.GetColor(octave, octaveColorNumber);
  const uint32_t a2 = octave >> 24;
  YColor octaveBar = bar;
  // An octave colour at alpha 2 or less is as good as invisible, so octave bars then keep the
  // plain bar colour.
  if (a2 > 2) {
    // At alpha 255 the octave colour weighs 70 and the bar 185. The weights add up to 255 and the
    // sum is divided by 256, so no channel spills into the next: 255 mixed with 255 gives 254.
    const uint32_t t = ((a2 + 1) * 70) >> 8;
    auto mix = [&](int32_t shift) { return ((HarmonicChannel(octave, shift) * t + HarmonicChannel(bar, shift) * (255 - t)) >> 8) << shift; };
    octaveBar = (a << 24) | mix(16) | mix(8) | mix(0);
  }
  const YColor background = HarmonicColourAlpha(octave, ((a2 + 1) * 100) >> 8);
  // Measured on the octave bar, not on the background column. The weights total 65535, so grey 128
  // comes out as 127 and gets white text, while grey 129 gets black.
  const uint32_t luminance =
      (HarmonicChannel(octaveBar, 16) * 19595 + HarmonicChannel(octaveBar, 8) * 38469 + HarmonicChannel(octaveBar, 0) * 7471) >> 16;
  const YColor text = HarmonicColourAlpha(luminance >= 128 ? 0x000000u : 0xFFFFFFu, a);
  const YFont* font = drawer.GetFont(0);
  const YRect& plot = layout.plot;

  for (int32_t i = 0; i < n; ++i) {
    const YRect column = layout.Column(i, plot.top + 1, plot.bottom - 1);
    // Columns outside the clip are skipped before a label is looked up, so a partial repaint
    // neither draws nor renders them.
    if (column.right < clip.left || column.left > clip.right) continue;
    const bool isOctave = IsOctave(i);
    if (isOctave) drawer.FillRectangle(column, background, kDrawAlphaBlend);
    drawer.FillRectangle(layout.Bar(i, baseValue, values[i]), isOctave ? octaveBar : bar, kDrawAlphaBlend);
    if (!isOctave || font == nullptr) continue;
    const YString label = LabelOf(i);
    YHarmonicLabelImage& image = LabelImage(i);
    // A new image has no text; an unchanged text keeps the rendered coverage.
    if (image.text.Length() != label.Length() || image.text.CompareRangeNoCase(0, label, 0, label.Length()) != 0) {
      font->RenderRotatedText(label, image, YTextRotation::kCounterclockwise);
      // Stored only after the rendering, so a render that throws leaves the old text and is tried
      // again at the next paint.
      image.text = label;
      ++labelRenders_;
    }
    if (image.Width() < 1 || image.Height() < 1) continue;
    const YRect labelRect{column.left, plot.top + 1 + margin, column.right, plot.bottom - 1 - margin};
    drawer.PaintImageAligned(labelRect, &image, {0, 0, image.Width() - 1, image.Height() - 1}, 16, text,
                             kDrawAlphaBlend, kNoImageSize);
  }
}

// Members go in reverse: the scale, its lock, the phases, the magnitudes.
YHarmonicsGraphs::~YHarmonicsGraphs() = default;
