// The analyzer's settings store: what a save leaves out, what a load of an empty item gives, the
// older keys, the name lists and the curve slots.
#include <gtest/gtest.h>

#include <string>

#include "analysis/spectrum/YSpectrumAnalyzer.h"
#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"

namespace {

std::string Attribute(const YXMLItem& item, const char* name) {
  return item.GetAttributeText(YHashedName(YString(name)), YString("<none>")).ToUTF8();
}
void Save(YSpectrumAnalyzer& analyzer, YXMLItem& item) {
  StoreAnalyzerSettings(analyzer, YStoreContext{YStoreContext::kSaving, &item});
}
void Load(YSpectrumAnalyzer& analyzer, YXMLItem& item) { StoreAnalyzerSettings(analyzer, YStoreContext{0, &item}); }

constexpr uint32_t kBothOffered =
    YSpectrumAnalyzerSettings::kInputOffered | YSpectrumAnalyzerSettings::kSideChainOffered;

TEST(YSpectrumAnalyzerStoreTest, SaveWritesWhatDiffersFromTheMissingKeyValues) {
  YSpectrumAnalyzer analyzer;
  YSpectrumAnalyzerSettings& s = analyzer.settings;
  s.sourceFlags = kBothOffered;
  s.source = 3;
  s.channelMode = 2;
  s.windowType = 2;
  s.fftSizePower = 12;
  s.curveEnabled = {true, false, false, false};
  YXMLItem item(YString("Analyzer"));
  Save(analyzer, item);
  EXPECT_EQ(Attribute(item, "Source"), "<none>");
  EXPECT_EQ(Attribute(item, "AnalyzerChannelMode"), "<none>");
  EXPECT_EQ(Attribute(item, "FFTSizePow"), "<none>");
  EXPECT_EQ(Attribute(item, "WindowType"), "Hann") << "always written";
  ASSERT_NE(item.FindSubitem(YString("AP0")), nullptr);
  EXPECT_EQ(item.FindSubitem(YString("AP1")), nullptr) << "an empty slot is removed";
  EXPECT_EQ(item.FindSubitem(YString("Sonogram")), nullptr);

  // Offering no signal leaves the source at 0 after the step, whatever was written.
  s.sourceFlags = 0;
  s.source = 1;
  YXMLItem second(YString("Analyzer"));
  Save(analyzer, second);
  EXPECT_EQ(Attribute(second, "Source"), "1");
  EXPECT_EQ(s.source, 0);
}

TEST(YSpectrumAnalyzerStoreTest, LoadOfAnEmptyItemAndOlderKeys) {
  YSpectrumAnalyzer analyzer;
  YSpectrumAnalyzerSettings& s = analyzer.settings;
  s.sourceFlags = kBothOffered;
  s.curveEnabled = {false, true, false, false};
  YXMLItem empty(YString("Analyzer"));
  Load(analyzer, empty);
  EXPECT_EQ(s.source, 3);
  EXPECT_FALSE(s.rainbowEnabled);
  EXPECT_EQ(s.windowType, 2);
  EXPECT_EQ(s.fftSizePower, 12);
  EXPECT_EQ(s.curveEnabled[0], true) << "no slot enabled: slot 0 is";
  EXPECT_EQ(s.curveEnabled[1], false);
  EXPECT_EQ(empty.GetFirstSubitem(), nullptr) << "the load leaves no empty children behind";

  const struct {
    const char* key;
    YVariant value;
  } older[] = {{"FFTSize", YVariant(int32_t{2048})}, {"FFTSizePow", YVariant(int32_t{13})}, {"Overlap", YVariant(int32_t{4})},
               {"WindowType", YVariant(YString("kaiser"))}, {"ShowComparison", YVariant(false)},
               {"ComparisonEnable", YVariant(true)}};
  YXMLItem item(YString("Analyzer"));
  for (const auto& entry : older) item.SetAttribute(YHashedName(YString(entry.key)), entry.value);
  Load(analyzer, item);
  EXPECT_EQ(s.fftSizePower, 11) << "the older size wins";
  EXPECT_EQ(s.overlapPower, 2);
  EXPECT_EQ(s.windowType, 8);
  EXPECT_FALSE(s.showComparison);
  item.SetAttribute(YHashedName(YString("WindowType")), YVariant(YString("Triangle")));
  Load(analyzer, item);
  EXPECT_EQ(s.windowType, 2);
}

}  // namespace
