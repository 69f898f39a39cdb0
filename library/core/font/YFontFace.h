// Font faces: YSystemFont (one face a font file offers: path, face name, italic, bold), YFontFace
// (one such face opened through FreeType at one size, with its cache of rendered glyphs) and the
// process-wide list of shared faces.
//
//   YSystemFont entry;                                   // from YFont::FindSystemFont
//   YFontFace* face = AcquireFontFace(entry, 12.0, 0.0); // shared, one more reference
//   const YGlyph* g = face->GetGlyph(u'm');              // rendered once, kept for the face's life
//   ReleaseFontFace(face);                               // the last release destroys it
//
// Sizes are points at 72 dpi, so one point is one pixel; advances are 26.6 fixed point. A face is
// shared by every YFont asking for the same face name, styles and size. GetGlyph may be called from
// any thread (the face's lock guards the caches and FreeType's glyph slot); a returned glyph is
// never changed nor freed before the face is destroyed. Everything here needs a started font engine.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/font/YFontEngine.h"
#include "core/image/YAlphaMask.h"
#include "core/settings/YStoreContext.h"
#include "core/streams/YMemoryStream.h"
#include "core/text/YString.h"
#include "core/threads/YLock.h"

typedef struct FT_FaceRec_* FT_Face;

// One face available to the program: an entry of the system font list and the base of YFontFace.
class YSystemFont : public YFontObject {
 public:
  YString path;  // empty for a face read from a stream
  // The family name, plus a space and the style name unless that is empty, "regular", "italic" or
  // "bold" (ignoring case and accents): Roboto's Bold Italic file is "Roboto Bold Italic".
  YString face;
  bool italic = false;
  bool bold = false;

  // Face name and flags from an open FreeType face (path untouched). A face without a family name
  // throws "Invalid font family name." (code 0).
  void FillFromFace(FT_Face ftFace);
  // The "Font" item of the font cache: "Path", "Face", and "I" / "B" (8-bit 1) only when set.
  void Store(const YStoreContext& context);
};

struct YGlyph {
  bool loaded = false;      // also when the face has no glyph for the character
  uint32_t index = 0;       // FreeType glyph index; 0 when the face lacks the character
  int32_t advance = 0;      // 26.6
  int32_t advanceY = 0;     // whole pixels
  int32_t left = 0;         // first mask column from the pen position
  int32_t top = 0;          // first mask row above the baseline
  YAlphaMask* mask = nullptr;  // owned; null for a glyph without pixels (a space)

  YGlyph() noexcept = default;
  YGlyph(const YGlyph&) = delete;
  YGlyph& operator=(const YGlyph&) = delete;
  ~YGlyph() { delete mask; }
};

// The glyphs of codes from 256 up: 32 buckets by the code's low five bits, each an array of (code,
// glyph) pairs in ascending code order with room for four pairs inside.
class YGlyphMap {
 public:
  YGlyphMap() noexcept = default;
  YGlyphMap(const YGlyphMap&) = delete;
  YGlyphMap& operator=(const YGlyphMap&) = delete;
  ~YGlyphMap();

  YGlyph* Find(char16_t code) const noexcept;
  // Takes glyph over; the code must not be in the map. Throws std::bad_alloc (glyph then not taken).
  void Insert(char16_t code, YGlyph* glyph);
  int32_t Count() const noexcept { return count_; }

 private:
  struct Pair {
    char16_t code;
    YGlyph* glyph;
  };
  struct Bucket {
    Pair inside[4];
    Pair* items = inside;
    int32_t count = 0;
    int32_t capacity = 4;
  };
  static constexpr int32_t kBuckets = 32;
  Bucket* buckets_ = nullptr;  // made on the first insertion
  int32_t count_ = 0;
};

class YFontFace final : public YSystemFont {
 public:
  YFontFace() noexcept = default;
  YFontFace(const YFontFace&) = delete;
  YFontFace& operator=(const YFontFace&) = delete;
  ~YFontFace() override;

  // The cached glyph, loaded on first use; stays valid until the face is destroyed.
  const YGlyph* GetGlyph(char16_t code);
  // Sizes the face: points (h, w >= 0; w 0 means h) or, with a negative value, pixels. A refused
  // positive height is retried at 0.9 times itself while above 1.0; a negative one gets one attempt.
  // Throws "Unable to accept required font size." (code 0).
  void SetSize(double h, double w);
  // Reads the whole file and opens it. On a YException the bytes are dropped and it propagates.
  void LoadFromFile(const YString& filePath);
  // Opens face 0 of the bytes already in Bytes() (FreeType reads them in place for the face's life).
  // An unknown format throws "Invalid file contents. Unknown font file format.", any other failure
  // "Invalid file contents. Invalid font file format." (both code 256).
  void LoadFromMemory();
  // Sets the FreeType transform for the styles wanted beyond the file's own (bold widens by a
  // quarter, italic slants by a quarter) and sets the face's flags accordingly.
  void ImitateStyles(bool wantBold, bool wantItalic);

  YMemoryStream& Bytes() noexcept { return bytes_; }
  bool HasFreeTypeFace() const noexcept { return ftFace_ != nullptr; }
  double Height() const noexcept { return height_; }
  double Width() const noexcept { return width_; }

  std::atomic<int32_t> references{0};
  bool shared = false;
  int32_t ascent = 0;
  int32_t descent = 0;
  int32_t lineHeight = 0;

 private:
  void LoadGlyph(YGlyph& glyph, char16_t code);
  void CloseFreeTypeFace() noexcept;

  FT_Face ftFace_ = nullptr;
  YLock lock_;
  YMemoryStream bytes_;
  double height_ = 0.0;
  double width_ = 0.0;
  YGlyph table_[256];
  YGlyphMap map_;
};

// A shared face for entry (path, face name, wanted italic and bold) at a size, one more reference.
// Throws what loading and sizing throw (nothing is added to the list then).
YFontFace* AcquireFontFace(const YSystemFont& entry, double height, double width);
// One reference back; a face that is not shared is destroyed at once, a shared one with its last
// reference (and removed from the list). Null is ignored.
void ReleaseFontFace(YFontFace* face) noexcept;

// Test only: asked before each size attempt with the height and width; true refuses it (null: none).
using YFontSizeRefusalHook = bool (*)(double height, double width);
void SetFontSizeRefusalHook(YFontSizeRefusalHook hook) noexcept;

// Test only: called with the character at the start of every glyph look-up; what it throws leaves
// GetGlyph before anything is looked up or loaded (null: none).
using YGlyphLookupHook = void (*)(char16_t code);
void SetGlyphLookupHook(YGlyphLookupHook hook) noexcept;
