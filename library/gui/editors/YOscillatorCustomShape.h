// YOscillatorCustomShape: the window in which the user draws a signal generator's custom shape, the
// envelope the generator blends into its main shape by "EnvelopeDepth". It is the envelope shape
// editor on the generator's CustomShape, its X axis read as one bar of four beats: the beat scale
// along it and positions shown as 1.00 to 5.00, while the envelope keeps its own 0..1. Its presets
// are custom shapes of their own ("YOscillatorCustomShape"), apart from the plain envelope editors'.
//
//   auto window = std::make_unique<YOscillatorCustomShape>(*editor, generator);
//   window->Changed.AddCallback(editor, &YOscillatorEditor::OnSubWindowChange);
//   window->Show();
//
// The generator must outlive the window. GUI thread only.
#pragma once

#include "gui/describe/YValueList.h"
#include "gui/editors/YEnvelopeShapeEditor.h"

class YSignalGenerator;

class YOscillatorCustomShape : public YEnvelopeShapeEditor {
 public:
  static constexpr double kFirstBeat = 1.0;
  static constexpr double kBarEnd = 5.0;

  YOscillatorCustomShape(YControl& editor, YSignalGenerator& generator);
  ~YOscillatorCustomShape() override;

  [[nodiscard]] YSignalGenerator& GetGenerator() const noexcept { return generator_; }
  [[nodiscard]] const YValueList& GetBeatScale() const noexcept { return beatScale_; }

 private:
  YSignalGenerator& generator_;
  YValueList beatScale_;
};
