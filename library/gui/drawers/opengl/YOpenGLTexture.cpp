#include "gui/drawers/opengl/YOpenGLTexture.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "core/image/YAlphaMask.h"
#include "core/image/YBitmap.h"
#include "core/system/YException.h"
#include "core/threads/YLock.h"
#include "gui/drawers/opengl/YDrawerOpenGL.h"
#include "platform/gui/YGLApi.h"
#include "platform/gui/YGLContextProvider.h"

namespace {

// The registry and the queue share one lock: textures die on any thread, with their images.
struct YTextureLists {
  YLock lock;
  std::vector<YOpenGLTexture*> registry;
  std::vector<uint32_t> pending;
  int64_t liveNames = 0;  // names made and not yet deleted nor died with the contexts
};

YTextureLists& Lists() {
  static YTextureLists lists;
  return lists;
}

// A texture length without non-power-of-two textures: 3 and more rounded up to a power of two,
// 1 and 2 kept.
int32_t PowerOfTwoLength(int32_t length) noexcept {
  if (length < 3) return length;
  return static_cast<int32_t>(std::min<uint64_t>(std::bit_ceil(static_cast<uint64_t>(length)), 0x40000000u));
}

bool Less(const YRect& a, const YRect& b) noexcept {
  if (a.left != b.left) return a.left < b.left;
  if (a.top != b.top) return a.top < b.top;
  if (a.right != b.right) return a.right < b.right;
  return a.bottom < b.bottom;
}

bool Equal(const YRect& a, const YRect& b) noexcept {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

YOpenGLTexture* TextureOf(const YImageBase& image) noexcept {
  return dynamic_cast<YOpenGLTexture*>(image.GetDerivedObject());
}

}  // namespace

YOpenGLTexture::YOpenGLTexture(YBitmap* bitmap, YAlphaMask* mask, const YRect& rect)
    : bitmap_(bitmap), mask_(mask), rect_(rect) {
  YTextureLists& lists = Lists();
  {
    YScopedLock hold(lists.lock);
    lists.registry.push_back(this);
  }
  name_ = GetOpenGLProcess().Api().GenTexture();
  if (name_ != 0) {
    YScopedLock hold(lists.lock);
    ++lists.liveNames;
  }
}

YOpenGLTexture::~YOpenGLTexture() {
  YTextureLists& lists = Lists();
  {
    YScopedLock hold(lists.lock);
    if (auto it = std::find(lists.registry.begin(), lists.registry.end(), this); it != lists.registry.end())
      lists.registry.erase(it);
  }
  QueueTextureName(name_);
  DestroySubTextures();
}

void YOpenGLTexture::DestroySubTextures() noexcept {
  std::vector<YOpenGLTexture*> subs;
  subs.swap(subTextures_);
  for (YOpenGLTexture* sub : subs) delete sub;
}

void YOpenGLTexture::Reset(int32_t width, int32_t height) noexcept {
  rect_ = YRect{0, 0, width - 1, height - 1};
  flags_ = static_cast<uint8_t>(flags_ & ~kUploaded);
  DestroySubTextures();
}

// ---- look-ups ----

bool YOpenGLTexture::CreateDescriptor(YImageBase& image, YOpenGLTexture*& out) {
  out = nullptr;
  if (image.Width() <= 0 || image.Height() <= 0) return false;
  YOpenGLTexture* texture = TextureOf(image);
  if (!image.IsChanged() && texture != nullptr) {
    out = texture;
    return false;
  }
  image.SetChanged(false);
  if (texture == nullptr) {
    YGuarded("YOpenGLTexture::CreateDescriptor", [&] {
      auto made = std::make_unique<YOpenGLTexture>(nullptr, nullptr);
      texture = made.get();
      image.SetDerivedObject(made.release());
    });
    if (texture == nullptr) return false;
  }
  texture->Reset(image.Width(), image.Height());
  out = texture;
  return true;
}

YOpenGLTexture* YOpenGLTexture::GetForBitmap(YBitmap* bitmap, YTextureWrap wrap) {
  const bool tiled = wrap == YTextureWrap::Tiled;
  if (bitmap == nullptr) return nullptr;
  YOpenGLTexture* texture = nullptr;
  const bool upload = CreateDescriptor(*bitmap, texture);
  if (texture == nullptr) return nullptr;
  if (!upload && texture->IsUploaded()) {
    if (texture->IsTiled() == tiled) return texture;
    // One picture blitted both ways: its wrap follows the use at hand, or a pattern drawn after a
    // plain blit would smear its last column instead of repeating. Without padding (same sizes) the
    // texels serve both; a padded or resampled texture is uploaded again in the other form.
    if (texture->GetImageSize() == texture->GetTextureSize()) {
      YGLApi& gl = GetOpenGLProcess().Api();
      gl.BindTexture(texture->name_);
      gl.SetTextureWrap(tiled ? YGLWrap::Repeat : YGLWrap::ClampToEdge);
      gl.BindTexture(0);
      texture->flags_ = static_cast<uint8_t>(tiled ? texture->flags_ | kTiled : texture->flags_ & ~kTiled);
      return texture;
    }
  }
  texture->bitmap_ = bitmap;
  YGuarded("YOpenGLTexture::Get (create texture)", [&] { Upload(*texture, *bitmap, tiled); });
  return texture;
}

YOpenGLTexture* YOpenGLTexture::Get(YBitmap* bitmap, YRect& rect, bool tiled) {
  if (bitmap == nullptr) return nullptr;
  YOpenGLTexture* result = nullptr;
  YGuarded("YOpenGLTexture::Get", [&] {
    const int32_t width = bitmap->Width();
    const int32_t height = bitmap->Height();
    if (rect.left == 0 && rect.top == 0 && rect.right == width - 1 && rect.bottom == height - 1) {
      result = GetForBitmap(bitmap, tiled ? YTextureWrap::Tiled : YTextureWrap::Clamped);
      return;
    }
    const int32_t maximum = GetOpenGLProcess().maxTextureSize;
    if (!tiled && width <= maximum && height <= maximum) {
      result = GetForBitmap(bitmap, YTextureWrap::Clamped);
      return;
    }
    YOpenGLTexture* whole = nullptr;
    CreateDescriptor(*bitmap, whole);
    if (whole == nullptr) return;
    YOpenGLTexture* sub = whole->FindSubTexture(rect);
    if (sub == nullptr) {
      // A part of nothing, or one reaching outside the bitmap, has no texture.
      if (rect.right < rect.left || rect.bottom < rect.top || rect.left < 0 || rect.top < 0 ||
          rect.right >= width || rect.bottom >= height)
        return;
      auto made = std::make_unique<YOpenGLTexture>(bitmap, nullptr, rect);
      sub = made.get();
      whole->InsertSubTexture(made.release());
      YBitmap part(YSize{rect.right - rect.left + 1, rect.bottom - rect.top + 1});
      YRect into{0, 0, part.Width() - 1, part.Height() - 1};
      part.CopyPixels(into, *bitmap, YPoint{rect.left, rect.top});
      Upload(*sub, part, tiled);
    }
    if (!tiled) rect = YRect{0, 0, sub->imageWidth_ - 1, sub->imageHeight_ - 1};
    result = sub;
  });
  return result;
}

YOpenGLTexture* YOpenGLTexture::GetForAlphaMask(YAlphaMask* mask) {
  if (mask == nullptr) return nullptr;
  YOpenGLTexture* texture = nullptr;
  if (!CreateDescriptor(*mask, texture)) return texture;
  texture->mask_ = mask;
  YGuarded("YOpenGLTexture::Get (create texture alphamask)", [&] { UploadAlpha(*texture, *mask); });
  return texture;
}

// ---- uploads ----

void YOpenGLTexture::Upload(YOpenGLTexture& texture, const YBitmap& source, bool tiled) {
  YOpenGLProcess& process = GetOpenGLProcess();
  YGLApi& gl = process.Api();
  texture.flags_ = static_cast<uint8_t>((texture.flags_ | kUploaded) & ~kUnfiltered);
  if (source.IsUnfilteredWhenEnlarged()) texture.flags_ |= kUnfiltered;
  gl.BindTexture(texture.name_);
  const int32_t width = source.Width();
  const int32_t height = source.Height();
  texture.imageWidth_ = texture.textureWidth_ = width;
  texture.imageHeight_ = texture.textureHeight_ = height;
  texture.uScale_ = texture.vScale_ = 1.0;
  // A paletted picture goes up in the 32-bit form.
  std::unique_ptr<YBitmap> expanded;
  const YBitmap* bitmap = &source;
  if (source.IsPaletted()) {
    expanded = std::make_unique<YBitmap>(source);
    expanded->ExpandPalette();
    bitmap = expanded.get();
  }
  if (process.nonPowerOfTwo) {
    gl.TexImage2D(YGLTexelFormat::Bgra, width, height, bitmap->Pixels());
    const uint32_t error = gl.GetError();
    if (error == 0) {
      FinishUpload(texture, tiled);
      return;
    }
    // Too large for the hardware says nothing about other sizes: the failure is this image's alone.
    if (width > process.maxTextureSize || height > process.maxTextureSize) {
      throw YException(YString(), YString("Error loading OpenGL texture: ") + YString::FromUTF8(gl.GetErrorText(error)),
                       0);
    }
  }
  process.nonPowerOfTwo = false;
  const int32_t textureWidth = PowerOfTwoLength(width);
  const int32_t textureHeight = PowerOfTwoLength(height);
  texture.textureWidth_ = textureWidth;
  texture.textureHeight_ = textureHeight;
  YBitmap padded;
  if (tiled) {
    // The whole picture spans the texture, so it repeats exactly.
    padded.ScaleFrom(*bitmap, YSize{textureWidth, textureHeight}, YBitmap::kQualityBilinear);
  } else {
    // Rows and columns past the picture repeat its last ones: filtering at the edge stays inside.
    padded.SetSize(YSize{textureWidth, textureHeight});
    const uint32_t* from = bitmap->Pixels();
    uint32_t* to = padded.Pixels();
    for (int32_t y = 0; y < textureHeight; ++y) {
      const uint32_t* row = from + int64_t{std::min(y, height - 1)} * width;
      uint32_t* out = to + int64_t{y} * textureWidth;
      std::memcpy(out, row, sizeof(uint32_t) * static_cast<size_t>(width));
      std::fill(out + width, out + textureWidth, row[width - 1]);
    }
    texture.uScale_ = static_cast<double>(width) / textureWidth;
    texture.vScale_ = static_cast<double>(height) / textureHeight;
  }
  gl.TexImage2D(YGLTexelFormat::Bgra, textureWidth, textureHeight, padded.Pixels());
  FinishUpload(texture, tiled);
}

void YOpenGLTexture::UploadAlpha(YOpenGLTexture& texture, const YAlphaMask& mask) {
  YGLApi& gl = GetOpenGLProcess().Api();
  texture.flags_ = static_cast<uint8_t>((texture.flags_ | kUploaded) & ~kUnfiltered);
  if (mask.IsUnfilteredWhenEnlarged()) texture.flags_ |= kUnfiltered;
  gl.BindTexture(texture.name_);
  const int32_t width = mask.Width();
  const int32_t height = mask.Height();
  texture.imageWidth_ = width;
  texture.imageHeight_ = height;
  const int32_t textureWidth = std::max(PowerOfTwoLength(width), 4);
  const int32_t textureHeight = std::max(PowerOfTwoLength(height), 4);
  texture.textureWidth_ = textureWidth;
  texture.textureHeight_ = textureHeight;
  texture.uScale_ = static_cast<double>(width) / textureWidth;
  texture.vScale_ = static_cast<double>(height) / textureHeight;
  std::vector<uint8_t> buffer(static_cast<size_t>(int64_t{textureWidth} * textureHeight));
  const uint8_t* from = mask.Mask();
  for (int32_t y = 0; y < textureHeight; ++y) {
    const uint8_t* row = from + int64_t{std::min(y, height - 1)} * width;
    uint8_t* out = buffer.data() + int64_t{y} * textureWidth;
    std::memcpy(out, row, static_cast<size_t>(width));
    std::fill(out + width, out + textureWidth, row[width - 1]);
  }
  gl.TexImage2D(YGLTexelFormat::Alpha, textureWidth, textureHeight, buffer.data());
  FinishUpload(texture, false);
}

void YOpenGLTexture::FinishUpload(YOpenGLTexture& texture, bool tiled) {
  YGLApi& gl = GetOpenGLProcess().Api();
  if (const uint32_t error = gl.GetError(); error != 0) {
    throw YException(YString(), YString("Error loading OpenGL texture: ") + YString::FromUTF8(gl.GetErrorText(error)),
                     0);
  }
  texture.flags_ = static_cast<uint8_t>(tiled ? texture.flags_ | kTiled : texture.flags_ & ~kTiled);
  gl.SetTextureFilter(YGLFilter::Linear);
  gl.SetTextureWrap(tiled ? YGLWrap::Repeat : YGLWrap::ClampToEdge);
  gl.BindTexture(0);
}

// ---- sub-textures ----

YOpenGLTexture* YOpenGLTexture::FindSubTexture(const YRect& rect) const noexcept {
  const auto it = std::lower_bound(subTextures_.begin(), subTextures_.end(), rect,
                                   [](const YOpenGLTexture* t, const YRect& r) { return Less(t->rect_, r); });
  return it != subTextures_.end() && Equal((*it)->rect_, rect) ? *it : nullptr;
}

void YOpenGLTexture::InsertSubTexture(YOpenGLTexture* sub) {
  std::unique_ptr<YOpenGLTexture> owned(sub);
  const YRect& rect = sub->rect_;
  auto at = subTextures_.end();
  if (subTextures_.size() <= 7) {
    at = std::find_if(subTextures_.begin(), subTextures_.end(),
                      [&](const YOpenGLTexture* t) { return Less(rect, t->rect_); });
  } else if (Less(subTextures_.back()->rect_, rect)) {
    at = subTextures_.end();
  } else {
    at = std::upper_bound(subTextures_.begin(), subTextures_.end(), rect,
                          [](const YRect& r, const YOpenGLTexture* t) { return Less(r, t->rect_); });
  }
  subTextures_.insert(at, sub);
  owned.release();
}

// ---- registry and names ----

int32_t YOpenGLTexture::GetPendingNameCount() noexcept {
  YTextureLists& lists = Lists();
  YScopedLock hold(lists.lock);
  return static_cast<int32_t>(lists.pending.size());
}

int64_t YOpenGLTexture::GetLiveNameCount() noexcept {
  YTextureLists& lists = Lists();
  YScopedLock hold(lists.lock);
  return lists.liveNames;
}

std::vector<YOpenGLTexture*> YOpenGLTexture::CopyRegistry() {
  YTextureLists& lists = Lists();
  YScopedLock hold(lists.lock);
  return lists.registry;
}

YOpenGLTexture* YOpenGLTexture::LastRegistered() noexcept {
  YTextureLists& lists = Lists();
  YScopedLock hold(lists.lock);
  return lists.registry.empty() ? nullptr : lists.registry.back();
}

void CountTextureName(int32_t delta) noexcept {
  YTextureLists& lists = Lists();
  YScopedLock hold(lists.lock);
  lists.liveNames += delta;
}

void QueueTextureName(uint32_t name) noexcept {
  if (name == 0) return;
  YTextureLists& lists = Lists();
  const bool global = GetOpenGLProcess().Provider().HasGlobal();
  YScopedLock hold(lists.lock);
  if (!global) {
    --lists.liveNames;  // it died with the contexts
    return;
  }
  // Grown to the next power of two, so a burst of deaths reallocates rarely.
  try {
    if (lists.pending.size() == lists.pending.capacity()) lists.pending.reserve(std::bit_ceil(lists.pending.size() + 1));
    lists.pending.push_back(name);
  } catch (...) {
    --lists.liveNames;
  }
}

void PurgeDeletedTextures() {
  YTextureLists& lists = Lists();
  YScopedLock hold(lists.lock);
  if (lists.pending.empty()) return;
  GetOpenGLProcess().Api().DeleteTextures(static_cast<int32_t>(lists.pending.size()), lists.pending.data());
  lists.liveNames -= static_cast<int64_t>(lists.pending.size());
  lists.pending.clear();
}
