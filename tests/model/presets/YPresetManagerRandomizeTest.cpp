// The preset randomizer: folder choice, weighted picks, how many presets are mixed in, shared
// attributes, post-processing and what a run leaves behind. Every run starts from a known random
// state; its draws are replayed (NextDraws) or counted (DrawsBetween) to check each step.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "model/presets/YPresetTestSupport.h"

namespace preset_test {
namespace {

// Records the whole tree it loads and counts post-processing.
class BreedingOwner : public RecordingOwner {
 public:
  // Copied before the base call, so seen is filled even when the base refuses the load or throws,
  // and stays readable after the run.
  bool LoadPreset(YXMLItem& element, void* context) override {
    seen.Assign(element);
    return RecordingOwner::LoadPreset(element, context);
  }
  void PostProcessRandomPreset() override { ++postProcessed; }

  YXMLItem seen;
  int postProcessed = 0;
};

// A preset with a name and a value: mixing one in takes four draws (its index, the merge's value
// coin and one draw per attribute of the mixed preset).
std::string Preset(const std::string& name, const std::string& extra = std::string()) {
  return "<preset name=\"" + name + "\" value=\"" + name + "\"" + (extra.empty() ? "" : " " + extra) + "/>";
}
// Numbers from 1, so Presets("p", 3) holds p1, p2 and p3; a count of 0 gives an empty body.
std::string Presets(const std::string& prefix, int32_t count) {
  std::string xml;
  for (int32_t i = 1; i <= count; ++i) xml += Preset(prefix + std::to_string(i));
  return xml;
}
// The root tag is the name given to SetTarget, "Breed", followed by "presets".
std::string File(const std::string& rootAttributes, const std::string& body) {
  return "<Breedpresets" + (rootAttributes.empty() ? "" : " " + rootAttributes) + ">" + body + "</Breedpresets>";
}
// Holds for presets built without extra attributes: one index, one coin, and one draw each for
// name and value. An added attribute would cost one draw more and upset the totals below.
constexpr int32_t kDrawsPerMix = 4;

class YPresetManagerRandomizeTest : public YPresetManagerTest {
 protected:
  void SetUp() override {
    YPresetManagerTest::SetUp();
    store = std::make_unique<YPresetManager>();
    store->SetTarget(&breeder, Text("Breed"), &ownerControl, YString());
    store->PresetsButton = &button;
    store->RandomizeDoneEvent.AddCallback(&events, &EventCounter::OnRandom);
    store->PresetChangedEvent.AddCallback(&events, &EventCounter::OnChanged);
  }
  void TearDown() override {
    // Destroyed before the base fixture is torn down, while the owner, button and event counter it
    // points to still exist.
    store.reset();
    YPresetManagerTest::TearDown();
  }

  // Read at once: a file rewritten within the timer's grain may keep its stamp.
  void Use(const std::string& xml) {
    WriteFile("user/Breed.presets", xml);
    store->LoadPresetFile();
  }
  // One run; the number of draws it took.
  int32_t Run() {
    const uint64_t before = YRandom::State();
    store->Randomize();
    return DrawsBetween(before, YRandom::State());
  }
  // The value equals the preset's name, so this tells which preset was applied. The list grows
  // from run to run: after a run that loads nothing it still gives the previous result.
  std::string Loaded() const { return breeder.loaded.empty() ? "<nothing>" : breeder.loaded.back(); }

  BreedingOwner breeder;
  FakeControl button;
  EventCounter events;
  std::unique_ptr<YPresetManager> store;
};

// The draw modulo the sum gives r, and the first entry whose weight is not below r wins; an entry
// passed over takes its weight off r. With {100, 100}, draw 301 gives r = 101, the first entry
// leaves 1, and entry 1 is picked. As r = 100 still falls to the first entry, it owns 101 of the
// 200 values. An empty list gives -1.
TEST_F(YPresetManagerRandomizeTest, WeightedPicksFollowTheRemainingWeight) {
  struct Case {
    // 64 bits wide, since two weights of INT32_MAX already add up to 4294967294.
    std::vector<int64_t> weights;
    uint32_t draw;
    int32_t picked;
  };
  const Case cases[] = {
      {{0, 0, 0}, 12345, 0},  // a sum of 0: r = 0, and weight 0 is not below it
      {{100, 100}, 0, 0}, {{100, 100}, 100, 0}, {{100, 100}, 101, 1}, {{100, 100}, 199, 1},
      {{100, 100}, 200, 0}, {{100, 100}, 301, 1},  // modulo the sum
      {{1, 100, 0}, 1, 0}, {{1, 100, 0}, 2, 1}, {{1, 100, 0}, 100, 1},
      // Sums beyond 32 bits and negative weights (counted as 0).
      {{INT32_MAX, INT32_MAX, -5}, 0, 0},
      {{INT32_MAX, INT32_MAX, -5}, 2147483647u, 0},
      {{INT32_MAX, INT32_MAX, -5}, 2147483648u, 1},
      {{INT32_MAX, INT32_MAX, -5}, 4294967293u, 1},
      {{INT32_MAX, INT32_MAX, -5}, 4294967294u, 0},  // = the sum: r = 0
      {{-5, 10}, 3, 1},
      {{}, 7, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(YPresetManager::PickByWeight(c.weights, c.draw), c.picked) << c.draw << " over " << c.weights.size();
  }
}

// In multi mode the count rises fast and stops at 8, the same for 20 and 100 candidates. Otherwise
// it rises slowly, from 2 at 9 to 7 at 200. With nothing remaining multi gives 0 but the other
// mode still 1, so the result alone does not keep within the presets left.
TEST_F(YPresetManagerRandomizeTest, DefaultMixCountDependsOnTheRemainingCandidates) {
  struct Case {
    int32_t remaining;
    bool multi;
    int32_t k;
  };
  const Case cases[] = {
      {9, true, 4}, {2, true, 2}, {1, true, 1}, {0, true, 0}, {20, true, 8}, {100, true, 8}, {5, true, 3},
      {9, false, 2}, {200, false, 7}, {1, false, 1}, {0, false, 1}, {3, false, 1}, {16, false, 3}, {100, false, 6},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(YPresetManager::DefaultMixCount(c.remaining, c.multi), c.k) << c.remaining << (c.multi ? " multi" : "");
  }
}

TEST_F(YPresetManagerRandomizeTest, TheSourceFolderIsChosenByTheRandomizerFolders) {
  const std::string top = Preset("t1") + Preset("t2") + "<Directory Name=\"X\">" + Preset("x1") + "</Directory>";
  const std::string plain = "<Directory Name=\"Randomizer\" Merge=\"0\">" + Preset("r1") + Preset("r2") + "</Directory>";
  const std::string multi = "<Directory Name=\"Randomizer Multi\" Merge=\"0\">" + Preset("m1") + Preset("m2") + "</Directory>";

  // Both: a coin takes "Randomizer Multi" (1) or "Randomizer" (0); then the parent from its two.
  Use(File("", top + plain + multi));
  int seenMulti = 0;
  int seenPlain = 0;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    YRandom::Seed(seed * 0x9E3779B1ull);
    // Looks ahead at the draws Run will take. The low bit of the first chooses the folder, the
    // second modulo 2 the parent: 5 and then 6 would give "m1".
    const std::vector<uint32_t> d = NextDraws(2);
    const bool coin = (d[0] & 1u) != 0;
    const std::string expected = (coin ? "m" : "r") + std::to_string(d[1] % 2 + 1);
    // Two draws and no more, because Merge="0" in both folders stops any mixing.
    EXPECT_EQ(Run(), 2) << seed;
    EXPECT_EQ(Loaded(), expected) << seed;
    (coin ? seenMulti : seenPlain)++;
  }
  // Without these two checks the loop could pass with the coin falling on one side 40 times.
  EXPECT_GT(seenMulti, 0);
  EXPECT_GT(seenPlain, 0);

  // Only "Randomizer Multi": no coin.
  Use(File("", top + multi));
  for (uint32_t draw : {0u, 1u, 6u}) {
    // Sets the random state so that the next draw is exactly this value. Draw 6 leaves 0 modulo 2
    // and so loads "m1", as draw 0 does.
    SeedNextDraw(draw);
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(Loaded(), "m" + std::to_string(draw % 2 + 1));
  }

  // Neither: every preset of the file, top-level ones first.
  Use(File("Merge=\"0\"", top));
  const char* const all[] = {"t1", "t2", "x1"};
  // The three presets are equally likely and counted in file order, folders included: draw 5
  // leaves 2, which is "x1". The single draw also shows that there is no coin without a randomizer
  // folder.
  for (uint32_t draw : {0u, 1u, 2u, 5u}) {
    SeedNextDraw(draw);
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(Loaded(), all[draw % 3]);
  }
}

TEST_F(YPresetManagerRandomizeTest, SubFoldersArePickedByWeight) {
  // Merge="0" in the sub-folders limits a run to two draws, one for the folder and one for the
  // parent. The folders differ in their weight attributes alone.
  const auto folders = [](const std::string& a, const std::string& b, const std::string& c) {
    return File("", "<Directory Name=\"Randomizer Multi\">"
                    "<Directory Name=\"A\" Merge=\"0\" " + a + ">" + Preset("a1") + Preset("a2") + "</Directory>"
                    "<Directory Name=\"B\" Merge=\"0\" " + b + ">" + Preset("b1") + Preset("b2") + "</Directory>"
                    "<Directory Name=\"C\" Merge=\"0\" " + c + ">" + Preset("c1") + Preset("c2") + "</Directory>"
                    "</Directory>");
  };
  struct Case {
    const char* suffix;
    std::string file;
    uint32_t draw;
    char folder;
    int32_t draws;
  };
  // A folder without the attribute weighs 100, so the weights are 100, 100 and 0. Draw 100 still
  // takes A, 101 takes B, and 200 wraps round to A.
  const std::string even = folders("", "", "Probability=\"0\"");
  // With the suffix "X" the name read is "ProbabilityX". The plain "Probability" of 50 on A has to
  // be ignored: if it counted, the sum would not be 0 and a second draw would be taken.
  const std::string zero = folders("ProbabilityX=\"0\" Probability=\"50\"", "ProbabilityX=\"0\"", "ProbabilityX=\"0\"");
  // The negative weight counts as 0, so the sum is 4294967294 and a draw of exactly that leaves r
  // = 0, which is A.
  const std::string large = folders("ProbabilityX=\"2147483647\"", "ProbabilityX=\"2147483647\"", "ProbabilityX=\"-5\"");
  const Case cases[] = {
      {"", even, 0, 'a', 2}, {"", even, 100, 'a', 2}, {"", even, 101, 'b', 2}, {"", even, 199, 'b', 2},
      {"", even, 200, 'a', 2},
      {"X", zero, 0, 'a', 1}, {"X", zero, 77, 'a', 1},  // all weights 0: no draw, the first folder
      {"X", large, 2147483647u, 'a', 2}, {"X", large, 2147483648u, 'b', 2}, {"X", large, 4294967294u, 'a', 2},
  };
  for (const Case& c : cases) {
    store->ProbabilitySuffix = Text(c.suffix);
    Use(c.file);
    SeedNextDraw(c.draw);
    EXPECT_EQ(Run(), c.draws) << c.draw;
    // Compares the folder's letter only, since the seeded draw decides the folder and the one
    // after it the preset.
    EXPECT_EQ(Loaded().at(0), c.folder) << c.suffix << " " << c.draw;
  }
}

TEST_F(YPresetManagerRandomizeTest, TheParentIsWeightedOnlyWhenTheFirstCandidateIsWeighted) {
  struct Case {
    std::string body;
    uint32_t draw;
    const char* parent;
  };
  // The first preset has a weight, so all are weighted: 1, 100 for the missing one, and 0. The sum
  // is 101; draw 2 passes p1 and takes p2, draw 101 wraps to p1, and p3 cannot come up.
  const std::string weighted = Preset("p1", "Probability=\"1\"") + Preset("p2") + Preset("p3", "Probability=\"0\"");
  // The first preset has no weight, so the others' weights are ignored and the draw modulo 3
  // decides: draw 1 takes p2 in spite of its 0.
  const std::string uniform = Preset("p1") + Preset("p2", "Probability=\"0\"") + Preset("p3", "Probability=\"500\"");
  const Case cases[] = {
      {weighted, 0, "p1"}, {weighted, 1, "p1"}, {weighted, 2, "p2"}, {weighted, 100, "p2"}, {weighted, 101, "p1"},
      {uniform, 1, "p2"}, {uniform, 5, "p3"}, {uniform, 3, "p1"},
  };
  for (const Case& c : cases) {
    Use(File("Merge=\"0\"", c.body));
    // Packing keeps the weights on the element, so no candidate is unpacked to find its weight.
    EXPECT_EQ(AttributeOf(*store->Tree.GetFirstSubitem(), "compressed"), "1");
    EXPECT_EQ(AttributeOf(*store->Tree.GetFirstSubitem()->GetNext(), "Probability"),
              c.body == weighted ? "<none>" : "0");
    SeedNextDraw(c.draw);
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(Loaded(), c.parent) << c.draw;
  }
}

TEST_F(YPresetManagerRandomizeTest, MergeAndIterationsDecideHowManyPresetsAreMixedIn) {
  const auto folder = [](const std::string& name, const std::string& attributes, int32_t count) {
    return File("", "<Directory Name=\"" + name + "\" " + attributes + ">" + Presets("p", count) + "</Directory>");
  };
  struct Case {
    std::string file;
    int32_t draws;
  };
  // A total is one draw for the parent, one for the coin where "Randomizer" is present, and four
  // per preset mixed in, so the first case takes 1 + 4 * 4 = 17. Merge="0" wins over Iterations,
  // an Iterations of 0 or below mixes nothing, and a larger one is capped by the presets that
  // remain.
  const Case cases[] = {
      {folder("Randomizer Multi", "", 10), 1 + 4 * kDrawsPerMix},  // multi, 9 remaining: k = 4
      {folder("Randomizer Multi", "", 3), 1 + 2 * kDrawsPerMix},   // multi, 2 remaining: k = 2
      {folder("Randomizer", "", 10), 1 + 1 + 2 * kDrawsPerMix},    // the coin, 9 remaining: k = 2
      {File("", Presets("p", 201)), 1 + 7 * kDrawsPerMix},         // 200 remaining: k = 7
      {File("", Presets("p", 2)), 1 + 1 * kDrawsPerMix},           // 1 remaining: k = 1
      {File("Merge=\"0\"", Presets("p", 5)), 1},
      {File("Merge=\"0\" Iterations=\"3\"", Presets("p", 5)), 1},
      {File("Iterations=\"0\"", Presets("p", 5)), 1},
      {File("Iterations=\"-3\"", Presets("p", 5)), 1},
      {File("Iterations=\"5\"", Presets("p", 3)), 1 + 2 * kDrawsPerMix},  // only two remain
      {File("Merge=\"1\" Iterations=\"2\"", Presets("p", 9)), 1 + 2 * kDrawsPerMix},
  };
  for (const Case& c : cases) {
    Use(c.file);
    const int32_t presets = store->Tree.CountSubitemsRecursive(Text("preset"));
    YRandom::Seed(0x5EED5EEDull);
    EXPECT_EQ(Run(), c.draws) << c.file.substr(0, 80);
    EXPECT_EQ(breeder.loaded.size(), 1u);
    EXPECT_EQ(store->Tree.CountSubitemsRecursive(Text("preset")), presets);  // the file's tree is untouched
    // Emptied after each case, so the size of 1 checked above means one load per run, however many
    // presets were mixed.
    breeder.loaded.clear();
  }
}

TEST_F(YPresetManagerRandomizeTest, TheResultCarriesThePresetFlagsAndSharedAttributes) {
  // The attributes are placed to separate the levels of the lookup: 0 is on the folder, its parent
  // and the presets, 1 on the parent and the presets, 2 on the presets alone, and 3 nowhere.
  Use(File("", "<Directory Name=\"Randomizer Multi\" SharedAttribute0=\"outer0\" SharedAttribute1=\"outer1\">"
               "<Directory Name=\"A\" Iterations=\"1\" SharedAttribute0=\"own0\">" +
                   Preset("P", "SharedAttribute0=\"p0\" SharedAttribute1=\"p1\" SharedAttribute2=\"p2\"") +
                   Preset("Q", "SharedAttribute0=\"q0\" SharedAttribute1=\"q1\" SharedAttribute2=\"q2\"") +
                   "</Directory></Directory>"));
  for (uint64_t seed = 1; seed <= 6; ++seed) {
    YRandom::Seed(seed * 0x2545F491ull);
    const std::vector<uint32_t> d = NextDraws(2);  // the sub-folder, the parent
    // With two presets and one iteration, the mixed preset is the one that is not the parent: an
    // even second draw makes P the parent and Q the mixed one, so "q2" is expected.
    const std::string mixed = d[1] % 2 == 0 ? "q2" : "p2";
    Run();
    ASSERT_FALSE(breeder.seenFlags.empty());
    const uint8_t flags = breeder.seenFlags.back();
    EXPECT_EQ(flags & YPresetManager::PresetFlag, YPresetManager::PresetFlag);
    EXPECT_EQ(flags & YPresetManager::RandomPresetFlag, YPresetManager::RandomPresetFlag);
    EXPECT_EQ(AttributeOf(breeder.seen, "SharedAttribute0"), "own0");    // the folder's own
    EXPECT_EQ(AttributeOf(breeder.seen, "SharedAttribute1"), "outer1");  // its parent's
    EXPECT_EQ(AttributeOf(breeder.seen, "SharedAttribute2"), mixed);     // the mixed preset's
    EXPECT_EQ(AttributeOf(breeder.seen, "SharedAttribute3"), "<none>");
  }
}

TEST_F(YPresetManagerRandomizeTest, AllowPostProcessingOfThePickedSubFolderCountsItsLowByte) {
  struct Case {
    const char* attribute;
    int postProcessed;
  };
  // A missing attribute allows post-processing. Otherwise the lowest byte decides: 256 and -256
  // have a low byte of 0 and switch it off, 257 has 1 and leaves it on.
  const Case cases[] = {
      {"", 1}, {"AllowPostProcessing=\"1\"", 1}, {"AllowPostProcessing=\"0\"", 0},
      {"AllowPostProcessing=\"256\"", 0}, {"AllowPostProcessing=\"257\"", 1}, {"AllowPostProcessing=\"-256\"", 0},
  };
  for (const Case& c : cases) {
    Use(File("", std::string("<Directory Name=\"Randomizer Multi\"><Directory Name=\"A\" Merge=\"0\" ") + c.attribute +
                     ">" + Preset("a1") + Preset("a2") + "</Directory></Directory>"));
    breeder.postProcessed = 0;
    store->Randomize();
    EXPECT_EQ(breeder.postProcessed, c.postProcessed) << c.attribute;
  }
  // Read from a picked sub-folder only.
  Use(File("", "<Directory Name=\"Randomizer Multi\" Merge=\"0\" AllowPostProcessing=\"0\">" + Preset("a1") +
                   Preset("a2") + "</Directory>"));
  breeder.postProcessed = 0;
  store->Randomize();
  EXPECT_EQ(breeder.postProcessed, 1);
}

TEST_F(YPresetManagerRandomizeTest, FewerThanTwoPresetsStillClearPostProcessAndNotify) {
  // The empty string stands for no Use at all, so the first pass runs without a preset file and
  // the second with a single preset.
  const std::string files[] = {"", File("", Preset("only"))};
  for (const std::string& file : files) {
    if (!file.empty()) Use(file);
    // Filled in so that the clearing can be seen. In the second pass it names the one preset that
    // exists, and it is cleared all the same.
    store->CurrentPreset.ID = Text("only");
    store->CurrentPreset.Name = Text("only");
    events.changed = 0;
    events.random = 0;
    ownerControl.layouts = 0;
    breeder.postProcessed = 0;
    store->Randomize();
    EXPECT_TRUE(breeder.loaded.empty());
    EXPECT_TRUE(store->CurrentPreset.ID.IsEmpty());
    EXPECT_TRUE(store->CurrentPreset.Name.IsEmpty());
    EXPECT_EQ(breeder.postProcessed, 1);
    EXPECT_EQ(events.random, 1);
    EXPECT_EQ(events.lastStore, store.get());
    // The change is announced here although nothing was loaded, unlike a load the owner refuses,
    // which the next test shows to stay silent.
    EXPECT_EQ(events.changed, 1);
    EXPECT_EQ(events.lastControl, &ownerControl);
    EXPECT_EQ(ownerControl.layouts, 1);
    EXPECT_EQ(button.caption, "Presets");
  }
}

TEST_F(YPresetManagerRandomizeTest, OnlyAnAppliedPresetIsAnnounced) {
  Use(File("Merge=\"0\"", Presets("p", 3)));
  struct Case {
    bool accept;
    bool fail;
    int changed;
  };
  // The change event, the layout and the repaint follow the load's outcome, while the done event,
  // post-processing and the button update happen in all three cases.
  const Case cases[] = {{true, false, 1}, {false, false, 0}, {false, true, 1}};  // a YException counts as applied
  for (const Case& c : cases) {
    breeder.acceptLoad = c.accept;
    breeder.throwOnLoad = c.fail;
    breeder.postProcessed = 0;
    events.changed = 0;
    events.random = 0;
    ownerControl.layouts = 0;
    ownerControl.invalidates = 0;
    // Set again in each pass because a run clears it; the caption then falls back to
    // DefaultCaption, even after a refused load.
    store->CurrentPreset.Name = Text("Warm");
    store->DefaultCaption = Text("Shapes");
    store->Randomize();
    EXPECT_EQ(events.random, 1);
    EXPECT_EQ(events.changed, c.changed);
    EXPECT_EQ(ownerControl.layouts, c.changed);
    EXPECT_EQ(ownerControl.invalidates, c.changed);
    EXPECT_EQ(breeder.postProcessed, 1);
    EXPECT_EQ(button.caption, "Shapes");
    EXPECT_EQ(button.captionIcon, YPresetManager::kPresetsIcon);
    EXPECT_FALSE(button.captionSingleLine);
  }
}

TEST_F(YPresetManagerRandomizeTest, ABrokenPackedPresetReachesTheCallerWithTheFileKept) {
  Use(File("Merge=\"0\"", Presets("p", 2)));
  for (YXMLItem* preset = store->Tree.GetFirstSubitem(); preset != nullptr; preset = preset->GetNext()) {
    // Replaces the packed body with eight bytes that cannot be unpacked, while the element still
    // looks like a packed preset.
    preset->GetValue().SetBuffer("not zlib", 8, true);
  }
  // Unpacking fails before the owner is asked to load, so this exception reaches the caller,
  // whereas one thrown by the owner's load is absorbed.
  EXPECT_THROW(store->Randomize(), YException);
  EXPECT_TRUE(breeder.loaded.empty());
  EXPECT_EQ(store->Tree.CountSubitemsRecursive(Text("preset")), 2);
}

TEST_F(YPresetManagerRandomizeTest, UpdateControlsLeavesAttachedControlsAloneWithoutAPresetsButton) {
  FakeControl attached;
  store->AttachedControls.push_back(&attached);
  store->PresetsButton = nullptr;
  store->UpdateControls();
  EXPECT_FALSE(attached.enabled);
  // The same store, now with its button: the attached control becomes enabled and the caption
  // shows the current preset on a single line.
  store->PresetsButton = &button;
  store->CurrentPreset.Name = Text("Warm");
  store->UpdateControls();
  EXPECT_TRUE(attached.enabled);
  EXPECT_EQ(button.caption, "Warm");
  EXPECT_TRUE(button.captionSingleLine);
  EXPECT_EQ(button.refreshes, 0);  // the bar has not made the control yet
}

}  // namespace
}  // namespace preset_test
