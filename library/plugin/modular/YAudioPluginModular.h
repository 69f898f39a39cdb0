// YAudioPluginModular: the modular layer, a plug-in whose block processing is a grid of slots
// (BusCount internal buses by RowCount rows), each slot a catalogue module with its bypass, banks,
// bus masks, feedback send and MIDI settings. This header holds the layer's frame and its slot
// (YAudioPluginModular::Slot): the slot's own parameters ("Enabled", "Bank"), its banks of module
// settings and the settings the routing, the processing step and the MIDI triggers read.
//
//   YAudioPluginModular modular;
//   Slot& slot = modular.CreateSlot(entry, modular.MakeUniqueFullName(entry.DisplayName));
//   slot.BankCount = 3;
//   slot.UpdateBanks(true);              // three empty "Bank" trees
//   slot.Bank.SetNormalized(1.0);        // switches to bank 2 (internal 2): the module loads it
//
// Threads: slots are made and deleted on the thread that edits or loads the network, under the
// root plug-in's locks. A "Bank" or "Enabled" change may arrive on any thread: on the audio thread
// (a MultiParameter driven by host automation) its work, which loads settings or routes, is posted
// to the deferred-call queue and runs at the next flush; elsewhere it runs at once.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/containers/YInlineArray.h"
#include "core/containers/YStringArray.h"
#include "dsp/filters/YDelayLine.h"
#include "dsp/memory/YAlignedArray.h"
#include "plugin/core/YModulationContext.h"
#include "plugin/modular/YModuleCatalogueHost.h"
#include "plugin/modular/YModularPlanPublisher.h"
#include "plugin/modular/YModuleTriggerSink.h"
#include "plugin/parameters/YOneBasedIntParameter.h"

class YAudioPluginModular;
class YXMLItem;

// One route of the plan: a route buffer of an internal bus added into a plug-in output bus.
struct YModularRoute {
  int32_t SourceBus = 0;  // internal bus
  int32_t Buffer = 0;     // which of the entry's two buffers (0 or 1)
  int32_t OutputBus = 0;  // plug-in output bus, taken modulo the output bus count
};

// One line an editor draws for the routed network: from the cell whose output feeds a bus (row -1:
// the plug-in input that landed on the bus) to the cell that reads it (row RowCount: the plug-in
// output), with each pin's horizontal place in its cell (0 ... 1, left to right: output o of n at
// (o + 0.5) / n, input i of n likewise).
struct YModularConnection {
  int32_t SourceBus = 0;
  int32_t SourceRow = -1;
  float SourceX = 0.5f;
  int32_t TargetBus = 0;
  int32_t TargetRow = 0;
  float TargetX = 0.5f;
  bool operator==(const YModularConnection&) const = default;
};

// The network's internal buffers: ChannelsPerBus entries per internal bus (entry = bus x S +
// channel), each with two 32-byte-aligned float buffers.
struct YRouteBufferTable {
  struct Entry {
    YAlignedArray<float> Buffers[2];
  };
  std::vector<Entry> Entries;
  // Entries per internal bus: max(channels, S) of the last SetupRouteBuffers.
  int32_t Stride = 0;
  float* GetBuffer(int32_t entry, int32_t half) noexcept {
    return const_cast<float*>(static_cast<const YRouteBufferTable&>(*this).GetBuffer(entry, half));
  }
  const float* GetBuffer(int32_t entry, int32_t half) const noexcept {
    if (entry < 0 || entry >= static_cast<int32_t>(Entries.size()) || half < 0 || half > 1) return nullptr;
    const YAlignedArray<float>& buffer = Entries[static_cast<size_t>(entry)].Buffers[half];
    return buffer.GetCapacity() > 0 ? buffer.GetData() : nullptr;
  }
};

// What one block hands every processor: the plug-in's channel pointer arrays (bus-major, S per
// bus), the frames, C (channels processed) and S (pointers per bus).
struct YModularProcessContext {
  YAudioPluginModular* Modular = nullptr;
  float* const* Inputs = nullptr;
  float* const* Outputs = nullptr;
  int32_t Frames = 0;
  int32_t Channels = 0;
  int32_t ChannelsPerBus = 0;
  // The internal buffers a modulation context runs on (none in normal processing), and the buffer
  // a mono block's dropped second output goes to there.
  YRouteBufferTable* Buffers = nullptr;
  float* MonoScratch = nullptr;
};

// The modular's modulation context: a head, a table of Count offsets, then one sub-context per
// processor of the plan it was built for (sub-context i at the table's address plus Offsets[i]),
// each 32-byte aligned. Built only by YAudioPluginModular::CreateModulationContext in caller memory.
class YModularModulationContext : public YModulationContext {
 public:
  explicit YModularModulationContext(YAudioPluginModular* modular) noexcept;
  // Destroys the sub-contexts that were built, in place; the buffers go with the head.
  ~YModularModulationContext() override;
  // Resets every sub-context.
  void Reset() override;
  YModulationContext* GetSubContext(int32_t i) const noexcept {
    return reinterpret_cast<YModulationContext*>(reinterpret_cast<unsigned char*>(Offsets) + Offsets[i]);
  }

  // The RoutingGeneration the context was built for; lowered by one when a module was busy while it
  // was built, so it is refused from then on.
  int32_t Generation = 0;
  // Sub-contexts built (the plan's processor count unless building stopped early).
  int32_t Count = 0;
  int32_t* Offsets = nullptr;
  // The context's own internal buffers and mono scratch, made by InitModulationContext on the
  // caller's thread for the modular's largest block; blocks only use them.
  std::unique_ptr<YRouteBufferTable> Buffers;
  YAlignedArray<float> MonoScratch;
  int32_t BufferFrames = 0;
};

// The delay lines a processor applies after its module, per internal bus: a delay in samples, the
// plug-in input bus copied in first (negative: none), C channel buffers and C lines. The routing
// pass sizes and clears the lines (Prepare); the block only copies and delays (Apply), so the audio
// thread never allocates here.
class YModularDelayCompensation {
 public:
  struct Bus {
    int32_t Delay = 0;
    int32_t SourceBus = -1;
    std::vector<float*> Buffers;
    std::vector<YDelayLine> Lines;
  };
  // buses entries of channels buffers and lines each; new lines empty, surplus lines freed.
  void ResizeDelayLines(int32_t buses, int32_t channels);
  // Off the audio thread, after the delays are set: every line whose delay differs from its bus's
  // restarts at that delay with a cleared history. May allocate.
  void Prepare();
  // Audio thread: for every bus with a first buffer and a delay above 0, the source input (when
  // there is one) is copied into the buffers, then each buffer is delayed in place.
  void Apply(const YModularProcessContext& context) noexcept;

  std::vector<Bus> Buses;
};

class YAudioPluginModular : public YModuleCatalogueHost {
 public:
  class Slot;
  class Processor;

  // FXFlags as the effect-chain layer sets them, without kFXForwardModuleLatency: a slot arms the
  // modular's latency check itself. 6 internal buses by 16 rows; the plug-in hears MIDI.
  YAudioPluginModular();
  explicit YAudioPluginModular(const YPluginCreateInfo& info);
  // The slots and processors go before the layer's own fields.
  ~YAudioPluginModular() override;

  // Internal buses (columns) and rows of the grid.
  int32_t BusCount = 6;
  int32_t RowCount = 16;
  // The names of the plug-in's input buses, filled by the engines' channel set-up.
  YStringArray InputNames;

  // ---- the processing plan (built by the routing pass, or by tests) ----
  // Incremented by every routing pass; modulation contexts remember it.
  std::atomic<int32_t> RoutingGeneration{0};
  // The network's latency in samples.
  int32_t Latency = 0;
  // The processing order.
  std::vector<std::unique_ptr<Processor>> Processors;
  // A plan put together by hand (tools and tests): the routing pass counts itself and leaves the
  // plan alone.
  bool HandBuiltPlan = false;
  // A bypassed step whose settled pass only copies and limits between the modular's buffers (and
  // feeds a unity gain report and capture) does that itself from the next block on, without the
  // module (Processor::RunSettledPass). Off (tools and tests): every block passes through the module.
  bool RunsSettledPasses = true;
  // The routing pass gives a module that declares it may process in place one buffer per channel
  // for its input and output bus where no other step can tell (see BuildPlan). Off (tools and
  // tests, before a routing pass): every module writes the other buffer of its bus.
  bool RoutesInPlace = true;
  // Output bus 0 is cleared after the processors, before the routes are added.
  bool ClearOutputBeforeRoutes = false;
  // Per plug-in output bus (entry 0 repeats ClearOutputBeforeRoutes): cleared after the processors,
  // before the routes, because no processor writes it straight. Routes add, so an output they reach
  // (or nothing reaches) must not keep the host's samples. Hand-built plans may leave it empty.
  std::vector<uint8_t> ClearOutputs;
  // Per internal bus; entry b on (b below the output bus count): input bus b, or silence where
  // there is none, is copied to output bus b before the processors.
  std::vector<uint8_t> InputPassThrough;
  std::vector<YModularRoute> Routes;
  // The steps the blocks walk (YModularPlan), compiled by every routing pass from Processors and
  // published to the audio thread; the pass-through, clears and routes are read from the fields
  // above, which tests may set after a pass. A hand-built plan is never compiled: its blocks walk
  // Processors themselves.
  const YModularPlanPublisher& GetPlans() const noexcept { return plans_; }
  // The steps the last block passed on the roads of their plan's chains (Processor::RunSettledChain),
  // for tools and tests.
  int32_t GetChainedSteps() const noexcept { return chainedSteps_; }
  // Made by every routing pass for the editor; nothing else reads it.
  std::vector<YModularConnection> Connections;
  YRouteBufferTable RouteBuffers;
  // Grid[bus][row]: the slot placed there (not owning).
  std::vector<std::vector<Slot*>> Grid;
  // Per internal bus; stored with the network.
  std::vector<uint8_t> BusEnabled;
  // Before and after the set of slots changes (interactive placements), with this plug-in in the
  // first word.
  YEvent<YPluginChangeArgs>& ModulesChangingEvent() noexcept { return modulesChanging_; }
  YEvent<YPluginChangeArgs>& ModulesChangedEvent() noexcept { return modulesChanged_; }
  // Per key: the velocity (0 ... 1) and the millisecond clock (GetMillisecondTimer) of the last
  // note-on the slots' triggers saw. Audio thread only.
  std::array<float, 128> NoteOnVelocity{};
  std::array<uint32_t, 128> NoteOnTime{};

  // A modular plug-in opens no editor of its own unless its product prepares one: the modules it
  // runs never do.
  bool PrepareEditor() override { return false; }

  // ---- the plan's modules and the note filter ----
  // The processors in plan order, and the slot of processor index (null outside the plan).
  int32_t GetModuleCount() const override { return static_cast<int32_t>(Processors.size()); }
  YAudioPluginWithFX::FXSlot* GetModule(int32_t index) const override;
  // Whether processor index's module takes note: MIDIChannel 0 or the note's channel + 1; NoteMin
  // <= key <= NoteMax; AcceptWhileSustained while this plug-in's sustain pedal is down, else
  // AcceptWhileReleased; TVelocityOn <= round(velocity x 127) <= TVelocityMax; not bypassed.
  bool AcceptsNote(int32_t index, const YModulationNote& note, YModulationContext& context) override;

  // ---- modulation contexts: the whole network on caller state ----
  // The context's size: the head, the offset table and per processor the larger of a plain
  // context and the module's own, each rounded up to 32 bytes. With memory (32-byte aligned, else
  // "Modulation context memory is not 32-byte aligned." code 0) the context is built: every module
  // is tried (a busy ProcessingLock makes the context stale and stops), then its PluginLock held
  // while its sub-context is built.
  int32_t CreateModulationContext(void* memory) override;
  // False for a stale context or a busy module. Otherwise the context's buffers are made when
  // missing, and each sub-context is active when AcceptsNote answers true and the module's own
  // start agrees. True when every module was reached.
  bool InitModulationContext(const YModulationNote& note, YModulationContext& context) override;
  // A stale context answers its Generation; otherwise each active sub-context's module (tried, busy
  // ones skipped) gets the call, and 0.
  int32_t CallModulationContext(int32_t call, const YModulationNote& note, YModulationContext& context) override;
  // The pending update, the modulator sizes, then every module's preparation (tried, busy skipped).
  void PrepareBlockModulation(int32_t frames) override;
  // The network on a context: 3 for a stale context, own buffers that were never made or are too
  // short, a module that cannot process contexts, or any exception; otherwise 0. Allocates nothing
  // and never waits for a module's ProcessingLock.
  int32_t ProcessModulatedBlock(const YModulationNote& note, YModulationContext& context, float* const* inputs,
                                float* const* outputs, int32_t frames, bool ownBuffers) override;

  // ---- placement and look-up ----
  // Places a new slot for entry at {bus, row}: the slot there goes first; the full name is made
  // unique from the entry's display name. Interactive (an edit by the user): one undo step of the
  // root's settings, ModulesChanging and ModulesChanged, a routing update, the root's sleep reset
  // and, for a modular that shares its parent's locks, the root's Setup; loading (interactive
  // false): none of these. Takes the root's parameter table lock,
  // ProcessingLock and PluginLock in that order, and suspends the root's automation meanwhile. A
  // position outside BusCount x RowCount throws "Index out of range." (code 0) before anything
  // happens; a factory that throws leaves the cell empty and every count as it was.
  Slot& CreateModuleAt(int32_t bus, int32_t row, const YModuleCatalogueEntry& entry, bool interactive);
  // Makes a slot for entry under fullName (made unique by the caller, MakeUniqueFullName) and
  // appends it to the slot list, outside the grid. A factory that throws leaves the list as it was.
  Slot& CreateSlot(const YModuleCatalogueEntry& entry, const YString& fullName);
  // Every processor, route and slot goes; the grid is emptied.
  void RemoveAllModules() noexcept;
  // The grid gets buses columns of rows cells (new cells empty; cells beyond are forgotten).
  void ResizeGrid(int32_t buses, int32_t rows);
  // The first slot whose FullName equals id, ignoring case and accents; "Module with id {0} has not
  // been found." (code 0, empty context) otherwise.
  YAudioPlugin* GetModuleById(const YString& id) override;
  Slot* FindSlotById(const YString& id) const noexcept;
  // table gets buses x max(channels, S) entries; the first channels of every bus get both buffers
  // with room for frames samples (zeroed), the others are freed.
  static void SetupRouteBuffers(YRouteBufferTable& table, int32_t buses, int32_t channels, int32_t channelsPerBus,
                                int32_t frames);

  // ---- routing ----
  // The routing pass under the root plug-in's ProcessingLock and PluginLock (waited for: never
  // from the audio thread), then LatencyChangeEvent when Latency changed. Every run is counted.
  virtual void UpdateRouting();
  int32_t GetRoutingUpdateCount() const noexcept { return routingUpdates_; }
  // The routing pass: the grid becomes the processing plan (processors in row-major order with
  // their pointers and maps, per-row delay compensation, routes, pass-through, Latency). Dropped
  // while another pass runs; does nothing before the set-up sized the route buffers. Takes the
  // root's ProcessingLock then PluginLock; a failure (a module's latency query) leaves both free
  // and the pass idle. withSetup: after a placement or a switch, every processor's SetupModule runs.
  // Every module that takes part gets its slot's MIDI filter and is a MIDI child of this plug-in.
  // Allocates (processor records, delay lines) on the calling thread only.
  virtual void RebuildRouting(bool withSetup);
  // A slot's bus masks from its bus indexes, with defaultBus its column: the trigger states and
  // MaskOut cleared; a variable-input entry lists the buses of MaskIn (below BusCount) as its
  // inputs, in increasing order, and its module gets that many input buses; any other entry
  // builds MaskIn and MaskInSteal from InputIndex and InputSteal; the outputs take defaultBus and
  // the buses after it (wrapping at BusCount) and the module gets OutputCount output buses.
  // Counts run to at most BusCount (a negative count is 0).
  void ComputeRouteMasks(Slot& slot, int32_t defaultBus) noexcept;
  // The bus input i of slot reads: its InputIndex entry, or for -1 (or a stored bus outside the
  // grid, kept for saving) column, input 0's bus for input 1 of a two-input entry.
  int32_t ResolveInputBus(const Slot& slot, int32_t input, int32_t column) const noexcept;
  // The bus plug-in input bus `input` lands on, for inputBuses (NI) plug-in input buses: bus 0 for
  // input 0; with NI 3 or more bus `input` when it lies below NI; with NI 2 the side-chain bus
  // (3, or the last bus of a narrower grid); bus 0 otherwise.
  static int32_t LandingBus(int32_t input, int32_t inputBuses, int32_t buses) noexcept;
  // The plug-in input bus whose signal a bus carries before any slot writes it: the nearest
  // landed input at or left of the bus (so with a side chain on a 6-bus grid buses 3 to 5 carry it).
  static int32_t LandingInputBus(int32_t bus, int32_t inputBuses, int32_t buses) noexcept;
  // The slot's MIDI settings onto its module's MIDI part: with EnableMIDIInput it is enabled and
  // hears every channel for MIDIChannel 0, channel MIDIChannel alone for 1 ... 16 and
  // none for any other value, keys NoteMin ... NoteMax (brought into 0 ... 127); without it, disabled.
  static void ApplySlotMIDI(Slot& slot) noexcept;
  // The routing pass's need pass, over the grid with every slot's Routed already set: for every
  // row r (and entry RowCount, the outputs) the buses whose signal at the row's entry is still
  // needed further down, the buses the row's useful slots read with steal and those they write. A
  // slot is useful when it writes a bus needed below it; a cell without a routed slot passes its
  // column. With no plug-in input (inputBuses 0) a slot that reads a bus no slot above it writes
  // is switched off (Routed 0) and its column passes. Computes every slot's masks on the way.
  void ComputeRowNeeds(int32_t inputBuses);
  // Per row, RowCount + 1 entries: written by ComputeRowNeeds.
  std::vector<uint64_t> RowNeedMask;
  std::vector<uint64_t> RowStealMask;
  std::vector<uint64_t> RowWriteMask;
  // The largest BusCount: bus masks are 64 bits wide.
  static constexpr int32_t kMaxBusCount = 64;
  // Declines (false) while another thread holds this plug-in's ProcessingLock; otherwise a routing
  // pass under both locks, LatencyChangeEvent when Latency changed, and true.
  bool IsLatencyCheckAllowed() override;
  int32_t GetPluginLatency() const override { return Latency; }

  // ---- settings store (YAudioPluginModularStore.cpp) ----
  // The network in the context's element, both directions: the disabled buses ("Output<n>" with
  // "Enabled" false), the "Plugins" list (one "Plugin" per occupied cell, row by row, each with "X",
  // "Y" and its slot's keys), then the core's own store in the same element. A load first checks the
  // whole tree (every "Plugin" has "X", "Y" and "Name", nested networks included; at most
  // kMaxStoredNesting networks deep and kMaxStoredModules modules under this one): a tree that fails
  // changes nothing here, its message goes to the warning box and the load report, and the store
  // returns. Otherwise the network is rebuilt from the list (a module not in the catalogue or a cell
  // outside the grid is skipped with a warning and a report line); a tree without a list is
  // imported as one module's settings. Warnings never wait for the user.
  void Store(const YStoreContext& context) override;
  // One slot's keys in its "Plugin" element, both directions; a missing key loads its default.
  // Loops over stored input and output indexes stop at the slot's per-bus arrays; stored counts
  // are kept for saving.
  static void StoreProcessorSlot(Slot& slot, const YStoreContext& context);
  // One bus flag under "Enabled": saving writes false only; loading reads it (missing: true).
  static void StoreEnabledFlag(uint8_t& enabled, const YStoreContext& context);
  // Throws "Could not find required attribute (key)." (code of the settings tree) for a "Plugin"
  // without "X", "Y" or "Name", and "Modular with incorrect settings." (code 0) for a tree nested
  // deeper than kMaxStoredNesting or holding more than kMaxStoredModules modules. element is the
  // layer's element E of a load.
  void ValidateStoredNetwork(YXMLItem& element) const;
  static constexpr int32_t kMaxStoredNesting = 8;
  static constexpr int32_t kMaxStoredModules = 4096;

  // ---- the plug-in core's operations ----
  // The core's creation, then BusEnabled (new entries on) and the grid sized to BusCount x RowCount.
  // A BusCount outside 1 ... 64 throws "Bus count {0} is out of range." (code 0) first.
  void CreateParameters() override;
  // The core's set-up, the modules' (index in parent, SetupModule) in slot order,
  // AfterModulesSetUp, the feedback table, the route buffers (C of 3 or more, else 2, channels of
  // max(block, 1024) frames), the mono scratch, every feedback channel reset, a routing pass.
  void Setup_Locked() override;
  // The core's update alone (the modules' own are not called), guarded: a YException answers 0
  // quietly, anything else is reported as "SYSTEM EXCEPTION! YAudioPluginModular::ProcessUpdate".
  int32_t ProcessUpdate() override;
  // The core's Shutdown, then every slot, processor and grid entry goes.
  void Shutdown() override;
  // One block (audio thread, under the core's locks): no slot at all passes input bus b to output
  // bus b (silence without one); otherwise the pass-through buses, every processor in order, the
  // clear of the outputs no processor writes straight, and the routes. Allocates nothing.
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t sampleCount) override;
  // A block only the modulators' cells split: where every target can take them, the later cells'
  // values reach the targets as held steps and the block runs whole (ProcessCellSteps); otherwise
  // the processors from the first to the last one whose module the running modulators move run in
  // the parts, each part after the cell's modulator step; those before and after them run over the whole block, which gives the same samples (a
  // module's sound does not depend on how its blocks are cut). False, and nothing done, when a
  // running modulator analyses audio or moves a parameter no processor's module owns (the slots'
  // own rows, MultiParameters), when a processor sends feedback or one in the parts carries delay
  // rows, under an arpeggiator or an analyzer feed, and for a plan the routing pass did not build.
  // Audio thread; allocates nothing.
  bool ProcessCellParts(float* const* inputs, float* const* outputs, int32_t n, int32_t first, int32_t limit) override;

  // The scratch a mono block's dropped second output goes to (sized by the set-up); null when the
  // block is longer than the set-up expected.
  float* GetMonoScratch(int32_t frames) noexcept {
    return frames <= monoScratch_.GetCapacity() ? monoScratch_.GetData() : nullptr;
  }

 private:
  YAudioPlugin& Root() noexcept;
  // The routing pass's work under the locks.
  void BuildPlan(bool withSetup);
  void FireLatencyIfChanged(int32_t before);
  void CopyBus(float* const* inputs, float* const* outputs, int32_t inputBus, int32_t outputBus, int32_t frames) noexcept;
  void ClearBus(float* const* outputs, int32_t bus, int32_t frames) noexcept;
  // ProcessBasicPlugin's head (the pass-through buses, the step records cleared) and tail (the
  // clear of the outputs no processor writes straight, then the routes).
  void PassInputs(float* const* inputs, float* const* outputs, int32_t sampleCount) noexcept;
  void AddRoutes(float* const* outputs, int32_t sampleCount) noexcept;
  // The whole-block steps from the processor at index from up to (not including) to, with what the
  // plan proved of each (its facts) when plan is the routing pass's current one for these
  // processors; without it they run as a hand-built network's do. Audio thread.
  void RunWholeSteps(const YModularPlan* plan, int32_t from, int32_t to, const YModularProcessContext& context) noexcept;
  // Off the audio thread, at the end of a routing pass: which processor's module owns each
  // parameter of the plan's modules (and the modulators' own rows, which reach no processor), and
  // which processors may run in parts.
  void UpdateCellReach();
  // Audio thread: the plan indices of the first and last processor the running modulators move
  // (first above last: none); false when one of them moves a parameter outside the table.
  bool FindCellReach(int32_t& first, int32_t& last) const noexcept;
  // ProcessCellParts' road when every target of the running modulators is a continuous row of a
  // nested plug-in that runs this block at the host's frames: the cells after the first (at
  // firstPart on) are stepped ahead, their values handed to the targets as held steps at the
  // cells' first frames, and the network runs once over the whole block, so only a module whose
  // parameter moves cuts its own block, at the step. The samples are the parts' (a module's sound
  // does not depend on how its blocks are cut); the slots' meters read the whole block, as an
  // uncut block's do. False, with nothing done, where a target cannot take held steps. Audio
  // thread, after the first cell's step; allocates nothing.
  bool ProcessCellSteps(float* const* inputs, float* const* outputs, int32_t n, int32_t firstPart, int32_t limit);
  // A slot leaves the grid, the processors and the slot list and is deleted.
  void DeleteSlot(Slot* slot) noexcept;
  void SaveNetwork(const YStoreContext& context);
  void LoadNetwork(const YStoreContext& context);
  // The single-module import of a tree without a list; list is the element the module loads.
  void ImportSingleModule(YXMLItem& list);
  void ValidateNetwork(YXMLItem& element, int32_t depth, int32_t& modules) const;

  // The output buffers of the last processor step, and what is known of them in this block.
  struct StepOutputs {
    static constexpr int32_t kChannels = 8;
    std::array<const float*, kChannels> buffers{};
    int32_t channels = 0;
    int32_t frames = 0;
    bool valid = false;
    bool Matches(const float* const* pointers, int32_t count, int32_t n) const noexcept {
      if (!valid || count != channels || n != frames) return false;
      for (int32_t c = 0; c < count; ++c) {
        if (buffers[static_cast<size_t>(c)] != pointers[c]) return false;
      }
      return true;
    }
    // Records pointers as the step's outputs (invalid for more channels than the record holds).
    void Record(float* const* pointers, int32_t count, int32_t n) noexcept {
      valid = count <= kChannels;
      if (!valid) return;
      std::copy_n(pointers, count, buffers.begin());
      channels = count;
      frames = n;
    }
  };
  // The output peak the last step measured: the next step's input meter reuses it when it reads
  // exactly those buffers (a chain working in place).
  struct MeasuredPeak : StepOutputs {
    float peak = 0.0f;
  };
  MeasuredPeak lastPeak_;
  // The route buffers that hold only what a module's output limit let through, in this block: a
  // bypassed module that passes them on needs no limit of its own. One bit per route buffer the
  // routing pass numbered (Processor::IdentifyBuffers), so no two buffers share one. A bit is set
  // only by a step that wrote its buffer with limited samples; any write the step cannot name by
  // its bit clears the whole record. Knowing less only costs a limit pass, which leaves limited
  // samples as they are.
  //
  // With it, in a block long enough that a copy costs more than this bookkeeping, the numbered
  // buffers known to hold the same samples, a mask of their bits per group: a run of settled bypass
  // passes copies one block from buffer to buffer, so a pass whose output is in its input's group
  // needs no copy (it would write the same bits). Only a settled pass joins an output to its
  // input's group, where it copied without a limit; whatever else it writes leaves its group, and
  // any other step forgets every group before it writes (Processor::Process), as does Clear.
  struct LimitedRecord {
    static constexpr int32_t kGroups = 4;
    uint64_t bits = 0;
    int32_t groups = 0;
    int32_t groupFrames = 0;
    std::array<uint64_t, kGroups> same{};
    // Whether this block's settled passes keep the groups: where they left out fewer copies than
    // half the passes that kept them in the last block that did (a strip whose settled passes are
    // not in long runs, where each pass's bookkeeping costs about half a copy), only every
    // kProbe-th block tries again. Either way every copy gives the same bits; only the cost differs.
    static constexpr uint32_t kProbe = 64;
    bool grouping = true;
    int32_t groupedPasses = 0;
    int32_t copiesLeftOut = 0;
    uint32_t blocksUngrouped = 0;
    void Clear() noexcept {
      bits = 0;
      groups = 0;
    }
  };
  LimitedRecord limited_;
  // Counts every settled pass's proof (Processor::ProveSettledPass). Audio thread.
  uint64_t settledProofs_ = 0;
  int32_t chainedSteps_ = 0;
  friend class Processor;
  // Which processor a parameter belongs to, sorted by parameter; the processor is null (index -1) for
  // a modulator's own row. The index is the processor's place in Processors when the table was made.
  // The owner is the plug-in the row's parameter belongs to when that parameter is a continuous
  // range parameter (one that can take held steps), else null; found once here, so the block casts
  // nothing.
  struct CellReachRow {
    const YParameterInterface* parameter = nullptr;
    const Processor* processor = nullptr;
    int32_t index = -1;
    YAudioPlugin* owner = nullptr;
  };
  std::vector<CellReachRow> cellReach_;
  // The table's row of a parameter, or null; a binary search (the audio thread's look-up).
  const CellReachRow* FindCellReachRow(const YParameterInterface* parameter) const noexcept;
  // Set by UpdateCellReach: the plan allows parts for some processors.
  bool cellPartsReady_ = false;

  int32_t routingUpdates_ = 0;
  std::atomic<int32_t> routingBusy_{0};
  YModularPlanPublisher plans_;
  YAlignedArray<float> monoScratch_;
  YEvent<YPluginChangeArgs> modulesChanging_;
  YEvent<YPluginChangeArgs> modulesChanged_;
};

// The processing record of one slot that takes part: the module's channel pointers (preset by the
// routing to internal buffers), the maps that point them at the block's plug-in channels instead,
// and the delay lines applied after the module.
class YAudioPluginModular::Processor {
 public:
  Processor(YAudioPluginModular& modular, Slot& slot) : Modular(&modular), ModuleSlot(&slot) {}

  // The step on a modulation context, on stack copies of the pointers (so several contexts may run
  // at once): 1 at once for a bypassed module with DWB; an active sub-context runs the module's
  // ProcessModulatedBlockLocked (its result; silence for a busy module), muted outputs cleared;
  // otherwise (inactive, or bypassed) the inputs are copied to the outputs or they are cleared.
  // Exceptions give 3. With ownBuffers a pointer the routing keeps comes from the context's
  // buffer table (InputBufferEntry and InputBufferHalf, outputs likewise).
  int32_t Process(const YModulationNote& note, YModulationContext& sub, const YModularProcessContext& context,
                  bool ownBuffers) noexcept;
  // Pointers one module may take on the stack.
  static constexpr int32_t kMaxContextPointers = 128;

  // What a compiled plan proved of a processor's step, so its blocks need not redo that work; a
  // processor run outside a plan proves nothing (kNoStepFacts).
  enum StepFacts : uint8_t {
    kNoStepFacts = 0,
    // A one-bus module's second input bus already repeats the first one's pointers and only a mono
    // block can change those (no input map): a block of two channels or more leaves the copy out.
    kSideChainRepeated = 1,
    // The routing numbered the step's buffers (IdentifyBuffers) and the step maps no output: its
    // output pointers are the routing's in every block, so their bits are known.
    kRoutedOutputs = 2,
  };
  // facts: what the plan proved of this step (StepFacts).
  // One block: unless the module is bypassed with DWB, maps the pointers, meters the input, runs
  // the module (its plain road, else ProcessDispatch), mutes, meters the output; a failure there is dropped (YException)
  // or reported as "SYSTEM EXCEPTION! YAudioPluginModular::Processor::Process plugin"; then the
  // feedback send (first module output bus; a channel outside the table sends nothing) and the
  // delay compensation, which a module bypassed with DWB still gets (it belongs to its row).
  // Audio thread; allocates nothing.
  void Process(const YModularProcessContext& context, uint8_t facts = kNoStepFacts) noexcept;
  // The facts the routing pass can prove of this processor's step (StepFacts).
  uint8_t ProveStepFacts(int32_t channelsPerBus) const noexcept;
  // Process on a part of the block starting offset frames in: context holds the part's plug-in
  // channel pointers and length, and the routing's own pointers move by offset for the step and
  // back after it. Only where CellSafe. A part runs every step through its module: the settled
  // pass keeps whole-block pointers.
  void ProcessPart(const YModularProcessContext& context, int32_t offset) noexcept;
  // Whether the next block may run the step's settled bypass pass without the module
  // (RunSettledPass): its last block proved it.
  bool HasSettledPass() const noexcept { return settled_.armed; }
  // Audio thread, a step whose pass is armed: the pass as Process runs it (true), or nothing done
  // but the pass disarmed (false; Process then takes the block).
  bool RunArmedSettledPass(const YModularProcessContext& context, uint8_t facts) noexcept;
  // Audio thread, a step of a chain of the plan (YModularPlan::Step::Chain) at index first: when
  // this step and the next ones of the chain, YModularPlan::kShortestChain or more, would run their
  // settled passes this block and those passes form one run of copies that may fan out (every
  // channel a pass reads is one that already holds a lane's samples in the run: an input of the
  // first pass, or a buffer an earlier pass wrote from that lane), each lane is limited where its
  // first pass would limit it and copied once into each buffer the passes write from it, so every
  // buffer, the limited record, the carried peak and the gain reports end as the passes leave them.
  // The steps it ran (the longest such run), or 0 with nothing done: the step then takes the block
  // itself.
  size_t RunSettledChain(const YModularPlan& plan, size_t first, const YModularProcessContext& context) noexcept;
  // Off the audio thread, for the plan's chains: the step maps, sends and delays nothing and has
  // buffers on both sides; and its first input is a buffer the run so far (steps run[0] ...
  // run[steps - 1]) holds: one of the first step's inputs or one a step of the run writes. Only
  // what the block's proof needs at least; the proof decides from the passes themselves.
  bool CanStartChain() const noexcept;
  bool ContinuesChainOf(const Processor* const* run, size_t steps) const noexcept;
  // Off the audio thread, for a step of the plan that may start a chain's road: the road's record.
  // Allocates once.
  void PrepareChainRoad();
  // Set by the routing pass: no delay rows and no feedback send (both keep buffers or channels of
  // their own that a part would address from their start), and pointers that fit the stack.
  bool CellSafe = false;

  // Off the audio thread, once the routing filled the pointers: a module with inputs gets at least
  // 2 S input pointers (the second bus a copy of the first), so a one-bus module that reads a side
  // chain at S reads the block's own buffers.
  void CompleteInputPointers(int32_t channelsPerBus);
  // Off the audio thread, at the end of the routing pass: each input and output pointer's bit in
  // the modular's limited record (none for a buffer that is not one of the table's first 64), kept
  // with the pointer it was found for. Allocates.
  void IdentifyBuffers(const YRouteBufferTable& table);

  YAudioPluginModular* Modular;
  Slot* ModuleSlot;
  // S pointers per module input (output) bus; the mono step needs at least 2 S inputs.
  std::vector<float*> InputPointers;
  std::vector<float*> OutputPointers;
  std::unique_ptr<YModularDelayCompensation> DelayCompensation;
  // Whether any channel of InputMap (OutputMap) points at the block's plug-in channels: the routing
  // pass works it out once, so a block of two channels or more skips the maps that have nothing to
  // map. A plan made by hand keeps them on.
  bool MapsInputs = true;
  bool MapsOutputs = true;

 private:
  // The maps applied to pointers (the processor's own, or a context step's copies of count).
  void MapInputs(const YModularProcessContext& context, float** pointers, int32_t count) const noexcept;
  // scratch: where a mono block's second output goes (null: the module writes one channel).
  void MapOutputs(const YModularProcessContext& context, float* scratch, float** pointers,
                  int32_t count) const noexcept;
  // A context step's unmapped buses onto the context's buffer table.
  void MapOwnBuffers(const YModularProcessContext& context, float* scratch, float** inputs, int32_t inputCount,
                     float** outputs, int32_t outputCount) const noexcept;
  void SendFeedback(const YModularProcessContext& context) noexcept;
  // The step of a module whose bypass has settled (YAudioPlugin::PassBypassedBlock): its block is
  // passed without the dispatch. False, with nothing done, when the module must take it itself.
  bool PassBypassed(const YModularProcessContext& context, uint8_t facts) noexcept;
  // A one-bus module's second input bus repeats the first (see CompleteInputPointers).
  void RepeatSideChain(const YModularProcessContext& context, uint8_t facts) noexcept;
  // The module's output buffers join the modular's record of limited buffers, or leave it.
  void NoteLimitedOutputs(const YModularProcessContext& context, bool limited, uint8_t facts) noexcept;
  // Its work from the step's pointers, each named by the routing's bit; the notes kept for the next
  // block where the step's outputs are the routing's.
  [[gnu::noinline]] void NoteNamedOutputs(const YModularProcessContext& context, bool limited, uint8_t facts) noexcept;
  // The bit of a pointer at index of the step's inputs (outputs) as the routing numbered it; 0 for
  // none. known: false when the pointer is not the one the routing set there (a map, a part).
  uint64_t InputBit(size_t index, const float* pointer, bool& known) const noexcept;
  uint64_t OutputBit(size_t index, const float* pointer, bool& known) const noexcept;
  // After a whole settled bypass pass: whether the pass is nothing but maps, copies, limits and the
  // unity gain report onto the block's and the modular's buffers (no mute, send, delay row or cleared
  // bus), so that a later block with the same facts may do just those; settled_ is filled but not
  // armed. setup: the module's set-up generation, loaded before the pass.
  void ProveSettledPass(const YModularProcessContext& context, uint32_t setup) noexcept;
  // Audio thread: the step's settled bypass pass without the module, armed by the last block's pass
  // while the routing, the module's set-up, its bypass, latency check and sleep are as they were:
  // the maps, copies and limits PassBypassedBlock's step makes, the limited set and the carried
  // peak as the step keeps them. False, with nothing done, when any of that moved.
  bool RunSettledPass(const YModularProcessContext& context, uint8_t facts) noexcept;
  // RunSettledPass's test of what decides the module's pass beyond the proof.
  bool SettledPassHolds(const YModularProcessContext& context) const noexcept;
  // The unity gain report and the analysis feed of a settled pass that feeds them.
  void FeedSettledCapture(int32_t frames) noexcept;

  // The buffers of one settled pass: the module's channels in its pass order, each output copied
  // from its input where they differ and limited unless its input is known to lie within the limit,
  // then the outputs the step notes as limited (NoteLimitedOutputs of a whole pass).
  struct SettledChannels {
    static constexpr int32_t kChannels = 16;
    int32_t count = 0;
    // Every channel is passed in place from a numbered buffer (allInputBits: their bits): while the
    // record knows all of them limited, the pass has no copy and no limit to make.
    bool inPlace = false;
    uint64_t allInputBits = 0;
    std::array<const float*, kChannels> inputs{};
    std::array<float*, kChannels> outputs{};
    int32_t noted = 0;
    std::array<const float*, kChannels> notedOutputs{};
    // The record's bits: of each input and output, of the noted outputs together, and of the
    // step's first channels' inputs (the carried peak's buffers); unnamed: a noted output the
    // routing did not number, peakNamed: every one of those inputs is numbered.
    std::array<uint64_t, kChannels> inputBits{};
    std::array<uint64_t, kChannels> outputBits{};
    uint64_t notedBits = 0;
    bool unnamed = false;
    uint64_t peakBits = 0;
    bool peakNamed = false;
    // Those inputs are the step's first outputs as well: a pass that carries the peak leaves the
    // record holding the buffers it matched.
    bool peakInPlace = false;
  };
  // The pointers a step that maps had when its settled pass last collected its buffers (mapped),
  // their counts and the channels per bus; a host that hands the same buffers block after block has them
  // collected once. Not valid after a proof, which may find other counts.
  struct MappedPointers {
    static constexpr size_t kPointers = 16;
    bool valid = false;
    int32_t channelsPerBus = 0;
    size_t inputCount = 0;
    size_t outputCount = 0;
    std::array<float*, kPointers> inputs{};
    std::array<float*, kPointers> outputs{};
  };
  // What the last settled bypass pass of this step proved (ProveSettledPass). Audio thread only.
  struct SettledPass {
    bool armed = false;
    int32_t channels = 0;
    int32_t routing = 0;
    uint32_t setup = 0;
    // The module's pass: buses x passed channels at stride (-1: nothing proved).
    int32_t buses = -1;
    int32_t passed = 0;
    int32_t stride = 0;
    // The module reports a gain or captures its input: the pass feeds its capture buffers and the
    // parent's gain meter as the module's own pass does.
    bool feedsCapture = false;
    // Without maps the pointers stay with the routing, so their buffers are kept here; a step that
    // maps collects them again in every block, into mapped.
    SettledChannels kept;
    SettledChannels mapped;
    MappedPointers mappedFor;
    // The modular's count of proofs when this one was made (YAudioPluginModular::settledProofs_):
    // a chain's road made from the passes' buffers holds while none of them was proved again. Last,
    // so the fields every settled pass reads keep their lines.
    uint64_t proof = 0;
  };
  // The copies and limits of a settled pass in a block long enough for the groups of buffers that
  // hold the same samples (LimitedRecord): a copy into its input's group is left out.
  [[gnu::noinline]] void PassGrouped(const SettledChannels& buffers, uint64_t known, int32_t frames) noexcept;
  // The buffers of the pass as the step's pointers are now (no more than the proof found room for).
  void CollectSettledChannels(const YModularProcessContext& context, SettledChannels& into) const noexcept;
  // What NoteLimitedOutputs writes for a step of kRoutedOutputs: the bits of every noted output and
  // of those the module's limit covers, for the block's channels and the module's channel counts
  // they were found with. Reset by IdentifyBuffers. Audio thread.
  struct OutputNotes {
    bool valid = false;
    int32_t channels = 0;
    int32_t processedChannels = 0;
    int32_t channelPointerCount = 0;
    uint64_t written = 0;
    uint64_t covered = 0;
  };
  OutputNotes notes_;
  SettledPass settled_;

  // A pointer the routing set and its bit in the modular's limited record (0: none).
  struct RoutedBuffer {
    const float* pointer = nullptr;
    uint64_t bit = 0;
  };
  std::vector<RoutedBuffer> routedInputs_;
  std::vector<RoutedBuffer> routedOutputs_;
  bool buffersIdentified_ = false;

 public:
  // Fields a block reads only where the step maps its pointers or runs on a caller's buffers, after
  // those every block reads (the fields above from Modular on, with the start of settled_), which
  // so take fewer cache lines.
  // Per module channel: an index into the block's plug-in channel pointers; negative keeps the
  // preset pointer.
  std::vector<int32_t> InputMap;
  std::vector<int32_t> OutputMap;
  // Per module input (output) bus: the route-buffer entry of its first channel and the half it
  // reads (writes), for processing on a caller's own buffer table; entry -1 for an input the
  // routing maps onto the plug-in's input.
  std::vector<int32_t> InputBufferEntry;
  std::vector<int32_t> InputBufferHalf;
  std::vector<int32_t> OutputBufferEntry;
  std::vector<int32_t> OutputBufferHalf;

 private:
  // The road of a chain this step starts (RunSettledChain), made from the chain's settled passes for
  // one plan: per lane (each distinct input of the first pass), that input (source), its bit in the
  // limited record and the buffers the passes write from it (targets[first[i] ... first[i + 1]]);
  // sourceWritten: a pass writes the input's own buffer, so it is limited in place and copied from
  // there. Exact while it is the same plan, no pass of the chain was proved since madeAt (each
  // proof takes a new count) and every pass holds (the block tests that first). length: the
  // settled passes in a row the proof was asked for; passes: the first of them that form one run
  // of copies. usable false: fewer than kShortestChain do, and the steps run one by one.
  struct SettledChain {
    static constexpr int32_t kTargets = 32;
    uint64_t generation = 0;
    uint64_t madeAt = 0;
    size_t length = 0;
    size_t passes = 0;
    bool usable = false;
    // The first pass's carried peak, where it has one, is every pass's in turn: each pass reads
    // the channels the pass before wrote, in order, so the run's last pass records it.
    bool peakCarries = false;
    int32_t count = 0;
    std::array<float*, SettledChannels::kChannels> sources{};
    std::array<uint64_t, SettledChannels::kChannels> sourceBits{};
    std::array<uint8_t, SettledChannels::kChannels> sourceWritten{};
    std::array<int32_t, SettledChannels::kChannels + 1> first{};
    std::array<float*, kTargets> targets{};
    std::array<uint64_t, kTargets> targetBits{};
    // Every pass's noted outputs together, the first pass's carried peak's buffers.
    uint64_t notedBits = 0;
    uint64_t peakBits = 0;
    // Channel c's first pass: it limits what its input does not know to be limited (limits), in
    // place where a pass writes the source itself, else into the channel's first target. Gives the
    // buffer every later pass copies from, and the first target (index) left to copy into.
    const float* PassHead(size_t c, bool limits, int32_t frames, int32_t& target) const noexcept;
  };
  class ReadAfterRun;
  [[gnu::noinline]] void ProveSettledChain(const YModularPlan& plan, size_t first, size_t length,
                                           const YModularProcessContext& context) noexcept;
  // The chain's copies and limits in a block that keeps the groups of same-sample buffers: a copy
  // into a buffer of its source's group is left out, and each lane's written buffers form a group,
  // as the passes' PassGrouped leaves them (where a lane that fans out is limited by several
  // passes, theirs may hold those same buffers in more than one group; one says no less).
  [[gnu::noinline]] void PassChainGrouped(uint64_t known, int32_t frames, int32_t passes) noexcept;
  // Made off the audio thread for a step that may start a chain's road (PrepareChainRoad), so the
  // other processors keep their size.
  std::unique_ptr<SettledChain> chain_;
};

// A modular layer's slot. The settings below are kept for the routing, the processing step, the
// slot store and the MIDI triggers, by the names those parts use.
class YAudioPluginModular::Slot : public YAudioPluginWithFX::FXSlot, public YModuleTriggerSink {
 public:
  // The FXSlot part with the entry's id, name and factory; the per-bus arrays sized to the
  // modular's BusCount; "Enabled" and "Bank" (range 0 ... 1) listened to; an entry without inputs
  // gives the module no input bus; the module's latency changes arm the modular's check.
  Slot(YAudioPluginModular& modular, const YModuleCatalogueEntry& entry, const YString& fullName);
  ~Slot() override;

  // The base's rows, then "Enabled" and "Bank" under the same prefix, meters on or off.
  void AddParameters(YAudioPluginWithFX& host, const YString& prefix) override;
  // The value of "Enabled".
  bool IsActive() const override { return Enabled.GetValue(); }

  // The triggers (the module's MIDI filter). OnNote: below TProbability a draw of the shared
  // YRandom (r = draw x 2^-32, an all-ones draw as 0) above it drops the message. A note-on keeps
  // its velocity and the clock per key and passes with TNoteOn. A note-off passes unless TNoteOff;
  // then it plays its key at once with its own velocity (at least 1e-5, TVOOverride clear) or by
  // TVOBy (0: the note-on's, 1: full, 2: TVOIncPerSec per second held, plus 1 when negative,
  // clamped to 0 ... 1) and schedules the module's note-off one second of its processing samples
  // later; the note-off itself is dropped. OnController and OnSustain: on each change of the on
  // state (TCC crossing 0.5, the pedal) TCCOn (TSustainOn) plays key 60 at full velocity on and
  // off with it, TCCOff (TSustainOff) the other way round; the message itself always passes.
  bool OnNote(const YMIDINoteEvent& note) override;
  bool OnController(int32_t offset, double time, int32_t channel, uint8_t controller, double value) override;
  bool OnSustain(int32_t offset, double time, int32_t channel, bool on) override;
  // The base's, then the modular's editor is rebuilt (SetupGUI).
  void OnModuleNotification(const YPluginChangeArgs& args) override;

  // "Bank"'s range becomes 0 ... max(1, BankCount - 1); CurrentBank is brought into 0 ...
  // BankCount - 1; empty "Bank" trees are added up to BankCount; with truncate, trees beyond
  // BankCount are destroyed.
  void UpdateBanks(bool truncate);
  // UpdateBanks; the module loads the tree of CurrentBank; then the MultiParameters BankUpdateMP
  // names are pushed to their targets again.
  void ApplyCurrentBank();
  // "Bank" changed: with two banks or more and a value other than CurrentBank, that bank becomes
  // current and is applied. On the audio thread the work is posted (see the header).
  void OnBankChanged();
  // "Enabled" changed: the modular's UpdateRouting. On the audio thread the work is posted.
  void OnEnabledChanged();
  // The numbers of BankUpdateMP, in order: the pieces between commas read as decimal integers; an
  // empty piece reads 0, a piece that is no number or does not fit 32 bits is left out.
  std::vector<int32_t> ParseBankUpdateMP() const;

  YAudioPluginModular* Modular;
  uint8_t SustainTriggerState = 0;
  uint8_t ControllerTriggerState = 0;
  const YModuleCatalogueEntry* Entry;
  int32_t InputCount;
  int32_t RoutedInputCount;
  // Per bus: what each input reads (-1: the slot's own column), whether it consumes the bus, and
  // what each output writes. Six entries live inside the slot.
  YInlineArray<int32_t, 6> InputIndex;
  YInlineArray<uint8_t, 6> InputSteal;
  uint64_t MaskIn = 0;
  int32_t OutputCount;
  int32_t RoutedOutputCount;
  YInlineArray<int32_t, 6> OutputIndex;
  int32_t FeedbackChannel = -1;
  double FeedbackGain = 1.0;
  uint64_t MaskInSteal = 0;
  uint64_t MaskOut = 0;
  uint8_t Routed = 0;
  uint8_t Mute = 0;
  uint8_t DWB = 0;
  uint8_t EnableMIDIInput;
  int32_t MIDIChannel = 0;
  int32_t NoteMin = 0;
  int32_t NoteMax = 127;
  uint8_t TNoteOn = 1;
  uint8_t TNoteOff = 0;
  uint8_t TSustainOn = 0;
  uint8_t TSustainOff = 0;
  uint8_t TCCOn = 0;
  uint8_t TCCOff = 0;
  uint8_t TVOOverride = 0;
  int32_t TVOBy = 0;
  int32_t TCC = 66;
  double TProbability = 1.0;
  double TVOIncPerSec = -0.1;
  uint8_t AcceptWhileSustained = 1;
  uint8_t AcceptWhileReleased = 1;
  int32_t TVelocityOn = 0;
  int32_t TVelocityMax = 127;
  YString Notes;
  int32_t BankCount = 1;
  // 1 until the first bank update brings it into range.
  int32_t CurrentBank = 1;
  YOneBasedIntParameter Bank;
  // One module settings tree per bank, each a root named "Bank"; owned.
  std::vector<YXMLItem*> Banks;
  YString BankUpdateMP;
  // How many parents up the MultiParameters of BankUpdateMP live; INT32_MAX: the topmost.
  int32_t BankUpdateLevel = 0;

 private:
  void OnBankValue(const YParameterEventArgs& args);
  void OnEnabledValue(const YParameterEventArgs& args);
  void OnModuleLatency(const YLatencyChangeArgs& args);
  // Performs key 60 at full velocity on the module, on or off.
  void PlayTriggerNote(int32_t offset, double time, int32_t channel, bool on);
  void OnDeferredBank(const YPluginChangeArgs& args);
  void OnDeferredEnabled(const YPluginChangeArgs& args);
  // Posts one call of event's callback unless one is pending; allocates nothing.
  static void PostOnce(YEvent<YPluginChangeArgs>& event);
  void RunBankChange();
  void DestroyBanksFrom(size_t first) noexcept;

  // The value of "Enabled" the last change acted on.
  bool enabledActedOn_ = true;
  // The deferred work of OnBankChanged and OnEnabledChanged, each pending at most once.
  YEvent<YPluginChangeArgs> deferredBank_;
  YEvent<YPluginChangeArgs> deferredEnabled_;
};
