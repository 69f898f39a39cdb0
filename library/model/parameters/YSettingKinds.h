// The setting kinds behind the parameter kinds: each changes how a value is shown and read, and
// some the shape that maps a position p to a fraction of the range.
//
//   YPercentSetting           FormatPercent / a number x 0.01
//   YFloatPercentSetting      the same over a float (YFloatSetting)
//   YQuadraticSetting         p^2, the format (or 4 decimals) / a number
//   YTimeSetting              p^4, seconds shown in milliseconds / a number x 0.001
//   YTimeSettingWithZeroText  as time, with the zero text ("Off") at the minimum
//   YTimeSettingWithZeroTextB as that, with the shape p^2
//   YFrequencySettingWithZeroText, YFrequencySettingWithMaxText  logarithmic, with a special text
//   YLevelSetting             amplitude a shown as FormatDecibels(a^2) / d dB read as sqrt(10^(d/20))
//   YRatioSetting             p^2, "4.00 : 1", "1 : 1.50", "Infinity" at 20
//   YValueSettingWithMaxText  p^4, the format (or 4 decimals), the maximum text at the maximum
//   YIntOffSetting            an integer whose minimum reads as the off text
//   YSpecialIntSetting        an integer with one special value that reads as its own text
//
//   YRangeParameterOf<YTimeSettingWithZeroText> release;
//   release.GetSetting()->SetRange(0.0, 2.0);
//   release.GetSetting()->SetSpecialText(YString("Auto"));   // "Off" until replaced
//
// The block forms (ShapeBlock, ValuesAt and their float twins) use the vector kernels and allocate
// nothing, so they may run on the audio thread. Threads: as YSetting.h.
#pragma once

#include <cstdint>

#include "core/text/YString.h"
#include "model/parameters/YFloatParameter.h"
#include "model/parameters/YSetting.h"

// The shape p^2 with the inverse sqrt(max(f, 0)).
struct YSquareShape {
  static double Shape(double p) noexcept { return p * p; }
  static double Inverse(double f) noexcept;
  static void Block(double* x, int32_t n);
  static void BlockFloat(float* x, int32_t n);
};

// The shape p^4 with the inverse sqrt(sqrt(max(f, 0))).
struct YFourthPowerShape {
  static double Shape(double p) noexcept { return (p * p) * (p * p); }
  static double Inverse(double f) noexcept;
  static void Block(double* x, int32_t n);
  static void BlockFloat(float* x, int32_t n);
};

// A setting whose positions map through Curve. (Constructors in this file are written out: g++ 12
// miscompiles constructors inherited with using into classes with default member initializers.)
template <class Base, class Curve>
class YShapedSetting : public Base {
 public:
  YShapedSetting(double* bound, double minimum, double maximum) : Base(bound, minimum, maximum) {}
  double Shape(double position) const override { return Curve::Shape(position); }
  double InverseShape(double fraction) const override { return Curve::Inverse(fraction); }
  void ShapeBlock(double* positions, int32_t n) const override { Curve::Block(positions, n); }
  void ShapeBlockFloat(float* positions, int32_t n) const override { Curve::BlockFloat(positions, n); }
};

// Where a special text replaces the number.
enum class YSpecialTextEnd : uint8_t { Minimum, Maximum };

// How near its end of the range a value or position shows the special text. What the text stands
// for (a filter "Off") holds exactly as far: a user who reads a number gets that number.
inline constexpr double kSpecialTextReach = 1e-10;

// Base with one special text at one end of the range: at the minimum (value <= minimum + reach,
// position <= reach) or at the maximum (maximum <= value + reach, position + reach >= 1).
template <class Base, YSpecialTextEnd End>
class YSpecialTextSetting : public Base {
 public:
  YSpecialTextSetting(double* bound, double minimum, double maximum) : Base(bound, minimum, maximum) {}

  YString FormatNormalized(double position) const override {
    if (!SanePosition(position)) position = 0.0;
    const bool special =
        End == YSpecialTextEnd::Minimum ? position <= kSpecialTextReach : position + kSpecialTextReach >= 1.0;
    return special ? specialText_ : Base::FormatNormalized(position);
  }
  const YString& GetSpecialText() const noexcept { return specialText_; }
  void SetSpecialText(const YString& text) { specialText_ = text; }

 protected:
  YString FormatValueOf(double value) const override {
    const bool special = End == YSpecialTextEnd::Minimum ? value <= this->minimum_ + kSpecialTextReach
                                                         : this->maximum_ <= value + kSpecialTextReach;
    return special ? specialText_ : Base::FormatValueOf(value);
  }

 private:
  YString specialText_{"Off"};
};

class YPercentSetting : public YValueSetting {
 public:
  YPercentSetting(double* bound, double minimum, double maximum) : YValueSetting(bound, minimum, maximum) {}

 protected:
  YString FormatValueOf(double value) const override;
  bool ReadText(const YString& text, double& value) const override;
};

// The float twin of YPercentSetting (the modulator shapes' values): shown by FormatPercent, a
// typed number read as percent. The stored form stays YFloatSetting's plain number, so a saved
// value reads back unscaled.
class YFloatPercentSetting : public YFloatSetting {
 public:
  explicit YFloatPercentSetting(float* bound = nullptr) : YFloatSetting(bound) {}

  YString FormatValue() const override;
  // The number the text starts with (YString::ToDouble) x 0.01, marked changed, clamped; true when
  // the float changed. A non-finite number changes nothing.
  bool ParseText(const YString& text) override;
  YString FormatNormalized(double position) const override;
};

// A frequency in Hz on a linear scale: shown by FormatFrequency, typed through ParseFrequency
// ("1.5 kHz"), the wheel moving it by 1/4000 of the range per unit.
class YLinearFrequencySetting : public YValueSetting {
 public:
  YLinearFrequencySetting(double* bound, double minimum, double maximum) : YValueSetting(bound, minimum, maximum) {}

  // The position moves by n / 4000, limited to 0 ... 1.
  bool Nudge(int32_t n) override;
  // value := 1 / seconds; false, and nothing changes, for a period not above 1e-10 s.
  bool SetFromSeconds(double seconds) override;
  // The note-to-frequency piano when the range reaches into 20 Hz ... 20 kHz.
  void CreateEntryPanel(YEditDialog& dialog) const override;

 protected:
  YString FormatValueOf(double value) const override;
  bool ReadText(const YString& text, double& value) const override;
};

// A plain value whose positions map through p^2: fine steps near the minimum of a wide range (the
// harmonics generator's averaging, 1 .. 256).
using YQuadraticSetting = YShapedSetting<YValueSetting, YSquareShape>;

// Seconds, p^4.
class YTimeSetting : public YShapedSetting<YValueSetting, YFourthPowerShape> {
 public:
  YTimeSetting(double* bound, double minimum, double maximum) : YShapedSetting(bound, minimum, maximum) {}
  // Moves by n x 0.00025 in positions.
  bool Nudge(int32_t n) override;
  // value := seconds.
  bool SetFromSeconds(double seconds) override { return SetValue(seconds); }
  // A note length at the host's tempo, or tapped.
  void CreateEntryPanel(YEditDialog& dialog) const override;

 protected:
  YString FormatValueOf(double value) const override;
  bool ReadText(const YString& text, double& value) const override;
};

using YTimeSettingWithZeroText = YSpecialTextSetting<YTimeSetting, YSpecialTextEnd::Minimum>;

class YTimeSettingWithZeroTextB : public YSpecialTextSetting<YTimeSetting, YSpecialTextEnd::Minimum> {
 public:
  YTimeSettingWithZeroTextB(double* bound, double minimum, double maximum)
      : YSpecialTextSetting(bound, minimum, maximum) {}
  double Shape(double position) const override { return YSquareShape::Shape(position); }
  double InverseShape(double fraction) const override { return YSquareShape::Inverse(fraction); }
  void ShapeBlock(double* positions, int32_t n) const override { YSquareShape::Block(positions, n); }
  void ShapeBlockFloat(float* positions, int32_t n) const override { YSquareShape::BlockFloat(positions, n); }
};

using YFrequencySettingWithZeroText = YSpecialTextSetting<YFrequencySetting, YSpecialTextEnd::Minimum>;
using YFrequencySettingWithMaxText = YSpecialTextSetting<YFrequencySetting, YSpecialTextEnd::Maximum>;

// An amplitude a (the gain is a^2).
class YLevelSetting : public YValueSetting {
 public:
  YLevelSetting(double* bound, double minimum, double maximum) : YValueSetting(bound, minimum, maximum) {}

 protected:
  YString FormatValueOf(double value) const override;
  bool ReadText(const YString& text, double& value) const override;
};

// A compressor ratio, p^2; values below 1 stand for the expander ratios 1 : (2 - b).
class YRatioSetting : public YShapedSetting<YValueSetting, YSquareShape> {
 public:
  YRatioSetting(double* bound, double minimum, double maximum) : YShapedSetting(bound, minimum, maximum) {}
  bool Nudge(int32_t n) override;

 protected:
  YString FormatValueOf(double value) const override;
  bool ReadText(const YString& text, double& value) const override;
};

using YValueSettingWithMaxText =
    YSpecialTextSetting<YShapedSetting<YValueSetting, YFourthPowerShape>, YSpecialTextEnd::Maximum>;

// An integer whose minimum reads as the off text ("Off" until the owner replaces it).
class YIntOffSetting : public YIntSetting {
 public:
  YIntOffSetting(int32_t* bound, int32_t minimum, int32_t maximum) : YIntSetting(bound, minimum, maximum) {}

  YString FormatValue() const override;
  YString FormatNormalized(double position) const override;
  const YString& GetOffText() const noexcept { return offText_; }
  void SetOffText(const YString& text) { offText_ = text; }

 private:
  YString offText_{"Off"};
};

// An integer with one value that reads as a text of its own (the quantization's 1 as "Off"). The
// bound value as handed in is the default, the bound integer itself is clamped into the range; the
// steps are the integer setting's. A range of at most 32 values is small: controls may offer every
// value at once.
class YSpecialIntSetting : public YIntSetting {
 public:
  static constexpr int32_t kSmallRange = 32;

  YSpecialIntSetting(int32_t* bound, int32_t specialValue, const YString& specialText, int32_t minimum,
                     int32_t maximum);

  // The special text at the special value, else the integer's text.
  YString FormatValue() const override;
  YString FormatNormalized(double position) const override;
  // The text of value index i (0 .. count - 1), which its caption shows too: the special text for
  // the special value, else the text at i / (count - 1), or at 0 with fewer than two values.
  YShortString GetIndexText(int32_t index) const override;

  // Points the setting at another integer (null: its own), clamped into the range; the default stays.
  void Bind(int32_t* bound) noexcept;
  int32_t GetSpecialValue() const noexcept { return special_; }
  const YString& GetSpecialText() const noexcept { return specialText_; }
  bool IsSmallRange() const noexcept { return smallRange_; }

 private:
  YSpecialIntSetting(int32_t* bound, int32_t handedIn, int32_t specialValue, const YString& specialText,
                     int32_t minimum, int32_t maximum);

  int32_t special_;
  YString specialText_;
  bool smallRange_;
};
