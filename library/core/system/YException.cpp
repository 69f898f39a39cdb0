#include "core/system/YException.h"

#include "core/text/YFormat.h"

#include <atomic>

namespace {
std::atomic<YSystemExceptionHook> gSystemExceptionHook{nullptr};
}

void ReportSystemException(const YString& text) {
  if (YSystemExceptionHook hook = gSystemExceptionHook.load(std::memory_order_acquire)) hook(text);
}

YSystemExceptionHook SetSystemExceptionHook(YSystemExceptionHook hook) {
  return gSystemExceptionHook.exchange(hook, std::memory_order_acq_rel);
}

void ReportForeignException(const char* context) noexcept {
  try {
    YFormat text("SYSTEM EXCEPTION! {0}");
    text.AddString(YString(context != nullptr ? context : ""));
    ReportSystemException(text.GetResult());
  } catch (...) {
    // Building the report can fail only for lack of memory; there is nobody left to tell.
  }
}
