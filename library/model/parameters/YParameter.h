// Parameter objects: every value a host, the editor, a MIDI controller, a modulator or a stored
// setting can change.
//
//   YParameterInterface   the root: flags, the six listener lists, owner, id, help, notification
//   YParameter            names, the bound editor control, registration, the storage key
//   YModulatableParameter the per-block fields a modulation reads, the maximum
//   YRangeParameter       a continuous value whose range, steps and texts live in a setting
//                         (YValueSetting or a subclass, see YSetting.h); it has a stored value
//                         (what hosts, users and stored settings change) and a current value
//                         (what the processing reads)
//
//   YRangeParameterOf<YFrequencySetting> cutoff;
//   cutoff.GetSetting()->SetRange(20.0, 20000.0);
//   double* hertz = DefineRangeParameter(cutoff, &owner, YString("Cutoff"), YString("cutoff"), help);
//   cutoff.ValueEvent().AddCallback(&filter, &YFilter::OnCutoff);   // called at once on a change
//   cutoff.SetNormalized(0.5);          // stored value; posts one EditedEvent for the editor
//   cutoff.SetCurrentNormalized(0.5);   // current value; calls the ValueEvent receivers now
//
// Positions from outside may be non-finite: both setters ignore a NaN (false, nothing changes, no
// listener runs) and take ±inf as 1 and 0.
//
// Notification: EditedEvent is posted through the deferred-call queue, at most one pending record
// at a time, the test and the post under the global lock; ValueEvent, ChangeEvent and
// ApplyRequestEvent run at once on the thread that changed the value, outside any lock.
// Threads: a parameter has no lock of its own; the host threads, the editor, a state save and the
// audio thread read and write its values. The stored value (the setting's cell) and the current
// value (the cell current_ points at) are relaxed atomics (core/threads/YRelaxedCell.h): a write is
// never lost to a reader and a read never sees a torn or invented value. What a change sets off
// (listeners, the editor's message) runs on the thread that changed it. Neither setter allocates.
#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>

#include "core/text/YShortString.h"
#include "core/text/YString.h"
#include "core/threads/YEvent.h"
#include "core/threads/YRelaxedCell.h"
#include "model/parameters/YSetting.h"

class YParameterInterface;
class YParameterControlBase;
class YParameterModulation;
class YAudioPluginBase;
class YModulationSourceList;
struct YProcessContext;
class YPluginComponentHost;
struct YInputEvent;

// The record of the first five listener lists. The first word is the queue's (see YEvent).
struct YParameterEventArgs {
  void* queue;
  YParameterInterface* parameter;
  intptr_t reserved;
};

// The record of TouchEvent: an edit gesture begins or ends. A control that saw the gesture passes
// its input event, which the host table's row may consume (YInputEvent::kConsumed); without one the
// row acts as on a left press (kBegin) or release (kEnd).
struct YParameterGestureArgs {
  static constexpr intptr_t kEnd = 0;
  static constexpr intptr_t kBegin = 1;

  void* queue;
  YParameterInterface* parameter;
  intptr_t reserved;
  intptr_t phase;  // kBegin or kEnd
  YInputEvent* event = nullptr;  // not owned
};

// The six flag bytes A to F.
enum class YFlagByte : uint8_t { A, B, C, D, E, F };

// The named flag bits, each as its byte times 8 plus its bit.
enum class YParameterFlag : uint8_t {
  FineSteps = 0 * 8 + 0,        // A0: a scheduled ramp is followed in short sub-blocks
  Discrete = 0 * 8 + 1,         // A1: a host edit is applied at once, not interpolated
  Automatable = 0 * 8 + 4,      // A4: visible to the host; first in the host table
  InHostTable = 0 * 8 + 5,      // A5: a continuous change is applied by the plug-in (ApplyRequestEvent)
  MarksOwner = 0 * 8 + 6,       // A6: a current-value change marks the owner, asking its processing update
  Enabled = 1 * 8 + 2,          // B2: pushed to the bound control
  Storable = 1 * 8 + 7,         // B7: the parameter stores itself
  StoreAlways = 2 * 8 + 0,      // C0: stored even under the settings tree's exclusion mark
  StoreWhole = 2 * 8 + 6,       // C6: a group store in complete mode writes this one complete
  HostUpdate = 2 * 8 + 3,       // C3: sent to the host again after a state or preset load
  Modulatable = 2 * 8 + 4,      // C4: has a modulation object
  HasShortName = 2 * 8 + 5,     // C5: the short display form gives the short name
  KeepLastChar = 2 * 8 + 7,     // C7: key trimming keeps the last character
  KeepLastTwoChars = 3 * 8 + 0, // D0: key trimming keeps the second-to-last character
  Visible = 4 * 8 + 1,          // E1: pushed to the bound control
  GroupStart = 4 * 8 + 3,       // E3: may start a new group of an owner's list (see StoreComponent)
  TrimKey = 4 * 8 + 4,          // E4: the storage key may drop leading and trailing digits
};

enum class YNameForm : uint8_t { Full, Short };
// Which key form GetStorageKey builds: "#" + id, or the older "parameter" + id.
enum class YKeyForm : uint8_t { Older, Current };
enum class YKeyTrim : uint8_t { Keep, Trim };
// Whether a store writes everything or the values only (the stored form decides what "complete" adds).
enum class YStoreForm : uint8_t { Values, Complete };

// What NotifyValueChanged does besides bringing the stored value into effect.
enum class YValueNotice : uint8_t {
  None = 0,
  ChangeEvent = 1,  // call the ChangeEvent receivers
  Force = 2,        // apply the stored value here even when the plug-in would apply it
  PostEdited = 4,   // post EditedEvent as NotifyEdited does
};
constexpr YValueNotice operator|(YValueNotice a, YValueNotice b) noexcept {
  return static_cast<YValueNotice>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr bool Has(YValueNotice set, YValueNotice notice) noexcept {
  return (static_cast<uint8_t>(set) & static_cast<uint8_t>(notice)) != 0;
}

// The root. It listens to other objects' events (its sources are dropped first on destruction) and
// owns the six listener lists the rest of the system hears it through.
class YParameterInterface : public YEventReceiver {
 public:
  static constexpr int32_t kContinuous = 1;
  // The flag bytes of a new parameter: A 0xD8, B 0x85, C 0x4F, D and F with their low bits clear, E 0x5E.
  static constexpr uint8_t kDefaultFlags[6] = {0xD8, 0x85, 0x4F, 0x00, 0x5E, 0x00};

  YParameterInterface() noexcept;
  ~YParameterInterface() override;

  // ---- The operations every parameter answers; the base answers are those of a parameter
  // without a value. ----
  virtual int32_t GetType() const { return kContinuous; }
  virtual YValueSettingBase* GetSetting() { return nullptr; }
  virtual YString GetHelp() const { return YString::FromTinyString(help_); }
  // The current (processing) value; calls the ValueEvent receivers. False, and nothing happens,
  // for a NaN position.
  virtual bool SetCurrentNormalized(double position);
  // The stored value; posts EditedEvent. True when the stored value changed (the base has none and
  // answers true); false, and nothing happens, for a NaN position.
  virtual bool SetNormalized(double position);
  virtual double GetCurrentNormalized() const { return GetNormalized(); }
  virtual double GetNormalized() const { return 0.0; }
  // Current value := stored value.
  virtual void CommitValue() {}
  virtual void RememberValue() {}
  virtual double GetNormalizedDefault() const { return 0.5; }
  // 0 for a continuous value.
  virtual int32_t GetValueCount() const { return 0; }
  virtual void Clamp() {}
  virtual void Randomize() {}
  virtual void RandomizeValue() {}
  virtual bool ApplyFactor(double factor);
  virtual YParameterModulation* GetModulation() const { return nullptr; }
  virtual YPluginComponentHost* GetOwnerObject() const { return nullptr; }
  virtual YString GetDisplayName(YNameForm form) const;
  virtual bool HasName() const { return false; }
  virtual YString GetCaption() const { return YString(); }
  virtual YString GetValueText() const { return ValueToText(GetNormalized()); }
  virtual YString ValueToText(double position) const;
  // The number at the start of the text.
  virtual double TextToValue(const YString& text) const { return text.ToDouble(); }
  // A second text beside the value (a unit or a note); none here.
  virtual YString GetAuxText() const { return YString(); }
  virtual void Store(const YStoreContext& context, YStoreForm form);

  // ---- Notification ----
  // Marks the owner and requests its processing update (MarksOwner), then calls every ValueEvent
  // receiver now, on this thread.
  void NotifyValueListeners();
  // Posts EditedEvent unless a record is already pending or the notice is held; true.
  bool NotifyEdited() {
    // Nobody listening (a meter without a control, every block): the test is inline, no call. It
    // comes before the hold's test, which answers the same, so that a meter's block reads the one
    // cache line of the event's list and not the hold's as well.
    if (editedEvent_.IsCertainlyUnheard()) return true;
    if (editedHeld_.load(std::memory_order_relaxed) != 0) return true;
    PostEditedNotice();
    return true;
  }
  // A run of values (a host's points for one block) holds the notice and posts it once when it
  // lets go: NotifyEdited is then one load instead of the global lock for every value. A notice
  // another thread wanted meanwhile goes with the release.
  void HoldEditedNotice() noexcept { editedHeld_.store(1, std::memory_order_relaxed); }
  void ReleaseEditedNotice() {
    editedHeld_.store(0, std::memory_order_relaxed);
    NotifyEdited();
  }
  // Brings a changed stored value into effect: applied here (Force, Discrete, or outside a host
  // table) or handed to the plug-in through ApplyRequestEvent; then ChangeEvent and EditedEvent as
  // asked. Every caller passes ChangeEvent | PostEdited.
  void NotifyValueChanged(YValueNotice notices);

  YEvent<YParameterEventArgs>& EditedEvent() noexcept { return editedEvent_; }
  YEvent<YParameterEventArgs>& ValueEvent() noexcept { return valueEvent_; }
  YEvent<YParameterEventArgs>& ChangeEvent() noexcept { return changeEvent_; }
  YEvent<YParameterEventArgs>& ApplyRequestEvent() noexcept { return applyRequestEvent_; }
  YEvent<YParameterEventArgs>& AutomationEvent() noexcept { return automationEvent_; }
  YEvent<YParameterGestureArgs>& TouchEvent() noexcept { return touchEvent_; }

  // ---- Flags ----
  // Relaxed atomic bytes: a table rebuild sets and clears InHostTable while an editor's edit or a
  // host's value reads it on another thread; each reader sees the old or the new flag.
  bool HasFlag(YParameterFlag flag) const noexcept { return (LoadRelaxed(flags_[Byte(flag)]) & Bit(flag)) != 0; }
  void SetFlag(YParameterFlag flag, bool on) noexcept;
  uint8_t GetFlagByte(YFlagByte which) const noexcept { return LoadRelaxed(flags_[static_cast<int>(which)]); }
  void SetFlagByte(YFlagByte which, uint8_t value) noexcept { StoreRelaxed(flags_[static_cast<int>(which)], value); }

  // ---- Fields ----
  YPluginComponentHost* GetOwner() const noexcept { return owner_; }
  void SetOwner(YPluginComponentHost* owner) noexcept { owner_ = owner; }
  // The index in the owner plug-in's host table, written when the plug-in rebuilds it.
  int32_t GetHostIndex() const noexcept { return hostIndex_; }
  void SetHostIndex(int32_t index) noexcept { hostIndex_ = index; }
  int32_t GetVersion() const noexcept { return version_; }
  void SetVersion(int32_t version) noexcept { version_ = version; }
  const YTinyString& GetID() const noexcept { return id_; }
  const YTinyString& GetHelpText() const noexcept { return help_; }
  // The parameters linked with this one form a ring through this pointer (null when unlinked); the
  // linking code keeps the ring closed, a reset to defaults walks it once round.
  YParameterInterface* GetNextLinked() const noexcept { return nextLinked_; }
  void SetNextLinked(YParameterInterface* next) noexcept { nextLinked_ = next; }

 protected:
  static int Byte(YParameterFlag flag) noexcept { return static_cast<int>(flag) >> 3; }
  static uint8_t Bit(YParameterFlag flag) noexcept { return static_cast<uint8_t>(1u << (static_cast<int>(flag) & 7)); }
  YParameterEventArgs Record() noexcept { return YParameterEventArgs{nullptr, this, 0}; }

  YTinyString id_;
  YTinyString help_;

 private:
  int32_t version_ = 0;
  // Changed during set-up and table rebuilds, read by any thread: every access goes through the
  // relaxed cells of HasFlag, SetFlag and the byte accessors.
  uint8_t flags_[6];
  YPluginComponentHost* owner_ = nullptr;
  int32_t hostIndex_ = 0;
  YParameterInterface* nextLinked_ = nullptr;
  // NotifyEdited's post: the pending test and the post under the global lock.
  void PostEditedNotice();
  std::atomic<uint8_t> editedHeld_{0};
  YEvent<YParameterEventArgs> editedEvent_;
  YEvent<YParameterEventArgs> valueEvent_;
  YEvent<YParameterEventArgs> changeEvent_;
  YEvent<YParameterEventArgs> applyRequestEvent_;
  YEvent<YParameterEventArgs> automationEvent_;
  YEvent<YParameterGestureArgs> touchEvent_;
};

class YParameter : public YParameterInterface {
 public:
  YParameter() noexcept = default;

  // shortName when the short form is asked and HasShortName is set, else displayName.
  YString GetDisplayName(YNameForm form) const override;

  virtual YParameterControlBase* CreateEditorControl() { return nullptr; }
  virtual void DetachControl() { control_ = nullptr; }
  // Pushes Enabled and Visible to the bound control, when there is one.
  virtual void UpdateControl();
  virtual void RefreshControl() { UpdateControl(); }
  virtual double GetMaximum() const { return 1.7e308; }
  // The number of steps of the value, as its setting gives it; 0 or less: a value without steps.
  virtual int32_t GetStepCount() const { return 0; }
  // The entry panel of the value's type in the value entry dialog; none without a setting.
  void CreateEntryPanel(YEditDialog& dialog) {
    if (const YValueSettingBase* setting = GetSetting()) setting->CreateEntryPanel(dialog);
  }
  // Gives the parameter a modulation over these sources (once; later calls return the one it has).
  // Null for a kind that cannot be modulated.
  virtual YParameterModulation* CreateModulation(YModulationSourceList& sources) {
    (void)sources;
    return nullptr;
  }

  // Names the parameter and appends it to its owner's parameter list (owner may be null):
  // - id "~" (a view of a value stored elsewhere): displayName is taken, the id stays as it was and
  //   Storable is cleared;
  // - otherwise a non-empty displayName is taken with id, or with displayName as id when id is
  //   empty; an empty displayName changes neither.
  // The help text is taken in every case. Registering twice appends twice.
  void Register(YPluginComponentHost* owner, const YString& displayName, const YString& id, const YTinyString& help);

  // The key the value is stored under: "#" + id (current form) or "parameter" + id. With Trim and
  // TrimKey, leading and trailing digits and blanks go, so "Band 3" and "Band 12" share "#Band";
  // KeepLastTwoChars and KeepLastChar then put back the id's second-to-last and last characters.
  YString GetStorageKey(YKeyForm form, YKeyTrim trim) const;

  void SetDisplayName(const YString& name) { displayName_ = YTinyString(name); }
  // Puts an owner's prefix before the name: an empty shortName first takes the unprefixed name (the
  // HasShortName flag is left as it is), then displayName := JoinWithDash(prefix, displayName).
  void PrefixDisplayName(const YString& prefix);
  // Also sets HasShortName, so that the short form gives it.
  void SetShortName(const YString& name);
  // The short name as set, whatever HasShortName says (empty when none was set).
  YString GetShortName() const { return YString::FromTinyString(shortName_); }
  YParameterControlBase* GetControl() const noexcept { return control_; }
  void SetControl(YParameterControlBase* control) noexcept { control_ = control; }
  // How the editor lays the parameter's control out; the switch definitions set 2, owners adjust it.
  uint8_t GetLayout() const noexcept { return layout_; }
  void SetLayout(uint8_t layout) noexcept { layout_ = layout; }
  // The control's colour as 0xAARRGGBB; an alpha of 0 (the initial grey 0x00808080) means the
  // editor's own colour.
  uint32_t GetControlColour() const noexcept { return controlColour_; }
  void SetControlColour(uint32_t colour) noexcept { controlColour_ = colour; }

 private:
  YTinyString displayName_;
  YTinyString shortName_;
  YParameterControlBase* control_ = nullptr;
  uint8_t layout_ = 0;
  uint32_t controlColour_ = 0x00808080;
};

class YModulatableParameter : public YParameter {
 public:
  YModulatableParameter() noexcept = default;
  // Deletes the modulation.
  ~YModulatableParameter() override;
  // Sets Modulatable and creates the modulation with the parameter's owner.
  YParameterModulation* CreateModulation(YModulationSourceList& sources) override;
  // Adds the parameter to the plug-in's host list under prefix, then its modulation's parameters.
  void AddToHost(YAudioPluginBase& plugin, const YString& prefix);
  double GetMaximum() const override { return maximum_; }
  YParameterModulation* GetModulation() const override { return modulation_; }
  // The per-block ramp of the value for n samples; the base has none (start and step 0, false).
  virtual bool GetBlockRamp(int32_t n, double& start, double& step, double scale);

  // Filled by the owner before each block; read by the modulation.
  bool blockChanged = false;
  bool blockModulated = false;
  bool modulationIdle = false;
  bool blockConstant = false;
  double blockStartValue = 0.0;
  double blockEndValue = 0.0;

 protected:
  double maximum_ = 1.7e308;
  // Stays null until the modulation object exists; it will be owned and deleted here.
  YParameterModulation* modulation_ = nullptr;
};

// A continuous parameter. The setting is supplied by the derived class (YRangeParameterOf), so that
// kinds with a larger setting (frequency, texts) embed exactly one.
class YRangeParameter : public YModulatableParameter {
 public:
  YValueSetting* GetSetting() override { return setting_; }
  const YValueSetting* GetSetting() const noexcept { return setting_; }
  int32_t GetStepCount() const override { return setting_ != nullptr ? setting_->GetStepCount() : 0; }

  // current := the setting's value at the position (clamped to 0 ... 1), marked changed; then
  // NotifyValueListeners.
  bool SetCurrentNormalized(double position) override;
  // stored := the setting's value at the position, clamped; NotifyEdited (also when unchanged);
  // true when the stored value moved.
  bool SetNormalized(double position) override;
  // SetNormalized without a virtual call, for a parameter that is a YRangeParameterOf<> itself
  // (the caller has made sure of it): the host's automation points take it per point.
  bool SetNormalizedDirect(double position) {
    if (std::isnan(position)) return false;
    // The embedded setting of a YRangeParameterOf<> is a YValueSetting and nothing more.
    const bool changed = setting_->SetNormalizedDirect(position);
    NotifyEdited();
    return changed;
  }
  double GetCurrentNormalized() const override { return setting_->PositionOf(LoadRelaxed(*current_)); }
  // 0 when minimum equals maximum.
  double GetNormalized() const override { return setting_->GetNormalized(); }
  void CommitValue() override;
  void RememberValue() override { StoreRelaxed(rampValue_, setting_->GetValue()); }
  double GetNormalizedDefault() const override { return setting_->PositionOf(setting_->GetDefault()); }
  void Clamp() override { setting_->Clamp(); }
  YString GetValueText() const override { return setting_->FormatValue(); }
  YString ValueToText(double position) const override { return setting_->FormatNormalized(position); }
  double TextToValue(const YString& text) const override { return setting_->ParseNormalized(text); }
  // The stored value a save writes: a host value that still waits for the next block
  // (YPendingStoreValues) as SetNormalized would leave it, else the stored value as it is.
  double GetSavedValue() const;
  // The current value a save writes: for a host value that waits, where the block that applies it
  // leaves the current value (on the stored value: the value ramps over that block); else the
  // current value as it is.
  double GetSavedCurrentValue() const;
  // The stored value SetNormalized(position) would leave, changing nothing.
  virtual double ValueAfterSet(double position) const;
  // The value as stored and back; the kinds with a stored form of their own override both.
  virtual double ToStoredForm(double value) const { return value; }
  virtual double FromStoredForm(double stored) const { return stored; }

  // The stored form (YParameterStore.cpp). Store: under the storage key, with the default as
  // reference, unless Storable is clear or (without StoreAlways) the root carries the exclusion
  // mark; then the modulation object. Saving writes ToStoredForm(stored) unless it is within 1e-10
  // of the default (Complete writes it always, under the trimmed key); loading reads it back
  // through FromStoredForm, clamps it and sets the stored and the current value. A missing key, or
  // a non-finite stored number, loads the default. Nothing is notified: the owner brings loaded
  // values into effect.
  void Store(const YStoreContext& context, YStoreForm form) override;
  // The same value rule under a key and reference of the caller's choice, whatever Storable and the
  // mark say, without the modulation object. StoreConverted is the same store (its callers' name).
  static void StoreValue(YRangeParameter& parameter, const YStoreContext& context, const YString& key,
                         double reference);
  static void StoreConverted(YRangeParameter& parameter, const YStoreContext& context, const YString& key,
                             double reference) {
    StoreValue(parameter, context, key, reference);
  }
  // Under the id, or the display name when the id is empty; the default is the reference.
  void StoreUnderID(const YStoreContext& context);
  // Stores or loads the modulation object under "MOD" + key; nothing while there is none.
  void StoreModulation(const YStoreContext& context, const YString& key);
  // A loaded value: current and stored := value clamped into the range (a non-finite one: the
  // default), both marked changed, nothing notified.
  void WriteLoaded(double value);
  // WriteLoaded without the write counter's bump: for an owner whose own block step writes a value
  // that no test of the counter depends on (a meter's reading).
  void WriteLoadedUncounted(double value);

  // A meter's reading written every block, for a value the caller has limited with the setting's
  // LimitToRange and knows finite, and a setting whose Clamp is YValueSetting's own: the stored value
  // and then the current one := value, both marked changed, then the write counted (after both
  // stores, so a block that sees the count sees both). The same cells, marks and count as the
  // setting's SetValue followed by the current value's store and MarkCurrentChanged, without the
  // tests and the clamp that cannot change such a value. No edited notice: the caller posts it.
  void WriteMeterReading(double value) noexcept {
    setting_->StoreInRange(value);
    WriteCurrent(value);
  }
  // The same without the count: what WriteLoadedUncounted leaves for such a value (a MultiParameter's
  // meter, whose reading no test of the counter depends on).
  void WriteMeterReadingUncounted(double value) noexcept {
    setting_->StoreInRange(value);
    WriteCurrentUncounted(value);
  }
  double GetCurrentValue() const noexcept { return LoadRelaxed(*current_); }
  // Where the current value lives: this parameter's own storage unless the owner points it at a
  // variable of its own.
  double* GetCurrentValuePointer() const noexcept { return current_; }
  void SetCurrentValuePointer(double* current) noexcept { current_ = current != nullptr ? current : &currentStorage_; }
  bool WasCurrentChanged() const noexcept { return currentChanged_.load(std::memory_order_relaxed); }
  void ClearCurrentChanged() noexcept { currentChanged_.store(false, std::memory_order_relaxed); }
  // For owners that write the current value through the pointer themselves.
  void MarkCurrentChanged() noexcept {
    currentChanged_.store(true, std::memory_order_relaxed);
    CountWrite();
  }
  // A counter bumped after every write of the current value, from any thread (null: none): an
  // owner whose block step depends on the value tests one counter instead of every value. The bump
  // comes after the store and releases it, so a block that sees the new count sees the value too.
  void SetWriteCounter(std::atomic<uint32_t>* counter) noexcept { writeCounter_ = counter; }
  double GetRampValue() const noexcept { return LoadRelaxed(rampValue_); }
  uint8_t GetRangeOptions() const noexcept { return rangeOptions_; }
  void SetRangeOptions(uint8_t options) noexcept { rangeOptions_ = options; }

  // The first values of a defined range parameter: continuous, ramp and current value at the default.
  void ResetToDefinition() noexcept;

  // ---- per block, on the audio thread (model/parameters/YParameterModulation.h) ----
  // The owner's step before rendering: the block runs from the ramp value to the current value
  // (the ramp value catches up); fills the per-block fields of YModulatableParameter.
  void PrepareModulationBlock() noexcept;
  // One plain value for the block: the current value, or the block's start modulated once.
  double GetModulatedValue(YProcessContext& context, int32_t n);
  // n plain values: the ramp (or the start) in positions, modulated per sample when the block is
  // modulated, then turned into values.
  void RenderValueBlock(YProcessContext& context, int32_t n, float* values);

 protected:
  explicit YRangeParameter(YValueSetting* setting) noexcept : setting_(setting) {}

  void WriteCurrent(double value) noexcept {
    WriteCurrentUncounted(value);
    CountWrite();
  }
  void WriteCurrentUncounted(double value) noexcept {
    StoreRelaxed(*current_, value);
    currentChanged_.store(true, std::memory_order_relaxed);
  }
  void SetRampValue(double value) noexcept { StoreRelaxed(rampValue_, value); }

 private:
  YValueSetting* setting_;
  double rampValue_ = 0.0;
  uint8_t rangeOptions_ = 0;
  // What a meter's block writes, last, so that it adjoins the start of the embedded setting of a
  // YRangeParameterOf (whose changed mark, value and range ends a meter's block touches too): the
  // block's writes then share two cache lines or three instead of four.
  std::atomic<bool> currentChanged_{false};
  std::atomic<uint32_t>* writeCounter_ = nullptr;
  double* current_ = &currentStorage_;
  double currentStorage_ = 0.0;

  void CountWrite() noexcept {
    if (writeCounter_ != nullptr) writeCounter_->fetch_add(1, std::memory_order_release);
  }

 public:
  // ---- block ramp ----
  // The next block ramp starts at the current value: for owners that ramp from GetRampValue
  // themselves rather than through GetBlockRamp.
  void StartRamp() noexcept { StoreRelaxed(rampValue_, LoadRelaxed(*current_)); }
};

// A range parameter embedding a setting of type S (YValueSetting or a subclass), which starts with
// the id "value", the range 0 to 1, default 0 and steps 0.00025 and 0.0025.
template <class S = YValueSetting>
class YRangeParameterOf : public YRangeParameter {
 public:
  YRangeParameterOf() : YRangeParameter(&setting_) {}
  // Final: the embedded setting is the one, so a call through this type needs no table look-up.
  S* GetSetting() final { return &setting_; }
  const S* GetSetting() const noexcept { return &setting_; }
  // The base's meter writes through the embedded setting itself: the same stores, without reading
  // the base's pointer to it (one cache line fewer for a meter's block).
  void WriteMeterReading(double value) noexcept {
    setting_.StoreInRange(value);
    WriteCurrent(value);
  }
  void WriteMeterReadingUncounted(double value) noexcept {
    setting_.StoreInRange(value);
    WriteCurrentUncounted(value);
  }

 private:
  S setting_{nullptr, 0.0, 1.0};
};

// Registers a range parameter and gives it its first values: Discrete and the three low range
// options cleared, ramp and current value at the setting's default (marked changed). Returns where
// the current value lives. Set the range, steps and default first.
double* DefineRangeParameter(YRangeParameter& parameter, YPluginComponentHost* owner, const YString& displayName,
                             const YString& id, const YTinyString& help);
// The same after giving the setting its range, value and default: the usual way a module defines
// one of its rows. name and id are static texts, borrowed rather than copied.
inline double* DefineRangeParameter(YRangeParameter& parameter, YPluginComponentHost* owner, const char* name,
                                    const char* id, const YTinyString& help, double minimum, double maximum,
                                    double byDefault) {
  YValueSetting* setting = parameter.GetSetting();
  setting->SetRange(minimum, maximum);
  setting->SetValue(byDefault);
  setting->SetDefault(byDefault);
  return DefineRangeParameter(parameter, owner, YString::FromStaticText(name), YString::FromStaticText(id), help);
}
