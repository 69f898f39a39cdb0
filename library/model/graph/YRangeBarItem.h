// YRangeBarItem and YRangeBarItem3: a value interval drawn as a bar over a control (a button
// panel's range, a MultiParameter's meter), in two or three colour zones split at fixed values.
// This is the data half: the interval read from its two sources, the zones' colours, the splits;
// the GUI paints them (gui/graph/YValueRangeBar.h).
//
//   YRangeBarItem meter;                 // zones split at 0.5, style colours 1 and 2
//   meter.BindEnd(&level);               // begin stays on its own storage (0)
//   meter.split = 8.0 / 9.0;
//   meter.Update();                      // begin = 0, end = level
//   YRangeBarZone zones[2];
//   const int32_t n = meter.GetZones(zones);
//
// The item does not own a bound source; the owner keeps it alive as long as the item.
// Threads: the GUI thread (a source may be a relaxed atomic cell another thread writes).
#pragma once

#include <cstdint>

#include "core/system/YColorConversion.h"

// One zone of an item's bar: the interval and the slot (0 to 2) of its colour.
struct YRangeBarZone {
  double begin;
  double end;
  int32_t slot;
};

// The zones of begin .. end split at splits[0 .. count - 1] (ascending): the first from begin to
// min(end, first split), each next one where end lies beyond the split before it, from
// max(begin, that split) to min(end, its own split) (the last to end). Returns the number written.
int32_t SplitRangeBarZones(double begin, double end, const double* splits, int32_t count, YRangeBarZone* zones) noexcept;
// A zone colour: the style colour unless own has a non-zero alpha; then own's red, green and blue
// with alpha (style alpha x (own alpha + 1)) >> 8.
[[nodiscard]] YColor ApplyRangeBarOwnColor(YColor style, YColor own) noexcept;

// The interval sources shared by both kinds of item.
class YRangeBarSource {
 public:
  YRangeBarSource() noexcept = default;
  // Copying keeps each source on the copy's own storage when it was on the original's.
  YRangeBarSource(const YRangeBarSource& other) noexcept { *this = other; }
  YRangeBarSource& operator=(const YRangeBarSource& other) noexcept;

  // Points begin (end) at source; null returns it to the item's own storage.
  void BindBegin(const double* source) noexcept;
  void BindEnd(const double* source) noexcept;
  [[nodiscard]] bool BeginIsOwn() const noexcept { return beginSource_ == &ownBegin_; }
  [[nodiscard]] bool EndIsOwn() const noexcept { return endSource_ == &ownEnd_; }
  // The own storages, read while no other source is bound.
  void SetOwnBegin(double value) noexcept { ownBegin_ = value; }
  void SetOwnEnd(double value) noexcept { ownEnd_ = value; }
  // Copies both sources into begin and end.
  void Update() noexcept;

  // Non-zero: the panel updates and paints the item.
  int32_t enabled = 1;
  // The interval as last copied by Update.
  double begin = 0.0;
  double end = 0.0;

 private:
  double ownBegin_ = 0.0;
  double ownEnd_ = 0.0;
  const double* beginSource_ = &ownBegin_;
  const double* endSource_ = &ownEnd_;
};

// Two zones: colour slot 0 up to split, slot 1 beyond it.
class YRangeBarItem : public YRangeBarSource {
 public:
  int32_t GetZones(YRangeBarZone (&zones)[2]) const noexcept { return SplitRangeBarZones(begin, end, &split, 1, zones); }

  int32_t colorIndex[2] = {1, 2};
  // Applied only while their alpha is not 0.
  YColor ownColor[2] = {0x00FFFFFF, 0x00FFFFFF};
  double split = 0.5;
};

// Three zones: slot 0 up to the first split, slot 1 up to the second, slot 2 beyond it.
class YRangeBarItem3 : public YRangeBarSource {
 public:
  int32_t GetZones(YRangeBarZone (&zones)[3]) const noexcept { return SplitRangeBarZones(begin, end, split, 2, zones); }

  int32_t colorIndex[3] = {1, 1, 2};
  YColor ownColor[3] = {0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF};
  double split[2] = {1.0 / 3.0, 2.0 / 3.0};
};
