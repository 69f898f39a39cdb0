// YHostSync: the generic part of an object that runs in step with the host's tempo: the enable
// switch, the name every parameter id carries and the rate the derived object computes. A derived
// class (YNoteLengthSync) adds the settings the rate comes from and says how the transport moves
// its phase.
//
//   class MySync : public YHostSync {
//     void Update() override { Rate = 4.0; }               // cycles per whole note
//     double GetPhaseOffset() const override { return 0.0; }
//   };
//   sync.CreateParameters(nullptr);                         // the "sync" switch, off
//
// Ownership: the object owns its switch; the owner passed to CreateParameters only lists it.
// Threads: parameters are created once by the owner's thread; Update and GetPhaseOffset run on the
// audio thread and must not allocate.
#pragma once

#include "core/text/YString.h"
#include "core/threads/YEvent.h"
#include "model/parameters/YParameterKinds.h"

class YPluginComponentHost;
class YHostSync;

// The argument of ChangeEvent.
struct YHostSyncEventArgs {
  void* queue;  // reserved by YEvent
  YHostSync* sync;
};

class YHostSync {
 public:
  // The colour of the switch's control.
  static constexpr uint32_t kSwitchColour = 0xff4f6c7f;

  YHostSync() = default;
  YHostSync(const YHostSync&) = delete;
  YHostSync& operator=(const YHostSync&) = delete;
  virtual ~YHostSync() = default;

  // Recomputes Rate from the settings.
  virtual void Update() = 0;
  // The phase, in cycles, added to the phase the transport gives.
  virtual double GetPhaseOffset() const = 0;

  // Defines Enabled: id "sync" + Name, display name "Synchronization" (+ " " + Name when Name is
  // not empty), short name "Sync", off. Call once, with Name set; owner may be null.
  virtual void CreateParameters(YPluginComponentHost* owner);

  // Appended to every parameter id (and to the switch's display name); empty for the modulators.
  YString Name;
  // Cycles per whole note; -1 until the first Update.
  double Rate = -1.0;
  YSwitchParameter Enabled;
  // For whoever shows the settings: raised by the derived object when they change (no receivers
  // at first).
  YEvent<YHostSyncEventArgs> ChangeEvent;
};
