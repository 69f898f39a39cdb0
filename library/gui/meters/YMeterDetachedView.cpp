/*
 * Ties a control's stay in a separate window to the life of a view object: construction detaches
 * it, destruction redocks it from the same record.
 */
#include "gui/meters/YMeterDetachedView.h"

#include <memory>

#include "gui/controls/base/YControl.h"
#include "model/meters/YMeters.h"

YMeterDetachedView::YMeterDetachedView(YControl& control, YControl* owner, const YString& title)
    : YMeterControlView(control) {
  YDetachedControl::Detach(record_, control, owner, title);
}

YMeterDetachedView::~YMeterDetachedView() { YDetachedControl::Redock(record_); }

YMeterDetachedView& YMeterDetachedView::Detach(YMeters& panel, YControl& control, YControl* owner, const YString& title) {
  // The previous view docks its control before the new one takes it out again.
  panel.SetDetachedView(nullptr);
  auto view = std::make_unique<YMeterDetachedView>(control, owner, title);
  YMeterDetachedView& made = *view;
  // Only ownership moves, not the view itself, so made stays valid as long as the panel holds the
  // view.
  panel.SetDetachedView(std::move(view));
  return made;
}
