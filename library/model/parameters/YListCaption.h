// YListCaption: the caption of one value of a setting as a choice control shows it (a menu row, a
// selector's item, a chooser's button): a plain text with its alignment flags, or rich content the
// editor made from markup. The model keeps and shares captions without knowing the GUI, which turns
// them into its own captions (gui/controls/values/YParameterControl.h: MakeStepCaption).
//
//   YListCaptionRef high = YListCaption::MakeText(YString("High"), kListCaptionAlignment);
//   setting.GetValueCaption(4)->GetText();     // "High" for a thread priority
//
// A caption is immutable once made, so any thread may read a shared one.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/text/YString.h"

// The alignment of a value's caption: centred vertically on a single line, as the GUI's value
// captions are (the GUI checks that its flags give the same byte).
inline constexpr uint8_t kListCaptionAlignment = 0x18;

// Rich caption content made by the editor; the model asks it only for its plain text.
class YCaptionContent {
 public:
  virtual ~YCaptionContent() = default;
  virtual YString GetText() const = 0;
};

class YListCaption {
 public:
  // An empty caption.
  YListCaption() = default;
  static std::shared_ptr<const YListCaption> MakeText(const YString& text, uint8_t alignment);
  // Rich text from markup; content is what the editor made of it (null when no editor is there).
  static std::shared_ptr<const YListCaption> MakeRichText(const YString& markup, std::shared_ptr<YCaptionContent> content);

  // The plain text: the text, or the rich content's text (empty while there is none).
  YString GetText() const;
  bool IsRichText() const noexcept { return rich_; }
  const YString& GetMarkup() const noexcept { return markup_; }
  const std::shared_ptr<YCaptionContent>& GetContent() const noexcept { return content_; }
  uint8_t GetAlignment() const noexcept { return alignment_; }

 private:
  YString text_;
  YString markup_;
  std::shared_ptr<YCaptionContent> content_;
  uint8_t alignment_ = 0;
  bool rich_ = false;
};

using YListCaptionRef = std::shared_ptr<const YListCaption>;
using YListCaptionArray = std::vector<YListCaptionRef>;
