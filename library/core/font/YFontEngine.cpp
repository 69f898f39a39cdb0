#include "core/font/YFontEngine.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <atomic>

#include "core/font/YSystemFontList.h"
#include "core/system/YException.h"
#include "core/system/YSystem.h"

namespace {

// The count and the lists under the font lock; the library is read without it.
int32_t gUseCount = 0;
std::atomic<FT_Library> gLibrary{nullptr};
YPointerArray<YFontObject> gFaces;
YPointerArray<YFontObject> gFonts;

}  // namespace

void YFontEngineStart() {
  YScopedLock hold(GetSystem().GetFontLock());
  if (gUseCount == 0) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) throw YException(YString("Could not start the font engine."), kErrorGeneral);
    gLibrary.store(library, std::memory_order_release);
  }
  ++gUseCount;
}

void YFontEngineRelease() noexcept {
  YScopedLock hold(GetSystem().GetFontLock());
  if (gUseCount == 0) return;  // a start that failed is released all the same
  if (--gUseCount > 0) return;
  // The next start scans again; the faces hold FreeType faces, so they go before the library.
  ClearSystemFontList();
  gFaces.Clear(YKeep::Destroy, YFreeStorage::Yes);
  FT_Done_FreeType(gLibrary.exchange(nullptr, std::memory_order_acq_rel));
}

int32_t YFontEngineUseCount() noexcept {
  YScopedLock hold(GetSystem().GetFontLock());
  return gUseCount;
}

FT_Library YFontEngineLibrary() noexcept { return gLibrary.load(std::memory_order_acquire); }

YPointerArray<YFontObject>& YFontEngineFaces() noexcept { return gFaces; }
YPointerArray<YFontObject>& YFontEngineFonts() noexcept { return gFonts; }
