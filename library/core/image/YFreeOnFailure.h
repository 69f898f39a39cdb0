// YFreeOnFailure: the image readers' guard that frees the bitmap unless the load got to the end, so
// a failed reader leaves no half picture behind.
#pragma once

#include "core/image/YBitmap.h"

class YFreeOnFailure {
 public:
  explicit YFreeOnFailure(YBitmap& bitmap) noexcept : bitmap_(bitmap) {}
  ~YFreeOnFailure() {
    if (!done_) bitmap_.Free();
  }
  YFreeOnFailure(const YFreeOnFailure&) = delete;
  YFreeOnFailure& operator=(const YFreeOnFailure&) = delete;
  void Done() noexcept { done_ = true; }

 private:
  YBitmap& bitmap_;
  bool done_ = false;
};
