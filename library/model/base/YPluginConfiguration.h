// YPluginConfiguration: the two small settings files that configure the plug-in core outside any
// preset or host state.
//
// "YPluginConfiguration.xml" lies directly in the per-user data folder and holds six process-wide
// switches as attributes of its root, shared by every product of the framework. Users or installers
// write it; the system only reads it, once per process, when the first plug-in is constructed:
//
//   YPluginConfiguration::EnsureLoaded();                       // in every plug-in constructor
//   if (YPluginConfiguration::GetAmbisonics() && channels > 2) channels = 64;
//
// | key                     | default | kept for                                                    |
// |-------------------------|---------|-------------------------------------------------------------|
// | "ACM"                   | 0       | link parameters for every component (YAudioPluginBase::GetACMEnabled) |
// | "Surround"              | 0       | the VST2 adapter keeps more than two channels               |
// | "Ambisonics"            | 0       | the same; a plug-in with more than two channels gets 64     |
// | "ConfirmationEnabled"   | 1       | kept; nothing reads it                                      |
// | "DefaultColorsByType"   | 1       | kept; nothing reads it                                      |
// | "AllowStyleChangeToFit" | 1       | the editor fits its style to the screen                     |
//
// Each value is read as an integer and kept as its low byte. A byte of -1 means "not read": an
// "ACM" value whose low byte is 255 leaves the file looking unread, so the next EnsureLoaded reads
// it again. While a switch is unread its getter answers the default above.
//
// "GlobalConfiguration.xml" lies in the product's sub-folder of the per-user data folder and keeps
// the editor's choices (the root attribute "GUI": the GUI variant) from one run to the next; the
// editor reads and rewrites it on the GUI thread.
//
//   YXMLItem configuration;
//   YPluginConfiguration::ReadGlobalConfiguration(configuration, module);
//   configuration.SetAttribute(YHashedName(YString("GUI")), YVariant(next));
//   YPluginConfiguration::SaveGlobalConfiguration(configuration, module);  // throws YException on failure
//
// Both files load in any form YXMLItem::LoadFromStream accepts; a missing, unreadable or malformed
// file reads as an empty tree named "Configuration", and nothing is reported.
//
// Threads: EnsureLoaded may run on several host threads at once; the file is read under one
// process-wide lock and the switches are atomic bytes, so the getters are safe on any thread
// (the audio thread included: they neither lock nor allocate).
#pragma once

#include <cstdint>

#include "core/text/YString.h"

class YModule;
class YXMLItem;

class YPluginConfiguration {
 public:
  // The six switches, in the order the file is read.
  enum class YSwitch : int32_t {
    ACM = 0,
    Surround,
    Ambisonics,
    ConfirmationEnabled,
    DefaultColorsByType,
    AllowStyleChangeToFit,
  };
  static constexpr int32_t kSwitchCount = 6;
  // The byte of a switch that has not been read.
  static constexpr int8_t kUnread = -1;

  static constexpr char kPluginConfigurationFileName[] = "YPluginConfiguration.xml";
  static constexpr char kGlobalConfigurationFileName[] = "GlobalConfiguration.xml";

  // Reads "YPluginConfiguration.xml" and sets the switches unless "ACM" already holds a value.
  // Two threads calling it at once read the file once between them.
  static void EnsureLoaded();

  // The switch's key in the file ("ACM", "Surround", ...).
  static YString GetKey(YSwitch which);
  // The value while the file is unread or the key is absent.
  static bool GetDefault(YSwitch which) noexcept;
  // The byte as read: the file's low byte, the default's 0 or 1, or kUnread.
  static int8_t GetSwitchByte(YSwitch which) noexcept;
  // On when the byte read is non-zero; the default while unread.
  static bool IsOn(YSwitch which) noexcept;

  static bool GetACM() noexcept { return IsOn(YSwitch::ACM); }
  static bool GetSurround() noexcept { return IsOn(YSwitch::Surround); }
  static bool GetAmbisonics() noexcept { return IsOn(YSwitch::Ambisonics); }
  static bool GetConfirmationEnabled() noexcept { return IsOn(YSwitch::ConfirmationEnabled); }
  static bool GetDefaultColorsByType() noexcept { return IsOn(YSwitch::DefaultColorsByType); }
  static bool GetAllowStyleChangeToFit() noexcept { return IsOn(YSwitch::AllowStyleChangeToFit); }
  // Sets "ACM" (which then counts as read: a later EnsureLoaded does not read the file).
  static void SetACM(bool on) noexcept;
  // Sets one switch; only "ACM" also marks the file as read.
  static void SetSwitch(YSwitch which, bool on) noexcept;

  // Loads "YPluginConfiguration.xml" into tree (emptied first); the quiet fall-back described above.
  static void ReadPluginConfiguration(YXMLItem& tree);
  // Reads the file and sets all six switches from it (defaults for absent keys), whatever they held.
  static void ApplyPluginConfiguration();

  // Loads "GlobalConfiguration.xml" of the module's sub-folder (named by its module name) into tree.
  static void ReadGlobalConfiguration(YXMLItem& tree, const YModule& module);
  // The same from the sub-folder folderName (a plug-in's folder-name text) of the per-user folder.
  static void ReadGlobalConfiguration(YXMLItem& tree, const YString& folderName);
  // Names tree's root "Configuration", removes its obsolete "BandPluginDefaultSettings" children
  // and saves it compressed to the module's sub-folder. A failing save throws its YException; the
  // file on disk is then unchanged.
  static void SaveGlobalConfiguration(YXMLItem& tree, const YModule& module);

  // Test only: every switch back to kUnread, so the next EnsureLoaded reads the file again.
  static void ResetForTesting() noexcept;
  // Test only: how many times the switches were read from the file since the process started.
  static int32_t GetReadCountForTesting() noexcept;
};
