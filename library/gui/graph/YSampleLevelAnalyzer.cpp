#include "gui/graph/YSampleLevelAnalyzer.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/system/YException.h"
#include "core/system/YPrompts.h"
#include "dsp/kit/YSignalKit.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/values/YDragControl.h"
#include "gui/dialogs/YAudioFileDialog.h"
#include "gui/graph/YEnvelopeGraph.h"
#include "gui/graph/YGraphEditor.h"
#include "gui/layout/YSideLayout.h"
#include "gui/system/YWindowsModule.h"
#include "model/envelope/YEnvelope.h"

namespace {

constexpr const char* kAnalyzerTitle = "Convert audio level into graph";
constexpr uint8_t kAnalyzerCaptionAlignment = 24;
constexpr int32_t kAnalyzerTitleCaptionType = 2;
constexpr int32_t kAnalyzerGraphCaptionType = 1;
constexpr int32_t kAnalyzerStyleColor = 2;
constexpr double kAnalyzerTimeStep = 0.1;
constexpr int32_t kAnalyzerLevelStep = 20;

constexpr const char* kAnalyzerHelpLoad =
    "<name>Load file</name> button lets you select an audio file to analyse.";
constexpr const char* kAnalyzerHelpDetail =
    "<name>Detail</name> controls how the time interval represented by one point. Lower this value to create more "
    "points hence more accurate curve at the expense of higher CPU requirements when using the graph. Too many points "
    "may also produce too erratic results. Increase this value to get a smoother graph.";
constexpr const char* kAnalyzerHelpSample =
    "<name>Sample graph</name> shows the analyzed sample and contains a position marks which control the portion of "
    "the audio to be analyzed.";

// The windows module's root: where every window of the module hangs (none outside a module).
YControl* AnalyzerWindowParent(YControl& owner) noexcept {
  YWindowsModule* module = owner.GetModule();
  return module != nullptr && module->HasRootControl() ? &module->GetRootControl() : nullptr;
}

// The bits of +infinity: a magnitude at or above them is no finite number.
constexpr uint32_t kAnalyzerInfinityBits = 0x7f800000u;

// A time in seconds as a frame of a sample of frames at rate: rounded to the nearest frame (ties to
// even), at most the last frame, and 0 for anything below frame 1 (a time that is no number too).
int64_t AnalyzerFrameOf(double seconds, double rate, int64_t frames) noexcept {
  const double frame = std::nearbyint(seconds * rate);
  if (!(frame >= 1.0)) return 0;
  const auto last = static_cast<double>(frames - 1);
  return frame > last ? frames - 1 : static_cast<int64_t>(frame);
}

}  // namespace

// ---- building ----

YSampleLevelAnalyzer::YSampleLevelAnalyzer(YControl& owner, YEnvelopeGraph& target)
    : YControl(AnalyzerWindowParent(owner), YString("SampleLevelAnalyzer")), target_(&target) {
  try {
    SizeFromContent();
    if (AnalyzerWindowParent(owner) != nullptr)
      InitWindow(owner.GetWindow(), YString(kAnalyzerTitle), false, {}, {}, false);
    Build();
  } catch (...) {
    DisconnectAll();
    throw;
  }
}

YSampleLevelAnalyzer::~YSampleLevelAnalyzer() {
  DisconnectAll();
  // The marks and the sample graph leave the graph editor as they go; the knob does not own the
  // Detail setting, so the children the base destroys later touch nothing of this object.
}

void YSampleLevelAnalyzer::Build() {
  // Nothing of the window is kept from one opening to the next.
  SetFlag(YControlFlag::SaveSubControlState, false);
  SetFlag(YControlFlag::ShowSubControlHelp, true);
  SetCaption(YString(kAnalyzerTitle), kAnalyzerTitleCaptionType);

  startMark_.SetName(YString("Start"));
  endMark_.SetName(YString("End"));
  for (YPositionMarker* mark : {&startMark_, &endMark_}) {
    mark->SetColorIndex(kAnalyzerStyleColor);
    mark->SetRanges({0.0, 1.0}, mark->GetYRange());
  }
  startMark_.BindValue(&startTime_);
  endMark_.BindValue(&endTime_);
  // The names face the marked portion, so neither is cut off at the edge of the graph.
  startMark_.labelSide = YGraphMarker::kLabelAfter;
  endMark_.labelSide = YGraphMarker::kLabelBefore;
  levelScale_.BuildPercentScale(0, 100, kAnalyzerLevelStep);

  AddCloseButton(YCaptionRef());

  auto* band = new YSideLayout(*this, YSideLayout::kTop);
  loadButton_ = new YButton(this, YString("File"), YCaptionRef(YString("Load file"), kAnalyzerCaptionAlignment));
  loadButton_->SetHelp(YString(kAnalyzerHelpLoad));
  loadButton_->ButtonClicked.AddCallback(this, &YSampleLevelAnalyzer::OnLoadClicked);
  band->AddControlNoSpace(*loadButton_);
  // Into the band, the last layout made.
  detailKnob_ = AddKnob(YCaptionRef(YString("Detail"), kAnalyzerCaptionAlignment), YString("Detail"), &detail_, false);
  detailKnob_->SetHelp(YString(kAnalyzerHelpDetail));
  detailKnob_->Changed.AddCallback(this, &YSampleLevelAnalyzer::OnDetailChanged);

  editor_ = new YGraphEditor(this, YString("Sample"));
  editor_->SetCaption(YString("Sample"), kAnalyzerGraphCaptionType);
  editor_->SetFlag(YControlFlag::Visible, false);

  startMark_.Changed.AddCallback(this, &YSampleLevelAnalyzer::OnMarkMoved);
  endMark_.Changed.AddCallback(this, &YSampleLevelAnalyzer::OnMarkMoved);
  editor_->AddGraphObject(startMark_, YGraphRangeSource::Object);
  editor_->AddGraphObject(endMark_, YGraphRangeSource::Object);
  editor_->AddGraphObject(sampleGraph_, YGraphRangeSource::Object);

  editor_->SetMinimumClientSize({kGraphWidth, kGraphHeight});
  editor_->SetXFormatter({&YGraphEditor::FormatMillisecondsText, nullptr});
  editor_->SetScale(YGraphEditor::YAxis::X, &timeScale_);
  editor_->SetScale(YGraphEditor::YAxis::Y, &levelScale_);
  editor_->SetDataRange(YGraphEditor::YAxis::Y, {-1.0, 1.0});
  SetClientControl(editor_);
  editor_->SetHelp(YString(kAnalyzerHelpSample));

  // Every part measures itself; the sizes measured when the native window was made knew no children.
  SizeTreeFromContent();
  SetFlag(YControlFlag::SizesDetected, false);
}

// ---- the sample ----

bool YSampleLevelAnalyzer::HoldsAudio(const YSampleBuffer& sample) noexcept {
  return sample.AllocatedChannelCount() > 0 && sample.Length() > 0;
}

void YSampleLevelAnalyzer::OnLoadFile() {
  try {
    sample_.FreeSampleBuffers();
    sampleGraph_.Sample = nullptr;
    sampleGraph_.Invalidate();
    // The dialog has told the user why when a file could not be read.
    if (LoadAudioFileWithDialog(this, sample_, YString(kAnalyzerTitle), YString(kSampleLevelAnalyzerLoadSettingsName))) {
      path_ = sample_.Name();
      sampleGraph_.Sample = &sample_;
      sampleGraph_.Invalidate();
      editor_->InvalidateSelf();
      Analyse();
    }
  } catch (const YException& error) {
    ShowErrorMessage(static_cast<YControl*>(this), error.GetMessage());
  }
  // Also after Cancel or a failure: what shows follows the sample held now (none then), so no
  // empty graph stays behind.
  UpdateSampleView();
}

void YSampleLevelAnalyzer::UpdateSampleView() {
  const bool has = HoldsAudio(sample_);
  if (editor_->IsVisible() != has) editor_->SetVisible(has);
  if (has) {
    sampleGraph_.Sample = &sample_;
    sampleGraph_.Invalidate();
    const double duration = static_cast<double>(sample_.Length()) / sample_.SampleRate();
    editor_->SetDataRange(YGraphEditor::YAxis::X, {0.0, duration});
    for (YPositionMarker* mark : {&startMark_, &endMark_}) {
      const YGraphObject::YRange x = mark->GetXRange();
      mark->SetRanges({x.min, duration}, mark->GetYRange());
    }
    timeScale_.BuildTimeScale(0.0, duration, kAnalyzerTimeStep, YValueList::kNoEndOverride);
  }
  UpdateLayoutTree();
  Invalidate();
}

// ---- the analysis ----

std::vector<YEnvelopeXY> YSampleLevelAnalyzer::MeasureLevels(const YSampleBuffer& sample, double startTime,
                                                             double endTime, double detail, double minX, double maxX,
                                                             double minY, double maxY) {
  std::vector<YEnvelopeXY> points;
  if (!HoldsAudio(sample)) return points;
  const double rate = sample.SampleRate();
  if (!(rate > 0.0) || !std::isfinite(rate))
    throw YException(YString("The sample rate of the audio is not valid."), kErrorInvalidData);
  // The channels are read as floats: a buffer keeping 2-byte samples would be misread.
  if (sample.Uses16BitStorage())
    throw YException(YString("The audio is not held as floating-point samples."), kErrorInvalidArgument);
  const int64_t frames = sample.Length();
  // At least one frame per stretch: a low rate at a short Detail rounds to none, and the loop would
  // never advance.
  const double rounded = std::nearbyint(detail * rate);
  const int64_t step =
      rounded >= 1.0 ? (rounded < static_cast<double>(frames) ? static_cast<int64_t>(rounded) : frames) : 1;
  const int64_t start = AnalyzerFrameOf(startTime, rate, frames);
  const int64_t end = AnalyzerFrameOf(endTime, rate, frames);
  if (end <= start) return points;

  const double scale = (maxX - minX) * (1.0 / static_cast<double>(end - start));
  points.resize(static_cast<size_t>((end - start + step - 1) / step));
  YEnvelopeXY* const out = points.data();
  const float* channel = sample.Channel(0);
  // Only the levels and their peak are taken beside the kernel calls, the peak as the bits of a
  // float (for finite non-negative floats the integer order is theirs): a call clobbers every vector
  // register, and doubles kept across it were stored and reloaded on each of tens of thousands of
  // stretches.
  uint32_t peakBits = 0;
  for (int64_t k = 0, t = start; t < end; ++k, t += step) {
    const auto n = static_cast<int32_t>(std::min(frames - t, step));
    // The kernel passes NaN over but not infinity: an infinite level would turn every other point
    // into MinY and itself into NaN after scaling, so it counts as silence and leaves the peak alone.
    uint32_t bits = std::bit_cast<uint32_t>(YSignalKit::MaximumAbsolute(channel + t, n));
    if (bits >= kAnalyzerInfinityBits) bits = 0;
    out[k].y = static_cast<double>(std::bit_cast<float>(bits));
    peakBits = std::max(peakBits, bits);
  }
  const double peak = std::bit_cast<float>(peakBits);
  const double gain = 1.0 / std::max(peak, kSilentPeak);
  for (size_t k = 0; k < points.size(); ++k) {
    YEnvelopeXY& point = out[k];
    point.x = static_cast<double>(static_cast<int64_t>(k) * step) * scale + minX;
    point.y = point.y * (maxY - minY) * gain + minY;
  }
  return points;
}

void YSampleLevelAnalyzer::Analyse() {
  if (!HoldsAudio(sample_)) return;
  YEnvelope* envelope = target_->GetEnvelope();
  if (envelope == nullptr) return;
  // Measured before the lock is taken: the lock is held only while the points are swapped.
  const std::vector<YEnvelopeXY> points =
      MeasureLevels(sample_, startTime_, endTime_, detail_.GetValue(), envelope->MinX, envelope->MaxX, envelope->MinY,
                    envelope->MaxY);
  ReplaceEnvelopePoints(*envelope, points, true);
}

// ---- callbacks ----

void YSampleLevelAnalyzer::OnLoadClicked(const YControlClickArgs& args) {
  (void)args;
  OnLoadFile();
}

void YSampleLevelAnalyzer::OnDetailChanged(const YControlArgs& args) {
  (void)args;
  Analyse();
}

void YSampleLevelAnalyzer::OnMarkMoved(const YGraphObjectArgs& args) {
  (void)args;
  Analyse();
}
