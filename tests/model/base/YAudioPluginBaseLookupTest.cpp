// The host table's look-ups: the name and pointer indexes (YParameterNameIndex,
// YParameterPointerIndex) and YAudioPluginBase's GetParameterIndex, LookUpParameterKey,
// FindParameterByTarget (old names, the replacement log, similarity) and FindParameterIndexFast.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/system/YModule.h"
#include "model/base/YAudioPluginBase.h"
#include "model/parameters/YParameterIndex.h"
#include "model/YModelTestSupport.h"
#include "support/YProgressWatchdog.h"

namespace {

class PlainParameter : public YParameter {
 public:
  double GetNormalized() const override { return 0.0; }
};

// A plug-in whose table holds exactly the given keys, in that order.
class KeyedPlugin : public YAudioPluginBase {
 public:
  explicit KeyedPlugin(std::initializer_list<const char*> keys) {
    // Nested: the rows keep their order whatever their flags.
    nested = true;
    SetKeys(keys);
  }
  // The rows go before the parameters they point at.
  ~KeyedPlugin() override { ClearParameters(); }
  void SetKeys(std::initializer_list<const char*> keys) {
    ClearParameters();
    keys_.assign(keys.begin(), keys.end());
    parameters.clear();
    for (size_t i = 0; i < keys_.size(); ++i) parameters.push_back(std::make_unique<PlainParameter>());
    RebuildParameterTable();
  }
  void CollectParameters() override {
    for (size_t i = 0; i < keys_.size(); ++i) {
      YString prefix = YString::FromStaticText(keys_[i]);
      AddParameter(parameters[i].get(), prefix);
    }
  }
  // Old names this plug-in class renames itself.
  bool TranslateParameterName(const YString& name, YString& translated) const override {
    if (!(name == YString("Old Drive"))) return false;
    translated = YString("Drive");
    return true;
  }
  std::string Log() { return GetParameterReplacementLog().ToUTF8(); }
  void EmptyLog() { GetEngineSettings().Texts[kReplacementLogText] = YString(); }

  std::vector<std::unique_ptr<PlainParameter>> parameters;

 private:
  std::vector<const char*> keys_;
};

// Warnings from several threads at once are only counted.
std::atomic<int32_t> gCountedWarnings{0};
void CountWarning(const YString&) { gCountedWarnings.fetch_add(1, std::memory_order_relaxed); }

std::vector<std::string>& Warnings() {
  static std::vector<std::string> warnings;
  return warnings;
}
void RecordWarning(const YString& text) { Warnings().push_back(text.ToUTF8()); }

}  // namespace

TEST(YParameterNameIndexTest, HashFoldsAsciiCaseAndMatchesThePublishedValue) {
  const std::pair<const char*, uint32_t> cases[] = {
      {"Gain", 0x24672FD4u}, {"gain", 0x24672FD4u}, {"GAIN", 0x24672FD4u},
      {"a", 0xCA2E9442u},    {"", 0u},
      {"\xE9", 0xC3A2BE23u},  // a byte above 127 counts as a negative number, its low 16 bits added
  };
  for (const auto& [key, hash] : cases) EXPECT_EQ(HashParameterKey(key), hash) << key;
  const std::pair<int32_t, int32_t> buckets[] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 4}, {5, 8}, {500, 512}, {512, 512}};
  for (const auto& [rows, count] : buckets) EXPECT_EQ(ParameterIndexBucketCount(rows), count) << rows;
}

TEST(YParameterNameIndexTest, BucketsStaySortedByUnsignedBytesPastFourEntries) {
  YParameterNameIndex index;
  index.Reset(1);  // one bucket takes every key
  const char* keys[] = {"\xE9t\xE9", "b", "Zeta", "a", "B", "ab", "~"};
  for (int32_t i = 0; i < 7; ++i) index.Insert(keys[i], i);
  ASSERT_EQ(index.BucketCount(), 1);
  ASSERT_EQ(index.Count(), 7);
  const char* sorted[] = {"B", "Zeta", "a", "ab", "b", "~", "\xE9t\xE9"};
  for (int32_t i = 0; i < 7; ++i) EXPECT_STREQ(index.BucketEntry(0, i).key, sorted[i]);
  for (int32_t i = 0; i < 7; ++i) {
    const int32_t* found = index.Find(keys[i]);
    ASSERT_NE(found, nullptr) << keys[i];
    EXPECT_EQ(*found, i);
  }
  EXPECT_EQ(index.Find("A"), nullptr);
  EXPECT_EQ(index.Find("Zet"), nullptr);
  index.Clear();
  EXPECT_EQ(index.Find("a"), nullptr);
}

TEST(YParameterPointerIndexTest, FindsEveryRowAndNothingElse) {
  std::vector<int64_t> objects(300);
  YParameterPointerIndex index;
  index.Reset(static_cast<int32_t>(objects.size()));
  EXPECT_EQ(index.BucketCount(), 512);
  for (size_t i = 0; i < objects.size(); ++i) index.Insert(&objects[i], static_cast<int32_t>(i));
  for (size_t i = 0; i < objects.size(); ++i) {
    const int32_t* found = index.Find(&objects[i]);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(*found, static_cast<int32_t>(i));
  }
  int64_t outside = 0;
  EXPECT_EQ(index.Find(&outside), nullptr);
  const auto low = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&objects[5]));
  EXPECT_EQ(YParameterPointerIndex::Slot(&objects[5]), low ^ (low >> 7));
}

class YAudioPluginBaseLookupTest : public model_test::YSystemTest {
 protected:
  void SetUp() override {
    YSystemTest::SetUp();
    Warnings().clear();
    previousHook_ = SetSystemWarningBoxHook(&RecordWarning);
  }
  void TearDown() override {
    SetSystemWarningBoxHook(previousHook_);
    YSystemTest::TearDown();
  }

 private:
  YWarningBoxHook previousHook_ = nullptr;
};

TEST_F(YAudioPluginBaseLookupTest, KeysAreExactAndBuiltOnFirstUse) {
  KeyedPlugin plugin({"Band 1 - Gain", "Gain", "Drive"});
  // An empty name answers 0 and neither builds nor warns; nothing is found before a build.
  EXPECT_EQ(plugin.GetParameterIndex(YString()), 0);
  EXPECT_EQ(plugin.GetParameterLookups().names.BucketCount(), 0);
  EXPECT_FALSE(plugin.LookUpParameterKey(YString("Gain")).has_value());
  EXPECT_TRUE(Warnings().empty());

  EXPECT_EQ(plugin.GetParameterIndex(YString("Gain")), 1);
  EXPECT_EQ(plugin.GetParameterIndex(YString("Band 1 - Gain")), 0);
  EXPECT_EQ(plugin.GetParameterLookups().names.Count(), 3);
  EXPECT_EQ(plugin.LookUpParameterKey(YString("Gain")), 1);
  EXPECT_EQ(plugin.LookUpParameterKey(YString::FromUnits(u"Drive")), 2);  // 16-bit names too
  EXPECT_FALSE(plugin.LookUpParameterKey(YString("gain")).has_value());
  EXPECT_FALSE(plugin.LookUpParameterKey(YString("DRIVE")).has_value());
  // The plug-in class's own translation is asked before anyone is warned.
  EXPECT_EQ(plugin.GetParameterIndex(YString("Old Drive")), 2);
  EXPECT_TRUE(Warnings().empty());

  // A cleared table drops every structure; the next look-up builds from the new rows.
  plugin.SetKeys({"Drive", "Gain"});
  EXPECT_EQ(plugin.GetParameterLookups().names.BucketCount(), 0);
  EXPECT_EQ(plugin.GetParameterIndex(YString("Gain")), 1);
}

TEST_F(YAudioPluginBaseLookupTest, MissingKeyWarnsWithTheModulePathThenTriesTheFirstBand) {
  KeyedPlugin host({"Mix"});
  host.SetPluginName(YString("Host"), YString());
  KeyedPlugin child({"Band 1 Gain", "Level"});
  child.SetPluginName(YString("Child"), YString());
  child.SetParentPlugin(&host);
  EXPECT_EQ(host.GetModulePath(), YString("Host"));
  EXPECT_EQ(child.GetModulePath(), YString("Host - Child"));

  EXPECT_EQ(child.GetParameterIndex(YString("Gain")), 0);
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_EQ(Warnings()[0], "Parameter doesn't exist! Module 'Host - Child', parameter 'Gain'");
  EXPECT_EQ(child.GetParameterIndex(YString("Width")), -1);
  EXPECT_EQ(Warnings().size(), 2u);
}

TEST_F(YAudioPluginBaseLookupTest, OldNamesAreTranslatedLoggedAndKeyed) {
  KeyedPlugin plugin({"Output", "MIDI controllers - 5 - Value", "MultiParameters - Param 3 - Value", "Param 3",
                      "Modulators - Mod 2 - Parameter 1 Value", "Modulators - Mod 12 - Parameter 1 Range",
                      "Band 2 Gain", "Low Band 2 Gain", "Legato - Mode", "EQ 1 - Gain",
                      "MIDI note controllers - 4 - Enable"});
  struct Case {
    const char* name;
    const char* key;
  };
  const Case cases[] = {
      {"MIDI controllers - Controller 5 - Value", "MIDI controllers - 5 - Value"},
      {"MultiParameter 3 - Value", "MultiParameters - Param 3 - Value"},
      {"MultiParameter 3", "Param 3"},
      {"LFO 2 - Value", "Modulators - Mod 2 - Parameter 1 Value"},
      {"Modulators - LFO 12 - Range", "Modulators - Mod 12 - Parameter 1 Range"},
      {"Gain (Band 2)", "Band 2 Gain"},
      {"Low Gain (Band 2)", "Low Band 2 Gain"},
      {"Region selection - Mode", "Legato - Mode"},
      {"Equalizer band 1 - Gain", "EQ 1 - Gain"},
      {"MIDI note controllers - Note controller 4 - Velocity max", "MIDI note controllers - 4 - Enable"},
  };
  for (const Case& c : cases) {
    plugin.EmptyLog();
    YString key("unset");
    const int32_t index = plugin.FindParameterByTarget(YString::FromStaticText(c.name), &key);
    ASSERT_GE(index, 0) << c.name;
    EXPECT_EQ(plugin.GetParameterKey(index), YString::FromStaticText(c.key)) << c.name;
    EXPECT_EQ(key, YString::FromStaticText(c.key)) << c.name;
    // The log names what came in, not the translation; a renamed group alone is no guess worth
    // a line.
    const std::string expected =
        std::strcmp(c.name, "Region selection - Mode") == 0 ? "" : std::string(c.name) + "   >>>>   " + c.key + "\n";
    EXPECT_EQ(plugin.Log(), expected) << c.name;
  }
}

TEST_F(YAudioPluginBaseLookupTest, DirectHitsLogNothingAndLeaveTheKey) {
  KeyedPlugin plugin({"Gain", "Drive"});
  plugin.EmptyLog();
  YString key("unset");
  EXPECT_EQ(plugin.FindParameterByTarget(YString("Drive"), &key), 1);
  EXPECT_EQ(key, YString("unset"));
  EXPECT_EQ(plugin.Log(), "");
  EXPECT_TRUE(Warnings().empty());
  // The plug-in class's own renaming is part of the key look-up itself: a hit like any other.
  EXPECT_EQ(plugin.FindParameterByTarget(YString("Old Drive"), &key), 1);
  EXPECT_EQ(key, YString("unset"));
  EXPECT_EQ(plugin.Log(), "");
  // An empty name is no target at all.
  EXPECT_EQ(plugin.FindParameterByTarget(YString(), &key), -1);
  EXPECT_EQ(plugin.Log(), "");
}

TEST_F(YAudioPluginBaseLookupTest, ContainedNamesComeBeforeSimilarityAndNoSharedWordBindsNothing) {
  KeyedPlugin plugin({"Low - Gain", "High - Gain Level", "Mid - Gain Level", "Band 2 - Output Left"});
  struct Case {
    const char* name;
    int32_t row;  // -1: not bound
    bool similar;
  };
  const Case cases[] = {
      {"output left", 3, false},      // contained, ignoring case
      {"Gain Level Old", 1, true},    // the first of the rows sharing the most words
      {"Gain Width", 0, true},        // one shared word still binds
      {"Tempo Sync", -1, false},      // shares no word: bound to nothing, logged nowhere
      {"gain level old", -1, false},  // words compare with their case
  };
  for (const Case& c : cases) {
    plugin.EmptyLog();
    YString key;
    EXPECT_EQ(plugin.FindParameterByTarget(YString::FromStaticText(c.name), &key), c.row) << c.name;
    std::string expected;
    if (c.row >= 0) {
      expected = std::string(c.name) + "   >>>>   " + plugin.GetParameterKey(c.row).ToUTF8() +
                 (c.similar ? "   (similarity!)" : "") + "\n";
    }
    EXPECT_EQ(plugin.Log(), expected) << c.name;
  }
  // The rows' words were split once and kept.
  EXPECT_EQ(plugin.GetParameterLookups().wordRows, 4);

  KeyedPlugin two({"Gain", "Level"});
  EXPECT_EQ(two.FindParameterByTarget(YString("Tempo Sync")), -1);
  KeyedPlugin empty(std::initializer_list<const char*>{});
  EXPECT_EQ(empty.FindParameterByTarget(YString("Gain")), -1);
  EXPECT_EQ(empty.Log(), "");
}

TEST_F(YAudioPluginBaseLookupTest, FindParameterIndexFastFindsRowsByObject) {
  KeyedPlugin plugin({"A", "B", "C", "D", "E"});
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(plugin.FindParameterIndexFast(plugin.parameters[i].get()), i);
  PlainParameter stray;
  EXPECT_EQ(plugin.FindParameterIndexFast(&stray), -1);
  EXPECT_EQ(plugin.FindParameterIndexFast(nullptr), -1);
  EXPECT_EQ(plugin.GetParameterLookups().parameters.Count(), 5);
  plugin.ClearParameters();
  EXPECT_EQ(plugin.GetParameterLookups().parameters.Count(), 0);
  EXPECT_EQ(plugin.FindParameterIndexFast(plugin.parameters[0].get()), -1);
  KeyedPlugin empty(std::initializer_list<const char*>{});
  EXPECT_EQ(empty.FindParameterIndexFast(&stray), -1);
}

// Menus look parameters up on the GUI thread while another thread rebuilds the table: every look-up
// sees either the whole table or none of it.
TEST_F(YAudioPluginBaseLookupTest, ThreadsLookUpWhileTheTableIsRebuilt) {
  KeyedPlugin plugin({"Gain", "Drive", "Band 1 - Mix"});
  std::atomic<bool> done{false};
  std::atomic<int32_t> wrong{0};
  YProgressWatchdog watchdog("look-ups against table rebuilds", {"rebuilding thread", "reader"});
  std::thread reader([&] {
    const YParameterInterface* drive = plugin.parameters[1].get();
    for (int32_t i = 0; i < 2000 && !done.load(); ++i) {
      const int32_t byName = plugin.GetParameterIndex(YString("Band 1 - Mix"));
      const int32_t byObject = plugin.FindParameterIndexFast(drive);
      const int32_t byTarget = plugin.FindParameterByTarget(YString("Gain"));
      if ((byName != 2 && byName != -1) || (byObject != 1 && byObject != -1) || (byTarget != 0 && byTarget != -1))
        wrong.fetch_add(1);
      watchdog.Advance(1);
    }
    watchdog.Done(1);
  });
  for (int32_t i = 0; i < 200; ++i) {
    plugin.ClearParameters();
    plugin.RebuildParameterTable();
    watchdog.Advance(0);
  }
  watchdog.Done(0);
  done.store(true);
  reader.join();
  EXPECT_EQ(wrong.load(), 0);
}

// Look-ups that look up more inside their own holds (a name through its translation, a target
// through the name look-up and the translation) on several threads, while another thread empties and
// rebuilds the table again and again under one exclusive hold. None may wait for the rebuild that
// waits for it, and each finds its row: the table is whole whenever a reader gets in.
TEST_F(YAudioPluginBaseLookupTest, NestedLookUpsOnSeveralThreadsNeverWaitForARebuild) {
  KeyedPlugin plugin({"Gain", "Drive", "Band 1 - Mix"});
  const YWarningBoxHook previous = SetSystemWarningBoxHook(&CountWarning);
  gCountedWarnings.store(0);
  constexpr int32_t kReaders = 4;
  constexpr int32_t kRebuilds = 5000;
  YProgressWatchdog watchdog("nested look-ups against table rebuilds",
                             {"rebuilding thread", "reader 1", "reader 2", "reader 3", "reader 4"});
  std::atomic<bool> done{false};
  std::atomic<int32_t> wrong{0};
  std::vector<std::thread> readers;
  for (int32_t r = 0; r < kReaders; ++r) {
    readers.emplace_back([&, r] {
      const YParameterInterface* drive = plugin.parameters[1].get();
      const auto expect = [&](int32_t found, int32_t row) {
        if (found != row) wrong.fetch_add(1);
      };
      while (!done.load(std::memory_order_acquire)) {
        expect(plugin.GetParameterIndex(YString("Band 1 - Mix")), 2);
        expect(plugin.GetParameterIndex(YString("Old Drive")), 1);  // through the translation
        expect(plugin.FindParameterIndexFast(drive), 1);
        expect(plugin.FindParameterByTarget(YString("Gain")), 0);
        expect(plugin.FindParameterByTarget(YString("Old Drive")), 1);
        watchdog.Advance(static_cast<size_t>(r + 1));
      }
      watchdog.Done(static_cast<size_t>(r + 1));
    });
  }
  for (int32_t i = 0; i < kRebuilds; ++i) {
    YAudioPluginBase::TableWriteHold rebuild(plugin);
    plugin.ClearParameters();
    plugin.RebuildParameterTable();
    watchdog.Advance(0);
  }
  watchdog.Done(0);
  done.store(true, std::memory_order_release);
  for (std::thread& reader : readers) reader.join();
  SetSystemWarningBoxHook(previous);
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(gCountedWarnings.load(), 0);
  for (int32_t r = 1; r <= kReaders; ++r) EXPECT_GT(watchdog.GetCount(static_cast<size_t>(r)), 0) << r;
}
