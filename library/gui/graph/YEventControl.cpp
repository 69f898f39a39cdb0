#include "gui/graph/YEventControl.h"

YEventControl::YEventControl(YControl* parent, const YString& name) : YControl(parent, name) {}

YEventControl::~YEventControl() = default;

void YEventControl::ResetState() {
  YControl::ResetState();
  ResetEvent.ExecuteImmediately({nullptr, this, 0}, "YEventControl::ResetState");
}

void YEventControl::ExportSubWindows(YManualWriter* writer) {
  ManualExportEvent.ExecuteImmediately({nullptr, this, writer}, "YEventControl::ExportSubWindows");
}
