// YStyleStateImages: the images of one control kind in its seven paint states with their alphas,
// borders and content offsets, as the style's description reader fills them ("normal", "focused",
// "hl", "focusedhl", "clicked", "clickedhl", "disabled"; "normalalpha" ... "Disabledalpha";
// "borderx", "bordery", "contentoffsetx", "contentoffsety", "deflayoutborderx",
// "deflayoutbordery"; switches such as "invertclicked").
//
//   YStyleStateImages images;                      // no entries, every number 0
//   images.alphas[YStyleStateImages::kClicked] = 200;
//
// GUI thread only, like every style.
#pragma once

#include <cstdint>

#include "gui/style/YStyleImageEntry.h"

class YStyleStateImages {
 public:
  enum State : int32_t { kNormal, kFocused, kHighlighted, kFocusedHighlighted, kClicked, kClickedHighlighted, kDisabled };
  static constexpr int32_t kStateCount = 7;
  static constexpr int32_t kFlagCount = 4;
  static constexpr uint8_t kInvertClicked = 0;  // index into flags

  // Every state's entries empty. The arrays own their entries, so a failure part-way leaves nothing
  // behind.
  YStyleStateImages() noexcept = default;
  YStyleStateImages(const YStyleStateImages&) = delete;
  YStyleStateImages& operator=(const YStyleStateImages&) = delete;

  YStyleImageArray images[kStateCount];
  uint8_t alphas[kStateCount] = {};
  int32_t borderX = 0;
  int32_t borderY = 0;
  int32_t contentOffsetX = 0;
  int32_t contentOffsetY = 0;
  int32_t defaultLayoutBorderX = 0;
  int32_t defaultLayoutBorderY = 0;
  uint8_t flags[kFlagCount] = {};
};
