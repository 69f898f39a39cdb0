// The render command: its options, and one whole run from the command line to the files.
//
//   render [IN] [OUT] [--preset NAME|FILE.preset] [--set "NAME=VALUE"]... [--style british|american|german]
//          [--oversampling 1|2|4|8|16] [--block 512] [--rate 48000] [--report text|json]
//          [--plots DIR] [--list] [--save-preset FILE.preset] [--quiet]
//
// IN is any file LoadAudioFile reads, mono or stereo, at its own rate; OUT defaults to
// "render-out/<stem>.corvane.wav". Without IN the built-in test signal (YTestSignal.h, at --rate)
// is written to "render-out/testsignal.wav" and rendered to "render-out/testsignal.corvane.wav".
// The output is 32-bit float stereo WAV at the input's rate and length (YWaveWriter.h). --preset,
// then --style, then each --set in order change the plug-in before it renders. Renders repeat bit
// for bit at one block size (the modulators move their targets once per modulator block, which a
// smaller block shortens): nothing the product renders draws from the shared random state (its
// drift modulator follows the position), so the tool leaves that state as the library seeded it.
//
// Exit codes: 0 done, 2 a bad command or input, 1 a failure while rendering. Every error is one line
// on the error stream beginning "render: "; nothing is written on an error, and an existing OUT stays
// as it was (files are replaced whole, by rename).
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "render/YRenderParameters.h"

class YAudioPlugin;
struct YPluginCreateInfo;

struct YRenderOptions {
  std::string input;   // empty: the built-in test signal
  std::string output;  // empty: the default beside "render-out/"
  std::string preset;
  std::vector<std::string> sets;
  std::optional<YConsoleStyle> style;
  int32_t oversampling = 1;
  int32_t block = 512;
  double rate = 48000.0;
  bool json = false;
  std::string plots;
  bool list = false;
  std::string savePreset;  // where the settings in effect are written as a ".preset" file
  bool quiet = false;
};

// Throws a YException naming the bad argument ("unknown option "--x"", "--block takes a number of
// frames from 1 to 65536", ...).
YRenderOptions ParseRenderOptions(const std::vector<std::string>& arguments);

// What a finished render measured, for the report.
struct YRenderOutcome {
  std::string inputPath;   // the file rendered (the test signal's file without IN)
  std::string outputPath;
  double rate = 0.0;
  int32_t inputChannels = 0;
  int64_t frames = 0;
  int32_t latency = 0;
  double processSeconds = 0.0;  // the blocks alone, on this thread
  double NanosecondsPerFrame() const noexcept { return frames > 0 ? processSeconds * 1e9 / static_cast<double>(frames) : 0.0; }
  double RealTimeFactor() const noexcept { return processSeconds > 0.0 ? static_cast<double>(frames) / rate / processSeconds : 0.0; }
};

// Makes the plug-in the render host takes over (CreateProductInstance for the tool itself).
using YRenderPluginFactory = std::function<YAudioPlugin*(const YPluginCreateInfo&)>;

// The user's folders as the environment names them, for the rest of the process: the home from
// $HOME and the desktop's folders from $XDG_CONFIG_HOME/user-dirs.dirs (else ~/.config/), the data
// folder from $XDG_DATA_HOME (else ~/.local/share). The framework's own choice, the password
// database's home, suits a plug-in inside a host; a command-line tool writes where its user's
// environment says. Without an absolute $HOME the tool has no user folders at all. Call it before
// the system starts.
void UseEnvironmentFolders();

// One run: parses arguments, renders, writes the files and the report (YRenderReport.h; the text
// on out, or with --report json the JSON on out and as "report.json" beside OUT), progress and
// errors on err. Returns the exit code. The system
// must be running.
int RunRender(const std::vector<std::string>& arguments, FILE* out, FILE* err, const YRenderPluginFactory& factory);
