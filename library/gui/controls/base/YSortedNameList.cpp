/*
 * Adds a name only when a sorted lookup finds no match.
 */
#include "gui/controls/base/YSortedNameList.h"

bool YSortedNameList::AddUnique(const YString& name) {
  // An empty list searches the range 0 to -1, which holds nothing.
  if (names_.FindSorted(0, names_.Count() - 1, name) >= 0) return true;
  names_.InsertSorted(name);
  return false;
}
