/*
 * Both public functions build their result in local copies. NormalizePresetName trims, then makes
 * one pass to decide whether the name is already in mixed case and a second to lower it.
 * HtmlToPlainText depends on its order: line breaks first, then tags, then entities through
 * YXMLEntityTable, with the caller's text assigned only at the very end.
 */
#include "plugin/presets/YPresetText.h"

#include <cstdint>
#include <string>

#include "core/settings/YXMLEntityTable.h"

namespace {

bool IsSmallLetter(char16_t u) noexcept { return u >= u'a' && u <= u'z'; }
bool IsCapital(char16_t u) noexcept { return u >= u'A' && u <= u'Z'; }

enum class Case : uint8_t { Exact, IgnoreASCII };

// Index of the first match at or after start, or -1; the exact search compares unit by unit.
int32_t FindText(const YString& text, const YString& needle, int32_t start, Case match) noexcept {
  if (match == Case::IgnoreASCII) return text.FindNoCase(needle, start);
  for (int32_t i = start; i + needle.Length() <= text.Length(); ++i) {
    int32_t k = 0;
    while (k < needle.Length() && text.At(i + k) == needle.At(k)) ++k;
    if (k == needle.Length()) return i;
  }
  return -1;
}

// Every occurrence of needle replaced; the search goes on after each insert.
YString ReplaceText(const YString& text, const YString& needle, const YString& replacement, Case match) {
  int32_t found = FindText(text, needle, 0, match);
  if (found < 0) return text;
  YString result;
  int32_t from = 0;
  while (found >= 0) {
    result.Append(text.Substring(from, found - from));
    result.Append(replacement);
    // Continues in the source text behind the match, so needle must not be empty or the loop would
    // stand still.
    from = found + needle.Length();
    found = FindText(text, needle, from, match);
  }
  result.Append(text.Substring(from, text.Length() - from));
  return result;
}

}  // namespace

YString NormalizePresetName(const YString& text) {
  YString trimmed = text;
  trimmed.TrimLeft();
  trimmed.TrimRight();
  if (trimmed.IsEmpty()) return trimmed;
  std::u16string units = trimmed.ToU16();
  if (IsSmallLetter(units[0])) units[0] = static_cast<char16_t>(units[0] - 32);
  // The first ASCII letter or digit after the first character decides; blanks and other characters
  // are passed over. "X2 Pad" stops at "2" and becomes "X2 pad".
  for (size_t i = 1; i < units.size(); ++i) {
    const char16_t u = units[i];
    if (IsSmallLetter(u)) return YString::FromUnits(units);  // already in mixed case: kept
    if (IsCapital(u) || (u >= u'0' && u <= u'9')) break;
  }
  for (size_t i = 1; i < units.size(); ++i) {
    if (IsCapital(units[i])) units[i] = static_cast<char16_t>(units[i] + 32);
  }
  return YString::FromUnits(units);
}

void HtmlToPlainText(YString& text) {
  const YString lineFeed("\n");
  // Must run before the tag pass, which would drop these breaks without leaving a line feed.
  YString work = ReplaceText(text, YString("<br />"), lineFeed, Case::IgnoreASCII);
  work = ReplaceText(work, YString("<br/>"), lineFeed, Case::IgnoreASCII);
  work = ReplaceText(work, YString("<br>"), lineFeed, Case::IgnoreASCII);

  // Tags out in one pass: what follows a removed tag is searched next, exactly as if the tag had
  // been cut out of the text. Every ">" left over goes too.
  const std::u16string units = work.ToU16();
  std::u16string kept;
  kept.reserve(units.size());
  size_t i = 0;
  while (i < units.size()) {
    const size_t open = units.find(u'<', i);
    const size_t close = open != std::u16string::npos ? units.find(u'>', open + 1) : std::u16string::npos;
    // Without a closing ">" the rest of the text is kept. "a>b<i>c" keeps "ab" up to the tag, then
    // "c".
    const size_t keepEnd = close != std::u16string::npos ? open : units.size();
    for (size_t k = i; k < keepEnd; ++k) {
      if (units[k] != u'>') kept.push_back(units[k]);
    }
    if (close == std::u16string::npos) break;
    i = close + 1;
  }
  const YString plain = YString::FromUnits(kept);

  const YXMLEntityTable entities;
  text = ReplaceText(entities.Decode(plain), YString("&nbsp;"), YString(" "), Case::Exact);
}
