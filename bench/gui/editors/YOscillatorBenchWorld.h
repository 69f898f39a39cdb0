// The headless world the oscillator editor's benchmarks run in: the window system, the module
// with the base style (its own metrics and fall-back fonts, no pictures), a signal generator and,
// when asked, an oscillator editor under the module's root as the owner of its auxiliary windows.
// GUI thread only.
#pragma once

#include <functional>
#include <memory>

#include "core/threads/YDeferredCallQueue.h"
#include "gui/editors/YOscillatorEditor.h"
#include "gui/style/YStyle.h"
#include "gui/system/YHeadlessWindowBackEnd.h"
#include "gui/system/YWindowSystemModel.h"
#include "gui/system/YWindows.h"
#include "gui/system/YWindowsModule.h"
#include "model/generator/YSignalGenerator.h"

namespace oscillator_bench {

class YOscillatorBenchStyle final : public YStyle {};

class YOscillatorBenchWorld {
 public:
  // prepare sets the generator up before the editor, which reads it, is made.
  explicit YOscillatorBenchWorld(bool withEditor, const std::function<void(YSignalGenerator&)>& prepare = {}) {
    system_.RegisterWindowClass(nullptr);
    YWindows::Get()->SetWindowSystem(&system_);
    module_.SetGlobalStyle(&style_);
    if (prepare) prepare(*generator_);
    if (withEditor) {
      editor_ = std::make_unique<YOscillatorEditor>(&module_.GetRootControl(), YString("Oscillator"), generator_.get());
    }
  }
  ~YOscillatorBenchWorld() {
    editor_.reset();
    GetDeferredCallQueue().Flush();
    module_.SetGlobalStyle(nullptr);
  }
  YOscillatorBenchWorld(const YOscillatorBenchWorld&) = delete;
  YOscillatorBenchWorld& operator=(const YOscillatorBenchWorld&) = delete;

  YOscillatorEditor& Editor() noexcept { return *editor_; }
  YSignalGenerator& Generator() noexcept { return *generator_; }
  YControl& Root() noexcept { return module_.GetRootControl(); }

 private:
  YOscillatorBenchStyle style_;
  YHeadlessWindowBackEnd backEnd_;
  YWindowSystemModel system_{backEnd_};
  YWindowsModule module_;
  std::unique_ptr<YSignalGenerator> generator_ = std::make_unique<YSignalGenerator>();
  std::unique_ptr<YOscillatorEditor> editor_;
};

}  // namespace oscillator_bench
