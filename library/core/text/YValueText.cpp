#include "core/text/YValueText.h"

#include <cmath>
#include <cstdint>

#include "core/system/YDecibels.h"
#include "core/text/YFormat.h"
#include "core/text/YNumberText.h"

namespace {

constexpr const char* kNoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

// Casting a double outside the int range is undefined in C++ (x86 happens to give the most negative
// integer). Every rounded value that becomes an integer goes through here; NaN, infinities and
// values beyond int32 report failure instead.
bool RoundToInt32(double value, int32_t* rounded) {
  const double r = std::nearbyint(value);  // the processor's rounding: to nearest, ties to even
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) return false;
  *rounded = static_cast<int32_t>(r);
  return true;
}

// Floor division keeps the pitch class in 0..11 for negative note numbers too (-1 is B of the
// octave below -1), where a truncating remainder would index before the table.
YString NoteText(int64_t noteNumber, int64_t octaveOffset) {
  const int64_t pitchClass = ((noteNumber % 12) + 12) % 12;
  const int64_t octave = (noteNumber - pitchClass) / 12 + octaveOffset;
  YString text = YString::FromStaticText(kNoteNames[pitchClass]);
  text.Append(IntegerToString(octave));
  return text;
}

// 12 * log2(hertz / 440) with 1/440 and 12 / ln 2 as stored, so the note boundaries fall exactly
// where every other display of the plug-in puts them. Zero gives -inf, negatives and NaN give NaN.
double PitchOf(double hertz) { return std::log(hertz * 0.0022727272727272726) * 17.31234049066756; }

// The nearest note counted from 1200 semitones below MIDI note 0 (so it stays positive over the whole
// audible range and far below), and the deviation from it in cents. False where no note is shown.
bool NearestNote(double hertz, int32_t* note, int32_t* cents) {
  const double a = PitchOf(hertz) + 1269.0;
  if (!RoundToInt32(a, note) || *note < 0) return false;
  // |a - note| <= 0.5, so the cents always fit.
  return RoundToInt32((a - static_cast<double>(*note)) * 100.0, cents);
}

YString WithUnit(YString text, const YString& unit) {
  text.Append(unit);
  return text;
}

YString DecibelNumber(double gain) {
  const double decibels = YDecibels::FromGain(gain);
  return DoubleToString(decibels, std::fabs(decibels) < 10.0 ? 2 : 1);
}

}  // namespace

YString FormatMilliseconds(double seconds) {
  const double magnitude = std::fabs(seconds);
  if (!(magnitude >= 1e-10)) return YString("0 ms");
  // Precision 0 rounds ties to even without an integer conversion, so infinities print as "inf".
  const int8_t decimals = magnitude < 0.0001 ? 3 : magnitude < 0.001 ? 2 : magnitude < 0.01 ? 1 : 0;
  return WithUnit(DoubleToString(seconds * 1000.0, decimals), YString(" ms"));
}

YString FormatTimeLabel(int32_t milliseconds, YTimeLabelUnit unit) {
  if (milliseconds == 0) return YString("0 s");
  // Built from the magnitude, taken unsigned so that the smallest int32 has one; a signed remainder
  // would give negative digits.
  const uint32_t magnitude = milliseconds < 0 ? 0u - static_cast<uint32_t>(milliseconds) : static_cast<uint32_t>(milliseconds);
  const uint32_t remainder = magnitude % 1000u;
  if (unit == YTimeLabelUnit::MillisecondsAllowed && remainder != 0) {
    return WithUnit(IntegerToString(milliseconds), YString("ms"));
  }
  YString text(milliseconds < 0 ? YString("-") : YString());
  text.Append(IntegerToString(magnitude / 1000u));
  if (remainder == 0) return WithUnit(text, YString(" s"));
  // Axis labels are short: the decimal comma and the digits up to the last non-zero one, no unit.
  text.AppendChar(u',');
  text.AppendChar(static_cast<char16_t>(u'0' + remainder / 100u));
  if (remainder % 100u != 0) text.AppendChar(static_cast<char16_t>(u'0' + remainder / 10u % 10u));
  if (remainder % 10u != 0) text.AppendChar(static_cast<char16_t>(u'0' + remainder % 10u));
  return text;
}

YString FormatPercent(double fraction) {
  YFormat format(std::fabs(fraction) >= 0.01 ? YString("{0.1}%") : YString("{0.2}%"));
  format.AddDouble(fraction * 100.0);
  return format.GetResult();
}

YString FormatPercentSigned(double fraction) {
  YFormat format(std::fabs(fraction) >= 0.01 ? YString("{0+.1}%") : YString("{0+.2}%"));
  format.AddDouble(fraction * 100.0);
  return format.GetResult();
}

YString FormatNoteNumber(int32_t noteNumber) { return NoteText(noteNumber, -1); }

YString FormatDecibels(double gain) {
  if (!(gain >= 1e-10)) return YString("silence");
  return WithUnit(DecibelNumber(gain), YString(" dB"));
}

YString FormatDecibelsNumber(double gain) {
  if (!(gain >= 1e-10)) return YString("-inf");
  return DecibelNumber(gain);
}

YString FormatFrequency(double hertz) {
  const double magnitude = std::fabs(hertz);
  if (!(magnitude >= 9.9999e-6)) return YString("0 Hz");
  if (magnitude >= 9999.9999999999) return WithUnit(DoubleToString(hertz * 0.001, 1), YString(" kHz"));
  // The thresholds sit just below each decade so that a value a rounding error short of 1, 10, 100
  // or 1000 shows the same digits as the decade itself.
  const int8_t decimals = magnitude >= 999.9999999999 ? 0
                          : magnitude < 0.9999999999  ? 4
                          : magnitude < 9.9999999999  ? 3
                          : magnitude < 99.9999999999 ? 2
                                                      : 1;
  return WithUnit(DoubleToString(hertz, decimals), YString(" Hz"));
}

double ParseFrequency(const YString& text) {
  const double value = text.ToDouble();
  return text.FindNoCase(YString("kHz")) >= 0 ? value * 1000.0 : value;
}

YString FormatFrequencyAsNote(double hertz) {
  int32_t note = 0;
  if (!RoundToInt32(PitchOf(hertz) + 69.0, &note) || note < -1200) return YString();
  return NoteText(static_cast<int64_t>(note) + 1200, -101);
}

YString FormatCents(double hertz) {
  int32_t note = 0;
  int32_t cents = 0;
  if (!NearestNote(hertz, &note, &cents)) return YString();
  YFormat format(YString("{0+} cents"));
  format.AddInteger(cents);
  return format.GetResult();
}

YString FormatFrequencyAsNoteCents(double hertz) {
  int32_t note = 0;
  int32_t cents = 0;
  if (!NearestNote(hertz, &note, &cents)) return YString();
  YFormat format(YString("{0}{1} ({2+} cents)"));
  format.AddString(YString::FromStaticText(kNoteNames[note % 12])).AddInteger(note / 12 - 101).AddInteger(cents);
  return format.GetResult();
}

YString FormatPan(double position) {
  if (!(std::fabs(position) >= 1e-10)) return YString("center");
  // Precision 0 rounds without an integer conversion: an infinite position reads "inf% right".
  if (position >= 0.0) return WithUnit(DoubleToString(position * 100.0, 0), YString("% right"));
  return WithUnit(DoubleToString(-position * 100.0, 0), YString("% left"));
}

YString FormatPhase(double cycles) {
  // The degree sign is U+00B0, one Latin-1 byte, so the texts stay 8-bit.
  if (!(std::fabs(cycles) >= 1e-10)) return YString("0\xB0 (0%)");
  // Degrees as a double at precision 0: rounded, ties to even, and still defined for infinite phases.
  YFormat format(YString("{0.0}{1} ({2.1}%)"));
  format.AddDouble(cycles * 360.0).AddString(YString("\xB0")).AddDouble(cycles * 100.0);
  return format.GetResult();
}

YString FormatQuality(double position) {
  const double p = position > 0.0 ? (position < 1.0 ? position : 1.0) : 0.0;  // NaN fails both tests: 0
  YFormat format(YString("{0;.2}"));
  format.AddDouble(20.0 - 19.95 * std::sqrt(std::sqrt(p)));
  return format.GetResult();
}
