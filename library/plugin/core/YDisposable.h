// The base of small objects a module owns through a base pointer (a shaper, a graph holder): a
// virtual destructor and one operation that does nothing, which derived objects may give meaning.
#pragma once

class YDisposable {
 public:
  YDisposable() = default;
  YDisposable(const YDisposable&) = delete;
  YDisposable& operator=(const YDisposable&) = delete;
  virtual ~YDisposable() = default;
  virtual void Release() noexcept {}
};
