/*
 * Asks the interface for its format name here, where its full type is visible; the header only
 * forward-declares it.
 */
#include "plugin/core/YPluginHostLink.h"

#include "plugin/core/YAudioPluginInterface.h"

const YString* YPluginHostLink::GetFormatName() const noexcept {
  return interface_ != nullptr ? &interface_->GetFormatName() : nullptr;
}
