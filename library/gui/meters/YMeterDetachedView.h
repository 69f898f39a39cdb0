// YMeterDetachedView: a meters panel's control taken out of the editor into a window of its own,
// as the panel's detached view: while the panel holds it the panel counts as visible (its meters
// and curves keep being fed) even with the editor's own view hidden, and a repaint request reaches
// the detached window. Destroying the view docks the control back where it was.
//
//   YMeterDetachedView::Detach(panel, *metersPanel, editorWindow, YString("Meters"));
//   ...
//   panel.SetDetachedView(nullptr);    // docked back; the panel counts as hidden again
//
// The panel owns the view (SetDetachedView); the control, its former parent and the owner window
// must outlive it: the editor drops the detached view before it deletes its controls. GUI thread.
#pragma once

#include "core/text/YString.h"
#include "gui/controls/windows/YDetachedControl.h"
#include "gui/meters/YMeterControlView.h"

class YControl;
class YMeters;

class YMeterDetachedView : public YMeterControlView {
 public:
  // Moves control into a window owned by owner's window (see YDetachedControl::Detach).
  YMeterDetachedView(YControl& control, YControl* owner, const YString& title);
  // Docks the control back.
  ~YMeterDetachedView() override;

  // A new detached view of control handed to panel (which drops and docks a previous one first);
  // answers the view.
  static YMeterDetachedView& Detach(YMeters& panel, YControl& control, YControl* owner, const YString& title);

  [[nodiscard]] bool IsDetached() const noexcept { return record_.control != nullptr; }
  [[nodiscard]] const YDetachedControl& GetRecord() const noexcept { return record_; }

 private:
  YDetachedControl record_;
};
