// Check boxes: the bound boolean and its callback, and the label of title and description.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/system/YException.h"
#include "gui/controls/YCheckBox.h"
#include "gui/controls/YControlTestSupport.h"
#include "gui/controls/YPanel.h"
#include "gui/text/YFormattedText.h"

namespace {

using gui_test::YControlWorld;

struct YCheckBoxTest : ::testing::Test {
  YControlWorld world;
  std::unique_ptr<YPanel> window{new YPanel(&world.Root(), YString("W"), false)};
  std::vector<bool> reported;
  YCheckBox::ChangeCallback Recorder() {
    return [this](YCheckBox& box) { reported.push_back(box.IsChecked()); };
  }
  // The paragraphs of the label, joined by '|'.
  static YString Paragraphs(const YCheckBox& box) {
    const YFormattedText* document = box.GetCaptionRef().Get().GetRichText();
    EXPECT_NE(document, nullptr);
    YString text;
    for (int32_t i = 0; document != nullptr && i < document->GetChildCount(); ++i) {
      if (i > 0) text.Append(YString("|"));
      text.Append(static_cast<const YFormattedTextParagraph&>(document->GetChild(i)).GetText());
    }
    return text;
  }
};

TEST_F(YCheckBoxTest, ClickTogglesTheBoundBooleanAndReports) {
  bool locked = true;
  auto* box = new YCheckBox(window.get(), YString("Locked"), YCaptionRef(YString("Locked"), 0), Recorder());
  box->SetValue(YBoolRef::Bind(locked));
  EXPECT_TRUE(box->IsChecked());
  EXPECT_TRUE(box->IsSwitched());
  box->ClickWithModifiers(0);
  EXPECT_FALSE(locked);
  box->ClickWithModifiers(0);
  EXPECT_TRUE(locked);
  EXPECT_EQ(reported, (std::vector<bool>{false, true}));
  box->SetChecked(false);  // no click: no report
  EXPECT_FALSE(locked);
  EXPECT_EQ(reported.size(), 2u);
  box->SetValue(YBoolRef::Unbind());
  box->ClickWithModifiers(0);
  EXPECT_FALSE(locked);
  EXPECT_TRUE(box->IsChecked());
}

TEST_F(YCheckBoxTest, TitleAndDescriptionBecomeAPrivateMultiLineLabel) {
  auto* box = new YCheckBox(window.get(), YString("Lock"), YString("Locked"), YString("Stops editing"), Recorder());
  EXPECT_EQ(box->GetCaptionRef().UseCount(), 1);
  EXPECT_NE(box->GetCaptionRef().Get().GetOptionBits() & kCaptionOptionMultiLine, 0u);
  EXPECT_FALSE(box->HasFlag(YControlFlag::SingleLineCaption));
  EXPECT_TRUE(window->HasFlag(YControlFlag::SingleLineCaption));
  EXPECT_EQ(Paragraphs(*box), YString("Locked|Stops editing"));
  const YFormattedText& document = *box->GetCaptionRef().Get().GetRichText();
  EXPECT_FALSE(document.IsSingleLine());
  EXPECT_EQ(static_cast<const YFormattedTextParagraph&>(document.GetChild(0)).GetRuns().front().font, 1);  // bold
  EXPECT_EQ(static_cast<const YFormattedTextParagraph&>(document.GetChild(1)).GetRuns().front().font, -1);
  box->ClickWithModifiers(0);
  EXPECT_EQ(reported, std::vector<bool>{true});
}

TEST_F(YCheckBoxTest, MarkupInTheTitleIsParsed) {
  auto* box = new YCheckBox(window.get(), YString("Snap"), YString("<i>Snap</i> X"), YString("grid"), Recorder());
  EXPECT_EQ(Paragraphs(*box), YString("Snap X|grid"));
  // Tags need not close: the open "<i>" makes the title italic, and the pattern's "</b>" then
  // ends the italic instead of the bold, which stays in force for the description.
  auto* open = new YCheckBox(window.get(), YString("Open"), YString("<i>Open"), YString("ended"), Recorder());
  const YFormattedText& document = *open->GetCaptionRef().Get().GetRichText();
  const auto& title = static_cast<const YFormattedTextParagraph&>(document.GetChild(0)).GetRuns();
  EXPECT_EQ(title.front().text, YString("Open"));
  EXPECT_EQ(title.front().font, 2);
  EXPECT_EQ(static_cast<const YFormattedTextParagraph&>(document.GetChild(1)).GetRuns().front().font, 1);
  EXPECT_THROW(new YCheckBox(window.get(), YString("Bad"), YString("<i x>"), YString("open"), Recorder()), YException);
  EXPECT_EQ(window->GetChildren().size(), 2u);  // the refused one left nothing behind
}

TEST_F(YCheckBoxTest, BoxesFromOneSharedCaptionEndWithRecordsOfTheirOwn) {
  const YCaptionRef shared(YString(""), 24);
  auto* first = new YCheckBox(window.get(), YString("A"), shared, Recorder());
  auto* second = new YCheckBox(window.get(), YString("B"), shared, Recorder());
  EXPECT_EQ(shared.UseCount(), 3);
  first->MakeCaptionPrivate().SetOptionBits(kCaptionOptionMultiLine);
  second->MakeCaptionPrivate();
  EXPECT_EQ(shared.UseCount(), 1);
  EXPECT_EQ(first->GetCaptionRef().UseCount(), 1);
  EXPECT_NE(&first->GetCaptionRef().Get(), &second->GetCaptionRef().Get());
  EXPECT_EQ(second->GetCaptionRef().Get().GetOptionBits(), 0u);
}

}  // namespace
