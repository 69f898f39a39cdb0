/*
 * Keeps a framed control's caption strip in step with its style frame and window state.
 * AttachCaptionPanel finds or makes the record, whose Update then positions the strip, throws away
 * the old button row and builds a new one from the buttons allowed at that moment. Button clicks
 * and the strip's double click come back to the record as events, and it passes them on to the
 * framed control. The record, the strip and the title area all point at that control, and the
 * latter two also at the current frame record, which must stay valid while they use it.
 */
#include "gui/controls/YCaptionPanel.h"

#include <algorithm>
#include <memory>

#include "core/font/YFont.h"
#include "core/system/YPrompts.h"
#include "gui/controls/YCaptionRef.h"
#include "gui/layout/YLinearLayout.h"
#include "gui/style/YStyle.h"
#include "gui/style/YStyleFrame.h"

namespace {
constexpr uint8_t kButtonClose = 0x01;
constexpr uint8_t kButtonMaximize = 0x02;
constexpr uint8_t kButtonMinimize = 0x04;
constexpr uint8_t kButtonCollapse = 0x10;
// Style frame type of a caption button.
constexpr int32_t kCaptionButtonFrameType = 9;
// What the title area adds to the title's width.
constexpr int32_t kTitleSpacing = 8;

// No window of the open chain is embedded in a host, whose window the host minimizes.
bool MayMinimize(const YControl& window) {
  // Climbs from a window to its owner only while the window is flagged open; the first one that is
  // not open ends the walk after its own check.
  for (const YControl* c = &window; c != nullptr;
       c = c->HasFlag(YControlFlag::WindowOpen) ? c->GetOwnerWindow() : nullptr)
    if (c->HasFlag(YControlFlag::EmbeddedInHost)) return false;
  return true;
}

bool MayMaximize(const YControl& control) { return control.CanResize(YControl::YResizeAxes::Any); }

YString NameOf(const char* name) { return YString::FromUTF8(name); }
}  // namespace

YCaptionTitleArea::YCaptionTitleArea(YCaptionPanel* strip, YControl& framed, const YStyleFrame& frame)
    : YPanel(strip, YString("Dummy"), false), framed_(&framed), frame_(&frame) {}

void YCaptionTitleArea::GetContentSize(YSize& minimum, YSize& preferred) {
  int32_t width = 0;
  YStyle* style = framed_->GetStyle();
  YFont* font = style != nullptr ? style->GetFont(frame_->GetCaptionFont(), framed_, 0) : nullptr;
  // Without a drawer the title is measured with the style font the frame names.
  if (font != nullptr) {
    const YCaptionRef own = framed_->GetTitleCaption();
    width = font->MeasureText(own.GetText()).width;
  }
  // A title measuring 50 asks for 58; with no style or no font the width is just the 8.
  minimum = {width + kTitleSpacing, 0};
  preferred = minimum;
}

YCaptionPanel::YCaptionPanel(YControl& framed, const YStyleFrame& frame)
    : YPanel(&framed, YString("CaptionPanel"), false),
      framed_(&framed),
      frame_(&frame),
      titleArea_(new YCaptionTitleArea(this, framed, frame)) {}

// Strip and title area each keep their own pointer, so both change together; otherwise the title
// would still be measured with the old frame's font.
void YCaptionPanel::SetFrame(const YStyleFrame& frame) noexcept {
  frame_ = &frame;
  titleArea_->SetFrame(frame);
}

int32_t YCaptionPanel::HandleEvent(YInputEvent& event) {
  if (event.kind != YInputEvent::kLeftDoubleClick) return YPanel::HandleEvent(event);
  StripDoubleClicked.ExecuteImmediately({nullptr, this, 0});
  return 1;
}

YCaptionPanelRecord::YCaptionPanelRecord(YControl& framed, const YStyleFrame& frame)
    : framed_(&framed), panel_(new YCaptionPanel(framed, frame)) {
  // The strip is a child of the framed control and is not deleted by the record, whose destructor
  // only disconnects the callbacks.
  panel_->StripDoubleClicked.AddCallback(this, &YCaptionPanelRecord::OnCaptionDoubleClick);
}

// Works on the row that Update has just made, so the order of the calls is the order of the
// buttons in the row. A hidden button keeps its slot and is reused when it is shown again.
bool YCaptionPanelRecord::PlaceButton(Slot slot, bool show, const char* name, int32_t icon,
                                      void (YCaptionPanelRecord::*click)(const YControlArgs&)) {
  YButton*& button = buttons_[slot];
  if (!show) {
    if (button != nullptr) button->SetVisible(false);
    return false;
  }
  bool created = false;
  if (button != nullptr) {
    button->SetCaption(YCaptionRef::FromIcon(icon, 0));
    button->SetVisible(true);
  } else {
    button = new YButton(panel_, NameOf(name), YCaptionRef::FromIcon(icon, 0));
    button->SetStyleFrameType(kCaptionButtonFrameType);
    button->UpdateLayoutTree();
    // Connected only on creation; doing it on every update would make one click run the handler
    // several times.
    button->ButtonClicked.AddCallback(this, click);
    created = true;
  }
  // Needed for an existing button too, because its former row was deleted at the start of the
  // update.
  panel_->GetLayouts().back()->AddControl(*button);
  button->SetBackgroundColor(panel_->GetBackgroundColor());
  ++count_;
  return created;
}

bool YCaptionPanelRecord::Update(YStyle& style) {
  YControl& c = *framed_;
  // Frame kind 0 means no frame; like a style without a record for this type and kind, it hides
  // the strip and leaves the rest untouched.
  const YStyleFrame* frame = c.GetFrameKind() != 0 ? style.GetFrameRecord(c.GetStyleFrameType(), c.GetFrameKind()) : nullptr;
  if (frame == nullptr) return panel_->SetVisible(false);
  panel_->SetFrame(*frame);

  const YSize extent = c.GetEffectiveExtent();
  panel_->SetPosition({frame->captionLeft, frame->captionTop});
  // With an extent 400 wide, captionLeft 4 and captionRight 6, the strip is 390 wide. A control
  // only 8 wide would give -2, which is raised to 0.
  panel_->SetSize({std::max(0, extent.width - frame->captionLeft - frame->captionRight),
                   std::max(0, frame->captionHeight - frame->captionTop - frame->captionBottom)});
  panel_->SetBackgroundColor(c.GetBackgroundColor());

  // The layouts go but the buttons stay, since they are children of the panel and are held in
  // buttons_.
  panel_->DeleteLayouts();
  auto* row = new YLinearLayout(*panel_, YLinearLayout::YDirection::Horizontal);
  // Added first, so that the title's width is reserved ahead of the buttons.
  row->AddControlNoSpace(panel_->GetTitleArea());
  count_ = 0;

  const uint8_t bits = c.GetTitleButtons();
  const bool window = c.IsWindow();
  // Collapse is the one button that does not require the control to be a window, so a plain panel
  // can have it.
  PlaceButton(kCollapse, c.ShowsCollapseButton(), "Collapse", 31, &YCaptionPanelRecord::OnCollapse);
  PlaceButton(kMinimize, (bits & kButtonMinimize) != 0 && window && MayMinimize(c), "Minimize", 29,
              &YCaptionPanelRecord::OnMinimize);
  const bool maximize = window && (bits & kButtonMaximize) != 0 && MayMaximize(c);
  PlaceButton(kMaximize, maximize, "Maximize", 33, &YCaptionPanelRecord::OnMaximize);
  // The slot is filled here, because PlaceButton was just called with show true. Setting the state
  // on each update also picks up a window maximized by other means than this button.
  if (maximize) buttons_[kMaximize]->SetSwitched(c.IsWindowMaximized());
  PlaceButton(kClose, (bits & kButtonClose) != 0 && window, "Close", 26, &YCaptionPanelRecord::OnClose);
  return panel_->SetVisible(true);
}

// Collapsing takes precedence: a collapsable window is never maximized by a double click.
void YCaptionPanelRecord::OnCaptionDoubleClick(const YControlArgs&) {
  YControl& c = *framed_;
  if (c.HasFlag(YControlFlag::Collapsable)) {
    c.ToggleCollapsed();
    return;
  }
  if (!c.IsWindow()) return;
  if ((c.GetTitleButtons() & kButtonMaximize) != 0 && MayMaximize(c) && (c.GetKeyModifiers() & kKeyModifierControl) == 0) {
    if (c.IsWindowMaximized())
      c.RestoreWindow();
    else
      c.MaximizeWindow();
    return;
  }
  // Reached when the window may not be maximized or Ctrl is held: a maximized window is still
  // restored, any other is only laid out and painted again.
  if (c.IsWindowMaximized()) c.RestoreWindow();
  c.UpdateLayoutTree();
  c.Invalidate();
}

void YCaptionPanelRecord::OnCollapse(const YControlArgs&) { framed_->ToggleCollapsed(); }
void YCaptionPanelRecord::OnMinimize(const YControlArgs&) { framed_->MinimizeWindow(); }
void YCaptionPanelRecord::OnMaximize(const YControlArgs&) {
  if (framed_->IsWindowMaximized())
    framed_->RestoreWindow();
  else
    framed_->MaximizeWindow();
}
void YCaptionPanelRecord::OnClose(const YControlArgs&) { framed_->OnCloseButton(); }

YCaptionPanelRecord* AttachCaptionPanel(YStyle& style, YControl& control) {
  // Null when nothing is stored under the tag, which leads to the creation below.
  auto* record = dynamic_cast<YCaptionPanelRecord*>(control.GetTaggedValue(kCaptionPanelTag));
  const YStyleFrame* frame =
      control.GetFrameKind() != 0 ? style.GetFrameRecord(control.GetStyleFrameType(), control.GetFrameKind()) : nullptr;
  if (record == nullptr) {
    // Without a caption frame no record is made; a control that already has one goes on to Update,
    // which hides its strip.
    if (frame == nullptr) return nullptr;
    auto made = std::make_unique<YCaptionPanelRecord>(control, *frame);
    try {
      // The tagged values own the record once this returns. Until then made holds it, so release
      // comes only after success and a throw still frees the record.
      control.SetTaggedValue(kCaptionPanelTag, made.get(), YObjectKind::Owned);
    } catch (...) {
      delete &made->GetPanel();  // the strip leaves with the record that could not be stored
      throw;
    }
    record = made.release();
  }
  record->Update(style);
  return record;
}
