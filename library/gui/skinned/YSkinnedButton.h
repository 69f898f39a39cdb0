// YSkinnedButton: the push-button form of the skinned knob, drawn from the knob's image strip, that
// reports a click instead of being dragged. The base of the layout's preset box, which fills and
// paints the further images and texts; not created on its own.
//
//   class YPresetBox : public YSkinnedButton { ... };       // paints from the knob's strip and its own
//   box->ReadLook(element, &plugin.GetImageRegistry());     // frame height: "height", else half the strip
//   box->Clicked.AddCallback(&owner, &YOwner::OnPresetBox); // void (const YControlClickArgs&), queued
//
// A left release over the button posts one Clicked record (the button, the release point in its own
// coordinates) through the deferred-call queue: the callbacks run from the queue, never inside the
// mouse handling. The left press is taken and does nothing; every other event gets the standard
// control handling (the right button's help menu, the wheel passed on), never the drag control's.
// GUI thread only.
#pragma once

#include "core/image/YImageVariantList.h"
#include "core/threads/YEvent.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/skinned/YSkinnedKnob.h"

class YSkinnedButton : public YSkinnedKnob {
 public:
  YSkinnedButton(YControl* parent, const YString& name);

  // The knob's look; then, with images, the frame height is "height" when present, else half the
  // last variant's height, and it becomes the control's height.
  void ReadLook(const YXMLItem& element, YImageRegistry* registry) override;

  int32_t HandleEvent(YInputEvent& event) override;
  // Posts Clicked with this button and point (control coordinates).
  virtual void Click(YPoint point);

  YEvent<YControlClickArgs> Clicked;

 protected:
  // The subclass's own pictures and texts (the preset box's arrows and its two lines).
  YImageVariantList extraImages_[2];
  YString extraTexts_[2];
};
