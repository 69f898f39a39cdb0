// YAnalysisDisplaySteps: the GUI builder's creating steps of the "analyzer" and "tuner" elements,
// the live displays of the layout. Each makes its analysis object, puts it into one of the plug-in's
// sixteen analyzer or tuner slots (the element's required "source", 1 to 16) and places the control
// that shows it at the element's required "size".
//
//   <control type="analyzer" source="3" pos="10,20" size="300,120">$ZW5jb2RlZA...</control>
//   <control type="tuner" source="1" pos="10,160" size="300,80" notes="40,45,50" polytuner="0"/>
//
//   analyzer  a YSpectrumAnalyzer (source 2, opacity 0.75, the editor's source flags), its settings
//             from the element's own text when there is one (DecodeBinaryText, then a settings
//             tree in any stored form), shown by a YSpectrumAnalyzerEditor named "Graph"
//   tuner     a YTuner with the first at most six "notes", single-pitch only when "polytuner" is
//             0, shown by a YTunerDisplay
//
// The builder sets the slots up and switches the block on after its last element. A slot's previous
// object leaves the block under the block's lock and is destroyed after the lock is let go, so the
// audio thread's feed never waits for a destructor; the displays that showed it forget it (an
// analyzer's graphs leave their editor, a tuner display shows nothing).
//
// Errors are YException ("Analyzer has invalid source.", "Tuner has invalid source.", the missing
// attribute, the decoder's and the settings tree's); the builder wraps them. GUI thread only.
#pragma once

#include <cstdint>

#include "editor/builder/YPluginGUIBuilder.h"

class YSpectrumAnalyzer;
class YXMLItem;

void MakeAnalyzerDisplay(YGUIBuildElement& element, YGUIBuildSession& session);
void MakeTunerDisplay(YGUIBuildElement& element, YGUIBuildSession& session);

// Loads analyzer's settings from an encoded settings tree ("$" and Base64, else hexadecimal pairs,
// of any stored tree form). An empty text changes nothing. Throws the decoder's YException, and
// "Analyzer settings could not be loaded." (kErrorInvalidData) for bytes that are no settings tree.
void LoadEncodedAnalyzerSettings(YSpectrumAnalyzer& analyzer, const YString& text);

// The tuner's note values a "notes" text sets: at most six.
inline constexpr int32_t kLayoutTunerNoteCount = 6;
// The numbers of a "notes" text ("40,45,-1") split at ',', at most capacity of them into notes:
// each piece an optional '-' and the decimal digits up to the first other unit (none: 0), saturated
// at the 32-bit range. Answers how many were stored.
int32_t ParseTunerNotes(const YString& text, int32_t* notes, int32_t capacity);
