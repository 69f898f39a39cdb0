/*
 * Creates, counts and deletes the modules of the process and works out their data folders.
 * YModuleGetOrCreate builds a module, whose constructor starts the framework, then enters it in
 * one map and initialises it. YModuleIncRef and YModuleDecRef count its users; when the count runs
 * out the module leaves the map, and an empty map shuts the system down. The map is used under the
 * system's module lock, while reference counts, hooks and the timer override are atomics.
 */
#include "core/system/YModule.h"

#include <atomic>
#include <climits>
#include <memory>

#include "core/codecs/YTextCodecRegistry.h"
#include "core/containers/YStringMap.h"
#include "core/files/YFile.h"
#include "core/font/YFontEngine.h"
#include "core/system/YException.h"
#include "core/system/YLibraryStatics.h"
#include "core/system/YStartupHooks.h"
#include "core/system/YSystem.h"
#include "platform/YBlockPath.h"
#include "platform/YPlatformModule.h"
#include "platform/YPlatformThread.h"

namespace {

std::atomic<const void*> gInstance{nullptr};
std::atomic<int32_t> gWarningBoxesOpen{0};
std::atomic<YWarningBoxHook> gWarningBoxHook{nullptr};

// The registry: owns its modules (removing an entry deletes the module). Guarded by the system's
// module lock.
YStringMap<YModule*>& ModuleMap() {
  static YStringMap<YModule*> map;
  return map;
}

// Creating a data folder never fails the caller: the path is returned and the caller's own file
// operation reports what is wrong.
void CreateQuietly(const char* context, const YString& path) {
  YGuarded(context, [&] { YFile::CreatePath(path); });
}

}  // namespace

YString YModule::GetDataPath_User(const YString& subPath, bool fallbackToCommon) {
  const YString userFolder = YFile::GetSpecialFolder(YFile::kFolderUserData);
  // Without a home the user folder is unknown; a relative path would land in the current folder.
  if (userFolder.IsEmpty()) return GetDataPath_Global(subPath);
  // Made absolute so that a later change of the current folder does not move the result.
  const YString path = YFile::GetAbsolutePath(YFile::CombinePath(userFolder, subPath));
  if (YFile::Exists(path)) return path;
  // The per-user folder is not created on this route, so the next call tests for it again.
  if (fallbackToCommon) return GetDataPath_Global(subPath);
  CreateQuietly("YModule::GetDataPath_User", path);
  return path;
}

YString YModule::GetDataPath_Global(const YString& subPath) {
  const YString path =
      YFile::GetAbsolutePath(YFile::CombinePath(YFile::GetSpecialFolder(YFile::kFolderCommonData), subPath));
  CreateQuietly("YModule::GetDataPath_Global", path);
  return path;
}

YString YModule::GetDataPath_File_User(const YModule& module, const YString& fileName, bool copyFromCommon) {
  // Passing false keeps the result in the per-user folder even when only the common one exists,
  // and has that folder created before the copy below needs it. Without a home folder the result
  // is the common folder instead.
  const YString path = YFile::CombinePath(GetDataPath_User(module.GetModuleName(), false), fileName);
  // Copies only when the file is missing, so a user's own changed file is not overwritten. A
  // failed copy still returns the path, and the caller then meets a missing file.
  if (copyFromCommon && !YFile::Exists(path)) {
    YGuarded("YModule::GetDataPath_File_User",
             [&] { YFile::CopyRecursive(GetDataPath_File_Global(module, fileName), path); });
  }
  return path;
}

YString YModule::GetDataPath_File_User(const YString& fileName, bool copyFromCommon) {
  // An empty sub-path selects the data folder itself rather than a module's folder below it.
  const YString path = YFile::CombinePath(GetDataPath_User(YString(), false), fileName);
  if (copyFromCommon && !YFile::Exists(path)) {
    YGuarded("YModule::GetDataPath_File_User", [&] { YFile::CopyRecursive(GetDataPath_File_Global(fileName), path); });
  }
  return path;
}

YString YModule::GetDataPath_File_Global(const YModule& module, const YString& fileName) {
  return YFile::CombinePath(GetDataPath_Global(module.GetModuleName()), fileName);
}

YString YModule::GetDataPath_File_Global(const YString& fileName) {
  return YFile::CombinePath(GetDataPath_Global(YString()), fileName);
}

// ---- start-up and shutdown ----

YModule::YModule() {
  if (!yplatform::StartNetwork()) {
    throw YException(YString(), YString("WinSock could not be initialized."), kErrorNetwork);
  }
  try {
    GetSystem().Start();
  } catch (...) {
    // The destructor does not run for an object whose constructor threw, so the network start has
    // to be undone here.
    yplatform::StopNetwork();
    throw;
  }
  mainThreadId_ = YPlatformGetThreadId();
  // The floating-point modes are per thread: they hold for the constructing thread only.
  RunModuleStartHooks(INT_MIN, kModuleStartSubSystems - 1);
  YGuarded("InitYLibrarySubSystems", [] { YFontEngineStart(); });
  // Guarded apart from the font engine, so that a failure there does not keep these hooks from
  // running. This range begins where the earlier hook range ended, so no order is run twice.
  YGuarded("InitYLibrarySubSystems", [] { RunModuleStartHooks(kModuleStartSubSystems, INT_MAX); });
}

YModule::~YModule() {
  // An exception must not leave a destructor. A YException is dropped silently; anything else is
  // reported.
  try {
    yplatform::StopNetwork();
    RunModuleShutdownHooks(INT_MIN, kModuleStopFontEngine - 1);
    YFontEngineRelease();
    RunModuleShutdownHooks(kModuleStopFontEngine, kModuleStopCodePages - 1);
    YTextCodecRegistry::Get().ReleaseCodePageNames();
    // The order kModuleStopCodePages lies in none of the three ranges: the built-in release of the
    // code-page names takes that place.
    RunModuleShutdownHooks(kModuleStopCodePages + 1, INT_MAX);
  } catch (const YException&) {
  } catch (...) {
    ReportForeignException("YModule::YModule");
  }
}

// Changes the module's own name, not its key in the map. YModuleDecRef looks the module up by this
// name, so for a registered module it must keep matching the key.
void YModule::SetName(const YString& name) {
  YScopedLock hold(GetSystem().GetModuleLock());
  if (name_ != name) name_ = name;
}

YString YModule::GetName() const {
  YScopedLock hold(GetSystem().GetModuleLock());
  return name_;
}

void YModule::Initialize() {
  YGuarded("YModule::Initialize", [this] {
    const std::string file = yplatform::GetModuleFilePath(gInstance.load(std::memory_order_acquire));
    libraryPath_ = YFile::GetAbsolutePath(YString::FromUTF8(file));
    // A name set earlier wins. Otherwise a library file called Corvane.dll gives the name Corvane,
    // and the resource file looked for below is Corvane.yrf in the same folder.
    if (moduleName_.IsEmpty()) moduleName_ = YFile::GetNameWithoutExtension(libraryPath_);
    YResourceLibrary& library = GetSystem().GetResourceLibrary();
    // The resource library belongs to the system and is shared, so a later module does not load
    // over contents already there.
    if (library.IsEmpty() && !libraryPath_.IsEmpty()) {
      const YString resourceFile = YFile::ReplaceExtension(libraryPath_, YString("yrf"));
      if (YFile::Exists(resourceFile)) library.LoadFromFile(resourceFile);
    }
  });
}

// ---- the registry ----

void YModuleOpen(const YString& name) { YModuleGetOrCreate(name); }

YModule* YModuleGetOrCreate(const YString& name) {
  // Also keeps the load-time constructor linked into every program that creates modules.
  (void)LibraryStaticsConstructed();
  // Held from the look-up to the end of initialisation, so two threads asking for one name get the
  // same module. The lock has to be recursive, because SetName takes it again on this thread.
  YScopedLock hold(GetSystem().GetModuleLock());
  YStringMap<YModule*>& map = ModuleMap();
  if (YModule* found = map.Find(name)) return found;
  const YModuleFactory factory = GetModuleFactory();
  std::unique_ptr<YModule> module(factory != nullptr ? factory() : new YModule());
  module->SetName(name);
  // The unique_ptr keeps ownership until the insertion has succeeded; if Insert throws, the module
  // is deleted and the exception reaches the caller.
  map.Insert(name, module.get());
  YModule* created = module.release();
  created->Initialize();
  // The new module has a reference count of zero; the caller takes its reference with
  // YModuleIncRef.
  return created;
}

YModule* YModuleFind(const YString& name) {
  YScopedLock hold(GetSystem().GetModuleLock());
  return ModuleMap().Find(name);
}

int32_t YModuleCount() {
  YScopedLock hold(GetSystem().GetModuleLock());
  return ModuleMap().EntryCount();
}

void YModuleIncRef(YModule* module) noexcept {
  if (module != nullptr) module->references_.fetch_add(1, std::memory_order_acq_rel);
}

void YModuleDecRef(YModule* module) noexcept {
  if (module == nullptr) return;
  // fetch_sub returns the old count: 2 leaves 1 and returns here, while 1 leaves 0 and goes on to
  // the removal.
  if (module->references_.fetch_sub(1, std::memory_order_acq_rel) - 1 > 0) return;
  YGuarded("YModuleDecRef", [module] {
    YSystem& system = GetSystem();
    YScopedLock hold(system.GetModuleLock());
    YStringMap<YModule*>& map = ModuleMap();
    // Only the registered module of that name goes: a module built outside the registry is the
    // caller's own object.
    if (map.Find(module->GetName()) == module) map.Remove(module->GetName(), false);
    if (map.EntryCount() == 0) system.Shutdown();
  });
}

// Pays no attention to reference counts: module pointers still held elsewhere are dangling
// afterwards.
void YModuleReleaseAll() noexcept {
  YGuarded("YModuleReleaseAll", [] {
    YSystem& system = GetSystem();
    YScopedLock hold(system.GetModuleLock());
    ModuleMap().Clear(false, true);
    system.Shutdown();
  });
}

const void* YModuleSetInstance(const void* address) noexcept {
  return gInstance.exchange(address, std::memory_order_acq_rel);
}

// ---- warning box and timer ----

YWarningBoxHook SetSystemWarningBoxHook(YWarningBoxHook hook) noexcept {
  return gWarningBoxHook.exchange(hook, std::memory_order_acq_rel);
}

bool IsSystemWarningBoxOpen() noexcept { return gWarningBoxesOpen.load(std::memory_order_acquire) > 0; }

void ShowSystemWarningBox(const YString& text) {
  // A count, so that two warnings at once do not end each other's idle time.
  gWarningBoxesOpen.fetch_add(1, std::memory_order_acq_rel);
  // The guard makes sure the count is lowered again when the hook throws. The text is written out
  // first, so it is there even if the hook fails.
  YGuarded("ShowSystemWarningBox", [&] {
    yplatform::WriteWarning(text.ToUTF8().c_str());
    if (YWarningBoxHook hook = gWarningBoxHook.load(std::memory_order_acquire)) hook(text);
  });
  gWarningBoxesOpen.fetch_sub(1, std::memory_order_acq_rel);
}

namespace {
constexpr std::atomic<YMillisecondTimer>& gMillisecondTimerOverride = gBlockPathShared.millisecondTimerOverride;
}  // namespace

// The override is loaded once into a local, so resetting it on another thread between the test and
// the call cannot lead to a null call. Readings wrap at 32 bits: from 4294967290 to 5 the signed
// difference is 11.
Y_BLOCK_PATH
uint32_t GetMillisecondTimer() noexcept {
  const YMillisecondTimer timer = gMillisecondTimerOverride.load(std::memory_order_acquire);
  return timer != nullptr ? timer() : yplatform::GetMillisecondTimer();
}

YMillisecondTimer SetMillisecondTimerOverride(YMillisecondTimer timer) noexcept {
  return gMillisecondTimerOverride.exchange(timer, std::memory_order_acq_rel);
}

bool IsMillisecondTimerOverridden() noexcept {
  return gMillisecondTimerOverride.load(std::memory_order_acquire) != nullptr;
}
