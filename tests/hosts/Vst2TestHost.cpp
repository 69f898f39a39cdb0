/*
 * Runs one VST2 effect from a dlopened module and plays the host for it. The effect's calls arrive
 * at the static Callback, which finds the host through the global gActiveHost and passes them to
 * Answer; that records each call and then replies from the public fields. The working order is
 * Load, Create, Dispatch and Process, Close, Unload. Load and Unload close what is still open, and
 * without an effect Dispatch returns 0 and Process does nothing.
 */
#include "hosts/Vst2TestHost.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

namespace {
std::atomic<Vst2TestHost*> gActiveHost{nullptr};
constexpr size_t kAlignment = 32;
}  // namespace

Vst2TestHost::Vst2TestHost() { gActiveHost.store(this); }

Vst2TestHost::~Vst2TestHost() {
  Unload();
  for (float* block : channelBlocks_) ::operator delete[](block, std::align_val_t(kAlignment));
  Vst2TestHost* self = this;
  // Clears the pointer only while it still names this host: if A and then B were constructed,
  // destroying A leaves B answering.
  gActiveHost.compare_exchange_strong(self, nullptr);
}

std::string Vst2TestHost::ModulePath() { return CORVANE_TEST_VST2_MODULE; }

Vst2TestHost::LoadMode Vst2TestHost::DefaultLoadMode() {
#if defined(__SANITIZE_ADDRESS__)
  return LoadMode::Now;
#else
  return LoadMode::Lazy;
#endif
}

bool Vst2TestHost::Load(const std::string& path, LoadMode mode) {
  Unload();
  handle_ = dlopen(path.c_str(), (mode == LoadMode::Now ? RTLD_NOW : RTLD_LAZY) | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* message = dlerror();
    error_ = message != nullptr ? message : "dlopen failed";
    return false;
  }
  return true;
}

void Vst2TestHost::Unload() {
  // The effect's dispatcher is code inside the module, so the close must run while that is still
  // mapped.
  Close();
  // CORVANE_KEEP_MODULES=1 leaves modules mapped, so that a leak report at exit can name the
  // module's frames (the unload checks then fail, as they should).
  static const bool keep = std::getenv("CORVANE_KEEP_MODULES") != nullptr;
  if (handle_ != nullptr && !keep) dlclose(handle_);
  handle_ = nullptr;
}

void* Vst2TestHost::Symbol(const char* name) const { return handle_ != nullptr ? dlsym(handle_, name) : nullptr; }

vst2::Effect* Vst2TestHost::Create(const char* entryName) {
  using Entry = vst2::Effect* (*)(vst2::HostCallback);
  auto entry = reinterpret_cast<Entry>(Symbol(entryName));
  if (entry == nullptr) return nullptr;
  // Set before the entry runs, because the plug-in may already call back from inside it, when
  // effect_ is still unset.
  gActiveHost.store(this);
  effect_ = entry(&Callback);
  return effect_;
}

intptr_t Vst2TestHost::Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
  if (effect_ == nullptr) return 0;
  const intptr_t answer = effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
  // Cleared whichever way the close was sent, so a later Close or Process does not touch the
  // closed effect, and Close does not send the opcode twice.
  if (opcode == vst2::kEffectClose) effect_ = nullptr;
  return answer;
}

void Vst2TestHost::Close() {
  if (effect_ != nullptr) Dispatch(vst2::kEffectClose);
}

void Vst2TestHost::Process(int32_t frames, Buffers buffers) {
  if (effect_ == nullptr || frames <= 0) return;
  const int32_t inputs = std::max(effect_->numInputs, 0);
  const int32_t outputs = std::max(effect_->numOutputs, 0);
  // With 2 inputs and 2 outputs, in place needs 2 blocks and separate needs 4; with 1 input and 2
  // outputs, in place still needs 2.
  const int32_t blocks = buffers == Buffers::InPlace ? std::max(inputs, outputs) : inputs + outputs;
  // Pointers obtained earlier from Output end here.
  for (float* block : channelBlocks_) ::operator delete[](block, std::align_val_t(kAlignment));
  // Starts as nulls so that, if an allocation below throws, the later deletes meet only valid
  // blocks or nulls.
  channelBlocks_.assign(static_cast<size_t>(blocks), nullptr);
  for (float*& block : channelBlocks_) {
    block = static_cast<float*>(::operator new[](static_cast<size_t>(frames) * sizeof(float), std::align_val_t(kAlignment)));
    std::fill(block, block + frames, 0.0f);
  }
  // The extra slot stays null and keeps data() pointing at real storage even for an effect with no
  // channels.
  inputs_.assign(static_cast<size_t>(inputs) + 1, nullptr);
  outputs_.assign(static_cast<size_t>(outputs) + 1, nullptr);
  for (int32_t c = 0; c < inputs; ++c) {
    inputs_[static_cast<size_t>(c)] = channelBlocks_[static_cast<size_t>(c)];
    std::fill(inputs_[static_cast<size_t>(c)], inputs_[static_cast<size_t>(c)] + frames, static_cast<float>(c + 1));
  }
  const int32_t firstOutput = buffers == Buffers::InPlace ? 0 : inputs;
  for (int32_t c = 0; c < outputs; ++c) outputs_[static_cast<size_t>(c)] = channelBlocks_[static_cast<size_t>(firstOutput + c)];
  effect_->processReplacing(effect_, inputs_.data(), outputs_.data(), frames);
}

const float* Vst2TestHost::Output(int32_t c) const {
  return c >= 0 && static_cast<size_t>(c) < outputs_.size() ? outputs_[static_cast<size_t>(c)] : nullptr;
}

std::vector<Vst2TestHost::Call> Vst2TestHost::Calls() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return calls_;
}

int32_t Vst2TestHost::CountCalls(int32_t opcode) const {
  std::lock_guard<std::mutex> hold(mutex_);
  return static_cast<int32_t>(
      std::count_if(calls_.begin(), calls_.end(), [opcode](const Call& call) { return call.opcode == opcode; }));
}

void Vst2TestHost::ClearCalls() {
  std::lock_guard<std::mutex> hold(mutex_);
  calls_.clear();
}

intptr_t Vst2TestHost::Callback(vst2::Effect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                float opt) {
  Vst2TestHost* host = gActiveHost.load();
  return host != nullptr ? host->Answer(effect, opcode, index, value, ptr, opt) : 0;
}

intptr_t Vst2TestHost::Answer(vst2::Effect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                              float opt) {
  {
    // The lock ends with this inner scope. Echoing an automation calls setParameter, which may
    // call the host again on the same thread, and std::mutex cannot be locked twice.
    std::lock_guard<std::mutex> hold(mutex_);
    calls_.push_back(Call{effect != nullptr, opcode, index, value, opt});
  }
  switch (opcode) {
    case vst2::kHostVersion:
      return version;
    case vst2::kHostGetProductString:
      if (ptr != nullptr && !productString.empty()) {
        const size_t n = std::min(productString.size(), static_cast<size_t>(vst2::kHostProductStringSize - 1));
        std::memcpy(ptr, productString.data(), n);
        static_cast<char*>(ptr)[n] = 0;
        return 1;
      }
      return 0;
    case vst2::kHostGetCurrentProcessLevel:
      return processLevel;
    case vst2::kHostGetTime:
      // The effect gets the address of the field itself, so it sees later changes a test makes to
      // timeInfo.
      return giveTimeInfo ? reinterpret_cast<intptr_t>(&timeInfo) : 0;
    case vst2::kHostWantMidi:
    case vst2::kHostIOChanged:
      return 1;
    case vst2::kHostSizeWindow:
      return sizeWindowAnswer;
    case vst2::kHostGetSampleRate:
      return sampleRate;
    case vst2::kHostGetBlockSize:
      return blockSize;
    case vst2::kHostAutomate:
      // The call is already recorded by now, so CountCalls includes it despite the throw.
      if (throwOnAutomate) throw std::runtime_error("automate failed");
      if (echoAutomation && effect != nullptr) effect->setParameter(effect, index, opt);
      return 0;
    default:
      return 0;
  }
}
