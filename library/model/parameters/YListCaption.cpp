/*
 * Builds plain and rich captions and reads plain text back from either; each factory fills a
 * mutable object and returns it as pointer to const, so it cannot change once shared.
 */
#include "model/parameters/YListCaption.h"

std::shared_ptr<const YListCaption> YListCaption::MakeText(const YString& text, uint8_t alignment) {
  auto caption = std::make_shared<YListCaption>();
  caption->text_ = text;
  caption->alignment_ = alignment;
  return caption;
}

std::shared_ptr<const YListCaption> YListCaption::MakeRichText(const YString& markup,
                                                               std::shared_ptr<YCaptionContent> content) {
  auto caption = std::make_shared<YListCaption>();
  caption->markup_ = markup;
  caption->content_ = std::move(content);
  caption->rich_ = true;
  return caption;
}

YString YListCaption::GetText() const {
  // Null content reads as empty text, even though the markup is kept.
  if (rich_) return content_ != nullptr ? content_->GetText() : YString();
  return text_;
}
