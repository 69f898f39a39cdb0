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
#pragma once

#include <atomic>
#include <cstdint>

#include "core/containers/YPointerArray.h"

class YParameter;
struct YStoreContext;

class YPluginComponentHost {
 public:
  // Bit 2 of the modified byte.
  static constexpr uint8_t kModified = 0x04;

  YPluginComponentHost() noexcept = default;
  YPluginComponentHost(const YPluginComponentHost&) = delete;
  YPluginComponentHost& operator=(const YPluginComponentHost&) = delete;
  virtual ~YPluginComponentHost();

  // Appends; the capacity grows to the next power of two. The same parameter may appear twice.
  void AppendParameter(YParameter* parameter);
  int32_t GetParameterCount() const noexcept { return parameters_.Count(); }
  YParameter* GetParameter(int32_t index) const noexcept { return parameters_[index]; }
  int32_t GetParameterCapacity() const noexcept { return parameters_.Capacity(); }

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

 private:
  YPointerArray<YParameter> parameters_;  // not owned
  std::atomic<uint8_t> modified_{0};
};
