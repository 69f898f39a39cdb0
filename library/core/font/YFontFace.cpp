/*
 * Opens font files through FreeType, renders characters into cached alpha masks and shares opened
 * faces through a process-wide list. AcquireFontFace searches that list and otherwise loads the
 * file, imitates styles and sets the size, in that order, before publishing the face. GetGlyph
 * then fills two caches on demand, a flat table for codes below 256 and a bucket map for the rest.
 * The list is guarded by the system's font lock, while the caches and FreeType's glyph slot are
 * guarded by the face's own lock.
 */
#include "core/font/YFontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/settings/YXMLAttribute.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YFileStream.h"
#include "core/system/YException.h"
#include "core/system/YSystem.h"
#include "core/containers/YSortedBucket.h"
#include "core/containers/YStringArray.h"

namespace {

std::atomic<YFontSizeRefusalHook> gSizeRefusal{nullptr};
std::atomic<YGlyphLookupHook> gGlyphLookup{nullptr};

// 0.9 in single precision: the factor by which a refused height shrinks.
constexpr double kSizeStep = 0.8999999761581421;

bool IsPlainStyleName(const YString& style) {
  static const char* const kPlain[] = {"regular", "italic", "bold"};
  for (const char* name : kPlain) {
    if (CompareStringsFolded(style, YString::FromStaticText(name)) == 0) return true;
  }
  return false;
}

}  // namespace

void SetFontSizeRefusalHook(YFontSizeRefusalHook hook) noexcept { gSizeRefusal.store(hook); }
void SetGlyphLookupHook(YGlyphLookupHook hook) noexcept { gGlyphLookup.store(hook); }

// ---- YSystemFont ----

void YSystemFont::FillFromFace(FT_Face ftFace) {
  if (ftFace->family_name == nullptr || ftFace->family_name[0] == 0) {
    throw YException(YString("Invalid font family name."), kErrorGeneral);
  }
  // FreeType's names are 8-bit: each byte is its own code point.
  YString name = YString::FromBytes(ftFace->family_name, static_cast<int32_t>(std::strlen(ftFace->family_name)));
  if (ftFace->style_name != nullptr && ftFace->style_name[0] != 0) {
    const YString style = YString::FromBytes(ftFace->style_name, static_cast<int32_t>(std::strlen(ftFace->style_name)));
    if (!IsPlainStyleName(style)) {
      name.AppendChar(u' ');
      name.Append(style);
    }
  }
  face = name;
  italic = (ftFace->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  bold = (ftFace->style_flags & FT_STYLE_FLAG_BOLD) != 0;
}

void YSystemFont::Store(const YStoreContext& context) {
  YXMLItem& item = *context.item;
  if (context.IsSaving()) {
    item.SetAttribute(YHashedName(YString("Path")), YVariant(path));
    item.SetAttribute(YHashedName(YString("Face")), YVariant(face));
    if (italic) item.SetAttribute(YHashedName(YString("I")), YVariant(static_cast<int8_t>(1)));
    if (bold) item.SetAttribute(YHashedName(YString("B")), YVariant(static_cast<int8_t>(1)));
    return;
  }
  if (const YXMLAttribute* a = item.FindAttribute(YHashedName(YString("Path")))) path = a->GetValue().ToString();
  if (const YXMLAttribute* a = item.FindAttribute(YHashedName(YString("Face")))) face = a->GetValue().ToString();
  const YXMLAttribute* i = item.FindAttribute(YHashedName(YString("I")));
  italic = i != nullptr && i->GetValue().ToInt64() != 0;
  const YXMLAttribute* b = item.FindAttribute(YHashedName(YString("B")));
  bold = b != nullptr && b->GetValue().ToInt64() != 0;
}

// ---- YGlyphMap ----

YGlyphMap::~YGlyphMap() {
  if (buckets_ == nullptr) return;
  for (int32_t b = 0; b < kBuckets; ++b) {
    Bucket& bucket = buckets_[b];
    for (int32_t i = 0; i < bucket.count; ++i) delete bucket.items[i].glyph;
    // A bucket that never grew still points at its own inside array, which must not go to free.
    if (bucket.items != bucket.inside) std::free(bucket.items);
  }
  delete[] buckets_;
}

YGlyph* YGlyphMap::Find(char16_t code) const noexcept {
  if (buckets_ == nullptr) return nullptr;
  const Bucket& bucket = buckets_[code & 31];
  // Both codes are promoted to int, so the difference cannot wrap. 0x0410 and 0x0430 share bucket
  // 16; a search for 0x0430 sees differences of 32 and 0.
  const int32_t at = ysortedbucket::Find(0, bucket.count - 1, [&](int32_t i) { return code - bucket.items[i].code; });
  return at < 0 ? nullptr : bucket.items[at].glyph;
}

void YGlyphMap::Insert(char16_t code, YGlyph* glyph) {
  if (buckets_ == nullptr) buckets_ = new Bucket[kBuckets];
  Bucket& bucket = buckets_[code & 31];
  // The fifth pair moves a bucket from its inside array to a heap block of 8, the ninth to one of
  // 16. Allocation precedes any change to the bucket, so on failure the caller still owns the
  // glyph. Only pairs move; glyphs keep the addresses that GetGlyph has handed out.
  if (bucket.count == bucket.capacity) {
    const int32_t capacity = bucket.capacity * 2;
    auto* items = static_cast<Pair*>(std::malloc(static_cast<size_t>(capacity) * sizeof(Pair)));
    if (items == nullptr) throw std::bad_alloc();
    std::memcpy(items, bucket.items, static_cast<size_t>(bucket.count) * sizeof(Pair));
    if (bucket.items != bucket.inside) std::free(bucket.items);
    bucket.items = items;
    bucket.capacity = capacity;
  }
  // The code is not in the map yet, so its place is the first greater code.
  const int32_t at =
      ysortedbucket::SortedInsertIndex(bucket.count, [&](int32_t i) { return code - bucket.items[i].code; });
  std::memmove(bucket.items + at + 1, bucket.items + at, static_cast<size_t>(bucket.count - at) * sizeof(Pair));
  bucket.items[at] = Pair{code, glyph};
  ++bucket.count;
  ++count_;
}

// ---- YFontFace ----

YFontFace::~YFontFace() { CloseFreeTypeFace(); }

// The destructor calls this before bytes_ is destroyed, since FreeType may read those bytes until
// FT_Done_Face. The null makes a repeated call harmless.
void YFontFace::CloseFreeTypeFace() noexcept {
  if (ftFace_ != nullptr) FT_Done_Face(ftFace_);
  ftFace_ = nullptr;
}

const YGlyph* YFontFace::GetGlyph(char16_t code) {
  if (const YGlyphLookupHook hook = gGlyphLookup.load(std::memory_order_relaxed)) hook(code);
  YScopedLock hold(lock_);
  if (code < 256) {
    YGlyph& glyph = table_[code];
    if (!glyph.loaded) LoadGlyph(glyph, code);
    return &glyph;
  }
  if (YGlyph* found = map_.Find(code)) return found;
  // The map receives the pointer only after loading succeeds, so a throw from either step leaves
  // the glyph owned here, to be deleted.
  auto* glyph = new YGlyph;
  try {
    LoadGlyph(*glyph, code);
    map_.Insert(code, glyph);
  } catch (...) {
    delete glyph;
    throw;
  }
  return glyph;
}

void YFontFace::LoadGlyph(YGlyph& glyph, char16_t code) {
  // Set before the early returns: a character the face lacks or FreeType cannot render stays a
  // blank glyph without advance and is not tried again.
  glyph.loaded = true;
  if (ftFace_ == nullptr) return;
  glyph.index = FT_Get_Char_Index(ftFace_, code);
  if (glyph.index == 0) return;
  // Renders into the face's single glyph slot, which the next load overwrites; hence the copy
  // below and the lock held by GetGlyph.
  if (FT_Load_Glyph(ftFace_, glyph.index, FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT) != 0) return;
  const FT_GlyphSlot slot = ftFace_->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  delete glyph.mask;
  glyph.mask = nullptr;
  if (bitmap.width > 0 && bitmap.rows > 0) {
    auto* mask = new YAlphaMask;
    try {
      mask->Create(YSize{static_cast<int32_t>(bitmap.width), static_cast<int32_t>(bitmap.rows)});
    } catch (...) {
      delete mask;
      throw;
    }
    // Mask rows lie bitmap.width bytes apart, FreeType's rows pitch bytes apart with possible
    // padding, so the picture cannot be copied in one block.
    for (uint32_t row = 0; row < bitmap.rows; ++row) {
      std::memcpy(mask->Mask() + static_cast<size_t>(row) * bitmap.width,
                  bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch, bitmap.width);
    }
    // Cached glyphs are painted again and again and are mostly empty: their run list lets a copy
    // of the text touch only the covered pixels.
    try {
      mask->BuildRunList();
    } catch (...) {
      delete mask;
      throw;
    }
    glyph.mask = mask;
  }
  glyph.advance = static_cast<int32_t>(slot->advance.x);
  glyph.advanceY = static_cast<int32_t>(slot->advance.y / 64);
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
}

// Shrinks h until FreeType accepts it with a positive line height. A refused 1.2 is retried at
// 1.08; if that is refused too, 0.972 is below the limit and the call throws. Without an open face
// no size is accepted, so the loop ends in the same throw.
void YFontFace::SetSize(double h, double w) {
  const bool points = w >= 0.0 && h >= 0.0;
  for (;;) {
    bool accepted = false;
    const YFontSizeRefusalHook refuse = gSizeRefusal.load();
    if (ftFace_ != nullptr && (refuse == nullptr || !refuse(h, w))) {
      // FreeType takes the width first, in 26.6 form, so 12.0 is passed as 768; zero resolutions
      // select its default of 72 dpi.
      const FT_Error error = points ? FT_Set_Char_Size(ftFace_, static_cast<FT_F26Dot6>(64.0 * w),
                                                       static_cast<FT_F26Dot6>(64.0 * h), 0, 0)
                                    : FT_Set_Pixel_Sizes(ftFace_, static_cast<FT_UInt>(-w), static_cast<FT_UInt>(-h));
      accepted = error == 0 && ftFace_->size->metrics.height > 0;
    }
    if (accepted) break;
    h *= kSizeStep;
    if (!(h > 1.0)) throw YException(YString("Unable to accept required font size."), kErrorGeneral);
  }
  const FT_Size_Metrics& metrics = ftFace_->size->metrics;
  ascent = static_cast<int32_t>(metrics.ascender / 64);
  // FreeType's descender is normally negative, so the sign is turned. Ascender 742, descender -200
  // and height 832 give 11, 3 and 13 pixels; lineHeight then becomes 14, the larger of 13 and 11 +
  // 3.
  descent = -static_cast<int32_t>(metrics.descender / 64);
  const int32_t height = static_cast<int32_t>(metrics.height / 64);
  lineHeight = height > ascent + descent ? height : ascent + descent;
  height_ = h;
  width_ = w;
}

void YFontFace::LoadFromFile(const YString& filePath) {
  try {
    bytes_.Clear();
    YFileStream file(filePath, YFileStream::kOpenRead);
    CopyStream(file, bytes_, INT64_MAX);
    LoadFromMemory();
  } catch (const YException&) {
    bytes_.Clear();
    throw;
  }
  path = filePath;
}

void YFontFace::LoadFromMemory() {
  CloseFreeTypeFace();
  ascent = descent = lineHeight = 0;
  FT_Face opened = nullptr;
  const FT_Error error = FT_New_Memory_Face(YFontEngineLibrary(), bytes_.GetData(), static_cast<FT_Long>(bytes_.Size()), 0, &opened);
  if (error == FT_Err_Unknown_File_Format) {
    throw YException(YString(), YString("Invalid file contents. Unknown font file format."), kErrorInvalidData);
  }
  if (error != 0) throw YException(YString(), YString("Invalid file contents. Invalid font file format."), kErrorInvalidData);
  ftFace_ = opened;
  try {
    FillFromFace(ftFace_);
  } catch (...) {
    // The caller drops the bytes FreeType reads from, so the face must not outlive this.
    CloseFreeTypeFace();
    throw;
  }
}

// Matrix entries are 16.16 fixed point: 0x4000 is 0.25 and 0x14000 is 1.25. FreeType applies the
// transform while loading a glyph, so call this before the first GetGlyph; masks already cached
// keep their shape. The updated flags let AcquireFontFace match a later request for the imitated
// style.
void YFontFace::ImitateStyles(bool wantBold, bool wantItalic) {
  FT_Matrix matrix{0x10000, 0, 0, 0x10000};
  bool changed = false;
  if (wantItalic && !italic) {
    italic = true;
    matrix.xy = 0x4000;
    changed = true;
  }
  if (wantBold && !bold) {
    bold = true;
    matrix.xx = 0x14000;
    changed = true;
  }
  if (changed && ftFace_ != nullptr) FT_Set_Transform(ftFace_, &matrix, nullptr);
}

// ---- the face list ----

YFontFace* AcquireFontFace(const YSystemFont& entry, double height, double width) {
  // Held across search and load, so two threads cannot both open the same face, and a face found
  // here cannot lose its last reference before it is counted.
  YScopedLock hold(GetSystem().GetFontLock());
  YPointerArray<YFontObject>& faces = YFontEngineFaces();
  for (int32_t i = 0; i < faces.Count(); ++i) {
    auto* face = static_cast<YFontFace*>(faces[i]);
    // The path is not compared. Sizes match within 0.0001, so 12.0 and 12.00001 share a face.
    if (face->italic == entry.italic && face->bold == entry.bold && CompareStringsFolded(face->face, entry.face) == 0 &&
        std::abs(face->Height() - height) < 1e-4 && std::abs(face->Width() - width) < 1e-4) {
      face->references.fetch_add(1);
      return face;
    }
  }
  auto* face = new YFontFace;
  try {
    face->LoadFromFile(entry.path);
    face->ImitateStyles(entry.bold, entry.italic);
    face->SetSize(height, width);
    faces.Add(face);
  } catch (...) {
    delete face;
    throw;
  }
  // The face is already in the list, but the font lock is still held, so no other acquirer sees it
  // before its count is set.
  face->references.store(1);
  face->shared = true;
  return face;
}

void ReleaseFontFace(YFontFace* face) noexcept {
  if (face == nullptr) return;
  YScopedLock hold(GetSystem().GetFontLock());
  if (!face->shared) {
    delete face;
    return;
  }
  // fetch_sub returns the count before subtracting, so a previous value of 1 leaves 0 and goes on
  // to removal. DeleteAt destroys the face; it must not be touched afterwards.
  if (face->references.fetch_sub(1) - 1 > 0) return;
  YPointerArray<YFontObject>& faces = YFontEngineFaces();
  for (int32_t i = 0; i < faces.Count(); ++i) {
    if (faces[i] == face) {
      faces.DeleteAt(i, YKeep::Destroy, YShrink::Yes);
      return;
    }
  }
}
