// YModule: the object that stands for the plug-in library inside the host process, and the data
// folders named after it. Here it holds the module's names; the data-path operations find the
// per-user and the common (all users) folder of a module, create them and give the first-run copy of
// a file from the common folder to the user.
//
//   YModule module;
//   module.SetModuleName(YString("Corvane"));
//   YString settings = YModule::GetDataPath_File_User(module, YString("Settings.xml"), true);
//   // <user data>/Corvane/Settings.xml, copied from <common data>/Corvane/Settings.xml the first time
//
// The data-path operations may be called from any thread; they never throw because a folder could
// not be created (the caller's own file operation then fails with its own message).
//
// The module registry: a host entry point asks YModuleGetOrCreate for the product's module (names
// compared without ASCII case and accents); every plug-in interface holds one reference
// (YModuleIncRef / YModuleDecRef). Constructing the first module starts the framework (YSystem and
// the start-up hooks of the libraries above core, YStartupHooks.h); releasing the last one deletes
// it and shuts the framework down, and a later request starts everything again.
//
//   YModule* module = YModuleGetOrCreate(YString("Corvane"));
//   YModuleIncRef(module);
//   ...
//   YModuleDecRef(module);  // the last one: module deleted, YSystem::Shutdown
#pragma once

#include <atomic>
#include <cstdint>

#include "core/streams/YConsoleStream.h"
#include "core/text/YString.h"
#include "core/threads/YEventReceiver.h"

// The maker's folder below the per-user and the common data folders. Files stored by an earlier
// installation are found only under the same text.
inline constexpr char kVendorFolderName[] = "Corvane Audio";

class YModule : public YEventReceiver {
 public:
  // The framework start-up: network, YSystem::Start (once between shutdowns), the main thread, the
  // floating-point modes and the sub-systems of the libraries above core. A network failure throws
  // "WinSock could not be initialized." (code 512); a failing YSystem::Start throws its own error.
  YModule();
  // The framework shutdown: network, the libraries' shutdown steps (font engine, scratch pools)
  // and the code-page tables, each failure dropped; then the members.
  ~YModule() override;
  YModule(const YModule&) = delete;
  YModule& operator=(const YModule&) = delete;

  // The key under which the module registry holds the module (the product name). Every plug-in
  // instance names its module as it initialises, and hosts create instances on several threads at
  // once: the name is set and read under the system's module lock, and setting the name it already
  // has writes nothing.
  virtual void SetName(const YString& name);
  // Finds the library file, names the module after it when no name was set, and loads the
  // resource library file beside it ("<library>.yrf") when it exists and nothing was embedded. A
  // damaged file is dropped silently; whatever was set before a failure stays set.
  virtual void Initialize();
  const YString& GetLibraryPath() const noexcept { return libraryPath_; }
  uint64_t GetMainThreadId() const noexcept { return mainThreadId_; }
  YConsoleStream& GetConsole() noexcept { return console_; }
  int32_t GetReferenceCount() const noexcept { return references_.load(std::memory_order_acquire); }
  // A copy, taken under the module lock (another instance may be setting it).
  YString GetName() const;
  // The name of the module's data folders.
  void SetModuleName(const YString& moduleName) { moduleName_ = moduleName; }
  const YString& GetModuleName() const noexcept { return moduleName_; }

  // The per-user data folder of subPath. When it does not exist: with fallbackToCommon the common
  // folder of subPath (created), else the per-user folder, created.
  static YString GetDataPath_User(const YString& subPath, bool fallbackToCommon);
  // The common data folder of subPath, created when missing.
  static YString GetDataPath_Global(const YString& subPath);
  // The path of fileName in the module's per-user folder (the folder created when missing). With
  // copyFromCommon, a file missing there is first copied from the module's common folder.
  static YString GetDataPath_File_User(const YModule& module, const YString& fileName, bool copyFromCommon);
  // The same directly in the per-user data folder.
  static YString GetDataPath_File_User(const YString& fileName, bool copyFromCommon);
  // The path of fileName in the module's common folder (created when missing).
  static YString GetDataPath_File_Global(const YModule& module, const YString& fileName);
  // The same directly in the common data folder.
  static YString GetDataPath_File_Global(const YString& fileName);

 private:
  friend void YModuleIncRef(YModule* module) noexcept;
  friend void YModuleDecRef(YModule* module) noexcept;

  std::atomic<int32_t> references_{0};
  YString name_;
  YString libraryPath_;
  YString moduleName_;
  uint64_t mainThreadId_ = 0;
  YConsoleStream console_;
};

// The registry. GetOrCreate builds the module with the registered factory (YStartupHooks.h), names
// it, registers it and initialises it, all under the module lock; a failing construction registers
// nothing and its exception reaches the caller, so the next request tries again.
void YModuleOpen(const YString& name);
YModule* YModuleGetOrCreate(const YString& name);
YModule* YModuleFind(const YString& name);
void YModuleIncRef(YModule* module) noexcept;
// At zero or below the module is removed and deleted; when it was the last one, the framework is
// shut down (YSystem::Shutdown). Failures there are dropped ("YModuleDecRef").
void YModuleDecRef(YModule* module) noexcept;
int32_t YModuleCount();
// Deletes every module still registered (library unload), then shuts the framework down.
void YModuleReleaseAll() noexcept;

// The library's own instance: an address inside the library file (what the system's load
// notification records). Null, the default, means the file that holds this code. Returns the old one.
const void* YModuleSetInstance(const void* address) noexcept;

// A warning for the user: written to standard error, and to the hook when one is installed (a GUI
// may show a box). It never waits for the user; the GUI timer stays idle while it runs.
using YWarningBoxHook = void (*)(const YString& text);
YWarningBoxHook SetSystemWarningBoxHook(YWarningBoxHook hook) noexcept;
void ShowSystemWarningBox(const YString& text);

// Milliseconds since an arbitrary start, low 32 bits of a monotonic clock. Compare two readings
// only by their wrapped difference (int32_t(a - b)).
uint32_t GetMillisecondTimer() noexcept;
// Replaces the clock process-wide (tests that step time by hand); null restores the monotonic
// clock. Returns the previous override.
using YMillisecondTimer = uint32_t (*)() noexcept;
YMillisecondTimer SetMillisecondTimerOverride(YMillisecondTimer timer) noexcept;
// True while an override is installed: time then moves only when the test moves it, so waiting
// loops wait for a wake instead of for the clock.
bool IsMillisecondTimerOverridden() noexcept;
