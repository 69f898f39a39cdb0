// The plug-in object: its initial fields and built-in parameters, Initialize and the component
// creation it runs, the operation table's defaults, nesting (AttachSubPlugin, SetupSubPlugin,
// Shutdown), the editor window link and the analysis feed.
#include "plugin/core/YAudioPlugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/system/YException.h"
#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/base/YControl.h"
#include "core/threads/YEventReceiver.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/controllers/YNoteController.h"
#include "plugin/YPluginTestSupport.h"
#include "support/YAllocationCounter.h"
#include "support/YProgressWatchdog.h"

namespace {

// A plug-in that records the operations the lifecycle runs and can be told to fail in one of them.
class TestPlugin : public YAudioPlugin {
 public:
  TestPlugin() = default;
  explicit TestPlugin(const YPluginCreateInfo& info) : YAudioPlugin(info) {}

  // An empty handler. ADestroyedPluginLeavesTheEventsItListenedTo registers it on two events and
  // counts the registrations; those events are not fired, so the body has nothing to do.
  void OnPing(const YPluginChangeArgs&) {}

  // The logging overrides write their name before calling the base, so the log gives the order in
  // which steps are entered, and a step that throws has still left its entry. The lifecycle tests
  // compare whole logs, so an extra or repeated step shows up as well as a missing one.
  void CreateParameters() override {
    log.push_back("CreateParameters");
    YAudioPlugin::CreateParameters();
  }
  void SetupChannels() override {
    log.push_back("SetupChannels");
    YAudioPlugin::SetupChannels();
  }
  void UpdateMaxBlockSize() override {
    log.push_back("UpdateMaxBlockSize");
    YAudioPlugin::UpdateMaxBlockSize();
  }
  void RebuildParameterTableNow() override {
    log.push_back("RebuildParameterTableNow");
    YAudioPlugin::RebuildParameterTableNow();
  }
  // Stands in for the base hook without calling it. The text and the code 7 are what ExpectThrows
  // matches, which tells this failure from the one CreateMultiParameter raises with code 3.
  void AfterParameterTableBuilt() override {
    if (failAfterTable) throw YException(YString("table refused"), 7);
  }
  // The modulators themselves are not the plug-in object's business: only the count asked.
  void CreateModulators(int32_t count) override { modulatorsAsked = count; }
  // Counts instead of calling the base, so a test sees how often an update was asked for without
  // any processing being rebuilt.
  void UpdateProcessing() override { ++updates; }
  void Setup_Locked() override {
    // Sampled before the base runs and combined with &&, so the flag is true when the calling
    // thread holds both locks on entry. A later call overwrites it.
    locksHeldInSetup = GetProcessingLock().IsHeldByCaller() && GetPluginLock().IsHeldByCaller();
    ++setups;
    YAudioPlugin::Setup_Locked();
  }
  // Records first and forwards second. A plug-in without a parent therefore still shows one entry
  // for its own call, which ForwardToParentReachesTheTopmostParent counts on.
  void ForwardToParent(int32_t message, intptr_t argument) override {
    forwarded.push_back({message, argument});
    YAudioPlugin::ForwardToParent(message, argument);
  }
  // Keeps the source it was handed, not itself. A direct call in the tests passes nullptr; the
  // entry in a parent's list carries whatever the child's base implementation put there.
  void ForwardToParentLocked(YAudioPlugin* source, intptr_t a, intptr_t b, intptr_t c) override {
    lockedForwards.push_back({source, a, b, c});
    YAudioPlugin::ForwardToParentLocked(source, a, b, c);
  }
  // The lock state is noted before the possible throw, so it is valid on the failing path too. The
  // exception is a std::runtime_error, not a YException, so the guard in DestroyPluginWindow is
  // tried with a type from outside the program's own.
  void DestroyEditorContents() override {
    editorLockHeldInDestroy = GetEditorLock().IsHeldByCaller();
    if (failDestroy) throw std::runtime_error("broken window");
  }

  std::vector<std::string> log;
  bool failAfterTable = false;
  bool failDestroy = false;
  bool editorLockHeldInDestroy = false;
  bool locksHeldInSetup = false;
  // Starts at -1 so that a CreateModulators call that never came differs from a call that asked
  // for 0 modulators.
  int32_t modulatorsAsked = -1;
  int32_t updates = 0;
  int32_t setups = 0;
  std::vector<std::pair<int32_t, intptr_t>> forwarded;
  struct Locked {
    YAudioPlugin* source;
    intptr_t a, b, c;
  };
  std::vector<Locked> lockedForwards;

 protected:
  std::unique_ptr<YMultiParameter> CreateMultiParameter() override {
    // Throws before the base makes an object, so the failing creation itself leaves nothing behind
    // to be released.
    if (failMultiParameter) throw YException(YString("no MultiParameter"), 3);
    return YAudioPlugin::CreateMultiParameter();
  }

 public:
  bool failMultiParameter = false;
};

// Records which of a plug-in's change events ran, and with which second word.
class EventRecorder : public YEventReceiver {
 public:
  // Registers one handler per change event and takes the event number as index into kHandlers, so
  // that table needs at least kChangeEventCount entries; a new event needs a new On<E> there.
  explicit EventRecorder(YAudioPlugin& plugin) {
    for (int32_t e = 0; e < YAudioPluginBase::kChangeEventCount; ++e) {
      plugin.ChangeEvent(e).AddCallback(this, kHandlers[e]);
    }
  }
  // Leaves the events while the list of seen entries still exists, so no event can call a handler
  // on a recorder that is half destroyed.
  ~EventRecorder() override { DisconnectAll(); }
  std::vector<std::pair<int32_t, intptr_t>> seen;

 private:
  // The handler's arguments hold no event number that the recorder reads, so the number is fixed
  // at compile time. Firing event 3 with second word 13 runs On<3>, which appends {3, 13}.
  template <int32_t E>
  void On(const YPluginChangeArgs& args) {
    seen.push_back({E, args.second});
  }
  using Handler = void (EventRecorder::*)(const YPluginChangeArgs&);
  // The position in the table is the event number: entry n must be On<n>, or the recorder would
  // file an event under the wrong number.
  static constexpr Handler kHandlers[] = {&EventRecorder::On<0>, &EventRecorder::On<1>, &EventRecorder::On<2>,
                                          &EventRecorder::On<3>, &EventRecorder::On<4>, &EventRecorder::On<5>,
                                          &EventRecorder::On<6>, &EventRecorder::On<7>};
};

using plugin_test::FakeWindow;
using plugin_test::gReports;
using plugin_test::MakeLight;
using plugin_test::RecordingWindowOperations;
using plugin_test::RecordReport;

}  // namespace

// ---- construction ----

TEST(YAudioPluginLifecycleTest, ANewPluginHoldsTheInitialFieldsAndBuiltInParameters) {
  YAudioPlugin plugin;
  // Depth 1 is the state before Initialize. InitializeBuildsTheComponentsAndStartsUndo sees it
  // fall to 0 for a top-level plug-in, while AttachSubPluginNestsTheChild sees a nested one end at
  // 1.
  EXPECT_EQ(plugin.GetUndoGroupDepth(), 1);
  EXPECT_TRUE(plugin.sleeping.load());
  EXPECT_EQ(plugin.hostSampleRate, 0.0);
  EXPECT_EQ(plugin.hostChannels, 2);
  EXPECT_EQ(plugin.processedChannels, 2);
  EXPECT_EQ(plugin.channelMode, 0);
  EXPECT_FALSE(plugin.offline);
  EXPECT_EQ(plugin.GetOutputClipLevel(), -1.0);
  EXPECT_EQ(plugin.GetLatencyCheckCountdown(), -1);
  // Entry 0 is the one that UpdateMaxBlockSize limits by channel count; the tests below overwrite
  // it to play the host's block size.
  EXPECT_EQ(plugin.blockSizes, (std::array<int32_t, 4>{1024, 1024, 1024, 256}));
  EXPECT_EQ(plugin.tail, -1.0);
  EXPECT_FALSE(plugin.ReceivesMIDI);
  EXPECT_EQ(plugin.GetBypassParameter().GetNormalized(), 0.0);
  EXPECT_EQ(plugin.GetHQOversampling().GetNormalized(), 1.0);
  // Both lists start on their first text and have "1024x" at normalized 1.0. The mask 0x90 tests
  // two bits at once, 0x80 and 0x10, so either one being set fails the check.
  for (YListParameter* list : {&plugin.GetOversamplingNormal(), &plugin.GetOversamplingOffline()}) {
    EXPECT_EQ(list->GetValueCount(), 15);
    EXPECT_EQ(list->GetValueText(), YString("1x"));
    EXPECT_EQ(list->ValueToText(1.0), YString("1024x"));
    EXPECT_EQ(list->GetFlagByte(YFlagByte::A) & 0x90, 0);  // neither automatable nor bit 7
  }
  EXPECT_FALSE(plugin.GetHQOversampling().HasFlag(YParameterFlag::Automatable));
  EXPECT_FALSE(plugin.GetBypassParameter().HasFlag(YParameterFlag::MarksOwner));
  // The four are the plug-in's own registered parameters, in construction order.
  ASSERT_EQ(plugin.GetParameterCount(), 4);
  EXPECT_EQ(plugin.GetParameter(0), &plugin.GetOversamplingNormal());
  EXPECT_EQ(plugin.GetParameter(3), &plugin.GetBypassParameter());

  // The flag is looked at again because Initialize builds the parameter table. The bypass
  // parameter is covered here as well, since the checks above test its MarksOwner flag and not
  // Automatable.
  plugin.Initialize();
  for (int32_t i = 0; i < 4; ++i) EXPECT_FALSE(plugin.GetParameter(i)->HasFlag(YParameterFlag::Automatable)) << i;
}

TEST(YAudioPluginLifecycleTest, TheCreationInfoNamesThePlugin) {
  YPluginCreateInfo info{nullptr, YString("Corvane"), YString("Channel strip")};
  YAudioPlugin plugin(info);
  EXPECT_EQ(plugin.GetCreateName(), YString("Corvane"));
  EXPECT_EQ(plugin.GetCreateSecondText(), YString("Channel strip"));
  using Text = YPluginComponentHost::YPluginText;
  // Five of the seven texts fall back to the creation name, the second text has its own source and
  // Spare stays empty. A new text kind needs a row here to be covered.
  const struct {
    Text which;
    const char* expected;
  } cases[] = {{Text::Title, "Corvane"},      {Text::FolderName, "Corvane"}, {Text::Name2, "Corvane"},
               {Text::Name3, "Corvane"},      {Text::Spare, ""},             {Text::PluginName, "Corvane"},
               {Text::SecondText, "Channel strip"}};
  for (const auto& c : cases) EXPECT_EQ(plugin.GetPluginText(c.which), YString(c.expected)) << static_cast<int>(c.which);
  EXPECT_EQ(plugin.GetTitle(), YString("Corvane"));

  // Replaces both names after construction, which shows that the texts are looked up when asked
  // for and not fixed by the creation info.
  plugin.SetPluginName(YString("Module"), YString("second"));
  EXPECT_EQ(plugin.GetPluginText(Text::FolderName), YString("Module"));
  EXPECT_EQ(plugin.GetPluginText(Text::SecondText), YString("second"));
  EXPECT_EQ(plugin.GetPluginText(Text::Spare), YString());
}

TEST(YAudioPluginLifecycleTest, ChangeEventThreeArmsTheLatencyCheckFromTheHostRate) {
  // The countdown is a quarter of the host rate when the second word is not 0: 44100 * 0.25 =
  // 11025 and 48000 * 0.25 = 12000. The row with -5 shows that the sign does not matter. A result
  // of 0 is still armed, since -1 is the idle value, and leads to a check after the next block
  // that has samples.
  const struct {
    double rate;
    intptr_t second;
    int32_t expected;
  } cases[] = {{44100.0, 0, 0}, {44100.0, 1, 11025}, {48000.0, -5, 12000}, {0.0, 1, 0}};
  for (const auto& c : cases) {
    YAudioPlugin plugin;
    // Written straight into the field, because the handler computes from the host rate. With the
    // rate left at 0.0 every row would end at 0.
    plugin.hostSampleRate = c.rate;
    plugin.ChangeEvent(YAudioPluginBase::kLatencyChanged).ExecuteImmediately(YPluginChangeArgs{nullptr, 0, c.second});
    EXPECT_EQ(plugin.GetLatencyCheckCountdown(), c.expected) << c.rate << " " << c.second;
  }
}

TEST(YAudioPluginLifecycleTest, ChangeEventTwoUpdatesTheBlockSizeAndTheEditEventSplitsItsCode) {
  class EditPlugin : public YAudioPlugin {
   public:
    void HandleEditEvent(int32_t code, int32_t argument) override { edits.push_back({code, argument}); }
    std::vector<std::pair<int32_t, int32_t>> edits;
  } plugin;
  // 4096 samples at 16 channels come down to 256, so the result can only be right if event 2 ran
  // UpdateMaxBlockSize with both fields as they are now.
  plugin.blockSizes[0] = 4096;
  plugin.processedChannelsPerBus = 16;
  plugin.ChangeEvent(YAudioPluginBase::kBlockSizeChanged).ExecuteImmediately(YPluginChangeArgs{nullptr, 0, 0});
  EXPECT_EQ(plugin.GetEffectiveMaxBlockSize(), 256);
  // The last word packs two values: the low byte is the code and the rest, shifted down with its
  // sign, is the argument. (-3 << 8) | 0x41 is -768 + 65 = -703; its low byte is 0x41 and -703 >>
  // 8 is -3 again.
  plugin.EditEvent().ExecuteImmediately(YAudioPluginBase::EditArgs{nullptr, 0, 0, (-3 << 8) | 0x41});
  EXPECT_EQ(plugin.edits, (std::vector<std::pair<int32_t, int32_t>>{{0x41, -3}}));
  // Valid event numbers run from 0 to 7, so 8 is the first one refused. The refusal is an
  // exception, not a clamped index.
  core_test::ExpectThrows([&] { plugin.ChangeEvent(8); }, "Index out of range.", 0);
}

TEST(YAudioPluginLifecycleTest, UpdateMaxBlockSizeShrinksWithTheChannelCount) {
  // The rows sit on both sides of each step: below 8 channels no cap shows, from 8 the cap is 512,
  // from 16 it is 256 and from 32 it is 128. The result is the smaller of the host's block and the
  // cap, so 100 at 32 channels stays 100, and it is at least 1, so 0 and -5 both give 1.
  const struct {
    int32_t hostBlock, channels, expected;
  } cases[] = {{0, 1, 1},        {-5, 2, 1},         {4096, 7, 4096},   {4096, 8, 512},
               {4096, 15, 512},  {4096, 16, 256},    {4096, 31, 256},   {4096, 32, 128},
               {4096, 64, 128},  {100, 32, 100}};
  for (const auto& c : cases) {
    YAudioPlugin plugin;
    plugin.blockSizes[0] = c.hostBlock;
    plugin.processedChannelsPerBus = c.channels;
    plugin.UpdateMaxBlockSize();
    EXPECT_EQ(plugin.GetEffectiveMaxBlockSize(), c.expected) << c.hostBlock << " at " << c.channels;
  }
}

// ---- Initialize ----

TEST(YAudioPluginLifecycleTest, InitializeBuildsTheComponentsAndStartsUndo) {
  TestPlugin plugin;
  // Must be set before Initialize, which passes the count on to CreateModulators.
  plugin.SetModulatorCount(3);
  plugin.Initialize();
  // The whole sequence is compared, so the table must be built exactly once, after the parameters
  // and channels exist and before the block size is worked out.
  EXPECT_EQ(plugin.log, (std::vector<std::string>{"CreateParameters", "SetupChannels", "RebuildParameterTableNow",
                                                  "UpdateMaxBlockSize"}));
  EXPECT_EQ(plugin.GetUndoGroupDepth(), 0);
  EXPECT_TRUE(plugin.Features.initialised);
  EXPECT_FALSE(plugin.rebuildsSuspended.load());
  EXPECT_TRUE(plugin.Features.hasComponents);
  EXPECT_EQ(plugin.GetMultiParameterCount(), 4);
  EXPECT_TRUE(plugin.Features.multiParametersCreated);
  EXPECT_EQ(plugin.modulatorsAsked, 3);
  EXPECT_EQ(plugin.GetMIDIControllerCount(), 32);
  EXPECT_EQ(plugin.GetNoteControllerCount(), 32);
  // Each is told its number: the last note controller's parameters are the 32nd's.
  EXPECT_EQ(plugin.GetNoteController(31)->GetEnabledParameter().GetDisplayName(YNameForm::Full), YString("32 Enabled"));
  EXPECT_NE(plugin.GetParameterLock(), nullptr);  // feature flags 10 bit 7 and 7 bit 5 by default
  EXPECT_EQ(plugin.GetArpeggiator(), nullptr);
  EXPECT_EQ(plugin.GetInputBusCount(), 1);  // a top-level plug-in gains no side chain
}

TEST(YAudioPluginLifecycleTest, ConfigurationBlockDecidesWhatInitializeMakes) {
  YAudioPlugin plugin;
  // Everything up to Initialize is configuration that Initialize reads, so setting it later would
  // come too late. The override gives 6 MultiParameters where the default is 4, and two
  // controllers replace the default 32. Two channels are not yet "more than two", so that flag
  // stays clear.
  plugin.multiParameterCountOverride = 6;
  plugin.Features.createArpeggiator = true;
  plugin.Features.createParameterLock = false;
  plugin.Features.keepOfferedSettings = false;
  plugin.channelCount = 2;
  plugin.SetControllerCount(2);
  plugin.Initialize();
  EXPECT_EQ(plugin.GetMultiParameterCount(), 6);
  EXPECT_NE(plugin.GetArpeggiator(), nullptr);
  EXPECT_TRUE(plugin.Features.arpeggiatorCreated);
  EXPECT_EQ(plugin.GetParameterLock(), nullptr);
  EXPECT_FALSE(plugin.Features.offerOversampling);
  EXPECT_FALSE(plugin.Features.flag10Bit3);
  EXPECT_FALSE(plugin.Features.hasAGC);
  EXPECT_FALSE(plugin.Features.moreThanTwoChannels);
  EXPECT_EQ(plugin.GetMIDIControllerCount(), 2);
}

TEST(YAudioPluginLifecycleTest, AmbisonicsGivesAWidePluginSixtyFourChannels) {
  // Widening needs both conditions: the switch on and more than two channels. Hence 3 becomes 64
  // with the switch on, 2 stays 2, and 8 stays 8 with the switch off.
  const struct {
    bool ambisonics;
    int32_t channels, expected;
  } cases[] = {{true, 3, 64}, {true, 2, 2}, {false, 8, 8}};
  for (const auto& c : cases) {
    // The switch is static, shared by all plug-ins in the process, and is set before the plug-in
    // under test is built.
    YAudioPlugin::SetAmbisonicsEnabled(c.ambisonics);
    YAudioPlugin plugin;
    MakeLight(plugin);
    plugin.channelCount = c.channels;
    plugin.CreateParameters();
    EXPECT_EQ(plugin.channelCount, c.expected);
  }
  // Turns the shared switch off again; otherwise plug-ins with more than two channels in later
  // tests of the same run would be widened to 64.
  YAudioPlugin::SetAmbisonicsEnabled(false);
}

TEST(YAudioPluginLifecycleTest, AFailingComponentPropagatesAndLeavesRebuildsAsTheyWere) {
  {
    // The failure comes in the middle of the component creation. The exception reaches the caller,
    // and the plug-in must look as if Initialize had not finished: not marked initialised, undo
    // depth still 1, rebuilds not left suspended.
    TestPlugin plugin;
    plugin.failMultiParameter = true;
    core_test::ExpectThrows([&] { plugin.Initialize(); }, "no MultiParameter", 3);
    EXPECT_FALSE(plugin.rebuildsSuspended.load());
    EXPECT_FALSE(plugin.Features.initialised);
    EXPECT_EQ(plugin.GetUndoGroupDepth(), 1);
  }
  // Both starting values are tried because the flag has to return to what it was, not simply to
  // false. With a fixed false, a caller who had suspended rebuilds before Initialize would lose
  // that suspension.
  const bool suspendedBefore[] = {false, true};
  for (bool before : suspendedBefore) {
    TestPlugin plugin;
    MakeLight(plugin);
    plugin.failAfterTable = true;
    plugin.rebuildsSuspended = before;
    core_test::ExpectThrows([&] { plugin.Initialize(); }, "table refused", 7);
    EXPECT_EQ(plugin.rebuildsSuspended.load(), before);
    // The one rebuild at the end also runs on the way out, unless rebuilds were suspended before.
    const auto rebuilds = std::count(plugin.log.begin(), plugin.log.end(), "RebuildParameterTableNow");
    // With rebuilds suspended beforehand the count is 0 and yet "table refused" was thrown, so
    // AfterParameterTableBuilt is reached without RebuildParameterTableNow having run.
    EXPECT_EQ(rebuilds, before ? 0 : 1);
  }
}

TEST(YAudioPluginLifecycleTest, APluginWithoutComponentsStillRunsTheSteps) {
  TestPlugin plugin;
  // Skips the components, not the whole of Initialize: the log still shows the other three steps
  // and the plug-in counts as initialised.
  plugin.Features.noComponents = true;
  YBoolParameter extra;
  DefineBoolParameter(extra, nullptr, YString("Extra"), YString("Extra"), YTinyString(), false, 0, 0);
  YString prefix;
  // The added parameter makes the empty host table below meaningful; without it a count of 0 could
  // simply mean that there was nothing to list.
  plugin.AddParameter(&extra, prefix);
  plugin.Initialize();
  EXPECT_EQ(plugin.log, (std::vector<std::string>{"CreateParameters", "SetupChannels", "UpdateMaxBlockSize"}));
  EXPECT_EQ(plugin.GetHostParameterCount(), 0);  // no table
  EXPECT_EQ(plugin.GetMultiParameterCount(), 0);
  EXPECT_EQ(plugin.GetMIDIControllerCount(), 0);
  EXPECT_EQ(plugin.GetParameterLock(), nullptr);
  EXPECT_FALSE(plugin.Features.hasComponents);
  // Still the starting -1, so CreateModulators was not called at all, rather than called with 0.
  EXPECT_EQ(plugin.modulatorsAsked, -1);
  EXPECT_TRUE(plugin.Features.initialised);
}

TEST(YAudioPluginLifecycleTest, CreateMultiParametersSetsTheCountFlags) {
  // The thresholds are inclusive and build on each other: 15 sets neither count flag, 16 sets the
  // first and 32 sets both. Zero and negative counts create nothing and leave
  // multiParametersCreated false.
  const struct {
    int32_t count;
    bool sixteen, thirtyTwo, created;
  } cases[] = {{15, false, false, true}, {16, true, false, true}, {32, true, true, true},
               {0, false, false, false}, {-3, false, false, false}};
  for (const auto& c : cases) {
    YAudioPlugin plugin;
    plugin.CreateMultiParameters(c.count);
    EXPECT_EQ(plugin.GetMultiParameterCount(), c.count > 0 ? c.count : 0) << c.count;
    EXPECT_EQ(plugin.Features.sixteenMultiParameters, c.sixteen) << c.count;
    EXPECT_EQ(plugin.Features.thirtyTwoMultiParameters, c.thirtyTwo) << c.count;
    EXPECT_EQ(plugin.Features.multiParametersCreated, c.created) << c.count;
    // The last index is asked for only when something was created; for a count of 0 it would be
    // -1.
    if (c.count > 0) {
      EXPECT_EQ(plugin.GetMultiParameter(c.count - 1)->GetIndex(), c.count - 1);
    }
  }
}

TEST(YAudioPluginLifecycleTest, PerChannelArraysKeepExactStorageUpToEightAndPowersOfTwoAbove) {
  // One plug-in goes through all steps, so storage has to follow the layout down as well as up.
  YAudioPlugin plugin;
  MakeLight(plugin);
  plugin.Features.noComponents = true;
  // Up to 8 the capacity equals the channel count; above that it is the next power of two: 9 gives
  // 16 and 17 gives 32. The step from 17 to 12 brings the capacity from 32 back to 16, so the
  // larger block is not kept.
  const struct {
    int32_t channels, capacity;
  } steps[] = {{2, 2}, {8, 8}, {9, 16}, {16, 16}, {17, 32}, {12, 16}, {3, 3}, {0, 0}};
  for (const auto& s : steps) {
    plugin.channelCount = s.channels;
    // A channel switched off by the user comes back on with the new layout.
    if (plugin.Surround.enabled.GetLength() > 0) plugin.Surround.enabled[0] = 0;
    plugin.SetupChannels();
    for (auto capacity : {plugin.Surround.enabled.GetCapacity(), plugin.Surround.enabledInUse.GetCapacity(),
                          plugin.Surround.gains.GetCapacity()}) {
      EXPECT_EQ(capacity, s.capacity) << s.channels;
    }
    // Asserted, not just expected, because the loop below indexes up to this length.
    ASSERT_EQ(plugin.Surround.gains.GetLength(), s.channels);
    for (int32_t i = 0; i < s.channels; ++i) {
      EXPECT_EQ(plugin.Surround.enabled[i], 1);
      EXPECT_EQ(plugin.Surround.enabledInUse[i], 1);
      EXPECT_EQ(plugin.Surround.gains[i], 1.0);
    }
  }
}

// ---- operation table ----

TEST(YAudioPluginLifecycleTest, TheOperationTableDefaults) {
  TestPlugin plugin;
  EXPECT_EQ(plugin.GetPluginLatency(), 0);
  EXPECT_EQ(plugin.GetPluginTail(), -1);
  EXPECT_EQ(plugin.ProcessNested(), 3);
  EXPECT_EQ(plugin.GetOutputBusCount(), 1);
  EXPECT_TRUE(plugin.CanSleep());
  EXPECT_FALSE(plugin.HasEditor());
  EXPECT_EQ(plugin.GetProgramName(), YString());
  // The level counts only once outputClipLevelValid is set; until then the getter answers -1.0
  // whatever the field holds. Code that writes the level must set the flag too.
  plugin.outputClipLevel = 0.5;
  EXPECT_EQ(plugin.GetOutputClipLevel(), -1.0);  // not valid yet
  plugin.outputClipLevelValid = true;
  EXPECT_EQ(plugin.GetOutputClipLevel(), 0.5);
  // GetMinimumChannels answers twice, by its return value and through the reference: with
  // minimumChannels at 4, a count that went in as 1 comes back as 4.
  int32_t count = 1;
  EXPECT_EQ(plugin.GetMinimumChannels(count), 1);
  plugin.minimumChannels = 4;
  EXPECT_EQ(plugin.GetMinimumChannels(count), 4);
  EXPECT_EQ(count, 4);

  float in[2][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
  // The outputs are filled with values that neither a copy of the input nor silence would give, so
  // any write by the two default process calls is noticed. The bypassed call leaves them alone as
  // well; it does not pass the input through.
  float out[2][4] = {{-1, -1, -1, -1}, {-2, -2, -2, -2}};
  float* inputs[2] = {in[0], in[1]};
  float* outputs[2] = {out[0], out[1]};
  plugin.ProcessBasicPlugin(inputs, outputs, 4);
  plugin.ProcessBypassed(inputs, outputs, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(in[0][i], static_cast<float>(i + 1));
    EXPECT_EQ(out[0][i], -1.0f);
    EXPECT_EQ(out[1][i], -2.0f);
  }

  std::vector<YAudioPlugin*> collected;
  plugin.CollectPlugins(collected);
  EXPECT_EQ(collected, (std::vector<YAudioPlugin*>{&plugin}));
}

TEST(YAudioPluginLifecycleTest, ApplyPendingUpdateRunsTheUpdateOnceOnlyWhenPending) {
  TestPlugin plugin;
  // Nothing is pending yet, so the first call must not update. After the flag is set, one call
  // updates and clears it, and the call after that finds nothing to do.
  plugin.ApplyPendingUpdate();
  EXPECT_EQ(plugin.updates, 0);
  plugin.SetProcessingUpdatePending(true);
  plugin.ApplyPendingUpdate();
  EXPECT_EQ(plugin.updates, 1);
  EXPECT_FALSE(plugin.IsProcessingUpdatePending());
  plugin.ApplyPendingUpdate();
  EXPECT_EQ(plugin.updates, 1);
}

TEST(YAudioPluginLifecycleTest, ForwardToParentReachesTheTopmostParent) {
  TestPlugin top, middle, leaf;
  for (TestPlugin* p : {&top, &middle, &leaf}) MakeLight(*p);
  // Builds a chain of three. The message then climbs one level per call, and comparing whole lists
  // shows that each level got it exactly once with both values unchanged.
  top.AttachSubPlugin(middle, false);
  middle.AttachSubPlugin(leaf, false);
  leaf.ForwardToParent(5, 77);
  for (TestPlugin* p : {&leaf, &middle, &top}) {
    EXPECT_EQ(p->forwarded, (std::vector<std::pair<int32_t, intptr_t>>{{5, 77}}));
  }
  // Clears the top's list alone. Afterwards the top has just its own call recorded and the middle
  // still has its one old entry, so nothing travels down the chain.
  top.forwarded.clear();
  top.ForwardToParent(1, 2);  // a top-level plug-in hands it to nobody
  EXPECT_EQ(top.forwarded.size(), 1u);
  EXPECT_EQ(middle.forwarded.size(), 1u);
}

TEST(YAudioPluginLifecycleTest, TitleCaptionAndBypassToggle) {
  YPluginCreateInfo info{nullptr, YString("Compressor"), YString()};
  YAudioPlugin plugin(info);
  EXPECT_EQ(plugin.GetTitleCaption().GetText(), YString("Compressor"));
  EXPECT_EQ(plugin.GetTitleColorIndex(), 0);
  // The return value says whether the state changed, not what the state is: switching on gives
  // true, SetBypass(true) on a bypassed plug-in gives false, and switching off gives true again.
  // The title colour index follows the state, 2 when bypassed and 0 otherwise.
  EXPECT_TRUE(plugin.ToggleBypass());
  EXPECT_TRUE(plugin.IsBypassed());
  EXPECT_EQ(plugin.GetBypassParameter().GetNormalized(), 1.0);
  EXPECT_EQ(plugin.GetTitleColorIndex(), 2);
  EXPECT_EQ(plugin.GetTitleCaption().GetColorIndex(), 2);
  EXPECT_FALSE(plugin.IsModified());  // a bypass is no edit
  EXPECT_FALSE(plugin.SetBypass(true));
  EXPECT_TRUE(plugin.ToggleBypass());
  EXPECT_FALSE(plugin.IsBypassed());
  EXPECT_EQ(plugin.GetTitleColorIndex(), 0);
}

TEST(YAudioPluginLifecycleTest, AttachmentSlotsOwnKindTwoObjects) {
  // Counts destructions through a reference, so the counter must be declared before the probes and
  // outlive them.
  struct Probe : YPluginAttachment {
    explicit Probe(int& deaths) : deaths_(deaths) {}
    ~Probe() override { ++deaths_; }
    int& deaths_;
  };
  int deaths = 0;
  // Lives on the stack and is declared before the plug-in, so it outlasts it. The slot that points
  // to it must use a kind that does not delete.
  Probe kept(deaths);
  {
    YAudioPlugin plugin;
    EXPECT_EQ(plugin.GetAttachmentSlot(7).identifier, -1);
    EXPECT_EQ(plugin.GetAttachmentSlot(7).kind, 0);
    plugin.SetAttachmentSlot(0, 10, 2, new Probe(deaths));
    // Filling an occupied slot deletes the kind-2 object already there, so a caller must not use
    // the old pointer afterwards. The slot numbers run from 0 to 7; 8 and -1 are both refused
    // below.
    plugin.SetAttachmentSlot(0, 11, 2, new Probe(deaths));  // the first one goes
    EXPECT_EQ(deaths, 1);
    plugin.SetAttachmentSlot(1, 12, 1, &kept);
    core_test::ExpectThrows([&] { plugin.SetAttachmentSlot(8, 0, 0, nullptr); }, "Index out of range.", 0);
    core_test::ExpectThrows([&] { (void)plugin.GetAttachmentSlot(-1); }, "Index out of range.", 0);
  }
  EXPECT_EQ(deaths, 2);  // the kind-2 object, not the borrowed one
}

// ---- nesting ----

TEST(YAudioPluginLifecycleTest, AttachSubPluginNestsTheChild) {
  TestPlugin parent, child, other;
  for (TestPlugin* p : {&parent, &child, &other}) MakeLight(*p);
  // Moves the child's depth away from its starting 1, so the 1 found after attaching was put there
  // by the attachment and is not just the initial value left over.
  child.ExchangeUndoGroupDepth(0);
  // Gives the child five controllers so that the 0 found later proves that nesting takes them
  // away.
  child.SetControllerCount(5);
  // Must be cleared before attaching. The plug-in then owns its engine settings, while its primary
  // settings still come from the parent, so the two owners can differ.
  other.sharesParentEngineSettings = false;
  const int32_t childrenBefore = parent.GetChildCount();
  parent.Features.hasComponents = true;
  parent.AttachSubPlugin(child, false);
  // Switched off between the two attachments, so the first plug-in joins the parent's MIDI
  // children and the second does not. That is why the child count rises by one and not by two.
  parent.Features.nestedBecomeMIDIChildren = false;
  parent.AttachSubPlugin(other, false);

  EXPECT_EQ(child.GetParent(), &parent);
  EXPECT_EQ(child.GetParentPlugin(), &parent);
  EXPECT_TRUE(child.nested);
  EXPECT_EQ(child.channelMode, 11);
  EXPECT_EQ(child.GetUndoGroupDepth(), 1);  // Initialize of a nested plug-in keeps it
  EXPECT_TRUE(child.Features.initialised);
  EXPECT_TRUE(child.Features.nestedParametersMarked);
  EXPECT_TRUE(child.nestedParametersCreated);
  EXPECT_TRUE(child.Features.hasComponents);
  EXPECT_EQ(child.GetControllerCount(), 0);
  EXPECT_EQ(child.GetMIDIControllerCount(), 0);
  EXPECT_EQ(child.GetNoteControllerCount(), 0);
  EXPECT_EQ(child.GetEngineSettingsOwner(), &parent);
  EXPECT_EQ(child.GetPrimarySettingsOwner(), &parent);
  EXPECT_EQ(other.GetEngineSettingsOwner(), &other);  // flags B bit 1 clear: its own
  EXPECT_EQ(other.GetPrimarySettingsOwner(), &parent);
  // Compares addresses: sharing means the very same settings object, so a change made through the
  // parent is seen by the child without any copying.
  EXPECT_EQ(&child.GetEngineSettings(), &parent.GetEngineSettings());
  EXPECT_NE(&other.GetEngineSettings(), &parent.GetEngineSettings());
  EXPECT_EQ(&other.GetPrimarySettings(), &parent.GetEngineSettings());
  EXPECT_EQ(parent.GetChildCount(), childrenBefore + 1);  // other joined no MIDI children
  EXPECT_EQ(parent.GetUndoGroupDepth(), 1);
}

TEST(YAudioPluginLifecycleTest, ANestedPluginForwardsItsChangeEvents) {
  const bool latencyForwarded[] = {false, true};
  for (bool forwardLatency : latencyForwarded) {
    TestPlugin parent, child;
    MakeLight(parent);
    MakeLight(child);
    parent.hostSampleRate = 44100.0;
    parent.AttachSubPlugin(child, forwardLatency);
    // Connected after the attachment, so events raised while attaching are not in its list.
    EventRecorder recorder(parent);
    for (int32_t e = 0; e < YAudioPluginBase::kChangeEventCount; ++e) {
      // Fires all events with a different second word each, 10 for event 0 up to 17 for event 7.
      // An event forwarded under the wrong number or with a changed word would not match.
      child.ChangeEvent(e).ExecuteImmediately(YPluginChangeArgs{nullptr, 0, 10 + e});
    }
    std::vector<std::pair<int32_t, intptr_t>> expected{{0, 10}, {1, 11}, {2, 12}};
    if (forwardLatency) expected.push_back({3, 13});
    EXPECT_EQ(recorder.seen, expected);
    // The forwarded event runs the parent's own latency handler too: 44100 * 0.25 = 11025. Without
    // forwarding the parent stays at the idle -1.
    EXPECT_EQ(parent.GetLatencyCheckCountdown(), forwardLatency ? 11025 : -1);

    // Event 1 waits while the parent's own rebuilds are suspended.
    recorder.seen.clear();
    parent.rebuildsSuspended = true;
    // Event 1 leaves no entry while the suspension lasts, but event 0, fired after it, does. The
    // suspension holds back event 1 alone of these two, not the forwarding as a whole.
    child.ChangeEvent(1).ExecuteImmediately(YPluginChangeArgs{nullptr, 0, 0});
    child.ChangeEvent(0).ExecuteImmediately(YPluginChangeArgs{nullptr, 0, 0});
    EXPECT_EQ(recorder.seen, (std::vector<std::pair<int32_t, intptr_t>>{{0, 0}}));
  }
}

TEST(YAudioPluginLifecycleTest, ANestedPluginTakesRecursiveLocksOnlyFromAParentThatHasThem) {
  for (bool parentRecursive : {false, true}) {
    YAudioPlugin parent, child;
    MakeLight(parent);
    MakeLight(child);
    // Has to come before the attachment, which is where the child takes over the parent's kind of
    // lock.
    if (parentRecursive) parent.UseSRWLocks();
    parent.AttachSubPlugin(child, false);
    EXPECT_EQ(child.IsUsingSRWLocks(), parentRecursive);
    // Either kind is re-entrant for its holder.
    YScopedLock outer(child.GetPluginLock());
    // Taken a second time by the same thread; with a lock that is not re-entrant the test would
    // hang here.
    YScopedLock inner(child.GetPluginLock());
    EXPECT_TRUE(child.GetPluginLock().IsHeldByCaller());
  }
}

TEST(YAudioPluginLifecycleTest, ANestedPluginSharingItsParentsLocksTakesThoseItsParentTakes) {
  // Plug-ins 0 (top), 1 (middle), 2 (leaf): whose locks the middle and the leaf end up taking.
  const struct {
    // Sharing follows the chain: with both flags set the leaf goes through the middle to the top
    // and ends at 0. With only the leaf's flag set it stops at the middle, 1, because the middle
    // has locks of its own.
    bool middleShares, leafShares;
    int middleOwner, leafOwner;
  } cases[] = {{false, false, 1, 2}, {false, true, 1, 1}, {true, false, 0, 2}, {true, true, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.middleShares << " " << c.leafShares);
    TestPlugin top, middle, leaf;
    TestPlugin* plugins[] = {&top, &middle, &leaf};
    for (TestPlugin* p : plugins) MakeLight(*p);
    top.UseSRWLocks();
    // The flags are set before AttachSubPlugin and differ per level, so a plug-in can share its
    // parent's locks while the parent keeps its own.
    middle.SharesParentLocks = c.middleShares;
    leaf.SharesParentLocks = c.leafShares;
    top.AttachSubPlugin(middle, false);
    middle.AttachSubPlugin(leaf, false);
    EXPECT_EQ(middle.GetLockOwner(), plugins[c.middleOwner]);
    EXPECT_EQ(leaf.GetLockOwner(), plugins[c.leafOwner]);
    // The addresses must be equal. Two separate locks of the same kind would not keep the leaf and
    // its lock owner apart.
    EXPECT_EQ(&leaf.GetProcessingLock(), &plugins[c.leafOwner]->GetProcessingLock());
    EXPECT_EQ(&leaf.GetPluginLock(), &plugins[c.leafOwner]->GetPluginLock());
    EXPECT_TRUE(leaf.IsUsingSRWLocks());  // the top's kind reaches every level either way
  }
}

TEST(YAudioPluginLifecycleTest, ANestedPluginsSideChainFollowsTheParentAndTheModulators) {
  // Rows 1 and 2: a child that comes with two buses drops to one unless the parent keeps side
  // chains. Rows 3 to 5: a child with one bus gains a second when it has modulators and
  // nestedMonoGainsSideChain is on; lacking either, it stays at one. Row 3 gains the bus although
  // its parent does not keep side chains.
  const struct {
    bool parentKeeps;
    int32_t childBuses, modulators;
    bool monoGains;
    int32_t expectedBuses;
    bool added;
  } cases[] = {{false, 2, 0, true, 1, false}, {true, 2, 0, true, 2, false}, {false, 1, 1, true, 2, true},
               {true, 1, 1, false, 1, false}, {true, 1, 0, true, 1, false}};
  for (const auto& c : cases) {
    TestPlugin parent, child;
    MakeLight(parent);
    MakeLight(child);
    parent.Features.nestedKeepSideChain = c.parentKeeps;
    child.SetInputBusCount(c.childBuses);
    child.SetModulatorCount(c.modulators);
    child.Features.nestedMonoGainsSideChain = c.monoGains;
    parent.AttachSubPlugin(child, false);
    EXPECT_EQ(child.GetInputBusCount(), c.expectedBuses);
    EXPECT_EQ(child.sideChainAdded, c.added);
    if (!c.parentKeeps && c.childBuses == 2) {
      EXPECT_EQ(child.secondBusCount, 1);
    }
  }
}

TEST(YAudioPluginLifecycleTest, SetupSubPluginGivesTheChildTheParentsFormat) {
  // The child gets the larger of the parent's channels per bus and its own minimum: 2 against 1
  // gives 2, 2 against 4 gives 4, and 8 against 2 gives 8. The other format fields are taken over
  // unchanged.
  const struct {
    int32_t parentChannels, childMinimum, expected;
  } cases[] = {{2, 1, 2}, {2, 4, 4}, {8, 2, 8}};
  for (const auto& c : cases) {
    TestPlugin parent, child;
    parent.processedChannelsPerBus = c.parentChannels;
    parent.channelCount = 2;
    parent.channelPointerCount = 6;
    parent.SetSampleRate(96000.0);
    parent.offline = true;
    child.minimumChannels = c.childMinimum;
    // Without the second argument the format is handed over but Setup_Locked does not run. The
    // call with true further down runs it once, with the processing and plug-in locks held by the
    // caller.
    EXPECT_TRUE(parent.SetupSubPlugin(child, false));
    EXPECT_EQ(child.processedChannels, c.expected);
    EXPECT_EQ(child.processedChannelsPerBus, c.expected);
    EXPECT_EQ(child.hostChannels, c.expected);
    EXPECT_EQ(child.channelCount, 2);
    EXPECT_EQ(child.channelPointerCount, 6);
    EXPECT_EQ(child.hostSampleRate, 96000.0);
    EXPECT_EQ(child.GetSampleRate(), 96000.0);
    EXPECT_TRUE(child.offline);
    EXPECT_EQ(child.setups, 0);
    EXPECT_TRUE(parent.SetupSubPlugin(child, true));
    EXPECT_EQ(child.setups, 1);
    EXPECT_TRUE(child.locksHeldInSetup);
  }
  TestPlugin parent, child;
  parent.SetSampleRate(0.0);  // no rate yet: the child is not set up
  // A setup is asked for, yet a rate of 0 makes the call return false and Setup_Locked is not
  // reached. Callers need to look at the result.
  EXPECT_FALSE(parent.SetupSubPlugin(child, true));
  EXPECT_EQ(child.setups, 0);
}

TEST(YAudioPluginLifecycleTest, ShutdownOfANestedPluginLeavesOneMIDIChildEntry) {
  TestPlugin parent, child;
  MakeLight(parent);
  MakeLight(child);
  parent.AttachSubPlugin(child, false);
  // Adds a second entry for the same child. Shutdown removes one entry and not every match, so the
  // count falls by exactly one.
  parent.AddChild(&child);  // listed twice
  const int32_t before = parent.GetChildCount();
  child.Shutdown();
  EXPECT_EQ(parent.GetChildCount(), before - 1);
  EXPECT_EQ(child.GetParameterCount(), 0);
  // The capacity is 0 too, so Shutdown releases the parameter list's storage and does not merely
  // empty it.
  EXPECT_EQ(child.GetParameterCapacity(), 0);
  EXPECT_EQ(child.GetHostParameterCount(), 0);

  // A top-level plug-in touches no parent and loses its table and editor.
  RecordingWindowOperations operations;
  TestPlugin top;
  MakeLight(top);
  int window = 0;
  top.SetPluginWindow(FakeWindow(window), &operations);
  top.Initialize();
  top.Shutdown();
  EXPECT_EQ(top.GetPluginWindow(), nullptr);
  // One "Destroy" and nothing else: Shutdown takes the window down through the operations object,
  // which is therefore declared before the plug-in.
  EXPECT_EQ(operations.log, (std::vector<std::string>{"Destroy"}));
  EXPECT_EQ(parent.GetChildCount(), before - 1);
}

// ---- editor window ----

TEST(YAudioPluginLifecycleTest, RepaintEditorWindowInvalidatesOnlyAShownWindow) {
  RecordingWindowOperations operations;  // outlives the plug-in, which destroys its window
  YAudioPlugin plugin;
  plugin.RepaintEditorWindow();  // no window: nothing
  int window = 0;
  plugin.SetPluginWindow(FakeWindow(window), &operations);
  plugin.RepaintEditorWindow();
  EXPECT_EQ(operations.log, (std::vector<std::string>{"InvalidateSelf"}));
  plugin.RepaintEditor();
  plugin.RelayoutEditor();
  // The log keeps growing, so the first entry is from the earlier call. RepaintEditor adds
  // "Invalidate"; RelayoutEditor adds "UpdateLayoutTree" and then "Invalidate", as the layout has
  // to be current before it is redrawn.
  EXPECT_EQ(operations.log,
            (std::vector<std::string>{"InvalidateSelf", "Invalidate", "UpdateLayoutTree", "Invalidate"}));
  operations.log.clear();
  // The window still exists but is not shown, and all three calls must then leave it alone. This
  // is a different path from the call without a window at the top.
  operations.shown = false;
  plugin.RepaintEditorWindow();
  plugin.RepaintEditor();
  plugin.RelayoutEditor();
  EXPECT_TRUE(operations.log.empty());
}

TEST(YAudioPluginLifecycleTest, DestroyPluginWindowUnderTheEditorLockAndItsGuard) {
  int window = 0;
  YControl undo;
  {
    RecordingWindowOperations operations;
    TestPlugin plugin;
    plugin.SetPluginWindow(FakeWindow(window), &operations);
    // Both pointers refer to a control that belongs to the test. Destroying the window must set
    // them to null, or the plug-in would keep pointing at controls of an editor that is gone.
    plugin.SetUndoButtons(&undo, &undo);
    plugin.DestroyPluginWindow();
    EXPECT_TRUE(plugin.editorLockHeldInDestroy);
    EXPECT_EQ(operations.destroyed, FakeWindow(window));
    EXPECT_EQ(plugin.GetPluginWindow(), nullptr);
    EXPECT_EQ(plugin.GetUndoButton(), nullptr);
    EXPECT_EQ(plugin.GetRedoButton(), nullptr);
    EXPECT_EQ(plugin.GetSettingsBlock()->EditorGeneration, 1);
    // The second call finds no window, so the operations log stays at one entry, but
    // EditorGeneration still goes from 1 to 2.
    plugin.DestroyPluginWindow();  // nothing left
    EXPECT_EQ(operations.log.size(), 1u);
    EXPECT_EQ(plugin.GetSettingsBlock()->EditorGeneration, 2) << "every destruction of the contents counts";
  }
  gReports.clear();
  // The hook is state outside the plug-in, so the old one is saved and put back right after the
  // call. The report list is shared as well, hence the clear before it.
  const YSystemExceptionHook previous = SetSystemExceptionHook(&RecordReport);
  RecordingWindowOperations operations;
  TestPlugin plugin;
  plugin.SetPluginWindow(FakeWindow(window), &operations);
  plugin.failDestroy = true;
  // The error thrown in DestroyEditorContents does not leave this call. It is turned into a report
  // naming the method, and the editor lock is released on that path too.
  plugin.DestroyPluginWindow();
  SetSystemExceptionHook(previous);
  EXPECT_EQ(gReports, (std::vector<std::string>{"SYSTEM EXCEPTION! YAudioPlugin::DestroyPluginWindow"}));
  EXPECT_FALSE(plugin.GetEditorLock().IsHeldByCaller());
}

// ---- analysis feed ----

TEST(YAudioPluginLifecycleTest, CaptureInputBlockCopiesEachChannelAndFeedsTheParent) {
  TestPlugin parent, child;
  MakeLight(parent);
  MakeLight(child);
  parent.AttachSubPlugin(child, false);
  // The two plug-ins process different channel counts on purpose: the child takes all three
  // inputs, the parent the first two of the same array. The child also gets a fourth buffer, which
  // must stay empty.
  child.processedChannelsPerBus = 3;
  parent.processedChannelsPerBus = 2;
  child.PrepareCaptureBuffers(4, 64);
  parent.PrepareCaptureBuffers(2, 64);
  // Without this flag a plug-in's buffers stay unwritten, so both need it for their contents to be
  // compared.
  child.CaptureBuffersRead = true;
  parent.CaptureBuffersRead = true;
  float a[16], b[16];
  for (int i = 0; i < 16; ++i) {
    a[i] = static_cast<float>(i);
    b[i] = static_cast<float>(-i);
  }
  const float* channels[3] = {a, nullptr, b};
  // Allocation is counted because the feed has to work inside the prepared storage: 16 samples fit
  // the 64 set aside by PrepareCaptureBuffers.
  const int64_t allocations = test_support::CountAllocations([&] { child.CaptureInputBlock(channels, 16); });
  EXPECT_EQ(allocations, 0);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(child.GetCaptureBuffer(0)[i], a[i]);
    EXPECT_EQ(child.GetCaptureBuffer(1)[i], 1.0f);  // an absent channel reads as unity gain
    EXPECT_EQ(child.GetCaptureBuffer(2)[i], b[i]);
    EXPECT_EQ(parent.GetCaptureBuffer(0)[i], a[i]);
  }
  EXPECT_EQ(child.GetCaptureBuffer(3).GetLength(), 0);  // beyond the processed channels
  EXPECT_EQ(parent.GetCaptureBuffer(1).GetLength(), 16);
}

TEST(YAudioPluginLifecycleTest, ACaptureBufferShorterThanTheBlockStopsTheFeed) {
  TestPlugin parent, child;
  MakeLight(parent);
  MakeLight(child);
  parent.AttachSubPlugin(child, false);
  child.processedChannelsPerBus = 3;
  parent.processedChannelsPerBus = 1;
  child.PrepareCaptureBuffers(3, 32);
  parent.PrepareCaptureBuffers(1, 64);
  child.CaptureBuffersRead = true;
  parent.CaptureBuffersRead = true;
  // Room for 8 samples is less than the block of 16. Channel 0 is copied before the short buffer
  // is met, channel 1 ends empty, and channel 2 and the parent get nothing.
  child.GetCaptureBuffer(1).Resize(8);  // channel 1's buffer falls behind the host's block size
  float a[16] = {1, 2, 3};
  const float* channels[3] = {a, a, a};
  child.CaptureInputBlock(channels, 16);
  EXPECT_EQ(child.GetCaptureBuffer(0).GetLength(), 16);
  EXPECT_EQ(child.GetCaptureBuffer(0)[2], 3.0f);
  EXPECT_EQ(child.GetCaptureBuffer(1).GetLength(), 0);
  EXPECT_EQ(child.GetCaptureBuffer(2).GetLength(), 0);
  EXPECT_EQ(parent.GetCaptureBuffer(0).GetLength(), 0);  // not forwarded
  child.CaptureInputBlock(channels, -1);                  // a negative length feeds nothing
  // Channel 0 still has the 16 samples of the earlier block: a refused length leaves old contents
  // as they are and does not clear them.
  EXPECT_EQ(child.GetCaptureBuffer(0).GetLength(), 16);
}

// A plug-in whose buffers nobody reads copies nothing into them, yet its parent is fed, or not, as
// when they are read; a reader that comes later finds in them what an always-read plug-in holds from
// the next fed block on.
TEST(YAudioPluginLifecycleTest, CaptureBuffersAreWrittenOnlyWhileSomethingReadsThem) {
  struct Case {
    bool childReads;
    int32_t shortCapacity;  // channel 1's buffer, when positive
    int32_t length;
    bool parentFed;
  };
  // The parent is fed when the block fits all of the child's buffers, whether the child is read or
  // not. 16 into a buffer of 8 fails while 8 into 8 passes; 40 into 32 fails while 32 into 32
  // passes, so an exact fit is enough.
  const Case cases[] = {
      {true, 0, 16, true},  {false, 0, 16, true},  {true, 8, 16, false}, {false, 8, 16, false},
      {false, 8, 8, true},  {true, 0, 40, false},  {false, 0, 40, false}, {false, 0, 32, true},
  };
  float a[64], b[64];
  for (int i = 0; i < 64; ++i) {
    // The half makes every sample of this channel a fraction, so it cannot be confused with the
    // 1.0 of an absent channel or with the whole numbers of the other array.
    a[i] = 0.5f + static_cast<float>(i);
    b[i] = -static_cast<float>(i);
  }
  const float* channels[3] = {a, nullptr, b};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.childReads << " " << c.shortCapacity << " " << c.length);
    TestPlugin parent, child;
    MakeLight(parent);
    MakeLight(child);
    parent.AttachSubPlugin(child, false);
    child.processedChannelsPerBus = 3;
    parent.processedChannelsPerBus = 2;
    child.PrepareCaptureBuffers(3, 32);
    parent.PrepareCaptureBuffers(2, 64);
    // The parent is read in all rows, so its buffers show whether the block was passed on,
    // independently of the child's own flag.
    parent.CaptureBuffersRead = true;
    child.CaptureBuffersRead = c.childReads;
    if (c.shortCapacity > 0) child.GetCaptureBuffer(1).Resize(c.shortCapacity);
    const int64_t allocations = test_support::CountAllocations([&] { child.CaptureInputBlock(channels, c.length); });
    EXPECT_EQ(allocations, 0);
    const YAudioPlugin& feeder = child;
    const YAudioPlugin& fed = parent;
    ASSERT_EQ(fed.GetCaptureBuffer(0).GetLength(), c.parentFed ? c.length : 0);
    for (int i = 0; c.parentFed && i < c.length; ++i) {
      ASSERT_EQ(fed.GetCaptureBuffer(0)[i], a[i]) << i;
      ASSERT_EQ(fed.GetCaptureBuffer(1)[i], 1.0f) << i;
    }
    // A read plug-in copies up to the short buffer, as it always has; an unread one copies nothing.
    const bool copied = c.childReads && c.length <= 32;
    // Channel 0 comes before the short buffer, so a read child holds 16 samples there even in the
    // row {true, 8, 16, false}. Channel 2 comes after it and is filled only if the whole block
    // went through. With 40 samples channel 0 itself is too small and stays empty.
    EXPECT_EQ(feeder.GetCaptureBuffer(0).GetLength(), copied ? c.length : 0);
    EXPECT_EQ(feeder.GetCaptureBuffer(2).GetLength(), copied && c.parentFed ? c.length : 0);
  }

  // The reader comes between two blocks: from the next one on, the unread plug-in's buffers hold
  // what the always-read one's hold.
  TestPlugin always, later;
  for (TestPlugin* plugin : {&always, &later}) {
    MakeLight(*plugin);
    plugin->processedChannelsPerBus = 3;
    plugin->PrepareCaptureBuffers(3, 64);
  }
  always.CaptureBuffersRead = true;
  always.CaptureInputBlock(channels, 24);
  // The flag of this plug-in is still as constructed, so the first block passes by its buffers
  // while the other plug-in copies it.
  later.CaptureInputBlock(channels, 24);
  // The inputs change places, the absent channel moves from 1 to 2 and the block is shorter, 20
  // instead of 24. Anything left from the first block would differ in content or in length.
  const float* next[3] = {b, a, nullptr};
  later.CaptureBuffersRead = true;
  always.CaptureInputBlock(next, 20);
  later.CaptureInputBlock(next, 20);
  const YAudioPlugin& expected = always;
  const YAudioPlugin& actual = later;
  for (int32_t i = 0; i < 3; ++i) {
    ASSERT_EQ(actual.GetCaptureBuffer(i).GetLength(), expected.GetCaptureBuffer(i).GetLength()) << i;
    ASSERT_EQ(actual.GetCaptureBuffer(i).GetLength(), 20) << i;
    // Compares bytes, so even the -0.0f at the start of b must match in sign. The two length
    // checks before it make sure that 20 samples are there to be read.
    EXPECT_EQ(0, std::memcmp(actual.GetCaptureBuffer(i).GetData(), expected.GetCaptureBuffer(i).GetData(), 20 * sizeof(float)))
        << i;
  }
}

TEST(YAudioPluginLifecycleTest, ForwardToParentLockedHandsItselfToTheParent) {
  TestPlugin parent, child;
  MakeLight(parent);
  MakeLight(child);
  parent.AttachSubPlugin(child, false);
  // The recording overrides append to these lists inside the counted call. Reserving first keeps
  // their growth out of the count, which then covers the forwarding itself.
  child.lockedForwards.reserve(4);
  parent.lockedForwards.reserve(4);
  const int64_t allocations =
      test_support::CountAllocations([&] { child.ForwardToParentLocked(nullptr, 1, 2, 3); });
  EXPECT_EQ(allocations, 0);
  ASSERT_EQ(parent.lockedForwards.size(), 1u);
  // The child was called with nullptr, yet the parent sees the child: the forwarding level puts
  // itself in as source and leaves the other words as they are.
  EXPECT_EQ(parent.lockedForwards[0].source, &child);
  EXPECT_EQ(parent.lockedForwards[0].c, 3);
  EXPECT_FALSE(child.GetEditorLock().IsHeldByCaller());
  parent.ForwardToParentLocked(nullptr, 4, 5, 6);  // top-level: nowhere to go
  EXPECT_EQ(parent.lockedForwards.size(), 2u);
}

TEST(YAudioPluginLifecycleTest, ForwardToParentLockedSkipsWhileAnotherThreadHoldsTheEditorLockThreads) {
  TestPlugin parent, child;
  MakeLight(parent);
  MakeLight(child);
  parent.AttachSubPlugin(child, false);
  // Keeps the two threads in step: 1 means that the editor thread holds the lock, 2 that it may
  // let go.
  std::atomic<int> stage{0};
  YProgressWatchdog watchdog("a forward against a held editor lock", {"test thread"});
  std::thread editor([&] {
    YScopedLock hold(child.GetEditorLock());
    stage.store(1);
    while (stage.load() != 2) std::this_thread::yield();
  });
  while (stage.load() != 1) std::this_thread::yield();
  // Must return without waiting for the lock. If it blocked, stage 2 would never be set, the
  // editor thread would never release, and both would hang; the watchdog is there for that case.
  child.ForwardToParentLocked(nullptr, 1, 2, 3);
  EXPECT_TRUE(parent.lockedForwards.empty());
  stage.store(2);
  editor.join();
  watchdog.Done(0);
  // The same call with the lock free gets through. The parent's count of 1 also shows that the
  // skipped forward was dropped and not queued for later.
  child.ForwardToParentLocked(nullptr, 1, 2, 3);
  EXPECT_EQ(parent.lockedForwards.size(), 1u);
}

// The plug-in listens to other objects' events as their receiver; going, it leaves them all.
TEST(YAudioPluginLifecycleTest, ADestroyedPluginLeavesTheEventsItListenedTo) {
  // Both events live longer than the plug-in. If its destructor left a registration behind, the
  // counts after the block would stay at 1, and firing the event would call into a destroyed
  // object.
  YEvent<YPluginChangeArgs> first;
  YEvent<YPluginChangeArgs> second;
  {
    TestPlugin plugin;
    first.AddCallback(&plugin, &TestPlugin::OnPing);
    second.AddCallback(&plugin, &TestPlugin::OnPing);
    EXPECT_EQ(first.GetCallbackCount(), 1);
  }
  EXPECT_EQ(first.GetCallbackCount(), 0);
  EXPECT_EQ(second.GetCallbackCount(), 0);
}

namespace {

// A bare plug-in that only records its store and update calls.
class DefaultsPlugin : public YAudioPlugin {
 public:
  explicit DefaultsPlugin(const YPluginCreateInfo& info) : YAudioPlugin(info) {}
  // Does not call the base, so the preset test counts the call and the given tree stays empty.
  void Store(const YStoreContext& context) override {
    (void)context;
    ++stores;
  }
  void UpdateProcessing() override { ++updates; }
  int stores = 0;
  int updates = 0;
};

}  // namespace

TEST(YAudioPluginLifecycleTest, ABarePluginAnswersTheCoreDefaults) {
  YPluginCreateInfo info{nullptr, YString("Compressor"), YString()};
  DefaultsPlugin plugin(info);
  MakeLight(plugin);
  plugin.outputBusCount = 3;
  plugin.Initialize();
  EXPECT_EQ(plugin.GetTitle(), YString("Compressor"));
  EXPECT_EQ(plugin.GetOutputBusCount(), 3);
  // The expected number is counted from the table rows themselves, so the check holds for whatever
  // parameters Initialize puts there.
  int32_t automatable = 0;
  for (int32_t i = 0; i < plugin.GetRowCount(); ++i) {
    if (plugin.GetRow(i).GetParameter()->HasFlag(YParameterFlag::Automatable)) ++automatable;
  }
  EXPECT_EQ(plugin.GetAutomatableParameterCount(), automatable);
  // Without the MultiParameter-preset option a preset is the plug-in's whole store.
  YXMLItem* tree = YXMLItem::CreateRoot(YString("Preset"));
  plugin.StorePreset(YStoreContext{YStoreContext::kSaving, tree});
  YXMLItem::DestroyTree(tree);
  EXPECT_EQ(plugin.stores, 1);
  EXPECT_EQ(plugin.GetInputGainFactor(), 1.0f);
  EXPECT_EQ(plugin.GetOutputGainFactor(), 1.0f);
  EXPECT_EQ(plugin.GetReferenceLevel(), -1.0);
  // The pending update runs once, then not again until it is asked for.
  plugin.SetProcessingUpdatePending(true);
  plugin.ApplyPendingUpdate();
  plugin.ApplyPendingUpdate();
  EXPECT_EQ(plugin.updates, 1);
  EXPECT_FALSE(plugin.IsProcessingUpdatePending());
  plugin.SetProcessingUpdatePending(true);
  // Preparing a block is a second way to apply a pending update; the count goes from 1 to 2
  // without a call to ApplyPendingUpdate.
  plugin.PrepareBlockModulation(64);
  EXPECT_EQ(plugin.updates, 2);
  EXPECT_EQ(plugin.ProcessNested(), 3);
  // Contexts are not supported: the caller builds plain ones, and their blocks answer 3.
  EXPECT_EQ(plugin.CreateModulationContext(nullptr), 0);
  YModulationContext context(&plugin);
  EXPECT_TRUE(plugin.InitModulationContext(YModulationNote{}, context));
  // The channel arrays are null here, and the default still answers 3, the same as ProcessNested.
  EXPECT_EQ(plugin.ProcessModulatedBlock(YModulationNote{}, context, nullptr, nullptr, 16, false), 3);
  // Headless: the editor operations have no window to touch.
  plugin.InvalidateEditor();
  plugin.RepaintEditor();
  plugin.RelayoutEditor();
  EXPECT_EQ(plugin.GetPluginWindow(), nullptr);
}

TEST(YAudioPluginLifecycleTest, TheItemInterfaceMarksTitlesAndTogglesBypassBack) {
  YPluginCreateInfo info{nullptr, YString("Compressor"), YString()};
  YAudioPlugin plugin(info);
  // Starts as another character, so the check sees that the marker is written through the argument
  // as well as returned.
  char16_t marker = u'x';
  EXPECT_EQ(plugin.GetItemMarker(marker), u'$');
  EXPECT_EQ(marker, u'$');
  const YCaption plain = plugin.GetTitleCaption();
  EXPECT_EQ(plain.GetText(), YString("Compressor"));
  EXPECT_EQ(plain.GetAlignment(), 24);
  EXPECT_NE(plain.GetOptionBits() & 0x10u, 0u);
  EXPECT_EQ(plain.GetColorIndex(), 0);
  // A caption handed out before the bypass keeps its state: each call makes one of its own.
  YCaptionRef shared(YString(), 0);
  shared.Edit() = plugin.GetTitleCaption();
  // The holder shares the caption with the first reference. The Edit call after the bypass must
  // give that reference a copy of its own: it then shows colour 2 while the holder stays at 0. If
  // Edit wrote to the shared caption, both would change.
  const YCaptionRef holder = shared;
  EXPECT_TRUE(plugin.ToggleBypass());
  shared.Edit() = plugin.GetTitleCaption();
  EXPECT_EQ(shared.Get().GetColorIndex(), 2);
  EXPECT_EQ(holder.Get().GetColorIndex(), 0);
  EXPECT_TRUE(plugin.ToggleBypass());
  EXPECT_FALSE(plugin.IsBypassed());
  EXPECT_EQ(plugin.GetBypassParameter().GetNormalized(), 0.0);
  EXPECT_EQ(plugin.GetTitleCaption().GetColorIndex(), 0);
  EXPECT_FALSE(plugin.IsModified());
}
