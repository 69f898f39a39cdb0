/*
 * Makes and destroys a model window without a procedure of its own, so messages dispatched to it
 * end in the queue's base procedure, which returns 0.
 */
#include "gui/system/YHelperWindow.h"

#include <new>

#include "core/system/YException.h"

YWindowHandle CreateHelperWindow() {
  try {
    return YMessageQueue::CreateWindow(nullptr, YWindowKind::Unmapped);
  } catch (const std::bad_alloc&) {
    throw YException(YString("Could not create temporary background window."));
  }
}

void DestroyHelperWindow(YWindowHandle window) {
  if (window != 0) YMessageQueue::DestroyWindow(window);
}
