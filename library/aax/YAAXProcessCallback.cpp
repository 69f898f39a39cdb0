#include "aax/YAAXEntry.h"

// The description registers this procedure for every component; until instances process blocks a
// batch passes through untouched.
void YAAXProcessCallback(aax::ContextRecord* const* first, aax::ContextRecord* const* end) {
  (void)first;
  (void)end;
}
