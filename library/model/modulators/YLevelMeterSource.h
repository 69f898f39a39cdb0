// The level meter sources of a modulator's follower and envelope: YLevelMeterSource shows the
// detected level in decibels (YDecibelLevelHistory), YLinearMeterSource a value of 0..1 as it is
// (YLinearLevelHistory). Both keep their meter in the plain kind and otherwise behave as
// YMeterSource.
//
//   YLevelMeterSource level;
//   level.Create(YString("Level"), YString("Level"));
//   level.Register(panel);
//   level.ProcessConstant(0, std::sqrt(followerLevel), blockSize);   // audio thread
#pragma once

#include "model/meters/YMeterSource.h"

class YLevelMeterSource : public YMeterSource {
 public:
  void Create(const YString& meterName, const YString& seriesName) override;
};

class YLinearMeterSource : public YMeterSource {
 public:
  void Create(const YString& meterName, const YString& seriesName) override;
};
