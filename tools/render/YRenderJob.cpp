/*
 * Runs one render command from its argument strings to an exit code. ParseRenderOptions turns the
 * arguments into options; RunRender then reads the input or makes the test signal, creates the
 * plug-in, applies preset, style and parameter assignments, renders through YRenderHost, measures
 * the result and writes the files and the report. Errors travel as exceptions to the handlers at
 * the end of RunRender, where UsageError stands for a bad command or input. UseEnvironmentFolders
 * has to run before RunRender, because the user data folder is looked up there first.
 */
#include "render/YRenderJob.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/files/YFile.h"
#include "core/files/YFileReplace.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "model/audiofile/YAudioFile.h"
#include "model/audiofile/YSampleBuffer.h"
#include "model/base/YPluginCreateInfo.h"
#include "plugin/core/YAudioPlugin.h"
#include "model/multiparameters/YMultiParameter.h"
#include "platform/YPlatformFolders.h"
#include "product/MultiParameterNames.h"
#include "render/YRenderHost.h"
#include "render/YRenderPlots.h"
#include "render/YRenderReport.h"
#include "render/YTestSignal.h"
#include "render/YWaveWriter.h"

namespace {

// A bad command or input (exit 2) as opposed to a failure while rendering (exit 1).
struct UsageError {
  // Shown after "render: ", with line breaks flattened by OneLine, so texts from readers can be
  // put in unchanged.
  std::string message;
};

// Also called inside catch blocks, to turn a YException into a usage error: the new exception
// leaves the inner try and reaches the outer handlers of RunRender.
[[noreturn]] void Usage(const std::string& message) { throw UsageError{message}; }

// Accepts plain decimal digits: a sign, a space or a fraction is refused, while leading zeros pass
// ("0512" gives 512). On false, value may already hold the out-of-range number, so callers must
// not use it then.
bool ParseWhole(const std::string& text, long long low, long long high, long long& value) {
  // 18 digits fit in a long long, so strtoll cannot overflow and needs no errno check.
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  value = std::strtoll(text.c_str(), nullptr, 10);
  return value >= low && value <= high;
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// The same file by device and inode (both must exist).
bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  // stat follows symbolic links, so a link to the input, or a second hard link, counts as the same
  // file. A path that does not exist yet gives false, which lets a new output file through.
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The input must open for reading before its reader is asked, so a missing file is told as the
// system tells it. O_NONBLOCK: a FIFO named as input must not stop the tool here (the reader
// refuses it).
void CheckReadable(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) Usage("cannot open " + Quoted(path) + ": " + std::strerror(errno));
  ::close(fd);
}

// Called after every block, but prints far less often. On a terminal one line is rewritten
// whenever the whole percentage changes; elsewhere, as in a log file, a line appears when a new
// quarter is reached.
class Progress {
 public:
  Progress(FILE* err, bool quiet, double rate) : err_(err), quiet_(quiet), rate_(rate), terminal_(::isatty(::fileno(err)) == 1) {}
  void operator()(int64_t done, int64_t total) {
    // A total of 0 also returns here, before the division by it.
    if (quiet_ || total <= 0) return;
    const auto percent = static_cast<int32_t>(done * 100 / total);
    if (terminal_) {
      if (percent == last_) return;
      std::fprintf(err_, "\rrender %d %% (%.1f of %.1f s)", percent, static_cast<double>(done) / rate_,
                   static_cast<double>(total) / rate_);
      // The host goes on calling with done equal to total while it feeds the latency's silence.
      // The percentage is then unchanged and returns above, so the line break is printed once.
      if (done >= total) std::fputc('\n', err_);
    } else {
      // last_ starts at -1, and -1 / 25 is 0 in C++, so the sign has to be tested as well to tell
      // the first call from one in the same quarter.
      if (percent / 25 == last_ / 25 && last_ >= 0) return;
      // Nothing is printed below 25 %. The printed figure is the quarter, while the seconds are
      // exact: going from 20 % to 80 % in one block prints a single line that says 75 %.
      if (percent / 25 == 0) {
        last_ = percent;
        return;
      }
      std::fprintf(err_, "render %d %% (%.1f of %.1f s)\n", percent / 25 * 25, static_cast<double>(done) / rate_,
                   static_cast<double>(total) / rate_);
    }
    last_ = percent;
    std::fflush(err_);
  }

 private:
  FILE* err_;
  bool quiet_;
  double rate_;
  bool terminal_;
  int32_t last_ = -1;
};

// "Preamp British, EQ British, Compressor British": the banks of the three switchers, when they are
// switchers (their outline names banks).
std::string PresetDetail(YAudioPlugin& plugin) {
  // In the same order as kStyleSwitchers: index i picks both the label and the parameter. If one
  // of the three is missing or not in Banks mode, the whole detail is empty rather than partial.
  static constexpr const char* kSections[] = {"Preamp", "EQ", "Compressor"};
  const MultiParameterNames names = MultiParameterNames::Of(plugin);
  std::string detail;
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t number = names.Find(corvane_names::kStyleSwitchers[i]);
    // Find returns numbers that start at 1, with 0 or less for no match; GetMultiParameter takes
    // an index that starts at 0.
    YMultiParameter* mp = number > 0 ? plugin.GetMultiParameter(number - 1) : nullptr;
    if (mp == nullptr || mp->mode != YMultiParameterMode::Banks) return std::string();
    std::string bank = mp->GetValueText(mp->GetValueParameter().GetNormalized()).ToUTF8();
    const std::string suffix = " Compressor";
    // The section label already says Compressor, so a bank "British Compressor" is shortened to
    // "British". A name that is nothing but the suffix stays, as the size must be greater.
    if (bank.size() > suffix.size() && bank.compare(bank.size() - suffix.size(), suffix.size(), suffix) == 0) {
      bank.resize(bank.size() - suffix.size());
    }
    if (i > 0) detail += ", ";
    detail += kSections[i];
    detail += ' ';
    detail += bank;
  }
  return detail;
}

// Every error is one line: the readers' and the file system's texts may hold line breaks.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  std::string out;
  for (const char c : text) {
    if (!(c == ' ' && !out.empty() && out.back() == ' ')) out.push_back(c);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The input's folder is dropped: "takes/kick.wav" gives "render-out/kick.corvane.wav" under the
// current directory. Inputs with the same stem in different folders therefore share one default
// output.
std::string DefaultOutput(const std::string& input) {
  const YString stem = YFile::GetNameWithoutExtension(YString::FromUTF8(input));
  return "render-out/" + stem.ToUTF8() + ".corvane.wav";
}

// The folders of path that do not exist yet, the deepest first. Undo removes those that are still
// empty directories: the framework makes the user data folder when the plug-in is created, and a
// failed run leaves the disk as it was.
class MadeFolders {
 public:
  // Must be constructed before the plug-in is created, or the new folders would already exist and
  // not be noted. With /home/a present, "/home/a/x/y" records "/home/a/x/y" and then "/home/a/x".
  // An empty or relative path records nothing, and the walk ends at "/".
  explicit MadeFolders(const YString& path) {
    std::string at = path.ToUTF8();
    while (at.size() > 1 && at[0] == '/' && !YFile::Exists(YString::FromUTF8(at))) {
      missing_.push_back(at);
      at.resize(at.find_last_of('/') > 0 ? at.find_last_of('/') : 1);
    }
  }
  void Undo() const noexcept {
    for (const std::string& folder : missing_) {
      // rmdir refuses a folder that still holds something, and then its parents cannot be empty
      // either, so the walk stops.
      if (::rmdir(folder.c_str()) != 0) return;
    }
  }

 private:
  std::vector<std::string> missing_;
};

}  // namespace

// Call it before the system starts, as main does, so that later folder lookups see the pinned
// table. Variables that are unset or hold a relative path are treated as empty.
void UseEnvironmentFolders() {
  const auto absolute = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
  };
  const std::string home = absolute("HOME");
  std::string config = absolute("XDG_CONFIG_HOME");
  if (config.empty() && !home.empty()) config = home + "/.config";
  // Read with the environment's home in place of the password database's, then pinned for good.
  yplatform::SetUserFolderSources(home, home.empty() ? std::string() : config + "/user-dirs.dirs");
  YFile::SpecialFolderTable table = YFile::ReadSpecialFolders();
  yplatform::SetUserFolderSources(std::string(), std::string());
  YString* e = table.entries;
  // Without a usable HOME the per-user folders are blanked, so that paths from another source are
  // not used in their place. XDG_DATA_HOME is not consulted in this case.
  if (home.empty()) {
    for (const int32_t user : {YFile::kFolderUserData, YFile::kFolderHome, YFile::kFolderDocuments, YFile::kFolderCommonDocuments,
                               YFile::kFolderStartMenu, YFile::kFolderProgramsMenu, YFile::kFolderDesktop, YFile::kFolderDownloads,
                               YFile::kFolderMusic, YFile::kFolderVideos, YFile::kFolderPictures, YFile::kFolderPrivateTemp}) {
      e[user] = YString();
    }
  } else if (const std::string data = absolute("XDG_DATA_HOME"); !data.empty()) {
    e[YFile::kFolderUserData] = YFile::CombinePath(YString::FromUTF8(data), YString(kVendorFolderName));
    // The private temp folder lies inside the user data folder, so it has to move along with it.
    e[YFile::kFolderPrivateTemp] = YFile::CombinePath(e[YFile::kFolderUserData], YString("!temp"));
  }
  YFile::OverrideSpecialFolders(&table);
}

// Syntax and ranges are checked here, without touching the disk. A repeated option replaces its
// earlier value, except --set, which collects its assignments in order. Options and files may be
// mixed freely.
YRenderOptions ParseRenderOptions(const std::vector<std::string>& arguments) {
  YRenderOptions o;
  std::vector<std::string> positional;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    // Takes the next argument whatever it looks like, even one that starts with a dash, and moves
    // i so the loop does not see it again. The reference a was bound before that, so messages
    // still name the option.
    const auto value = [&]() -> const std::string& {
      if (i + 1 >= arguments.size()) throw YException(YString::FromUTF8(a + " needs a value"), kErrorInvalidData);
      return arguments[++i];
    };
    long long n = 0;
    if (a == "--preset") {
      o.preset = value();
    } else if (a == "--set") {
      o.sets.push_back(value());
    } else if (a == "--style") {
      o.style = ParseConsoleStyle(value());
    } else if (a == "--oversampling") {
      const std::string& v = value();
      // A power of two has a single bit set, so n & (n - 1) is 0: 8 & 7 gives 0, while 6 & 5 gives
      // 4 and is refused.
      if (!ParseWhole(v, 1, 16, n) || (n & (n - 1)) != 0) {
        throw YException(YString::FromUTF8("--oversampling takes 1, 2, 4, 8 or 16, not \"" + v + "\""), kErrorInvalidData);
      }
      o.oversampling = static_cast<int32_t>(n);
    } else if (a == "--block") {
      const std::string& v = value();
      if (!ParseWhole(v, 1, 65536, n)) {
        throw YException(YString::FromUTF8("--block takes a number of frames from 1 to 65536, not \"" + v + "\""), kErrorInvalidData);
      }
      o.block = static_cast<int32_t>(n);
    } else if (a == "--rate") {
      // This rate applies to the built-in test signal; an input file is rendered at its own rate.
      const std::string& v = value();
      if (!ParseWhole(v, 8000, 768000, n)) {
        throw YException(YString::FromUTF8("--rate takes a rate from 8000 to 768000 Hz, not \"" + v + "\""), kErrorInvalidData);
      }
      o.rate = static_cast<double>(n);
    } else if (a == "--report") {
      const std::string& v = value();
      if (v != "text" && v != "json") throw YException(YString::FromUTF8("--report takes text or json, not \"" + v + "\""), kErrorInvalidData);
      o.json = v == "json";
    } else if (a == "--plots") {
      o.plots = value();
    } else if (a == "--list") {
      o.list = true;
    } else if (a == "--save-preset") {
      o.savePreset = value();
    } else if (a == "--quiet") {
      // Silences the progress lines; the report and error messages are still printed.
      o.quiet = true;
    } else if (a.size() > 1 && a[0] == '-') {
      throw YException(YString::FromUTF8("unknown option \"" + a + "\""), kErrorInvalidData);
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() > 2) throw YException(YString::FromUTF8("too many files: \"" + positional[2] + "\""), kErrorInvalidData);
  if (!positional.empty()) o.input = positional[0];
  if (positional.size() > 1) o.output = positional[1];
  // The first file argument is taken as the input, so this catches an empty string given in its
  // place.
  if (o.input.empty() && !o.output.empty()) throw YException(YString("an output file needs an input file"), kErrorInvalidData);
  return o;
}

// Returns 0 on success, 2 for a bad command, input or plug-in set-up, and 1 for a failure once
// rendering has begun. Running out of memory gives 1 at either stage.
int RunRender(const std::vector<std::string>& arguments, FILE* out, FILE* err, const YRenderPluginFactory& factory) {
  bool rendering = false;  // past the checks of the command and its input: a failure is exit 1
  const MadeFolders made(YFile::GetSpecialFolder(YFile::kFolderUserData));
  // The host lives inside the try block, so unwinding has destroyed it before a handler calls this
  // and the folders are removed.
  const auto failed = [&](int code) {
    made.Undo();
    return code;
  };
  try {
    YRenderOptions options;
    try {
      options = ParseRenderOptions(arguments);
    } catch (const YException& e) {
      Usage(e.GetMessage().ToUTF8());
    }

    // The input whole, before any plug-in exists: a bad file costs nothing else.
    YSampleBuffer file;
    YTestSignal signal;
    // Pointers into file or signal, which must therefore stay alive and unchanged until the last
    // write below. One entry means mono.
    std::vector<const float*> inputs;
    int64_t frames = 0;
    double rate = options.rate;
    std::string inputPath = options.input;
    std::string outputPath = options.output;
    if (!options.list) {
      if (options.input.empty()) {
        signal = MakeTestSignal(options.rate);
        inputs = {signal.samples.data()};
        frames = signal.Length();
        inputPath = "render-out/testsignal.wav";
        outputPath = "render-out/testsignal.corvane.wav";
      } else {
        CheckReadable(options.input);
        try {
          LoadAudioFile(file, YString::FromUTF8(options.input));
        } catch (const YException& e) {
          Usage("cannot read " + Quoted(options.input) + ": " + e.GetMessage().ToUTF8());
        }
        if (file.ChannelCount() < 1 || file.ChannelCount() > 2) {
          Usage(std::to_string(file.ChannelCount()) + " channels; only mono and stereo are supported");
        }
        rate = file.SampleRate();
        // Written as a negated range so that NaN fails too. Prepare has the same limits, but there
        // the failure would count as a rendering error with exit code 1.
        if (!(rate >= 1000.0 && rate <= 1536000.0)) Usage("cannot render " + Quoted(options.input) + ": its sample rate is out of range");
        frames = file.Length();
        for (int32_t c = 0; c < file.ChannelCount(); ++c) inputs.push_back(file.Channel(c));
        if (outputPath.empty()) outputPath = DefaultOutput(options.input);
        // The input is read whole before anything is written, but replacing it would still lose
        // the user's source for good.
        if (SameFile(options.input, outputPath)) Usage("the output " + Quoted(outputPath) + " is the input file");
      }
    }

    YRenderHost host;
    const YPluginCreateInfo info{nullptr, YString("Corvane"), YString()};
    // A borrowed pointer once Attach has run: the host owns the plug-in, so it stays usable as
    // long as host exists.
    YAudioPlugin* plugin = nullptr;
    try {
      plugin = factory(info);
    } catch (const YException& e) {
      throw YException(YString::FromUTF8("cannot create the plug-in: " + e.GetMessage().ToUTF8()), e.GetCode());
    }
    host.Attach(plugin);

    try {
      // Applied in this fixed order, whatever the order on the command line: preset, then style,
      // then the assignments, so the more specific setting comes last.
      if (!options.preset.empty()) LoadRenderPreset(*plugin, options.preset);
      if (options.style) SetConsoleStyle(*plugin, *options.style);
      for (const std::string& assignment : options.sets) SetRenderParameter(*plugin, assignment);
    } catch (const YException& e) {
      Usage(e.GetMessage().ToUTF8());
    }
    // Saved after the assignments, so they are part of the preset, and before the --list exit, so
    // both options work together. Prepare has not yet set the oversampling factor at this point.
    if (!options.savePreset.empty()) {
      try {
        SaveRenderPreset(*plugin, options.savePreset);
      } catch (const YException& e) {
        Usage("cannot write " + Quoted(options.savePreset) + ": " + e.GetMessage().ToUTF8());
      }
    }
    if (options.list) {
      std::fputs(ListRenderParameters(*plugin).c_str(), out);
      return 0;
    }

    rendering = true;
    host.Prepare(YRenderHost::Setup{rate, options.block, options.oversampling});
    std::vector<float> left(static_cast<size_t>(frames));
    std::vector<float> right(static_cast<size_t>(frames));
    float* outputs[2] = {left.data(), right.data()};
    Progress progress(err, options.quiet, rate);
    // The meters are read where the staircase ends (at the end of the block that reaches it).
    const int64_t meterFrame = options.input.empty() ? signal.Start(YTestSignal::kBursts) : -1;
    std::vector<int32_t> meterNumbers;
    {
      const MultiParameterNames names = MultiParameterNames::Of(*plugin);
      for (const char* meter : corvane_names::kMeters) {
        if (const int32_t number = names.Find(meter); number > 0) meterNumbers.push_back(number);
      }
    }
    std::vector<double> meterPositions;
    meterPositions.reserve(meterNumbers.size());
    const auto start = std::chrono::steady_clock::now();
    host.Render(inputs.data(), static_cast<int32_t>(inputs.size()), frames, outputs, [&](int64_t done, int64_t total) {
      progress(done, total);
      // The empty test makes this a single reading. With 512-frame blocks and a meterFrame of
      // 1000, the call at 512 passes by and the one at 1024 reads.
      if (meterFrame >= 0 && done >= meterFrame && meterPositions.empty()) {
        for (const int32_t number : meterNumbers) {
          meterPositions.push_back(plugin->GetMultiParameter(number - 1)->GetValueParameter().GetCurrentNormalized());
        }
      }
    });
    // The time covers the progress output and the meter reading besides the audio, but not Prepare
    // or the buffer allocation.
    const auto stop = std::chrono::steady_clock::now();

    YRenderOutcome outcome;
    outcome.inputPath = inputPath;
    outcome.outputPath = outputPath;
    outcome.rate = rate;
    outcome.inputChannels = static_cast<int32_t>(inputs.size());
    outcome.frames = frames;
    outcome.latency = host.GetRenderLatency();
    outcome.processSeconds = std::chrono::duration<double>(stop - start).count();

    // The input is measured as the plug-in receives it: one channel, the test signal's or a mono
    // file's, feeds both of its inputs.
    const std::vector<const float*> received = inputs.size() == 1 ? std::vector<const float*>{inputs[0], inputs[0]} : inputs;
    YRenderReport report = MeasureRender(options.input.empty() ? &signal : nullptr, received, {left.data(), right.data()}, frames,
                                         rate, !options.plots.empty());
    // Runs over the positions, not the numbers, so it does nothing when no reading was taken. The
    // texts are made here, outside the timed part.
    for (size_t i = 0; i < meterPositions.size(); ++i) {
      report.meters.push_back(
          {meterNumbers[i], plugin->GetMultiParameter(meterNumbers[i] - 1)->GetValueText(meterPositions[i]).ToUTF8()});
    }
    report.input = inputPath;
    report.output = outputPath;
    report.preset = CurrentPresetName(*plugin);
    report.presetDetail = PresetDetail(*plugin);
    report.latency = outcome.latency;
    report.nsPerFrame = outcome.NanosecondsPerFrame();
    report.realTimeFactor = outcome.RealTimeFactor();

    SaveFloatWave(YString::FromUTF8(outputPath), {left.data(), right.data()}, frames, rate);
    if (options.input.empty()) {
      // The mono signal is written to both channels, so the file has the same layout as the
      // rendered output beside it.
      SaveFloatWave(YString::FromUTF8(inputPath), {signal.samples.data(), signal.samples.data()}, frames, rate);
    }
    if (!options.plots.empty()) WriteRenderPlots(report, YString::FromUTF8(options.plots));
    // One form of the report on the output stream: the JSON, when asked for, is also the file's text.
    const std::string printed = options.json ? FormatReportJson(report) : FormatReportText(report);
    if (options.json) {
      const std::string& json = printed;
      YMemoryStream staged;
      staged.Write(json.data(), static_cast<int64_t>(json.size()));
      // A bare output name such as "out.wav" has no parent, so "." stands in and the report goes
      // to the current directory. The name is fixed: a later JSON report for the same folder
      // replaces this one.
      const YString folder = YFile::GetParentPath(YString::FromUTF8(outputPath));
      WriteFileReplacing(YFile::GetAbsolutePath(YFile::CombinePath(folder.IsEmpty() ? YString(".") : folder, YString("report.json"))),
                         staged);
    }
    std::fputs(printed.c_str(), out);
    return 0;
  } catch (const UsageError& e) {
    std::fprintf(err, "render: %s\n", OneLine(e.message).c_str());
    return failed(2);
  } catch (const YException& e) {
    std::fprintf(err, "render: %s\n", OneLine(e.GetMessage().ToUTF8()).c_str());
    // A plug-in that cannot be created or initialised fails before the flag is set and so gives 2;
    // an exception from Prepare or Render gives 1.
    return failed(rendering ? 1 : 2);
  } catch (const std::bad_alloc&) {
    std::fprintf(err, "render: out of memory\n");
    return failed(1);
  } catch (const std::exception& e) {
    std::fprintf(err, "render: %s\n", OneLine(e.what()).c_str());
    return failed(1);
  }
}
