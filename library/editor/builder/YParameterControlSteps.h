// YParameterControlSteps: the creating steps of the GUI builder's element types that show a
// MultiParameter (and the "lock" button): which skinned control each type makes, bound to what, and
// how it is tied to its MultiParameter. Each control is a child of the plug-in window named after
// the element's target, reads its look from the element (ReadLook with the plug-in's image
// registry) and is recorded as the element's current and placed control at its natural size.
//
//   SetGUICreateStep(YGUIElementKind::Knob, &MakeKnobControl);   // what the type table holds
//
//   knob     YSkinnedKnob on the value setting; "followprevctrl" follows the previous knob
//   switch   YSkinnedSwitch; a "Trigger" MultiParameter's press runs its trigger instead of a value
//   menu     YSkinnedMenu on the MultiParameter's choice setting
//   slider   YSkinnedSlider        xypad   YSkinnedXYPad on "target" and "target2"
//   order    YSkinnedOrderControl with "enableparams"
//   image, needle, units, text, set   the skinned picture, needle, value display, label, set area
//   meter    YButtonPanel showing the MultiParameter's meter graph ("color1", "color2", "linesize",
//            the required "size")
//   lock     YSkinnedSwitch on a YByteSwitchSetting over the first listed MultiParameter's lock flag
//
// Errors are YException with the messages of the steps (the builder wraps them). GUI thread only.
#pragma once

#include "editor/builder/YPluginGUIBuilder.h"

class YParameterControlBase;

void MakeKnobControl(YGUIBuildElement& element, YGUIBuildSession& session);
void MakeSwitchControl(YGUIBuildElement& element, YGUIBuildSession& session);
void MakeMenuControl(YGUIBuildElement& element, YGUIBuildSession& session);
void MakeSliderControl(YGUIBuildElement& element, YGUIBuildSession& session);
void MakeXYPadControl(YGUIBuildElement& element, YGUIBuildSession& session);
void MakeOrderControl(YGUIBuildElement& element, YGUIBuildSession& session);
void MakeImageControl(YGUIBuildElement& element, YGUIBuildSession& session);
void MakeNeedleControl(YGUIBuildElement& element, YGUIBuildSession& session);
void MakeMeterControl(YGUIBuildElement& element, YGUIBuildSession& session);
void MakeUnitsControl(YGUIBuildElement& element, YGUIBuildSession& session);
void MakeTextControl(YGUIBuildElement& element, YGUIBuildSession& session);
void MakeSetControl(YGUIBuildElement& element, YGUIBuildSession& session);
void MakeLockControl(YGUIBuildElement& element, YGUIBuildSession& session);

// The control as its MultiParameter's control list holds it: a value control itself, any other
// control (a picture, a needle, a text, a meter) through a state relay the control owns, so that
// every control of a hidden or greyed MultiParameter hides or greys with it.
YParameterControlBase& GetParameterControl(YControl& control);

// The MultiParameter number a switch on a "Trigger" MultiParameter carries under tag 0 of its
// tagged values (its index in the plug-in's list); -1 for any other control.
int64_t GetTriggerIndex(const YControl& control) noexcept;
