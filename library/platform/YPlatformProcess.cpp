#include "platform/YPlatformProcess.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include "platform/YPlatformError.h"

extern char** environ;

namespace yplatform {

namespace {

std::atomic<DesktopOpener> gOpener{nullptr};

int32_t WaitForExit(pid_t child) noexcept {
  int status = 0;
  pid_t result;
  do {
    result = waitpid(child, &status, 0);
  } while (result < 0 && errno == EINTR);
  if (result < 0) {
    // A host that ignores SIGCHLD has its children reaped by the system: no status to report.
    CaptureLastError();
    return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// A child nobody waits for would stay a zombie until the host exits. A small detached thread per
// child waits for it; installing a SIGCHLD handler instead would take the signal from the host.
void ReapLater(pid_t child) noexcept {
  try {
    std::thread([child] { WaitForExit(child); }).detach();
  } catch (...) {
    // Without a thread the child is reaped when the host process ends.
  }
}

}  // namespace

bool StartProcess(const char* program, const char* const* arguments, const char* workingDirectory, bool wait,
                  int32_t& exitStatus) noexcept {
  exitStatus = -1;
  posix_spawn_file_actions_t actions;
  int error = posix_spawn_file_actions_init(&actions);
  if (error == 0 && workingDirectory != nullptr) {
    error = posix_spawn_file_actions_addchdir_np(&actions, workingDirectory);
  }
  pid_t child = 0;
  if (error == 0) {
    error = posix_spawnp(&child, program, &actions, nullptr, const_cast<char* const*>(arguments), environ);
  }
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    SetLastErrorCode(error);
    return false;
  }
  if (wait) {
    exitStatus = WaitForExit(child);
  } else {
    exitStatus = 0;
    ReapLater(child);
  }
  return true;
}

int32_t OpenWithDesktop(const char* target, const char* workingDirectory, bool wait) noexcept {
  const DesktopOpener opener = gOpener.load(std::memory_order_acquire);
  if (opener != nullptr) return opener(target, workingDirectory, wait);
  const char* arguments[] = {"xdg-open", target, nullptr};
  int32_t exitStatus = -1;
  if (!StartProcess("xdg-open", arguments, workingDirectory, wait, exitStatus)) return -1;
  return exitStatus < 0 ? 0 : exitStatus;
}

DesktopOpener SetDesktopOpenerForTest(DesktopOpener opener) noexcept {
  return gOpener.exchange(opener, std::memory_order_acq_rel);
}

}  // namespace yplatform
