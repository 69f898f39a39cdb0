// The attributes every control reads from its GUI description element and the child elements it
// builds: description trees made in memory, controls under a windows module's root, test creators
// registered for the child elements.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/text/YShortString.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/YControlTestSupport.h"
#include "gui/system/YControlTypeRegistry.h"

namespace {

using Attributes = std::initializer_list<std::pair<const char*, const char*>>;

// Values are stored as text even for numbers and flags, so the conversion is left to the control
// that reads the element.
void SetAttributes(YXMLItem& element, Attributes attributes) {
  for (const auto& [name, value] : attributes)
    element.SetAttribute(YHashedName(YString::FromUTF8(name)), YVariant(YString::FromUTF8(value)));
}

// The returned reference is the element inside the parent, so a caller can hang further children
// below it.
YXMLItem& AddChild(YXMLItem& parent, const char* name, Attributes attributes = {}) {
  YXMLItem& child = parent.AppendSubitem(YString::FromUTF8(name));
  SetAttributes(child, attributes);
  return child;
}

// The registry owns the creators, so they report through this global list. Entries stand in the
// order of building, and SetUp empties it for each test.
std::vector<std::string> gBuilt;

// "testchild": a plain control that reads its element; "testfailing": throws before building.
class TestChildCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override {
    auto* control = new YControl(&parent, YString());
    control->ReadProperties(element);
    // The name is taken after the element was read, because the control starts with an empty one
    // and gets it from "id". The suffix makes a wrong layout argument show up as a wrong name.
    gBuilt.push_back(control->GetName().ToUTF8() + (addToLayout ? " in layout" : ""));
  }
};
class TestFailingCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl&, YXMLItem&, bool) override { throw YException(YString(), YString("Broken child."), 7); }
};

class YControlPropertiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Dropping the present registry first means the look-up below yields a new one, free of what
    // other tests registered. The creators are then handed over to it, and both must be registered
    // before a description is read.
    GetSystem().SetControlTypeRegistry(nullptr);
    YControlTypeRegistry& registry = GetControlTypeRegistry();
    registry.RegisterControlType(std::make_unique<TestChildCreator>(YString("testchild")));
    registry.RegisterControlType(std::make_unique<TestFailingCreator>(YString("testfailing")));
    gBuilt.clear();
    window_ = std::make_unique<YControl>(&world_.Root(), YString("Top"));
  }
  // The next test starts from the registry the system builds.
  void TearDown() override {
    // The window goes first, while the registry is still the one its children were built with.
    window_.reset();
    GetSystem().SetControlTypeRegistry(nullptr);
  }

  // A fresh child of the window that has read element.
  YControl* Read(Attributes attributes) {
    // The element ends with this call, while the control is examined after it, so what the checks
    // see has to be held by the control. Each call adds one more child to the same window.
    YXMLItem element(YString("control"));
    SetAttributes(element, attributes);
    auto* control = new YControl(window_.get(), YString());
    control->ReadProperties(element);
    return control;
  }

  // The world is declared before the window so that it is destroyed after it, as the window is
  // attached to the world's root.
  gui_test::YControlWorld world_;
  std::unique_ptr<YControl> window_;
};

TEST_F(YControlPropertiesTest, NoAttributesLeaveTheConstructedFieldsAndStillBuildTheChildren) {
  // A derived class's constructor changes fields before the description is read.
  auto* control = new YControl(window_.get(), YString("Gain"));
  // These values stand for what a constructor may have chosen. If reading replaced an absent
  // attribute with some default, the checks below would find that default in place of them.
  control->SetControlType(14);
  control->SetFont(3);
  control->SetFlag(YControlFlag::TabStop, false);
  control->SetFlag(YControlFlag::Plastic, true);
  control->SetLayoutRatio({100, 0});
  control->SetLayoutPlacement(5);
  control->SetMinimumClientSize({12, 34});
  control->SetPosition({7, 8});
  control->SetCaption(YString("Old"), 1);
  control->SetHelp(YString("Text"));
  control->SetFlag(YControlFlag::UseParentHelp, true);
  const YColor colour = control->GetBackgroundColor();
  // The flags are copied byte by byte after the setters ran, so a change to any flag shows up,
  // even one that has no check of its own.
  std::vector<uint8_t> flags;
  for (int32_t i = 0; i < YControl::kFlagByteCount; ++i) flags.push_back(control->GetFlagByte(i));

  YXMLItem element(YString("knob"));
  AddChild(element, "testchild", {{"id", "First"}});
  AddChild(element, "value", {{"type", "int"}});
  AddChild(element, "testchild", {{"id", "Second"}});
  control->ReadProperties(element);

  EXPECT_EQ(control->GetName().ToUTF8(), "Gain");
  EXPECT_EQ(control->GetControlType(), 14);
  EXPECT_EQ(control->GetFontNumber(), 3);
  EXPECT_EQ(control->GetLayoutRatio(), (YSize{100, 0}));
  EXPECT_EQ(control->GetLayoutPlacement(), 5);
  EXPECT_EQ(control->GetMinimumClientSize(), (YSize{12, 34}));
  EXPECT_EQ(control->GetPosition().x, 7);
  EXPECT_EQ(control->GetTitle().ToUTF8(), "Old");
  EXPECT_EQ(control->GetCaptionType(), 1);
  EXPECT_EQ(control->GetHelpText().ToUTF8(), "Text");
  EXPECT_EQ(control->GetBackgroundColor(), colour);
  for (int32_t i = 0; i < YControl::kFlagByteCount; ++i) EXPECT_EQ(control->GetFlagByte(i), flags[i]) << "byte " << i;
  EXPECT_EQ(control->GetClientControl(), nullptr);

  // The children in document order, in the control and in none of its layouts; "value" is skipped.
  EXPECT_EQ(gBuilt, (std::vector<std::string>{"First", "Second"}));
  ASSERT_EQ(control->GetChildren().size(), 2u);
  for (YControl* child : control->GetChildren()) {
    EXPECT_EQ(child->GetLayout(), nullptr);
    EXPECT_FALSE(child->HasFlag(YControlFlag::IsClientControl));
  }
}

TEST_F(YControlPropertiesTest, KeywordsIntegersAndColoursAreConvertedNeverChecked) {
  struct Case {
    const char* attribute;
    const char* text;
    int32_t expected;
    int32_t (*read)(const YControl&);
  };
  // The lambdas capture nothing and so convert to the plain function pointer in the table. Each
  // returns an int32_t, which lets one column hold types, sizes and colours alike.
  auto type = [](const YControl& c) { return c.GetControlType(); };
  auto font = [](const YControl& c) { return c.GetFontNumber(); };
  auto placement = [](const YControl& c) { return int32_t{c.GetLayoutPlacement()}; };
  auto posX = [](const YControl& c) { return c.GetPosition().x; };
  auto sizeY = [](const YControl& c) { return c.GetSize().height; };
  auto ratioX = [](const YControl& c) { return c.GetLayoutRatio().width; };
  auto borderY = [](const YControl& c) { return c.GetLayoutBorder().height; };
  auto minimumX = [](const YControl& c) { return c.GetMinimumClientSize().width; };
  auto colour = [](const YControl& c) { return static_cast<int32_t>(c.GetBackgroundColor()); };
  // Text that matches no keyword gives a fixed result, 2 for a control type and 0 for a font, and
  // text that is no number gives 0. Large numbers are kept as they are, such as the border of
  // 9999999. A colour is written with its alpha last and stored with it first, so FF000080 becomes
  // 0x80FF0000; with six digits the alpha is FF.
  const Case cases[] = {
      {"controltype", "", 2, type},           {"controltype", "bogus", 2, type},
      {"controltype", "Knob", 14, type},      {"controltype", "MENUBAR", 24, type},
      {"controltype", "empty", 0, type},      {"font", "LARGE2", 5, font},
      {"font", "huge", 0, font},              {"font", "", 0, font},
      {"layoutplacement", "Center,Top", 4, placement},
      {"layoutplacement", "right,bottom", 10, placement},
      {"layoutplacement", "top", 0, placement},
      {"posx", "abc", 0, posX},               {"posx", "-17", -17, posX},
      {"sizey", "240", 240, sizeY},           {"layoutratiox", "0", 0, ratioX},
      {"layoutbordery", "9999999", 9999999, borderY},
      {"minclientsizex", "12", 12, minimumX},
      {"colorize", "FF000080", static_cast<int32_t>(0x80FF0000u), colour},
      {"colorize", "00FF00", static_cast<int32_t>(0xFF00FF00u), colour},
  };
  for (const Case& c : cases) {
    // A fresh control for each row keeps one attribute's result from leaking into the next check.
    const YControl* control = Read({{c.attribute, c.text}});
    EXPECT_EQ(c.read(*control), c.expected) << c.attribute << "=\"" << c.text << "\"";
  }
}

TEST_F(YControlPropertiesTest, FlagsAreWrittenBothWays) {
  struct Case {
    const char* attribute;
    YControlFlag flag;
  };
  // One attribute may set more than one flag: "autodetectminimalsize" is listed twice, for the
  // width and for the height.
  const Case cases[] = {
      {"visible", YControlFlag::Visible},
      {"enabled", YControlFlag::Enabled},
      {"tabstop", YControlFlag::TabStop},
      {"autodetectminimalsize", YControlFlag::AutoMinimumWidth},
      {"autodetectminimalsize", YControlFlag::AutoMinimumHeight},
      {"overlaycontrol", YControlFlag::OverlayControl},
      {"plastic", YControlFlag::Plastic},
      {"plasticadaptsize", YControlFlag::PlasticAdaptSize},
      {"collapsable", YControlFlag::Collapsable},
      {"layoutsaveratiox", YControlFlag::LayoutSaveRatioX},
      {"layoutsaveratioy", YControlFlag::LayoutSaveRatioY},
      {"useparenthelp", YControlFlag::UseParentHelp},
      {"closeonescape", YControlFlag::CloseOnEscape},
      {"movetoscreencenter", YControlFlag::MoveToScreenCenter},
      {"autosavestate", YControlFlag::AutoSaveState},
      {"savewindowpos", YControlFlag::SaveWindowPos},
      {"savewindowsize", YControlFlag::SaveWindowSize},
      {"enablesavestate", YControlFlag::EnableSaveState},
      {"savesubcontrolstate", YControlFlag::SaveSubControlState},
  };
  for (const Case& c : cases) {
    // Both values are tried on new controls, so whichever state a flag has after construction, one
    // of the two checks needs a real write.
    EXPECT_FALSE(Read({{c.attribute, "0"}})->HasFlag(c.flag)) << c.attribute;
    EXPECT_TRUE(Read({{c.attribute, "1"}})->HasFlag(c.flag)) << c.attribute;
    EXPECT_FALSE(Read({{c.attribute, "no"}})->HasFlag(c.flag)) << c.attribute;  // not a number: false
  }
  // Names match without regard to case; "collapsed" goes through the collapsed state.
  EXPECT_FALSE(Read({{"Visible", "0"}})->IsVisible());
  EXPECT_TRUE(Read({{"collapsed", "1"}})->IsCollapsed());
  EXPECT_FALSE(Read({{"collapsed", "0"}})->IsCollapsed());
}

TEST_F(YControlPropertiesTest, CaptionSetsTheNormalTypeAndCaptionTypeCorrectsIt) {
  struct Case {
    Attributes attributes;
    const char* title;
    int32_t type;
  };
  // A caption sets type 2 even when its text is empty, and "captiontype" is applied after it, so
  // the second row ends at 3. Without a caption the old text stays and only the type changes; an
  // unknown or empty type name gives 0 and does not keep the earlier 3.
  const Case cases[] = {
      {{{"caption", "Gain"}}, "Gain", 2},
      {{{"caption", "Gain"}, {"captiontype", "large"}}, "Gain", 3},
      {{{"captiontype", "SMALL"}}, "Old", 1},
      {{{"captiontype", "bogus"}}, "Old", 0},
      {{{"captiontype", ""}}, "Old", 0},
      {{{"caption", ""}}, "", 2},
  };
  for (const Case& c : cases) {
    YXMLItem element(YString("control"));
    SetAttributes(element, c.attributes);
    auto* control = new YControl(window_.get(), YString());
    // The starting type 3 differs from each result expected of a row that lacks "large", so a type
    // left untouched would be noticed.
    control->SetCaption(YString("Old"), 3);
    control->ReadProperties(element);
    EXPECT_EQ(control->GetTitle().ToUTF8(), c.title);
    EXPECT_EQ(control->GetCaptionType(), c.type) << c.title;
  }
}

TEST_F(YControlPropertiesTest, HelpAttributesInTheirOrder) {
  struct Case {
    Attributes attributes;
    bool helpButton;
    bool useParentHelp;
    const char* text;
  };
  // The constructor cleared the help button and set use-parent-help, and left a help text.
  const Case cases[] = {
      {{}, true, true, "Old"},                                    // absent "showhelp" counts as 1
      {{{"showhelp", "2"}}, true, true, "Old"},
      {{{"showhelp", "0"}}, false, true, "Old"},                  // 0 never clears, it only keeps
      {{{"showhelp", "0"}, {"help", "Gain."}}, true, false, "Gain."},
      {{{"help", "Gain."}, {"useparenthelp", "1"}}, true, true, "Gain."},
      {{{"showhelp", "0"}, {"help", ""}}, false, true, ""},       // an empty text changes no flag
  };
  for (const Case& c : cases) {
    YXMLItem element(YString("control"));
    SetAttributes(element, c.attributes);
    auto* control = new YControl(window_.get(), YString());
    control->SetHelp(YString("Old"));
    control->SetFlag(YControlFlag::UseParentHelp, true);
    // The mask clears the help bit and keeps the other title buttons. The cast is needed because
    // the bit operations are carried out in int.
    control->SetTitleButtons(static_cast<uint8_t>(control->GetTitleButtons() & ~YControl::kTitleButtonHelp));
    control->ReadProperties(element);
    EXPECT_EQ((control->GetTitleButtons() & YControl::kTitleButtonHelp) != 0, c.helpButton) << c.text;
    EXPECT_EQ(control->HasFlag(YControlFlag::UseParentHelp), c.useParentHelp) << c.text;
    EXPECT_EQ(control->GetHelpText().ToUTF8(), c.text);
  }
}

TEST_F(YControlPropertiesTest, ClientLayoutMovesTheRoleAndIdRenames) {
  YControl* first = Read({{"clientlayout", "1"}, {"id", "First"}});
  EXPECT_EQ(first->GetName().ToUTF8(), "First");
  EXPECT_EQ(window_->GetClientControl(), first);
  EXPECT_TRUE(first->HasFlag(YControlFlag::IsClientControl));

  // The parent has one client control at a time: giving the role to the second child also clears
  // the flag on the first.
  YControl* second = Read({{"clientlayout", "1"}});
  EXPECT_EQ(second->GetName().ToUTF8(), "");  // the name given at construction
  EXPECT_EQ(window_->GetClientControl(), second);
  EXPECT_TRUE(second->HasFlag(YControlFlag::IsClientControl));
  EXPECT_FALSE(first->HasFlag(YControlFlag::IsClientControl));

  // A "0" does not give the role back. The second control reads it while holding the role and
  // still holds it afterwards.
  YXMLItem zero(YString("control"));
  SetAttributes(zero, {{"clientlayout", "0"}});
  second->ReadProperties(zero);
  first->ReadProperties(zero);
  EXPECT_EQ(window_->GetClientControl(), second);
  EXPECT_TRUE(second->HasFlag(YControlFlag::IsClientControl));

  // A top control has no parent to give the role to.
  YXMLItem top(YString("control"));
  SetAttributes(top, {{"clientlayout", "1"}});
  window_->ReadProperties(top);
  // Reading the attribute on the top control changes neither its own flag nor the client control
  // it already has, and with no "id" it keeps its name.
  EXPECT_FALSE(window_->HasFlag(YControlFlag::IsClientControl));
  EXPECT_EQ(window_->GetClientControl(), second);
  EXPECT_EQ(window_->GetName().ToUTF8(), "Top");
}

TEST_F(YControlPropertiesTest, UnknownChildrenAreSkippedAndACreatorsExceptionPassesOn) {
  YXMLItem element(YString("panel"));
  SetAttributes(element, {{"id", "Panel"}, {"caption", "Mix"}});
  // The upper-case element name still finds the creator registered as "testchild".
  AddChild(element, "TESTCHILD", {{"id", "Known"}});
  YXMLItem& unknown = AddChild(element, "unknownthing");
  AddChild(unknown, "testchild", {{"id", "Nested"}});  // never reached
  AddChild(element, "testfailing");
  AddChild(element, "testchild", {{"id", "After"}});

  auto* control = new YControl(window_.get(), YString());
  try {
    control->ReadProperties(element);
    // This line is reached only if nothing was thrown, and it makes the test fail instead of
    // passing silently.
    ADD_FAILURE() << "no exception";
  } catch (const YException& e) {
    EXPECT_EQ(e.GetMessage().ToUTF8(), "Broken child.");
  }
  // The control's own attributes are read before its children are built, so the name and the
  // caption are in place although a child failed.
  EXPECT_EQ(control->GetName().ToUTF8(), "Panel");
  EXPECT_EQ(control->GetTitle().ToUTF8(), "Mix");
  // Building stops at the child that throws and nothing is rolled back: "Known" stays in the
  // control, and "After" is never built. "Nested" is missing because an unknown element is skipped
  // together with what it contains.
  EXPECT_EQ(gBuilt, std::vector<std::string>{"Known"});
  ASSERT_EQ(control->GetChildren().size(), 1u);
  EXPECT_EQ(control->GetChildren()[0]->GetName().ToUTF8(), "Known");
}

}  // namespace
