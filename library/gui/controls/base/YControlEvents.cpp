#include "gui/controls/base/YControlEvents.h"

#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/base/YControl.h"

bool ExecuteOnChange(YControl& control) { return control.Changed.ExecuteImmediately({nullptr, &control, 0}, "ExecuteOnChange"); }

bool PostControlChangeEvent(YControl& control) {
  return control.Changed.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, &control, 0});
}

void YControl::PostChange(const YControlArgs&) { PostControlChangeEvent(*this); }
