#include "gui/controls/values/YParameterAttachment.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include "core/containers/YTaggedEntries.h"
#include "core/threads/YDeferredCallQueue.h"
#include "core/threads/YEvent.h"
#include "gui/controls/base/YAttachedParameter.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/base/YControlEvents.h"
#include "model/parameters/YParameter.h"

namespace {

// The control's half of the tie, owned by the control's tagged values.
class YParameterTie final : public YTaggedObject, public YEventReceiver {
 public:
  static constexpr int32_t kTag = YTag("PTIE");

  explicit YParameterTie(YControl& control) : control_(control) {
    refresh_.AddCallback(this, &YParameterTie::OnRefresh);
  }
  ~YParameterTie() override { DisconnectAll(); }

  bool Hears(const YParameterInterface& parameter) const noexcept {
    return std::find(parameters_.begin(), parameters_.end(), &parameter) != parameters_.end();
  }
  void Add(YParameterInterface& parameter) {
    parameters_.push_back(&parameter);
    parameter.ValueEvent().AddUniqueCallback(this, &YParameterTie::OnParameterChanged);
    parameter.ChangeEvent().AddUniqueCallback(this, &YParameterTie::OnParameterChanged);
    if (parameters_.size() == 1) control_.Changed.AddUniqueCallback(this, &YParameterTie::OnControlChanged);
  }
  int Count() const noexcept { return static_cast<int>(parameters_.size()); }

 private:
  // A parameter changes on whatever thread changed it: the host's, the audio thread's (a
  // modulator), a state load's. The control belongs to the GUI thread, so a change only posts one
  // refresh, which runs where the deferred calls are flushed.
  void OnParameterChanged(const YParameterEventArgs&) {
    // The tie's own notification comes back here: the control already shows that value.
    if (notifying_.load(std::memory_order_relaxed)) return;
    if (refresh_.GetPendingCount() == 0) refresh_.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, &control_, 0});
  }
  void OnRefresh(const YControlArgs&) { control_.Actualise(); }
  void OnControlChanged(const YControlArgs&) {
    notifying_.store(true, std::memory_order_relaxed);
    struct Reset {
      std::atomic<bool>& flag;
      ~Reset() { flag.store(false, std::memory_order_relaxed); }
    } reset{notifying_};
    for (YParameterInterface* parameter : parameters_) {
      parameter->NotifyValueChanged(YValueNotice::ChangeEvent | YValueNotice::PostEdited);
    }
    control_.Actualise();
  }

  YControl& control_;
  std::vector<YParameterInterface*> parameters_;
  std::atomic<bool> notifying_{false};
  YEvent<YControlArgs> refresh_;
};

YParameterTie* FindTie(const YControl& control) noexcept {
  return dynamic_cast<YParameterTie*>(control.GetTaggedValue(YParameterTie::kTag));
}

}  // namespace

void AttachParameterToControl(YParameterInterface& parameter, YControl& control) {
  YParameterTie* tie = FindTie(control);
  if (tie == nullptr) {
    auto made = std::make_unique<YParameterTie>(control);
    control.SetTaggedValue(YParameterTie::kTag, made.get(), YObjectKind::Owned);
    tie = made.release();
  }
  if (tie->Hears(parameter)) return;
  if (YAttachedParameter::Find(control) == nullptr) YAttachedParameter::File(control, &parameter);
  tie->Add(parameter);
}

int AttachedParameterCount(const YControl& control) noexcept {
  const YParameterTie* tie = FindTie(control);
  return tie != nullptr ? tie->Count() : 0;
}
