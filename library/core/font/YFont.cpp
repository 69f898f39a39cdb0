/*
 * Binds a font handle to a face, either shared through AcquireFontFace or private from a stream,
 * and measures text with it. Clear gives up the face in both cases. The width and fitting methods
 * all sum GetAdvance, so they agree on each character's width, and without a face everything
 * measures 0.
 */
#include "core/font/YFont.h"

#include <cmath>
#include <cstdint>

#include "core/containers/YStringArray.h"
#include "core/font/YTextMeasure.h"
#include "core/streams/YStream.h"
#include "core/system/YException.h"

namespace {

bool SameDescription(const YFontDescription& a, const YFontDescription& b) {
  return a.bold == b.bold && a.italic == b.italic && a.anyStyle == b.anyStyle &&
         std::abs(a.height - b.height) <= 1e-10 && std::abs(a.width - b.width) <= 1e-10 &&
         CompareStringsFolded(a.family, b.family) == 0;
}

}  // namespace

YFont::~YFont() { Clear(); }

void YFont::Clear() noexcept {
  YFontFace* face = face_;
  face_ = nullptr;
  ReleaseFontFace(face);
}

void YFont::Select(const YFontDescription& description) {
  // The face test matters after Clear, when the same description has to be loaded again.
  if (face_ != nullptr && SameDescription(description, description_)) return;
  description_ = description;
  YSystemFont entry;
  FindSystemFont(description.family, description.bold, description.italic, description.anyStyle, entry);
  // With anyStyle the lookup may yield a face of other styles, so the wanted ones are put back
  // before the face is acquired.
  entry.italic = description.italic;
  entry.bold = description.bold;
  Clear();
  face_ = AcquireFontFace(entry, description.height, description.width);
}

void YFont::SelectFromStream(YStream& stream, bool bold, bool italic, double height, double width) {
  Clear();
  auto* face = new YFontFace;
  // Stored before anything can throw, so this font already owns the face if loading fails.
  face_ = face;
  YMemoryStream& bytes = face->Bytes();
  try {
    CopyStream(stream, bytes, INT64_MAX);
    face->LoadFromMemory();
  } catch (const YException&) {
    bytes.Clear();
    throw;
  }
  face->ImitateStyles(bold, italic);
  face->SetSize(height, width);
}

int32_t YFont::GetAdvance(char16_t code) const {
  if (face_ == nullptr) return 0;
  return static_cast<int32_t>(text_measure::AdvanceOf(*this, *text_measure::GlyphOf(*this, *face_, code)));
}

// Control characters and line feeds are added like any other character here, whereas the fitting
// methods give them no width.
int32_t YFont::GetTextWidth(const YString& text) const {
  int32_t width = 0;
  for (int32_t i = 0; i < text.Length(); ++i) width += GetAdvance(text.At(i));
  return width;
}

// Remembers the last break and falls back to it on overflow. With "ab cd", advances of 10 and
// maxWidth 45, the space sets breakAt 3 and breakWidth 20, then "d" would reach 50, so the result
// is 3 characters of width 20: the space is consumed but not measured.
int32_t YFont::FitLine(const YString& text, int32_t maxWidth, int32_t& lineWidth) const {
  const int32_t n = text.Length();
  int32_t w = 0;
  int32_t breakAt = 0;
  int32_t breakWidth = 0;
  int32_t i = 0;
  for (; i < n; ++i) {
    const char16_t c = text.At(i);
    if (c == 10) {
      breakAt = i + 1;
      breakWidth = w;
      break;
    }
    if (c < 32 && c != 9) {
      breakAt = i + 1;
      breakWidth = w;
      continue;
    }
    if (c == 32 || c == 9) {
      breakAt = i + 1;
      breakWidth = w;
    }
    const int32_t advance = GetAdvance(c);
    if (w + advance > maxWidth) break;
    w += advance;
  }
  // Either all the text fits or there is no break to return to, and the word is cut at i. That is
  // 0 when even the first character is too wide, so a caller looping over lines must handle no
  // progress.
  if (i == n || breakAt == 0) {
    lineWidth = w;
    return i;
  }
  lineWidth = breakWidth;
  return breakAt;
}

int32_t YFont::FitCharacters(const YString& text, int32_t maxWidth, int32_t& width) const {
  const int32_t n = text.Length();
  int32_t w = 0;
  int32_t i = 0;
  for (; i < n; ++i) {
    const char16_t c = text.At(i);
    // The line feed is not counted, unlike in FitLine, which consumes it.
    if (c == 10) break;
    if (c < 32 && c != 9) continue;
    const int32_t advance = GetAdvance(c);
    if (w + advance > maxWidth) break;
    w += advance;
  }
  width = w;
  return i;
}
