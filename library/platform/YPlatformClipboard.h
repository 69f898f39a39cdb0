// The system clipboard as the framework's clipboard functions use it: open it, empty it, put or
// take a block of bytes under a numbered format, close it. Formats are the standard numbers the
// stored texts and the framework agree on: 1 for 8-bit text, 13 for UTF-16 text, each ending in a
// zero (byte or unit).
//
// Only one implementation exists for now: the in-process clipboard below, which keeps the formats
// in this process's memory. It is what tests use, and what the framework uses until a window system
// installs its own: the X11 clipboard (selection ownership, conversion to and from UTF8_STRING and
// STRING) arrives with the X11 window system and is installed with SetClipboard.
//
// Every failing call records the reason as the calling thread's last error (YPlatformError.h), so
// the caller can append the system's text to its message. Used on the GUI thread; each caller
// opens and closes the clipboard within one call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace yplatform {

constexpr int kClipboardFormatText = 1;          // 8-bit text ending in a zero byte
constexpr int kClipboardFormatUnicodeText = 13;  // UTF-16 text ending in a zero unit

class YPlatformClipboard {
 public:
  virtual ~YPlatformClipboard() = default;

  // Takes the clipboard for this program; false while another program holds it.
  virtual bool Open() noexcept = 0;
  // Drops every format (the clipboard must be open).
  virtual bool Empty() noexcept = 0;
  // Copies size bytes in under the format, replacing what it held (the clipboard must be open).
  virtual bool SetData(int format, const void* bytes, size_t size) noexcept = 0;
  // The format's bytes, valid until Close; null (with size 0) when the format holds nothing or the
  // clipboard is not open.
  virtual const void* GetData(int format, size_t& size) noexcept = 0;
  virtual void Close() noexcept = 0;
};

// The clipboard in use: the one installed last, else the process's in-process clipboard.
YPlatformClipboard& GetClipboard() noexcept;
// Installs a clipboard (null: back to the in-process one) and returns the one installed before
// (null when that was the in-process one). The caller keeps the object alive while installed.
YPlatformClipboard* SetClipboard(YPlatformClipboard* clipboard) noexcept;

// Formats kept in this process. Tests hold one of their own and script "another program" with it.
class YInProcessClipboard final : public YPlatformClipboard {
 public:
  bool Open() noexcept override;
  bool Empty() noexcept override;
  bool SetData(int format, const void* bytes, size_t size) noexcept override;
  const void* GetData(int format, size_t& size) noexcept override;
  void Close() noexcept override;

  // While held, Open fails with EBUSY, as when another program has the clipboard open.
  void SetHeldByAnotherProgram(bool held) noexcept;
  // The next SetData fails with the given error number (0 cancels), as when the system refuses
  // the data after the clipboard was opened.
  void FailNextSet(int errorNumber) noexcept;
  // What another program does: replaces the whole content by one format's bytes (no open needed).
  void PutFromAnotherProgram(int format, const void* bytes, size_t size);

  bool IsOpen() const noexcept;
  bool HasFormat(int format) const;
  int FormatCount() const;
  // A copy of the format's bytes; empty when it holds none.
  std::vector<uint8_t> Contents(int format) const;

 private:
  mutable std::mutex mutex_;
  std::map<int, std::vector<uint8_t>> formats_;
  bool open_ = false;
  bool held_ = false;
  int failNextSet_ = 0;
};

}  // namespace yplatform
