// Graph objects of envelopes: YEnvelopeGraph shows an envelope it does not own (a module's custom
// transfer shape); YEnvelopeShapeEditorGraph is the shape editor's object of a module graph, with
// its change event and the sub-objects it owns. The data halves the editor's painting and editing
// grow on.
//
//   YEnvelope shape;
//   YEnvelopeGraph graph(&shape);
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


class YEnvelopeGraph : public YGraphObject {
 public:
  explicit YEnvelopeGraph(YEnvelope* envelope = nullptr) noexcept : envelope_(envelope) {}

  YEnvelope* GetEnvelope() const noexcept { return envelope_; }
  void SetEnvelope(YEnvelope* envelope) noexcept { envelope_ = envelope; }
  // The editor's state of the graph (which point is taken, whether an edit is under way).
  uint8_t GetState() const noexcept { return state_; }
  void SetState(uint8_t state) noexcept { state_ = state; }

 private:
  YEnvelope* envelope_;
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
