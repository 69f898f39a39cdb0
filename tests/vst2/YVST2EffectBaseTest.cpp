/*
 * Exercises YVST2EffectBase in this process through the C record a host holds, calling its
 * function pointers as a host would. ProbeEffect overrides virtuals behind the dispatcher and
 * counts arrivals, so a test can tell a call the base refused from one an override answered.
 * Outside the version test effects get a null host callback, which keeps host answers out of the
 * results. Effects live on the stack except in the close test, where the dispatcher does the
 * deleting.
 */
#include "vst2/YVST2EffectBase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "vst2/YVST2ModuleFixture.h"

namespace {

using vst2_test::ReadInt32;

// An effect that records which virtuals ran and which arguments reached them.
class ProbeEffect : public YVST2EffectBase {
 public:
  ProbeEffect(vst2::HostCallback host, bool* destroyed = nullptr)
      : YVST2EffectBase(host, 1, 3), destroyed_(destroyed) {}
  ~ProbeEffect() override {
    if (destroyed_ != nullptr) *destroyed_ = true;
  }
  // Every override that receives a pointer or an index counts the call: none may be reached with a
  // null pointer or a negative index.
  void getProgramName(char* name) override { Touch(name, 0); }
  void getParameterLabel(int32_t index, char* text) override { Touch(text, index); }
  void getParameterDisplay(int32_t index, char* text) override { Touch(text, index); }
  void getParameterName(int32_t index, char* text) override { Touch(text, index); }
  // There is no pointer argument here, so the effect's own address fills that slot and leaves the
  // size as the one thing that can be bad.
  void setBlockSize(int32_t size) override { Touch(this, size); }
  int32_t getChunk(void** data, bool) override { return Touch(data, 0); }
  int32_t setChunk(void* data, int32_t size, bool) override { return Touch(data, size); }
  // The count plays the part of the index, so a block claiming -3 events would set sawBadArgument.
  int32_t processEvents(vst2::Events* events) override { return Touch(events, events->numEvents); }
  bool canParameterBeAutomated(int32_t index) override { return Touch(this, index) != 0; }
  bool getInputProperties(int32_t index, vst2::PinProperties* pin) override { return Touch(pin, index) != 0; }
  bool getOutputProperties(int32_t index, vst2::PinProperties* pin) override { return Touch(pin, index) != 0; }
  bool setSpeakerArrangement(vst2::SpeakerArrangement* in, vst2::SpeakerArrangement* out) override {
    return Touch(in, in->numChannels) != 0 && Touch(out, out->numChannels) != 0;
  }
  bool getEffectName(char* text) override { return Touch(text, 0) != 0; }
  bool getVendorString(char* text) override { return Touch(text, 0) != 0; }
  bool getProductString(char* text) override { return Touch(text, 0) != 0; }
  int32_t canDo(const char* text) override { return Touch(text, 0); }
  bool getMidiKeyName(int32_t channel, vst2::MidiKeyName* name) override { return Touch(name, channel) != 0; }
  bool getSpeakerArrangement(vst2::SpeakerArrangement** in, vst2::SpeakerArrangement** out) override {
    return Touch(in, 0) != 0 && Touch(out, 0) != 0;
  }

  // Counts Touch calls rather than virtual calls: one setSpeakerArrangement adds 2, which is why
  // the tests compare this with 0 alone.
  int32_t reached = 0;
  bool sawBadArgument = false;

 private:
  // Returns 1 so that an override that was reached gives an answer different from the 0 expected
  // when the base refuses a call.
  int32_t Touch(const void* pointer, int64_t index) {
    ++reached;
    if (pointer == nullptr || index < 0) sawBadArgument = true;
    return 1;
  }
  bool* destroyed_;
};

intptr_t AnswerVersion(vst2::Effect*, int32_t opcode, int32_t, intptr_t, void*, float);
// The callback is a plain function pointer and cannot capture, so the test passes its answer
// through this global.
intptr_t gVersionAnswer = 0;
intptr_t AnswerVersion(vst2::Effect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  return opcode == vst2::kHostVersion ? gVersionAnswer : 0;
}

}  // namespace

// Reads at fixed byte offsets, as a host with its own declaration of the record would, so a moved
// or resized field fails here even though code using the field names still compiles. The offsets
// fit eight-byte pointers.
TEST(YVST2EffectBaseTest, RecordReadAsRawBytes) {
  ProbeEffect effect(nullptr);
  const vst2::Effect* record = effect.GetEffect();
  EXPECT_EQ(ReadInt32(record, 0), 0x56737450);
  EXPECT_EQ(ReadInt32(record, 40), 1);  // programs
  EXPECT_EQ(ReadInt32(record, 44), 3);  // parameters
  EXPECT_EQ(ReadInt32(record, 48), YVST2EffectBase::kDefaultChannels);
  EXPECT_EQ(ReadInt32(record, 52), YVST2EffectBase::kDefaultChannels);
  EXPECT_EQ(ReadInt32(record, 56), 0);
  EXPECT_EQ(ReadInt32(record, 116), 67840);
  float ratio = 0.0f;
  std::memcpy(&ratio, reinterpret_cast<const uint8_t*>(record) + 92, sizeof(ratio));
  EXPECT_EQ(ratio, 1.0f);
  void* object = nullptr;
  std::memcpy(&object, reinterpret_cast<const uint8_t*>(record) + 96, sizeof(object));
  EXPECT_EQ(object, static_cast<YVST2EffectBase*>(&effect));
  effect.SetUniqueID(vst2::FourCharCode("CrvT"));
  effect.SetFlag(vst2::kFlagCanReplacing, true);
  // The four characters pack with the first one highest: 0x43, 0x72, 0x76 and 0x54 give
  // 0x43727654, which is 1131574868. The record pointer was taken before the change, so this also
  // shows that the setters write to the live record.
  EXPECT_EQ(ReadInt32(record, 112), 1131574868);
  EXPECT_EQ(ReadInt32(record, 56), 16);
  // The process functions every host may call exist even when the effect does not process.
  EXPECT_NE(record->process, nullptr);
  EXPECT_NE(record->processDoubleReplacing, nullptr);
}

TEST(YVST2EffectBaseTest, HostVersionCountsMissingAndTinyAnswersAsOne) {
  struct Case {
    bool withCallback;
    intptr_t answer;
    int32_t expected;
  };
  // 2 is the smallest answer passed on unchanged; 0, 1 and -5 all become 1. In the first case 2400
  // is set but no callback can deliver it, so 1 is expected there too.
  for (const Case& c : {Case{false, 2400, 1}, Case{true, 0, 1}, Case{true, 1, 1}, Case{true, -5, 1},
                        Case{true, 2, 2}, Case{true, 2400, 2400}}) {
    gVersionAnswer = c.answer;
    ProbeEffect effect(c.withCallback ? &AnswerVersion : nullptr);
    EXPECT_EQ(effect.GetHostVersion(), c.expected) << c.answer;
  }
  ProbeEffect silent(nullptr);
  EXPECT_EQ(silent.CallHost(vst2::kHostAutomate, 0, 0, nullptr, 0.5f), 0);
}

TEST(YVST2EffectBaseTest, DefaultAnswers) {
  struct Case {
    int32_t opcode;
    int32_t index;
    intptr_t value;
    intptr_t expected;
  };
  // One effect serves the whole table, so kEffectClose cannot be listed: it deletes the effect,
  // and this one is on the stack. The two precision rows expect value 0 to be accepted and value 1
  // refused.
  ProbeEffect effect(nullptr);
  vst2::Effect* record = effect.GetEffect();
  // canBeAutomated, which the probe overrides, is left out here; the base's rule is checked below.
  for (const Case& c : {Case{vst2::kEffectOpen, 0, 0, 0}, Case{vst2::kEffectGetProgram, 0, 0, 0},
                        Case{vst2::kEffectGetCategory, 0, 0, 1}, Case{vst2::kEffectSetBypass, 0, 1, 0},
                        Case{vst2::kEffectGetTailSize, 0, 0, 0}, Case{vst2::kEffectGetVstVersion, 0, 0, 2400},
                        Case{vst2::kEffectStartProcess, 0, 0, 0}, Case{vst2::kEffectStopProcess, 0, 0, 0},
                        Case{vst2::kEffectSetProcessPrecision, 0, 0, 1},
                        Case{vst2::kEffectSetProcessPrecision, 0, 1, 0}, Case{vst2::kEffectEditGetRect, 0, 0, 0},
                        Case{vst2::kEffectEditOpen, 0, 0, 0}, Case{vst2::kEffectGetVendorVersion, 0, 0, 0},
                        Case{1000, 0, 0, 0}}) {
    EXPECT_EQ(record->dispatcher(record, c.opcode, c.index, c.value, nullptr, 0.0f), c.expected) << c.opcode;
  }
  // The category follows the synth flag at the time of the call: 1 before it is set, 2 after.
  effect.SetFlag(vst2::kFlagIsSynth, true);
  EXPECT_EQ(record->dispatcher(record, vst2::kEffectGetCategory, 0, 0, nullptr, 0.0f), 2);

  // With two parameters the valid indexes are 0 and 1, so index 2 is the first past the end and
  // answers 0.
  YVST2EffectBase plain(nullptr, 1, 2);
  vst2::Effect* plainRecord = plain.GetEffect();
  EXPECT_EQ(plainRecord->dispatcher(plainRecord, vst2::kEffectCanBeAutomated, 1, 0, nullptr, 0.0f), 1);
  EXPECT_EQ(plainRecord->dispatcher(plainRecord, vst2::kEffectCanBeAutomated, 2, 0, nullptr, 0.0f), 0);
  plainRecord->dispatcher(plainRecord, vst2::kEffectSetSampleRate, 0, 0, nullptr, 96000.0f);
  plainRecord->dispatcher(plainRecord, vst2::kEffectSetBlockSize, 0, 256, nullptr, 0.0f);
  EXPECT_EQ(plain.GetSampleRate(), 96000.0f);
  EXPECT_EQ(plain.GetBlockSize(), 256);
  EXPECT_EQ(plainRecord->getParameter(plainRecord, 0), 0.0f);
}

// Null pointers and negative indexes, channels and sizes from a host are answered with 0 before any
// override sees them, and nothing is written.
TEST(YVST2EffectBaseTest, NullAndNegativeArgumentsAreAnsweredNeutrally) {
  struct Case {
    int32_t opcode;
    int32_t index;
    intptr_t value;
    bool withPointer;
  };
  std::vector<Case> cases;
  for (int32_t opcode : {vst2::kEffectGetProgramName, vst2::kEffectSetProgramName, vst2::kEffectGetParamLabel,
                         vst2::kEffectGetParamDisplay, vst2::kEffectGetParamName, vst2::kEffectEditGetRect,
                         vst2::kEffectGetChunk, vst2::kEffectSetChunk, vst2::kEffectProcessEvents,
                         vst2::kEffectGetInputProperties, vst2::kEffectGetOutputProperties,
                         vst2::kEffectSetSpeakerArrangement, vst2::kEffectGetEffectName,
                         vst2::kEffectGetVendorString, vst2::kEffectGetProductString, vst2::kEffectCanDo,
                         vst2::kEffectGetMidiKeyName, vst2::kEffectGetSpeakerArrangement}) {
    // The value 16 gives kEffectSetChunk a plausible size, so its refusal comes from the null
    // pointer and not from the size.
    cases.push_back(Case{opcode, 0, 16, false});  // null pointer
  }
  for (int32_t opcode : {vst2::kEffectGetParamLabel, vst2::kEffectGetParamDisplay, vst2::kEffectGetParamName,
                         vst2::kEffectCanBeAutomated, vst2::kEffectGetInputProperties,
                         vst2::kEffectGetOutputProperties, vst2::kEffectGetMidiKeyName}) {
    // A real buffer is passed, leaving the index as the one reason to refuse.
    cases.push_back(Case{opcode, -1, 0, true});  // negative index or channel
  }
  cases.push_back(Case{vst2::kEffectSetChunk, 0, -8, true});      // negative size
  cases.push_back(Case{vst2::kEffectSetChunk, 0, 0, true});       // empty chunk
  cases.push_back(Case{vst2::kEffectSetBlockSize, 0, -512, false});
  cases.push_back(Case{vst2::kEffectSetProgram, 0, -1, false});
  cases.push_back(Case{vst2::kEffectProcessEvents, 0, 0, true});  // an event block with a negative count

  for (const Case& c : cases) {
    ProbeEffect effect(nullptr);
    vst2::Effect* record = effect.GetEffect();
    alignas(8) uint8_t buffer[512];
    std::memset(buffer, 0xAB, sizeof(buffer));
    auto* events = reinterpret_cast<vst2::Events*>(buffer);
    if (c.opcode == vst2::kEffectProcessEvents) events->numEvents = -3;
    void* ptr = c.withPointer ? buffer : nullptr;
    EXPECT_EQ(record->dispatcher(record, c.opcode, c.index, c.value, ptr, 0.0f), 0) << c.opcode;
    EXPECT_EQ(effect.reached, 0) << c.opcode;
    EXPECT_FALSE(effect.sawBadArgument) << c.opcode;
    // Byte 8 lies past numEvents, which the event case changes itself, so the fill value must
    // survive here in every case.
    EXPECT_EQ(buffer[8], 0xAB) << c.opcode;
  }

  // A null record, a negative parameter index and an empty block reach nothing either.
  ProbeEffect effect(nullptr);
  vst2::Effect* record = effect.GetEffect();
  // The same opcode answers 2400 on a valid record, so 0 shows that the null record was caught
  // first.
  EXPECT_EQ(record->dispatcher(nullptr, vst2::kEffectGetVstVersion, 0, 0, nullptr, 0.0f), 0);
  record->setParameter(record, -1, 0.5f);
  EXPECT_EQ(record->getParameter(record, -1), 0.0f);
  // 64 frames are asked for with null channel arrays, so the call must return without following
  // them.
  record->processReplacing(record, nullptr, nullptr, 64);
  record->processReplacing(nullptr, nullptr, nullptr, 64);
  EXPECT_EQ(effect.reached, 0);
}

TEST(YVST2EffectBaseTest, CloseDeletesTheEffectAndItsEditor) {
  struct Editor : YVST2EditorBase {
    explicit Editor(bool* gone) : gone_(gone) {}
    ~Editor() override { *gone_ = true; }
    bool* gone_;
  };
  bool destroyed = false;
  bool editorGone = false;
  // Allocated with new because kEffectClose deletes it, together with the editor it is given
  // below. Neither the effect nor its record may be used after that call, and a delete here would
  // be a second one.
  auto* effect = new ProbeEffect(nullptr, &destroyed);
  effect->SetEditor(new Editor(&editorGone));
  vst2::Effect* record = effect->GetEffect();
  EXPECT_EQ(record->dispatcher(record, vst2::kEffectClose, 0, 0, nullptr, 0.0f), 0);
  EXPECT_TRUE(destroyed);
  EXPECT_TRUE(editorGone);
}
