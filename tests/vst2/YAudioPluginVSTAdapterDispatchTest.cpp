/*
 * Drives the VST2 adapter through its dispatcher, as a host would, and checks both the answers and
 * the memory the calls write to. A test describes a plug-in with a CorvaneTestShape, hands it to
 * the module's hooks, creates an instance from it and then sends opcodes. Buffers are filled with
 * a canary byte beforehand, so bytes a call left alone can be told from bytes it wrote. Tests that
 * change the instance's channel layout read its state back through Inspect().
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "YVST2ModuleFixture.h"
#include "vst2/VST2Interface.h"

namespace {

// Not zero, so a stray terminator shows up, and within the range of a signed char, so comparisons
// hold whether char is signed or not.
constexpr char kCanary = 0x7f;

class YAudioPluginVSTAdapterDispatchTest : public vst2_test::ModuleFixture {
 protected:
  // The shape has to be set before Create, which builds the instance from it. It is passed by
  // address, and a temporary argument is gone once the calling statement ends. EXPECT_NE doesn't
  // stop the test, so callers wrap the result in ASSERT_NE before they dispatch to it.
  vst2::Effect* CreateWith(const CorvaneTestShape& shape) {
    hooks_->setShape(&shape);
    vst2::Effect* effect = host_.Create();
    EXPECT_NE(effect, nullptr);
    return effect;
  }
};

// The answers are 1 for yes, -1 for no and 0 for a text the plug-in doesn't know. Matching is
// case-sensitive: "ReceiveVstEvents" gets 0 even with MIDI input on. Send and receive depend on
// separate flags, so "sendVstMidiEvent" with only input on gets -1.
TEST_F(YAudioPluginVSTAdapterDispatchTest, CanDoFollowsTheFeatureFlags) {
  struct Case {
    const char* text;
    bool midiIn;
    bool midiOut;
    intptr_t expected;
  };
  const Case cases[] = {
      {"receiveVstMidiEvent", true, false, 1},  {"receiveVstMidiEvent", false, false, -1},
      {"receiveVstEvents", true, false, 1},     {"ReceiveVstEvents", true, false, 0},
      {"sendVstEvents", false, true, 1},        {"sendVstMidiEvent", true, false, -1},
      {"canMono", false, false, 1},             {"receiveVstTimeInfo", false, false, 1},
      {"bypass", false, false, -1},             {"somethingElse", true, true, 0},
  };
  for (const Case& c : cases) {
    CorvaneTestShape shape;
    shape.midiInput = c.midiIn;
    shape.midiOutput = c.midiOut;
    ASSERT_NE(CreateWith(shape), nullptr);
    // Dispatch takes a writable pointer, so the literal is copied into a string first.
    std::string text = c.text;
    EXPECT_EQ(host_.Dispatch(vst2::kEffectCanDo, 0, 0, text.data()), c.expected) << c.text;
    // Ends this instance so that the next row's shape gets a new one.
    host_.Close();
  }
}

// Pin indices count from 0 and labels from 1: with 6 channels, output index 5 is "Out 6" and index
// 6 is already refused. The flags also depend on the channel count: 1 for one channel, 3 for two,
// 5 for six or eight.
TEST_F(YAudioPluginVSTAdapterDispatchTest, PinPropertiesByChannelCount) {
  struct Case {
    int32_t channels;
    int32_t index;
    bool input;
    intptr_t answer;
    const char* label;
    int32_t flags;
    int32_t type;
  };
  const Case cases[] = {
      {2, 0, true, 1, "In 1", 3, 1},   {2, 1, false, 1, "Out 2", 3, 1}, {2, 2, true, 0, "", 0, 0},
      {2, -1, true, 0, "", 0, 0},      {1, 0, true, 1, "In 1", 1, 0},   {6, 5, false, 1, "Out 6", 5, -2},
      {6, 6, false, 0, "", 0, 0},      {8, 7, true, 1, "In 8", 5, 25},
  };
  for (const Case& c : cases) {
    CorvaneTestShape shape;
    shape.channels = c.channels;
    std::strcpy(shape.inputBusName, "In");
    hooks_->setSurround(true);
    ASSERT_NE(CreateWith(shape), nullptr);
    vst2::PinProperties pin;
    // Fills the whole struct, so that fields the call skips keep a recognisable value.
    std::memset(&pin, kCanary, sizeof(pin));
    const int32_t opcode = c.input ? vst2::kEffectGetInputProperties : vst2::kEffectGetOutputProperties;
    EXPECT_EQ(host_.Dispatch(opcode, c.index, 0, &pin), c.answer) << c.channels << "/" << c.index;
    if (c.answer != 0) {
      EXPECT_STREQ(pin.label, c.label);
      EXPECT_EQ(pin.flags, c.flags);
      EXPECT_EQ(pin.arrangementType, c.type);
    } else {
      // Even an empty label would have put a zero here, so the canary shows that a refused index
      // leaves the label unwritten.
      EXPECT_EQ(pin.label[0], kCanary);
    }
    // The short label stays untouched for accepted and refused pins alike.
    for (char unit : pin.shortLabel) EXPECT_EQ(unit, kCanary);
    host_.Close();
  }
}

// Two refusals in a row, a three-channel input on a two-channel plug-in and a missing output
// arrangement; the single Inspect afterwards shows that neither left a partial change.
TEST_F(YAudioPluginVSTAdapterDispatchTest, SpeakerArrangementThatDoesNotFitChangesNothing) {
  ASSERT_NE(CreateWith(CorvaneTestShape{}), nullptr);
  vst2::SpeakerArrangement three{0, 3};
  vst2::SpeakerArrangement two{vst2::kSpeakerArrStereo, 2};
  // The opcode carries two pointers: the input arrangement travels as an integer in the value
  // argument, the output arrangement in the pointer argument.
  EXPECT_EQ(host_.Dispatch(vst2::kEffectSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&three), &two), 0);
  EXPECT_EQ(host_.Dispatch(vst2::kEffectSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&two), nullptr), 0);
  const CorvaneTestInstanceInfo info = Inspect();
  EXPECT_EQ(info.hostInputTotal, 2);
  EXPECT_EQ(info.hostOutputTotal, 2);
  EXPECT_TRUE(info.arrangementExact);
  EXPECT_EQ(info.interfaceInputs, 2);
  EXPECT_EQ(info.interfaceOutputs, 2);
}

// Fewer channels than the plug-in has are accepted, unlike the three above. Host and interface
// counts both drop to 1, and arrangementExact turns false to record the mismatch.
TEST_F(YAudioPluginVSTAdapterDispatchTest, MonoArrangementOnAStereoPlugin) {
  ASSERT_NE(CreateWith(CorvaneTestShape{}), nullptr);
  vst2::SpeakerArrangement mono{vst2::kSpeakerArrMono, 1};
  vst2::SpeakerArrangement monoOut{vst2::kSpeakerArrMono, 1};
  EXPECT_EQ(host_.Dispatch(vst2::kEffectSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&mono), &monoOut), 1);
  const CorvaneTestInstanceInfo info = Inspect();
  EXPECT_EQ(info.hostInputTotal, 1);
  EXPECT_EQ(info.hostOutputTotal, 1);
  EXPECT_FALSE(info.arrangementExact);
  EXPECT_EQ(info.interfaceInputs, 1);
  EXPECT_EQ(info.interfaceOutputs, 1);
}

TEST_F(YAudioPluginVSTAdapterDispatchTest, NamesAndVersion) {
  CorvaneTestShape shape;
  const std::string title = "A Title Of Exactly Forty Characters Long";
  // The cut expected below depends on this length, so a changed title stops the test here.
  ASSERT_EQ(title.size(), 40u);
  std::strcpy(shape.title, title.c_str());
  ASSERT_NE(CreateWith(shape), nullptr);
  char text[256];
  EXPECT_EQ(host_.Dispatch(vst2::kEffectGetEffectName, 0, 0, text), 1);
  // The effect name keeps 31 of the 40 characters, "A Title Of Exactly Forty Charac", while the
  // product string returns them all.
  EXPECT_EQ(std::string(text), title.substr(0, 31));
  EXPECT_EQ(host_.Dispatch(vst2::kEffectGetProductString, 0, 0, text), 1);
  EXPECT_EQ(std::string(text), title);
  EXPECT_EQ(host_.Dispatch(vst2::kEffectGetVendorString, 0, 0, text), 1);
  EXPECT_STREQ(text, "Corvane Audio");
  EXPECT_EQ(host_.Dispatch(vst2::kEffectGetVendorVersion), 67840);
  // Leaves no zero in the buffer, so the empty program name below passes only if the call writes
  // the terminator itself.
  std::memset(text, kCanary, sizeof(text));
  host_.Dispatch(vst2::kEffectGetProgramName, 0, 0, text);
  EXPECT_STREQ(text, "");

  vst2::MidiKeyName key;
  std::memset(&key, kCanary, sizeof(key));
  key.thisKeyNumber = 60;
  // Copied after the key number is set, so the comparison covers that field too.
  vst2::MidiKeyName before = key;
  EXPECT_EQ(host_.Dispatch(vst2::kEffectGetMidiKeyName, 0, 0, &key), 0);
  EXPECT_EQ(std::memcmp(&key, &before, sizeof(key)), 0);
}

// No text query writes beyond its cap and the zero byte after it.
TEST_F(YAudioPluginVSTAdapterDispatchTest, TextQueriesKeepToTheirCaps) {
  CorvaneTestShape shape;
  // Longer than the 24 characters kept of a parameter name and the 31 kept of an effect name, so
  // those queries have to cut.
  const std::string longText(60, 'x');
  std::strcpy(shape.title, longText.c_str());
  std::strcpy(shape.gainName, longText.c_str());
  ASSERT_NE(CreateWith(shape), nullptr);
  struct Case {
    int32_t opcode;
    int32_t cap;
  };
  const Case cases[] = {
      {vst2::kEffectGetProgramName, vst2::kMaxProgramNameLength},
      {vst2::kEffectGetParamName, vst2::kMaxParameterNameLength},
      {vst2::kEffectGetParamDisplay, vst2::kMaxLabelLength},
      {vst2::kEffectGetParamLabel, vst2::kMaxLabelLength},
      {vst2::kEffectGetEffectName, vst2::kMaxEffectNameLength},
      {vst2::kEffectGetVendorString, vst2::kMaxVendorLength},
      {vst2::kEffectGetProductString, vst2::kMaxProductLength},
      {vst2::kEffectGetInputProperties, vst2::kMaxLabelLength},
  };
  for (const Case& c : cases) {
    std::vector<char> buffer(512, kCanary);
    host_.Dispatch(c.opcode, 0, 0, buffer.data());
    const size_t length = std::strlen(buffer.data());
    EXPECT_LE(length, static_cast<size_t>(c.cap)) << c.opcode;
    // Starts one past the cap because the byte at the cap may hold the terminator: with a cap of
    // 24, byte 24 may be zero and bytes 25 to 63 must still be canaries.
    for (size_t i = static_cast<size_t>(c.cap) + 1; i < 64; ++i) EXPECT_EQ(buffer[i], kCanary) << c.opcode << " @" << i;
  }
  char name[64];
  host_.Dispatch(vst2::kEffectGetParamName, 0, 0, name);
  EXPECT_EQ(std::string(name), std::string(1, 'X').append(23, 'x'));  // one word: only its first letter raised
}

// Null pointers and negative indices or sizes get a neutral answer and nothing is written.
TEST_F(YAudioPluginVSTAdapterDispatchTest, NullAndNegativeArgumentsAnswerNeutrally) {
  ASSERT_NE(CreateWith(CorvaneTestShape{}), nullptr);
  // Shared by all rows and not refilled, which is why the inner check is an ASSERT: after one
  // stray write, later rows would fail for the same byte.
  std::vector<char> buffer(256, kCanary);
  struct Case {
    const char* name;
    int32_t opcode;
    int32_t index;
    intptr_t value;
    bool withBuffer;
  };
  // A row spoils one argument at a time where it can: "setChunk, null" still passes a size of 16,
  // and the rows with -1 or a bad size pass a real buffer.
  const Case cases[] = {
      {"program name, null", vst2::kEffectGetProgramName, 0, 0, false},
      {"parameter name, null", vst2::kEffectGetParamName, 0, 0, false},
      {"parameter name, -1", vst2::kEffectGetParamName, -1, 0, true},
      {"display, null", vst2::kEffectGetParamDisplay, 0, 0, false},
      {"display, -1", vst2::kEffectGetParamDisplay, -1, 0, true},
      {"label, -1", vst2::kEffectGetParamLabel, -1, 0, true},
      {"effect name, null", vst2::kEffectGetEffectName, 0, 0, false},
      {"vendor, null", vst2::kEffectGetVendorString, 0, 0, false},
      {"product, null", vst2::kEffectGetProductString, 0, 0, false},
      {"canDo, null", vst2::kEffectCanDo, 0, 0, false},
      {"pin, null", vst2::kEffectGetInputProperties, 0, 0, false},
      {"pin, -1", vst2::kEffectGetOutputProperties, -1, 0, true},
      {"key name, null", vst2::kEffectGetMidiKeyName, 0, 0, false},
      {"getChunk, null", vst2::kEffectGetChunk, 0, 0, false},
      {"setChunk, null", vst2::kEffectSetChunk, 0, 16, false},
      {"setChunk, negative size", vst2::kEffectSetChunk, 0, -16, true},
      {"setChunk, no size", vst2::kEffectSetChunk, 0, 0, true},
      {"events, null", vst2::kEffectProcessEvents, 0, 0, false},
  };
  for (const Case& c : cases) {
    void* ptr = c.withBuffer ? buffer.data() : nullptr;
    EXPECT_EQ(host_.Dispatch(c.opcode, c.index, c.value, ptr), 0) << c.name;
    for (char unit : buffer) ASSERT_EQ(unit, kCanary) << c.name;
  }
  // Beyond the buffer, the refused calls must not have left any record with the fixture either.
  EXPECT_TRUE(Records().empty());
}

}  // namespace
