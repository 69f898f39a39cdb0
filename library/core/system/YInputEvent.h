// YInputEvent: one mouse or key event as the window system hands it to controls, and as a
// parameter's control passes it on to the plug-in's touch handling. It lives below the model because
// a parameter's gesture event carries it to the host table's rows. A handler that consumes the event
// sets its kind to kConsumed, so nothing after it acts on the event again.
//
//   if (event.kind == YInputEvent::kRightPress) { ShowMenu(); event.kind = YInputEvent::kConsumed; }
#pragma once

#include <cstdint>

class YControl;

struct YInputEvent {
  enum Kind : int32_t {
    kConsumed = -1,
    kLeftPress = 0,
    kRightPress = 1,
    kMiddlePress = 2,
    kLeftRelease = 3,
    kRightRelease = 4,
    kMiddleRelease = 5,
    kLeftDoubleClick = 6,
    kRightDoubleClick = 7,
    kMiddleDoubleClick = 8,
    kMove = 9,
    kWheel = 10,
    kEnter = 11,  // the pointer came over the control
    kLeave = 12,  // the pointer left the control
    kKeyDown = 13,
    kKeyUp = 14,
    kCharacter = 15,
    kFocusGained = 16,
    kFocusLost = 17,  // also: another control took over the input
    kActivation = 18,  // the window gained (active) or lost the keyboard focus
    kHidden = 19,
    kActivated = 21,  // brought forward by the control base
  };

  int32_t kind = kMove;
  int32_t x = 0;  // window coordinates of the editor
  int32_t y = 0;
  uint8_t modifiers = 0;  // YKeyModifier bits (core/system/YPrompts.h): keys and buttons held
  // The control the event happened on (the parameter menu opens beside it); not owned, may be null.
  YControl* control = nullptr;
  int32_t keyCode = 0;        // virtual key of a key event
  char16_t character = 0;     // the UTF-16 unit of a character event
  int32_t wheelDelta = 0;     // signed, 120 a notch
  // The pointer number: 0 for the mouse, the touch slot + 1 for a touch contact (1 to 15 for the
  // contacts a window tracks; a handler that keeps per-pointer state must check the range).
  int32_t contact = 0;
  bool active = false;        // activation: the window gained the focus
  YControl* otherWindow = nullptr;  // activation: the window of ours that takes the focus, or null
};
