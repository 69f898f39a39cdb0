// ChannelModeNames: the names of the plug-in's effective channel modes, index = mode. States keep a channel
// mode as its name ("ChannelMode" holding "Stereo"), and the processing road and the editor show the same
// texts, so this one table is where the names live.
//
//   const int32_t mode = ChannelModeNames.Find(text);   // "STEREO" gives 4, "Quad" gives -1
//   YString name = YString::FromStaticText(ChannelModeNames.Key(mode));
//
// Stored in every saved state: never reorder or respell. Find may be called from any thread.
#pragma once

#include <cstdint>

#include "core/text/YKeywordSet.h"

// Modes 0 ... 10 transform a stereo pair; the last two work on any channel count.
inline constexpr int32_t kChannelModeCount = 13;
inline constexpr int32_t kSurroundChannelMode = 11;
inline constexpr int32_t kAmbisonicsChannelMode = 12;

extern const YKeywordSet<kChannelModeCount> ChannelModeNames;
