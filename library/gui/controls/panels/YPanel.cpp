#include "gui/controls/panels/YPanel.h"

YPanel::YPanel(YControl* parent, const YString& name, bool framed) : YControl(parent, name), framed_(framed) {
  SetControlType(framed ? kControlType : kFramelessControlType);
  SetFlag(YControlFlag::TabStop, false);
  SetFlag(YControlFlag::Passive, true);
  if (!framed) SetFlag(YControlFlag::UseParentHelp, true);
}

void YPanel::OnCollapsedChanged() { PostControlChangeEvent(*this); }
