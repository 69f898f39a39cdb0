// Bar buttons: the fields a new entry starts with, and the buttons a window's caption bar makes of
// its entries (order, names, captions, help, colours, widths, clicks).
#include "gui/controls/captions/YBarButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/system/YException.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/YControlTestSupport.h"
#include "gui/controls/captions/YCaptionPanel.h"
#include "gui/layout/YLayout.h"
#include "gui/style/YStyleFrame.h"

namespace {

using gui_test::YControlWorld;
using gui_test::YTestStyle;

// A style whose caption type 1 has a caption strip.
class YBarButtonStyle : public YTestStyle {
 public:
  const YStyleCaption* GetCaptionRecord(int32_t, int32_t captionType) const override {
    return captionType == 1 ? &caption : nullptr;
  }
  YStyleCaption caption{.captionFont = 2, .captionHeight = 20};
};

class YBarButtonClicks : public YEventReceiver {
 public:
  ~YBarButtonClicks() override { DisconnectAll(); }
  void OnClick(const YBarButtonArgs& args) { clicks.push_back(args.button->GetName().ToUTF8()); }
  void OnSecond(const YBarButtonArgs& args) { clicks.push_back("second " + args.button->GetName().ToUTF8()); }
  std::vector<std::string> clicks;
};

TEST(YBarButtonTest, ANewEntryStartsWithItsFieldsInitialValues) {
  bool shared = true;
  const struct {
    bool toggle;
    YBoolRef value;
    uint8_t flags;
    bool bound;
  } cases[] = {{false, YBoolRef(true), 0xD3, false}, {true, YBoolRef::Bind(shared), 0xF3, true}};
  for (const auto& c : cases) {
    const YBarButton entry(YString("Random"), YCaptionRef(YString("Rnd"), 24), c.toggle, c.value);
    EXPECT_EQ(entry.GetName(), YString("Random"));
    EXPECT_EQ(entry.GetCaption().Get().GetText(), YString("Rnd"));
    EXPECT_TRUE(entry.GetSwitchedCaption().IsNull());
    EXPECT_TRUE(entry.GetThirdCaption().IsNull());
    EXPECT_TRUE(entry.GetFourthCaption().IsNull());
    EXPECT_EQ(entry.IsToggle(), c.toggle);
    EXPECT_TRUE(entry.GetValue().Get());
    EXPECT_EQ(entry.GetValue().IsBound(), c.bound);
    EXPECT_EQ(entry.GetValue().GetBinding(), c.bound ? &shared : nullptr);
    EXPECT_FALSE(entry.GetSecondValue().Get());
    EXPECT_FALSE(entry.GetSecondValue().IsBound());
    EXPECT_TRUE(entry.GetSecondValue().IsSet());
    EXPECT_TRUE(entry.GetHelpText().IsEmpty());
    for (int32_t i = 0; i < YBarButton::kTaggedEntryCount; ++i) {
      EXPECT_EQ(entry.GetEntryTags()[i].tag, -1);
      EXPECT_EQ(entry.GetEntryTags()[i].object, nullptr);
    }
    EXPECT_EQ(entry.Clicked.GetCallbackCount(), 0);
    EXPECT_EQ(entry.SecondClicked.GetCallbackCount(), 0);
    EXPECT_EQ(entry.GetMinimumWidth(), 0);
    EXPECT_EQ(entry.GetMaximumWidth(), 2147483647);
    EXPECT_EQ(entry.GetFlags(), c.flags);
    EXPECT_TRUE(entry.IsVisible() && entry.IsEnabled() && entry.IsDocumented());
    EXPECT_EQ(entry.GetSecondFlags(), 0x01);
    EXPECT_EQ(entry.GetOrder(), 0);
    EXPECT_EQ(entry.GetColor(), 0x808080u);
    EXPECT_FALSE(entry.HasOwnColor());
    EXPECT_EQ(entry.GetLayoutRatio(), 0);
  }
}

TEST(YBarButtonTest, AnOwnValueIsCopiedSoTheEntryFollowsItsOwnCopy) {
  YBoolRef own(true);
  YBarButton entry(YString("Copy"), YCaptionRef(YString("Copy"), 24), true, own);
  own.Set(false);
  EXPECT_TRUE(entry.GetValue().Get());  // the copy, not the argument's value
  entry.GetValue().Set(false);
  EXPECT_FALSE(entry.GetValue().Get());
  EXPECT_FALSE(entry.GetValue().IsBound());
}

TEST(YBarButtonTest, TheFlagsByteReadsAndWritesTheBooleansAndKeepsTheOtherBits) {
  YBarButton entry(YString("A"), YCaptionRef(YString("A"), 24), false, YBoolRef());
  entry.SetVisible(false);
  entry.SetDocumented(false);
  EXPECT_EQ(entry.GetFlags(), 0x52);
  EXPECT_EQ(entry.GetManualFlags(), 0x00);
  entry.SetFlags(0xA5);
  EXPECT_TRUE(entry.IsVisible());
  EXPECT_FALSE(entry.IsEnabled());
  EXPECT_TRUE(entry.IsToggle());
  EXPECT_TRUE(entry.IsDocumented());
  EXPECT_EQ(entry.GetFlags(), 0xA5);
  EXPECT_THROW(
      {
        try {
          entry.SetMaximumWidth(-1);
        } catch (const YException& e) {
          EXPECT_EQ(e.GetMessage(), YString("Invalid bar button width."));
          EXPECT_EQ(e.GetCode(), kErrorInvalidArgument);
          throw;
        }
      },
      YException);
  EXPECT_EQ(entry.GetMaximumWidth(), 2147483647);
}

struct YBarButtonBarTest : ::testing::Test {
  YBarButtonBarTest() {
    window->SetCaptionType(1);
    window->SetTitleButtons(0x00);
    window->SetSize({300, 100});
  }
  ~YBarButtonBarTest() override { window.reset(); }

  YControlWorld world;
  YBarButtonStyle style;
  // Declared before the window: entries outlive the control they are added to.
  std::vector<std::unique_ptr<YBarButton>> entries;
  std::unique_ptr<YControl> window{new YControl(&world.Root(), YString("W"))};
};

TEST_F(YBarButtonBarTest, TheBarShowsItsEntriesByOrderWithTheirFields) {
  const struct {
    const char* name;
    const char* caption;
    const char* help;
    uint8_t order;
    YColor colour;
    int32_t minimum, maximum, ratio;
  } cases[] = {{"Random", "Rnd", "Random values", 166, 0xFF112233, 30, 60, 0},
               {"Presets", "Pre", "The preset list", 156, 0xFF445566, 0, 2147483647, 100},
               {"Copy", "Cpy", "Copies the settings", 165, 0xFF778899, 24, 24, 0}};
  for (const auto& c : cases) {
    entries.push_back(std::make_unique<YBarButton>(YString(c.name), YCaptionRef(YString(c.caption), 24), false,
                                                   YBoolRef()));
    YBarButton& entry = *entries.back();
    entry.SetOrder(c.order);
    entry.SetHelpText(YString(c.help));
    entry.SetColor(c.colour);
    entry.SetMinimumWidth(c.minimum);
    entry.SetMaximumWidth(c.maximum);
    entry.SetLayoutRatio(c.ratio);
    window->AddAppearanceListener(entry);
  }
  const YCaptionPanelRecord* record = AttachCaptionPanel(style, *window);
  ASSERT_NE(record, nullptr);
  const auto& controls = record->GetPanel().GetLayouts().back()->GetControls();
  ASSERT_EQ(controls.size(), 4u);  // the title area, then the three buttons
  const int32_t shown[] = {1, 2, 0};  // orders 156, 165, 166
  for (size_t i = 0; i < 3; ++i) {
    const auto& c = cases[shown[i]];
    SCOPED_TRACE(c.name);
    auto* button = dynamic_cast<YCaptionButton*>(controls[i + 1]);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button, entries[shown[i]]->GetControl());
    EXPECT_EQ(button->GetName(), YString(c.name));
    EXPECT_EQ(button->GetCaptionRef().Get().GetText(), YString(c.caption));
    EXPECT_EQ(button->GetHelpText(), YString(c.help));
    EXPECT_EQ(button->GetBackgroundColor(), c.colour);
    if (c.minimum != 0) {
      EXPECT_EQ(button->GetMinimumSize().width, c.minimum);
    }
    EXPECT_EQ(button->GetMaximumSize().width, c.maximum);
    EXPECT_EQ(button->GetLayoutRatio().width, c.ratio);
  }
}

TEST_F(YBarButtonBarTest, AClickRunsTheEntrysCallbacksOnly) {
  entries.push_back(std::make_unique<YBarButton>(YString("Paste"), YCaptionRef(YString("Paste"), 24), false, YBoolRef()));
  YBarButton& entry = *entries.back();
  entry.SetThirdCaption(YCaptionRef(YString("PASTE"), 24));
  window->AddAppearanceListener(entry);
  YBarButtonClicks probe;
  entry.Clicked.AddCallback(&probe, &YBarButtonClicks::OnClick);
  entry.SecondClicked.AddCallback(&probe, &YBarButtonClicks::OnSecond);
  AttachCaptionPanel(style, *window);
  auto* button = static_cast<YCaptionButton*>(entry.GetControl());
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetAlternateCaption().Get().GetText(), YString("PASTE"));
  button->ClickWithModifiers(0);
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(probe.clicks, (std::vector<std::string>{"Paste"}));
}

// An entry that counts the appearance updates it is told of.
class YCountingBarButton : public YBarButton {
 public:
  explicit YCountingBarButton(const char* name) : YBarButton(YString(name), YCaptionRef(YString(name), 24), false) {}
  void OnAppearanceUpdated() override { ++updates; }
  int updates = 0;
};

// The entries of an editor or a preset bar may go before the window they are listed by: the one
// that goes leaves the window's list, so neither an appearance update, nor the bar built from the
// list, nor the window's end (which destroys the bar's buttons and fires their Destroyed event)
// reaches it, and the other entries are still told. A window that goes first leaves its remaining
// entries without an owner, so their own end later touches nothing of it.
TEST_F(YBarButtonBarTest, AnEntryThatGoesBeforeItsWindowLeavesItsListAndTheOthersStillRun) {
  for (const char* name : {"Random", "Presets", "Copy"}) {
    entries.push_back(std::make_unique<YCountingBarButton>(name));
    window->AddAppearanceListener(*entries.back());
  }
  const auto counted = [&](size_t i) { return static_cast<YCountingBarButton*>(entries[i].get()); };
  // A made button whose entry goes first: the entry is also a listener of that button's Destroyed.
  const YCaptionPanelRecord* record = AttachCaptionPanel(style, *window);
  ASSERT_NE(record, nullptr);
  ASSERT_NE(entries[1]->GetControl(), nullptr);
  entries[1].reset();
  EXPECT_EQ(window->GetAppearanceListeners(),
            (std::vector<YAppearanceListener*>{entries[0].get(), entries[2].get()}));
  window->UpdateAppearance();
  EXPECT_EQ(counted(0)->updates, 1);
  EXPECT_EQ(counted(2)->updates, 1);
  // Removing an entry that is not listed changes nothing.
  YCountingBarButton stranger("Stranger");
  window->RemoveAppearanceListener(stranger);
  EXPECT_EQ(window->GetAppearanceListeners().size(), 2u);
  EXPECT_EQ(stranger.GetOwner(), nullptr);

  window.reset();
  EXPECT_EQ(entries[0]->GetOwner(), nullptr);
  EXPECT_EQ(entries[2]->GetOwner(), nullptr);
  EXPECT_EQ(entries[0]->GetControl(), nullptr);
  entries.clear();
}

}  // namespace
