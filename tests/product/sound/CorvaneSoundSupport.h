// What the sound tests share: the product rendered in this process through the render tool's host
// (48 kHz, stereo, 512-frame blocks, oversampling 1, the drift modulator off unless asked for), the
// signals the sound is judged by, and the tier parameterisation.
//
//   CorvaneSound strip(YConsoleStyle::German, {.compressor = false, .mojo0 = true});
//   strip.Set("German/Prasenz=+10 dB");                     // as the render tool's --set
//   const YSteppedSines sweep = SteppedSines(20.0, 20000.0, 12, -30.0, 4800);
//   const std::vector<double> gains = SteppedGains(sweep.samples.data(), strip.Render(sweep.samples).data(),
//                                                  sweep.steps, kSoundRate);
//
// Renders continue one another: a later Render starts where the previous one stopped (the strip
// has no latency at oversampling 1), so a parameter set between two renders changes the sound at
// that frame. Each object is one product instance; make it after the tier is forced.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dsp/YTierTestSupport.h"
#include "measure/YToneMeasures.h"
#include "render/YRenderHost.h"
#include "render/YRenderParameters.h"

class CustomPlugin;

inline constexpr double kSoundRate = 48000.0;
inline constexpr int32_t kSoundBlock = 512;

// The sections a measurement leaves running. Off is the section's own switch ("Equalizer/Enable",
// "Compressor/Enable"); mojo0 sets "Mojo" to 0 %.
struct YSoundSections {
  bool equalizer = true;
  bool compressor = true;
  bool mojo0 = false;
  bool drift = false;  // LFO0; on, its seeds follow the position
};

class CorvaneSound {
 public:
  // The default preset in the style's three banks (4, 5 and 35), then the sections.
  explicit CorvaneSound(YConsoleStyle style = YConsoleStyle::British, const YSoundSections& sections = {});
  ~CorvaneSound();
  CorvaneSound(const CorvaneSound&) = delete;
  CorvaneSound& operator=(const CorvaneSound&) = delete;

  CustomPlugin& Plugin() noexcept { return *plugin_; }
  YRenderHost& Host() noexcept { return host_; }
  // "NAME=VALUE" as the render tool's --set reads it (YRenderParameters.h).
  void Set(const std::string& assignment);
  void SetStyle(YConsoleStyle style);

  // The mono input on both channels; the left output (Right() is the right one of the last render).
  const std::vector<float>& Render(const std::vector<float>& input);
  const std::vector<float>& Left() const noexcept { return left_; }
  const std::vector<float>& Right() const noexcept { return right_; }

 private:
  YRenderHost host_;
  CustomPlugin* plugin_ = nullptr;  // owned by the host
  bool prepared_ = false;
  std::vector<float> left_;
  std::vector<float> right_;
};

// 10^(dbfs / 20): the peak amplitude of a sine at that many dBFS.
double SoundAmplitude(double dbfs) noexcept;
// seconds of a sine of that peak level, from phase 0.
std::vector<float> SoundSine(double frequency, double dbfs, double seconds);

// Stepped sines from `from` to at most `to` Hz at stepsPerOctave steps an octave, each stepFrames
// long (or minPeriods of its own tone, where that is longer) at one level, every step from phase 0.
struct YSteppedSines {
  std::vector<float> samples;
  std::vector<YToneStep> steps;
};
YSteppedSines SteppedSines(double from, double to, int32_t stepsPerOctave, double dbfs, int64_t stepFrames,
                           double minPeriods = 0.0);

// One line of a brief as a check: the line shows in the failure it traces.
struct YSoundRow {
  std::string line;
  std::function<void()> check;
};
void RunSoundRows(const std::vector<YSoundRow>& rows);

// The sound tests' per-tier suite (instantiated once, in CorvaneSoundSupport.cpp, for every file).
class CorvaneSoundTierTest : public YTierTest {};
