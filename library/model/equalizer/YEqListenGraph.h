// YEqListenGraph: the editor's listen point of an equalizer, its model half. Pressing the mouse in
// the graph (with auto-listen on, or with the modifier held) makes the equalizer pass only a
// band-pass band at the pointer's frequency, as wide as the pointer is high, while the button is
// held; the readout then shows that frequency and its note.
//
//   YEqListenGraph listen(eq);
//   if (listen.HandleInput(surface, event)) return 1;   // the editor repaints, the readout follows
//   editor.SetListenOption(listen.ListenOption());
//
// Threads: the GUI thread. The listen fields are shared with the audio thread's update through
// relaxed stores; a change asks for an update, and the release runs one at once so the normal
// response returns without waiting for the next block.
#pragma once

#include <cstdint>

#include "core/system/YInputEvent.h"
#include "core/text/YString.h"
#include "model/graph/YGraphSurface.h"

class YEqualizer;

class YEqListenGraph {
 public:
  enum Kind : uint8_t { kPress, kMove, kRelease };
  struct Event {
    Kind kind;
    int32_t x;  // relative to the editor
    int32_t y;
    bool modifier;  // the listen modifier key is held
  };

  explicit YEqListenGraph(YEqualizer& equalizer) noexcept : equalizer_(equalizer) {}

  // Whether the event was used (the editor then repaints). A press inside the plot starts
  // listening when auto-listen is on or the modifier is held; a move while listening follows the
  // pointer: the frequency runs 20 Hz to 20 kHz (logarithmic) over the visible width, listenQ 0 at
  // the bottom to 1 at the top, and an update is asked for; a release ends listening and runs the
  // equalizer's update once.
  bool Mouse(const YGraphView& view, const Event& event);
  // The editor's hook: a left press, a move or a left release (window coordinates; Shift is the
  // listen modifier) through Mouse with the editor's view. A used event repaints the editor, and
  // while listening the readout shows Readout.
  bool HandleInput(YGraphSurface& surface, const YInputEvent& event);
  // The editor's listen option: shown exactly while auto-listen is off.
  bool ListenOption() const noexcept;
  // The editor graph's rectangle selection follows the listen option (a press on empty space
  // listens while auto-listen is on); HandleInput applies it first.
  void ApplyListenOption() noexcept;
  // While listening: the frequency text, a line break and the note text; empty otherwise.
  YString Readout() const;

 private:
  void Follow(const YGraphView& view, int32_t x, int32_t y) noexcept;

  YEqualizer& equalizer_;
};
