// YBoolRef: a bindable boolean. It holds a value of its own and a pointer to the boolean in force,
// which is either that own value or a boolean shared with other objects (several panels collapsed
// by one switch, a title-bar button showing a window's state). The assign flag says what a receiver
// of the handle does with it.
//
//   bool allCollapsed = true;
//   panel->SetCollapsedState(YBoolRef::Bind(allCollapsed));   // reads the shared boolean, writes nothing
//   panel->SetCollapsedState(YBoolRef::Assign(false));        // writes false through the binding
//   panel->SetCollapsedState(YBoolRef::Unbind());             // back to the panel's own state
//
// A copy of an unbound handle points to its own copy of the value, never into the original. A
// shared boolean is not owned: it must outlive every holder bound to it. One thread at a time.
#pragma once

class YBoolRef {
 public:
  // Unbound, holding value; with assign set a receiver assigns the value, otherwise it drops its
  // binding.
  explicit YBoolRef(bool value = false, bool assign = false) noexcept
      : value_(value), inForce_(&value_), assign_(assign) {}
  YBoolRef(const YBoolRef& other) noexcept
      : value_(other.value_), inForce_(other.IsBound() ? other.inForce_ : &value_), assign_(other.assign_) {}
  YBoolRef& operator=(const YBoolRef& other) noexcept {
    value_ = other.value_;
    inForce_ = other.IsBound() ? other.inForce_ : &value_;
    assign_ = other.assign_;
    return *this;
  }

  // The three meanings as an argument: bind to shared, assign value, drop any binding.
  static YBoolRef Bind(bool& shared) noexcept {
    YBoolRef ref(shared);
    ref.inForce_ = &shared;
    return ref;
  }
  static YBoolRef Assign(bool value) noexcept { return YBoolRef(value, true); }
  static YBoolRef Unbind() noexcept { return YBoolRef(false, false); }
  // Bound to the boolean in force of other: its shared one, or its own value (other must then
  // outlive the result and stay where it is).
  static YBoolRef BindTo(YBoolRef& other) noexcept { return Bind(*other.inForce_); }

  // The boolean in force.
  bool Get() const noexcept { return *inForce_; }
  // Writes the boolean in force (the shared one when bound).
  void Set(bool value) noexcept { *inForce_ = value; }
  bool IsBound() const noexcept { return inForce_ != &value_; }
  // The shared boolean, or null when unbound.
  bool* GetBinding() const noexcept { return IsBound() ? inForce_ : nullptr; }
  bool Assigns() const noexcept { return assign_; }
  // What a receiver does with request: binds to its shared boolean, assigns its value, or keeps
  // the value in force as its own and drops the binding.
  void Receive(const YBoolRef& request) noexcept {
    if (request.IsBound())
      *this = request;
    else if (request.Assigns())
      Set(request.Get());
    else
      *this = YBoolRef(Get());
  }

 private:
  bool value_;
  bool* inForce_;
  bool assign_;
};
