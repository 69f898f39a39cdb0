// YFont: the handle every text is measured and drawn with: the description it was selected with
// and four rendering parameters, bound to a shared YFontFace.
//
//   YFont font;
//   font.Select(YFontDescription{YString("Roboto"), false, false, true, 12.0, 0.0});
//   const int32_t width = font.GetTextWidth(YString("Gain"));
//
// Select looks the family up in the system font list (YSystemFontList.h) and shares the face with
// every font asking for the same face, styles and size; a style the file lacks is imitated.
// SelectFromStream opens a private face from the bytes of a font file (the style fonts). A YFont
// belongs to one thread at a time. Measuring needs a selected font; a font without one, or whose
// face failed to load, measures 0.
#pragma once

#include <cstdint>

#include "core/font/YFontFace.h"
#include "core/image/YRect.h"
#include "core/text/YString.h"

class YAlphaMask;
class YStream;

enum class YTextRotation : uint8_t {
  kClockwise,         // reads from top to bottom
  kCounterclockwise,  // reads from bottom to top
};

struct YFontDescription {
  YString family;
  bool bold = false;
  bool italic = false;
  // Without a face of the wanted styles, take the family's first face (and imitate the styles).
  bool anyStyle = true;
  double height = 0.0;  // points (= pixels); negative: a pixel size
  double width = 0.0;   // 0: as the height; negative: a pixel size
};

class YFont {
 public:
  YFont() noexcept = default;
  YFont(const YFont&) = delete;
  YFont& operator=(const YFont&) = delete;
  virtual ~YFont();

  // Uses the face that matches description; nothing happens when it equals the last one (heights
  // within 1e-10, family without case and accents). Throws "Font {0} was not found in the system.",
  // "Font {0} was not found in the system with correct styles." and what loading and sizing throw;
  // the description is recorded first, the old face kept when the lookup fails.
  void Select(const YFontDescription& description);
  // A private face read from a whole font file in stream. On a YException the font keeps a face
  // without a FreeType face (which measures 0) and the exception propagates.
  void SelectFromStream(YStream& stream, bool bold, bool italic, double height, double width);
  // Releases the face; never throws.
  void Clear() noexcept;

  // The sum of the characters' whole-pixel advances, trunc((advance + letter spacing) / 64).
  int32_t GetTextWidth(const YString& text) const;
  // How many characters start the first line of text wrapped at maxWidth, and that line's width.
  int32_t FitLine(const YString& text, int32_t maxWidth, int32_t& lineWidth) const;
  // How many leading characters fit into maxWidth on one line, and their width.
  int32_t FitCharacters(const YString& text, int32_t maxWidth, int32_t& width) const;
  // The whole-pixel advance of one character (upper case applied).
  int32_t GetAdvance(char16_t code) const;

  // The entry for a family with the wanted styles; scans first when needed. Throws the two "not
  // found" messages. entry receives path, face name, italic and bold.
  static void FindSystemFont(const YString& family, bool bold, bool italic, bool anyStyle, YSystemFont& entry);
  // Builds the system font list from the font folders and the cache file. Never throws.
  static void ReScanSystemFonts() noexcept;

  YFontFace* GetFace() const noexcept { return face_; }
  const YFontDescription& GetDescription() const noexcept { return description_; }

  int32_t letterSpacing = 0;  // 26.6, added to every advance
  int32_t verticalShift = 0;  // pixels the glyphs are drawn higher
  int32_t lineSpacing = 0;    // pixels added to the line height
  bool upperCase = false;     // a to z measured and drawn as A to Z

 private:
  YFontFace* face_ = nullptr;
  YFontDescription description_;

  // ---- text in masks ----
 public:
  // The size text takes laid out without wrapping (lines break at line feeds only): the widest line
  // and the total height. (0, 0) for an empty text or a font without a face.
  YSize MeasureText(const YString& text) const;
  // Lays text out in rect with the YTextFlag flags and adds every glyph's coverage to mask with alpha
  // (saturating at 255). A font without a face paints nothing. Allocates only for the copy of a text
  // too long for the string's inline storage.
  void PaintText(YAlphaMask& mask, const YRect& rect, const YString& text, uint32_t flags, uint8_t alpha) const;
  // text's first line turned by 90 degrees into mask: as high as the measured text is wide and as
  // wide as the measured text (all its lines) is high, the line centred in that width. An empty text
  // or a font without a face leaves mask empty. Throws std::bad_alloc.
  void RenderRotatedText(const YString& text, YAlphaMask& mask, YTextRotation rotation) const;
};
