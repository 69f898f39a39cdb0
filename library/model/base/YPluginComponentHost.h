// YPluginComponentHost: the part of a plug-in, a module or a plug-in component that owns parameters:
// the list of the parameters registered with it and its modified byte.
//
//   YPluginComponentHost owner;
//   gain.Register(&owner, YString("Gain"), YString(), YTinyString());  // appended to owner's list
//   if (owner.IsModified()) ...                                        // a MarksOwner value moved
//
// The list does not own the parameters: they are members of the owner's derived class and die with
// it. The plug-in classes derive from this (YAudioPluginBase, and above the model layer the plug-in
// itself); later owners add their fields in their own classes.
// Threads: the list is built during set-up by one thread. The modified byte is atomic: the audio
// thread marks it while the editor reads and clears it.
//
// As the root of every plug-in it also holds what all three plug-in layers share: the creation info,
// the seven name texts, the two plug-in flag bytes, the locks, which plug-in's engine settings are in
// use, eight attachment slots and one spare event. The plug-in flag bytes of the original record are
// named members here:
//
//   | byte | bit | member                       | meaning                                          |
//   |------|-----|------------------------------|--------------------------------------------------|
//   | A    | 0   | nestedParametersCreated      | CreateParameters ran on a nested plug-in         |
//   | A    | 4   | flagA4                       | set at construction; no behaviour of its own     |
//   | A    | 6   | lockTopLevelOnLoad           | copied from the parent; a load locks the top     |
//   | A    | 7   | nested                       | the plug-in is nested in a parent                |
//   | B    | 0   | IsUsingSRWLocks()            | PluginLock and ProcessingLock are recursive      |
//   | B    | 1   | sharesParentEngineSettings   | a nested plug-in takes its parent's settings     |
//   | B    | 2   | processing update pending    | Get/SetProcessingUpdatePending (atomic)          |
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "core/containers/YPointerArray.h"
#include "core/text/YString.h"
#include "core/threads/YEvent.h"
#include "core/threads/YEventReceiver.h"
#include "core/threads/YLock.h"
#include "core/threads/YWaiterFirstLock.h"
#include "model/base/YPluginCreateInfo.h"
#include "model/base/YPluginEngineSettings.h"
#include "model/presets/YPresetableObject.h"
#include "platform/YBlockPath.h"

class YModule;
class YParameter;
struct YAnalyzerCaptureRecord;
struct YStoreContext;

// The argument of a plug-in's change events: the first word is the queue's when the argument was
// posted (see YEvent), then two words whose meaning each event gives.
struct YPluginChangeArgs {
  void* queue;
  intptr_t first;
  intptr_t second;
};

// A plug-in's PluginLock or ProcessingLock. It starts as a critical section and becomes a recursive
// reader/writer lock when SwitchToRecursive runs (a nested plug-in whose parent uses those). Holders
// only see YLockable, so they never learn which kind they were given. Both kinds let a waiter in
// before new tries: the block only tries the ProcessingLock and computes under it, so a set-up, a
// load or a rebuild that waits for it would otherwise wait for as long as the blocks come flat out
// (an offline render); so it waits for the block in progress at most. The critical section is a
// YWaiterFirstLock for that; the recursive kind holds new readers back while a writer waits.
class YPluginLock final : public YLockable {
 public:
  YPluginLock();
  YPluginLock(const YPluginLock&) = delete;
  YPluginLock& operator=(const YPluginLock&) = delete;
  ~YPluginLock() override;

  // Every block takes both plug-in locks. The plain kind is inline down to the platform lock's atomic
  // operations (YWaiterFirstLock is final): an uncontended hold makes no call and reads no table of
  // virtual functions, each of which a cold block would pay a line for. The recursive kind is one
  // direct call.
  Y_BLOCK_PATH bool Lock(bool wait = true, int32_t mode = 1, bool spin = false) override {
    return recursive_ == nullptr ? section_.Lock(wait, mode, spin) : recursive_->Lock(wait, mode, spin);
  }
  Y_BLOCK_PATH void Unlock(int32_t mode = 1) override {
    if (recursive_ == nullptr) {
      section_.Unlock(mode);
    } else {
      recursive_->Unlock(mode);
    }
  }
  // Whether the calling thread holds the lock (exclusively, for the recursive kind).
  bool IsHeldByCaller() const noexcept {
    return recursive_ != nullptr ? recursive_->IsHeldExclusivelyByCaller() : section_.IsHeldByCaller();
  }
  bool IsRecursive() const noexcept { return recursive_ != nullptr; }
  // Threads waiting for the lock now (writers, for the recursive kind); for tests and diagnostics.
  int32_t GetWaiterCount() const noexcept {
    return recursive_ != nullptr ? recursive_->GetWaitingWriters() : section_.GetWaiterCount();
  }
  // Replaces the lock object by a new YRecursiveLock (a second call makes another). Set-up thread,
  // while nobody holds the lock.
  void SwitchToRecursive();

 private:
  // Held in place, beside the plug-in's other lock, rather than on the heap: every block takes both.
  // It stays (unused) after a switch to the recursive kind, which the lock then calls instead.
  YWaiterFirstLock section_;
  std::unique_ptr<YRecursiveLock> recursive_;
};

// A hold of a plug-in lock through its own final type, for the block's road: a hold through
// YLockable (YScopedLock) reads the lock's table of virtual functions, a cold page of its own.
// Tried (wait false: IsHeld tells) or waited for; a wait that fails throws as YScopedLock does.
class YPluginLockHold {
 public:
  Y_BLOCK_PATH YPluginLockHold(YPluginLock& lock, bool wait, int32_t mode) : lock_(&lock), mode_(mode) {
    if (lock.Lock(wait, mode, false)) return;
    lock_ = nullptr;
    if (wait) ThrowNotAcquired();
  }
  Y_BLOCK_PATH ~YPluginLockHold() {
    if (lock_ != nullptr) lock_->Unlock(mode_);
  }
  YPluginLockHold(const YPluginLockHold&) = delete;
  YPluginLockHold& operator=(const YPluginLockHold&) = delete;
  bool IsHeld() const noexcept { return lock_ != nullptr; }

 private:
  [[noreturn, gnu::cold]] static void ThrowNotAcquired();
  YPluginLock* lock_;
  int32_t mode_;
};

// One of a plug-in's eight attachment slots. An object of kind 2 is owned by the plug-in.
class YPluginAttachment {
 public:
  virtual ~YPluginAttachment() = default;
};
struct YPluginAttachmentSlot {
  int32_t identifier = -1;
  int32_t kind = 0;
  YPluginAttachment* object = nullptr;
};

// A preset-able object (its presets are the plug-in's state) and a listener: it leaves every event
// source it was registered with when it goes.
class YPluginComponentHost : public YPresetableObject, public YEventReceiver {
 public:
  // Bit 2 of the modified byte.
  static constexpr uint8_t kModified = 0x04;

  // Copies owner, name and second text, makes both locks, uses its own engine settings and names
  // itself (SetPluginName with the name and an empty text, then the second text into the last text).
  explicit YPluginComponentHost(const YPluginCreateInfo& info);
  // As with an empty creation info.
  YPluginComponentHost();
  YPluginComponentHost(const YPluginComponentHost&) = delete;
  YPluginComponentHost& operator=(const YPluginComponentHost&) = delete;
  virtual ~YPluginComponentHost();

  // Appends; the capacity grows to the next power of two. The same parameter may appear twice.
  void AppendParameter(YParameter* parameter);
  // Takes every entry of the parameter off the list (the parameter stays); false when it was not
  // there. For an owner that replaces a parameter it registered.
  bool RemoveParameter(const YParameter* parameter) noexcept;
  int32_t GetParameterCount() const noexcept { return parameters_.Count(); }
  YParameter* GetParameter(int32_t index) const noexcept { return parameters_[index]; }
  int32_t GetParameterCapacity() const noexcept { return parameters_.Capacity(); }
  // The registered-parameter list itself (what the host table collects).
  const YPointerArray<YParameter>& GetParameterList() const noexcept { return parameters_; }

  // Empties the list (its storage freed); the parameters stay.
  virtual void ClearComponents();
  // Sets or clears MarksOwner on every parameter of the list.
  void SetMarksOwner(bool marks);
  // Marks the key form, then stores every Storable parameter in list order; the list's count.
  virtual int32_t StoreComponents(YStoreContext& context);
  // Marks the key form and stores the parameter and the ones after it up to the next group start
  // (GroupStart set on a kind 8, or on a switch without kNoGroupStart). When the parameter has
  // StoreWhole, each one is stored Complete when it has StoreWhole itself. False when the
  // parameter is not in the list.
  virtual bool StoreComponent(YParameter* parameter, YStoreContext& context);

  void MarkModified() noexcept { modified_.fetch_or(kModified, std::memory_order_relaxed); }
  void ClearModified() noexcept { modified_.fetch_and(static_cast<uint8_t>(~kModified), std::memory_order_relaxed); }
  bool IsModified() const noexcept { return (GetModifiedByte() & kModified) != 0; }
  uint8_t GetModifiedByte() const noexcept { return modified_.load(std::memory_order_relaxed); }

  // ---- plug-in root: creation info, names, flags, locks, engine settings, attachments ----
  YModule* GetOwnerModule() const noexcept { return createInfo_.owner; }
  const YString& GetCreateName() const noexcept { return createInfo_.name; }
  const YString& GetCreateSecondText() const noexcept { return createInfo_.secondText; }
  // The whole record the plug-in was created from (a catalogue module's carries its creation id).
  const YPluginCreateInfo& GetCreateInfo() const noexcept { return createInfo_; }

  // The seven texts, in order: the title (captions, GetTitle), the folder name (the per-user data
  // folder and the module name), two further copies of the name, one the core leaves alone, the
  // plug-in name and the second text.
  enum class YPluginText : int32_t { Title, FolderName, Name2, Name3, Spare, PluginName, SecondText };
  static constexpr int32_t kPluginTextCount = 7;
  const YString& GetPluginText(YPluginText which) const noexcept { return texts_[static_cast<size_t>(which)]; }
  void SetPluginText(YPluginText which, const YString& text) { texts_[static_cast<size_t>(which)] = text; }
  // The name goes to the title, the folder name, the two further copies and the plug-in name; the
  // second text to the last text.
  void SetPluginName(const YString& name, const YString& secondText);

  // Plug-in flags A and B (see the table at the top).
  bool nestedParametersCreated = false;
  bool flagA4 = true;
  bool lockTopLevelOnLoad = false;
  bool nested = false;
  bool sharesParentEngineSettings = true;
  // Raised by the set-up, a load, a module's own listeners and every change of a MarksOwner
  // parameter registered here; the plug-in core runs its UpdateProcessing before the next block.
  bool IsProcessingUpdatePending() const noexcept { return updatePending_.load(std::memory_order_acquire); }
  void SetProcessingUpdatePending(bool pending) noexcept { updatePending_.store(pending, std::memory_order_release); }

  // PluginLock guards set-up and the audio path after ProcessingLock; ProcessingLock is held by
  // set-up, preset application and table rebuilds and only tried by the audio path. EditorLock
  // guards the editor window and stands apart; the audio path only tries it, around the meters it
  // feeds and the analyzer capture, and a waiter keeps those tries out (YWaiterFirstLock), so a GUI
  // thread that waits for it waits for one block's metering at most, however fast blocks come.
  // Both are the lock owner's: this host's own unless it shares another host's (UseLocksOf).
  //
  // The plug-in's lock order. ProcessingLock sits highest; a thread that waits for a lock holds
  // none that comes after it here:
  //   1. ProcessingLock
  //   2. PluginLock
  //   3. the host table (YAudioPluginBase::GetParameterTableLock): a rebuild, a clear or a load
  //      holds it exclusively, and takes 1 and 2 first (RebuildParameterTable does)
  //   4. component locks (YPluginComponent::GetComponentLock); the links' target look-ups read 3
  //      shared under them, holding 2 or 3 already, which keeps every writer of 3 out
  //   5. leaf locks that wait for nothing: the look-ups, the undo history, the dependants, the
  //      link, MIDI-queue and parameter locks
  //   6. the global lock (core/threads/YLock.h), which nothing waits under
  // A nested plug-in's locks come after its parent's: the parent's set-up reaches into the
  // nested one's, never the other way round.
  // Two kinds of hold stand outside the order because they never wait: a try, and a shared hold of
  // the host table by a thread that already reads one (YReadMostlyLock lets it past a waiting
  // writer). So host reads and the block may take the table shared first and then try the
  // ProcessingLock; having it, they may wait for the PluginLock, since no writer of the table can
  // hold that without holding the ProcessingLock too. What runs under a lock (an event, a
  // listener, a virtual) is bound by the same order: a listener that would need an earlier lock
  // posts its work to the deferred-call queue.
  YPluginLock& GetPluginLock() noexcept { return lockOwner_->pluginLock_; }
  YPluginLock& GetProcessingLock() noexcept { return lockOwner_->processingLock_; }
  YWaiterFirstLock& GetEditorLock() noexcept { return editorLock_; }
  bool IsUsingSRWLocks() const noexcept { return lockOwner_->pluginLock_.IsRecursive(); }
  // Whose PluginLock and ProcessingLock this host takes.
  const YPluginComponentHost* GetLockOwner() const noexcept { return lockOwner_; }

  // Whose engine settings (model/base/YPluginEngineSettings.h) this plug-in reads: its own until nesting
  // points them at the parent's. The primary ones are always the parent's once nested; the ones in
  // use only when sharesParentEngineSettings allows.
  YPluginComponentHost* GetPrimarySettingsOwner() const noexcept { return primarySettingsOwner_; }
  YPluginComponentHost* GetEngineSettingsOwner() const noexcept { return engineSettingsOwner_; }
  // The settings themselves: this plug-in's own, or the parent's after nesting.
  YPluginEngineSettings& GetEngineSettings() noexcept { return engineSettingsOwner_->ownEngineSettings_; }
  YPluginEngineSettings& GetPrimarySettings() noexcept { return primarySettingsOwner_->ownEngineSettings_; }

  // Index 0..7; anything else throws "Index out of range.". Setting a slot frees the object of kind 2
  // it held before; an object set with kind 2 is deleted with the plug-in.
  static constexpr int32_t kAttachmentSlotCount = 8;
  const YPluginAttachmentSlot& GetAttachmentSlot(int32_t index) const;
  void SetAttachmentSlot(int32_t index, int32_t identifier, int32_t kind, YPluginAttachment* object);

  // An event with no callback of the core's.
  YEvent<YPluginChangeArgs>& RootEvent() noexcept { return rootEvent_; }

  // ---- analyzer capture record ----
  // The record of the engine settings in use, held by the plug-in that owns them (so nested
  // plug-ins sharing those settings share it); null until one is made.
  YAnalyzerCaptureRecord* GetAnalyzerCaptureRecord() const noexcept {
    return engineSettingsOwner_->analyzerCapture_.get();
  }
  // Makes the record of the engine settings in use unless they have one; true when it made one.
  bool CreateAnalyzerCaptureRecord();
  // ---- the steps after a load (group presets run them; the plug-in overrides them) ----
  // Brings loaded values into effect (set-up, host notification). Empty here: a plain host has
  // nothing to set up.
  virtual void AfterSettingsLoaded() {}
  // Gives the open editor a size that a load brought. Empty here: a plain host has no editor.
  virtual void ApplyPendingEditorSize() {}

 protected:
  // Makes both locks in use recursive reader/writer locks (YAudioPlugin::UseSRWLocks).
  void SwitchToRecursiveLocks();
  // From now on this host takes owner's PluginLock and ProcessingLock (those owner takes, when it
  // shares in turn), so its blocks and set-ups exclude the same threads as owner's. Set-up thread,
  // while neither host's locks are held; its own locks stay unused.
  void UseLocksOf(YPluginComponentHost& owner) noexcept { lockOwner_ = owner.lockOwner_; }
  void SetEngineSettingsOwners(YPluginComponentHost* primary, YPluginComponentHost* inUse) noexcept {
    primarySettingsOwner_ = primary;
    engineSettingsOwner_ = inUse;
  }

 private:
  YPointerArray<YParameter> parameters_;  // not owned
  std::atomic<uint8_t> modified_{0};
  // ---- plug-in root ----
  std::atomic<bool> updatePending_{false};
  // Every block reads the owner and takes both plug-in locks: side by side, they share lines.
  YPluginComponentHost* lockOwner_ = this;
  YPluginLock processingLock_;  // each becomes a recursive lock when SwitchToRecursive runs
  YPluginLock pluginLock_;
  YWaiterFirstLock editorLock_;
  YPluginComponentHost* primarySettingsOwner_ = this;
  YPluginComponentHost* engineSettingsOwner_ = this;
  YPluginEngineSettings ownEngineSettings_;
  YPluginCreateInfo createInfo_;
  std::array<YPluginAttachmentSlot, kAttachmentSlotCount> attachments_{};
  YEvent<YPluginChangeArgs> rootEvent_;
  std::array<YString, kPluginTextCount> texts_;
  // Analyzer capture record (deleted with the engine settings it belongs to).
  std::unique_ptr<YAnalyzerCaptureRecord> analyzerCapture_;
};
