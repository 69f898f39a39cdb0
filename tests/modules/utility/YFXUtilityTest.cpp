// Construction of the utility and the volume-and-panorama modules: core settings, names, first
// values, and factories that fail cleanly at every allocation.
#include "modules/utility/YFXUtility.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "modules/YModuleTestSupport.h"
#include "modules/utility/YFXVolumeAndPan.h"

namespace {

using module_test::HostTableNames;
using module_test::Info;

// Checks the state the two modules are in once constructed, what Initialize adds, and that their
// factories cope with failing memory. CreateModule and the constructors give a module that can
// already be asked for its names, buses and member values, while the host table and the parameter
// lock are looked at after Initialize. A plain plug-in serves as the yardstick where a module
// should differ from the core or match it.
TEST(YFXUtilityTest, CoreSettingsNamesAndHostTable) {
  std::unique_ptr<YFXUtility> utility = YFXUtility::CreateModule(Info());
  EXPECT_TRUE(utility->IsCatalogueModule);
  EXPECT_EQ(utility->GetCategory().ToUTF8(), "Tools");
  EXPECT_EQ(utility->GetPluginText(YPluginComponentHost::YPluginText::Title).ToUTF8(), "Utility");
  EXPECT_EQ(utility->GetPluginText(YPluginComponentHost::YPluginText::FolderName).ToUTF8(), "Utility");
  EXPECT_EQ(utility->multiParameterCount, 0);
  EXPECT_FALSE(utility->Features.createParameterLock);
  EXPECT_FALSE(utility->Features.offerOversampling);
  EXPECT_EQ(utility->GetInputBusCount(), 1);
  EXPECT_EQ(utility->GetInputName(0).ToUTF8(), "In");

  // A plain plug-in lists the three; the utility leaves them out.
  YAudioPlugin plain;
  plain.Initialize();
  const std::vector<std::string> plainNames = HostTableNames(plain);
  // The control: it proves that the table can contain this name, so a count of 0 for the utility
  // is not just the result of a misspelt string.
  EXPECT_EQ(std::count(plainNames.begin(), plainNames.end(), "HQ oversampling"), 1);

  utility->Initialize();
  EXPECT_EQ(utility->GetMultiParameterCount(), 0);
  // Follows from createParameterLock being off, which has to be settled before Initialize runs.
  EXPECT_EQ(utility->GetParameterLock(), nullptr);
  const std::vector<std::string> names = HostTableNames(*utility);
  for (const char* name : {"Oversampling (normal)", "Oversampling (offline)", "HQ oversampling"}) {
    EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << name;
  }
}

TEST(YFXUtilityTest, FirstValuesOfTheMembers) {
  // Built directly and never initialized, so these are the values of the bare members. The law
  // still has the general gain range of -24..24 with 0 here, whereas the row tests find -12..12
  // with 6.
  YFXUtility utility(Info());
  EXPECT_EQ(utility.volume.GetSetting()->GetValue(), 1.0);
  EXPECT_EQ(utility.volume.GetSetting()->GetDefault(), 1.0);
  for (YGainParameter* gain : {&utility.inputGain, &utility.panLaw}) {
    EXPECT_EQ(gain->GetSetting()->GetMinimum(), -24.0);
    EXPECT_EQ(gain->GetSetting()->GetMaximum(), 24.0);
    EXPECT_EQ(gain->GetSetting()->GetValue(), 0.0);
    EXPECT_EQ(gain->GetSetting()->GetReferencePosition(), 0.5);
  }
  EXPECT_EQ(utility.panorama.GetValueText().ToUTF8(), "center");
  EXPECT_DOUBLE_EQ(utility.panoramaLeft.GetSetting()->GetStep(), 0.0005);
  EXPECT_EQ(utility.volumeRight.GetSetting()->GetValue(), 1.0);
  EXPECT_FALSE(utility.swapLeftRight.GetValue());
  EXPECT_EQ(utility.mathAdd.GetSetting()->GetMaximum(), 1.0);
  EXPECT_EQ(YString::FromTinyString(utility.mathAdd.GetSetting()->GetFormat()).ToUTF8(), "{0.2}");
  // Empty at this stage; the row tests find x.
  EXPECT_TRUE(utility.expression.GetPathText().IsEmpty());
}

TEST(YFXVolumeAndPanTest, CoreSettingsNamesAndFirstValues) {
  std::unique_ptr<YFXVolumeAndPan> module = YFXVolumeAndPan::CreateModule(Info());
  EXPECT_TRUE(module->IsCatalogueModule);
  EXPECT_EQ(module->GetCategory().ToUTF8(), "Filter");
  EXPECT_EQ(module->GetPluginText(YPluginComponentHost::YPluginText::Title).ToUTF8(), "VolPan");
  EXPECT_EQ(module->GetInputBusCount(), 1);
  EXPECT_EQ(module->GetInputName(0).ToUTF8(), "In");
  // Compared with a fresh plug-in and not with a number, so a change of the core's own value does
  // not break the test.
  EXPECT_EQ(module->multiParameterCount, YAudioPlugin().multiParameterCount);  // left as the core makes it
  EXPECT_EQ(module->volume.GetSetting()->GetValue(), 1.0);
  EXPECT_EQ(module->gainRight.GetSetting()->GetMinimum(), -24.0);
  // The current value 0 reads as a percentage, while ValueToText in the next check takes a
  // position: 0.0 there is the lower end, the value -1, and so reads Mono.
  EXPECT_EQ(module->widening.GetValueText().ToUTF8(), "0.00%");
  EXPECT_EQ(module->widening.ValueToText(0.0).ToUTF8(), "Mono");
  module->Initialize();
}

TEST(YFXUtilityFactoryTest, EveryAllocationFailureLeavesNothingBehind) {
  // The helper returns a count, and requiring more than 0 keeps the check from passing when no
  // allocation was made to fail. The factory goes in as a callable because it has to be run again
  // and again.
  EXPECT_GT(module_test::ExpectEveryAllocationFailureHandled([] { return YFXUtility::CreateModule(Info()); }), 0);
  EXPECT_GT(module_test::ExpectEveryAllocationFailureHandled([] { return YFXVolumeAndPan::CreateModule(Info()); }), 0);
}

}  // namespace
