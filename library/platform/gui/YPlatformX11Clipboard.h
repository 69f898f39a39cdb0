// YPlatformX11Clipboard: the system clipboard on X: the CLIPBOARD selection as UTF8_STRING (STRING
// too), owned by a hidden window of our connection and served from its event handling while we own
// it. Reading another client's text waits a bounded time for its answer.
//
//   YPlatformX11Clipboard clipboard(display);
//   yplatform::SetClipboard(&clipboard);     // the framework's clipboard functions use it now
//
// Text formats only (8-bit text as UTF-8, UTF-16 text). GUI thread only, like the display.
#pragma once

#include <string>
#include <vector>

#include "platform/YPlatformClipboard.h"
#include "platform/gui/YPlatformX11Display.h"

class YPlatformX11Clipboard final : public yplatform::YPlatformClipboard {
 public:
  // How long a read waits for the owner's answer.
  static constexpr int32_t kReadTimeoutMs = 1000;
  explicit YPlatformX11Clipboard(YPlatformX11Display& display) : display_(display) {}

  bool Open() noexcept override;
  bool Empty() noexcept override;
  bool SetData(int format, const void* bytes, size_t size) noexcept override;
  const void* GetData(int format, size_t& size) noexcept override;
  void Close() noexcept override;

 private:
  YPlatformX11Display& display_;
  bool open_ = false;
  bool changed_ = false;
  std::string staged_;             // UTF-8, taken into the selection at Close
  std::vector<uint8_t> answer_;    // the last GetData's bytes, valid until Close
};
