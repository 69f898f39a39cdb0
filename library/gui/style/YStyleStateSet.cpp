#include "gui/style/YStyleStateSet.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/image/YBitmap.h"
#include "core/settings/YXMLAttribute.h"
#include "core/settings/YXMLItem.h"
#include "core/text/YString.h"
#include "gui/style/YStyle.h"
#include "gui/style/YStyleImageEntry.h"
#include "gui/style/YStyleShapeSettings.h"
#include "gui/style/YStyleAttributes.h"

namespace {

// In set order; the opacity attributes are matched without regard to case like every attribute.
constexpr const char* kStateNames[YStyleStateSet::kStateCount] = {"normal",   "focused",   "hl",      "focusedhl",
                                                                  "clicked",  "clickedhl", "disabled"};
constexpr const char* kOpacityNames[YStyleStateSet::kStateCount] = {
    "normalalpha", "Focusedalpha", "HLalpha", "FocusedHLalpha", "Clickedalpha", "ClickedHLalpha", "Disabledalpha"};


// An opacity outside 0..255 is meant as the nearest one, not as its low byte.
uint8_t SetOpacity(const YXMLItem& element, const char* key) {
  return static_cast<uint8_t>(std::clamp(ReadStyleInteger(element, key, 255), 0, 255));
}

// to's entries freed and from's put in their place; from ends empty. Nothing here can fail, so a
// load commits only after every image was read. The arrays are complete members of their states,
// so ending one's life and starting another in its storage is a plain exchange of owners.
void ReplaceImages(YStyleImageArray& to, YStyleImageArray& from) noexcept {
  std::destroy_at(&to);
  std::construct_at(&to, std::move(from));
}

// Everything a load reads, from a state read on the side into the state kept; the knob fields are
// the knob loader's and stay.
void CommitState(YStyleState& to, YStyleState& from) noexcept {
  static_cast<YStyleImageSettings&>(to) = static_cast<const YStyleImageSettings&>(from);
  to.shape = from.shape;
  to.firstImageSize = from.firstImageSize;
  to.loaded = from.loaded;
  ReplaceImages(to.images, from.images);
}

void ScaleShapeMetrics(YStyleShapeSettings& shape, const YStyle& style) noexcept {
  shape.width = style.ScaleX(shape.width);
  shape.rectangleBorderX = style.ScaleX(shape.rectangleBorderX);
  shape.rectangleOffsetX = style.ScaleX(shape.rectangleOffsetX);
  shape.lineWidth = style.ScaleX(shape.lineWidth);
  shape.cornerSize = style.ScaleX(shape.cornerSize);
  shape.height = style.ScaleY(shape.height);
  shape.rectangleBorderY = style.ScaleY(shape.rectangleBorderY);
  shape.rectangleOffsetY = style.ScaleY(shape.rectangleOffsetY);
}

}  // namespace

int32_t LoadStyleState(YStyleState& state, const YXMLItem& element, YStyle& style, const YStyleState& parent,
                       YStyleScaling scaling) {
  YStyleState read;
  LoadStyleShape(read.shape, element, style, parent.shape);
  LoadStyleImageSettings(read, element, parent);
  int32_t result = 1;
  const YString imageName = YString::FromStaticText("image");
  for (const YXMLItem* child = element.GetFirstSubitem(); child != nullptr; child = child->GetNext()) {
    if (!YXMLItem::NamesMatch(child->GetName(), imageName)) continue;
    auto owned = std::make_unique<YStyleImageEntry>();
    YStyleImageEntry& entry = *owned;
    read.images.AddGrowingByOne(owned.get());
    owned.release();
    LoadStyleImageEntry(entry, *child, style, read);
    // A factor below 1 says nothing sensible; it is taken as a picture drawn at its size.
    const int32_t os = std::max(entry.settings.oversampling, 1);
    if (scaling == kStyleScaleAll || (scaling == kStyleScaleOversampled && os >= 2)) {
      entry.bitmap.Resize(YSize{style.ScaleX(entry.bitmap.Width() / os), style.ScaleY(entry.bitmap.Height() / os)},
                          YBitmap::kQualityBicubic);
      entry.settings.hcorner = style.ScaleX(entry.settings.hcorner / os);
      entry.settings.vcorner = style.ScaleY(entry.settings.vcorner / os);
      result = os;
    }
  }
  // The shape is drawn at display size whenever its images are; a set of plain pictures in mode 0
  // keeps the definition's numbers.
  if (scaling != kStyleScaleOversampled || result >= 2) ScaleShapeMetrics(read.shape, style);
  FinishStyleState(read, style);
  CommitState(state, read);
  return result;
}

void LoadStyleStateSet(YStyleStateSet& set, YXMLItem& element, YStyle& style, YStyleScaling scaling) {
  YStyleState defaults;
  LoadStyleImageSettings(defaults, element, defaults);
  LoadStyleShape(defaults.shape, element, style, defaults.shape);

  // Every state is read on the side first: a failing image leaves the set as it was.
  YStyleState read[YStyleStateSet::kStateCount];
  bool present[YStyleStateSet::kStateCount] = {true};
  uint8_t opacities[YStyleStateSet::kStateCount] = {};
  YXMLItem& normal = element.GetSubitem(YString::FromStaticText(kStateNames[YStyleStateSet::kNormal]));
  const int32_t b = LoadStyleState(read[YStyleStateSet::kNormal], normal, style, defaults, scaling);
  opacities[YStyleStateSet::kNormal] = SetOpacity(element, kOpacityNames[YStyleStateSet::kNormal]);
  for (int32_t i = YStyleStateSet::kFocused; i < YStyleStateSet::kStateCount; ++i) {
    const YXMLItem* child = element.FindSubitem(YString::FromStaticText(kStateNames[i]));
    present[i] = child != nullptr;
    if (present[i]) (void)LoadStyleState(read[i], *child, style, defaults, scaling);
    opacities[i] = SetOpacity(element, kOpacityNames[i]);
  }

  int32_t borderX = ReadStyleInteger(element, "borderx", 2);
  int32_t borderY = ReadStyleInteger(element, "bordery", 2);
  int32_t offsetX = ReadStyleInteger(element, "contentoffsetx", 0);
  int32_t offsetY = ReadStyleInteger(element, "contentoffsety", 0);
  // Borders written for an oversampled picture are in its pixels: brought to the display size
  // with it. Borders of a plain picture already are.
  if (b >= 2) {
    borderX = style.ScaleX(borderX) / b;
    borderY = style.ScaleY(borderY) / b;
    offsetX = style.ScaleX(offsetX) / b;
    offsetY = style.ScaleY(offsetY) / b;
  }
  const int32_t layoutX = style.ScaleX(ReadStyleInteger(element, "deflayoutborderx", 0));
  const int32_t layoutY = style.ScaleY(ReadStyleInteger(element, "deflayoutbordery", 0));
  const uint8_t invertClicked = ReadStyleInteger(element, "invertclicked", 0) != 0 ? 1 : 0;

  for (int32_t i = 0; i < YStyleStateSet::kStateCount; ++i) {
    YStyleState& state = set.states[i];
    if (present[i]) {
      CommitState(state, read[i]);
    } else {
      ClearStyleImageArray(state.images, false, true);
      state.loaded = 0;
    }
    set.opacities[i] = opacities[i];
  }
  set.borderX = borderX;
  set.borderY = borderY;
  set.contentOffsetX = offsetX;
  set.contentOffsetY = offsetY;
  set.defaultLayoutBorderX = layoutX;
  set.defaultLayoutBorderY = layoutY;
  set.invertClicked = invertClicked;
}

YStyleStateChoice YStyleStateSet::Select(uint8_t paintFlags) const noexcept {
  const auto present = [this](int32_t state) { return states[state].loaded != 0; };
  if ((paintFlags & kPaintEnabled) == 0) {
    return {present(kDisabled) ? kDisabled : kNormal, opacities[kDisabled]};
  }
  const bool focused = (paintFlags & kPaintFocused) != 0;
  const bool highlighted = (paintFlags & kPaintHighlighted) != 0;
  const bool clicked = (paintFlags & kPaintClicked) != 0;
  if (clicked) {
    const uint8_t opacity = opacities[highlighted ? kClickedHighlighted : kClicked];
    if (highlighted && present(kClickedHighlighted)) return {kClickedHighlighted, opacity};
    if (present(kClicked)) return {kClicked, opacity};
  }
  int32_t state = kNormal;
  if (focused && highlighted && present(kFocusedHighlighted)) {
    state = kFocusedHighlighted;
  } else if (focused && present(kFocused)) {
    state = kFocused;
  } else if (highlighted && present(kHighlighted)) {
    state = kHighlighted;
  }
  // A clicked control that fell through keeps the clicked opacity; otherwise the flags alone pick
  // it, so a missing focused look still fades as the definition says.
  const uint8_t opacity = clicked ? opacities[highlighted ? kClickedHighlighted : kClicked]
                                  : opacities[(focused ? 1 : 0) + (highlighted ? 2 : 0)];
  return {state, opacity};
}

void YStyleStateSet::Paint(const YControl& control, YDrawer& drawer, const YRect& rect, uint8_t paintFlags,
                           YStyleImageFit fit) {
  const YStyleStateChoice chosen = Select(paintFlags);
  YStyleState::Paint(states[chosen.state], control, drawer, rect, chosen.opacity, fit);
}

YStyleStateSet& YStyleStateSet::operator=(const YStyleStateSet& source) {
  if (this == &source) return *this;
  // Every copy is made before anything is replaced, so a failed allocation leaves this set whole.
  YStyleImageArray copies[kStateCount];
  for (int32_t i = 0; i < kStateCount; ++i) copies[i].Assign(source.states[i].images);
  for (int32_t i = 0; i < kStateCount; ++i) {
    YStyleState& to = states[i];
    const YStyleState& from = source.states[i];
    static_cast<YStyleImageSettings&>(to) = static_cast<const YStyleImageSettings&>(from);
    to.shape = from.shape;
    to.firstImageSize = from.firstImageSize;
    to.loaded = from.loaded;
    to.valueSource = from.valueSource;
    to.arcStartSource = from.arcStartSource;
    to.hasArc = from.hasArc;
    to.rotation = from.rotation;
    to.baseAngle = from.baseAngle;
    ReplaceImages(to.images, copies[i]);
    opacities[i] = source.opacities[i];
  }
  borderX = source.borderX;
  borderY = source.borderY;
  contentOffsetX = source.contentOffsetX;
  contentOffsetY = source.contentOffsetY;
  defaultLayoutBorderX = source.defaultLayoutBorderX;
  defaultLayoutBorderY = source.defaultLayoutBorderY;
  invertClicked = source.invertClicked;
  return *this;
}

void YStyleStateSet::Reset() noexcept {
  for (YStyleState& state : states) {
    ClearStyleImageArray(state.images, false, true);
    state.loaded = 0;
  }
  borderX = borderY = 0;
  contentOffsetX = contentOffsetY = 0;
  defaultLayoutBorderX = defaultLayoutBorderY = 0;
  invertClicked = 0;
}

void YStyleStateSet::Transpose() {
  // Every picture is turned into a side copy before anything changes: only the copies can run out of
  // memory, so a failure leaves the set as it was.
  int32_t count = 0;
  for (const YStyleState& state : states) count += state.images.Count();
  std::unique_ptr<YBitmap[]> turned(new YBitmap[static_cast<size_t>(count)]);
  int32_t n = 0;
  for (const YStyleState& state : states)
    for (int32_t i = 0; i < state.images.Count(); ++i) state.images[i]->bitmap.TurnClockwiseInto(turned[n++]);

  n = 0;
  for (YStyleState& state : states) {
    for (int32_t i = 0; i < state.images.Count(); ++i) {
      YStyleImageEntry& entry = *state.images[i];
      entry.bitmap.TakePixelsFrom(turned[n++]);
      // Variants were made from the unturned picture.
      entry.variants.Clear(YKeep::Destroy, YFreeStorage::Yes);
      std::swap(entry.settings.minw, entry.settings.minh);
      std::swap(entry.settings.hcorner, entry.settings.vcorner);
    }
  }
  for (YStyleState& state : states) {
    std::swap(state.minw, state.minh);
    std::swap(state.hfill, state.vfill);
    std::swap(state.shape.width, state.shape.height);
    std::swap(state.shape.rectangleBorderX, state.shape.rectangleBorderY);
    std::swap(state.shape.rectangleOffsetX, state.shape.rectangleOffsetY);
  }
  std::swap(borderX, borderY);
  std::swap(contentOffsetX, contentOffsetY);
  std::swap(defaultLayoutBorderX, defaultLayoutBorderY);
}
