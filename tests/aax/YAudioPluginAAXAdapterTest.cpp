/*
 * Drives the AAX adapter as a host would and compares its answers with the state of the plug-in
 * behind it. Some tests build a whole host through Create: shape, describe, instance,
 * initialisation. Others take a RowsAdapter, which gives them a plug-in whose rows can be made to
 * fail. A value lives in two places, the registered AAX parameter and the plug-in's own row, and
 * many checks show when the two agree and when they part. The last tests hold the parameter table
 * or the ProcessingLock while the host reads or updates.
 */
#include "aax/YAudioPluginAAXAdapter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "AaxTestHost.h"
#include "AaxTestProduct.h"
#include "YAAXTestSupport.h"
#include "aax/YAAXGUI.h"
#include "core/system/YInputEvent.h"
#include "plugin/core/YAudioPlugin.h"
#include "support/YLockHolder.h"
#include "support/YProgressWatchdog.h"

namespace {

using aax_test::AutomationCall;
using aax_test::FailingParameter;

// An instance of the test product made and initialised through the harness: rows "0" (Gain, a
// continuous factor with default 1.0) and "1" (On, two values). Its interface tick runs on the
// shared message thread: the watchdog turns a test whose waits (for that thread, or for a table
// held by another) hang into a failure.
class YAudioPluginAAXAdapterTest : public aax_test::RecordingTest {
 protected:
  // As a member it is built before SetUp and destroyed after TearDown, so waits in both of them,
  // such as the one for the host's destruction, are covered as well.
  YProgressWatchdog watchdog_{"instances with the shared message thread", {"test thread"}};
  // The product's shape is set through free functions and not kept in the fixture, so it is reset
  // before each test as well as after it; a test that sets no shape of its own must not depend on
  // its predecessor.
  void SetUp() override {
    RecordingTest::SetUp();
    ResetAaxTestProduct();
  }
  // The host goes first, while the product's state and the base fixture still stand. From then on
  // instance_ and adapter_ must not be used, as they point to what the host made.
  void TearDown() override {
    host_.reset();
    ResetAaxTestProduct();
    RecordingTest::TearDown();
  }
  // The order matters: the shape has to be set before the host describes the product and makes the
  // instance from it. With init false EffectInit is left to the test, which can then look at or
  // change the plug-in before its parameters are registered. A second call in one test replaces
  // the host, so references from the first call end there.
  YAudioPluginAAXAdapter& Create(const CorvaneTestShape& shape = CorvaneTestShape{}, bool init = true) {
    SetAaxTestShape(shape);
    host_ = std::make_unique<aax_test::AaxTestHost>();
    EXPECT_EQ(host_->Describe(), aax::kSuccess);
    instance_ = &host_->CreateInstance(init);
    adapter_ = dynamic_cast<YAudioPluginAAXAdapter*>(instance_->effect.get());
    EXPECT_NE(adapter_, nullptr);
    return *adapter_;
  }
  // Needs a preceding Create. A test that builds its host by hand leaves adapter_ null and has to
  // go through its own adapter.
  YAudioPlugin& Plugin() { return *adapter_->GetPlugin(); }
  // Reads the plug-in's row, not the registered AAX parameter. After a host value of 1.7 this
  // gives 1.0 while the registered parameter still says 1.7.
  double Gain() { return Plugin().GetHostParameter(0)->GetNormalized(); }
  // Success is expected for rows that do not exist too; their answer is an empty name, not an
  // error.
  std::string Name(const char* id, int32_t length) {
    aax::String name;
    EXPECT_EQ(adapter_->GetParameterNameOfLength(id, &name, length), aax::kSuccess);
    return name.Get();
  }
  std::string Text(const char* id, double value, int32_t length) {
    aax::String text;
    EXPECT_EQ(adapter_->GetParameterStringFromValue(id, value, &text, length), aax::kSuccess);
    return text.Get();
  }
  // Starts at -1.0, which is no normalized value, so an adapter that reports success without
  // writing an answer shows up in the caller's comparison.
  double Value(const char* id) {
    double value = -1.0;
    EXPECT_EQ(adapter_->GetParameterNormalizedValue(id, &value), aax::kSuccess);
    return value;
  }

  // The one owner here; the two pointers below are borrowed from it and are set by Create.
  std::unique_ptr<aax_test::AaxTestHost> host_;
  aax_test::AaxTestInstance* instance_ = nullptr;
  YAudioPluginAAXAdapter* adapter_ = nullptr;
};

// Built without EffectInit: the constructor alone makes the adapter ready, while the parameter
// list stays empty until the host initialises the effect.
TEST_F(YAudioPluginAAXAdapterTest, ConstructionSetsUpForProTools) {
  YAudioPluginAAXAdapter& adapter = Create(CorvaneTestShape{}, false);
  EXPECT_TRUE(adapter.IsReady());
  EXPECT_EQ(adapter.GetHostName(), YString("ProTools"));
  EXPECT_EQ(adapter.GetFormatName(), YString("AAX"));
  EXPECT_EQ(adapter.GetBaseChunkCount(), 1);
  EXPECT_EQ(Plugin().hostSampleRate, 44100.0);
  EXPECT_EQ(adapter.Parameters().Count(), 0);
}

// Does the steps of Create by hand, because the controller's sample rate and stem formats have to
// be in place between the description and the instance, whose initialisation reads them.
TEST_F(YAudioPluginAAXAdapterTest, EffectInitRegistersBypassRowsAndPacket) {
  CorvaneTestShape shape;
  shape.latency = 64;
  SetAaxTestShape(shape);
  host_ = std::make_unique<aax_test::AaxTestHost>();
  ASSERT_EQ(host_->Describe(), aax::kSuccess);
  host_->controller.sampleRate = 96000.0f;
  // The high halves are set on purpose. Taken whole, 0x00010002 would give 65538 channels and
  // 0x000C0008 would give 786440; the low 16 bits give the 2 and 8 expected below.
  host_->controller.inputFormat = 0x00010002u;
  host_->controller.outputFormat = 0x000C0008u;
  aax_test::AaxTestInstance& instance = host_->CreateInstance();
  ASSERT_EQ(instance.initResult, aax::kSuccess);
  auto& adapter = dynamic_cast<YAudioPluginAAXAdapter&>(*instance.effect);

  // The bypass is registered first, so the plug-in's row n sits at index n + 1: three parameters
  // for two rows, with the id "0" at index 1.
  const aax::ParameterManager& parameters = adapter.Parameters();
  ASSERT_EQ(parameters.Count(), 3);
  const aax::ParameterInfo& bypass = parameters.Get(0).Info();
  EXPECT_EQ(bypass.id, "MasterBypassID");
  EXPECT_EQ(bypass.name, "Master Bypass");
  EXPECT_EQ(bypass.type, aax::ValueType::Bool);
  EXPECT_EQ(bypass.defaultValue, 0.0);
  EXPECT_EQ(bypass.taper, aax::Taper::TwoState);
  EXPECT_EQ(bypass.displayTexts, (std::vector<std::string>{"bypass", "on"}));
  EXPECT_EQ(bypass.steps, 2);
  EXPECT_EQ(bypass.kind, aax::StepKind::Discrete);
  EXPECT_TRUE(bypass.automatable);

  // A continuous row is registered with 128 steps, whereas the two-valued row below gets exactly
  // its two values and the discrete kind.
  const aax::ParameterInfo& gain = parameters.Get(1).Info();
  EXPECT_EQ(gain.id, "0");
  EXPECT_EQ(gain.name, "Gain");
  EXPECT_EQ(gain.type, aax::ValueType::Float);
  EXPECT_EQ(gain.taper, aax::Taper::Linear);
  EXPECT_EQ(gain.steps, 128);
  EXPECT_EQ(gain.kind, aax::StepKind::Continuous);
  const aax::ParameterInfo& on = parameters.Get(2).Info();
  EXPECT_EQ(on.id, "1");
  EXPECT_EQ(on.steps, 2);
  EXPECT_EQ(on.kind, aax::StepKind::Discrete);

  // The bypass is also tied to a packet field; that is how its value gets to the processing side.
  EXPECT_EQ(adapter.Packets().GetField("MasterBypassID"), aax::kFieldBypass);
  EXPECT_EQ(adapter.GetPlugin()->hostSampleRate, 96000.0);
  // PreparePlugin: the low 16 bits of the stem formats, then the reported latency.
  EXPECT_EQ(adapter.GetHostInputChannels(), 2);
  EXPECT_EQ(adapter.GetHostOutputChannels(), 8);
  // Earlier reports are allowed and the last one counts. It is checked against the plug-in and
  // against the 64 of the shape, so the two cannot be wrong together.
  const std::vector<int32_t> reports = host_->controller.LatencyReports();
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back(), adapter.GetPlugin()->GetReportedLatency());
  EXPECT_EQ(reports.back(), 64);
}

// Registration cuts a long name plainly and does not abbreviate it: of the 43 characters the first
// 32 remain, "A Rather Long Gain Parameter Nam".
TEST_F(YAudioPluginAAXAdapterTest, RegisteredNamesAreCutAndDefaultsAreTheDefaults) {
  CorvaneTestShape shape;
  std::strcpy(shape.gainName, "A Rather Long Gain Parameter Name For Hosts");
  Create(shape, false);
  // Moved before the host initialises: the registered default stays the parameter's default.
  Plugin().GetHostParameter(0)->SetNormalized(0.3);
  ASSERT_EQ(adapter_->EffectInit(), aax::kSuccess);
  const aax::ParameterInfo& gain = adapter_->Parameters().Get(1).Info();
  EXPECT_EQ(gain.name, std::string("A Rather Long Gain Parameter Name For Hosts").substr(0, 32));
  // 1.0 and not the 0.3 set above, so registration takes the row's default and not its current
  // value.
  EXPECT_DOUBLE_EQ(gain.defaultValue, 1.0);
}

// An id is read like a number at the start of a text: leading blanks and a sign are accepted,
// reading stops at the first other character, and a text without digits gives 0. Numbers too large
// for 32 bits stop at the limit instead of wrapping round, so a huge id cannot land on an existing
// row.
TEST_F(YAudioPluginAAXAdapterTest, IdsParseTheLeadingNumber) {
  struct Case {
    const char* id;
    int32_t row;
  };
  const Case cases[] = {{"12", 12},   {"0", 0},          {"abc", 0},           {" +7", 7},
                        {"-3", -3},   {"5x", 5},         {"2147483647", INT32_MAX}, {"99999999999", INT32_MAX},
                        {"-99999999999", INT32_MIN}, {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(YAudioPluginAAXAdapter::ParseRow(c.id), c.row) << c.id;
  EXPECT_TRUE(YAudioPluginAAXAdapter::IsBypassId("MasterBypassID"));
  // The bypass id is compared with its case.
  EXPECT_FALSE(YAudioPluginAAXAdapter::IsBypassId("masterbypassid"));
}

// The bypass has a fixed set of names, and the longest that fits is chosen: 13 characters for the
// full one, 8 for "Mast Byp", 6 for "MstByp", 4 for "MByp". A length of 12 therefore falls back to
// 8 characters, and 7 to 6.
TEST_F(YAudioPluginAAXAdapterTest, BypassAndRowNamesFitTheirLength) {
  CorvaneTestShape shape;
  std::strcpy(shape.gainName, "Master Bypass");
  Create(shape);
  const std::pair<int32_t, const char*> bypass[] = {{13, "Master Bypass"}, {12, "Mast Byp"}, {8, "Mast Byp"},
                                                    {7, "MstByp"},         {6, "MstByp"},   {5, "MByp"}};
  for (const auto& [length, name] : bypass) EXPECT_EQ(Name("MasterBypassID", length), name) << length;
  // The row bears the same name as the bypass but is shortened by its own rule: the space goes and
  // each word keeps four letters, which fills the 8 exactly.
  EXPECT_EQ(Name("0", 8), "MastBypa");
  EXPECT_EQ(Name("0", 20), "Master Bypass");
  aax::String name;
  EXPECT_EQ(adapter_->GetParameterName("0", &name), aax::kSuccess);
  EXPECT_STREQ(name.Get(), "Master Bypass");
  EXPECT_EQ(adapter_->GetParameterName("MasterBypassID", &name), aax::kSuccess);
  EXPECT_STREQ(name.Get(), "Master Bypass");
  // The product has rows 0 and 1, so 2 is the first id past the table.
  EXPECT_EQ(Name("2", 20), "");
}

// The bypass text is chosen by length like its name: "Bypassed" needs all 8 characters, and at 7
// the short form is used. A row's text is simply cut.
TEST_F(YAudioPluginAAXAdapterTest, ValueTextsOfBypassAndRows) {
  Create();
  EXPECT_EQ(Text("MasterBypassID", 1.0, 8), "Bypassed");
  EXPECT_EQ(Text("MasterBypassID", 1.0, 7), "Byp");
  EXPECT_EQ(Text("MasterBypassID", 0.0, 8), "Off");
  const std::string full = Plugin().GetHostParameter(0)->ValueToText(0.5).ToUTF8();
  // Guards the cut to two characters below: with a shorter text that check would pass without
  // anything having been cut.
  ASSERT_GT(full.size(), 2u);
  EXPECT_EQ(Text("0", 0.5, 64), full);
  EXPECT_EQ(Text("0", 0.5, 2), full.substr(0, 2));
  EXPECT_EQ(Text("7", 0.5, 64), "");
}

// An absolute value is registered as the host sent it and clamped on its way into the plug-in's
// row. A relative change is clamped before it is registered.
TEST_F(YAudioPluginAAXAdapterTest, HostValuesReachThePluginClamped) {
  Create();
  EXPECT_EQ(adapter_->SetParameterNormalizedValue("0", 1.7), aax::kSuccess);
  EXPECT_FLOAT_EQ(static_cast<float>(adapter_->Parameters().Find("0")->GetNormalizedValue()), 1.7f);
  EXPECT_DOUBLE_EQ(Gain(), 1.0);

  ASSERT_EQ(adapter_->SetParameterNormalizedValue("0", 0.9), aax::kSuccess);
  // 0.9 + 0.3 gives 1.2, which becomes 1.0 in both places.
  EXPECT_EQ(adapter_->SetParameterNormalizedRelative("0", 0.3), aax::kSuccess);
  EXPECT_DOUBLE_EQ(Gain(), 1.0);
  EXPECT_FLOAT_EQ(static_cast<float>(adapter_->Parameters().Find("0")->GetNormalizedValue()), 1.0f);
  // Starts from the clamped 1.0, hence 0.75. Had the 1.2 been kept somewhere, the result would be
  // 0.95.
  ASSERT_EQ(adapter_->SetParameterNormalizedRelative("0", -0.25), aax::kSuccess);
  EXPECT_DOUBLE_EQ(Gain(), 0.75);
  EXPECT_DOUBLE_EQ(Value("0"), 0.75);
}

// The switch is on from 0.5 upwards, and 0.5 itself counts as on. The last case leaves it off,
// which the relative change below relies on.
TEST_F(YAudioPluginAAXAdapterTest, BypassFollowsHalfAndIgnoresRelativeChanges) {
  Create();
  YBoolParameter& bypass = Plugin().GetBypassParameter();
  const std::pair<double, double> cases[] = {{0.5, 1.0}, {0.49, 0.0}, {1.0, 1.0}, {0.0, 0.0}};
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(adapter_->SetParameterNormalizedValue("MasterBypassID", value), aax::kSuccess);
    EXPECT_EQ(bypass.GetNormalized(), expected) << value;
  }
  // Added to 0.0 this would pass the half and switch the bypass on, so the unchanged 0.0 shows
  // that the change was ignored.
  EXPECT_EQ(adapter_->SetParameterNormalizedRelative("MasterBypassID", 0.9), aax::kSuccess);
  EXPECT_EQ(bypass.GetNormalized(), 0.0);
}

TEST_F(YAudioPluginAAXAdapterTest, UpdatesApplyUnlessThePluginSendsItsOwn) {
  Create();
  EXPECT_EQ(adapter_->UpdateParameterNormalizedValue("0", 0.4, aax::UpdateSource::Host), aax::kSuccess);
  EXPECT_DOUBLE_EQ(Gain(), 0.4);
  EXPECT_EQ(adapter_->UpdateParameterNormalizedValue("MasterBypassID", 0.7, aax::UpdateSource::Host), aax::kSuccess);
  EXPECT_EQ(Plugin().GetBypassParameter().GetNormalized(), 1.0);

  // While the rebuild counter is raised, an update from the host counts as the echo of something
  // the plug-in sent itself. It is answered with success but does not reach the row, so Gain stays
  // at 0.4.
  Plugin().BeginRebuild();
  EXPECT_EQ(adapter_->UpdateParameterNormalizedValue("0", 0.8, aax::UpdateSource::Host), aax::kSuccess);
  // An id with no registered parameter is an error even while updates are being held back.
  EXPECT_EQ(adapter_->UpdateParameterNormalizedValue("unknown", 0.8, aax::UpdateSource::Host),
            aax::kErrorNullObject);
  Plugin().EndRebuild();
  EXPECT_DOUBLE_EQ(Gain(), 0.4);
  // The registered AAX parameter follows the host either way.
  EXPECT_DOUBLE_EQ(adapter_->Parameters().Find("0")->GetNormalizedValue(), 0.8);
}

// An edit goes out as touch, set and release, in that order, while the bypass is sent as a lone
// set. The host answers each set with an update to the adapter, and the rebuild counter decides
// whether that echo is applied.
TEST_F(YAudioPluginAAXAdapterTest, EditsAndBypassGoThroughTheAutomationDelegate) {
  Create();
  // Drops whatever creating the instance recorded, so that the four calls below are exactly this
  // test's.
  instance_->automation->ClearRecords();
  adapter_->BeginEdit(1);
  adapter_->PerformEdit(1, 0.0);
  adapter_->EndEdit(1);
  adapter_->SendBypassAutomation(true);
  const std::vector<AutomationCall> calls = instance_->automation->Calls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].kind, AutomationCall::Touch);
  EXPECT_EQ(calls[0].id, "1");
  EXPECT_EQ(calls[1].kind, AutomationCall::Set);
  EXPECT_EQ(calls[1].id, "1");
  EXPECT_EQ(calls[2].kind, AutomationCall::Release);
  EXPECT_EQ(calls[3].kind, AutomationCall::Set);
  EXPECT_EQ(calls[3].id, "MasterBypassID");
  EXPECT_EQ(calls[3].value, 1.0);
  // The edit's echo applied; the bypass's echo arrived under the raised counter and was not.
  EXPECT_EQ(Plugin().GetHostParameter(1)->GetNormalized(), 0.0);
  EXPECT_EQ(Plugin().GetBypassParameter().GetNormalized(), 0.0);
  // The echo did reach the registered parameter, so here it differs from the plug-in's own bypass.
  EXPECT_EQ(adapter_->Parameters().Find("MasterBypassID")->GetNormalizedValue(), 1.0);
  // The counter must be back at zero, or later updates from the host would be taken for echoes and
  // not applied.
  EXPECT_EQ(Plugin().GetRebuildCounter(), 0);
}

// A row that throws during construction leaves an adapter that is not ready but can still be used.
// It keeps the latency it is given and passes nothing on to the controller.
TEST_F(YAudioPluginAAXAdapterTest, LatencyReachesTheControllerOnlyWhenReady) {
  for (const auto failure : {FailingParameter::Failure::YException, FailingParameter::Failure::Foreign}) {
    aax_test::Controller controller;
    {
      // Lives in an inner block so that the adapter is destroyed before the reports are read; its
      // destruction must not report a latency either. The controller is declared outside because
      // the adapter holds a pointer to it.
      aax_test::RowsAdapter rows(1, failure);
      YAudioPluginAAXAdapter& adapter = rows.Adapter();
      EXPECT_FALSE(adapter.IsReady());
      adapter.AttachHost(aax::HostLink{&controller, nullptr, nullptr});
      adapter.ReportLatency(64);
      EXPECT_EQ(adapter.GetHostLatency(), 64);
    }
    EXPECT_TRUE(controller.LatencyReports().empty());
  }
  // Two failed constructions but one report: the plug-in's own exception type is swallowed
  // silently, and a foreign one is reported.
  EXPECT_EQ(Reports(), std::vector<std::string>{"SYSTEM EXCEPTION! YAudioPluginAAXAdapter::YAudioPluginAAXAdapter"});

  aax_test::Controller controller;
  aax_test::RowsAdapter rows(1);
  ASSERT_TRUE(rows.Adapter().IsReady());
  rows.Adapter().AttachHost(aax::HostLink{&controller, nullptr, nullptr});
  rows.Adapter().ReportLatency(32);
  EXPECT_EQ(controller.LatencyReports(), std::vector<int32_t>{32});
}

// Sends notifications straight to the adapter. Each text kind has its own slot in hostTexts, and
// the plug-in is told of a change only when the slot's text really changes.
TEST_F(YAudioPluginAAXAdapterTest, NotificationsSwitchOfflineAndKeepHostTexts) {
  aax_test::RowsAdapter rows(1);
  YAudioPluginAAXAdapter& adapter = rows.Adapter();
  auto send = [&](uint32_t type, const char* text) {
    return aax_test::AaxTestHost::SendNotification(adapter, type, text);
  };
  EXPECT_EQ(send(aax::kNotificationOfflineOn, nullptr), aax::kSuccess);
  EXPECT_TRUE(rows.Plugin().offline);
  EXPECT_EQ(send(aax::kNotificationOfflineOff, nullptr), aax::kSuccess);
  EXPECT_FALSE(rows.Plugin().offline);

  EXPECT_EQ(send(aax::kNotificationTrackName, "Lead Vocal"), aax::kSuccess);
  EXPECT_EQ(adapter.hostTexts[0], YString("Lead Vocal"));
  EXPECT_EQ(rows.Plugin().hostInfoChanges, 1);
  // Differs from the stored name in case alone, which does not count as a change: the first
  // spelling stays and the plug-in is not told again.
  EXPECT_EQ(send(aax::kNotificationTrackName, "LEAD vocal"), aax::kSuccess);
  EXPECT_EQ(adapter.hostTexts[0], YString("Lead Vocal"));
  EXPECT_EQ(rows.Plugin().hostInfoChanges, 1);
  EXPECT_EQ(send(aax::kNotificationSessionPath, "/sessions/one"), aax::kSuccess);
  EXPECT_EQ(adapter.hostTexts[2], YString("/sessions/one"));
  EXPECT_EQ(adapter.hostTexts[1], YString());
  EXPECT_EQ(rows.Plugin().hostInfoChanges, 2);
  // A type the adapter does not handle itself is still answered with success and is the sixth call
  // counted below.
  EXPECT_EQ(send(aax::FourCharCode("AXzz"), nullptr), aax::kSuccess);
  // Every notification reached the base.
  EXPECT_EQ(adapter.GetHandledNotificationCount(), 6);
}

// Without a view, or with a view that has no editor window, a press starts no touch and a resize
// is refused, and neither the automation delegate nor the container gets a call.
TEST_F(YAudioPluginAAXAdapterTest, GesturesAndResizeNeedAView) {
  Create();
  instance_->automation->ClearRecords();
  YInputEvent press;
  press.kind = YInputEvent::kLeftPress;
  adapter_->TouchAutomation(0, press);
  EXPECT_EQ(adapter_->GetTouchCount(), 0);
  EXPECT_TRUE(instance_->automation->Calls().empty());
  EXPECT_FALSE(adapter_->ChangeEditorSize(YAudioPluginInterface::EditorSize{300, 200}));

  // A view without an editor window changes nothing either.
  std::unique_ptr<YAAXGUI> view(YAAXGUI::Create("CorvaneTest"));
  aax_test::ViewContainer container;
  view->AttachContainer(&container);
  adapter_->SetView(view.get());
  adapter_->TouchAutomation(0, press);
  EXPECT_FALSE(adapter_->ChangeEditorSize(YAudioPluginInterface::EditorSize{300, 200}));
  EXPECT_TRUE(container.calls.empty());
  EXPECT_EQ(adapter_->GetTouchCount(), 0);
  // The view dies with this test body but the adapter lives until TearDown, so it must let go of
  // the pointer first.
  adapter_->SetView(nullptr);
}

// The capacity doubles when an event finds the queue full: the third event turns 2 into 4, the
// fourth still fits, and the fifth makes it 8.
TEST_F(YAudioPluginAAXAdapterTest, GeneratedMIDIGrowsByPowersOfTwo) {
  aax_test::RowsAdapter rows(1);
  YAudioPluginAAXAdapter& adapter = rows.Adapter();
  const int32_t expected[] = {1, 2, 4, 4, 8};
  for (int32_t i = 0; i < 5; ++i) {
    const uint8_t bytes[4] = {0x90, static_cast<uint8_t>(60 + i), 100, 7};
    // The length is 3 although the array has 4 bytes. The trailing 7 is there to show up in the
    // packet if too much were copied.
    adapter.GenerateMIDIEvent(10 * i, bytes, 3);
    EXPECT_EQ(adapter.GetOutgoingMIDI().capacity, expected[i]) << i;
  }
  const auto& queue = adapter.GetOutgoingMIDI();
  ASSERT_EQ(queue.count, 5);
  // The queue's storage has to start on a 32-byte boundary, also after it has grown.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(queue.data) % 32, 0u);
  for (int32_t i = 0; i < 5; ++i) {
    const aax::AAXMidiPacket& packet = queue.data[i];
    EXPECT_EQ(packet.offset, static_cast<uint32_t>(10 * i));
    // The packet is marked with its full 4 bytes even though the event had 3; the last one is
    // zero.
    EXPECT_EQ(packet.length, 4u);
    EXPECT_EQ(packet.bytes[0], 0x90);
    EXPECT_EQ(packet.bytes[1], 60 + i);
    EXPECT_EQ(packet.bytes[2], 100);
    EXPECT_EQ(packet.bytes[3], 0) << "only the event's own bytes are copied";
    EXPECT_EQ(packet.immediate, 0);
  }
}

// The private data block is how the processing side finds its adapter: the pointer is stored at
// the start and the rest is cleared. Both blocks are filled with 0xAB first, so that bytes written
// and bytes left alone can be told apart.
TEST_F(YAudioPluginAAXAdapterTest, ResetFieldDataStoresTheAdapterInPrivateData) {
  aax_test::RowsAdapter rows(1);
  YAudioPluginAAXAdapter& adapter = rows.Adapter();
  uint8_t block[16];
  std::memset(block, 0xAB, sizeof(block));
  EXPECT_EQ(adapter.ResetFieldData(aax::kFieldPrivateData, block, sizeof(block)), aax::kSuccess);
  YAudioPluginAAXAdapter* stored = nullptr;
  std::memcpy(&stored, block, sizeof(stored));
  EXPECT_EQ(stored, &adapter);
  // Starts at 8, behind the stored pointer of a 64-bit build.
  for (size_t i = 8; i < sizeof(block); ++i) EXPECT_EQ(block[i], 0) << i;

  uint8_t other[16];
  std::memset(other, 0xAB, sizeof(other));
  // Other fields are answered with success and left as they are.
  EXPECT_EQ(adapter.ResetFieldData(aax::kFieldBufferLength, other, sizeof(other)), aax::kSuccess);
  for (const uint8_t byte : other) EXPECT_EQ(byte, 0xAB);
}

// The row is moved to 0.3 first, as an unmoved row could not show whether the default or the
// current value was answered.
TEST_F(YAudioPluginAAXAdapterTest, DefaultQueryAnswersTheDefaultAfterAMove) {
  Create();
  ASSERT_EQ(adapter_->SetParameterNormalizedValue("0", 0.3), aax::kSuccess);
  double value = -1.0;
  EXPECT_EQ(adapter_->GetParameterDefaultNormalizedValue("0", &value), aax::kSuccess);
  EXPECT_DOUBLE_EQ(value, 1.0);
  EXPECT_EQ(adapter_->GetParameterDefaultNormalizedValue("MasterBypassID", &value), aax::kSuccess);
  EXPECT_EQ(value, 0.0);
}

// The ids cover a number that is limited to INT32_MAX, the first row past the end, and a negative
// row. These are answered with success and neutral values; a null id is an error.
TEST_F(YAudioPluginAAXAdapterTest, RowsOutsideTheTableAnswerNeutrally) {
  Create();
  for (const char* id : {"99999999999", "2", "-1"}) {
    EXPECT_EQ(Value(id), 0.0) << id;
    EXPECT_EQ(Name(id, 32), "") << id;
    EXPECT_EQ(Text(id, 0.5, 32), "") << id;
  }
  // Nothing is set for a row that does not exist, nor for no id at all.
  EXPECT_EQ(adapter_->SetParameterNormalizedValue("99999999999", 0.2), aax::kSuccess);
  double value = -1.0;
  EXPECT_EQ(adapter_->GetParameterNormalizedValue(nullptr, &value), aax::kErrorNullObject);
  EXPECT_EQ(adapter_->SetParameterNormalizedValue(nullptr, 0.2), aax::kErrorNullObject);
  EXPECT_EQ(adapter_->SetParameterNormalizedRelative(nullptr, -0.5), aax::kErrorNullObject);
  EXPECT_EQ(adapter_->UpdateParameterNormalizedValue(nullptr, 0.2, aax::UpdateSource::Host), aax::kErrorNullObject);
  // Neither the row that does not exist nor the null ids changed the first row, which still has
  // its default.
  EXPECT_DOUBLE_EQ(Gain(), 1.0);
  EXPECT_TRUE(Reports().empty());
}

// The row throws from inside each of the three queries. Both exception types turn into the same
// error for the host, but only the foreign one is reported, and the reports are compared in the
// order of the calls.
TEST_F(YAudioPluginAAXAdapterTest, FailingQueriesAnswerNullObject) {
  aax_test::RowsAdapter rows(1);
  YAudioPluginAAXAdapter& adapter = rows.Adapter();
  struct Case {
    FailingParameter::Failure failure;
    std::vector<std::string> reports;
  };
  const Case cases[] = {
      {FailingParameter::Failure::YException, {}},
      {FailingParameter::Failure::Foreign,
       {"SYSTEM EXCEPTION! YAudioPluginAAXAdapter::GetParameterNormalizedValue",
        "SYSTEM EXCEPTION! YAudioPluginAAXAdapter::YAudioPluginAAXAdapter",
        "SYSTEM EXCEPTION! YAudioPluginAAXAdapter::GetParameterStringFromValue"}},
  };
  for (const Case& c : cases) {
    ClearReports();
    // Set after construction, so the adapter is ready and the failure comes from the queries
    // themselves.
    rows.Plugin().rows[0]->failure = c.failure;
    double value = 0.0;
    aax::String text;
    EXPECT_EQ(adapter.GetParameterNormalizedValue("0", &value), aax::kErrorNullObject);
    EXPECT_EQ(adapter.GetParameterDefaultNormalizedValue("0", &value), aax::kErrorNullObject);
    EXPECT_EQ(adapter.GetParameterStringFromValue("0", 0.5, &text, 16), aax::kErrorNullObject);
    EXPECT_EQ(Reports(), c.reports);
    rows.Plugin().rows[0]->failure = FailingParameter::Failure::None;
    // The try-lock was released on the way out.
    EXPECT_EQ(adapter.GetParameterNormalizedValue("0", &value), aax::kSuccess);
    EXPECT_DOUBLE_EQ(value, 0.25);
  }
}

// A table held by another thread (as a rebuild holds it) delays the host's reads; they then answer
// the real value, name and text, never a made-up 0.0 or an empty text.
TEST_F(YAudioPluginAAXAdapterTest, TableHeldByOtherThreadsDelaysReadsButNeverBlanksThem) {
  // The expected answers are fetched before the table is taken, since the same reads would wait
  // afterwards.
  Create();
  const double expectedValue = Value("0");
  const std::string expectedText = Text("0", 0.5, 32);
  double expectedDefault = -1.0;
  ASSERT_EQ(adapter_->GetParameterDefaultNormalizedValue("0", &expectedDefault), aax::kSuccess);
  std::atomic<bool> held{false};
  std::atomic<bool> release{false};
  // The lock is taken on a thread of its own. The held flag makes sure that the reader starts only
  // once the table is taken.
  std::thread holder([&] {
    YLockable& lock = Plugin().GetParameterTableLock();
    lock.Lock();
    held = true;
    while (!release) std::this_thread::yield();
    lock.Unlock();
  });
  while (!held) std::this_thread::yield();
  std::atomic<bool> started{false};
  // The started flag says that the reader runs, not that it is already waiting. The release may
  // come before or during its first read, and the answers have to be the same in both cases.
  std::thread reader([&] {
    started = true;
    EXPECT_EQ(Value("0"), expectedValue);
    EXPECT_EQ(Name("0", 32), "Gain");
    EXPECT_EQ(Text("0", 0.5, 32), expectedText);
    double value = -1.0;
    EXPECT_EQ(adapter_->GetParameterDefaultNormalizedValue("0", &value), aax::kSuccess);
    EXPECT_EQ(value, expectedDefault);
  });
  while (!started) std::this_thread::yield();
  // Must come before the joins: the holder keeps the table until it sees this, and the reader may
  // be waiting for the table.
  release = true;
  holder.join();
  reader.join();
}


// The host's update reads its row under the table's shared hold: on the audio thread, while
// another thread holds the table (as a rebuild that frees the rows does), it leaves the row alone.
TEST_F(YAudioPluginAAXAdapterTest, UpdateOnTheAudioThreadLeavesATableHeldByARebuildAlone) {
  Create();
  // Taken before the hold, so the check inside the block reads the row directly without looking it
  // up again.
  YParameterInterface& gain = *Plugin().GetHostParameter(0);
  const double before = gain.GetNormalized();
  {
    const YLockHolder rebuild(Plugin().GetParameterTableLock());
    // Marks this thread as an audio thread until the end of the block. That makes the update give
    // up on a held table instead of waiting for it.
    const YAudioPluginBase::AudioThreadScope audio;
    // The host gets success although the row was left alone.
    EXPECT_EQ(adapter_->UpdateParameterNormalizedValue("0", 0.3, aax::UpdateSource::Host), aax::kSuccess);
    EXPECT_EQ(gain.GetNormalized(), before);
  }
  // The same call with the table free and the mark gone reaches the row, so it was the hold that
  // kept it out before.
  EXPECT_EQ(adapter_->UpdateParameterNormalizedValue("0", 0.3, aax::UpdateSource::Host), aax::kSuccess);
  EXPECT_DOUBLE_EQ(Gain(), 0.3);
}

// With the ProcessingLock held elsewhere (a block, a set-up) an update is not applied under the
// table's hold but kept for the plug-in, and reads answer it meanwhile.
TEST_F(YAudioPluginAAXAdapterTest, UpdateWhileAnotherThreadHoldsTheProcessingLockIsKeptForTheBlock) {
  Create();
  {
    const YLockHolder block(Plugin().GetProcessingLock());
    EXPECT_EQ(adapter_->UpdateParameterNormalizedValue("0", 0.6, aax::UpdateSource::Host), aax::kSuccess);
    // The read has to answer the value that was just kept, or the host would see its own change
    // jump back.
    EXPECT_DOUBLE_EQ(Value("0"), 0.6);
  }
  EXPECT_DOUBLE_EQ(Value("0"), 0.6);
  // Looked at once the lock is free: the plug-in's own row now has the value too, without a block
  // having been run by this test.
  EXPECT_DOUBLE_EQ(Gain(), 0.6);
}

}  // namespace
