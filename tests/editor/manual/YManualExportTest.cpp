// The manual export of a whole editor: the test product's editor built from its layout in the kit's
// headless window and written into a folder: the page's head and style classes, the window's
// section with its picture, the control-type blocks sorted by name, every referenced picture on
// disk; an used folder refused, an unwritable one failing without a page, and the export mode
// back at 0 on every path.
#include "editor/manual/YManualExport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "editor/builder/YPluginGUIBuilderTestSupport.h"
#include "editor/manual/YManualWriter.h"
#include "gui/controls/base/YControlStructure.h"
#include "gui/skinned/YSkinnedKnob.h"
#include "gui/system/YManualExportMode.h"
#include "model/multiparameters/YMultiParameter.h"

namespace {

namespace fs = std::filesystem;

// A control that describes its type by the given name.
class YNamedTypeControl : public YControl {
 public:
  YNamedTypeControl(YControl* parent, const char* name, const char* type) : YControl(parent, YString(name)), type_(type) {}
  void GetHelp(YXMLItem& item) override {
    YControl::GetHelp(item);
    item.SetAttribute(YHashedName(YString("controlname")), YVariant(YString(type_)));
    item.SetAttribute(YHashedName(YString("control")), YVariant(YString("Rows of <name>values</name>.")));
  }

 private:
  const char* type_;
};

class YManualExportTest : public builder_test_support::YPluginGUIBuilderTestBase {
 protected:
  YManualExportTest() : YPluginGUIBuilderTestBase({400, 300}) {}
  void SetUp() override {
    YPluginGUIBuilderTestBase::SetUp();
    previousHooks_ = SetManualWriterHooks(nullptr);
    InstallManualWriterHooks();
    for (int32_t i = 0; i < 2; ++i) plugin_->AddMultiParameter()->Refresh();
    plugin_->GetMultiParameter(0)->info = YString("Drive.");
    plugin_->GetMultiParameter(1)->info = YString("Mix.");
    builder_test_support::AddStripImage(*plugin_, "plugin", 400, 300, 1, 0xFF203040u, 0xFF203040u);
    builder_test_support::AddStripImage(*plugin_, "strip", 40, 400, 10, 0xFFC08040u, 0xFF4080C0u);
    const std::string built = builder_test_support::ErrorOf([&] {
      BuildLayout(R"(<Layout><control target="1" pos="20,20" image="strip"/>)"
                  R"(<control target="2" pos="100,20" image="strip"/></Layout>)");
    });
    ASSERT_EQ(built, "");
    window_->SetHelp(YString("The <name>test product</name>'s editor."));
    for (const auto& [name, type, x] : {std::tuple{"Zeta", "zeta rows", 200}, std::tuple{"Alpha", "Alpha rows", 260}}) {
      auto* typed = new YNamedTypeControl(window_, name, type);
      typed->SetPosition({x, 150});
      typed->SetSize({40, 40});
      typed->SetMinimumSize({40, 40});
      typed->SetFlag(YControlFlag::MinimumSizeFixed, true);
      typed->SetHelp(YString("A typed control."));
    }
    MarkEditorForManual(*window_);
    kit_.Layout();
    kit_.Tick();
  }
  void TearDown() override {
    SetManualWriterHooks(previousHooks_);
    YPluginGUIBuilderTestBase::TearDown();
  }
  std::string Page(const std::string& folder) const {
    std::ifstream in(Path(folder + "/manual.html"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  int32_t Export(const std::string& folder, std::string& error) {
    return RunManualExport(*window_, Name(folder), YString("Road & Co"), error);
  }

  const YManualWriterHooks* previousHooks_ = nullptr;
};

TEST_F(YManualExportTest, ThePageHoldsTheHeadTheWindowAndTheSortedTypesWithEveryPicture) {
  std::string error;
  ASSERT_EQ(Export("manual", error), 0) << error;
  EXPECT_EQ(ManualExportMode.load(), 0);
  const std::string page = Page("manual");
  EXPECT_NE(page.find("<meta charset=\"utf-8\" />"), std::string::npos);
  EXPECT_NE(page.find("<title>Road &amp; Co</title>"), std::string::npos);
  for (const char* name : {".container0", ".container5", ".subwindow", ".mainscreenshot", ".controltypeinfo", ".name ",
                           ".shortcutnop ", ".reference ", ".cgreen ", ".module "})
    EXPECT_NE(page.find(name), std::string::npos) << name;
  // The editor's own section: a container with the window's picture and help, then its controls.
  const size_t section = page.find("<div class=\"container");
  ASSERT_NE(section, std::string::npos) << page;
  EXPECT_NE(page.find("class=\"mainscreenshot\"", section), std::string::npos);
  EXPECT_NE(page.find("<span class=\"name\">test product</span>", section), std::string::npos);
  EXPECT_NE(page.find("Drive.", section), std::string::npos);
  EXPECT_NE(page.find("Mix.", section), std::string::npos);

  // The type blocks after the sections, by name whatever the case.
  const size_t controls = page.find("<h2>Controls</h2>");
  ASSERT_NE(controls, std::string::npos);
  const size_t alpha = page.find("<h3>Alpha rows</h3>", controls);
  const size_t zeta = page.find("<h3>zeta rows</h3>", controls);
  ASSERT_NE(alpha, std::string::npos);
  ASSERT_NE(zeta, std::string::npos);
  EXPECT_LT(alpha, zeta);
  EXPECT_LT(section, controls);

  const std::regex image("src=\"images/([^\"]+)\"");
  std::vector<std::string> pictures;
  for (auto it = std::sregex_iterator(page.begin(), page.end(), image); it != std::sregex_iterator(); ++it)
    pictures.push_back((*it)[1].str());
  ASSERT_FALSE(pictures.empty());
  for (const std::string& picture : pictures) EXPECT_TRUE(fs::is_regular_file(Path("manual/images/" + picture))) << picture;
}

TEST_F(YManualExportTest, AUsedOrUnwritableFolderFailsWithoutAPage) {
  std::string error;
  ASSERT_EQ(Export("once", error), 0) << error;
  const std::string first = Page("once");
  EXPECT_EQ(Export("once", error), 1);
  EXPECT_EQ(error, "Output folder is not empty.");
  EXPECT_EQ(Page("once"), first) << "the earlier run's page is left as it was";
  EXPECT_EQ(ManualExportMode.load(), 0);

  // A folder nothing can be made in: beneath a file, and (for a user the permissions bind) a
  // read-only one.
  MakeFile("plain");
  std::vector<std::string> unwritable{"plain/manual"};
  if (geteuid() != 0) {
    MakeFolder("locked");
    fs::permissions(Path("locked"), fs::perms::owner_read | fs::perms::owner_exec);
    unwritable.push_back("locked");
  }
  for (const std::string& folder : unwritable) {
    error.clear();
    EXPECT_EQ(Export(folder, error), 1) << folder;
    EXPECT_FALSE(error.empty()) << folder;
    EXPECT_FALSE(fs::exists(Path(folder + "/manual.html"))) << folder;
    EXPECT_EQ(ManualExportMode.load(), 0) << folder;
  }
}

}  // namespace
