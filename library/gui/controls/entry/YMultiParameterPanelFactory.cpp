#include "gui/controls/entry/YMultiParameterPanelFactory.h"

#include "gui/controls/entry/YNoteToFrequencyControl.h"
#include "gui/controls/values/YParameterControl.h"
#include "gui/dialogs/YEditDialog.h"
#include "gui/text/YFormattedText.h"
#include "model/parameters/YCaptionListSetting.h"

namespace {

// The paragraphs' texts in document order, table cells included, one blank between two.
void AppendPlainText(const YFormattedTextItem& item, YString& text) {
  if (const auto* paragraph = dynamic_cast<const YFormattedTextParagraph*>(&item)) {
    const YString own = paragraph->GetText();
    if (own.IsEmpty()) return;
    if (!text.IsEmpty()) text.AppendChar(u' ');
    text.Append(own);
    return;
  }
  if (const auto* block = dynamic_cast<const YFormattedTextBlock*>(&item)) {
    for (int32_t i = 0; i < block->GetChildCount(); ++i) AppendPlainText(block->GetChild(i), text);
  }
}

// A rich caption's text, parsed once when the caption is made (on the GUI thread): the host's
// value texts and the choice list's look-ups read it on any thread, where no document is parsed.
class YRichTextCaptionContent final : public YCaptionContent {
 public:
  explicit YRichTextCaptionContent(const YString& markup) {
    YFormattedText document(true);
    document.SetMarkup(markup);
    AppendPlainText(document, text_);
  }
  YString GetText() const override { return text_; }

 private:
  YString text_;
};

YMultiParameterPanelFactory gPanelFactory;

}  // namespace

std::shared_ptr<YCaptionContent> YMultiParameterPanelFactory::MakeRichTextCaption(const YString& markup) {
  return std::make_shared<YRichTextCaptionContent>(markup);
}

YEditDialog* YMultiParameterPanelFactory::FindOpeningEntry(YParameterControlBase& control) noexcept {
  auto* bound = dynamic_cast<YParameterControl*>(&control);
  return bound != nullptr ? dynamic_cast<YEditDialog*>(bound->GetValueEntryDialog()) : nullptr;
}

void YMultiParameterPanelFactory::AddTempoSyncPanel(YParameterControlBase& control) {
  // The panel builds itself into the entry's panel area, which owns it.
  if (YEditDialog* entry = FindOpeningEntry(control)) new YTempoSyncControl(*entry);
}

void YMultiParameterPanelFactory::AddPianoPanel(YParameterControlBase& control, double minimumHertz,
                                                double maximumHertz) {
  if (YEditDialog* entry = FindOpeningEntry(control)) (void)MakeNoteToFrequencyPanel(*entry, minimumHertz, maximumHertz);
}

void InstallMultiParameterPanels() noexcept { SetMultiParameterEditorFactory(&gPanelFactory); }
