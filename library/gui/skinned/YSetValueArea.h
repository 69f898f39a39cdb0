// YSetValueArea: an invisible rectangle of the product's layout that sets its parameter to a fixed
// value when clicked (a caption or a mark on a scale beside a knob). The value is a normalized
// position ("ratio", 0 to 1) or, without one, a text in the parameter's own notation ("value").
//
//   auto* mark = new YSetValueArea(window, YString("Gain0dB"), &multi.GetValueParameter());
//   mark->ReadLook(element);       // "value" "0 dB", "size" "30,12"
//
// A press sets the value, brings it into effect and notifies it as an edit does; a press at the
// value the parameter has already (within kSameValue) changes nothing. Shows the hand cursor, paints
// nothing. It is the layout's skinned ratio element (type "set"): beside the control base it owns
// only its value text. GUI thread only.
#pragma once

#include <cstdint>

#include "core/text/YString.h"
#include "gui/controls/base/YControl.h"

class YImageRegistry;
class YParameterInterface;
class YXMLItem;

class YSetValueArea : public YControl {
 public:
  static constexpr int32_t kHandCursor = 4;
  static constexpr double kSameValue = 1e-8;

  // parameter (not owned, may be null: the area does nothing) is the value it sets.
  YSetValueArea(YControl* parent, const YString& name, YParameterInterface* parameter);
  // Releases the value text, then the control base; reported to the teardown trace
  // (core/system/YTeardownTrace.h) as "YSetValueArea".
  ~YSetValueArea() override;

  // Reads the required "value" (as text), "ratio" (-1 when absent: the text is used) and the
  // required "size". Throws YException "Could not find required attribute (name)." for a missing one.
  virtual void ReadLook(const YXMLItem& element, YImageRegistry* registry = nullptr);

  // A left press sets the value (see the head of this file) and is consumed; every other event
  // gets the standard handling.
  int32_t HandleEvent(YInputEvent& event) override;
  int32_t GetCursorKind(YPoint point, YStyleCursor*& cursor) override;
  // Invisible: no frame, no content.
  bool PaintFrame(YDrawer& drawer) override;

  // The normalized position a press sets: the ratio, or for a negative one the parameter's reading
  // of the value text (0 without a parameter).
  double GetTarget() const;
  const YString& GetValueText() const noexcept { return valueText_; }
  double GetRatio() const noexcept { return ratio_; }

 private:
  YParameterInterface* parameter_;
  YString valueText_;
  double ratio_ = -1.0;
};
