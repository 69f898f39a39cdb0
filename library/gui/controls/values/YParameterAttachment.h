// AttachParameterToControl: ties a control to the parameter it shows. The parameter's flag byte C
// says what the tie carries: with bit 0x04 the control's edits (its Changed event) bring the
// parameter's new value into effect, so its listeners (the host, undo, a MultiParameter's targets)
// hear them; with bit 0x02 the control's input events reach the parameter's TouchEvent at once,
// so a host hears the edit gesture begin and end. Always the parameter's EditedEvent (posted to the
// GUI thread) refreshes the control (Actualise). The parameter is filed under "PARA"
// (YAttachedParameter) for whoever meets the control; a control attached to two parameters (an XY
// pad) hears both and files the later one.
//
//   auto* knob = new YSkinnedKnob(window, YString("1"), &mp.GetValueParameter().GetSetting());
//   AttachParameterToControl(mp.GetValueParameter(), *knob);
//
// Every call adds a tie of its own: attaching the same parameter twice notifies it twice. The ties
// are owned by the control's "PARA" entry and go with it; a parameter that goes first leaves its
// ties silent. A control whose 16 tagged entries all hold other tags throws "The control's tagged
// values are full."; then, as when memory runs out at any step, nothing is attached: the control's
// events, the parameter's and the "PARA" entry are as they were. GUI thread.
#pragma once

#include <cstdint>

class YControl;
class YParameterInterface;
struct YControlInputArgs;

void AttachParameterToControl(YParameterInterface& parameter, YControl& control);
// Runs the parameter's TouchEvent at once with the control's input event: a left press begins the
// gesture, anything else ends it (the host table's row reads the event itself).
void ForwardControlInputToParameter(YParameterInterface& parameter, const YControlInputArgs& record);
// The number of ties AttachParameterToControl made on control.
int AttachedParameterCount(const YControl& control) noexcept;

// The bits of the parameter's flag byte C that AttachParameterToControl reads.
inline constexpr uint8_t kParameterForwardsInput = 0x02;
inline constexpr uint8_t kParameterHearsControlChanges = 0x04;
