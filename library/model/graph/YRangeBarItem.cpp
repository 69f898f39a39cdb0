/*
 * Splits a value interval into colour zones and refreshes that interval through two pointers,
 * which lead either to the object's own storage or to a bound variable. The zones follow the
 * copies made by the last Update.
 */
#include "model/graph/YRangeBarItem.h"

#include <algorithm>

#include "core/threads/YRelaxedCell.h"

// zones needs room for count + 1 entries. With 0.2 to 0.8 split at 0.5, slot 0 gets 0.2 to 0.5 and
// slot 1 gets 0.5 to 0.8.
int32_t SplitRangeBarZones(double begin, double end, const double* splits, int32_t count, YRangeBarZone* zones) noexcept {
  int32_t n = 0;
  for (int32_t k = 0; k <= count; ++k) {
    if (k > 0 && !(end > splits[k - 1])) break;
    const double from = k > 0 ? std::max(begin, splits[k - 1]) : begin;
    const double to = k < count ? std::min(end, splits[k]) : end;
    zones[n++] = {from, to, k};
  }
  return n;
}

YColor ApplyRangeBarOwnColor(YColor style, YColor own) noexcept {
  const uint32_t ownAlpha = own >> 24;
  if (ownAlpha == 0) return style;
  // The + 1 lets an own alpha of 255 keep the style alpha exactly: (128 * 256) >> 8 = 128.
  const uint32_t alpha = ((style >> 24) * (ownAlpha + 1)) >> 8;
  return (own & 0xFFFFFFu) | (alpha << 24);
}

YRangeBarSource& YRangeBarSource::operator=(const YRangeBarSource& other) noexcept {
  if (this == &other) return *this;
  enabled = other.enabled;
  begin = other.begin;
  end = other.end;
  ownBegin_ = other.ownBegin_;
  ownEnd_ = other.ownEnd_;
  // A plain pointer copy would tie this object to other's storage, which may be destroyed first.
  beginSource_ = other.BeginIsOwn() ? &ownBegin_ : other.beginSource_;
  endSource_ = other.EndIsOwn() ? &ownEnd_ : other.endSource_;
  return *this;
}

void YRangeBarSource::BindBegin(const double* source) noexcept { beginSource_ = source != nullptr ? source : &ownBegin_; }

void YRangeBarSource::BindEnd(const double* source) noexcept { endSource_ = source != nullptr ? source : &ownEnd_; }

void YRangeBarSource::Update() noexcept {
  begin = LoadRelaxed(*beginSource_);
  end = LoadRelaxed(*endSource_);
}
