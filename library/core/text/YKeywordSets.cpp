/*
 * Defines the process-wide tables that turn stored texts into value indices and back. Each private
 * array lists the texts of one kind of value, and the set defined further down keeps a pointer to
 * that array, so an entry's position in the array is the number Find returns and Key takes. The
 * arrays are constant and live as long as the program, as the sets require. Each set has a table
 * of its own, built on its first look-up, so the same text may stand in several lists with a
 * different index in each.
 */
#include "core/text/YKeywordSets.h"

namespace {

// The bound is spelled out here, in the set's definition and in its extern declaration, and a
// disagreement between them does not compile. Too few texts do compile: a forgotten comma joins
// two neighbouring literals, shifts every later index down by one and leaves a null pointer in the
// last entry, which the first look-up would pass to strlen. Raise all three numbers together when
// a text is added.
constexpr const char* kEnvelopeTypeKeys[13] = {
    "Mode 1", "Mode 2", "Mode 3", "Free 1", "Double 1", "Double 2", "Smooth 1", "Smooth 2", "Stairs", "Pulses",
    "Saw", "Triangles", "Sines"
};
constexpr const char* kEnvelopeSmoothingTypeKeys[2] = {"Mode 1", "Mode 2"};
constexpr const char* kTransformationOperationKeys[5] = {"Mul", "Add", "Sub", "Max", "Min"};
constexpr const char* kTransformationDomainKeys[2] = {"Off", "Linear frequency"};
// Several keys begin with another key, which does no harm because a match needs equal lengths:
// "Slider" gives 5 and never 6 or 7, and "Meter up" gives 26 although "Meter up horizontal" stands
// earlier at 24.
constexpr const char* kGUIEditorModeKeys[33] = {
    "Normal", "Big", "Button", "Button (label next to it)", "Button (label aligned)", "Slider",
    "Slider (label next to it)", "Slider (label aligned)", "Check-box", "Check-boxes", "Check-boxes horiz",
    "Check-boxes horiz below", "Switcher", "Switcher (no arrows)", "Selector", "Selector (big)",
    "Title button", "Title enable button", "XY-pad 1", "XY-pad 2", "XY-pad 3", "XY-pad 4", "Spacer",
    "Delimiter", "Meter up horizontal", "Meter down horizontal", "Meter up", "Meter down", "Bars start",
    "Bars start horizontal", "Bars end", "Order", "Order big"
};
constexpr const char* kMultiParameterModeKeys[5] = {"Normal", "Switch", "Trigger", "Banks", "Meter"};
// The first sixteen entries are four groups of four, so the index is four times the group plus the
// variant: "Display 2" is 4 * 2 + 1 = 9. The last three entries, 16 to 18, stand outside this
// pattern.
constexpr const char* kGUIPanelTypeKeys[19] = {
    "Panel 1", "Panel 2", "Panel 3", "Panel no title", "Control 1", "Control 2", "Control 3",
    "Control no title", "Display 1", "Display 2", "Display 3", "Display no title", "Edit 1", "Edit 2",
    "Edit 3", "Edit no title", "Color", "Rectangle", "None"
};
constexpr const char* kMIDINoteControllerModeKeys[11] = {
    "Key", "Key (in octave)", "Linear", "Logarithmic", "On/Off", "On/Off (all octaves)", "Switch",
    "Switch (all octaves)", "Velocity", "Velocity (on)", "Velocity (off)"
};
constexpr const char* kModulatorModeKeys[5] = {"Normal", "Envelope", "MIDI Envelope", "Random", "Pitch"};
constexpr const char* kReleaseTimeModeKeys[6] = {
    "Manual", "Automatic", "Automatic fast", "Linear 1", "Linear 2", "Opto"
};
// The first three texts and their indices agree with the dynamics shapes below; "Direct" exists
// only here, and the shape set answers it with -1.
constexpr const char* kFollowerModeKeys[4] = {"Linear", "Squared", "Logarithmic", "Direct"};
constexpr const char* kTransientModeKeys[4] = {
    "Enhanced", "Basic", "Enhanced (attack only)", "Basic (attack only)"
};
constexpr const char* kMIDIEnvelopeActionKeys[7] = {
    "Start single", "Start", "Start forced", "Start legato", "Stop single", "Stop", "Ignore"
};
constexpr const char* kAudioEnvelopeTriggerKeys[2] = {"MIDI", "Audio"};
constexpr const char* kRandomizerModeKeys[3] = {"Smooth", "Steps", "Change on MIDI note"};
// The fractions run from short to long here, against the order in the tremolo list, so an index
// must not be carried from one set to the other: "1/16" is 5 here and 19 there.
constexpr const char* kADSRTempoSyncKeys[8] = {
    "Off", "Straight", "Straight & Triplets (4)", "Straight & Triplets (8)", "Straight & Triplets (16)",
    "1/16", "1/8", "1/4"
};
constexpr const char* kTVOByKeys[3] = {"Note-on velocity", "Constant", "Length"};
constexpr const char* kCrossoverModeKeys[8] = {
    "6dB/oct A", "6dB/oct B", "12dB/oct", "24dB/oct", "48dB/oct", "72dB/oct", "96dB/oct", "120dB/oct"
};
// The reserved texts are ordinary keys to the look-up: "Reserved 2" gives 11, not -1, so a reader
// can receive 11 to 13 from a stored text.
constexpr const char* kCrossoverTypeKeys[14] = {
    "Analog", "Analog LP", "Linear-phase", "Hybrid", "Level", "Panorama", "Mid/Side", "Parallel", "Spectrum",
    "Tonal/Transient", "Serial", "Reserved 2", "Reserved 3", "Reserved 4"
};
constexpr const char* kAnalyzerChannelModeKeys[4] = {"Left", "Right", "Mix", "Left and right"};
constexpr const char* kWindowTypeKeys[9] = {
    "Rectangular", "Hamming", "Hann", "Blackman", "Cosine", "Lanczos", "Bartlett", "Gauss", "Kaiser"
};
constexpr const char* kPitchDetectionModeKeys[3] = {"Robust", "Spectrum", "Loudest frequency"};
constexpr const char* kDetectionModeKeys[3] = {"Quick", "Accurate by detection", "Accurate by pitch"};
constexpr const char* kSignalGeneratorModeKeys[2] = {"Normal", "Harmonics"};
constexpr const char* kAttackReleaseModeKeys[8] = {
    "Slowest", "Slow", "Medium", "Fast", "Fastest", "Extreme", "Custom", "Custom (logarithmic)"
};
// Blanks and signs are compared like letters. "mono + stereo" gives 5, but "Mono+Stereo" has 11
// characters instead of 13 and gives -1.
constexpr const char* kChannelModeKeys[13] = {
    "Left + Right", "Left", "Right", "Mono", "Stereo", "Mono + Stereo", "Left + Right (neg)",
    "Left & zero Right", "Right & zero Left", "Mono & zero Stereo", "Stereo & zero Mono", "Surround",
    "Ambisonics"
};
constexpr const char* kDynamicsModeKeys[3] = {"Filtered compensated", "Filtered", "Entire spectrum"};
constexpr const char* kDynamicsShapeKeys[3] = {"Linear", "Squared", "Logarithmic"};
constexpr const char* kAdaptionAlgorithmKeys[2] = {"Default", "Optimized"};
// After "Off" the entries come in pairs, the plain length at an odd index and its "T" form right
// behind it, and each pair halves the length before. Pair k starts at 1 + 2k with the length 32 /
// 2^k: k = 9 gives index 19, "1/16", and 20, "1/16 T".
constexpr const char* kTremoloSyncKeys[25] = {
    "Off", "32", "32 T", "16", "16 T", "8", "8 T", "4", "4 T", "2", "2 T", "1", "1 T", "1/2", "1/2 T", "1/4",
    "1/4 T", "1/8", "1/8 T", "1/16", "1/16 T", "1/32", "1/32 T", "1/64", "1/64 T"
};
constexpr const char* kColorizeAlgorithmKeys[3] = {
    "Full brightness", "Linear brightness", "Brightness only saturated"
};
// The "large" keys differ only in their sixth character, so a shorter prefix leaves four keys in
// one slot and the build settles on 6. There "normal" and "large1" both hash to slot 2; "normal"
// comes first and keeps it, and "large1" moves to free slot 1, linked behind it.
constexpr const char* kFontKeys[8] = {
    "normal", "bold", "italic", "small", "large1", "large2", "large3", "large4"
};
constexpr const char* kFontLayoutKeys[3] = {"Left", "Center", "Right"};
constexpr const char* kStyleFillKeys[5] = {"Stretch", "HPattern", "VPattern", "Pattern", "Disabled"};
// The index is a sum of parts: 1 for inverted, 2 for double, 4 for horizontal. "Horizontal double
// inverted" is therefore 4 + 2 + 1 = 7.
constexpr const char* kGradientTypeKeys[8] = {
    "Vertical", "Vertical inverted", "Vertical double", "Vertical double inverted", "Horizontal",
    "Horizontal inverted", "Horizontal double", "Horizontal double inverted"
};
constexpr const char* kCornerTypeKeys[11] = {
    "Normal", "Round", "Round exterior", "Round left line", "Round right line", "Round left & right line",
    "Round top line", "Round bottom line", "Round top & bottom line", "Triangle", "Triangle exterior"
};
constexpr const char* kInversionKeys[4] = {"Not inverted", "Inverted", "By the parent", "Automatic"};
constexpr const char* kCornerTargetKeys[8] = {
    "corner0", "corner1", "corner2", "corner3", "left", "top", "right", "bottom"
};
// "right,top" is 2 + 4 * 1 = 6. The fillers at 3 and 7 keep each row four entries wide; without
// them the later rows would slip. They are found like any other key, so "yyy" gives 3, whose
// horizontal part 3 is none of center, left and right.
constexpr const char* kAlignmentKeys[11] = {
    "center,center", "left,center", "right,center", "yyy", "center,top", "left,top", "right,top", "xxx",
    "center,bottom", "left,bottom", "right,bottom"
};
constexpr const char* kControlTypeKeys[25] = {
    "empty", "nobackground", "window", "panel", "control", "display", "editor", "static", "button",
    "captionbutton", "checkbox", "tracker", "vtracker", "rotator", "knob", "hscrollbar", "vscrollbar",
    "edit", "switcher", "value", "selector", "progressbar", "tabset", "menu", "menubar"
};
constexpr const char* kCaptionTypeKeys[4] = {"none", "small", "normal", "large"};
constexpr const char* kCaptionBitmapKeys[5] = {"yes", "no", "notice", "question", "exclamation"};
// Left is 0 and center 1 here, while the horizontal part of an alignment index has center 0 and
// left 1; the vertical list below differs from the alignments in the same way. Convert between
// them by meaning, not by number.
constexpr const char* kHorizontalObjectLayoutKeys[3] = {"Left", "Center", "Right"};
constexpr const char* kVerticalObjectLayoutKeys[3] = {"Top", "Center", "Bottom"};
constexpr const char* kStdColorKeys[5] = {"text", "shape", "red", "green", "blue"};
// "yes" and "no" are 3 and 4 here but 0 and 1 among the caption bitmaps, so a text must go to the
// set of its own value type.
constexpr const char* kModalValueKeys[5] = {"none", "ok", "cancel", "yes", "no"};
constexpr const char* kCheckBoxStateKeys[3] = {"off", "on", "grayed"};
constexpr const char* kThreadPriorityKeys[7] = {
    "Idle", "Lowest", "Low", "Normal", "High", "Highest", "Critical"
};
}  // namespace

// With constinit the compiler insists that each set is initialised before any code runs, so
// initialisers of globals in other source files can already call Find. The sets are not const, and
// the header's extern declarations make them visible outside although their arrays are private to
// this source file.
constinit YKeywordSet<13> gEnvelopeTypeKeywords(kEnvelopeTypeKeys);
constinit YKeywordSet<2> gEnvelopeSmoothingTypeKeywords(kEnvelopeSmoothingTypeKeys);
constinit YKeywordSet<5> gTransformationOperationKeywords(kTransformationOperationKeys);
constinit YKeywordSet<2> gTransformationDomainKeywords(kTransformationDomainKeys);
constinit YKeywordSet<33> gGUIEditorModeKeywords(kGUIEditorModeKeys);
constinit YKeywordSet<5> gMultiParameterModeKeywords(kMultiParameterModeKeys);
constinit YKeywordSet<19> gGUIPanelTypeKeywords(kGUIPanelTypeKeys);
constinit YKeywordSet<11> gMIDINoteControllerModeKeywords(kMIDINoteControllerModeKeys);
constinit YKeywordSet<5> gModulatorModeKeywords(kModulatorModeKeys);
constinit YKeywordSet<6> gReleaseTimeModeKeywords(kReleaseTimeModeKeys);
constinit YKeywordSet<4> gFollowerModeKeywords(kFollowerModeKeys);
constinit YKeywordSet<4> gTransientModeKeywords(kTransientModeKeys);
constinit YKeywordSet<7> gMIDIEnvelopeActionKeywords(kMIDIEnvelopeActionKeys);
constinit YKeywordSet<2> gAudioEnvelopeTriggerKeywords(kAudioEnvelopeTriggerKeys);
constinit YKeywordSet<3> gRandomizerModeKeywords(kRandomizerModeKeys);
constinit YKeywordSet<8> gADSRTempoSyncKeywords(kADSRTempoSyncKeys);
constinit YKeywordSet<3> gTVOByKeywords(kTVOByKeys);
constinit YKeywordSet<8> gCrossoverModeKeywords(kCrossoverModeKeys);
constinit YKeywordSet<14> gCrossoverTypeKeywords(kCrossoverTypeKeys);
constinit YKeywordSet<4> gAnalyzerChannelModeKeywords(kAnalyzerChannelModeKeys);
constinit YKeywordSet<9> gWindowTypeKeywords(kWindowTypeKeys);
constinit YKeywordSet<3> gPitchDetectionModeKeywords(kPitchDetectionModeKeys);
constinit YKeywordSet<3> gDetectionModeKeywords(kDetectionModeKeys);
constinit YKeywordSet<2> gSignalGeneratorModeKeywords(kSignalGeneratorModeKeys);
constinit YKeywordSet<8> gAttackReleaseModeKeywords(kAttackReleaseModeKeys);
constinit YKeywordSet<13> gChannelModeKeywords(kChannelModeKeys);
constinit YKeywordSet<3> gDynamicsModeKeywords(kDynamicsModeKeys);
constinit YKeywordSet<3> gDynamicsShapeKeywords(kDynamicsShapeKeys);
constinit YKeywordSet<2> gAdaptionAlgorithmKeywords(kAdaptionAlgorithmKeys);
constinit YKeywordSet<25> gTremoloSyncKeywords(kTremoloSyncKeys);
constinit YKeywordSet<3> gColorizeAlgorithmKeywords(kColorizeAlgorithmKeys);
constinit YKeywordSet<8> gFontKeywords(kFontKeys);
constinit YKeywordSet<3> gFontLayoutKeywords(kFontLayoutKeys);
constinit YKeywordSet<5> gStyleFillKeywords(kStyleFillKeys);
constinit YKeywordSet<8> gGradientTypeKeywords(kGradientTypeKeys);
constinit YKeywordSet<11> gCornerTypeKeywords(kCornerTypeKeys);
constinit YKeywordSet<4> gInversionKeywords(kInversionKeys);
constinit YKeywordSet<8> gCornerTargetKeywords(kCornerTargetKeys);
constinit YKeywordSet<11> gAlignmentKeywords(kAlignmentKeys);
constinit YKeywordSet<25> gControlTypeKeywords(kControlTypeKeys);
constinit YKeywordSet<4> gCaptionTypeKeywords(kCaptionTypeKeys);
constinit YKeywordSet<5> gCaptionBitmapKeywords(kCaptionBitmapKeys);
constinit YKeywordSet<3> gHorizontalObjectLayoutKeywords(kHorizontalObjectLayoutKeys);
constinit YKeywordSet<3> gVerticalObjectLayoutKeywords(kVerticalObjectLayoutKeys);
constinit YKeywordSet<5> gStdColorKeywords(kStdColorKeys);
constinit YKeywordSet<5> gModalValueKeywords(kModalValueKeys);
constinit YKeywordSet<3> gCheckBoxStateKeywords(kCheckBoxStateKeys);
constinit YKeywordSet<7> gThreadPriorityKeywords(kThreadPriorityKeys);
