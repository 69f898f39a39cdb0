/*
 * Checks a case-insensitive look-up that turns a text into the index of its key, or -1, through a
 * hash table built on first use. The hash of a text's first units, modulo the set's size, gives a
 * home slot; links lead from there to further slots until a key matches or the link equals the
 * set's size. The hash is tested alone first, then the table layout, the shared global sets, and
 * last a race for the first look-up. Global sets stay built from one test to the next, so the
 * unbuilt state is checked only on a local set.
 */
#include "core/text/YKeywordSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "core/text/YKeywordSets.h"
#include "core/threads/YEventTestSupport.h"

namespace {

// The three storage kinds of the same ASCII text: borrowed 8-bit, inline 16-bit and a heap block.
enum class Kind { Narrow, Inline, Heap };

YString Stored(const std::string& text, Kind kind) {
  if (kind == Kind::Narrow) return YString::FromBytes(text.data(), static_cast<int32_t>(text.size()));
  // Widens char by char, which is right for ASCII only: where char is signed, byte 0xE9 would
  // become U+FFE9.
  YString s = YString::FromUnits(std::u16string(text.begin(), text.end()));
  // The text stays the same; only the larger capacity moves it into a heap block.
  if (kind == Kind::Heap) s.Reserve(200);
  return s;
}

// Plain ASCII arithmetic, so no locale plays a part: 'a' (97) becomes 'A' (65), while digits,
// blanks and punctuation stay as they are.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

// Works out expected home slots from the narrow form alone, which is enough because the hash must
// not depend on the storage kind.
uint32_t Hash(const std::string& text, int32_t p) { return KeywordHash(Stored(text, Kind::Narrow), p); }

TEST(YKeywordSetTest, HashOfWorkedValues) {
  for (Kind kind : {Kind::Narrow, Kind::Inline, Kind::Heap}) {
    // The expected values follow from starting at 1 and XORing in each lower-cased unit times 5,
    // 6, 7: 1 ^ 485 = 484, 484 ^ 588 = 936, 936 ^ 693 = 285.
    EXPECT_EQ(KeywordHash(Stored("abc", kind), 3), 285u);
    EXPECT_EQ(KeywordHash(Stored("ABC", kind), 3), 285u);
    EXPECT_EQ(KeywordHash(Stored("abc", kind), 2), 936u);
    EXPECT_EQ(KeywordHash(Stored("abc", kind), 50), 285u);  // never past the end
    // No unit is mixed in, so the starting value 1 is left.
    EXPECT_EQ(KeywordHash(Stored("", kind), 4), 1u);
  }
}

// Any other unit enters through its low byte read as signed, unfolded: U+0141 is 0x41 ('A' not
// lowered), and e-acute is -23 whether stored as a byte or as a unit.
TEST(YKeywordSetTest, HashTakesTheLowByteOfOtherUnits) {
  // The low byte 65 is used as it stands, giving 1 ^ 325 = 324, whereas a real 'A' is first
  // lowered to 97 and gives 484.
  EXPECT_EQ(KeywordHash(YString::FromUnits(u"\u0141"), 1), 1u ^ (65u * 5));
  EXPECT_EQ(KeywordHash(YString::FromUnits(u"A"), 1), 1u ^ (97u * 5));
  // -23 * 5 = -115 wraps to 4294967181 as an unsigned value, and the XOR with 1 makes it
  // 4294967180. Reading the byte as unsigned 233 would give another hash.
  const uint32_t eAcute = 1u ^ static_cast<uint32_t>(-23 * 5);
  EXPECT_EQ(KeywordHash(YString::FromBytes("\xE9", 1), 1), eAcute);
  EXPECT_EQ(KeywordHash(YString::FromUnits(u"\u00E9"), 1), eAcute);
  EXPECT_EQ(KeywordHash(YString::FromUnits(u"\u01E9"), 1), eAcute);
}

// The worked set of the five transformation operations, on a set of its own so that its build is
// seen from the start.
TEST(YKeywordSetTest, WorkedFiveKeySet) {
  static constexpr const char* kKeys[5] = {"Mul", "Add", "Sub", "Max", "Min"};
  YKeywordSet<5> set(kKeys);
  // Construction alone builds nothing, and asking for the state must not trigger the build either.
  EXPECT_FALSE(set.IsBuilt());
  EXPECT_EQ(set.BuildCount(), 0);

  // One character puts all five into slot 4; two give the home slots 3, 1, 3, 2, 1.
  for (const char* key : kKeys) EXPECT_EQ(Hash(key, 1) % 5, 4u) << key;
  // For "Mul" the hash is 544 after one character and 544 ^ (117 * 6) = 158 after two, and 158 % 5
  // = 3. "Sub" gives 128 and shares slot 3; "Add" (956) and "Min" (86) share slot 1.
  const uint32_t homes[5] = {3, 1, 3, 2, 1};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Hash(kKeys[i], 2) % 5, homes[i]) << kKeys[i];

  // This first look-up builds the table, so the layout checks below depend on it coming before
  // them.
  EXPECT_EQ(set.Find(YString("MAX")), 3);
  EXPECT_TRUE(set.IsBuilt());
  EXPECT_EQ(set.PrefixLength(), 2);
  // The entries are key indices by slot. "Mul", "Add" and "Max" sit in their home slots 3, 1 and
  // 2; "Sub" finds slot 3 taken and goes to slot 0, and "Min" finds slot 1 taken and goes to slot
  // 4.
  EXPECT_EQ(std::vector<int32_t>(set.SlotKeys(), set.SlotKeys() + 5), (std::vector<int32_t>{2, 1, 3, 0, 4}));
  // The value 5, the set's size, ends a chain, since slots run from 0 to 4. The two real links are
  // 1 to 4 and 3 to 0.
  EXPECT_EQ(std::vector<int32_t>(set.NextSlots(), set.NextSlots() + 5), (std::vector<int32_t>{5, 4, 5, 0, 5}));

  // "Min" starts at slot 1 (Add) and goes on to slot 4; "Mute" starts at slot 3 (Mul), goes on to
  // slot 0 (Sub) and ends there.
  EXPECT_EQ(Hash("Min", 2) % 5, 1u);
  EXPECT_EQ(set.Find(YString("Min")), 4);
  EXPECT_EQ(Hash("Mute", 2) % 5, 3u);
  EXPECT_EQ(set.Find(YString("Mute")), -1);
  // The empty text hashes to 1, so its search starts at slot 1 and must reject "Add" and "Min"
  // before the chain ends.
  EXPECT_EQ(set.Find(YString("")), -1);
  EXPECT_EQ(set.BuildCount(), 1);
}

TEST(YKeywordSetTest, TwoKeysInOneChain) {
  // No Find comes before these accessors in this test, so it relies on them handing out a table
  // that is already built.
  EXPECT_EQ(gEnvelopeSmoothingTypeKeywords.PrefixLength(), 1);
  // Both keys agree in their first five characters, so a one-character prefix must give them the
  // same home slot, and the second key is reachable only through the link.
  const uint32_t home = Hash("Mode 1", 1) % 2;
  EXPECT_EQ(Hash("Mode 2", 1) % 2, home);
  const int32_t* slotKeys = gEnvelopeSmoothingTypeKeywords.SlotKeys();
  const int32_t* nextSlots = gEnvelopeSmoothingTypeKeywords.NextSlots();
  EXPECT_EQ(slotKeys[home], 0);
  EXPECT_EQ(slotKeys[nextSlots[home]], 1);
  // 2 is the size of this set and so marks the end of the chain.
  EXPECT_EQ(nextSlots[nextSlots[home]], 2);
  EXPECT_EQ(gEnvelopeSmoothingTypeKeywords.Find(YString("mode 2")), 1);
}

TEST(YKeywordSetTest, StoredTextsOfTheirSets) {
  for (Kind kind : {Kind::Narrow, Kind::Inline, Kind::Heap}) {
    EXPECT_EQ(gChannelModeKeywords.Find(Stored("mono + stereo", kind)), 5);
    // Blanks are part of the key, so the same words without them are a miss.
    EXPECT_EQ(gChannelModeKeywords.Find(Stored("Mono+Stereo", kind)), -1);
    EXPECT_EQ(gAlignmentKeywords.Find(Stored("yyy", kind)), 3);
    EXPECT_EQ(gAlignmentKeywords.Find(Stored("XXX", kind)), 7);
    EXPECT_EQ(gAlignmentKeywords.Find(Stored("left,bottom", kind)), 9);
  }
  // A zero unit inside a text does not end the comparison early.
  EXPECT_EQ(gChannelModeKeywords.Find(YString::FromBytes("Mono\0x", 6)), -1);
  // The text has five units and the key "Left" four, so the length has to count as well as the
  // characters.
  EXPECT_EQ(gChannelModeKeywords.Find(YString::FromUnits(std::u16string(u"Left\0", 5))), -1);
  EXPECT_EQ(gChannelModeKeywords.Find(Stored(std::string(5000, 'M'), Kind::Heap)), -1);
}

// Every stored set: its size and its keys in order, a table that holds each key once, and each key
// found in every storage kind and in capitals, while a key one character short or long is not.
template <int32_t N>
void CheckSet(const char* name, const YKeywordSet<N>& set, std::initializer_list<const char*> expected) {
  SCOPED_TRACE(name);
  // A fatal check, because a longer expected list would make the loop below ask for keys past the
  // end of the set.
  ASSERT_EQ(static_cast<size_t>(N), expected.size());
  int32_t index = 0;
  for (const char* key : expected) EXPECT_STREQ(set.Key(index++), key);

  std::vector<int32_t> slots(set.SlotKeys(), set.SlotKeys() + N);
  std::sort(slots.begin(), slots.end());
  // Sorted, the slots must read 0, 1, ... N - 1, which rules out both a lost key and one stored
  // twice: {2, 1, 3, 0, 4} passes.
  for (int32_t i = 0; i < N; ++i) EXPECT_EQ(slots[static_cast<size_t>(i)], i);
  EXPECT_GE(set.PrefixLength(), 1);

  index = 0;
  for (const char* key : expected) {
    for (Kind kind : {Kind::Narrow, Kind::Inline, Kind::Heap}) {
      EXPECT_EQ(set.Find(Stored(key, kind)), index) << key;
      EXPECT_EQ(set.Find(Stored(Upper(key), kind)), index) << key;
      const std::string text(key);
      // This holds only while no set has two keys that differ by just one final character.
      // "Check-box" and "Check-boxes" are two apart, so the shortened texts "Check-bo" and
      // "Check-boxe" are both misses.
      EXPECT_EQ(set.Find(Stored(text.substr(0, text.size() - 1), kind)), -1) << key;
      EXPECT_EQ(set.Find(Stored(text + "#", kind)), -1) << key;
    }
    ++index;
  }
  // Neither the accessors, the many look-ups above nor earlier tests on the same global set may
  // have caused a second build.
  EXPECT_EQ(set.BuildCount(), 1);
}

// A keyword's place in its list is the index that Find must return, so reordering a list here or
// in the set fails the test.
TEST(YKeywordSetTest, EveryStoredSet) {
  CheckSet("EnvelopeType", gEnvelopeTypeKeywords,
           {"Mode 1", "Mode 2", "Mode 3", "Free 1", "Double 1", "Double 2", "Smooth 1", "Smooth 2", "Stairs",
            "Pulses", "Saw", "Triangles", "Sines"});
  CheckSet("EnvelopeSmoothingType", gEnvelopeSmoothingTypeKeywords, {"Mode 1", "Mode 2"});
  CheckSet("TransformationOperation", gTransformationOperationKeywords, {"Mul", "Add", "Sub", "Max", "Min"});
  CheckSet("TransformationDomain", gTransformationDomainKeywords, {"Off", "Linear frequency"});
  // Several keys begin with another whole key, such as "Slider" and "Slider (label aligned)", so a
  // match on the shorter one's characters alone must not count.
  CheckSet("GUIEditorMode", gGUIEditorModeKeywords,
           {"Normal", "Big", "Button", "Button (label next to it)", "Button (label aligned)", "Slider",
            "Slider (label next to it)", "Slider (label aligned)", "Check-box", "Check-boxes", "Check-boxes horiz",
            "Check-boxes horiz below", "Switcher", "Switcher (no arrows)", "Selector", "Selector (big)",
            "Title button", "Title enable button", "XY-pad 1", "XY-pad 2", "XY-pad 3", "XY-pad 4", "Spacer",
            "Delimiter", "Meter up horizontal", "Meter down horizontal", "Meter up", "Meter down", "Bars start",
            "Bars start horizontal", "Bars end", "Order", "Order big"});
  CheckSet("MultiParameterMode", gMultiParameterModeKeywords, {"Normal", "Switch", "Trigger", "Banks", "Meter"});
  CheckSet("GUIPanelType", gGUIPanelTypeKeywords,
           {"Panel 1", "Panel 2", "Panel 3", "Panel no title", "Control 1", "Control 2", "Control 3",
            "Control no title", "Display 1", "Display 2", "Display 3", "Display no title", "Edit 1", "Edit 2",
            "Edit 3", "Edit no title", "Color", "Rectangle", "None"});
  CheckSet("MIDINoteControllerMode", gMIDINoteControllerModeKeywords,
           {"Key", "Key (in octave)", "Linear", "Logarithmic", "On/Off", "On/Off (all octaves)", "Switch",
            "Switch (all octaves)", "Velocity", "Velocity (on)", "Velocity (off)"});
  CheckSet("ModulatorMode", gModulatorModeKeywords, {"Normal", "Envelope", "MIDI Envelope", "Random", "Pitch"});
  CheckSet("ReleaseTimeMode", gReleaseTimeModeKeywords,
           {"Manual", "Automatic", "Automatic fast", "Linear 1", "Linear 2", "Opto"});
  CheckSet("FollowerMode", gFollowerModeKeywords, {"Linear", "Squared", "Logarithmic", "Direct"});
  CheckSet("TransientMode", gTransientModeKeywords,
           {"Enhanced", "Basic", "Enhanced (attack only)", "Basic (attack only)"});
  CheckSet("MIDIEnvelopeAction", gMIDIEnvelopeActionKeywords,
           {"Start single", "Start", "Start forced", "Start legato", "Stop single", "Stop", "Ignore"});
  CheckSet("AudioEnvelopeTrigger", gAudioEnvelopeTriggerKeywords, {"MIDI", "Audio"});
  CheckSet("RandomizerMode", gRandomizerModeKeywords, {"Smooth", "Steps", "Change on MIDI note"});
  CheckSet("ADSRTempoSync", gADSRTempoSyncKeywords,
           {"Off", "Straight", "Straight & Triplets (4)", "Straight & Triplets (8)", "Straight & Triplets (16)",
            "1/16", "1/8", "1/4"});
  CheckSet("TVOBy", gTVOByKeywords, {"Note-on velocity", "Constant", "Length"});
  CheckSet("CrossoverMode", gCrossoverModeKeywords,
           {"6dB/oct A", "6dB/oct B", "12dB/oct", "24dB/oct", "48dB/oct", "72dB/oct", "96dB/oct", "120dB/oct"});
  CheckSet("CrossoverType", gCrossoverTypeKeywords,
           {"Analog", "Analog LP", "Linear-phase", "Hybrid", "Level", "Panorama", "Mid/Side", "Parallel",
            "Spectrum", "Tonal/Transient", "Serial", "Reserved 2", "Reserved 3", "Reserved 4"});
  CheckSet("AnalyzerChannelMode", gAnalyzerChannelModeKeywords, {"Left", "Right", "Mix", "Left and right"});
  CheckSet("WindowType", gWindowTypeKeywords,
           {"Rectangular", "Hamming", "Hann", "Blackman", "Cosine", "Lanczos", "Bartlett", "Gauss", "Kaiser"});
  CheckSet("PitchDetectionMode", gPitchDetectionModeKeywords, {"Robust", "Spectrum", "Loudest frequency"});
  CheckSet("DetectionMode", gDetectionModeKeywords, {"Quick", "Accurate by detection", "Accurate by pitch"});
  CheckSet("SignalGeneratorMode", gSignalGeneratorModeKeywords, {"Normal", "Harmonics"});
  CheckSet("AttackReleaseMode", gAttackReleaseModeKeywords,
           {"Slowest", "Slow", "Medium", "Fast", "Fastest", "Extreme", "Custom", "Custom (logarithmic)"});
  CheckSet("ChannelMode", gChannelModeKeywords,
           {"Left + Right", "Left", "Right", "Mono", "Stereo", "Mono + Stereo", "Left + Right (neg)",
            "Left & zero Right", "Right & zero Left", "Mono & zero Stereo", "Stereo & zero Mono", "Surround",
            "Ambisonics"});
  CheckSet("DynamicsMode", gDynamicsModeKeywords, {"Filtered compensated", "Filtered", "Entire spectrum"});
  CheckSet("DynamicsShape", gDynamicsShapeKeywords, {"Linear", "Squared", "Logarithmic"});
  CheckSet("AdaptionAlgorithm", gAdaptionAlgorithmKeywords, {"Default", "Optimized"});
  CheckSet("ColorizeAlgorithm", gColorizeAlgorithmKeywords,
           {"Full brightness", "Linear brightness", "Brightness only saturated"});
  CheckSet("Font", gFontKeywords, {"normal", "bold", "italic", "small", "large1", "large2", "large3", "large4"});
  CheckSet("FontLayout", gFontLayoutKeywords, {"Left", "Center", "Right"});
  CheckSet("StyleFill", gStyleFillKeywords, {"Stretch", "HPattern", "VPattern", "Pattern", "Disabled"});
  CheckSet("GradientType", gGradientTypeKeywords,
           {"Vertical", "Vertical inverted", "Vertical double", "Vertical double inverted", "Horizontal",
            "Horizontal inverted", "Horizontal double", "Horizontal double inverted"});
  CheckSet("CornerType", gCornerTypeKeywords,
           {"Normal", "Round", "Round exterior", "Round left line", "Round right line", "Round left & right line",
            "Round top line", "Round bottom line", "Round top & bottom line", "Triangle", "Triangle exterior"});
  CheckSet("Inversion", gInversionKeywords, {"Not inverted", "Inverted", "By the parent", "Automatic"});
  CheckSet("CornerTarget", gCornerTargetKeywords,
           {"corner0", "corner1", "corner2", "corner3", "left", "top", "right", "bottom"});
  // The entries at 3 and 7 keep the rows four apart, so an index is 4 * row + column:
  // "left,bottom" is 4 * 2 + 1 = 9.
  CheckSet("Alignment", gAlignmentKeywords,
           {"center,center", "left,center", "right,center", "yyy", "center,top", "left,top", "right,top", "xxx",
            "center,bottom", "left,bottom", "right,bottom"});
  CheckSet("CaptionType", gCaptionTypeKeywords, {"none", "small", "normal", "large"});
  CheckSet("CaptionBitmap", gCaptionBitmapKeywords, {"yes", "no", "notice", "question", "exclamation"});
  CheckSet("HorizontalObjectLayout", gHorizontalObjectLayoutKeywords, {"Left", "Center", "Right"});
  CheckSet("VerticalObjectLayout", gVerticalObjectLayoutKeywords, {"Top", "Center", "Bottom"});
  CheckSet("StdColor", gStdColorKeywords, {"text", "shape", "red", "green", "blue"});
  CheckSet("ModalValue", gModalValueKeywords, {"none", "ok", "cancel", "yes", "no"});
  CheckSet("CheckBoxState", gCheckBoxStateKeywords, {"off", "on", "grayed"});
  // The same word may have another index in another set: "normal" is 3 here, 2 among the caption
  // types and 0 among the editor modes.
  CheckSet("ThreadPriority", gThreadPriorityKeywords,
           {"Idle", "Lowest", "Low", "Normal", "High", "Highest", "Critical"});
}

TEST(YKeywordSetTest, LookUpAllocatesNothing) {
  // Both texts are made before the probe, so that only the look-ups are counted. One is 16-bit and
  // the other 8-bit, which covers both comparisons.
  const YString hit = YString::FromUnits(u"Order big");
  const YString miss("Order bigger");
  (void)gGUIEditorModeKeywords.Find(hit);  // built outside the probe
  int32_t found = 0;
  EXPECT_EQ(event_test::CountAllocations([&] {
              for (int i = 0; i < 100; ++i) found += gGUIEditorModeKeywords.Find(hit) + gGUIEditorModeKeywords.Find(miss);
            }),
            0);
  // Each pass adds 32 for the hit and -1 for the miss, 3100 in all, which shows that the counted
  // look-ups really gave their results.
  EXPECT_EQ(found, 100 * (32 - 1));
}

// Sixteen threads reach the first look-up of a fresh set together: the table is built once, every
// thread finds its key, and later look-ups never rebuild.
TEST(YKeywordSetTest, ThreadsRacingTheFirstLookUpBuildOnce) {
  static constexpr const char* kKeys[19] = {"Panel 1",   "Panel 2",   "Panel 3",   "Panel no title", "Control 1",
                                            "Control 2", "Control 3", "Control no title", "Display 1", "Display 2",
                                            "Display 3", "Display no title", "Edit 1", "Edit 2", "Edit 3",
                                            "Edit no title", "Color", "Rectangle", "None"};
  constexpr int kThreads = 16;
  // A set can be raced only once, before its table exists, so each round starts with a new one.
  for (int round = 0; round < 20; ++round) {
    YKeywordSet<19> set(kKeys);
    // Holds every thread until all sixteen have arrived; without it the first could finish the
    // build before the last has started. The count must equal the number of threads, or the wait
    // would never end.
    std::barrier start(kThreads);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      // t is captured by value because the loop changes it while the threads run; the rest is
      // captured by reference and outlives them through the joins below.
      threads.emplace_back([&, t] {
        const int32_t key = t % 19;
        const YString text = YString::FromStaticText(kKeys[key]);
        start.arrive_and_wait();
        for (int i = 0; i < 50; ++i)
          if (set.Find(text) != key) wrong.fetch_add(1);
      });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(set.BuildCount(), 1);
    // The threads ask only for keys 0 to 15, so this one at 17 shows that the table is complete
    // beyond what they looked up.
    EXPECT_EQ(set.Find(YString("Rectangle")), 17);
    EXPECT_EQ(set.BuildCount(), 1);
  }
}

}  // namespace
