// YSystem: the one process-wide object of shared services. It exists from the first use to process
// exit; its services run between Start and Shutdown, which may alternate several times in one
// process (the first module starts them, the release of the last one shuts them down).
//
// What it holds: the module lock and the window locks, the two worker pools, the process-wide
// resource library (loaded in place from the embedded block the product registers), the attached
// data stream, the text-macro map, the settings-tree cache and the control-type registry that the
// GUI library builds. The text codecs and the code-page name map live in YTextCodecRegistry.
//
// Start and Shutdown take no lock of their own: they run under the module lock.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/containers/YStringMap.h"
#include "core/settings/YResourceLibrary.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YImageRegistry.h"
#include "core/threads/YLock.h"
#include "core/threads/YTaskPool.h"

class YXMLItem;

// An object the system owns for a higher library (the GUI's control-type registry): deleted by
// Shutdown through its virtual destructor.
class YSystemOwnedObject {
 public:
  virtual ~YSystemOwnedObject() = default;
};

// The start-up data the product registers from its static initialisers, before any module exists.
struct YStartupData {
  const void* resourceBlock = nullptr;
  int64_t resourceBlockSize = 0;
  const void* dataBlock = nullptr;
  int64_t dataBlockSize = 0;
  // Pairs of name and text, ended by a pair whose name is null.
  const char* const (*textMacros)[2] = nullptr;
  int32_t resourceRegistrations = 0;
};

// Records the product's embedded resource library block (address and size) and counts the
// registration. The block must live as long as the process (it is part of the program image).
void RegisterEmbeddedResources(const void* block, int64_t size) noexcept;
void RegisterEmbeddedDataBlock(const void* block, int64_t size) noexcept;
void RegisterTextMacroTable(const char* const (*table)[2]) noexcept;
YStartupData& GetStartupData() noexcept;

class YSystem {
 public:
  // The level of the high-priority pool's workers (the highest of YThread's table).
  static constexpr int32_t kHighPriorityLevel = 5;

  // Builds the codec registry first, so that it outlives the system object at exit (the last
  // shutdown still empties its code-page names).
  YSystem();
  YSystem(const YSystem&) = delete;
  YSystem& operator=(const YSystem&) = delete;
  ~YSystem();

  // Starts the services once between shutdowns: loads the embedded resource library in place,
  // attaches the second block, fills the text macros, raises the high-priority pool; switching the
  // global lock on is the last step. A damaged embedded block throws ("Could not read the required
  // data from stream.", code 256) and leaves the system not started.
  void Start();
  // Stops both pools' workers first, then clears the started flag and switches the global lock off
  // (finishing tasks still change event lists under that lock), then deletes the control-type
  // registry and empties the tree cache, the resource library, the attached stream, the code-page
  // names (with their registered flag) and the text macros.
  void Shutdown();
  bool IsStarted() const noexcept { return started_.load(std::memory_order_acquire); }

  // The expanded text of a macro: "{{{name}}}" inside it are replaced by their own expansions. A
  // name not in the map, a name already being expanded (a cycle) and anything deeper than
  // kMaxMacroDepth expand to nothing; a "{{{" without "}}}" stays as it is.
  static constexpr int32_t kMaxMacroDepth = 32;
  void ExpandTextMacros(YString& result, const YString& name) const;
  YStringMap<YString>& GetTextMacros() noexcept { return textMacros_; }

  YLock& GetModuleLock() noexcept { return moduleLock_; }
  YLock& GetFontLock() noexcept { return fontLock_; }
  YLock& GetWindowMessageLock() noexcept { return windowMessageLock_; }
  YLock& GetWindowSystemLock() noexcept { return windowSystemLock_; }
  YTaskPool& GetTaskPool() noexcept { return taskPool_; }
  YTaskPool& GetHighPriorityTaskPool() noexcept { return highPriorityTaskPool_; }
  YResourceLibrary& GetResourceLibrary() noexcept { return resources_; }
  YMemoryStream& GetAttachedDataStream() noexcept { return attachedData_; }
  YStringMap<YXMLItem*>& GetSettingsTreeCache() noexcept { return treeCache_; }
  // The images the product carries inside its binary, registered at load and read afterwards.
  YImageRegistry& GetImageRegistry() noexcept { return images_; }
  // Adds an embedded image (the bytes are not copied: they must outlive the system object).
  void RegisterEmbeddedImage(const uint8_t* bytes, const YString& name, int32_t size) {
    images_.RegisterEmbeddedImage(bytes, name, size);
  }

  // The GUI's control-type registry (built on its first use by the GUI library); the system takes
  // ownership and deletes it at shutdown.
  YSystemOwnedObject* GetControlTypeRegistry() const noexcept { return controlTypes_; }
  void SetControlTypeRegistry(YSystemOwnedObject* registry) noexcept;

  // Diagnostics: each shutdown step reports its name here (null: nothing is reported).
  using TraceHook = void (*)(const char* step);
  void SetTraceHook(TraceHook hook) noexcept { trace_ = hook; }

 private:
  void Trace(const char* step) const {
    if (trace_ != nullptr) trace_(step);
  }
  void ExpandTextMacros(YString& result, const YString& name, const YString** active, int32_t depth) const;

  // First, so that the images outlive every other member and are released last.
  YImageRegistry images_;
  YLock moduleLock_;
  YTaskPool taskPool_;
  YTaskPool highPriorityTaskPool_;
  YLock fontLock_;
  YLock windowMessageLock_;
  YLock windowSystemLock_;
  YSystemOwnedObject* controlTypes_ = nullptr;
  YStringMap<YXMLItem*> treeCache_;
  YResourceLibrary resources_;
  YMemoryStream attachedData_;
  YStringMap<YString> textMacros_;
  std::atomic<bool> started_{false};
  TraceHook trace_ = nullptr;
};

YSystem& GetSystem() noexcept;
