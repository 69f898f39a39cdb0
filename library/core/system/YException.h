// YException: the one exception type of the framework, and the error guard that keeps exceptions
// away from the host and the operating system.
#pragma once

#include <cstdint>
#include <exception>

#include "core/text/YString.h"

// Codes: area and kind of a failure.
enum YErrorCode : int32_t {
  kErrorGeneral = 0,
  kErrorNotImplemented = 1,
  kErrorInvalidArgument = 2,
  kErrorInvalidData = 0x100,       // a read, write or seek failed, or data has invalid contents
  kErrorOpenFailed = 0x101,        // opening, creating or initialising a file, stream or codec failed
  kErrorNotInitialized = 0x102,    // an object was used before it was initialised
  kErrorNetwork = 0x200,
  kErrorDrawing = 0x300,
};

class YFormat;

class YException {
 public:
  // The exception whose message is the formatter's text (copy taken after all arguments are added).
  static YException FromFormat(const YString& context, const YFormat& message, int32_t code = kErrorGeneral);

  YException(const YString& context, const YString& message, int32_t code = kErrorGeneral)
      : context_(context), message_(message), code_(code) {}
  // Every throw site passes an empty context; this is the short form.
  explicit YException(const YString& message, int32_t code = kErrorGeneral) : message_(message), code_(code) {}
  virtual ~YException() = default;

  const YString& GetContext() const noexcept { return context_; }
  const YString& GetMessage() const noexcept { return message_; }
  int32_t GetCode() const noexcept { return code_; }

 private:
  YString context_;
  YString message_;
  int32_t code_;
};

// The report hook of the guard's catch-all arm. It does nothing unless a hook is installed
// (tests and diagnostics install one); it must not throw.
using YSystemExceptionHook = void (*)(const YString& text);
void ReportSystemException(const YString& text);
// Installs a hook and returns the previous one (null: the report is discarded).
YSystemExceptionHook SetSystemExceptionHook(YSystemExceptionHook hook);

// The catch-all arm: builds "SYSTEM EXCEPTION! {0}" with the context name and reports it.
void ReportForeignException(const char* context) noexcept;

// The error guard. The body runs; a YException goes to onException (which may rethrow);
// anything else is reported with the context name. Execution continues after the guard.
template <typename Body, typename OnException>
void YGuarded(const char* context, Body&& body, OnException&& onException) {
  try {
    body();
  } catch (const YException& e) {
    onException(e);
  } catch (...) {
    ReportForeignException(context);
  }
}

// The quiet form: a YException is ended without a trace.
template <typename Body>
void YGuarded(const char* context, Body&& body) {
  YGuarded(context, static_cast<Body&&>(body), [](const YException&) {});
}
