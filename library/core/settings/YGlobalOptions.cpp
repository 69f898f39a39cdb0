#include "core/settings/YGlobalOptions.h"

#include <atomic>
#include <cstdint>

#include "core/settings/YSettingsFile.h"
#include "core/settings/YXMLItem.h"

namespace {
constinit std::atomic<uint8_t> gSaturationAntialiasing{1};
static_assert(std::atomic<uint8_t>::is_always_lock_free);
}  // namespace

bool IsSaturationAntialiasingOn() noexcept { return gSaturationAntialiasing.load(std::memory_order_relaxed) != 0; }

void SetSaturationAntialiasing(bool on) noexcept {
  gSaturationAntialiasing.store(on ? 1 : 0, std::memory_order_relaxed);
}

void StoreGlobalOptions(YXMLItem& options) {
  const YHashedName disableYBX(YString("DisableYBX"));
  if (options.IsSaving()) {
    options.SetAttribute(disableYBX, YVariant(YSettingsFile::IsYBXDisabled()));
    return;
  }
  if (options.HasAttribute(disableYBX)) YSettingsFile::SetYBXDisabled(options.GetAttribute().ToBool());
}
