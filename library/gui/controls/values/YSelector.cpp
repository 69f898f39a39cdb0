/*
 * Shows a row or grid of captioned cells and keeps one index, selected_, in step with the discrete
 * steps of an optional value object. Items and groups are only stored when added; UpdateAppearance
 * later gives them rectangles through LayoutItems, and painting and hit testing read those same
 * rectangles. Input goes through HandleEvent to SetSelected, which clamps, writes the step to the
 * value object and posts the change, while Actualise carries changes the other way without
 * posting. The open group is remembered apart from the selection, so a header can be opened
 * without picking a cell. Coordinates are inclusive at both ends, and sums are formed in 64 bits
 * and then clamped.
 */
#include "gui/controls/values/YSelector.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/settings/YXMLItem.h"
#include "core/system/YClamp32.h"
#include "core/system/YException.h"
#include "core/system/YInputEvent.h"
#include "core/system/YTeardownTrace.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/drawers/base/YMeasuringDrawer.h"
#include "gui/drawers/base/YStyleShape.h"
#include "gui/style/YStyle.h"
#include "model/parameters/YCaptionListSetting.h"
#include "model/parameters/YSetting.h"

namespace {

constexpr int32_t kSelectorKeyLeft = 37;
constexpr int32_t kSelectorKeyRight = 39;
// The size of a selector without items, before the style's scaling.
constexpr int32_t kEmptySelectorSize = 16;

uint32_t Channel(YColor colour, int32_t shift) noexcept { return (colour >> shift) & 0xFF; }

// The largest of the three channels serves as the brightness measure for the colour helpers below;
// 128 is the border between dark and light. Alpha plays no part.
uint32_t LargestChannel(YColor colour) noexcept {
  return std::max({Channel(colour, 16), Channel(colour, 8), Channel(colour, 0)});
}

// Each colour channel through f, the alpha kept.
template <typename F>
YColor MapChannels(YColor colour, F f) noexcept {
  // Alpha is carried over untouched and the loop visits shifts 0, 8 and 16 only. Results of f are
  // limited to 0 ... 255, so a callback may overshoot without spilling into the neighbouring
  // channel.
  YColor mapped = colour & 0xFF000000u;
  for (int32_t shift = 0; shift <= 16; shift += 8)
    mapped |= static_cast<uint32_t>(std::clamp<int64_t>(f(Channel(colour, shift)), 0, 255)) << shift;
  return mapped;
}

// The headers' colour: C brought to full brightness when it is dark (white for black), black when it
// is light, so that a header stands out from the text whatever the style's colours.
YColor ContrastOf(YColor colour) noexcept {
  const uint32_t top = LargestChannel(colour);
  if (top >= 128) return colour & 0xFF000000u;
  // Black has no channel to scale and would divide by zero below, so it becomes white directly.
  // Other dark colours keep their hue: 0x402010 has top 64 and becomes 0xFF7F3F.
  if (top == 0) return colour | 0x00FFFFFFu;
  return MapChannels(colour, [top](uint32_t c) { return int64_t{c} * 255 / top; });
}

// The middle of the selected cell's gradient: the selector colour g darker when it is light, g
// brighter when it is dark, so the cell reads as raised in either kind of style.
YColor GradientMiddleOf(YColor colour, int32_t g) noexcept {
  // The channels are scaled in proportion, not shifted by g, so the hue stays. With g = 40, the
  // light 0xC86432 (top 200) is scaled by 160/200 to 0xA05028; the dark 0x643200 (top 100) by
  // 140/100 to 0x8C4600.
  const int64_t top = LargestChannel(colour);
  if (top >= 128) {
    if (g >= top) return colour & 0xFF000000u;
    return MapChannels(colour, [top, g](uint32_t c) { return int64_t{c} * (top - g) / top; });
  }
  const int64_t raised = std::min<int64_t>(top + g, 255);
  // Black cannot be scaled up, so it turns into a grey of level g. This test must come before the
  // division by top.
  if (top == 0) return MapChannels(colour, [g](uint32_t) { return std::min<int64_t>(g, 255); });
  return MapChannels(colour, [top, raised](uint32_t c) { return int64_t{c} * raised / top; });
}

YColor WithAlpha(YColor colour, uint32_t alpha) noexcept { return (colour & 0x00FFFFFFu) | (alpha & 0xFF) << 24; }

// The part of [origin, origin + length) that cell i of n takes: origin + i x length / n up to the
// next cell's start less one.
int32_t CellStart(int32_t origin, int64_t length, int64_t i, int64_t n) noexcept {
  // Multiplying before dividing spreads the remainder over the cells instead of leaving it at the
  // end. A length of 100 from origin 0 in 3 cells gives starts 0, 33 and 66 with 100 as the end,
  // so the widths are 33, 33 and 34.
  return Clamp32(origin + i * length / n);
}

}  // namespace

YSelectorItem::YSelectorItem(YCaptionRef source) : caption(std::move(source)) {
  // Centring is set on the item's own caption through Edit, so a caption object that the caller
  // still holds keeps its alignment.
  caption.Edit().SetBoxAlignment(kCaptionBoxCenter);
}

YSelectorGroup::YSelectorGroup(const YCaptionRef& source, int32_t first) : caption(source), firstItem(first) {}

YSelector::YSelector(YControl* parent, const YString& name, YValueSettingBase* value, bool owned, bool load)
    : YParameterControl(parent, name, value, owned) {
  SetControlType(kControlType);
  SetFlag(YControlFlag::ShowsHover, true);
  // Without load the selector starts with no items even when it has a value; the owner then adds
  // them itself.
  if (value != nullptr && load) LoadItems(*value);
}

YSelector::~YSelector() {
  TraceTeardown("YSelector");
  groups_.clear();
  items_.clear();
}

// ---- items and groups ----

void YSelector::AddItem(const YCaptionRef& caption) { items_.push_back(std::make_unique<YSelectorItem>(caption)); }

void YSelector::AddItem(YCaptionRef&& caption) { items_.push_back(std::make_unique<YSelectorItem>(std::move(caption))); }

// Turns the normalized position into an index. Five steps at position 0.5 give rint(4 x 0.5) = 2.
// Below two steps there is nothing to choose between, and the early return also keeps count - 1
// from going negative for an empty value.
int32_t YSelector::StepOf(const YValueSettingBase& value) {
  const int32_t count = value.GetIndexCount();
  if (count < 2) return 0;
  return Clamp32(static_cast<int64_t>(std::rint((count - 1) * value.GetNormalized())));
}

// Appends to the items already present, so a caller that wants a fresh list clears it first, as
// SetSetting does. The selection is taken over without clamping, without writing to the value and
// without a change event.
void YSelector::LoadItems(const YValueSettingBase& value) {
  const int32_t count = value.GetIndexCount();
  // The kind of list is asked once for all its steps: only caption lists have captions of their own.
  if (dynamic_cast<const YCaptionListSetting*>(&value) != nullptr) {
    for (int32_t i = 0; i < count; ++i) AddItem(MakeStepCaption(value, i));
  } else {
    for (int32_t i = 0; i < count; ++i) AddItem(YCaptionRef(value.GetIndexText(i).ToString(), kValueCaptionAlignment));
  }
  (void)selected_.Receive(YValueLink<int32_t>::Assign(StepOf(value)));
}

const YSelectorItem& YSelector::GetItem(int32_t index) const {
  if (index < 0 || index >= GetItemCount()) throw YException(YString("Index out of range."), kErrorGeneral);
  return *items_[static_cast<size_t>(index)];
}

void YSelector::AddGroup(const YCaptionRef& caption, int32_t firstItem) {
  // upper_bound places a group behind those with an equal first item. With groups at 0, 8 and 16,
  // another one at 8 goes to index 2; the older group at 8 then covers the empty range from 8 to
  // 8. GroupEnd and LayoutItems depend on this order.
  const auto after = std::upper_bound(groups_.begin(), groups_.end(), firstItem,
                                      [](int32_t first, const auto& group) { return first < group->firstItem; });
  groups_.insert(after, std::make_unique<YSelectorGroup>(caption, firstItem));
}

const YSelectorGroup& YSelector::GetGroup(int32_t index) const {
  if (index < 0 || index >= GetGroupCount()) throw YException(YString("Index out of range."), kErrorGeneral);
  return *groups_[static_cast<size_t>(index)];
}

// The end is exclusive and is not stored: it follows from the next group's start or, for the last
// group, from the present item count. Adding items therefore lengthens the last group.
int32_t YSelector::GroupEnd(int32_t g) const noexcept {
  return g + 1 < GetGroupCount() ? groups_[static_cast<size_t>(g) + 1]->firstItem : GetItemCount();
}

// ---- selection ----

int32_t YSelector::ClampToItems(int32_t index) const noexcept {
  // The inner max keeps the upper bound from falling below 0, which std::clamp requires. A
  // selector without items thus yields index 0, so a result of 0 does not prove that item 0
  // exists.
  return std::clamp(index, 0, std::max(GetItemCount() - 1, 0));
}

// The common path for clicks, arrow keys and resets.
void YSelector::SetSelected(const YValueLink<int32_t>& link, bool notify) {
  if (!selected_.Receive(link)) return;
  // Clamping comes before the write to the value object, so both hold the same index. With 12
  // items, a request for 20 stores 11 and sets step 11; with kNoClamping, 20 is kept and passed
  // on.
  if ((options_ & kNoClamping) == 0) selected_.Set(ClampToItems(selected_.Get()));
  if (YValueSettingBase* value = GetValueObject()) value->SetIndex(selected_.Get());
  Invalidate();
  if (notify) PostControlChangeEvent(*this);
}

// ---- looks ----

void YSelector::SetColumns(int32_t count) {
  // MeasureItems and LayoutItems divide by this count in vertical mode, hence the lower limit of
  // 1.
  columns_ = std::max(count, 1);
  Invalidate();
}

void YSelector::SetVerticalMode(bool on) {
  options_ = on ? static_cast<uint8_t>(options_ | kVerticalMode) : static_cast<uint8_t>(options_ & ~kVerticalMode);
  Invalidate();
}

// ---- the value control ----

void YSelector::SetSetting(YValueSettingBase* setting, bool owned) {
  items_.clear();
  // The hover index refers to the items just dropped and could point past the new list.
  hoverItem_ = -1;
  // The items first: the base's Actualise clamps the selection to them, and would write that clamp
  // into the new setting.
  if (setting != nullptr) {
    LoadItems(*setting);
  } else {
    (void)selected_.Receive(YValueLink<int32_t>::Assign(0));
  }
  // The base class version is named explicitly: the override in this class calls SetSetting and
  // would recurse without end.
  YParameterControl::SetValueObject(setting, owned);
  Invalidate();
}

void YSelector::Actualise() {
  YParameterControl::Actualise();
  YValueSettingBase* value = GetValueObject();
  if (value == nullptr) return;
  // The previous index must be read before Receive overwrites it. When the step is unchanged the
  // method ends without writing to the value, so a routine refresh does not touch it.
  const int32_t previous = selected_.Get();
  const int32_t index = StepOf(*value);
  (void)selected_.Receive(YValueLink<int32_t>::Assign(index));
  if (index == previous) return;
  if ((options_ & kNoClamping) == 0) selected_.Set(ClampToItems(index));
  // Writes back the clamped index, which differs from the step just read when the selector has
  // fewer items than the value has steps.
  value->SetIndex(selected_.Get());
  Invalidate();
}

void YSelector::ReadProperties(YXMLItem& element) {
  // The caption control's attributes only: a selector's value object is its owner's.
  YCaptionControl::ReadProperties(element);
  static const YString kItemName(YString::FromStaticText("item"));
  // Element names are matched without regard to case. Items are appended in document order and the
  // selection is left as it is.
  for (YXMLItem* child = element.GetFirstSubitem(); child != nullptr; child = child->GetNext())
    if (child->GetName().CompareRangeNoCase(0, kItemName, 0, INT32_MAX) == 0)
      AddItem(YCaptionRef(child->GetValue().ToString(), kValueCaptionAlignment));
}

// ---- layout ----

YSize YSelector::MeasureItems(YDrawer& drawer, int32_t first, int32_t last) {
  // A negative last is how callers pass an empty selector, since they hand over the item count
  // less one. It then still gets a small scaled size instead of a bare padding.
  if (last < 0) {
    const YStyle* style = GetStyle();
    return style != nullptr ? YSize{style->ScaleX(kEmptySelectorSize), style->ScaleY(kEmptySelectorSize)}
                            : YSize{kEmptySelectorSize, kEmptySelectorSize};
  }
  first = std::max(first, 0);
  // Group bounds may lie outside the items, so the range is cut to those that exist. If nothing
  // remains, the count below becomes 0 instead of negative.
  last = std::min(last, GetItemCount() - 1);
  int32_t widest = 0, tallest = 0;
  for (int32_t i = first; i <= last; ++i) {
    int32_t w = 0, h = 0;
    const YSelectorItem& item = *items_[static_cast<size_t>(i)];
    item.caption.Get().GetSize(item.caption, drawer, w, h);
    widest = std::max(widest, w);
    tallest = std::max(tallest, h);
  }
  // The cells share one size, that of the widest and the tallest caption, which need not come from
  // the same item. In the grid the rows are rounded up: 5 items in 3 columns take (5 + 2) / 3 = 2
  // rows.
  const int64_t n = std::max(last - first + 1, 0);
  const int64_t cellWidth = int64_t{widest} + itemPadding_;
  const int64_t cellHeight = int64_t{tallest} + itemPadding_;
  if (!IsVerticalMode()) return {Clamp32(n * cellWidth), Clamp32(cellHeight)};
  return {Clamp32(columns_ * cellWidth), Clamp32((n + columns_ - 1) / columns_ * cellHeight)};
}

YSize YSelector::MeasureHeader(YDrawer& drawer, const YSelectorGroup& group, int32_t gap) {
  int32_t w = 0, h = 0;
  group.caption.Get().GetSize(group.caption, drawer, w, h);
  return {Clamp32(int64_t{w} + gap), Clamp32(int64_t{h} + gap)};
}

void YSelector::GetMinimumContentSize(YSize& minimum, YSize& preferred) {
  YMeasuringDrawer measuring(*this);
  YDrawer& drawer = measuring.Get();
  // A single group gets no header and is measured as if there were none; LayoutItems, PaintContent
  // and the click handling use the same limit of more than one group.
  if (GetGroupCount() <= 1) {
    minimum = MeasureItems(drawer, 0, GetItemCount() - 1);
    preferred = minimum;
    return;
  }
  const YStyle* style = GetStyle();
  // The horizontally scaled gap is used for both axes of a header. LayoutItems computes it the
  // same way, so that the headers take the space measured here.
  const int32_t gap = style != nullptr ? style->ScaleX(groupGap_) : groupGap_;
  int64_t groupWidth = 0, groupHeight = 0, headerWidths = 0, headerHeights = 0, widestHeader = 0, tallestHeader = 0;
  // Room is kept for the largest group, so opening another one does not change the size. In a row,
  // groups 120 and 90 wide with headers 30 and 40 wide need 120 + 70 = 190.
  for (int32_t g = 0; g < GetGroupCount(); ++g) {
    const YSize cells = MeasureItems(drawer, groups_[static_cast<size_t>(g)]->firstItem, GroupEnd(g) - 1);
    groupWidth = std::max<int64_t>(groupWidth, cells.width);
    groupHeight = std::max<int64_t>(groupHeight, cells.height);
    const YSize header = MeasureHeader(drawer, *groups_[static_cast<size_t>(g)], gap);
    headerWidths += header.width;
    headerHeights += header.height;
    widestHeader = std::max<int64_t>(widestHeader, header.width);
    tallestHeader = std::max<int64_t>(tallestHeader, header.height);
  }
  if (IsVerticalMode())
    minimum = {Clamp32(std::max(groupWidth, widestHeader)), Clamp32(groupHeight + headerHeights)};
  else
    minimum = {Clamp32(groupWidth + headerWidths), Clamp32(std::max(groupHeight, tallestHeader))};
  preferred = minimum;
}

uint8_t YSelector::GetResizableAxes() { return IsVerticalMode() ? 3 : YParameterControl::GetResizableAxes(); }

void YSelector::UpdateAppearance() {
  YParameterControl::UpdateAppearance();  // the control's areas, then Actualise
  LayoutItems();
}

void YSelector::LayoutItems() {
  // Without items the headers are not placed either and keep the rectangles they had.
  if (items_.empty()) return;
  YRect area = GetClientArea();
  const int32_t count = GetItemCount();
  int32_t first = 0, end = count;
  if (GetGroupCount() > 1) {
    const int32_t selected = selected_.Get();
    // Only a new selection picks the group: a header clicked open stays open while the selection
    // lies elsewhere.
    if (selected != groupCache_) {
      // Remembering the selection makes the search run once per change. If no group contains the
      // index, the current group stays.
      groupCache_ = selected;
      for (int32_t g = 0; g < GetGroupCount(); ++g)
        if (selected >= groups_[static_cast<size_t>(g)]->firstItem && selected < GroupEnd(g)) {
          currentGroup_ = g;
          break;
        }
    }
    currentGroup_ = std::clamp(currentGroup_, 0, GetGroupCount() - 1);
    // Cells outside the open group keep this empty rectangle, which takes them out of both
    // painting and hit testing.
    for (auto& item : items_) item->rectangle = {0, 0, -1, -1};
    YMeasuringDrawer measuring(*this);
    const YStyle* style = GetStyle();
    const int32_t gap = style != nullptr ? style->ScaleX(groupGap_) : groupGap_;
    const bool vertical = IsVerticalMode();
    // lead is the first free pixel from the start and trail the last free one from the end;
    // headers eat into the area from both sides. With an area of 0 ... 299, three headers 40 wide
    // and group 1 open, the headers take 0 ... 39, 40 ... 79 and 260 ... 299, leaving 80 ... 259
    // for the cells.
    int64_t lead = vertical ? area.top : area.left;
    int64_t trail = vertical ? area.bottom : area.right;
    for (int32_t g = 0; g <= currentGroup_; ++g) {
      YSelectorGroup& group = *groups_[static_cast<size_t>(g)];
      const YSize size = MeasureHeader(measuring.Get(), group, gap);
      const int64_t length = vertical ? size.height : size.width;
      group.header = vertical ? YRect{area.left, Clamp32(lead), area.right, Clamp32(lead + length - 1)}
                              : YRect{Clamp32(lead), area.top, Clamp32(lead + length - 1), area.bottom};
      lead += length;
    }
    // The later headers from the end, the last one outermost.
    for (int32_t g = GetGroupCount() - 1; g > currentGroup_; --g) {
      YSelectorGroup& group = *groups_[static_cast<size_t>(g)];
      const YSize size = MeasureHeader(measuring.Get(), group, gap);
      const int64_t length = vertical ? size.height : size.width;
      group.header = vertical ? YRect{area.left, Clamp32(trail - length + 1), area.right, Clamp32(trail)}
                              : YRect{Clamp32(trail - length + 1), area.top, Clamp32(trail), area.bottom};
      trail -= length;
    }
    if (vertical) {
      area.top = Clamp32(lead);
      area.bottom = Clamp32(trail);
    } else {
      area.left = Clamp32(lead);
      area.right = Clamp32(trail);
    }
    // A group's first item is whatever the owner passed and may lie outside the list. Clamping the
    // end to at least first keeps the cell count from going negative.
    first = std::clamp(groups_[static_cast<size_t>(currentGroup_)]->firstItem, 0, count);
    end = std::clamp(GroupEnd(currentGroup_), first, count);
  }
  const int64_t k = end - first;
  if (k <= 0) return;
  // Row mode uses as many columns as there are cells, which makes the row count 1, so one formula
  // serves both modes.
  const int64_t columns = IsVerticalMode() ? columns_ : k;
  const int64_t rows = (k + columns - 1) / columns;
  const int64_t width = int64_t{area.right} - area.left + 1;
  const int64_t height = int64_t{area.bottom} - area.top + 1;
  for (int64_t j = 0; j < k; ++j) {
    const int64_t column = j % columns, row = j / columns;
    // A cell ends one pixel before the start computed for the next one, so neighbours neither
    // overlap nor leave a gap, however the division rounds.
    items_[static_cast<size_t>(first + j)]->rectangle = {
        CellStart(area.left, width, column, columns), CellStart(area.top, height, row, rows),
        Clamp32(int64_t{CellStart(area.left, width, column + 1, columns)} - 1),
        Clamp32(int64_t{CellStart(area.top, height, row + 1, rows)} - 1)};
  }
}

// ---- painting ----

void YSelector::PaintContent(YDrawer& drawer) {
  const YColor text = GetStyleColor(1);
  YStyle* style = GetStyle();
  const YColor selection = style != nullptr ? style->GetSelectorColor(*this) : 0;
  if (GetGroupCount() > 1) {
    const YColor contrast = ContrastOf(text);
    const uint32_t a = text >> 24;
    for (int32_t g = 0; g < GetGroupCount(); ++g) {
      const YSelectorGroup& group = *groups_[static_cast<size_t>(g)];
      if (group.header.IsEmpty()) continue;
      const YRect inset{group.header.left + 1, group.header.top + 1, group.header.right - 1, group.header.bottom - 1};
      // The text colour's alpha a sets the header's strength, with the open group stronger. An
      // opaque text gives (255 x 140 + 140) / 256 = 140 for the open header and 100 for the
      // others.
      const uint32_t alpha = g == currentGroup_ ? (a * 140 + 140) / 256 : (a * 100 + 100) / 256;
      drawer.Rectangle(inset, contrast, kDrawAlphaBlend);
      drawer.FillRectangle(inset, WithAlpha(contrast, alpha), kDrawAlphaBlend);
      group.caption.Get().Paint(group.caption, drawer, group.header, nullptr, 255);
    }
  }
  const int32_t selected = selected_.Get();
  // Cells of closed groups are skipped by their empty rectangles. Selected and hovered are passed
  // separately because one cell can be both; PaintCell then shows only the selection.
  for (int32_t i = 0; i < GetItemCount(); ++i) {
    const YSelectorItem& item = *items_[static_cast<size_t>(i)];
    if (item.rectangle.IsEmpty()) continue;
    PaintCell(drawer, item, i == selected, i == hoverItem_, selection);
  }
  // Over the cells: a selected cell may reach the selector's edges.
  if (style != nullptr) style->PaintFocusMark(*this, drawer);
}

void YSelector::PaintCell(YDrawer& drawer, const YSelectorItem& item, bool selected, bool hovered, YColor selection) {
  // The control's Inverted flag is borrowed for painting one caption, so its state is saved here
  // and put back at the end; otherwise the cells painted afterwards would be inverted too.
  const bool inverted = HasFlag(YControlFlag::Inverted);
  if (selected) {
    if ((options_ & kInvertSelectedText) != 0) SetFlag(YControlFlag::Inverted, true);
    const int32_t g = drawer.GetMetric(kMetricSelectorGradient);
    if (g != 0)
      drawer.FillDoubleGradient(item.rectangle, selection, GradientMiddleOf(selection, g), 2, kDrawAlphaBlend);
    else
      drawer.FillRectangle(item.rectangle, selection, kDrawAlphaBlend);
    if (frameKind_ != 0) {
      YStyleShape frame;
      frame.rectangle = item.rectangle;
      frame.borderWidth = drawer.Scale(frameWidth_);
      frame.borderColour = selection;
      // Kind 0 means no frame, so the corner types start at kind 1 and are shifted down by one
      // here.
      frame.cornerType = frameKind_ - 1;
      drawer.DrawStyleShape(frame);
    }
  } else if (hovered) {
    // The hover tint is the selection colour at roughly 30/256 of its alpha: an alpha of 200 gives
    // (6000 + 30) / 256 = 23.
    drawer.FillRectangle(item.rectangle, WithAlpha(selection, ((selection >> 24) * 30 + 30) / 256), kDrawAlphaBlend);
  }
  item.caption.Get().Paint(item.caption, drawer, item.rectangle, nullptr, 255);
  SetFlag(YControlFlag::Inverted, inverted);
}

// ---- input ----

int32_t YSelector::ItemAt(YPoint point) const noexcept {
  // Uses the rectangles of the last layout, so items added since then cannot be hit until
  // UpdateAppearance has run.
  for (int32_t i = 0; i < GetItemCount(); ++i)
    if (items_[static_cast<size_t>(i)]->rectangle.Contains(point)) return i;
  return -1;
}

void YSelector::UpdateHover(YPoint point) {
  const int32_t hovered = ItemAt(point);
  // Repainting only when the hovered cell changes keeps moves within one cell from causing
  // repaints.
  if (hovered == hoverItem_) return;
  hoverItem_ = hovered;
  InvalidateSelf();
}

int32_t YSelector::HandleEvent(YInputEvent& event) {
  const YPoint origin = GetWindowOrigin();
  // Takes the control's window origin off the event position, because cell and header rectangles
  // are in control coordinates.
  const YPoint point{Clamp32(int64_t{event.x} - origin.x), Clamp32(int64_t{event.y} - origin.y)};
  switch (event.kind) {
    case YInputEvent::kLeftPress: {
      if (GetClientArea().Contains(point)) {
        const int32_t hit = ItemAt(point);
        if (hit >= 0) {
          SetSelected(hit, true);
        } else if (GetGroupCount() > 1) {
          // Headers are tried only when no cell was hit. Opening a group leaves the selection and
          // groupCache_ alone, so LayoutItems keeps the group open until the selection changes.
          for (int32_t g = 0; g < GetGroupCount(); ++g)
            if (groups_[static_cast<size_t>(g)]->header.Contains(point)) {
              currentGroup_ = g;
              Invalidate();
              break;
            }
        }
      }
      UpdateHover(point);
      return 1;
    }
    case YInputEvent::kMove:
      UpdateHover(point);
      return 1;
    case YInputEvent::kRightRelease:
      if (ResetOrMenu(&event)) {
        // The step is read again from the value object because ResetOrMenu may have changed it. If
        // it equals the present selection, SetSelected ends early and nothing is posted.
        if (const YValueSettingBase* value = GetValueObject()) SetSelected(StepOf(*value), true);
      }
      return 1;
    case YInputEvent::kLeave:
      if (hoverItem_ != -1) {
        hoverItem_ = -1;
        InvalidateSelf();
      }
      return 1;
    case YInputEvent::kKeyDown: {
      const int32_t selected = selected_.Get();
      if (event.keyCode == kSelectorKeyRight) {
        // The selection stops at the ends without wrapping, and the key still counts as handled.
        // Stepping runs over the whole item list, so it can cross into another group, which the
        // next layout then opens.
        if (selected < GetItemCount() - 1) SetSelected(selected + 1, true);
        return 1;
      }
      if (event.keyCode == kSelectorKeyLeft) {
        if (selected > 0) SetSelected(selected - 1, true);
        return 1;
      }
      return YParameterControl::HandleEvent(event);
    }
    case YInputEvent::kKeyUp:
      // The releases of the two arrow keys are consumed like their presses, so the base class does
      // not see half of a key stroke.
      if (event.keyCode == kSelectorKeyLeft || event.keyCode == kSelectorKeyRight) return 1;
      return YParameterControl::HandleEvent(event);
    default:
      return YParameterControl::HandleEvent(event);
  }
}

// ---- state ----

bool YSelector::SaveState(YXMLItem& item) {
  (void)YControl::SaveState(item);
  item.SetAttribute(YHashedName(YString("selected")), YVariant(selected_.Get()));
  return true;
}

void YSelector::LoadState(YXMLItem& item) {
  // States without this attribute are left to the value control's own loading, which then
  // determines the outcome.
  const YXMLAttribute* stored = item.FindAttribute(YHashedName(YString("selected")));
  if (stored == nullptr) {
    YParameterControl::LoadState(item);
    return;
  }
  // This clamp applies whatever the options say, so a saved index of 20 loaded into 12 items
  // becomes 11 even with kNoClamping. Items must therefore be in place before the state is loaded.
  const int32_t index = ClampToItems(stored->GetValue().ToInt32());
  // Calls YControl directly, past the value control's loading, because the value is set from the
  // index below. SaveState skips the same level.
  YControl::LoadState(item);
  if (!selected_.Receive(YValueLink<int32_t>::Assign(index))) return;
  if ((options_ & kNoClamping) == 0) selected_.Set(ClampToItems(selected_.Get()));
  if (YValueSettingBase* value = GetValueObject()) value->SetIndex(selected_.Get());
  Invalidate();
}
