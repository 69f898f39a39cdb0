// YSystem: the one process-wide object of shared services. It exists from the first use to process
// exit; its services run between Start and Shutdown.
#pragma once

#include <atomic>

#include "core/threads/YLock.h"
#include "core/containers/YStringMap.h"
#include "core/codecs/YTextCodec.h"

class YSystem {
 public:
  YSystem() noexcept = default;
  YSystem(const YSystem&) = delete;
  YSystem& operator=(const YSystem&) = delete;

  // Starts the services; switching the global lock on is the last step.
  void Start();
  // Shuts the services down; switching the global lock off is the first step.
  void Shutdown();
  bool IsStarted() const noexcept { return started_.load(std::memory_order_acquire); }

  // The process-wide critical section behind EnterGlobalLock and LeaveGlobalLock.
  YLock& GetGlobalLock() noexcept { return globalLock_; }

  // The fixed text codecs, found by YTextCodec::FindByName.
  YASCIICodec& GetASCIICodec() noexcept { return asciiCodec_; }
  YUTF8Codec& GetUTF8Codec() noexcept { return utf8Codec_; }
  YUTF16Codec& GetUTF16Codec() noexcept { return utf16Codec_; }
  // The code-page names and aliases with their codecs: filled once, on the first code-page look-up
  // (under the code-page lock), then only read; the flag tells that the filling is complete.
  YStringMap<YTextCodec*>& GetCodePageNames() noexcept { return codePageNames_; }
  std::atomic<bool>& CodePagesRegistered() noexcept { return codePagesRegistered_; }
  YLock& GetCodePageLock() noexcept { return codePageLock_; }

 private:
  YLock globalLock_;
  std::atomic<bool> started_{false};
  YASCIICodec asciiCodec_;
  YUTF8Codec utf8Codec_;
  YUTF16Codec utf16Codec_;
  std::atomic<bool> codePagesRegistered_{false};
  YStringMap<YTextCodec*> codePageNames_;
  YLock codePageLock_;
};

YSystem& GetSystem() noexcept;
