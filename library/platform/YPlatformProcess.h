// Starting programs. The working directory applies to the child only: the process's own current
// folder never changes. Texts are zero-terminated UTF-8; a failing start records the system error
// for the calling thread (YPlatformError.h).
#pragma once

#include <cstdint>

namespace yplatform {

// Starts program (searched on the executable path when it holds no '/') with the null-terminated
// argument vector (entry 0 is the program's own name), in workingDirectory (null: ours). False
// when the program could not be started. With wait, exitStatus is the program's exit status once it
// has ended (128 + the signal number when a signal ended it; -1 when it could not be waited for, as
// in a host that ignores SIGCHLD). Without wait, exitStatus is 0 at once and the child is reaped
// when it ends, so none is left as a zombie.
bool StartProcess(const char* program, const char* const* arguments, const char* workingDirectory, bool wait,
                  int32_t& exitStatus) noexcept;

// Hands a web or mail address, or a file or folder, to the desktop's opener (xdg-open), which
// shows it in the user's chosen program. The caller decides what may be opened. With wait, returns
// the opener's exit status (0 when it could not be waited for); otherwise 0. -1 when the opener
// could not be started.
using DesktopOpener = int32_t (*)(const char* target, const char* workingDirectory, bool wait);
int32_t OpenWithDesktop(const char* target, const char* workingDirectory, bool wait) noexcept;
// Test hook: replaces the opener (null restores xdg-open) and returns the previous replacement.
DesktopOpener SetDesktopOpenerForTest(DesktopOpener opener) noexcept;

}  // namespace yplatform
