// The control-structure export, the developers' title-bar gesture, the manual writer's operations.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/files/YFile.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YPrompts.h"
#include "gui/controls/captions/YCaptionPanel.h"
#include "gui/controls/base/YControlStructure.h"
#include "gui/controls/YControlTestSupport.h"
#include "gui/controls/base/YSortedNameList.h"
#include "gui/style/YStyleFrame.h"
#include "gui/system/YWindows.h"

namespace {

using gui_test::YControlWorld;
using gui_test::YStripLayout;
using gui_test::YTestLayout;

// The attribute keys of item, in order.
std::vector<std::string> Keys(const YXMLItem& item) {
  // The attributes are read in list order, so a test that compares the result checks the order of
  // writing as well as the set of keys.
  std::vector<std::string> keys;
  for (const YXMLAttribute* a = item.GetAttributes().GetFirst(); a != nullptr; a = a->GetNext())
    keys.push_back(a->GetName().GetName().ToString().ToUTF8());
  return keys;
}

// The attribute's text, or "-" when it is absent.
std::string Attr(const YXMLItem& item, const char* key) {
  // The dash keeps a missing attribute apart from one written with empty text, which gives an
  // empty string. The tests rely on that difference for attributes that are left out at their
  // default.
  const YXMLAttribute* a = item.FindAttribute(YHashedName(YString(key)));
  return a == nullptr ? std::string("-") : a->GetValue().ToString().ToUTF8();
}

// Collects the direct subitems in document order, layouts and controls alike. The pointers still
// belong to item, so the result may not outlive it.
std::vector<const YXMLItem*> Subitems(const YXMLItem& item) {
  std::vector<const YXMLItem*> items;
  for (const YXMLItem* s = item.GetFirstSubitem(); s != nullptr; s = s->GetNext()) items.push_back(s);
  return items;
}

// The entry of the control named name among item's "control" children.
const YXMLItem& Entry(const YXMLItem& item, const char* name) {
  // The first match wins and deeper levels are not searched, so a nested control needs one call
  // per level, as in Entry(Entry(root, "Panel"), "Inner").
  for (const YXMLItem* s : Subitems(item))
    if (s->GetName().ToUTF8() == "control" && Attr(*s, "ID") == name) return *s;
  // A miss is recorded as a failure and item itself is returned to keep the reference valid. The
  // test runs on, so the expectations after it may fail too.
  ADD_FAILURE() << "no entry " << name;
  return item;
}

// A caption record with the strip's font, height and content borders (top, bottom, left, right).
YStyleCaption StructureCaption(int32_t font, int32_t height, int32_t top, int32_t bottom, int32_t left, int32_t right) {
  return YStyleCaption{.captionFont = font,
                       .captionHeight = height,
                       .contentTopBorder = top,
                       .contentBottomBorder = bottom,
                       .contentLeftBorder = left,
                       .contentRightBorder = right};
}

// Supplies a caption record for caption type 1 and null for other types. The fixture gives its
// window that type, which is how the window gets a caption to build buttons from.
class YFramedStyle : public gui_test::YTestStyle {
 public:
  const YStyleCaption* GetCaptionRecord(int32_t, int32_t captionType) const override {
    return captionType == 1 ? &frame : nullptr;
  }
  YStyleCaption frame = StructureCaption(2, 20, 2, 3, 4, 5);
};

// What the installed prompt and manual-writer entries were asked.
struct YDeveloperProbe {
  // The hook entries are plain function pointers, so what they record has to be static. It
  // therefore outlives a single test and must be emptied before the next one.
  static inline std::vector<std::string> errors;
  static inline std::vector<int32_t> cursorsDuringErrors;
  static inline std::vector<YControl*> manuals;
  static inline std::vector<std::string> subWindows;

  static void OnError(void*, const YString& body, const YString&) {
    errors.push_back(body.ToUTF8());
    // Sampled inside the prompt, because the forced cursor is gone again by the time the export
    // returns to the test.
    cursorsDuringErrors.push_back(YWindows::Get()->GetForcedCursorKind());
  }
  static void OnManual(YControl& window) { manuals.push_back(&window); }
  static void OnSubWindow(YControl& window, YManualWriter*, const YString& text, int32_t number, int32_t flags) {
    // Visibility is noted at the moment of the call. ExportSubWindowToManual hides the window
    // again before it returns, so a later look would not show that the writer saw it open.
    subWindows.push_back(window.GetName().ToUTF8() + " " + text.ToUTF8() + " " + std::to_string(number) + " " +
                         std::to_string(flags) + (window.IsVisible() ? " shown" : " hidden"));
  }
};

// Installs the probe as prompt and manual-writer hooks for the length of one test, around a window
// called Main. Both earlier hook tables are kept and put back, so tests do not see each other's
// hooks.
struct YControlStructureTest : ::testing::Test {
  YControlStructureTest() {
    YDeveloperProbe::errors.clear();
    YDeveloperProbe::cursorsDuringErrors.clear();
    YDeveloperProbe::manuals.clear();
    YDeveloperProbe::subWindows.clear();
    prompts.showErrorMessage = &YDeveloperProbe::OnError;
    // The setter hands back the table in force so far. The hooks hold a pointer to a member of
    // this fixture, so the destructor must replace it before the fixture goes.
    previousPrompts = SetPromptHooks(&prompts);
    manualHooks.writeWindowManual = &YDeveloperProbe::OnManual;
    manualHooks.writeSubWindowManual = &YDeveloperProbe::OnSubWindow;
    previousManual = SetManualWriterHooks(&manualHooks);
    window->SetCaptionType(1);
    window->SetSize({200, 100});
  }
  ~YControlStructureTest() override {
    // The window goes first, while the hooks are still installed and the world and style it may
    // refer to still exist.
    window.reset();
    SetManualWriterHooks(previousManual);
    SetPromptHooks(previousPrompts);
  }

  std::string ExportPath() const { return GetControlStructurePath(YString("ControlStructure_Main.xml")).ToUTF8(); }
  bool Exported() const { return YFile::Exists(YString::FromUTF8(ExportPath())); }
  // ASSERT_TRUE needs a function returning void, hence the output parameter. A failed load leaves
  // this helper but not the calling test, which then continues with an incomplete root.
  void ReadBack(YXMLItem& root) const {
    ASSERT_TRUE(root.LoadFromFile(YString::FromUTF8(ExportPath())).IsComplete());
  }

  YPromptHooks prompts;
  const YPromptHooks* previousPrompts = nullptr;
  YManualWriterHooks manualHooks;
  const YManualWriterHooks* previousManual = nullptr;
  YControlWorld world;
  YFramedStyle style;
  // Declared after world because members are initialised in declaration order and the window is
  // built under world.Root().
  std::unique_ptr<YControl> window{new YControl(&world.Root(), YString("Main"))};
};

// Control+Shift starts the manual and Control+Shift+Alt exports instead; other combinations do
// neither. The clicks go through the real collapse button, so the connection from the caption
// panel to the window is covered too.
TEST_F(YControlStructureTest, TheCollapseButtonsModifiedClickExportsOrStartsTheManual) {
  window->SetFlag(YControlFlag::Collapsable, true);
  window->SetTitleButtons(0x10);
  YCaptionPanelRecord* record = AttachCaptionPanel(style, *window);
  YCaptionButton* collapse = record->GetButton(YCaptionPanelRecord::kCollapse);
  // None of these holds both Control and Shift, the pair that both gestures share.
  const uint8_t modifierCases[] = {0, kKeyModifierControl, kKeyModifierShift, kKeyModifierControl | kKeyModifierAlt};
  window->SetFlag(YControlFlag::NativeWindow, true);
  for (uint8_t modifiers : modifierCases) {
    world.system.modifiers = modifiers;
    // The click's own argument gets Shift added, so with Control held it carries Control+Shift
    // while the system reports Control alone. That nothing happens then shows that the gesture
    // goes by the system's modifier state.
    collapse->ClickWithModifiers(modifiers | kKeyModifierShift);
  }
  EXPECT_FALSE(Exported());
  EXPECT_TRUE(YDeveloperProbe::manuals.empty());

  world.system.modifiers = kKeyModifierControl | kKeyModifierShift;
  collapse->ClickWithModifiers(world.system.modifiers);
  // The hook receives the window that owns the caption, exactly once.
  EXPECT_EQ(YDeveloperProbe::manuals, std::vector<YControl*>{window.get()});
  EXPECT_FALSE(Exported());

  world.system.modifiers = kKeyModifierControl | kKeyModifierShift | kKeyModifierAlt;
  collapse->ClickWithModifiers(world.system.modifiers);
  ASSERT_TRUE(Exported());
  std::string firstLine;
  std::getline(std::ifstream(ExportPath()), firstLine);
  EXPECT_EQ(firstLine.substr(0, 1), "<");  // text XML, not the binary form
  YXMLItem root;
  ReadBack(root);
  EXPECT_EQ(root.GetName().ToUTF8(), "ControlStructure");
  EXPECT_EQ(Attr(root, "ID"), "Main");
  // A successful export must leave no forced cursor behind, which reads as -1.
  EXPECT_EQ(YWindows::Get()->GetForcedCursorKind(), -1);
  // Still the one entry from the click before: adding Alt replaces the manual and does not run
  // both.
  EXPECT_EQ(YDeveloperProbe::manuals.size(), 1u);
  // After the four clicks of the loop and the two gestures the window is still open, although it
  // is collapsable.
  EXPECT_FALSE(window->IsCollapsed());
}

TEST_F(YControlStructureTest, OnlyANativeWindowTakesPart) {
  world.system.modifiers = kKeyModifierControl | kKeyModifierShift | kKeyModifierAlt;
  // The handler is called directly, with the same two key combinations that work in the test
  // above. What differs is that NativeWindow is not set on the window.
  window->ExportOnModifiedClick({nullptr, window.get(), 0});
  world.system.modifiers = kKeyModifierControl | kKeyModifierShift;
  window->ExportOnModifiedClick({nullptr, window.get(), 0});
  EXPECT_FALSE(Exported());
  EXPECT_TRUE(YDeveloperProbe::manuals.empty());
}

TEST_F(YControlStructureTest, APlainControlHasOnlyTheAlwaysWrittenAttributes) {
  auto* plain = new YControl(window.get(), YString("Plain"));
  // The layout attaches itself to the control it is given and goes with it, so the test keeps no
  // pointer.
  new YStripLayout(*plain, 0, 3);
  // Rectangle edges are inclusive: 41 - 12 + 1 = 30 wide and 49 - 30 + 1 = 20 high, the Size
  // expected below.
  plain->ApplySizePolicy({12, 30, 41, 49});
  // The later call decides Pos, which is why 12,-3 is expected and not the rectangle's top of 30.
  // The negative value checks that the sign is written.
  plain->SetPosition({12, -3});
  YXMLItem item(YString("control"));
  plain->WriteControlStructure(item);
  // Comparing the whole key list also proves that no flag attribute is written for a control at
  // its defaults.
  EXPECT_EQ(Keys(item), (std::vector<std::string>{"ID", "SUBCONTROLS", "Pos", "MinSize", "Size", "TotalPos",
                                                  "LayoutRatio"}));
  EXPECT_EQ(Attr(item, "Pos"), "12,-3");
  EXPECT_EQ(Attr(item, "Size"), "30,20");
  EXPECT_EQ(Attr(item, "LayoutRatio"), "100,100");
  EXPECT_EQ(Attr(item, "SUBCONTROLS"), "0");
  // The layout is a subitem but not a subcontrol, so it leaves SUBCONTROLS at 0.
  EXPECT_EQ(Subitems(item).size(), 1u);  // its (empty) layout
  EXPECT_EQ(Subitems(item)[0]->GetValue().ToString().ToUTF8(), "");
}

// Visible and Enabled describe the effective state, parents included, while VisibleControl
// describes the control's own flag. A reader of the export can so tell a control that was hidden
// itself from one inside a hidden parent.
TEST_F(YControlStructureTest, FlagsAreWrittenWhereTheyDifferFromTheImpliedValue) {
  auto* hidden = new YControl(window.get(), YString("Hidden"));
  auto* panel = new YControl(window.get(), YString("Panel"));
  auto* inHiddenPanel = new YControl(panel, YString("Inner"));
  auto* collapsed = new YControl(window.get(), YString("Collapsed"));
  auto* locked = new YControl(window.get(), YString("Locked"));
  auto* lockedChild = new YControl(locked, YString("LockedChild"));
  auto* thin = new YControl(window.get(), YString("Thin"));
  // Gives them all 100 by 80, because a control without extent counts as invisible and would blur
  // the visibility checks. Only thin is changed again below.
  for (YControl* c : {hidden, panel, inHiddenPanel, collapsed, locked, lockedChild, thin}) c->ApplySizePolicy({0, 0, 99, 79});
  hidden->SetVisible(false);
  panel->SetVisible(false);
  // When collapsed, the wider of the two widths and the collapsed height apply: max(100, 0) by 20,
  // written as 100,20.
  collapsed->SetCollapsedSize({0, 20});
  collapsed->SetCollapsed(true);
  locked->SetFlag(YControlFlag::ChildrenEnabled, false);
  locked->SetFlag(YControlFlag::Plastic, true);
  locked->SetFlag(YControlFlag::HelpRoot, true);
  locked->SetFlag(YControlFlag::ShowSubControlHelp, false);
  // The inclusive edges give a width of -1 - 0 + 1 = 0 and a height of 20. The control's visible
  // flag stays set, so Visible is 0 but VisibleControl is left out.
  thin->ApplySizePolicy({0, 0, -1, 19});
  window->SetClientControl(thin);

  YXMLItem root(YString("ControlStructure"));
  window->WriteControlStructure(root);
  // Descendants at any depth count: five direct children plus Inner and LockedChild.
  EXPECT_EQ(Attr(root, "SUBCONTROLS"), "7");
  EXPECT_EQ(Attr(root, "ClientLayout"), "Thin");
  const YXMLItem& h = Entry(root, "Hidden");
  EXPECT_EQ(Attr(h, "Visible"), "0");
  EXPECT_EQ(Attr(h, "VisibleControl"), "0");
  const YXMLItem& inner = Entry(Entry(root, "Panel"), "Inner");
  // Inner's own flag is on; it is invisible because Panel is hidden.
  EXPECT_EQ(Attr(inner, "Visible"), "0");
  EXPECT_EQ(Attr(inner, "VisibleControl"), "-");
  const YXMLItem& c = Entry(root, "Collapsed");
  EXPECT_EQ(Attr(c, "Collapsed"), "1");
  EXPECT_EQ(Attr(c, "Size"), "100,20");
  const YXMLItem& l = Entry(root, "Locked");
  // Turning off ChildrenEnabled does not disable Locked itself. It shows up as EnabledSubControls
  // here and as Enabled="0" on the child.
  EXPECT_EQ(Attr(l, "Enabled"), "-");
  EXPECT_EQ(Attr(l, "EnabledSubControls"), "0");
  EXPECT_EQ(Attr(l, "Plastic"), "1");
  EXPECT_EQ(Attr(l, "HelpRoot"), "1");
  EXPECT_EQ(Attr(l, "ShowSubControlHelp"), "0");
  // Both attributes are missing from the plain control's list in the test above; here Plastic is
  // set and they appear as 0.
  EXPECT_EQ(Attr(l, "ResizableX"), "0");
  EXPECT_EQ(Attr(l, "ResizableY"), "0");
  EXPECT_EQ(Attr(Entry(l, "LockedChild"), "Enabled"), "0");
  const YXMLItem& t = Entry(root, "Thin");
  EXPECT_EQ(Attr(t, "Visible"), "0");
  EXPECT_EQ(Attr(t, "VisibleControl"), "-");
}

TEST_F(YControlStructureTest, EnablingFollowsTheParentExceptForPartsOfAnEnabledParent) {
  struct Case {
    bool parentEnabled, childrenEnabled, partOfParent;
    const char* expected;  // the child's "Enabled"
  };
  // A child is disabled when its parent is, or when the parent locks its children. PartOfParent
  // lifts the second rule but not the first: with an enabled, locking parent it yields no
  // attribute, with a disabled parent it still yields 0.
  const Case cases[] = {{true, false, false, "0"}, {true, false, true, "-"}, {false, false, true, "0"},
                        {false, true, false, "0"}, {true, true, false, "-"}};
  for (const Case& c : cases) {
    auto* parent = new YControl(window.get(), YString("Parent"));
    auto* child = new YControl(parent, YString("Child"));
    parent->SetEnabled(c.parentEnabled);
    parent->SetFlag(YControlFlag::ChildrenEnabled, c.childrenEnabled);
    child->SetFlag(YControlFlag::PartOfParent, c.partOfParent);
    child->SetFlag(YControlFlag::UseParentHelp, true);
    YXMLItem item(YString("control"));
    parent->WriteControlStructure(item);
    const YXMLItem& written = Entry(item, "Child");
    EXPECT_EQ(Attr(written, "Enabled"), c.expected) << c.parentEnabled << c.childrenEnabled << c.partOfParent;
    EXPECT_EQ(Attr(written, "UseParentHelp"), "1");
    // The parent's own attribute follows its enabled state alone; locking its children does not
    // write it.
    EXPECT_EQ(Attr(item, "Enabled"), c.parentEnabled ? "-" : "0");
    // Takes the child along and leaves the window empty for the next case. The written item is
    // independent of the controls.
    delete parent;
  }
}

TEST_F(YControlStructureTest, ALayoutOfTwoControlsReadsTheirNamesEachWithASeparator) {
  auto* layout = new YTestLayout(*window);
  layout->AddControl(*new YControl(window.get(), YString("a")));
  layout->AddControl(*new YControl(window.get(), YString("b")));
  YXMLItem root(YString("ControlStructure"));
  window->WriteControlStructure(root);
  const YString text = Subitems(root)[0]->GetValue().ToString();
  // Two names of one character, each with a separator of two, make 2 * (1 + 2) = 6. The separator
  // after the last name stays.
  EXPECT_EQ(text.Length(), 6);
  EXPECT_EQ(text.ToUTF8(), "a, b, ");
}

TEST_F(YControlStructureTest, LayoutItemsNameTheirControlsBeforeTheChildren) {
  auto* a = new YControl(window.get(), YString("a"));
  auto* b = new YControl(window.get(), YString("b"));
  // Without a name it still takes its place in the layout text, as an empty name plus separator,
  // so the second layout reads "b, , ".
  auto* unnamed = new YControl(window.get(), YString());
  (new YTestLayout(*window))->AddControl(*a);
  auto* second = new YTestLayout(*window);
  second->AddControl(*b);
  second->AddControl(*unnamed);
  YXMLItem root(YString("ControlStructure"));
  window->WriteControlStructure(root);
  std::vector<std::string> items;
  for (const YXMLItem* s : Subitems(root)) items.push_back(s->GetName().ToUTF8() + ":" + s->GetValue().ToString().ToUTF8());
  // Both layouts come first in the order they were made, then the three controls. Control items
  // carry no text of their own.
  EXPECT_EQ(items, (std::vector<std::string>{"layout:a, ", "layout:b, , ", "control:", "control:", "control:"}));
  // Index 4 is the unnamed control, after two layouts and two controls. Its ID is written empty
  // and not left out, which would read as a dash.
  EXPECT_EQ(Attr(*Subitems(root)[4], "ID"), "");
}

TEST_F(YControlStructureTest, AFailingSaveIsShownAndTheCursorRestored) {
  const std::string blocker = world.dataFolders.dir + "/blocker";
  std::ofstream(blocker) << "a file where the folder would be";
  YFile::SpecialFolderTable table;
  table.entries[YFile::kFolderUserData] = YString::FromUTF8(world.dataFolders.dir + "/user");
  // The temporary folder is placed beneath a regular file, where no folder can exist, and this
  // makes the save fail.
  table.entries[YFile::kFolderPrivateTemp] = YString::FromUTF8(blocker + "/!temp");
  YFile::OverrideSpecialFolders(&table);
  window->ExportControlStructure();
  ASSERT_EQ(YDeveloperProbe::errors.size(), 1u);
  EXPECT_FALSE(YDeveloperProbe::errors[0].empty());
  // The prompt appears while the busy cursor is still forced; the cursor is released only
  // afterwards, on the failure path too.
  EXPECT_EQ(YDeveloperProbe::cursorsDuringErrors, std::vector<int32_t>{kCursorOverrideBusy});
  EXPECT_EQ(YWindows::Get()->GetForcedCursorKind(), -1);
}

TEST_F(YControlStructureTest, PathNamesJoinTheNamedAncestors) {
  // An unnamed control adds neither a part nor an extra separator, so Knob's path goes straight
  // from Main to Knob.
  auto* panel = new YControl(window.get(), YString());
  auto* knob = new YControl(panel, YString("Knob"));
  EXPECT_EQ(knob->GetPathName(56).ToUTF8(), "Main_Knob");
  // The argument limits the length of each name, not of the whole path: 2 turns Main and Knob into
  // Ma and Kn.
  EXPECT_EQ(knob->GetPathName(2).ToUTF8(), "Ma_Kn");
  // For an unnamed control the path is that of its named ancestors, so it can equal the path of
  // another control.
  EXPECT_EQ(panel->GetPathName(56).ToUTF8(), "Main");
}

TEST_F(YControlStructureTest, ASubWindowIsShownForTheWriterAndClosedAfterwards) {
  auto* dialog = new YControl(&world.Root(), YString("Settings"));
  // A window made under the root is not in the root's child list, so the test has to own it.
  std::unique_ptr<YControl> owned(dialog);
  // Set so that the test can see the export switch it off; it stays off after the call.
  dialog->SetFlag(YControlFlag::CloseOnDeactivate, true);
  dialog->ExportSubWindowToManual(nullptr, YString("Options"), 3);
  // The fields are window name, text, number, flags and visibility. The text and the 3 are passed
  // through from the call.
  EXPECT_EQ(YDeveloperProbe::subWindows, std::vector<std::string>{"Settings Options 3 0 shown"});
  EXPECT_FALSE(dialog->HasFlag(YControlFlag::CloseOnDeactivate));
  EXPECT_FALSE(dialog->HasFlag(YControlFlag::AutoSaveState));
  EXPECT_FALSE(dialog->IsVisible());
}

TEST(YSortedNameListTest, AddUniqueFindsNamesIgnoringCaseAndAccents) {
  YSortedNameList names;
  // The result tells whether the name was there already: false means that it was added just now.
  EXPECT_FALSE(names.AddUnique(YString("Settings")));
  EXPECT_TRUE(names.AddUnique(YString("Settings")));
  EXPECT_TRUE(names.AddUnique(YString("SETTINGS")));
  EXPECT_FALSE(names.AddUnique(YString("About")));
  EXPECT_FALSE(names.AddUnique(YString("Zoom")));
  EXPECT_FALSE(names.AddUnique(YString("Mixer")));
  // Matches About, and the spelling added first is the one that stays in the list.
  EXPECT_TRUE(names.AddUnique(YString::FromUTF8("Àbout")));
  std::vector<std::string> listed;
  for (int32_t i = 0; i < names.GetNames().Count(); ++i) listed.push_back(names.GetNames()[i].ToUTF8());
  // Seven calls leave four names, sorted whatever the order of adding.
  EXPECT_EQ(listed, (std::vector<std::string>{"About", "Mixer", "Settings", "Zoom"}));
}

}  // namespace
