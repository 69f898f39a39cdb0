// EnvelopeEditorGraph: a control that shows one envelope in an embedded graph editor (child
// "EnvelopeEditorGraph") with percent axes and the preset bar's buttons on its caption bar (presets,
// random, arrows; no clipboard). Panels that edit an envelope of their owner (the signal generator's
// transformations) hold one per envelope; the GUI description's "grapheditor" makes one with an
// envelope of its own.
//
//   auto* shape = new EnvelopeEditorGraph(panel, YString("Transfer"), &generator.transfer,
//                                         YString("Transfer"), 220, 0);
//   shape->Changed.AddCallback(owner, &YOwner::OnShapeChanged);   // every edit of the envelope
//   shape->AttachEnvelope(&generator.other);                      // now shows and reports that one
//
// The axes run from round(100 x Min) % to round(100 x Max) % of the envelope's range at
// construction (0 % to 100 % without one). Without an envelope the control shows an empty one of
// its own and is disabled. Every change event (PointsChanged) of the envelope shown is also a
// change of this control (Changed, at once or posted as the envelope's was) and repaints the
// editor, as its PointEdited event does; both go with the envelope when AttachEnvelope swaps it.
// The envelopes shown are not owned and must outlive the control or be swapped out first.
// GUI thread only.
#pragma once

#include <cstdint>

#include "gui/controls/base/YControl.h"
#include "gui/describe/YValueList.h"
#include "gui/graph/YEnvelopeGraph.h"
#include "gui/presets/YPresetButtons.h"
#include "model/envelope/YEnvelope.h"
#include "model/presets/YPresetControlView.h"
#include "model/presets/YPresetManager.h"

class YGraphEditor;

class EnvelopeEditorGraph : public YControl {
 public:
  static constexpr int32_t kControlType = 5;        // "display"
  static constexpr int32_t kEditorControlType = 1;  // "nobackground"
  static constexpr int32_t kScaleMajor = 20;

  // envelope may be null (disabled, an empty envelope of the graph's own); caption, when not
  // empty, becomes a small caption; graphSize above 0 is the editor's minimum client width and
  // height; showPresetName as YPresetButtons::Add takes it. A failure part-way destroys what was
  // built and passes the exception on.
  EnvelopeEditorGraph(YControl* parent, const YString& name, YEnvelope* envelope, const YString& caption,
                      int32_t graphSize, int32_t showPresetName);
  ~EnvelopeEditorGraph() override;

  // Shows envelope (null: an empty one of the graph's own, the control disabled), moving the
  // change forwarding and the editor's repaint over to it. Nothing when it is the envelope shown.
  void AttachEnvelope(YEnvelope* envelope);
  // Shows the graph's own envelope as a real one: enabled, its changes forwarded (the GUI
  // description's element, which has no envelope to hand over).
  void UseOwnEnvelope();

  [[nodiscard]] YEnvelope* GetEnvelope() const noexcept { return graph_.GetEnvelope(); }
  [[nodiscard]] YEnvelopeGraph& GetEnvelopeGraph() noexcept { return graph_; }
  [[nodiscard]] YGraphEditor* GetGraphEditor() const noexcept { return editor_; }
  [[nodiscard]] YPresetManager& GetPresetManager() noexcept { return presets_; }
  [[nodiscard]] const YPresetButtons& GetPresetBar() const noexcept { return presetBar_; }
  [[nodiscard]] const YValueList& GetXScale() const noexcept { return xScale_; }
  [[nodiscard]] const YValueList& GetYScale() const noexcept { return yScale_; }

 private:
  // The preset store's view of the control: laid out again and repainted after a preset.
  class OwnerView final : public YPresetControlView {
   public:
    explicit OwnerView(YControl& control) noexcept : control_(control) {}
    void SetPresetCaption(const YString&, int32_t, bool) override {}
    void SetPresetEnabled(bool) override {}
    bool HasControl() const override { return true; }
    void Invalidate() override { control_.Invalidate(); }

   private:
    YControl& control_;
  };

  void Listen(YEnvelope* envelope, bool forward);
  void StopListening() noexcept;
  bool HearsSource(const YEventSource* source) const noexcept;
  void OnEnvelopeChanged(const YEnvelopePointsChangedArgs& args);
  void OnPointEdited(const YEnvelopePointEditedArgs& args);

  YEnvelopeGraph graph_;
  YGraphEditor* editor_ = nullptr;
  YPresetManager presets_;
  YPresetButtons presetBar_;
  OwnerView ownerView_{*this};
  YValueList xScale_;
  YValueList yScale_;
  // The envelope whose events this control hears, and whether its changes are this control's.
  YEnvelope* listened_ = nullptr;
  bool forwarding_ = false;
};
