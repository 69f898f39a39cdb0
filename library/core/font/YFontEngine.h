// The font engine: FreeType, started by every module and ended with the last one, and the lists of
// the font objects it made (the faces opened at a size, the system font list of the scan).
//
//   YFontEngineStart();                    // each module constructor
//   FT_Library ft = YFontEngineLibrary();  // while started
//   YFontEngineRelease();                  // each module destructor
//
// Start and release take the font lock of the YSystem object, so any thread may call them; the
// face list is changed only under that lock too. The system font list is filled once per start by
// the scan (YSystemFontList.h) and only read afterwards.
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
// Use count - 1; the last release deletes the system font list (so the next start scans again) and
// every face of the face list, frees both lists and ends FreeType. A release without a start does
// nothing.
void YFontEngineRelease() noexcept;

int32_t YFontEngineUseCount() noexcept;
// The FreeType library while the engine is started, else null. Lock-free: it changes only with the
// first start and the last release.
FT_Library YFontEngineLibrary() noexcept;
// The engine's face list (only under GetSystem().GetFontLock()) and the system font list (filled by
// the scan, read-only afterwards).
YPointerArray<YFontObject>& YFontEngineFaces() noexcept;
YPointerArray<YFontObject>& YFontEngineFonts() noexcept;
