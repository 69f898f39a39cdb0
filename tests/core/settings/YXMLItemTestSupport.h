// Shared by the settings-tree tests: short text makers and a check of every link and count.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/settings/YXMLAttribute.h"
#include "core/settings/YXMLItem.h"
#include "core/text/YShortString.h"
#include "core/text/YString.h"

namespace xml_test {

// Makes strings and hashed names from literals for the tests, and turns a walk over a settings
// tree into one assertion result. Consistent follows the forward links and checks the stored back
// links, ends and counts against them, stopping at the first mismatch.
inline YString S(const char* text) { return YString(text); }
inline YString U(const char* utf8) { return YString::FromUTF8(utf8); }
inline YHashedName N(const char* text) { return YHashedName(YString(text)); }
inline std::string Text(const YString& s) { return s.ToUTF8(); }

// Every link of the subtree agrees with its neighbours and every count with its list.
inline ::testing::AssertionResult Consistent(const YXMLItem& top) {
  // Looping rather than recursing keeps this function's own stack use constant on very deep trees.
  // The parent and sibling links of top itself are not checked.
  for (const YXMLItem* item = &top; item != nullptr; item = YXMLItem::NextInTree(item, &top)) {
    int32_t n = 0;
    const YXMLItem* previous = nullptr;
    for (const YXMLItem* s = item->GetFirstSubitem(); s != nullptr; s = s->GetNext(), ++n) {
      // previous starts as null, so the first subitem must have no predecessor.
      if (s->GetParent() != item || s->GetPrevious() != previous) {
        return ::testing::AssertionFailure() << "bad links below " << Text(item->GetName());
      }
      previous = s;
    }
    // With subitems a, b, c the loop ends with previous at c and n at 3; an empty list needs a
    // null last link and count 0.
    if (previous != item->GetLastSubitem() || n != item->GetSubitemCount()) {
      return ::testing::AssertionFailure() << "bad subitem list of " << Text(item->GetName());
    }
    n = 0;
    const YXMLAttribute* before = nullptr;
    for (const YXMLAttribute* r = item->GetAttributes().GetFirst(); r != nullptr; r = r->GetNext(), ++n) {
      if (r->GetPrevious() != before) return ::testing::AssertionFailure() << "bad attribute links";
      before = r;
    }
    if (before != item->GetAttributes().GetLast() || n != item->GetAttributeCount()) {
      return ::testing::AssertionFailure() << "bad attribute list of " << Text(item->GetName());
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace xml_test
