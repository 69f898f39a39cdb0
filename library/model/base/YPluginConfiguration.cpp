#include "model/base/YPluginConfiguration.h"

#include <array>
#include <atomic>

#include "core/files/YFile.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "core/threads/YLock.h"

namespace {

constexpr char kRootName[] = "Configuration";
constexpr char kObsoleteBandSettings[] = "BandPluginDefaultSettings";

struct SwitchInfo {
  const char* key;
  int8_t byteDefault;
};
// In the order the file is read, which is the order of YPluginConfiguration::YSwitch.
constexpr std::array<SwitchInfo, YPluginConfiguration::kSwitchCount> kSwitches{{
    {"ACM", 0},
    {"Surround", 0},
    {"Ambisonics", 0},
    {"ConfirmationEnabled", 1},
    {"DefaultColorsByType", 1},
    {"AllowStyleChangeToFit", 1},
}};

// Atomic bytes: the first plug-ins may be constructed on several host threads while others read the
// switches, and the switches are read from the audio thread too.
std::array<std::atomic<int8_t>, YPluginConfiguration::kSwitchCount> gSwitches{
    YPluginConfiguration::kUnread, YPluginConfiguration::kUnread, YPluginConfiguration::kUnread,
    YPluginConfiguration::kUnread, YPluginConfiguration::kUnread, YPluginConfiguration::kUnread};
std::atomic<int32_t> gReadCount{0};

std::atomic<int8_t>& SwitchByte(YPluginConfiguration::YSwitch which) noexcept {
  return gSwitches[static_cast<size_t>(which)];
}

// Guards reading the file and writing the six bytes as one step. Made on first use, so a plug-in
// constructed by another library's load-time code still finds it.
YLock& ConfigurationLock() {
  static YLock lock;
  return lock;
}

// Loads the file at the path that makePath gives; whatever fails leaves an empty "Configuration"
// tree. Building the path may fail as well (the special folders are read on first use).
template <typename MakePath>
void ReadConfigurationFile(YXMLItem& tree, MakePath&& makePath) {
  tree.Clear();
  bool loaded = false;
  try {
    loaded = static_cast<bool>(tree.LoadFromFile(makePath()));
  } catch (const YException&) {
    loaded = false;
  }
  if (!loaded) {
    tree.Clear();
    tree.SetName(YString(kRootName));
  }
}

}  // namespace

void YPluginConfiguration::EnsureLoaded() {
  if (SwitchByte(YSwitch::ACM).load(std::memory_order_acquire) != kUnread) return;
  YScopedLock lock(ConfigurationLock());
  // A thread that waited here finds the file read by the one before it.
  if (SwitchByte(YSwitch::ACM).load(std::memory_order_acquire) != kUnread) return;
  ApplyPluginConfiguration();
}

YString YPluginConfiguration::GetKey(YSwitch which) {
  return YString(kSwitches[static_cast<size_t>(which)].key);
}

bool YPluginConfiguration::GetDefault(YSwitch which) noexcept {
  return kSwitches[static_cast<size_t>(which)].byteDefault != 0;
}

int8_t YPluginConfiguration::GetSwitchByte(YSwitch which) noexcept {
  return SwitchByte(which).load(std::memory_order_acquire);
}

bool YPluginConfiguration::IsOn(YSwitch which) noexcept {
  const int8_t value = GetSwitchByte(which);
  return value == kUnread ? GetDefault(which) : value != 0;
}

void YPluginConfiguration::SetACM(bool on) noexcept { SetSwitch(YSwitch::ACM, on); }

void YPluginConfiguration::SetSwitch(YSwitch which, bool on) noexcept {
  SwitchByte(which).store(on ? 1 : 0, std::memory_order_release);
}

void YPluginConfiguration::ReadPluginConfiguration(YXMLItem& tree) {
  ReadConfigurationFile(tree, [] {
    return YModule::GetDataPath_File_User(YString(kPluginConfigurationFileName), false);
  });
}

void YPluginConfiguration::ApplyPluginConfiguration() {
  YScopedLock lock(ConfigurationLock());
  YXMLItem tree;
  ReadPluginConfiguration(tree);
  std::array<int8_t, kSwitchCount> values{};
  for (size_t i = 0; i < kSwitches.size(); ++i) {
    values[i] = kSwitches[i].byteDefault;
    if (tree.HasAttribute(YHashedName(YString(kSwitches[i].key)))) {
      // The low byte only; 255 reads as -1, which leaves "ACM" looking unread.
      values[i] = static_cast<int8_t>(static_cast<uint8_t>(tree.GetAttribute().ToInt32() & 0xFF));
    }
  }
  // "ACM" last: a thread that sees it read (EnsureLoaded's acquire) sees the other five too.
  for (size_t i = kSwitches.size(); i-- > 0;) gSwitches[i].store(values[i], std::memory_order_release);
  gReadCount.fetch_add(1, std::memory_order_relaxed);
}

void YPluginConfiguration::ReadGlobalConfiguration(YXMLItem& tree, const YModule& module) {
  ReadConfigurationFile(tree, [&module] {
    return YModule::GetDataPath_File_User(module, YString(kGlobalConfigurationFileName), false);
  });
}

void YPluginConfiguration::ReadGlobalConfiguration(YXMLItem& tree, const YString& folderName) {
  ReadConfigurationFile(tree, [&folderName] {
    return YFile::CombinePath(YModule::GetDataPath_User(folderName, false), YString(kGlobalConfigurationFileName));
  });
}

void YPluginConfiguration::SaveGlobalConfiguration(YXMLItem& tree, const YModule& module) {
  tree.SetName(YString(kRootName));
  tree.RemoveSubitems(YString(kObsoleteBandSettings));
  tree.SaveToFile(YModule::GetDataPath_File_User(module, YString(kGlobalConfigurationFileName), false), true);
}

void YPluginConfiguration::ResetForTesting() noexcept {
  for (std::atomic<int8_t>& value : gSwitches) value.store(kUnread, std::memory_order_release);
}

int32_t YPluginConfiguration::GetReadCountForTesting() noexcept { return gReadCount.load(std::memory_order_relaxed); }
