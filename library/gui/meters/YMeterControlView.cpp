#include "gui/meters/YMeterControlView.h"

#include "gui/controls/base/YControl.h"
#include "gui/meters/YLevelMeterControl.h"

bool YMeterControlView::IsShownWithArea() const { return control_.IsShownWithSize(); }

void YMeterControlView::InvalidateSelf() {
  // A hidden view has nothing to show: its meters' texts wait for the next tick it is shown in.
  if (!control_.IsShownWithSize()) return;
  for (YLevelMeterControl* meter : meterControls_) meter->ShowMeterValues();
  control_.Invalidate();
}

uint32_t YMeterControlView::GetStyleColor(int32_t index) const { return control_.GetStyleColor(index); }
