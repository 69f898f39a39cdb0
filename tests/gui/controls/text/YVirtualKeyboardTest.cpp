// The on-screen keyboard: its rows of character keys and the letter case they type, its panels by
// the target's filter, the special keys, and the "Key" button's popup with the write-back into the
// edit that opened it, through the kit's window.
#include "gui/controls/text/YVirtualKeyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/containers/YTaggedEntries.h"
#include "core/system/YException.h"
#include "core/text/YCharacterFilter.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/panels/YPanel.h"
#include "gui/controls/text/YEdit.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/layout/YLinearLayout.h"

namespace {

using gui_kit::YChangeProbe;
using gui_kit::YControlTestWindow;

// Letters only: digits and marks are refused.
class YLettersFilter final : public YCharacterFilter {
 public:
  bool Accept(const char16_t* unit) const noexcept override { return (*unit | 0x20) >= u'a' && (*unit | 0x20) <= u'z'; }
  uint8_t* GetKeyGroups(uint8_t* flags) const noexcept override {
    *flags = 1;
    return flags;
  }
};

// Counts an edit's posted enter events.
class YEnterProbe : public YEventReceiver {
 public:
  explicit YEnterProbe(YEdit& edit) { edit.EnterPressed.AddCallback(this, &YEnterProbe::OnEnter); }
  ~YEnterProbe() override { DisconnectAll(); }
  void OnEnter(const YControlArgs& args) { count += args.queue != nullptr ? 1 : 0; }
  int32_t count = 0;
};

int64_t CodeOf(const YControl& control) {
  const auto* code = dynamic_cast<const YTaggedNumber*>(control.GetTaggedValue(YVirtualKeyboard::kCodeTag));
  return code != nullptr ? code->GetValue() : -1;
}

// The first control named name in root's subtree (root itself included), or null.
YControl* Find(YControl& root, const char* name) {
  if (root.GetName().ToUTF8() == name) return &root;
  for (YControl* child : root.GetChildren())
    if (YControl* found = Find(*child, name)) return found;
  return nullptr;
}

// The key of a character (or of a special key's virtual key) in root's subtree, or null.
YButton* KeyOf(YControl& root, int64_t code) {
  if (auto* button = dynamic_cast<YButton*>(&root); button != nullptr && CodeOf(*button) == code) return button;
  for (YControl* child : root.GetChildren())
    if (YButton* found = KeyOf(*child, code)) return found;
  return nullptr;
}

class YVirtualKeyboardTest : public ::testing::Test {
 protected:
  YEdit& MakeEdit(const char* text, const YCharacterFilter& filter, bool multiLine, bool withKey = false) {
    edit = new YEdit(&window.Root(), YString("Field"), YString::FromUTF8(text), withKey);
    edit->SetFilter(filter);
    edit->SetMultiLine(multiLine);
    edit->SetPosition({10, 10});
    edit->SetSize({200, multiLine ? 60 : 24});
    return *edit;
  }
  YVirtualKeyboard& Embed(YEdit& target) {
    YVirtualKeyboard* keyboard = target.CreateKeyboard(&window.Root());
    keyboard->SetPosition({10, 80});
    keyboard->SetSize({380, 150});
    window.Layout();
    window.Tick();
    return *keyboard;
  }
  // A key's click as the pointer gives it, then the tick that runs it.
  void Press(YControl& root, int64_t code) { Click(KeyOf(root, code)); }
  // The special keys by name: their codes are virtual keys, which may equal a character's.
  void Press(YControl& root, const char* name) { Click(dynamic_cast<YButton*>(Find(root, name))); }
  void Click(YButton* key) {
    ASSERT_NE(key, nullptr);
    key->ClickWithModifiers(0);
    window.Tick();
  }
  void OpenPopup() {
    edit->GetKeyboardButton()->ClickWithModifiers(0);
    window.Tick();
  }
  std::string Text(const YEdit& e) const { return e.GetText().ToUTF8(); }

  YControlTestWindow window{{400, 240}};
  YEdit* edit = nullptr;
};

TEST_F(YVirtualKeyboardTest, SentenceCaseTakesTheNearestWordOrSentenceEndBeforeTheInsertionPoint) {
  const struct {
    const char* text;
    int32_t anchor, end;  // end -1: the cursor at anchor
    const char* typed;
  } cases[] = {
      {"", 0, -1, "Q"},
      {"word ", 5, -1, "word q"},
      {"Hi. ", 4, -1, "Hi. Q"},
      {"1 ", 2, -1, "1 q"},
      {"Yes?  ", 6, -1, "Yes?  Q"},
      {"Hi. you", 4, 7, "Hi. Q"},  // the selection's first index
      {"a. b", 1, -1, "aq. b"},    // what follows the insertion point does not count
  };
  MakeEdit("", YAnyCharacterFilter::Instance(), false);
  YVirtualKeyboard& keyboard = Embed(*edit);
  EXPECT_TRUE(keyboard.IsSentenceCase());
  for (const auto& c : cases) {
    edit->SetText(YString::FromUTF8(c.text));
    edit->SetCursorPos(c.end < 0 ? c.anchor : c.end);
    edit->SetSelection(c.anchor, c.end);
    Press(keyboard, 'Q');
    EXPECT_EQ(Text(*edit), c.typed) << c.text;
  }
}

TEST_F(YVirtualKeyboardTest, WithoutSentenceCaseTheCapsFlagChoosesTheCaseAndOtherKeysTypeThemselves) {
  MakeEdit("", YAnyCharacterFilter::Instance(), false);
  YVirtualKeyboard& keyboard = Embed(*edit);
  keyboard.SetSentenceCase(false);
  for (const char code : {'Q', '7', '.', ' '}) Press(keyboard, code);
  keyboard.SetCaps(true);
  Press(keyboard, 'Q');
  EXPECT_EQ(Text(*edit), "q7. Q");
}

TEST_F(YVirtualKeyboardTest, AButtonLineHoldsOneKeyPerUnitAndDisablesWhatTheFilterRefuses) {
  YVirtualKeyboard keyboard(&window.Root(), YString("Keys"), nullptr, false);
  auto* panel = new YContainer(&keyboard, YString("Panel"));
  EXPECT_THROW(keyboard.AddButtonLine(*panel, YString("A1"), nullptr, 0, 0), YException);  // no layout to join
  new YLinearLayout(*panel, YLinearLayout::kVertical);
  const YLettersFilter letters;
  keyboard.AddButtonLine(*panel, YString("A1b2"), &letters, 0, 0);
  YControl& line = *panel->GetChildren().back();
  EXPECT_EQ(line.GetName().ToUTF8(), "ButtonLine");
  EXPECT_EQ(panel->GetLayouts()[0]->GetControls().back(), &line);
  EXPECT_EQ(line.GetControlType(), 0);
  EXPECT_FALSE(line.HasFlag(YControlFlag::TabStop));
  EXPECT_TRUE(line.HasFlag(YControlFlag::Passive));
  EXPECT_TRUE(line.HasFlag(YControlFlag::UseParentHelp));
  EXPECT_FALSE(line.HasFlag(YControlFlag::MouseTransparent));  // the keys take the pointer
  ASSERT_EQ(line.GetChildren().size(), 4u);
  const char* units = "A1b2";
  for (size_t i = 0; i < 4; ++i) {
    auto* key = dynamic_cast<YButton*>(line.GetChildren()[i]);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(CodeOf(*key), units[i]);
    EXPECT_EQ(key->GetCaptionRef().GetText().ToUTF8(), std::string(1, units[i]));
    EXPECT_EQ(key->GetCaptionRef().Get().GetAlignment(), 24);
    EXPECT_TRUE(key->GetName().IsEmpty());
    EXPECT_EQ(key->GetFontNumber(), 5);
    EXPECT_FALSE(key->HasFlag(YControlFlag::TabStop));
    EXPECT_EQ(key->IsEnabled(), i % 2 == 0) << units[i];
  }
}

TEST_F(YVirtualKeyboardTest, ARowsInsetsStayFreeAtTheStylesScale) {
  YVirtualKeyboard keyboard(nullptr, YString("Keys"), nullptr, false);
  for (const double factor : {1.0, 2.0}) {
    window.Style().SetResizeFactor(factor);
    auto* panel = new YContainer(&window.Root(), YString("Panel"));
    panel->SetPosition({0, 0});
    panel->SetSize({400, 60});
    new YLinearLayout(*panel, YLinearLayout::kVertical);
    keyboard.AddButtonLine(*panel, YString("ZXCVBNM"), nullptr, 20, 30);
    window.Layout();
    const YControl& line = *panel->GetChildren().back();
    const YControl& z = *line.GetChildren().front();
    const YControl& m = *line.GetChildren().back();
    const int32_t left = z.GetWindowOrigin().x - line.GetWindowOrigin().x;
    const int32_t right = line.GetWindowOrigin().x + line.GetSize().width - (m.GetWindowOrigin().x + m.GetSize().width);
    EXPECT_EQ(left, static_cast<int32_t>(20 * factor)) << factor;
    EXPECT_EQ(right, static_cast<int32_t>(30 * factor)) << factor;
    delete panel;
  }
}

TEST_F(YVirtualKeyboardTest, TheFilterChoosesThePanels) {
  const struct {
    const YCharacterFilter& filter;
    bool letters, point, minus;
  } cases[] = {{YIntegerFilter::Instance(), false, false, true},
               {YDecimalFilter::Instance(), false, true, true},
               {YAlphanumericFilter::Instance(), true, false, false},
               {YAnyCharacterFilter::Instance(), true, true, true}};
  for (const auto& c : cases) {
    MakeEdit("", c.filter, false);
    YVirtualKeyboard& keyboard = Embed(*edit);
    EXPECT_EQ(Find(keyboard, "Letters") != nullptr, c.letters);
    EXPECT_EQ(Find(keyboard, "SpacebarContainer") != nullptr, c.letters);
    YControl* numbers = Find(keyboard, "Numbers");
    ASSERT_NE(numbers, nullptr);
    if (!c.letters) {
      EXPECT_GE(numbers->GetSize().width, YVirtualKeyboard::kLoneNumbersWidth);
    }
    EXPECT_EQ(KeyOf(keyboard, '.')->IsEnabled(), c.point);
    EXPECT_EQ(KeyOf(keyboard, '-')->IsEnabled(), c.minus);
    // The special keys of a single line: Backspace and Delete only.
    std::vector<std::string> special;
    for (YControl* key : Find(keyboard, "SpecKeys2")->GetChildren()) special.push_back(key->GetName().ToUTF8());
    EXPECT_EQ(special, (std::vector<std::string>{"BackSpace", "Delete"}));
    delete &keyboard;
    delete edit;
  }
}

TEST_F(YVirtualKeyboardTest, AMultiLineKeyboardAddsTabAndEnterWhichTypeIntoTheEdit) {
  MakeEdit("ab", YAnyCharacterFilter::Instance(), true);
  edit->SetCursorPos(2);
  YVirtualKeyboard& keyboard = Embed(*edit);
  ASSERT_NE(Find(keyboard, "Tab"), nullptr);
  ASSERT_NE(Find(keyboard, "Enter"), nullptr);
  EXPECT_EQ(Find(keyboard, "Enter")->GetParent()->GetName().ToUTF8(), "SpecKeys2");
  Press(keyboard, "Tab");
  Press(keyboard, "Enter");
  EXPECT_EQ(Text(*edit), "ab\t\n");
  Press(keyboard, "BackSpace");
  edit->SetCursorPos(0);
  Press(keyboard, "Delete");
  EXPECT_EQ(Text(*edit), "b\t");
}

TEST_F(YVirtualKeyboardTest, AReadOnlyEditHasNoKeyButtonAndAnEmbeddedKeyboardChangesNothing) {
  MakeEdit("fixed", YAnyCharacterFilter::Instance(), true, true);
  edit->SetReadOnly(true);
  YVirtualKeyboard& keyboard = Embed(*edit);
  EXPECT_FALSE(edit->GetKeyboardButton()->HasFlag(YControlFlag::Visible));
  YChangeProbe changes(*edit);
  Press(keyboard, 'Q');
  Press(keyboard, ' ');
  for (const char* special : {"BackSpace", "Delete", "Tab", "Enter"}) Press(keyboard, special);
  EXPECT_EQ(Text(*edit), "fixed");
  EXPECT_EQ(changes.Deferred(), 0);
}

// The popup types into its own copy of the edit; closing it, by its button or by clicking back into
// the edit's window, writes the copy back and tells the edit's owners, also when nothing changed.
TEST_F(YVirtualKeyboardTest, ThePopupsEditGoesBackIntoTheEditWhenThePopupCloses) {
  enum Closing { kCloseButton, kClickOutside };
  const struct {
    Closing closing;
    bool type;
  } cases[] = {{kCloseButton, true}, {kCloseButton, false}, {kClickOutside, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "closing " << c.closing << " typing " << c.type);
    MakeEdit("Hello", YIntegerFilter::Instance(), false, true);
    window.Layout();
    YChangeProbe changes(*edit);
    YEnterProbe enters(*edit);
    OpenPopup();
    YVirtualKeyboard* popup = edit->GetKeyboardPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsWindow());
    EXPECT_EQ(popup->GetName().ToUTF8(), "Keyboard");
    EXPECT_EQ(popup->GetTitle().ToUTF8(), "Keyboard");
    EXPECT_EQ(popup->GetOwnerWindow(), &window.Root());
    EXPECT_TRUE(popup->HasFlag(YControlFlag::CloseOnDeactivate));
    EXPECT_FALSE(popup->HasFlag(YControlFlag::AutoSaveState));
    EXPECT_EQ(Find(*popup, "Letters"), nullptr);  // the edit's integer filter
    YEdit* copy = edit->GetPopupEdit();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName().ToUTF8(), "Edit");
    EXPECT_EQ(copy->GetParent(), popup);
    EXPECT_EQ(popup->GetTargetEdit(), copy);
    EXPECT_FALSE(copy->HasKeyboardButton());
    EXPECT_TRUE(copy->HasFocus());
    EXPECT_EQ(Text(*copy), "Hello");
    if (c.type) {
      copy->SetCursorPos(2);
      Press(*popup, '7');
      copy->SetSelection(0, 2);
    }
    if (c.closing == kCloseButton) {
      dynamic_cast<YButton*>(Find(*popup, "Close"))->ClickWithModifiers(0);
    } else {
      // A click into the edit's window: the display server hands that window the focus, then the
      // click arrives.
      window.BackEnd().InjectFocus(window.Handle());
      window.Click(300, 30);
    }
    window.Tick(2);  // the close event, then what it posted
    EXPECT_FALSE(popup->IsVisible());
    EXPECT_EQ(Text(*edit), c.type ? "He7llo" : "Hello");
    EXPECT_EQ(edit->GetCursorPos(), c.type ? 3 : copy->GetCursorPos());
    EXPECT_EQ(edit->GetSelectionAnchor(), copy->GetSelectionAnchor());
    EXPECT_EQ(edit->GetSelectionEnd(), c.type ? 2 : -1);
    EXPECT_EQ(changes.Deferred(), 1);
    EXPECT_EQ(enters.count, 1);
    delete edit;  // its popup goes with it
  }
}

// A second "Key" click replaces the popup; the replaced one's close reaches nobody.
TEST_F(YVirtualKeyboardTest, AnotherKeyClickReplacesThePopup) {
  MakeEdit("x", YAnyCharacterFilter::Instance(), false, true);
  window.Layout();
  YChangeProbe changes(*edit);
  OpenPopup();
  OpenPopup();
  ASSERT_NE(edit->GetKeyboardPopup(), nullptr);
  EXPECT_EQ(edit->GetPopupEdit()->GetParent(), edit->GetKeyboardPopup());
  dynamic_cast<YButton*>(Find(*edit->GetKeyboardPopup(), "Close"))->ClickWithModifiers(0);
  window.Tick(2);
  EXPECT_EQ(changes.Deferred(), 1);
}

// Every panel and special key of a multi-line edit's popup, painted by the kit's flat style.
TEST_F(YVirtualKeyboardTest, APopupPaintsItsEditKeysAndCloseButton) {
  window.Style().SetReadableLook(true);
  MakeEdit("Dear Sir", YAnyCharacterFilter::Instance(), true, true);
  edit->SetTextColor(1);
  window.Layout();
  OpenPopup();
  window.Tick();
  YVirtualKeyboard& popup = *edit->GetKeyboardPopup();
  YBitmap picture;
  ASSERT_TRUE(window.System().GetScreenShot(popup, picture));
  YControlTestWindow::ExpectBitmapMatchesReference(picture, "virtual-keyboard-popup");
}

}  // namespace
