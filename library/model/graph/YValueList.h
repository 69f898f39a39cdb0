// YValueList: the labelled values of a graph scale (caption, position on the axis, tick level:
// 0 the major ticks with their captions, higher levels ever finer ticks).
//
//   YValueList scale;
//   YValueList::BuildDecibelScale(scale, 0);   // "silence", "-90 dB" ... "0 dB"
//   scale[1].Caption;                          // "-90 dB" at 10^(-90/20)
//
// Threads: built on the thread that builds its owner; read on the GUI thread afterwards.
#pragma once

#include <cstdint>
#include <vector>

#include "core/text/YString.h"

struct YValueListItem {
  YString Caption;
  double Position = 0.0;
  int32_t TickLevel = 0;
};

class YValueList {
 public:
  // The lowest level a decibel scale lists and the coarsest tick spacing (dB per tick level).
  static constexpr int32_t kDecibelFloor = -90;
  static constexpr int32_t kDecibelsPerTickLevel = 24;
  static constexpr int32_t kMaximumTickLevel = 100;

  [[nodiscard]] int32_t Count() const noexcept { return static_cast<int32_t>(items_.size()); }
  [[nodiscard]] const YValueListItem& operator[](int32_t i) const noexcept { return items_[static_cast<size_t>(i)]; }
  void Clear() noexcept { items_.clear(); }
  void Add(YValueListItem item) { items_.push_back(std::move(item)); }

  // Replaces the items of list by "silence" at 0 (tick level 0) and one item per whole dB d from
  // -90 up to top: "d dB" at the linear level 10^((d - top)/20), tick level |top - d| / 24 (whole
  // division, at most 100). A top below -90 leaves only "silence". Throws std::bad_alloc with the
  // list empty.
  static void BuildDecibelScale(YValueList& list, int32_t top);

 private:
  std::vector<YValueListItem> items_;
};
