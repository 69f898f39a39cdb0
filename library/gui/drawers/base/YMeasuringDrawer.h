// YMeasuringDrawer: the drawer a control measures with (caption sizes, text widths) outside its
// paint. While the control's window has a paint dispatcher, the dispatcher lends its look-up drawer
// for the control (and takes it back when the scope ends); otherwise a software drawer over an empty
// bitmap answers with the control's style, the control and its paint state. Either one draws
// nothing.
//
//   YMeasuringDrawer measuring(*this);
//   const YSize size = caption.GetSize(measuring.Get());
//
// A scope object on the GUI thread; the control outlives it.
#pragma once

#include "core/image/YBitmap.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"

class YControl;
class YOffsetDrawer;
class YPaintDispatcher;

class YMeasuringDrawer {
 public:
  explicit YMeasuringDrawer(YControl& control);
  ~YMeasuringDrawer();
  YMeasuringDrawer(const YMeasuringDrawer&) = delete;
  YMeasuringDrawer& operator=(const YMeasuringDrawer&) = delete;

  YDrawer& Get() noexcept;
  // True while the drawer is the dispatcher's.
  bool IsLent() const noexcept { return lent_ != nullptr; }

 private:
  YControl& control_;
  YPaintDispatcher* dispatcher_ = nullptr;
  YOffsetDrawer* lent_ = nullptr;
  YBitmap empty_;
  YDrawerToYBitmap own_{empty_};
};
