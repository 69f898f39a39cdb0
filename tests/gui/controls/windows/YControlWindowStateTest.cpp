// The window state of controls: state items, the window state file in the per-user data path, the
// restored geometry kept inside the work area, and presets of controls.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/settings/YSettingsFile.h"
#include "core/streams/YFileStream.h"
#include "core/system/YException.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLAttribute.h"
#include "core/settings/YXMLItem.h"
#include "gui/controls/captions/YBarButton.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/YControlTestSupport.h"

namespace {

using gui_test::YControlWorld;

// A control with a value of its own in the state item, counting what it is asked.
class StateProbe : public YControl {
 public:
  StateProbe(YControl* parent, const char* name) : YControl(parent, YString::FromUTF8(name)) {}
  // Returning true tells the caller that the item holds something worth keeping. With
  // `storesNothing` set, the base class's answer is passed on unchanged, so a probe that adds no
  // value can end up with no item in the file at all.
  bool SaveState(YXMLItem& item) override {
    ++saves;
    const bool base = YControl::SaveState(item);
    if (storesNothing) return base;
    item.SetAttribute(YHashedName(YString("value")), YVariant(value));
    return true;
  }
  // An item without "value" leaves the member as it was. Resetting is the job of LoadDefaultState,
  // so the two counters tell a read item from a missing one.
  void LoadState(YXMLItem& item) override {
    ++loads;
    YControl::LoadState(item);
    if (const YXMLAttribute* a = item.FindAttribute(YHashedName(YString("value")))) value = a->GetValue().ToInt32();
  }
  void LoadDefaultState() override {
    ++defaults;
    value = 0;
  }
  int32_t value = 0;
  bool storesNothing = false;
  int saves = 0;
  int loads = 0;
  int defaults = 0;
};

std::string Text(const YXMLItem& item, const char* name) {
  return item.GetAttributeText(YHashedName(YString(name)), YString("<none>")).ToUTF8();
}

class YControlWindowStateTest : public ::testing::Test {
 protected:
  // The window gets a fixed geometry of 300 x 200 at (100, 50), which the tests below use as the
  // known starting point. Centring is switched off here; the test of the first layout switches it
  // on again.
  void SetUp() override {
    window_ = std::make_unique<YControl>(&world_.Root(), YString("Main"));
    window_->SetFlag(YControlFlag::NativeWindow, true);
    window_->SetFlag(YControlFlag::SizesDetected, true);
    window_->SetFlag(YControlFlag::MoveToScreenCenter, false);
    window_->SetPosition({100, 50});
    window_->SetSize({300, 200});
  }
  // The YBX switch is static and outlives the fixture. Without this reset, a test that turns it on
  // would make the following ones write text files.
  void TearDown() override { YSettingsFile::SetYBXDisabled(false); }

  // The window loaded from a state item holding the given attributes.
  void LoadAttributes(std::initializer_list<std::pair<const char*, YVariant>> attributes) {
    YXMLItem item(YString("ControlState"));
    for (const auto& [name, value] : attributes) item.SetAttribute(YHashedName(YString(name)), value);
    window_->LoadState(item);
  }

  // Declared before `window_`, so it is destroyed after it: the window is a child of this world's
  // root and must go first.
  YControlWorld world_;
  std::unique_ptr<YControl> window_;
};

TEST_F(YControlWindowStateTest, FormatIntPairWritesTwoIntegersWithAComma) {
  EXPECT_EQ(FormatIntPair(120, 80).ToString().ToUTF8(), "120,80");
  EXPECT_EQ(FormatIntPair(-5, 0).ToString().ToUTF8(), "-5,0");
}

TEST_F(YControlWindowStateTest, AWindowTreeRoundTripsThroughItsStateFile) {
  auto* panel = new YControl(window_.get(), YString("Panel"));
  panel->SetFlag(YControlFlag::Collapsable, true);
  panel->SetCollapsed(true);
  auto* probe = new StateProbe(panel, "Probe");
  probe->value = 7;
  auto* unnamed = new StateProbe(window_.get(), "");
  auto* optedOut = new StateProbe(window_.get(), "OptedOut");
  optedOut->SetFlag(YControlFlag::EnableSaveState, false);
  auto* silent = new StateProbe(window_.get(), "Silent");
  silent->storesNothing = true;
  // The button is bound to this local by reference. Saving therefore reads the current `soloed`,
  // and loading writes the stored state back into it.
  bool soloed = true;
  YBarButton solo;
  solo.SetName(YString("Solo"));
  solo.SetToggle(true);
  solo.SetValue(YBoolRef::Bind(soloed));
  // As a listener of the window, the button stores its state as an attribute of the window's own
  // item, under its name "Solo", and not as a subitem.
  window_->AddAppearanceListener(solo);

  const std::string path = window_->GetWindowStateFilePath().ToUTF8();
  EXPECT_TRUE(path.starts_with(world_.dataFolders.dir + "/user/")) << path;
  EXPECT_TRUE(path.ends_with("/Window_Main.winstate")) << path;
  // Both file methods answer true for failure and false for success, so a successful save or load
  // is an EXPECT_FALSE throughout these tests.
  EXPECT_TRUE(window_->LoadWindowStateFile());  // no file yet: nothing applied
  EXPECT_FALSE(window_->SaveWindowStateFile());

  YXMLItem file;
  ASSERT_TRUE(file.LoadFromFile(YString::FromUTF8(path)).IsComplete());
  EXPECT_EQ(file.GetName().ToUTF8(), "ControlState");
  EXPECT_EQ(Text(file, "WindowPos"), "100,50");
  EXPECT_EQ(Text(file, "WindowSize"), "300,200");
  EXPECT_EQ(Text(file, "maximized"), "<none>");
  EXPECT_EQ(Text(file, "Solo"), "1");
  ASSERT_NE(file.FindSubitem(YString("Panel")), nullptr);
  EXPECT_EQ(Text(*file.FindSubitem(YString("Panel")), "collapsed"), "1");
  ASSERT_NE(file.FindSubitem(YString("Panel"))->FindSubitem(YString("Probe")), nullptr);
  EXPECT_EQ(Text(*file.FindSubitem(YString("Panel"))->FindSubitem(YString("Probe")), "value"), "7");
  EXPECT_EQ(file.FindSubitem(YString("Silent")), nullptr);  // stored nothing: no item left
  EXPECT_EQ(file.FindSubitem(YString("OptedOut")), nullptr);
  // Of the window's four child controls only "Panel" leaves an item. The unnamed one, the
  // opted-out one and the silent one leave none.
  EXPECT_EQ(file.GetSubitemCount(), 1);
  // The unnamed and the opted-out probe are skipped before SaveState is called. The silent one is
  // asked once, and its item is dropped afterwards because it reported nothing stored.
  EXPECT_EQ(unnamed->saves + optedOut->saves, 0);
  EXPECT_EQ(silent->saves, 1);

  // Changed meanwhile, then read back; a probe added since has no item and gets its defaults.
  window_->SetPosition({0, 0});
  window_->SetSize({10, 10});
  panel->SetCollapsed(false);
  probe->value = 0;
  soloed = false;
  auto* newcomer = new StateProbe(window_.get(), "Newcomer");
  newcomer->value = 3;
  // Cleared so that the count checked after the load covers the load alone: position and size
  // reach the window system in one call, not two.
  world_.system.setRects.clear();
  EXPECT_FALSE(window_->LoadWindowStateFile());
  EXPECT_EQ(window_->GetPosition(), (YPoint{100, 50}));
  EXPECT_EQ(window_->GetSize(), (YSize{300, 200}));
  EXPECT_TRUE(window_->HasFlag(YControlFlag::PositionRestored));
  EXPECT_EQ(world_.system.setRects.size(), 1u);
  EXPECT_TRUE(panel->IsCollapsed());
  EXPECT_EQ(probe->value, 7);
  EXPECT_TRUE(soloed);
  EXPECT_EQ(newcomer->defaults, 1);
  EXPECT_EQ(newcomer->value, 0);
  // The silent probe has no item in the file, so on loading it is treated just like the newcomer
  // and gets its defaults.
  EXPECT_EQ(silent->defaults, 1);
  EXPECT_EQ(unnamed->loads + unnamed->defaults + optedOut->loads + optedOut->defaults, 0);
}

TEST_F(YControlWindowStateTest, TheFileIsCompressedYBXOrTextXMLWhenYBXIsDisabled) {
  // A missing or empty file yields the end-of-file value, which is negative and so cannot be
  // mistaken for the expected byte.
  auto firstByte = [&] {
    std::ifstream in(window_->GetWindowStateFilePath().ToUTF8(), std::ios::binary);
    return in.get();
  };
  ASSERT_FALSE(window_->SaveWindowStateFile());
  EXPECT_EQ(firstByte(), 0x78);  // a zlib stream
  // Parses the file strictly as text. Compressed data may either throw or give an incomplete tree,
  // and both count as "not text".
  auto isTextXML = [&] {
    YFileStream in(window_->GetWindowStateFilePath(), YFileStream::kOpenRead);
    YXMLItem tree;
    try {
      return tree.LoadFromText(in).IsComplete();
    } catch (const YException&) {
      return false;
    }
  };
  EXPECT_FALSE(isTextXML());
  YSettingsFile::SetYBXDisabled(true);
  ASSERT_FALSE(window_->SaveWindowStateFile());
  EXPECT_TRUE(isTextXML());
  // Moved away from the saved position, so that finding (100, 50) again proves the text file was
  // really read.
  window_->SetPosition({0, 0});
  EXPECT_FALSE(window_->LoadWindowStateFile());  // any form is read
  EXPECT_EQ(window_->GetPosition(), (YPoint{100, 50}));
}

TEST_F(YControlWindowStateTest, ADamagedOrCutFileAppliesNothing) {
  ASSERT_FALSE(window_->SaveWindowStateFile());
  const std::string path = window_->GetWindowStateFilePath().ToUTF8();
  // Measured on an intact compressed file; half of it is the cut length used at the end of the
  // test.
  const auto length = std::filesystem::file_size(path);
  window_->SetPosition({1, 2});
  // One content is no state file at all, the other is text XML that breaks off inside an
  // attribute. Both must be reported as failures and leave the position at (1, 2).
  for (const std::string& content : {std::string("not a state file at all"), std::string("<ControlState WindowPos=")}) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    EXPECT_TRUE(window_->LoadWindowStateFile()) << content;
    EXPECT_EQ(window_->GetPosition(), (YPoint{1, 2})) << content;
  }
  // A compressed file cut in half.
  window_->SetPosition({100, 50});
  // Saves the same state as the first save, so `length` still fits this file and halving it really
  // cuts the data.
  ASSERT_FALSE(window_->SaveWindowStateFile());
  std::filesystem::resize_file(path, length / 2);
  window_->SetPosition({1, 2});
  EXPECT_TRUE(window_->LoadWindowStateFile());
  EXPECT_EQ(window_->GetPosition(), (YPoint{1, 2}));
}

TEST_F(YControlWindowStateTest, StoredGeometryLandsInsideTheWorkArea) {
  struct Case {
    const char* pos;
    const char* size;  // null: no "WindowSize"
    YPoint position;
    YSize extent;
  };
  // Work area 1920 x 1080; the window is 300 x 200.
  const Case cases[] = {
      {"120;80", nullptr, {120, 80}, {300, 200}},          // older separator, automatic size kept
      {"1800,100", "300,200", {1620, 100}, {300, 200}},    // right of the screen: moved left
      {"10,10", "5000,300", {0, 10}, {1920, 300}},         // wider than the work area: cut
      {"-50,-60", "300,200", {0, 0}, {300, 200}},          // left and above: moved in
      {"2147483647,2147483647", "2000000000,5", {0, 1075}, {1920, 5}},  // foreign values
      {"abc", "400,250", {0, 0}, {400, 250}},              // fields that do not scan stay 0
  };
  // The size is cut to the work area first, then the position is moved so that the whole window
  // fits. For x = 1800 and width 300 that gives 1920 - 300 = 1620. For the foreign values the
  // width is cut to 1920, so x becomes 0, and height 5 gives y = 1080 - 5 = 1075.
  for (const Case& c : cases) {
    // Each case needs the same start: the row without "WindowSize" expects the current 300 x 200
    // to survive, and the flag must be off for the check after loading to mean anything.
    window_->SetSize({300, 200});
    window_->SetFlag(YControlFlag::PositionRestored, false);
    if (c.size != nullptr)
      LoadAttributes({{"WindowPos", YVariant(c.pos)}, {"WindowSize", YVariant(c.size)}});
    else
      LoadAttributes({{"WindowPos", YVariant(c.pos)}});
    EXPECT_EQ(window_->GetPosition(), c.position) << c.pos;
    EXPECT_EQ(window_->GetSize(), c.extent) << c.pos;
    EXPECT_TRUE(window_->HasFlag(YControlFlag::PositionRestored)) << c.pos;
  }
  // Without "WindowPos" nothing of the geometry is read.
  window_->SetSize({300, 200});
  window_->SetFlag(YControlFlag::PositionRestored, false);
  LoadAttributes({{"WindowSize", YVariant("500,500")}});
  EXPECT_EQ(window_->GetSize(), (YSize{300, 200}));
  EXPECT_FALSE(window_->HasFlag(YControlFlag::PositionRestored));
}

TEST_F(YControlWindowStateTest, SizesAreStoredInStyleUnits) {
  // Saving divides by the factor and loading multiplies by it, with rounding to whole units in
  // between. A size need not come back exactly: 301 is stored as 201 and returns as 302, while 600
  // is stored as 400 and returns as 600.
  world_.style.SetResizeFactor(1.5);
  window_->SetSize({600, 301});
  YXMLItem item(YString("ControlState"));
  window_->SaveState(item);
  EXPECT_EQ(Text(item, "WindowSize"), "400,201");  // 200.67 rounds to 201
  window_->SetSize({10, 10});
  window_->LoadState(item);
  EXPECT_EQ(window_->GetSize(), (YSize{600, 302}));  // 201 x 1.5 = 301.5: ties go to even
}

TEST_F(YControlWindowStateTest, AMaximizedWindowRestoresMaximizedWithItsGeometryBehind) {
  world_.system.maximized = true;
  YXMLItem item(YString("ControlState"));
  window_->SaveState(item);
  EXPECT_EQ(Text(item, "maximized"), "1");
  // The second save goes into the same item, which still holds "maximized". Saving must therefore
  // remove the attribute and not merely leave it unwritten.
  world_.system.maximized = false;
  window_->SaveState(item);
  EXPECT_EQ(Text(item, "maximized"), "<none>");

  // The stored 5,5 and 50,50 are not applied when the window is maximized; it keeps its current
  // geometry behind the maximized state. The position still counts as restored.
  LoadAttributes({{"WindowPos", YVariant("5,5")}, {"WindowSize", YVariant("50,50")}, {"maximized", YVariant(int32_t{1})}});
  EXPECT_EQ(world_.system.maximizes, 1);
  EXPECT_EQ(window_->GetPosition(), (YPoint{100, 50}));
  EXPECT_EQ(window_->GetSize(), (YSize{300, 200}));
  EXPECT_TRUE(window_->HasFlag(YControlFlag::PositionRestored));

  // Without a maximize button "maximized" is ignored and the geometry read.
  world_.system.maximized = false;
  window_->SetTitleButtons(static_cast<uint8_t>(window_->GetTitleButtons() & ~0x02));
  LoadAttributes({{"WindowPos", YVariant("5,5")}, {"WindowSize", YVariant("50,50")}, {"maximized", YVariant(int32_t{1})}});
  EXPECT_EQ(world_.system.maximizes, 1);
  EXPECT_EQ(window_->GetPosition(), (YPoint{5, 5}));
  EXPECT_EQ(window_->GetSize(), (YSize{50, 50}));
}

TEST_F(YControlWindowStateTest, WithoutAFileTheFirstLayoutCentresTheWindow) {
  window_->SetFlag(YControlFlag::MoveToScreenCenter, true);
  window_->RecalculateWindowLayout();
  EXPECT_TRUE(window_->HasFlag(YControlFlag::StateLoaded));
  // Half of the 300 x 200 window is taken off the centre point (959, 539), so the window lands at
  // (809, 439).
  EXPECT_EQ(window_->GetPosition(), (YPoint{959 - 150, 539 - 100}));
}

TEST_F(YControlWindowStateTest, PresetsCarryValuesButNeverGeometryOrTheCollapsedState) {
  auto* probe = new StateProbe(window_.get(), "Probe");
  probe->value = 9;
  window_->SetFlag(YControlFlag::Collapsable, true);
  // Switched off to show that SavePreset includes sub-controls when told to, and puts the flag
  // back afterwards.
  window_->SetFlag(YControlFlag::SaveSubControlState, false);
  YXMLItem preset(YString("preset"));
  ASSERT_TRUE(window_->SavePreset(preset, 0, nullptr, true, YString("Mine")));
  EXPECT_FALSE(window_->HasFlag(YControlFlag::SaveSubControlState));
  YXMLItem* state = preset.FindSubitem(YString("state"));
  ASSERT_NE(state, nullptr);
  ASSERT_NE(state->FindSubitem(YString("Probe")), nullptr);  // sub-controls forced on
  EXPECT_EQ(Text(*state->FindSubitem(YString("Probe")), "value"), "9");
  EXPECT_EQ(Text(*state, "collapsed"), "0");

  // A preset that would move, resize and collapse the window only sets the probe.
  state->SetAttribute(YHashedName(YString("WindowPos")), YVariant("7,7"));
  state->SetAttribute(YHashedName(YString("collapsed")), YVariant(int8_t{1}));
  probe->value = 0;
  window_->RecalculateWindowLayout();
  // Taken after a layout of its own, so that the final check sees what the preset adds: exactly
  // one layout, however many controls it changes.
  const int layouts = world_.system.layouts;
  ASSERT_TRUE(window_->LoadPreset(preset, nullptr));
  EXPECT_EQ(probe->value, 9);
  EXPECT_EQ(window_->GetPosition(), (YPoint{100, 50}));
  EXPECT_FALSE(window_->IsCollapsed());
  EXPECT_FALSE(window_->HasFlag(YControlFlag::SaveSubControlState));
  // Loading leaves the flags as the window had them: the geometry was ignored for this preset, yet
  // the window goes on saving its position.
  EXPECT_TRUE(window_->HasFlag(YControlFlag::SaveWindowPos));
  EXPECT_TRUE(window_->HasFlag(YControlFlag::WindowShown));
  EXPECT_EQ(world_.system.layouts, layouts + 1);
}

}  // namespace
