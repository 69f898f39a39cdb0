// The process-wide default modulation settings every plug-in without its own reads.
#include <gtest/gtest.h>

#include <cmath>

#include "model/parameters/YProcessContext.h"

// Two calls must yield one address, so the default record is a single shared object and not a
// fresh copy per call.
TEST(YSharedProcessSettingsTest, TheDefaultHoldsTheInitialRecordAndTheNoteFrequencies) {
  const YSharedProcessSettings& settings = YSharedProcessSettings::Default();
  EXPECT_EQ(&settings, &YSharedProcessSettings::Default());
  EXPECT_EQ(settings.SourceList, nullptr);
  EXPECT_EQ(settings.LeadingWords, (std::array<int32_t, 3>{0, 1, 0}));
  EXPECT_EQ(settings.LeadingValues, (std::array<double, 2>{0.0, 0.0}));
  EXPECT_FALSE(settings.AnalogDriftEnabled);
  EXPECT_EQ(settings.AnalogDriftAmount, 0.5);
  EXPECT_EQ(settings.AnalogDriftRate, 0.0);
  EXPECT_EQ(settings.TrailingWord, 2);
  EXPECT_EQ(settings.TrailingShort, 1);
  EXPECT_EQ(settings.TrailingCount, 1);
  EXPECT_EQ(settings.TrailingScale, 1.0);
  EXPECT_EQ(settings.TrailingOffset, 0);
  EXPECT_EQ(settings.TrailingSize, 16);
  EXPECT_EQ(settings.TrailingFlag, 0);

  struct Case {
    int note;
    double hertz;
  };
  // Equal temperament around note 69 at 440 Hz: note 81 lies 12 semitones up and doubles to 880,
  // note 60 is 440 * 2^(-9/12) = 261.63. Notes 0 and 127 check both ends of the table.
  const Case cases[] = {{69, 440.0}, {81, 880.0}, {57, 220.0}, {60, 261.6255653005986}, {0, 8.175798915643707},
                        {127, 12543.853951415975}};
  for (const Case& c : cases) {
    // The tolerance is relative, about 4.4e-12 at 440 Hz, so it is equally strict for low and high
    // notes.
    EXPECT_NEAR(settings.NoteFrequencies[static_cast<size_t>(c.note)], c.hertz, c.hertz * 1e-14) << c.note;
  }
}
