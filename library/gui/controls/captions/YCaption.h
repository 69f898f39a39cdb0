// YCaption: what a control, menu item or list row shows as its label: a text, a picture, a text with
// a picture beside it, a formatted-text document, or custom content drawn by a painter, with the
// font, colours, alignments, borders and opacity to draw it with. A caption measures itself for the
// layout pass and paints itself into a rectangle through any YDrawer, whose style answers its
// look-ups (fonts, colours, metrics, icons).
//
//   YCaption caption;
//   caption.SetText(YString("Gain"));
//   caption.SetIcon(30);                                     // the "help" icon, left of the text
//   caption.SetAlignment(kTextAlignCenter | kTextAlignVCenter);
//   int32_t w = 0, h = 0;
//   caption.GetSize(handle, drawer, w, h);
//   caption.Paint(handle, drawer, rect, nullptr, 255);
//
// Controls share captions through YCaptionRef handles; the handle is passed to the measures and the
// paint so that a text or picture provider can be asked (a null handle is fine without providers).
// Measuring builds a fresh text source over a copy of the text on every call and caches nothing;
// every measure and size is an integer, divisions truncate. GUI thread only; a caption is not locked.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/image/YRect.h"
#include "core/system/YColorConversion.h"
#include "core/text/YString.h"
#include "gui/drawers/software/YBlitOperators.h"

class YAlphaMask;
class YBitmap;
class YCaption;
class YCaptionRef;
class YDrawer;
class YImageBase;
class YFormattedText;
class YXMLItem;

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
inline constexpr int32_t kCaptionColorExplicit = -1;  // the caption's own text colour

// The content and border flags of a caption.
enum YCaptionFlag : uint16_t {
  kCaptionHasText = 0x01,
  kCaptionHasPicture = 0x02,
  kCaptionHasPainter = 0x04,  // custom content through the paint hook or the painter
  kCaptionHasRichText = 0x08,
  kCaptionOwnsPainter = 0x10,
  kCaptionExplicitBorderX = 0x20,
  kCaptionExplicitBorderY = 0x40,
};

// A caption's option bits.
enum YCaptionOption : uint32_t {
  // The caption's text is a block of lines (a check box's title over its description), laid out
  // to the width the control gives it rather than measured as one line.
  kCaptionOptionMultiLine = 0x01,
  // The caption titles a whole plug-in (a module's row in a host's list shows it as the heading).
  kCaptionOptionTitle = 0x10,
};

// What a caption's picture is.
enum class YCaptionPictureKind : int32_t {
  kBitmap = 0,        // a YBitmap, not owned
  kAlphaMask = 1,     // a YAlphaMask, not owned, drawn in a colour
  kIcon = 2,          // a standard icon of the style (an alpha mask)
  kStylePicture = 3,  // a picture of the style (a bitmap)
  kProvider = 4,      // a bitmap a function gives for the caption's handle
};

// Where the picture goes when there is text too.
enum YCaptionPicturePosition : int32_t {
  kPictureRight = 0,
  kPictureLeft = 1,
  kPictureBelow = 2,
  kPictureAbove = 3,
};

// Box placements of a caption in the rectangle it is painted into: horizontal part 0 centre, 1 keep
// the whole width, 2 right; vertical part 0 centre, 4 keep the whole height, 8 bottom.
inline constexpr uint8_t kCaptionBoxCenter = 0;
inline constexpr uint8_t kCaptionBoxWhole = 5;  // the default: painted into the whole rectangle
inline constexpr uint8_t kCaptionBoxRightBottom = 10;

// Custom content of a caption. Sizes passed in and returned exclude the caption's borders.
class YCaptionPainter {
 public:
  virtual ~YCaptionPainter() = default;
  virtual YCaptionPainter* Clone() const = 0;
  virtual void Paint(const YCaptionRef& handle, YDrawer& drawer, const YRect& rectangle, uint8_t alpha) = 0;
  virtual void GetSize(const YCaptionRef& handle, YDrawer& drawer, int32_t& width, int32_t& height) = 0;
  virtual bool CanWrap(const YCaptionRef& handle) = 0;
  virtual int32_t GetWidthForHeight(const YCaptionRef& handle, YDrawer& drawer, int32_t height) = 0;
  virtual int32_t GetHeightForWidth(const YCaptionRef& handle, YDrawer& drawer, int32_t width, int32_t* used) = 0;
  virtual int32_t GetMinimumWidth(const YCaptionRef& handle, YDrawer& drawer) = 0;
  virtual int32_t GetMinimumHeight(const YCaptionRef& handle, YDrawer& drawer) = 0;
};

// A caption's picture as measured and drawn: the image, whether it is a mask, and its layout size
// (scalable images scaled by the drawer and divided by their resolution factor).
struct YCaptionPicture {
  const YImageBase* image = nullptr;  // null: no picture
  bool isMask = false;
  int32_t width = 0;
  int32_t height = 0;
};

class YCaption {
 public:
  using TextProvider = std::function<void(YString& text, const YCaptionRef& handle)>;
  using PaintHook = std::function<void(const YCaptionRef& handle, YDrawer& drawer, const YRect& rectangle, uint8_t alpha)>;
  using PictureProvider = const YBitmap* (*)(const YCaptionRef& handle);

  // Empty: no content, vertically centred text alignment, white explicit colour, box 5.
  YCaption() noexcept;
  // A caption showing text.
  explicit YCaption(const YString& text) noexcept;
  // Every field copied: the text shared until written, an owned painter cloned (an unowned one
  // shared), the rich text copied deeply, the owned object shared. Throws std::bad_alloc.
  YCaption(const YCaption& other);
  YCaption& operator=(const YCaption& other);
  YCaption(YCaption&& other) noexcept;
  YCaption& operator=(YCaption&& other) noexcept;
  virtual ~YCaption();

  // Back to the construction values except the explicit text colour, the borders' values and the box
  // alignment (the borders are ignored again: their flags go); an owned painter, the rich text and
  // the caption's hold on the owned object are released.
  void Clear() noexcept;

  // ---- content ----
  // Sets the text and marks the caption as having one (an empty text counts as set); a text
  // provider goes.
  void SetText(const YString& text) noexcept;
  // The same keeping a text provider in place (the handle's SetText).
  void ReplaceText(const YString& text) noexcept {
    flags_ |= kCaptionHasText;
    text_ = text;
  }
  const YString& GetText() const noexcept { return text_; }
  bool HasText() const noexcept { return (flags_ & kCaptionHasText) != 0; }
  // The text to show for handle: the provider's answer when one is set, else the text.
  YString ResolveText(const YCaptionRef& handle) const;
  void SetTextProvider(TextProvider provider) { textProvider_ = std::move(provider); }

  void SetBitmap(const YBitmap* bitmap) noexcept;
  void SetAlphaMask(const YAlphaMask* mask, int32_t colorIndex) noexcept;
  void SetIcon(int32_t number) noexcept;
  void SetStylePicture(int32_t number) noexcept;
  void SetPictureProvider(PictureProvider provider) noexcept;
  YCaptionPictureKind GetPictureKind() const noexcept { return pictureKind_; }
  // The icon or style picture number (kinds 2 and 3).
  int32_t GetPictureNumber() const noexcept { return pictureNumber_; }

  // Starts from a cleared caption holding a document parsed from markup, single-line when the text
  // alignment was. Mark-up the parser refuses throws its YException; the caption then keeps the
  // document as far as it was read.
  void SetMarkup(const YString& markup);
  // Starts from a cleared caption holding document (taken over; null leaves no document).
  void SetRichText(std::unique_ptr<YFormattedText> document) noexcept;
  const YFormattedText* GetRichText() const noexcept { return richText_.get(); }

  // Custom content: the hook, when set, paints in place of the painter.
  void SetPaintHook(PaintHook hook);
  // The painter, deleted and cloned by the caption when owns.
  void SetPainter(YCaptionPainter* painter, bool owns) noexcept;
  YCaptionPainter* GetPainter() const noexcept { return painter_; }

  // An object kept alive while this caption or a copy of it holds it (the picture's bitmap).
  void SetOwnedObject(std::shared_ptr<void> object) noexcept { ownedObject_ = std::move(object); }
  const std::shared_ptr<void>& GetOwnedObject() const noexcept { return ownedObject_; }

  uint16_t GetFlags() const noexcept { return flags_; }

  // Behaviour options of whoever shows the caption (bits of YCaptionOption); they are not content,
  // so Clear leaves them and copies take them.
  uint32_t GetOptionBits() const noexcept { return optionBits_; }
  void SetOptionBits(uint32_t bits) noexcept { optionBits_ = bits; }

  // ---- presentation ----
  void SetAlignment(uint8_t flags) noexcept { textAlignment_ = flags; }
  uint8_t GetAlignment() const noexcept { return textAlignment_; }
  void SetTextAlpha(uint8_t alpha) noexcept { textAlpha_ = alpha; }
  uint8_t GetTextAlpha() const noexcept { return textAlpha_; }
  // Which colour of the style draws the text (kCaptionColorNormal unless set); -1 the text colour.
  void SetColorIndex(int32_t index) noexcept { textColorIndex_ = index; }
  int32_t GetColorIndex() const noexcept { return textColorIndex_; }
  void SetTextColor(YColor colour) noexcept { textColor_ = colour; }
  YColor GetTextColor() const noexcept { return textColor_; }
  // 0 normal, 1 bold, 2 italic, 3 small, 4 to 7 large; -1 the painted control's font.
  void SetFontNumber(int32_t number) noexcept { fontNumber_ = number; }
  int32_t GetFontNumber() const noexcept { return fontNumber_; }
  // 1 left, 2 right, 4 full width, 8 top, 16 bottom, 32 full height; an axis without one centred.
  void SetPictureAlignment(uint8_t flags) noexcept { pictureAlignment_ = flags; }
  uint8_t GetPictureAlignment() const noexcept { return pictureAlignment_; }
  void SetPictureAlpha(uint8_t alpha) noexcept { pictureAlpha_ = alpha; }
  uint8_t GetPictureAlpha() const noexcept { return pictureAlpha_; }
  void SetPictureColorIndex(int32_t index) noexcept { pictureColorIndex_ = index; }
  int32_t GetPictureColorIndex() const noexcept { return pictureColorIndex_; }
  void SetPicturePosition(int32_t position) noexcept { picturePosition_ = position; }
  int32_t GetPicturePosition() const noexcept { return picturePosition_; }
  void SetTextPictureSpacing(int32_t spacing) noexcept { textPictureSpacing_ = spacing; }
  int32_t GetTextPictureSpacing() const noexcept { return textPictureSpacing_; }
  void SetBoxAlignment(uint8_t alignment) noexcept { boxAlignment_ = alignment; }
  uint8_t GetBoxAlignment() const noexcept { return boxAlignment_; }
  // Explicit borders, each truncated to 16 bits; both flags set.
  void SetBorders(int32_t x, int32_t y) noexcept;
  void SetBorderX(int16_t x) noexcept;
  void SetBorderY(int16_t y) noexcept;

  // ---- measuring and painting (YCaptionPaint.cpp) ----
  // The borders: explicit, else the drawer's metrics 2 and 3.
  int32_t GetBorderX(YDrawer& drawer) const;
  int32_t GetBorderY(YDrawer& drawer) const;
  // The resolved picture (its image null for none: no picture set, a provider answering null).
  YCaptionPicture GetPicture(const YCaptionRef& handle, YDrawer& drawer) const;

  void GetSize(const YCaptionRef& handle, YDrawer& drawer, int32_t& width, int32_t& height) const;
  int32_t GetHeightForWidth(const YCaptionRef& handle, YDrawer& drawer, int32_t width, int32_t* used) const;
  int32_t GetWidthForHeight(const YCaptionRef& handle, YDrawer& drawer, int32_t height) const;
  int32_t GetMinimumWidth(const YCaptionRef& handle, YDrawer& drawer) const;
  int32_t GetMinimumHeight(const YCaptionRef& handle, YDrawer& drawer) const;
  bool CanWrap(const YCaptionRef& handle) const;

  // Paints into rectangle (clipped to it); boxAlignment, when given, replaces the box alignment for
  // this call; alpha fades the whole caption (255: none). Throws nothing of its own.
  void Paint(const YCaptionRef& handle, YDrawer& drawer, const YRect& rectangle, const uint8_t* boxAlignment,
             uint8_t alpha) const;
  // One resolved picture fitted into rectangle by alignment at alpha.
  void PaintPicture(YDrawer& drawer, const YRect& rectangle, const YCaptionPicture& picture, uint8_t alignment,
                    uint8_t alpha, YDrawMode mode) const;

  // The rich-content functions: colour 0 (any alpha-0 colour) paints in the style's colour 0, font
  // number -1 is read as 0.
  static void PaintRichText(YFormattedText& document, YDrawer& drawer, const YRect& rectangle, uint8_t state,
                            int32_t fontNumber, const YColor* colour);
  // The narrowest width at which the document's blocks fit into height (a binary search).
  static int32_t RichTextWidthForHeight(YFormattedText& document, YDrawer& drawer, int32_t height, int32_t fontNumber);

  // ---- GUI descriptions (YCaptionProperties.cpp) ----
  // Adds the caption attributes of a description element: "stml", "text", "icon" or "bitmap",
  // "font", "alignment", "borderx", "bordery", "spacebetweentextandbitmap". Names not in their
  // tables and empty values give 0. Mark-up the parser refuses throws its YException, and the
  // attributes after it are not read.
  void ReadProperties(YXMLItem& element);

 private:
  void ReleaseContent() noexcept;
  void CopyFrom(const YCaption& other);
  // The plain values (flags, alignments, colours, picture choice, borders) that copy and move share.
  void CopyValues(const YCaption& other) noexcept;

  uint16_t flags_ = 0;
  uint32_t optionBits_ = 0;
  YString text_;
  uint8_t textAlignment_ = kTextAlignVCenter;
  uint8_t textAlpha_ = 255;
  int32_t textColorIndex_ = kCaptionColorNormal;
  YColor textColor_ = 0xFFFFFFFFu;
  TextProvider textProvider_;
  int32_t fontNumber_ = -1;
  uint8_t pictureAlignment_ = 0;
  uint8_t pictureAlpha_ = 255;
  int32_t pictureColorIndex_ = 1;
  YCaptionPictureKind pictureKind_ = YCaptionPictureKind::kBitmap;
  // The picture by kind: an image, a number or a provider.
  const YImageBase* pictureImage_ = nullptr;
  int32_t pictureNumber_ = 0;
  PictureProvider pictureProvider_ = nullptr;
  int32_t picturePosition_ = kPictureLeft;
  int32_t textPictureSpacing_ = 0;
  PaintHook paintHook_;
  YCaptionPainter* painter_ = nullptr;
  std::unique_ptr<YFormattedText> richText_;
  int16_t borderX_ = 0;
  int16_t borderY_ = 0;
  uint8_t boxAlignment_ = kCaptionBoxWhole;
  std::shared_ptr<void> ownedObject_;
};

// Every " # " in text becomes one blank; the search goes on after the blank it put in, so two markers
// sharing their middle blank leave one " # ". Allocates only when there is a marker.
void StripCaptionMarkers(YString& text);
