/*
 * Stores a caption's content and look and settles who frees what; it neither measures nor draws.
 * Setters store a value and raise bits in flags_, which record the kinds of content present, the
 * explicit borders and whether the painter is deleted here. Copying, moving and clearing share
 * ReleaseContent and CopyValues, and ReleaseContent has to run while flags_ still describes the
 * painter held.
 */
#include "gui/controls/captions/YCaption.h"

#include <utility>

#include "core/image/YAlphaMask.h"
#include "core/image/YBitmap.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/text/YFormattedText.h"

YCaption::YCaption() noexcept = default;

YCaption::YCaption(const YString& text) noexcept { SetText(text); }

YCaption::YCaption(const YCaption& other) { CopyFrom(other); }

YCaption& YCaption::operator=(const YCaption& other) {
  if (this != &other) {
    YCaption copy(other);  // built first: a failed clone leaves this caption as it was
    *this = std::move(copy);
  }
  return *this;
}

YCaption::YCaption(YCaption&& other) noexcept { *this = std::move(other); }

YCaption& YCaption::operator=(YCaption&& other) noexcept {
  if (this == &other) return *this;
  // Runs before CopyValues overwrites flags_: judged by the new flags, an owned painter could leak
  // or a borrowed one be deleted.
  ReleaseContent();
  CopyValues(other);
  text_ = std::move(other.text_);
  textProvider_ = std::move(other.textProvider_);
  paintHook_ = std::move(other.paintHook_);
  painter_ = std::exchange(other.painter_, nullptr);
  richText_ = std::move(other.richText_);
  ownedObject_ = std::move(other.ownedObject_);
  // After CopyValues both captions carry the ownership bit; the source gives it up so that only
  // one destructor deletes the painter.
  other.flags_ &= static_cast<uint16_t>(~kCaptionOwnsPainter);
  return *this;
}

YCaption::~YCaption() { ReleaseContent(); }

// Meant for a freshly constructed caption: an owned painter already held would be overwritten
// without being freed. Cloning comes last, so an exception from an earlier copy leaves no raw
// clone behind.
void YCaption::CopyFrom(const YCaption& other) {
  CopyValues(other);
  text_ = other.text_;
  textProvider_ = other.textProvider_;
  paintHook_ = other.paintHook_;
  // Shared because CopyValues copies pictureImage_ as a bare pointer: an image kept alive through
  // this object stays valid for the copy when the source goes.
  ownedObject_ = other.ownedObject_;
  if (other.richText_ != nullptr) richText_ = std::make_unique<YFormattedText>(*other.richText_);
  if (other.painter_ != nullptr && (other.flags_ & kCaptionOwnsPainter) != 0) {
    painter_ = other.painter_->Clone();
  } else {
    painter_ = other.painter_;
  }
  // A clone that came back null leaves nothing for this copy to own.
  if (painter_ == nullptr) flags_ &= static_cast<uint16_t>(~kCaptionOwnsPainter);
}

void YCaption::CopyValues(const YCaption& other) noexcept {
  flags_ = other.flags_;
  optionBits_ = other.optionBits_;
  textAlignment_ = other.textAlignment_;
  textAlpha_ = other.textAlpha_;
  textColorIndex_ = other.textColorIndex_;
  textColor_ = other.textColor_;
  fontNumber_ = other.fontNumber_;
  pictureAlignment_ = other.pictureAlignment_;
  pictureAlpha_ = other.pictureAlpha_;
  pictureColorIndex_ = other.pictureColorIndex_;
  pictureKind_ = other.pictureKind_;
  pictureImage_ = other.pictureImage_;
  pictureNumber_ = other.pictureNumber_;
  pictureProvider_ = other.pictureProvider_;
  picturePosition_ = other.picturePosition_;
  textPictureSpacing_ = other.textPictureSpacing_;
  borderX_ = other.borderX_;
  borderY_ = other.borderY_;
  boxAlignment_ = other.boxAlignment_;
}

// Leaves flags_ alone, ownership bit included; painter_ is null afterwards, so a second call
// deletes nothing.
void YCaption::ReleaseContent() noexcept {
  if ((flags_ & kCaptionOwnsPainter) != 0) delete painter_;
  painter_ = nullptr;
  richText_.reset();
  ownedObject_.reset();
}

void YCaption::Clear() noexcept {
  ReleaseContent();
  flags_ = 0;
  text_ = YString();
  textAlignment_ = kTextAlignVCenter;
  textAlpha_ = 255;
  textColorIndex_ = kCaptionColorNormal;
  textProvider_ = nullptr;
  fontNumber_ = -1;
  pictureAlignment_ = 0;
  pictureAlpha_ = 255;
  pictureColorIndex_ = 1;
  pictureKind_ = YCaptionPictureKind::kBitmap;
  pictureImage_ = nullptr;
  pictureNumber_ = 0;
  pictureProvider_ = nullptr;
  picturePosition_ = kPictureLeft;
  textPictureSpacing_ = 0;
  paintHook_ = nullptr;
}

void YCaption::SetText(const YString& text) noexcept {
  flags_ |= kCaptionHasText;
  text_ = text;
  textProvider_ = nullptr;
}

YString YCaption::ResolveText(const YCaptionRef& handle) const {
  if (!textProvider_) return text_;
  YString out;
  textProvider_(out, handle);
  return out;
}

// Here and in the setters below, fields of another picture kind keep their old values;
// pictureKind_ tells which field is meant.
void YCaption::SetBitmap(const YBitmap* bitmap) noexcept {
  pictureImage_ = bitmap;
  pictureKind_ = YCaptionPictureKind::kBitmap;
  flags_ |= kCaptionHasPicture;
}

void YCaption::SetAlphaMask(const YAlphaMask* mask, int32_t colorIndex) noexcept {
  pictureImage_ = mask;
  pictureColorIndex_ = colorIndex;
  pictureKind_ = YCaptionPictureKind::kAlphaMask;
  flags_ |= kCaptionHasPicture;
}

void YCaption::SetIcon(int32_t number) noexcept {
  pictureNumber_ = number;
  pictureKind_ = YCaptionPictureKind::kIcon;
  flags_ |= kCaptionHasPicture;
}

void YCaption::SetStylePicture(int32_t number) noexcept {
  pictureNumber_ = number;
  pictureKind_ = YCaptionPictureKind::kStylePicture;
  flags_ |= kCaptionHasPicture;
}

void YCaption::SetPictureProvider(PictureProvider provider) noexcept {
  pictureProvider_ = provider;
  pictureKind_ = YCaptionPictureKind::kProvider;
  flags_ |= kCaptionHasPicture;
}

void YCaption::SetMarkup(const YString& markup) {
  // Read ahead of Clear, which puts the alignment back to 0x08. With 0x19, for example, bit 0x10
  // is set, so the document becomes single-line although the caption's own alignment then loses
  // that bit.
  const bool singleLine = (textAlignment_ & kTextAlignSingleLine) != 0;
  auto document = std::make_unique<YFormattedText>(singleLine);  // before the clear: a failure changes nothing
  Clear();
  flags_ |= kCaptionHasRichText;
  richText_ = std::move(document);
  richText_->SetMarkup(markup);
}

void YCaption::SetRichText(std::unique_ptr<YFormattedText> document) noexcept {
  Clear();
  flags_ |= kCaptionHasRichText;
  richText_ = std::move(document);
}

void YCaption::SetPaintHook(PaintHook hook) {
  paintHook_ = std::move(hook);
  flags_ |= kCaptionHasPainter;
}

void YCaption::SetPainter(YCaptionPainter* painter, bool owns) noexcept {
  // Setting the painter already held must not delete it; the call then only changes who owns it,
  // and owns false hands the deletion back to the caller.
  if ((flags_ & kCaptionOwnsPainter) != 0 && painter_ != painter) delete painter_;
  painter_ = painter;
  flags_ = static_cast<uint16_t>((flags_ & ~kCaptionOwnsPainter) | kCaptionHasPainter |
                                 (owns && painter != nullptr ? kCaptionOwnsPainter : 0));
}

void YCaption::SetBorders(int32_t x, int32_t y) noexcept {
  // The cast keeps the low 16 bits: 70000 is stored as 4464.
  SetBorderX(static_cast<int16_t>(x));
  SetBorderY(static_cast<int16_t>(y));
}

void YCaption::SetBorderX(int16_t x) noexcept {
  borderX_ = x;
  // The bit lets a border of 0 count as explicit, distinct from one never set.
  flags_ |= kCaptionExplicitBorderX;
}

void YCaption::SetBorderY(int16_t y) noexcept {
  borderY_ = y;
  flags_ |= kCaptionExplicitBorderY;
}

// Works in place. In "a # b" the match is at 1, the two characters from 2 go, leaving "a b", and
// the scan resumes at 2. The length is read again each round because the text shrinks.
void StripCaptionMarkers(YString& text) {
  int32_t at = 0;
  while (at + 3 <= text.Length()) {
    if (text.At(at) == u' ' && text.At(at + 1) == u'#' && text.At(at + 2) == u' ') {
      text.Remove(at + 1, 2);
      ++at;  // past the blank that stays
    } else {
      ++at;
    }
  }
}
