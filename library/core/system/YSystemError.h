// The system's own description of the last error of the calling thread, appended by the file,
// path, stream and memory services to their exception messages.
#pragma once

#include "core/system/YException.h"
#include "core/text/YString.h"

class YFormat;

// The description of the calling thread's last system error, or "No error description
// available." when the system has none. Call it on the failing thread, right after the failure.
YString GetLastErrorText();

// The C runtime's description of its last error. The runtime and the system share one error
// number here, so it is the same text as GetLastErrorText.
YString GetCRuntimeErrorText();

// The exception of a failed system call: the formatted message, then one blank and
// GetLastErrorText when that is not empty; empty context, code 0. Build it right after the failure.
YException SystemFailure(const YFormat& message);
