/*
 * Runs each block through levels and panorama, DC blocking, inversion and swapping, delay, level
 * detection, arithmetic, a typed expression and a mid/side coder, in that order and in place once
 * the first step has filled the outputs. Listeners mark an update where a parameter feeds a
 * derived value, and UpdateProcessing turns those into the coefficients and flags the block reads.
 * A compiled expression reaches the block through a pending slot guarded by the processing and
 * plugin locks, and the program it replaces leaves through a retired slot. Setup_Locked sizes and
 * restarts the per-channel state that the stages carry from block to block.
 */
#include "modules/utility/YFXUtility.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>

#include "core/settings/YStoreContext.h"
#include "core/system/YException.h"
#include "core/threads/YDeferredCallQueue.h"
#include "core/threads/YLock.h"
#include "dsp/kit/YSignalKit.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "modules/utility/YUtilityDetail.h"
#include "plugin/modular/YModuleCatalogueIds.h"

using namespace yutility_detail;

namespace {

// The order matters: ProcessDCBlocker runs one filter stage more than the chosen index, so entry 0
// is one stage and entry 3 is four.
const char* const kAttenuationNames[] = {"-6dB / octave",  "-12dB / octave", "-18dB / octave",
                                         "-24dB / octave", "-30dB / octave", "-36dB / octave"};
// The list parameter is given the address of a pointer to the names, so the array needs a named
// pointer object with static lifetime. The same holds for the two lists below.
const char* const* const gAttenuationNames = kAttenuationNames;
// The index chosen here also selects from kInverseLogBase and kLogBase, so the three lists must
// keep the same order.
const char* const kBaseNames[] = {"2", "e", "10"};
const char* const* const gBaseNames = kBaseNames;
// Entry order is the case order of the coder switch at the end of ProcessBasicPlugin; a new or
// moved entry needs the matching case.
const char* const kCoderModeNames[] = {"Left+Right -> Mono+Stereo", "Mono+Stereo -> Left+Right", "Left+Right -> Mono",
                                       "Left+Right -> Stereo",      "Left+Right -> Left",        "Left+Right -> Right"};
const char* const* const gCoderModeNames = kCoderModeNames;
// Listed in the order of the Variable slots: "SR" is entry 11, as kSR, and "N" is entry 12, as kN.
// Inserting a name means renumbering the slots and the history shift in ProcessExpression.
const char* const kVariableNames[YFXUtility::kExpressionVariables] = {"x",  "x1", "x2", "x3", "x4", "y1", "y2",
                                                                      "y3", "y4", "p1", "p2", "SR", "N"};
// Slots of the value array handed to the expression. Only the first of each history is named:
// inputs occupy 1 to 4 and outputs 5 to 8, newest first.
enum Variable : int32_t { kX = 0, kX1 = 1, kY1 = 5, kP1 = 9, kP2 = 10, kSR = 11, kN = 12 };

// 1 / ln B for the bases "2", "e" and "10"; ln B for the exponential.
constexpr double kInverseLogBase[3] = {1.4426950408889634, 1.0, 0.43429448190325176};
constexpr double kLogBase[3] = {0.6931471805599453, 1.0, 2.302585092994046};

constexpr uint32_t kPanoramaColour = 0xFF007F7D;
// A parameter change smaller than this counts as no change, and a value smaller than this counts
// as zero, so ProcessMath can take its constant path or skip the work.
constexpr double kMoved = 1e-10;
// Samples added to the reported tail whenever the DC blocker is on, whatever its quality or number
// of stages.
constexpr int32_t kDCBlockerTail = 1024;

// Takes the array by reference so that its length is deduced. Passing one of the pointer variables
// above would not compile, rather than give a wrong count.
template <typename T, int N>
constexpr int32_t CountOf(const T (&)[N]) noexcept {
  return N;
}

// The text is handed over as static, so pass literals or entries of the static tables, not a
// temporary buffer.
YString Text(const char* text) { return YString::FromStaticText(text); }

// A panel switch whose state is stored: collapsed at first, the collapsed state always stored.
void DefineStoredPanel(YSwitchParameter& panel, YPluginComponentHost* owner, const char* name, const char* id,
                       const YTinyString& help, int32_t option) {
  DefineSwitchParameter(panel, owner, Text(name), Text(id), help, option, false);
  // The two bits are added to the options the panel already has, so whatever the definition above
  // set stays in force.
  panel.SetCollapseOptions(static_cast<uint8_t>(panel.GetCollapseOptions() | YSwitchParameter::kStoresCollapsed |
                                                YSwitchParameter::kCollapsedDefault));
  panel.SetCollapsed(true);
}

void DefineSwitch(YBoolParameter& parameter, YPluginComponentHost* owner, const char* name, const char* id,
                  const YTinyString& help, int32_t mark = 0) {
  DefineBoolParameter(parameter, owner, Text(name), Text(id), help, false, 0, 0);
  // Switches defined without a mark get version 0.
  parameter.SetVersion(mark);
}

// The mix x + w (y - x) of a block with its effect y, w stepping from start by step per sample. A
// constant mix runs as the kernel's w y + (1 - w) x, written into y and copied back (y is scratch).
void MixInto(float* x, float* y, int32_t n, double start, double step) {
  // Both paths give the same mix. With x 0.5, y 0.9 and w 0.25, the kernel computes 0.225 + 0.375
  // = 0.6 and the loop below computes 0.5 + 0.25 x 0.4 = 0.6. An exact comparison is enough
  // because callers pass a literal 0.0 for a still weight.
  if (step == 0.0) {
    const float w = static_cast<float>(start);
    YVectorKernelTable::MixInto(y, x, n, w, 1.0f - w);
    YSignalKit::Copy(x, y, n);
    return;
  }
  for (int32_t i = 0; i < n; ++i) {
    // The weight is worked out from the index in double rather than summed up, so rounding does
    // not build up over a long block.
    const float w = static_cast<float>(start + i * step);
    x[i] += w * (y[i] - x[i]);
  }
}

}  // namespace

YFXUtility::YFXUtility(const YPluginCreateInfo& info)
    : YAudioPlugin(info),
      dcBlockerAttenuation(&gAttenuationNames, CountOf(kAttenuationNames)),
      mathBase(&gBaseNames, CountOf(kBaseNames)),
      coderMode(&gCoderModeNames, CountOf(kCoderModeNames)) {
  // Level 1.0 is made both the value and the default before CreateParameters defines the ranges,
  // so the three levels start neutral.
  for (YLevelGainParameter* level : {&volume, &volumeLeft, &volumeRight}) {
    level->GetSetting()->SetValue(1.0);
    level->GetSetting()->SetDefault(1.0);
  }
  inputGain.SetCentredRange(24.0);
  panLaw.SetCentredRange(24.0);
  YValueSetting* add = mathAdd.GetSetting();
  add->SetRange(-1.0, 1.0);
  add->SetFormat(YString("{0.2}"));
  add->SetReferenceFraction(0.5);
  // The names go in by table order, which is what ties each name to the slot that
  // ProcessExpression fills. The 0.0 is only a starting value, as evaluation is given each
  // channel's own array.
  for (const char* name : kVariableNames) compileNames_.AddNamedValue(Text(name), 0.0);
  // Connects the deferred request to its handler once; OnExpressionParameter posts it when a
  // change arrives on the audio thread.
  compileRequest_.AddCallback(this, &YFXUtility::OnCompileRequest);
  SetModuleName(YString::FromStaticText(YModuleCatalogueIds::kUtility), YString::FromStaticText("Tools"));
  multiParameterCount = 0;
  Features.offerOversampling = false;
  Features.createParameterLock = false;
}

// The destructor body runs before any member is destroyed, so the connections are cut while the
// parameters and the request still exist.
YFXUtility::~YFXUtility() { DisconnectAll(); }

std::unique_ptr<YFXUtility> YFXUtility::CreateModule(const YPluginCreateInfo& info) {
  return MakeCatalogueModule<YFXUtility>(info);
}

void YFXUtility::CreateParameters() {
  YAudioPlugin::CreateParameters();
  DefineSwitchParameterOff(basicPanel, this, Text("Basic"), Text("Basic"),
                           Help("<name>Basic panel</name> contains basic audio processing features."), 0);
  DefineRangeParameter(volume, this, "Volume", "Volume",
                       Help("<name>Volume</name> defines the input volume adjustment, which is an alternative to gain with a "
                            "different range."),
                       0.0, 1.0, 1.0);
  DefineRangeParameter(inputGain, this, "Gain", "Gain", Help("<name>Input gain</name> defines the input gain."), -24.0, 24.0,
                       0.0);
  inputGain.SetShortName(Text("Input"));
  DefineRangeParameter(panorama, this, "Panorama", "panorama",
                       Help("<name>Panorama</name> defines the panorama applied to the input."), -1.0, 1.0, 0.0);
  DefineRangeParameter(panLaw, this, "Panorama law", "panlaw2", MacroHelp("P_PanLaw"), -12.0, 12.0, 6.0);
  panLaw.SetVersion(800);
  DefineRangeParameter(panoramaLeft, this, "Panorama left", "panoramaleft",
                       Help("<name>Panorama left</name> defines the panorama applied to the left channel only."), -1.0, 1.0,
                       -1.0);
  panoramaLeft.SetVersion(62);
  DefineRangeParameter(panoramaRight, this, "Panorama right", "panoramaright",
                       Help("<name>Panorama right</name> defines the panorama applied to the right channel only."), -1.0, 1.0,
                       1.0);
  panoramaRight.SetVersion(62);
  for (YFloatTextRangeParameter* pan : {&panorama, &panoramaLeft, &panoramaRight}) pan->SetControlColour(kPanoramaColour);
  panLaw.SetControlColour(kPanoramaColour);
  DefineRangeParameter(volumeLeft, this, "Volume left", "VolumeLeft",
                       Help("<name>Volume left</name> defines the input volume adjustment for the left channel."), 0.0, 2.0,
                       1.0);
  volumeLeft.SetVersion(90700);
  DefineRangeParameter(volumeRight, this, "Volume right", "VolumeRight",
                       Help("<name>Volume right</name> defines the input volume adjustment for the right channel."), 0.0, 2.0,
                       1.0);
  volumeRight.SetVersion(90700);
  DefineSwitch(invertLeft, this, "Invert left channel", "InvertLeft",
               Help("<name>Invert left channel</name> inverts the sign of all samples in the left channel. It is "
                    "useful when processing recordings, that are out-of-phase. It should not be used as a form of "
                    "stereo-expansion."));
  DefineSwitch(invertRight, this, "Invert right channel", "InvertRight",
               Help("<name>Invert right channel</name> inverts the sign of all samples in the right channel. It is "
                    "useful when processing recordings, that are out-of-phase. It should not be used as a form of "
                    "stereo-expansion."));
  DefineSwitch(swapLeftRight, this, "Swap left and right", "SwapLeftRight",
               Help("<name>Swap left and right</name> swaps samples between the left and right channels."));
  DefineSwitch(silencePlaybackOn, this, "Silence when playback is ON", "SilencePlaybackOn",
               Help("<name>Silence when playback is ON</name> makes the output of the plugin silent when the "
                    "playback is enabled and can be useful for creating narrated videos for example."),
               81000);
  DefineSwitch(silencePlaybackOff, this, "Silence when playback is OFF", "SilencePlaybackOff",
               Help("<name>Silence when playback is OFF</name> makes the output of the plugin silent when the "
                    "playback is disabled and can be useful for creating narrated videos for example."),
               81000);
  DefineSwitch(silenceOnline, this, "Silence when REALTIME", "SilenceOnline",
               Help("<name>Silence when REALTIME</name> makes the output of the plugin silent when the playback "
                    "mode is 'realtime'. Professional hosts do NOT set this flag when rendering the final output in "
                    "higher than realtime speed."),
               150000);
  DefineSwitch(silenceOffline, this, "Silence when OFFLINE", "SilenceOffline",
               Help("<name>Silence when OFFLINE</name> makes the output of the plugin silent when the playback mode "
                    "is 'offline'. Professional hosts set this flag when rendering the final output in higher than "
                    "realtime speed."),
               150000);

  DefineStoredPanel(dcBlockerPanel, this, "DC blocker", "DCBlocker",
                    Help("<name>DC blocker</name> activates a DC blocking filter. DC is a zero-frequency usually "
                         "caused by analog to digital converters, tube simulations etc. and you can picture it by "
                         "simply moving the waveform up or down. It can be considered an , because, although it "
                         "cannot be heard, it lowers the available bit-space, so it may be necessary to remove it. "
                         "However since it is a filter and you should minimize filtering of the audio, you should use "
                         "it only when needed, not as a general precaution."),
                    0);
  DefineRangeParameter(dcBlockerQuality, this, "Quality", "DCBlockerQuality",
                       Help("<name>Quality</name> defines the cut-off frequency of the DC blocker filter. There is no "
                            "difference in CPU requirements, however higher quality causes a longer filter tail. This means, "
                            "that after the audio signal finishes, the filter will decay for a longer time, which may be "
                            "perceived as post-ringing."),
                       0.0, 1.0, 0.5);
  DefineIntParameterB(dcBlockerAttenuation, this, Text("Attenuation"), Text("DCBlockerAttenuation"),
                      Help("<name>Attenuation</name> defines the attenuation for the DC component. Higher attenuation "
                           "causes a longer filter tail, a higher effect on the frequencies above DC and a higher CPU "
                           "cost."),
                      0);

  DefineStoredPanel(delayPanel, this, "Delay", "DelayEnabled",
                    Help("<name>Delay panel</name> contains multiple ways of delaying the input signal. You may use "
                         "it to fix phase problems, compensate for latency etc."),
                    1);
  delaySamples.GetSetting()->SetRange(0, kMaxDelaySamples);
  DefineIntParameter(delaySamples, this, Text("Samples"), Text("DelaySamples"),
                     Help("<name>Samples</name> defines the number of samples by which to delay the signal."), 0);
  // The value is held in seconds, up to kMaxDelaySeconds, whatever the name says.
  // RequestedDelayLength multiplies it directly by the sample rate: 0.01 at 48000 Hz is 480
  // samples.
  DefineRangeParameter(delayMilliseconds, this, "Milliseconds", "DelayMilliseconds",
                       Help("<name>Milliseconds</name> defines the time by which to delay the signal."), 0.0, kMaxDelaySeconds,
                       0.0);
  DefineSwitch(delayReportLatency, this, "Report as latency", "DelayReportLatency",
               Help("<name>Report as latency</name> switches the delay into \"negative delay\", which means that the "
                    "plugin will not actually perform any kind of delay processing, instead it will report the "
                    "requested delay as latency assuming the host will compensate for it by delaying all other "
                    "tracks, hence in a way shifting this track forward in time."),
               110000);

  DefineStoredPanel(rmsPanel, this, "RMS", "RMSEnabled",
                    Help("<name>RMS panel</name> contains RMS (root-mean-square) detection parameters. RMS is usually "
                         "used as the input for envelope detector for dynamic processors."),
                    0);
  // Length, hold, attack and release are all in seconds from 0 to 1, so the default 0.01 is 10 ms.
  // UpdateProcessing turns them into per-sample coefficients.
  DefineRangeParameter(rmsLength, this, "Length", "RMSLength",
                       Help("<name>Length</name> defines length of the RMS measurement period. A higher value provides "
                            "smoother results, but a slower response to transients."),
                       0.0, 1.0, 0.01);
  DefineRangeParameter(rmsHold, this, "Hold", "RMSHold", MacroHelp("D_PeakHold"), 0.0, 1.0, 0.0);

  DefineStoredPanel(envelopePanel, this, "Envelope", "EnvelopeEnabled",
                    Help("<name>Envelope panel</name> provides a simplified envelope detector. It doesn't make sense "
                         "on its own, but you can use it to prepare a secondary input for a side-chain compressor for "
                         "example."),
                    1);
  DefineRangeParameter(envelopeAttack, this, "Attack", "Attack", MacroHelp("D_Attack"), 0.0, 1.0, 0.01);
  DefineRangeParameter(envelopeRelease, this, "Release", "Release", MacroHelp("D_Release"), 0.0, 1.0, 0.1);

  DefineStoredPanel(mathPanel, this, "Math", "MathEnabled",
                    Help("<name>Math panel</name> contains mathematical operations which may come handy for some "
                         "audio processing."),
                    0);
  DefineRangeParameter(mathAdd, this, "Add", "Add",
                       Help("<name>Add</name> increases every sample by the specified value. Note that this basically adds a "
                            "DC component."),
                       -1.0, 1.0, 0.0);
  mathAdd.GetSetting()->SetReferenceFraction(0.5);
  DefineRangeParameter(mathExp, this, "Exp", "Exp",
                       Help("<name>Exp</name> makes every sample y = x ^ base and mixes it with the original value. This "
                            "operation inverts logarithm, however please note that these operations can be completely "
                            "inverted only for positive input values."),
                       0.0, 1.0, 0.0);
  DefineRangeParameter(mathLog, this, "Log", "Log",
                       Help("<name>Log</name> makes every sample y = log_base(x) and mixes it with the original value. This "
                            "operation inverts exponential, however note that these operations can be completely inverted "
                            "only for positive input values. Logarithm returns correct values when used for samples above "
                            "zero only. For samples lower than or equal to 1E-20, it returns the same value as for 1E-20."),
                       0.0, 1.0, 0.0);
  DefineIntParameterB(mathBase, this, Text("Base"), Text("Base"),
                      Help("<name>Base</name> defines the base for the logarithm and exponential functions."), 0);

  DefineStoredPanel(expressionPanel, this, "Expression", "ExpressionEnabled",
                    Help("<name>Expression panel</name> lets you perform processing based on mathematical "
                         "expressions. Please note that this processing is much slower than using standard components "
                         "and also the audio quality may be worse. However it may be useful for specific purposes or "
                         "testing new ideas."),
                    1);
  {
    YString help(
        "<name>Expression</name> defines the mathematical expression to use. The expression is calculated on every "
        "sample and the output is limited to a range of -1 ... +1 to avoid problems with invalid formulas. Some hosts "
        "do not let keyboard events pass in which case you may need to edit the formula in a text editor and then "
        "copy & paste it into the plugin. The following variables are provided: <p><value>x</value> equals the "
        "current input sample.<p><value>x1,x2,x3,x4</value> are the previous input samples.<p><value>y1,y2,y3,y4</"
        "value> are the previous output samples.<p><value>p1,p2</value> equal parameter values.<p><value>sr</value> "
        "equals the current sampling rate.<p><value>n</value> equals the index of current sample starting from the "
        "initialization.<p><p>");
    help = help + MacroText("F_Expressions") +
           YString("<p><p><example>Example 1: the following expression implements a special case of a biquad "
                   "filter:<p>0.3*x + 0.2*x1 - 0.3*x2 - 0.1*y1 + 0.4*y2</example><p><p><example>Example 2: the "
                   "following expression implements a 1000Hz sine wave generator:<p>sin(1000 * 2 * pi * n / "
                   "sr)</example>");
    // The default text is the plain variable x, which passes the input through apart from the
    // limit to -1 .. 1.
    expression.Define(this, Text("Expression"), Text("Expression"), YTinyString(help), Text("x"), 0, nullptr);
  }
  DefineRangeParameter(parameter1, this, "Parameter 1", "Param1",
                       Help("<name>Parameter 1</name> defines the variable <value>p1</value> (0..1), which may be used in the "
                            "expression."),
                       0.0, 1.0, 0.0);
  DefineRangeParameter(parameter2, this, "Parameter 2", "Param2",
                       Help("<name>Parameter 2</name> defines the variable <value>p2</value> (0..1), which may be used in the "
                            "expression."),
                       0.0, 1.0, 0.0);

  DefineStoredPanel(coderPanel, this, "Coder", "Coder",
                    Help("<name>Coder panel</name> contains operations for encoding and decoding the audio signal "
                         "between different representations."),
                    0);
  DefineIntParameterB(coderMode, this, Text("Mode"), Text("CoderMode"),
                      Help("<name>Mode</name> defines type of the encoding to perform. It lets you convert the input "
                           "into mid/side representation, so that you can use it in other plugins for example. It "
                           "also lets you audition the mid, side, left or right channels."),
                      0);

  // The RMS and envelope parameters must be in this list, since their coefficients are computed
  // only in UpdateProcessing. The DC blocker and math values are missing on purpose of design: the
  // block reads them itself.
  for (YParameterInterface* p : std::initializer_list<YParameterInterface*>{
           &basicPanel, &rmsPanel, &rmsLength, &rmsHold, &envelopePanel, &envelopeAttack, &envelopeRelease, &mathPanel,
           &coderPanel}) {
    p->ValueEvent().AddCallback(this, &YFXUtility::OnUpdateParameter);
  }
  // The panel switch is listened to as well as the text because CompileExpressionNow builds no
  // program while the panel is off, so switching it on has to compile.
  expressionPanel.ValueEvent().AddCallback(this, &YFXUtility::OnExpressionParameter);
  expression.ValueEvent().AddCallback(this, &YFXUtility::OnExpressionParameter);
  // These four are what GetPluginLatency computes from, so a change of any of them can alter the
  // reported latency as well as the storage the delay lines need.
  for (YParameterInterface* p :
       std::initializer_list<YParameterInterface*>{&delayPanel, &delaySamples, &delayMilliseconds, &delayReportLatency}) {
    ConnectLatencyParameter(*p);
    p->ValueEvent().AddCallback(this, &YFXUtility::OnDelayParameter);
  }
  // The listeners above ask for the update where it derives something; each block reads the rest.
  SetMarksOwner(false);
}

void YFXUtility::OnUpdateParameter(const YParameterEventArgs&) { SetProcessingUpdatePending(true); }

// A change from the audio thread only queues the compile; a change from another thread compiles
// before returning.
void YFXUtility::OnExpressionParameter(const YParameterEventArgs&) {
  SetProcessingUpdatePending(true);
  if (IsOnAudioThread()) {
    // Compiling allocates: the GUI thread does it at its next flush of the queue.
    if (compileRequest_.GetPendingCount() == 0) {
      // One queued request is enough however many changes follow, because the handler reads the
      // panel and the text when it runs, not when it was posted.
      compileRequest_.PostPendingEvent(&GetDeferredCallQueue(), YPluginChangeArgs{nullptr, 0, 0});
    }
    return;
  }
  CompileExpressionNow();
}

void YFXUtility::OnCompileRequest(const YPluginChangeArgs&) { CompileExpressionNow(); }

// Builds a program from the current text and leaves it for UpdateProcessing to install. An empty
// program is handed over too, when the panel is off or the text fails to compile, and that is what
// stops the previous expression.
void YFXUtility::CompileExpressionNow() {
  std::unique_ptr<YExpressionProgram> program;
  if (expressionPanel.GetValue()) {
    try {
      program = std::make_unique<YExpressionProgram>(*CompileExpression(expression.GetPathText(), compileNames_));
    } catch (const YException&) {
      // A text that does not compile runs no expression until it changes; nothing is reported.
    }
  }
  // Declared outside the locked scope so that the old programs are destroyed when the function
  // returns, after both locks are released. Moving them inside would make the audio thread wait
  // for their destruction.
  std::unique_ptr<YExpressionProgram> unused;
  std::unique_ptr<YExpressionProgram> retired;
  {
    // The processing lock is taken before the plugin lock, as in OnDelayParameter. Keep the same
    // order wherever both are needed, or two threads could block each other.
    YScopedLock processing(GetProcessingLock());
    YScopedLock plugin(GetPluginLock());
    // Emptying the retired slot here is what lets UpdateProcessing move a program into it without
    // freeing anything.
    retired = std::move(retiredProgram_);
    // Not empty when two compiles come between two updates: the earlier program was never
    // installed and is simply dropped.
    unused = std::move(pendingProgram_);
    pendingProgram_ = std::move(program);
    // A separate flag is needed because an empty pending program is a valid message, meaning that
    // no expression should run.
    programPending_ = true;
    SetProcessingUpdatePending(true);
  }
}

// The upper bound of both delay parameters together, in samples. The time part is rounded up so
// that the limit never cuts off a permitted setting.
int32_t YFXUtility::MaxDelayLength() const noexcept {
  return static_cast<int32_t>(std::ceil(kMaxDelaySeconds * GetSampleRate())) + kMaxDelaySamples;
}

// Total delay in samples, the time part rounded to a whole sample first. At 48000 Hz, 0.0105 s
// gives 504, and 10 extra samples make 514. Zero means no delay.
int32_t YFXUtility::RequestedDelayLength() const noexcept {
  const double samples = std::nearbyint(GetSampleRate() * delayMilliseconds.GetCurrentValue()) +
                         static_cast<double>(delaySamples.GetSetting()->GetValue());
  // Written as a negated comparison so that a NaN also ends in 0 instead of reaching the integer
  // cast.
  if (!(samples >= 1.0)) return 0;
  // The limit is applied while the value is still a double, so the cast cannot overflow.
  return static_cast<int32_t>(std::min(samples, static_cast<double>(MaxDelayLength())));
}

// Grows the delay lines ahead of time to the length the next block will ask for. Does nothing when
// the delay is off or only reported as latency, since the block then runs no line.
void YFXUtility::ReserveDelay() {
  if (!delayPanel.GetValue() || delayReportLatency.GetValue()) return;
  const int32_t length = RequestedDelayLength();
  if (length <= 0) return;
  for (int32_t c = 0; c < delays_.Count(); ++c) delays_[c].Reserve(length);
}

// Takes the locks because the reservation may change storage that a running block is using.
void YFXUtility::OnDelayParameter(const YParameterEventArgs&) {
  // On the audio thread the block grows the line itself (once per new longest line).
  if (IsOnAudioThread()) return;
  YScopedLock processing(GetProcessingLock());
  YScopedLock plugin(GetPluginLock());
  ReserveDelay();
}

// Prepares everything that depends on the channel count, sample rate or block size. The base class
// goes first, and the order below matters: the delay lines must exist before ReserveDelay can grow
// them.
void YFXUtility::Setup_Locked() {
  YAudioPlugin::Setup_Locked();
  // A negative channel count becomes 0, so the casts to an unsigned size below cannot turn it into
  // a huge one.
  const int32_t count = std::max(processedChannelsPerBus, 0);
  delays_.Resize(0);
  delays_.Resize(count);
  // assign overwrites existing elements as well as changing the count, so no filter memory or
  // detector level survives into the new set-up.
  dcBlocker_.assign(static_cast<size_t>(count), DCChannel{});
  rms_.assign(static_cast<size_t>(count), 0.0);
  envelope_.assign(static_cast<size_t>(count), 0.0);
  expressionValues_.assign(static_cast<size_t>(count), ExpressionValues{});
  // The sample rate is written once here and not per block, so it has to follow the assign above,
  // which would wipe it.
  for (ExpressionValues& values : expressionValues_) values[kSR] = GetSampleRate();
  const int32_t block = std::max(GetEffectiveMaxBlockSize(), 1);
  // The scratch only grows. ProcessMath works in pieces of its capacity, so a larger buffer than
  // needed is harmless.
  if (work_.GetCapacity() < block) work_.Resize(block);
  ReserveDelay();
  CompileExpressionNow();
  // The detector coefficients depend on the sample rate, so they must be derived again even if no
  // parameter moved.
  SetProcessingUpdatePending(true);
}

void YFXUtility::Store(const YStoreContext& context) {
  YAudioPlugin::Store(context);
  // Saving changes no values. After a load the delay length and expression text may be new, so
  // storage and program are brought into line with them.
  if (context.IsSaving()) return;
  ReserveDelay();
  CompileExpressionNow();
}

// Derives what the blocks need from the parameters. The active flags are set together with their
// coefficients, so a detector switched on does not run before its coefficients have been worked
// out.
void YFXUtility::UpdateProcessing() {
  const double rate = GetSampleRate();
  rmsActive_ = rmsPanel.GetValue();
  if (rmsActive_) {
    const double t = rmsLength.GetCurrentValue() * rate;
    // Share of the old mean kept per sample. A length of 0.01 s at 48000 Hz is 480 samples, giving
    // exp(-1/480), about 0.9979, which leaves about 0.0021 for the new square. A zero length would
    // divide by zero, so it keeps nothing and follows the input at once.
    rmsKeep_ = std::fabs(t) >= 1e-10 ? std::exp(-1.0 / t) : 0.0;
    rmsNew_ = 1.0 - rmsKeep_;
    const double u = rmsHold.GetCurrentValue() * rate;
    // Decay per sample of the held level. Zero hold gives 0, which makes the held value lose the
    // comparison in ProcessDetectors, so it has no effect.
    rmsHoldCoefficient_ = std::fabs(u) >= 1e-10 ? std::exp(-1.0 / u) : 0.0;
  }
  envelopeActive_ = envelopePanel.GetValue();
  if (envelopeActive_) {
    // Same rule as for the RMS: the share of the distance to the input that is left after one
    // sample. The default release of 0.1 s at 48000 Hz gives exp(-1/4800), about 0.99979; a time
    // of zero gives an immediate jump.
    const auto coefficient = [rate](double seconds) {
      const double t = seconds * rate;
      return std::fabs(t) >= 1e-10 ? std::exp(-1.0 / t) : 0.0;
    };
    attackCoefficient_ = coefficient(envelopeAttack.GetCurrentValue());
    releaseCoefficient_ = coefficient(envelopeRelease.GetCurrentValue());
  }
  if (programPending_) {
    // The replaced program waits for the next compile, which frees it off this thread.
    retiredProgram_ = std::move(expressionProgram_);
    // Installs the new program, which may be empty. The retired slot was empty before the move
    // above, because the compile that set programPending_ had cleared it.
    expressionProgram_ = std::move(pendingProgram_);
    programPending_ = false;
  }
  // All three conditions protect ProcessExpression, which dereferences the program without testing
  // it.
  expressionActive_ = expressionPanel.GetValue() && expressionProgram_ != nullptr && !expressionValues_.empty();
}

// Nonzero only in reporting mode, where the block runs no delay. The two uses of the delay length
// exclude each other, so the delay is never both performed and reported.
int32_t YFXUtility::GetPluginLatency() const {
  if (!delayPanel.GetValue() || !delayReportLatency.GetValue()) return 0;
  const double samples = std::nearbyint(GetSampleRate() * delayMilliseconds.GetCurrentValue()) +
                         static_cast<double>(delaySamples.GetSetting()->GetValue());
  return static_cast<int32_t>(std::clamp(samples, 0.0, static_cast<double>(MaxDelayLength())));
}

int32_t YFXUtility::GetPluginTail() const {
  // An expression can feed on its own earlier outputs or on the sample counter and so sound
  // forever; -1 is returned in place of a length.
  if (expressionActive_) return -1;
  const double rate = GetSampleRate();
  int64_t tail = 0;
  if (delayPanel.GetValue() && delays_.Count() > 0) tail += std::max(delays_[0].GetRequestedLength(), 0);
  if (dcBlockerPanel.GetValue()) tail += kDCBlockerTail;
  if (rmsPanel.GetValue()) {
    // Four times the sum of hold and length: 0 s and 0.01 s at 48000 Hz give 1920 samples. After
    // four time constants about 2 % of a decaying value is left.
    tail += static_cast<int64_t>(std::trunc((rmsHold.GetCurrentValue() + rmsLength.GetCurrentValue()) * 4.0 * rate));
  }
  if (envelopeActive_) {
    tail += static_cast<int64_t>(
        std::trunc((envelopeRelease.GetCurrentValue() + envelopeAttack.GetCurrentValue()) * 4.0 * rate));
  }
  // The parts are summed in 64 bits and limited only here, so several long tails together cannot
  // wrap to a negative number.
  return static_cast<int32_t>(std::min<int64_t>(tail, INT32_MAX));
}

// A chain of one-pole, one-zero stages, each y = r x previous y + x - previous x. A constant input
// of 1 from rest with r 0.997 gives 1, 0.997, 0.994 and so on towards 0, while changes pass. The
// radius and stage count are read once per block.
void YFXUtility::ProcessDCBlocker(float* const* channels, int32_t channelCount, int32_t n) {
  const double quality = dcBlockerQuality.GetCurrentValue();
  // Quality 0, 0.5 and 1 give a radius of 0.995, 0.997 and 0.999. It stays below 1, which keeps
  // the recursion decaying; nearer to 1 means a lower cut-off and a longer decay.
  const double r = 0.995 + 0.004 * quality;
  // The clamp also keeps the index within the stage arrays of DCChannel and the local copies
  // below.
  const int32_t stages = std::clamp(dcBlockerAttenuation.GetSetting()->GetValue() + 1, 1, kDCStages);
  int32_t c = 0;
  // A pair runs in one two-lane loop: the channels' recursions are independent, and the lanes do
  // exactly what the one-channel loop does for each.
  using Pair = double __attribute__((vector_size(16)));
  for (; c + 1 < channelCount; c += 2) {
    DCChannel& a = dcBlocker_[static_cast<size_t>(c)];
    DCChannel& b = dcBlocker_[static_cast<size_t>(c + 1)];
    a.quality = b.quality = quality;
    a.stageCount = b.stageCount = stages;
    // The state is copied to locals for the loop and must be written back afterwards. Only the
    // first entries up to the stage count are filled, read and stored; stages beyond it keep their
    // old state.
    Pair inputs[kDCStages];
    Pair outputs[kDCStages];
    for (int32_t s = 0; s < stages; ++s) {
      inputs[s] = Pair{a.stages[static_cast<size_t>(s)].previousInput, b.stages[static_cast<size_t>(s)].previousInput};
      outputs[s] = Pair{a.stages[static_cast<size_t>(s)].previousOutput, b.stages[static_cast<size_t>(s)].previousOutput};
    }
    const Pair radius = Pair{r, r};
    float* left = channels[c];
    float* right = channels[c + 1];
    for (int32_t i = 0; i < n; ++i) {
      Pair v = Pair{left[i], right[i]};
      for (int32_t s = 0; s < stages; ++s) {
        const Pair y = radius * outputs[s] + v - inputs[s];
        inputs[s] = v;
        outputs[s] = y;
        // Each stage hands the next its float output.
        v = Pair{static_cast<double>(static_cast<float>(y[0])), static_cast<double>(static_cast<float>(y[1]))};
      }
      left[i] = static_cast<float>(v[0]);
      right[i] = static_cast<float>(v[1]);
    }
    for (int32_t s = 0; s < stages; ++s) {
      a.stages[static_cast<size_t>(s)] = DCStage{inputs[s][0], outputs[s][0]};
      b.stages[static_cast<size_t>(s)] = DCStage{inputs[s][1], outputs[s][1]};
    }
  }
  // Handles the last channel of an odd count, or a single one. Any change to the filter must be
  // made in both loops, or channels would sound different.
  for (; c < channelCount; ++c) {
    DCChannel& a = dcBlocker_[static_cast<size_t>(c)];
    a.quality = quality;
    a.stageCount = stages;
    float* x = channels[c];
    for (int32_t i = 0; i < n; ++i) {
      float v = x[i];
      for (int32_t s = 0; s < stages; ++s) {
        DCStage& st = a.stages[static_cast<size_t>(s)];
        const double xin = v;
        // The recursion keeps its own state in double. With r this close to 1, rounding the
        // fed-back value to float would leave a larger error circulating.
        const double y = r * st.previousOutput + xin - st.previousInput;
        st.previousInput = xin;
        st.previousOutput = y;
        v = static_cast<float>(y);
      }
      x[i] = v;
    }
  }
}

// Replaces the signal by its level. The RMS runs first, so with both detectors on the envelope
// follows the RMS output and not the audio.
void YFXUtility::ProcessDetectors(float* const* channels, int32_t channelCount, int32_t n) {
  if (rmsActive_) {
    const double a = rmsNew_;
    const double b = rmsKeep_;
    const double h = rmsHoldCoefficient_;
    for (int32_t c = 0; c < channelCount; ++c) {
      double s = rms_[static_cast<size_t>(c)];
      float* x = channels[c];
      for (int32_t i = 0; i < n; ++i) {
        const float square = x[i] * x[i];
        // Takes the larger of the held level and the running mean of squares. In silence the
        // second term is b x s, so the slower of the two decays wins: a hold coefficient above b
        // stretches the release, and one below it changes nothing.
        s = std::max(h * s, a * static_cast<double>(square) + b * s);
        // The stored state stays a mean square; only the output is its root. With zero length and
        // hold, an input of -0.5 stores 0.25 and gives 0.5.
        x[i] = static_cast<float>(std::sqrt(s));
      }
      rms_[static_cast<size_t>(c)] = s;
    }
  }
  if (envelopeActive_) {
    for (int32_t c = 0; c < channelCount; ++c) {
      double s = envelope_[static_cast<size_t>(c)];
      float* x = channels[c];
      // The floor comes before the loop so that the smoothed value, which starts at 0, is fed
      // positive numbers and the root below stays defined.
      YSignalKit::RaiseBelow(x, x, 1e-15f, n);
      for (int32_t i = 0; i < n; ++i) {
        const double v = x[i];
        // Attack applies while the input is above the state, release otherwise. With a coefficient
        // of 0.9, a state of 0 and an input of 1, the next line leaves 0.9 of the distance and
        // gives 0.1.
        const double k = s < v ? attackCoefficient_ : releaseCoefficient_;
        s = v + k * (s - v);
        x[i] = static_cast<float>(std::sqrt(s));
      }
      envelope_[static_cast<size_t>(c)] = s;
    }
  }
}

// Adds the offset, then mixes in the exponential and the logarithm. The order is audible: with
// both weights at 1 and the same base, the logarithm undoes the exponential.
void YFXUtility::ProcessMath(float* const* channels, int32_t channelCount, int32_t n) {
  {
    const double now = mathAdd.GetCurrentValue();
    const double previous = mathAdd.GetRampValue();
    if (std::fabs(now - previous) >= kMoved) {
      // Spreads the change over the block, ending one step short of the new value. From 0 to 0.4
      // in 4 samples adds 0, 0.1, 0.2 and 0.3. Each channel restarts from the same value, so they
      // stay equal.
      const double step = (now - previous) / n;
      for (int32_t c = 0; c < channelCount; ++c) {
        float* x = channels[c];
        for (int32_t i = 0; i < n; ++i) x[i] += static_cast<float>(previous + i * step);
      }
      mathAdd.StartRamp();
    } else if (std::fabs(now) >= kMoved) {
      for (int32_t c = 0; c < channelCount; ++c) YSignalKit::AddConstant(channels[c], channels[c], static_cast<float>(now), n);
    }
  }
  // The index goes into the two base tables, so it is forced into their range.
  const int32_t base = std::clamp(mathBase.GetSetting()->GetValue(), 0, 2);
  // Exp, then Log: each mixes its effect in by its weight, ramped when the weight moved.
  for (int32_t stage = 0; stage < 2; ++stage) {
    YRangeParameter& weight = stage == 0 ? static_cast<YRangeParameter&>(mathExp) : mathLog;
    const double now = weight.GetCurrentValue();
    const double previous = weight.GetRampValue();
    const bool moved = std::fabs(now - previous) >= kMoved;
    // A weight resting at zero costs nothing. One that has just moved to zero still runs this
    // block, to fade out instead of cutting off.
    if (!moved && std::fabs(now) < kMoved) continue;
    const double start = moved ? previous : now;
    const double step = moved ? (now - previous) / n : 0.0;
    // May come before the loop because the old and new weights are already held in locals; reading
    // the ramp value after this call would be too late.
    if (moved) weight.StartRamp();
    // At least 1, as a step of 0 would keep the piece loop from ever advancing.
    const int32_t chunk = std::max(work_.GetCapacity(), 1);
    for (int32_t c = 0; c < channelCount; ++c) {
      for (int32_t done = 0; done < n; done += chunk) {
        const int32_t length = std::min(chunk, n - done);
        float* x = channels[c] + done;
        float* y = work_.GetData();
        if (stage == 0) {
          // B to the power x is computed as exp(x ln B). For base "2" and x 1 that is exp(0.693),
          // which is 2.
          YSignalKit::MultiplyByConstant(y, x, static_cast<float>(kLogBase[base]), length);
          YSignalKit::ExpPolynomial(y, y, length);
        } else {
          YSignalKit::LogAtLeast(y, x, 1e-20f, length);
          // Changes natural logarithms to the chosen base: for base "10", ln 0.1 = -2.3026 times
          // 0.4343 gives -1. Index 1 is base "e", whose factor is 1, so the pass is skipped.
          if (base != 1) YSignalKit::MultiplyByConstantInPlace(y, static_cast<float>(kInverseLogBase[base]), length);
        }
        // The weight is moved on by the samples already done, so a ramp runs unbroken across
        // pieces: with pieces of 512, the second starts 512 steps in.
        MixInto(x, y, length, start + done * step, step);
      }
    }
  }
}

// Evaluates the program once per sample and channel. All channels share the program but each has
// its own history and counter, so they do not influence one another. The caller checks
// expressionActive_ first.
void YFXUtility::ProcessExpression(float* const* channels, int32_t channelCount, int32_t n) {
  YExpressionProgram& program = *expressionProgram_;
  // Read once, so p1 and p2 hold still within a block and change in steps between blocks.
  const double p1 = parameter1.GetCurrentValue();
  const double p2 = parameter2.GetCurrentValue();
  const int32_t count = std::min(channelCount, static_cast<int32_t>(expressionValues_.size()));
  for (int32_t c = 0; c < count; ++c) {
    ExpressionValues& v = expressionValues_[static_cast<size_t>(c)];
    v[kP1] = p1;
    v[kP2] = p2;
    float* x = channels[c];
    for (int32_t i = 0; i < n; ++i) {
      v[kX] = x[i];
      const double y = program.Evaluate(v.data(), kExpressionVariables);
      // Only the sample sent out is limited; the history below takes the raw result. A result of
      // 1.7 is heard as 1.0 but appears as 1.7 in y1.
      x[i] = static_cast<float>(std::clamp(y, -1.0, 1.0));
      // Shifted from the oldest end, since going the other way would copy the newest value into
      // every slot. This must follow the evaluation, which still needs the previous samples.
      v[4] = v[3];
      v[3] = v[2];
      v[2] = v[1];
      v[1] = v[kX];
      v[8] = v[7];
      v[7] = v[6];
      v[6] = v[5];
      v[5] = y;
      // The first sample after a set-up sees 0. The counter advances only while the expression
      // runs, so it is not the position in the song.
      v[kN] += 1.0;
    }
  }
}

// The stages share the output buffers, so their order is part of the sound. Later stages take
// their input from the outputs, never from the inputs.
void YFXUtility::ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t sampleCount) {
  const int32_t n = sampleCount;
  const int32_t channels = processedChannelsPerBus;
  if (n <= 0 || channels <= 0) return;
  const bool playing = playbackInfo.IsPlaying();
  // Each state asks its own switch: a stopped transport looks at silencePlaybackOff, an offline
  // render at silenceOffline. Either condition is enough for silence.
  if ((playing ? silencePlaybackOn.GetValue() : silencePlaybackOff.GetValue()) ||
      (offline ? silenceOffline.GetValue() : silenceOnline.GetValue())) {
    ClearChannels(outputs, n);
    // Returning here leaves the filters, delay lines, detectors and sample counter untouched, so
    // they continue from where they stood when the silence ends.
    return;
  }
  // The only step that reads the inputs. It has to come first, because the calls after it change
  // the outputs in place.
  ApplyBalance(panoramaLeft, panoramaRight, inputs, outputs, n, YChannelWrite::Replace);
  ApplyGainRamp(volume, outputs, n, 1.0);
  ApplyGainRamp(inputGain, outputs, n, 1.0);
  ApplyGainRampToChannel(volumeLeft, outputs[0], outputs[0], n, 1.0, YChannelWrite::Replace);
  const bool pair = channels >= 2;
  if (pair) {
    ApplyGainRampToChannel(volumeRight, outputs[1], outputs[1], n, 1.0, YChannelWrite::Replace);
    ApplyPanorama(panorama, panLaw, outputs[0], outputs[1], outputs[0], outputs[1], n, YChannelWrite::Replace);
  }

  bool delaying = false;
  const int32_t lines = std::min(channels, delays_.Count());
  if (delayPanel.GetValue() && !delayReportLatency.GetValue()) {
    const int32_t length = RequestedDelayLength();
    if (length >= 1 && lines > 0) {
      // Length is set on each block, so changes made on the audio thread take effect without
      // OnDelayParameter having reserved anything.
      for (int32_t c = 0; c < lines; ++c) delays_[c].SetLengthKeepingStorage(length);
      delaying = true;
    }
  }

  // The detector states have the same count as the DC blocker's, as Setup_Locked assigns them
  // together, so this one limit serves both stages.
  const int32_t stateChannels = std::min(channels, static_cast<int32_t>(dcBlocker_.size()));
  if (dcBlockerPanel.GetValue()) ProcessDCBlocker(outputs, stateChannels, n);

  // Inversion precedes the swap, so the switches refer to the channels before swapping: inverting
  // left and swapping puts the inverted signal on the right.
  if (invertLeft.GetValue()) YVectorKernelTable::NegateArray(outputs[0], n);
  if (pair) {
    if (invertRight.GetValue()) YVectorKernelTable::NegateArray(outputs[1], n);
    if (swapLeftRight.GetValue()) std::swap_ranges(outputs[0], outputs[0] + n, outputs[1]);
  }

  if (delaying) {
    for (int32_t c = 0; c < lines; ++c) delays_[c].ProcessInPlace(outputs[c], n);
  }

  if (rmsActive_ || envelopeActive_) ProcessDetectors(outputs, stateChannels, n);
  // Takes all channels, not stateChannels, because the math stages keep no per-channel memory.
  if (mathPanel.GetValue()) ProcessMath(outputs, channels, n);
  if (expressionActive_) ProcessExpression(outputs, channels, n);

  // Exactly two channels are required here, while the pair steps above also run on the first two
  // of a larger layout.
  if (channels == 2 && coderPanel.GetValue()) {
    float* l = outputs[0];
    float* r = outputs[1];
    switch (coderMode.GetSetting()->GetValue()) {
      case 0:
        YVectorKernelTable::EncodeMidSide(l, r, l, r, n);
        break;
      case 1:
        YVectorKernelTable::DecodeMidSide(l, r, l, r, n);
        break;
      case 2:
        // The sum is formed from both samples before either is overwritten. Left 0.8 and right 0.4
        // give 0.6 on both sides; the difference in the next case gives 0.2.
        for (int32_t i = 0; i < n; ++i) l[i] = r[i] = (l[i] + r[i]) * 0.5f;
        break;
      case 3:
        for (int32_t i = 0; i < n; ++i) l[i] = r[i] = (l[i] - r[i]) * 0.5f;
        break;
      case 4:
        // The destination comes first: the left channel is copied over the right, so left is heard
        // on both sides. The next case is the mirror image.
        YSignalKit::Copy(r, l, n);
        break;
      case 5:
        YSignalKit::Copy(l, r, n);
        break;
      default:
        break;
    }
  }
}
