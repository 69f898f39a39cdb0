// Vst3TestHost: a scripted VST3 host for tests and benchmarks, doing what Linux hosts do: dlopen the
// bundle's module, ModuleEntry, GetPluginFactory, createInstance for IComponent, the other interfaces
// from it, initialize with the host context; at the end terminate, release, release the factory,
// ModuleExit and dlclose. It supplies an IHostApplication (name settable, or none at all), a
// recording IComponentHandler, a memory IBStream that delivers at most 1,000 bytes per read, and
// builders of ProcessSetup and ProcessData.
//
//   Vst3TestHost host;
//   ASSERT_TRUE(host.Load(Vst3TestHost::ModulePath(), Vst3TestHost::DefaultLoadMode()));
//   host.application.name = u"Bitwig Studio";
//   ASSERT_TRUE(host.Create());
//   vst3::ProcessSetup setup = Vst3TestHost::Setup(48000.0);
//   host.processor->setupProcessing(setup);
//   host.component->setActive(1);
//   host.Unload();
//
// The host objects are owned by the host and count references without ever deleting themselves.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "vst3/VST3Interface.h"

// One realtime 32-bit block of a stereo input bus and a stereo output bus over the caller's channel
// pointers: the buses and the process data pointing at them (hence neither copied nor moved).
struct Vst3StereoBlock {
  Vst3StereoBlock() = default;
  Vst3StereoBlock(const Vst3StereoBlock&) = delete;
  Vst3StereoBlock& operator=(const Vst3StereoBlock&) = delete;
  // Points the buses at inputs and outputs (two channels each) and the data at frames of them,
  // every other field cleared.
  vst3::ProcessData& Reset(float** inputs, float** outputs, int32_t frames) {
    inputBus = vst3::AudioBusBuffers{};
    inputBus.numChannels = 2;
    inputBus.channelBuffers32 = inputs;
    outputBus = vst3::AudioBusBuffers{};
    outputBus.numChannels = 2;
    outputBus.channelBuffers32 = outputs;
    data = vst3::ProcessData{};
    data.processMode = vst3::kRealtime;
    data.symbolicSampleSize = vst3::kSample32;
    data.numSamples = frames;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inputBus;
    data.outputs = &outputBus;
    return data;
  }

  vst3::AudioBusBuffers inputBus{};
  vst3::AudioBusBuffers outputBus{};
  vst3::ProcessData data{};
};

class Vst3TestHost {
 public:
  enum class LoadMode {
    Now,           // RTLD_NOW | RTLD_LOCAL (what sanitizer builds use)
    Lazy,          // RTLD_LAZY | RTLD_LOCAL (what Linux hosts use)
    LazyDeepBind,  // RTLD_LAZY | RTLD_LOCAL | RTLD_DEEPBIND (some host versions)
  };

  // A host object with a reference count that only counts.
  template <typename Interface>
  class Counted : public Interface {
   public:
    vst3::tresult queryInterface(const vst3::TUID interfaceId, void** object) override {
      if (vst3::FUnknown::iid.Matches(interfaceId) || Interface::iid.Matches(interfaceId)) {
        addRef();
        *object = static_cast<Interface*>(this);
        return vst3::kResultOk;
      }
      *object = nullptr;
      return vst3::kNoInterface;
    }
    uint32_t addRef() override { return static_cast<uint32_t>(++references); }
    uint32_t release() override { return static_cast<uint32_t>(--references); }
    std::atomic<int32_t> references{0};
  };

  class HostApplication : public Counted<vst3::IHostApplication> {
   public:
    vst3::tresult getName(vst3::String128 text) override;
    vst3::tresult createInstance(vst3::TUID, vst3::TUID, void** object) override {
      *object = nullptr;
      return vst3::kNotImplemented;
    }
    std::u16string name = u"Vst3TestHost";
  };

  // An editor frame: records resize requests and, unless withRunLoop is off, answers IRunLoop with a
  // loop that records registrations and fires timers and descriptor handlers when a test asks.
  class PlugFrame : public vst3::IPlugFrame, public vst3::IRunLoop {
   public:
    vst3::tresult queryInterface(const vst3::TUID interfaceId, void** object) override {
      if (vst3::FUnknown::iid.Matches(interfaceId) || vst3::IPlugFrame::iid.Matches(interfaceId)) {
        addRef();
        *object = static_cast<vst3::IPlugFrame*>(this);
        return vst3::kResultOk;
      }
      if (withRunLoop && vst3::IRunLoop::iid.Matches(interfaceId)) {
        addRef();
        *object = static_cast<vst3::IRunLoop*>(this);
        return vst3::kResultOk;
      }
      *object = nullptr;
      return vst3::kNoInterface;
    }
    uint32_t addRef() override { return static_cast<uint32_t>(++references); }
    uint32_t release() override { return static_cast<uint32_t>(--references); }
    vst3::tresult resizeView(vst3::IPlugView*, vst3::ViewRect* rect) override {
      resizes.push_back(*rect);
      return vst3::kResultOk;
    }
    vst3::tresult registerEventHandler(vst3::IEventHandler* handler, int fd) override {
      handlers.push_back({handler, fd});
      return vst3::kResultOk;
    }
    vst3::tresult unregisterEventHandler(vst3::IEventHandler* handler) override {
      std::erase_if(handlers, [handler](const Handler& entry) { return entry.handler == handler; });
      return vst3::kResultOk;
    }
    vst3::tresult registerTimer(vst3::ITimerHandler* handler, uint64_t milliseconds) override {
      timers.push_back({handler, milliseconds});
      return vst3::kResultOk;
    }
    vst3::tresult unregisterTimer(vst3::ITimerHandler* handler) override {
      std::erase_if(timers, [handler](const Timer& entry) { return entry.handler == handler; });
      return vst3::kResultOk;
    }
    void FireTimers() {
      for (const Timer& timer : std::vector<Timer>(timers)) timer.handler->onTimer();
    }
    void FireDescriptor(int fd) {
      for (const Handler& entry : std::vector<Handler>(handlers)) {
        if (entry.fd == fd) entry.handler->onFDIsSet(fd);
      }
    }
    struct Handler {
      vst3::IEventHandler* handler;
      int fd;
    };
    struct Timer {
      vst3::ITimerHandler* handler;
      uint64_t milliseconds;
    };
    bool withRunLoop = true;
    std::vector<Handler> handlers;
    std::vector<Timer> timers;
    std::vector<vst3::ViewRect> resizes;
    std::atomic<int32_t> references{0};
  };

  // A context that answers nothing but FUnknown (a host without IHostApplication).
  class BareContext : public Counted<vst3::FUnknown> {};

  class ComponentHandler : public Counted<vst3::IComponentHandler> {
   public:
    struct Call {
      char kind;  // 'b'egin, 'p'erform, 'e'nd, 'r'estart
      uint32_t id;
      double value;
    };
    vst3::tresult beginEdit(vst3::ParamID id) override;
    vst3::tresult performEdit(vst3::ParamID id, vst3::ParamValue value) override;
    vst3::tresult endEdit(vst3::ParamID id) override;
    vst3::tresult restartComponent(int32_t flags) override;
    std::vector<Call> Calls() const;
    int32_t CountRestarts(int32_t flags) const;
    void Clear();
    // Runs inside restartComponent (a host that reacts at once, as some do).
    std::function<void(int32_t flags)> onRestart;

   private:
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
  };

  // A host context menu that records what the plug-in adds and where it pops up. It holds a
  // reference to each item's target until ReleaseTargets (a test's host releases its menu's targets).
  class ContextMenu : public Counted<vst3::IContextMenu> {
   public:
    struct Entry {
      vst3::ContextMenuItem item;
      vst3::IContextMenuTarget* target;
    };
    ~ContextMenu() { ReleaseTargets(); }
    int32_t getItemCount() override { return static_cast<int32_t>(entries.size()); }
    vst3::tresult getItem(int32_t index, Item& item, vst3::IContextMenuTarget** target) override {
      if (index < 0 || index >= getItemCount()) return vst3::kInvalidArgument;
      item = entries[static_cast<size_t>(index)].item;
      if (target != nullptr) *target = entries[static_cast<size_t>(index)].target;
      return vst3::kResultOk;
    }
    vst3::tresult addItem(const Item& item, vst3::IContextMenuTarget* target) override {
      if (target != nullptr) target->addRef();
      entries.push_back({item, target});
      return vst3::kResultOk;
    }
    vst3::tresult removeItem(const Item&, vst3::IContextMenuTarget*) override { return vst3::kNotImplemented; }
    vst3::tresult popup(int32_t x, int32_t y) override {
      popups.push_back({x, y});
      return popupResult;
    }
    void ReleaseTargets() {
      for (Entry& entry : entries) {
        if (entry.target != nullptr) entry.target->release();
      }
      entries.clear();
    }
    std::vector<Entry> entries;
    std::vector<std::pair<int32_t, int32_t>> popups;
    vst3::tresult popupResult = vst3::kResultOk;
  };

  // A component handler that also answers IComponentHandler3: createContextMenu gives menu (one
  // reference added) or null, and records the view and parameter id it was asked for.
  class ComponentHandler3 : public ComponentHandler, public vst3::IComponentHandler3 {
   public:
    vst3::tresult queryInterface(const vst3::TUID interfaceId, void** object) override {
      if (vst3::IComponentHandler3::iid.Matches(interfaceId)) {
        ComponentHandler::addRef();
        *object = static_cast<vst3::IComponentHandler3*>(this);
        return vst3::kResultOk;
      }
      return ComponentHandler::queryInterface(interfaceId, object);
    }
    uint32_t addRef() override { return ComponentHandler::addRef(); }
    uint32_t release() override { return ComponentHandler::release(); }
    vst3::IContextMenu* createContextMenu(vst3::IPlugView* view, const vst3::ParamID* id) override {
      views.push_back(view);
      ids.push_back(id != nullptr ? static_cast<int64_t>(*id) : -1);
      if (menu == nullptr) return nullptr;
      menu->addRef();
      return menu;
    }
    ContextMenu* menu = nullptr;
    std::vector<vst3::IPlugView*> views;
    std::vector<int64_t> ids;
  };

  // A stream on memory; reads deliver at most maxRead bytes at a time.
  class MemoryStream : public Counted<vst3::IBStream> {
   public:
    static constexpr int32_t kDefaultMaxRead = 1000;
    vst3::tresult read(void* buffer, int32_t numBytes, int32_t* numBytesRead) override;
    vst3::tresult write(void* buffer, int32_t numBytes, int32_t* numBytesWritten) override;
    vst3::tresult seek(int64_t pos, int32_t mode, int64_t* result) override;
    vst3::tresult tell(int64_t* pos) override;
    std::vector<uint8_t> bytes;
    int64_t position = 0;
    int32_t maxRead = kDefaultMaxRead;
    int32_t writes = 0;
    int32_t reads = 0;
  };

  Vst3TestHost() = default;
  ~Vst3TestHost();
  Vst3TestHost(const Vst3TestHost&) = delete;
  Vst3TestHost& operator=(const Vst3TestHost&) = delete;

  // The CorvaneTest bundle of this build, and the module inside it.
  static std::string BundlePath();
  static std::string ModulePath();
  // Now under the sanitizers (which refuse RTLD_DEEPBIND), else Lazy.
  static LoadMode DefaultLoadMode();

  // dlopen, then ModuleEntry; false with the reason in LastError.
  bool Load(const std::string& path, LoadMode mode);
  // Close, the factory released, ModuleExit, dlclose.
  void Unload();
  void* Symbol(const char* name) const;
  const std::string& LastError() const noexcept { return error_; }

  // GetPluginFactory once (kept); null without the module.
  vst3::IPluginFactory* Factory();
  // createInstance of the first class for IComponent; the processor and controller from it;
  // initialize with the application (or the bare context when offerApplication is off); the handler
  // set. False when any step fails.
  bool Create();
  // terminate, then every interface released.
  void Close();

  // ---- Builders ----
  static vst3::ProcessSetup Setup(double rate, int32_t mode = vst3::kRealtime, int32_t sampleSize = vst3::kSample32,
                                  int32_t maxBlock = 512);
  // n frames of stereo in and out (input channel c holds c + 1), no events, no parameter changes.
  vst3::ProcessData& Block(int32_t frames);

  HostApplication application;
  BareContext bareContext;
  bool offerApplication = true;
  ComponentHandler handler;

  vst3::IPluginFactory* factory = nullptr;
  vst3::IComponent* component = nullptr;
  vst3::IAudioProcessor* processor = nullptr;
  vst3::IEditController* controller = nullptr;

 private:
  void* handle_ = nullptr;
  std::string error_;
  std::vector<float> channels_;
  float* inputPointers_[2] = {};
  float* outputPointers_[2] = {};
  Vst3StereoBlock block_;
};
