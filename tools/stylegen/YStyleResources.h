// YStyleResources: the pictures of the default style definition, by resource id at their stored
// sizes: the five message bitmaps, the three "controlcheckbox" icons (masks) and the look images in
// neutral greys with alpha, which the style's colourisation tints from its main colours. A dial is
// two pictures: its ring, which the definition shows faint as the track and revealed up to the
// value as the arc, and its cap with the pointer, which the knob look turns by the value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/image/YBitmap.h"

class YStyleResources {
 public:
  struct Picture {
    std::string id;
    YBitmap image;
    bool mask = false;  // stored as the alpha plane only
  };

  YStyleResources();

  const std::vector<Picture>& GetPictures() const noexcept { return pictures_; }

 private:
  std::vector<Picture> pictures_;
};
