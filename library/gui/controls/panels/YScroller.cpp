#include "gui/controls/panels/YScroller.h"

#include <algorithm>
#include <cmath>

#include "core/settings/YXMLItem.h"
#include "core/system/YClamp32.h"
#include "core/system/YPrompts.h"
#include "gui/controls/captions/YCaptionControl.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/captions/YStatic.h"
#include "gui/controls/lists/YScrollBar.h"
#include "gui/controls/panels/YPanel.h"
#include "gui/layout/YCornerLayout.h"
#include "gui/style/YStyle.h"
#include "gui/system/YWindowSystem.h"

namespace {

constexpr int32_t kScrollerBarMinimum = 0;
constexpr int32_t kScrollerBarMaximum = 100;
constexpr int32_t kScrollerBarPage = 10;
constexpr int32_t kScrollerVerticalBar = 2;
// The bars' thickness (style units) where the style's frame asks for none larger.
constexpr int32_t kScrollerBarThickness = 16;
constexpr int32_t kTextViewerMarginSize = 10;
constexpr uint8_t kScrollerWheelModifiers = kKeyModifierControl | kKeyModifierAlt | kKeyModifierShift;

// Clears a window's WindowShown flag for a scope and restores what it was.
class YScrollerRepaintsHeld {
 public:
  explicit YScrollerRepaintsHeld(YControl& window) noexcept
      : window_(window), shown_(window.HasFlag(YControlFlag::WindowShown)) {
    window_.SetFlag(YControlFlag::WindowShown, false);
  }
  ~YScrollerRepaintsHeld() { window_.SetFlag(YControlFlag::WindowShown, shown_); }
  YScrollerRepaintsHeld(const YScrollerRepaintsHeld&) = delete;
  YScrollerRepaintsHeld& operator=(const YScrollerRepaintsHeld&) = delete;

 private:
  YControl& window_;
  bool shown_;
};

}  // namespace

YScroller::YScroller(YControl* parent, const YString& name, uint8_t axes, int32_t controlType)
    : YControl(parent, name), axes_(axes) {
  SetControlType(controlType);
  // The scroller and its parts size themselves from what they hold and fill the room given them.
  SizeFromContent(YContentFit::FillPlace);
  // The content panel lies outside the layouts while scrolling: its size is what the scroller
  // shows of it, not what the scroller needs.
  SetFlag(YControlFlag::SizeToChildren, false);
  auto* corner = new YCornerLayout(*this);
  corner->SetSpace(GetLayoutStyle().GetMetric(kMetricScrollerLayoutSpace));
  horizontal_ = new YScrollBar(this, YString("hscrollbar"), YScrollBar::kHorizontal, kScrollerBarMinimum,
                               kScrollerBarMaximum, kScrollerBarMinimum, kScrollerBarPage);
  vertical_ = new YScrollBar(this, YString("vscrollbar"), kScrollerVerticalBar, kScrollerBarMinimum,
                             kScrollerBarMaximum, kScrollerBarMinimum, kScrollerBarPage);
  for (YScrollBar* bar : {horizontal_, vertical_}) {
    bar->SizeFromContent(YControl::YContentFit::FillPlace);
    bar->SetMinimumClientSize(bar == horizontal_ ? YSize{0, kScrollerBarThickness} : YSize{kScrollerBarThickness, 0});
  }
  corner->PlaceControl(*horizontal_, YCornerLayout::kBottom);
  corner->PlaceControl(*vertical_, YCornerLayout::kRight);
  horizontal_->Changed.AddCallback(this, &YScroller::OnScrollBarChanged);
  vertical_->Changed.AddCallback(this, &YScroller::OnScrollBarChanged);
  content_ = new YPanel(this, YString("ScrollerContainer"), false);
  content_->SizeFromContent(YControl::YContentFit::FillPlace);
  // Its size is the scroller's to give: the viewport's, or the content's along a scrolling axis.
  content_->SetFlag(YControlFlag::AutoSize, false);
}

YScroller::YScroller(YControl* parent, const YString& name, const YCaptionRef& caption, bool fitSize)
    : YScroller(parent, name, kScrollVertical, kTextViewerControlType) {
  AddPlacementLayout(*this, kTextViewerMarginSize, kTextViewerMarginSize, kTextViewerMarginSize, kTextViewerMarginSize);
  YCaptionRef wrapped = caption;
  if (!wrapped.IsNull()) {
    YCaption& edited = wrapped.Edit();
    edited.SetAlignment(static_cast<uint8_t>(edited.GetAlignment() & ~kTextAlignSingleLine));
  }
  text_ = CreateMultiLineStatic(content_, YString("static"), wrapped);
  text_->SizeFromContent(YControl::YContentFit::FillPlace);
  // Wrapped text is measured as a plastic control: its height follows the width it is given.
  text_->SetFlag(YControlFlag::Plastic, true);
  text_->SetMinimumClientSize({kTextViewerMinimumWidth, 0});
  content_->SetClientControl(text_);
  flags_ = static_cast<uint8_t>(flags_ | kWheelAlways);
  if (!fitSize) return;
  YSize workArea;
  if (YWindowSystem* system = GetWindowSystem()) {
    YControl& window = *GetWindow();
    const YRect area =
        window.HasFlag(YControlFlag::NativeWindow) ? system->GetMonitorRect(window) : system->GetWorkArea(nullptr);
    workArea = {Clamp32(area.Width()), Clamp32(area.Height())};
  }
  YSize size;
  if (!ComputeFitSize(workArea, size)) return;
  text_->SetMinimumClientSize(size);
  // A minimum client size counts what the layouts take (the margins, the bar): the viewer asks for
  // that much more, so that its text gets the whole fit size without scrolling.
  SetMinimumClientSize({Clamp32(int64_t{size.width} + 2 * kTextViewerMarginSize + kScrollerBarThickness),
                        Clamp32(int64_t{size.height} + 2 * kTextViewerMarginSize)});
}

bool YScroller::ComputeFitSize(YSize workArea, YSize& size) {
  if (text_ == nullptr) return false;
  const int64_t g = (int64_t{workArea.width} + 1) / 2;
  const int64_t h = (int64_t{workArea.height} + 1) / 2;
  if (g < 1 || h < 1) return false;
  // The unwrapped size: measured as a plain caption, not as the plastic control it is.
  YSize natural, preferred;
  const bool plastic = text_->HasFlag(YControlFlag::Plastic);
  text_->SetFlag(YControlFlag::Plastic, false);
  text_->GetMinimumContentSize(natural, preferred);
  text_->SetFlag(YControlFlag::Plastic, plastic);
  int64_t f = natural.width;
  int64_t i = natural.height;
  if (f < 1 || i < 1) return false;
  const auto heightAt = [this](int64_t width) {
    return int64_t{text_->ComputePlasticSize(Clamp32(width), YPlasticAxis::X)};
  };
  int64_t width = 0;
  int64_t height = 0;
  bool halfArea = false;
  if (f > g) {
    const int64_t l = heightAt(g);
    if (l > h) {
      width = g;
      height = h;
      halfArea = true;
    } else {
      f = g;
      i = l;
    }
  }
  if (!halfArea) {
    // The block of the unwrapped text's area in the work area's proportions.
    const double b = std::trunc(std::sqrt(static_cast<double>(g) * static_cast<double>(i) * static_cast<double>(f) /
                                          static_cast<double>(h)));
    width = std::min<int64_t>(g, static_cast<int64_t>(b));
    height = heightAt(width);
  }
  double scale = GetLayoutStyle().GetScale();
  if (!(scale > 0.0) || !std::isfinite(scale)) scale = 1.0;
  const YSize fitted{Clamp32(std::round(static_cast<double>(width) / scale)),
                     Clamp32(std::round(static_cast<double>(height) / scale))};
  // A work area too small for a line of the text leaves no size to ask for.
  if (fitted.width < 1 || fitted.height < 1) return false;
  size = fitted;
  return true;
}

void YScroller::OnScrollBarChanged(const YControlArgs& args) {
  (void)args;
  Invalidate();
  RepaintNow();
}

void YScroller::ReadProperties(YXMLItem& element) {
  YControl::ReadProperties(element);
  static const YHashedName kHorizontalBar(YString("hscrollbar"));
  static const YHashedName kVerticalBar(YString("vscrollbar"));
  if (const YXMLAttribute* shown = element.FindAttribute(kHorizontalBar))
    horizontal_->SetVisible(shown->GetValue().ToInt32() != 0);
  if (const YXMLAttribute* shown = element.FindAttribute(kVerticalBar))
    vertical_->SetVisible(shown->GetValue().ToInt32() != 0);
}

void YScroller::GetMinimumContentSize(YSize& minimum, YSize& preferred) {
  const YSize content = content_->GetMinimumSize();
  if (!IsScrolling() || (axes_ & kScrollHorizontal) == 0) {
    minimum.width = content.width;
    preferred.width = content.width;
  }
  if (!IsScrolling() || (axes_ & kScrollVertical) == 0) {
    minimum.height = content.height;
    preferred.height = content.height;
  }
}

void YScroller::LayOutContent() {
  const YScrollerRepaintsHeld held(*GetWindow());
  content_->UpdateLayoutTree();
}

int32_t YScroller::PlaceAxis(YScrollBar& bar, int32_t viewport, int32_t need, int32_t& offset) {
  if (!bar.IsVisible()) {
    offset = 0;
    return viewport;
  }
  const int32_t length = std::max(viewport, need);
  if (viewport < need)
    bar.SetRange(0, length, bar.GetScrollPosition(), viewport, false);
  else
    bar.ResetAndDisable(false);
  offset = Clamp32(-int64_t{bar.GetScrollPosition()});
  return length;
}

void YScroller::UpdateAppearance() {
  const bool on = IsScrolling();
  horizontal_->SetFlag(YControlFlag::Visible, on && (axes_ & kScrollHorizontal) != 0);
  vertical_->SetFlag(YControlFlag::Visible, on && (axes_ & kScrollVertical) != 0);
  SetClientControl(on ? nullptr : content_);
  LayOutContent();
  YControl::UpdateAppearance();
  if (!on) {
    content_->SetDisplacement({0, 0});
    return;
  }
  const YRect& viewport = GetChildArea();
  const int32_t viewportWidth = Clamp32(viewport.Width());
  const int32_t viewportHeight = Clamp32(viewport.Height());
  YPoint offset;
  const int32_t width = PlaceAxis(*horizontal_, viewportWidth, content_->GetMinimumSize().width, offset.x);
  content_->SetPosition({0, 0});
  content_->SetSize({width, content_->GetSize().height});
  if ((flags_ & kRelayoutAfterWidth) != 0) {
    content_->UpdateAppearance();
    LayOutContent();
  }
  const int32_t height = PlaceAxis(*vertical_, viewportHeight, content_->GetMinimumSize().height, offset.y);
  content_->SetDisplacement(offset);
  content_->SetSize({width, height});
}

void YScroller::Actualise() {
  content_->UpdateLayoutTree();
  Invalidate();
}

int32_t YScroller::HandleEvent(YInputEvent& event) {
  if (event.kind == YInputEvent::kWheel && IsScrolling() &&
      ((flags_ & kWheelAlways) != 0 || (event.modifiers & kScrollerWheelModifiers) != 0)) {
    if ((axes_ & kScrollVertical) != 0 && vertical_->HandleEvent(event) != 0) return 1;
    if ((axes_ & kScrollHorizontal) != 0 && horizontal_->HandleEvent(event) != 0) return 1;
  }
  return YControl::HandleEvent(event);
}
