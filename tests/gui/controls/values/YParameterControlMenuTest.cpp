// The value control's context menu run by scripted modal loops, the right click that resets or
// opens it, and the typed entry of the value and the maximum through its dialogs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/settings/YGlobalOptions.h"
#include "core/system/YInputEvent.h"
#include "core/system/YPrompts.h"
#include "gui/controls/YControlTestSupport.h"
#include "gui/controls/text/YEdit.h"
#include "gui/controls/captions/YLabel.h"
#include "gui/dialogs/YEditDialog.h"
#include "gui/controls/values/YParameterControl.h"
#include "gui/controls/menus/YPopupMenu.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/text/YFormattedTextTestSupport.h"
#include "model/parameters/YSetting.h"

namespace {

using gui_kit::YChangeProbe;
using gui_test::YControlWorld;

// Global because the prompt hook is a plain function; each YMenuWorld clears it on construction,
// so a case sees only its own boxes.
std::vector<std::string> gInformation;
void RecordInformation(void*, const YString& body, const YString& title) {
  gInformation.push_back(title.ToUTF8() + "|" + body.ToUTF8());
}

// Counts Actualise and answers a fixed value name.
class YNamedControl : public YParameterControl {
 public:
  using YParameterControl::YParameterControl;
  void Actualise() override {
    ++actualised;
    YParameterControl::Actualise();
  }
  // Which is 0 for the value and anything else for the maximum. Fixed strings take the place of
  // the normal lookup, so the dialog titles depend on the test alone.
  void GetValueName(YString& out, int32_t which) override { out = which == 0 ? valueName : maximumName; }
  int actualised = 0;
  YString valueName;
  YString maximumName;
};

// A value control in a window of a module with a scripted window system.
class YMenuWorld {
 public:
  // The window goes before the settings, because members are destroyed in reverse order and it is
  // declared after them. The control in it only borrows both settings, as the two false arguments
  // say.
  YMenuWorld() : window_(std::make_unique<YControl>(&world.Root(), YString("Editor"))) {
    window_->InitWindow(nullptr, YString("Editor"), false, {}, {}, false);
    // One decimal place, which is why the entry dialogs open with "3.0" and "8.0".
    value.SetFormat(YString("{0.1}"));
    maximum.SetFormat(YString("{0.1}"));
    control = new YNamedControl(window_.get(), YString("Gain"), &value, false, &maximum, false);
    hooks_.showInformationMessage = &RecordInformation;
    // The system keeps the address of hooks_, so the destructor puts the previous hooks back
    // before that member is gone.
    previous_ = SetPromptHooks(&hooks_);
    gInformation.clear();
  }
  ~YMenuWorld() {
    SetPromptHooks(previous_);
    // The option is global; a case that turned it on would otherwise change right clicks in later
    // tests.
    GUIOptions::RightClickResetsValue.store(false);
  }
  // The next modal menu answers row (-1: closed without a choice); its rows are logged.
  void ChooseRow(int32_t row) {
    // Runs in place of the modal loop, so a call that opens a menu returns by itself. The callback
    // holds this object's address. The cast to a reference throws if the window shown is not a
    // popup menu.
    world.system.onModalLoop = [this, row](YControl& window) {
      auto& menu = dynamic_cast<YPopupMenu&>(window);
      for (int32_t i = 0; i < menu.GetItemCount(); ++i) {
        const YMenuItem& item = menu.GetMenuItem(i);
        // Each row is logged as the dump of its caption, a bar and the item's value, the form of
        // the two expected strings below.
        rows.push_back(formatted_test::DumpChildren(*item.GetOwnCaption().Get().GetRichText()) + "|" +
                       std::to_string(item.GetValue()));
      }
      if (row < 0) {
        menu.Cancel();
        return;
      }
      // Selecting only marks the row; the second call makes the choice.
      menu.Select(row);
      menu.ChooseCurrent();
    };
  }

  // Declared first and so destroyed last, after the window that hangs under its root.
  YControlWorld world;
  // A reset brings back 3.0 and 8.0, the numbers held here when the settings are built on these
  // addresses, so the doubles must come before the settings.
  double low = 3.0, high = 8.0;
  YValueSetting value{&low, 0.0, 10.0};
  YValueSetting maximum{&high, 0.0, 10.0};
  YNamedControl* control = nullptr;
  std::vector<std::string> rows;

 private:
  std::unique_ptr<YControl> window_;
  YPromptHooks hooks_;
  const YPromptHooks* previous_ = nullptr;
};

const std::string kDefaultRow =
    "R(C(P1(' 'Img1:116,'')) C(P('Default value'f1,'') P('Resets the parameter to its default value.'a128)))|1";
const std::string kHelpRow = "R(C(P1(' 'Img1:30,'')) C(P('Help'f1,'') P('Displays information about the parameter.'a128)))|2";

TEST(YParameterControlTest, TheParameterMenuResetsBothObjectsOrShowsHelp) {
  struct Case {
    const char* help;
    int32_t row;
    // What ShowParameterMenu returns: false only in the row that closes the menu without a choice.
    // Choosing help answers true although it changes nothing.
    bool answer;
    std::vector<std::string> rows;
    bool reset;
    size_t helpBoxes;
  };
  // The help text decides the menu's length: an empty one leaves the default row alone, any of the
  // others adds the help row below it.
  const Case cases[] = {
      {"", 0, true, {kDefaultRow}, true, 0},
      {"Gain of the band", 0, true, {kDefaultRow, kHelpRow}, true, 0},
      {"Gain of the band", 1, true, {kDefaultRow, kHelpRow}, false, 1},
      {"Gain of the band", -1, false, {kDefaultRow, kHelpRow}, false, 0},
  };
  for (const Case& c : cases) {
    YMenuWorld w;
    w.control->SetHelp(YString::FromUTF8(c.help));
    YChangeProbe changes(*w.control);
    // Both are moved off their defaults first, as a reset would otherwise leave no trace.
    w.value.SetValue(5.0);
    w.maximum.SetValue(9.0);
    w.ChooseRow(c.row);
    EXPECT_EQ(w.control->ShowParameterMenu(), c.answer) << c.help << c.row;
    EXPECT_EQ(w.rows, c.rows) << c.help << c.row;
    EXPECT_EQ(w.low == 3.0 && w.high == 8.0, c.reset) << c.help << c.row;
    // Resetting two objects raises one change, not one for each.
    EXPECT_EQ(changes.Immediate(), c.reset ? 1 : 0) << c.help << c.row;
    EXPECT_EQ(w.control->actualised > 0, c.reset) << c.help << c.row;
    EXPECT_EQ(gInformation.size(), c.helpBoxes) << c.help << c.row;
  }
}

// Ctrl counts only when held alone. With the option off, plain Ctrl resets and everything else
// opens the menu; with it on, the two swap, so Ctrl with Shift then resets just as a click without
// modifiers does.
TEST(YParameterControlTest, ResetOrMenuSwapsPlainAndCtrlRightClicksWithTheOption) {
  struct Case {
    bool swap;
    uint8_t modifiers;
    bool opensMenu;
  };
  const Case cases[] = {
      {false, 0, true},
      {false, kKeyModifierControl, false},
      {false, kKeyModifierControl | kKeyModifierShift, true},
      {false, kKeyModifierControl | kKeyModifierAlt, true},
      {true, 0, false},
      {true, kKeyModifierControl, true},
      {true, kKeyModifierControl | kKeyModifierShift, false},
  };
  for (const Case& c : cases) {
    YMenuWorld w;
    GUIOptions::RightClickResetsValue.store(c.swap);
    w.value.SetValue(5.0);
    // The menu is closed without a choice, so a value still at 5.0 means the menu came up and 3.0
    // means a direct reset.
    w.ChooseRow(-1);
    YInputEvent event;
    event.kind = YInputEvent::kRightRelease;
    event.modifiers = c.modifiers;
    // True on both paths, even when the menu is cancelled; the result says the click was dealt
    // with, not that a value changed.
    EXPECT_TRUE(w.control->ResetOrMenu(&event)) << c.swap << int(c.modifiers);
    EXPECT_EQ(w.world.system.modalLoops, c.opensMenu ? 1 : 0) << c.swap << int(c.modifiers);
    EXPECT_EQ(w.low, c.opensMenu ? 5.0 : 3.0) << c.swap << int(c.modifiers);
  }
}

TEST(YParameterControlTest, ResetOrMenuWithoutEventOrValueResetsAndTellsWhetherAnythingChanged) {
  YMenuWorld w;
  YChangeProbe changes(*w.control);
  // The false result and the change event are independent: nothing moved, yet Changed is raised
  // once, while Actualise is left out.
  EXPECT_FALSE(w.control->ResetOrMenu(nullptr));  // both at their defaults already
  EXPECT_EQ(changes.Immediate(), 1);
  EXPECT_EQ(w.control->actualised, 0);
  // Only the maximum is off its default, which is enough for a true result and one Actualise.
  w.maximum.SetValue(9.5);
  EXPECT_TRUE(w.control->ResetOrMenu(nullptr));
  EXPECT_EQ(w.high, 8.0);
  EXPECT_EQ(w.control->actualised, 1);

  // Without a value object an event resets the maximum directly; no menu.
  w.control->SetValueObject(nullptr, false);
  w.maximum.SetValue(9.5);
  YInputEvent plain;
  // The same plain click opens the menu when there is a value object, as the previous test's first
  // row shows.
  EXPECT_TRUE(w.control->ResetOrMenu(&plain));
  EXPECT_EQ(w.high, 8.0);
  EXPECT_EQ(w.world.system.modalLoops, 0);
}

TEST(YParameterControlTest, ValueEntryDialogsAreTitledByTheValueName) {
  struct Case {
    // False asks for the value's dialog, true for the maximum's.
    bool which;
    const char* name;
    const char* dialogName;
    const char* title;
    const char* text;
  };
  // An empty name drops the " : " as well, leaving the bare prompt as the title.
  const Case cases[] = {
      {false, "Gain", "ValueByText", "Enter new value : Gain", "3.0"},
      {false, "", "ValueByText", "Enter new value", "3.0"},
      {true, "", "EditDialog", "Enter new maximum value", "8.0"},
      {true, "Ceiling", "EditDialog", "Enter new maximum value : Ceiling", "8.0"},
  };
  for (const Case& c : cases) {
    YMenuWorld w;
    (c.which ? w.control->maximumName : w.control->valueName) = YString::FromUTF8(c.name);
    w.control->ShowValueEntry(c.which);
    auto* dialog = dynamic_cast<YEditDialog*>(w.control->GetValueEntryDialog());
    ASSERT_NE(dialog, nullptr) << c.title;
    EXPECT_EQ(dialog->GetName().ToUTF8(), c.dialogName);
    EXPECT_EQ(dialog->GetTitle().ToUTF8(), c.title);
    EXPECT_EQ(dialog->GetEditor().GetText().ToUTF8(), c.text);
    EXPECT_TRUE(dialog->IsOneLine());
    // Compared by address: the dialog filters typing with the very filter of the setting being
    // edited.
    EXPECT_EQ(dialog->GetFilter(), &(c.which ? w.maximum : w.value).GetInputFilter());
    EXPECT_TRUE(dialog->HasFlag(YControlFlag::WindowOpen)) << c.title;
    // Modeless, so ShowValueEntry has already returned with the dialog open and the test can
    // inspect it without a scripted loop.
    EXPECT_TRUE(dialog->HasFlag(YControlFlag::Modeless)) << c.title;
    EXPECT_EQ(dialog->GetOwnerWindow(), w.control->GetWindow()) << c.title;
  }
}

TEST(YParameterControlTest, AConfirmedEntryWritesTheObjectAndAlwaysNotifies) {
  struct Case {
    bool which;
    const char* typed;
    double low;
    double high;
  };
  // Text that does not parse, the empty string included, leaves the number alone, while -5 parses
  // and is held to 0.0, the bottom of the range 0 to 10.
  const Case cases[] = {
      {false, "4.5", 4.5, 8.0},
      {false, "loud", 3.0, 8.0},  // does not parse: the value stays
      {false, "-5", 0.0, 8.0},    // clamped
      {true, "9.25", 3.0, 9.25},
      {true, "", 3.0, 8.0},
  };
  for (const Case& c : cases) {
    YMenuWorld w;
    YChangeProbe changes(*w.control);
    w.control->ShowValueEntry(c.which);
    auto* dialog = dynamic_cast<YEditDialog*>(w.control->GetValueEntryDialog());
    ASSERT_NE(dialog, nullptr);
    dialog->GetEditor().SetText(YString::FromUTF8(c.typed));
    dialog->Confirm();
    EXPECT_EQ(w.low, c.low) << c.typed;
    EXPECT_EQ(w.high, c.high) << c.typed;
    // One change and one Actualise for each row, also for "loud" and the empty text, which write
    // nothing.
    EXPECT_EQ(changes.Immediate(), 1) << c.typed;
    EXPECT_EQ(w.control->actualised, 1) << c.typed;
  }
}

TEST(YParameterControlTest, ANewEntryDeletesThePreviousDialogAndNoObjectOpensNone) {
  YMenuWorld w;
  int destroyed = 0;
  struct Counter : YEventReceiver {
    explicit Counter(int& n) : count(n) {}
    void OnDestroyed(const YControlArgs&) { ++count; }
    int& count;
  } counter(destroyed);
  w.control->ShowValueEntry(false);
  // Listens on the first dialog alone, so the count of 1 below means that opening the second one
  // destroyed it.
  w.control->GetValueEntryDialog()->Destroyed.AddCallback(&counter, &Counter::OnDestroyed);
  w.control->ShowValueEntry(true);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(w.control->GetValueEntryDialog()->GetName().ToUTF8(), "EditDialog");

  // The maximum's dialog. The two calls that follow find no object to edit and return early,
  // neither opening a dialog nor deleting this one.
  YControl* kept = w.control->GetValueEntryDialog();
  w.control->SetMaximumObject(nullptr, false);
  w.control->ShowValueEntry(true);
  w.control->SetValueObject(nullptr, false);
  w.control->ShowValueEntry(false);
  EXPECT_EQ(w.control->GetValueEntryDialog(), kept);
}

TEST(YParameterControlTest, TheEntryTitleTakesTheAttachedLabelsText) {
  YControlWorld world;
  auto window = std::make_unique<YControl>(&world.Root(), YString("Editor"));
  window->InitWindow(nullptr, YString("Editor"), false, {}, {}, false);
  double gain = 3.0;
  YValueSetting value(&gain, 0.0, 10.0);
  // The plain class is used here, as YNamedControl overrides the name lookup that this test is
  // about.
  auto* control = new YParameterControl(window.get(), YString("Gain"), &value, false);
  // Ties the label to the control, whose value name then comes from the label's caption.
  YLabel* label = AddControlWithLabel(*window, YCaptionRef(YString("Input gain"), 24), *control);
  YString name;
  control->GetValueName(name, 0);
  EXPECT_EQ(name.ToUTF8(), "Input gain");
  control->ShowValueEntry(false);
  ASSERT_NE(control->GetValueEntryDialog(), nullptr);
  EXPECT_EQ(control->GetValueEntryDialog()->GetTitle().ToUTF8(), "Enter new value : Input gain");
  // An empty label, or none left, falls back to the value's own label caption (empty here).
  label->SetCaption(YCaptionRef(YString(), 24));
  control->GetValueName(name, 0);
  EXPECT_TRUE(name.IsEmpty());
  // The label goes while the control lives, so the next lookup must no longer reach for it.
  delete label;
  control->GetValueName(name, 0);
  EXPECT_TRUE(name.IsEmpty());
}

}  // namespace
