#include "gui/editors/EnvelopeEditorGraph.h"

#include <cmath>

#include "core/threads/YEvent.h"
#include "core/threads/YLock.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/graph/YGraphEditor.h"

namespace {

constexpr int32_t kSmallCaption = 1;

// 100 x value to the nearest integer; a damaged range (not finite, beyond any sane percentage)
// is held to what an int32 scale can take.
int32_t EditorScalePercent(double value) noexcept {
  if (!std::isfinite(value)) return 0;
  const double percent = std::round(100.0 * value);
  return static_cast<int32_t>(std::fmax(std::fmin(percent, 1.0e8), -1.0e8));
}

}  // namespace

EnvelopeEditorGraph::EnvelopeEditorGraph(YControl* parent, const YString& name, YEnvelope* envelope,
                                         const YString& caption, int32_t graphSize, int32_t showPresetName)
    : YControl(parent, name) {
  try {
    SetControlType(kControlType);
    if (envelope != nullptr) {
      xScale_.BuildPercentScale(EditorScalePercent(envelope->MinX), EditorScalePercent(envelope->MaxX), kScaleMajor);
      yScale_.BuildPercentScale(EditorScalePercent(envelope->MinY), EditorScalePercent(envelope->MaxY), kScaleMajor);
    } else {
      xScale_.BuildPercentScale(0, 100, kScaleMajor);
      yScale_.BuildPercentScale(0, 100, kScaleMajor);
    }
    if (!caption.IsEmpty()) SetCaption(caption, kSmallCaption);

    editor_ = new YGraphEditor(this, YString("EnvelopeEditorGraph"));
    editor_->SetControlType(kEditorControlType);
    if (graphSize > 0) editor_->SetMinimumClientSize({graphSize, graphSize});
    if (envelope != nullptr) {
      editor_->SetScale(YGraphEditor::YAxis::X, &xScale_);
      editor_->SetScale(YGraphEditor::YAxis::Y, &yScale_);
    }
    SetClientControl(editor_);

    if (envelope != nullptr) graph_.SetEnvelope(envelope, false);
    SetEnabled(envelope != nullptr);
    Listen(graph_.GetEnvelope(), envelope != nullptr);
    editor_->AddGraphObject(graph_, YGraphRangeSource::Object);

    SetEnvelopePresetTarget(presets_, graph_, &ownerView_);
    presetBar_.Add(presets_, *this, showPresetName, false, true, true);
  } catch (...) {
    // The members and the children go with the base; the envelope must not call back meanwhile.
    StopListening();
    DisconnectAll();
    throw;
  }
}

EnvelopeEditorGraph::~EnvelopeEditorGraph() {
  StopListening();
  DisconnectAll();
}

bool EnvelopeEditorGraph::HearsSource(const YEventSource* source) const noexcept {
  for (int32_t i = 0; i < GetSourceCount(); ++i)
    if (GetSource(i) == source) return true;
  return false;
}

void EnvelopeEditorGraph::StopListening() noexcept {
  if (listened_ == nullptr) return;
  // An envelope destroyed first already took its events off this control's sources.
  if (HearsSource(&listened_->PointsChanged)) listened_->PointsChanged.RemoveReceiver(this);
  if (HearsSource(&listened_->PointEdited)) listened_->PointEdited.RemoveReceiver(this);
  listened_ = nullptr;
  forwarding_ = false;
}

void EnvelopeEditorGraph::Listen(YEnvelope* envelope, bool forward) {
  StopListening();
  if (envelope == nullptr) return;
  // Repeated attachments of one envelope must not stack repaints or forwards.
  envelope->PointEdited.AddUniqueCallback(this, &EnvelopeEditorGraph::OnPointEdited);
  envelope->PointsChanged.AddUniqueCallback(this, &EnvelopeEditorGraph::OnEnvelopeChanged);
  listened_ = envelope;
  forwarding_ = forward;
}

void EnvelopeEditorGraph::AttachEnvelope(YEnvelope* envelope) {
  // The envelope shown already (the graph's own one included, which SetEnvelope would delete).
  if (envelope != nullptr && envelope == graph_.GetEnvelope()) return;
  if (envelope == nullptr && graph_.OwnsEnvelope() && !forwarding_) return;
  StopListening();
  if (envelope != nullptr)
    graph_.SetEnvelope(envelope, false);
  else
    graph_.CreateOwnEnvelope();
  SetEnabled(envelope != nullptr);
  Listen(graph_.GetEnvelope(), envelope != nullptr);
  if (editor_ != nullptr) editor_->InvalidateSelf();
}

void EnvelopeEditorGraph::UseOwnEnvelope() {
  if (!graph_.OwnsEnvelope()) graph_.CreateOwnEnvelope();
  SetEnabled(true);
  Listen(graph_.GetEnvelope(), true);
}

void EnvelopeEditorGraph::OnEnvelopeChanged(const YEnvelopePointsChangedArgs& args) {
  if (editor_ != nullptr) editor_->InvalidateSelf();
  if (!forwarding_) return;
  YControlArgs record{nullptr, this, 0};
  // A posted change stays posted: the envelope's owner chose when its listeners hear it.
  if (args.queue != nullptr)
    Changed.PostPendingEvent(static_cast<YDeferredCallQueue*>(args.queue), record);
  else
    Changed.ExecuteImmediately(record);
}

void EnvelopeEditorGraph::OnPointEdited(const YEnvelopePointEditedArgs&) {
  if (editor_ != nullptr) editor_->InvalidateSelf();
}
