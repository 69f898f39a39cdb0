// The render program itself, run as a user runs it: files in, files out, exit codes and the one
// error line, and that an error leaves nothing behind and an existing output unchanged.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <FLAC/stream_encoder.h>

#include "model/audiofile/YAudioFile.h"
#include "model/audiofile/YSampleBuffer.h"
#include "product/MultiParameterNames.h"
#include "render/YWaveWriter.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int code = -1;
  std::string out;
  std::string err;
};

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Put(std::string& b, uint32_t v, int bytes, bool big) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<char>(v >> (8 * (big ? bytes - 1 - i : i))));
}
void Tag(std::string& b, const char* tag) { b.append(tag, 4); }

// A 24-bit mono sine of 0.5 s at 44.1 kHz, as integer samples.
std::vector<int32_t> Sine24() {
  std::vector<int32_t> s(22050);
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int32_t>(std::lround(4000000.0 * std::sin(0.0627 * static_cast<double>(i))));
  return s;
}

std::string Wav24(const std::vector<int32_t>& s) {
  std::string b;
  Tag(b, "RIFF");
  Put(b, static_cast<uint32_t>(36 + s.size() * 3), 4, false);
  Tag(b, "WAVE");
  Tag(b, "fmt ");
  Put(b, 16, 4, false);
  Put(b, 1, 2, false);
  Put(b, 1, 2, false);
  Put(b, 44100, 4, false);
  Put(b, 44100 * 3, 4, false);
  Put(b, 3, 2, false);
  Put(b, 24, 2, false);
  Tag(b, "data");
  Put(b, static_cast<uint32_t>(s.size() * 3), 4, false);
  for (const int32_t v : s) Put(b, static_cast<uint32_t>(v), 3, false);
  return b;
}

std::string Aiff24(const std::vector<int32_t>& s) {
  std::string b;
  Tag(b, "FORM");
  Put(b, static_cast<uint32_t>(4 + 26 + 16 + s.size() * 3), 4, true);
  Tag(b, "AIFF");
  Tag(b, "COMM");
  Put(b, 18, 4, true);
  Put(b, 1, 2, true);
  Put(b, static_cast<uint32_t>(s.size()), 4, true);
  Put(b, 24, 2, true);
  // 44100 as an 80-bit extended float: exponent 16383 + 15, mantissa 44100 << 48.
  b.append("\x40\x0E\xAC\x44\0\0\0\0\0\0", 10);
  Tag(b, "SSND");
  Put(b, static_cast<uint32_t>(8 + s.size() * 3), 4, true);
  Put(b, 0, 4, true);
  Put(b, 0, 4, true);
  for (const int32_t v : s) Put(b, static_cast<uint32_t>(v), 3, true);
  return b;
}

class RenderCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/render-test-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    dir_ = name;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The report's key of a MultiParameter ("MP48"), by the number the tool lists for its name.
  std::string ReportKey(const char* name) {
    const Outcome list = Render({"--list"});
    const std::string wanted = name;
    const size_t slash = wanted.find('/');
    const std::string row = "\t" + wanted.substr(0, slash) + "\t" + wanted.substr(slash + 1) + "\t";
    const size_t at = list.out.find(row);
    if (at == std::string::npos) return "(" + wanted + " not listed)";
    const size_t start = list.out.rfind('\n', at);
    return "MP" + list.out.substr(start == std::string::npos ? 0 : start + 1, at - (start == std::string::npos ? 0 : start + 1));
  }

  // environment: NAME=VALUE texts put into the program's environment (an empty VALUE removes NAME).
  Outcome Render(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {}) {
    return Execute(CORVANE_RENDER_PROGRAM, arguments, environment);
  }

  // A program in the test's folder, without a shell: arguments reach it as they are.
  Outcome Execute(const std::string& program, const std::vector<std::string>& arguments,
                  const std::vector<std::string>& environment = {}) {
    Outcome run;
    const fs::path out = dir_ / ".stdout";
    const fs::path err = dir_ / ".stderr";
    const pid_t child = ::fork();
    if (child == 0) {
      if (::chdir(dir_.c_str()) != 0) ::_exit(126);
      for (const std::string& setting : environment) {
        const size_t equals = setting.find('=');
        const std::string name = setting.substr(0, equals);
        if (equals + 1 == setting.size()) {
          ::unsetenv(name.c_str());
        } else {
          ::setenv(name.c_str(), setting.c_str() + equals + 1, 1);
        }
      }
      const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(o, 1);
      ::dup2(e, 2);
      std::vector<char*> argv;
      std::string path = program;
      argv.push_back(path.data());
      std::vector<std::string> copies = arguments;
      for (std::string& a : copies) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execvp(path.c_str(), argv.data());
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadText(out);
    run.err = ReadText(err);
    fs::remove(out);
    fs::remove(err);
    return run;
  }

  // Every file of the folder (the test's own unless given), relative, sorted.
  std::vector<std::string> Files(const fs::path& folder = fs::path()) {
    const fs::path& top = folder.empty() ? dir_ : folder;
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(top)) names.push_back(fs::relative(entry.path(), top).string());
    std::sort(names.begin(), names.end());
    return names;
  }

  void Load(YSampleBuffer& buffer, const std::string& relative) {
    LoadAudioFile(buffer, YString::FromUTF8((dir_ / relative).string()));
  }

  fs::path dir_;
};

TEST_F(RenderCommandTest, WithoutInputRendersTheTestSignal) {
  const Outcome run = Render({"--quiet"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("Corvane render  48000 Hz  2 ch"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("s/frame (x"), std::string::npos) << run.out;
  YSampleBuffer signal;
  YSampleBuffer rendered;
  Load(signal, "render-out/testsignal.wav");
  Load(rendered, "render-out/testsignal.corvane.wav");
  EXPECT_EQ(signal.ChannelCount(), 2);
  EXPECT_EQ(rendered.ChannelCount(), 2);
  EXPECT_EQ(rendered.SampleRate(), 48000.0);
  EXPECT_EQ(rendered.Length(), signal.Length());
  EXPECT_NEAR(signal.Length() / 48000.0, 20.3, 0.01);
  EXPECT_EQ(rendered.BitsPerSample(), 32);
}

// The first line names the bank of each of the product's three switchers; the meter line reads the
// product's five meters where the staircase ends, its last step at 0 dBFS on the input meter.
TEST_F(RenderCommandTest, TheSwitchersBanksAndTheMetersAreReported) {
  const struct {
    const char* style;
    const char* detail;
  } cases[] = {
      {"british", "preset \"INIT\" (Preamp British, EQ British, Compressor British)\n"},
      {"american", "preset \"INIT\" (Preamp American, EQ American, Compressor American)\n"},
      {"german", "preset \"INIT\" (Preamp German, EQ German, Compressor German)\n"},
  };
  std::vector<std::string> keys;
  for (const char* meter : corvane_names::kMeters) keys.push_back(ReportKey(meter));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    const Outcome run = Render({"--style", c.style, "--quiet"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find(c.detail), std::string::npos) << run.out;
    const size_t line = run.out.find("\nmeters        " + keys[0] + " ");
    ASSERT_NE(line, std::string::npos) << run.out;
    const std::string meters = run.out.substr(line + 1, run.out.find('\n', line + 1) - line - 1);
    size_t at = 0;
    for (const std::string& name : keys) {
      const std::string key = " " + name + " ";
      at = meters.find(key, at);
      ASSERT_NE(at, std::string::npos) << meters;
      char* end = nullptr;
      const double db = std::strtod(meters.c_str() + at + key.size(), &end);
      EXPECT_EQ(std::string(end, 3), " dB") << meters;
      if (name == keys[0]) {
        EXPECT_NEAR(db, 0.0, 0.1) << meters;
      }
    }
  }
}

TEST_F(RenderCommandTest, FileTwinsRenderAlikeAtTheirOwnRateAndLength) {
  const std::vector<int32_t> sine = Sine24();
  WriteBytes(dir_ / "take.wav", Wav24(sine));
  WriteBytes(dir_ / "take.aiff", Aiff24(sine));
  {
    // libFLAC itself, at 24 bits: the framework's own writer keeps below full scale.
    FLAC__StreamEncoder* encoder = FLAC__stream_encoder_new();
    ASSERT_NE(encoder, nullptr);
    FLAC__stream_encoder_set_channels(encoder, 1);
    FLAC__stream_encoder_set_bits_per_sample(encoder, 24);
    FLAC__stream_encoder_set_sample_rate(encoder, 44100);
    ASSERT_EQ(FLAC__stream_encoder_init_file(encoder, (dir_ / "take.flac").c_str(), nullptr, nullptr),
              FLAC__STREAM_ENCODER_INIT_STATUS_OK);
    std::vector<FLAC__int32> samples(sine.begin(), sine.end());
    ASSERT_TRUE(FLAC__stream_encoder_process_interleaved(encoder, samples.data(), static_cast<uint32_t>(samples.size())));
    ASSERT_TRUE(FLAC__stream_encoder_finish(encoder));
    FLAC__stream_encoder_delete(encoder);
  }
  for (const char* name : {"take.wav", "take.aiff", "take.flac"}) {
    const Outcome run = Render({name, std::string(name) + ".out.wav", "--quiet"});
    ASSERT_EQ(run.code, 0) << name << ": " << run.err;
  }
  YSampleBuffer wav;
  Load(wav, "take.wav.out.wav");
  EXPECT_EQ(wav.ChannelCount(), 2);
  EXPECT_EQ(wav.SampleRate(), 44100.0);
  EXPECT_EQ(wav.Length(), 22050);
  // The AIFF reader scales 24-bit samples as the WAV reader does: bit for bit, header included.
  EXPECT_TRUE(ReadText(dir_ / "take.aiff.out.wav") == ReadText(dir_ / "take.wav.out.wav"));
  // The FLAC reader lifts every depth to 32 bits and divides by 2^31 - 1, the WAV reader divides
  // 24-bit samples by 2^23 - 1: the inputs differ by up to one part in 2^24, and so may the renders.
  YSampleBuffer flac;
  Load(flac, "take.flac.out.wav");
  ASSERT_EQ(flac.Length(), wav.Length());
  ASSERT_EQ(flac.SampleRate(), wav.SampleRate());
  for (int32_t c = 0; c < 2; ++c) {
    for (int32_t i = 0; i < wav.Length(); ++i) {
      ASSERT_NEAR(flac.Channel(c)[i], wav.Channel(c)[i], 4e-6f * (1.0f + std::fabs(wav.Channel(c)[i]))) << "frame " << i;
    }
  }
  // OUT defaults beside render-out/ under the input's stem.
  ASSERT_EQ(Render({"take.wav", "--quiet"}).code, 0);
  EXPECT_TRUE(fs::exists(dir_ / "render-out/take.corvane.wav"));
}

// A mono file feeds both of the plug-in's inputs: its input levels are those of the stereo pair the
// plug-in receives, the same as a stereo file holding the channel twice.
TEST_F(RenderCommandTest, AMonoInputIsMeasuredAsThePairThePluginReceives) {
  YSampleBuffer take;
  WriteBytes(dir_ / "take.wav", Wav24(Sine24()));
  Load(take, "take.wav");
  SaveFloatWave(YString::FromUTF8((dir_ / "mono.wav").string()), {take.Channel(0)}, take.Length(), take.SampleRate());
  SaveFloatWave(YString::FromUTF8((dir_ / "pair.wav").string()), {take.Channel(0), take.Channel(0)}, take.Length(), take.SampleRate());
  const Outcome mono = Render({"mono.wav", "--quiet"});
  const Outcome pair = Render({"pair.wav", "--quiet"});
  ASSERT_EQ(mono.code, 0) << mono.err;
  ASSERT_EQ(pair.code, 0) << pair.err;
  const auto levels = [](const std::string& report) {
    const size_t at = report.find("\nlevels ");
    return at == std::string::npos ? std::string() : report.substr(at, report.find('\n', at + 1) - at);
  };
  EXPECT_FALSE(levels(mono.out).empty()) << mono.out;
  EXPECT_EQ(levels(mono.out), levels(pair.out));
}

// Each run is a process of its own, its shared random state seeded at load from the clock: what
// drew from it would tell the runs apart.
TEST_F(RenderCommandTest, RendersRepeatBitForBit) {
  WriteBytes(dir_ / "take.wav", Wav24(Sine24()));
  ASSERT_EQ(Render({"take.wav", "a.wav", "--quiet"}).code, 0);
  ASSERT_EQ(Render({"take.wav", "b.wav", "--quiet"}).code, 0);
  EXPECT_TRUE(ReadText(dir_ / "a.wav") == ReadText(dir_ / "b.wav"));
  // Offline the modulators move their targets once per 256 frames (the chain's offline modulator
  // block) inside any larger block, so blocks of 256 and 512 frames render alike.
  ASSERT_EQ(Render({"take.wav", "c.wav", "--quiet", "--block", "256"}).code, 0);
  EXPECT_TRUE(ReadText(dir_ / "a.wav") == ReadText(dir_ / "c.wav"));
}

TEST_F(RenderCommandTest, ListAndJsonReport) {
  const Outcome list = Render({"--list"});
  ASSERT_EQ(list.code, 0) << list.err;
  EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 52);
  EXPECT_EQ(list.out.rfind("1\t", 0), 0u) << list.out;
  EXPECT_FALSE(fs::exists(dir_ / "render-out"));  // --list renders nothing
  const Outcome json = Render({"--report", "json", "--quiet", "--oversampling", "2"});
  ASSERT_EQ(json.code, 0) << json.err;
  const std::string report = ReadText(dir_ / "render-out/report.json");
  EXPECT_NE(report.find("\"output\": \"render-out/testsignal.corvane.wav\""), std::string::npos) << report;
  EXPECT_NE(report.find("\"ns_per_frame\": "), std::string::npos) << report;
  const Outcome parsed = Execute("python3", {"-m", "json.tool", "render-out/report.json"});
  EXPECT_EQ(parsed.code, 0) << parsed.err;
  // One form of the report: the JSON the file holds, not the text lines beside it.
  EXPECT_EQ(json.out, report);
  const std::string inputMeter = ReportKey(corvane_names::kInputMeter);
  EXPECT_EQ(json.out.find("meters        " + inputMeter + " "), std::string::npos) << json.out;
  EXPECT_NE(report.find("\"meters\": {\"" + inputMeter + "\": "), std::string::npos) << report;
}

TEST_F(RenderCommandTest, ProgressIsALineEveryQuarterOffATerminal) {
  const Outcome run = Render({});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err.rfind("render 25 % (", 0), 0u) << run.err;
  EXPECT_NE(run.err.find("\nrender 100 % (20.3 of 20.3 s)\n"), std::string::npos) << run.err;
}

// The preset folder is looked up where the environment puts the user's documents: $HOME, or the
// folder user-dirs.dirs names below $XDG_CONFIG_HOME; a look-up that finds nothing writes nothing,
// and none writes in the documents. The report names the preset as the editor does.
TEST_F(RenderCommandTest, PresetsAreLookedUpInTheEnvironmentsHomeAndNothingIsWritten) {
  const fs::path home = dir_ / "home";
  const fs::path config = dir_ / "config";
  fs::create_directories(home / "Documents/CorvaneAudio/Corvane");
  fs::create_directories(home / "Papers/CorvaneAudio/Corvane");
  fs::create_directories(config);
  WriteBytes(config / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
  WriteBytes(dir_ / "take.wav", Wav24(Sine24()));
  // A preset file of the product's own making, one in each documents folder under its own name.
  ASSERT_EQ(Render({"--style", "german", "--save-preset", "german.preset", "--list"}).code, 0);
  fs::copy_file(dir_ / "german.preset", home / "Documents/CorvaneAudio/Corvane/Mine.preset");
  fs::copy_file(dir_ / "german.preset", home / "Papers/CorvaneAudio/Corvane/Papers Mine.preset");
  fs::remove(dir_ / "german.preset");
  const std::vector<std::string> homeBefore = Files(home);
  const std::string homeVariable = "HOME=" + home.string();
  const std::string configVariable = "XDG_CONFIG_HOME=" + config.string();

  const struct {
    const char* preset;
    std::vector<std::string> environment;
    int code;
    const char* shown;  // the report's preset, or the start of the error line
  } cases[] = {
      {"Mine", {homeVariable, "XDG_CONFIG_HOME="}, 0, "preset \"Mine\" (Preamp German, EQ German, Compressor German)"},
      {"Papers Mine", {homeVariable, configVariable}, 0, "preset \"Papers Mine\" (Preamp German"},
      {"drum bus punch", {homeVariable, configVariable}, 0, "preset \"Drum Bus Punch\""},
      {"Missing", {homeVariable, configVariable}, 2, "render: preset \"Missing\" not found in "},
      {"Mine", {homeVariable, configVariable}, 2, "render: preset \"Mine\" not found in "},
      {"Missing", {"HOME=", "XDG_CONFIG_HOME="}, 2, "render: preset \"Missing\" not found in the factory presets (no documents folder)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.preset) + " " + c.environment[1]);
    const std::vector<std::string> before = Files();
    const Outcome run = Render({"take.wav", "out.wav", "--quiet", "--preset", c.preset}, c.environment);
    EXPECT_EQ(run.code, c.code) << run.err;
    EXPECT_NE((c.code == 0 ? run.out : run.err).find(c.shown), std::string::npos) << run.out << run.err;
    if (c.code != 0) {
      EXPECT_EQ(Files(home), homeBefore);
      EXPECT_EQ(Files(), before);
    } else {
      // A render reads the presets; what it writes in the home is the framework's data folder alone.
      for (const std::string& name : Files(home)) {
        EXPECT_TRUE(std::find(homeBefore.begin(), homeBefore.end(), name) != homeBefore.end() || name.rfind(".local", 0) == 0) << name;
      }
    }
    fs::remove(dir_ / "out.wav");
    fs::remove_all(home / ".local");
  }
}

TEST_F(RenderCommandTest, ErrorsAreOneLineWithTheirCodeAndWriteNothing) {
  WriteBytes(dir_ / "notes.txt", "hello\n");
  WriteBytes(dir_ / "take.wav", Wav24(Sine24()));
  {
    // Three channels of 16 bits, 4 frames.
    std::string b;
    Tag(b, "RIFF");
    Put(b, 36 + 24, 4, false);
    Tag(b, "WAVE");
    Tag(b, "fmt ");
    Put(b, 16, 4, false);
    Put(b, 1, 2, false);
    Put(b, 3, 2, false);
    Put(b, 48000, 4, false);
    Put(b, 48000 * 6, 4, false);
    Put(b, 6, 2, false);
    Put(b, 16, 2, false);
    Tag(b, "data");
    Put(b, 24, 4, false);
    b.append(24, '\0');
    WriteBytes(dir_ / "three.wav", b);
  }
  WriteBytes(dir_ / "kept.wav", "old");
  const std::vector<std::string> before = Files();

  struct Case {
    std::vector<std::string> arguments;
    int code;
    std::string line;  // the whole stderr, or its start when it ends in "..."
  };
  const std::vector<Case> cases = {
      {{"take1.wav"}, 2, "render: cannot open \"take1.wav\": No such file or directory\n"},
      {{"notes.txt"}, 2, "render: cannot read \"notes.txt\": Invalid file contents..."},
      {{"three.wav"}, 2, "render: 3 channels; only mono and stereo are supported\n"},
      {{"take.wav", "kept.wav", "--set", "Volume=-6 dB"}, 2, "render: unknown parameter \"Volume\"; see --list\n"},
      {{"take.wav", "kept.wav", "--set", "53=@0.5"}, 2, "render: unknown parameter \"53\"; see --list\n"},
      {{"take.wav", "kept.wav", "--set", "47=abc"}, 2, "render: \"abc\" is not a value of \"Volume OUT\"\n"},
      {{"take.wav", "kept.wav", "--set", "47=@2"}, 2, "render: \"@2\" is not a position of \"Volume OUT\" (@0 ... @1)\n"},
      {{"take.wav", "kept.wav", "--preset", "./Warm.preset"}, 2, "render: cannot open..."},
      {{"take.wav", "kept.wav", "--preset", "notes.txt/../x.preset"}, 2, "render: cannot open..."},
      {{"--style", "french"}, 2, "render: unknown style \"french\"; british, american or german\n"},
      {{"--oversampling", "3"}, 2, "render: --oversampling takes 1, 2, 4, 8 or 16, not \"3\"\n"},
      {{"--block", "0"}, 2, "render: --block takes a number of frames from 1 to 65536, not \"0\"\n"},
      {{"--rate", "48k"}, 2, "render: --rate takes a rate from 8000 to 768000 Hz, not \"48k\"\n"},
      {{"--frobnicate"}, 2, "render: unknown option \"--frobnicate\"\n"},
      {{"--seed", "7"}, 2, "render: unknown option \"--seed\"\n"},
      {{"--plots"}, 2, "render: --plots needs a value\n"},
      {{"--block"}, 2, "render: --block needs a value\n"},
      {{"a.wav", "b.wav", "c.wav"}, 2, "render: too many files: \"c.wav\"\n"},
      {{"take.wav", "take.wav"}, 2, "render: the output \"take.wav\" is the input file\n"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.arguments) joined += a + " ";
    SCOPED_TRACE(joined);
    const Outcome run = Render(c.arguments);
    EXPECT_EQ(run.code, c.code);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    if (c.line.size() > 3 && c.line.compare(c.line.size() - 3, 3, "...") == 0) {
      EXPECT_EQ(run.err.rfind(c.line.substr(0, c.line.size() - 3), 0), 0u) << run.err;
    } else {
      EXPECT_EQ(run.err, c.line);
    }
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Files(), before);  // nothing written, and kept.wav untouched
    EXPECT_EQ(ReadText(dir_ / "kept.wav"), "old");
  }
}

}  // namespace
