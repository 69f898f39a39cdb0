// The render report's plots (--plots DIR): SVG files written here by hand, no dependency.
//
//   WriteRenderPlots(report, YString::FromUTF8("render-out/plots"));
//
// Files, each written whole (WriteFileReplacing) into the folder, which is made when missing:
//   response.svg   the gain of every stepped sine against frequency (log axis)
//   transfer.svg   output level and gain reduction against input level over the staircase
//   bursts.svg     the gain trace of the bursts (1 ms windows)
//   harmonics.svg  the output spectrum of the 1 kHz calibration tone
//   noise.svg      the input and output spectra of the pink noise
// Only a report of the built-in signal has them; for any other nothing is written. Throws the
// file system's YException.
#pragma once

#include <string>

#include "core/text/YString.h"

struct YRenderReport;

void WriteRenderPlots(const YRenderReport& report, const YString& folder);
// One plot's text (the file's whole content), for the tests; name is one of the files above.
std::string RenderPlotText(const YRenderReport& report, const std::string& name);
