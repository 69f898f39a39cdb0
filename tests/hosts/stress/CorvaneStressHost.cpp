/*
 * Drives a plug-in module through a fake host, with one backend for VST2 and one for VST3 behind a
 * common interface, and makes the noise-and-tone input signal. The constructor picks the backend
 * that calls are forwarded to; Play cuts a long signal into blocks and sends them through Process.
 * The order of use is Load, Create, Start, then blocks, with Suspend, Destroy and Unload as the
 * way back. VST2 values go straight into the effect, while VST3 values wait in two queues, one for
 * the audio thread and one under a mutex for other threads, until the next block takes them.
 */
#include "hosts/stress/CorvaneStressHost.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <random>
#include <utility>

#include "hosts/Vst2TestHost.h"
#include "hosts/Vst3TestHost.h"
#include "hosts/Vst3TestHostProcess.h"

// One generator feeds both channels, the whole left channel first, so the right channel's noise
// depends on frames as well as on the seed. With frames 4, indexes 0 to 3 are left and 4 to 7 are
// right. At a rate of 48000 the left tone advances 2 * pi * 997 / 48000, about 0.1305 radians, per
// sample.
std::vector<float> StressSignal(int32_t frames, uint32_t seed, float toneLevel, double rate) {
  std::mt19937 random(seed);
  std::normal_distribution<float> noise(0.0f, 0.05f);
  std::vector<float> signal(2 * static_cast<size_t>(frames));
  for (int32_t c = 0; c < 2; ++c) {
    const double step = 2.0 * 3.141592653589793 * (c == 0 ? 997.0 : 211.0) / rate;
    for (int32_t i = 0; i < frames; ++i) {
      signal[static_cast<size_t>(c * frames + i)] = noise(random) + toneLevel * static_cast<float>(std::sin(step * i));
    }
  }
  return signal;
}

// What a format must provide. It is a public nested class so that the backends in the unnamed
// namespace can derive from it. Apart from loading, creating and the HasInstance query, callers
// need a live instance first: the implementations mostly reach through the instance's pointers
// without testing them.
class CorvaneStressHost::Backend {
 public:
  virtual ~Backend() = default;
  virtual bool Load() = 0;
  virtual void Unload() = 0;
  virtual const std::string& LastError() const noexcept = 0;
  virtual bool Create() = 0;
  virtual void Destroy() = 0;
  virtual bool HasInstance() const noexcept = 0;
  virtual void Start(double rate, int32_t maxBlock) = 0;
  virtual void Suspend() = 0;
  virtual void Process(float* const* in, float* const* out, int32_t frames) = 0;
  virtual int32_t ParameterCount() const noexcept = 0;
  virtual std::string Name(int32_t index) = 0;
  virtual void Automate(int32_t index, double value) = 0;
  virtual void SetFromHostThread(int32_t index, double value) = 0;
  virtual double Value(int32_t index) = 0;
  virtual std::string Display(int32_t index) = 0;
  virtual std::vector<uint8_t> SaveState() = 0;
  virtual bool LoadState(const std::vector<uint8_t>& bytes) = 0;
  virtual bool HasEditor() = 0;
  virtual bool OpenEditor(uint64_t parent) = 0;
  virtual void IdleEditor() = 0;
  virtual void CloseEditor() = 0;
  virtual bool ResizeEditor(int32_t& width, int32_t& height) = 0;
  virtual std::vector<CorvaneStressHost::Gesture> Gestures() = 0;
  virtual std::vector<CorvaneStressHost::Size> ResizeRequests() = 0;
  virtual int32_t BypassRow() = 0;
  virtual void ForgetHostRecords() = 0;
};

namespace {

// ---- VST2 ----

// The float a host sends for value. The conversion instruction would flush a subnormal to zero on a
// thread that runs with flush-to-zero (the module's start-up sets it on the thread that creates an
// instance), and a validator's subnormal must reach the plug-in as it is.
float HostFloat(double value) noexcept {
  // Works on the double, where a float's subnormal range is still normal, so flush-to-zero does
  // not touch the magnitude.
  const double magnitude = std::fabs(value);
  // Written as a negated comparison so that NaN takes the plain cast too, along with zeros of
  // either sign and everything from FLT_MIN up.
  if (!(magnitude > 0.0) || magnitude >= FLT_MIN) return static_cast<float>(value);
  // A subnormal float's bit pattern is simply its count of denorm_min steps. For 1e-40 that is
  // 1e-40 / 1.4013e-45, about 71362.4, so the bits become 71362. A value just below FLT_MIN may
  // round up to 0x00800000, which is FLT_MIN itself, and one under half a step becomes a signed
  // zero.
  const auto steps = static_cast<uint32_t>(std::nearbyint(magnitude / std::numeric_limits<float>::denorm_min()));
  const uint32_t bits = steps | (std::signbit(value) ? 0x80000000u : 0u);
  float out = 0.0f;
  // Copies the bits instead of converting a number, so no floating-point arithmetic gets a chance
  // to flush the result.
  std::memcpy(&out, &bits, sizeof(out));
  return out;
}

class Vst2Backend final : public CorvaneStressHost::Backend {
 public:
  explicit Vst2Backend(std::string path) : path_(std::move(path)) {}
  bool Load() override { return host_.Load(path_, Vst2TestHost::DefaultLoadMode()); }
  void Unload() override { host_.Unload(); }
  const std::string& LastError() const noexcept override { return host_.LastError(); }
  // The magic number is checked before the open call, so an effect that does not identify itself
  // as VST2 gets no opcode from here. True means the effect was made and opened; it still needs
  // Start before it plays.
  bool Create() override {
    Destroy();
    vst2::Effect* effect = host_.Create();
    if (effect == nullptr || effect->magic != vst2::kEffectMagic) return false;
    host_.Dispatch(vst2::kEffectOpen);
    return true;
  }
  void Destroy() override {
    if (host_.effect() == nullptr) return;
    // Mains go off before the close, so the plug-in leaves its processing state first even when
    // the caller never called Suspend.
    host_.Dispatch(vst2::kEffectMainsChanged, 0, 0);
    host_.Close();
  }
  bool HasInstance() const noexcept override { return host_.effect() != nullptr; }
  void Start(double rate, int32_t maxBlock) override {
    // The fake host's own rate and block size are set before the plug-in hears of them, so both
    // sides agree by the time of the dispatches. The field holds whole hertz, while the opcode
    // carries the rate as a float.
    host_.sampleRate = static_cast<intptr_t>(rate);
    host_.blockSize = maxBlock;
    host_.Dispatch(vst2::kEffectSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
    host_.Dispatch(vst2::kEffectSetBlockSize, 0, maxBlock);
    // Mains on comes last, because a plug-in may size its buffers on resume from the rate and
    // block size it was just given.
    host_.Dispatch(vst2::kEffectMainsChanged, 0, 1);
  }
  void Suspend() override { host_.Dispatch(vst2::kEffectMainsChanged, 0, 0); }
  void Process(float* const* in, float* const* out, int32_t frames) override {
    vst2::Effect* effect = host_.effect();
    effect->processReplacing(effect, const_cast<float**>(in), const_cast<float**>(out), frames);
  }
  int32_t ParameterCount() const noexcept override { return host_.effect()->numParams; }
  std::string Name(int32_t index) override {
    // Zero-filled, so a plug-in that writes nothing gives an empty string rather than leftover
    // stack bytes.
    char text[256] = {};
    host_.Dispatch(vst2::kEffectGetParamName, index, 0, text);
    return text;
  }
  // VST2 has a single way in for values, so automation and edits from another thread both end in
  // setParameter at once, with nothing queued on the host side.
  void Automate(int32_t index, double value) override { Set(index, value); }
  void SetFromHostThread(int32_t index, double value) override { Set(index, value); }
  double Value(int32_t index) override {
    vst2::Effect* effect = host_.effect();
    return effect->getParameter(effect, index);
  }
  std::string Display(int32_t index) override {
    char text[256] = {};
    host_.Dispatch(vst2::kEffectGetParamDisplay, index, 0, text);
    return text;
  }
  std::vector<uint8_t> SaveState() override {
    void* data = nullptr;
    // Index 0 asks for the whole bank rather than one program. The plug-in hands out a pointer to
    // memory it owns, so the bytes are copied before returning; later calls into the plug-in may
    // reuse or free that memory.
    const intptr_t size = host_.Dispatch(vst2::kEffectGetChunk, 0, 0, &data);
    if (size <= 0 || data == nullptr) return {};
    const auto* bytes = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(bytes, bytes + size);
  }
  bool LoadState(const std::vector<uint8_t>& bytes) override {
    // A zero-length block still comes with a pointer, as hosts pass their empty buffers.
    std::vector<uint8_t> copy(bytes);
    uint8_t none = 0;
    void* data = copy.empty() ? static_cast<void*>(&none) : copy.data();
    return host_.Dispatch(vst2::kEffectSetChunk, 0, static_cast<intptr_t>(copy.size()), data) == 1;
  }
  bool HasEditor() override { return (host_.effect()->flags & vst2::kFlagHasEditor) != 0; }
  bool OpenEditor(uint64_t parent) override {
    return host_.Dispatch(vst2::kEffectEditOpen, 0, 0, reinterpret_cast<void*>(parent)) == 1;
  }
  void IdleEditor() override { host_.Dispatch(vst2::kEffectEditIdle); }
  void CloseEditor() override { host_.Dispatch(vst2::kEffectEditClose); }
  bool ResizeEditor(int32_t&, int32_t&) override { return false; }
  std::vector<CorvaneStressHost::Gesture> Gestures() override {
    std::vector<CorvaneStressHost::Gesture> out;
    const int32_t rows = host_.effect()->numParams;
    for (const Vst2TestHost::Call& call : host_.Calls()) {
      char kind = 0;
      // The other callbacks the fake host recorded keep kind 0 and are skipped, so the result
      // holds only edit gestures, in the order of the record.
      if (call.opcode == vst2::kHostBeginEdit) kind = 'b';
      if (call.opcode == vst2::kHostAutomate) kind = 'p';
      if (call.opcode == vst2::kHostEndEdit) kind = 'e';
      if (kind == 0) continue;
      // The index is checked against the parameter count, and the raw one is kept beside it. With
      // 10 parameters, index 3 gives row 3, while index 12 gives row -1 and raw 12.
      out.push_back({kind, call.index >= 0 && call.index < rows ? call.index : -1, call.index, call.opt});
    }
    return out;
  }
  std::vector<CorvaneStressHost::Size> ResizeRequests() override {
    std::vector<CorvaneStressHost::Size> out;
    for (const Vst2TestHost::Call& call : host_.Calls()) {
      // The size-window callback carries the width in its index and the height in its value.
      if (call.opcode == vst2::kHostSizeWindow) out.push_back({call.index, static_cast<int32_t>(call.value)});
    }
    return out;
  }
  int32_t BypassRow() override { return -1; }
  void ForgetHostRecords() override { host_.ClearCalls(); }

 private:
  void Set(int32_t index, double value) {
    vst2::Effect* effect = host_.effect();
    effect->setParameter(effect, index, HostFloat(value));
  }

  std::string path_;
  Vst2TestHost host_;
};

// ---- VST3 ----

std::string Narrow(const vst3::char16* text) {
  std::string out;
  for (; *text != 0; ++text) out.push_back(*text < 0x80 ? static_cast<char>(*text) : '?');
  return out;
}

class Vst3Backend final : public CorvaneStressHost::Backend {
 public:
  explicit Vst3Backend(std::string path) : path_(std::move(path)) {}
  bool Load() override { return host_.Load(path_, Vst3TestHost::DefaultLoadMode()); }
  void Unload() override {
    Destroy();
    host_.Unload();
  }
  const std::string& LastError() const noexcept override { return host_.LastError(); }
  bool Create() override {
    Destroy();
    if (!host_.Create()) {
      // A failed creation may have got part of the way, so the host closes what exists before
      // false is returned.
      host_.Close();
      return false;
    }
    // Builds the map from host row to parameter id. Parameters without the automate flag, or whose
    // info call fails, take no row, so a row can differ from the controller's index: if the
    // controller's second of three parameters cannot be automated, its third becomes row 1.
    rows_.clear();
    const int32_t count = host_.controller->getParameterCount();
    for (int32_t i = 0; i < count; ++i) {
      vst3::ParameterInfo info{};
      if (host_.controller->getParameterInfo(i, info) != vst3::kResultOk) continue;
      if ((info.flags & vst3::kCanAutomate) == 0) continue;
      rows_.push_back(info.id);
    }
    return true;
  }
  // Undoes an instance from the outside in: the view goes while its controller still exists,
  // processing stops, and only then are the objects closed. The mailbox is emptied so that edits
  // from other threads meant for this instance do not reach the next one.
  void Destroy() override {
    if (host_.component == nullptr) return;
    CloseEditor();
    Suspend();
    host_.Close();
    rows_.clear();
    std::lock_guard<std::mutex> hold(mailboxLock_);
    mailbox_.clear();
  }
  bool HasInstance() const noexcept override { return host_.component != nullptr; }
  // VST3 takes the setup only while the component is inactive, so it comes before setActive, and
  // processing starts last. Suspend goes through the two switches in reverse.
  void Start(double rate, int32_t maxBlock) override {
    vst3::ProcessSetup setup = Vst3TestHost::Setup(rate, vst3::kRealtime, vst3::kSample32, maxBlock);
    host_.processor->setupProcessing(setup);
    host_.component->setActive(1);
    host_.processor->setProcessing(1);
  }
  void Suspend() override {
    host_.processor->setProcessing(0);
    host_.component->setActive(0);
  }
  void Process(float* const* in, float* const* out, int32_t frames) override {
    changes_.Clear();
    {
      // The lock is held only while the waiting edits are moved into changes_, not during process,
      // so another thread's edit never waits for the plug-in's audio work.
      std::lock_guard<std::mutex> hold(mailboxLock_);
      for (const auto& [id, value] : mailbox_) changes_.Add(id, 0, value);
      mailbox_.clear();
    }
    // Added after the mailbox's edits, also at sample offset 0. This list has no lock, so Automate
    // belongs on the thread that calls Process.
    for (const auto& [id, value] : automation_) changes_.Add(id, 0, value);
    automation_.clear();
    vst3::ProcessData& data = block_.Reset(const_cast<float**>(in), const_cast<float**>(out), frames);
    // Attached after Reset has prepared the block's data. The plug-in reads through this pointer
    // during process, and changes_ stays untouched until the next block clears it.
    data.inputParameterChanges = &changes_;
    host_.processor->process(data);
  }
  int32_t ParameterCount() const noexcept override { return static_cast<int32_t>(rows_.size()); }
  // Searches by id, because the row number is not the controller's index once a parameter has been
  // left out of the rows. Empty when no info matches.
  std::string Name(int32_t index) override {
    const int32_t count = host_.controller->getParameterCount();
    for (int32_t i = 0; i < count; ++i) {
      vst3::ParameterInfo info{};
      if (host_.controller->getParameterInfo(i, info) == vst3::kResultOk && info.id == Id(index)) {
        return Narrow(info.title);
      }
    }
    return {};
  }
  void Automate(int32_t index, double value) override { automation_.emplace_back(Id(index), value); }
  void SetFromHostThread(int32_t index, double value) override {
    const vst3::ParamID id = Id(index);
    // The controller gets the value at once, so Value can read it back before a block has run; the
    // processor learns of it only through the mailbox.
    host_.controller->setParamNormalized(id, value);
    // As hosts pass an edit of their own window on: the latest value of each row, at the next block.
    std::lock_guard<std::mutex> hold(mailboxLock_);
    // One entry per id: setting a row to 0.2 and then 0.7 before the next block leaves just 0.7.
    // Automate differs, as it appends both.
    const auto waiting = std::find_if(mailbox_.begin(), mailbox_.end(), [id](const auto& entry) { return entry.first == id; });
    if (waiting != mailbox_.end()) {
      waiting->second = value;
    } else {
      mailbox_.emplace_back(id, value);
    }
  }
  double Value(int32_t index) override { return host_.controller->getParamNormalized(Id(index)); }
  std::string Display(int32_t index) override {
    vst3::String128 text{};
    const vst3::ParamID id = Id(index);
    if (host_.controller->getParamStringByValue(id, host_.controller->getParamNormalized(id), text) != vst3::kResultOk) {
      return {};
    }
    return Narrow(text);
  }
  std::vector<uint8_t> SaveState() override {
    Vst3TestHost::MemoryStream stream;
    if (host_.component->getState(&stream) != vst3::kResultOk) return {};
    return stream.bytes;
  }
  bool LoadState(const std::vector<uint8_t>& bytes) override {
    Vst3TestHost::MemoryStream stream;
    stream.bytes = bytes;
    if (host_.component->setState(&stream) != vst3::kResultOk) return false;
    // The component has moved the stream's position by reading, so it goes back to the start for
    // the controller to read the same bytes. The controller's answer is not looked at; the result
    // is the component's alone.
    stream.position = 0;
    host_.controller->setComponentState(&stream);
    return true;
  }
  // An open view is proof enough. Otherwise a view is created just to see whether it can be, and
  // released without being attached.
  bool HasEditor() override {
    if (view_ != nullptr) return true;
    vst3::IPlugView* view = host_.controller->createView("editor");
    if (view == nullptr) return false;
    view->release();
    return true;
  }
  bool OpenEditor(uint64_t parent) override {
    CloseEditor();
    view_ = host_.controller->createView("editor");
    if (view_ == nullptr) return false;
    // The frame is set before attaching, so the plug-in can already reach the host's run loop and
    // ask for a size while it attaches. If attaching fails, the frame is taken back and the view
    // released, without removed(), since it was never attached.
    view_->setFrame(&frame_);
    if (view_->attached(reinterpret_cast<void*>(parent), "X11EmbedWindowID") == vst3::kResultOk) return true;
    view_->setFrame(nullptr);
    view_->release();
    view_ = nullptr;
    return false;
  }
  // One turn of a host's run loop: what its descriptors have ready (the X connection's input), then
  // the timer that came due meanwhile.
  void IdleEditor() override {
    // Walks a copy of the handler list, because a handler may register or unregister others while
    // it runs, which would invalidate an iteration over the list itself.
    for (const Vst3TestHost::PlugFrame::Handler& entry : std::vector<Vst3TestHost::PlugFrame::Handler>(frame_.handlers)) {
      frame_.FireDescriptor(entry.fd);
    }
    frame_.FireTimers();
  }
  // removed() comes first, while the frame is still there for the plug-in to unregister its
  // handlers and timers. With no view open it does nothing, which lets OpenEditor and Destroy call
  // it without asking.
  void CloseEditor() override {
    if (view_ == nullptr) return;
    view_->removed();
    view_->setFrame(nullptr);
    view_->release();
    view_ = nullptr;
  }
  bool ResizeEditor(int32_t& width, int32_t& height) override {
    if (view_ == nullptr) return false;
    vst3::ViewRect rect{0, 0, width, height};
    // Only a resizable view that answers the constraint changes the caller's size. If 1000 x 500
    // is asked and the view answers 900 x 450, both the caller and onSize get 900 x 450; a view
    // that refuses still gets onSize with 1000 x 500.
    if (view_->canResize() == vst3::kResultOk && view_->checkSizeConstraint(&rect) == vst3::kResultOk) {
      width = rect.right - rect.left;
      height = rect.bottom - rect.top;
    }
    // Rebuilt from width and height, so the rectangle starts at the origin and drops whatever a
    // failed constraint call may have written into it.
    rect = vst3::ViewRect{0, 0, width, height};
    view_->onSize(&rect);
    return true;
  }
  std::vector<CorvaneStressHost::Gesture> Gestures() override {
    std::vector<CorvaneStressHost::Gesture> out;
    for (const Vst3TestHost::ComponentHandler::Call& call : host_.handler.Calls()) {
      if (call.kind != 'b' && call.kind != 'p' && call.kind != 'e') continue;
      // The plug-in names parameters by id, so the row is the id's position in rows_. With ids 5,
      // 9 and 12, id 9 is row 1 and id 7 is row -1, with the id kept as raw.
      const auto row = std::find(rows_.begin(), rows_.end(), call.id);
      out.push_back({call.kind, row != rows_.end() ? static_cast<int32_t>(row - rows_.begin()) : -1, call.id,
                     call.value});
    }
    return out;
  }
  std::vector<CorvaneStressHost::Size> ResizeRequests() override {
    std::vector<CorvaneStressHost::Size> out;
    for (const vst3::ViewRect& rect : frame_.resizes) {
      out.push_back({rect.right - rect.left, rect.bottom - rect.top});
    }
    return out;
  }
  // Only parameters that have a row are considered, so a bypass that cannot be automated gives -1
  // as well.
  int32_t BypassRow() override {
    for (size_t row = 0; row < rows_.size(); ++row) {
      const int32_t count = host_.controller->getParameterCount();
      for (int32_t i = 0; i < count; ++i) {
        vst3::ParameterInfo info{};
        if (host_.controller->getParameterInfo(i, info) == vst3::kResultOk && info.id == rows_[row] &&
            (info.flags & vst3::kIsBypass) != 0) {
          return static_cast<int32_t>(row);
        }
      }
    }
    return -1;
  }
  void ForgetHostRecords() override {
    host_.handler.Clear();
    // Only the size requests are dropped from the frame; its handlers stay, because an open editor
    // still needs them in IdleEditor.
    frame_.resizes.clear();
  }

 private:
  // The index must be from 0 to ParameterCount() - 1; there is no check here.
  vst3::ParamID Id(int32_t index) const noexcept { return rows_[static_cast<size_t>(index)]; }

  std::string path_;
  Vst3TestHost host_;
  // The parameter id of each host row, filled by Create and emptied by Destroy. It is read without
  // a lock, so neither may run while another thread uses a row.
  std::vector<vst3::ParamID> rows_;
  // The audio thread's points for its next block, and those another thread handed over.
  std::vector<std::pair<vst3::ParamID, double>> automation_;
  // Guards mailbox_ only.
  std::mutex mailboxLock_;
  std::vector<std::pair<vst3::ParamID, double>> mailbox_;
  Vst3ParameterChanges changes_;
  Vst3StereoBlock block_;
  Vst3TestHost::PlugFrame frame_;
  // Null while no editor is open; the other editor methods decide by it. The view holds a pointer
  // to frame_ until it is closed.
  vst3::IPlugView* view_ = nullptr;
};

}  // namespace

const char* CorvaneStressHost::FormatName(Format format) noexcept { return format == Format::kVST2 ? "VST2" : "VST3"; }

CorvaneStressHost::CorvaneStressHost(Format format, Module module) : format_(format) {
  const bool product = module == Module::kProduct;
  if (format == Format::kVST2) {
    backend_ = std::make_unique<Vst2Backend>(product ? CORVANE_PRODUCT_VST2_MODULE : CORVANE_TEST_VST2_MODULE);
  } else {
    // The bundle macros must expand to string literals, since the path inside the bundle is joined
    // to them at compile time.
    backend_ = std::make_unique<Vst3Backend>(product ? CORVANE_PRODUCT_VST3_BUNDLE "/Contents/x86_64-linux/Corvane.so"
                                                     : CORVANE_TEST_VST3_BUNDLE "/Contents/x86_64-linux/CorvaneTest.so");
  }
}

// Defined here, where Backend is a complete type, as the unique_ptr needs that to delete it. The
// module is unloaded before the backend goes.
CorvaneStressHost::~CorvaneStressHost() { Unload(); }

bool CorvaneStressHost::Load() { return backend_->Load(); }
void CorvaneStressHost::Unload() { backend_->Unload(); }
const std::string& CorvaneStressHost::LastError() const noexcept { return backend_->LastError(); }
bool CorvaneStressHost::Create() { return backend_->Create(); }
void CorvaneStressHost::Destroy() { backend_->Destroy(); }
bool CorvaneStressHost::HasInstance() const noexcept { return backend_->HasInstance(); }
void CorvaneStressHost::Start(double rate, int32_t maxBlock) { backend_->Start(rate, maxBlock); }
void CorvaneStressHost::Suspend() { backend_->Suspend(); }
void CorvaneStressHost::Process(float* const* in, float* const* out, int32_t frames) { backend_->Process(in, out, frames); }

// Needs input of 2 * frames samples, a block above 0, since the loop advances by it, and no larger
// than the maximum given to Start. With 1000 frames in blocks of 256, blocks start at 0, 256, 512
// and 768, and the last has 232 frames.
std::vector<float> CorvaneStressHost::Play(const std::vector<float>& input, int32_t frames, int32_t block,
                                           const std::function<void(int32_t)>& beforeBlock) {
  std::vector<float> output(input.size());
  std::array<std::vector<float>, 2> in{std::vector<float>(static_cast<size_t>(block)),
                                       std::vector<float>(static_cast<size_t>(block))};
  std::array<std::vector<float>, 2> out = in;
  float* inputs[2] = {in[0].data(), in[1].data()};
  float* outputs[2] = {out[0].data(), out[1].data()};
  for (int32_t at = 0, k = 0; at < frames; at += block, ++k) {
    // Runs before the block is processed, so a value automated in the callback takes effect in
    // block k itself.
    if (beforeBlock) beforeBlock(k);
    const int32_t n = std::min(block, frames - at);
    for (size_t c = 0; c < 2; ++c) {
      // The right channel begins at frames, not at block: with 1000 frames, its part for the block
      // at 256 starts at index 1256.
      std::copy_n(input.begin() + static_cast<ptrdiff_t>(c) * frames + at, n, in[c].begin());
      std::fill_n(out[c].begin(), n, std::numeric_limits<float>::quiet_NaN());
    }
    Process(inputs, outputs, n);
    for (size_t c = 0; c < 2; ++c) std::copy_n(out[c].begin(), n, output.begin() + static_cast<ptrdiff_t>(c) * frames + at);
  }
  return output;
}
int32_t CorvaneStressHost::ParameterCount() const noexcept { return backend_->ParameterCount(); }
std::string CorvaneStressHost::Name(int32_t index) { return backend_->Name(index); }
void CorvaneStressHost::Automate(int32_t index, double value) { backend_->Automate(index, value); }
void CorvaneStressHost::SetFromHostThread(int32_t index, double value) { backend_->SetFromHostThread(index, value); }
double CorvaneStressHost::Value(int32_t index) { return backend_->Value(index); }
std::string CorvaneStressHost::Display(int32_t index) { return backend_->Display(index); }
std::vector<uint8_t> CorvaneStressHost::SaveState() { return backend_->SaveState(); }
bool CorvaneStressHost::LoadState(const std::vector<uint8_t>& bytes) { return backend_->LoadState(bytes); }
bool CorvaneStressHost::HasEditor() { return backend_->HasEditor(); }
bool CorvaneStressHost::OpenEditor(uint64_t parent) { return backend_->OpenEditor(parent); }
void CorvaneStressHost::IdleEditor() { backend_->IdleEditor(); }
void CorvaneStressHost::CloseEditor() { backend_->CloseEditor(); }
bool CorvaneStressHost::ResizeEditor(int32_t& width, int32_t& height) { return backend_->ResizeEditor(width, height); }
// Both record lists come back as copies, so they stay valid after ForgetHostRecords.
std::vector<CorvaneStressHost::Gesture> CorvaneStressHost::Gestures() { return backend_->Gestures(); }
std::vector<CorvaneStressHost::Size> CorvaneStressHost::ResizeRequests() { return backend_->ResizeRequests(); }
int32_t CorvaneStressHost::BypassRow() { return backend_->BypassRow(); }
void CorvaneStressHost::ForgetHostRecords() { backend_->ForgetHostRecords(); }
