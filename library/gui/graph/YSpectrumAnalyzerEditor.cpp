/*
 * Connects one spectrum analyzer to a graph editor and turns its display settings into axis
 * ranges, scales and label formats. Each value axis keeps its start, its label values and the
 * scale built from them, and a change of start or values rebuilds that scale in place. The
 * analyzer pointer is set by ShowAnalyzer and cleared when the analyzer reports its deletion, so
 * the remaining methods test it before use.
 */
#include "gui/graph/YSpectrumAnalyzerEditor.h"

#include <cmath>
#include <string>

#include "core/system/YException.h"
#include "gui/graph/YSonogramPicture.h"

YSpectrumAnalyzerEditor::YSpectrumAnalyzerEditor(YControl* parent, const YString& name)
    : YGraphEditor(parent, name),
      frequencyScale_(YValueList::BuildFrequencyScale(kLowestFrequency, kHighestFrequency)) {
  SetScale(YAxis::X, &frequencyScale_);
  for (int32_t axis = 0; axis < 2; ++axis) {
    YLevelAxis& level = levels_[Side(axis)];
    // From the initial -30 dB this gives the labels -30, -20, -10 and 0.
    for (double v = level.start; v <= 0.0; v += 10.0) level.values.push_back(v);
    RebuildLevelScale(axis);
    SetScale(AxisOf(axis), &level.scale);
  }
}

YSpectrumAnalyzerEditor::~YSpectrumAnalyzerEditor() {
  // An analyzer deleted earlier has already cleared the pointer through OnAnalyzerDeleted, so no
  // call reaches a dead object.
  if (analyzer_ != nullptr) analyzer_->DetachView(this);
  analyzer_ = nullptr;
}

void YSpectrumAnalyzerEditor::ShowAnalyzer(YSpectrumAnalyzer& analyzer) {
  if (analyzer_ != nullptr) return;
  // All or none: a graph another editor shows would leave the others half added.
  std::vector<YGraphObject*> graphs;
  for (int32_t c = 0; c < YSpectrumAnalyzer::kCurveCount; ++c)
    for (int32_t s = 0; s < 2; ++s) graphs.push_back(&analyzer.CurveGraph(c, s));
  graphs.push_back(&analyzer.ComparisonGraph());
  graphs.push_back(&analyzer.SonogramGraph());
  for (YGraphObject* graph : graphs)
    if (graph->GetOwner() != nullptr)
      throw YException(YString("YSpectrumAnalyzerEditor::ShowAnalyzer"),
                       YString("The graph object is shown by a graph editor already."), kErrorInvalidArgument);
  for (YGraphObject* graph : graphs) AddGraphObject(*graph, YGraphRangeSource::Editor);
  // Set after the ownership check and the adding, so a refused call leaves the view free for
  // another attempt.
  analyzer_ = &analyzer;
  analyzer.AttachView(this);
}

void YSpectrumAnalyzerEditor::RebuildLevelScale(int32_t axis) {
  YLevelAxis& level = levels_[Side(axis)];
  level.scale.Clear();
  const double start = level.start;
  for (double v : level.values) {
    // Values outside the axis are skipped but stay in level.values, so they can appear after a
    // later change of start. The 1e-10 margin keeps end values that are off by rounding.
    if (!std::isfinite(v) || v < start - 1e-10 || v > 1e-10) continue;
    const std::string text = std::to_string(static_cast<long long>(std::lround(v))) + " dB";
    // Position as a fraction of the axis: with start -30, the value -10 lands at 20 / 30 = 0.667.
    // The start is never 0, since SetLevelAxisStart accepts negative values alone.
    level.scale.AddItem(YCaptionRef(YString::FromUTF8(text), YValueList::kCaptionAlignment), (v - start) / -start,
                        static_cast<int8_t>(0));
  }
}

void YSpectrumAnalyzerEditor::SetLevelAxisStart(int32_t axis, double decibels) {
  if (!(decibels < 0.0) || !std::isfinite(decibels)) return;
  YLevelAxis& level = levels_[Side(axis)];
  level.start = decibels;
  SetDataRange(AxisOf(axis), {decibels, 0.0});
  RebuildLevelScale(axis);
}

void YSpectrumAnalyzerEditor::AttachLevelValues(int32_t axis, const YSpectrumLevelValues& values) {
  YLevelAxis& level = levels_[Side(axis)];
  level.values = values.values;
  RebuildLevelScale(axis);
}

void YSpectrumAnalyzerEditor::SetColors(uint32_t first, uint32_t second) {
  LabelColor = first;
  GridColor = second;
}

void YSpectrumAnalyzerEditor::Refresh() { Invalidate(); }

void YSpectrumAnalyzerEditor::ReleaseSonogramImage() {
  if (analyzer_ != nullptr) YSonogramPicture::Release(analyzer_->SonogramGraph());
}

void YSpectrumAnalyzerEditor::SetHorizontalRange(double from, double to) {
  if (std::isfinite(from) && std::isfinite(to) && from < to) SetDataRange(YAxis::X, {from, to});
}

YString YSpectrumAnalyzerEditor::FormatThrough(double value, const void* context) {
  // The context is the address of a slot in formats_, not the format itself, so the slot must live
  // as long as the formatter is installed.
  return (*static_cast<const YViewLabelFormat*>(context))(value);
}

void YSpectrumAnalyzerEditor::SetLabelFormat(int32_t slot, YViewLabelFormat format) {
  if (slot < 0 || slot > 2) return;
  formats_[static_cast<size_t>(slot)] = format;
  // A null format installs an empty formatter, so FormatThrough is not left to call a null slot.
  const YGraphValueFormatter formatter =
      format != nullptr ? YGraphValueFormatter{&FormatThrough, &formats_[static_cast<size_t>(slot)]}
                        : YGraphValueFormatter{};
  if (slot == kHorizontalAxis)
    SetXFormatter(formatter);
  else if (slot == kFirstValueAxis)
    SetYFormatter(formatter);
  else
    SetRightYFormatter(formatter);
}

void YSpectrumAnalyzerEditor::OnAnalyzerDeleted(YSpectrumAnalyzer& analyzer) noexcept {
  if (analyzer_ == &analyzer) analyzer_ = nullptr;
}

void YSpectrumAnalyzerEditor::PaintContent(YDrawer& drawer) {
  // Fired before the base class paints, so that graph data updated by the handler is drawn in this
  // same paint.
  if (analyzer_ != nullptr) ViewEvent.ExecuteImmediately(YSpectrumViewEventArgs{nullptr, this});
  YGraphEditor::PaintContent(drawer);
}
