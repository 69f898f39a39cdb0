/*
 * A button that shows a colour and, when clicked, lets the user edit it in a modal YColorEditor.
 * While that window is open, OnEditorChange copies each edit into the button and reports it, so
 * listeners can follow live. When it closes, Click either keeps the editor's colour or puts back
 * the one it remembered.
 */
#include "gui/editors/YColorSelectButton.h"

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/text/YShortString.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/editors/YColorEditor.h"
#include "gui/style/YStyle.h"
#include "gui/system/YWindowsModule.h"

namespace {

constexpr uint8_t kButtonCaptionAlignment = 24;
constexpr int32_t kEditorCaptionType = 2;

YHashedName ColorKey() { return YHashedName(YString("color")); }

}  // namespace

YColorSelectButton::YColorSelectButton(YControl* parent, const YString& name, const Link& link)
    : YButton(parent, name, YCaptionRef(YString(), kButtonCaptionAlignment)) {
  if (link.IsBound())
    colour_ = Link::Bind(*link.GetBinding());
  else
    colour_ = Link(link.IsSet() ? link.Get() : kNoColor);
}

// Marks the colour as changed even when it is equal; only the write and the repaint are skipped
// then. Reporting is left to the caller.
void YColorSelectButton::SetColor(YColor colour) {
  changed_ = true;
  if (colour_.Get() == colour) return;
  colour_.Set(colour);
  InvalidateSelf();
}

void YColorSelectButton::Click(YPoint point) {
  YButton::Click(point);
  if (!opensEditor_ || GetModule() == nullptr) return;
  // Must be read before the editor runs: live edits overwrite colour_, and this copy is what a
  // cancel restores.
  const YColor remembered = colour_.Get();
  YColorEditor editor(&GetModule()->GetRootControl(), YString("ColorEditor"));
  editor.AddOkCancelButtons(0, nullptr, YCaptionRef(), YCaptionRef());
  // The row's buttons measure themselves like the editor's own parts.
  for (YControl* child : editor.GetChildren()) {
    child->SizeFromContent();
  }
  editor.InitWindow(this, YString("Select a color"), true, {}, {}, false);
  editor.SetCaptionType(kEditorCaptionType);
  // The window takes the size its palette, picker and sliders need.
  editor.SetFlag(YControlFlag::AutoSize, true);
  editor.RecalculateWindowLayout();
  // Also fills the editor's previous box, so the user can return to the starting colour without
  // leaving the window.
  editor.SetColor(Link::Assign(remembered), true, true);
  editor.Changed.AddCallback(this, &YColorSelectButton::OnEditorChange);
  const int32_t result = editor.ShowModal();
  // Any result but kModalOk counts as a cancel. Starting from 0xFF000000, an edit to 0xFFFF0000
  // shows at once, and a cancel brings 0xFF000000 back.
  SetColor(result == kModalOk ? editor.GetChannelColor() : remembered);
  // Posted after a cancel too, as listeners that followed the live edits must learn of the
  // restored colour.
  PostControlChangeEvent(*this);
}

void YColorSelectButton::OnEditorChange(const YControlArgs& args) {
  const auto* editor = dynamic_cast<const YColorEditor*>(args.control);
  if (editor == nullptr) return;
  SetColor(editor->GetChannelColor());
  PostControlChangeEvent(*this);
}

void YColorSelectButton::ReadProperties(YXMLItem& element) {
  YButton::ReadProperties(element);
  if (const YXMLAttribute* colour = element.FindAttribute(ColorKey()))
    SetColor(ParseColorHex(colour->GetValue().ToString()));
}

void YColorSelectButton::GetMinimumContentSize(YSize& minimum, YSize& preferred) {
  const YStyle* style = GetStyle();
  minimum = style != nullptr ? YSize{style->ScaleX(kMinimumWidth), style->ScaleY(kMinimumHeight)}
                             : YSize{kMinimumWidth, kMinimumHeight};
  preferred = minimum;
}

void YColorSelectButton::PaintContent(YDrawer& drawer) {
  const YColor frame = GetStyleColor(1);
  const YRect& area = GetClientArea();
  drawer.Rectangle({area.left + kOutlineInset, area.top + kOutlineInset, area.right - kOutlineInset,
                    area.bottom - kOutlineInset},
                   frame, kDrawAlphaBlend);
  // Takes the colour's RGB but the frame's alpha, so a transparent colour stays visible:
  // 0x003080C0 with an opaque frame is painted as 0xFF3080C0.
  const YColor fill = (colour_.Get() & 0x00FFFFFFu) | (frame & 0xFF000000u);
  drawer.FillRectangle(
      {area.left + kFillInset, area.top + kFillInset, area.right - kFillInset, area.bottom - kFillInset}, fill,
      kDrawAlphaBlend);
}

bool YColorSelectButton::SaveState(YXMLItem& item) {
  YButton::SaveState(item);
  item.SetAttribute(ColorKey(), YVariant(FormatColorHex(colour_.Get())));
  return true;
}

// Without the attribute the button falls back to its current colour. No change event is posted
// here.
void YColorSelectButton::LoadState(YXMLItem& item) {
  YButton::LoadState(item);
  SetColor(ParseColorHex(item.GetAttributeText(ColorKey(), FormatColorHex(colour_.Get()))));
}
