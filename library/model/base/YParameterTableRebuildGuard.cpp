/*
 * Suspends rebuilds on construction and puts the previous state back on destruction, so nested
 * guards must end in reverse order.
 */
#include "model/base/YParameterTableRebuildGuard.h"

#include "core/system/YException.h"
#include "model/base/YAudioPluginBase.h"

YParameterTableRebuildGuard::YParameterTableRebuildGuard(YAudioPluginBase* owner) noexcept : owner_(owner) {
  if (owner_ != nullptr) wasSuspended_ = owner_->rebuildsSuspended.exchange(true, std::memory_order_acq_rel);
}

YParameterTableRebuildGuard::~YParameterTableRebuildGuard() {
  if (owner_ == nullptr) return;
  // Restored before the rebuild, which would otherwise run with the flag still set.
  owner_->rebuildsSuspended.store(wasSuspended_, std::memory_order_release);
  if (!wasSuspended_) YGuarded("YParameterTableRebuildGuard", [&] { owner_->RebuildParameterTableNow(); });
}
