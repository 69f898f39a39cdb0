#include "gui/controls/values/YParameterAttachment.h"

#include <memory>

#include "core/system/YInputEvent.h"
#include "core/threads/YEvent.h"
#include "gui/controls/base/YAttachedParameter.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/base/YControlEvents.h"
#include "model/parameters/YParameter.h"

namespace {

// One attachment: the receiver of the callbacks on the control's events and on the parameter's.
// Owned by the control's "PARA" entry.
class YParameterTie final : public YEventReceiver {
 public:
  YParameterTie(YParameterInterface& parameter, YControl& control) noexcept
      : parameter_(parameter), control_(control), edited_(&parameter.EditedEvent()) {}
  ~YParameterTie() override { DisconnectAll(); }

  void Connect() {
    const uint8_t flags = parameter_.GetFlagByte(YFlagByte::C);
    if ((flags & kParameterHearsControlChanges) != 0) control_.Changed.AddCallback(this, &YParameterTie::OnControlChanged);
    if ((flags & kParameterForwardsInput) != 0) control_.InputFilter.AddCallback(this, &YParameterTie::OnControlInput);
    parameter_.EditedEvent().AddCallback(this, &YParameterTie::OnParameterEdited);
  }

 private:
  // A parameter destroyed first took its EditedEvent off this receiver's sources: from then on the
  // control's events find nobody to tell.
  bool ParameterAlive() const noexcept {
    for (int32_t i = 0; i < GetSourceCount(); ++i)
      if (GetSource(i) == edited_) return true;
    return false;
  }
  void OnControlChanged(const YControlArgs&) {
    // Not forced: the parameter re-applies its value or calls its value listeners as its own flags
    // decide.
    if (ParameterAlive()) parameter_.NotifyValueChanged(YValueNotice::ChangeEvent | YValueNotice::PostEdited);
  }
  void OnControlInput(const YControlInputArgs& args) {
    if (ParameterAlive()) ForwardControlInputToParameter(parameter_, args);
  }
  void OnParameterEdited(const YParameterEventArgs&) { control_.Actualise(); }

  YParameterInterface& parameter_;
  YControl& control_;
  const YEventSource* edited_;
};

}  // namespace

void AttachParameterToControl(YParameterInterface& parameter, YControl& control) {
  auto tie = std::make_unique<YParameterTie>(parameter, control);
  // Connected before it is filed: when a callback cannot be added (no memory) or the table is full,
  // the tie is deleted and takes the callbacks it had added with it, so the control and the
  // parameter are as they were. Nothing can throw once the tie is filed.
  tie->Connect();
  YAttachedParameter::File(control, &parameter, std::move(tie));
}

void ForwardControlInputToParameter(YParameterInterface& parameter, const YControlInputArgs& record) {
  const bool begins = record.event != nullptr && record.event->kind == YInputEvent::kLeftPress;
  parameter.TouchEvent().ExecuteImmediately(
      {nullptr, &parameter, 0, begins ? YParameterGestureArgs::kBegin : YParameterGestureArgs::kEnd, record.event});
}

int AttachedParameterCount(const YControl& control) noexcept { return YAttachedParameter::CountTies(control); }
