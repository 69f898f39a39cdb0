// BitwigHostFlag: set once some plug-in instance of the process learns that its host is Bitwig
// Studio (YAudioPluginInterface::DetectBitwig), never cleared. That host takes the keys a plug-in
// window passes on as its own shortcuts, so while it is set the window system keeps unhandled keys
// away from the host window.
//
//   if (!BitwigHostFlag.load(std::memory_order_relaxed)) PassKeyToHost(event);
//
// Threads: any; a relaxed atomic, written only to set it.
#pragma once

#include <atomic>

extern std::atomic<bool> BitwigHostFlag;
