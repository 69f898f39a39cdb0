/*
 * Picks one of two drawers when constructed and hands out that same one until destruction, when a
 * lent drawer goes back to the dispatcher that made it.
 */
#include "gui/drawers/base/YMeasuringDrawer.h"

#include "gui/controls/base/YControl.h"
#include "gui/drawers/base/YOffsetDrawer.h"
#include "gui/drawers/base/YPaintDispatcher.h"
#include "gui/style/YStyle.h"

YMeasuringDrawer::YMeasuringDrawer(YControl& control) : control_(control) {
  dispatcher_ = control.GetWindow()->GetPaintDispatcher();
  if (dispatcher_ != nullptr) lent_ = dispatcher_->CreateDrawer(control);
  if (lent_ != nullptr) return;
  // Reached only when nothing was lent, as own_ stays unused otherwise; without a style it gets
  // null.
  YStyle* style = control.GetStyle();
  own_.SetStyle(style != nullptr ? style->GetStyleForWindow(*control.GetWindow()) : nullptr);
  own_.SetPaintedControl(&control);
  own_.SetControlState(control.GetPaintState());
}

YMeasuringDrawer::~YMeasuringDrawer() {
  if (lent_ != nullptr) dispatcher_->ReleaseDrawer(control_, lent_);
}

YDrawer& YMeasuringDrawer::Get() noexcept {
  if (lent_ != nullptr) return *lent_;
  return own_;
}
