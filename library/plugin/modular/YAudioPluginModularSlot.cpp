// The modular layer's slot: its parameters, banks of module settings and their switching.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "core/threads/YDeferredCallQueue.h"
#include "core/threads/YLock.h"
#include "model/multiparameters/YMultiParameter.h"
#include "plugin/modular/YAudioPluginModular.h"

namespace {

// Per-bus arrays keep six entries inside the slot and move to a power-of-two block beyond.
template <class T>
void SizeSlotBusArray(YInlineArray<T, 6>& array, int32_t count, T value) {
  count = std::max(count, 0);
  int32_t capacity = 6;
  while (capacity < count) capacity *= 2;
  array.SetCapacity(capacity);
  for (int32_t i = 0; i < count; ++i) array[i] = value;
  array.SetCount(count);
}

}  // namespace

YAudioPluginModular::Slot::Slot(YAudioPluginModular& modular, const YModuleCatalogueEntry& entry,
                                const YString& fullName)
    : FXSlot(modular, entry.Id, fullName, entry.Name, entry.Factory),
      Modular(&modular),
      Entry(&entry),
      InputCount(entry.InputCount),
      RoutedInputCount(entry.InputCount),
      OutputCount(entry.OutputCount < 0 ? -entry.OutputCount : entry.OutputCount),
      RoutedOutputCount(entry.OutputCount),
      EnableMIDIInput(entry.EnableMIDIInput ? 1 : 0) {
  try {
    SizeSlotBusArray<int32_t>(InputIndex, modular.BusCount, -1);
    SizeSlotBusArray<uint8_t>(InputSteal, modular.BusCount, 0);
    SizeSlotBusArray<int32_t>(OutputIndex, modular.BusCount, -1);
    Enabled.ValueEvent().AddCallback(this, &Slot::OnEnabledValue);
    Bank.GetSetting()->SetRange(0, 1);
    DefineIntParameter(Bank, nullptr, YString("Bank"), YString("~"), YTinyString(), 0);
    Bank.ValueEvent().AddCallback(this, &Slot::OnBankValue);
    deferredBank_.AddCallback(this, &Slot::OnDeferredBank);
    deferredEnabled_.AddCallback(this, &Slot::OnDeferredEnabled);
    if (entry.InputCount == 0) Module->SetInputBusCount(0);
    Module->LatencyChangeEvent().AddCallback(this, &Slot::OnModuleLatency);
    // What the modular's MIDI part hands the module passes the slot's triggers first.
    Module->Filter = this;
  } catch (...) {
    ShutdownModuleQuietly();
    throw;
  }
}

YAudioPluginModular::Slot::~Slot() {
  // The module may outlive this part of the slot for a moment (the base owns it).
  if (Module && Module->Filter == this) Module->Filter = nullptr;
  // Leave the events (the deferred ones included) before the banks go.
  DisconnectAll();
  DestroyBanksFrom(0);
}

void YAudioPluginModular::Slot::DestroyBanksFrom(size_t first) noexcept {
  for (size_t i = first; i < Banks.size(); ++i) YXMLItem::DestroyTree(Banks[i]);
  Banks.resize(std::min(first, Banks.size()));
}

void YAudioPluginModular::Slot::AddParameters(YAudioPluginWithFX& host, const YString& prefix) {
  FXSlot::AddParameters(host, prefix);
  YString name = prefix;
  host.AddParameter(&Enabled, name);
  name = prefix;
  host.AddParameter(&Bank, name);
}

void YAudioPluginModular::Slot::OnModuleNotification(const YPluginChangeArgs& args) {
  FXSlot::OnModuleNotification(args);
  Modular->SetupGUI();
}

void YAudioPluginModular::Slot::OnModuleLatency(const YLatencyChangeArgs& args) { Modular->ArmLatencyCheck(args); }

// ---- banks ----

void YAudioPluginModular::Slot::UpdateBanks(bool truncate) {
  Bank.GetSetting()->SetRange(0, std::max(1, BankCount - 1));
  CurrentBank = std::max(std::min(CurrentBank, BankCount - 1), 0);
  const size_t wanted = static_cast<size_t>(std::max(BankCount, 0));
  while (Banks.size() < wanted) {
    Banks.reserve(wanted);
    Banks.push_back(YXMLItem::CreateRoot(YString("Bank")));
  }
  if (truncate && Banks.size() > wanted) {
    DestroyBanksFrom(wanted);
    if (Banks.empty()) Banks.shrink_to_fit();
  }
}

void YAudioPluginModular::Slot::ApplyCurrentBank() {
  UpdateBanks(false);
  if (CurrentBank < 0 || static_cast<size_t>(CurrentBank) >= Banks.size()) return;
  Module->LoadStateFromTree(YStoreContext{0, Banks[static_cast<size_t>(CurrentBank)]});
  const std::vector<int32_t> numbers = ParseBankUpdateMP();
  if (numbers.empty()) return;
  YAudioPlugin* owner = Modular;
  for (int32_t level = 0; level < BankUpdateLevel && owner->GetParent() != nullptr; ++level) owner = owner->GetParent();
  for (int32_t n : numbers) {
    if (n < 1 || n > owner->GetMultiParameterCount()) continue;
    YMultiParameter* mp = owner->GetMultiParameter(n - 1);
    if (mp == nullptr || mp->editor.controlsMPs) continue;
    mp->PropagateValue(YMultiParameter::Propagate::NotifyImmediate);
  }
}

std::vector<int32_t> YAudioPluginModular::Slot::ParseBankUpdateMP() const {
  std::vector<int32_t> numbers;
  const int32_t length = BankUpdateMP.Length();
  if (length == 0) return numbers;
  int32_t start = 0;
  while (start <= length) {
    int32_t end = start;
    while (end < length && BankUpdateMP[end] != u',') ++end;
    // One piece: an optional sign and decimal digits; an empty piece is 0.
    int32_t i = start;
    bool negative = false;
    if (i < end && (BankUpdateMP[i] == u'-' || BankUpdateMP[i] == u'+')) negative = BankUpdateMP[i++] == u'-';
    int64_t value = 0;
    bool valid = start == end || i < end;
    for (; valid && i < end; ++i) {
      const char16_t unit = BankUpdateMP[i];
      if (unit < u'0' || unit > u'9') {
        valid = false;
        break;
      }
      value = value * 10 + (unit - u'0');
      // A number that does not fit 32 bits names no MultiParameter: left out, never wrapped.
      if (value > static_cast<int64_t>(INT32_MAX) + 1) valid = false;
    }
    if (negative) value = -value;
    if (valid && value >= INT32_MIN && value <= INT32_MAX) numbers.push_back(static_cast<int32_t>(value));
    start = end + 1;
  }
  return numbers;
}

void YAudioPluginModular::Slot::RunBankChange() {
  UpdateBanks(false);
  if (BankCount < 2) return;
  const int32_t value = Bank.GetSetting()->GetValue();
  if (value == CurrentBank) return;
  CurrentBank = value;
  ApplyCurrentBank();
}

void YAudioPluginModular::Slot::OnBankChanged() {
  if (YAudioPluginBase::IsOnAudioThread()) {
    PostOnce(deferredBank_);
    return;
  }
  RunBankChange();
}

void YAudioPluginModular::Slot::OnEnabledChanged() {
  if (YAudioPluginBase::IsOnAudioThread()) {
    PostOnce(deferredEnabled_);
    return;
  }
  Modular->UpdateRouting();
}

void YAudioPluginModular::Slot::PostOnce(YEvent<YPluginChangeArgs>& event) {
  // The test and the post under one hold: a second change before the flush adds nothing (and a
  // single pending call lives inside the event, so nothing is allocated).
  YGlobalLockGuard hold;
  if (event.GetPendingCount() == 0) event.PostPendingEvent(&GetDeferredCallQueue(), YPluginChangeArgs{nullptr, 0, 0});
}

void YAudioPluginModular::Slot::OnBankValue(const YParameterEventArgs& args) {
  (void)args;
  OnBankChanged();
}

void YAudioPluginModular::Slot::OnEnabledValue(const YParameterEventArgs& args) {
  (void)args;
  // The editor's road and a link both announce one switch twice (stored, then current value): one
  // routing update per change of the value.
  const bool enabled = Enabled.GetValue();
  if (enabled == enabledActedOn_) return;
  enabledActedOn_ = enabled;
  OnEnabledChanged();
}

void YAudioPluginModular::Slot::OnDeferredBank(const YPluginChangeArgs& args) {
  (void)args;
  RunBankChange();
}

void YAudioPluginModular::Slot::OnDeferredEnabled(const YPluginChangeArgs& args) {
  (void)args;
  Modular->UpdateRouting();
}
