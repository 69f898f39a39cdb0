// YSampleLevelAnalyzer: the window ("SampleLevelAnalyzer", "Convert audio level into graph") the
// envelope graph menu's "Analyse audio" opens. The user loads an audio file, marks the portion to use
// with the "Start" and "End" marks and sets with "Detail" how much time one point covers; the
// envelope's points become the peak level of each stretch of the first channel, scaled into the
// envelope's y range, so the loudest stretch lands on MaxY and silence on MinY.
//
//   YSampleLevelAnalyzer window(menu, graph);
//   window.ShowModal();                  // every knob turn and mark move rewrites the points
//
// Nothing of the window is stored: every window starts without a sample, the marks at 0 and 1 s and
// Detail at 10 ms. The points are measured before the envelope's lock is taken and swapped in under
// it in one step (one sort, one Changed, the stamp moved); no change event is fired, the envelope
// graph sees the moved stamp when it paints.
//
// GUI thread only. The target graph and its envelope must outlive the window.
#pragma once

#include <cstdint>
#include <vector>

#include "gui/controls/base/YControl.h"
#include "gui/describe/YValueList.h"
#include "gui/graph/YSampleGraph.h"
#include "model/audiofile/YSampleBuffer.h"
#include "model/envelope/YEnvelopeCSV.h"
#include "model/graph/YPositionMarker.h"
#include "model/parameters/YSettingKinds.h"

class YButton;
class YEnvelopeGraph;
class YGraphEditor;
class YKnob;
struct YControlArgs;
struct YControlClickArgs;
struct YGraphObjectArgs;

class YSampleLevelAnalyzer : public YControl {
 public:
  static constexpr int32_t kGraphWidth = 250;
  static constexpr int32_t kGraphHeight = 150;
  static constexpr double kDefaultDetail = 0.01;
  static constexpr double kMinimumDetail = 0.0001;
  static constexpr double kMaximumDetail = 1.0;
  // A peak below this counts as this: silence scales to MinY instead of dividing by zero.
  static constexpr double kSilentPeak = 1e-10;

  // A window of owner's window (its module's root holds it); target's envelope is rewritten.
  YSampleLevelAnalyzer(YControl& owner, YEnvelopeGraph& target);
  ~YSampleLevelAnalyzer() override;
  YSampleLevelAnalyzer(const YSampleLevelAnalyzer&) = delete;
  YSampleLevelAnalyzer& operator=(const YSampleLevelAnalyzer&) = delete;

  // "Load file": the old sample released, a file picked and loaded ("SampleLevelAnalyzerLoad"),
  // then analysed and shown. Cancel or a file that cannot be read leaves the window without a
  // sample and the envelope's points as they were; a YException is shown in an error box.
  void OnLoadFile();
  // Replaces the target's points by the levels of the marked portion; nothing without a sample.
  // Throws YException (kErrorInvalidData) for a sample rate that is not a positive finite number,
  // before anything changed.
  void Analyse();
  // The graph editor shown exactly while there is a sample, the ranges and the time scale set to
  // its duration (the marks stay where they are), the window laid out again and repainted.
  void UpdateSampleView();

  // The points Analyse writes for sample between startTime and endTime (seconds) in stretches of
  // detail seconds, over the envelope range (minX .. maxX, minY .. maxY). Empty without a sample,
  // and for an end at or before the start.
  static std::vector<YEnvelopeXY> MeasureLevels(const YSampleBuffer& sample, double startTime, double endTime,
                                                double detail, double minX, double maxX, double minY, double maxY);
  // At least one channel and one frame.
  static bool HoldsAudio(const YSampleBuffer& sample) noexcept;

  // ---- parts ----
  YEnvelopeGraph& GetTarget() const noexcept { return *target_; }
  YSampleGraph& GetSampleGraph() noexcept { return sampleGraph_; }
  YSampleBuffer& GetSample() noexcept { return sample_; }
  YGraphEditor* GetGraphEditor() const noexcept { return editor_; }
  YPositionMarker& GetStartMark() noexcept { return startMark_; }
  YPositionMarker& GetEndMark() noexcept { return endMark_; }
  const YValueList& GetTimeScale() const noexcept { return timeScale_; }
  const YValueList& GetLevelScale() const noexcept { return levelScale_; }
  const YString& GetPath() const noexcept { return path_; }
  YTimeSetting& GetDetailSetting() noexcept { return detail_; }
  YKnob* GetDetailKnob() const noexcept { return detailKnob_; }
  YButton* GetLoadButton() const noexcept { return loadButton_; }

 private:
  void Build();
  void OnLoadClicked(const YControlClickArgs& args);
  void OnDetailChanged(const YControlArgs& args);
  void OnMarkMoved(const YGraphObjectArgs& args);

  YEnvelopeGraph* target_;
  YSampleGraph sampleGraph_;
  YSampleBuffer sample_;
  YGraphEditor* editor_ = nullptr;
  double startTime_ = 0.0;
  double endTime_ = 1.0;
  YPositionMarker startMark_;
  YPositionMarker endMark_;
  YValueList timeScale_;
  YValueList levelScale_;
  YString path_;
  double detailSeconds_ = kDefaultDetail;
  YTimeSetting detail_{&detailSeconds_, kMinimumDetail, kMaximumDetail};
  YKnob* detailKnob_ = nullptr;
  YButton* loadButton_ = nullptr;
};
