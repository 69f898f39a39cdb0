// YGraphObject: the data of one object shown by a graph editor (envelopes, curves, marks), and
// YGraphMarker, the kind of object that marks one value on an axis.
//
// Only the data lives here; the graph editors paint the objects and move the marks. A marker maps a
// value to its axis and back (identity here; a derived mark with a scale of its own overrides the
// pair) and writes the text of a value through the formatter its caller passes, so that every
// marker of an editor reads the same way:
//
//   YGraphMarker mark;
//   double y = mark.ValueToGraph(0.25);                         // 0.25
//   YString text = mark.FormatValue({&FormatPercentText, nullptr}, 0.25);
//
// Threads: the GUI thread.
#pragma once

#include <cstdint>

#include "core/system/YColorConversion.h"
#include "core/text/YString.h"
#include "model/presets/YPresetableObject.h"

class YGraphEditor;

// The caller's way of writing a value as text; context is passed through untouched.
struct YGraphValueFormatter {
  YString (*format)(double value, const void* context) = nullptr;
  const void* context = nullptr;
};

class YGraphObject : public YPresetableObject {
 public:
  YGraphObject() = default;
  ~YGraphObject() override = default;

  // The graph coordinates the object spans along each axis.
  struct YRange {
    double min;
    double max;
  };

  [[nodiscard]] const YString& GetName() const noexcept { return name_; }
  void SetName(const YString& name) { name_ = name; }

  // Own colour 0xRRGGBB plus alpha byte; it replaces the style colour only while its alpha is not 0.
  [[nodiscard]] uint32_t GetColor() const noexcept { return color_; }
  void SetColor(uint32_t color) noexcept { color_ = color; }
  [[nodiscard]] float GetAlphaFactor() const noexcept { return alphaFactor_; }
  void SetAlphaFactor(float factor) noexcept { alphaFactor_ = factor; }
  // The number of the style colour the object is drawn in.
  [[nodiscard]] int32_t GetColorIndex() const noexcept { return colorIndex_; }
  void SetColorIndex(int32_t index) noexcept { colorIndex_ = index; }
  [[nodiscard]] uint8_t GetOptions() const noexcept { return options_; }
  void SetOptions(uint8_t options) noexcept { options_ = options; }

  // How the graph editor draws and moves the object (1 for a new object; marks of a detector
  // graph use 2).
  [[nodiscard]] int32_t GetGraphMode() const noexcept { return graphMode_; }
  void SetGraphMode(int32_t mode) noexcept { graphMode_ = mode; }

  [[nodiscard]] YRange GetXRange() const noexcept { return xRange_; }
  [[nodiscard]] YRange GetYRange() const noexcept { return yRange_; }
  void SetRanges(YRange x, YRange y) noexcept {
    xRange_ = x;
    yRange_ = y;
  }

  // The graph editor that shows the object (not owned; null while none does). Only the editors,
  // which live above the model, look inside it.
  [[nodiscard]] YGraphEditor* GetOwner() const noexcept { return owner_; }
  void SetOwner(YGraphEditor* owner) noexcept { owner_ = owner; }
  // The value the object stands for (a marker's position, a curve's level); 0 until set.
  [[nodiscard]] double GetValue() const noexcept { return value_; }
  void SetValue(double value) noexcept { value_ = value; }
  // The editor's flag byte: bit 0 lets the object take input (with its points and handles shown),
  // bit 5 makes x follow the editor's zoom, bit 6 y.
  static constexpr uint8_t kEditable = 0x01;
  static constexpr uint8_t kFollowsZoomX = 0x20;
  static constexpr uint8_t kFollowsZoomY = 0x40;
  [[nodiscard]] uint8_t GetFlags() const noexcept { return flags_; }
  void SetFlags(uint8_t flags) noexcept { flags_ = flags; }

 private:
  YString name_;
  uint32_t color_ = 0xFFFFFF;
  float alphaFactor_ = 0.9f;
  int32_t colorIndex_ = 1;
  uint8_t options_ = 0;
  YRange xRange_{0.0, 1.0};
  YRange yRange_{0.0, 1.0};
  int32_t graphMode_ = 1;
  YGraphEditor* owner_ = nullptr;
  double value_ = 0.0;
  uint8_t flags_ = 0;
};

// The colour an object is drawn in, given the style colour of its colour number (GetColorIndex):
// its own colour while that has a non-zero alpha (the alpha then (own alpha x alpha factor, at most
// 255, + 1) x style alpha / 256), else the style colour with its alpha times the alpha factor
// (clamped to 0 ... 255, truncated). The alpha is at least 1, so a drawn object never vanishes
// through rounding; a NaN factor counts as 0.
[[nodiscard]] YColor ResolveGraphObjectColor(const YGraphObject& object, YColor styleColor) noexcept;

class YGraphMarker : public YGraphObject {
 public:
  // The axis position of a value and the value of an axis position; identity in the base.
  [[nodiscard]] virtual double ValueToGraph(double value) const { return value; }
  [[nodiscard]] virtual double GraphToValue(double position) const { return position; }
  // The text of a value, written by the caller's formatter; empty without one.
  [[nodiscard]] virtual YString FormatValue(const YGraphValueFormatter& formatter, double value) const;
};
