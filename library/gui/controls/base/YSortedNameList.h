// YSortedNameList: the names the manual writer has documented already, kept in accent-folded,
// case-insensitive order so that a second dialog of the same name is recognised and skipped.
//
//   YSortedNameList done;
//   done.AddUnique(YString("Settings"));   // false: new, now listed
//   done.AddUnique(YString("SETTINGS"));   // true: listed already
//
// Not thread-safe; the manual writer runs on the GUI thread.
#pragma once

#include "core/containers/YStringArray.h"
#include "core/text/YString.h"

class YSortedNameList {
 public:
  // True when the name (ignoring accents and ASCII case) is listed; otherwise it is inserted at its
  // place and the answer is false. Throws std::bad_alloc, the list unchanged.
  bool AddUnique(const YString& name);
  const YStringArray& GetNames() const noexcept { return names_; }

 private:
  YStringArray names_;
};
