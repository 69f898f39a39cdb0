// The product definition of the CorvaneTest module: its identity, its plug-in, and the test hooks
// that only this module exports.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "CorvaneTestHooks.h"
#include "CorvaneTestPlugin.h"
#include "core/files/YFile.h"
#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "core/system/YPrompts.h"
#include "gui/system/YBitwigHostFlag.h"
#include "model/base/YPluginConfiguration.h"
#include "plugin/core/YProductIdentity.h"
#include "vst2/YAudioPluginVSTAdapter.h"
#include "vst2/YVST2Entry.h"
#include "vst3/YAudioPluginVST3Adapter.h"
#include "vst3/base/FObject.h"

const char ProductCompanyName[] = "Corvane Audio";

// The identity is a static constant, so the reference stays valid for as long as the module is
// loaded.
const YProductIdentity& GetProductIdentity() noexcept {
  static constexpr YProductIdentity kIdentity{"CorvaneTest",          "CrvT", "1.0", ProductCompanyName,
                                              "https://corvane.audio", "support@corvane.audio"};
  return kIdentity;
}

namespace {

// Guards the shape and the records below. It is not recursive: code that holds it must not call
// another function here that locks it, such as Record.
std::mutex gMutex;
// Tells a shape given through SetShape from none, since gShape alone cannot show whether it was
// set.
bool gShapeSet = false;
CorvaneTestShape gShape;
std::vector<std::string> gRecords;

// "channels=6,inputs=1,outputs=2,midi-in=1,midi-out=0,latency=64"; unknown keys are skipped.
CorvaneTestShape ShapeFromEnvironment() {
  CorvaneTestShape shape;
  const char* text = std::getenv(kCorvaneTestShapeVariable);
  if (text == nullptr) return shape;
  std::string list(text);
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    const std::string item = list.substr(start, end - start);
    // Advanced before the item is examined, so that the continue below cannot loop on the same
    // item forever. An empty item or one without an equals sign is passed over.
    start = end + 1;
    const size_t equals = item.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = item.substr(0, equals);
    // strtol stops at the first character that is no digit and gives 0 for text without a number,
    // so "channels=abc" ends as 1 after the clamp, not as the default 2.
    const int32_t value = static_cast<int32_t>(std::strtol(item.c_str() + equals + 1, nullptr, 10));
    // Out-of-range values are pulled to the nearest limit: "channels=100" gives 64. An instance
    // may have no input bus but needs an output bus. A shape passed to SetShape does not go
    // through these limits.
    if (key == "channels") shape.channels = std::clamp(value, 1, 64);
    if (key == "inputs") shape.inputBuses = std::clamp(value, 0, 8);
    if (key == "outputs") shape.outputBuses = std::clamp(value, 1, 8);
    if (key == "midi-in") shape.midiInput = value != 0;
    if (key == "midi-out") shape.midiOutput = value != 0;
    if (key == "latency") shape.latency = std::clamp(value, 0, 1 << 20);
  }
  return shape;
}

CorvaneTestShape CurrentShape() {
  std::lock_guard<std::mutex> hold(gMutex);
  // Returns a copy made under the lock. The environment is read again on each call while no shape
  // is set, and ShapeFromEnvironment runs with the lock held, so it must not record anything.
  return gShapeSet ? gShape : ShapeFromEnvironment();
}

void Record(const char* kind, const YString& text) {
  std::lock_guard<std::mutex> hold(gMutex);
  gRecords.push_back(std::string(kind) + ": " + text.ToUTF8());
}

void RecordWarning(const YString& text) { Record("warning", text); }
void RecordReport(const YString& text) { Record("report", text); }
// The three prompt handlers keep the body and drop the other two arguments. A warning prompt and a
// warning box both end up under "warning", so the list does not tell them apart.
void RecordError(void*, const YString& body, const YString&) { Record("error", body); }
void RecordInformation(void*, const YString& body, const YString&) { Record("information", body); }
void RecordWarningMessage(void*, const YString& body, const YString&) { Record("warning", body); }

void SetDataFolder(const char* root) {
  YFile::SpecialFolderTable table;
  const YString base = YString::FromUTF8(root);
  // Entries are matched to the special folders by index, so their order must follow the table's.
  // Too many names fail to compile, but too few would leave null pointers at the end. Repeated
  // names make several folders share one directory.
  static constexpr const char* kNames[YFile::kSpecialFolderCount] = {
      "common",    "user",  "home",      "documents", "documents", "programs", "programs", "menu",
      "menu",      "menu",  "menu",      "desktop",   "desktop",   "system",   "library",  "fonts",
      "downloads", "music", "videos",    "pictures",  "temp",      "user/!temp"};
  for (int32_t i = 0; i < YFile::kSpecialFolderCount; ++i) {
    table.entries[i] = YFile::CombinePath(base, YString::FromStaticText(kNames[i]));
  }
  YFile::OverrideSpecialFolders(&table);
}

void InstallRecorders() {
  // Static because SetPromptHooks receives its address; a local would be gone once this function
  // returned. Calling again installs the same hooks.
  static YPromptHooks prompts = [] {
    YPromptHooks hooks;
    hooks.showErrorMessage = &RecordError;
    hooks.showInformationMessage = &RecordInformation;
    hooks.showWarningMessage = &RecordWarningMessage;
    return hooks;
  }();
  SetSystemWarningBoxHook(&RecordWarning);
  SetSystemExceptionHook(&RecordReport);
  SetPromptHooks(&prompts);
}

void ClearRecords() {
  std::lock_guard<std::mutex> hold(gMutex);
  gRecords.clear();
}

int32_t RecordCount() {
  std::lock_guard<std::mutex> hold(gMutex);
  return static_cast<int32_t>(gRecords.size());
}

// ReadRecords calls this twice, first with a null buffer to learn the length, then with room for
// the terminator. With "error: x" and a size of 5 the buffer gets "erro" and the answer is still
// 8, which tells the caller that text was cut. The cut counts bytes and can split a UTF-8
// character.
int32_t RecordText(int32_t index, char* buffer, int32_t size) {
  std::lock_guard<std::mutex> hold(gMutex);
  if (index < 0 || index >= static_cast<int32_t>(gRecords.size())) return -1;
  const std::string& text = gRecords[static_cast<size_t>(index)];
  if (buffer != nullptr && size > 0) {
    const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
  }
  return static_cast<int32_t>(text.size());
}

void SetShape(const CorvaneTestShape* shape) {
  std::lock_guard<std::mutex> hold(gMutex);
  gShapeSet = shape != nullptr;
  // The shape is copied, so the caller's struct may go away afterwards. Instances made earlier
  // keep their own copy and do not change.
  if (shape != nullptr) gShape = *shape;
}

void SetSurround(bool on) {
  // Marks the configuration as read, so no instance reads the file over the switch.
  YPluginConfiguration::SetACM(false);
  YPluginConfiguration::SetSwitch(YPluginConfiguration::YSwitch::Surround, on);
}

// Size must be at least 1, because size - 1 would wrap around at zero. A 40-byte name in a 32-byte
// pin field keeps 31 bytes and the terminator.
void CopyText(const YString& text, char* target, size_t size) {
  const std::string utf8 = text.ToUTF8();
  const size_t n = std::min(utf8.size(), size - 1);
  std::memcpy(target, utf8.data(), n);
  target[n] = 0;
}

bool Inspect(vst2::Effect* effect, CorvaneTestInstanceInfo* info) {
  auto* adapter = dynamic_cast<YAudioPluginVSTAdapter*>(YVST2EffectBase::FromEffect(effect));
  // Checked before info is reset, so a false answer leaves the caller's struct as it was.
  if (adapter == nullptr || info == nullptr) return false;
  *info = CorvaneTestInstanceInfo{};
  YAudioPlugin* plugin = adapter->GetPlugin();
  info->attached = plugin != nullptr;
  info->useProcessLevel = adapter->UsesProcessLevel();
  info->arrangementExact = adapter->IsArrangementExact();
  info->hasEditorObject = adapter->GetEditorObject() != nullptr && adapter->GetEditor() == adapter->GetEditorObject();
  // This flag is a global and not a property of the adapter, so it reads the same for any instance
  // inspected at that moment.
  info->bitwigDetected = BitwigHostFlag.load(std::memory_order_relaxed);
  info->hostInputTotal = adapter->GetHostInputTotal();
  info->hostOutputTotal = adapter->GetHostOutputTotal();
  info->interfaceInputs = adapter->GetInputChannels();
  info->interfaceOutputs = adapter->GetOutputChannels();
  // Without a plug-in these three fields keep their zeros, while the adapter's own values are
  // still reported.
  if (plugin != nullptr) {
    info->channelCount = plugin->channelCount;
    info->reportedLatency = plugin->GetReportedLatency();
    info->automatableCount = plugin->GetAutomatableParameterCount();
  }
  CopyText(adapter->GetHostName(), info->hostName, sizeof(info->hostName));
  const YStringArray& inputs = adapter->GetInputPinNames();
  const YStringArray& outputs = adapter->GetOutputPinNames();
  info->inputPinCount = inputs.Count();
  info->outputPinCount = outputs.Count();
  // The counts above are not capped, but the names stop at kCorvaneTestMaxPins: with 20 pins the
  // count says 20 and 16 names are filled. Readers must limit their loop in the same way.
  for (int32_t i = 0; i < std::min(inputs.Count(), kCorvaneTestMaxPins); ++i) {
    CopyText(inputs[i], info->inputPins[i], sizeof(info->inputPins[i]));
  }
  for (int32_t i = 0; i < std::min(outputs.Count(), kCorvaneTestMaxPins); ++i) {
    CopyText(outputs[i], info->outputPins[i], sizeof(info->outputPins[i]));
  }
  return true;
}

vst2::Effect* CreateWithIdentity(const YProductIdentity* identity, vst2::HostCallback host) {
  return identity != nullptr ? YVST2PluginMain(*identity, host) : nullptr;
}

int32_t ModuleCount() { return YModuleCount(); }

YAudioPluginVSTAdapter* AdapterOf(vst2::Effect* effect) {
  return dynamic_cast<YAudioPluginVSTAdapter*>(YVST2EffectBase::FromEffect(effect));
}

// Takes or gives back one of the plug-in's locks, chosen by which.
template <typename Which>
bool HoldPluginLock(vst2::Effect* effect, bool hold, Which which) {
  YAudioPluginVSTAdapter* adapter = AdapterOf(effect);
  if (adapter == nullptr || adapter->GetPlugin() == nullptr) return false;
  YLockable& lock = which(*adapter->GetPlugin());
  // No guard object is used, because the lock has to stay held after this call returns. The caller
  // must pair it with a call with hold false on the same thread.
  if (hold) return lock.Lock();
  lock.Unlock();
  return true;
}

bool LockParameters(vst2::Effect* effect, bool hold) {
  return HoldPluginLock(effect, hold, [](auto& plugin) -> YLockable& { return plugin.GetParameterTableLock(); });
}

bool LockProcessing(vst2::Effect* effect, bool hold) {
  return HoldPluginLock(effect, hold, [](auto& plugin) -> YLockable& { return plugin.GetProcessingLock(); });
}

bool PerformEdit(vst2::Effect* effect, int32_t index, double value) {
  YAudioPluginVSTAdapter* adapter = AdapterOf(effect);
  if (adapter == nullptr) return false;
  // Exceptions stop here and become false, so none crosses the table into the test host. A foreign
  // effect gives false as well.
  try {
    adapter->PerformEdit(index, value);
    return true;
  } catch (...) {
    return false;
  }
}

int32_t RebuildCounter(vst2::Effect* effect) {
  YAudioPluginVSTAdapter* adapter = AdapterOf(effect);
  // A 0 can mean a counter still at zero or no plug-in to ask.
  return adapter != nullptr && adapter->GetPlugin() != nullptr ? adapter->GetPlugin()->GetRebuildCounter() : 0;
}

int32_t AutomationState(vst2::Effect* effect) {
  YAudioPluginVSTAdapter* adapter = AdapterOf(effect);
  return adapter != nullptr ? adapter->getAutomationState() : 0;
}

// ---- VST3 instances ----
bool InspectVst3(void* unknown, CorvaneTestInstanceInfo* info) {
  if (unknown == nullptr || info == nullptr) return false;
  // The void pointer must really be an FUnknown view, since this cast checks nothing. The query
  // for FObject then gives a type on which dynamic_cast can work.
  auto* object = static_cast<vst3::FUnknown*>(unknown);
  yvst3::FObject* base = nullptr;
  if (object->queryInterface(yvst3::FObject::iid.data, reinterpret_cast<void**>(&base)) != vst3::kResultOk) return false;
  // Gives back the reference that queryInterface added. The object stays alive for the lines below
  // through the reference the caller holds.
  base->release();
  auto* adapter = dynamic_cast<YAudioPluginVST3Adapter*>(base);
  if (adapter == nullptr) return false;
  *info = CorvaneTestInstanceInfo{};
  YAudioPlugin* plugin = adapter->GetPlugin();
  info->attached = plugin != nullptr;
  info->bitwigDetected = BitwigHostFlag.load(std::memory_order_relaxed);
  info->interfaceInputs = adapter->GetInputChannels();
  info->interfaceOutputs = adapter->GetOutputChannels();
  if (plugin != nullptr) {
    info->channelCount = plugin->channelCount;
    info->reportedLatency = plugin->GetReportedLatency();
  }
  CopyText(adapter->GetHostName(), info->hostName, sizeof(info->hostName));
  return true;
}

int32_t DestroyedPlugins() { return CorvaneTestPlugin::destroyedCount.load(std::memory_order_relaxed); }

}  // namespace

YAudioPlugin* CreateProductInstance(const YPluginCreateInfo& info) {
  // The shape is read when the lambda runs, so SetShape must come before the instance is created.
  // An exception from the constructor is raised inside CreateProductWith.
  return CreateProductWith(info, [&] { return new CorvaneTestPlugin(info, CurrentShape()); });
}

// The initialisers are positional and must follow the field order of CorvaneTestHookTable. Entries
// of one signature, such as LockParameters and LockProcessing, can be swapped without a compile
// error. PrepareHooks compares just the size, which a reordering does not change, so module and
// tests must be built from the same header.
extern "C" __attribute__((visibility("default"))) const CorvaneTestHookTable CorvaneTestHooks{
    sizeof(CorvaneTestHookTable), &SetDataFolder, &InstallRecorders, &ClearRecords, &RecordCount,
    &RecordText,                  &SetShape,      &SetSurround,      &Inspect,      &CreateWithIdentity,
    &ModuleCount,                 &LockParameters, &PerformEdit,     &RebuildCounter, &AutomationState,
    &InspectVst3,                 &DestroyedPlugins, &LockProcessing};
