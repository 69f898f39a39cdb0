// A graph object that shows an envelope it does not own (a module's custom transfer shape): the
// data half the editor's envelope painting and editing grow on.
//
//   YEnvelope shape;
//   YEnvelopeGraph graph(&shape);
//
// Threads: as YGraphObject; the envelope's owner keeps it alive for as long as the graph points at it.
#pragma once

#include <cstdint>

#include "model/graph/YGraphObject.h"

class YEnvelope;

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
