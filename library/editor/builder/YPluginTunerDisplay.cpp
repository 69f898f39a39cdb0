#include "editor/builder/YPluginTunerDisplay.h"

#include <utility>

#include "core/system/YTeardownTrace.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YEditorAnalyzerBlock.h"

YPluginTunerDisplay::YPluginTunerDisplay(YControl* parent, const YString& name, std::unique_ptr<YTuner> tuner,
                                         YAudioPlugin& plugin)
    : YTunerDisplay(parent, name, tuner.get()), plugin_(plugin), ownedTuner_(std::move(tuner)) {}

YPluginTunerDisplay::~YPluginTunerDisplay() {
  TraceTeardown("YPluginTunerDisplay");
  // The block the plug-in holds now: a block replaced since the build never knew this tuner.
  if (auto* block = dynamic_cast<YEditorAnalyzerBlock*>(plugin_.GetAnalyzerBlock())) block->ForgetTuner(ownedTuner_.get());
  ownedTuner_.reset();
}
