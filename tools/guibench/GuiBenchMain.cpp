// guibench: one VST2 module's editor measured as a user's machine sees it, on the X server DISPLAY
// names: a host that plays a drum pattern in real time (512 frames at 48 kHz) on an audio thread
// while its GUI thread calls effEditIdle 30 times a second.
//
//   guibench MODULE.so [seconds]      # prints key=value lines, one figure each
//
// What it prints, in this order of the run:
//   module_mb       resident memory the loaded module and one resumed instance add to the host
//   audio_pct       CPU of the whole process with audio playing and no editor, % of one core
//   open_ms         effEditOpen to the first painted frame (the editor's area shows 16 or more
//                   colours: a window the server only cleared shows one)
//   editor_mb       resident memory the open editor adds, after 2 s of idle calls
//   editor_pct      CPU of the whole process with audio playing and the editor open, minus audio_pct
//   frames_per_s    frames the editor painted a second (idle calls after which the X server
//                   reported damage on one of its windows)
//   frame_ms        editor CPU per painted frame: editor_pct's CPU time over the painted frames
//   still_pct       CPU of the process with audio stopped and the editor open
//   second_open_ms  a second instance's effEditOpen to its first painted frame, the first one open
//   second_mb       resident memory the second instance's editor adds
// A figure that could not be taken is printed as "-". Exit code 0, or 1 when the module cannot be
// loaded or has no editor.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "vst2/VST2Interface.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;
constexpr double kIdlePeriod = 1.0 / 30.0;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

double ResidentMB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

intptr_t HostCallback(vst2::Effect*, int32_t opcode, int32_t, intptr_t, void* ptr, float) {
  switch (opcode) {
    case vst2::kHostVersion: return 2400;
    case vst2::kHostGetSampleRate: return static_cast<intptr_t>(kRate);
    case vst2::kHostGetBlockSize: return kBlock;
    case 23: return 2;  // current process level: real time
    case 32:            // vendor string
    case 33:            // product string
      if (ptr != nullptr) std::strcpy(static_cast<char*>(ptr), "guibench");
      return 1;
    default: return 0;
  }
}

// The X Damage extension, loaded at run time: only its counting of painted areas is needed.
struct Damage {
  using QueryProc = Bool (*)(Display*, int*, int*);
  using CreateProc = XID (*)(Display*, Drawable, int);
  using SubtractProc = void (*)(Display*, XID, XID, XID);
  using DestroyProc = void (*)(Display*, XID);
  QueryProc query = nullptr;
  CreateProc create = nullptr;
  SubtractProc subtract = nullptr;
  DestroyProc destroy = nullptr;
  int eventBase = 0;
  bool Load(Display* display) {
    void* library = dlopen("libXdamage.so.1", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return false;
    query = reinterpret_cast<QueryProc>(dlsym(library, "XDamageQueryExtension"));
    create = reinterpret_cast<CreateProc>(dlsym(library, "XDamageCreate"));
    subtract = reinterpret_cast<SubtractProc>(dlsym(library, "XDamageSubtract"));
    destroy = reinterpret_cast<DestroyProc>(dlsym(library, "XDamageDestroy"));
    int errorBase = 0;
    return query != nullptr && create != nullptr && subtract != nullptr && destroy != nullptr &&
           query(display, &eventBase, &errorBase);
  }
};

// The pattern: kick on 1 and 3, snare on 2 and 4, closed hats on the eighths, at 120 bpm.
class Drums {
 public:
  void Render(float* left, float* right, int32_t frames) {
    for (int32_t i = 0; i < frames; ++i, ++frame_) {
      const int64_t eighth = static_cast<int64_t>(kRate * 0.25);
      const int64_t step = frame_ / eighth;
      const double t = static_cast<double>(frame_ % eighth) / kRate;
      double s = 0.0;
      if (step % 4 == 0) s += 0.9 * std::sin(2 * M_PI * (50 + 90 * std::exp(-t * 30)) * t) * std::exp(-t * 8);
      if (step % 4 == 2) s += 0.5 * Noise() * std::exp(-t * 18) + 0.3 * std::sin(2 * M_PI * 190 * t) * std::exp(-t * 12);
      s += 0.12 * Noise() * std::exp(-t * 70);
      left[i] = static_cast<float>(s);
      right[i] = static_cast<float>(s * 0.9);
    }
  }

 private:
  double Noise() {
    seed_ = seed_ * 1664525u + 1013904223u;
    return static_cast<double>(seed_ >> 8) / 8388608.0 - 1.0;
  }
  int64_t frame_ = 0;
  uint32_t seed_ = 1;
};

struct Instance {
  vst2::Effect* effect = nullptr;
  intptr_t Call(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
  }
};

// Plays the pattern through effect in real time while running is set.
class AudioThread {
 public:
  explicit AudioThread(vst2::Effect* effect) : effect_(effect) {}
  void Start() {
    running_ = true;
    thread_ = std::thread([this] { Run(); });
  }
  void Stop() {
    running_ = false;
    if (thread_.joinable()) thread_.join();
  }

 private:
  void Run() {
    std::vector<float> in(2 * kBlock), out(2 * kBlock);
    float* inputs[2] = {in.data(), in.data() + kBlock};
    float* outputs[2] = {out.data(), out.data() + kBlock};
    const auto period = std::chrono::nanoseconds(static_cast<int64_t>(1e9 * kBlock / kRate));
    auto next = Clock::now();
    while (running_) {
      drums_.Render(inputs[0], inputs[1], kBlock);
      effect_->processReplacing(effect_, inputs, outputs, kBlock);
      next += period;
      std::this_thread::sleep_until(next);
    }
  }
  vst2::Effect* effect_;
  Drums drums_;
  std::atomic<bool> running_{false};
  std::thread thread_;
};

class Bench {
 public:
  Bench(Display* display, Damage* damage) : display_(display), damage_(damage) {}

  // A host window for an editor of the given size, mapped.
  Window MakeParent(int32_t width, int32_t height, int32_t x) {
    const int screen = DefaultScreen(display_);
    Window window = XCreateSimpleWindow(display_, RootWindow(display_, screen), x, 0, width, height, 0, 0,
                                        BlackPixel(display_, screen));
    XSelectInput(display_, window, StructureNotifyMask);
    XMapWindow(display_, window);
    XSync(display_, False);
    return window;
  }

  // The editor's size from effEditGetRect (974 x 625 when it gives none).
  static void EditorSize(Instance& instance, int32_t& width, int32_t& height) {
    struct Rect {
      int16_t top, left, bottom, right;
    };
    Rect* rect = nullptr;
    instance.Call(vst2::kEffectEditGetRect, 0, 0, &rect);
    width = rect != nullptr ? rect->right - rect->left : 0;
    height = rect != nullptr ? rect->bottom - rect->top : 0;
    if (width <= 0 || height <= 0) width = 974, height = 625;
  }

  // The milliseconds from effEditOpen to the first painted frame (-1 after 20 s without one); idle
  // calls at 30 Hz meanwhile, the window looked at every 2 ms.
  double OpenAndWaitForPaint(Instance& instance, Window parent, int32_t width, int32_t height) {
    const auto start = Clock::now();
    instance.Call(vst2::kEffectEditOpen, 0, 0, reinterpret_cast<void*>(parent));
    auto nextIdle = start;
    while (Seconds(start) < 20.0) {
      if (Clock::now() >= nextIdle) {
        instance.Call(vst2::kEffectEditIdle);
        nextIdle += std::chrono::microseconds(33333);
      }
      Drain();
      if (Painted(parent, width, height)) return Seconds(start) * 1000.0;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return -1.0;
  }

  // Idle calls at 30 Hz for seconds; answers the frames painted (damage seen after an idle call).
  int64_t Idle(std::vector<Instance*> editors, Window parent, double seconds) {
    std::vector<XID> damages;
    if (damage_ != nullptr) {
      for (Window w : Tree(parent)) damages.push_back(damage_->create(display_, w, 3 /* non-empty */));
    }
    XSync(display_, False);
    Drain();
    for (XID d : damages) damage_->subtract(display_, d, 0, 0);
    int64_t frames = 0;
    const auto start = Clock::now();
    auto next = start;
    while (Seconds(start) < seconds) {
      for (Instance* e : editors) e->Call(vst2::kEffectEditIdle);
      next += std::chrono::microseconds(33333);
      std::this_thread::sleep_until(next);
      if (Drain() > 0) {
        ++frames;
        // Sent at once: a subtraction left in the queue would swallow the next frame's damage.
        for (XID d : damages) damage_->subtract(display_, d, 0, 0);
        XSync(display_, False);
      }
    }
    for (XID d : damages) damage_->destroy(display_, d);
    XSync(display_, False);
    Drain();
    return frames;
  }

 private:
  // Pending events taken; answers the damage notices among them.
  int32_t Drain() {
    int32_t damaged = 0;
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (damage_ != nullptr && event.type == damage_->eventBase) ++damaged;
    }
    return damaged;
  }
  std::vector<Window> Tree(Window top) {
    std::vector<Window> all{top};
    for (size_t i = 0; i < all.size(); ++i) {
      Window root = 0, parent = 0, *children = nullptr;
      unsigned count = 0;
      if (XQueryTree(display_, all[i], &root, &parent, &children, &count) != 0 && children != nullptr) {
        all.insert(all.end(), children, children + count);
        XFree(children);
      }
    }
    return all;
  }
  bool Painted(Window parent, int32_t width, int32_t height) {
    XImage* image = XGetImage(display_, parent, 0, 0, width, height, AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    std::unordered_set<unsigned long> colours;
    for (int32_t y = 0; y < height && colours.size() < 16; y += 7) {
      for (int32_t x = 0; x < width && colours.size() < 16; x += 7) colours.insert(XGetPixel(image, x, y));
    }
    XDestroyImage(image);
    return colours.size() >= 16;
  }

  Display* display_;
  Damage* damage_;
};

// CPU of the process over seconds of fn, in % of one core.
template <typename Fn>
double CpuPercent(Fn&& fn) {
  const double cpu = CpuSeconds();
  const auto start = Clock::now();
  fn();
  return 100.0 * (CpuSeconds() - cpu) / Seconds(start);
}

void Print(const char* key, double value, const char* format = "%.1f") {
  std::printf("%s=", key);
  if (std::isfinite(value) && value >= 0) {
    std::printf(format, value);
  } else {
    std::printf("-");
  }
  std::printf("\n");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: guibench MODULE.so [seconds]\n");
    return 2;
  }
  const double seconds = argc > 2 ? std::atof(argv[2]) : 6.0;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "guibench: no X display\n");
    return 1;
  }
  Damage damage;
  const bool counting = damage.Load(display);
  if (!counting) std::fprintf(stderr, "guibench: no X Damage extension, frames are not counted\n");
  Bench bench(display, counting ? &damage : nullptr);

  const double base = ResidentMB();
  void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    std::fprintf(stderr, "guibench: %s\n", dlerror());
    return 1;
  }
  using Entry = vst2::Effect* (*)(vst2::HostCallback);
  auto entry = reinterpret_cast<Entry>(dlsym(library, "VSTPluginMain"));
  if (entry == nullptr) entry = reinterpret_cast<Entry>(dlsym(library, "main"));
  auto create = [&](Instance& instance) {
    instance.effect = entry != nullptr ? entry(&HostCallback) : nullptr;
    if (instance.effect == nullptr || instance.effect->magic != vst2::kEffectMagic) return false;
    instance.Call(vst2::kEffectOpen);
    instance.Call(vst2::kEffectSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
    instance.Call(vst2::kEffectSetBlockSize, 0, kBlock);
    instance.Call(vst2::kEffectMainsChanged, 0, 1);
    instance.Call(vst2::kEffectStartProcess);
    return (instance.effect->flags & vst2::kFlagHasEditor) != 0;
  };
  Instance first;
  if (!create(first)) {
    std::fprintf(stderr, "guibench: %s makes no instance with an editor\n", argv[1]);
    return 1;
  }
  // The module settles (lazy pages, first blocks) before anything is counted.
  AudioThread audio(first.effect);
  audio.Start();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  Print("module_mb", ResidentMB() - base);
  const double audioPct = CpuPercent([&] { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); });
  Print("audio_pct", audioPct, "%.2f");

  int32_t width = 0, height = 0;
  Bench::EditorSize(first, width, height);
  const Window parent = bench.MakeParent(width, height, 0);
  const double beforeEditor = ResidentMB();
  Print("open_ms", bench.OpenAndWaitForPaint(first, parent, width, height), "%.0f");
  bench.Idle({&first}, parent, 2.0);
  Print("editor_mb", ResidentMB() - beforeEditor);

  int64_t frames = 0;
  const double withEditor = CpuPercent([&] { frames = bench.Idle({&first}, parent, seconds); });
  const double editorPct = withEditor - audioPct;
  Print("editor_pct", editorPct, "%.2f");
  Print("frames_per_s", counting ? frames / seconds : -1.0);
  Print("frame_ms", counting && frames > 0 ? 10.0 * std::max(editorPct, 0.0) * seconds / frames : -1.0, "%.2f");

  audio.Stop();
  const double still = CpuPercent([&] { bench.Idle({&first}, parent, seconds / 2); });
  Print("still_pct", still, "%.2f");
  audio.Start();

  Instance second;
  if (create(second)) {
    int32_t w2 = 0, h2 = 0;
    Bench::EditorSize(second, w2, h2);
    const Window parent2 = bench.MakeParent(w2, h2, width + 10);
    const double before = ResidentMB();
    Print("second_open_ms", bench.OpenAndWaitForPaint(second, parent2, w2, h2), "%.0f");
    bench.Idle({&first, &second}, parent2, 2.0);
    Print("second_mb", ResidentMB() - before);
    second.Call(vst2::kEffectEditClose);
    second.Call(vst2::kEffectMainsChanged, 0, 0);
    second.Call(vst2::kEffectClose);
  } else {
    Print("second_open_ms", -1.0);
    Print("second_mb", -1.0);
  }
  audio.Stop();
  first.Call(vst2::kEffectEditClose);
  first.Call(vst2::kEffectMainsChanged, 0, 0);
  first.Call(vst2::kEffectClose);
  XCloseDisplay(display);
  // Some editors leave threads behind: the figures are out, so the process ends here.
  std::_Exit(0);
}
