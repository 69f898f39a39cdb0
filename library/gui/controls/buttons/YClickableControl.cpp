/*
 * Turns resets, notifications and manual exports into events that run before the call returns;
 * only Notify passes the event's result back to its caller.
 */
#include "gui/controls/buttons/YClickableControl.h"

void YClickableControl::ResetState() {
  YCaptionControl::ResetState();
  StateReset.ExecuteImmediately({nullptr, this, 0});
}

bool YClickableControl::Notify(void* value) {
  YControlClickArgs args{nullptr, this, 0, 0, 0, 0};
  args.detail = value;
  return Notified.ExecuteImmediately(args);
}

void YClickableControl::ExportToManual(YManualWriter* writer) {
  ManualRequested.ExecuteImmediately({nullptr, this, writer});
}
