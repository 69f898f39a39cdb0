// YStyleFrame: what a style's frame record says about the caption part of a frame: the font of
// the title and where the caption strip lies inside the frame. The style keeps one per style frame
// type and frame kind (YStyle::GetFrameRecord).
#pragma once

#include <algorithm>
#include <cstdint>

struct YStyleFrame {
  int32_t captionFont = 0;  // style font number of the title; used clamped to 0 ... 7
  int32_t captionHeight = 0;
  int32_t captionTop = 0;
  int32_t captionBottom = 0;
  int32_t captionLeft = 0;
  int32_t captionRight = 0;

  int32_t GetCaptionFont() const noexcept { return std::clamp(captionFont, 0, 7); }
};
