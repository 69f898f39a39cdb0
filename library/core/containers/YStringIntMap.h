// YStringIntMap: the string map holding 32-bit counts, keyed like every YStringMap (accents and the
// case of ASCII letters ignored). Counting a word:
//
//   if (int32_t* count = authors.Find(name)) ++*count; else authors.Insert(name, 1);
//
// Not locked; its owner guards it.
#pragma once

#include <cstdint>

#include "core/containers/YStringMap.h"

class YStringIntMap : public YStringMap<int32_t> {
 public:
  bool Contains(const YString& key) const noexcept { return FindValue(key) != nullptr; }
  // The count stored for key (one of them when the key was inserted more than once), or null. Valid
  // until the map changes.
  int32_t* Find(const YString& key) noexcept { return const_cast<int32_t*>(FindValue(key)); }
  const int32_t* Find(const YString& key) const noexcept { return FindValue(key); }
  // Adds the key with its count beside any equal key (no replacement).
  void Insert(const YString& key, int32_t count) { YStringMap<int32_t>::Insert(key, count); }
};
