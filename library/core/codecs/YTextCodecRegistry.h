// YTextCodecRegistry: where YTextCodec::FindByName finds codecs. It holds the three fixed codecs and
// the map from code-page names and aliases to the code-page codecs. The map is filled once, on the
// first code-page look-up (under the registry's lock), and only read afterwards.
#pragma once

#include <atomic>

#include "core/codecs/YTextCodec.h"
#include "core/containers/YStringMap.h"
#include "core/threads/YLock.h"

class YTextCodecRegistry {
 public:
  // The process-wide registry; it lives until the process ends.
  static YTextCodecRegistry& Get() noexcept;

  YTextCodecRegistry(const YTextCodecRegistry&) = delete;
  YTextCodecRegistry& operator=(const YTextCodecRegistry&) = delete;

  YASCIICodec& GetASCIICodec() noexcept { return asciiCodec_; }
  YUTF8Codec& GetUTF8Codec() noexcept { return utf8Codec_; }
  YUTF16Codec& GetUTF16Codec() noexcept { return utf16Codec_; }

  // The codec of a code-page name or alias (folded comparison), null when there is none. The first
  // call fills the name map; concurrent first calls fill it once.
  YTextCodec* FindCodePage(const YString& name);
  // Inspection for tests: the names registered so far, and whether the filling is complete.
  int32_t CodePageNameCount() const noexcept { return codePageNames_.EntryCount(); }
  bool CodePagesRegistered() const noexcept { return codePagesRegistered_.load(std::memory_order_acquire); }
  // Empties the name map (codecs kept, table freed) and clears the registered flag with it, under
  // the code-page lock, so the first look-up after a restart fills the map again. Only at
  // shutdown, when no thread looks code pages up.
  void ReleaseCodePageNames() noexcept;
  YLock& GetCodePageLock() noexcept { return codePageLock_; }

 private:
  YTextCodecRegistry() noexcept = default;
  void RegisterCodePages();

  YASCIICodec asciiCodec_;
  YUTF8Codec utf8Codec_;
  YUTF16Codec utf16Codec_;
  std::atomic<bool> codePagesRegistered_{false};
  YStringMap<YTextCodec*> codePageNames_;
  YLock codePageLock_;
};
