/*
 * Keeps two process-wide lists behind the textures: the live objects and the names waiting for
 * deletion. The constructor enters an object in the first and makes its name; the destructor takes
 * it out and queues the name. PurgeDeletedTextures later hands the whole queue to OpenGL.
 */
#include "gui/drawers/YOpenGLTexture.h"

#include <algorithm>
#include <bit>

#include "core/threads/YLock.h"
#include "gui/drawers/YDrawerOpenGL.h"
#include "platform/gui/YGLApi.h"
#include "platform/gui/YGLContextProvider.h"

namespace {

struct YTextureLists {
  std::vector<YOpenGLTexture*> registry;
  YLock pendingLock;
  std::vector<uint32_t> pending;
};

// Built on the first call, so the lists exist whenever a texture is constructed, even during
// static initialisation.
YTextureLists& Lists() {
  static YTextureLists lists;
  return lists;
}

}  // namespace

YOpenGLTexture::YOpenGLTexture(YBitmap* bitmap, YAlphaMask* mask, const YRect& rect)
    : bitmap_(bitmap), mask_(mask), rect_(rect) {
  std::vector<YOpenGLTexture*>& registry = Lists().registry;
  registry.push_back(this);
  name_ = GetOpenGLProcess().Api().GenTexture();
}

YOpenGLTexture::~YOpenGLTexture() {
  std::vector<YOpenGLTexture*>& registry = Lists().registry;
  if (auto it = std::find(registry.begin(), registry.end(), this); it != registry.end()) registry.erase(it);
  QueueTextureName(name_);
  // Each sub-texture unregisters itself and queues its own name in the same way.
  for (YOpenGLTexture* sub : subTextures_) delete sub;
}

const std::vector<YOpenGLTexture*>& YOpenGLTexture::GetRegistry() noexcept { return Lists().registry; }

int32_t YOpenGLTexture::GetPendingNameCount() noexcept {
  YTextureLists& lists = Lists();
  YScopedLock hold(lists.pendingLock);
  return static_cast<int32_t>(lists.pending.size());
}

void QueueTextureName(uint32_t name) noexcept {
  if (name == 0 || !GetOpenGLProcess().Provider().HasGlobal()) return;
  YTextureLists& lists = Lists();
  YScopedLock hold(lists.pendingLock);
  // Grown to the next power of two, so a burst of deaths reallocates rarely.
  try {
    // Four names in a capacity of four reserve bit_ceil(5) = 8.
    if (lists.pending.size() == lists.pending.capacity()) lists.pending.reserve(std::bit_ceil(lists.pending.size() + 1));
    lists.pending.push_back(name);
  } catch (...) {
  }
}

void PurgeDeletedTextures() {
  YTextureLists& lists = Lists();
  // Held until the clear, so a name queued meanwhile is not dropped undeleted.
  YScopedLock hold(lists.pendingLock);
  if (lists.pending.empty()) return;
  GetOpenGLProcess().Api().DeleteTextures(static_cast<int32_t>(lists.pending.size()), lists.pending.data());
  lists.pending.clear();
}
