// YAudioPluginModular: the modular layer, a plug-in whose block processing is a grid of slots
// (BusCount internal buses by RowCount rows), each slot a catalogue module with its bypass, banks,
// bus masks, feedback send and MIDI settings. This header holds the layer's frame and its slot
// (YAudioPluginModular::Slot): the slot's own parameters ("Enabled", "Bank"), its banks of module
// settings and the settings the routing, the processing step and the MIDI triggers read.
//
//   YAudioPluginModular modular;
//   Slot& slot = modular.CreateSlot(entry, modular.MakeUniqueFullName(entry.DisplayName));
//   slot.BankCount = 3;
//   slot.UpdateBanks(true);              // three empty "Bank" trees
//   slot.Bank.SetNormalized(1.0);        // switches to bank 2 (internal 2): the module loads it
//
// Threads: slots are made and deleted on the thread that edits or loads the network, under the
// root plug-in's locks. A "Bank" or "Enabled" change may arrive on any thread: on the audio thread
// (a MultiParameter driven by host automation) its work, which loads settings or routes, is posted
// to the deferred-call queue and runs at the next flush; elsewhere it runs at once.
#pragma once

#include <cstdint>
#include <vector>

#include "core/containers/YInlineArray.h"
#include "plugin/modular/YModuleCatalogueHost.h"
#include "plugin/parameters/YOneBasedIntParameter.h"

class YXMLItem;

class YAudioPluginModular : public YModuleCatalogueHost {
 public:
  class Slot;

  // FXFlags as the effect-chain layer sets them, without kFXForwardModuleLatency: a slot arms the
  // modular's latency check itself.
  YAudioPluginModular();
  explicit YAudioPluginModular(const YPluginCreateInfo& info);
  // The slots go before the layer's own fields.
  ~YAudioPluginModular() override;

  // Internal buses (columns) and rows of the grid.
  int32_t BusCount = 6;
  int32_t RowCount = 16;

  // Makes a slot for entry under fullName (made unique by the caller, MakeUniqueFullName) and
  // appends it to the slot list. A factory that throws leaves the list as it was.
  Slot& CreateSlot(const YModuleCatalogueEntry& entry, const YString& fullName);

  // The routing pass under the root plug-in's ProcessingLock and PluginLock (waited for: never
  // from the audio thread). The pass that builds the processing plan is not part of this layer yet;
  // every run is counted.
  virtual void UpdateRouting();
  int32_t GetRoutingUpdateCount() const noexcept { return routingUpdates_; }

 private:
  int32_t routingUpdates_ = 0;
};

// A modular layer's slot. The settings below are kept for the routing, the processing step, the
// slot store and the MIDI triggers, by the names those parts use.
class YAudioPluginModular::Slot : public YAudioPluginWithFX::FXSlot {
 public:
  // The FXSlot part with the entry's id, name and factory; the per-bus arrays sized to the
  // modular's BusCount; "Enabled" and "Bank" (range 0 ... 1) listened to; an entry without inputs
  // gives the module no input bus; the module's latency changes arm the modular's check.
  Slot(YAudioPluginModular& modular, const YModuleCatalogueEntry& entry, const YString& fullName);
  ~Slot() override;

  // The base's rows, then "Enabled" and "Bank" under the same prefix, meters on or off.
  void AddParameters(YAudioPluginWithFX& host, const YString& prefix) override;
  // The value of "Enabled".
  bool IsActive() const override { return Enabled.GetValue(); }
  // The base's, then the modular's editor is rebuilt (SetupGUI).
  void OnModuleNotification(const YPluginChangeArgs& args) override;

  // "Bank"'s range becomes 0 ... max(1, BankCount - 1); CurrentBank is brought into 0 ...
  // BankCount - 1; empty "Bank" trees are added up to BankCount; with truncate, trees beyond
  // BankCount are destroyed.
  void UpdateBanks(bool truncate);
  // UpdateBanks; the module loads the tree of CurrentBank; then the MultiParameters BankUpdateMP
  // names are pushed to their targets again.
  void ApplyCurrentBank();
  // "Bank" changed: with two banks or more and a value other than CurrentBank, that bank becomes
  // current and is applied. On the audio thread the work is posted (see the header).
  void OnBankChanged();
  // "Enabled" changed: the modular's UpdateRouting. On the audio thread the work is posted.
  void OnEnabledChanged();
  // The numbers of BankUpdateMP, in order: the pieces between commas read as decimal integers; an
  // empty piece reads 0, a piece that is no number or does not fit 32 bits is left out.
  std::vector<int32_t> ParseBankUpdateMP() const;

  YAudioPluginModular* Modular;
  uint8_t SustainTriggerState = 0;
  uint8_t ControllerTriggerState = 0;
  const YModuleCatalogueEntry* Entry;
  int32_t InputCount;
  int32_t RoutedInputCount;
  // Per bus: what each input reads (-1: the slot's own column), whether it consumes the bus, and
  // what each output writes. Six entries live inside the slot.
  YInlineArray<int32_t, 6> InputIndex;
  YInlineArray<uint8_t, 6> InputSteal;
  uint64_t MaskIn = 0;
  int32_t OutputCount;
  int32_t RoutedOutputCount;
  YInlineArray<int32_t, 6> OutputIndex;
  int32_t FeedbackChannel = -1;
  double FeedbackGain = 1.0;
  uint64_t MaskInSteal = 0;
  uint64_t MaskOut = 0;
  uint8_t Routed = 0;
  uint8_t Mute = 0;
  uint8_t DWB = 0;
  uint8_t EnableMIDIInput;
  int32_t MIDIChannel = 0;
  int32_t NoteMin = 0;
  int32_t NoteMax = 127;
  uint8_t TNoteOn = 1;
  uint8_t TNoteOff = 0;
  uint8_t TSustainOn = 0;
  uint8_t TSustainOff = 0;
  uint8_t TCCOn = 0;
  uint8_t TCCOff = 0;
  uint8_t TVOOverride = 0;
  int32_t TVOBy = 0;
  int32_t TCC = 66;
  double TProbability = 1.0;
  double TVOIncPerSec = -0.1;
  uint8_t AcceptWhileSustained = 1;
  uint8_t AcceptWhileReleased = 1;
  int32_t TVelocityOn = 0;
  int32_t TVelocityMax = 127;
  YString Notes;
  int32_t BankCount = 1;
  // 1 until the first bank update brings it into range.
  int32_t CurrentBank = 1;
  YOneBasedIntParameter Bank;
  // One module settings tree per bank, each a root named "Bank"; owned.
  std::vector<YXMLItem*> Banks;
  YString BankUpdateMP;
  // How many parents up the MultiParameters of BankUpdateMP live; INT32_MAX: the topmost.
  int32_t BankUpdateLevel = 0;

 private:
  void OnBankValue(const YParameterEventArgs& args);
  void OnEnabledValue(const YParameterEventArgs& args);
  void OnModuleLatency(const YLatencyChangeArgs& args);
  void OnDeferredBank(const YPluginChangeArgs& args);
  void OnDeferredEnabled(const YPluginChangeArgs& args);
  // Posts one call of event's callback unless one is pending; allocates nothing.
  static void PostOnce(YEvent<YPluginChangeArgs>& event);
  void RunBankChange();
  void DestroyBanksFrom(size_t first) noexcept;

  // The value of "Enabled" the last change acted on.
  bool enabledActedOn_ = true;
  // The deferred work of OnBankChanged and OnEnabledChanged, each pending at most once.
  YEvent<YPluginChangeArgs> deferredBank_;
  YEvent<YPluginChangeArgs> deferredEnabled_;
};
