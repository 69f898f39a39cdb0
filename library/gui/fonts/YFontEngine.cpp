#include "gui/fonts/YFontEngine.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "core/system/YException.h"
#include "core/system/YSystem.h"

namespace {

// Under the font lock.
int32_t gUseCount = 0;
FT_Library gLibrary = nullptr;
YPointerArray<YFontObject> gFaces;
YPointerArray<YFontObject> gFonts;

}  // namespace

void YFontEngineStart() {
  YScopedLock hold(GetSystem().GetFontLock());
  if (gUseCount == 0) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) throw YException(YString("Could not start the font engine."), kErrorGeneral);
    gLibrary = library;
  }
  ++gUseCount;
}

void YFontEngineRelease() noexcept {
  YScopedLock hold(GetSystem().GetFontLock());
  if (gUseCount == 0) return;  // a start that failed is released all the same
  if (--gUseCount > 0) return;
  // The fonts hold FreeType faces, so they go before the library.
  gFaces.Clear(YKeep::Destroy, YFreeStorage::Yes);
  gFonts.Clear(YKeep::Destroy, YFreeStorage::Yes);
  FT_Done_FreeType(gLibrary);
  gLibrary = nullptr;
}

int32_t YFontEngineUseCount() noexcept {
  YScopedLock hold(GetSystem().GetFontLock());
  return gUseCount;
}

FT_Library YFontEngineLibrary() noexcept {
  YScopedLock hold(GetSystem().GetFontLock());
  return gLibrary;
}

YPointerArray<YFontObject>& YFontEngineFaces() noexcept { return gFaces; }
YPointerArray<YFontObject>& YFontEngineFonts() noexcept { return gFonts; }
