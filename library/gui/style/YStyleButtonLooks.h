// The small looks of the textured style: buttons ("button", "captionbutton": the face and how far
// the content moves while pressed), check boxes and radio buttons ("checkbox", "radiobutton": the
// box, its three marks and the gap before the content) and bars ("tabset", "menubar": the
// background, an item and the selected item); and YStyleItemLooks, everything the textured style's
// scroll-bar hooks and item painters (YStyleItemPainters.cpp) read: these looks, the scroll bars,
// the control check box icons, the list's and the menu's row sets, the tree's line switches and
// the splitter's bands.
//
//   YStyleCheckBox box;
//   ResetStyleFourSetLook(box);
//   LoadStyleCheckBox(box, element, style);   // <checkbox contentspace="4"><image>...<on>...
//
// GUI thread only, like every style.
#pragma once

#include <cstdint>

#include "core/image/YAlphaMask.h"
#include "gui/style/YStyleScrollBar.h"
#include "gui/style/YStyleStateSet.h"

class YStyle;
class YXMLItem;

struct YStyleButton {
  YStyleStateSet image;
  int32_t contentMoveX = 0;
  int32_t contentMoveY = 0;
};

struct YStyleCheckBox {
  YStyleStateSet image;
  YStyleStateSet on;
  YStyleStateSet off;
  YStyleStateSet grayed;
  int32_t contentSpace = 2;
};

struct YStyleBar {
  YStyleStateSet image;
  YStyleStateSet item;
  YStyleStateSet selectedItem;
};

struct YStyleItemLooks {
  YStyleScrollBar hScrollBar;
  YStyleScrollBar vScrollBar;
  YStyleButton button;
  YStyleButton captionButton;
  YStyleCheckBox checkBox;
  YStyleCheckBox radioButton;
  YStyleBar tabSet;
  YStyleBar menuBar;
  // The marks of a list row's check box (state 1 or 3, 0, 2) and the opacity they are drawn at.
  YAlphaMask iconOn;
  YAlphaMask iconOff;
  YAlphaMask iconGrayed;
  uint8_t iconAlpha = 255;
  YStyleStateSet listSelector;
  YStyleStateSet listSelectedItem;
  YStyleStateSet menuSelector;
  YStyleStateSet menuSelectedItem;
  uint8_t invertLineColor = 0;    // tree lines black or white, whichever stands out from colour 1
  int32_t parentCrossOffset = 0;  // how far the expander's cross keeps from its rectangle
  YStyleStateSet splitterVImage;  // between columns (direction 2)
  YStyleStateSet splitterHImage;
};

// Reads "image" (added empty when missing; only oversampled pictures brought to the style's size),
// "contentmovex" and "contentmovey" (0, as written). Throws the state set's failures.
void LoadStyleButton(YStyleButton& look, YXMLItem& element, YStyle& style);

// The box's four sets emptied (ResetStyleFourSetLook of the scroll bar).
void ResetStyleFourSetLook(YStyleCheckBox& look) noexcept;
// Reads "image" as the button's, "on", "off" and "grayed" (each added when missing) with every
// picture brought to the style's size, and "contentspace" (2, as written). Throws the state sets'
// failures; the sets read before keep what they read.
void LoadStyleCheckBox(YStyleCheckBox& look, YXMLItem& element, YStyle& style);

// The three sets emptied as ResetStyleFourSetLook empties four.
void ResetStyleBar(YStyleBar& look) noexcept;
// Reads "image", "item" and "selecteditem" (each added when missing) as the button's image.
void LoadStyleBar(YStyleBar& look, YXMLItem& element, YStyle& style);
