#include "gui/controls/tuner/YTunerDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/system/YColorConversion.h"
#include "core/system/YInputEvent.h"
#include "core/system/YTeardownTrace.h"
#include "core/text/YNumberText.h"
#include "core/text/YValueText.h"
#include "gui/controls/tuner/YTunerSettingsWindow.h"
#include "gui/drawers/base/YDrawer.h"

namespace {

constexpr uint8_t kCentredLine = 25;  // centred both ways, one line
constexpr uint8_t kCentred = 9;       // centred both ways
constexpr YColor kFlatRGB = 0x7F4040;   // (127, 64, 64)
constexpr YColor kSharpRGB = 0x3F647F;  // (63, 100, 127)
constexpr YColor kInTuneRGB = 0x3F7F4B; // (63, 127, 75)
// Within this many semitones the needle counts as in tune.
constexpr double kNeedleTolerance = 0.02;
// Up to this many detected strings the automatic view stays with the single pitch.
constexpr int32_t kAutomaticPolyStrings = 5;

constexpr YColor WithAlpha(YColor rgb, uint32_t alpha) noexcept { return (rgb & 0xFFFFFFu) | (alpha << 24); }

int32_t RoundToInt(double x) noexcept {
  const double r = std::round(x);
  return static_cast<int32_t>(std::clamp(r, -2147483648.0, 2147483647.0));
}

// Notes that name a key; anything else (a foreign state's value) is an unused string.
bool IsUsedNote(int32_t note) noexcept { return note >= 0 && note <= 127; }

void Text(YDrawer& drawer, const YFont* font, YRect rect, const YString& text, uint8_t flags, YColor colour) {
  YDrawer::AlignedTextOut(drawer, font, rect, text, flags, colour, kDrawAlphaBlend);
}

YFontDescription Roboto(double height, double width) {
  return YFontDescription{YString("Roboto"), false, false, true, height, width};
}

// From green towards the flat (red) or sharp (blue) colour: all the way at an eighth of a semitone.
YColor NoteColor(double deviation) noexcept {
  const YColor base = deviation < 0.0 ? kFlatRGB : kSharpRGB;
  const int32_t w = RoundToInt(std::min(8.0 * std::fabs(deviation), 1.0) * 255.0);
  if (w >= 255) return WithAlpha(base, 255);
  if (w <= 0) return WithAlpha(kInTuneRGB, 255);
  YColor mixed = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t g = (kInTuneRGB >> shift) & 0xFFu, b = (base >> shift) & 0xFFu;
    mixed |= (((255u - static_cast<uint32_t>(w)) * g + static_cast<uint32_t>(w) * b) / 256u) << shift;
  }
  return WithAlpha(mixed, 254);
}

YString CentsText(int32_t cents) {
  if (cents == 0) return YString("ok");
  char text[16];
  std::snprintf(text, sizeof text, "%+d", static_cast<int>(cents));
  return YString::FromUTF8(text);
}

}  // namespace

void ColorFromIndex(YColor& out, int32_t index, uint8_t saturation, uint8_t value) noexcept {
  out = IndexColor(index, saturation, value);
}

YTunerDisplay::YTunerDisplay(YControl* parent, const YString& name, YTuner* tuner)
    : YControl(parent, name), tuner_(tuner) {
  if (tuner != nullptr) {
    detector_ = &tuner->detector;
    poly_ = &tuner->poly;
    settings_ = &tuner->settings;
    tuner->AttachView(this);
  }
  Init();
}

YTunerDisplay::YTunerDisplay(YControl* parent, const YString& name, YPolyTunerAnalyzer* poly,
                             YPitchDetector* detector)
    : YControl(parent, name), detector_(detector), poly_(poly) {
  if (detector != nullptr) detector->pitchSettings = settings_;
  if (poly != nullptr) poly->pitchSettings = settings_;
  Init();
}

void YTunerDisplay::Init() {
  SetDefaultSize(YSize{300, 100});
  SetControlType(kControlType);
  SetStyleFrameType(kFrameType);
  flags_ = static_cast<uint8_t>((flags_ & 0xE0u) | kColumns | kAutomaticView);
}

YTunerDisplay::~YTunerDisplay() {
  TraceTeardown("YTunerDisplay");
  // The window edits the record: it goes first.
  settingsWindow_.reset();
  if (tuner_ != nullptr) tuner_->DetachView(this);
  // Analysers shown through the own record must not keep pointing at it.
  if (settings_ == &ownSettings_) {
    if (detector_ != nullptr && detector_->pitchSettings == &ownSettings_) detector_->pitchSettings = &detector_->ownSettings;
    if (poly_ != nullptr && poly_->pitchSettings == &ownSettings_) poly_->pitchSettings = &poly_->ownSettings;
  }
}

void YTunerDisplay::OnTunerDeleted(YTuner& tuner) noexcept {
  if (&tuner != tuner_) return;
  // The window edits the record that dies with the tuner.
  settingsWindow_.reset();
  tuner_ = nullptr;
  detector_ = nullptr;
  poly_ = nullptr;
  // The record died with the tuner; the own one (defaults) stands in.
  settings_ = &ownSettings_;
}

bool& YTunerDisplay::Switch() const noexcept {
  return detector_ != nullptr ? settings_->TunerEnabled : settings_->PolyTunerEnabled;
}

bool YTunerDisplay::IsSwitchOn() const noexcept { return Switch(); }

void YTunerDisplay::RequestRepaint() {
  if (IsSwitchOn()) InvalidateSelf();
}

int32_t YTunerDisplay::HandleEvent(YInputEvent& event) {
  switch (event.kind) {
    case YInputEvent::kLeftPress:
    case YInputEvent::kLeftDoubleClick: {
      bool& on = Switch();
      on = !on;
      return 1;
    }
    case YInputEvent::kRightPress:
      if (settingsWindow_ == nullptr) settingsWindow_ = std::make_unique<YTunerSettingsWindow>(*this);
      settingsWindow_->ReadRecord();
      settingsWindow_->Show();
      return 1;
    default:
      return YControl::HandleEvent(event);
  }
}

bool YTunerDisplay::ShowsPolyView() const noexcept {
  if (poly_ == nullptr || (flags_ & kSinglePitchOnly) != 0) return false;
  if ((flags_ & kAutomaticView) == 0 || detector_ == nullptr) return true;
  int32_t detected = 0;
  for (int32_t i = 0; i < YPitchDetectorSettings::kStringCount; ++i)
    if (IsUsedNote(settings_->Notes[i]) && poly_->IsDetected(i)) ++detected;
  return detected >= kAutomaticPolyStrings;
}

void YTunerDisplay::PaintContent(YDrawer& drawer) {
  const YSize size = GetSize();
  if (size.width < 1 || size.height < 1) return;
  const YRect r{0, 0, size.width - 1, size.height - 1};
  if (!IsSwitchOn()) {
    PaintDisabled(drawer, r);
    return;
  }
  if (ShowsPolyView()) {
    PaintPoly(drawer, r);
  } else if (detector_ != nullptr) {
    PaintSinglePitch(drawer, r);
  }
}

void YTunerDisplay::PaintDisabled(YDrawer& drawer, const YRect& r) {
  const char* text = poly_ == nullptr ? "Tuner Disabled" : detector_ == nullptr ? "PolyTuner Disabled" : "Disabled";
  YColor c = 0;
  drawer.GetColor(c, 1);
  const uint32_t alpha = ((c >> 24) * 80u + 80u) / 256u;
  Text(drawer, drawer.GetFont(0), r, YString(text), kCentredLine, WithAlpha(c, alpha));
}

void YTunerDisplay::PaintSinglePitch(YDrawer& drawer, const YRect& r) {
  double frequency = 0.0, d = 0.0;
  YString note;
  if (!detector_->GetNote(frequency, d, note)) return;
  if (!std::isfinite(d)) d = 0.0;
  d = std::clamp(d, -1.0, 1.0);
  const int32_t W = r.right - r.left + 1;
  const int32_t cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;

  const YFont* noteFont = nullptr;
  const YFont* detailFont = nullptr;
  if ((flags_ & kOwnFonts) != 0) {
    noteFont_.Select(Roboto(0.0, -static_cast<double>(W / 4)));
    detailFont_.Select(Roboto(0.0, -static_cast<double>(W / 8)));
    noteFont = &noteFont_;
    detailFont = &detailFont_;
  } else {
    const bool large = (flags_ & kLargeStyleFonts) != 0;
    noteFont = drawer.GetFont(large ? 5 : 7);
    detailFont = drawer.GetFont(large ? 4 : 6);
  }
  const int32_t l = std::max(1, drawer.Scale(5));

  drawer.Rectangle(YRect{r.left, cy, r.right, r.bottom}, 0x64000000u, kDrawAlphaBlend);
  const int32_t o = RoundToInt((W - 2 * l) * d);
  if (o != 0) {
    const int32_t x0 = o > 0 ? cx + l : cx - l;
    const YColor rgb = d < -kNeedleTolerance ? kFlatRGB : d > kNeedleTolerance ? kSharpRGB : kInTuneRGB;
    drawer.FillRectangle(YRect{std::min(x0, x0 + o), cy, std::max(x0, x0 + o), r.bottom}, WithAlpha(rgb, 240),
                         kDrawAlphaBlend);
  }
  drawer.FillRectangle(YRect{cx - l + 1, cy, cx + l - 1, r.bottom}, 0xFF000000u, kDrawAlphaBlend);

  const YColor noteColour = NoteColor(d);
  const int32_t cents = RoundToInt(d * 100.0);
  const YString centsText = CentsText(cents);
  const YString frequencyText = DoubleToString(frequency, 1) + YString(" Hz");
  YColor c = 0;
  drawer.GetColor(c, 1);

  const int32_t X = (2 * W) / 5;
  const int32_t noteWidth = noteFont != nullptr ? noteFont->GetTextWidth(note) : 0;
  const int32_t frequencyWidth = detailFont != nullptr ? detailFont->GetTextWidth(frequencyText) : 0;
  if (noteWidth <= X && frequencyWidth < X) {
    Text(drawer, noteFont, YRect{r.left, r.top, r.right, cy}, note, kCentredLine, noteColour);
    const int32_t T = W / 3;
    const uint32_t highlight = static_cast<uint32_t>(std::min(255, std::abs(RoundToInt(1000.0 * d))));
    if (cents < 0) {
      const YRect box{r.left, r.top, r.left + T, cy};
      drawer.FillRectangle(box, WithAlpha(kFlatRGB, highlight), kDrawAlphaBlend);
      Text(drawer, detailFont, box, centsText, kCentredLine, c);
    } else if (cents > 0) {
      const YRect box{r.right - T, r.top, r.right, cy};
      drawer.FillRectangle(box, WithAlpha(kSharpRGB, highlight), kDrawAlphaBlend);
      Text(drawer, detailFont, box, frequencyText, kCentred, c);
    }
  } else {
    Text(drawer, noteFont, YRect{r.left, r.top, cx, cy}, note, kCentredLine, noteColour);
    Text(drawer, noteFont, YRect{cx, r.top, r.right, cy}, centsText, kCentredLine, noteColour);
  }
}

void YTunerDisplay::PaintPoly(YDrawer& drawer, const YRect& r) {
  const YPitchDetectorSettings& s = *settings_;
  int32_t K = 0;
  for (int32_t i = 0; i < YPitchDetectorSettings::kStringCount; ++i)
    if (IsUsedNote(s.Notes[i])) ++K;
  if (K == 0) return;
  const bool columns = (flags_ & kColumns) != 0;
  const int32_t W = r.right - r.left + 1, H = r.bottom - r.top + 1;

  const YFont* font = nullptr;
  if ((flags_ & kOwnFonts) != 0) {
    if (columns) {
      stringFont_.Select(Roboto(0.0, -static_cast<double>(W / K)));
    } else {
      stringFont_.Select(Roboto(-static_cast<double>(RoundToInt((H / K) * 0.8)), 0.0));
    }
    stringFont_.verticalShift = 2;
    font = &stringFont_;
  } else {
    font = GetFont();
  }
  int32_t LW = 0;
  if (font != nullptr) {
    if (!columns) {
      LW = font->GetTextWidth(YString("XX"));
    } else if (font->GetFace() != nullptr) {
      LW = static_cast<int32_t>(std::ceil(font->GetFace()->Height())) * 3 / 2;
    }
  }
  const int32_t P = drawer.Scale(2);
  YColor c = 0;
  drawer.GetColor(c, 1);
  const YColor pale = WithAlpha(c, ((c >> 24) * 30u + 30u) / 256u);

  int32_t extent = columns ? W : H;
  int32_t edge = columns ? r.left : r.bottom;
  uint8_t hue = 255;
  for (int32_t i = 0; i < YPitchDetectorSettings::kStringCount; ++i, hue = static_cast<uint8_t>(hue - 47)) {
    const int32_t note = s.Notes[i];
    if (!IsUsedNote(note)) continue;
    const int32_t S = extent / K;
    extent -= S;
    --K;
    YRect cell;
    if (columns) {
      cell = YRect{edge + P, r.top, edge + S - P, r.bottom};
      edge += S;
    } else {
      cell = YRect{r.left, edge - S + P, r.right, edge - P};
      edge -= S;
    }
    const YString name = FormatNoteNumber(note);
    if (!poly_->IsDetected(i)) {
      Text(drawer, font, cell, name, kCentredLine, pale);
      continue;
    }
    YColor hsv = 0xFF000000u;
    ConvertHSVToRGB(hsv, hue, 128, 128);
    YColor colour = hsv;
    drawer.AdjustColor(colour, hsv);
    double d = poly_->GetDeviation(i);
    if (!std::isfinite(d)) d = 0.0;
    if (std::fabs(d) >= 0.01) {
      // A quarter semitone fills the room between the label and the cell's edge.
      const double bar = std::clamp(4.0 * d, -1.0, 1.0);
      YRect fill;
      if (!columns) {
        const int32_t m = bar >= 0.0 ? (cell.left + cell.right + LW) / 2 : (cell.left + cell.right - LW) / 2;
        const int32_t room = bar >= 0.0 ? cell.right - m + 1 : m - cell.left + 1;
        const int32_t end = m + RoundToInt(bar * room);
        fill = YRect{std::min(m, end), cell.top, std::max(m, end), cell.bottom};
      } else {
        const int32_t m = bar >= 0.0 ? (cell.top + cell.bottom - LW) / 2 : (cell.top + cell.bottom + LW) / 2;
        const int32_t room = bar >= 0.0 ? m - cell.top + 1 : cell.bottom - m + 1;
        const int32_t end = m - RoundToInt(bar * room);
        fill = YRect{cell.left, std::min(m, end), cell.right, std::max(m, end)};
      }
      drawer.FillRectangle(fill, colour, kDrawAlphaBlend);
    }
    Text(drawer, font, cell, name, kCentredLine, colour);
  }
}
