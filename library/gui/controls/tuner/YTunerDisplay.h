// YTunerDisplay: the tuner as the editor shows it. The single-pitch view names the detector's note
// with its cents and frequency over a needle bar; the poly view gives every string of the
// poly-tuner its note name and a deviation bar. A left click switches the tuner on and off, a right
// click opens the tuner settings window (YTunerSettingsWindow), made on the first one and kept.
//
//   YTuner tuner;                                       // the analysis slot (analysis/tuner)
//   auto* display = new YTunerDisplay(parent, YString("Tuner"), &tuner);
//   tuner.RefreshViews();                               // the editor's tick: repaints a running one
//
// The display shows one settings record: the tuner's (the form with a tuner) or its own, at which
// it points both analysers (the form with analysers alone). Bad settings values cannot hurt the
// painting: notes outside 0 .. 127 are skipped, deviations are clamped.
//
// Threads: GUI thread only. The single-pitch result is read under the detector's lock (GetNote);
// the poly results without one (a reading may mix two frames).
#pragma once

#include <cstdint>
#include <memory>

#include "analysis/tuner/YTuner.h"
#include "core/font/YFont.h"
#include "gui/controls/base/YControl.h"

class YTunerSettingsWindow;

class YTunerDisplay : public YControl, public YTunerView {
 public:
  static constexpr int32_t kControlType = 4;
  static constexpr int32_t kFrameType = 5;
  // Flags.
  static constexpr uint8_t kColumns = 0x01;          // poly view in columns (clear: rows from the bottom)
  static constexpr uint8_t kOwnFonts = 0x02;         // "Roboto" sized to the control (clear: style fonts)
  static constexpr uint8_t kLargeStyleFonts = 0x04;  // style control types 5 and 4 (clear: 7 and 6)
  static constexpr uint8_t kAutomaticView = 0x08;    // the poly view only with at least 5 detected strings
  static constexpr uint8_t kSinglePitchOnly = 0x10;  // never the poly view

  // Shows tuner (null: nothing to show) and repaints at its RefreshViews.
  YTunerDisplay(YControl* parent, const YString& name, YTuner* tuner);
  // Shows the analysers (either may be null) through the display's own settings record, which both
  // are pointed at.
  YTunerDisplay(YControl* parent, const YString& name, YPolyTunerAnalyzer* poly, YPitchDetector* detector);
  ~YTunerDisplay() override;

  // The tuner's repaint: marks the display dirty only while its switch is on.
  void RequestRepaint() override;
  void OnTunerDeleted(YTuner& tuner) noexcept override;

  void PaintContent(YDrawer& drawer) override;
  // Left press or double click toggles the switch (no repaint of its own); right press shows the
  // settings window.
  int32_t HandleEvent(YInputEvent& event) override;

  YPitchDetector* GetDetector() const noexcept { return detector_; }
  YPolyTunerAnalyzer* GetPolyAnalyzer() const noexcept { return poly_; }
  YPitchDetectorSettings& GetSettings() const noexcept { return *settings_; }
  YTunerSettingsWindow* GetSettingsWindow() const noexcept { return settingsWindow_.get(); }
  // "TunerEnabled" with a detector, else "PolyTunerEnabled".
  bool IsSwitchOn() const noexcept;
  uint8_t GetFlags() const noexcept { return flags_; }
  void SetFlags(uint8_t set, uint8_t clear) noexcept { flags_ = static_cast<uint8_t>((flags_ & ~clear) | set); }

 private:
  void Init();
  bool& Switch() const noexcept;
  bool ShowsPolyView() const noexcept;
  void PaintDisabled(YDrawer& drawer, const YRect& r);
  void PaintSinglePitch(YDrawer& drawer, const YRect& r);
  void PaintPoly(YDrawer& drawer, const YRect& r);

  YTuner* tuner_ = nullptr;
  YPitchDetector* detector_ = nullptr;
  YPolyTunerAnalyzer* poly_ = nullptr;
  YFont noteFont_;
  YFont detailFont_;
  YFont stringFont_;
  std::unique_ptr<YTunerSettingsWindow> settingsWindow_;
  YPitchDetectorSettings ownSettings_;
  YPitchDetectorSettings* settings_ = &ownSettings_;
  uint8_t flags_ = 0;
};

// The colour of a small index by hue: IndexColor's hue ((max(i, 0) x 47) XOR 255, low byte) with
// saturation and value, alpha 255.
void ColorFromIndex(YColor& out, int32_t index, uint8_t saturation, uint8_t value) noexcept;
