/*
 * Checks what a host learns about the parameters through the VST3 controller: the registered list,
 * values, texts, titles, and the unit with its program list. A value set through the controller
 * stays pending until a block with samples runs, whereas a point in a block's parameter queue
 * reaches the plug-in itself. Reads that need the parameter table are repeated while another
 * thread holds its lock, and must then give the usual answer. The race tests pair a thread sending
 * blocks with one that reads or saves.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <limits>
#include <string>
#include <thread>

#include "YVST3ProcessSupport.h"
#include "hosts/ParameterRaceHost.h"
#include "hosts/Vst3TestHostProcess.h"
#include "model/parameters/YParameter.h"
#include "plugin/core/YAudioPlugin.h"
#include "support/YProgressWatchdog.h"

namespace {

using vst3_test::ProcessFixture;

class YAudioPluginVST3AdapterParametersTest : public ProcessFixture {
 protected:
  // The races' audio side: one 64-frame block carrying "Gain" = value at an offset that moves with
  // the block count; a problem text when the plug-in does not hold the value after its block.
  std::string SendGainInItsBlock(Vst3ParameterChanges& changes, int32_t block, double value) {
    // One change list serves the whole race, so the previous block's point has to go first. The
    // remainder keeps the offset inside the 64 frames: block 130 puts its point at frame 2.
    changes.Clear();
    changes.Add(0, block % 64, value);
    vst3::ProcessData& data = Block(64);
    data.inputParameterChanges = &changes;
    processor_->process(data);
    if (Gain() != value) return "the set " + std::to_string(value) + " is " + std::to_string(Gain()) + " after its block";
    return {};
  }
  // Registered parameter at list position index, read as the host reads it: raw bytes.
  struct Raw {
    uint32_t id;
    std::u16string title;
    int32_t stepCount;
    double defaultValue;
    int32_t unitId;
    int32_t flags;
  };
  Raw Info(int32_t index) {
    vst3::ParameterInfo info{};
    EXPECT_EQ(controller_->getParameterInfo(index, info), vst3::kResultOk) << index;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&info);
    Raw raw{};
    // The offsets are VST3's fixed layout: a 4-byte id, then title, short title and units of 128
    // UTF-16 units each, so 4 + 3 * 256 = 772 for the step count. Reading by offset catches a
    // shifted struct that access by field name would hide.
    std::memcpy(&raw.id, bytes, 4);
    raw.title = std::u16string(info.title);
    std::memcpy(&raw.stepCount, bytes + 772, 4);
    std::memcpy(&raw.defaultValue, bytes + 776, 8);
    std::memcpy(&raw.unitId, bytes + 784, 4);
    std::memcpy(&raw.flags, bytes + 788, 4);
    return raw;
  }
  // The position of id in the registration list, or -1.
  int32_t IndexOf(uint32_t id) {
    // getParameterInfo takes a list position, not an id, so an id has to be searched for.
    for (int32_t i = 0; i < controller_->getParameterCount(); ++i) {
      vst3::ParameterInfo info{};
      controller_->getParameterInfo(i, info);
      if (info.id == id) return i;
    }
    return -1;
  }
  std::u16string Text(vst3::ParamID id, double value) {
    vst3::String128 text;
    // The filler makes an untouched buffer visible: an empty result then proves that the call
    // wrote a terminator at the front.
    std::fill(std::begin(text), std::end(text), u'#');
    EXPECT_EQ(controller_->getParamStringByValue(id, value, text), vst3::kResultOk);
    return std::u16string(text);
  }
  static std::u16string Wide(const YString& text) {
    std::u16string out;
    for (int32_t i = 0; i < text.Length(); ++i) out.push_back(text[i]);
    return out;
  }
  // Runs body on a reader thread that starts while another thread holds the plug-in's table lock
  // exclusively, as a rebuild does; the holder lets go once the reader has started.
  template <class Body>
  void WithTableHeldElsewhere(Body body) {
    YProgressWatchdog watchdog("a read against a held table", {"test thread"});
    // Two handshakes fix the order: the reader starts after the lock is taken, and the lock is
    // released after the reader has started. Waiting for the body to finish before the release
    // would deadlock, since the body may be waiting for this very lock.
    std::promise<void> taken;
    std::promise<void> done;
    std::shared_future<void> finished = done.get_future().share();
    YLockable& lock = Plugin()->GetParameterTableLock();
    std::thread holder([&] {
      lock.Lock();
      taken.set_value();
      finished.wait();
      lock.Unlock();
    });
    taken.get_future().wait();
    std::promise<void> started;
    std::thread reader([&] {
      // Signalled before the body, which may block. The release can therefore come before or after
      // the body reaches the lock, and what the body expects has to hold in both orders.
      started.set_value();
      body();
    });
    started.get_future().wait();
    done.set_value();
    holder.join();
    reader.join();
    watchdog.Done(0);
  }
};

// ---- registration ----

TEST_F(YAudioPluginVST3AdapterParametersTest, RegistersRowsBypassAndControllerBlocks) {
  struct Case {
    bool inputs;
    int32_t controllers;
    uint32_t secondController;  // the id after 10000: controller-major order
    uint32_t titledId;
    const char16_t* title;
  };
  // With audio inputs there is one block of 130 controllers, ids 10000 to 10129; without them
  // sixteen, 16 * 130 = 2080. An id is 10000 + channel * 130 + controller, so 10267 is channel
  // index 2, controller 7, and its title counts channels from 1.
  for (const Case& c : {Case{true, 130, 10001, 10007, u"MIDI CC 7"}, Case{false, 2080, 10130, 10267, u"MIDI CC 7 channel 3"}}) {
    SCOPED_TRACE(c.inputs ? "effect" : "no audio inputs");
    Start(c.inputs ? CorvaneTestShape{} : NoInputs());
    const int32_t n = Plugin()->GetAutomatableParameterCount();
    ASSERT_EQ(n, 2);
    EXPECT_EQ(controller_->getParameterCount(), n + 1 + c.controllers);

    for (int32_t i = 0; i < n; ++i) {
      const Raw row = Info(i);
      const YParameterInterface* parameter = Plugin()->GetHostParameter(i);
      EXPECT_EQ(row.id, static_cast<uint32_t>(i));
      EXPECT_EQ(row.title, Wide(Plugin()->GetParameterName(i, YParameterNameForm::Host)));
      const int32_t values = parameter->GetValueCount();
      // A step count is one less than the number of values, and 0 stands for a continuous
      // parameter.
      EXPECT_EQ(row.stepCount, values < 2 ? 0 : values - 1);
      EXPECT_EQ(row.defaultValue, parameter->GetNormalizedDefault());
      EXPECT_EQ(row.flags, 1);
      EXPECT_EQ(row.unitId, 0);
    }
    EXPECT_EQ(Info(0).title, u"Gain");
    EXPECT_EQ(Info(1).stepCount, 1);  // "On": two values

    const Raw bypass = Info(n);
    EXPECT_EQ(bypass.id, 32767u);
    EXPECT_EQ(bypass.title, u"Bypass");
    EXPECT_EQ(bypass.stepCount, 1);
    EXPECT_EQ(bypass.defaultValue, 0.0);
    // VST3's automatable flag, 1, together with its bypass flag, 0x10000.
    EXPECT_EQ(bypass.flags, 0x10001);

    EXPECT_EQ(Info(n + 1).id, 10000u);
    EXPECT_EQ(Info(n + 2).id, c.secondController);
    const Raw controller = Info(IndexOf(c.titledId));
    EXPECT_EQ(controller.title, c.title);
    EXPECT_EQ(controller.stepCount, 0);
    EXPECT_EQ(controller.defaultValue, 0.0);
    EXPECT_EQ(controller.flags, 0);
    EXPECT_EQ(IndexOf(32766), -1);  // program change: handled, never registered
  }
}

// A rebuild holding the table delays a read; it never makes it blank.
TEST_F(YAudioPluginVST3AdapterParametersTest, ARowReadWhileTheTableIsBusyWaitsForIt) {
  const vst3::ParameterInfo expected = adapter_->DescribeRow(1);
  // Two blank titles would compare equal below, so the reference must have one.
  ASSERT_NE(expected.title[0], 0);
  WithTableHeldElsewhere([&] {
    const vst3::ParameterInfo info = adapter_->DescribeRow(1);
    EXPECT_EQ(std::u16string(info.title), std::u16string(expected.title));
    EXPECT_EQ(info.stepCount, 1);
    EXPECT_EQ(info.defaultNormalizedValue, expected.defaultNormalizedValue);
    EXPECT_EQ(info.flags, 1);
  });
}

TEST_F(YAudioPluginVST3AdapterParametersTest, MapsControllersToTheirBlock) {
  vst3::IMidiMapping* mapping = nullptr;
  ASSERT_EQ(unknown_->queryInterface(vst3::IMidiMapping::iid.data, reinterpret_cast<void**>(&mapping)), 0);
  vst3::ParamID id = 0;
  // Bus 0, channel 5, controller 129. With the single block the channel doesn't enter the id:
  // 10000 + 129.
  EXPECT_EQ(mapping->getMidiControllerAssignment(0, 5, 129, id), vst3::kResultOk);
  EXPECT_EQ(id, 10129u);
  mapping->release();

  Start(NoInputs());
  ASSERT_EQ(unknown_->queryInterface(vst3::IMidiMapping::iid.data, reinterpret_cast<void**>(&mapping)), 0);
  // Here the channel counts and the bus does not: 10000 + 5 * 130 + 129 = 10779.
  EXPECT_EQ(mapping->getMidiControllerAssignment(3, 5, 129, id), vst3::kResultOk);
  EXPECT_EQ(id, 10779u);
  mapping->release();
}

// ---- values ----

TEST_F(YAudioPluginVST3AdapterParametersTest, AHostValueReadsBackUntilABlockWithSamples) {
  ASSERT_EQ(Gain(), 1.0);
  controller_->setParamNormalized(0, 0.25);
  controller_->setParamNormalized(1, 0.25);
  controller_->setParamNormalized(1, 0.5);  // replaces
  controller_->setParamNormalized(3, 0.5);  // no such row: nothing to keep
  // Four sets leave two entries: the second set of id 1 overwrites its 0.25, and id 3 has no row.
  EXPECT_EQ(adapter_->GetPendingValueCount(), 2);
  EXPECT_EQ(controller_->getParamNormalized(0), 0.25);
  EXPECT_EQ(controller_->getParamNormalized(1), 0.5);
  EXPECT_EQ(controller_->getParamNormalized(3), 0.0);

  // A block without samples must leave the pending values in place.
  processor_->process(Block(0));
  EXPECT_EQ(controller_->getParamNormalized(1), 0.5);

  processor_->process(Block(64));
  EXPECT_EQ(adapter_->GetPendingValueCount(), 0);
  EXPECT_EQ(controller_->getParamNormalized(0), 1.0);  // the plug-in's own: the host value was never applied
  EXPECT_EQ(controller_->getParamNormalized(3), 0.0);  // no such row
}

// A value set outside 0 ... 1 reads back, until its block, as a block's point would apply it; the
// bypass reads back its step.
TEST_F(YAudioPluginVST3AdapterParametersTest, ASetReadsBackAsItsBlockWouldApplyIt) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double sent;
    double row;
    double bypass;
  };
  // NaN compares false with either bound and still has to read back as 0.0. The last two cases
  // show the bypass step: 0.75 becomes 1.0 and 0.25 becomes 0.0, while the row keeps the value as
  // sent.
  for (const Case& c : {Case{std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0}, Case{inf, 1.0, 1.0},
                        Case{-inf, 0.0, 0.0}, Case{-1.0, 0.0, 0.0}, Case{2.0, 1.0, 1.0}, Case{0.75, 0.75, 1.0},
                        Case{0.25, 0.25, 0.0}}) {
    controller_->setParamNormalized(0, c.sent);
    controller_->setParamNormalized(32767, c.sent);
    EXPECT_EQ(controller_->getParamNormalized(0), c.row) << c.sent;
    EXPECT_EQ(controller_->getParamNormalized(32767), c.bypass) << c.sent;
  }
  processor_->process(Block(64));
  EXPECT_EQ(controller_->getParamNormalized(32767), 0.0);  // the core's: the host never sent it to a block
}

// The bypass is read from the plug-in, so a change made there shows without a host set.
// Controllers keep no value: 0.7 sent to 10007 reads back as 0.0, like an unknown id. The two
// largest ids would turn negative in a signed 32-bit index.
TEST_F(YAudioPluginVST3AdapterParametersTest, BypassAndControllerValues) {
  EXPECT_EQ(controller_->getParamNormalized(32767), 0.0);
  Plugin()->SetBypass(true);
  EXPECT_EQ(controller_->getParamNormalized(32767), 1.0);
  controller_->setParamNormalized(10007, 0.7);
  for (vst3::ParamID id : {10000u, 10007u, 12079u, 0xFFFFFFFFu, 0x80000000u}) {
    EXPECT_EQ(controller_->getParamNormalized(id), 0.0) << id;
  }
}

// Gain starts at 1.0, so a read that gave up on the busy table and answered 0.0, as for an unknown
// id, would show.
TEST_F(YAudioPluginVST3AdapterParametersTest, ARowValueWhileTheTableIsBusyIsTheRealOne) {
  WithTableHeldElsewhere([&] { EXPECT_EQ(controller_->getParamNormalized(0), 1.0); });
}

// A validator's race: the audio thread sends "Gain" in every block's parameter queue while another
// thread reads both rows' values and texts nonstop. Every value is the plug-in's once its block ran,
// and no read answers a value nobody set ("On" starts on and is never set) or an empty text.
TEST_F(YAudioPluginVST3AdapterParametersTest, ValidatorRaceLosesNoSetAndInventsNoReadThreads) {
  // Read before the race, because the reader may come ahead of the first set and then rightly sees
  // this value.
  const double initialGain = controller_->getParamNormalized(0);
  ASSERT_EQ(controller_->getParamNormalized(1), 1.0);
  const std::u16string onText = Text(1, 1.0);
  ASSERT_FALSE(onText.empty());
  Vst3ParameterChanges changes;
  ParameterRaceHost race;
  race.Run(
      3000,
      [&](int32_t block, double value) -> std::string {
        if (std::string problem = SendGainInItsBlock(changes, block, value); !problem.empty()) return problem;
        if (controller_->getParamNormalized(0) != value) return "the host reads the set " + std::to_string(value) + " back wrong";
        return {};
      },
      [&]() -> std::string {
        const double gain = controller_->getParamNormalized(0);
        // The reader cannot know which set is current, so it accepts the starting value or one
        // that the race sends; a half-written double would hardly match either.
        if (gain != initialGain && !ParameterRaceHost::IsSetValue(gain)) return "Gain read as " + std::to_string(gain);
        if (controller_->getParamNormalized(1) != 1.0) return "On read as something never set";
        vst3::String128 text{};
        if (controller_->getParamStringByValue(0, gain, text) != vst3::kResultOk || text[0] == 0) return "an empty Gain text";
        if (Text(1, controller_->getParamNormalized(1)) != onText) return "On shown differently";
        return {};
      });
  EXPECT_EQ(race.audioProblem, "");
  EXPECT_EQ(race.readProblem, "");
  // Without this, a race whose reader never got to run would pass.
  EXPECT_GT(race.readCount, 0);
  RecordProperty("reads", std::to_string(race.readCount));
}

// A host saving the state beside running audio: the save reads the values the audio thread keeps
// setting, as whole values of a set, and the blocks lose none of their sets to it.
TEST_F(YAudioPluginVST3AdapterParametersTest, StateSavesBesideTheRaceThreads) {
  Vst3ParameterChanges changes;
  ParameterRaceHost race;
  race.Run(
      500,
      [&](int32_t block, double value) -> std::string {
        return SendGainInItsBlock(changes, block, value);
      },
      [&]() -> std::string {
        // A new stream per save, so that bytes left from an earlier one cannot hide an empty save.
        Vst3TestHost::MemoryStream stream;
        if (component_->getState(&stream) != vst3::kResultOk || stream.bytes.empty()) return "no state saved";
        return {};
      });
  EXPECT_EQ(race.audioProblem, "");
  EXPECT_EQ(race.readProblem, "");
  EXPECT_GT(race.readCount, 0);
}

// ---- texts ----

TEST_F(YAudioPluginVST3AdapterParametersTest, ValueTexts) {
  EXPECT_EQ(Text(32767, 0.0), u"Off");
  // The step lies above 0.5: the middle itself is still off.
  EXPECT_EQ(Text(32767, 0.5), u"Off");
  EXPECT_EQ(Text(32767, 1.0), u"On");
  EXPECT_EQ(Text(10001, 0.5), u"0.5000");
  EXPECT_EQ(Text(0, 0.5), Wide(Plugin()->GetHostParameter(0)->ValueToText(0.5)));
  EXPECT_EQ(Text(2, 0.5), u"");  // not an automatable row
  EXPECT_EQ(Text(999, 0.5), u"");
  const std::u16string real = Text(0, 0.5);
  WithTableHeldElsewhere([&] { EXPECT_EQ(Text(0, 0.5), real); });
}

TEST_F(YAudioPluginVST3AdapterParametersTest, HostTextsAreCutTo127Units) {
  // A String128 holds 127 units and the terminator, so 200 characters lose 73.
  std::string longText(200, 'x');
  vst3::String128 out;
  std::fill(std::begin(out), std::end(out), u'#');
  YAudioPluginVST3Adapter::CopyHostText(YString::FromUTF8(longText.c_str()), out);
  EXPECT_EQ(std::u16string(out), std::u16string(127, u'x'));
  EXPECT_EQ(out[127], 0);
}

TEST_F(YAudioPluginVST3AdapterParametersTest, ValuesFromTexts) {
  const YParameterInterface* gain = Plugin()->GetHostParameter(0);
  const YString shown = gain->ValueToText(0.25);
  std::u16string text = Wide(shown);
  // Starts outside the valid range, so the comparison shows that the call wrote a result.
  double value = -1.0;
  EXPECT_EQ(controller_->getParamValueByString(0, text.data(), value), vst3::kResultOk);
  // Compared with the parameter's own parsing and not with 0.25, as the shown text may be rounded.
  EXPECT_EQ(value, gain->TextToValue(shown));

  value = -1.0;
  EXPECT_EQ(controller_->getParamValueByString(999, text.data(), value), vst3::kResultOk);
  EXPECT_EQ(value, 0.0);

  // A rebuild frees rows under the lock: the read waits for it to end.
  WithTableHeldElsewhere([&] {
    double read = -1.0;
    EXPECT_EQ(controller_->getParamValueByString(0, text.data(), read), vst3::kResultOk);
    EXPECT_EQ(read, gain->TextToValue(shown));
  });
}

// ---- titles ----

TEST_F(YAudioPluginVST3AdapterParametersTest, UpdateParameterNamesRetitlesRowsOnly) {
  const int32_t count = controller_->getParameterCount();
  yvst3::ParameterContainer& parameters = adapter_->GetParameters();
  // Spoils the stored info of one parameter, so that whatever UpdateParameterNames writes can be
  // told from what it leaves alone.
  auto scribble = [&](vst3::ParamID id) {
    vst3::ParameterInfo& info = parameters.GetParameter(id)->GetInfo();
    std::fill(std::begin(info.title), std::end(info.title), 0);
    info.title[0] = u'?';
    info.stepCount = 9;
    info.defaultNormalizedValue = 0.125;
  };
  scribble(0);
  scribble(1);
  scribble(10007);

  // Title and step count of the rows come back from the plug-in, while the spoiled default 0.125
  // stays, and so does the controller's title.
  adapter_->UpdateParameterNames();
  EXPECT_EQ(Info(0).title, u"Gain");
  EXPECT_EQ(Info(0).stepCount, 0);
  EXPECT_EQ(Info(1).stepCount, 1);
  EXPECT_EQ(Info(0).defaultValue, 0.125);
  EXPECT_EQ(Info(IndexOf(10007)).title, u"?");
  EXPECT_EQ(controller_->getParameterCount(), count);
  // 20 is VST3's restart flags for changed values, 4, and changed titles, 16, sent in one call.
  EXPECT_EQ(handler_.CountRestarts(20), 1);

  // With no handler to tell, the update leaves even the titles as they are, and the restart count
  // stays at 1.
  controller_->setComponentHandler(nullptr);
  scribble(0);
  adapter_->UpdateParameterNames();
  EXPECT_EQ(Info(0).title, u"?");
  EXPECT_EQ(handler_.CountRestarts(20), 1);
}

// ---- units and programs ----

TEST_F(YAudioPluginVST3AdapterParametersTest, OneRootUnitWithThePresetList) {
  vst3::IUnitInfo* units = nullptr;
  ASSERT_EQ(unknown_->queryInterface(vst3::IUnitInfo::iid.data, reinterpret_cast<void**>(&units)), 0);
  EXPECT_EQ(units->getUnitCount(), 1);
  vst3::UnitInfo unit{};
  ASSERT_EQ(units->getUnitInfo(0, unit), vst3::kResultOk);
  EXPECT_EQ(unit.id, 0);
  EXPECT_EQ(unit.parentUnitId, -1);
  EXPECT_EQ(std::u16string(unit.name), u"Root");
  // The list shares its id with the program change parameter, 32766.
  EXPECT_EQ(unit.programListId, 32766);
  EXPECT_EQ(units->getUnitInfo(1, unit), vst3::kResultFalse);

  EXPECT_EQ(units->getProgramListCount(), 1);
  vst3::ProgramListInfo list{};
  ASSERT_EQ(units->getProgramListInfo(0, list), vst3::kResultOk);
  EXPECT_EQ(list.id, 32766);
  EXPECT_EQ(std::u16string(list.name), u"Presets");
  EXPECT_EQ(list.programCount, 128);
  EXPECT_EQ(units->getProgramListInfo(1, list), vst3::kResultFalse);

  vst3::String128 name{};
  ASSERT_EQ(units->getProgramName(32766, 12, name), vst3::kResultOk);
  // The name is the index itself in decimal, not index + 1.
  EXPECT_EQ(std::u16string(name), u"12");
  EXPECT_EQ(units->getProgramName(0, 12, name), vst3::kResultFalse);

  vst3::UnitID unitId = 7;
  EXPECT_EQ(units->getProgramInfo(32766, 0, "name", name), vst3::kResultFalse);
  EXPECT_EQ(units->hasProgramPitchNames(32766, 0), vst3::kResultFalse);
  EXPECT_EQ(units->getProgramPitchName(32766, 0, 60, name), vst3::kResultFalse);
  EXPECT_EQ(units->getUnitByBus(vst3::kAudio, vst3::kInput, 0, 0, unitId), vst3::kResultFalse);
  EXPECT_EQ(units->setUnitProgramData(32766, 0, nullptr), vst3::kResultFalse);
  // The selection is stored without a check against the single unit, whose id is 0, and read back
  // unchanged.
  EXPECT_EQ(units->selectUnit(5), vst3::kResultOk);
  EXPECT_EQ(units->getSelectedUnit(), 5);
  units->release();
}

}  // namespace
