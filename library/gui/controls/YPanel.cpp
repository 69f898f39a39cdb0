/*
 * Builds a plain container whose frame choice is fixed at construction.
 */
#include "gui/controls/YPanel.h"

YPanel::YPanel(YControl* parent, const YString& name, bool framed) : YControl(parent, name), framed_(framed) {
  SetControlType(kControlType);
}
