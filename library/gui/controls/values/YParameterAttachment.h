// AttachParameterToControl: ties a control to the parameter it shows. The control's edits (its
// Changed event) bring the parameter's new value into effect, so its listeners (the host, undo, a
// MultiParameter's targets) hear them; the parameter's changes, from the host or from another
// control, refresh the control (Actualise). The parameter is filed under "PARA"
// (YAttachedParameter) for whoever meets the control; a control attached to two parameters (an XY
// pad) keeps the first one there and hears both.
//
//   auto* knob = new YSkinnedKnob(window, YString("1"), &mp.GetValueParameter().GetSetting());
//   AttachParameterToControl(mp.GetValueParameter(), *knob);
//
// The tie is owned by the control and goes with it; a parameter that goes first leaves it silent.
// Attaching the same parameter twice adds nothing. GUI thread.
#pragma once

class YControl;
class YParameterInterface;

void AttachParameterToControl(YParameterInterface& parameter, YControl& control);
// The number of parameters control hears through AttachParameterToControl.
int AttachedParameterCount(const YControl& control) noexcept;
