// The system's own description of the last error of the calling thread, appended by the file,
// path, stream and memory services to their exception messages.
#pragma once

#include "core/text/YString.h"

// The description of the calling thread's last system error, or "No error description
// available." when the system has none. Call it on the failing thread, right after the failure.
YString GetLastErrorText();

// The C runtime's description of its last error. The runtime and the system share one error
// number here, so it is the same text as GetLastErrorText.
YString GetCRuntimeErrorText();
