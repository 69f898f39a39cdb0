// The texts of the multiband layer's two crossover lists, shared by the list parameters and the
// settings store (which looks stored texts up among them).
#pragma once

#include "plugin/multiband/YAudioPluginMB.h"

extern const char* const kMBCrossoverTypeTexts[YAudioPluginMB::kCrossoverTypeCount];
extern const char* const kMBCrossoverModeTexts[YAudioPluginMB::kCrossoverModeCount];
