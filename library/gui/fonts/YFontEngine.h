// The font engine: FreeType, started by every module and ended with the last one, and the lists of
// the font objects it made (faces the engine loaded, fonts the styles asked for).
//
//   YFontEngineStart();                    // each module constructor
//   FT_Library ft = YFontEngineLibrary();  // while started
//   YFontEngineRelease();                  // each module destructor
//
// Start and release take the font lock of the YSystem object, so any thread may call them; the
// font lists are changed only under that lock too.
#pragma once

#include <cstdint>

#include "core/containers/YPointerArray.h"

typedef struct FT_LibraryRec_* FT_Library;

// A font object of the engine; deleted through this destructor when the engine ends.
class YFontObject {
 public:
  virtual ~YFontObject() = default;
};

// Use count + 1; the first start initialises FreeType. A FreeType failure throws "Could not start
// the font engine." (kErrorGeneral) and leaves the count unchanged.
void YFontEngineStart();
// Use count - 1; the last release deletes every font of both lists, frees the lists and ends
// FreeType. A release without a start does nothing.
void YFontEngineRelease() noexcept;

int32_t YFontEngineUseCount() noexcept;
// The FreeType library while the engine is started, else null.
FT_Library YFontEngineLibrary() noexcept;
// The engine's own face list and the system's font list; only under GetSystem().GetFontLock().
YPointerArray<YFontObject>& YFontEngineFaces() noexcept;
YPointerArray<YFontObject>& YFontEngineFonts() noexcept;
