// YAttachedParameter: the entry a control carries while it shows a parameter, filed among its tagged
// values under "PARA", so that whoever meets the control (a host asking which parameter lies under a
// point of the editor) finds the parameter again. A control holds at most one: filing another
// replaces it.
//
//   YAttachedParameter::File(knob, &gainParameter);                 // the binding's last step
//   YParameterInterface* shown = control->GetAttachedParameter();  // null: none
//
// The entry does not own the parameter; the binding that filed it clears it before the parameter
// goes. GUI thread, like the control.
#pragma once

#include "core/containers/YTaggedEntries.h"

class YControl;
class YParameterInterface;

class YAttachedParameter final : public YTaggedObject {
 public:
  static constexpr int32_t kTag = YTag("PARA");

  explicit YAttachedParameter(YParameterInterface* parameter) noexcept : parameter_(parameter) {}
  YParameterInterface* GetParameter() const noexcept { return parameter_; }

  // Files parameter on control, replacing an entry filed before; null clears the entry. Throws as
  // YControl::SetTaggedValue when all of the control's entries hold other tags.
  static void File(YControl& control, YParameterInterface* parameter);
  // The parameter filed on control; null without one.
  static YParameterInterface* Find(const YControl& control) noexcept;

 private:
  YParameterInterface* parameter_;
};
