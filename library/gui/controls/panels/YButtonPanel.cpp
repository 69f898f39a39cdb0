#include "gui/controls/panels/YButtonPanel.h"

#include <cmath>

#include "core/system/YException.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/graph/YValueRangeBar.h"
#include "gui/layout/YSideLayout.h"
#include "gui/style/YStyle.h"
#include "model/graph/YMeterGraph.h"
#include "model/graph/YRangeBarItem.h"

namespace {

constexpr uint8_t kButtonTextAlignment = 24;

}  // namespace

YButtonPanel::YButtonPanel(YControl* parent, const YString& name, bool withButton, bool horizontal, int32_t buttonType,
                           int32_t minimumWidth, int32_t minimumHeight)
    : YControl(parent, name) {
  SetFlag(YControlFlag::TabStop, false);
  SetControlType(kControlType);
  if (!withButton) return;
  // The button and its layout belong to the control part from here on: a throw leaves them to it.
  textButton_ = new YButton(this, YString("text"), YCaptionRef(YString(" "), kButtonTextAlignment));
  textButton_->SetFrameKind(0);
  textButton_->SetControlType(buttonType);
  textButton_->SetLayoutRatio({0, 0});
  if (horizontal) {
    textButton_->SetMinimumClientSize({minimumWidth, textButton_->GetMinimumClientSize().height});
    (new YSideLayout(*this, YSideLayout::kRight))->AddControlNoSpace(*textButton_);
  } else {
    textButton_->SetMinimumClientSize({textButton_->GetMinimumClientSize().width, minimumHeight});
    (new YSideLayout(*this, YSideLayout::kBottom))->AddControlNoSpace(*textButton_);
  }
  textButton_->ButtonClicked.ForwardTo(PanelClicked);
}

// The panel event leaves its sources (the button's click) as it goes, before the button does.
YButtonPanel::~YButtonPanel() = default;

void YButtonPanel::AddItem(YRangeBarItem* item) {
  if (item == nullptr) throw YException(YString("Invalid range bar item."), kErrorInvalidArgument);
  items_.push_back({item, item, nullptr});
}

void YButtonPanel::AddItem(YRangeBarItem3* item) {
  if (item == nullptr) throw YException(YString("Invalid range bar item."), kErrorInvalidArgument);
  items_.push_back({item, nullptr, item});
}

void YButtonPanel::AddGraphObject(YGraphObject* object) {
  if (object == nullptr) throw YException(YString("Invalid graph object."), kErrorInvalidArgument);
  graphObjects_.push_back(object);
}

void YButtonPanel::SetRange(double minimum, double maximum) {
  if (!std::isfinite(minimum) || !std::isfinite(maximum)) throw YException(YString("Invalid value range."), kErrorInvalidArgument);
  minimum_ = minimum;
  maximum_ = maximum;
}

void YButtonPanel::GetMinimumContentSize(YSize& minimum, YSize& preferred) {
  minimum = {10, 10};
  preferred = minimum;
}

void YButtonPanel::PaintContent(YDrawer& drawer) {
  YColor styleColour = 0;
  drawer.GetColor(styleColour, 1);
  int32_t k = 0;
  if (YStyle* style = GetStyle()) {
    YStyle* own = style->GetStyleForWindow(*this);
    k = (own != nullptr ? own : style)->GetMetric(kMetricBackgroundAlpha);
  }
  const uint32_t a = styleColour >> 24;
  const uint32_t alpha = k > 0 ? ((a + 1) * (static_cast<uint32_t>(k) & 0xFFu)) >> 8 : (a + 1) >> 3;
  YColor background = (styleColour & 0x00FFFFFFu) | (alpha & 0xFFu) << 24;
  const YValueRangeBarControl bar = ValueRangeBarOf(*this, minimum_, maximum_, pitch_, orientation_);
  PaintValueRangeBar(bar, drawer, minimum_, maximum_, background);
  // Every item reads its sources before any is drawn: items sharing a source show one moment.
  for (const Item& item : items_)
    if (item.source->enabled != 0) item.source->Update();
  for (const Item& item : items_) {
    if (item.source->enabled == 0) continue;
    if (item.two != nullptr)
      PaintRangeBarItem(*item.two, bar, drawer, styleColour);
    else
      PaintRangeBarItem(*item.three, bar, drawer, styleColour);
  }
  PaintGraphObjects(drawer);
}

// A meter graph is the only kind the panel draws itself; its preparation is reading its value.
void YButtonPanel::PaintGraphObjects(YDrawer& drawer) {
  const YRect area = GetChildArea();
  for (YGraphObject* object : graphObjects_) {
    const auto* meter = dynamic_cast<const YMeterGraph*>(object);
    if (meter == nullptr || !object->IsVisible()) continue;
    const YRect bar = meter->GetBarRect(area, lineSize_);
    const YRect line = meter->GetLineRect(area, lineSize_);
    if (!bar.IsEmpty()) drawer.FillRectangle(bar, meter->GetColor1(), kDrawAlphaBlend);
    if (!line.IsEmpty()) drawer.FillRectangle(line, meter->GetColor2(), kDrawAlphaBlend);
  }
}
