#include "platform/YPlatformClipboard.h"

#include <atomic>
#include <cerrno>
#include <new>

#include "platform/YPlatformError.h"

namespace yplatform {

namespace {

std::atomic<YPlatformClipboard*> gInstalled{nullptr};

YInProcessClipboard& ProcessClipboard() noexcept {
  static YInProcessClipboard clipboard;
  return clipboard;
}

}  // namespace

YPlatformClipboard& GetClipboard() noexcept {
  YPlatformClipboard* installed = gInstalled.load(std::memory_order_acquire);
  return installed != nullptr ? *installed : ProcessClipboard();
}

YPlatformClipboard* SetClipboard(YPlatformClipboard* clipboard) noexcept {
  return gInstalled.exchange(clipboard, std::memory_order_acq_rel);
}

bool YInProcessClipboard::Open() noexcept {
  std::lock_guard lock(mutex_);
  if (held_ || open_) {
    SetLastErrorCode(EBUSY);
    return false;
  }
  open_ = true;
  return true;
}

bool YInProcessClipboard::Empty() noexcept {
  std::lock_guard lock(mutex_);
  if (!open_) {
    SetLastErrorCode(EPERM);
    return false;
  }
  formats_.clear();
  return true;
}

bool YInProcessClipboard::SetData(int format, const void* bytes, size_t size) noexcept {
  std::lock_guard lock(mutex_);
  if (!open_) {
    SetLastErrorCode(EPERM);
    return false;
  }
  if (failNextSet_ != 0) {
    SetLastErrorCode(failNextSet_);
    failNextSet_ = 0;
    return false;
  }
  try {
    const auto* begin = static_cast<const uint8_t*>(bytes);
    formats_[format].assign(begin, begin + size);
  } catch (const std::bad_alloc&) {
    SetLastErrorCode(ENOMEM);
    return false;
  }
  return true;
}

const void* YInProcessClipboard::GetData(int format, size_t& size) noexcept {
  std::lock_guard lock(mutex_);
  size = 0;
  if (!open_) {
    SetLastErrorCode(EPERM);
    return nullptr;
  }
  const auto found = formats_.find(format);
  if (found == formats_.end()) {
    SetLastErrorCode(ENODATA);
    return nullptr;
  }
  size = found->second.size();
  // A format set from an empty block still answers with a valid pointer.
  return size != 0 ? found->second.data() : static_cast<const void*>(&found->second);
}

void YInProcessClipboard::Close() noexcept {
  std::lock_guard lock(mutex_);
  open_ = false;
}

void YInProcessClipboard::SetHeldByAnotherProgram(bool held) noexcept {
  std::lock_guard lock(mutex_);
  held_ = held;
}

void YInProcessClipboard::FailNextSet(int errorNumber) noexcept {
  std::lock_guard lock(mutex_);
  failNextSet_ = errorNumber;
}

void YInProcessClipboard::PutFromAnotherProgram(int format, const void* bytes, size_t size) {
  std::lock_guard lock(mutex_);
  formats_.clear();
  const auto* begin = static_cast<const uint8_t*>(bytes);
  formats_[format].assign(begin, begin + size);
}

bool YInProcessClipboard::IsOpen() const noexcept {
  std::lock_guard lock(mutex_);
  return open_;
}

bool YInProcessClipboard::HasFormat(int format) const {
  std::lock_guard lock(mutex_);
  return formats_.count(format) != 0;
}

int YInProcessClipboard::FormatCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(formats_.size());
}

std::vector<uint8_t> YInProcessClipboard::Contents(int format) const {
  std::lock_guard lock(mutex_);
  const auto found = formats_.find(format);
  return found != formats_.end() ? found->second : std::vector<uint8_t>();
}

}  // namespace yplatform
