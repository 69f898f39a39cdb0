// The window messages of input, focus and closing that the window system queues for a window, and
// the virtual-key numbers they carry. Both keep the numbers of the system the framework was written
// for, so the window procedure reads the same values whichever back end produced them.
//
// Pointer messages: lParam holds the client point (x in the low 16 bits, y in the next 16, each
// signed), wParam the buttons and keys held (kKeyState* bits). The wheel's wParam carries the signed
// delta (a multiple of kWheelDelta) in bits 16 to 31 and its lParam the screen point. Focus messages
// name the other window in wParam (0 for none).
#pragma once

#include <cstdint>

#include "core/image/YRect.h"

inline constexpr uint32_t kMessageCreate = 0x0001;
inline constexpr uint32_t kMessageDestroy = 0x0002;
inline constexpr uint32_t kMessageMove = 0x0003;  // lParam: the client origin's screen point, packed
inline constexpr uint32_t kMessageSize = 0x0005;  // wParam 0 restored, 2 maximised; lParam: width, height
inline constexpr uint32_t kMessageSetFocus = 0x0007;
inline constexpr uint32_t kMessageKillFocus = 0x0008;
inline constexpr uint32_t kMessageClose = 0x0010;
inline constexpr uint32_t kMessageEraseBackground = 0x0014;
inline constexpr uint32_t kMessageShowWindow = 0x0018;
inline constexpr uint32_t kMessageSetCursor = 0x0020;
inline constexpr uint32_t kMessageHelp = 0x0053;
inline constexpr uint32_t kMessageHitTest = 0x0084;
inline constexpr uint32_t kMessageKeyDown = 0x0100;
inline constexpr uint32_t kMessageKeyUp = 0x0101;
inline constexpr uint32_t kMessageChar = 0x0102;
inline constexpr uint32_t kMessageSysKeyDown = 0x0104;  // with Alt held, or F10
inline constexpr uint32_t kMessageSysKeyUp = 0x0105;
inline constexpr uint32_t kMessageMouseMove = 0x0200;
inline constexpr uint32_t kMessageLeftDown = 0x0201;
inline constexpr uint32_t kMessageLeftUp = 0x0202;
inline constexpr uint32_t kMessageLeftDoubleClick = 0x0203;
inline constexpr uint32_t kMessageRightDown = 0x0204;
inline constexpr uint32_t kMessageRightUp = 0x0205;
inline constexpr uint32_t kMessageRightDoubleClick = 0x0206;
inline constexpr uint32_t kMessageMiddleDown = 0x0207;
inline constexpr uint32_t kMessageMiddleUp = 0x0208;
inline constexpr uint32_t kMessageMiddleDoubleClick = 0x0209;
inline constexpr uint32_t kMessageMouseWheel = 0x020A;
inline constexpr uint32_t kMessageSizing = 0x0214;  // lParam: the proposed YRect*, answered in place
inline constexpr uint32_t kMessageCaptureChanged = 0x0215;  // to the window losing the capture
inline constexpr uint32_t kMessageDropFiles = 0x0233;       // wParam: YWindowSystemModel::TakeDroppedFiles
inline constexpr uint32_t kMessagePointerUpdate = 0x0245;   // touch; wParam low 16 bits: the pointer id
inline constexpr uint32_t kMessagePointerDown = 0x0246;
inline constexpr uint32_t kMessagePointerUp = 0x0247;
// The pointer messages' wParam high 16 bits: flags; a touch that is not in contact only hovers.
inline constexpr uint32_t kPointerFlagInContact = 0x0004;
inline constexpr uint32_t kMessageMouseLeave = 0x02A3;
inline constexpr uint32_t kMessageDpiChanged = 0x02E0;

inline constexpr int32_t kWheelDelta = 120;  // one notch
// A second press within this time and distance (both inclusive) is a double click.
inline constexpr uint32_t kDoubleClickTime = 500;
inline constexpr int32_t kDoubleClickDistance = 2;

inline constexpr uint64_t kKeyStateLeft = 0x01;
inline constexpr uint64_t kKeyStateRight = 0x02;
inline constexpr uint64_t kKeyStateShift = 0x04;
inline constexpr uint64_t kKeyStateControl = 0x08;
inline constexpr uint64_t kKeyStateMiddle = 0x10;

enum YVirtualKey : int32_t {
  kVkLeftButton = 0x01,
  kVkRightButton = 0x02,
  kVkMiddleButton = 0x04,
  kVkBack = 0x08,
  kVkTab = 0x09,
  kVkReturn = 0x0D,
  kVkShift = 0x10,
  kVkControl = 0x11,
  kVkMenu = 0x12,  // Alt
  kVkEscape = 0x1B,
  kVkSpace = 0x20,
  kVkPrior = 0x21,
  kVkNext = 0x22,
  kVkEnd = 0x23,
  kVkHome = 0x24,
  kVkLeft = 0x25,
  kVkUp = 0x26,
  kVkRight = 0x27,
  kVkDown = 0x28,
  kVkDelete = 0x2E,
  kVk0 = 0x30,  // to 0x39
  kVkA = 0x41,  // to 0x5A
  kVkF1 = 0x70,  // to F24 0x87
  kVkF10 = 0x79,
  kVkLeftShift = 0xA0,
  kVkRightShift = 0xA1,
  kVkLeftControl = 0xA2,
  kVkRightControl = 0xA3,
  kVkLeftMenu = 0xA4,
  kVkRightMenu = 0xA5,
};

// The packed client point of a pointer message.
constexpr int64_t PackMessagePoint(YPoint point) noexcept {
  return static_cast<int64_t>((static_cast<uint32_t>(static_cast<uint16_t>(point.y)) << 16) |
                              static_cast<uint16_t>(point.x));
}
constexpr YPoint UnpackMessagePoint(int64_t lParam) noexcept {
  return {static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>((lParam >> 16) & 0xFFFF)};
}
