// YPluginTunerDisplay: the layout's tuner display, which owns the tuner it shows (its pitch detector
// and poly-tuner analyser with their settings record). The plug-in's analyzer block only refers to
// that tuner so that the processing can feed it; the display takes it out of the block before it
// deletes it. One owner then, the editor window's control tree, whatever the order of closing the
// editor and of replacing the slot with another build's tuner.
//
//   auto* display = new YPluginTunerDisplay(window, YString(), std::make_unique<YTuner>(), plugin);
//   block.SwapTuner(slot, &display->GetTuner());   // the previous tuner stays its display's
//
// GUI thread only.
#pragma once

#include <memory>

#include "analysis/tuner/YTuner.h"
#include "gui/controls/tuner/YTunerDisplay.h"

class YAudioPlugin;

class YPluginTunerDisplay final : public YTunerDisplay {
 public:
  // Shows and owns tuner (not null); plugin (outliving the display) holds the block that may refer
  // to it.
  YPluginTunerDisplay(YControl* parent, const YString& name, std::unique_ptr<YTuner> tuner, YAudioPlugin& plugin);
  // The tuner leaves every slot of the plug-in's analyzer block that still refers to it (under the
  // block's lock, so no feed is inside it), then goes: its poly-tuner analyser, then its pitch
  // detector.
  ~YPluginTunerDisplay() override;

  YTuner& GetTuner() const noexcept { return *ownedTuner_; }

 private:
  YAudioPlugin& plugin_;
  std::unique_ptr<YTuner> ownedTuner_;
};
