#include "core/settings/YGlobalOptions.h"

#include <atomic>
#include <cstdint>
#include <type_traits>

#include "core/files/YFile.h"
#include "core/settings/YSettingsFile.h"
#include "core/settings/YXMLItem.h"
#include "core/threads/YLock.h"
#include "platform/YBlockPath.h"

namespace {
constinit std::atomic<uint8_t> gSaturationAntialiasing{1};
constexpr std::atomic<uint8_t>& gPluginSleepOnSilence = gBlockPathShared.pluginSleepOnSilence;
static_assert(std::atomic<uint8_t>::is_always_lock_free);
}  // namespace

bool IsSaturationAntialiasingOn() noexcept { return gSaturationAntialiasing.load(std::memory_order_relaxed) != 0; }

void SetSaturationAntialiasing(bool on) noexcept {
  gSaturationAntialiasing.store(on ? 1 : 0, std::memory_order_relaxed);
}

Y_BLOCK_PATH
bool IsPluginSleepOnSilenceOn() noexcept { return gPluginSleepOnSilence.load(std::memory_order_relaxed) != 0; }

void SetPluginSleepOnSilence(bool on) noexcept { gPluginSleepOnSilence.store(on ? 1 : 0, std::memory_order_relaxed); }

namespace {
// A hand-edited file may give an option twice. Loading reads the first copy only; a save leaves at
// most that one, so a copy behind it can never come back into force once the first is removed.
void RemoveEveryAttribute(YXMLItem& options, const YHashedName& name) noexcept {
  while (options.FindAttribute(name) != nullptr) options.RemoveAttribute(name);
}

// The first copy takes the value in place; the others go.
void SetOnlyAttribute(YXMLItem& options, const YHashedName& name, const YVariant& value) {
  if (YXMLAttribute* first = options.FindAttribute(name)) {
    for (YXMLAttribute* later = first->GetNext(); later != nullptr;) {
      YXMLAttribute* next = later->GetNext();
      if (later->HasName(name)) options.UnlinkAttribute(later, false);
      later = next;
    }
  }
  options.SetAttribute(name, value);
}

// How one option meets its attribute: written only when it differs from its default, read back as
// the default when absent. Integer options are stored as 32-bit values and booleans as 8-bit values
// 0 or 1, so their text forms are the tree writer's.
template <class T, class Get, class Set>
void StoreOption(YXMLItem& options, const char* key, Get get, Set set, T defaultValue) {
  const YHashedName name{YString(key)};
  if (options.IsSaving()) {
    const T value = get();
    if (value == defaultValue) {
      RemoveEveryAttribute(options, name);
    } else {
      SetOnlyAttribute(options, name, YVariant(value));
    }
    return;
  }
  if (!options.HasAttribute(name)) {
    set(defaultValue);
  } else if constexpr (std::is_same_v<T, bool>) {
    set(options.GetAttribute().ToBool());
  } else {
    set(options.GetAttribute().ToInt32());
  }
}

// An option held in an atomic of its own; the booleans with owners of their own (the settings-file
// switch, the lock-free bytes above) go through their getter and setter instead.
template <class T>
void StoreOption(YXMLItem& options, const char* key, std::atomic<T>& option, T defaultValue) {
  StoreOption<T>(
      options, key, [&] { return option.load(std::memory_order_relaxed); },
      [&](T value) { option.store(value, std::memory_order_relaxed); }, defaultValue);
}

bool IsSameFolderText(const YString& a, const YString& b) noexcept {
  return a.Length() == b.Length() && a.CompareRangeNoCase(0, b, 0, a.Length()) == 0;
}

void StoreSampleRoot(YXMLItem& options) {
  const YHashedName name{YString("SampleRoot")};
  const YString defaultRoot = YFile::GetAbsolutePath(GetDefaultSampleRoot());
  if (options.IsSaving()) {
    // Empty stands for the default. Made absolute before it is written, so the file never holds a
    // folder that depends on the host's current folder.
    YString root = GetSampleRoot();
    root = root.IsEmpty() ? defaultRoot : YFile::GetAbsolutePath(root);
    if (IsSameFolderText(root, defaultRoot)) {
      RemoveEveryAttribute(options, name);
    } else {
      SetOnlyAttribute(options, name, YVariant(root));
    }
    SetSampleRoot(root);
    return;
  }
  YString root = options.HasAttribute(name) ? options.GetAttribute().GetText().ToString() : defaultRoot;
  if (root.IsEmpty()) root = defaultRoot;
  root = YFile::GetAbsolutePath(root);
  if (!YFile::DirectoryExists(root)) root = defaultRoot;
  SetSampleRoot(root);
}

constexpr int32_t kDefaultFPS = 40;
}  // namespace

void StoreGUIOptions(YXMLItem& options) {
  StoreOption(options, "Enable", GUIOptions::Enable, 1);
  StoreOption(options, "HDPI", GUIOptions::HDPI, true);
  StoreOption(options, "FPS", GUIOptions::FPS, kDefaultFPS);
  StoreOption(options, "EnablePluginKeyboardInput", GUIOptions::EnablePluginKeyboardInput, true);
  StoreOption(options, "ForwardPluginKeyboardInput", GUIOptions::ForwardPluginKeyboardInput, true);
  StoreOption(options, "PluginSleepOnSilence", IsPluginSleepOnSilenceOn, SetPluginSleepOnSilence, true);
  StoreOption(options, "CheckForUpdates", GUIOptions::CheckForUpdates, true);
  StoreOption(options, "SaturationAntialiasing", IsSaturationAntialiasingOn, SetSaturationAntialiasing, true);
  StoreOption(options, "SamplePreloadingLength", GUIOptions::SamplePreloadingLength, 1);
  StoreOption(options, "SampleMaxMemory", GUIOptions::SampleMaxMemory, 4000);
  StoreOption(options, "SampleMinimizeSize", GUIOptions::SampleMinimizeSize, true);
  StoreOption(options, "DisableYBX", YSettingsFile::IsYBXDisabled, YSettingsFile::SetYBXDisabled, false);
  StoreOption(options, "ParallelLoadingThreads", GUIOptions::ParallelLoadingThreads, 4);
  StoreSampleRoot(options);
  StoreOption(options, "TabletMode", GUIOptions::TabletMode, false);
}

void ResetGUIOptions() {
  GUIOptions::Enable.store(1);
  GUIOptions::HDPI.store(true);
  GUIOptions::FPS.store(kDefaultFPS);
  GUIOptions::EnablePluginKeyboardInput.store(false);
  GUIOptions::ForwardPluginKeyboardInput.store(true);
  SetPluginSleepOnSilence(true);
  GUIOptions::CheckForUpdates.store(true);
  SetSaturationAntialiasing(true);
  GUIOptions::SamplePreloadingLength.store(1);
  GUIOptions::SampleMaxMemory.store(10000);
  GUIOptions::SampleMinimizeSize.store(true);
  YSettingsFile::SetYBXDisabled(false);
  GUIOptions::ParallelLoadingThreads.store(4);
  SetSampleRoot(YString());
  GUIOptions::TabletMode.store(false);
  GUIOptions::HostKeepsPointer.store(false);
  GUIOptions::RightClickResetsValue.store(false);
}

uint32_t GetGUITimerPeriod() noexcept {
  const int32_t fps = GUIOptions::FPS.load(std::memory_order_relaxed);
  if (fps <= 0) return 1000 / kDefaultFPS;
  if (fps > 1000) return 1;
  return static_cast<uint32_t>(1000 / fps);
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
