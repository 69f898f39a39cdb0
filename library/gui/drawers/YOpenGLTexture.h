// YOpenGLTexture: the OpenGL copy of a bitmap or an alpha mask, owned by its image (the image's
// derived object) and destroyed with it. Every live texture is in the process-wide registry; a
// destroyed one never calls OpenGL (its image may die on any thread): it only queues its name, and
// PurgeDeletedTextures deletes the queued names with a context current (frame start, attach,
// read-back, teardown).
//
//   auto* texture = new YOpenGLTexture(&bitmap, nullptr);  // a context is current: the name is made
//   bitmap.SetDerivedObject(texture);                       // the bitmap owns it
//   ...
//   PurgeDeletedTextures();                                  // at the next frame start
//
// Construction, the registry and uploads: GUI thread. Destruction: any thread.
#pragma once

#include <cstdint>
#include <vector>

#include "core/containers/YTaggedEntries.h"
#include "core/image/YRect.h"

class YAlphaMask;
class YBitmap;

class YOpenGLTexture final : public YTaggedObject {
 public:
  // A texture of bitmap (or of mask) showing rect of it; the name is generated now.
  YOpenGLTexture(YBitmap* bitmap, YAlphaMask* mask, const YRect& rect = YRect{0, 0, -1, -1});
  // Out of the registry; the name queued while the global context exists (otherwise it died with
  // the contexts); the sub-textures destroyed.
  ~YOpenGLTexture() override;
  YOpenGLTexture(const YOpenGLTexture&) = delete;
  YOpenGLTexture& operator=(const YOpenGLTexture&) = delete;

  uint32_t GetName() const noexcept { return name_; }
  YBitmap* GetSourceBitmap() const noexcept { return bitmap_; }
  YAlphaMask* GetSourceMask() const noexcept { return mask_; }
  const YRect& GetRect() const noexcept { return rect_; }

  // Every live texture, oldest first. GUI thread.
  static const std::vector<YOpenGLTexture*>& GetRegistry() noexcept;
  // Names queued and not yet deleted.
  static int32_t GetPendingNameCount() noexcept;

 private:
  YBitmap* bitmap_ = nullptr;
  YAlphaMask* mask_ = nullptr;
  uint32_t name_ = 0;
  YRect rect_;
  std::vector<YOpenGLTexture*> subTextures_;
};

// Deletes the queued names in one call; only with a context current.
void PurgeDeletedTextures();
// Queues a texture name for the next purge while the global context exists (the names die with the
// contexts otherwise). Any thread; a queue that cannot grow loses the name, never the caller.
void QueueTextureName(uint32_t name) noexcept;
