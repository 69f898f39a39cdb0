// YCaption: what a control, menu item or list row shows as its label: a text and how it is aligned.
// Controls share captions through YCaptionRef rather than holding them directly.
//
//   YCaption caption;
//   caption.SetText(YString("Gain"));
//   caption.SetAlignment(kTextAlignCenter | kTextAlignVCenter);
//   caption.SetColorIndex(kCaptionColorHighlight);
//
// A caption belongs to one holder at a time; it is not locked.
#pragma once

#include <cstdint>

#include "core/text/YString.h"

// Text-alignment flags of the text layout (bits of one byte).
inline constexpr uint8_t kTextAlignCenter = 0x01;      // horizontal centre
inline constexpr uint8_t kTextAlignRight = 0x02;
inline constexpr uint8_t kTextAlignJustify = 0x03;
inline constexpr uint8_t kTextAlignBottom = 0x04;
inline constexpr uint8_t kTextAlignVCenter = 0x08;     // vertical centre, the default
inline constexpr uint8_t kTextAlignSingleLine = 0x10;

// Colour indexes of a caption's text in the style's palette.
inline constexpr int32_t kCaptionColorNormal = 0;
inline constexpr int32_t kCaptionColorHighlight = 2;  // the highlight colour (a bypassed plug-in's row)

class YCaption {
 public:
  // Empty: no text, vertically centred.
  YCaption() noexcept = default;
  // A caption showing text.
  explicit YCaption(const YString& text) noexcept { SetText(text); }
  YCaption(const YCaption& other) = default;  // deep: the text is copied (shared until written)
  YCaption& operator=(const YCaption& other) = default;
  ~YCaption() = default;

  // Sets the text and marks the caption as having one (an empty text counts as set).
  void SetText(const YString& text) noexcept {
    text_ = text;
    hasText_ = true;
  }
  const YString& GetText() const noexcept { return text_; }
  bool HasText() const noexcept { return hasText_; }

  void SetAlignment(uint8_t flags) noexcept { alignment_ = flags; }
  uint8_t GetAlignment() const noexcept { return alignment_; }

  // Which colour of the style draws the text (kCaptionColorNormal unless set).
  void SetColorIndex(int32_t index) noexcept { colorIndex_ = index; }
  int32_t GetColorIndex() const noexcept { return colorIndex_; }

 private:
  YString text_;
  bool hasText_ = false;
  uint8_t alignment_ = kTextAlignVCenter;
  int32_t colorIndex_ = kCaptionColorNormal;
};
