// CurrentTempo: the tempo in beats per minute that the last processed block of any plug-in of the
// process ran at (YAudioPlugin::ProcessSubBlocks publishes it), for GUI code that converts note
// lengths without a plug-in at hand, such as the note-to-frequency panel. 120 before any block.
//
//   const double bpm = CurrentTempo.load(std::memory_order_relaxed);
//
// Threads: written by audio threads, read by the GUI thread; a relaxed lock-free atomic.
#pragma once

#include <atomic>

#include "platform/YBlockPath.h"

inline constexpr std::atomic<double>& CurrentTempo = gBlockPathShared.currentTempo;
