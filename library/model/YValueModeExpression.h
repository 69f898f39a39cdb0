// STUB: replaced at merge
#pragma once

#include <cstdint>

#include "core/text/YKeywordSet.h"
#include "core/text/YString.h"
#include "core/text/YValueText.h"

// Pairs a table of value-mode names with a formatter for values. The owner is only passed by
// reference here, so this declaration is enough.
class YMultiParameter;

// The names of the MultiParameter value modes, each at its mode's index.
inline constexpr const char* kValueModeNameKeys[10] = {"Percents",
                                                       "Percents (-100% to 100%)",
                                                       "By first parameter",
                                                       "By bank name",
                                                       "By bank names with percents",
                                                       "By bank name interpolated",
                                                       "By bank name interpolated log",
                                                       "By bank number",
                                                       "By bank number and name",
                                                       "Expression"};
// Set up at compile time, so other static initialisers can already use it; inline gives every
// including source the same object, which is not const.
inline constinit YKeywordSet<10> YValueModeNames(kValueModeNameKeys);

class YValueModeExpression {
 public:
  // Fills the caller's out and also returns the text by value, so the result is a separate YString
  // object.
  YString FormatValue(YString& out, YMultiParameter& owner, double x) {
    (void)owner;
    out = FormatPercent(x);
    return out;
  }
  double ParseValue(YMultiParameter& owner, const YString& text) {
    (void)owner;
    (void)text;
    return 0.0;
  }
};
