// The argument records of the controls' events, and the two ways a control tells its owners that its
// value changed: at once (ExecuteOnChange, what value controls do while the user drags or types) or
// at the next tick of the window manager (PostControlChangeEvent, what clicks and selections do).
//
//   knob->Changed.AddCallback(editor, &YEditor::OnGainChanged);
//   ExecuteOnChange(*knob);            // OnGainChanged({nullptr, knob, 0}) runs now
//   PostControlChangeEvent(*list);     // queued; the next YWindows tick runs it
//
// Every record starts with 8 bytes that belong to the event queue: null for an immediate call, the
// queue's address for a deferred one. GUI thread for ExecuteOnChange; posting may come from any
// thread (under the global lock).
#pragma once

#include <cstdint>

class YControl;

// A pointer event of control: one of its seven click events (the release of each button, the left
// press, the double click of each button), at (x, y), the pointer in the control's coordinates; detail
// names what the event is about when it is not the pointer (null for pointer events).
struct YControlClickArgs {
  void* queue;
  YControl* control;
  int32_t x;
  int32_t y;
  int32_t button;
  uint8_t modifiers;
  void* detail = nullptr;
};

// A notification about control (Changed, Restored, Closed, Destroyed, a timer's tick and the
// standard controls' own); value is 0 unless the event says otherwise.
struct YControlArgs {
  void* queue;
  YControl* control;
  int64_t value;
};

class YManualWriter;

// The manual-export event's record (a control's or a caption item's): the first 8 bytes belong to
// the event queue.
struct YManualExportArgs {
  void* queue;
  YControl* control;
  YManualWriter* writer;
};

// Runs control's Changed at once with (null, control, 0). A callback's YException is dropped, any
// other failure reported as "SYSTEM EXCEPTION! ExecuteOnChange"; the other callbacks still run.
// True when at least one callback returned normally.
bool ExecuteOnChange(YControl& control);

// Queues control's Changed with (queue, control, 0) on the deferred-call queue; false, and nothing
// queued, when no one listens. Throws std::bad_alloc, queuing nothing.
bool PostControlChangeEvent(YControl& control);
