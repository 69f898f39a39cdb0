// YEventControl: a control with the two notifications its owners hook into without deriving: the
// reset event, fired by ResetState after the base reset, and the manual-export event, fired by
// ExportSubWindows with the manual writer, so an owner can document windows of its own there.
//
//   editor->ResetEvent.AddCallback(this, &YEnvelopeWindow::OnEditorReset);
//   editor->ManualExportEvent.AddCallback(this, &YEnvelopeWindow::OnManualExport);
//
// GUI thread only.
#pragma once

#include "core/threads/YEvent.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/base/YControlEvents.h"

class YEventControl : public YControl {
 public:
  YEventControl(YControl* parent, const YString& name);
  ~YEventControl() override;

  // The base's reset, then the reset event ({null, this, 0}).
  void ResetState() override;
  // The manual-export event ({null, this, writer}).
  void ExportSubWindows(YManualWriter* writer) override;

  YEvent<YControlArgs> ResetEvent;
  YEvent<YManualExportArgs> ManualExportEvent;
};
