// The windows module's GUI start-up, style creation, style settings files and screen fitting.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/YResourceLibraryTestSupport.h"
#include "core/files/YFile.h"
#include "core/settings/YResourceLibrary.h"
#include "core/settings/YXMLAttribute.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "core/system/YPrompts.h"
#include "core/system/YSystem.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/YControlTestSupport.h"
#include "gui/style/YStyleTestDefinition.h"
#include "gui/style/YTexturedStyle.h"
#include "gui/system/YWindows.h"
#include "gui/system/YWindowsModule.h"
#include "gui/style/YStyleSettingsItems.h"

namespace {

using style_settings_test::Key;
using style_settings_test::Settings;
using style_settings_test::Text;

std::vector<std::string> gStyleWarnings;
void RecordWarning(void*, const YString& body, const YString&) { gStyleWarnings.push_back(body.ToUTF8()); }

// A style that records every settings load: the "Resize" value, or the "Style" name when it names
// another style.
class YRecordingStyle : public YTexturedStyle {
 public:
  explicit YRecordingStyle(std::vector<std::string>* loads) noexcept : loads_(loads) {}
  // Saved settings name the style in use: only another style's name counts as a change of style.
  void ApplySettings(const YXMLItem& settings) override {
    const std::string before = GetName().ToUTF8();
    YTexturedStyle::ApplySettings(settings);
    const std::string style = Text(settings, "Style");
    if (loads_ != nullptr) loads_->push_back(style != "<none>" && style != before ? style : Text(settings, "Resize"));
  }

 private:
  std::vector<std::string>* loads_;
};

class YScaledWindowSystem : public gui_test::YFakeWindowSystem {
 public:
  double GetSystemScale() const noexcept override { return systemScale; }
  double systemScale = 1.0;
};

// A window as wide as base scaled by its style; the "Neon" style halves it when neonHalves is set.
class YScaledWindow : public YControl {
 public:
  YScaledWindow(YControl* parent, int32_t base, bool neonHalves)
      : YControl(parent, YString("Window")), base_(base), neonHalves_(neonHalves) {
    SetFlag(YControlFlag::AutoMinimumWidth, true);
    SetFlag(YControlFlag::AutoMinimumHeight, true);
  }
  void GetMinimumContentSize(YSize& minimum, YSize& preferred) override {
    auto* style = dynamic_cast<YTexturedStyle*>(GetStyle());
    int32_t width = style != nullptr ? style->ScaleX(base_) : base_;
    if (neonHalves_ && style != nullptr && Text(style->GetSettings(), "Style") == "Neon") width /= 2;
    minimum = preferred = {width, 100};
  }

 private:
  int32_t base_;
  bool neonHalves_;
};

class YWindowsModuleStyleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/corvane-style-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    folders_.entries[YFile::kFolderCommonData] = YString::FromUTF8(dir_ + "/common");
    folders_.entries[YFile::kFolderUserData] = YString::FromUTF8(dir_ + "/user");
    YFile::OverrideSpecialFolders(&folders_);
    // The modules have no library file: their styles look in the common data's "YStyles".
    gui_test::WriteStyleFiles(dir_ + "/common/YStyles", {"Neon.ystyle", "Other.ystyle"});
    hooks_.showWarningMessage = &RecordWarning;
    previousHooks_ = SetPromptHooks(&hooks_);
    gStyleWarnings.clear();
  }
  void TearDown() override {
    GetSystem().GetResourceLibrary().Clear();
    SetPromptHooks(previousHooks_);
    YFile::OverrideSpecialFolders(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
    EXPECT_EQ(YWindows::Get(), nullptr);
  }

  std::unique_ptr<YWindowsModule> MakeModule() {
    auto module = std::make_unique<YWindowsModule>();
    module->SetModuleName(YString("Corvane"));
    return module;
  }
  // A "ystyle" resource (itself a resource library whose tree carries the attributes, and the fonts
  // the style needs) in the system's resource library; the module start-up has filled that library
  // already.
  void RegisterStyleResource(const std::string& attributes) {
    const std::vector<uint8_t> inner = gui_test::StyleDefinitionBlock(attributes);
    block_ = core_test::MakeLibrary({{"ystyle", std::string(inner.begin(), inner.end())}});
    YMemoryStream stream;
    stream.AttachMemory(block_.data(), static_cast<int64_t>(block_.size()));
    GetSystem().GetResourceLibrary().LoadFromStream(stream);
  }
  std::string UserPath(const std::string& relative) const { return dir_ + "/user/" + relative; }
  void WriteFile(const std::string& relative, const std::string& content) const {
    std::filesystem::create_directories(std::filesystem::path(UserPath(relative)).parent_path());
    std::ofstream(UserPath(relative)) << content;
  }
  bool Exists(const std::string& relative) const { return std::filesystem::exists(UserPath(relative)); }
  static std::unique_ptr<YXMLItem> Read(const std::string& path) {
    auto tree = std::make_unique<YXMLItem>();
    EXPECT_TRUE(tree->LoadFromFile(YString::FromUTF8(path)));
    return tree;
  }
  static const YXMLItem& SettingsOf(const YWindowsModule& module) {
    return dynamic_cast<const YTexturedStyle&>(*module.GetStyle()).GetSettings();
  }

  std::string dir_;
  YFile::SpecialFolderTable folders_;
  YPromptHooks hooks_;
  const YPromptHooks* previousHooks_ = nullptr;
  std::vector<uint8_t> block_;
  YScaledWindowSystem system_;  // outlives the modules (YWindows keeps it attached)
};

const char* const kShared = "StyleSettingsV13.cfg";
const char* const kPerProduct = "Corvane/StyleSettingsV13.cfg";

TEST_F(YWindowsModuleStyleTest, TwoModulesShareOneStyleUntilOneAsksToWriteIt) {
  const auto defaults = Settings({{"Style", "Neon"}, {"Resize", "1.2"}});
  auto first = MakeModule();
  auto second = MakeModule();
  EXPECT_EQ(YWindows::GetReferenceCount(), 2);
  first->InitGUI(defaults.get(), nullptr, &system_);
  second->InitGUI(defaults.get(), nullptr, nullptr);
  EXPECT_EQ(&YWindows::Get()->GetWindowSystem(), &system_);
  ASSERT_NE(first->GetStyle(), nullptr);
  EXPECT_EQ(first->GetStyle(), second->GetStyle());
  EXPECT_EQ(first->GetStyle()->GetReferenceCount(), 2);
  EXPECT_EQ(&first->GetGlobalStyle(), first->GetStyle());  // the module's style paints its windows
  second->CreateStyle(defaults.get());  // asks for a writable style: a copy of its own
  EXPECT_NE(second->GetStyle(), first->GetStyle());
  EXPECT_EQ(first->GetStyle()->GetReferenceCount(), 1);
  EXPECT_EQ(second->GetStyle()->GetReferenceCount(), 1);
  EXPECT_EQ(Text(SettingsOf(*second), "Resize"), "1.2");
  EXPECT_EQ(YWindows::Get()->GetStyles().size(), 2u);
  first.reset();
  EXPECT_EQ(YWindows::GetReferenceCount(), 1);
  EXPECT_EQ(YWindows::Get()->GetStyles().size(), 1u);
  second.reset();
  EXPECT_EQ(YWindows::Get(), nullptr);
}

// Only the embedded "ystyle" resource, no style or settings file anywhere: a module that shares the
// style made from it and asks to write it gets a copy with the same definition, which stays when
// the module that loaded it goes.
TEST_F(YWindowsModuleStyleTest, AWritableCopyOfTheEmbeddedStyleKeepsItsDefinition) {
  RegisterStyleResource("Style=\"Default\" Resize=\"1.25\"");
  auto first = MakeModule();
  auto second = MakeModule();
  first->InitGUI(nullptr, nullptr, &system_);
  auto* original = dynamic_cast<YTexturedStyle*>(first->GetStyle());
  ASSERT_NE(original, nullptr);
  ASSERT_NE(original->GetDefinition(), nullptr);
  second->InitGUI(nullptr, original, nullptr);  // the two share it
  EXPECT_EQ(original->GetReferenceCount(), 2);
  second->CreateStyle(nullptr);  // a writable copy of its own
  auto* copy = dynamic_cast<YTexturedStyle*>(second->GetStyle());
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, original);
  EXPECT_EQ(copy->GetDefinition(), original->GetDefinition());
  EXPECT_EQ(Text(SettingsOf(*second), "Style"), "Default");
  EXPECT_DOUBLE_EQ(copy->GetResizeFactor(), 1.25);

  first.reset();  // the definition's loader goes; the copy keeps its share
  ASSERT_NE(copy->GetDefinition(), nullptr);
  EXPECT_EQ(Text(*copy->GetDefinition(), "Style"), "Default");
  // A copy of the copy, loaded from the definition alone, comes out as the copy is.
  std::unique_ptr<YStyle> again(copy->CloneStyle());
  again->Load(second.get());
  YXMLItem copysSettings(copy->GetSettings());
  EXPECT_TRUE(again->MatchesSettings(copysSettings));
  EXPECT_TRUE(gStyleWarnings.empty());
}

TEST_F(YWindowsModuleStyleTest, TheFirstStyleComesFromTheStyleResourceWithTheProductsItemMerged) {
  WriteFile(kShared, "<StyleConfiguration Resize=\"1.6\"/>");
  WriteFile(kPerProduct, "<StyleConfiguration Resize=\"1.8\"/>");
  auto module = MakeModule();
  RegisterStyleResource("Style=\"Default\" Resize=\"1.0\"");
  const auto item = Settings({{"Resize", "1.2"}, {"Accent", "blue"}});
  module->InitGUI(item.get(), nullptr, &system_);
  const YXMLItem& settings = SettingsOf(*module);
  EXPECT_EQ(Text(settings, "Style"), "Default");
  EXPECT_EQ(Text(settings, "Accent"), "blue");
  EXPECT_DOUBLE_EQ(module->GetStyle()->GetResizeFactor(), 1.2);  // no settings file was read
  EXPECT_EQ(module->GetStyleSettingsSource(), 0);
  EXPECT_EQ(module->GetStyle()->GetModule(), module.get());
  EXPECT_TRUE(gStyleWarnings.empty());
}

// CreateStyle on a module that has a style, by which settings files exist.
TEST_F(YWindowsModuleStyleTest, CreateStyleReadsTheSettingsFilesInOrder) {
  struct Case {
    const char* name;
    const char* perProductFile;  // null: absent
    const char* sharedFile;
    bool perProductFlag;
    int32_t source;
    const char* resize;  // of the style afterwards
    const char* accent;  // the item's key merged in or not
  };
  const Case cases[] = {
      {"per-product file", "<StyleConfiguration Resize=\"1.8\"/>", "<StyleConfiguration Resize=\"1.6\"/>", true, 1,
       "1.8", "<none>"},
      {"shared stands in", nullptr, "<StyleConfiguration Resize=\"1.6\"/>", true, 0, "1.4", "blue"},
      {"shared only", "<StyleConfiguration Resize=\"1.8\"/>", "<StyleConfiguration Resize=\"1.6\"/>", false, 0,
       "1.6", "<none>"},
      {"neither file", nullptr, nullptr, true, -1, "1.4", "blue"},
      {"damaged file", nullptr, "\x01\x02 not settings", true, -1, "1.4", "blue"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_ + "/user");
    if (c.perProductFile != nullptr) WriteFile(kPerProduct, c.perProductFile);
    if (c.sharedFile != nullptr) WriteFile(kShared, c.sharedFile);
    auto module = MakeModule();
    module->InitGUI(nullptr, new YTexturedStyle, &system_);
    module->SetPerProductStyleSettings(c.perProductFlag);
    module->SetWriteStyleSettingsWhenUnreadable(true);
    const auto item = Settings({{"Resize", "1.4"}, {"Accent", "blue"}});
    module->CreateStyle(item.get());
    EXPECT_EQ(module->GetStyleSettingsSource(), c.source);
    EXPECT_EQ(Text(SettingsOf(*module), "Resize"), c.resize);
    EXPECT_EQ(Text(SettingsOf(*module), "Accent"), c.accent);
    EXPECT_EQ(module->GetWriteStyleSettingsWhenUnreadable(), c.source == -1);  // cleared once read
  }
}

TEST_F(YWindowsModuleStyleTest, InitGUIWritesThePerProductFileWhenAskedAndNothingWasReadable) {
  auto module = MakeModule();
  module->SetWriteStyleSettingsWhenUnreadable(true);
  const auto item = Settings({{"Resize", "1.4"}});
  module->InitGUI(item.get(), nullptr, &system_);
  EXPECT_EQ(module->GetStyleSettingsSource(), -1);
  ASSERT_TRUE(Exists(kPerProduct));
  EXPECT_FALSE(Exists(kShared));
  const auto written = Read(UserPath(kPerProduct));
  EXPECT_EQ(written->GetName().ToUTF8(), "StyleConfiguration");
  EXPECT_EQ(Text(*written, "Resize"), "1.4");
  module->SaveStyleSettings(0);
  EXPECT_EQ(Text(*Read(UserPath(kShared)), "Resize"), "1.4");
  EXPECT_EQ(module->GetStyleSettingsFileName(true).ToUTF8(), UserPath(kPerProduct));
}

TEST_F(YWindowsModuleStyleTest, AStartUpWithNothingToMakeAStyleFromShowsTheTextOnceAndLeavesNothing) {
  auto module = MakeModule();
  try {
    module->InitGUI(nullptr, nullptr, &system_);
    FAIL() << "no style can be made";
  } catch (const YException& e) {
    EXPECT_EQ(e.GetMessage().ToUTF8(),
              "No style couldn't be created. Ensure you have any fonts installed in your operating system. Consider "
              "reinstalling the software and/or operating system.");
  }
  ASSERT_EQ(gStyleWarnings.size(), 1u);
  EXPECT_EQ(gStyleWarnings[0].rfind("Could not initialize the GUI subsystem.\n\nError: No style couldn't be created.", 0), 0u);
  EXPECT_FALSE(module->HasRootControl());
  EXPECT_EQ(module->GetStyle(), nullptr);
  EXPECT_TRUE(YWindows::Get()->GetStyles().empty());
  const auto item = Settings({{"Resize", "1.0"}});
  module->InitGUI(item.get(), nullptr, nullptr);  // a later start-up with settings succeeds
  EXPECT_TRUE(module->HasRootControl());
  EXPECT_NE(module->GetStyle(), nullptr);
}

TEST_F(YWindowsModuleStyleTest, InitGUIOnAModuleWithAStyleOnlyAttachesTheSystemAndMakesTheRoot) {
  auto module = MakeModule();
  auto* style = new YTexturedStyle;
  module->InitGUI(nullptr, style, &system_);
  EXPECT_EQ(module->GetStyle(), style);
  EXPECT_EQ(style->GetReferenceCount(), 1);
  EXPECT_EQ(style->GetModule(), module.get());
  YControl* root = &module->GetRootControl();
  gui_test::YFakeWindowSystem other;
  YTexturedStyle unused;
  module->InitGUI(nullptr, &unused, &other);  // the given style is not taken...
  EXPECT_EQ(module->GetStyle(), style);
  EXPECT_EQ(unused.GetReferenceCount(), 0);
  EXPECT_EQ(&YWindows::Get()->GetWindowSystem(), &system_);  // ...nor the system: one is attached
  EXPECT_EQ(&module->GetRootControl(), root);
  module->CloseYWindows();
  EXPECT_FALSE(module->HasRootControl());
  EXPECT_EQ(module->GetStyle(), nullptr);
  EXPECT_TRUE(YWindows::Get()->GetStyles().empty());
}

// EnsureWindowFitsTheScreen on a 1920 x 1080 work area.
TEST_F(YWindowsModuleStyleTest, AWindowThatDoesNotFitShrinksTheStyleStepByStep) {
  struct Case {
    const char* name;
    double systemScale;
    const char* resize;
    int32_t base;      // the window's width at factor 1
    bool neonHalves;   // "Neon" makes it fit
    bool save;
    std::vector<std::string> loads;
    bool saved;
  };
  const Case cases[] = {
      {"fits at once", 1.0, "1.0", 1000, false, true, {}, false},
      {"fits at 1.2", 1.0, "1.4", 1500, false, true, {"1.2"}, true},
      {"fits with Neon", 1.0, "1.4", 2000, true, true, {"1.2", "1", "Neon"}, true},
      {"fits with Neon unsaved", 1.0, "1.4", 2000, true, false, {"1.2", "1", "Neon"}, false},
      {"never fits", 1.0, "1.4", 2000, false, true, {"1.2", "1", "Neon"}, false},
      {"1.0 goes to Neon", 1.0, "1.0", 2000, true, true, {"Neon"}, true},
      // At a screen scale of 1.5 the size factor is 1.5 x "Resize": 3000, 2400, then 1800 fits.
      {"high DPI shrinks to 0.6", 1.5, "1.0", 2000, false, true, {"0.8", "0.6"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_ + "/user");
    system_.systemScale = c.systemScale;
    std::vector<std::string> loads;
    auto module = MakeModule();
    auto* style = new YRecordingStyle(&loads);
    style->ApplySettings(*Settings({{"Style", "Other"}, {"Resize", c.resize}}));
    module->InitGUI(nullptr, style, &system_);
    YScaledWindow window(&module->GetRootControl(), c.base, c.neonHalves);
    loads.clear();
    module->EnsureWindowFitsTheScreen(window, c.save, {20, 20});
    EXPECT_EQ(loads, c.loads);
    EXPECT_EQ(Exists(kPerProduct), c.saved);
    if (c.saved) {
      EXPECT_EQ(Text(*Read(UserPath(kPerProduct)), "Resize"), Text(style->GetSettings(), "Resize"));
    }
  }
  system_.systemScale = 1.0;
}

// "Resize" comes from the user's file: no value may make the shrink loop run long.
TEST_F(YWindowsModuleStyleTest, AHugeOrInfiniteResizeEndsWithinAHundredRounds) {
  for (const char* resize : {"1e9", "inf", "nan", "-5"}) {
    SCOPED_TRACE(resize);
    std::vector<std::string> loads;
    auto module = MakeModule();
    auto* style = new YRecordingStyle(&loads);
    style->ApplySettings(*Settings({{"Style", "Other"}, {"Resize", resize}}));
    module->InitGUI(nullptr, style, &system_);
    YScaledWindow window(&module->GetRootControl(), 5000, false);
    loads.clear();
    module->EnsureWindowFitsTheScreen(window, true, {0, 0});
    EXPECT_LE(loads.size(), 100u);
    ASSERT_FALSE(loads.empty());
    EXPECT_EQ(loads.back(), "Neon");
    EXPECT_FALSE(Exists(kPerProduct));
  }
}

std::vector<std::string> gStyleReports;
void RecordStyleReport(const YString& text) { gStyleReports.push_back(text.ToUTF8()); }

// A style that fails in a way no caller expects once asked to load settings.
class YBrokenStyle : public YTexturedStyle {
 public:
  void ApplySettings(const YXMLItem&) override { throw std::runtime_error("broken"); }
};

TEST_F(YWindowsModuleStyleTest, AForeignFailureWhileFittingIsReportedAndEndsTheFit) {
  gStyleReports.clear();
  const YSystemExceptionHook previous = SetSystemExceptionHook(&RecordStyleReport);
  auto module = MakeModule();
  auto* broken = new YBrokenStyle;
  broken->AdoptResources(gui_test::TestStyleLibrary());  // its Load needs no settings
  module->InitGUI(nullptr, broken, &system_);
  YScaledWindow window(&module->GetRootControl(), 5000, false);
  module->EnsureWindowFitsTheScreen(window, true, {0, 0});
  SetSystemExceptionHook(previous);
  EXPECT_EQ(gStyleReports, (std::vector<std::string>{"SYSTEM EXCEPTION! YWindowsModule::EnsureWindowFitsTheScreen"}));
  EXPECT_FALSE(Exists(kPerProduct));
}

}  // namespace
