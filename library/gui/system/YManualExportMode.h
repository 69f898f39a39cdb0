// ManualExportMode: the state of the HTML manual export, process-wide: 0 while no export runs,
// non-zero while the manual is being written. In mode 2 sub-windows are not documented and controls
// register no manual-export handlers. The manual writer (in the plug-in editor library) sets it
// around an export; controls only read it.
//
//   if (ManualExportMode.load(std::memory_order_relaxed) != 2) DocumentSubWindows(writer);
//
// Threads: any; a relaxed atomic.
#pragma once

#include <atomic>
#include <cstdint>

inline constinit std::atomic<int32_t> ManualExportMode{0};
