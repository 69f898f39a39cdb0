// YOpenGLTexture: the OpenGL copy of a bitmap or an alpha mask. The cache has no table of its own:
// the image owns its texture (its derived object) and destroys it with itself, so the image is the
// key. A texture is made at first use, uploaded again when the image's change flag is set, and may
// carry sub-textures, one per rectangle of its bitmap uploaded on its own (a tiled part, or a bitmap
// larger than the hardware allows). Every window context shares its textures with the global one,
// so one texture serves all windows.
//
//   YRect part{16, 0, 31, 15};
//   if (YOpenGLTexture* texture = YOpenGLTexture::Get(&bitmap, part, false)) ...  // during a frame
//   PurgeDeletedTextures();                              // the next frame start deletes dead names
//
// Every live texture is in the process-wide registry. A destroyed texture never calls OpenGL (its
// image may die on any thread): it only queues its name, deleted by PurgeDeletedTextures with a
// context current. Look-ups and uploads: GUI thread, a frame's context current. Destruction: any
// thread.
#pragma once

#include <cstdint>
#include <vector>

#include "core/containers/YTaggedEntries.h"
#include "core/image/YRect.h"

class YAlphaMask;
class YBitmap;
class YImageBase;

// How a texture's image wraps: clamped to its edges, or repeated.
enum class YTextureWrap : uint8_t { Clamped, Tiled };

class YOpenGLTexture final : public YTaggedObject {
 public:
  // A texture of bitmap (or of mask) showing rect of it; the name is generated and the texture
  // registered now.
  YOpenGLTexture(YBitmap* bitmap, YAlphaMask* mask, const YRect& rect = YRect{0, 0, -1, -1});
  // Out of the registry; the name queued while the global context exists (otherwise it died with
  // the contexts); the sub-textures destroyed.
  ~YOpenGLTexture() override;
  YOpenGLTexture(const YOpenGLTexture&) = delete;
  YOpenGLTexture& operator=(const YOpenGLTexture&) = delete;

  // ---- look-ups ----
  // The texture a blit needs for rect of bitmap; null when there is none (an empty bitmap, a failed
  // sub-texture). A sub-texture returned untiled rewrites rect to its own whole image, so the
  // caller's texture coordinates stay right.
  static YOpenGLTexture* Get(YBitmap* bitmap, YRect& rect, bool tiled);
  // The whole-bitmap texture, uploaded when needed; returned even when the upload failed. An
  // uploaded texture asked for the other wrap gets it (uploaded again when its texels differ).
  static YOpenGLTexture* GetForBitmap(YBitmap* bitmap, YTextureWrap wrap);
  // The whole-mask alpha texture, uploaded when needed.
  static YOpenGLTexture* GetForAlphaMask(YAlphaMask* mask);
  // Makes sure image has its texture (out; null for an empty image) and says whether it must be
  // uploaded: a changed image's texture is reset (not uploaded, whole rectangle, no sub-textures).
  static bool CreateDescriptor(YImageBase& image, YOpenGLTexture*& out);

  // ---- uploads (a context current) ----
  static void Upload(YOpenGLTexture& texture, const YBitmap& bitmap, bool tiled);
  static void UploadAlpha(YOpenGLTexture& texture, const YAlphaMask& mask);
  // Throws YException "Error loading OpenGL texture: " and the error's text on a GL error; sets the
  // filters and the wrap (repeat when tiled) and unbinds.
  static void FinishUpload(YOpenGLTexture& texture, bool tiled);

  // ---- state ----
  uint32_t GetName() const noexcept { return name_; }
  YBitmap* GetSourceBitmap() const noexcept { return bitmap_; }
  YAlphaMask* GetSourceMask() const noexcept { return mask_; }
  const YRect& GetRect() const noexcept { return rect_; }
  bool IsUploaded() const noexcept { return (flags_ & kUploaded) != 0; }
  // Copied from the image at each upload: draw it unfiltered when it is enlarged.
  bool IsUnfilteredWhenEnlarged() const noexcept { return (flags_ & kUnfiltered) != 0; }
  // Uploaded for repeating (GL_REPEAT), else clamped to its edges.
  bool IsTiled() const noexcept { return (flags_ & kTiled) != 0; }
  YSize GetImageSize() const noexcept { return {imageWidth_, imageHeight_}; }
  YSize GetTextureSize() const noexcept { return {textureWidth_, textureHeight_}; }
  // The texture coordinate of one image width (height).
  double GetUScale() const noexcept { return uScale_; }
  double GetVScale() const noexcept { return vScale_; }
  const std::vector<YOpenGLTexture*>& GetSubTextures() const noexcept { return subTextures_; }

  // The sub-texture showing exactly rect, by binary search; null for none.
  YOpenGLTexture* FindSubTexture(const YRect& rect) const noexcept;
  // Puts sub (owned from here on) at its sorted place: ascending by left, top, right, bottom.
  void InsertSubTexture(YOpenGLTexture* sub);

  // Every live texture, oldest first (a copy: textures may die on other threads), and the newest.
  static std::vector<YOpenGLTexture*> CopyRegistry();
  static YOpenGLTexture* LastRegistered() noexcept;
  // Names queued and not yet deleted.
  static int32_t GetPendingNameCount() noexcept;
  // A debug count: GL names textures made that are neither deleted nor gone with the contexts.
  static int64_t GetLiveNameCount() noexcept;

 private:
  static constexpr uint8_t kUploaded = 1;
  static constexpr uint8_t kUnfiltered = 2;
  static constexpr uint8_t kTiled = 4;
  // Whole rectangle, not uploaded, the sub-textures destroyed.
  void Reset(int32_t width, int32_t height) noexcept;
  void DestroySubTextures() noexcept;

  YBitmap* bitmap_ = nullptr;
  YAlphaMask* mask_ = nullptr;
  uint32_t name_ = 0;
  uint8_t flags_ = 0;
  int32_t imageWidth_ = 0;
  int32_t imageHeight_ = 0;
  int32_t textureWidth_ = 0;
  int32_t textureHeight_ = 0;
  double uScale_ = 1.0;
  double vScale_ = 1.0;
  YRect rect_;
  std::vector<YOpenGLTexture*> subTextures_;
};

// Deletes the queued names in one call; only with a context current.
void PurgeDeletedTextures();
// The live-name count of names made outside a texture (the framebuffer's colour texture): +1 when
// made, -1 when deleted straight away.
void CountTextureName(int32_t delta) noexcept;
// Queues a texture name for the next purge while the global context exists (the names die with the
// contexts otherwise). Any thread; a queue that cannot grow loses the name, never the caller.
void QueueTextureName(uint32_t name) noexcept;
