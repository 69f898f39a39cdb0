// YDeletionWatch: a control's pointer that learns of the control's deletion. For code that runs
// callbacks on a control and goes on with it afterwards, since a callback may delete it (a "close"
// button deleting its window), and for objects that keep naming a control they do not own.
//
//   const YDeletionWatch watch(*window);
//   Confirmed.ExecuteImmediately(args);
//   if (!watch.IsDeleted()) window->EndWindow(1);
//
// The control's destructor clears every watch on it first thing; a watch that goes first takes
// itself off the control. Any number of watches may watch one control. GUI thread only. Defined
// with the control (YControl.cpp).
#pragma once

class YControl;

class YDeletionWatch {
 public:
  YDeletionWatch() noexcept = default;
  explicit YDeletionWatch(YControl& control) noexcept { Watch(&control); }
  ~YDeletionWatch() { Watch(nullptr); }
  YDeletionWatch(const YDeletionWatch&) = delete;
  YDeletionWatch& operator=(const YDeletionWatch&) = delete;

  // Watches control from now on instead (null: none).
  void Watch(YControl* control) noexcept;
  // The control watched; null once it was deleted, or when none is watched.
  YControl* Get() const noexcept { return control_; }
  bool IsDeleted() const noexcept { return control_ == nullptr; }

 private:
  friend class YControl;
  YControl* control_ = nullptr;
  YDeletionWatch* next_ = nullptr;  // the control's other watches
};
