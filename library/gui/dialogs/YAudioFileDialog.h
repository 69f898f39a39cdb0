// LoadAudioFileWithDialog: the user picks an audio file in the file selection window and it is
// loaded into a sample buffer, the buffer then named after the file's full path.
//
//   YSampleBuffer sample;
//   if (LoadAudioFileWithDialog(editor, sample, YString("Load a custom sample"), YString("AudioFileAnalysis")))
//     UseSample(sample);
//
// The window lists the shared "Audio files" filter and remembers its place under the settings name
// ("File_" + name). A file that cannot be read shows "Error loading file \"{0}\"." on parent and
// leaves buffer exactly as it was: the file is read into a buffer of its own first. GUI thread only.
#pragma once

#include "core/text/YString.h"

class YControl;
class YSampleBuffer;

// The settings names of the file selection windows that choose and load audio files.
inline constexpr char kLoadAudioSettingsName[] = "LoadAudio";
inline constexpr char kAudioFileAnalysisSettingsName[] = "AudioFileAnalysis";
inline constexpr char kSampleLevelAnalyzerLoadSettingsName[] = "SampleLevelAnalyzerLoad";

// Empty title: "Load audio file"; empty settingsName: "LoadAudio". outPath, when given, receives
// the chosen file's full path before loading, whatever the outcome. True when a file was chosen and
// loaded; false for Cancel (nothing shown, buffer untouched) or a failed load (one error box).
bool LoadAudioFileWithDialog(YControl* parent, YSampleBuffer& buffer, const YString& title = YString(),
                             const YString& settingsName = YString(), YString* outPath = nullptr,
                             const YString& rootPath = YString());
