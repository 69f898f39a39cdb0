// The editor hooks over a product-sized plug-in: UpdateControls of all 52 MultiParameters with four
// controls each (what PressButton walks after every press), and PressButton itself on a Normal
// MultiParameter with four links (toggle, propagation, every MultiParameter's controls). Nothing
// here runs on the audio thread.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/YModelBenchSupport.h"
#include "model/base/YAudioPluginBase.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/parameters/YParameterControlBase.h"
#include "model/multiparameters/YParameterLink.h"

namespace {

class NullControl : public YParameterControlBase {
 public:
  void SetEnabled(bool on) override { enabled_ = on; }
  bool SetVisible(bool on) override {
    const bool changed = on != visible_;
    visible_ = on;
    return changed;
  }
  void SetChecked(bool) override {}
  void SetHelp(const YString&) override {}

 private:
  bool enabled_ = true;
  bool visible_ = true;
};

constexpr int kMultiParameters = 52;
constexpr int kControls = 4;
constexpr int kLinks = 4;

// 52 MultiParameters, each with four controls and four links to rows of its own; every fourth one
// is a Banks choice with four captions, every eighth is enabled by its predecessor.
class EditorPlugin {
 public:
  EditorPlugin() : targets_(std::make_unique<YRangeParameterOf<>[]>(kMultiParameters * kLinks)) {
    for (int i = 0; i < kMultiParameters * kLinks; ++i) {
      std::string name = "T";
      name += std::to_string(i);
      targets_[static_cast<size_t>(i)].Register(nullptr, YString::FromUTF8(name), YString(), YTinyString());
      YString prefix;
      plugin.AddParameter(&targets_[static_cast<size_t>(i)], prefix);
    }
    plugin.RebuildParameterTable();
    for (int m = 0; m < kMultiParameters; ++m) {
      YMultiParameter* mp = plugin.AddMultiParameter();
      for (int l = 0; l < kLinks; ++l) {
        auto* link = new YParameterLink(&plugin);
        std::string name = "T";
        name += std::to_string(m * kLinks + l);
        link->SetParameterName(YString::FromUTF8(name));
        link->ResolveTarget();
        mp->GetLinks().Append(link);
      }
      mp->AttachLinks();
      for (int c = 0; c < kControls; ++c) {
        controls_.push_back(std::make_unique<NullControl>());
        mp->controls.push_back(controls_.back().get());
      }
      if (m % 4 == 3) {
        mp->mode = YMultiParameterMode::Banks;
        for (int k = 0; k < 4; ++k) mp->choiceCaptions.push_back(YListCaption::MakeText(YString("Bank"), 24));
        mp->choiceSetting = std::make_unique<YCaptionListSetting>(&mp->choiceCaptions, 0, 0);
      }
      if (m % 8 == 7) mp->controllerMultiParameter = plugin.GetMultiParameter(m - 1);
    }
  }

  YAudioPluginBase plugin;

 private:
  std::unique_ptr<YRangeParameterOf<>[]> targets_;
  std::vector<std::unique_ptr<NullControl>> controls_;
};

void BM_UpdateControls_52MP(benchmark::State& state) {
  bench_model::SystemRunning system;
  EditorPlugin editor;
  for (auto _ : state) {
    for (int m = 0; m < kMultiParameters; ++m) editor.plugin.GetMultiParameter(m)->UpdateControls();
  }
}
BENCHMARK(BM_UpdateControls_52MP)->Unit(benchmark::kMicrosecond);

void BM_PressButton_52MP(benchmark::State& state) {
  bench_model::SystemRunning system;
  EditorPlugin editor;
  YMultiParameter* mp = editor.plugin.GetMultiParameter(0);
  for (auto _ : state) {
    mp->PressButton();
    // The posted edits would pile up in the queue otherwise; the GUI timer flushes them.
    GetDeferredCallQueue().Flush();
  }
}
BENCHMARK(BM_PressButton_52MP)->Unit(benchmark::kMicrosecond);

}  // namespace
