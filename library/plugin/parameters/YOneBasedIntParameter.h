// YOneBasedIntParameter: an integer parameter numbered from 1 for the user and from 0 inside (the
// modular slot's "Bank": the internal 0 shows "1", typing "3" selects 2).
//
//   YOneBasedIntParameter bank;
//   bank.GetSetting()->SetRange(0, 4);   // shown 1 ... 5
//   bank.TextToValue(YString("3"));      // the position of the internal 2
//
// Threads: as YIntParameter.
#pragma once

#include "model/parameters/YParameterKinds.h"

// The setting behind it: every text shows value + 1, every typed text is read minus 1.
class YOneBasedIntSetting : public YIntSetting {
 public:
  YOneBasedIntSetting(int32_t* bound, int32_t minimum, int32_t maximum) : YIntSetting(bound, minimum, maximum) {}

  YString FormatValue() const override { return FormatValueOf(OneBased(GetValue())); }
  YString FormatNormalized(double position) const override;
  // A text that does not scan changes nothing (false).
  bool ParseText(const YString& text) override;
  // The position of the typed number minus 1 (clamped into the range); 0 when it does not scan.
  double ParseNormalized(const YString& text) const override;
  // List position index shows index + minimum + 1.
  YShortString GetIndexText(int32_t index) const override;

 private:
  static int32_t OneBased(int32_t value) noexcept { return value == INT32_MAX ? value : value + 1; }
};

class YOneBasedIntParameter : public YIntParameterOf<YOneBasedIntSetting> {};
