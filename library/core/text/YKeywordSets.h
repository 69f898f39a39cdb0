// The keyword sets of the enumerated settings and GUI description values, one per stored setting or
// value type, each key at its value's index.
//
// These texts are written into every state, preset and GUI description, so their order and spelling
// (blanks, capitals, '&', the fillers "yyy" and "xxx" of the alignments) must never change; a new
// value is appended at the end. Each set builds its table on its first look-up.
#pragma once

#include "core/text/YKeywordSet.h"

// Settings of the signal path and of the plug-in.
// "Type" of envelope (shape) settings.
extern YKeywordSet<13> gEnvelopeTypeKeywords;
// "SmoothingType" of envelope (shape) settings.
extern YKeywordSet<2> gEnvelopeSmoothingTypeKeywords;
// The operation of a parameter transformation.
extern YKeywordSet<5> gTransformationOperationKeywords;
// "Domain" of parameter modulation and transformation settings.
extern YKeywordSet<2> gTransformationDomainKeywords;
// "GUIEditorMode2" of MultiParameter settings.
extern YKeywordSet<33> gGUIEditorModeKeywords;
// "Mode" of MultiParameter settings.
extern YKeywordSet<5> gMultiParameterModeKeywords;
// "GUIPanelType" of MultiParameter settings.
extern YKeywordSet<19> gGUIPanelTypeKeywords;
// "Mode" of MIDI note controller settings.
extern YKeywordSet<11> gMIDINoteControllerModeKeywords;
// "Mode" of modulator settings.
extern YKeywordSet<5> gModulatorModeKeywords;
// "ReleaseTimeMode" of modulator and level detector settings.
extern YKeywordSet<6> gReleaseTimeModeKeywords;
// "FollowerMode" of modulator settings.
extern YKeywordSet<4> gFollowerModeKeywords;
// "TransientMode" of modulator settings.
extern YKeywordSet<4> gTransientModeKeywords;
// "ActionOn" and "ActionOff" of MIDI envelope settings.
extern YKeywordSet<7> gMIDIEnvelopeActionKeywords;
// "Trigger" of audio envelope settings.
extern YKeywordSet<2> gAudioEnvelopeTriggerKeywords;
// "Mode" of the randomizer.
extern YKeywordSet<3> gRandomizerModeKeywords;
// "ADSRTempoSync" of ADSR envelope settings.
extern YKeywordSet<8> gADSRTempoSyncKeywords;
// "TVOBy" of processor slot settings.
extern YKeywordSet<3> gTVOByKeywords;
// "CrossoverMode" of multiband settings.
extern YKeywordSet<8> gCrossoverModeKeywords;
// "CrossoverType" of multiband settings.
extern YKeywordSet<14> gCrossoverTypeKeywords;
// "AnalyzerChannelMode" of analyzer settings.
extern YKeywordSet<4> gAnalyzerChannelModeKeywords;
// "WindowType" of analyzer settings.
extern YKeywordSet<9> gWindowTypeKeywords;
// "PitchDetectionMode" of pitch detector and tuner settings.
extern YKeywordSet<3> gPitchDetectionModeKeywords;
// "DetectionMode" of the signal generator's sample analysis and the harmonics generator.
extern YKeywordSet<3> gDetectionModeKeywords;
// "Mode" of signal generator settings.
extern YKeywordSet<2> gSignalGeneratorModeKeywords;
// "AttackMode" and "ReleaseMode" of level detector and compressor settings.
extern YKeywordSet<8> gAttackReleaseModeKeywords;
// "ChannelMode" of the plug-in-wide settings.
extern YKeywordSet<13> gChannelModeKeywords;
// "Dynamics.Mode" of dynamic band settings.
extern YKeywordSet<3> gDynamicsModeKeywords;
// "Dynamics.Shape" of dynamic band settings.
extern YKeywordSet<3> gDynamicsShapeKeywords;
// "AdaptionAlgorithm" of the equalizer module.
extern YKeywordSet<2> gAdaptionAlgorithmKeywords;
// "TempoSync" of ADSR envelope settings (the tremolo rate as a note length).
extern YKeywordSet<25> gTremoloSyncKeywords;

// GUI descriptions, GUI value types and styles. In the alignments the index is the horizontal part
// (center 0, left 1, right 2) plus four times the vertical part (center 0, top 1, bottom 2).
// "ColorizeAlgorithm" of colour adjustment and styles.
extern YKeywordSet<3> gColorizeAlgorithmKeywords;
// "font" of controls, captions and ".dirsettings" files, the caption and label fonts of styles, value type "stdfont".
extern YKeywordSet<8> gFontKeywords;
// "fontlayout" of text styles.
extern YKeywordSet<3> gFontLayoutKeywords;
// "fill", "hfill" and "vfill" of style images.
extern YKeywordSet<5> gStyleFillKeywords;
// "gradienttype" of styles.
extern YKeywordSet<8> gGradientTypeKeywords;
// "cornertype" of styles.
extern YKeywordSet<11> gCornerTypeKeywords;
// "inversion" of styles.
extern YKeywordSet<4> gInversionKeywords;
// "target" of a corner layout.
extern YKeywordSet<8> gCornerTargetKeywords;
// "alignment" of captions and "layoutplacement" of controls.
extern YKeywordSet<11> gAlignmentKeywords;
// "controltype" of controls, value type "controltype"; also the style's per-control-type sections.
extern YKeywordSet<25> gControlTypeKeywords;
// "captiontype" of controls, value type "captiontype".
extern YKeywordSet<4> gCaptionTypeKeywords;
// "bitmap" of captions and formatted-text images, value type "stdbitmap".
extern YKeywordSet<5> gCaptionBitmapKeywords;
// "align" of formatted-text elements, value type "horizontalobjectlayout".
extern YKeywordSet<3> gHorizontalObjectLayoutKeywords;
// "valign" of formatted-text elements, value type "verticalobjectlayout".
extern YKeywordSet<3> gVerticalObjectLayoutKeywords;
// "color" of formatted-text elements, value type "stdcolor".
extern YKeywordSet<5> gStdColorKeywords;
// "modalvalue" of buttons, value type "modalvalue".
extern YKeywordSet<5> gModalValueKeywords;
// Value type "checkboxstate".
extern YKeywordSet<3> gCheckBoxStateKeywords;
// Value type "threadpriority".
extern YKeywordSet<7> gThreadPriorityKeywords;
