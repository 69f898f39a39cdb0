/*
 * Stores a YBandAutoEqualizer into a YXMLItem, loads it into a second one and compares the two.
 * RoundTrip saves the source, writes the item to a memory stream in text or binary form and parses
 * it back into another item; Load then passes an item to the target through the same Store method,
 * whose context flags set the direction. The cases cover a full set of changed settings, defaults
 * with missing keys, and stored values that are out of range or malformed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/YSettingsTestSupport.h"
#include "core/settings/YSettingsFile.h"
#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "modules/equalizer/YBandAutoEqualizer.h"

namespace {

// Saved into an "AutoEqualizer" item, written in the form asked and read back.
void RoundTrip(YBandAutoEqualizer& source, bool binary, YXMLItem& loaded) {
  YXMLItem saved(YString("AutoEqualizer"));
  source.Store(YStoreContext{YStoreContext::kSaving, &saved});
  // The guard gets true when the text form is wanted. It lives until the function returns, so the
  // save and the load both run under it.
  settings_test::DisableYBXGuard form(!binary);
  YMemoryStream stream;
  saved.SaveToStream(stream, YXMLCompression::None);
  // After the save the position stands behind the written bytes, so it goes back to the start
  // before the same stream is read.
  stream.Seek(0, kSeekStart);
  (void)loaded.LoadFromStream(stream);
}

// Flags of 0 leave out kSaving, so Store reads from the item instead of writing to it.
void Load(YBandAutoEqualizer& target, YXMLItem& item) { target.Store(YStoreContext{0, &item}); }

// The fallback text tells an absent attribute apart from one that is stored but empty.
std::string AttributeText(const YXMLItem& item, const char* name) {
  return item.GetAttributeText(YHashedName(YString(name)), YString("<none>")).ToUTF8();
}

class YAutoEqualizerStoreTest : public testing::TestWithParam<bool> {};

TEST_P(YAutoEqualizerStoreTest, SettingsAndAnalysesRoundTrip) {
  YBandAutoEqualizer source;
  source.maxAdaptionBars = 7;
  source.resonancePeakFilters = true;
  source.adaptionAlgorithm.SetIndex(1);
  source.neverAmplify = true;
  source.adaptionFrequencyMin = 80.0;
  source.spaceInMixLimit = -12.5;
  for (int32_t k = 0; k < YAutoEqualizer::kBins; ++k) {
    source.ownAnalysis[k] = std::exp(-0.01f * k) + 1e-39f;  // a subnormal tail must survive too
    // A float near 0.25 resolves about 3e-8, so steps of 1e-6 give each bin its own value, and a
    // shifted or reordered array fails the byte comparison.
    source.referenceAnalysis[k] = 0.25f + 1e-6f * k;
  }
  source.ownAnalysisDefined = true;
  source.referenceAnalysisDefined = true;
  source.shapingEnvelope.DeletePoints();
  source.shapingEnvelope.AddPoint(0.0, 0.0);
  source.shapingEnvelope.AddPoint(1.0, 0.5);

  YXMLItem item;
  RoundTrip(source, GetParam(), item);
  EXPECT_EQ(AttributeText(item, "MaxAdaptionBars"), "7");
  EXPECT_EQ(AttributeText(item, "AdaptionAlgorithm"), "Optimized");
  YBandAutoEqualizer loaded;
  loaded.SetSampleRate(44100.0);
  Load(loaded, item);
  EXPECT_EQ(loaded.maxAdaptionBars, 7);
  EXPECT_TRUE(loaded.resonancePeakFilters);
  EXPECT_EQ(loaded.adaptionAlgorithm.Algorithm(), YAdaptionAlgorithm::Optimized);
  EXPECT_TRUE(loaded.neverAmplify);
  EXPECT_EQ(loaded.adaptionFrequencyMin, 80.0);
  // The source left the upper frequency alone, so this is the default coming back.
  EXPECT_EQ(loaded.adaptionFrequencyMax, 20000.0);
  EXPECT_EQ(loaded.spaceInMixLimit, -12.5);
  EXPECT_TRUE(loaded.ownAnalysisDefined);
  EXPECT_TRUE(loaded.referenceAnalysisDefined);
  // 4096 bytes are 1024 floats. Comparing bytes asks for bit-exact values from the text form as
  // well as the binary one.
  EXPECT_EQ(std::memcmp(loaded.ownAnalysis.data(), source.ownAnalysis.data(), 4096), 0);
  EXPECT_EQ(std::memcmp(loaded.referenceAnalysis.data(), source.referenceAnalysis.data(), 4096), 0);
  ASSERT_EQ(loaded.shapingEnvelope.GetPointCount(), 2);
  EXPECT_DOUBLE_EQ(loaded.shapingEnvelope.GetValueAt(1.0), 0.5);
  EXPECT_EQ(loaded.accumulator.SampleRate(), 44100.0);  // set up again after the load
}

TEST_P(YAutoEqualizerStoreTest, DefaultsWriteTheLeastAndMissingKeysLoadTheirRule) {
  YBandAutoEqualizer source;
  YXMLItem item;
  RoundTrip(source, GetParam(), item);
  EXPECT_EQ(AttributeText(item, "MaxAdaptionBars"), "4");  // always written
  EXPECT_EQ(AttributeText(item, "AdaptionAlgorithm"), "Default");
  EXPECT_EQ(AttributeText(item, "ResonancePeakFilters"), "<none>");
  EXPECT_EQ(AttributeText(item, "NeverAmplify"), "<none>");
  // Unlike the two switches above, these flags are written even though the source left them at
  // their defaults.
  EXPECT_NE(AttributeText(item, "SourceAnalysisDefined"), "<none>");
  EXPECT_NE(AttributeText(item, "TargetAnalysisDefined"), "<none>");
  EXPECT_EQ(item.FindSubitem(YString("SourceAnalysis")), nullptr);
  // At its default such a setting still gets its subitem, but without the value attribute.
  for (const char* name : {"AdaptionFrequencyMin", "AdaptionFrequencyMax", "SpaceInMixLimit"}) {
    const YXMLItem* child = item.FindSubitem(YString(name));
    ASSERT_NE(child, nullptr) << name;
    EXPECT_EQ(child->GetAttributeCount(), 0) << name;
  }

  // An item with nothing in it: the rules for missing keys.
  YBandAutoEqualizer target;
  // The fields are moved off their defaults first, so that a missing key which resets its field
  // can be told from one that leaves it alone.
  target.maxAdaptionBars = 9;
  target.adaptionAlgorithm.SetIndex(1);
  target.ownAnalysisDefined = true;
  target.ownAnalysis.fill(0.5f);
  target.neverAmplify = true;
  target.adaptionFrequencyMin = 300.0;
  target.shapingEnvelope.DeletePoints();
  YXMLItem empty(YString("AutoEqualizer"));
  empty.AppendSubitem(YString("AutoEqEnvelope"));
  Load(target, empty);
  EXPECT_EQ(target.maxAdaptionBars, 4);
  EXPECT_EQ(target.adaptionAlgorithm.Algorithm(), YAdaptionAlgorithm::Optimized);  // absent: unchanged
  EXPECT_TRUE(target.ownAnalysisDefined);                              // absent: unchanged
  EXPECT_EQ(target.ownAnalysis[10], 0.5f);
  EXPECT_FALSE(target.neverAmplify);
  EXPECT_EQ(target.adaptionFrequencyMin, 20.0);
  ASSERT_EQ(target.shapingEnvelope.GetPointCount(), 2);  // no points: the straight line
  EXPECT_DOUBLE_EQ(target.shapingEnvelope.GetValueAt(0.5), 0.5);
}

TEST_P(YAutoEqualizerStoreTest, OddStoredValuesLoadSoundly) {
  struct Case {
    const char* bars;
    int32_t expected;
  };
  // The count is limited to 1 through 32 on loading: "-3" becomes 1, "99" becomes 32 and "12"
  // passes unchanged.
  for (const Case& c : {Case{"0", 1}, Case{"-3", 1}, Case{"12", 12}, Case{"99", 32}}) {
    YXMLItem item(YString("AutoEqualizer"));
    item.SetAttribute(YHashedName(YString("MaxAdaptionBars")), YVariant(YString(c.bars)));
    item.SetAttribute(YHashedName(YString("AdaptionAlgorithm")), YVariant(YString("Fancy")));
    YBandAutoEqualizer target;
    // Starting from Optimized shows that an unknown name resets the setting, where an absent key
    // would have left it.
    target.adaptionAlgorithm.SetIndex(1);
    Load(target, item);
    EXPECT_EQ(target.maxAdaptionBars, c.expected) << c.bars;
    EXPECT_EQ(target.adaptionAlgorithm.Algorithm(), YAdaptionAlgorithm::Default) << "an unknown name";
  }
  // 512 floats load resampled; fewer than 4 bytes leave the slot.
  YXMLItem item(YString("AutoEqualizer"));
  // A constant curve stays constant however it is interpolated, so both ends can be checked
  // without knowing the resampling method.
  std::vector<float> half(512, 0.75f);
  item.AppendSubitem(YString("SourceAnalysis")).SetBinaryValue(half.data(), 512 * 4, false);
  const uint8_t bytes[2] = {1, 2};
  item.AppendSubitem(YString("TargetAnalysis")).SetBinaryValue(bytes, 2, false);
  YBandAutoEqualizer target;
  target.referenceAnalysis.fill(0.125f);
  Load(target, item);
  EXPECT_FLOAT_EQ(target.ownAnalysis[0], 0.75f);
  EXPECT_FLOAT_EQ(target.ownAnalysis[1023], 0.75f);
  EXPECT_EQ(target.referenceAnalysis[500], 0.125f);
  // Out-of-range and non-finite setting values.
  YXMLItem settings(YString("AutoEqualizer"));
  settings.AppendSubitem(YString("AdaptionFrequencyMin")).SetAttribute(YHashedName(YString("value")), YVariant(5.0));
  // NaN compares false with both bounds, so a plain range check could let it through; here it has
  // to end at 20000.
  settings.AppendSubitem(YString("AdaptionFrequencyMax"))
      .SetAttribute(YHashedName(YString("value")), YVariant(std::nan("")));
  Load(target, settings);
  EXPECT_EQ(target.adaptionFrequencyMin, 20.0);
  EXPECT_EQ(target.adaptionFrequencyMax, 20000.0);
}

INSTANTIATE_TEST_SUITE_P(Forms, YAutoEqualizerStoreTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "YBX" : "Text"; });

}  // namespace
