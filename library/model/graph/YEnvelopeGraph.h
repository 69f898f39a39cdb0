// Graph objects of envelopes: YEnvelopeGraph shows an envelope it does not own (a module's custom
// transfer shape), with whether the user may edit it, the text its points read as and the view
// range its owner stores; YEnvelopeShapeEditorGraph is the shape editor's object of a module graph,
// with its change event and the sub-objects it owns. The data halves the editor's painting and
// editing grow on.
//
//   YEnvelope shape;
//   YEnvelopeGraph graph(&shape);
//   graph.SetPointText(&FormatMyPoint);          // the readout of a point: "In : -12.0 dB ..."
//   graph.SetEditable(true);
//   StoreGraphRange(graph.ViewRange(), context, "Zoom");
//   YEnvelopeShapeEditorGraph editor(0xffffff, 0.5f);
//
// Threads: as YGraphObject; the envelope's owner keeps it alive for as long as the graph points at it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/threads/YEvent.h"
#include "model/envelope/YEnvelope.h"
#include "model/graph/YGraphObject.h"
#include "model/graph/YGraphRange.h"

// The text a graph shows for one of its envelope's points.
using YEnvelopePointText = YString (*)(const YEnvelopePoint& point);


class YEnvelopeGraph : public YGraphObject {
 public:
  explicit YEnvelopeGraph(YEnvelope* envelope = nullptr) noexcept : envelope_(envelope) {}

  YEnvelope* GetEnvelope() const noexcept { return envelope_; }
  void SetEnvelope(YEnvelope* envelope) noexcept { envelope_ = envelope; }
  // The editor's state of the graph (which point is taken, whether an edit is under way).
  uint8_t GetState() const noexcept { return state_; }
  void SetState(uint8_t state) noexcept { state_ = state; }

  // Points and handles are shown, and the editor's input reaches the graph, only while editable
  // (flag bit 0).
  [[nodiscard]] bool IsEditable() const noexcept { return (GetFlags() & kEditable) != 0; }
  void SetEditable(bool editable) noexcept {
    SetFlags(static_cast<uint8_t>(editable ? GetFlags() | kEditable : GetFlags() & ~kEditable));
  }
  // Null: the editor writes the point's coordinates itself.
  [[nodiscard]] YEnvelopePointText GetPointText() const noexcept { return pointText_; }
  void SetPointText(YEnvelopePointText text) noexcept { pointText_ = text; }
  // The point's text, empty without a callback.
  [[nodiscard]] YString FormatPoint(const YEnvelopePoint& point) const {
    return pointText_ != nullptr ? pointText_(point) : YString();
  }
  // The view range the editor binds to; its owner stores it (StoreGraphRange).
  YGraphRange& ViewRange() noexcept { return viewRange_; }
  const YGraphRange& ViewRange() const noexcept { return viewRange_; }

 private:
  YEnvelope* envelope_;
  YEnvelopePointText pointText_ = nullptr;
  YGraphRange viewRange_;
  uint8_t state_ = 0;
};

class YEnvelopeShapeEditorGraph : public YGraphObject {
 public:
  static constexpr int32_t kSubObjectCount = 2;

  // Drawn in colour (0xRRGGBB, made opaque) at the opacity.
  YEnvelopeShapeEditorGraph(uint32_t colour, float opacity) noexcept {
    SetColor(colour | 0xff000000u);
    SetAlphaFactor(opacity);
  }

  // Fired when the edited shape changes.
  YEvent<YEnvelopePointsChangedArgs>& ChangeEvent() noexcept { return changeEvent_; }
  // The owned sub-objects (handles, markers); none until the editor adds them.
  YGraphObject* GetSubObject(int32_t index) const noexcept {
    return index >= 0 && index < kSubObjectCount ? subObjects_[static_cast<size_t>(index)].get() : nullptr;
  }
  void SetSubObject(int32_t index, std::unique_ptr<YGraphObject> object) noexcept {
    if (index >= 0 && index < kSubObjectCount) subObjects_[static_cast<size_t>(index)] = std::move(object);
  }
  // The vector state of the editor's drawing, 1 for a new object.
  int32_t GetVectorState() const noexcept { return vectorState_; }
  void SetVectorState(int32_t state) noexcept { vectorState_ = state; }

 private:
  YEvent<YEnvelopePointsChangedArgs> changeEvent_;
  std::array<std::unique_ptr<YGraphObject>, kSubObjectCount> subObjects_;
  int32_t vectorState_ = 1;
};
