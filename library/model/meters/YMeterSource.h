// YMeterSource: the bridge between a processor and its meters panel. Create makes one matching set
// of display objects (an analyser, a bar meter and a time-graph curve), Register hands them to the
// panel, and the Process calls pass the processor's signal on, but only while the panel shows the
// meter or the curve.
//
//   YMeterSource source;                         // a member of the processor
//   source.Create(YString("Gain"), YString("Gain"));
//   source.Register(panel);                      // the panel owns the objects now
//   source.SetColor(0xFF40C0FF);
//   source.ProcessConstant(0, 0.5, blockSize);   // audio thread, under the meters lock
//
// This base makes a linear YLevelHistory, switches its meter to the dynamics kind (range values
// 0.25 and 0.5) and gives the curve the display values 0.5 and 1.0; derived sources make other
// analysers, and one replaces everything to own a single curve.
//
// YDynamicsMeterSource, the source of a dynamics module, makes a YGainReductionHistory instead and
// fed with the module's per-sample gains shows its gain reduction; it can also switch the meter and
// the curve off together (SetActive).
//
// Ownership: the objects are the source's until Register, the panel's after it; Forget only drops
// the pointers (a processor that rebuilds its meters calls it first). Threads: the Process calls run
// on the audio thread and allocate nothing for blocks up to YLevelHistory::kReservedBlock samples
// (ProcessConstant for any count); everything else on the GUI or set-up side. Before Register and
// after Forget every Process call and setter does nothing. The Process calls try the panel's lock
// link (a recursive lock, so an owner already holding it passes) and skip the block when another
// thread holds it. Errors: Register on a registered source
// throws YException "The meter source is registered already." (kErrorInvalidArgument).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/text/YString.h"
#include "core/threads/YEventReceiver.h"
#include "model/meters/YMeterItem.h"

class YLevelHistory;
class YMeters;

class YMeterSource : public YEventReceiver {
 public:
  // The pieces ProcessConstant delivers.
  static constexpr int32_t kConstantPiece = 64;

  YMeterSource() = default;
  ~YMeterSource() override;

  virtual void Create(const YString& meterName, const YString& seriesName);
  virtual void Register(YMeters& panel);
  virtual void Forget();
  // Visible and default visible of the meter and of the curve.
  virtual void SetVisible(bool visible);
  // Colour and default colour of the curve.
  virtual void SetColor(uint32_t color);
  virtual void SetColorEditable(bool editable);
  virtual void SetTitle(const YString& text);
  virtual void SetSecondText(const YString& text);
  virtual void ProcessChannel(int32_t channel, const float* samples, int32_t count);
  // The value in pieces of at most kConstantPiece samples until count samples are delivered.
  virtual void ProcessConstant(int32_t channel, double value, int32_t count);
  // The channel count limited to the panel's channel maximum.
  virtual void ProcessBlock(const float* const* channels, int32_t count, int32_t channelCount);
  // Forwarded to the meter.
  virtual void AddContextMenu(std::vector<YMeterMenuEntry>& menu) const;
  virtual bool HandleMenuCommand(int32_t id);
  // The curve's option value.
  virtual void SetSeriesOption(int32_t value);

  [[nodiscard]] bool IsRegistered() const noexcept { return registered_; }
  [[nodiscard]] YMeters* GetPanel() const noexcept { return panel_; }
  [[nodiscard]] YLevelHistory* GetHistory() const noexcept { return history_; }
  [[nodiscard]] YLevelMeter* GetMeter() const noexcept { return meter_; }
  [[nodiscard]] YMeterGraphSeries* GetSeries() const noexcept { return series_; }

 protected:
  // The meter kind a Create leaves: switched to the dynamics kind, or as YLevelMeter makes it.
  enum class YMeterKind : uint8_t { Dynamics, Plain };

  // Makes the three objects around history and links them; objects of an earlier Create that were
  // never registered are deleted.
  void Build(std::unique_ptr<YLevelHistory> history, const YString& meterName, const YString& seriesName,
             YMeterKind kind);
  // Registered, and the panel shows the meter or the curve.
  [[nodiscard]] bool IsFed() const noexcept;
  // Delivers value through feed(channel, pieceOfValues, n) in pieces of kConstantPiece.
  template <class Feed>
  void FeedConstant(int32_t channel, double value, int32_t count, Feed&& feed) {
    if (count <= 0) return;
    const float v = static_cast<float>(value);
    if (constant_[0] != v || !constantFilled_) {
      constant_.fill(v);
      constantFilled_ = true;
    }
    for (int32_t done = 0; done < count; done += kConstantPiece) {
      feed(channel, constant_.data(), count - done < kConstantPiece ? count - done : kConstantPiece);
    }
  }
  void SetRegistered(YMeters* panel) noexcept {
    panel_ = panel;
    registered_ = panel != nullptr;
  }

 private:
  YMeters* panel_ = nullptr;
  bool registered_ = false;
  YLevelHistory* history_ = nullptr;
  YLevelMeter* meter_ = nullptr;
  YMeterGraphSeries* series_ = nullptr;
  // Made by Create, held here until Register gives them to the panel.
  std::unique_ptr<YLevelHistory> pendingHistory_;
  std::unique_ptr<YLevelMeter> pendingMeter_;
  std::unique_ptr<YMeterGraphSeries> pendingSeries_;
  alignas(32) std::array<float, kConstantPiece> constant_{};
  bool constantFilled_ = false;
};

// The gain-reduction meter and curve of a dynamics module.
class YDynamicsMeterSource : public YMeterSource {
 public:
  // A YGainReductionHistory (bar mode 2, reset value 1.0), the dynamics meter (range values 0.25
  // and 0.5) and the curve with fill alpha 0.5, line alpha 1.0 and line width 1.
  void Create(const YString& meterName, const YString& seriesName) override;
  // The active flag of the meter and of the curve (registered sources only).
  virtual void SetActive(bool active);
};
