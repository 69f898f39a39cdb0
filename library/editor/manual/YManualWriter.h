// YManualWriter: the state of one HTML manual export, owned by the code that drives the export for
// its whole length. It names the stream the sections go to, the folder their PNG pictures go to
// (the page refers to them as "images/<file>"), the capture of the window being documented, the
// sub-windows documented so far and the control-type blocks collected for the driver to write.
//
//   YMemoryStream html;
//   YManualWriter writer;
//   writer.output = &html;
//   writer.imagesDirectory = YString("/tmp/manual/images");   // must exist
//   writer.level = 1;                                          // the top container's heading number
//   ManualExportMode.store(1);
//   WriteSubWindowManual(*editor, writer, YString(), 1, true);
//
// The sections (YManualSections.h) change depth, window depth, level, the sub-window flag and the
// window picture only for their own duration. GUI thread only.
#pragma once

#include <cstdint>

#include "core/containers/YStringArray.h"
#include "core/containers/YStringMap.h"
#include "core/text/YString.h"

class YBitmap;
class YStream;

class YManualWriter {
 public:
  // Sorted, without duplicates, compared ignoring accents and ASCII case.
  YStringArray documentedWindows;
  YStream* output = nullptr;         // borrowed
  YBitmap* windowPicture = nullptr;  // borrowed: the capture of the window being documented
  YString imagesDirectory;
  // Control-type name to its finished HTML block.
  YStringMap<YString> controlTypes;
  int32_t depth = 0;        // WriteControlManual calls under way
  int32_t windowDepth = 0;  // the depth at which the current window's documentation began
  int32_t level = 0;        // heading and nesting level: one more for every open container section
  uint8_t subWindow = 0;    // set while a sub-window's top control is written

  // True when name (in any case) is among the documented windows; otherwise records it.
  bool AddWindowName(const YString& name);
};

// Puts the manual's entry points into the GUI's seam (gui/controls/base/YControlStructure.h): the
// caption panel's Ctrl+Shift click saves a numbered screenshot, a control's sub-window export
// writes its window's section. Idempotent.
void InstallManualWriterHooks() noexcept;
