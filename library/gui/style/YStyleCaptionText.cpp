// YStyle::PaintCaption: the title painted into a framed control's caption band, after the band.
#include <algorithm>
#include <cmath>

#include "core/font/YFont.h"
#include "core/system/YException.h"
#include "core/text/YString.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/captions/YCaption.h"
#include "gui/controls/captions/YCaptionPanel.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/drawers/base/YDrawerClipGuard.h"
#include "gui/style/YStyle.h"
#include "gui/style/YStyleFrame.h"
#include "gui/style/YStyleState.h"
#include "gui/style/YTexturedStyle.h"

namespace {

constexpr uint8_t kCaptionTextAlignment = 24;
// Both colours leave the top byte zero, because the paint later puts the computed opacity there
// with an OR.
constexpr YColor kCaptionTextBlack = 0x000000u;
constexpr YColor kCaptionTextWhite = 0xFFFFFFu;

// The flags a paint changes for its length, given back however it ends.
class YCaptionPaintRestore {
 public:
  // The font and the flag are noted here, so the object has to be created before the paint changes
  // either.
  explicit YCaptionPaintRestore(YControl& control) noexcept
      : control_(control),
        fontNumber_(control.GetFontNumber()),
        upperCase_(control.HasFlag(YControlFlag::UpperCaseText)) {}
  ~YCaptionPaintRestore() {
    control_.SetFont(fontNumber_);
    control_.SetFlag(YControlFlag::UpperCaseText, upperCase_);
  }
  // A second copy would put the old values back twice, at a moment of its own.
  YCaptionPaintRestore(const YCaptionPaintRestore&) = delete;
  YCaptionPaintRestore& operator=(const YCaptionPaintRestore&) = delete;

 private:
  YControl& control_;
  int32_t fontNumber_;
  bool upperCase_;
};

// A text narrower than the area sits in its middle; a wider one keeps the whole area.
void CentreCaptionText(YRect& area, int32_t width) {
  // The right edge belongs to the area, hence the + 1, and the sum is made in 64 bits so that it
  // cannot overflow. For 10 to 109 and a width of 40 the spare is 60, which leaves 40 to 79. An
  // odd spare leaves one extra pixel: a width of 41 gives 39 to 80.
  const int64_t spare = (int64_t{area.right} - area.left + 1) - width;
  if (spare <= 0) return;
  area.left += static_cast<int32_t>(spare / 2);
  area.right -= static_cast<int32_t>(spare / 2);
}

}  // namespace

// Paints only when the style has a caption record for this control's type and the control carries
// a caption panel; otherwise it returns before changing anything.
void YStyle::PaintCaption(YControl& control, YDrawer& drawer) {
  const YStyleCaption* cap = GetCaptionRecord(control.GetControlType(), control.GetCaptionType());
  // The cast gives null both for a missing tagged value and for one of another type.
  auto* record = dynamic_cast<YCaptionPanelRecord*>(control.GetTaggedValue(kCaptionPanelTag));
  if (cap == nullptr || record == nullptr) return;
  YCaptionPanel& panel = record->GetPanel();

  const YControl& title = panel.GetTitleArea();
  const YPoint at{panel.GetPosition().x + title.GetPosition().x,
                  panel.GetPosition().y + title.GetPosition().y + cap->captionTextOffset};
  // The edges are inclusive, so a title area without width or height ends before it starts. The
  // text offset moves the area down without changing its height.
  YRect area{at.x, at.y, at.x + title.GetSize().width - 1, at.y + title.GetSize().height - 1};
  if (area.IsEmpty()) return;
  YDrawerClipGuard clip(drawer, area);
  if (clip.IsEmpty()) return;

  // Created outside the try block, so the font and flag are put back after a handler has run as
  // well.
  YCaptionPaintRestore restore(control);
  try {
    // While painting, the text flag carries the caption's own upper-case setting.
    control.SetFlag(YControlFlag::UpperCaseText, control.HasFlag(YControlFlag::UpperCaseCaption));

    const uint8_t state = control.GetPaintState();
    const YStyleStateChoice chosen = cap->band.Select(state);
    (void)UpdateBrightBackgroundFlag(cap->band.states[chosen.state], panel);

    YColor rgb = 0;
    float a = 255.0f;
    // The black or white choice starts from full opacity, while the panel's own colour brings its
    // alpha along.
    if (cap->captionTextColorBw != 0) {
      rgb = IsInverted(panel, state) ? kCaptionTextBlack : kCaptionTextWhite;
    } else {
      const YColor colour = panel.GetStyleColor(0);
      rgb = colour & 0xFFFFFFu;
      a = static_cast<float>(colour >> 24);
    }
    // The enabled factor works the other way round from the rest: it applies when its bit is
    // missing. The factors multiply, so a colour alpha of 200 on a disabled, highlighted control
    // with both factors at 0.5 ends at 50.
    const float fd = (state & YStyleStateSet::kPaintEnabled) != 0 ? 1.0f : GetStateAlpha(0);
    const float ff = (state & YStyleStateSet::kPaintFocused) != 0 ? GetStateAlpha(1) : 1.0f;
    const float fh = (state & YStyleStateSet::kPaintHighlighted) != 0 ? GetStateAlpha(2) : 1.0f;
    const float fc = (state & YStyleStateSet::kPaintClicked) != 0 ? GetStateAlpha(3) : 1.0f;
    // The clamp keeps the value within one byte before the shift, even when a state factor is
    // above 1; the fraction is dropped.
    const float alpha = std::clamp(fd * ff * fh * (a * fc), 0.0f, 255.0f);
    const YColor colour = rgb | (static_cast<YColor>(static_cast<uint32_t>(alpha)) << 24);

    control.SetFont(cap->captionFont);
    if (control.HasTitleCaption()) {
      YCaptionRef copy = control.GetTitleCaption();
      YCaption& own = copy.Edit();
      own.SetFontNumber(cap->captionFont);
      own.SetColorIndex(kCaptionColorExplicit);
      own.SetTextColor(colour);
      int32_t w = 0;
      int32_t h = 0;
      // Measured only after the caption's font is set, since this size decides both the growth and
      // the centring below.
      own.GetSize(copy, drawer, w, h);
      // A caption taller than the area grows it evenly both ways: 10 to 19 with a height of 16
      // becomes 7 to 22. The clip was taken from the area before this, so the drawing still stays
      // inside the title.
      if (h > area.bottom - area.top + 1) {
        area.top -= (h + area.top - area.bottom - 1) / 2;
        area.bottom = area.top + h - 1;
      }
      if (cap->centerText != 0) CentreCaptionText(area, w);
      own.Paint(copy, drawer, area, nullptr, 255);
    } else {
      const YString text = control.GetWindowTitle();
      YFont* font = GetFont(cap->captionFont, nullptr);
      // Without a font there is nothing to measure with, so the area stays whole.
      if (cap->centerText != 0 && font != nullptr) CentreCaptionText(area, font->GetTextWidth(text));
      YDrawer::AlignedTextOut(drawer, font, area, text, kCaptionTextAlignment, colour, kDrawAlphaBlend);
    }
  } catch (const YException&) {
    // A caption that cannot be painted leaves the band without its title.
  } catch (...) {
    // Exceptions of other types are reported, then end here too, so none leaves the paint.
    ReportForeignException("PaintCaption");
  }
}

namespace {

// The framed style kinds in the order of the textured style's frame table.
constexpr int32_t kFramedKinds[YTexturedStyle::kFramedKindCount] = {2, 3, 4, 5, 6, 17, 23};

// The position found is also the index into frames_, so the two must keep the same order: kind 17
// gives 5, kind 7 gives -1.
int32_t FramedKindIndex(int32_t kind) noexcept {
  for (int32_t i = 0; i < YTexturedStyle::kFramedKindCount; ++i)
    if (kFramedKinds[i] == kind) return i;
  return -1;
}

}  // namespace

YStyleFrame* YTexturedStyle::GetStyleFrame(int32_t kind) noexcept {
  // Lends the const lookup to callers that may change the frame; the cast only takes off the const
  // added for the call.
  return const_cast<YStyleFrame*>(static_cast<const YTexturedStyle*>(this)->GetStyleFrame(kind));
}

// A definition without "display" or "editor" frames those kinds as controls.
const YStyleFrame* YTexturedStyle::GetStyleFrame(int32_t kind) const noexcept {
  // The kind is replaced before the search, so both kinds share the control's frame and its
  // captions.
  if ((kind == kStyleKindDisplay && !hasDisplay_) || (kind == kStyleKindEditor && !hasEditor_))
    kind = kStyleKindControl;
  const int32_t index = FramedKindIndex(kind);
  return index >= 0 ? &frames_[index] : nullptr;
}

const YStyleCaption* YTexturedStyle::GetCaptionRecord(int32_t kind, int32_t captionType) const {
  const YStyleFrame* frame = GetStyleFrame(kind);
  return frame != nullptr ? frame->GetCaption(captionType) : nullptr;
}

// An unframed kind or a missing caption takes no height. A caption of 20 with a top border of 3
// gives 23, or 20 without the border.
int32_t YTexturedStyle::GetCaptionHeight(int32_t kind, int32_t captionType, bool withoutTopBorder) const {
  const YStyleCaption* caption = GetCaptionRecord(kind, captionType);
  if (caption == nullptr) return 0;
  return withoutTopBorder ? caption->captionHeight : caption->captionHeight + caption->topBorder;
}
