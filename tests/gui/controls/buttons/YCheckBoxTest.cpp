// Check boxes: the state link and its normalising, toggling, reset and menu, radio groups, the
// description's properties, the saved state and the label of title and description.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/image/YBitmap.h"
#include "core/settings/YGlobalOptions.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/system/YInputEvent.h"
#include "core/system/YPrompts.h"
#include "gui/controls/buttons/YCheckBox.h"
#include "gui/controls/YControlTestSupport.h"
#include "gui/controls/panels/YPanel.h"
#include "gui/controls/menus/YPopupMenu.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/style/YStyle.h"
#include "gui/text/YFormattedText.h"

namespace {

using gui_test::YControlWorld;

// Counts a control's change events.
struct YChangeCounter : YEventReceiver {
  // Takes the counter off every event it is connected to before it dies, so a box that outlives it
  // cannot call into a destroyed receiver.
  ~YChangeCounter() override { DisconnectAll(); }
  void OnChanged(const YControlArgs&) { ++count; }
  int32_t count = 0;
};

// Members are built in order and destroyed in reverse: the window needs the world's root, so the
// world comes first and outlives it.
struct YCheckBoxTest : ::testing::Test {
  // The option is global to the process, so it is put back here even when a test stops early, and
  // the next test starts with false.
  ~YCheckBoxTest() override { GUIOptions::RightClickResetsValue.store(false); }
  YControlWorld world;
  std::unique_ptr<YControl> window = [this] {
    auto w = std::make_unique<YPanel>(&world.Root(), YString("W"), false);
    w->InitWindow(nullptr, YString("W"), false, {}, {}, false);
    return w;
  }();
  // A 40 x 20 box at the window's origin, its change events counted.
  YCheckBox* Make(const YCheckBox::StateLink& state = YCheckBox::StateLink(), bool threeState = false) {
    // Created with plain new and given the window as its parent; no test deletes a box itself.
    auto* box = new YCheckBox(window.get(), YString("Box"), YCaptionRef(YString("Box"), 24), state);
    box->SetSize({40, 20});
    // Set only after construction, so the constructor sees a two-state box whichever kind is asked
    // for. A start state of 2 survives that.
    if (threeState) box->SetOptions(YCheckBox::kThreeState);
    // Connected last, so nothing reported during set-up is counted. All boxes of a test share this
    // one counter, hence the resets of count between cases.
    box->Changed.AddCallback(&changes, &YChangeCounter::OnChanged);
    return box;
  }
  // Hands the box one event directly and returns its answer: the tests expect 1 for an event it
  // took and 0 for one it left alone. The default point (5, 5) lies inside the 40 x 20 box.
  static int32_t Send(YCheckBox& box, int32_t kind, int32_t x = 5, int32_t y = 5, uint8_t mods = 0, int32_t key = 0) {
    YInputEvent event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    event.modifiers = mods;
    event.keyCode = key;
    return box.HandleEvent(event);
  }
  // The next modal menu logs its rows' ids and answers row (-1: cancelled).
  void MenuAnswers(int32_t row) {
    // The hook stays installed until the next call replaces it. It runs only when something modal
    // is shown, so menuIds left empty means that no menu opened. The cast to a reference throws if
    // the modal control is not a popup menu.
    world.system.onModalLoop = [this, row](YControl& shown) {
      auto& menu = dynamic_cast<YPopupMenu&>(shown);
      menuIds.clear();
      for (int32_t i = 0; i < menu.GetItemCount(); ++i) menuIds.push_back(static_cast<int32_t>(menu.GetMenuItem(i).GetValue()));
      if (row < 0) {
        menu.Cancel();
        return;
      }
      // The row is an index, not an id: row 0 is the entry whose logged id is 1.
      menu.Select(row);
      menu.ChooseCurrent();
    };
  }
  // The paragraphs of the label, joined by '|'.
  static YString Paragraphs(const YCheckBox& box) {
    const YFormattedText* document = box.GetCaptionRef().Get().GetRichText();
    // This expectation records a failure but does not stop the helper, so the loop tests the
    // pointer again before using it.
    EXPECT_NE(document, nullptr);
    YString text;
    for (int32_t i = 0; document != nullptr && i < document->GetChildCount(); ++i) {
      if (i > 0) text.Append(YString("|"));
      // The cast is unchecked and relies on every child of a label's document being a paragraph.
      text.Append(static_cast<const YFormattedTextParagraph&>(document->GetChild(i)).GetText());
    }
    return text;
  }

  // Declared after the window and so destroyed before it, while the boxes are still connected to
  // it.
  YChangeCounter changes;
  std::vector<int32_t> menuIds;
};

// Values above 2 become 2 and negative ones become 1, so 100 gives 2 and -7 gives 1, while 0, 1
// and 2 stay. The result is also the default that a later reset returns to.
TEST_F(YCheckBoxTest, TheConstructorNormalisesTheStateAndMakesItTheDefault) {
  const struct {
    int32_t given;
    int8_t state;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {100, 2}, {-1, 1}, {-7, 1}};
  for (const auto& c : cases) {
    int8_t shared = static_cast<int8_t>(c.given);
    YCheckBox* box = Make(YCheckBox::StateLink::Bind(shared));
    EXPECT_EQ(box->GetState(), c.state) << c.given;
    EXPECT_EQ(shared, c.state) << c.given;  // written through the binding
    EXPECT_EQ(box->GetDefaultState(), c.state) << c.given;
    EXPECT_TRUE(box->GetStateLink().IsSet());
  }
  YCheckBox* plain = Make();
  EXPECT_EQ(plain->GetState(), 0);
  EXPECT_EQ(plain->GetControlType(), 10);
  EXPECT_EQ(plain->GetLayoutRatio().height, 0);
  EXPECT_TRUE(plain->HasFlag(YControlFlag::ShowsHover));
  EXPECT_EQ(plain->GetOpacity(), 180);
  EXPECT_EQ(plain->GetOptions(), 0);
  YStyleCursor* cursor = nullptr;
  EXPECT_EQ(plain->GetCursorKind({1, 1}, cursor), 4);
}

// Three states run 0, 1, 2 and back to 0. With two states any checked value goes to 0, so a box
// starting at 2 shows 0, 1, 0, 1 and never returns to 2.
TEST_F(YCheckBoxTest, ClicksStepThroughTheStatesAndAlwaysReport) {
  const struct {
    bool threeState;
    int8_t start;
    std::vector<int8_t> shown;
  } cases[] = {{true, 0, {1, 2, 0, 1}}, {false, 0, {1, 0, 1, 0}}, {false, 2, {0, 1, 0, 1}}};
  for (const auto& c : cases) {
    changes.count = 0;
    int8_t shared = c.start;
    YCheckBox* box = Make(YCheckBox::StateLink::Bind(shared), c.threeState);
    std::vector<int8_t> shown;
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(Send(*box, YInputEvent::kLeftPress), 1);
      // Reads the bound variable instead of the box, so each step also proves that the click was
      // written through the link.
      shown.push_back(shared);
    }
    EXPECT_EQ(shown, c.shown) << c.threeState << " " << int(c.start);
    EXPECT_EQ(changes.count, 4);
  }
  // Outside the box a press is swallowed and toggles nothing; Enter toggles, its key up is taken.
  YCheckBox* box = Make();
  changes.count = 0;
  // The box covers x from 0 to 39, so 40 is the first column outside it.
  EXPECT_EQ(Send(*box, YInputEvent::kLeftPress, 40, 5), 1);
  EXPECT_EQ(box->GetState(), 0);
  EXPECT_EQ(Send(*box, YInputEvent::kKeyDown, 0, 0, 0, 13), 1);
  EXPECT_EQ(Send(*box, YInputEvent::kKeyUp, 0, 0, 0, 13), 1);
  EXPECT_EQ(box->GetState(), 1);
  // Only the Enter key down counts here; neither the outside press nor the key up reported
  // anything.
  EXPECT_EQ(changes.count, 1);
  // A double click is left to the base, which delivers it again as a press.
  EXPECT_EQ(Send(*box, YInputEvent::kLeftDoubleClick), 0);
  EXPECT_EQ(box->GetState(), 1);
}

// The menu opens when the option and a lone Control key agree: both off or both on. When just one
// of them is on, the release resets. Control together with Shift does not count as Control, so
// with the option off that pair still opens the menu.
TEST_F(YCheckBoxTest, RightReleasesResetOrOpenTheMenuAsTheRightClickOptionSays) {
  const struct {
    bool swap;
    uint8_t mods;
    bool menu;
  } cases[] = {{false, 0, true}, {false, kKeyModifierControl, false}, {true, 0, false}, {true, kKeyModifierControl, true}, {false, kKeyModifierControl | kKeyModifierShift, true}};
  for (const auto& c : cases) {
    GUIOptions::RightClickResetsValue.store(c.swap);
    YCheckBox* box = Make();
    // The default is 0, so the box is moved off it first; at the default a reset would change
    // nothing and could not be told from a cancelled menu.
    box->SetState(1);
    changes.count = 0;
    menuIds.clear();
    // Installed for the reset cases as well, so that a menu opened by mistake is cancelled and
    // shows up in menuIds.
    MenuAnswers(-1);
    EXPECT_EQ(Send(*box, YInputEvent::kRightRelease, 5, 5, c.mods), 1);
    EXPECT_EQ(!menuIds.empty(), c.menu) << c.swap << " " << int(c.mods);
    EXPECT_EQ(box->GetState(), c.menu ? 1 : 0) << c.swap << " " << int(c.mods);
    EXPECT_EQ(changes.count, c.menu ? 0 : 1);
  }
  // The menu's "Default value" resets; "Help" is offered only with a help text. At the default a
  // reset does nothing and reports nothing.
  GUIOptions::RightClickResetsValue.store(false);
  YCheckBox* box = Make();
  box->SetHelp(YString("Locks the strip"));
  box->SetState(2);
  changes.count = 0;
  MenuAnswers(0);
  Send(*box, YInputEvent::kRightRelease);
  // Id 1 is the reset row chosen above, and id 2 is there because a help text was set.
  EXPECT_EQ(menuIds, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(box->GetState(), 0);
  EXPECT_EQ(changes.count, 1);
  // The box is already at its default after the menu's reset, so this call returns false and the
  // count stays at 1.
  EXPECT_FALSE(box->ResetOrMenu(nullptr));
  EXPECT_EQ(changes.count, 1);
}

// Adding, clicking and setting a state from code all pass through the group, which unchecks the
// other members and keeps its current one in step.
TEST_F(YCheckBoxTest, ARadioGroupKeepsExactlyOneMemberChecked) {
  YRadioGroup group;
  YCheckBox* a = Make(YCheckBox::StateLink::Assign(0));
  YCheckBox* b = Make(YCheckBox::StateLink::Assign(1));
  YCheckBox* c = Make(YCheckBox::StateLink::Assign(1));
  group.Add(a);
  EXPECT_EQ(group.GetCurrent(), nullptr);  // unchecked: not current
  group.Add(b);
  // The member already current wins: b stays checked and c is unchecked on joining.
  group.Add(c);  // a checked newcomer to a group with a current member
  EXPECT_EQ(group.GetCurrent(), b);
  EXPECT_EQ(c->GetState(), 0);
  EXPECT_EQ(c->GetRadioGroup(), &group);
  changes.count = 0;
  Send(*c, YInputEvent::kLeftPress);
  EXPECT_EQ((std::vector<int8_t>{a->GetState(), b->GetState(), c->GetState()}), (std::vector<int8_t>{0, 0, 1}));
  EXPECT_EQ(group.GetCurrent(), c);
  // Clicking the checked member unchecks it, and the group update checks it again.
  Send(*c, YInputEvent::kLeftPress);
  EXPECT_EQ((std::vector<int8_t>{a->GetState(), b->GetState(), c->GetState()}), (std::vector<int8_t>{0, 0, 1}));
  // The three boxes share the counter, so 2 means one report per click: neither unchecking b nor
  // checking c again added another.
  EXPECT_EQ(changes.count, 2);
  a->SetState(1);
  EXPECT_EQ((std::vector<int8_t>{a->GetState(), b->GetState(), c->GetState()}), (std::vector<int8_t>{1, 0, 0}));
  EXPECT_EQ(group.GetCurrent(), a);
}

TEST_F(YCheckBoxTest, StateCaptionsAreGivenOnlyForTheThreeStates) {
  YCheckBox* box = Make();
  // A valid state without a caption gives null, whereas a state outside 0 to 2 throws, as the loop
  // below checks.
  for (int32_t state : {0, 1, 2}) EXPECT_EQ(box->GetStateCaption(state), nullptr);
  box->SetStateCaption(2, YCaptionRef(YString("?"), 0));
  ASSERT_NE(box->GetStateCaption(2), nullptr);
  EXPECT_EQ(box->GetStateCaption(2)->Get().GetText(), YString("?"));
  EXPECT_EQ(box->GetStateCaption(1), nullptr);
  for (int32_t state : {3, -1}) {
    try {
      box->GetStateCaption(state);
      // Reached only when the call did not throw, which is itself the failure.
      ADD_FAILURE() << state;
    } catch (const YException& e) {
      EXPECT_EQ(e.GetMessage(), YString("Invalid checkbox state to get image to."));
    }
  }
}

// Both states are normalised as in the constructor: a check of 7 gives 2 and a default of -3 gives
// 1. Unlike the constructor, reading a check does not move the default: a check of -1 gives state
// 1 with the default still 0.
TEST_F(YCheckBoxTest, PropertiesAreReadInOrderAndNormalised) {
  using Attributes = std::vector<std::pair<const char*, const char*>>;
  const struct {
    Attributes attributes;
    int8_t state;
    int32_t defaultState;
    uint8_t options;
  } cases[] = {
      {{}, 0, 0, 0},
      {{{"threestate", "1"}, {"check", "2"}, {"default", "1"}}, 2, 1, YCheckBox::kThreeState},
      {{{"check", "7"}, {"default", "-3"}, {"radiobutton", "1"}}, 2, 1, YCheckBox::kRadioLook},
      {{{"check", "-1"}}, 1, 0, 0},
  };
  for (const auto& c : cases) {
    YXMLItem element(YString("checkbox"));
    for (const auto& [key, text] : c.attributes) element.SetAttribute(YHashedName(YString(key)), YVariant(YString(text)));
    YCheckBox* box = Make();
    box->ReadProperties(element);
    EXPECT_EQ(box->GetState(), c.state) << c.attributes.size();
    EXPECT_EQ(box->GetDefaultState(), c.defaultState) << c.attributes.size();
    EXPECT_EQ(box->GetOptions(), c.options) << c.attributes.size();
  }
}

TEST_F(YCheckBoxTest, StatesSaveLoadAndFallBackToTheDefault) {
  YCheckBox* box = Make(YCheckBox::StateLink::Assign(2), true);
  YXMLItem saved(YString("Box"));
  EXPECT_TRUE(box->SaveState(saved));
  // Moves the box away from the saved 2, so that only the load can bring it back.
  box->SetState(0);
  box->LoadState(saved);
  EXPECT_EQ(box->GetState(), 2);
  box->SetDefaultState(1);
  // An item without the check attribute makes the load fall back to the default, here 1, instead
  // of keeping the current 2.
  YXMLItem empty(YString("Box"));
  box->LoadState(empty);
  EXPECT_EQ(box->GetState(), 1);
  box->SetState(0);
  box->LoadDefaultState();
  EXPECT_EQ(box->GetState(), 1);
  // A damaged file's impossible states load as the constructor would normalise them.
  for (const auto& [stored, loaded] : {std::pair{3, 2}, std::pair{-7, 1}}) {
    YXMLItem damaged(YString("Box"));
    damaged.SetAttribute(YHashedName(YString("check")), YVariant(stored));
    box->LoadState(damaged);
    EXPECT_EQ(box->GetState(), loaded) << stored;
    // GetStateCaption throws outside 0 to 2, so its silence confirms that the loaded state is in
    // range.
    EXPECT_NO_THROW(box->GetStateCaption(box->GetState()));
  }
}

// The base style's look of a 40 x 20 box: the square (2, 2) - (17, 17), the circle centred at
// (10, 10) of radius 8. Probes: ground 0, frame 3, mark 1 colours.
TEST_F(YCheckBoxTest, TheBaseStyleDrawsTheBoxOrTheRadioMarkByState) {
  constexpr YColor kGround = 0xFF000000, kFrame = 0xFFFF0000, kMark = 0xFF0000FF;
  YStyle style;
  style.SetPaintColor(3, kFrame);
  style.SetPaintColor(1, kMark);
  struct Probe {
    int32_t x, y;
    YColor colour;
  };
  const struct {
    bool radio;
    int8_t state;
    // For a checked box the probes find the mark at 4 and 15 and bare ground at 3 and 16, a one
    // pixel gap inside the frame at 2 and 17. For state 2 the mark is found at y 12 but not at y
    // 6. The radio corner (2, 2) is ground because it lies about 11.3 from the centre, beyond the
    // radius of 8.
    std::vector<Probe> probes;
  } cases[] = {
      {false, 0, {{2, 9, kFrame}, {17, 17, kFrame}, {9, 9, kGround}}},
      {false, 1, {{2, 9, kFrame}, {3, 3, kGround}, {4, 4, kMark}, {9, 9, kMark}, {15, 15, kMark}, {16, 16, kGround}}},
      {false, 2, {{9, 6, kGround}, {9, 12, kMark}}},
      {true, 0, {{2, 2, kGround}, {10, 10, kGround}}},
      {true, 1, {{2, 2, kGround}, {10, 10, kMark}, {10, 5, kMark}}},
      {true, 2, {{10, 10, kMark}, {10, 5, kGround}}},
  };
  for (const auto& c : cases) {
    YCheckBox* box = Make(YCheckBox::StateLink::Assign(c.state), true);
    // Combined with the present options so that the three-state option given by Make is kept; the
    // cast is needed because the operator widens to int.
    box->SetOptions(static_cast<uint8_t>(box->GetOptions() | (c.radio ? YCheckBox::kRadioLook : 0)));
    YBitmap target(YSize{40, 20});
    target.Fill(kGround);
    YDrawerToYBitmap drawer(target);
    EXPECT_TRUE(style.PaintFrame(*box, drawer));
    for (const Probe& p : c.probes)
      EXPECT_EQ(target.Pixels()[p.y * 40 + p.x], p.colour) << c.radio << " " << int(c.state) << " at " << p.x << "," << p.y;
  }
  // A state caption replaces the mark (an empty one paints nothing), and so does a loaded state
  // that a damaged file gave out of range: it is painted as its normalised state.
  YCheckBox* box = Make(YCheckBox::StateLink::Assign(1));
  box->SetStateCaption(1, YCaptionRef(YString(), 0));
  YBitmap target(YSize{40, 20});
  target.Fill(kGround);
  YDrawerToYBitmap drawer(target);
  style.PaintFrame(*box, drawer);
  // The same point carries the mark colour in the plain checked case above, so ground here shows
  // that the empty caption took the mark's place. Pixels lie row by row, 40 to a row.
  EXPECT_EQ(target.Pixels()[9 * 40 + 9], kGround);
  YCheckBox* loaded = Make();
  YXMLItem damaged(YString("Box"));
  damaged.SetAttribute(YHashedName(YString("check")), YVariant(3));
  loaded->LoadState(damaged);
  EXPECT_NO_THROW(style.PaintFrame(*loaded, drawer));
}

TEST_F(YCheckBoxTest, TitleAndDescriptionBecomeAPrivateMultiLineLabel) {
  auto* box = new YCheckBox(window.get(), YString("Lock"), YString("Locked"), YString("Stops editing"));
  EXPECT_EQ(box->GetCaptionRef().UseCount(), 1);
  EXPECT_NE(box->GetCaptionRef().Get().GetOptionBits() & kCaptionOptionMultiLine, 0u);
  EXPECT_FALSE(box->HasFlag(YControlFlag::SingleLineCaption));
  // The window has the flag while the box does not, so the box's own setting differs from its
  // parent's.
  EXPECT_TRUE(window->HasFlag(YControlFlag::SingleLineCaption));
  EXPECT_EQ(Paragraphs(*box), YString("Locked|Stops editing"));
  const YFormattedText& document = *box->GetCaptionRef().Get().GetRichText();
  EXPECT_FALSE(document.IsSingleLine());
  EXPECT_EQ(static_cast<const YFormattedTextParagraph&>(document.GetChild(0)).GetRuns().front().font, 1);  // bold
  // A font other than the title's 1 shows that the bold ended with the title.
  EXPECT_EQ(static_cast<const YFormattedTextParagraph&>(document.GetChild(1)).GetRuns().front().font, -1);
  box->Toggle();
  EXPECT_TRUE(box->IsChecked());
}

TEST_F(YCheckBoxTest, MarkupInTheTitleIsParsed) {
  auto* box = new YCheckBox(window.get(), YString("Snap"), YString("<i>Snap</i> X"), YString("grid"));
  EXPECT_EQ(Paragraphs(*box), YString("Snap X|grid"));
  // Tags need not close: the open "<i>" makes the title italic, and the pattern's "</b>" then
  // ends the italic instead of the bold, which stays in force for the description.
  auto* open = new YCheckBox(window.get(), YString("Open"), YString("<i>Open"), YString("ended"));
  const YFormattedText& document = *open->GetCaptionRef().Get().GetRichText();
  const auto& title = static_cast<const YFormattedTextParagraph&>(document.GetChild(0)).GetRuns();
  EXPECT_EQ(title.front().text, YString("Open"));
  EXPECT_EQ(title.front().font, 2);
  EXPECT_EQ(static_cast<const YFormattedTextParagraph&>(document.GetChild(1)).GetRuns().front().font, 1);
  EXPECT_THROW(new YCheckBox(window.get(), YString("Bad"), YString("<i x>"), YString("open")), YException);
  // The two children are Snap and Open.
  EXPECT_EQ(window->GetChildren().size(), 2u);  // the refused one left nothing behind
}

TEST_F(YCheckBoxTest, BoxesFromOneSharedCaptionEndWithRecordsOfTheirOwn) {
  const YCaptionRef shared(YString(""), 24);
  auto* first = new YCheckBox(window.get(), YString("A"), shared);
  auto* second = new YCheckBox(window.get(), YString("B"), shared);
  // One reference is the local one and two belong to the boxes.
  EXPECT_EQ(shared.UseCount(), 3);
  first->MakeCaptionPrivate().SetOptionBits(kCaptionOptionMultiLine);
  // The record still has two holders at this point, the local reference and this box, so the
  // second box needs a copy as well.
  second->MakeCaptionPrivate();
  EXPECT_EQ(shared.UseCount(), 1);
  EXPECT_EQ(first->GetCaptionRef().UseCount(), 1);
  EXPECT_NE(&first->GetCaptionRef().Get(), &second->GetCaptionRef().Get());
  // The multi-line bit went into the first box's own record, so it must not appear here.
  EXPECT_EQ(second->GetCaptionRef().Get().GetOptionBits(), 0u);
}

}  // namespace
