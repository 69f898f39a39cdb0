// YAnalyzerCaptureRecord: what a modular host's processor slots collect during a block for the 16
// analyzer slots of the plug-in (FeedAnalyzers hands it on after the block). One record belongs to
// one set of engine settings: the plug-in that owns the settings in use holds it and its nested
// plug-ins share it.
//
//   plugin.CreateAnalyzerBuffers();                       // set-up thread, once
//   YAnalyzerCaptureRecord* record = plugin.GetAnalyzerCaptureRecord();
//   record->slots[3].sampleCount = 0;                     // the modular set-up's reset
//
// Threads: made on the set-up thread; filled and emptied by the audio thread.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "dsp/memory/YAlignedArray.h"

struct YAnalyzerCaptureSlot {
  // Samples collected in the current block; 0 once the analyzers were fed.
  int32_t sampleCount = 0;
  // One buffer per channel; the set-up sizes them before any block runs.
  std::vector<YAlignedArray<float>> channels;
};

struct YAnalyzerCaptureRecord {
  static constexpr int32_t kSlotCount = 16;
  std::array<YAnalyzerCaptureSlot, kSlotCount> slots;
};
