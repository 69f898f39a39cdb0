// What the utility modules share when they define their parameters: help texts from static text
// or from the system's text macros (with texts of our own for the keys a product does not define),
// and the one-call definition of a range parameter. Only for this folder's sources.
#pragma once

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "core/system/YHelpText.h"
#include "core/system/YSystem.h"
#include "core/threads/YLock.h"
#include "core/text/YString.h"
#include "model/base/YAudioPluginBase.h"
#include "model/parameters/YParameter.h"

namespace yutility_detail {

inline YTinyString Help(const char* text) { return YTinyString::FromStaticText(text); }

// Our own texts for the help keys, used when the system's macro map does not define them.
inline constexpr const char* kMacroTexts[][2] = {
    {"P_PanLaw",
     "<name>Panorama law</name> defines the level of a fully panned signal relative to the centre. At "
     "<value>+6 dB</value> a hard pan moves the whole signal to one side; lower values keep the loudness "
     "more even while panning."},
    {"P_Widening",
     "<name>Widening</name> scales the stereo (side) part of the signal. <value>Mono</value> removes it, "
     "<value>0%</value> leaves the image as it is and higher values widen it; the level is kept."},
    {"D_PsychoAcousticPrefiltering",
     "<name>Psycho-acoustic prefiltering</name> makes the detectors hear through a loudness weighting "
     "filter, so that the levels compared follow the perceived loudness rather than the plain power."},
    {"D_PeakHold", "<name>Hold</name> limits how fast the measured value may fall."},
    {"D_Attack", "<name>Attack</name> defines how fast the detector follows a rising level."},
    {"D_Release", "<name>Release</name> defines how fast the detector follows a falling level."},
    {"F_Expressions",
     "The operators + - * / ^ % , the comparisons and logic, c ? a : b and the functions sin, cos, tan, "
     "exp, log, sqrt, abs, min, max and others may be used, with the constants pi, e, ln2 and sqrt2."},
};

// The macro's text, or ours when the system has none under the key.
inline YString MacroText(const char* key) { return HelpText(key, kMacroTexts); }
inline YTinyString MacroHelp(const char* key) { return YTinyString(MacroText(key)); }

// The presentation of the rows. A group text ("Input", "Output") names the section a control sits
// in; the row keeps its own name in the host's table and on its label, so the short form is not
// switched to it. The listed rows give their full names there, whatever a later definition adds.
inline void SetGroupText(YParameter& parameter, const char* group) {
  parameter.SetShortName(YString::FromStaticText(group));
  parameter.SetFlag(YParameterFlag::HasShortName, false);
}
inline void KeepFullNames(std::initializer_list<YParameter*> parameters) {
  for (YParameter* parameter : parameters) parameter->SetFlag(YParameterFlag::HasShortName, false);
}
// A gain that sets the level heard directly: host automation of it is followed in short steps, so
// that its ramps do not step audibly.
inline void MarkLevelGain(YParameter& parameter) { parameter.SetFlag(YParameterFlag::FineSteps, true); }

}  // namespace yutility_detail

namespace yutility_detail {

// Scratch samples per array until the set-up knows the host's largest block.
inline constexpr int32_t kInitialScratch = 1024;

// The edited notice of a value the block decided. The GUI may hold the global lock for a while (a
// flush of the deferred calls), so the audio thread tries it once and, when it is taken, posts
// nothing and returns false: the caller tries again at its next block. The lock is re-entrant, so
// the post's own hold inside does not wait either. Other threads post at once.
inline bool PostEditedWithoutWaiting(YParameterInterface& parameter) {
  if (!YAudioPluginBase::IsOnAudioThread()) return parameter.NotifyEdited();
  YLock& global = GetGlobalLock();
  if (!global.Lock(false)) return false;
  parameter.NotifyEdited();
  global.Unlock();
  return true;
}

// A value the module's block decides (a learned gain): current and stored value, clamped into the
// range, then the edited notice for the editor and the host, as PostEditedWithoutWaiting posts it
// (false: left for the caller's next block). Audio thread: no allocation, no waiting.
inline bool WriteDecidedValue(YRangeParameter& parameter, double value) {
  YValueSetting* setting = parameter.GetSetting();
  const double low = std::min(setting->GetMinimum(), setting->GetMaximum());
  const double high = std::max(setting->GetMinimum(), setting->GetMaximum());
  value = std::clamp(value, low, high);
  StoreRelaxed(*parameter.GetCurrentValuePointer(), value);
  parameter.MarkCurrentChanged();
  setting->SetValue(value);
  return PostEditedWithoutWaiting(parameter);
}

}  // namespace yutility_detail
