#include "gui/drawers/YPaintDispatcher.h"

void YPaintDispatcher::ControlChanged(YControl&) {}
void YPaintDispatcher::ControlHidden(YControl&) {}
void YPaintDispatcher::ForgetControl(YControl&) noexcept {}
