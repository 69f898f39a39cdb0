// The calling thread's last system error, captured by the platform layer at the failing call so
// that later calls (logging, cleanup) cannot overwrite it before the caller builds its message.
#pragma once

#include <cerrno>

namespace yplatform {

// The error a file open records for a name that is neither a regular file nor a folder (a FIFO, a
// socket, a device): no system error number says so. Outside the range of the system's numbers.
inline constexpr int kErrorNotRegularFile = 0x10001;

// Records errno as this thread's last error. Platform functions call it right after a call fails.
void CaptureLastError() noexcept;
// Records a given error number (0 clears it).
void SetLastErrorCode(int code) noexcept;
// This thread's last recorded error number; 0 when none was recorded.
int GetLastErrorCode() noexcept;
// The system's English description of an error number (not translated by the process locale);
// null when the system has none or for 0. kErrorNotRegularFile has a text of its own.
const char* DescribeError(int code) noexcept;

// Repeats a system call that a signal interrupted (a negative answer with EINTR) and gives its answer.
template <typename Call>
int RetryInterrupted(Call call) noexcept {
  int result;
  do {
    result = call();
  } while (result < 0 && errno == EINTR);
  return result;
}

}  // namespace yplatform
