// The host's own parameter menu: a context click on a parameter control in the editor asks the
// host's IComponentHandler3 for a menu, fills it with the core's entries and a target that runs the
// core's commands, and consumes the event; hosts and clicks that do not qualify leave it alone.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/system/YInputEvent.h"
#include "core/system/YPrompts.h"
#include "gui/controls/base/YAttachedParameter.h"
#include "gui/controls/menus/YMenuEntryArray.h"
#include "gui/controls/windows/YPluginWindowBase.h"
#include "gui/system/YSharedMessageThread.h"
#include "gui/system/YWindowSystemNativeTestSupport.h"
#include "hosts/Vst3TestHost.h"
#include "model/parameters/YParameter.h"
#include "plugin/YAudioPluginRoadTestSupport.h"
#include "vst3/YAudioPluginVST3Adapter.h"
#include "vst3/YAudioPluginVST3AdapterEditor.h"
#include "vst3/YPluginContextMenuTarget.h"

namespace {

// Three automatable rows with help texts and one row the host cannot automate.
class MenuPlugin : public road_test::RoadPlugin {
 public:
  MenuPlugin(YModule* module, YControl* root)
      : RoadPlugin(YPluginCreateInfo{module, YString("Road"), YString()}), root_(root) {
    for (int32_t i = 0; i < 3; ++i) {
      const std::string n = std::to_string(i);
      rows[i].Register(nullptr, YString::FromUTF8(("Row " + n).c_str()), YString::FromUTF8(("row" + n).c_str()),
                       YTinyString("What the row does."));
      // The flag decides on which side of GetAutomatableParameterCount a row lands: these three
      // get indices below the count, the hidden one an index at or above it.
      rows[i].SetFlag(YParameterFlag::Automatable, true);
    }
    hidden.Register(nullptr, YString("Hidden"), YString("hidden"), YTinyString("Hidden."));
    hidden.SetFlag(YParameterFlag::Automatable, false);
  }
  bool HasEditor() const override { return true; }
  // The tests use a row's number as its parameter index, for example 2 for rows[2]. That holds
  // only while nothing the base collects takes an automatable place ahead of the rows.
  void CollectParameters() override {
    RoadPlugin::CollectParameters();
    YString prefix;
    for (YRangeParameterOf<>& row : rows) AddParameter(&row, prefix);
    AddParameter(&hidden, prefix);
  }
  // The owner passed in is ignored: the window goes under the test kit's root control, so it lives
  // in the headless window tree. The operations are handed back through the reference along with
  // the window.
  YPluginWindowBase* CreatePluginWindow(YControl*, const YString& name, YPluginWindowOperations*& operations) override {
    operations = &GetPlainWindowOperations();
    window = new YPluginWindowBase(root_, name, this);
    window->SetSize({400, 300});
    return window;
  }
  YRangeParameterOf<> rows[3];
  YRangeParameterOf<> hidden;
  YPluginWindowBase* window = nullptr;

 private:
  YControl* root_;
};

// The fixed point 210, 120 comes back in the first test as the position of the host's popup, so
// the two must change together.
YInputEvent Press(int32_t kind, uint8_t modifiers = 0) {
  YInputEvent event;
  event.kind = kind;
  event.x = 210;
  event.y = 120;
  event.modifiers = modifiers;
  return event;
}

// Reads up to the first zero unit, so it relies on the item's name being terminated, even one that
// was cut to fit.
std::u16string NameOf(const vst3::ContextMenuItem& item) { return std::u16string(item.name); }

class YAudioPluginVST3AdapterMenuTest : public gui_test::YGuiKitTest {
 protected:
  // The order matters. The parameter table is built before any touch, so that indices resolve to
  // rows, and the view is created and attached before the menu tests run, because the host's
  // handler is given that view. The component handler comes last, so it sees nothing of the setup.
  // The interface tick is stopped to keep it from running between the steps of a test.
  void SetUp() override {
    YGuiKitTest::SetUp();
    YMessageQueue::MoveTimer(YGUITimer::GetTimerWindow(), windows_->GetTimer().GetTimerId(),
                             YSharedMessageThread::GetQueue());
    module_->SetGlobalStyle(&style_);
    plugin_ = new MenuPlugin(module_.get(), &Root());
    adapter_ = new YAudioPluginVST3Adapter(plugin_);
    adapter_->StopInterfaceTick();
    plugin_->RebuildParameterTable();
    view_ = adapter_->createView("editor");
    ASSERT_NE(view_, nullptr);
    ASSERT_EQ(view_->attached(reinterpret_cast<void*>(kHostWindow), "X11EmbedWindowID"), vst3::kResultOk);
    Pump();
    ASSERT_NE(plugin_->GetPluginWindow(), nullptr);
    handler_.menu = &menu_;
    adapter_->setComponentHandler(&handler_);
  }
  // Undoes the setup from the outside in. The menu drops its references to the targets first, then
  // the adapter lets go of the handler, which is a member of this fixture. The view is removed
  // before its release, and the adapter goes before the base teardown because it owns the plug-in,
  // whose window sits under the kit's root.
  void TearDown() override {
    menu_.ReleaseTargets();
    adapter_->setComponentHandler(nullptr);
    if (view_ != nullptr) {
      view_->removed();
      view_->release();
    }
    adapter_->release();
    YGuiKitTest::TearDown();
  }

  gui_test::YRecordingStyle style_;
  MenuPlugin* plugin_ = nullptr;  // owned by the adapter
  YAudioPluginVST3Adapter* adapter_ = nullptr;
  vst3::IPlugView* view_ = nullptr;
  Vst3TestHost::ContextMenu menu_;
  Vst3TestHost::ComponentHandler3 handler_;
  static constexpr uintptr_t kHostWindow = 0x4400001;
};

TEST_F(YAudioPluginVST3AdapterMenuTest, ARightPressOpensTheHostMenuWithTheCoreEntries) {
  // The adapter may keep references of its own to the handler, so the test compares with this
  // starting count and not with zero.
  const int32_t handlerReferences = handler_.references.load();
  YInputEvent event = Press(YInputEvent::kRightPress);
  adapter_->TouchAutomation(1, event);
  EXPECT_EQ(event.kind, YInputEvent::kConsumed);
  ASSERT_EQ(handler_.ids, (std::vector<int64_t>{1}));
  EXPECT_EQ(handler_.views[0], static_cast<vst3::IPlugView*>(adapter_->GetEditorView()));
  ASSERT_EQ(menu_.entries.size(), 2u);
  EXPECT_EQ(NameOf(menu_.entries[0].item), u"Default value");
  EXPECT_EQ(menu_.entries[0].item.tag, YAudioPlugin::kMenuCommandDefaultValue);
  EXPECT_EQ(menu_.entries[0].item.flags, 0);
  EXPECT_EQ(NameOf(menu_.entries[1].item), u"Help");
  EXPECT_EQ(menu_.entries[1].item.tag, YAudioPlugin::kMenuCommandHelp);
  EXPECT_EQ(menu_.popups, (std::vector<std::pair<int32_t, int32_t>>{{210, 120}}));
  // Every reference the adapter took is given back; the menu holds the target, once per item.
  EXPECT_EQ(menu_.references.load(), 0);
  EXPECT_EQ(handler_.references.load(), handlerReferences);
  vst3::IContextMenuTarget* target = menu_.entries[0].target;
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target, menu_.entries[1].target);
  auto* object = static_cast<YPluginContextMenuTarget*>(target);
  // Two entries share one target and hold one reference each. A count of 3 would mean that the
  // adapter kept the reference it had while filling the menu.
  EXPECT_EQ(object->GetReferenceCount(), 2);
  EXPECT_EQ(object->GetIndex(), 1);
  EXPECT_STREQ(object->isA(), "YPluginContextMenuTarget");
  EXPECT_TRUE(object->isTypeOf("FObject"));
  // With false as the second argument only the object's own class name counts, so the base name
  // that matched above no longer does.
  EXPECT_FALSE(object->isTypeOf("FObject", false));
  void* asked = nullptr;
  ASSERT_EQ(target->queryInterface(vst3::IContextMenuTarget::iid.data, &asked), vst3::kResultOk);
  EXPECT_EQ(asked, static_cast<void*>(target));
  // Gives back the reference that queryInterface added, leaving the two that the menu's entries
  // hold.
  target->release();

  // The right release that follows is the host menu's too: the core opens no menu of its own.
  YInputEvent release = Press(YInputEvent::kRightRelease);
  adapter_->TouchAutomation(1, release);
  EXPECT_EQ(release.kind, YInputEvent::kConsumed);
  // The press swallows a single release. A second one, with no press before it, passes with its
  // kind unchanged, so a leftover mark cannot eat a later click.
  YInputEvent later = Press(YInputEvent::kRightRelease);
  adapter_->TouchAutomation(1, later);
  EXPECT_EQ(later.kind, YInputEvent::kRightRelease);

  // A middle press opens it as well.
  YInputEvent middle = Press(YInputEvent::kMiddlePress, kKeyModifierShift);
  // Shift does not stop a middle press, while a right press with Shift is left alone, as the table
  // of cases further down shows.
  adapter_->TouchAutomation(0, middle);
  EXPECT_EQ(middle.kind, YInputEvent::kConsumed);
  EXPECT_EQ(handler_.ids, (std::vector<int64_t>{1, 0}));
}

TEST_F(YAudioPluginVST3AdapterMenuTest, TheTargetRunsTheCoresCommandForItsRow) {
  YValueSetting& setting = *plugin_->rows[2].GetSetting();
  // Default and current value differ, so the command's effect can be seen: 0.75 falls back to
  // 0.25. The target must remember index 2 by itself, since the host passes it nothing but the
  // tag.
  setting.SetDefault(0.25);
  setting.SetValue(0.75);
  YInputEvent event = Press(YInputEvent::kRightPress);
  adapter_->TouchAutomation(2, event);
  ASSERT_EQ(menu_.entries.size(), 2u);
  EXPECT_EQ(menu_.entries[0].target->executeMenuItem(menu_.entries[0].item.tag), vst3::kResultOk);
  EXPECT_EQ(setting.GetValue(), 0.25);
  EXPECT_EQ(plugin_->rows[0].GetSetting()->GetValue(), 0.0);  // other rows untouched
  EXPECT_EQ(menu_.entries[0].target->executeMenuItem(99), vst3::kResultOk);  // unknown: nothing
}

TEST_F(YAudioPluginVST3AdapterMenuTest, EventsHostsAndRowsThatDoNotQualifyLeaveTheEventAlone) {
  // The hidden row is in the table and has a valid index, but one past the automatable rows. It
  // therefore tests another condition than the indices 1000 and -1, which name no row at all.
  const int32_t hiddenIndex = plugin_->FindParameterIndexFast(&plugin_->hidden);
  ASSERT_GE(hiddenIndex, plugin_->GetAutomatableParameterCount());
  struct Case {
    const char* what;
    const char* host;
    int32_t index;
    int32_t kind;
    uint8_t modifiers;
  };
  // Each case breaks one condition and keeps the others fit for a menu. The two Bitwig cases use
  // presses that would open the menu under another host name, and the rest use a host name that is
  // accepted.
  const Case cases[] = {
      {"Bitwig at the start", "Bitwig Studio", 0, YInputEvent::kRightPress, 0},
      {"Bitwig inside, any case", "The BITWIG host", 0, YInputEvent::kMiddlePress, 0},
      {"a right press with Shift", "Vst3TestHost", 0, YInputEvent::kRightPress, kKeyModifierShift},
      {"a right press with Control", "Vst3TestHost", 0, YInputEvent::kRightPress, kKeyModifierControl},
      {"a left press", "Vst3TestHost", 0, YInputEvent::kLeftPress, 0},
      {"a right release", "Vst3TestHost", 0, YInputEvent::kRightRelease, 0},
      {"a row the host cannot automate", "Vst3TestHost", hiddenIndex, YInputEvent::kRightPress, 0},
      {"a row beyond the table", "Vst3TestHost", 1000, YInputEvent::kRightPress, 0},
      {"a negative row", "Vst3TestHost", -1, YInputEvent::kRightPress, 0},
  };
  for (const Case& c : cases) {
    adapter_->SetHostName(YString::FromUTF8(c.host));
    YInputEvent event = Press(c.kind, c.modifiers);
    adapter_->TouchAutomation(c.index, event);
    // A consumed event has its kind overwritten with kConsumed, so an unchanged kind means the
    // click is still there for the editor to handle.
    EXPECT_EQ(event.kind, c.kind) << c.what;
  }
  // Stronger than an unchanged event: the host was not even asked for a menu in any of the cases.
  EXPECT_TRUE(handler_.ids.empty());
  EXPECT_TRUE(menu_.entries.empty());
}

TEST_F(YAudioPluginVST3AdapterMenuTest, AHostWithoutTheMenuInterfaceOrWithoutAMenuLeavesTheEventAlone) {
  const int32_t handlerReferences = handler_.references.load();
  // This handler does have the menu interface but returns no menu. The request is therefore
  // recorded with id 0, the event stays as it was, and the reference taken for the request is
  // given back.
  handler_.menu = nullptr;
  YInputEvent event = Press(YInputEvent::kRightPress);
  adapter_->TouchAutomation(0, event);
  EXPECT_EQ(event.kind, YInputEvent::kRightPress);
  EXPECT_EQ(handler_.ids, (std::vector<int64_t>{0}));
  EXPECT_EQ(handler_.references.load(), handlerReferences);

  Vst3TestHost::ComponentHandler plain;
  adapter_->setComponentHandler(&plain);
  YInputEvent again = Press(YInputEvent::kRightPress);
  adapter_->TouchAutomation(0, again);
  EXPECT_EQ(again.kind, YInputEvent::kRightPress);
  // Also takes the local handler out of the adapter before it goes out of scope, and sets up the
  // last case, in which there is no handler at all.
  adapter_->setComponentHandler(nullptr);
  YInputEvent none = Press(YInputEvent::kRightPress);
  adapter_->TouchAutomation(0, none);
  EXPECT_EQ(none.kind, YInputEvent::kRightPress);
  // Still the one request from the first part; neither the plain handler nor the missing one led
  // to another.
  EXPECT_EQ(handler_.ids.size(), 1u);
}

TEST_F(YAudioPluginVST3AdapterMenuTest, AFailingPopupStillReleasesMenuHandlerAndTarget) {
  const int32_t handlerReferences = handler_.references.load();
  // The popup is the last step, so when it fails the menu is already filled and the references are
  // already taken. The counts below must match those after a popup that succeeds: none on the
  // menu, the starting count on the handler, and two on the target, held by the entries.
  menu_.popupResult = vst3::kResultFalse;
  YInputEvent event = Press(YInputEvent::kRightPress);
  adapter_->TouchAutomation(0, event);
  EXPECT_EQ(menu_.popups.size(), 1u);
  EXPECT_EQ(menu_.references.load(), 0);
  EXPECT_EQ(handler_.references.load(), handlerReferences);
  ASSERT_EQ(menu_.entries.size(), 2u);
  EXPECT_EQ(static_cast<YPluginContextMenuTarget*>(menu_.entries[0].target)->GetReferenceCount(), 2);
  menu_.ReleaseTargets();  // the last release deletes the target (the sanitizers see a leak otherwise)
}

TEST(YAudioPluginVST3AdapterMenuItemTest, SeparatorsLongAndShortNames) {
  // The entries cover the edges of a name field of 128 units: a short name, a separator, one too
  // long at 200, one that just fits at 127, and an empty one. Their positions 0 to 4 are used as
  // indices below.
  YMenuEntryArray entries;
  entries.Add(YString("Default value"), YString(), 0, 1);
  entries.AddSeparator();
  entries.Add(YString::FromUTF8(std::string(200, 'x').c_str()), YString(), 0, 7);
  entries.Add(YString::FromUTF8(std::string(127, 'y').c_str()), YString(), 0, 8);
  entries.Add(YString(), YString(), 0, 9);

  const vst3::ContextMenuItem separator = YAudioPluginVST3Adapter::MakeHostMenuItem(*entries[1]);
  EXPECT_EQ(separator.flags, 1);
  EXPECT_EQ(separator.tag, 0);
  EXPECT_EQ(separator.name[0], 0);

  const vst3::ContextMenuItem longName = YAudioPluginVST3Adapter::MakeHostMenuItem(*entries[2]);
  // Of the 200 units 127 are kept, which leaves the last place, index 127, for the terminator.
  EXPECT_EQ(NameOf(longName), std::u16string(127, u'x'));
  EXPECT_EQ(longName.name[127], 0);
  EXPECT_EQ(longName.tag, 7);
  EXPECT_EQ(longName.flags, 0);
  // The longest name that survives whole: 127 units and the terminator fill the field exactly.
  EXPECT_EQ(NameOf(YAudioPluginVST3Adapter::MakeHostMenuItem(*entries[3])), std::u16string(127, u'y'));

  // A short name: its units, the terminator, and nothing read or written beyond it.
  const vst3::ContextMenuItem shortName = YAudioPluginVST3Adapter::MakeHostMenuItem(*entries[0]);
  EXPECT_EQ(NameOf(shortName), u"Default value");
  // The text has 13 units, at 0 to 12, so everything from index 13 to the end of the field must be
  // zero.
  for (int32_t i = 13; i < 128; ++i) EXPECT_EQ(shortName.name[i], 0) << i;
  EXPECT_EQ(YAudioPluginVST3Adapter::MakeHostMenuItem(*entries[4]).name[0], 0);

  Vst3TestHost::ContextMenu menu;
  // Separators are added as items too, so five entries give five items in the same order. The
  // target is null here, as only the flags and tags are compared.
  YAudioPluginVST3Adapter::AddHostMenuItems(menu, entries, nullptr);
  ASSERT_EQ(menu.entries.size(), 5u);
  const int32_t flags[] = {0, 1, 0, 0, 0};
  const int32_t tags[] = {1, 0, 7, 8, 9};
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(menu.entries[static_cast<size_t>(i)].item.flags, flags[i]) << i;
    EXPECT_EQ(menu.entries[static_cast<size_t>(i)].item.tag, tags[i]) << i;
  }
}

}  // namespace
