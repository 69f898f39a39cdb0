/*
 * Turns the envelope shape editor into the custom shape window: it points the inherited presets at
 * a kind of their own, then lends the base's graph editor a beat scale and a beat range for X. The
 * graph belongs to the base class while the scale is a member here, so the graph must let go of it
 * first. The constructor's failure path and the destructor both see to that.
 */
#include "gui/editors/YOscillatorCustomShape.h"

#include "gui/graph/YGraphEditor.h"
#include "model/generator/YSignalGenerator.h"

namespace {

constexpr char kCustomShapeHelp[] =
    "<name>Signal generator custom shape editor</name> controls the custom shape. You can edit virtually any "
    "shape that you can imagine and then blend it with the standard shapes, the step sequencer etc.";

}  // namespace

YOscillatorCustomShape::YOscillatorCustomShape(YControl& editor, YSignalGenerator& generator)
    : YEnvelopeShapeEditor(&editor, YString("SignalGenerator_EnvelopeEditor"), YString("Edit the signal shape"),
                           generator.CustomShape),
      generator_(generator),
      beatScale_(YValueList::BuildBeatScale()) {
  try {
    SetHelp(YString(kCustomShapeHelp));
    // Custom shapes keep presets of their own, apart from the envelopes'.
    YPresetManager& presets = GetPresetManager();
    const YString path = presets.ExplicitFilePath;
    presets.SetTarget(presets.Owner, YString("YOscillatorCustomShape"), presets.OwnerControl, path);
    if (YGraphEditor* graph = GetGraphEditor()) {
      graph->SetScale(YGraphEditor::YAxis::X, &beatScale_);
      graph->SetXFormatter({&FormatTwoDecimals, nullptr});
      // An envelope position p reads as 1 + 4p, so 0.25 shows as 2.00.
      graph->SetDataRange(YGraphEditor::YAxis::X, {kFirstBeat, kBarEnd});
    }
  } catch (...) {
    // The graph editor must not read the scale once it is gone.
    if (YGraphEditor* graph = GetGraphEditor()) graph->SetScale(YGraphEditor::YAxis::X, nullptr);
    throw;
  }
}

YOscillatorCustomShape::~YOscillatorCustomShape() {
  if (YGraphEditor* graph = GetGraphEditor()) graph->SetScale(YGraphEditor::YAxis::X, nullptr);
}
