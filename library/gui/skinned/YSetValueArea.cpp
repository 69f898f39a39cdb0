/*
 * Turns a left press on a rectangle into one fixed value for a parameter. ReadLook stores a text
 * and perhaps a ratio; GetTarget turns them into a normalized position when the press arrives, and
 * HandleEvent compares that with the parameter's present value before writing it. Nothing is
 * painted, so the size from the layout is needed just to give the area its extent.
 */
#include "gui/skinned/YSetValueArea.h"

#include <cmath>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YInputEvent.h"
#include "core/system/YTeardownTrace.h"
#include "gui/skinned/YSkinnedAttributes.h"
#include "model/parameters/YParameter.h"

YSetValueArea::YSetValueArea(YControl* parent, const YString& name, YParameterInterface* parameter)
    : YControl(parent, name), parameter_(parameter) {}

YSetValueArea::~YSetValueArea() { TraceTeardown("YSetValueArea"); }

void YSetValueArea::ReadLook(const YXMLItem& element, YImageRegistry*) {
  static const YHashedName kValueKey(YString::FromStaticText("value"));
  static const YHashedName kRatioKey(YString::FromStaticText("ratio"));
  static const YHashedName kSizeKey(YString::FromStaticText("size"));
  YString text;
  text.AssignVariantText(RequireSkinAttribute(element, kValueKey));
  const YXMLAttribute* ratio = element.FindAttribute(kRatioKey);
  const double r = ratio != nullptr ? ratio->GetValue().ToDouble() : ratio_;
  const YPoint size = ReadRequiredPoint(element, kSizeKey);
  // Assigned only once both required attributes were found, so a missing one throws and leaves the
  // former text, ratio and size in place.
  valueText_ = text;
  ratio_ = r;
  SetSize({size.x, size.y});
}

double YSetValueArea::GetTarget() const {
  // A ratio of 0 counts as given; a negative one, such as the initial -1, sends the text to the
  // parameter.
  if (ratio_ >= 0.0 || parameter_ == nullptr) return ratio_ >= 0.0 ? ratio_ : 0.0;
  return parameter_->TextToValue(valueText_);
}

int32_t YSetValueArea::HandleEvent(YInputEvent& event) {
  if (event.kind != YInputEvent::kLeftPress) return YControl::HandleEvent(event);
  if (parameter_ == nullptr) return 1;
  const double x = GetTarget();
  // A click on the value it has already would only post notices that nothing changed.
  if (std::fabs(x - parameter_->GetNormalized()) < kSameValue) return 1;
  parameter_->SetNormalized(x);
  parameter_->CommitValue();
  parameter_->NotifyValueChanged(YValueNotice::ChangeEvent | YValueNotice::PostEdited);
  return 1;
}

int32_t YSetValueArea::GetCursorKind(YPoint, YStyleCursor*&) { return kHandCursor; }

bool YSetValueArea::PaintFrame(YDrawer&) { return false; }
