// YParameterControlBase: what a parameter needs of the editor control bound to it. The controls live in
// library/gui, above this layer, so the parameter sees them only through this interface; the GUI's
// value control base (YParameterControl) implements it.
//
//   parameter.SetControl(&knob);   // the editor binds the control
//   parameter.UpdateControl();     // pushes Enabled and Visible to it
//
// Threads: called on the editor thread only.
#pragma once

#include "core/text/YString.h"

class YParameterControlBase {
 public:
  virtual ~YParameterControlBase() = default;

  virtual void SetEnabled(bool enabled) = 0;
  // True when the visibility changed (the caller then lays the editor out again).
  virtual bool SetVisible(bool visible) = 0;
  virtual void SetChecked(bool checked) = 0;
  virtual void SetHelp(const YString& help) = 0;
};
