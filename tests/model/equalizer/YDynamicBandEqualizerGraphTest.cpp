// The dynamic equalizer engine's graph item: bands, areas, auto-listen and the cascade keys, saved
// and loaded through text and YBX.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "model/YModelTestSupport.h"
#include "model/base/YAudioPluginBase.h"
#include "model/equalizer/YDynamicBandEqualizer.h"

namespace {

using model_test::CompactText;
using model_test::Loading;
using model_test::Parse;
using model_test::Saving;
using model_test::ThroughYBX;

// Saves the engine's graph into item trees and loads it back, comparing either the compact text or
// the resulting fields. StoreGraph works in both directions, the Saving or Loading wrapper around
// the item choosing which. Each engine is first set up with an owner, three bands and, in most
// tests, the pass parameters, because loading fills existing bands and parameters and does not
// create them. The tests cover what is written, what is clamped or dropped, and what a missing key
// resets or keeps.
class YDynamicBandEqualizerGraphTest : public model_test::YSystemTest {
 protected:
  // A three-band engine with its cascade parameters and bound markers.
  static void SetUpEngine(YAudioPluginBase& owner, YDynamicBandEqualizer& engine) {
    // The bands and their parameters come first, then the two passes, whose creation binds the
    // markers. The function is static so that a second engine can be given exactly the same start
    // as the fixture's.
    engine.SetupParameters(owner, 3);
    engine.CreateHighPassParameters(owner, YString());
    engine.CreateLowPassParameters(owner, YString());
  }
  void SetUp() override { SetUpEngine(plugin, eq); }
  bool Has(const YXMLItem& item, const char* key) const {
    return item.FindAttribute(YHashedName(YString(key))) != nullptr;
  }

  // Declared before the engine so that it outlives the parameters registered with it.
  YAudioPluginBase plugin;
  YDynamicBandEqualizer eq;
};

TEST_F(YDynamicBandEqualizerGraphTest, NewEngineGoldenAndRoundTrip) {
  YXMLItem root(YString("Eq"));
  eq.StoreGraph(Saving(root));
  // The points lie at 200 Hz, about 1414 Hz and 10 kHz, written as base-ten logarithms. The middle
  // band has type 0 and writes no type key, and neither pass writes a frequency because both
  // markers still rest at their "Off" ends.
  const std::string golden =
      "<Eq HighPassType=\"HP 12\" LowPassType=\"LP 12\"><Graph>"
      "<point X=\"2.30102999566\" Y=\"-3\" Enabled=\"0\" q=\"0.568625258815\" type=\"LowShelfHO\" "
      "Dynamics.Shape=\"Squared\"/>"
      "<point X=\"3.15051499783\" Y=\"3\" Enabled=\"0\" q=\"0.568625258815\" Dynamics.Shape=\"Squared\"/>"
      "<point X=\"4\" Y=\"-3\" Enabled=\"0\" q=\"0.568625258815\" type=\"HighShelfHO\" "
      "Dynamics.Shape=\"Squared\"/>"
      "</Graph><Areas MaximizeRows=\"1\"/></Eq>";
  EXPECT_EQ(CompactText(root, "Eq"), golden);

  std::unique_ptr<YXMLItem> text = Parse(golden);
  ASSERT_NE(text, nullptr);
  // The binary tree is made from the parsed text, so both loads below start from the same content
  // and must end in the same text.
  std::unique_ptr<YXMLItem> binary = ThroughYBX(*text);
  ASSERT_NE(binary, nullptr);
  for (YXMLItem* tree : {text.get(), binary.get()}) {
    YAudioPluginBase owner;
    YDynamicBandEqualizer loaded;
    SetUpEngine(owner, loaded);
    // Knocks two values off their defaults, so that a load that did nothing would be noticed: the
    // gain has to return from 7 to 3 and the type index from 5 to 2, which is "HP 12".
    loaded.bands[1].Y = 7.0;
    loaded.highPassTypeParameter->GetSetting()->SetIndex(5);
    loaded.StoreGraph(Loading(*tree));
    EXPECT_EQ(loaded.highPassTypeParameter->GetSetting()->GetValue(), 2);
    YXMLItem again(YString("Eq"));
    loaded.StoreGraph(Saving(again));
    EXPECT_EQ(CompactText(again, "Eq"), golden);
  }
}

TEST_F(YDynamicBandEqualizerGraphTest, KeysFollowWhatIsSetAndBound) {
  eq.autoListenEnabled = true;
  // 2.0 is 100 Hz, away from the "Off" end, so HighPassF appears, while the untouched low-pass
  // writes no frequency. The type keys appear for both because their parameters exist.
  eq.highPassMarker.MoveTo(2.0);
  YXMLItem root(YString("Eq"));
  eq.StoreGraph(Saving(root));
  for (const char* key : {"AutoListenEnabled", "HighPassF", "HighPassType", "LowPassType"}) {
    EXPECT_TRUE(Has(root, key)) << key;
  }
  EXPECT_FALSE(Has(root, "LowPassF"));

  YAudioPluginBase owner;
  // Has bands but no pass parameters, so none of the four pass keys may be written.
  YDynamicBandEqualizer unbound;
  unbound.SetupParameters(owner, 3);
  YXMLItem bare(YString("Eq"));
  unbound.StoreGraph(Saving(bare));
  for (const char* key : {"HighPassF", "HighPassType", "LowPassF", "LowPassType"}) {
    EXPECT_FALSE(Has(bare, key)) << key;
  }
}

TEST_F(YDynamicBandEqualizerGraphTest, PointsLoadIntoTheExistingBands) {
  // The first tree has fewer points than bands, the second has five for three bands, and the two
  // extra ones are dropped.
  const struct {
    const char* xml;
    int32_t loaded;
  } cases[] = {
      {"<E><Graph><point X=\"5\" Y=\"-40\"/><point X=\"2\" Y=\"4\" type=\"Notch\"/></Graph></E>", 2},
      {"<E><Graph><point/><point/><point/><point/><point Y=\"9\"/></Graph></E>", 3},
  };
  for (const auto& c : cases) {
    std::unique_ptr<YXMLItem> tree = Parse(c.xml);
    ASSERT_NE(tree, nullptr);
    eq.StoreGraph(Loading(*tree));
    ASSERT_EQ(eq.bands.Count(), 3);
    // A point without an Enabled key switches its band on, and a band that gets no point is
    // switched off.
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(eq.bands[i].Enabled, i < c.loaded) << c.xml << " band " << i;
  }
  // Loaded again because the loop ended with the other tree.
  std::unique_ptr<YXMLItem> tree = Parse(cases[0].xml);
  eq.StoreGraph(Loading(*tree));
  // X = 5 would be 100 kHz and is held at log10(20000); the gain of -40 is likewise held at -24.
  EXPECT_EQ(eq.bands[0].X, 4.301029995663981);
  EXPECT_EQ(eq.bands[0].Y, -24.0);
  EXPECT_EQ(eq.bands[0].AppliedY, -24.0);
  EXPECT_EQ(eq.bands[1].Type, 11);  // "Notch"
  EXPECT_EQ(eq.bands[2].X, 4.0);    // the hand set's high shelf
  EXPECT_EQ(eq.bands[2].Type, 5);
  EXPECT_EQ(eq.bandParameters.Set(1).Gain.GetSetting()->GetValue(), 4.0);  // rebound
}

TEST_F(YDynamicBandEqualizerGraphTest, TypeTextsLoadByNameWithAFallback) {
  const struct {
    const char* xml;
    int32_t type;
  } cases[] = {
      {"<E HighPassType=\"hp 24\"/>", 3},
      {"<E HighPassType=\"\"/>", 2},
      {"<E HighPassType=\"Band\"/>", 2},
      {"<E/>", 7},  // missing: kept
  };
  for (const auto& c : cases) {
    std::unique_ptr<YXMLItem> tree = Parse(c.xml);
    ASSERT_NE(tree, nullptr);
    // Set before each row to an index that no row names, so that a kept value, the fallback 2 and
    // a name that was found can be told apart.
    eq.highPassTypeParameter->GetSetting()->SetIndex(7);
    eq.StoreGraph(Loading(*tree));
    EXPECT_EQ(eq.highPassTypeParameter->GetSetting()->GetValue(), c.type) << c.xml;
  }
}

TEST_F(YDynamicBandEqualizerGraphTest, AnEmptyItemLoadsTheDefaultsAllOff) {
  eq.autoListenEnabled = true;
  eq.highPassMarker.MoveTo(3.0);
  eq.lowPassMarker.MoveTo(3.5);
  YXMLItem empty(YString("E"));
  // A missing pass frequency moves its marker to the "Off" end, unlike a missing pass type, which
  // keeps its value. The bands return to the default set of three with all of them off.
  eq.StoreGraph(Loading(empty));
  for (int32_t i = 0; i < 3; ++i) EXPECT_FALSE(eq.bands[i].Enabled) << i;
  EXPECT_EQ(eq.bands[1].Y, 3.0);
  EXPECT_FALSE(eq.autoListenEnabled);
  EXPECT_EQ(eq.highPassMarker.GetValue(), YEqualizerBandList::kMinimumX);
  EXPECT_EQ(eq.lowPassMarker.GetValue(), YEqualizerBandList::kMaximumX);
  EXPECT_EQ(eq.highPassFrequencyParameter->GetValueText(), YString("Off"));
}

TEST_F(YDynamicBandEqualizerGraphTest, AnInvalidBandCountLoadsNothing) {
  eq.bands[0].Y = 5.0;
  eq.bandCount = 0;
  std::unique_ptr<YXMLItem> tree = Parse("<E><Graph><point Y=\"1\"/></Graph></E>");
  // The count is checked before any band is touched, so the 5 dB entered above survives the failed
  // load.
  EXPECT_THROW(eq.StoreGraph(Loading(*tree)), YException);
  EXPECT_EQ(eq.bands[0].Y, 5.0);
}

}  // namespace
