/*
 * Builds the one table that turns a channel mode into its stored name and back.
 */
#include "plugin/core/YChannelModeNames.h"

namespace {

// The position is the mode number, so "Surround" must stay at 11 and "Ambisonics" at 12 to match
// their constants in the header.
constexpr const char* kChannelModeKeys[kChannelModeCount] = {"Left + Right",
                                                             "Left",
                                                             "Right",
                                                             "Mono",
                                                             "Stereo",
                                                             "Mono + Stereo",
                                                             "Left + Right (neg)",
                                                             "Left & zero Right",
                                                             "Right & zero Left",
                                                             "Mono & zero Stereo",
                                                             "Stereo & zero Mono",
                                                             "Surround",
                                                             "Ambisonics"};

}  // namespace

// With constinit the table is complete before any start-up code runs, so other static initializers
// can already use it.
constinit const YKeywordSet<kChannelModeCount> ChannelModeNames(kChannelModeKeys);
