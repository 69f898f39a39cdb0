// YCaptionListSetting: a list setting whose entries are shared captions instead of static names. The
// editor binds a choice control (check boxes, switcher, selector) of a MultiParameter to one; its
// value is the selected index.
//
//   YListCaptionArray captions{YListCaption::MakeText(YString("Low"), 24), ...};
//   YCaptionListSetting setting(&captions, /*defaultIndex=*/0, /*currentIndex=*/1);
//   setting.FormatValue();                      // "Low" ... the selected caption's text
//   setting.SetFromText(YString("high"));       // selects "High" (case ignored); true when it moved
//
// The caption list is not owned: it must outlive the setting (the MultiParameter keeps both and
// releases them together). A caption is either a plain text with alignment flags or rich content
// that the editor's factory made from markup (YMultiParameterEditorFactory); the model only keeps
// and shares it.
// Threads: the editor thread, like every setting.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/text/YString.h"
#include "model/parameters/YListCaption.h"
#include "model/parameters/YSetting.h"

class YCaptionListSetting : public YEnumSetting {
 public:
  // id "value", one entry per caption, the flag byte and the changed flag set.
  YCaptionListSetting(const YListCaptionArray* captions, int32_t defaultIndex, int32_t currentIndex);

  // The selected caption's text; empty without entries.
  YString FormatValue() const override;
  YString GetValueText() const override { return FormatValue(); }
  // The caption nearest to a position (index round(x * count - 0.5), limited to the list).
  YString FormatNormalized(double position) const override;
  YShortString GetIndexText(int32_t index) const override;
  // SetFromText.
  bool ParseText(const YString& text) override;
  // index / (count - 1) of the first caption whose text equals text (accents and ASCII case
  // ignored); 0 when none matches or the list has one entry.
  double ParseNormalized(const YString& text) const override;

  // Selects the first caption whose text equals text: false when none does (nothing changes);
  // otherwise the changed flag is set and the result tells whether the selection moved.
  bool SetFromText(const YString& text);
  // The selected caption, shared; a new empty one without entries.
  [[nodiscard]] YListCaptionRef GetValueCaption() const;
  // Caption index itself, shared; outside the list the plain caption of its (empty) text.
  [[nodiscard]] YListCaptionRef GetValueCaption(int32_t index) const override;
  [[nodiscard]] YListCaptionRef GetCaptionAtNormalized(double position) const;
  // Caption i, shared; i must be within the list.
  [[nodiscard]] YListCaptionRef GetCaption(int32_t index) const { return (*captions_)[static_cast<size_t>(index)]; }
  const YListCaptionArray* GetCaptions() const noexcept { return captions_; }
  int32_t GetCount() const noexcept { return GetIndexCount(); }

 private:
  int32_t FindCaption(const YString& text) const;
  bool HasEntries() const noexcept { return GetIndexCount() > 0 && captions_ != nullptr && !captions_->empty(); }

  const YListCaptionArray* captions_;
};
