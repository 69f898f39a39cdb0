// YValueModeExpression: the "Expression" value mode of a MultiParameter. Its value text comes from a
// template, VMExpression, of literal text with placeholders in braces, and a typed text goes back to
// a position through a second expression, VMExpressionToValue.
//
//   mp.vmExpression = YString("Gain {x*24-12;1} dB");     // x: the position 0..1, SR: the sample rate
//   YString text;
//   mp.valueModeExpression.Get().FormatValue(text, mp, 0.75);   // "Gain 6.0 dB"
//   mp.vmExpressionToValue = YString("(x+12)/24");
//   double x = mp.valueModeExpression.Get().ParseValue(mp, YString("6 dB"));   // 0.75
//
// A placeholder is {expression} (two decimals), {expression;n} (n decimals, 0 to 10; 10 gives ten
// significant digits) or {expression;word} with a word of YValueModeFormatWords ("percents",
// "frequency", "note" ...; letter case ignored). A template is parsed, and its expressions compiled,
// once per change of its text; between changes a text only evaluates and inserts. A faulty template
// (a "{" without a later "}", an expression that does not compile) shows its error message as the
// text of every value until it changes; a to-value expression that does not compile is ignored, and
// typed texts are then read as plain numbers.
//
// Threads: editor and host threads only, never the audio thread (texts are built, expressions
// compiled). Both calls copy the owner's text under its ComponentLock, which a load holds while it
// replaces the texts; text paths hold that lock already, so it is only tried. They then run under a
// small mutex of this object, always taken after ComponentLock and never while waiting for anything.
// A call that finds either held by another thread does not wait: FormatValue gives the plain percent
// text of x, ParseValue gives 0. Nothing here is meant to throw; only allocation failures pass on.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/containers/YPointerArray.h"
#include "core/text/YExpression.h"
#include "core/text/YKeywordSet.h"
#include "core/text/YString.h"
#include "platform/YPlatformLock.h"

class YMultiParameter;

// "ValueMode" of MultiParameter settings: the ten value modes, each key at its mode's index
// ("Percents" 0 ... "Expression" 9). Stored in every state and preset: never reorder or respell.
extern YKeywordSet<10> YValueModeNames;
// The format words of template placeholders; word i selects YValueFormat i + 1.
extern YKeywordSet<9> YValueModeFormatWords;

// How a placeholder turns its value into text; Number uses the placeholder's decimals.
enum class YValueFormat : int32_t {
  Number = 0,        // DoubleToString (value, decimals)
  Percents = 1,      // a fraction, FormatPercent
  Volume = 2,        // a linear gain, FormatDecibels
  Panorama = 3,      // -1 .. 1, FormatPan
  Time = 4,          // seconds, FormatMilliseconds
  Phase = 5,         // a fraction of a cycle, FormatPhase
  Frequency = 6,     // hertz, FormatFrequency
  Note = 7,          // hertz raised to at least 1, FormatFrequencyAsNote
  Cents = 8,         // hertz raised to at least 1, FormatCents
  NoteAndCents = 9,  // hertz raised to at least 1, FormatFrequencyAsNoteCents
};

class YValueModeExpression {
 public:
  YValueModeExpression();
  ~YValueModeExpression();
  YValueModeExpression(const YValueModeExpression&) = delete;
  YValueModeExpression& operator=(const YValueModeExpression&) = delete;

  // The text of position x under the owner's VMExpression, written to out; returns out.
  YString& FormatValue(YString& out, YMultiParameter& owner, double x);
  // The position a typed text stands for under the owner's VMExpressionToValue: the expression of
  // the text's leading number limited to 0..1, or without a (valid) expression the leading number
  // itself, not limited. A NaN from the expression gives 0.
  [[nodiscard]] double ParseValue(YMultiParameter& owner, const YString& text);
  // Deletes every placeholder with its compiled expression and frees the array's storage.
  void ClearPlaceholders() noexcept;

  // Inspection (diagnostics and tests; not while another thread formats or parses).
  // The template as last parsed, and what is left of it without placeholders, or its error message.
  const YString& GetTemplate() const noexcept { return template_; }
  const YString& GetLiteralText() const noexcept { return literal_; }
  int32_t GetPlaceholderCount() const noexcept { return placeholders_.Count(); }
  // How often a template was parsed and a to-value text compiled since construction.
  int32_t GetTemplateParseCount() const noexcept { return templateParses_; }
  int32_t GetToValueCompileCount() const noexcept { return toValueCompiles_; }

 private:
  struct Placeholder {
    std::unique_ptr<YExpression> expression;
    int32_t position;  // where its text goes in the literal text
    int32_t decimals;  // 0..10, for YValueFormat::Number
    YValueFormat format;
  };

  void ParseTemplate(const YString& text);
  void ParsePlaceholders(YString& working);
  void CompileToValue(const YString& text);
  void SetSampleRate(const YMultiParameter& owner) noexcept;

  YString template_;
  YString toValueText_;
  YString literal_;
  // Descending positions; equal positions in reverse template order.
  YPointerArray<Placeholder> placeholders_;
  std::unique_ptr<YExpression> toValue_;
  // The named values "x" and "SR", bound to these two.
  double x_ = 0.0;
  double sampleRate_ = 0.0;
  YExpressionVariables variables_;
  int32_t templateParses_ = 0;
  int32_t toValueCompiles_ = 0;
  YPlatformSlimLock mutex_;
};

// The MultiParameter's expression object, made by the first call that needs it. Concurrent first
// calls make one object between them; it lives as long as the slot.
class YValueModeExpressionSlot {
 public:
  YValueModeExpressionSlot() noexcept = default;
  ~YValueModeExpressionSlot();
  YValueModeExpressionSlot(const YValueModeExpressionSlot&) = delete;
  YValueModeExpressionSlot& operator=(const YValueModeExpressionSlot&) = delete;

  YValueModeExpression& Get();
  // Null before the first Get.
  YValueModeExpression* Find() const noexcept { return object_.load(std::memory_order_acquire); }

 private:
  std::atomic<YValueModeExpression*> object_{nullptr};
  YPlatformSlimLock creation_;
};
