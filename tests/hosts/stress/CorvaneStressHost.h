// CorvaneStressHost: the built Corvane module as a validator drives it, through the project's VST2
// or VST3 fake host. One object is one loaded module with at most one instance at a time, and it
// offers what both formats have in common: set-up and resume, stereo blocks, host values, texts,
// the state block and the editor. Values go in as each format's hosts send them:
//
// - VST2: setParameter, from any thread; a block applies it at its start.
// - VST3: a point at the block's first sample in the next process call's parameter changes (the
//   host's audio thread), and from another thread setParamNormalized on the controller with the
//   row's latest value handed to the next block as a point, as hosts pass on an edit of their own
//   window.
//
//   CorvaneStressHost host(CorvaneStressHost::Format::kVST3);
//   ASSERT_TRUE(host.Load()) << host.LastError();
//   ASSERT_TRUE(host.Create());
//   host.Start(48000.0, 4096);
//   host.Automate(0, 0.25);
//   host.Process(in, out, 512);
//   EXPECT_EQ(host.Value(0), 0.25);
//
// The module is the one this build made (CORVANE_PRODUCT_VST2_MODULE, CORVANE_PRODUCT_VST3_BUNDLE),
// or the test product's (CORVANE_TEST_VST2_MODULE, CORVANE_TEST_VST3_BUNDLE), which has an editor.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The stress tests' input: noise (standard deviation 0.05) and a tone of toneLevel, 997 Hz on the
// left and 211 Hz on the right, both channels one after the other; the same for a seed every time.
std::vector<float> StressSignal(int32_t frames, uint32_t seed, float toneLevel, double rate);

class CorvaneStressHost {
 public:
  enum class Format { kVST2, kVST3 };
  enum class Module { kProduct, kTestProduct };
  static const char* FormatName(Format format) noexcept;

  explicit CorvaneStressHost(Format format, Module module = Module::kProduct);
  ~CorvaneStressHost();
  CorvaneStressHost(const CorvaneStressHost&) = delete;
  CorvaneStressHost& operator=(const CorvaneStressHost&) = delete;

  Format GetFormat() const noexcept { return format_; }
  // The module (the bundle's for VST3) opened with the build's load mode; false with the loader's
  // message in LastError.
  bool Load();
  // The instance destroyed, then the module closed.
  void Unload();
  const std::string& LastError() const noexcept;

  // A new instance, created and initialised as the format's hosts do; any old one is destroyed first.
  bool Create();
  void Destroy();
  bool HasInstance() const noexcept;

  // Rate and maximum block size, then resume (VST2 mains on; VST3 setupProcessing, setActive and
  // setProcessing). Suspend is the way back (VST2 mains off; VST3 setProcessing and setActive off).
  void Start(double rate, int32_t maxBlock);
  void Suspend();

  // One block of two channels each way; in and out may be the same channels.
  void Process(float* const* in, float* const* out, int32_t frames);
  // input (both channels one after the other, frames each) played in blocks of block frames, the
  // last one shorter; each block's outputs are poisoned with NaN first, so a block that leaves one
  // unwritten shows. beforeBlock, when given, runs before each block with its number. The output in
  // the input's layout.
  std::vector<float> Play(const std::vector<float>& input, int32_t frames, int32_t block,
                          const std::function<void(int32_t)>& beforeBlock = {});

  // The automatable rows: VST2 0 ... numParams - 1; VST3 the registered parameters that can be
  // automated, in the controller's order (the rows, then the bypass).
  int32_t ParameterCount() const noexcept;
  // The host's name of row index, for messages.
  std::string Name(int32_t index);
  // The audio thread's automation of row index for the next block.
  void Automate(int32_t index, double value);
  // A value set on another thread than the audio thread's (see above).
  void SetFromHostThread(int32_t index, double value);
  // The row's value as the host reads it (VST2 getParameter, VST3 getParamNormalized), any thread.
  double Value(int32_t index);
  // The row's current text (VST2 its display, VST3 getParamStringByValue at Value), any thread.
  std::string Display(int32_t index);

  // The whole state (VST2 the chunk, VST3 the component's state); empty when the instance gave none.
  std::vector<uint8_t> SaveState();
  // The host's load of bytes (VST2 setChunk, VST3 the component's setState, then the controller's
  // setComponentState as hosts follow it); true when the plug-in took it.
  bool LoadState(const std::vector<uint8_t>& bytes);

  // The editor: whether the instance offers one (VST2 the flag, VST3 a view for "editor"); open it
  // into the host window parent (an X window id; any number on the headless window system), pump
  // it as the host's idle does, close it. Open answers whether the editor came up.
  bool HasEditor();
  bool OpenEditor(uint64_t parent);
  void IdleEditor();
  void CloseEditor();

  // The host's resize of the open editor to width x height, as a user drags the host's window: VST3
  // asks checkSizeConstraint (width and height become its answer) and gives the plug-in that size
  // through onSize, true; VST2 has no such call (its host sizes the windows itself), false.
  bool ResizeEditor(int32_t& width, int32_t& height);

  // What the plug-in told the host since the last ForgetHostRecords: its edit gestures, begin ('b'),
  // a value ('p', with it) and end ('e'), naming the host's row (-1 when the host has no row for
  // it; raw is the index or id the plug-in sent), and its requests for a new editor size.
  struct Gesture {
    char kind = 0;
    int32_t row = -1;
    int64_t raw = 0;
    double value = 0.0;
  };
  std::vector<Gesture> Gestures();
  struct Size {
    int32_t width = 0, height = 0;
  };
  std::vector<Size> ResizeRequests();
  // The host's row of the plug-in's bypass (VST3 the parameter flagged bypass); -1 where the format
  // has none among its rows (VST2, whose bypass is effSetBypass).
  int32_t BypassRow();

  // The host side's own records (callbacks, edits) emptied, so a long run keeps no growing lists.
  void ForgetHostRecords();

  class Backend;

 private:
  Format format_;
  std::unique_ptr<Backend> backend_;
};
