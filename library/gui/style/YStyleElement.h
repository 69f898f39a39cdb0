// YStyleElement: what a style keeps for painting one kind of control: how the control's background
// brightness is decided and the element's two colours. YStyleImage is one image of a style with the
// images made from it (its array), owned by the record that holds it; ClearStyleImageArray drops
// them. The style's description reader fills both.
//
//   YStyleElement element;
//   element.brightBackgroundMode = YStyleElement::kBrightFromColor;
//   element.colors[0] = 0xFFC82828;
//   UpdateBrightBackgroundFlag(element, control);   // control's BrightBackground flag set
//
// GUI thread only, like every style.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/system/YColorConversion.h"

class YBitmap;
class YControl;

class YStyleImage {
 public:
  YStyleImage() noexcept = default;
  explicit YStyleImage(const void* owner) noexcept : owner_(owner) {}
  YStyleImage(const YStyleImage&) = delete;
  YStyleImage& operator=(const YStyleImage&) = delete;
  ~YStyleImage();

  // The record the image belongs to (null: none yet).
  const void* GetOwner() const noexcept { return owner_; }
  void SetOwner(const void* owner) noexcept { owner_ = owner; }
  // The images made from this one (size variants, states); owned.
  std::vector<std::unique_ptr<YBitmap>>& GetImages() noexcept { return images_; }
  const std::vector<std::unique_ptr<YBitmap>>& GetImages() const noexcept { return images_; }
  bool IsEmpty() const noexcept { return images_.empty(); }

 private:
  const void* owner_ = nullptr;
  std::vector<std::unique_ptr<YBitmap>> images_;
};

// Deletes the images of image's array; the image itself stays, empty.
void ClearStyleImageArray(YStyleImage& image) noexcept;

class YStyleElement {
 public:
  // How a control painted with the element counts as having a bright background.
  static constexpr uint8_t kBrightNever = 0;
  static constexpr uint8_t kBrightAlways = 1;
  static constexpr uint8_t kBrightFromParent = 2;
  static constexpr uint8_t kBrightFromColor = 3;  // the first colour against the style's threshold

  virtual ~YStyleElement() = default;

  // The element's colour index (0 or 1) as painted on control. The base gives the element's own;
  // the textured style tints it by the control's colour.
  virtual YColor GetColorForControl(int32_t index, const YControl& control) const;

  uint8_t brightBackgroundMode = kBrightNever;
  YColor colors[2] = {};
};

// Sets or clears control's BrightBackground flag by the element's mode: 0 clears, 1 sets, 2 copies
// the parent's (cleared without a parent), 3 compares the brightness of the first colour with the
// threshold metric of the style of control's window; any other mode leaves it. 1 in mode 2, else 0.
int32_t UpdateBrightBackgroundFlag(const YStyleElement& element, YControl& control);
