/*
 * Answers questions about the running process through dladdr, /proc and the monotonic clock, and
 * sends both kinds of message through WriteLine, which takes the prefix. The network calls start
 * nothing: one atomic flag decides what StartNetwork returns.
 */
#include "platform/YPlatformModule.h"

#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "platform/YBlockPath.h"

namespace yplatform {

namespace {
std::atomic<bool> gFailNetwork{false};
}  // namespace

std::string GetModuleFilePath(const void* address) noexcept {
  // This function's own address stands for the object it is linked into.
  if (address == nullptr) address = reinterpret_cast<const void*>(&GetModuleFilePath);
  Dl_info info{};
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr || info.dli_fname[0] == '\0') {
    // The main executable may report an empty name; the kernel knows its path.
    char buffer[4096];
    // readlink adds no terminating zero, so the text is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0) return std::string();
    return std::string(buffer, static_cast<size_t>(length));
  }
  try {
    return std::string(info.dli_fname);
  } catch (...) {
    return std::string();
  }
}

// Only the low 32 bits are kept, so a difference must be taken in uint32_t: from 4294967290 to 5
// is 11 milliseconds across the wrap.
Y_BLOCK_PATH
uint32_t GetMillisecondTimer() noexcept {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}

bool StartNetwork() noexcept { return !gFailNetwork.load(std::memory_order_acquire); }
void StopNetwork() noexcept {}
void SetNetworkStartFailureForTest(bool fail) noexcept { gFailNetwork.store(fail, std::memory_order_release); }

namespace {

// The line is built first and handed over in one write, so that lines of two threads never mix.
void WriteLine(const char* prefix, const char* utf8Text) noexcept {
  if (utf8Text == nullptr) return;
  std::string line;
  try {
    line = std::string(prefix) + utf8Text + "\n";
  } catch (...) {
    return;
  }
  const char* at = line.data();
  size_t left = line.size();
  // write may accept only part of the line; the loop then sends the rest from where it stopped.
  while (left > 0) {
    const ssize_t written = write(STDERR_FILENO, at, left);
    if (written <= 0) return;
    at += written;
    left -= static_cast<size_t>(written);
  }
}

}  // namespace

void WriteWarning(const char* utf8Text) noexcept { WriteLine("Warning: ", utf8Text); }

void WriteErrorLine(const char* utf8Text) noexcept { WriteLine("", utf8Text); }

}  // namespace yplatform
