/*
 * Turns a style definition, a tree of named settings, into the colours, metrics, fonts and
 * pictures that controls are measured and painted with. Load fills the tables in a fixed order:
 * main colours and size factor, metrics, message bitmaps, fonts, then the colour table, since
 * later steps read what earlier ones stored. After that the geometry methods derive inner and
 * outer rectangles from borders and caption heights, and the paint methods draw flat shapes in
 * colours taken through GetColor. Icons and cursors are decoded when first asked for and then
 * kept. Nothing here takes a lock around the shared tables, and several getters write to them.
 */
#include "gui/style/YStyle.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/files/YFile.h"
#include "core/files/YFileFilter.h"
#include "core/settings/YResourceLibrary.h"
#include "core/settings/YXMLAttribute.h"
#include "core/system/YException.h"
#include "core/system/YSystem.h"
#include "core/text/YKeywordSets.h"
#include "core/text/YString.h"
#include "core/containers/YStringArray.h"
#include "gui/system/YWindows.h"
#include "gui/system/YWindowSystem.h"
#include "gui/system/YWindowsModule.h"
#include "gui/text/YFormattedTextSize.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/lists/YListBox.h"
#include "gui/controls/lists/YListControl.h"
#include "gui/controls/menus/YMenuBar.h"
#include "gui/controls/values/YParameterControl.h"
#include "gui/controls/values/YSelector.h"
#include "gui/controls/buttons/YCheckBox.h"
#include "gui/controls/panels/YSplitter.h"
#include "gui/controls/panels/YTabSet.h"
#include "gui/controls/buttons/YProgressBar.h"
#include "gui/controls/lists/YScrollBar.h"
#include "gui/drawers/base/YDrawer.h"
#include "model/parameters/YSetting.h"
#include "core/system/YClamp32.h"
#include "core/font/YFontEngine.h"
#include "core/font/YSystemFontList.h"
#include "core/settings/YResourceEntry.h"
#include "core/streams/YMemoryStream.h"
#include "core/streams/YZLIBStream.h"
#include "gui/style/YStyleBuiltinPictures.h"

namespace {

// Compared with GetControlType() to choose a painting or layout branch. The number alone doesn't
// prove the class, so PaintFrame still checks with dynamic_cast before it uses a derived control.
constexpr int32_t kControlTypeButton = 8;
constexpr int32_t kControlTypeCheckBox = 10;
constexpr int32_t kControlTypeSwitcher = 18;
constexpr int32_t kControlTypeProgressBar = 21;
constexpr int32_t kControlTypeTracker = 11;
constexpr int32_t kControlTypeVTracker = 12;
constexpr int32_t kControlTypeRotator = 13;
constexpr int32_t kControlTypeKnob = 14;
constexpr int32_t kControlTypeValue = 19;
// The selection colour fills the bar, so the percentage (colour 1) stays readable on it.
constexpr int32_t kProgressBarColor = 2;

// Halves go to the even neighbour (the default rounding mode), as every style length is rounded.
int32_t ScaleLength(int32_t length, double factor) noexcept {
  // A factor within one percent of 1 counts as 1, so small errors in the scale never move a length
  // by a pixel.
  if (std::fabs(factor - 1.0) < 0.01) return length;
  // At factor 1.5 a length of 13 gives 19.5 and becomes 20, while 3 gives 4.5 and becomes 4.
  // Clamp32 brings the double back into the 32-bit range.
  return Clamp32(std::nearbyint(static_cast<double>(length) * factor));
}

// How a metric of the definition is scaled when it is read: by the size factor across, by the size
// factor down, or not at all.
enum class MetricAxis : uint8_t { None, X, Y };

// The value used when the definition lacks the metric, and the axis that applies whether the value
// came from the definition or from this table. The defaults are therefore sizes at the normal
// scale.
struct MetricDefault {
  int32_t value;
  MetricAxis axis;
};

// One-letter forms so that the table below stays readable; its position in the table is the
// metric's number, so an entry can't be inserted or moved without renumbering.
constexpr MetricAxis X = MetricAxis::X;
constexpr MetricAxis Y = MetricAxis::Y;
constexpr MetricAxis N = MetricAxis::None;
// By metric number; the names are YFormattedTextSize::StyleMetricNames().
constexpr MetricDefault kMetricDefaults[YStyle::kMetricCount] = {
    {4, X},   {2, N},   {2, X},   {0, N},   {1, N},   {8, X},   {1, X},    {0, X},   {14, N},  {8, N},
    {14, N},  {8, N},   {12, N},  {12, N},  {0, N},   {4, N},   {4, N},    {0, N},   {16, X},  {16, Y},
    {48, X},  {48, Y},  {6, Y},   {6, X},   {3, X},   {3, X},   {255, N},  {128, N}, {255, N}, {0, N},
    {0, N},   {0, N},   {0, N},   {32, N},  {40, N},  {200, N}, {50, N},   {0, N},   {70, N},  {35, N},
    {140, N}, {230, N}, {25, N},  {255, N}, {255, N}, {255, N}, {255, N},  {0, N},   {0, N},   {0, N}};

// By message bitmap number, then by font number: the names in the definition.
constexpr const char* kMessageBitmapNames[YStyle::kBaseBitmapCount] = {"bitmapyes", "bitmapno", "bitmapnotice",
                                                                       "bitmapquestion", "bitmapexclamation"};
// The position is the font number. LoadFonts relies on the order at the end of the table: a
// missing last font is derived from the one before it.
constexpr const char* kFontNames[YStyle::kBaseFontCount] = {"normal", "bold",   "italic", "small",
                                                            "large1", "large2", "large3", "large4"};
// Tried in this order when no face of a font element can be had: one of them is on most systems.
constexpr const char* kFallbackFamilies[] = {"Roboto", "D-Din", "Arial", "Tahoma"};
// The last index of kFontNames, the one font a definition may leave out.
constexpr int32_t kLargestFontNumber = 7;
constexpr float kLargestFontSize = 1024.0f;
// A cursor records its own kind under this tag.
constexpr int32_t kCursorKindTag = YTag("Scri");

// Indices into metrics_ and kMetricDefaults; they must move together with the table.
constexpr int32_t kMetricDefLayoutSpace = 4;
constexpr int32_t kMetricWindowBorderSizeX = 24;
constexpr int32_t kMetricWindowBorderSizeY = 25;
constexpr int32_t kMetricNoColor2ForTextAndShapes = 26;
// A "Resize" beyond this is no size a screen can show; like a missing or broken one it counts as 1.
constexpr double kLargestResize = 10.0;

// The largest channel equals the value component of HSV, and serves as brightness throughout this
// code. Alpha plays no part in it.
uint32_t Largest(YColor c) noexcept { return std::max({(c >> 16) & 255u, (c >> 8) & 255u, c & 255u}); }

// Only the low eight bits of alpha are kept, so 256 would wrap to 0; callers scale into 0 to 255
// first.
YColor WithAlpha(YColor colour, uint32_t alpha) noexcept { return (colour & 0x00FFFFFFu) | (alpha & 255u) << 24; }

// over blended onto colour: colour's alpha kept, each channel moved towards over's by over's alpha.
YColor BlendOver(YColor over, YColor colour) noexcept {
  // The two ends are handled apart because the loop divides by 256 instead of 255, which would
  // leave a fully opaque or fully clear blend slightly off. With alpha 128, a channel of 0 blended
  // with 200 gives 25600 >> 8 = 100.
  const uint32_t a = over >> 24;
  if (a == 255) return (colour & 0xFF000000u) | (over & 0x00FFFFFFu);
  if (a == 0) return colour;
  YColor result = colour & 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t c = (colour >> shift) & 255u, x = (over >> shift) & 255u;
    result |= ((c * (255 - a) + x * a) >> 8) << shift;
  }
  return result;
}

YColor FromHSV(YColor colour, uint32_t hue, uint32_t saturation, uint32_t value) noexcept {
  // The three components are cut to eight bits here, so callers must keep them within 0 to 255.
  // Since colour is passed by value, the caller's own colour is untouched.
  ConvertHSVToRGB(colour, static_cast<uint8_t>(hue), static_cast<uint8_t>(saturation), static_cast<uint8_t>(value));
  return colour;
}

// The attribute name of the definition, matched as the tree matches names (ASCII case ignored).
const YXMLAttribute* FindSetting(const YXMLItem& item, const char* name) {
  return item.FindAttribute(YHashedName(YString(name)));
}

// The fallback is for a missing attribute only; one that is present goes through ToInt32, whatever
// its text.
int32_t ReadInteger(const YXMLItem& item, const char* name, int32_t absent) {
  const YXMLAttribute* attribute = FindSetting(item, name);
  return attribute != nullptr ? attribute->GetValue().ToInt32() : absent;
}

// Only the low byte decides: 1 and 255 are on, 0 and 256 are off. A missing switch is off.
bool ReadSwitch(const YXMLItem& item, const char* name) { return (ReadInteger(item, name, 0) & 0xFF) != 0; }

float ReadFloat(const YXMLItem& item, const char* name, float absent) {
  const YXMLAttribute* attribute = FindSetting(item, name);
  return attribute != nullptr ? attribute->GetValue().ToFloat() : absent;
}

// The screen scale of the window system the style's windows open on; 1 with none running.
double ScreenScale() noexcept {
  // A scale that is zero, negative or not finite also counts as 1, because every length of the
  // style is multiplied by it.
  YWindows* windows = YWindows::Get();
  const double scale = windows != nullptr ? windows->GetWindowSystem().GetSystemScale() : 1.0;
  return std::isfinite(scale) && scale > 0.0 ? scale : 1.0;
}

// Whether the picture in entry is wider or higher than side, as its header tells: a TGA's 16-bit
// sizes at bytes 12 and 14 (the bytes of any picture that is not a JPEG are taken as one), a mask's
// 32-bit ones after its "MASK" tag. A header that cannot be read
// tells nothing: the reader refuses it itself.
bool ExceedsPictureSide(YResourceEntry& entry, bool mask, int32_t side) {
  uint8_t header[18] = {};
  int64_t got = 0;
  try {
    got = entry.OpenStream()->Read(header, sizeof(header));
  } catch (const YException&) {
    return false;
  }
  // Reads a little-endian 32-bit number. The top byte is made unsigned before its shift, as a byte
  // of 128 or more moved up by 24 doesn't fit a signed int.
  auto le32 = [&](int at) {
    return static_cast<int64_t>(static_cast<int32_t>(header[at] | header[at + 1] << 8 | header[at + 2] << 16 |
                                                     static_cast<uint32_t>(header[at + 3]) << 24));
  };
  if (mask) {
    // Twelve bytes are the tag and the two sizes. With fewer, part of the header array would still
    // hold its initial zeros instead of data.
    if (got < 12 || std::memcmp(header, "MASK", 4) != 0) return false;
    return le32(4) > side || le32(8) > side;
  }
  // A JPEG (FF D8) goes to its own reader, whose limits hold for it.
  if (got < 18 || (header[0] == 0xFF && header[1] == 0xD8)) return false;
  // Little-endian again: the bytes 0x00 0x02 make 512. Two bytes can't exceed 65535, so plain int
  // arithmetic is enough.
  const int32_t width = header[12] | header[13] << 8;
  const int32_t height = header[14] | header[15] << 8;
  return width > side || height > side;
}

// Lengths are summed in 64 bits and saturated: a border from the user's file may be any number.
YRect InsideBorders(YSize size, YSize borders) noexcept {
  // Edges are inclusive, hence the minus one. A size of 100 x 20 with borders of 2 gives left 2,
  // top 2, right 97, bottom 17. Borders wider than the control give right < left, an empty
  // rectangle.
  return {borders.width, borders.height, Clamp32(int64_t{size.width} - 1 - borders.width),
          Clamp32(int64_t{size.height} - 1 - borders.height)};
}

// The borders arrive as 64-bit numbers, so callers can double a border of any size before the sum
// is clamped.
int32_t WithBorders(int32_t length, int64_t borders) noexcept { return Clamp32(int64_t{length} + borders); }

}  // namespace

YStyle::~YStyle() = default;

const YStyleClassInfo& YStyle::GetClassInfo() const {
  // The static object is built on the first call and outlives it, so the returned reference stays
  // valid.
  static const YStyleClassInfo info{"YStyle", "The base of the styles: frameless, without looks", "", 1, 0};
  return info;
}

// The methods from here to GetCaptionHeight are neutral answers: no caption panel, no borders, no
// caption height. The geometry methods below build on the last two, so a style that returns other
// values from them changes the whole layout.
YStyle* YStyle::GetStyleForWindow(YControl&) noexcept { return this; }
void YStyle::AttachCaptionPanel(YControl&) {}
void YStyle::DetachCaptionPanel(YControl&) noexcept {}
int32_t YStyle::HandleControlEvent(YControl&, YInputEvent&) { return 0; }
YControl* YStyle::GetCaptionPanel(YControl&) { return nullptr; }
YSize YStyle::GetKindBorders(int32_t, int32_t) const { return {}; }
int32_t YStyle::GetCaptionHeight(int32_t, int32_t, bool) const { return 0; }

// ---- frame geometry ----

// A native window's borders are the definition's; a style that has read none draws windows
// frameless.
YSize YStyle::GetBorders(const YControl& control, int32_t variant) const {
  // Metrics 24 and 25 were scaled when Load stored them, so they are used as they are. The variant
  // makes no difference for a native window.
  if (control.HasFlag(YControlFlag::NativeWindow)) {
    return loaded_ ? YSize{metrics_[kMetricWindowBorderSizeX], metrics_[kMetricWindowBorderSizeY]} : YSize{};
  }
  return GetKindBorders(control.GetControlType(), variant);
}

YSize YStyle::GetMinimumSize(const YControl& control) const {
  const int32_t kind = control.GetControlType();
  // Minimum sizes exist only for kinds within the table; any other type number has no minimum.
  return kind >= 0 && kind < kStyleKindCount ? minimumSizes_[kind] : YSize{};
}

// The height that the frame adds around the content; the width part is zero in both cases. With a
// caption it is the caption height alone, otherwise the top and bottom borders of variant 1, so a
// border of 3 gives 6.
YSize YStyle::GetFrameExtent(const YControl& control) const {
  const int32_t kind = control.GetControlType();
  if (control.GetCaptionType() != 0)
    return {0, GetCaptionHeight(kind, control.GetCaptionType(), control.HasFlag(YControlFlag::NativeWindow))};
  return {0, WithBorders(0, 2 * int64_t{GetKindBorders(kind, 1).height})};
}

// A control without a caption uses its top border as one. Only y is compared, so the caller must
// already know that the point lies within the control's width.
bool YStyle::IsInCaption(const YControl& control, YPoint point) const {
  const int32_t kind = control.GetControlType();
  const int32_t height = control.GetCaptionType() != 0 ? GetCaptionHeight(kind, control.GetCaptionType(), false)
                                                       : GetKindBorders(kind, 1).height;
  return point.y < height;
}

// The caption height replaces the top border instead of being added to it. GetSizeForContent
// counts the same way, and the two must stay in step.
void YStyle::AdjustRectForCaption(const YControl& control, YRect& rectangle) const {
  if (control.GetCaptionType() == 0) return;
  rectangle.top = GetCaptionHeight(control.GetControlType(), control.GetCaptionType(),
                                   control.HasFlag(YControlFlag::NativeWindow));
}

// A collapsed control keeps its size for when it opens again; the frame is laid out at that size.
void YStyle::GetClientRects(const YControl& control, YRect& frame, YRect& content) const {
  // Variant 0 of the borders gives the frame rectangle and variant 1 the content rectangle; the
  // same caption correction is applied to both.
  const YSize size = control.GetSize();
  frame = InsideBorders(size, GetBorders(control, 0));
  AdjustRectForCaption(control, frame);
  content = InsideBorders(size, GetBorders(control, 1));
  AdjustRectForCaption(control, content);
  // A check box's caption starts after the box PaintCheckBoxFrame draws at its left, never under it.
  if (control.GetControlType() == kControlTypeCheckBox) {
    // The side is computed exactly as in PaintCheckBoxFrame and must change with it. For a 200 x
    // 20 control it is 16: the box covers columns 2 to 17, three columns stay free, and the
    // caption starts at 21. Below 3 no box is painted, so no room is kept for it.
    const int32_t side = std::min(size.width, size.height) - 4;
    if (side >= 3) {
      const int32_t after = 2 + side + 3;
      // The larger value wins, so a border that already reaches past the box keeps its place.
      frame.left = std::max(frame.left, after);
      content.left = std::max(content.left, after);
    }
  }
}

// A negative border means that the frame reaches outside the control. A border of -3 gives an
// overhang of 6 for both sides together; zero and positive borders give 0.
YSize YStyle::GetFrameOverhang(const YControl& control) const {
  const int32_t kind = control.GetControlType();
  if (kind < 0 || kind >= kStyleKindCount) return {};
  const YSize borders = GetBorders(control, 0);
  return {WithBorders(0, std::max<int64_t>(0, -2 * int64_t{borders.width})),
          WithBorders(0, std::max<int64_t>(0, -2 * int64_t{borders.height}))};
}

// Axis 0 is the width, any other value the height. An inner length of 100 with borders of 4 gives
// 108.
int32_t YStyle::GetOuterLength(const YControl& control, int32_t axis, int32_t innerLength) const {
  const YSize borders = GetBorders(control, 0);
  return WithBorders(innerLength, 2 * int64_t{axis != 0 ? borders.height : borders.width});
}

// The inverse of GetOuterLength as long as neither result is clamped. The result may be negative
// when the borders are wider than the control.
int32_t YStyle::GetInnerLength(const YControl& control, int32_t axis, int32_t outerLength) const {
  const YSize borders = GetBorders(control, 0);
  return WithBorders(outerLength, -2 * int64_t{axis != 0 ? borders.height : borders.width});
}

// With a caption, the height gets the caption plus one border, for the bottom. Content of 100 x 50
// with borders of 3 and a caption of 20 needs 106 x 73; without a caption it needs 106 x 56.
YSize YStyle::GetSizeForContent(const YControl& control, YSize contentSize, int32_t variant) const {
  const YSize borders = GetBorders(control, variant);
  const int32_t width = WithBorders(contentSize.width, 2 * int64_t{borders.width});
  if (control.GetCaptionType() != 0) {
    const int32_t caption = GetCaptionHeight(control.GetControlType(), control.GetCaptionType(),
                                             control.HasFlag(YControlFlag::NativeWindow));
    return {width, WithBorders(contentSize.height, int64_t{caption} + borders.height)};
  }
  return {width, WithBorders(contentSize.height, 2 * int64_t{borders.height})};
}

void YStyle::CollapseControl(YControl& control) {
  // Only the height goes to zero; the stored collapsed width is kept.
  control.SetCollapsedSize({control.GetCollapsedSize().width, 0});
}

void YStyle::SetKindMinimumSize(int32_t kind, YSize size) noexcept {
  // A kind outside the table is ignored. Load clears kinds 0 to 2, so sizes for those have to be
  // set after it.
  if (kind >= 0 && kind < kStyleKindCount) minimumSizes_[kind] = size;
}

// ---- scaling ----

void YStyle::SetResizeFactor(double factor) noexcept {
  // A factor that can't be used leaves the current one in force. The screen scale is the one found
  // by the last ApplyResize and isn't asked for again. Values already stored, such as metrics and
  // fonts, keep the old size until the next Load.
  if (!std::isfinite(factor) || factor <= 0.0) return;
  resizeFactor_ = factor;
  sizeFactor_ = factor * screenScale_;
}

// The file is the user's: a size no screen can show (or no number at all) is the normal size.
void YStyle::ApplyResize(double resize) noexcept {
  // The finite check is needed because a NaN passes both comparisons as false. The accepted range
  // is 0.1 to 10, both ends included.
  if (!std::isfinite(resize) || resize < 0.1 || resize > kLargestResize) resize = 1.0;
  resizeFactor_ = resize;
  // The screen scale is sampled here, so a change of it reaches the style only at the next call. A
  // "Resize" of 1.5 on a screen scale of 2 makes a size factor of 3.
  screenScale_ = ScreenScale();
  sizeFactor_ = resizeFactor_ * screenScale_;
}

// Both axes use the same factor; the two names tell which direction a length belongs to.
int32_t YStyle::ScaleX(int32_t length) const noexcept { return ScaleLength(length, sizeFactor_); }
int32_t YStyle::ScaleY(int32_t length) const noexcept { return ScaleLength(length, sizeFactor_); }

void YStyle::UpdateInversion(YControl&) {}
// Draws the flat base look by control type. The result is false only after a scroll bar has been
// painted; every other path returns true, including those that draw nothing.
bool YStyle::PaintFrame(YControl& control, YDrawer& drawer) {
  const int32_t type = control.GetControlType();
  if (type == YScrollBar::kHorizontalType || type == YScrollBar::kVerticalType) {
    if (auto* bar = dynamic_cast<YScrollBar*>(&control)) {
      PaintScrollBarFrame(*bar, drawer);
      return false;
    }
    return true;
  }
  const YSize size = control.GetSize();
  // Rectangles below end at size minus one, so an empty control is left out before they are built.
  if (size.width <= 0 || size.height <= 0) return true;
  if (type == kControlTypeButton) {
    // The button's "colorize" colour tints it; an invisible one leaves the frame bare.
    const YColor tint = control.GetBackgroundColor();
    if ((tint >> 24) != 0) drawer.FillRectangle({0, 0, size.width - 1, size.height - 1}, tint, kDrawAlphaBlend);
  } else if (type == kControlTypeCheckBox) {
    if (auto* box = dynamic_cast<YCheckBox*>(&control)) PaintCheckBoxFrame(*box, drawer);
  } else if (type == kControlTypeSwitcher) {
    // Flat: the face only; the arrows and the value text paint themselves.
    drawer.FillRectangle({0, 0, size.width - 1, size.height - 1}, GetColor(0, &control, control.GetPaintState()),
                         kDrawAlphaBlend);
  } else if (IsValueControlType(type)) {
    if (auto* value = dynamic_cast<YParameterControl*>(&control)) PaintValueFrame(*value, drawer, type);
  } else if (type == kControlTypeProgressBar) {
    // A control with this type number but another class draws nothing.
    if (const auto* bar = dynamic_cast<const YProgressBar*>(&control)) {
      // The control shows values beyond its range as a percentage; the bar stops at its ends.
      const double shown = std::clamp(bar->GetNormalized(bar->GetValue()), 0.0, 1.0);
      // Half of a width of 101 is 50.5, rounded to 50, which fills columns 0 to 49. A length of 0
      // has to be skipped, because its rectangle would end at -1.
      const int32_t length = Clamp32(std::nearbyint(shown * size.width));
      if (length > 0)
        drawer.FillRectangle({0, 0, length - 1, size.height - 1}, GetColor(kProgressBarColor, &control, control.GetPaintState()),
                             kDrawAlphaBlend);
    }
  }
  return true;
}

// ---- value controls ----

bool YStyle::IsValueControlType(int32_t type) noexcept {
  // The types that PaintFrame passes on to PaintValueFrame. A new value control must be listed
  // here to get a face and a bar.
  return type == kControlTypeTracker || type == kControlTypeVTracker || type == kControlTypeRotator ||
         type == kControlTypeKnob || type == kControlTypeValue;
}

// A flat face with a bar as far as the value: from the left, or from the bottom for a vertical
// slider.
void YStyle::PaintValueFrame(YParameterControl& control, YDrawer& drawer, int32_t type) {
  const YSize size = control.GetSize();
  const uint8_t state = control.GetPaintState();
  drawer.FillRectangle({0, 0, size.width - 1, size.height - 1}, GetColor(0, &control, state), kDrawAlphaBlend);
  // A control not yet bound to a value shows its empty face.
  const YValueSettingBase* value = control.GetValueObject();
  if (value == nullptr) return;
  // The quantized value is used, so the bar moves in the value's own steps. The clamp keeps it
  // within the face.
  const double shown = std::clamp(value->GetNormalizedQuantized(), 0.0, 1.0);
  const YColor bar = GetColor(kProgressBarColor, &control, state);
  if (type == kControlTypeVTracker) {
    // The bar grows upwards: a value of 0.3 in a height of 100 gives a length of 30 and fills rows
    // 70 to 99.
    const int32_t length = Clamp32(std::nearbyint(shown * size.height));
    if (length > 0) drawer.FillRectangle({0, size.height - length, size.width - 1, size.height - 1}, bar, kDrawAlphaBlend);
    return;
  }
  const int32_t length = Clamp32(std::nearbyint(shown * size.width));
  if (length > 0) drawer.FillRectangle({0, 0, length - 1, size.height - 1}, bar, kDrawAlphaBlend);
}

// ---- check boxes ----

void YStyle::PaintCheckBoxFrame(YCheckBox& box, YDrawer& drawer) {
  const YSize size = box.GetSize();
  // Two pixels stay free around the box along the shorter side, and the box is centred vertically.
  // A 200 x 20 control gives side 16, top 2 and a square from 2 to 17 both ways.
  const int32_t side = std::min(size.width, size.height) - 4;
  if (side < 3) return;
  const int32_t top = (size.height - side) / 2;
  const YRect square{2, top, 2 + side - 1, top + side - 1};
  // State 0 is empty, 1 is full and 2 is the in-between state, drawn as a smaller or half mark.
  const int8_t check = box.GetState();
  // A caption set for this state takes the place of the drawn box entirely, outline included.
  if (const YCaptionRef* caption = box.GetStateCaption(check)) {
    caption->Get().Paint(*caption, drawer, square, nullptr, 255);
    return;
  }
  const uint8_t state = box.GetPaintState();
  const YColor frame = GetColor(3, &box, state);
  const YColor mark = GetColor(1, &box, state);
  if (box.HasRadioLook()) {
    const YPoint centre{square.left + side / 2, square.top + side / 2};
    // The full dot leaves a ring of two pixels inside the outline and needs a radius above 2. The
    // in-between dot has a third of the radius, so from 3 up it is at least 1.
    const int32_t radius = side / 2;
    drawer.Circle(centre, radius, frame, kDrawCopy);
    if (check == 1 && radius > 2) drawer.FillCircle(centre, radius - 2, mark, kDrawCopy);
    if (check == 2 && radius >= 3) drawer.FillCircle(centre, radius / 3, mark, kDrawCopy);
    return;
  }
  drawer.Rectangle(square, frame, kDrawCopy);
  if (check == 0) return;
  // The mark stays two pixels inside the square. A side of 3 or 4 leaves it empty, so only the
  // outline shows.
  YRect inner{square.left + 2, square.top + 2, square.right - 2, square.bottom - 2};
  // The in-between state fills the lower half: with the mark on rows 4 to 15, the top moves down
  // by 12 / 2 = 6 and rows 10 to 15 are filled.
  if (check == 2) inner.top += (inner.bottom - inner.top + 1) / 2;
  if (!inner.IsEmpty()) drawer.FillRectangle(inner, mark, kDrawCopy);
}

// The first column maps to 0 and the last to 1, with positions outside held at the ends. In a
// client area from 0 to 100, x = 25 gives 0.25. An area one column wide has no span to divide by
// and gives 0.
double YStyle::TrackerPositionToValue(YParameterControl& control, int32_t x) {
  const YRect& client = control.GetClientArea();
  const int32_t span = client.right - client.left;  // the client width less one
  if (span <= 0) return 0.0;
  return std::clamp(static_cast<double>(x - client.left) / span, 0.0, 1.0);
}

YRect YStyle::GetTrackerValueButtonRect(YParameterControl& control) {
  (void)control;
  // With inclusive edges, right < left is an empty rectangle: this base style has no value button
  // on its sliders.
  return {0, 0, -1, -1};
}

YRect YStyle::GetVTrackerValueButtonRect(YParameterControl& control) {
  (void)control;
  return {0, 0, -1, -1};
}

void YStyle::GetKnobTextSize(YKnob& knob, int32_t& width, int32_t& height) {
  (void)knob;
  // Zero in both directions, as the base style reserves no room for a knob's text.
  width = 0;
  height = 0;
}

// ---- scroll bars ----

void YStyle::GetScrollBarLengths(const YScrollBar& bar, int32_t& arrowLength, int32_t& minimumThumb) {
  arrowLength = std::max(bar.GetCrossLength(), 0);
  minimumThumb = arrowLength;
}

int32_t YStyle::HandleScrollBarClick(YScrollBar& bar, YInputEvent& event) {
  int32_t arrow = 0, thumb = 0;
  GetScrollBarLengths(bar, arrow, thumb);
  // The bar does the tracking itself and needs only the arrow length from the style. The event is
  // reported with 1 in every case.
  bar.HandleTrackInput(arrow, event);
  return 1;
}

int32_t YStyle::GetScrollBarCursorKind(YScrollBar& bar, YPoint point) {
  int32_t arrow = 0, thumb = 0;
  GetScrollBarLengths(bar, arrow, thumb);
  // Dragging is tested first, because the pointer may leave the thumb during a drag and should
  // keep the thumb's cursor.
  if (bar.IsDragging()) return 9;
  const int32_t c = bar.AxisCoordinate(point);
  // Kind 4 belongs to the two arrow ends, 9 to the thumb and 0 to the free track between them.
  if (c < arrow || c > bar.GetLength() - arrow) return 4;
  return bar.GetThumbFirst() <= c && c <= bar.GetThumbLast() ? 9 : 0;
}

// ---- menu bars ----

void YStyle::PaintMenuBarItem(YMenuBar& bar, YDrawer& drawer, const YRect& cell, bool highlighted, bool enabled) {
  // A disabled item gets no highlight even under the pointer; the style paints no other background
  // for a cell.
  if (highlighted && enabled) drawer.FillRectangle(cell, GetColor(2, &bar, bar.GetPaintState()), kDrawCopy);
}

// ---- tab sets ----

void YStyle::PaintTab(YTabSet& tabSet, YDrawer& drawer, const YRect& rectangle, bool selected) {
  if (rectangle.IsEmpty()) return;
  const uint8_t state = tabSet.GetPaintState();
  // The selection fill comes first, so that the outline drawn after it stays visible on the edge.
  if (selected) drawer.FillRectangle(rectangle, GetColor(2, &tabSet, state), kDrawCopy);
  drawer.Rectangle(rectangle, GetColor(3, &tabSet, state), kDrawCopy);
}

// ---- focus marks ----

void YStyle::PaintFocusMark(YControl&, YDrawer&) {}

// ---- splitters ----

void YStyle::PaintSplitter(YSplitter& splitter, YDrawer& drawer, const YRect& band, int32_t, bool active) {
  if (band.IsEmpty()) return;
  // The band is filled with colour 2 while the splitter is active and with colour 3 otherwise,
  // both subject to the control's state factors.
  drawer.FillRectangle(band, GetColor(active ? 2 : 3, &splitter, splitter.GetPaintState()), kDrawCopy);
}

// ---- list rows ----

void YStyle::PaintListItem(YListControl& list, YDrawer& drawer, const YRect& rectangle, uint32_t rowState, bool current) {
  const uint8_t state = list.GetPaintState();
  // Selection goes before the current mark: a row that is both gets the fill alone, and the
  // outline marks only a current row that isn't selected.
  if ((rowState & YListItem::kSelected) != 0)
    drawer.FillRectangle(rectangle, GetColor(2, &list, state), kDrawCopy);
  else if (current)
    drawer.Rectangle(rectangle, GetColor(3, &list, state), kDrawCopy);
}

void YStyle::PaintControlCheckBoxIcon(YListControl& list, YDrawer& drawer, uint32_t rowState, const YRect& rectangle) {
  if (rectangle.IsEmpty()) return;
  const uint8_t state = list.GetPaintState();
  drawer.Rectangle(rectangle, GetColor(3, &list, state), kDrawCopy);
  // The check state shares rowState with the other row flags, so it is masked out first. Value 2
  // fills the lower part of the box, any other nonzero value the whole inside.
  const uint32_t check = rowState & YListItem::kCheckMask;
  if (check == 0) return;
  YRect mark{rectangle.left + 2, rectangle.top + 2, rectangle.right - 2, rectangle.bottom - 2};
  // With the mark on rows 4 to 15, the top becomes 4 + 11 / 2 = 9, so rows 9 to 15 are filled.
  if (check == 2) mark.top = mark.top + (mark.bottom - mark.top) / 2;
  if (!mark.IsEmpty()) drawer.FillRectangle(mark, GetColor(1, &list, state), kDrawCopy);
}

// ---- tree rows ----

void YStyle::PaintTreeExpander(YListControl& control, YDrawer& drawer, const YRect& rectangle, YPoint centre,
                               bool open) {
  if (rectangle.IsEmpty()) return;
  const uint8_t state = control.GetPaintState();
  drawer.Rectangle(rectangle, GetColor(3, &control, state), kDrawCopy);
  // The sign keeps 2 pixels from the outline, so that it reads as a sign and not as a cross of the box.
  const YColor sign = GetColor(1, &control, state);
  // Each stroke needs a box at least five pixels long in its direction; in a smaller one that
  // stroke is left out.
  const int32_t left = rectangle.left + 2, right = rectangle.right - 2;
  const int32_t top = rectangle.top + 2, bottom = rectangle.bottom - 2;
  if (left <= right) drawer.FillRectangle({left, centre.y, right, centre.y}, sign, kDrawCopy);
  // The horizontal stroke is drawn in both states. The vertical one is added only for a closed
  // row, which turns the minus into a plus.
  if (!open && top <= bottom) drawer.FillRectangle({centre.x, top, centre.x, bottom}, sign, kDrawCopy);
}

void YStyle::PaintTreeLine(YListControl& control, YDrawer& drawer, YPoint from, YPoint to) {
  const YColor colour = GetColor(3, &control, control.GetPaintState());
  // Connectors are straight: one pixel column or row, both ends included.
  if (from.x == to.x || from.y == to.y) {
    // The end points may come in either order, and the rectangle needs its smaller coordinates
    // first.
    drawer.FillRectangle({std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x), std::max(from.y, to.y)},
                         colour, kDrawCopy);
    return;
  }
  // Any slanted connection is drawn as a line one pixel wide.
  drawer.Line(from, to, YLineStyle{colour, 1, kDrawCopy});
}

void YStyle::PaintScrollBarFrame(YScrollBar& bar, YDrawer& drawer) {
  int32_t arrow = 0, thumb = 0;
  GetScrollBarLengths(bar, arrow, thumb);
  // The thumb has to be updated before GetThumbFirst and GetThumbLast are read below, or it would
  // be drawn where it was before the last change of value or size.
  bar.UpdateThumb(arrow, thumb);
  const YSize extent = bar.GetEffectiveExtent();
  const uint8_t state = bar.GetPaintState();
  drawer.FillRectangle({0, 0, extent.width - 1, extent.height - 1}, GetColor(0, &bar, state), kDrawCopy);
  // The thumb spans the whole thickness of the bar; only its place along the bar differs.
  const YRect knob = bar.IsHorizontal() ? YRect{bar.GetThumbFirst(), 0, bar.GetThumbLast(), extent.height - 1}
                                        : YRect{0, bar.GetThumbFirst(), extent.width - 1, bar.GetThumbLast()};
  drawer.FillRectangle(knob, GetColor(2, &bar, state), kDrawCopy);
}
// Fonts have no face until a definition names them; a painter asked for one before then draws
// no text rather than text in a face nobody chose.
YFont* YStyle::GetFont(int32_t number, const YControl* control) {
  // Callers must be ready for null, both before Load and for a number outside the table.
  if (!loaded_ || number < 0 || number >= kBaseFontCount) return nullptr;
  YFont& font = baseFonts_[number];
  // The flag is written into the shared font on each call, so it fits the control of the latest
  // call only. A pointer kept while another control asks for the same font may see it change.
  // Without a control, the style's own switch decides.
  font.upperCase = enableUpperCase_ && (control == nullptr || control->HasFlag(YControlFlag::UpperCaseText));
  return &font;
}

// The factors grouped as (disabled x highlighted) x (focused x clicked), in single precision, so
// that every style gives one state the same alpha to the bit.
YColor YStyle::StateAdjusted(YColor colour, uint8_t state) const noexcept {
  // Bit 1 means enabled, so its factor applies when the bit is clear; the other three apply when
  // their bits are set. With a disabled factor of 0.5, an alpha of 255 becomes 127.5 and is cut to
  // 127.
  const float disabled = (state & 1) != 0 ? 1.0f : stateFactors_[0];
  const float focused = (state & 2) != 0 ? stateFactors_[1] : 1.0f;
  const float highlighted = (state & 4) != 0 ? stateFactors_[2] : 1.0f;
  const float clicked = (state & 8) != 0 ? stateFactors_[3] : 1.0f;
  const float alpha = (disabled * highlighted) * (focused * clicked) * static_cast<float>(colour >> 24);
  // Written as a negated comparison so that a NaN, from a factor in the definition, also ends as 0
  // instead of reaching the integer cast.
  const uint32_t scaled = !(alpha > 0.0f) ? 0u : alpha >= 255.0f ? 255u : static_cast<uint32_t>(alpha);
  return WithAlpha(colour, scaled);
}

YColor YStyle::GetColor(int32_t number, const YControl* control, uint8_t state) {
  // Colours 0 to 4 have their inverted partners at 5 to 9. The range check follows the shift, so a
  // number pushed past the table gives 0. Without a control, neither inversion nor state factors
  // apply.
  if (control != nullptr && IsInverted(*control, state)) number += 5;
  if (number < 0 || number >= kPaintColorCount) return 0;
  const YColor colour = paintColors_[number];
  return control != nullptr ? StateAdjusted(colour, state) : colour;
}

// Pulls a colour that stands too far from the wanted brightness towards it, keeping the hue. The
// state's alpha is applied first and also holds for a colour that is otherwise returned unchanged.
YColor YStyle::AdjustColor(YColor colour, const YControl* control, uint8_t state) {
  const bool inverted = control != nullptr && IsInverted(*control, state);
  if (control != nullptr) colour = StateAdjusted(colour, state);
  const bool light = Largest(paintColors_[1]) >= 129;
  // The reference is 255 if exactly one of light text and an inverted control holds, otherwise 0.
  const int32_t reference = light != inverted ? 255 : 0;
  // With a reference of 255, a brightness of 120 is 135 away and stays, while 100 is 155 away and
  // is replaced by full brightness with saturation held at 128. With a reference of 0, the new
  // brightness is 96.
  if (std::abs(static_cast<int32_t>(Largest(colour)) - reference) < 140) return colour;
  uint8_t hue, saturation, value;
  ConvertRGBToHSV(colour, hue, saturation, value);
  ConvertHSVToRGB(colour, hue, std::min<uint8_t>(saturation, 128), reference == 255 ? 255 : 96);
  return colour;
}

bool YStyle::IsInverted(const YControl& control, uint8_t) const {
  // The two flags cancel each other: a control with both set is painted in the normal colours. The
  // state has no influence here.
  return control.HasFlag(YControlFlag::Inverted) != control.HasFlag(YControlFlag::InvertColors);
}

YControl* YStyle::FindCaptionItemControl(YControl&, YBarButton&) { return nullptr; }

void YStyle::SetPaintColor(int32_t number, YColor colour) noexcept {
  // Holds until the next Load, which rebuilds the colour table.
  if (number >= 0 && number < kPaintColorCount) paintColors_[number] = colour;
}

void YStyle::SetStateFactors(float disabled, float bit2, float bit4, float bit8) noexcept {
  // Used as plain multipliers by StateAdjusted from the next colour on. Load replaces them with
  // the definition's factors.
  stateFactors_[0] = disabled;
  stateFactors_[1] = bit2;
  stateFactors_[2] = bit4;
  stateFactors_[3] = bit8;
}
// The icon table is the only allocation; the members after it cannot fail, so nothing is left to undo
// when it does.
YStyle::YStyle() : icons_(std::make_unique<YAlphaMask[]>(kStandardIconCount)) {}

YTaggedEntries<YStyle::kControlKindEntryCount>& YStyle::GetControlKindEntries(int32_t kind) noexcept {
  // The assertion is the only range check and is gone in builds with NDEBUG, so callers must pass
  // a valid number. The same goes for the table accessors that follow.
  assert(kind >= 0 && kind < kControlKindCount);
  return controlKinds_[kind];
}

YFont& YStyle::GetBaseFont(int32_t number) noexcept {
  assert(number >= 0 && number < kBaseFontCount);
  return baseFonts_[number];
}

YAlphaMask* YStyle::GetIconTableEntry(int32_t number) noexcept {
  assert(number >= 0 && number < kStandardIconCount);
  // The entry is returned without decoding, so it may still be empty; GetStandardIcon is the way
  // to a filled one.
  return icons_ != nullptr ? &icons_[number] : nullptr;
}

YBitmap& YStyle::GetBaseBitmap(int32_t number) noexcept {
  assert(number >= 0 && number < kBaseBitmapCount);
  return baseBitmaps_[number];
}

int32_t YStyle::GetMetric(int32_t number) {
  if (loaded_) return number >= 0 && number < kMetricCount ? metrics_[number] : 0;
  if (number == kMetricAutoColorInvertLimit) return 128;
  if (number == kMetricAutoColorInvertPhysical) return 255;
  if (number == kMetricTabSetLeftSize || number == kMetricTabSetRightSize) return 12;
  if (number == YSplitter::kMetricHSplitterSize || number == YSplitter::kMetricVSplitterSize)
    return YSplitter::kDefaultSplitterSize;
  return 0;
}

// ---- colourised shape colours ----

YColor YStyle::TintValueColor(const YControl& control, int32_t colorize, int32_t alpha, bool alwaysAlpha) {
  // Starts from the control's shape colour, moves it towards main colour 3, then towards the
  // control's own background colour, and scales the alpha last. Each of these steps can drop out
  // on its own.
  YColor colour = GetColor(1, &control, control.GetPaintState());
  // A negative setting on the control means that the style's metric decides; 0 switches the tint
  // off.
  if (colorize < 0) colorize = GetMetric(kMetricValueButtonColorize);
  uint8_t h, s, v;
  if (colorize > 0) {
    ConvertRGBToHSV(colour, h, s, v);
    // Saturation and value are raised to at least 64, so that a grey or black colour has something
    // for the tint to work on.
    colour = FromHSV(colour, h, std::max<uint32_t>(s, 64), std::max<uint32_t>(v, 64));
    const YColor main = mainColors_[3];
    // Adding 1 to one factor before dividing by 256 keeps full strength exact: alpha 255 with
    // colorize 128 gives 256 * 128 >> 8 = 128, and with 255 it gives 255.
    YColor tint = WithAlpha(main, (((main >> 24) + 1) * (static_cast<uint32_t>(colorize) & 255u)) >> 8);
    ConvertRGBToHSV(tint, h, s, v);
    // The tint takes the brightness of the colour it goes over, so that blending shifts hue and
    // saturation but hardly the lightness.
    tint = FromHSV(tint, h, s, Largest(colour));
    colour = BlendOver(tint, colour);
  }
  const YColor background = control.GetBackgroundColor();
  // A background with alpha 0 counts as not set.
  if ((background >> 24) != 0) {
    uint8_t sc;
    ConvertRGBToHSV(colour, h, sc, v);
    ConvertRGBToHSV(background, h, s, v);
    // The two saturations are multiplied, so a pale colour stays pale: 255 and 128 give 256 * 128
    // >> 8 = 128, and a grey one stays grey.
    const YColor tone = FromHSV(background, h, ((s + 1u) * sc) >> 8, Largest(colour));
    colour = BlendOver(tone, colour);
  }
  // An alpha of 0 leaves the colour as it is unless alwaysAlpha is set, in which case it makes the
  // colour invisible. A negative alpha takes the metric's value.
  if (alpha != 0 || alwaysAlpha) {
    const uint32_t d = static_cast<uint32_t>(alpha < 0 ? GetMetric(kMetricValueButtonAlpha) : alpha) & 255u;
    colour = WithAlpha(colour, (((colour >> 24) + 1) * d) >> 8);
  }
  return colour;
}

YColor YStyle::GetValueControlColor(const YParameterControl& control) {
  // For a value bar, an alpha setting of 0 means no change.
  return TintValueColor(control, control.GetValueBarColorize(), control.GetValueBarAlpha(), false);
}

YColor YStyle::GetSelectorColor(const YSelector& selector) {
  // For a selector, an alpha setting of 0 is taken literally and hides the selection shape.
  return TintValueColor(selector, selector.GetSelectionColorize(), selector.GetSelectionAlpha(), true);
}

// Tints like TintValueColor but with main colour 0, a strength taken from the metrics alone and no
// background step. A strength of 0 returns the plain shape colour.
YColor YStyle::GetBarMeterColor(const YControl& control) {
  YColor colour = GetColor(1, &control, control.GetPaintState());
  const uint32_t g = static_cast<uint32_t>(GetMetric(kMetricBarMeterColorize));
  if (g == 0) return colour;
  uint8_t h, s, v;
  ConvertRGBToHSV(colour, h, s, v);
  // Clamped because FromHSV keeps only eight bits, so a metric of 256 would otherwise turn into 0.
  const uint32_t lightness = static_cast<uint32_t>(std::clamp(GetMetric(kMetricBarMeterMinLightness), 0, 255));
  colour = FromHSV(colour, h, std::max<uint32_t>(s, 64), std::max<uint32_t>(v, lightness));
  const YColor main = mainColors_[0];
  YColor tint = WithAlpha(main, ((g & 255u) * ((main >> 24) + 1)) >> 8);
  ConvertRGBToHSV(tint, h, s, v);
  tint = FromHSV(tint, h, s, Largest(colour));
  return BlendOver(tint, colour);
}

uint8_t YStyle::GetTextShadowAlpha(const YControl& control) {
  const int32_t kind = control.GetControlType();
  return kind >= 0 && kind < kStyleKindCount ? textShadowAlphas_[kind] : 0;
}

// ---- resources ----

YStyle* YStyle::CloneStyle() const {
  throw YException(YString("Service \"Clone style\" is not implemented."), kErrorNotImplemented);
}

YResourceLibrary& YStyle::GetResources() const {
  // Callers may use the returned reference without a check, since a style without resources ends
  // in the exception.
  if (resources_ == nullptr) throw YException(YString("Style resources have not been loaded."));
  return *resources_;
}

// The old library goes first, so that a failure leaves no stale definition behind.
void YStyle::LoadResources(YStream& stream) {
  resources_.reset();
  resourcesSupplied_ = false;
  auto library = std::make_shared<YResourceLibrary>();
  // The library is filled through a local pointer and handed over only when complete, so a read
  // that throws leaves the style with none.
  library->LoadFromStream(stream);
  resources_ = std::move(library);
}

void YStyle::AdoptResources(std::shared_ptr<YResourceLibrary> library) {
  // The library is shared with the caller, not copied. Passing null makes the next Load fall back
  // to the default resources.
  resources_ = std::move(library);
  resourcesSupplied_ = true;
}

void YStyle::WriteResources(YStream& stream) { GetResources().SaveToStream(stream); }

void YStyle::LoadDefaultResources() {
  try {
    // A missing or unreadable "ystyle" resource isn't passed on as an error; settings from an
    // empty item are applied in its place.
    YResourceEntry* entry = GetSystem().GetResourceLibrary().GetResource(YString("ystyle"));
    LoadResources(*entry->OpenStream());
  } catch (const YException&) {
    ApplySettings(YXMLItem());
  }
}

YString YStyle::GetStylesFolder() const {
  // A folder set explicitly goes before the module's own folder, and the general one comes last.
  if (!GetStylesFolderSetting().IsEmpty()) return GetStylesFolderSetting();
  // A module without a library file (a host's own GUI, a test) has no folder of its own.
  const YWindowsModule* owner = GetModule();
  if (owner != nullptr && !owner->GetLibraryPath().IsEmpty()) return YFile::GetParentPath(owner->GetLibraryPath());
  return YStyleInterface::GetStylesFolder();
}

void YStyle::ListStyleNames(YStringArray& names) {
  YFileFilterList filters(YListedFiles::kRegularOnly);
  filters.Add(YString("Styles"), YString("ystyle"));
  YStringArray files;
  YFile::GetFileList(false, true, YString(), GetStylesFolder(), false, files, &filters);
  // Sorted as file names before the endings are cut off. The names are added to whatever the array
  // already holds.
  files.Sort();
  for (int32_t i = 0; i < files.Count(); ++i) names.Add(YFile::GetNameWithoutExtension(files[i]));
}

void YStyle::ReadMainColors(const YXMLItem& element, YColor colours[5]) {
  char name[] = "MainColor0";
  for (int32_t i = 0; i < kMainColorCount; ++i) {
    // Index 9 is the digit at the end of "MainColor0". There is room for one digit, so the scheme
    // holds for at most ten colours.
    name[9] = static_cast<char>('0' + i);
    if (const YXMLAttribute* attribute = FindSetting(element, name)) {
      colours[i] = ParseColorHex(YString().AssignVariantText(attribute->GetValue()));
    } else {
      // A missing colour 0 to 3 is opaque middle grey. A missing colour 4 is colour 3 with alpha
      // 0, which works only because the loop has filled colour 3 by then.
      colours[i] = i < 4 ? 0xFF7F7F7Fu : colours[3] & 0x00FFFFFFu;
    }
  }
}

YColor YStyle::GetConfiguredMainColor(int32_t index) const noexcept {
  // The colours as the definition gives them, untouched by inversion or SetMainColor; GetMainColor
  // returns those in use.
  return index >= 0 && index < kMainColorCount ? configuredMainColors_[index] : 0;
}

// May be called again to apply changed resources. Resources set beforehand by LoadResources or
// AdoptResources are used; the default ones are read only when there are none.
void YStyle::Load(YWindowsModule* owner) {
  YStyleInterface::Load(owner);
  if (resources_ == nullptr) LoadDefaultResources();
  YResourceLibrary& root = GetResources();
  invertColors_ = ReadSwitch(root, "InvertColors");
  enableUpperCase_ = ReadSwitch(root, "EnableUpperCase");

  ReadMainColors(root, mainColors_);
  // The copy has to be taken before the inversion below changes the colours.
  std::copy(std::begin(mainColors_), std::end(mainColors_), configuredMainColors_);
  if (invertColors_) {
    for (YColor& colour : mainColors_) {
      const uint32_t largest = Largest(colour);
      YColor inverted = colour & 0xFF000000u;
      for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t c = (colour >> shift) & 255u;
        // The channels are scaled so that the largest, L, becomes 255 - L while their proportions,
        // and so the hue, remain. With (200, 100, 50) the result is (55, 27, 13). Black has no
        // proportions to scale and becomes white.
        inverted |= (largest == 0 ? 255u : c * (255 - largest) / largest) << shift;
      }
      colour = inverted;
    }
  }

  double resize = 1.0;
  if (const YXMLAttribute* attribute = FindSetting(root, "Resize")) resize = attribute->GetValue().ToDouble();
  // Must come before the metrics, icons, pictures and fonts, as they are all scaled by the factor
  // it sets.
  ApplyResize(resize);

  // Only the first three kinds are reset here; minimum sizes of other kinds survive another Load.
  for (int32_t kind = 0; kind < 3; ++kind) minimumSizes_[kind] = {};

  const YKeywordSet<kMetricCount>& names = YFormattedTextSize::StyleMetricNames();
  for (int32_t i = 0; i < kMetricCount; ++i) {
    // Looked up by the keyword of the same number, so the keyword list and kMetricDefaults must
    // keep the same order.
    const int32_t value = ReadInteger(root, names.Key(i), kMetricDefaults[i].value);
    switch (kMetricDefaults[i].axis) {
      case MetricAxis::X: metrics_[i] = ScaleX(value); break;
      case MetricAxis::Y: metrics_[i] = ScaleY(value); break;
      case MetricAxis::None: metrics_[i] = value; break;
    }
  }
  // This metric isn't scaled as a whole but grows by what a length of 2 gains: at factor 2 a value
  // of 1 becomes 1 + 4 - 2 = 3, and at factor 1 it stays 1.
  metrics_[kMetricDefLayoutSpace] = Clamp32(int64_t{metrics_[kMetricDefLayoutSpace]} + ScaleX(2) - 2);
  // A limit of 0 stands for the usual 128, the value GetMetric also gives before loading.
  if (metrics_[kMetricAutoColorInvertLimit] == 0) metrics_[kMetricAutoColorInvertLimit] = 128;
  // From here on GetMetric, GetFont and GetBorders answer from the tables, so the metrics have to
  // be complete by this point.
  loaded_ = true;

  // The icons are decoded again at the new size when first asked for.
  iconSize_ = ScaleY(13);
  // The size is 13 at the normal scale. A factor of 1.25 gives 16 and the small set; 1.5 gives
  // 19.5, rounded to 20, and the large one.
  iconSet_ = iconSize_ >= 18 ? kStyleLargeIcons : kStyleSmallIcons;
  if (icons_ != nullptr)
    for (int32_t i = 0; i < kStandardIconCount; ++i) icons_[i].Free();
  // A switch of its own: inverting the main colours doesn't invert the message bitmaps.
  const bool invertBitmaps = ReadSwitch(root, "invertbitmaps");
  for (int32_t i = 0; i < kBaseBitmapCount; ++i) {
    LoadStyleBitmap(baseBitmaps_[i], YString(kMessageBitmapNames[i]), true);
    if (invertBitmaps) baseBitmaps_[i].InvertColors();
  }
  LoadFonts(root);

  // Needs the main colours after inversion as well as the metrics, since one metric decides
  // whether main colour 2 is used at all.
  ReadColorTable(root);

  YXMLItem& rendering = root.GetSubitem(YString("contentrendering"));
  for (int32_t kind = 0; kind < kStyleKindCount; ++kind) {
    const YXMLItem& element = rendering.GetSubitem(YString(gControlTypeKeywords.Key(kind)));
    textShadowAlphas_[kind] = static_cast<uint8_t>(ReadInteger(element, "textshadowalpha", 0) & 0xFF);
  }
}

// The text and shape colours are the light and the dark form of main colour 2; the signal colours
// take the light form's brightness, and 128 on bright backgrounds.
void YStyle::ReadColorTable(YXMLItem& root) {
  YColor text, inverted;
  // The default of this metric is 255, so a definition that doesn't mention it gets pure white and
  // black; main colour 2 counts only when the metric is 0.
  if (metrics_[kMetricNoColor2ForTextAndShapes] != 0) {
    text = 0xFFFFFFFFu;
    inverted = 0xFF000000u;
  } else {
    const YColor primary = mainColors_[2];
    const uint32_t largest = Largest(primary);
    // A dark colour gets a bright partner and a bright one gets black. (50, 100, 25) has 100 as
    // its largest channel and is scaled to (127, 255, 63); black becomes white.
    const uint32_t target = largest < 128 ? 255 : 0;
    YColor extreme = primary & 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
      const uint32_t b = (primary >> shift) & 255u;
      extreme |= (largest > 0 ? b * target / largest : target) << shift;
    }
    // Whichever form was configured, the brighter one becomes the normal text colour and the
    // darker one its inverted partner.
    text = largest >= 128 ? primary : extreme;
    inverted = largest >= 128 ? extreme : primary;
  }
  paintColors_[0] = paintColors_[1] = text;
  paintColors_[5] = paintColors_[6] = inverted;
  const uint32_t reference = Largest(text);

  const YXMLItem& colours = root.GetSubitem(YString("colors"));
  static const char* const kSignalNames[3] = {"red", "green", "blue"};
  for (int32_t i = 2; i <= 4; ++i) {
    const YXMLAttribute* attribute = FindSetting(colours, kSignalNames[i - 2]);
    const YColor c = ParseColorHex(attribute != nullptr ? YString().AssignVariantText(attribute->GetValue()) : YString());
    uint8_t h, s, v;
    ConvertRGBToHSV(c, h, s, v);
    // Hue and saturation come from the definition, the brightness from the text colour. Entries 2
    // to 4 are the normal set and 7 to 9 the inverted one, matching the shift by 5 in GetColor.
    paintColors_[i] = FromHSV(c, h, s, reference);
    paintColors_[i + 5] = FromHSV(c, h, s, 128);
  }
  // A missing factor is 1, which leaves the alpha unchanged in that state.
  stateFactors_[0] = ReadFloat(colours, "disabledalpha", 1.0f);
  stateFactors_[1] = ReadFloat(colours, "focusedalpha", 1.0f);
  stateFactors_[2] = ReadFloat(colours, "highlightedalpha", 1.0f);
  stateFactors_[3] = ReadFloat(colours, "clickedalpha", 1.0f);
}

YColor YStyle::GetMainColor(int32_t index) const noexcept {
  return index >= 0 && index < kMainColorCount ? mainColors_[index] : 0;
}

void YStyle::SetMainColor(int32_t index, YColor colour) noexcept {
  // Changes the colour in use only. The paint colours derived from main colour 2 aren't
  // recomputed, and the next Load overwrites the value.
  if (index >= 0 && index < kMainColorCount) mainColors_[index] = colour;
}

YColor YStyle::GetSelectionColor() const noexcept {
  const YColor colour = mainColors_[kMainColorCount - 1];
  // About half of the last main colour's alpha: 255 gives (32640 + 128) >> 8 = 128, and 100 gives
  // 50.
  return WithAlpha(colour, ((colour >> 24) * 128 + 128) >> 8);
}

// ---- style pictures ----

// Pictures are drawn for the normal size and for one and a half; sizes in between show them as they
// are rather than resampled.
void YStyle::LoadStyleBitmap(YBitmap& bitmap, const YString& name, bool scale) {
  YResourceEntry* entry = GetResources().FindResource(name);
  // A picture beyond the limit is treated like a missing one. A limit of 0 or less switches the
  // check off.
  if (entry != nullptr && pictureSideLimit_ > 0 && ExceedsPictureSide(*entry, false, pictureSideLimit_)) entry = nullptr;
  if (entry != nullptr) {
    try {
      // TGA is tried first and any failure leads to JPEG, with the entry's stream opened anew. If
      // that fails as well, the exception goes on to the caller.
      bitmap.LoadTGA(*entry->OpenStream());
    } catch (const YException&) {
      bitmap.LoadJPEG(*entry->OpenStream());
    }
  } else {
    // A missing picture becomes one pixel of value 0, so callers still have a bitmap with a valid
    // size.
    bitmap.SetSize(1, 1);
    bitmap.Fill(0);
  }
  const double factor = GetScale();
  // The small tolerances keep rounding errors in the factor from missing the limits. A picture 32
  // wide stays 32 at factor 1.25, becomes 48 at 1.5 and 16 at 0.5.
  if (scale && (factor < 0.9999999999 || factor + 1e-10 >= 1.5) && bitmap.Width() > 0 && bitmap.Height() > 0)
    bitmap.Resize({ScaleX(bitmap.Width()), ScaleY(bitmap.Height())}, YBitmap::kQualityNearest);
  bitmap.SetFollowsInterfaceScale(false);
}

void YStyle::LoadStyleMask(YAlphaMask& mask, const YString& name, bool scale) {
  YResourceEntry* entry = GetResources().FindResource(name);
  // Same limit as for bitmaps, but with the mask's own header layout.
  if (entry != nullptr && pictureSideLimit_ > 0 && ExceedsPictureSide(*entry, true, pictureSideLimit_)) entry = nullptr;
  if (entry != nullptr) {
    try {
      mask.Load(*entry->OpenStream());
    } catch (const YException&) {
      // A mask that cannot be read keeps what it had.
    }
  } else {
    mask.Free();
  }
  // Unlike bitmaps, masks are resized at every factor, including those between 1 and 1.5.
  if (scale && mask.Width() > 0 && mask.Height() > 0) mask.Resize({ScaleX(mask.Width()), ScaleY(mask.Height())}, 0);
  mask.SetFollowsInterfaceScale(false);
}

// Icon numbers come from descriptions, so any number may arrive here.
const YAlphaMask* YStyle::GetStandardIcon(int32_t number) {
  if (number < 0 || number >= kStandardIconCount || icons_ == nullptr) {
    // The shared empty mask is freed each time, so that nothing drawn into it earlier can show.
    // Callers get an empty mask here, not null.
    noIcon_.Free();
    return &noIcon_;
  }
  YAlphaMask& icon = icons_[number];
  // An empty size means not decoded yet. Load frees the icons when the size may have changed,
  // which leads here again; an icon that failed to decode is also tried again at the next call.
  if (icon.Width() == 0 || icon.Height() == 0) {
    const YStyleIconData& data = kStyleIconSets[iconSet_][number];
    // Counts attempts, so a picture that fails to decode is included.
    ++decodedPictures_;
    try {
      icon.LoadFromMemory(data.bytes, static_cast<int32_t>(data.size), true);
      // Every icon ends as a square of iconSize_, whatever the size of its source.
      icon.Resize({iconSize_, iconSize_}, 2);
      icon.SetFollowsInterfaceScale(false);
    } catch (const YException&) {
      icon.Free();
    }
  }
  return &icon;
}

// The bitmaps were read by Load, so nothing is decoded here. A number outside the table gives the
// shared empty bitmap instead of null.
const YBitmap* YStyle::GetMessageBitmap(int32_t number) {
  if (number < 0 || number >= kBaseBitmapCount) {
    noBitmap_.Free();
    return &noBitmap_;
  }
  return &baseBitmaps_[number];
}

// The image is decoded into a bitmap of the entry's own, so kinds that share a picture (14 and 15)
// each own theirs; it is enlarged unfiltered, as pointers are drawn.
YStyleCursor* YStyle::GetCursor(int32_t kind, const YControl&, uint8_t) {
  if (kind < 0 || kind >= kStyleCursorCount) {
    noCursor_.Clear();
    return &noCursor_;
  }
  YStyleCursor& cursor = cursors_[kind];
  // A stored image marks the cursor as decoded. Load doesn't touch this table, and the cursor's
  // image isn't scaled by the style's size factor.
  if (cursor.image != nullptr) return &cursor;
  const YStyleCursorData& data = kStyleCursorTable[kind];
  ++decodedPictures_;
  try {
    auto image = std::make_unique<YBitmap>();
    // Declared before the inflater, which reads from it, so that it is destroyed after it.
    YMemoryStream packed;
    packed.AttachMemory(const_cast<uint8_t*>(data.bytes), data.size);
    YZLIBStream inflater;
    inflater.Open(&packed, false, 100);
    image->LoadTGA(inflater);
    image->SetUnfilteredWhenEnlarged(true);
    // The table entry is changed only once decoding has succeeded.
    cursor.Clear();
    cursor.image = std::move(image);
    // The low 16 bits are taken as a signed number, so 0xFFFF becomes -1.
    cursor.hotSpot = {static_cast<int16_t>(data.hotSpotX & 0xFFFF), static_cast<int16_t>(data.hotSpotY & 0xFFFF)};
    cursor.alphaThreshold = 50;
    cursor.entries.SetValue(cursor.entries.FindFree(0), kCursorKindTag, kind);
  } catch (const YException&) {
    cursor.Clear();
  }
  return &cursor;
}

// ---- style fonts ----

void YStyle::ReadFontSize(const YXMLItem& element, double factor, float& width, float& height) const {
  // Without a height, both sizes keep what the caller passed in and a width alone is ignored. This
  // is how a face inherits the size of its font element.
  if (FindSetting(element, "height") == nullptr) return;
  height = static_cast<float>(ReadFloat(element, "height", 0.0f) * factor);
  width = static_cast<float>(ReadFloat(element, "width", 0.0f) * factor);
  // A missing width, or one below 1, means glyphs as wide as they are high.
  if (width < 1.0f) width = height;
  // Truncated towards zero first, as the definition's sizes are whole pixels at the normal size.
  width = static_cast<float>(ScaleX(Clamp32(std::trunc(static_cast<double>(width)))));
  // A height of 12.7 at scale 1.5 is cut to 12 and becomes 18; scaling first would give 19.
  height = static_cast<float>(ScaleY(Clamp32(std::trunc(static_cast<double>(height)))));
  // The file may be the user's: no face opens at a size below a pixel, and glyphs of a size far
  // beyond any screen would cost their masks' memory when painted.
  width = std::clamp(width, 1.0f, kLargestFontSize);
  height = std::clamp(height, 1.0f, kLargestFontSize);
}

void YStyle::LoadFonts(YXMLItem& root) {
  YXMLItem& fonts = root.GetRequiredSubitem(YString("fonts"));
  for (int32_t number = 0; number < kBaseFontCount; ++number) {
    const YXMLItem* element = fonts.FindSubitem(YString(kFontNames[number]));
    double factor = 1.0;
    // Only the last font may be left out. It then uses the element before it at three times the
    // size, so a height of 20 there counts as 60 before scaling.
    if (element == nullptr && number == kLargestFontNumber) {
      element = &fonts.GetRequiredSubitem(YString(kFontNames[number - 1]));
      factor = 3.0;
    }
    if (element == nullptr) element = &fonts.GetRequiredSubitem(YString(kFontNames[number]));
    LoadFont(number, *element, factor);
  }
}

// A face's styles default to its font element's, so that a "bold" font naming only its family is
// bold.
void YStyle::LoadFont(int32_t number, const YXMLItem& element, double factor) {
  // These values stay, unscaled, when neither the element nor a face gives a height.
  float width = 0.0f, height = 12.0f;
  ReadFontSize(element, factor, width, height);
  const bool elementBold = ReadSwitch(element, "bold");
  const bool elementItalic = ReadSwitch(element, "italic");
  // Takes width and height by reference and reads them when called, so ReadFontSize for a face has
  // to run before it.
  const auto describe = [&](const YXMLItem& face, const YString& family) {
    return YFontDescription{family, (ReadInteger(face, "bold", elementBold ? 1 : 0) & 0xFF) != 0,
                            (ReadInteger(face, "italic", elementItalic ? 1 : 0) & 0xFF) != 0, true,
                            static_cast<double>(height), static_cast<double>(width)};
  };
  bool selected = false;
  const YXMLItem* firstFace = nullptr;
  // Faces are tried in the order of the definition until one can be selected. A size read from a
  // face that failed stays in force for later faces without a height of their own.
  for (const YXMLItem* face = element.GetFirstSubitem(); face != nullptr && !selected; face = face->GetNext()) {
    if (!YXMLItem::NamesMatch(face->GetName(), YString("face"))) continue;
    const YXMLAttribute* name = FindSetting(*face, "name");
    const YString family = name != nullptr ? YString().AssignVariantText(name->GetValue()) : YString();
    if (family.IsEmpty()) continue;
    // Remembered because the fallback families take their styles and size from the first face that
    // has a name.
    if (firstFace == nullptr) firstFace = face;
    ReadFontSize(*face, factor, width, height);
    selected = SelectFamily(number, describe(*face, family));
  }
  if (!selected) {
    // The second choice is a font kept in the resources themselves, with the element's own styles
    // and the size reached so far.
    if (const YXMLAttribute* id = FindSetting(element, "id")) {
      selected = SelectEmbedded(number, YString().AssignVariantText(id->GetValue()), elementBold, elementItalic,
                                height, width);
    }
  }
  if (!selected) {
    const YXMLItem none;
    const YXMLItem& face = firstFace != nullptr ? *firstFace : none;
    // Later faces may have changed the size, so the first face's own is read again. With no named
    // face this changes nothing, as the empty item has no height.
    ReadFontSize(face, factor, width, height);
    for (const char* family : kFallbackFamilies) {
      if ((selected = SelectFamily(number, describe(face, YString(family))))) break;
    }
  }
  if (!selected) {
    // The system's own fonts, in the list's order: the first one that opens.
    EnsureSystemFontsScanned();
    const YPointerArray<YFontObject>& list = YFontEngineFonts();
    for (int32_t i = 0; i < list.Count() && !selected; ++i) {
      // Entries of other font classes in the list are passed over.
      const auto* entry = dynamic_cast<const YSystemFont*>(list[i]);
      if (entry == nullptr) continue;
      GetBaseFont(number).Clear();
      // Uses the bold and italic flags of the system font itself, not the requested ones: any face
      // that opens is better than none here.
      selected = SelectFamily(number, YFontDescription{entry->face, entry->bold, entry->italic, true,
                                                       static_cast<double>(height), static_cast<double>(width)});
    }
    if (!selected) throw YException(YString("No fonts are available on the system."));
  }
  YFont& font = GetBaseFont(number);
  // Stored in 64ths: 0.5 becomes 32. Like the two values below, the spacing isn't multiplied by
  // the size factor.
  font.letterSpacing = Clamp32(static_cast<double>(std::nearbyint(ReadFloat(element, "spacebetweenchars", 0.0f) * 64.0f)));
  font.verticalShift = ReadInteger(element, "verticalshift", 0);
  font.lineSpacing = ReadInteger(element, "verticalspace", 0);
}

// Select keeps the face when the description equals the last one asked for; a face read from a
// resource since then is no such family, so it is dropped first and the family really selected.
// Otherwise a failed selection keeps whatever face the font has (a later step may want it).
bool YStyle::SelectFamily(int32_t number, const YFontDescription& description) {
  YFont& font = GetBaseFont(number);
  const YFontDescription& last = font.GetDescription();
  // An empty path on an existing face tells that it may have come from a resource. The description
  // is compared with a small tolerance for the sizes and without regard to case for the family.
  if (font.GetFace() != nullptr && font.GetFace()->path.IsEmpty() && last.bold == description.bold &&
      last.italic == description.italic && std::fabs(last.height - description.height) <= 1e-10 &&
      std::fabs(last.width - description.width) <= 1e-10 && CompareStringsFolded(last.family, description.family) == 0)
    font.Clear();
  try {
    font.Select(description);
    return true;
  } catch (const YException&) {
    // A failure is an answer, not an error: LoadFont goes on to its next choice.
    return false;
  }
}

// The same file with the same styles and sizes keeps the face already read: a Load with unchanged
// fonts reads no font file again.
bool YStyle::SelectEmbedded(int32_t number, const YString& id, bool bold, bool italic, double height, double width) {
  YFont& font = GetBaseFont(number);
  EmbeddedFontRecord& record = embeddedFonts_[number];
  try {
    // An id that names no resource ends in the handler below and counts as not selected.
    YMemoryStream& bytes = *GetResources().GetResource(id)->GetMemoryStream();
    YFontFace* face = font.GetFace();
    // The record holds the styles and sizes of the last successful read. The lengths are compared
    // before the contents, so memcmp never runs past the shorter block.
    if (face != nullptr && face->path.IsEmpty() && face->HasFreeTypeFace() && record.bold == bold &&
        record.italic == italic && record.height == height && record.width == width &&
        face->Bytes().Size() == bytes.Size() &&
        (bytes.Size() == 0 || std::memcmp(face->Bytes().GetData(), bytes.GetData(), static_cast<size_t>(bytes.Size())) == 0)) {
      return true;
    }
    // Cleared before the attempt, so that a failed read can't leave a record that seems to fit the
    // face.
    record = {};
    // The entry's stream may have been read before and stand at any position.
    bytes.Seek(0, kSeekStart);
    font.SelectFromStream(bytes, bold, italic, height, width);
    record = {bold, italic, height, width};
    return true;
  } catch (const YException&) {
    return false;
  }
}
