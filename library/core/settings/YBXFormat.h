// YBX, the binary form of a settings tree: the magic 00 'Y' 'B' 'X', then one-byte commands that
// replay a depth-first walk of the tree.
//
//   'X' name 0          open an element (the first names the root, later ones are new last subitems
//                       of the current element and become current)
//   'A' name 0 value    an attribute of the current element, after its others
//   'V' value           the value of the current element
//   '/'                 close the current element (never the root)
//   '~'                 end of the tree, at the root
//
// Names are one byte per unit (a unit from 256 up as the low byte of its unaccented base letter);
// values are YVariant's binary form. Stored raw or as a zlib stream of the raw form.
//
// The reader works on an in-memory block and never reads outside it: a block that ends before '~'
// is a format error, as are commands before the first 'X' and elements nested deeper than
// kMaxDepth below the root. The block, the items, the attributes and each text are bounded by the
// load's YSettingsLimits.
#pragma once

#include <cstdint>

class YBXFormat {
 public:
  static constexpr uint8_t kMagic[4] = {0x00, 'Y', 'B', 'X'};
  static constexpr uint8_t kOpen = 'X';
  static constexpr uint8_t kAttribute = 'A';
  static constexpr uint8_t kValue = 'V';
  static constexpr uint8_t kClose = '/';
  static constexpr uint8_t kEnd = '~';
  static constexpr int32_t kMaxDepth = 512;
};
