#include "gui/graph/YEqualizerEditor.h"

#include <cmath>
#include <vector>

#include "core/system/YException.h"
#include "core/text/YFormat.h"
#include "core/text/YValueText.h"
#include "model/equalizer/YEqualizer.h"

namespace {

// The points' X is log10 of the frequency, their Y the gain in dB.
YString FormatBandFrequency(double value, const void*) { return FormatFrequency(std::pow(10.0, value)); }
YString FormatBandGain(double value, const void*) {
  YFormat text("{0;+.1} dB");
  text.AddDouble(std::fabs(value) < 0.05 ? 0.0 : value);
  return text.GetResult();
}

}  // namespace

YEqualizerEditor::YEqualizerEditor(YControl* parent, const YString& name)
    : YGraphEditor(parent, name),
      frequencyScale_(YValueList::BuildFrequencyScale(kLowestFrequency, kHighestFrequency)) {
  SetScale(YAxis::X, &frequencyScale_);
  SetScale(YAxis::Y, &gainScale_);
  SetXFormatter({&FormatBandFrequency, nullptr});
  SetYFormatter({&FormatBandGain, nullptr});
}

YEqualizerEditor::~YEqualizerEditor() {
  // The menu lets go of the graph's events before the graphs leave the editor.
  typeMenu_.reset();
  if (equalizer_ != nullptr && equalizer_->view == this) equalizer_->view = nullptr;
  equalizer_ = nullptr;
}

void YEqualizerEditor::ShowEqualizer(YEqualizer& equalizer) {
  if (equalizer_ != nullptr) return;
  // Added first, painted last: the points over the curves over the areas. A mono equalizer's second
  // channel would only darken the first one's fill.
  std::vector<YGraphObject*> graphs{&equalizer.editorGraph, &equalizer.shapeGraphs[0]};
  if (equalizer.channelCount >= 2) graphs.push_back(&equalizer.shapeGraphs[1]);
  graphs.push_back(&equalizer.areaGraph);
  // All or none: a graph another editor shows would leave the others half added.
  for (YGraphObject* graph : graphs)
    if (graph->GetOwner() != nullptr)
      throw YException(YString("YEqualizerEditor::ShowEqualizer"),
                       YString("The graph object is shown by a graph editor already."), kErrorInvalidArgument);
  auto menu = std::make_unique<YEqFilterTypeMenu>(equalizer, *this);
  const YEqualizerBandList& bands = equalizer.bands;
  gainScale_.BuildLinearScale(bands.MinimumY, bands.MaximumY, 6, YString("dB"));
  // The points' ranges become the editor's: log10 Hz across, dB up.
  AddGraphObject(equalizer.editorGraph, YGraphRangeSource::Object);
  for (size_t i = 1; i < graphs.size(); ++i) AddGraphObject(*graphs[i], YGraphRangeSource::Editor);
  typeMenu_ = std::move(menu);
  equalizer_ = &equalizer;
  equalizer.view = this;
}
