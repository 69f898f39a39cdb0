/*
 * Sets up a bar that takes no tab stop, then lets a description override its default range and
 * value.
 */
#include "gui/controls/YProgressBar.h"

#include "core/settings/YXMLItem.h"
#include "core/system/YModule.h"

YProgressBar::YProgressBar(YControl* parent, const YString& name) : YControl(parent, name) {
  pendingSteps_.exchange(0);
  SetControlType(kControlType);
  SetLayoutRatio({GetLayoutRatio().width, 0});
  SetFlag(YControlFlag::TabStop, false);
  SetFlag(YControlFlag::Passive, true);
  startTime_ = GetMillisecondTimer();
}

void YProgressBar::ReadProperties(YXMLItem& element) {
  YControl::ReadProperties(element);
  static const YHashedName kMin(YString::FromStaticText("min"));
  static const YHashedName kMax(YString::FromStaticText("max"));
  static const YHashedName kValue(YString::FromStaticText("value"));
  // GetAttribute() names no attribute, so each read relies on the HasAttribute call just before
  // it. An absent attribute leaves its member alone: with only "max" given as 50, the range is 0
  // to 50.
  if (element.HasAttribute(kMin)) minimum_ = element.GetAttribute().ToDouble();
  if (element.HasAttribute(kMax)) maximum_ = element.GetAttribute().ToDouble();
  if (element.HasAttribute(kValue)) value_ = element.GetAttribute().ToDouble();
}
