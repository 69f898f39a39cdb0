#include "core/settings/YGlobalOptions.h"

#include <atomic>
#include <cstdint>

#include "core/files/YFile.h"
#include "core/settings/YSettingsFile.h"
#include "core/settings/YXMLItem.h"
#include "core/threads/YLock.h"

namespace {
constinit std::atomic<uint8_t> gSaturationAntialiasing{1};
constinit std::atomic<uint8_t> gPluginSleepOnSilence{1};
static_assert(std::atomic<uint8_t>::is_always_lock_free);
}  // namespace

bool IsSaturationAntialiasingOn() noexcept { return gSaturationAntialiasing.load(std::memory_order_relaxed) != 0; }

void SetSaturationAntialiasing(bool on) noexcept {
  gSaturationAntialiasing.store(on ? 1 : 0, std::memory_order_relaxed);
}

bool IsPluginSleepOnSilenceOn() noexcept { return gPluginSleepOnSilence.load(std::memory_order_relaxed) != 0; }

void SetPluginSleepOnSilence(bool on) noexcept { gPluginSleepOnSilence.store(on ? 1 : 0, std::memory_order_relaxed); }

void StoreGlobalOptions(YXMLItem& options) {
  const YHashedName disableYBX(YString("DisableYBX"));
  const YHashedName sleepOnSilence(YString("PluginSleepOnSilence"));
  if (options.IsSaving()) {
    options.SetAttribute(disableYBX, YVariant(YSettingsFile::IsYBXDisabled()));
    options.SetAttribute(sleepOnSilence, YVariant(IsPluginSleepOnSilenceOn()));
    return;
  }
  if (options.HasAttribute(disableYBX)) YSettingsFile::SetYBXDisabled(options.GetAttribute().ToBool());
  if (options.HasAttribute(sleepOnSilence)) SetPluginSleepOnSilence(options.GetAttribute().ToBool());
}

namespace {
// Function-local, so the text exists from its first use on and is released at unload.
YString& SampleRootText() {
  static YString text;
  return text;
}
YPlatformSlimLock gSampleRootLock;
}  // namespace

YString GetSampleRoot() {
  YSRWLockGuard hold(gSampleRootLock);
  return SampleRootText();
}

void SetSampleRoot(const YString& folder) {
  YString copy = folder;  // copied outside the lock; the lock guards only the swap
  YSRWLockGuard hold(gSampleRootLock);
  SampleRootText() = copy;
}

YString GetDefaultSampleRoot() {
  return YFile::CombinePath(YFile::GetParentPath(YFile::GetSpecialFolder(YFile::kFolderDocuments)),
                            YString("Samples"));
}
