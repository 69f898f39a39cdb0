/*
 * Owns the start-up and shutdown sequence of the process-wide services and the expansion of text
 * macros. Static initialisers first record raw pointers in a plain data block; Start later reads
 * that block to fill the resource library, the data stream and the macro map, then opens the
 * system for use. Shutdown empties these again but leaves the recorded pointers, so a later Start
 * can load everything anew.
 */
#include "core/system/YSystem.h"

#include "core/codecs/YTextCodecRegistry.h"
#include "core/settings/YXMLItem.h"
#include "core/threads/YThread.h"

namespace {
constinit YStartupData gStartupData{};
}  // namespace

YStartupData& GetStartupData() noexcept { return gStartupData; }

// A later registration replaces the block and only the counter accumulates. Start reads these
// fields, so a change made while the system is started has no effect until the next Start.
void RegisterEmbeddedResources(const void* block, int64_t size) noexcept {
  gStartupData.resourceBlock = block;
  gStartupData.resourceBlockSize = size;
  ++gStartupData.resourceRegistrations;
}

void RegisterEmbeddedDataBlock(const void* block, int64_t size) noexcept {
  gStartupData.dataBlock = block;
  gStartupData.dataBlockSize = size;
}

void RegisterTextMacroTable(const char* const (*table)[2]) noexcept { gStartupData.textMacros = table; }

YSystem& GetSystem() noexcept {
  static YSystem system;
  return system;
}

YSystem::YSystem() { YTextCodecRegistry::Get(); }

YSystem::~YSystem() {
  Shutdown();
  delete controlTypes_;
  controlTypes_ = nullptr;
}

// Takes ownership and deletes the previous registry. The equality test keeps a repeated call from
// deleting the very object being installed; null just drops the current one.
void YSystem::SetControlTypeRegistry(YSystemOwnedObject* registry) noexcept {
  if (registry == controlTypes_) return;
  delete controlTypes_;
  controlTypes_ = registry;
}

void YSystem::Start() {
  if (IsStarted()) return;
  const YStartupData& data = gStartupData;
  if (data.resourceBlock != nullptr && data.resourceBlockSize > 0) {
    // In place: the block is part of the program image and outlives the library.
    YMemoryStream block;
    block.AttachMemory(const_cast<void*>(data.resourceBlock), data.resourceBlockSize);
    resources_.LoadFromMemory(block);
  }
  if (data.dataBlock != nullptr && data.dataBlockSize > 0) {
    attachedData_.AttachMemory(const_cast<void*>(data.dataBlock), data.dataBlockSize);
  }
  if (data.textMacros != nullptr) {
    for (const char* const (*pair)[2] = data.textMacros; (*pair)[0] != nullptr; ++pair) {
      // A null text is stored as an empty macro, since only a null name ends the table.
      textMacros_.Set(YString((*pair)[0]), YString((*pair)[1] != nullptr ? (*pair)[1] : ""));
    }
  }
  highPriorityTaskPool_.SetPriorityLevel(kHighPriorityLevel);
  for (int32_t i = 0; i < highPriorityTaskPool_.GetWorkerCount(); ++i) {
    if (YWorkerThread* worker = highPriorityTaskPool_.GetWorker(i)) worker->SetPriority(kHighPriorityLevel);
  }
  // Set after everything that can fail while loading, so an exception above leaves the flag false
  // and Start can be tried again.
  started_.store(true, std::memory_order_release);
  SetGlobalLockActive(true);
}

// Has no started check: the destructor also runs it after an earlier shutdown, so each step must
// tolerate being repeated. That is why the registry pointer is nulled after its delete.
void YSystem::Shutdown() {
  // The workers first: a task that finishes now still changes event lists, which it may do only
  // under the global lock, and that lock is taken only while the system is started.
  Trace("stop task pool");
  taskPool_.StopWorkers();
  Trace("stop high-priority task pool");
  highPriorityTaskPool_.StopWorkers();
  Trace("clear started flag");
  SetGlobalLockActive(false);
  started_.store(false, std::memory_order_release);
  Trace("delete control-type registry");
  delete controlTypes_;
  controlTypes_ = nullptr;
  Trace("empty settings-tree cache");
  treeCache_.DeleteXMLTrees(false, true);
  Trace("clear resource library");
  resources_.Clear();
  Trace("release attached data stream");
  attachedData_.Clear();
  Trace("release code-page names");
  YTextCodecRegistry::Get().ReleaseCodePageNames();
  Trace("empty text macros");
  textMacros_.Clear(false, true);
}

void YSystem::ExpandTextMacros(YString& result, const YString& name) const {
  const YString* active[kMaxMacroDepth];
  ExpandTextMacros(result, name, active, 0);
}

// The active array holds the names being expanded by the outer calls, by address, so they must
// stay alive during the recursion. The result is cleared before the name is read, so the two must
// be different objects.
void YSystem::ExpandTextMacros(YString& result, const YString& name, const YString** active, int32_t depth) const {
  result = YString();
  if (depth >= kMaxMacroDepth) return;
  // A name already being expanded further up is a cycle: it expands to nothing.
  for (int32_t i = 0; i < depth; ++i) {
    if (CompareStringMapKeys(*active[i], name) == 0) return;
  }
  const YString* text = textMacros_.FindText(name);
  if (text == nullptr) return;
  active[depth] = &name;
  result = *text;
  static const YString kOpen("{{{");
  static const YString kClose("}}}");
  int32_t position = 0;
  for (;;) {
    const int32_t open = result.FindNoCase(kOpen, position);
    if (open < 0) break;
    const int32_t close = result.FindNoCase(kClose, open + 3);
    if (close < 0) break;
    const YString inner = result.Substring(open + 3, close - open - 3);
    YString expanded;
    ExpandTextMacros(expanded, inner, active, depth + 1);
    // For "a{{{b}}}c" with b giving "X", open is 1 and close is 5: the inner name is one character
    // at 4, the tail starts at 8, and the result is "aXc".
    result = result.Substring(0, open) + expanded + result.Substring(close + 3, result.Length() - close - 3);
    // Resumes at the start of the inserted text, not behind it, so that text is searched as well.
    position = open;
  }
}
