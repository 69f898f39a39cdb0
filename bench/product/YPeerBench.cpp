// YPeerBench: the cost of Corvane beside the plug-ins users would pick instead, in one process and
// through one VST2 host (tests/hosts/Vst2TestHost): our Corvane.so; LSP's 16-band parametric
// equalizer followed by its compressor; ZamEQ2 followed by ZamCompX2 (the Debian packages'
// modules, found with dpkg -L; ./build.sh peers installs them). Each chain runs stereo, 48 kHz,
// 512-frame blocks of pink noise at -20 dBFS with comparable work engaged on every chain: four EQ
// bands at +-6 dB and a compressor at -20 dB, 4:1. The peers' are set by their VST2 parameter
// names (the tables below); ours by MultiParameter names and value texts, as the render tool's
// --set reads them, resolved on an instance of the product made in this process: the module's
// VST2 parameters carry no names, only the MultiParameters' order. Beside them runs the same strip
// with every slot of its chain bypassed, an instance made in this process and rendered through the
// render host (what the engine costs with nothing to do). Rounds alternate between the chains, 7
// rounds; the table gives the median ns per frame, each chain's ratio to ours and ours to the
// faster peer, hot, cold and paced. Hot, block follows block with nothing between, so every chain
// keeps its state in the caches. Cold, a buffer larger than the shared cache is written between
// blocks (untimed, at most 96 blocks a round; YCacheEvictor), as a host playing many tracks leaves
// our caches to the other plug-ins. Paced, the rounds are a host's cycles: the thread sleeps a
// block's length of real time (untimed), then every chain plays one block, each timed on its own,
// in an order that turns by one chain a cycle (96 cycles a round). So each chain's block comes
// after a sleep and the other chains' blocks, as on a host's audio thread with a track for each
// chain, where the idle core has lost what a block had in its caches and predictors. A peer that
// is not installed is reported as such and skipped.
//
// Our kernels' tier is pinned for each table (YDSP_TIER, read by Corvane.so and by this program
// when they load): one table at the AVX2 tier, one at the SSE tier and one at the best tier of the
// processor when that is neither, each from a run of this program of its own with the variable
// set; a processor without AVX2 gives one SSE table, and a YDSP_TIER already set gives one table at
// that tier. The peers keep their own dispatch.
//
//   YPeerBench <Corvane.so>                   the comparison
//   YPeerBench <Corvane.so> --list            every chain's parameters: index, name, display text
//   YPeerBench <Corvane.so> --settings        every stage's parameters after its work is set, as
//                                            "setting FILE INDEX NORMALIZED" lines (tools/host-bench.sh)
//   YPeerBench <Corvane.so> --rounds N        N rounds instead of 7
//   YPeerBench <Corvane.so> --block N         blocks of N frames only (1 to 512), instead of 512 and 64
//   YPeerBench <Corvane.so> --assume-missing  every peer taken as not installed (the test of that path)
//   YPeerBench <Corvane.so> --one-tier        one table, at the tier YDSP_TIER pins (what each run does)
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/system/YException.h"
#include "dsp/runtime/YProcessorLevel.h"
#include "hosts/Vst2TestHost.h"
#include "measure/YPinkNoise.h"
#include "model/base/YPluginCreateInfo.h"
#include "model/multiparameters/YMultiParameter.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YProductIdentity.h"
#include "plugin/modular/YAudioPluginWithFX.h"
#include "render/YRenderHost.h"
#include "render/YRenderParameters.h"
#include "vst2/VST2Interface.h"
#include "YCacheEvictor.h"
#include "YPeerChainWork.h"

namespace {

constexpr int32_t kBlock = 512;
constexpr double kRate = 48000.0;
constexpr int32_t kDefaultRounds = 7;
constexpr int32_t kLowLatencyBlock = 64;  // a host at low latency
constexpr int32_t kBlocksPerRound = 400;  // about 4.3 s of audio a round
// The cold rounds: at most this many blocks a round, as the eviction between them (YCacheEvictor,
// about 2 ms) dominates their run time.
constexpr int32_t kColdBlocksPerRound = 96;
// The paced rounds: a cycle a block, a block's length of sleep each, so a round lasts as long as its
// audio; a hundred or so cycles a round keep the whole comparison within a minute.
constexpr int32_t kPacedCyclesPerRound = 96;

// A parameter by its VST2 name, set so that its display text reads the number (by bisection over
// the normalized value, the display taken as monotonic), or straight to a normalized value.
struct Setting {
  const char* name;
  double displayed;     // NaN: use text, else normalized
  double normalized;
  const char* text = nullptr;  // the display text of a choice ("Bell")
};

struct Stage {
  const char* package;  // the Debian package that holds it, empty for ours
  const char* file;     // the module's file name in the package (or the path given for ours)
  std::vector<Setting> settings;
  std::vector<std::string> assignments = {};  // ours: "NAME=VALUE" as the render tool's --set
};

struct Chain {
  std::string name;
  std::vector<Stage> stages;
};

// The peers' parameter names as their VST2 modules give them (YPeerBench --list shows them).
std::vector<Chain> Peers() {
  const double n = NAN;
  return {
      // Bands 4, 7, 10 and 13 sit at 100 Hz, 400 Hz, 1.6 kHz and 6.3 kHz by default.
      {"LSP para-equalizer-x16 + compressor",
       {{"lsp-plugins-vst",
         "para-equalizer-x16-stereo.so",
         {{"ft_4", n, n, "Bell"}, {"ft_7", n, n, "Bell"}, {"ft_10", n, n, "Bell"}, {"ft_13", n, n, "Bell"},
          {"q_4", 1.0, n}, {"q_7", 1.0, n}, {"q_10", 1.0, n}, {"q_13", 1.0, n},
          {"g_4", 6.0, n}, {"g_7", -6.0, n}, {"g_10", 6.0, n}, {"g_13", -6.0, n}}},
        {"lsp-plugins-vst", "compressor-stereo.so", {{"al", -20.0, n}, {"cr", 4.0, n}}}}},
      {"ZamEQ2 + ZamCompX2",
       {{"zam-plugins",
         "ZamEQ2-vst.so",
         {{"Boost/Cut 1", 6.0, n}, {"Boost/Cut 2", -6.0, n}, {"Boost/Cut L", 6.0, n}, {"Boost/Cut H", -6.0, n}}},
        {"zam-plugins", "ZamCompX2-vst.so", {{"Threshold", -20.0, n}, {"Ratio", 4.0, n}}}}},
  };
}

// The path of file among the package's files, without a shell: dpkg-query -L, its output read.
std::string FindInPackage(const std::string& package, const std::string& file) {
  int pipe[2];
  if (::pipe(pipe) != 0) return std::string();
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipe[1], 1);
    ::close(pipe[0]);
    ::close(pipe[1]);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, 2);
    ::execlp("dpkg-query", "dpkg-query", "-L", package.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipe[1]);
  std::string listing;
  char chunk[4096];
  ssize_t got = 0;
  while ((got = ::read(pipe[0], chunk, sizeof chunk)) > 0) listing.append(chunk, static_cast<size_t>(got));
  ::close(pipe[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  size_t start = 0;
  while (start < listing.size()) {
    size_t end = listing.find('\n', start);
    if (end == std::string::npos) end = listing.size();
    const std::string line = listing.substr(start, end - start);
    if (line.size() > file.size() && line.compare(line.size() - file.size() - 1, file.size() + 1, "/" + file) == 0) return line;
    start = end + 1;
  }
  return std::string();
}

std::string ParameterText(vst2::Effect* e, int32_t opcode, int32_t index) {
  char text[256] = {};
  e->dispatcher(e, opcode, index, 0, text, 0.0f);
  return text;
}

// Sets every setting it finds; a name the module does not have is reported.
void Apply(vst2::Effect* e, const Stage& stage) {
  for (const Setting& s : stage.settings) {
    int32_t index = -1;
    for (int32_t i = 0; i < e->numParams; ++i) {
      if (ParameterText(e, vst2::kEffectGetParamName, i) == s.name) index = i;
    }
    if (index < 0) {
      std::printf("  note: %s has no parameter \"%s\"\n", stage.file, s.name);
      continue;
    }
    if (std::isnan(s.displayed) && s.text != nullptr) {
      // A choice: the first of 1024 positions whose text is the one asked for.
      bool found = false;
      for (int32_t k = 0; k <= 1024 && !found; ++k) {
        e->setParameter(e, index, static_cast<float>(k) / 1024.0f);
        found = ParameterText(e, vst2::kEffectGetParamDisplay, index).rfind(s.text, 0) == 0;
      }
      if (!found) std::printf("  note: %s: \"%s\" has no choice \"%s\"\n", stage.file, s.name, s.text);
      continue;
    }
    if (std::isnan(s.displayed)) {
      e->setParameter(e, index, static_cast<float>(s.normalized));
      continue;
    }
    const auto shown = [&](float x) {
      e->setParameter(e, index, x);
      return std::strtod(ParameterText(e, vst2::kEffectGetParamDisplay, index).c_str(), nullptr);
    };
    float lo = 0.0f, hi = 1.0f;
    const bool rising = shown(1.0f) >= shown(0.0f);
    for (int32_t k = 0; k < 40; ++k) {
      const float mid = 0.5f * (lo + hi);
      if ((shown(mid) < s.displayed) == rising) {
        lo = mid;
      } else {
        hi = mid;
      }
    }
    e->setParameter(e, index, 0.5f * (lo + hi));
  }
}

// Each assignment resolved on an instance of the product in this process (name and text as the
// render tool reads them) and sent to the loaded module as the VST2 parameter of that
// MultiParameter's index; what the module then shows must be what the instance shows.
bool ApplyOurs(vst2::Effect* e, const Stage& stage) {
  YRenderHost reference;
  try {
    reference.Attach(CreateProductInstance(YPluginCreateInfo{nullptr, YString("Corvane"), YString()}));
    YAudioPlugin& plugin = *reference.GetPlugin();
    for (const std::string& assignment : stage.assignments) {
      SetRenderParameter(plugin, assignment);
      YMultiParameter& mp = FindRenderParameter(plugin, assignment.substr(0, assignment.find('=')));
      const int32_t index = mp.GetIndex();
      if (index >= e->numParams) {
        std::printf("  note: %s: \"%s\" is no VST2 parameter of the module\n", stage.file, assignment.c_str());
        return false;
      }
      e->setParameter(e, index, static_cast<float>(mp.GetValueParameter().GetNormalized()));
    }
    // Links may have moved others: every parameter the module has must now read as the instance.
    bool same = true;
    for (int32_t i = 0; i < e->numParams && i < plugin.GetMultiParameterCount(); ++i) {
      YMultiParameter& mp = *plugin.GetMultiParameter(i);
      const std::string want = mp.GetValueText(mp.GetValueParameter().GetNormalized()).ToUTF8();
      const std::string got = ParameterText(e, vst2::kEffectGetParamDisplay, i);
      if (got != want) {
        std::printf("  note: %s: parameter %d reads \"%s\", the product \"%s\"\n", stage.file, i + 1, got.c_str(), want.c_str());
        same = false;
      }
    }
    return same;
  } catch (const YException& ex) {
    std::printf("  %s: %s\n", stage.file, ex.GetMessage().ToUTF8().c_str());
    return false;
  }
}

struct Loaded {
  std::unique_ptr<Vst2TestHost> host;
  vst2::Effect* effect = nullptr;
};

bool Open(Loaded& l, const std::string& path) {
  l.host = std::make_unique<Vst2TestHost>();
  l.host->giveTimeInfo = true;
  l.host->timeInfo.sampleRate = kRate;
  l.host->timeInfo.tempo = 120.0;
  l.host->timeInfo.flags = vst2::kTimeTempoValid;
  if (!l.host->Load(path, Vst2TestHost::LoadMode::Now)) {
    std::printf("  cannot load %s: %s\n", path.c_str(), l.host->LastError().c_str());
    return false;
  }
  l.effect = l.host->Create();
  if (l.effect == nullptr) l.effect = l.host->Create("main");  // the older entry name some modules keep
  if (l.effect == nullptr) {
    std::printf("  %s made no effect\n", path.c_str());
    return false;
  }
  l.host->Dispatch(vst2::kEffectOpen);
  l.host->Dispatch(vst2::kEffectSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
  l.host->Dispatch(vst2::kEffectSetBlockSize, 0, kBlock);
  l.host->Dispatch(vst2::kEffectMainsChanged, 0, 1);
  return true;
}

struct Runner {
  std::string name;
  std::vector<Loaded> stages;
  std::vector<std::string> paths;  // each stage's module file
  std::vector<double> rounds;        // ns per frame, hot
  std::vector<double> coldRounds;    // ns per frame, cold
  std::vector<double> pacedRounds;   // ns per frame, paced
};

// The strip with every slot of its chain bypassed, in this process through the render host.
struct BypassedStrip {
  YRenderHost host;
  std::vector<double> rounds;        // ns per frame, hot
  std::vector<double> coldRounds;    // ns per frame, cold
  std::vector<double> pacedRounds;   // ns per frame, paced
};

bool PrepareBypassed(BypassedStrip& strip) {
  try {
    strip.host.Attach(CreateProductInstance(YPluginCreateInfo{nullptr, YString("Corvane"), YString()}));
    auto* product = static_cast<YAudioPluginWithFX*>(strip.host.GetPlugin());
    for (const std::string& assignment : PeerChainWork()) SetRenderParameter(*product, assignment);
    for (int32_t i = 0; i < product->GetSlotCount(); ++i) product->GetSlot(i)->Module->GetBypassParameter().SetValue(true);
    strip.host.Prepare({kRate, kBlock, 1});
    return true;
  } catch (const YException& ex) {
    std::printf("  the bypassed strip: %s\n", ex.GetMessage().ToUTF8().c_str());
    return false;
  }
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// One table at the tier this process runs (YDSP_TIER as it was at load).
int RunComparison(const char* module, bool list, bool settings, bool assumeMissing, int32_t rounds, int32_t onlyBlock) {
  std::vector<Chain> chains = {{"Corvane (American EQ + British comp)", {{"", module, {}, PeerChainWork()}}}};
  for (Chain& peer : Peers()) chains.push_back(peer);

  std::vector<Runner> runners;
  for (const Chain& chain : chains) {
    Runner runner{chain.name, {}, {}, {}, {}, {}};
    bool ok = true;
    for (const Stage& stage : chain.stages) {
      const bool ours = stage.package[0] == '\0';
      const std::string path = ours ? std::string(stage.file) : assumeMissing ? std::string() : FindInPackage(stage.package, stage.file);
      if (path.empty()) {
        std::printf("%s: not installed (package %s); skipped\n", chain.name.c_str(), stage.package);
        ok = false;
        break;
      }
      Loaded loaded;
      if (!Open(loaded, path)) {
        ok = false;
        break;
      }
      if (list) {
        std::printf("%s\n", path.c_str());
        for (int32_t i = 0; i < loaded.effect->numParams; ++i) {
          std::printf("  %3d  %-32s %s %s\n", i, ParameterText(loaded.effect, vst2::kEffectGetParamName, i).c_str(),
                      ParameterText(loaded.effect, vst2::kEffectGetParamDisplay, i).c_str(),
                      ParameterText(loaded.effect, vst2::kEffectGetParamLabel, i).c_str());
        }
      }
      if (ours) {
        if (!ApplyOurs(loaded.effect, stage)) {
          std::printf("%s: its work could not be set; not measured\n", chain.name.c_str());
          return 1;
        }
      } else {
        Apply(loaded.effect, stage);
      }
      runner.stages.push_back(std::move(loaded));
      runner.paths.push_back(path);
    }
    if (ok) runners.push_back(std::move(runner));
  }
  if (list) return 0;
  if (settings) {
    // What another host must set to give each module the bench's work: every parameter of every
    // stage after the work was applied, by the module's file name.
    for (const Runner& r : runners) {
      for (size_t k = 0; k < r.stages.size(); ++k) {
        vst2::Effect* e = r.stages[k].effect;
        const std::string& path = r.paths[k];
        const std::string file = path.substr(path.find_last_of('/') + 1);
        for (int32_t i = 0; i < e->numParams; ++i) std::printf("setting %s %d %.9g\n", file.c_str(), i, e->getParameter(e, i));
      }
    }
    return 0;
  }
  if (runners.size() == 1) std::printf("no peer is installed (./build.sh peers installs them): Corvane alone\n");
  BypassedStrip bypassed;
  if (!PrepareBypassed(bypassed)) return 1;

  // Pink noise at -20 dBFS RMS: one block repeated with a new start each round would favour caches
  // alike, so one long stretch is fed in order instead.
  const int64_t framesPerRound = static_cast<int64_t>(kBlock) * kBlocksPerRound;
  std::vector<float> noise;
  AppendPinkNoise(noise, 0.1, framesPerRound);
  std::vector<float> a(kBlock), b(kBlock), c(kBlock), d(kBlock);
  // A host playing many tracks runs other plug-ins between two blocks of ours, which leaves our
  // state, tables and code out of the caches. The cold rounds model it by writing every cache line
  // of a buffer larger than the shared cache between blocks, outside the timed stretch; each block
  // is timed alone, the eviction not counted.
  YCacheEvictor evictor;
  // ns per frame of blocks blocks of block frames, each played by play(k); cold ones after the
  // caches are emptied, each of those timed on its own so the emptying is not counted.
  enum class Mode { kHot, kCold };
  const auto timeBlocks = [&](int32_t block, int32_t blocks, Mode mode, const auto& play) {
    double seconds = 0.0;
    auto start = std::chrono::steady_clock::now();
    for (int32_t k = 0; k < blocks; ++k) {
      if (mode == Mode::kCold) {
        evictor.Evict();
        start = std::chrono::steady_clock::now();
      }
      play(k);
      if (mode == Mode::kCold) seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (mode == Mode::kHot) seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return seconds * 1e9 / (static_cast<double>(blocks) * block);
  };
  const auto playChain = [&](Runner& r, int32_t block, int32_t k) {
    float* in[2] = {const_cast<float*>(noise.data()) + static_cast<size_t>(k) * block,
                    const_cast<float*>(noise.data()) + static_cast<size_t>(k) * block};
    float* mid[2] = {a.data(), b.data()};
    float* out[2] = {c.data(), d.data()};
    float** from = in;
    for (size_t s = 0; s < r.stages.size(); ++s) {
      float** to = s % 2 == 0 ? mid : out;
      r.stages[s].effect->processReplacing(r.stages[s].effect, from, to, block);
      from = to;
    }
  };
  const auto playBypassed = [&](int32_t block, int32_t k) {
    const float* in[2] = {noise.data() + static_cast<size_t>(k) * block, noise.data() + static_cast<size_t>(k) * block};
    float* out[2] = {c.data(), d.data()};
    bypassed.host.Render(in, 2, block, out, YRenderHost::Progress());
  };
  const auto runChain = [&](Runner& r, int32_t block, int32_t blocks, Mode mode) {
    const double ns = timeBlocks(block, blocks, mode, [&](int32_t k) { playChain(r, block, k); });
    for (Loaded& l : r.stages) l.host->ClearCalls();
    return ns;
  };
  const auto runBypassed = [&](int32_t block, int32_t blocks, Mode mode) {
    return timeBlocks(block, blocks, mode, [&](int32_t k) { playBypassed(block, k); });
  };
  // One paced round: cycles host cycles, each a block's length of sleep and then one block of every
  // chain and of the bypassed strip (the last player), the first player turning by one a cycle so
  // none is always the one the wake meets first; each player's ns per frame is appended to its
  // rounds.
  const auto runPacedRound = [&](int32_t block, int32_t cycles) {
    const auto cycle = std::chrono::duration<double>(static_cast<double>(block) / kRate);
    const size_t players = runners.size() + 1;
    std::vector<double> seconds(players, 0.0);
    for (int32_t k = 0; k < cycles; ++k) {
      std::this_thread::sleep_for(cycle);
      for (size_t turn = 0; turn < players; ++turn) {
        const size_t p = (turn + static_cast<size_t>(k)) % players;
        const auto start = std::chrono::steady_clock::now();
        if (p < runners.size()) {
          playChain(runners[p], block, k);
        } else {
          playBypassed(block, k);
        }
        seconds[p] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      }
    }
    const double frames = static_cast<double>(cycles) * block;
    for (size_t p = 0; p < runners.size(); ++p) {
      runners[p].pacedRounds.push_back(seconds[p] * 1e9 / frames);
      for (Loaded& l : runners[p].stages) l.host->ClearCalls();
    }
    bypassed.pacedRounds.push_back(seconds.back() * 1e9 / frames);
  };
  // This process and Corvane.so read the same YDSP_TIER and detect the same processor, so the tier
  // printed is the one Corvane.so runs.
  const int32_t level = GetInstructionSetLevel();
  const char* pin = std::getenv(kTierPinVariable);
  std::printf("processor tier %s (instruction-set level %d)%s%s\n", GetTierName(level), level,
              pin != nullptr && pin[0] != '\0' ? ", pinned by YDSP_TIER=" : "", pin != nullptr ? pin : "");
  // The set-up block and a host at low latency: the same audio in blocks of each length, the chains
  // interleaved round by round so that a slower stretch of the machine meets them all alike; each
  // round runs every chain hot (block after block), then cold, then in host cycles, paced.
  for (const int32_t length : {kBlock, kLowLatencyBlock}) {
    if (onlyBlock > 0 && length != kBlock) break;
    const int32_t block = onlyBlock > 0 ? onlyBlock : length;
    for (Runner& r : runners) {
      r.rounds.clear();
      r.coldRounds.clear();
      r.pacedRounds.clear();
    }
    bypassed.rounds.clear();
    bypassed.coldRounds.clear();
    bypassed.pacedRounds.clear();
    const int32_t blocks = static_cast<int32_t>(framesPerRound / block);
    const int32_t coldBlocks = std::min(blocks, kColdBlocksPerRound);
    const int32_t pacedCycles = std::min(blocks, kPacedCyclesPerRound);
    for (int32_t round = 0; round < rounds; ++round) {
      for (Runner& r : runners) r.rounds.push_back(runChain(r, block, blocks, Mode::kHot));
      bypassed.rounds.push_back(runBypassed(block, blocks, Mode::kHot));
      for (Runner& r : runners) r.coldRounds.push_back(runChain(r, block, coldBlocks, Mode::kCold));
      bypassed.coldRounds.push_back(runBypassed(block, coldBlocks, Mode::kCold));
      runPacedRound(block, pacedCycles);
    }
    const double ours = Median(runners.front().rounds);
    const double oursCold = Median(runners.front().coldRounds);
    const double oursPaced = Median(runners.front().pacedRounds);
    const std::string heading = "chain (stereo, 48 kHz, " + std::to_string(block) + " frames)";
    std::printf("%-44s %12s %8s %14s %8s %15s %8s\n", heading.c_str(), "hot ns/frame", "ratio", "cold ns/frame", "ratio",
                "paced ns/frame", "ratio");
    double fastestPeer = 0.0;
    double fastestPeerCold = 0.0;
    double fastestPeerPaced = 0.0;
    for (const Runner& r : runners) {
      const double m = Median(r.rounds);
      const double cold = Median(r.coldRounds);
      const double paced = Median(r.pacedRounds);
      std::printf("%-44s %12.1f %8.2f %14.1f %8.2f %15.1f %8.2f\n", r.name.c_str(), m, m / ours, cold, cold / oursCold, paced,
                  paced / oursPaced);
      if (&r != &runners.front() && (fastestPeer == 0.0 || m < fastestPeer)) fastestPeer = m;
      if (&r != &runners.front() && (fastestPeerCold == 0.0 || cold < fastestPeerCold)) fastestPeerCold = cold;
      if (&r != &runners.front() && (fastestPeerPaced == 0.0 || paced < fastestPeerPaced)) fastestPeerPaced = paced;
    }
    const double idle = Median(bypassed.rounds);
    const double idleCold = Median(bypassed.coldRounds);
    const double idlePaced = Median(bypassed.pacedRounds);
    std::printf("%-44s %12.1f %8.2f %14.1f %8.2f %15.1f %8.2f\n", "Corvane, every slot bypassed (in process)", idle,
                idle / ours, idleCold, idleCold / oursCold, idlePaced, idlePaced / oursPaced);
    if (fastestPeer > 0.0) {
      std::printf("Corvane against the faster peer at %d frames: hot %.2f, cold %.2f, paced %.2f\n", block,
                  ours / fastestPeer, oursCold / fastestPeerCold, oursPaced / fastestPeerPaced);
    }
  }
  for (Runner& r : runners) {
    for (Loaded& l : r.stages) l.host->Close();
  }
  return 0;
}

// This program again with YDSP_TIER=tier and --one-tier; its exit status, or 1 when it could not run.
int RunAtTier(const char* tier, int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  std::string flag = "--one-tier";
  args.push_back(flag.data());
  args.push_back(nullptr);
  std::fflush(stdout);
  const pid_t child = ::fork();
  if (child == 0) {
    ::setenv(kTierPinVariable, tier, 1);
    ::execv("/proc/self/exe", args.data());
    std::fprintf(stderr, "YPeerBench: cannot run itself again: %s\n", std::strerror(errno));
    ::_exit(127);
  }
  if (child < 0) return 1;
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return 1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: YPeerBench <Corvane.so> [--list] [--settings] [--rounds N] [--block N] [--assume-missing] [--one-tier]\n");
    return 2;
  }
  bool list = false;
  bool settings = false;
  bool assumeMissing = false;
  bool oneTier = false;
  int32_t rounds = kDefaultRounds;
  int32_t onlyBlock = 0;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--list") {
      list = true;
    } else if (a == "--settings") {
      settings = true;
    } else if (a == "--assume-missing") {
      assumeMissing = true;
    } else if (a == "--one-tier") {
      oneTier = true;
    } else if (a == "--rounds" && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--block" && i + 1 < argc) {
      onlyBlock = std::atoi(argv[++i]);
      if (onlyBlock < 1 || onlyBlock > kBlock) {
        std::fprintf(stderr, "YPeerBench: --block takes 1 to %d frames\n", kBlock);
        return 2;
      }
    } else {
      std::fprintf(stderr, "YPeerBench: unknown argument \"%s\"\n", a.c_str());
      return 2;
    }
  }
  const char* pinned = std::getenv(kTierPinVariable);
  if (oneTier || list || settings || (pinned != nullptr && pinned[0] != '\0')) return RunComparison(argv[1], list, settings, assumeMissing, rounds, onlyBlock);
  // The AVX2 table, the SSE table (the tier of a processor without AVX2), then the best tier's when
  // that is a third; SSE alone without AVX2.
  const int32_t best = GetInstructionSetLevel();
  if (best < kLevelAvx2) {
    std::printf("this processor has no AVX2 tier: the SSE table only\n");
    return RunAtTier("SSE", argc, argv);
  }
  if (best == kLevelAvx2) std::printf("AVX2 is the best tier of this processor: the AVX2 and SSE tables\n");
  int status = RunAtTier("AVX2", argc, argv);
  if (status != 0) return status;
  std::printf("\n");
  status = RunAtTier("SSE", argc, argv);
  if (status != 0 || best == kLevelAvx2) return status;
  std::printf("\n");
  return RunAtTier(GetTierName(best), argc, argv);
}
