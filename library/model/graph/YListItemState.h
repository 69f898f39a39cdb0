// YListItemState: the state of the entries of item lists that menus, list boxes and graphs show
// (graph areas here; the GUI's list rows derive from it too): an enabled state, two further state
// bytes, an integer of the owner's choice and state bits, each behind a virtual accessor so that an
// entry can answer from elsewhere.
//
//   YGraphArea area;                      // a YListItemState
//   area.SetEnabledState(0);              // drawn greyed, stored as "Enabled" = 0
//
// Threads: the thread that owns the list.
#pragma once

#include <cstdint>

#include "core/text/YString.h"

class YListItemState {
 public:
  YListItemState() noexcept = default;
  YListItemState(const YListItemState&) = delete;
  YListItemState& operator=(const YListItemState&) = delete;
  virtual ~YListItemState() = default;

  virtual uint32_t GetStateBits() const { return stateBits_; }
  virtual void SetStateBits(uint32_t bits) { stateBits_ = bits; }
  virtual int32_t GetInteger() const { return integer_; }
  virtual void SetInteger(int32_t value) { integer_ = value; }
  // 1 for enabled (the start), 0 for disabled; other values are kept as given.
  virtual uint8_t GetEnabledState() const { return enabled_; }
  virtual void SetEnabledState(uint8_t state) { enabled_ = state; }
  // The two further state bytes, index 0 and 1 (others read 0 and are not written).
  virtual uint8_t GetState(int32_t index) const { return index == 0 || index == 1 ? states_[index] : 0; }
  virtual void SetState(int32_t index, uint8_t state) {
    if (index == 0 || index == 1) states_[index] = state;
  }
  // The entry's text as lists show it; empty in the base.
  virtual YString GetText() const { return YString(); }

  bool IsEnabled() const { return GetEnabledState() != 0; }

 protected:
  uint32_t stateBits_ = 0;
  int32_t integer_ = 0;
  uint8_t enabled_ = 1;
  uint8_t states_[2] = {0, 0};
};
