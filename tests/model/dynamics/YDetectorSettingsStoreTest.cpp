// The detector settings' stored form: which keys a record writes, what an item loads as, mode names
// in any letter case, unknown names and the tolerance of the stored doubles.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "model/YModelTestSupport.h"
#include "core/settings/YXMLItem.h"
#include "model/dynamics/YDetectorSettings.h"
#include "model/parameters/YSetting.h"

namespace {

using model_test::CompactText;
using model_test::Parse;

// A record after SetDefaults with every field but the sample rate, then changed by edit.
YDetectorSettings Record(const std::function<void(YDetectorSettings&)>& edit) {
  YDetectorSettings s;
  s.SampleRate = 44100.0;
  s.SetDefaults();
  edit(s);
  return s;
}

std::string Saved(YDetectorSettings s) {
  YXMLItem root(YString("D"));
  s.Store(YStoreContext{YStoreContext::kSaving, &root});
  return CompactText(root, "D");
}

// Loads the item of an XML text into a record holding anything but the defaults.
YDetectorSettings Loaded(const std::string& xml) {
  std::unique_ptr<YXMLItem> root = Parse(xml);
  EXPECT_NE(root, nullptr) << xml;
  YDetectorSettings s;
  std::memset(static_cast<void*>(&s), 0x5A, sizeof s);
  s.SampleRate = 96000.0;
  s.TrueRMS = false;
  s.TrueHold = true;
  s.LimitLevel = true;
  if (root != nullptr) s.Store(YStoreContext{0, root.get()});
  return s;
}

::testing::AssertionResult SameStoredFields(const YDetectorSettings& a, const YDetectorSettings& b) {
  if (a.Attack != b.Attack || a.Release != b.Release || a.ReleaseMin != b.ReleaseMin ||
      a.AutoReleaseSpeed != b.AutoReleaseSpeed || a.Threshold != b.Threshold || a.RMSLength != b.RMSLength ||
      a.PeakHold != b.PeakHold) {
    return ::testing::AssertionFailure() << "times or levels differ (attack " << a.Attack << " / " << b.Attack << ")";
  }
  if (a.TrueRMS != b.TrueRMS || a.TrueHold != b.TrueHold || a.LimitLevel != b.LimitLevel) {
    return ::testing::AssertionFailure() << "flags differ";
  }
  if (a.ReleaseTimeMode != b.ReleaseTimeMode || a.AttackMode != b.AttackMode || a.ReleaseMode != b.ReleaseMode) {
    return ::testing::AssertionFailure() << "modes " << a.ReleaseTimeMode << a.AttackMode << a.ReleaseMode << " / "
                                         << b.ReleaseTimeMode << b.AttackMode << b.ReleaseMode;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(YDetectorSettingsTest, SavingWritesOnlyWhatAMissingKeyWouldNotLoad) {
  struct Case {
    const char* name;
    std::function<void(YDetectorSettings&)> edit;
    const char* saved;
  };
  const Case cases[] = {
      {"defaults", [](YDetectorSettings&) {}, "<D TrueHold=\"1\"/>"},
      {"true RMS off", [](YDetectorSettings& s) { s.TrueRMS = false; }, "<D TrueRMS=\"0\" TrueHold=\"1\"/>"},
      {"no true hold", [](YDetectorSettings& s) { s.TrueHold = false; }, "<D/>"},
      {"within the tolerance", [](YDetectorSettings& s) { s.Attack = 0.0010000000001; }, "<D TrueHold=\"1\"/>"},
      {"every key",
       [](YDetectorSettings& s) {
         s.Attack = 0.002;
         s.Release = 0.5;
         s.ReleaseMin = 0.02;
         s.AutoReleaseSpeed = 0.25;
         s.Threshold = 0.5;
         s.RMSLength = 0.01;
         s.PeakHold = 0.005;
         s.LevelFloor = 0.25;  // the owner's: not stored
         s.TrueRMS = false;
         s.LimitLevel = true;
         s.ReleaseTimeMode = 2;
         s.AttackMode = 7;
         s.ReleaseMode = 0;
       },
       "<D Attack=\"0.002\" Release=\"0.5\" ReleaseMin=\"0.02\" AutoReleaseSpeed=\"0.25\" Threshold=\"0.5\" "
       "RMSLength=\"0.01\" PeakHold=\"0.005\" TrueRMS=\"0\" TrueHold=\"1\" LimitLevel=\"1\" "
       "ReleaseTimeMode=\"Automatic fast\" AttackMode=\"Custom (logarithmic)\" ReleaseMode=\"Slowest\"/>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const YDetectorSettings record = Record(c.edit);
    const std::string saved = Saved(record);
    EXPECT_EQ(saved, c.saved);
    // What was written loads back as the record (within the tolerance for the unwritten attack).
    const YDetectorSettings loaded = Loaded(saved);
    YDetectorSettings expected = record;
    if (std::strcmp(c.name, "within the tolerance") == 0) expected.Attack = 0.001;
    EXPECT_TRUE(SameStoredFields(loaded, expected));
    EXPECT_EQ(loaded.SampleRate, 96000.0);
  }
}

TEST(YDetectorSettingsTest, LoadingTakesMissingKeysAsTheStoreDefaultsAndModesByName) {
  struct Case {
    const char* xml;
    std::function<void(YDetectorSettings&)> edit;  // of a record loaded from an empty item
  };
  const Case cases[] = {
      {"<D/>", [](YDetectorSettings& s) { s.TrueHold = false; }},
      {"<D AttackMode=\"cUSTOM (LOGARITHMIC)\"/>",
       [](YDetectorSettings& s) {
         s.TrueHold = false;
         s.AttackMode = 7;
       }},
      {"<D ReleaseTimeMode=\"Fastest\" ReleaseMode=\"Sideways\" AttackMode=\"\"/>",
       [](YDetectorSettings& s) { s.TrueHold = false; }},
      // A time or level that is not a finite number loads as its default.
      {"<D Attack=\"1e999\" Release=\"-1e999\" Threshold=\"1e400\"/>", [](YDetectorSettings& s) { s.TrueHold = false; }},
      {"<D ReleaseTimeMode=\"opto\" ReleaseMode=\"Extreme\" TrueRMS=\"0\" TrueHold=\"7\" LimitLevel=\"1\" "
       "Release=\"0.25\"/>",
       [](YDetectorSettings& s) {
         s.ReleaseTimeMode = 5;
         s.ReleaseMode = 5;
         s.TrueRMS = false;
         s.LimitLevel = true;
         s.Release = 0.25;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    const YDetectorSettings loaded = Loaded(c.xml);
    EXPECT_TRUE(SameStoredFields(loaded, Record(c.edit)));
    EXPECT_EQ(loaded.SampleRate, 96000.0);  // the owner's
  }
}
