/*
 * Presents a shared list of captions as an enumerated setting whose value is the selected index.
 * The base gets no name table, only the entry count, so the overrides here take their texts from
 * captions_ and check the index first. Text goes through FindCaption to an index, and a position
 * goes through GetCaptionAtNormalized to a caption.
 */
#include "model/parameters/YCaptionListSetting.h"

#include <algorithm>
#include <cmath>

#include "core/text/YShortString.h"

// ---- YCaptionListSetting ----

YCaptionListSetting::YCaptionListSetting(const YListCaptionArray* captions, int32_t defaultIndex, int32_t currentIndex)
    : YEnumSetting(nullptr, nullptr, captions != nullptr ? static_cast<int32_t>(captions->size()) : 0),
      captions_(captions) {
  // The base was given the list's size at construction, and the index checks compare with the
  // base's count, not with the vector. The list must therefore not shrink while the setting uses
  // it.
  SetID(YString("value"));
  SetDefault(defaultIndex);
  SetIndex(currentIndex);  // marks the setting changed
}

YString YCaptionListSetting::FormatValue() const {
  if (!HasEntries()) return YString();
  const int32_t index = GetValue();
  if (index < 0 || index >= GetCount()) return YString();
  return (*captions_)[static_cast<size_t>(index)]->GetText();
}

YListCaptionRef YCaptionListSetting::GetValueCaption() const {
  const int32_t index = GetValue();
  // Returns a fresh empty caption rather than null, so callers can use the result without a test.
  if (!HasEntries() || index < 0 || index >= GetCount()) return std::make_shared<const YListCaption>();
  return (*captions_)[static_cast<size_t>(index)];
}

YListCaptionRef YCaptionListSetting::GetValueCaption(int32_t index) const {
  if (!HasEntries() || index < 0 || index >= GetCount()) return YEnumSetting::GetValueCaption(index);
  return (*captions_)[static_cast<size_t>(index)];
}

YListCaptionRef YCaptionListSetting::GetCaptionAtNormalized(double position) const {
  if (!HasEntries()) return std::make_shared<const YListCaption>();
  const int32_t count = GetCount();
  // Gives each caption an equal slice of the positions: with four entries, 0.3 gives 0.7, hence
  // index 1. Position 1 gives 3.5, which rounds to 4 and is limited to 3 below.
  double index = std::nearbyint(position * count - 0.5);
  // Written as a negated comparison so that NaN ends at the last entry instead of reaching the
  // integer cast, which would be undefined.
  if (!(index <= count - 1)) index = count - 1;  // NaN too
  if (index < 0) index = 0;
  return (*captions_)[static_cast<size_t>(index)];
}

YString YCaptionListSetting::FormatNormalized(double position) const { return GetCaptionAtNormalized(position)->GetText(); }

YShortString YCaptionListSetting::GetIndexText(int32_t index) const {
  if (!HasEntries() || index < 0 || index >= GetCount()) return YShortString();
  return YShortString((*captions_)[static_cast<size_t>(index)]->GetText());
}

int32_t YCaptionListSetting::FindCaption(const YString& text) const {
  if (!HasEntries()) return -1;
  for (int32_t i = 0; i < GetCount(); ++i) {
    const YString candidate = (*captions_)[static_cast<size_t>(i)]->GetText();
    // The lengths are compared first because the range comparison covers only text's length;
    // otherwise "High" would also match "Higher".
    if (candidate.Length() == text.Length() && candidate.CompareRangeNoCase(0, text, 0, text.Length()) == 0) return i;
  }
  return -1;
}

bool YCaptionListSetting::SetFromText(const YString& text) {
  const int32_t index = FindCaption(text);
  if (index < 0) return false;
  return SetIndex(index);  // marks the setting changed even when the selection stays
}

bool YCaptionListSetting::ParseText(const YString& text) { return SetFromText(text); }

double YCaptionListSetting::ParseNormalized(const YString& text) const {
  const int32_t index = FindCaption(text);
  // A list of one entry has nowhere to go but 0.
  if (index < 0 || GetCount() < 2) return 0.0;
  // The result leads back to the same caption: index 1 of 3 gives 0.5, and 0.5 * 3 - 0.5 is 1
  // again.
  return static_cast<double>(index) / (GetCount() - 1);
}
