// The library inside its process: the file it was loaded from, the millisecond timer, the network
// start-up (a no-op on this system, with a hook that makes it fail for tests), the warning box and
// the plain line on standard error.
#pragma once

#include <cstdint>
#include <string>

namespace yplatform {

// The file of the loaded object that contains address (a shared library, or the executable when
// the code is linked into it), as the system reports it; empty when unknown. Null: this library.
std::string GetModuleFilePath(const void* address) noexcept;

// Milliseconds of a monotonic clock, low 32 bits (wraps about every 49.7 days).
uint32_t GetMillisecondTimer() noexcept;

// The process-wide network start-up and clean-up. Nothing needs starting here, so StartNetwork
// succeeds unless a test forced a failure.
bool StartNetwork() noexcept;
void StopNetwork() noexcept;
void SetNetworkStartFailureForTest(bool fail) noexcept;

// Writes a warning to standard error in one write, after "Warning: "; never waits for a user.
void WriteWarning(const char* utf8Text) noexcept;
// Writes the text as one line to standard error in one write, with nothing in front: for callers
// whose text already names its kind.
void WriteErrorLine(const char* utf8Text) noexcept;

}  // namespace yplatform
