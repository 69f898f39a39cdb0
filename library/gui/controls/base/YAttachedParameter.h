// YAttachedParameter: the entry a control carries while it shows a parameter, filed among its tagged
// values under "PARA", so that whoever meets the control (a host asking which parameter lies under a
// point of the editor) finds the parameter again. A control holds at most one: filing another
// replaces it.
//
//   YAttachedParameter::File(knob, &gainParameter);                 // the binding's last step
//   YParameterInterface* shown = control->GetAttachedParameter();  // null: none
//
// The entry does not own the parameter. It owns the ties that AttachParameterToControl made
// (gui/controls/values/YParameterAttachment.h), so they go with the control, or when the entry is
// cleared. GUI thread, like the control.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/containers/YTaggedEntries.h"
#include "core/threads/YEventReceiver.h"

class YControl;
class YParameterInterface;

class YAttachedParameter final : public YTaggedObject {
 public:
  static constexpr int32_t kTag = YTag("PARA");

  explicit YAttachedParameter(YParameterInterface* parameter) noexcept : parameter_(parameter) {}
  YParameterInterface* GetParameter() const noexcept { return parameter_; }

  // Files parameter on control, replacing an entry filed before; null clears the entry (and the
  // ties it kept). Throws as YControl::SetTaggedValue when all of the control's entries hold other
  // tags.
  static void File(YControl& control, YParameterInterface* parameter);
  // File, with tie kept by the entry from then on. Either both happen or, when it throws (a full
  // table, no memory), neither: the control's entries are as they were and tie is deleted.
  static void File(YControl& control, YParameterInterface* parameter, std::unique_ptr<YEventReceiver> tie);
  // The parameter filed on control; null without one.
  static YParameterInterface* Find(const YControl& control) noexcept;
  // The ties kept by control's entry (0 without one).
  static int32_t CountTies(const YControl& control) noexcept;

 private:
  YParameterInterface* parameter_;
  std::vector<std::unique_ptr<YEventReceiver>> ties_;
};
