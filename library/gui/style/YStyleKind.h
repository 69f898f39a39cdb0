// YStyleKind: the 25 style kinds a control carries (YControl::GetControlType) and that decide which
// look of the style paints its background and frame, and YStyleKindRecord, what a style keeps per
// kind: the borders, the content shift, whether a click inverts it and the look set that stands for
// it when its inversion is decided.
//
//   const int32_t kind = StyleKindFromName(YString("Display"));   // 5; unknown or empty names 2
//   const char* name = StyleKindName(kind);                         // "display"
//
// Constructors set kinds by number: a framed control 8 and an unframed one 1, a panel 3 with a
// frame and 0 without, a static text 7.
#pragma once

#include <cstdint>

#include "core/text/YString.h"

class YStyleStateSet;

enum YStyleKind : int32_t {
  kStyleKindEmpty = 0,
  kStyleKindNoBackground = 1,
  kStyleKindWindow = 2,
  kStyleKindPanel = 3,
  kStyleKindControl = 4,
  kStyleKindDisplay = 5,
  kStyleKindEditor = 6,
  kStyleKindStatic = 7,
  kStyleKindButton = 8,
  kStyleKindCaptionButton = 9,
  kStyleKindCheckBox = 10,
  kStyleKindTracker = 11,
  kStyleKindVTracker = 12,
  kStyleKindRotator = 13,
  kStyleKindKnob = 14,
  kStyleKindHScrollBar = 15,
  kStyleKindVScrollBar = 16,
  kStyleKindEdit = 17,
  kStyleKindSwitcher = 18,
  kStyleKindValue = 19,
  kStyleKindSelector = 20,
  kStyleKindProgressBar = 21,
  kStyleKindTabSet = 22,
  kStyleKindMenu = 23,
  kStyleKindMenuBar = 24,
};

inline constexpr int32_t kStyleKindTotal = 25;

// The kind's name ("empty" ... "menubar"); null outside 0 to 24.
const char* StyleKindName(int32_t kind) noexcept;
// The kind of a name, compared without regard to ASCII case; 2 "window" for an empty or unknown one.
int32_t StyleKindFromName(const YString& name);

struct YStyleKindRecord {
  int32_t borderX = 0;
  int32_t borderY = 0;
  int32_t contentOffsetX = 0;
  int32_t contentOffsetY = 0;
  uint8_t invertClicked = 0;
  // The set that decides the kind's inversion; not owned, null for a kind without a look.
  const YStyleStateSet* lookSet = nullptr;
};
