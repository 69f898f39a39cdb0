// Vst2TestHost: a scripted VST2 host for tests and benchmarks. It loads a plug-in module with
// dlopen, finds its entry ("VSTPluginMain", else "main"), answers the host callback from fields the
// test sets, records every callback with its arguments, and drives the dispatcher and
// processReplacing with 32-byte aligned buffers, in place or not.
//
//   Vst2TestHost host;
//   ASSERT_TRUE(host.Load(Vst2TestHost::ModulePath(), Vst2TestHost::LoadMode::Lazy));
//   host.productString = "Dream II";
//   vst2::Effect* effect = host.Create();
//   host.Dispatch(vst2::kEffectMainsChanged, 0, 1);
//   host.Process(512, Vst2TestHost::Buffers::InPlace);
//   host.Close();
//   host.Unload();
//
// One host is active at a time (the callback has no context before the effect exists): the last
// constructed one answers. The call record is locked, since the plug-in's tick calls the host from
// its own thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "vst2/VST2Interface.h"

class Vst2TestHost {
 public:
  enum class LoadMode {
    Now,   // RTLD_NOW | RTLD_LOCAL (what sanitizer builds use)
    Lazy,  // RTLD_LAZY | RTLD_LOCAL (what Linux hosts use)
  };
  enum class Buffers { Separate, InPlace };

  struct Call {
    bool withEffect = false;
    int32_t opcode = 0;
    int32_t index = 0;
    intptr_t value = 0;
    float opt = 0.0f;
  };

  Vst2TestHost();
  ~Vst2TestHost();
  Vst2TestHost(const Vst2TestHost&) = delete;
  Vst2TestHost& operator=(const Vst2TestHost&) = delete;

  // The CorvaneTest module of this build.
  static std::string ModulePath();
  // The mode a build of this kind loads with by default: Now under the sanitizers, else Lazy.
  static LoadMode DefaultLoadMode();

  // False with the loader's message in LastError when the module cannot be opened.
  bool Load(const std::string& path, LoadMode mode);
  // Closes what Create made, then dlclose.
  void Unload();
  bool IsLoaded() const noexcept { return handle_ != nullptr; }
  void* Symbol(const char* name) const;
  const std::string& LastError() const noexcept { return error_; }

  // The entry with this host's callback; the record (also kept as effect()) or null.
  vst2::Effect* Create(const char* entryName = "VSTPluginMain");
  vst2::Effect* effect() const noexcept { return effect_; }
  intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f);
  // Opcode 1; the record is gone afterwards.
  void Close();
  // n frames of every declared input channel (channel c holds c + 1 in every sample, in place the
  // outputs start so) through processReplacing into the declared outputs.
  void Process(int32_t frames, Buffers buffers);
  // Output channel c after the last Process.
  const float* Output(int32_t c) const;

  // ---- Scripted answers ----
  intptr_t version = 2400;
  std::string productString;  // empty: nothing written
  intptr_t processLevel = 0;
  bool giveTimeInfo = false;
  vst2::TimeInfo timeInfo{};
  intptr_t sampleRate = 48000;
  intptr_t blockSize = 512;
  intptr_t sizeWindowAnswer = 1;
  // Automate (opcode 0): send the value straight back through setParameter, as some hosts do; or
  // throw std::runtime_error, as a broken host callback would.
  bool echoAutomation = false;
  bool throwOnAutomate = false;

  // ---- What the plug-in asked ----
  std::vector<Call> Calls() const;
  int32_t CountCalls(int32_t opcode) const;
  void ClearCalls();

 private:
  static intptr_t Callback(vst2::Effect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                           float opt);
  intptr_t Answer(vst2::Effect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);

  void* handle_ = nullptr;
  vst2::Effect* effect_ = nullptr;
  std::string error_;
  mutable std::mutex mutex_;
  std::vector<Call> calls_;
  // Channel storage, 32-byte aligned, and the pointer arrays handed to processReplacing.
  std::vector<float*> channelBlocks_;
  std::vector<float*> inputs_;
  std::vector<float*> outputs_;
};
