/*
 * Drives the VST3 adapter through the interfaces a host calls and checks the returned codes, the
 * adapter's own state, and what reaches the plug-in and the fake host handler. The tests share a
 * fixture holding the adapter, its component, processor and controller views, and a test host. A
 * test that needs a special plug-in shape passes it to Make before Initialize; later Make calls
 * supply a second instance. The test plug-in's counters are static and run on across instances, so
 * they are compared with a value read beforehand. Handler calls are recorded, and cleared where
 * earlier ones would blur a count.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "YVST3TestSupport.h"
#include "gui/system/YBitwigHostFlag.h"
#include "plugin/core/YAudioPlugin.h"
#include "support/YProgressWatchdog.h"

namespace {

using vst3_test::AdapterFixture;

// Each instance's interface tick runs on the shared message thread, which goes with the last
// instance: the watchdog turns a test whose waits for it hang into a failure.
class YAudioPluginVST3AdapterTest : public AdapterFixture {
 protected:
  // Sets the two bus counts and leaves the rest of the shape at its defaults, so callers add MIDI
  // buses or latency themselves.
  CorvaneTestShape Shape(int32_t inputs, int32_t outputs = 1) {
    CorvaneTestShape shape;
    shape.inputBuses = inputs;
    shape.outputBuses = outputs;
    return shape;
  }
  int32_t Count(vst3::MediaType type, vst3::BusDirection dir) { return component_->getBusCount(type, dir); }
  // Uses EXPECT because an ASSERT cannot stand in a function that returns a value. A failed query
  // is therefore reported, but the helper still returns and the caller's comparison runs too.
  vst3::SpeakerArrangement Arrangement(vst3::BusDirection dir, int32_t index) {
    vst3::SpeakerArrangement arrangement = 0;
    EXPECT_EQ(processor_->getBusArrangement(dir, index, arrangement), vst3::kResultOk);
    return arrangement;
  }
  // The plug-in's Gain (host row 0).
  double Gain() { return Plugin()->GetHostParameter(0)->GetNormalized(); }

  // As a member it is constructed anew for each test and spans SetUp, the body and TearDown. It is
  // destroyed before the base fixture's own members.
  YProgressWatchdog watchdog_{"instances with the shared message thread", {"test thread"}};
};

// ---- identity and reference counting ----

TEST_F(YAudioPluginVST3AdapterTest, AnswersItsInterfacesOnOneCountAndRefusesTheConnectionPoint) {
  // Starts non-null, pointing at itself, so the null check below proves that the refused query
  // cleared the pointer.
  void* object = &object;
  EXPECT_EQ(unknown_->queryInterface(vst3::IConnectionPoint::iid.data, &object), vst3::kNoInterface);
  EXPECT_EQ(object, nullptr);

  // The fixture holds references of its own, so the counts are measured from here and not from a
  // fixed number.
  const int32_t before = adapter_->GetReferenceCount();
  const vst3::Uid* ids[] = {&vst3::IComponent::iid,       &vst3::IAudioProcessor::iid, &vst3::IMidiMapping::iid,
                            &vst3::IInfoListener::iid,    &vst3::IUnitInfo::iid,       &vst3::IEditController::iid,
                            &vst3::IEditController2::iid, &vst3::IPluginBase::iid,     &vst3::FUnknown::iid};
  std::vector<vst3::FUnknown*> views;
  for (const vst3::Uid* id : ids) {
    vst3::FUnknown* view = nullptr;
    // Every view is kept as an FUnknown pointer, whatever interface was asked for. That works
    // because VST3 interfaces derive from FUnknown and begin with its three entries.
    ASSERT_EQ(controller_->queryInterface(id->data, reinterpret_cast<void**>(&view)), vst3::kResultOk);
    ASSERT_NE(view, nullptr);
    views.push_back(view);
    // A successful query hands over one reference: the first view gives before + 1, the ninth
    // before + 9. A view with a counter of its own would leave this number behind.
    EXPECT_EQ(adapter_->GetReferenceCount(), before + static_cast<int32_t>(views.size()));
  }
  // Each view's own entries reach the one count (the secondary tables adjust this).
  for (vst3::FUnknown* view : views) {
    // With nine views held, addRef has to return before + 10 through any of them. The release that
    // follows restores before + 9, so the same number holds for the next view.
    EXPECT_EQ(view->addRef(), static_cast<uint32_t>(before) + static_cast<uint32_t>(views.size()) + 1);
    view->release();
  }
  // Gives back the references the queries added; without this the adapter would outlive the
  // fixture.
  for (vst3::FUnknown* view : views) view->release();
  EXPECT_EQ(adapter_->GetReferenceCount(), before);
}

TEST_F(YAudioPluginVST3AdapterTest, TheLastReleaseDestroysAdapterAndPluginOnce) {
  const int32_t destroyed = CorvaneTestPlugin::destroyedCount.load();
  // A local copy, because the pointer is still needed once Drop has given up the fixture's hold on
  // the adapter.
  vst3::IComponent* component = component_;
  // This extra reference keeps the object alive across Drop. Without it the release below would
  // work on a destroyed adapter.
  component_->addRef();
  Drop();
  EXPECT_EQ(CorvaneTestPlugin::destroyedCount.load(), destroyed);
  // Zero marks the last reference. The plug-in goes within this call, so the counter has risen by
  // exactly one on the next line.
  EXPECT_EQ(component->release(), 0u);
  EXPECT_EQ(CorvaneTestPlugin::destroyedCount.load(), destroyed + 1);
}

TEST_F(YAudioPluginVST3AdapterTest, TypeQueriesNameTheClassAndItsBases) {
  EXPECT_STREQ(adapter_->isA(), "YAudioPluginVST3Adapter");
  for (const char* name : {"YAudioPluginVST3Adapter", "EditControllerEx1", "EditController", "ComponentBase", "FObject"}) {
    EXPECT_TRUE(adapter_->isTypeOf(name)) << name;
  }
  // With false as second argument the query compares the class's own name and does not climb to
  // the bases, so a name accepted in the loop above is now refused.
  EXPECT_FALSE(adapter_->isTypeOf("EditController", false));
  EXPECT_FALSE(adapter_->isTypeOf("Vst::AudioBus"));
}

// ---- initialize and terminate ----

TEST_F(YAudioPluginVST3AdapterTest, InitializeReadsTheHostAndASecondCallRebuildsNothing) {
  // The lower-case spelling is enough to raise the Bitwig flag, while the host name is kept just
  // as the host gave it.
  application_.name = u"bitwig studio";
  Initialize();
  EXPECT_EQ(adapter_->GetHostName().ToUTF8(), "bitwig studio");
  EXPECT_TRUE(BitwigHostFlag.load());
  const int32_t setups = CorvaneTestPlugin::setupCount.load();
  // The bus's address serves as a mark: if the second initialize rebuilt the list, a different
  // object would be expected in its place.
  const yvst3::Bus* input = adapter_->GetBusList(vst3::kAudio, vst3::kInput).At(0);
  // Changing the name first makes a second reading of the host visible. The repeated call still
  // answers kResultOk, as the host has done nothing that failed.
  application_.name = u"Other";
  EXPECT_EQ(component_->initialize(&application_), vst3::kResultOk);
  EXPECT_EQ(adapter_->GetBusList(vst3::kAudio, vst3::kInput).At(0), input);
  EXPECT_EQ(CorvaneTestPlugin::setupCount.load(), setups);
  EXPECT_EQ(adapter_->GetHostName().ToUTF8(), "bitwig studio");
}

TEST_F(YAudioPluginVST3AdapterTest, AContextWithoutHostApplicationLeavesNameAndFlag) {
  Vst3TestHost::BareContext context;
  // The flag is global and may carry a value from an earlier test, so it is compared with what it
  // was and not with false.
  const bool flag = BitwigHostFlag.load();
  EXPECT_EQ(component_->initialize(&context), vst3::kResultOk);
  EXPECT_TRUE(adapter_->GetHostName().IsEmpty());
  EXPECT_EQ(BitwigHostFlag.load(), flag);
  EXPECT_EQ(context.references.load(), 1);  // the edit controller keeps the context
  component_->terminate();
  // Terminate has to give back the reference taken by initialize, or the host's context would be
  // kept alive by a finished plug-in.
  EXPECT_EQ(context.references.load(), 0);
}

TEST_F(YAudioPluginVST3AdapterTest, InitializeAfterTerminateBuildsTheBusesAnew) {
  CorvaneTestShape shape;
  shape.midiInput = true;
  Make(shape);
  Initialize();
  component_->terminate();
  Initialize();
  // One and not two: buses left over from the first initialize would be counted together with the
  // new ones.
  EXPECT_EQ(Count(vst3::kEvent, vst3::kInput), 1);
  EXPECT_EQ(Count(vst3::kAudio, vst3::kInput), 1);
}

TEST_F(YAudioPluginVST3AdapterTest, TerminateDropsTheHandlerAndKeepsThePlugin) {
  Initialize();
  // The one reference the adapter holds on the handler. It must be gone after terminate, since the
  // host may then destroy the handler.
  EXPECT_EQ(handler_.references.load(), 1);
  EXPECT_EQ(adapter_->GetHostHandler(), &handler_);
  component_->terminate();
  EXPECT_EQ(handler_.references.load(), 0);
  EXPECT_EQ(adapter_->GetHostHandler(), nullptr);
  // The plug-in's life is tied to the adapter and not to initialize and terminate, which is what
  // lets a host initialize the same instance again.
  EXPECT_NE(adapter_->GetPlugin(), nullptr);
  adapter_->ReportLatency(32);  // no host call after terminate
  EXPECT_TRUE(handler_.Calls().empty());
}

// ---- buses ----

TEST_F(YAudioPluginVST3AdapterTest, BusesFollowThePluginsShape) {
  // The first three values after the name shape the plug-in; the last two are the event bus counts
  // expected from it. Audio inputs need no expected column, as the count asked for is the count
  // expected.
  struct Case {
    const char* name;
    int32_t inputs;
    bool midiIn;
    bool midiOut;
    int32_t eventIns;
    int32_t eventOuts;
  };
  const Case cases[] = {
      {"plain effect", 1, false, false, 0, 0},
      {"side chain", 2, false, false, 0, 0},
      {"components", 1, true, false, 1, 0},
      {"arpeggiator", 1, false, true, 0, 1},
      {"no input", 0, true, true, 1, 1},
  };
  for (const Case& c : cases) {
    CorvaneTestShape shape = Shape(c.inputs);
    shape.midiInput = c.midiIn;
    shape.midiOutput = c.midiOut;
    // Replaces the previous case's instance, so no case sees buses left by another.
    Make(shape);
    Initialize();
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Count(vst3::kAudio, vst3::kInput), c.inputs);
    EXPECT_EQ(Count(vst3::kAudio, vst3::kOutput), 1);
    EXPECT_EQ(Count(vst3::kEvent, vst3::kInput), c.eventIns);
    EXPECT_EQ(Count(vst3::kEvent, vst3::kOutput), c.eventOuts);
    // Media type 2 is neither audio nor event; an unknown type has to count as empty and not reach
    // into another list.
    EXPECT_EQ(Count(2, vst3::kInput), 0);
    EXPECT_EQ(BusName(vst3::kAudio, vst3::kOutput, 0), u"Out");
    vst3::BusInfo info{};
    for (int32_t i = 0; i < c.inputs; ++i) {
      ASSERT_EQ(component_->getBusInfo(vst3::kAudio, vst3::kInput, i, info), vst3::kResultOk);
      EXPECT_EQ(info.mediaType, vst3::kAudio);
      EXPECT_EQ(info.direction, vst3::kInput);
      EXPECT_EQ(info.channelCount, 2);
      // The second input is the side chain and therefore auxiliary. With two inputs, index 0 is
      // expected as main and index 1 as aux.
      EXPECT_EQ(info.busType, i == 1 ? vst3::kAux : vst3::kMain);
      EXPECT_EQ(info.flags, vst3::kDefaultActive);
    }
    if (c.inputs == 2) {
      EXPECT_EQ(BusName(vst3::kAudio, vst3::kInput, 1), u"Sidechain");
    }
    for (vst3::BusDirection dir : {vst3::kInput, vst3::kOutput}) {
      // A direction without an event bus has nothing to describe, and getBusInfo for index 0 would
      // fail there.
      if (Count(vst3::kEvent, dir) == 0) continue;
      ASSERT_EQ(component_->getBusInfo(vst3::kEvent, dir, 0, info), vst3::kResultOk);
      EXPECT_EQ(std::u16string(info.name), dir == vst3::kInput ? u"Midi In" : u"Midi Out");
      // An event bus counts MIDI channels, sixteen of them, where an audio bus counts speakers.
      EXPECT_EQ(info.channelCount, 16);
      EXPECT_EQ(info.busType, vst3::kMain);
      EXPECT_EQ(info.flags, vst3::kDefaultActive);
    }
  }
}

TEST_F(YAudioPluginVST3AdapterTest, MissingBusesAnswerFalse) {
  Initialize();
  vst3::BusInfo info{};
  // One input and one output exist, so index 0 is the last valid one: -1 lies below the range, 1
  // just past it and 1000 far past it.
  for (int32_t index : {-1, 1, 1000}) {
    EXPECT_EQ(component_->getBusInfo(vst3::kAudio, vst3::kInput, index, info), vst3::kResultFalse) << index;
    EXPECT_EQ(component_->activateBus(vst3::kAudio, vst3::kOutput, index, 1), vst3::kResultFalse) << index;
  }
  vst3::SpeakerArrangement arrangement = 0;
  EXPECT_EQ(processor_->getBusArrangement(vst3::kInput, -1, arrangement), vst3::kResultFalse);
  EXPECT_EQ(processor_->getBusArrangement(vst3::kOutput, 1, arrangement), vst3::kResultFalse);
  EXPECT_EQ(component_->getBusInfo(2, vst3::kInput, 0, info), vst3::kResultFalse);
  // The default shape has no MIDI input, so even index 0 is missing from the event list.
  EXPECT_EQ(component_->activateBus(vst3::kEvent, vst3::kInput, 0, 1), vst3::kResultFalse);
  // Switching an existing bus off is a valid request, unlike the calls above, and the result is
  // kept in the bus itself.
  EXPECT_EQ(component_->activateBus(vst3::kAudio, vst3::kInput, 0, 0), vst3::kResultOk);
  EXPECT_FALSE(adapter_->GetBusList(vst3::kAudio, vst3::kInput).At(0)->IsActive());
}

TEST_F(YAudioPluginVST3AdapterTest, BusNamesWithAccentsReachTheHostAsTheSameCharacters) {
  CorvaneTestShape shape;
  // The literal is split because a hex escape takes every hex digit that follows: unsplit, the
  // final e would be read as part of \xA9. The name is seven bytes long for six characters, so a
  // bytewise copy to UTF-16 would show one character too many.
  std::strcpy(shape.inputBusName, "Entr\xC3\xA9" "e");  // UTF-8 of "Entrée"
  Make(shape);
  Initialize();
  EXPECT_EQ(BusName(vst3::kAudio, vst3::kInput, 0), u"Entr\u00E9e");
}

// ---- arrangements ----

TEST_F(YAudioPluginVST3AdapterTest, ArrangementsThatFitAreTaken) {
  Make(Shape(2));
  Initialize();
  vst3::SpeakerArrangement stereo[] = {vst3::kStereo, vst3::kStereo};
  vst3::SpeakerArrangement mono[] = {vst3::kMono};
  // Two stereo inputs still give two input channels below, not four: the adapter's channel count
  // is not the sum over its input buses.
  EXPECT_EQ(processor_->setBusArrangements(stereo, 2, stereo, 1), vst3::kResultOk);
  EXPECT_EQ(adapter_->GetInputChannels(), 2);
  EXPECT_EQ(adapter_->GetOutputChannels(), 2);

  // One arrangement for two input buses is accepted, so a host that leaves out the side chain is
  // not refused.
  EXPECT_EQ(processor_->setBusArrangements(mono, 1, stereo, 1), vst3::kResultOk);
  EXPECT_EQ(adapter_->GetInputChannels(), 1);
  EXPECT_EQ(adapter_->GetOutputChannels(), 2);
  EXPECT_EQ(Arrangement(vst3::kInput, 0), vst3::kMono);
  EXPECT_EQ(Arrangement(vst3::kInput, 1), vst3::kMono);  // the host gave one: the second keeps the first
  EXPECT_EQ(Arrangement(vst3::kOutput, 0), vst3::kStereo);
  vst3::SpeakerArrangement unused = 0;
  EXPECT_EQ(processor_->getBusArrangement(vst3::kOutput, 1, unused), vst3::kResultFalse);
}

TEST_F(YAudioPluginVST3AdapterTest, RefusedArrangementsChangeNothing) {
  Initialize();
  // An arrangement is a bit set with one bit per speaker. 0x3F has six bits set, hence six
  // channels, more than the two the plug-in offers.
  const vst3::SpeakerArrangement kSurround51 = 0x3F;
  vst3::SpeakerArrangement stereo[] = {vst3::kStereo};
  vst3::SpeakerArrangement surround[] = {kSurround51};
  vst3::SpeakerArrangement empty[] = {0};
  struct Case {
    const char* name;
    vst3::SpeakerArrangement* inputs;
    int32_t numIns;
    vst3::SpeakerArrangement* outputs;
    int32_t numOuts;
  };
  // Every case spoils one argument and leaves the other side valid, so the refusal can be put down
  // to that argument. The negative counts come with good arrays and the null arrays with a count
  // of one.
  const Case cases[] = {
      {"5.1 output on two channels", stereo, 1, surround, 1},
      {"5.1 input on two channels", surround, 1, stereo, 1},
      {"input without channels", empty, 1, stereo, 1},
      {"output without channels", stereo, 1, empty, 1},
      {"negative input count", stereo, -1, stereo, 1},
      {"negative output count", stereo, 1, stereo, -3},
      {"inputs counted but missing", nullptr, 1, stereo, 1},
      {"outputs counted but missing", stereo, 1, nullptr, 1},
  };
  // The unchanged address shows that a refused call stops before it rebuilds the bus list; equal
  // channel counts alone would not show that.
  const yvst3::Bus* input = adapter_->GetBusList(vst3::kAudio, vst3::kInput).At(0);
  for (const Case& c : cases) {
    EXPECT_EQ(processor_->setBusArrangements(c.inputs, c.numIns, c.outputs, c.numOuts), vst3::kResultFalse) << c.name;
    EXPECT_EQ(adapter_->GetBusList(vst3::kAudio, vst3::kInput).At(0), input) << c.name;
    EXPECT_EQ(adapter_->GetInputChannels(), 2) << c.name;
    EXPECT_EQ(adapter_->GetOutputChannels(), 2) << c.name;
    EXPECT_EQ(Arrangement(vst3::kOutput, 0), vst3::kStereo) << c.name;
  }
}

// The counterpart to the refused case of an input without channels: the same empty arrangement is
// acceptable when there is no input bus it could apply to.
TEST_F(YAudioPluginVST3AdapterTest, AnInputWithoutChannelsIsTakenWhenThePluginHasNoInputBus) {
  Make(Shape(0));
  Initialize();
  vst3::SpeakerArrangement empty[] = {0};
  vst3::SpeakerArrangement stereo[] = {vst3::kStereo};
  EXPECT_EQ(processor_->setBusArrangements(empty, 1, stereo, 1), vst3::kResultOk);
  // A null array is fine here because its count is zero; with a count of one it is refused.
  EXPECT_EQ(processor_->setBusArrangements(nullptr, 0, stereo, 1), vst3::kResultOk);
}

// ---- processing set-up ----

TEST_F(YAudioPluginVST3AdapterTest, SetupProcessingTakesModeAndRealRates) {
  Initialize();
  vst3::ProcessSetup setup = Vst3TestHost::Setup(48000.0);
  ASSERT_EQ(processor_->setupProcessing(setup), vst3::kResultOk);
  EXPECT_DOUBLE_EQ(Plugin()->hostSampleRate, 48000.0);

  // Asks for 64-bit samples together with a new rate. The rate staying at 48000 proves that the
  // sample size is checked before anything is taken over.
  setup = Vst3TestHost::Setup(96000.0, vst3::kRealtime, vst3::kSample64);
  EXPECT_EQ(processor_->setupProcessing(setup), vst3::kResultFalse);
  EXPECT_DOUBLE_EQ(Plugin()->hostSampleRate, 48000.0);

  setup = Vst3TestHost::Setup(44100.0, vst3::kOffline);
  EXPECT_EQ(processor_->setupProcessing(setup), vst3::kResultOk);
  EXPECT_TRUE(Plugin()->offline);
  EXPECT_DOUBLE_EQ(Plugin()->hostSampleRate, 44100.0);

  // 50 Hz is no usable audio rate. The call still succeeds and takes the mode, so offline turns
  // false, but the plug-in keeps the 44100 of the call before.
  setup = Vst3TestHost::Setup(50.0);
  EXPECT_EQ(processor_->setupProcessing(setup), vst3::kResultOk);
  EXPECT_FALSE(Plugin()->offline);
  EXPECT_DOUBLE_EQ(Plugin()->hostSampleRate, 44100.0);

  EXPECT_EQ(processor_->canProcessSampleSize(vst3::kSample32), vst3::kResultOk);
  EXPECT_EQ(processor_->canProcessSampleSize(vst3::kSample64), vst3::kResultFalse);
}

TEST_F(YAudioPluginVST3AdapterTest, AnEndlessTailIsTheInfiniteTail) {
  Initialize();
  ASSERT_EQ(Plugin()->GetTailLength(), -1);  // the test plug-in has no tail of its own
  // The plug-in's -1 means an endless tail and has to reach the host as the constant VST3 defines
  // for it.
  EXPECT_EQ(processor_->getTailSamples(), vst3::kInfiniteTail);
}

// ---- the busy flag ----

TEST_F(YAudioPluginVST3AdapterTest, SetActiveSetsUpOnceAndOnlyRecordsWhenCalledBack) {
  Initialize();
  vst3::SpeakerArrangement mono[] = {vst3::kMono};
  ASSERT_EQ(processor_->setBusArrangements(mono, 1, mono, 1), vst3::kResultOk);
  // Read after the arrangement change, so that a set-up caused by that call is not charged to
  // setActive.
  const int32_t setups = CorvaneTestPlugin::setupCount.load();
  EXPECT_EQ(component_->setActive(1), vst3::kResultOk);
  // Repeating the call must not set up again: the counter rises by one over both calls.
  EXPECT_EQ(component_->setActive(1), vst3::kResultOk);
  EXPECT_EQ(CorvaneTestPlugin::setupCount.load(), setups + 1);
  EXPECT_EQ(component_->setActive(0), vst3::kResultOk);
  EXPECT_FALSE(adapter_->GetActiveFlag());

  // A host that switches the instance on from inside restartComponent.
  handler_.onRestart = [this](int32_t) { component_->setActive(1); processor_->setProcessing(1); };
  // The nested calls from the handler are measured against this value, and none of them may raise
  // it.
  const int32_t before = CorvaneTestPlugin::setupCount.load();
  // Reporting a new latency calls restartComponent, and the handler then calls setActive and
  // setProcessing before ReportLatency has returned. Inside that call the adapter is busy, so both
  // flags are recorded but the plug-in is not set up.
  adapter_->ReportLatency(16);
  EXPECT_TRUE(adapter_->GetActiveFlag());
  EXPECT_TRUE(adapter_->GetProcessingFlag());
  EXPECT_EQ(CorvaneTestPlugin::setupCount.load(), before);
  // The busy state has to be fully undone on the way out, or later calls from the host would still
  // be treated as nested ones.
  EXPECT_EQ(adapter_->GetBusyFlag(), 0);
}

TEST_F(YAudioPluginVST3AdapterTest, SetProcessingSetsUpInAnyCase) {
  Initialize();
  const int32_t setups = CorvaneTestPlugin::setupCount.load();
  // Starting to process sets up the plug-in even though setActive was never called and no
  // arrangement was changed.
  EXPECT_EQ(processor_->setProcessing(1), vst3::kResultOk);
  EXPECT_EQ(CorvaneTestPlugin::setupCount.load(), setups + 1);
  // The state is already on, so this call adds no set-up.
  EXPECT_EQ(processor_->setProcessing(1), vst3::kResultOk);
  EXPECT_EQ(CorvaneTestPlugin::setupCount.load(), setups + 1);
}

TEST_F(YAudioPluginVST3AdapterTest, ALatencyChangeRestartsTheComponentOnceButNotDuringSetActive) {
  CorvaneTestShape shape;
  shape.latency = 64;
  Make(shape);
  Initialize();
  vst3::SpeakerArrangement mono[] = {vst3::kMono};
  ASSERT_EQ(processor_->setBusArrangements(mono, 1, mono, 1), vst3::kResultOk);
  // Drops what initialize and the arrangement change may have sent, so the counts below start from
  // zero.
  handler_.Clear();
  component_->setActive(1);  // sets up and reports the latency under the busy flag
  EXPECT_EQ(handler_.CountRestarts(vst3::kLatencyChanged), 0);
  // The host gets the latency by asking for it after activation, which is why no restart is needed
  // for it.
  EXPECT_EQ(processor_->getLatencySamples(), 64u);

  // 128 differs from the 64 already known and arrives outside setActive, so the host is told. The
  // call count of one shows that nothing else goes with the notice.
  adapter_->ReportLatency(128);
  EXPECT_EQ(handler_.CountRestarts(vst3::kLatencyChanged), 1);
  EXPECT_EQ(handler_.Calls().size(), 1u);
  EXPECT_EQ(adapter_->GetHostLatency(), 128);
}

// A host takes every notice for a change and may rebuild its delay compensation: start-up, rate
// changes and reactivation that keep the latency send none.
TEST_F(YAudioPluginVST3AdapterTest, OnlyAChangedLatencyRestartsTheComponent) {
  // Zero is tested beside 64 so that neither a plug-in without latency nor one with some sends a
  // notice for a value that stays the same.
  for (const int32_t latency : {0, 64}) {
    SCOPED_TRACE(latency);
    CorvaneTestShape shape;
    shape.latency = latency;
    Make(shape);
    Initialize();
    // As hosts start: set-up, activation, the latency read, processing.
    vst3::ProcessSetup setup = Vst3TestHost::Setup(44100.0);
    ASSERT_EQ(processor_->setupProcessing(setup), vst3::kResultOk);
    component_->setActive(1);
    EXPECT_EQ(processor_->getLatencySamples(), static_cast<uint32_t>(latency));
    processor_->setProcessing(1);
    handler_.Clear();
    for (const double rate : {48000.0, 96000.0, 192000.0, 22050.0}) {
      // VST3 allows setupProcessing only while the component is inactive, so a rate change runs in
      // this order: stop processing, deactivate, set up, activate, process.
      processor_->setProcessing(0);
      component_->setActive(0);
      setup = Vst3TestHost::Setup(rate);
      ASSERT_EQ(processor_->setupProcessing(setup), vst3::kResultOk);
      component_->setActive(1);
      processor_->setProcessing(1);
    }
    // Does the interface tick's work at once, so a notice put off until then is counted as well.
    adapter_->ExpireTouches();
    EXPECT_EQ(handler_.CountRestarts(vst3::kLatencyChanged), 0);

    // A real change is still told, once.
    adapter_->ReportLatency(latency + 16);
    // The second report repeats the value and must be silent: starting from 64, both report 80 and
    // the host hears of it once.
    adapter_->ReportLatency(latency + 16);
    adapter_->ExpireTouches();
    EXPECT_EQ(handler_.CountRestarts(vst3::kLatencyChanged), 1);
  }
}

// ---- state ----

TEST_F(YAudioPluginVST3AdapterTest, StateRestoresEveryParameterInASecondInstance) {
  Initialize();
  Plugin()->GetHostParameter(0)->SetNormalized(0.25);
  Plugin()->GetHostParameter(1)->SetNormalized(0.0);
  Vst3TestHost::MemoryStream saved;
  ASSERT_EQ(component_->getState(&saved), vst3::kResultOk);
  // The whole state goes out in a single write, so a stream never receives it in pieces.
  EXPECT_EQ(saved.writes, 1);
  Vst3TestHost::MemoryStream fromController;
  ASSERT_EQ(controller_->getState(&fromController), vst3::kResultOk);
  // Component and controller are one object, so either interface has to save the same bytes.
  EXPECT_EQ(fromController.bytes, saved.bytes);

  Make(CorvaneTestShape{});
  Initialize();
  // Guards the test itself: if a new instance already started at 0.25, the load below would prove
  // nothing.
  ASSERT_NE(Gain(), 0.25);
  // Saving left the position at the end of the stream; without the rewind setState would find no
  // data.
  saved.position = 0;
  EXPECT_EQ(component_->setState(&saved), vst3::kResultOk);
  EXPECT_DOUBLE_EQ(Gain(), 0.25);
  EXPECT_DOUBLE_EQ(Plugin()->GetHostParameter(1)->GetNormalized(), 0.0);

  // The block is small: pieces this short show that setState gathers all of them.
  Make(CorvaneTestShape{});
  Initialize();
  saved.position = 0;
  // Limits a read to seven bytes, as a stream may return fewer than asked for. At least three
  // reads are then needed, and the restored Gain shows that the pieces were joined in order.
  saved.maxRead = 7;
  saved.reads = 0;
  EXPECT_EQ(controller_->setState(&saved), vst3::kResultOk);
  EXPECT_GT(saved.reads, 2);
  EXPECT_DOUBLE_EQ(Gain(), 0.25);
  // Neither load may have left an error in the log.
  EXPECT_TRUE(vst3_test::TakeRecords().empty());
}

// A load is no edit of the user's: a host recording automation must not hear one. It re-reads
// the values once instead.
TEST_F(YAudioPluginVST3AdapterTest, AStateLoadSendsNoEditsAndAsksForTheValuesOnce) {
  Initialize();
  Plugin()->GetHostParameter(0)->SetNormalized(0.25);
  Plugin()->GetHostParameter(1)->SetNormalized(0.0);
  // Bypass is switched on as well, so the load also changes a value other than the two parameters
  // and still may not send an edit for it.
  Plugin()->SetBypass(true);
  Vst3TestHost::MemoryStream saved;
  ASSERT_EQ(component_->getState(&saved), vst3::kResultOk);

  Make(CorvaneTestShape{});
  Initialize();
  vst3::ProcessSetup setup = Vst3TestHost::Setup(48000.0);
  ASSERT_EQ(processor_->setupProcessing(setup), vst3::kResultOk);
  // The instance is active and processing before the load, the situation in which a host could be
  // recording automation.
  component_->setActive(1);
  processor_->setProcessing(1);
  handler_.Clear();
  saved.position = 0;
  ASSERT_EQ(component_->setState(&saved), vst3::kResultOk);
  EXPECT_DOUBLE_EQ(Gain(), 0.25);
  adapter_->ExpireTouches();  // whatever the load left for the tick
  const auto calls = handler_.Calls();
  // Exactly one call is allowed, and it must be a restart ('r'). An edit sent for any parameter
  // would raise the number.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, 'r');
  EXPECT_EQ(handler_.CountRestarts(vst3::kParamValuesChanged), 1);
  // The host answers the restart by reading the controller, so the loaded values must already be
  // there.
  EXPECT_DOUBLE_EQ(controller_->getParamNormalized(0), 0.25);
  EXPECT_DOUBLE_EQ(controller_->getParamNormalized(1), 0.0);

  // A refused block changes nothing, so there is nothing to re-read.
  handler_.Clear();
  Vst3TestHost::MemoryStream garbage;
  garbage.bytes.assign(300, 0x5A);
  EXPECT_EQ(component_->setState(&garbage), vst3::kInternalError);
  EXPECT_TRUE(handler_.Calls().empty());
  // Takes away the error records the refused block produced, so they are not left for a later
  // check.
  vst3_test::TakeRecords();
}

TEST_F(YAudioPluginVST3AdapterTest, GarbageStateIsRefusedAndThePluginKept) {
  Initialize();
  Plugin()->GetHostParameter(0)->SetNormalized(0.5);
  Vst3TestHost::MemoryStream garbage;
  garbage.bytes.assign(3000, 0x5A);
  Vst3TestHost::MemoryStream empty;
  // A long meaningless block and a stream with no bytes have to end alike: an internal error, with
  // Gain still at 0.5.
  for (Vst3TestHost::MemoryStream* stream : {&garbage, &empty}) {
    EXPECT_EQ(component_->setState(stream), vst3::kInternalError);
    EXPECT_DOUBLE_EQ(Gain(), 0.5);
  }
  // The records cover both failed loads; the first comes from the garbage block, the first stream
  // in the list.
  const std::vector<std::string> records = vst3_test::TakeRecords();
  ASSERT_FALSE(records.empty());
  EXPECT_NE(records[0].find("Error loading plugin settings"), std::string::npos) << records[0];
  // A null stream is the caller's mistake and has its own code, distinct from data that cannot be
  // read.
  EXPECT_EQ(component_->setState(nullptr), vst3::kInvalidArgument);
  EXPECT_EQ(component_->getState(nullptr), vst3::kInvalidArgument);
  // The component's setState already loads the state for both halves of the object, so the
  // controller has no separate copy to bring up to date.
  EXPECT_EQ(controller_->setComponentState(&garbage), vst3::kNotImplemented);
}

// ---- channel context ----

TEST_F(YAudioPluginVST3AdapterTest, ChannelContextStoresNameAndColourAndTellsThePluginOnce) {
  Initialize();
  vst3::IInfoListener* listener = adapter_;
  EXPECT_EQ(listener->setChannelContextInfos(nullptr), vst3::kResultFalse);

  vst3_test::ChannelInfoList list;
  list.hasName = true;
  list.name = u"Vocals \u00C9t\u00E9";
  list.hasColour = true;
  list.colour = 0x00FF8800;
  // The expected count moves along with each ++changes, so a step that must notify uses the
  // increment and one that must not uses the bare value.
  int32_t changes = CorvaneTestPlugin::hostInfoChangeCount.load();
  // Name and colour are both new here, yet the plug-in is told once for the pair.
  EXPECT_EQ(listener->setChannelContextInfos(&list), vst3::kResultOk);
  EXPECT_EQ(CorvaneTestPlugin::hostInfoChangeCount.load(), ++changes);
  EXPECT_EQ(adapter_->hostTexts[0].ToU16(), list.name);
  EXPECT_EQ(adapter_->trackColour, 0x00FF8800);

  list.name = u"VOCALS ETE";  // the same name, case and accents aside
  // Neither the name, as compared, nor the colour differs, so the plug-in is not told and the
  // stored text keeps its first spelling.
  EXPECT_EQ(listener->setChannelContextInfos(&list), vst3::kResultOk);
  EXPECT_EQ(CorvaneTestPlugin::hostInfoChangeCount.load(), changes);
  EXPECT_EQ(adapter_->hostTexts[0].ToU16(), u"Vocals \u00C9t\u00E9");

  // The list still holds the respelled name, so the colour is the sole difference, and that alone
  // is enough to notify.
  list.colour = 0x000000FF;
  EXPECT_EQ(listener->setChannelContextInfos(&list), vst3::kResultOk);
  EXPECT_EQ(CorvaneTestPlugin::hostInfoChangeCount.load(), ++changes);
  EXPECT_EQ(adapter_->trackColour, 0x000000FF);
}

// ---- answers the adapter leaves to the edit controller or refuses ----

TEST_F(YAudioPluginVST3AdapterTest, FixedAnswers) {
  Initialize();
  vst3::TUID classId{};
  vst3::RoutingInfo in{};
  vst3::RoutingInfo out{};
  // One object serves as component and controller, so there is no separate controller class to
  // name.
  EXPECT_EQ(component_->getControllerClassId(classId), vst3::kNotImplemented);
  EXPECT_EQ(component_->setIoMode(0), vst3::kNotImplemented);
  EXPECT_EQ(component_->getRoutingInfo(in, out), vst3::kNotImplemented);
  vst3::IEditController2* controller2 = adapter_;
  EXPECT_EQ(controller2->openHelp(0), vst3::kResultFalse);
  EXPECT_EQ(controller2->openAboutBox(0), vst3::kResultFalse);
  // VST3 hosts ask for the plug-in's window by the view name "editor"; another name yields no
  // view.
  EXPECT_EQ(controller_->createView("other"), nullptr);
  // With no editor open the scale is still a usable factor of one and not zero.
  EXPECT_DOUBLE_EQ(adapter_->GetViewScaleFactor(), 1.0);
  EXPECT_EQ(adapter_->GetEditorView(), nullptr);
}

}  // namespace
