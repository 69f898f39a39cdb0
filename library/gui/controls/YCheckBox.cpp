/*
 * Both ways of building the box end in the caption constructor: the titled one passes it an empty
 * caption and then swaps in a rich-text label. A click runs through SetChecked, which keeps value_
 * and the button's switched state in step.
 */
#include "gui/controls/YCheckBox.h"

#include <memory>

#include "core/text/YFormat.h"
#include "gui/text/YFormattedText.h"

namespace {
// Vertically centred, one line: the plain caption the labelled box starts from.
constexpr uint8_t kLabelledBoxAlignment = kTextAlignVCenter | kTextAlignSingleLine;
}  // namespace

YCheckBox::YCheckBox(YControl* parent, const YString& name, const YCaptionRef& caption, ChangeCallback callback)
    : YButton(parent, name, caption), callback_(std::move(callback)) {
  // The button part centred a copy of its own; the box shows the caption it was given.
  InstallCaption(caption);
  SetControlType(kControlType);
}

YCheckBox::YCheckBox(YControl* parent, const YString& name, const YString& title, const YString& description,
                     const ChangeCallback& callback)
    : YCheckBox(parent, name, YCaptionRef(YString(), kLabelledBoxAlignment), ChangeCallback(callback)) {
  YFormat label("<b>{0}</b><p>{1}");
  label.AddString(title).AddString(description);
  auto document = std::make_unique<YFormattedText>(false);
  document->SetMarkup(label.GetResult());
  {
    YCaptionRef caption;
    caption.Edit().SetRichText(std::move(document));
    SetCaption(caption);
  }
  // The multi-line bit goes on after SetCaption, on a caption held by this box alone, so no other
  // holder of the caption changes with it.
  YCaption& own = MakeCaptionPrivate();
  own.SetOptionBits(own.GetOptionBits() | kCaptionOptionMultiLine);
  SetFlag(YControlFlag::SingleLineCaption, false);
}

void YCheckBox::SetChecked(bool checked) {
  if (value_.Get() == checked) return;
  value_.Set(checked);
  SetSwitched(checked);
}

void YCheckBox::SetValue(const YBoolRef& value) {
  value_.Receive(value);
  // Read back from value_, not from the argument, because Receive may have bound, assigned or
  // unbound.
  SetSwitched(value_.Get());
  Invalidate();
}

void YCheckBox::Click(YPoint) {
  SetChecked(!IsChecked());
  // The boolean is already flipped here, so the callback and Changed see the new state; calling an
  // empty callback would throw.
  if (callback_) callback_(*this);
  Changed.ExecuteImmediately({nullptr, this, IsChecked() ? 1 : 0});
}
