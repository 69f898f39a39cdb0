/*
 * Takes a VST3 module through its whole life and supplies the host objects it talks to. Load opens
 * the module and runs ModuleEntry, Create gets the factory and builds one component with its
 * processor and controller, and Close and Unload undo this in reverse. The interface pointers are
 * public, each holding one reference that Close or Unload gives back, so a test need not release
 * them. ComponentHandler keeps its record under a lock, and MemoryStream holds state as plain
 * bytes with a position.
 */
#include "hosts/Vst3TestHost.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {
using EntryProc = bool (*)(void*);
using ExitProc = bool (*)();
}  // namespace

vst3::tresult Vst3TestHost::HostApplication::getName(vst3::String128 text) {
  // Leaves the last of the 128 units for the terminator; a longer name is cut.
  const size_t n = std::min<size_t>(name.size(), 127);
  std::copy_n(name.data(), n, text);
  text[n] = 0;
  return vst3::kResultOk;
}

vst3::tresult Vst3TestHost::ComponentHandler::beginEdit(vst3::ParamID id) {
  std::lock_guard<std::mutex> hold(mutex_);
  calls_.push_back(Call{'b', id, 0.0});
  return vst3::kResultOk;
}

vst3::tresult Vst3TestHost::ComponentHandler::performEdit(vst3::ParamID id, vst3::ParamValue value) {
  std::lock_guard<std::mutex> hold(mutex_);
  calls_.push_back(Call{'p', id, value});
  return vst3::kResultOk;
}

vst3::tresult Vst3TestHost::ComponentHandler::endEdit(vst3::ParamID id) {
  std::lock_guard<std::mutex> hold(mutex_);
  calls_.push_back(Call{'e', id, 0.0});
  return vst3::kResultOk;
}

vst3::tresult Vst3TestHost::ComponentHandler::restartComponent(int32_t flags) {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    calls_.push_back(Call{'r', static_cast<uint32_t>(flags), 0.0});
  }
  // Called after the lock is released, since the reaction may lead to another handler call or read
  // the record, which would lock the same mutex again.
  if (onRestart) onRestart(flags);
  return vst3::kResultOk;
}

std::vector<Vst3TestHost::ComponentHandler::Call> Vst3TestHost::ComponentHandler::Calls() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return calls_;
}

int32_t Vst3TestHost::ComponentHandler::CountRestarts(int32_t flags) const {
  std::lock_guard<std::mutex> hold(mutex_);
  return static_cast<int32_t>(std::count_if(calls_.begin(), calls_.end(), [flags](const Call& call) {
    // Compares the whole flag set: a restart with flags 3 is not counted when asking for 1.
    return call.kind == 'r' && call.id == static_cast<uint32_t>(flags);
  }));
}

void Vst3TestHost::ComponentHandler::Clear() {
  std::lock_guard<std::mutex> hold(mutex_);
  calls_.clear();
}

vst3::tresult Vst3TestHost::MemoryStream::read(void* buffer, int32_t numBytes, int32_t* numBytesRead) {
  ++reads;
  const int64_t left = std::max<int64_t>(static_cast<int64_t>(bytes.size()) - position, 0);
  // With 2,500 bytes and maxRead 1,000, reads of 2,500 deliver 1,000, 1,000, 500 and then 0. The
  // end shows only in the count, as the result stays kResultOk.
  const int32_t n = static_cast<int32_t>(std::min<int64_t>({left, std::max(numBytes, 0), maxRead}));
  if (n > 0) std::memcpy(buffer, bytes.data() + position, static_cast<size_t>(n));
  position += n;
  if (numBytesRead != nullptr) *numBytesRead = n;
  return vst3::kResultOk;
}

vst3::tresult Vst3TestHost::MemoryStream::write(void* buffer, int32_t numBytes, int32_t* numBytesWritten) {
  ++writes;
  if (numBytes < 0 || (numBytes > 0 && buffer == nullptr)) return vst3::kInvalidArgument;
  const size_t end = static_cast<size_t>(position) + static_cast<size_t>(numBytes);
  // Writing inside the data overwrites without shrinking it. After a seek past the end the gap
  // becomes zeros: 2 bytes written at position 10 of a 4-byte stream give 12 bytes.
  if (bytes.size() < end) bytes.resize(end);
  if (numBytes > 0) std::memcpy(bytes.data() + position, buffer, static_cast<size_t>(numBytes));
  position = static_cast<int64_t>(end);
  if (numBytesWritten != nullptr) *numBytesWritten = numBytes;
  return vst3::kResultOk;
}

vst3::tresult Vst3TestHost::MemoryStream::seek(int64_t pos, int32_t mode, int64_t* result) {
  // Any mode other than set or current counts from the end.
  const int64_t base = mode == kIBSeekSet ? 0 : (mode == kIBSeekCur ? position : static_cast<int64_t>(bytes.size()));
  if (base + pos < 0) return vst3::kInvalidArgument;
  position = base + pos;
  if (result != nullptr) *result = position;
  return vst3::kResultOk;
}

vst3::tresult Vst3TestHost::MemoryStream::tell(int64_t* pos) {
  if (pos == nullptr) return vst3::kInvalidArgument;
  *pos = position;
  return vst3::kResultOk;
}

// Members outlive this body, so the application and handler still exist while the plug-in lets go
// of them.
Vst3TestHost::~Vst3TestHost() { Unload(); }

std::string Vst3TestHost::BundlePath() { return CORVANE_TEST_VST3_BUNDLE; }

std::string Vst3TestHost::ModulePath() { return BundlePath() + "/Contents/x86_64-linux/CorvaneTest.so"; }

Vst3TestHost::LoadMode Vst3TestHost::DefaultLoadMode() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return LoadMode::Now;
#else
  return LoadMode::Lazy;
#endif
}

bool Vst3TestHost::Load(const std::string& path, LoadMode mode) {
  Unload();
  int flags = (mode == LoadMode::Now ? RTLD_NOW : RTLD_LAZY) | RTLD_LOCAL;
  if (mode == LoadMode::LazyDeepBind) flags |= RTLD_DEEPBIND;
  handle_ = dlopen(path.c_str(), flags);
  if (handle_ == nullptr) {
    const char* message = dlerror();
    error_ = message != nullptr ? message : "dlopen failed";
    return false;
  }
  auto entry = reinterpret_cast<EntryProc>(Symbol("ModuleEntry"));
  auto exit = reinterpret_cast<ExitProc>(Symbol("ModuleExit"));
  // ModuleEntry runs only if both symbols exist. On failure the module is closed without
  // ModuleExit, as no entry succeeded.
  if (entry == nullptr || exit == nullptr || !entry(handle_)) {
    error_ = "ModuleEntry or ModuleExit missing, or ModuleEntry refused";
    dlclose(handle_);
    handle_ = nullptr;
    return false;
  }
  return true;
}

void Vst3TestHost::Unload() {
  // The component and factory are code in the module, so both must be released before ModuleExit
  // and dlclose.
  Close();
  if (factory != nullptr) factory->release();
  factory = nullptr;
  if (handle_ == nullptr) return;
  if (auto exit = reinterpret_cast<ExitProc>(Symbol("ModuleExit"))) exit();
  // CORVANE_KEEP_MODULES=1 leaves modules mapped, so that a leak report at exit can name the
  // module's frames (the unload checks then fail, as they should).
  static const bool keep = std::getenv("CORVANE_KEEP_MODULES") != nullptr;
  if (!keep) dlclose(handle_);
  handle_ = nullptr;
}

void* Vst3TestHost::Symbol(const char* name) const { return handle_ != nullptr ? dlsym(handle_, name) : nullptr; }

vst3::IPluginFactory* Vst3TestHost::Factory() {
  if (factory != nullptr) return factory;
  auto get = reinterpret_cast<vst3::GetFactoryProc>(Symbol("GetPluginFactory"));
  factory = get != nullptr ? get() : nullptr;
  return factory;
}

bool Vst3TestHost::Create() {
  Close();
  if (Factory() == nullptr) return false;
  vst3::PClassInfo info{};
  if (factory->getClassInfo(0, &info) != vst3::kResultOk) return false;
  if (factory->createInstance(info.cid, vst3::IComponent::iid.data, reinterpret_cast<void**>(&component)) !=
          vst3::kResultOk ||
      component == nullptr) {
    component = nullptr;
    return false;
  }
  // The results are not checked here: Close left both pointers null, and the last line of Create
  // tests them.
  component->queryInterface(vst3::IAudioProcessor::iid.data, reinterpret_cast<void**>(&processor));
  component->queryInterface(vst3::IEditController::iid.data, reinterpret_cast<void**>(&controller));
  vst3::FUnknown* context = offerApplication ? static_cast<vst3::FUnknown*>(&application) : &bareContext;
  // A false from here on leaves the interfaces in place until the next Close, which Create and
  // Unload both call first.
  if (component->initialize(context) != vst3::kResultOk) return false;
  if (controller != nullptr) controller->setComponentHandler(&handler);
  return processor != nullptr && controller != nullptr;
}

void Vst3TestHost::Close() {
  // Terminate needs a live component, so it precedes the releases. The pointers are cleared
  // afterwards, which makes a second Close harmless.
  if (component != nullptr) component->terminate();
  if (controller != nullptr) controller->release();
  if (processor != nullptr) processor->release();
  if (component != nullptr) component->release();
  controller = nullptr;
  processor = nullptr;
  component = nullptr;
}

vst3::ProcessSetup Vst3TestHost::Setup(double rate, int32_t mode, int32_t sampleSize, int32_t maxBlock) {
  vst3::ProcessSetup setup{};
  setup.processMode = mode;
  setup.symbolicSampleSize = sampleSize;
  setup.maxSamplesPerBlock = maxBlock;
  setup.sampleRate = rate;
  return setup;
}

vst3::ProcessData& Vst3TestHost::Block(int32_t frames) {
  frames = std::max(frames, 0);
  // One buffer holds four runs of frames samples: for 512 frames the inputs start at 0 and 512,
  // the outputs at 1,024 and 1,536. The next call may move the buffer and resets the same block_,
  // so an earlier result must not be used after it.
  channels_.assign(static_cast<size_t>(frames) * 4, 0.0f);
  for (int32_t c = 0; c < 2; ++c) {
    inputPointers_[c] = channels_.data() + static_cast<size_t>(frames) * static_cast<size_t>(c);
    outputPointers_[c] = channels_.data() + static_cast<size_t>(frames) * static_cast<size_t>(c + 2);
    std::fill(inputPointers_[c], inputPointers_[c] + frames, static_cast<float>(c + 1));
  }
  return block_.Reset(inputPointers_, outputPointers_, frames);
}
