// YValueLink: the record through which a control holds a value that may live in another object (a
// switched state, a check state, a collapsed state, a scroll position, a selected row). It holds a
// value of its own and a pointer to the variable in use, which is either that own value or a
// variable of an owner shared with other objects (several panels collapsed by one switch, a
// title-bar button showing a window's state). The control reads and writes only through the
// pointer. The set flag says what a receiver does with a link handed to it:
//
//   bool allCollapsed = true;
//   panel->SetCollapsedState(YBoolRef::Bind(allCollapsed));   // reads the shared boolean, writes nothing
//   panel->SetCollapsedState(YBoolRef::Assign(false));        // writes false through the binding
//   panel->SetCollapsedState(YBoolRef::Unbind());             // back to the panel's own state
//
// A copy of an unbound link points to its own copy of the value, never into the original. A shared
// variable is not owned: it must outlive every holder bound to it. One thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

template <class T>
class YValueLink {
  static_assert(std::is_trivially_copyable_v<T>, "a linked value is a plain value");

 public:
  // Unbound, holding value; with set a receiver assigns the value, otherwise it drops its binding.
  explicit YValueLink(T value = T(), bool set = false) noexcept : value_(value), inForce_(&value_), set_(set) {}
  YValueLink(const YValueLink& other) noexcept
      : value_(other.value_), inForce_(other.IsBound() ? other.inForce_ : &value_), set_(other.set_) {}
  YValueLink& operator=(const YValueLink& other) noexcept {
    value_ = other.value_;
    inForce_ = other.IsBound() ? other.inForce_ : &value_;
    set_ = other.set_;
    return *this;
  }

  // The three meanings as an argument: bind to shared, assign value, drop any binding.
  static YValueLink Bind(T& shared) noexcept {
    YValueLink link(shared);
    link.inForce_ = &shared;
    link.set_ = true;
    return link;
  }
  static YValueLink Assign(T value) noexcept { return YValueLink(value, true); }
  static YValueLink Unbind() noexcept { return YValueLink(T(), false); }
  // Bound to the variable in force of other: its shared one, or its own value (other must then
  // outlive the result and stay where it is).
  static YValueLink BindTo(YValueLink& other) noexcept { return Bind(*other.inForce_); }

  // The variable in force.
  T Get() const noexcept { return *inForce_; }
  // Writes the variable in force (the shared one when bound).
  void Set(T value) noexcept { *inForce_ = value; }
  bool IsBound() const noexcept { return inForce_ != &value_; }
  // The shared variable, or null when unbound.
  T* GetBinding() const noexcept { return IsBound() ? inForce_ : nullptr; }
  // The set flag: a bound link and an assigning one have it.
  bool Assigns() const noexcept { return set_ && !IsBound(); }
  bool IsSet() const noexcept { return set_; }

  // The assignment of a link handed to this one: a bound request binds this link to its variable; a
  // request of its own value with the set flag writes that value into the variable in force; any
  // other request drops the binding, the value in force becoming this link's own (what the control
  // showed stays). The set flag follows the request's. True when the variable in force or its value
  // changed.
  bool Receive(const YValueLink& request) noexcept {
    if (request.IsBound()) {
      const bool changed = inForce_ != request.inForce_;
      inForce_ = request.inForce_;
      set_ = true;
      return changed;
    }
    if (request.set_) {
      const bool changed = !(*inForce_ == request.value_);
      *inForce_ = request.value_;
      set_ = true;
      return changed;
    }
    const bool changed = IsBound();
    value_ = *inForce_;
    inForce_ = &value_;
    set_ = false;
    return changed;
  }

 private:
  T value_;
  T* inForce_;
  bool set_;
};

using YBoolRef = YValueLink<bool>;

// Appends n copies of link, each pointing at its own value when link did, else at link's variable.
// The capacity grows to count + n, rounded up to a power of two above 2. A negative n removes -n
// links from the end, never more than there are. Throws std::bad_alloc, appending nothing.
template <class T>
void AppendCopies(std::vector<YValueLink<T>>& links, int32_t n, const YValueLink<T>& link) {
  const int64_t count = static_cast<int64_t>(links.size());
  if (n <= 0) {
    links.resize(static_cast<size_t>(count + n > 0 ? count + n : 0), YValueLink<T>());
    return;
  }
  int64_t wanted = count + n;
  if (wanted > 2) {
    int64_t power = 4;
    while (power < wanted) power *= 2;
    wanted = power;
  }
  if (static_cast<int64_t>(links.capacity()) < wanted) links.reserve(static_cast<size_t>(wanted));
  for (int32_t i = 0; i < n; ++i) links.push_back(link);
}
