// The GUI builder over description trees in memory: the GUI variant from the global configuration,
// the layout values, placement and size, target resolution and its errors, skipped elements, the
// sort by sort index, the build flag, the section-switch links and hide-on-bypass. The creating
// steps are fixture steps that make probe controls; the plug-in is a road plug-in with 52
// MultiParameters and a background in its image registry.
#include "editor/builder/YPluginGUIBuilder.h"
#include "editor/manual/YManualExport.h"
#include "gui/controls/values/YParameterAttachment.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/text/YShortString.h"
#include "core/threads/YDeferredCallQueue.h"
#include "editor/builder/YPluginGUIBuilderTestSupport.h"
#include "editor/window/YPluginWindow.h"
#include "model/YModelTestSupport.h"
#include "model/base/YPluginConfiguration.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/parameters/YParameterControlBase.h"
#include "plugin/core/YEditorAnalyzerBlock.h"
#include "plugin/core/YSettingsBlock.h"

namespace {

constexpr int32_t kMultiParameterCount = 52;
constexpr YSize kNaturalSize{40, 30};

// What the fixture steps make: a control bound the way parameter controls are, with a look scale.
class YBuilderProbe : public YControl, public YParameterControlBase {
 public:
  YBuilderProbe(YControl* parent, const YString& name) : YControl(parent, name) { YControl::SetSize(kNaturalSize); }
  void SetEnabled(bool enabled) override { YControl::SetEnabled(enabled); }
  bool SetVisible(bool visible) override { return YControl::SetVisible(visible); }
  void SetChecked(bool) override {}
  void SetHelp(const YString& help) override { YControl::SetHelp(help); }
  YPointF lookScale{1.0, 1.0};
};

// One call of a fixture step: the kind it was called for and the MultiParameter it was given.
struct StepCall {
  YGUIElementKind kind;
  YMultiParameter* multiParameter;
};
std::vector<StepCall> gCalls;
YPluginWindow* gReenterWindow = nullptr;  // set: the step starts a build of this window

void ProbeStep(YGUIBuildElement& element, YGUIBuildSession&) {
  gCalls.push_back({element.kind, element.multiParameter});
  if (gReenterWindow != nullptr) gReenterWindow->YPluginGUIBuilder(nullptr);
  auto* probe = new YBuilderProbe(element.window, element.target);
  element.placedControl = probe;
  element.currentControl = probe;
  element.lookScale = &probe->lookScale;
  element.size = kNaturalSize;
}

void FailingStep(YGUIBuildElement&, YGUIBuildSession&) { throw YException(YString("The look has no image.")); }

void DisplayStep(YGUIBuildElement& element, YGUIBuildSession& session) {
  session.GetAnalyzerBlock();
  session.displaysMade = true;
  ProbeStep(element, session);
}

using model_test::Parse;

std::string Text(const YString& text) { return text.ToUTF8(); }

class YPluginGUIBuilderTest : public builder_test_support::YPluginGUIBuilderTestBase {
 protected:
  YPluginGUIBuilderTest() : YPluginGUIBuilderTestBase({1000, 800}) {}
  void SetUp() override {
    for (int32_t k = 0; k <= static_cast<int32_t>(YGUIElementKind::Keyword); ++k) {
      saved_[static_cast<size_t>(k)] = GetGUICreateStep(static_cast<YGUIElementKind>(k));
    }
    for (YGUIElementKind kind : {YGUIElementKind::Knob, YGUIElementKind::Switch, YGUIElementKind::Text,
                                 YGUIElementKind::Image, YGUIElementKind::Lock, YGUIElementKind::Keyword}) {
      SetGUICreateStep(kind, &ProbeStep);
    }
    SetGUICreateStep(YGUIElementKind::Needle, nullptr);  // a type whose step has not landed
    SetGUICreateStep(YGUIElementKind::Slider, &FailingStep);
    SetGUICreateStep(YGUIElementKind::Analyzer, &DisplayStep);
    gCalls.clear();
    gReenterWindow = nullptr;

    YPluginGUIBuilderTestBase::SetUp();
    for (int32_t i = 0; i < kMultiParameterCount; ++i) plugin_->AddMultiParameter();
    Background("plugin", 400, 300);
  }
  void TearDown() override {
    YPluginGUIBuilderTestBase::TearDown();
    for (int32_t k = 0; k <= static_cast<int32_t>(YGUIElementKind::Keyword); ++k) {
      SetGUICreateStep(static_cast<YGUIElementKind>(k), saved_[static_cast<size_t>(k)]);
    }
    gReenterWindow = nullptr;
  }

  void Background(const char* name, int32_t width, int32_t height) {
    builder_test_support::AddStripImage(*plugin_, name, width, height, 1, 0xFF204060u, 0xFF204060u);
  }
  void StoreGUI(int32_t gui) {
    YXMLItem configuration;
    configuration.SetAttribute(YHashedName(YString("GUI")), YVariant(gui));
    YPluginConfiguration::SaveGlobalConfiguration(configuration, module_);
  }
  // Builds the layout text (its root element is the layout root).
  void Build(const std::string& xml, bool embedded = false) { BuildLayout(xml, embedded); }
  // The message of the build's error ("" when it built).
  std::string BuildError(const std::string& xml) {
    return builder_test_support::ErrorOf([&] { Build(xml); });
  }
  std::vector<YBuilderProbe*> Probes() const { return Children<YBuilderProbe>(); }
  YRect Placement(int32_t i) const {
    const YControlPlacement& p = window_->GetPlacement(i);
    return {p.left, p.top, p.right, p.bottom};
  }

  std::array<YGUICreateStep, static_cast<size_t>(YGUIElementKind::Keyword) + 1> saved_{};
};

// ---- the GUI variant ----

// The description is the settings block's tree (what the product passes); each variant tells
// itself by its "BottomStretch". A count below 1 counts as 1 and a negative index still names a
// variant.
TEST_F(YPluginGUIBuilderTest, TheStoredGUIIndexChoosesTheVariantModuloTheCount) {
  struct Case {
    const char* count;  // "GUICount", null: absent
    int32_t stored;     // "GUI" of the configuration, below -100: no file
    bool allVariants;   // else only GUI0 and GUI2
    int32_t expected;   // "BottomStretch" of the chosen layout (7: the root)
  };
  const Case cases[] = {
      {"3", 4, true, 11},   {"3", 4, false, 7},  {"3", -1, true, 22}, {"3", -200, true, 1},
      {nullptr, 2, true, 1}, {"0", 5, true, 1},   {"-2", 1, true, 1},  {"3", 2, false, 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.count ? c.count : "none") << " / " << c.stored << " / " << c.allVariants);
    std::filesystem::remove_all(Path("user/Road"));
    if (c.stored > -100) StoreGUI(c.stored);
    std::string xml = std::string("<Layout BottomStretch=\"7\"") + (c.count ? std::string(" GUICount=\"") + c.count + "\"" : "") + ">";
    xml += "<GUI0 BottomStretch=\"1\"/>";
    if (c.allVariants) xml += "<GUI1 BottomStretch=\"11\"/>";
    xml += "<GUI2 BottomStretch=\"22\"/></Layout>";
    std::unique_ptr<YXMLItem> tree = Parse(xml);
    ASSERT_NE(tree, nullptr);
    YSettingsBlock& block = *plugin_->GetSettingsBlock();
    block.Assign(*tree);
    Window().YPluginGUIBuilder(nullptr);
    EXPECT_EQ(window_->bottomStretch, c.expected);
    EXPECT_EQ(block.GUIIndex, c.stored > -100 ? c.stored : 0) << "the index as stored";
  }
}

// ---- the layout values ----

TEST_F(YPluginGUIBuilderTest, TheLayoutValuesReachTheWindowAndTheFirstBuildSizesIt) {
  Background("panel", 600, 200);
  Build(R"(<Layout ResizingBorderSize="300" GUICount="2">)"
        R"(<GUI0 Background="panel" Height="150" BottomColor="10203040" AllowEnlarging="0" AllowCentering="1"/></Layout>)");
  YPluginWindow& window = *window_;
  EXPECT_EQ(window.GetBackgroundSize(), (YSize{600, 200})) << "the variant's background";
  EXPECT_EQ(window.height, 150);
  EXPECT_EQ(window.bottomFill, 0x40102030u) << "RRGGBBAA";
  EXPECT_FALSE(window.allowEnlarging);
  EXPECT_TRUE(window.allowCentering);
  EXPECT_EQ(window.YControl::GetResizingBorderSize(), 300 & 0xFF) << "from the root, in 8 bits";
  EXPECT_EQ(window.GetControlType(), 1) << "the panel style kind";
  EXPECT_EQ(window.GetScale().x, 0.5) << "half the DPI factor of 1";
  EXPECT_EQ(window.GetSize(), (YSize{300, 100})) << "the initial size";

  // The defaults, on a second build of the same window (its scale stays).
  Build("<Layout/>");
  EXPECT_EQ(window.GetBackgroundSize(), (YSize{400, 300})) << "\"plugin\"";
  EXPECT_EQ(window.height, 0);
  EXPECT_EQ(window.bottomFill, 0u);
  EXPECT_TRUE(window.allowEnlarging);
  EXPECT_FALSE(window.allowCentering);
  EXPECT_EQ(window.YControl::GetResizingBorderSize(), 300 & 0xFF) << "left as it was";
}

TEST_F(YPluginGUIBuilderTest, AMissingBackgroundFailsUnwrappedAndFreesTheFlag) {
  EXPECT_EQ(BuildError(R"(<Layout Background="nothing"><control target="1"/></Layout>)"), "Main image is not available.");
  EXPECT_EQ(window_->background.Count(), 0);
  EXPECT_TRUE(gCalls.empty());
  EXPECT_EQ(plugin_->buildFlag.load(), 0);
}

// ---- placement and targets ----

TEST_F(YPluginGUIBuilderTest, PosAndSizePlaceTheControl) {
  struct Case {
    const char* keys;
    YRect expected;
  };
  const Case cases[] = {
      {R"(pos="320;8")", {320, 8, 359, 37}},
      {R"(pos="5,6")", {5, 6, 44, 35}},
      {"", {0, 0, 39, 29}},
      {R"(pos="10,20" size="25;12")", {10, 20, 34, 31}},
  };
  std::string xml = "<Layout>";
  for (const Case& c : cases) xml += std::string("<control target=\"2\" ") + c.keys + "/>";
  Build(xml + "</Layout>");
  ASSERT_EQ(window_->GetPlacementCount(), 4);
  for (int32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(cases[i].keys);
    EXPECT_EQ(Placement(i), cases[i].expected);
    EXPECT_EQ(window_->GetPlacement(i).lookScale, &Probes()[static_cast<size_t>(i)]->lookScale);
  }
  YMultiParameter& second = *plugin_->GetMultiParameter(1);
  EXPECT_EQ(second.controls.size(), 4u) << "every control joins its MultiParameter";
}

TEST_F(YPluginGUIBuilderTest, TargetsResolveToMultiParametersOrFailWrapped) {
  plugin_->GetMultiParameter(2)->xyPadPartner = plugin_->GetMultiParameter(3);
  Build(R"(<Layout><control type="text"/><control type="TEXT" target="99"/><control target="3-1"/>)"
        R"(<control type="Swítch" target="52"/><control type="lock"/></Layout>)");
  ASSERT_EQ(gCalls.size(), 5u);
  EXPECT_EQ(gCalls[0].multiParameter, nullptr) << "a text without a target";
  EXPECT_EQ(gCalls[1].multiParameter, nullptr) << "a text out of range";
  EXPECT_EQ(gCalls[2].multiParameter, plugin_->GetMultiParameter(2)) << "the digits up to the '-'";
  EXPECT_EQ(gCalls[2].kind, YGUIElementKind::Knob);
  EXPECT_EQ(plugin_->GetMultiParameter(2)->xyPadPartner, nullptr) << "an XY pad's step sets it again";
  EXPECT_EQ(gCalls[3].multiParameter, plugin_->GetMultiParameter(51));
  EXPECT_EQ(gCalls[3].kind, YGUIElementKind::Switch) << "types compare without case and accents";
  EXPECT_EQ(gCalls[4].kind, YGUIElementKind::Lock) << "a lock resolves no target of its own";
  EXPECT_EQ(gCalls[4].multiParameter, nullptr);
  EXPECT_EQ(window_->GetPlacementCount(), 5);

  struct Case {
    const char* element;
    const char* message;
  };
  const Case cases[] = {
      {R"(<control type="switch" pos="12;34"/>)",
       "Error loading control  of type switch.\n\nError: Control at position 12,34 has no target."},
      {R"(<control target="53"/>)",
       "Error loading control 53 of type .\n\nError: Control attached to multiparameter 52 by specifying '53' (mp count is 52)."},
      {R"(<control type="switch" target="-"/>)",
       "Error loading control - of type switch.\n\nError: Control attached to multiparameter -1 by specifying '-' (mp count is 52)."},
      {R"(<control type="slider" target="4"/>)", "Error loading control 4 of type slider.\n\nError: The look has no image."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    delete window_;
    window_ = nullptr;
    gCalls.clear();
    // The element before the failing one stays built, the one after is never read.
    EXPECT_EQ(BuildError(std::string("<Layout><control target=\"1\"/>") + c.element + "<control target=\"2\"/></Layout>"),
              c.message);
    EXPECT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(Probes().size(), 1u);
    EXPECT_EQ(plugin_->buildFlag.load(), 0);
  }
}

// Unknown types, types whose step has not landed and keyword elements of an embedded window make
// nothing; the next element is read. Keywords go to their step whatever the type.
TEST_F(YPluginGUIBuilderTest, SkippedElementsMakeNothingAndTheNextIsRead) {
  Build(R"(<Layout><control type="dial" target="5"/><control type="needle" target="5"/>)"
        R"(<control type="switch" target="oversampling"/><control target="6"/></Layout>)");
  ASSERT_EQ(gCalls.size(), 2u);
  EXPECT_EQ(gCalls[0].kind, YGUIElementKind::Keyword);
  EXPECT_EQ(gCalls[0].multiParameter, nullptr);
  EXPECT_EQ(gCalls[1].multiParameter, plugin_->GetMultiParameter(5));
  EXPECT_EQ(window_->GetPlacementCount(), 2);
  EXPECT_TRUE(plugin_->GetMultiParameter(4)->controls.empty());

  delete window_;
  window_ = nullptr;
  gCalls.clear();
  Build(R"(<Layout><control type="switch" target="oversampling"/><control target="6"/></Layout>)", true);
  ASSERT_EQ(gCalls.size(), 1u) << "no command buttons when embedded";
  EXPECT_EQ(gCalls[0].kind, YGUIElementKind::Knob);
}

// ---- common keys ----

TEST_F(YPluginGUIBuilderTest, SortIndexStaticAndHelpAreApplied) {
  plugin_->GetMultiParameter(0)->info = YString("Input gain.");
  Build(R"(<Layout><control target="1" sortindex="1"/><control target="1" sortindex="0" static="1"/>)"
        R"(<control target="1" ShowHelp="0"/><control type="text" target="1" sortindex="-1"/><control target="1" sortindex="257"/></Layout>)");
  const std::vector<YBuilderProbe*> probes = Probes();
  ASSERT_EQ(probes.size(), 5u);
  // Sorted: the text (-1), then the 0s in document order, then the 1s (257 is 1 in 8 bits).
  const std::vector<int32_t> order{3, 1, 2, 0, 4};
  for (size_t i = 0; i < probes.size(); ++i) {
    EXPECT_EQ(probes[i], dynamic_cast<YBuilderProbe*>(window_->GetPlacement(order[i]).control)) << i;
  }
  EXPECT_TRUE(window_->GetPlacement(1).control->HasFlag(YControlFlag::MouseTransparent));
  EXPECT_FALSE(window_->GetPlacement(0).control->HasFlag(YControlFlag::MouseTransparent));
  EXPECT_EQ(Text(window_->GetPlacement(0).control->GetHelpText()), "Input gain.");
  EXPECT_TRUE(window_->GetPlacement(2).control->GetHelpText().IsEmpty()) << "ShowHelp 0";
  EXPECT_TRUE(window_->GetPlacement(3).control->GetHelpText().IsEmpty()) << "a text takes no help";
}

// A control that takes its MultiParameter's help takes its "GenerateDoc" as its documentation flag
// (the manual's section of its own), and the manual's marking of the editor keeps it.
TEST_F(YPluginGUIBuilderTest, GenerateDocBecomesTheDocumentationFlagOfAControlWithHelp) {
  for (int32_t i = 0; i < 3; ++i) plugin_->GetMultiParameter(i)->info = YString("Help.");
  plugin_->GetMultiParameter(1)->editor.generateDoc = false;
  Build(R"(<Layout><control target="1"/><control target="2"/><control target="3" ShowHelp="0"/></Layout>)");
  // Bound to their values as the product's creating steps bind them.
  for (int32_t i = 0; i < 3; ++i) {
    AttachParameterToControl(plugin_->GetMultiParameter(i)->GetValueParameter(), *window_->GetPlacement(i).control);
  }
  struct Case {
    int32_t placement;
    bool documented;
  };
  const Case cases[] = {{0, true}, {1, false}, {2, false}};
  for (const bool marked : {false, true}) {
    if (marked) MarkEditorForManual(*window_);
    for (const Case& c : cases) {
      EXPECT_EQ(window_->GetPlacement(c.placement).control->HasFlag(YControlFlag::ManualSection), c.documented)
          << c.placement << (marked ? " marked for the manual" : " built");
    }
  }
}

TEST_F(YPluginGUIBuilderTest, HideOnBypassHidesTheControlsWhileBypassed) {
  Build(R"(<Layout><control target="5" hideonbypass="1"/><control target="6"/></Layout>)");
  YControl& hiding = *window_->GetPlacement(0).control;
  YControl& staying = *window_->GetPlacement(1).control;
  EXPECT_EQ(plugin_->GetMultiParameter(4)->hideOnBypass, 1);
  ASSERT_TRUE(hiding.IsVisible());
  for (const bool bypassed : {true, false, true}) {
    // The bypass may move on the audio thread: the controls follow where the deferred calls run.
    plugin_->SetBypass(bypassed);
    EXPECT_EQ(hiding.IsVisible(), bypassed) << bypassed << " before the deferred calls";
    GetDeferredCallQueue().Flush();
    EXPECT_EQ(hiding.IsVisible(), !bypassed) << bypassed;
    EXPECT_TRUE(staying.IsVisible());
  }
}

// ---- the build flag ----

TEST_F(YPluginGUIBuilderTest, ABuildStartedDuringABuildReturnsAndAnErrorFreesTheFlag) {
  gReenterWindow = &Window();
  Build(R"(<Layout><control target="1"/><control target="2"/></Layout>)");
  EXPECT_EQ(gCalls.size(), 2u) << "the inner builds built nothing";
  EXPECT_EQ(window_->GetPlacementCount(), 2);
  EXPECT_EQ(plugin_->buildFlag.load(), 0);

  gReenterWindow = nullptr;
  EXPECT_NE(BuildError(R"(<Layout><control type="slider" target="1"/></Layout>)"), "");
  EXPECT_EQ(plugin_->buildFlag.load(), 0);
  Build(R"(<Layout><control target="3"/></Layout>)");
  EXPECT_EQ(window_->GetPlacementCount(), 3) << "the next build ran";
}

TEST_F(YPluginGUIBuilderTest, ADisplaySetsTheAnalyzersUpAndSwitchesTheBlockOn) {
  Build(R"(<Layout><control target="1"/></Layout>)");
  EXPECT_EQ(plugin_->GetAnalyzerBlock(), nullptr);
  Build(R"(<Layout><control type="analyzer" target="1"/></Layout>)");
  ASSERT_NE(dynamic_cast<YEditorAnalyzerBlock*>(plugin_->GetAnalyzerBlock()), nullptr);
  EXPECT_TRUE(plugin_->GetAnalyzerBlock()->IsActive());
  EXPECT_EQ(gCalls.back().multiParameter, nullptr) << "a display resolves no MultiParameter";
}

// ---- section switches ----

// Switch S at 10 (group "x#Comp"): backwards 9 unnamed joins, 8 "#COMP" joins, 7 "#Gate" stops;
// forwards 11 unnamed, 12 "y#comp" join, 13 "#Eq" stops. A second switch at 40 takes 39 and 41...
TEST_F(YPluginGUIBuilderTest, SectionSwitchesLinkTheirNeighboursUntilAnotherGroup) {
  const auto set = [&](int32_t i, const char* name, const char* group) {
    YMultiParameter& m = *plugin_->GetMultiParameter(i);
    m.name = YString(name);
    m.group = YString(group);
  };
  for (int32_t i = 0; i < kMultiParameterCount; ++i) set(i, "Named", "#Other");
  set(10, "Comp on", "x#Comp");
  plugin_->GetMultiParameter(10)->editor.editorMode = 17;  // "Title enable button"
  set(9, "", "");
  set(8, "Ratio", "#COMP");
  set(7, "Gate", "#Gate");
  set(6, "", "");
  set(11, "", "#Gate");
  set(12, "Knee", "y#comp");
  set(13, "Band", "#Eq");
  set(14, "", "");
  set(40, "Eq on", "Eq");
  plugin_->GetMultiParameter(40)->editor.editorMode = 17;
  set(39, "", "");
  set(41, "", "");
  set(51, "Out", "#Eq");
  plugin_->GetMultiParameter(30)->controllerMultiParameter = plugin_->GetMultiParameter(0);

  LinkSectionSwitches(*plugin_);
  YMultiParameter* comp = plugin_->GetMultiParameter(10);
  YMultiParameter* eq = plugin_->GetMultiParameter(40);
  std::vector<YMultiParameter*> expected(kMultiParameterCount, nullptr);
  for (int32_t i : {8, 9, 11, 12}) expected[static_cast<size_t>(i)] = comp;
  for (int32_t i : {39, 41}) expected[static_cast<size_t>(i)] = eq;
  for (int32_t i = 0; i < kMultiParameterCount; ++i) {
    EXPECT_EQ(plugin_->GetMultiParameter(i)->controllerMultiParameter, expected[static_cast<size_t>(i)]) << i;
  }
  EXPECT_EQ(Text(GetMultiParameterGroupKey(*plugin_->GetMultiParameter(12))), "comp");

  // The build links them (not embedded).
  plugin_->GetMultiParameter(30)->controllerMultiParameter = comp;
  Build("<Layout/>");
  EXPECT_EQ(plugin_->GetMultiParameter(30)->controllerMultiParameter, nullptr);
  EXPECT_EQ(plugin_->GetMultiParameter(9)->controllerMultiParameter, comp);
}

TEST(YPluginGUIBuilderTables, TypeNamesAndMultiParameterNumbers) {
  const std::pair<const char*, YGUIElementKind> types[] = {
      {"", YGUIElementKind::Knob},        {"XYPad", YGUIElementKind::XYPad}, {"units", YGUIElementKind::Units},
      {"Tuner", YGUIElementKind::Tuner},  {"knob", YGUIElementKind::Unknown}, {"keyword", YGUIElementKind::Unknown},
  };
  for (const auto& [text, kind] : types) EXPECT_EQ(FindGUIElementKind(YString(text)), kind) << text;

  struct Number {
    const char* text;
    bool numeric;
    int32_t value;
  };
  const Number numbers[] = {
      {"12", true, 12}, {"3-1", true, 3}, {"-4", true, -4}, {"-", true, 0},  {"", false, 0},
      {"a1", false, 0}, {"1 ", false, 0}, {"99999999999", true, INT32_MAX},
  };
  for (const Number& n : numbers) {
    int32_t value = 0;
    EXPECT_EQ(ParseMultiParameterNumber(YString(n.text), value), n.numeric) << n.text;
    if (n.numeric) {
      EXPECT_EQ(value, n.value) << n.text;
    }
  }
}

}  // namespace
