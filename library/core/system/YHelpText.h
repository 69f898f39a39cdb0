// YHelpText: the one rule by which a help text named by a key ("D_Attack") is found: the system's
// text macro when it expands to something, else the caller's own text for the key, else - as the
// caller shows a missing text - nothing or the key itself.
//
//   const char* const kOwnTexts[][2] = {{"D_Attack", "<name>Attack</name> ..."}};
//   YString help = HelpText("D_Attack", kOwnTexts);                 // the macro, else ours
//   YString name = HelpText("D_TempGain", {}, YHelpMissing::Key);   // "D_TempGain" when unknown
//
// Reads the system's macro map: the same threads as YSystem::ExpandTextMacros (set-up, not audio).
#pragma once

#include <span>

#include "core/text/YString.h"

// What a help text shows when neither the macros nor the caller's texts have its key.
enum class YHelpMissing { Nothing, Key };

// Pairs of key and text, searched in order (keys compared exactly).
using YHelpTexts = std::span<const char* const[2]>;

YString HelpText(const char* key, YHelpTexts ownTexts = {}, YHelpMissing missing = YHelpMissing::Nothing);
