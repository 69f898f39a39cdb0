// YMeterView: what a meters panel needs of the controls that show it, without knowing the GUI. The
// editor implements it for the meters view, the time-graph view, the panel control that hosts both,
// the style control and a detached view; tests fake it.
//
// Threads: the GUI thread, like the panel operations that call it (Update, Reset, SetSampleRate).
#pragma once

#include <cstdint>

class YMeterView {
 public:
  YMeterView() = default;
  YMeterView(const YMeterView&) = delete;
  YMeterView& operator=(const YMeterView&) = delete;
  virtual ~YMeterView() = default;

  // Visible, and its size is not empty.
  [[nodiscard]] virtual bool IsShownWithArea() const = 0;
  // Asks the control to repaint itself.
  virtual void InvalidateSelf() = 0;
  // The style colour of index (0xAARRGGBB); only the style control is asked.
  [[nodiscard]] virtual uint32_t GetStyleColor(int32_t index) const {
    (void)index;
    return 0xFFFFFFFFu;
  }
};
