// YSearchQuery: the query the preset browser compiles from its search field.
//
// '|' separates alternatives (groups), '&' the terms of one group; a text matches when all terms of
// some group occur in it, case-insensitive and accent-folded. Each term is a YStringFinder compiled
// once, so one query is matched against many preset names cheaply.
//
//   YSearchQuery query;
//   query.Compile(YString("drum&kick|snare"));
//   query.Matches(YString("Big Kick Drum"));   // true: both terms of the first group
//   query.Matches(YString("Drum"));            // false: 'kick' missing, 'snare' missing
//
// The browser turns blanks into '&' before compiling, so blank-separated words must all be found.
// An empty query matches every text; an empty term (as in 'a&&b') is found in every text.
// One thread at a time; Matches keeps no state.
#pragma once

#include <cstdint>

#include "core/containers/YPointerArray.h"
#include "core/text/YStringFinder.h"

class YString;

// The terms of one alternative, owned.
using YSearchGroup = YPointerArray<YStringFinder>;

class YSearchQuery {
 public:
  // Rebuilds the query from text (the old groups are destroyed first).
  void Compile(const YString& text);
  // Empties the query: the groups are destroyed (or, with keep, only let go: the caller holds them),
  // and with freeStorage the group storage is freed.
  void Clear(YKeep keep, YFreeStorage freeStorage) noexcept { groups_.Clear(keep, freeStorage); }
  // True when some group has all of its terms in text, or when there is no group at all.
  [[nodiscard]] bool Matches(const YString& text) const noexcept;

  int32_t GroupCount() const noexcept { return groups_.Count(); }
  const YSearchGroup& Group(int32_t index) const noexcept { return *groups_[index]; }

 private:
  YPointerArray<YSearchGroup> groups_;
};
