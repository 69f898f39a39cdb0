// The modular layer's frame: construction, set-up, placement and look-up, the routing seam, the
// periodic update and shutdown.
#include "plugin/modular/YAudioPluginModular.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "core/containers/YPointerArray.h"
#include "core/system/YException.h"
#include "core/text/YFormat.h"
#include "core/threads/YLock.h"
#include "plugin/core/YFeedbackChannel.h"
#include "plugin/modular/YModularPlan.h"

namespace {

// Ignores case, but names of different length never match.
bool ModularNamesMatch(const YString& a, const YString& b) noexcept {
  return a.Length() == b.Length() && a.CompareRangeNoCase(0, b, 0, 2147483647) == 0;
}

}  // namespace

YAudioPluginModular::YAudioPluginModular() {
  FXFlags &= static_cast<uint8_t>(~kFXForwardModuleLatency);
  ReceivesMIDI = true;
}

YAudioPluginModular::YAudioPluginModular(const YPluginCreateInfo& info) : YModuleCatalogueHost(info) {
  FXFlags &= static_cast<uint8_t>(~kFXForwardModuleLatency);
  ReceivesMIDI = true;
}

// The slots and processors read the layer (Modular) while they go, so they go before its fields do.
YAudioPluginModular::~YAudioPluginModular() { RemoveAllModules(); }

// Walks up to the plug-in without a parent, which may be this one. Routing locks, undo groups and
// rebuild brackets are taken on that root, so nested networks share them.
YAudioPlugin& YAudioPluginModular::Root() noexcept {
  YAudioPlugin* root = this;
  while (root->GetParent() != nullptr) root = root->GetParent();
  return *root;
}

// ---- the plug-in core's operations ----

void YAudioPluginModular::CreateParameters() {
  // Refused before the base creates anything: BuildPlan keeps its per-bus tables in arrays of
  // kMaxBusCount entries and its bus sets in 64-bit masks.
  if (BusCount < 1 || BusCount > kMaxBusCount) {
    YFormat message(YString("Bus count {0} is out of range."));
    message.AddInteger(BusCount);
    throw YException(YString(), message.GetResult(), 0);
  }
  YAudioPlugin::CreateParameters();
  plans_.MarkStale();
  // Buses added by the resize start enabled; entries that already exist keep their value.
  BusEnabled.resize(static_cast<size_t>(std::max(BusCount, 0)), 1);
  InputPassThrough.resize(static_cast<size_t>(std::max(BusCount, 0)), 0);
  ResizeGrid(BusCount, RowCount);
}

void YAudioPluginModular::Setup_Locked() {
  YAudioPluginWithFX::Setup_Locked();
  EnsureFeedbackChannels();
  const int32_t frames = std::max(GetEffectiveMaxBlockSize(), 1024);
  const int32_t c = processedChannelsPerBus;
  // A mono set-up still gets two buffers per bus, since a module may write a second output. The
  // stride follows channelPointerCount when that is larger.
  SetupRouteBuffers(RouteBuffers, BusCount, c >= 3 ? c : 2, channelPointerCount, frames);
  // A mono block's dropped second output lands here rather than on the audio thread's stack.
  if (monoScratch_.GetCapacity() < frames) monoScratch_.Resize(frames);
  // Sized here for the largest block, so a send inside a block only grows beyond it.
  for (int32_t i = 0; i < GetFeedbackChannelCount(); ++i) {
    YFeedbackChannel& channel = *GetFeedbackChannel(i);
    channel.Prepare(GetEffectiveMaxBlockSize(), std::max(c, 1));
    channel.Reset();
  }
  if (InputPassThrough.size() < static_cast<size_t>(std::max(BusCount, 0))) {
    InputPassThrough.resize(static_cast<size_t>(BusCount), 0);
  }
  // Has to follow SetupRouteBuffers: the pass returns early while there are no entries, and the
  // plan holds pointers into buffers that a later resize could move. With false, the slots'
  // modules are not set up again.
  RebuildRouting(false);
}

int32_t YAudioPluginModular::ProcessUpdate() {
  try {
    return YAudioPlugin::ProcessUpdate();
  } catch (const YException&) {
    // No exception leaves the update. A YException ends it quietly with 0, while a foreign one is
    // reported first.
    return 0;
  } catch (...) {
    ReportForeignException("YAudioPluginModular::ProcessUpdate");
    return 0;
  }
}

void YAudioPluginModular::Shutdown() {
  // The base shuts down while the slots and their modules still exist; they are destroyed
  // afterwards.
  YAudioPlugin::Shutdown();
  RemoveAllModules();
}

// ---- slots, grid and look-up ----

YAudioPluginModular::Slot& YAudioPluginModular::CreateSlot(const YModuleCatalogueEntry& entry,
                                                           const YString& fullName) {
  auto slot = std::make_unique<Slot>(*this, entry, fullName);
  // Taken before the move. The reference names the heap object, which stays where it is when its
  // unique_ptr changes hands.
  Slot& made = *slot;
  AddSlot(std::move(slot));
  return made;
}

// Columns are buses and cells are rows. The grid does not own its slots, so shrinking it forgets
// the pointers while the slots stay in slots_.
void YAudioPluginModular::ResizeGrid(int32_t buses, int32_t rows) {
  Grid.resize(static_cast<size_t>(std::max(buses, 0)));
  for (std::vector<Slot*>& column : Grid) column.resize(static_cast<size_t>(std::max(rows, 0)), nullptr);
}

void YAudioPluginModular::DeleteSlot(Slot* slot) noexcept {
  if (slot == nullptr) return;
  // The plan may name the slot's processor: blocks walk the live network until the next pass.
  plans_.MarkStale();
  for (std::vector<Slot*>& column : Grid) std::replace(column.begin(), column.end(), slot, static_cast<Slot*>(nullptr));
  // Everything that points at the slot goes before the slot itself: first the grid cells, then the
  // processors bound to it.
  std::erase_if(Processors, [slot](const std::unique_ptr<Processor>& p) { return p->ModuleSlot == slot; });
  auto found = std::find_if(slots_.begin(), slots_.end(), [slot](const std::unique_ptr<FXSlot>& s) { return s.get() == slot; });
  if (found != slots_.end()) {
    // The slot is taken out of the list before it is destroyed, so code that runs during its
    // destruction no longer finds it in slots_.
    std::unique_ptr<FXSlot> going = std::move(*found);
    slots_.erase(found);
    going.reset();
  }
}

void YAudioPluginModular::RemoveAllModules() noexcept {
  plans_.MarkStale();
  // Processors refer to their slots, so they are cleared before DeleteSlots. The grid cells are
  // nulled last and must not be followed in between.
  Processors.clear();
  Routes.clear();
  DeleteSlots();
  for (std::vector<Slot*>& column : Grid) std::fill(column.begin(), column.end(), nullptr);
}

YAudioPluginModular::Slot* YAudioPluginModular::FindSlotById(const YString& id) const noexcept {
  for (const auto& slot : slots_) {
    if (ModularNamesMatch(slot->FullName, id)) return static_cast<Slot*>(slot.get());
  }
  return nullptr;
}

// An unknown id throws, but a slot that holds no module returns null, so callers have two cases to
// handle.
YAudioPlugin* YAudioPluginModular::GetModuleById(const YString& id) {
  if (Slot* slot = FindSlotById(id)) return slot->Module.get();
  YFormat message(YString("Module with id {0} has not been found."));
  message.AddString(id);
  throw YException(YString(), message.GetResult(), 0);
}

// Puts a new module into a grid cell and destroys the slot that was there. An interactive call
// also records an undo step, raises the changing and changed events and rebuilds the routing;
// otherwise the caller has to update the routing once its modules are placed.
YAudioPluginModular::Slot& YAudioPluginModular::CreateModuleAt(int32_t bus, int32_t row, const YModuleCatalogueEntry& entry,
                                                               bool interactive) {
  // A stored position outside the grid is refused before any lock, undo step or event.
  if (bus < 0 || bus >= BusCount || row < 0 || row >= RowCount || bus >= static_cast<int32_t>(Grid.size()) ||
      row >= static_cast<int32_t>(Grid[static_cast<size_t>(bus)].size())) {
    yarray_detail::ThrowIndexOutOfRange();
  }
  YAudioPlugin& root = Root();
  bool undoRaised = false;
  // Inside an undo group that is already open, the change joins that group and stores no settings
  // of its own.
  if (interactive && root.GetUndoGroupDepth() == 0) {
    root.UndoStoreSettings(false);
    root.EnterUndoGroup();
    undoRaised = true;
  }
  // Changes made while the network is rebuilt are not sent to the host.
  root.BeginRebuild();
  // Undoes the bracket on each way out, exceptions included. The table hold is declared later and
  // so is released first, before EndRebuild and LeaveUndoGroup run.
  struct Restore {
    YAudioPlugin& root;
    bool undo;
    ~Restore() {
      root.EndRebuild();
      if (undo) root.LeaveUndoGroup();
    }
  } restore{root, undoRaised};

  TableWriteHold table(root);
  const YPluginChangeArgs args{nullptr, reinterpret_cast<intptr_t>(this), 0};
  // Raised while the cell still holds its old module, so listeners can let go of it.
  if (interactive) modulesChanging_.ExecuteImmediately(args);
  Slot*& cell = Grid[static_cast<size_t>(bus)][static_cast<size_t>(row)];
  // DeleteSlot also nulls this cell, so if creating the new slot throws, the grid is left with an
  // empty cell and no dangling pointer.
  if (cell != nullptr) DeleteSlot(cell);
  Slot& made = CreateSlot(entry, MakeUniqueFullName(entry.DisplayName));
  Grid[static_cast<size_t>(bus)][static_cast<size_t>(row)] = &made;
  if (interactive) {
    modulesChanged_.ExecuteImmediately(args);
    UpdateRouting();
    root.ResetSleepState();
    // A network under the root's locks is set up with the root's set-up, new module included.
    if (GetLockOwner() != this) root.Setup();
  }
  return made;
}

void YAudioPluginModular::SetupRouteBuffers(YRouteBufferTable& table, int32_t buses, int32_t channels,
                                            int32_t channelsPerBus, int32_t frames) {
  buses = std::max(buses, 0);
  channels = std::max(channels, 0);
  channelsPerBus = std::max(channelsPerBus, 0);
  const int32_t perBus = std::max(channels, channelsPerBus);
  // The stride counts all channel pointers of a bus, even those without samples. With 3 buses, 2
  // channels and 4 channel pointers, the stride is 4 and the table has 12 entries, of which
  // channels 2 and 3 of each bus stay empty.
  table.Stride = perBus;
  table.Entries.resize(static_cast<size_t>(buses) * static_cast<size_t>(perBus));
  int32_t capacity = std::max(frames, 0);
  // Rounds the capacity up to a power of two, so 1500 frames reserve 2048; 0, 1 and 2 stay as they
  // are.
  if (capacity > 2) {
    int32_t p = 1;
    while (p < capacity) p <<= 1;
    capacity = p;
  }
  for (int32_t b = 0; b < buses; ++b) {
    for (int32_t c = 0; c < perBus; ++c) {
      YRouteBufferTable::Entry& entry = table.Entries[static_cast<size_t>(b * perBus + c)];
      for (YAlignedArray<float>& buffer : entry.Buffers) {
        if (c < channels) {
          // A buffer that is already large enough is kept, so a smaller block size does not
          // reallocate. The whole capacity is cleared, not just the frames in use, and the length
          // is then set to the requested frames.
          if (buffer.GetCapacity() < capacity) buffer.Resize(capacity);
          std::fill_n(buffer.GetData(), buffer.GetCapacity(), 0.0f);
          buffer.SetLength(std::max(frames, 0));
        } else {
          buffer = YAlignedArray<float>();
        }
      }
    }
  }
}

// ---- routing ----

void YAudioPluginModular::FireLatencyIfChanged(int32_t before) {
  // The caller reads Latency before its rebuild and passes it in, so a rebuild that ends at the
  // same latency raises no event.
  if (Latency != before) LatencyChangeEvent().ExecuteImmediately(YLatencyChangeArgs{nullptr, reinterpret_cast<intptr_t>(this), 1});
}

namespace {

// Bus 3 gives 8. The bus must lie in 0 ... 63, as a wider shift is undefined.
uint64_t BusBit(int32_t bus) noexcept { return uint64_t{1} << static_cast<uint32_t>(bus); }

}  // namespace

void YAudioPluginModular::RebuildRouting(bool withSetup) {
  // Two passes never run at once: a request while one runs is dropped.
  int32_t idle = 0;
  if (!routingBusy_.compare_exchange_strong(idle, 1)) return;
  // Declared before the locks, so the busy flag is cleared after they are released, also when the
  // pass throws.
  struct BusyReset {
    std::atomic<int32_t>& busy;
    ~BusyReset() { busy.store(0); }
  } busyReset{routingBusy_};
  // A plan built by hand is left untouched: only the compiled copy is marked stale and the
  // generation moves on.
  if (HandBuiltPlan) {
    plans_.MarkStale();
    RoutingGeneration.fetch_add(1);
    return;
  }
  // Before the set-up there are no buffers to bind.
  if (RouteBuffers.Entries.empty()) return;
  YAudioPlugin& root = Root();
  // The processing lock comes before the plug-in lock, the same order as in UpdateRouting; taking
  // them the other way round could deadlock.
  YScopedLock processing(root.GetProcessingLock());
  YScopedLock plugin(root.GetPluginLock());
  // A pass that fails half way leaves blocks on the live fields, as they were before plans.
  plans_.MarkStale();
  BuildPlan(withSetup);
  // Compiles from the fields BuildPlan has just filled, so a plan is published only after the
  // whole pass succeeded.
  plans_.Publish(YModularPlan::Compile(*this, plans_.NextGeneration()));
  UpdateCellReach();
  RoutingGeneration.fetch_add(1);
}

// Turns the grid into a list of processors, rows from the top and columns from the left, and binds
// each one's buffers. Each bus has two buffer halves: a module reads the current half and normally
// writes the other, and the halves swap when the row ends. All modules of a row therefore read
// what the bus held before the row.
void YAudioPluginModular::BuildPlan(bool withSetup) {
  const int32_t buses = std::clamp(BusCount, 1, kMaxBusCount);
  const int32_t rows = std::max(RowCount, 0);
  // The number of pointer places per bus in the maps below: channel ch of bus i sits at i * s +
  // ch. Places beyond the processed channels keep null or -1.
  const int32_t s = std::max(channelPointerCount, 1);
  const int32_t channels = std::clamp(processedChannelsPerBus, 0, s);
  const int32_t inputBuses = GetInputBusCount();
  const int32_t outputBuses = GetOutputBusCount();
  Processors.clear();
  Routes.clear();
  Connections.clear();
  InputPassThrough.assign(static_cast<size_t>(buses), 0);
  bool anyRouted = false;
  for (const std::unique_ptr<FXSlot>& entry : slots_) {
    if (auto* slot = dynamic_cast<Slot*>(entry.get())) {
      // A first guess from the switch; ComputeRowNeeds may still clear it for a slot that gets no
      // signal.
      slot->Routed = slot->Enabled.GetValue() ? 1 : 0;
      slot->RoutedInputCount = 0;
      slot->RoutedOutputCount = 0;
      anyRouted = anyRouted || slot->Routed != 0;
    }
  }
  // With no enabled slot the plug-in input passes straight to the output, without routes or
  // latency. This returns before the row masks are computed.
  if (!anyRouted) {
    std::fill(InputPassThrough.begin(), InputPassThrough.end(), uint8_t{1});
    ClearOutputs.assign(static_cast<size_t>(std::max(outputBuses, 1)), 0);
    if (inputBuses > 0) Connections.push_back(YModularConnection{0, -1, 0.5f, 0, rows, 0.5f});
    Latency = 0;
    ClearOutputBeforeRoutes = false;
    return;
  }
  // Must run before the walk: it fills the slots' masks and the row masks that takesPart tests.
  ComputeRowNeeds(inputBuses);
  const auto cell = [&](int32_t column, int32_t row) -> Slot* {
    if (static_cast<size_t>(column) >= Grid.size()) return nullptr;
    const std::vector<Slot*>& lane = Grid[static_cast<size_t>(column)];
    return static_cast<size_t>(row) < lane.size() ? lane[static_cast<size_t>(row)] : nullptr;
  };
  // The per-bus tables of the pass, on the stack.
  std::array<uint8_t, kMaxBusCount> fromInput{};
  std::array<uint8_t, kMaxBusCount> half{};
  std::array<Processor*, kMaxBusCount> writer{};
  std::array<int32_t, kMaxBusCount> writerOutput{};
  std::array<uint8_t, kMaxBusCount> readAfterWrite{};
  std::array<int32_t, kMaxBusCount> rowLatency{};
  // Where each bus's signal comes from, for the editor: the writer's cell and pin.
  std::array<int32_t, kMaxBusCount> writerColumn{};
  std::array<int32_t, kMaxBusCount> writerRow{};
  std::array<float, kMaxBusCount> writerPin{};
  for (int32_t b = 0; b < buses; ++b) fromInput[static_cast<size_t>(b)] = inputBuses > 0 ? 1 : 0;
  const auto inputOf = [&](int32_t bus) { return LandingInputBus(bus, inputBuses, buses); };
  // Records a line for the editor: from the pin of the bus's last writer, or, if nothing wrote it,
  // from the plug-in input, which counts as row -1.
  const auto connect = [&](int32_t bus, int32_t targetBus, int32_t targetRow, float targetX) {
    const size_t b = static_cast<size_t>(bus);
    if (writer[b] != nullptr) {
      Connections.push_back(YModularConnection{writerColumn[b], writerRow[b], writerPin[b], targetBus, targetRow, targetX});
    } else if (inputBuses > 0) {
      Connections.push_back(YModularConnection{LandingBus(inputOf(bus), inputBuses, buses), -1, 0.5f, targetBus, targetRow, targetX});
    }
  };
  // Spreads the pins evenly over a width of 1: of two pins the first lies at 0.25 and the second
  // at 0.75, and a single pin at 0.5.
  const auto pin = [](int32_t index, int32_t count) {
    return (static_cast<float>(index) + 0.5f) / static_cast<float>(std::max(count, 1));
  };
  const auto buffer = [&](int32_t bus, int32_t channel, int32_t which) {
    return RouteBuffers.GetBuffer(bus * RouteBuffers.Stride + channel, which);
  };
  // Whether the slot at (column, row) takes part in the row (the tests the row's walk below makes).
  const auto takesPart = [&](const Slot* slot, size_t row) {
    if (slot == nullptr || slot->Routed == 0 || !slot->Module) return false;
    const bool declaresInputs = slot->Entry == nullptr || slot->Entry->InputCount != 0;
    if ((slot->MaskOut & RowNeedMask[row + 1]) == 0) return false;
    return !declaresInputs || (slot->MaskIn & RowNeedMask[row]) != 0;
  };
  // An output index outside the grid falls back to the slot's own column.
  const auto outputBusOf = [&](const Slot& slot, int32_t o, int32_t column) {
    return slot.OutputIndex[o] >= 0 && slot.OutputIndex[o] < buses ? slot.OutputIndex[o] : column;
  };
  int32_t latency = 0;
  for (int32_t r = 0; r < rows; ++r) {
    const size_t row = static_cast<size_t>(r);
    rowLatency.fill(0);
    // The value from ComputeRowNeeds is dropped and rebuilt from the modules that really take part
    // in this row.
    RowWriteMask[row] = 0;
    int32_t rowMax = 0;
    Processor* last = nullptr;
    // The buses each of the row's modules reads and writes: a module may work in place on a bus
    // that no other module of its row touches.
    std::array<uint64_t, kMaxBusCount> touches{};
    if (RoutesInPlace) {
      for (int32_t c = 0; c < buses; ++c) {
        const Slot* slot = cell(c, r);
        if (!takesPart(slot, row)) continue;
        uint64_t& touched = touches[static_cast<size_t>(c)];
        touched = slot->MaskIn | slot->MaskOut;
        const int32_t inputs = std::clamp(slot->InputCount, 0, buses);
        for (int32_t i = 0; i < inputs; ++i) touched |= BusBit(ResolveInputBus(*slot, i, c));
        const int32_t outputs = std::clamp(slot->OutputCount, 0, std::min(buses, slot->OutputIndex.Count()));
        for (int32_t o = 0; o < outputs; ++o) touched |= BusBit(outputBusOf(*slot, o, c));
      }
    }
    const auto touchedByOthers = [&](int32_t column, int32_t bus) {
      for (int32_t c = 0; c < buses; ++c) {
        if (c != column && (touches[static_cast<size_t>(c)] & BusBit(bus)) != 0) return true;
      }
      return false;
    };
    uint64_t inPlaceMask = 0;
    for (int32_t c = 0; c < buses; ++c) {
      Slot* slot = cell(c, r);
      if (!takesPart(slot, row)) continue;
      RowWriteMask[row] |= slot->MaskOut;
      // Each processor is its own heap object, so the pointers kept in writer and last stay valid
      // while the list grows.
      Processors.push_back(std::make_unique<Processor>(*this, *slot));
      Processor& processor = *Processors.back();
      last = &processor;
      if (withSetup) slot->SetupModule();
      // Read after SetupModule, so a latency that the set-up changes is the one that counts.
      const int32_t moduleLatency = std::max(slot->Module->GetLatency(), 0);
      rowMax = std::max(rowMax, moduleLatency);
      const int32_t inputs = std::clamp(slot->InputCount, 0, buses);
      processor.InputPointers.assign(static_cast<size_t>(inputs * s), nullptr);
      processor.InputMap.assign(static_cast<size_t>(inputs * s), -1);
      processor.InputBufferEntry.assign(static_cast<size_t>(inputs), -1);
      processor.InputBufferHalf.assign(static_cast<size_t>(inputs), 0);
      for (int32_t i = 0; i < inputs; ++i) {
        const int32_t bus = ResolveInputBus(*slot, i, c);
        const size_t b = static_cast<size_t>(bus);
        connect(bus, c, r, pin(i, inputs));
        if (fromInput[b] == 0) {
          processor.InputBufferEntry[static_cast<size_t>(i)] = bus * RouteBuffers.Stride;
          processor.InputBufferHalf[static_cast<size_t>(i)] = half[b];
        }
        for (int32_t ch = 0; ch < channels; ++ch) {
          const size_t k = static_cast<size_t>(i * s + ch);
          if (fromInput[b] != 0) {
            // The bus still carries plug-in input, so the module is given a channel number and no
            // buffer: with s = 2, channel 1 of input bus 1 is number 3.
            processor.InputMap[k] = inputOf(bus) * s + ch;
          } else {
            processor.InputPointers[k] = buffer(bus, ch, half[b]);
          }
        }
        // Once a module reads this buffer, the writer can no longer be sent straight to the
        // plug-in's output, because the reader is bound to the route buffer.
        if (fromInput[b] == 0) readAfterWrite[b] = 1;
      }
      slot->RoutedInputCount = inputs;
      slot->Module->SetInputBusCount(inputs);
      processor.CompleteInputPointers(s);
      const int32_t outputs = std::clamp(slot->OutputCount, 0, std::min(buses, slot->OutputIndex.Count()));
      // One buffer per channel for the module's input and output bus where nothing can tell it from
      // two: the module declares its block the same on one buffer, every input it reads (its side
      // chain too) is the bus it writes, no other module of the row reads or writes that bus (a
      // later reader would find the module's output, an earlier one has read it already), and the
      // step has no feedback send or skipped block that would leave the output unwritten. A mono
      // block feeds the module's second channel from its first input, which the first output would
      // overwrite.
      const int32_t inPlaceBus = outputs == 1 ? outputBusOf(*slot, 0, c) : -1;
      // No input can match an inPlaceBus of -1, as ResolveInputBus returns a bus of the grid. A
      // true value here therefore also guards the array index and the shift in the condition
      // below.
      bool inputsOnBus = inputs >= 1;
      for (int32_t i = 0; i < inputs; ++i) inputsOnBus = inputsOnBus && ResolveInputBus(*slot, i, c) == inPlaceBus;
      const bool inPlace = RoutesInPlace && slot->Module->MayProcessInPlace && inputsOnBus && channels >= 2 &&
                           fromInput[static_cast<size_t>(inPlaceBus)] == 0 && slot->DWB == 0 && slot->FeedbackChannel < 0 &&
                           !touchedByOthers(c, inPlaceBus);
      if (inPlace) inPlaceMask |= BusBit(inPlaceBus);
      processor.OutputPointers.assign(static_cast<size_t>(outputs * s), nullptr);
      processor.OutputMap.assign(static_cast<size_t>(outputs * s), -1);
      processor.OutputBufferEntry.assign(static_cast<size_t>(outputs), -1);
      processor.OutputBufferHalf.assign(static_cast<size_t>(outputs), 0);
      for (int32_t o = 0; o < outputs; ++o) {
        const int32_t bus = outputBusOf(*slot, o, c);
        const size_t b = static_cast<size_t>(bus);
        // With the current half at 0, a normal module writes half 1, which becomes current at the
        // row's end; in place, it writes half 0 and nothing swaps.
        const int32_t written = inPlace ? half[b] : 1 - half[b];
        processor.OutputBufferEntry[static_cast<size_t>(o)] = bus * RouteBuffers.Stride;
        processor.OutputBufferHalf[static_cast<size_t>(o)] = written;
        writer[b] = &processor;
        writerOutput[b] = o;
        writerColumn[b] = c;
        writerRow[b] = r;
        writerPin[b] = pin(o, outputs);
        // Kept per bus for the delay compensation at the row's end.
        rowLatency[b] = moduleLatency;
        readAfterWrite[b] = 0;
        for (int32_t ch = 0; ch < channels; ++ch) {
          processor.OutputPointers[static_cast<size_t>(o * s + ch)] = buffer(bus, ch, written);
        }
      }
      slot->RoutedOutputCount = outputs;
      ApplySlotMIDI(*slot);
      // The module hears the modular's MIDI through its own part, filtered by the slot: a child
      // of the modular's part, once (its Shutdown leaves it again).
      if (!HasChild(slot->Module.get())) AddChild(slot->Module.get());
    }
    // The row ends: what it wrote becomes the buses' current half (a bus written in place keeps it).
    for (int32_t b = 0; b < buses; ++b) {
      // A bus nobody wrote keeps its half and may still carry plug-in input.
      if ((RowWriteMask[row] & BusBit(b)) == 0) continue;
      if ((inPlaceMask & BusBit(b)) == 0) half[static_cast<size_t>(b)] ^= 1;
      fromInput[static_cast<size_t>(b)] = 0;
    }
    if (rowMax > 0 && last != nullptr) {
      // Every bus leaves a latent row delayed by exactly its latency.
      auto record = std::make_unique<YModularDelayCompensation>();
      record->ResizeDelayLines(buses, channels);
      for (int32_t b = 0; b < buses; ++b) {
        const size_t i = static_cast<size_t>(b);
        YModularDelayCompensation::Bus& line = record->Buses[i];
        // If the row's modules write bus 0 with a latency of 64 and bus 1 with 16, rowMax is 64:
        // bus 0 is delayed by 0, bus 1 by 48 and an unwritten bus by the full 64.
        line.Delay = rowMax - ((RowWriteMask[row] & BusBit(b)) != 0 ? rowLatency[i] : 0);
        // A bus that still carried plug-in input gets its samples from that input. Its delayed
        // signal then lives in the route buffer, which is why fromInput is cleared below.
        line.SourceBus = fromInput[i] != 0 ? inputOf(b) : -1;
        for (int32_t ch = 0; ch < channels; ++ch) line.Buffers[static_cast<size_t>(ch)] = buffer(b, ch, half[i]);
        fromInput[i] = 0;
      }
      record->Prepare();
      // The record hangs on the last processor of the row. Its buffers were taken after the halves
      // swapped, so they are the ones the row has just written.
      last->DelayCompensation = std::move(record);
      // Latencies add up from row to row: rows of 64 and 32 give 96.
      latency += rowMax;
    }
    // Replaces the need computed backwards by what really leaves the row: the buses that entered
    // it, minus the stolen ones, plus those written. With 0b11 entering, 0b10 stolen and 0b01
    // written, 0b01 remains. The next row's tests read this entry.
    RowNeedMask[row + 1] = (RowNeedMask[row] & ~RowStealMask[row]) | RowWriteMask[row];
  }
  // The outputs: a bus that no slot wrote still carries plug-in input and is left out (bus 0
  // excepted for a single output, whose input passes through; without inputs it carries nothing).
  const uint64_t reaching = RowNeedMask[static_cast<size_t>(rows)];
  // With latency the signal has to pass through delay lines on the route buffers, so no module may
  // write the output directly.
  bool directAllowed = latency == 0;
  ClearOutputs.assign(static_cast<size_t>(std::max(outputBuses, 1)), 1);
  for (int32_t b = 0; b < buses; ++b) {
    const size_t i = static_cast<size_t>(b);
    if ((reaching & BusBit(b)) == 0) continue;
    if (writer[i] == nullptr && (outputBuses > 1 || b != 0 || inputBuses <= 0)) continue;
    connect(b, b, rows, 0.5f);
    if (outputBuses <= 1) {
      // With a single output one bus at most goes direct, since a second one would overwrite it;
      // later buses are added through Routes. A bus that another module has read takes a route too
      // and leaves the chance to a later bus.
      if (directAllowed && readAfterWrite[i] == 0) {
        if (writer[i] != nullptr) {
          for (int32_t ch = 0; ch < channels; ++ch) writer[i]->OutputMap[static_cast<size_t>(writerOutput[i] * s + ch)] = ch;
          ClearOutputs[0] = 0;
        } else if (fromInput[i] != 0 && inputBuses > 0) {
          InputPassThrough[0] = 1;
          ClearOutputs[0] = 0;
        }
        directAllowed = false;
        continue;
      }
    } else if (latency == 0 && readAfterWrite[i] == 0 && b < outputBuses) {
      for (int32_t ch = 0; ch < channels; ++ch) {
        writer[i]->OutputMap[static_cast<size_t>(writerOutput[i] * s + ch)] = b * s + ch;
      }
      ClearOutputs[i] = 0;
      continue;
    }
    if (writer[i] == nullptr && fromInput[i] != 0) continue;
    Routes.push_back(YModularRoute{b, half[i], b});
  }
  Latency = latency;
  // Routes add into the outputs: one that nothing wrote straight starts from silence.
  ClearOutputBeforeRoutes = ClearOutputs[0] != 0;
  const auto maps = [](const std::vector<int32_t>& map) {
    return std::any_of(map.begin(), map.end(), [](int32_t index) { return index >= 0; });
  };
  // Comes last, because the output maps are filled in only by the loop over the outputs.
  for (const std::unique_ptr<Processor>& processor : Processors) {
    processor->MapsInputs = maps(processor->InputMap);
    processor->MapsOutputs = maps(processor->OutputMap);
    processor->IdentifyBuffers(RouteBuffers);
  }
}

int32_t YAudioPluginModular::ResolveInputBus(const Slot& slot, int32_t input, int32_t column) const noexcept {
  const int32_t buses = std::clamp(BusCount, 1, kMaxBusCount);
  const auto stored = [&](int32_t i) {
    const int32_t bus = i < slot.InputIndex.Count() ? slot.InputIndex[i] : -1;
    // A bus beyond this grid (a store from a wider one, or a corrupt file) reads as the default.
    return bus >= 0 && bus < buses ? bus : -1;
  };
  // The slot's own column is the default, or bus 0 for a column outside the grid, so the result is
  // a valid bus whatever the slot stores.
  const int32_t fallback = column >= 0 && column < buses ? column : 0;
  int32_t bus = stored(input);
  // The second input of a two-input module follows the first when it has no bus of its own: stored
  // buses 2 and -1 both give 2. If the first is unset as well, the column is used.
  if (bus < 0 && input == 1 && slot.Entry != nullptr && slot.Entry->InputCount == 2) bus = stored(0);
  return bus >= 0 ? bus : fallback;
}

// Brings the slot's bus lists and bit masks into agreement. Which side is the source depends on
// the catalogue entry: with a negative InputCount the input mask rules, otherwise the input list
// does.
void YAudioPluginModular::ComputeRouteMasks(Slot& slot, int32_t defaultBus) noexcept {
  const int32_t buses = std::clamp(BusCount, 1, kMaxBusCount);
  int32_t bus = defaultBus >= 0 && defaultBus < buses ? defaultBus : 0;
  slot.MaskOut = 0;
  slot.SustainTriggerState = 0;
  slot.ControllerTriggerState = 0;
  if (slot.Entry != nullptr && slot.Entry->InputCount < 0) {
    const int32_t room = std::min(buses, slot.InputIndex.Count());
    int32_t count = 0;
    // Lists the mask's buses in ascending order until the list is full: a MaskIn of 0b1010 gives
    // the inputs 1 and 3 and a count of 2.
    for (int32_t j = 0; j < buses && count < room; ++j) {
      if ((slot.MaskIn & BusBit(j)) == 0) continue;
      slot.InputIndex[count] = j;
      slot.InputSteal[count] = (slot.MaskInSteal & BusBit(j)) != 0 ? 1 : 0;
      ++count;
    }
    slot.InputCount = count;
    if (slot.Module) slot.Module->SetInputBusCount(count);
  } else {
    slot.MaskIn = 0;
    slot.MaskInSteal = 0;
    const int32_t count = std::clamp(slot.InputCount, 0, buses);
    // Built from the resolved buses, so an unset input marks the bus it falls back to. Two inputs
    // on one bus share a bit, and either of them can mark it as stolen.
    for (int32_t i = 0; i < count; ++i) {
      const uint64_t bit = BusBit(ResolveInputBus(slot, i, bus));
      slot.MaskIn |= bit;
      if (i < slot.InputSteal.Count() && slot.InputSteal[i] != 0) slot.MaskInSteal |= bit;
    }
  }
  const int32_t outputs = std::clamp(slot.OutputCount, 0, std::min(buses, slot.OutputIndex.Count()));
  for (int32_t o = 0; o < outputs; ++o) {
    // Outputs take consecutive buses from the slot's column on and wrap at the end: on 4 buses,
    // two outputs in column 3 go to 3 and 0. Earlier values of OutputIndex are overwritten.
    slot.OutputIndex[o] = bus;
    slot.MaskOut |= BusBit(bus);
    bus = bus + 1 < buses ? bus + 1 : 0;
  }
  if (slot.Module) slot.Module->outputBusCount = outputs;
}

void YAudioPluginModular::ApplySlotMIDI(Slot& slot) noexcept {
  if (!slot.Module) return;
  YMIDIProcessorBase& midi = *slot.Module;
  midi.Enabled = slot.EnableMIDIInput != 0;
  // A module that hears no MIDI keeps its old channel mask and note range; they are set again when
  // input is switched on and this runs.
  if (!midi.Enabled) return;
  const int32_t channel = slot.MIDIChannel;
  // A stored channel outside 0 ... 16 names no channel: the module hears none (the value is kept).
  if (channel == 0) {
    midi.ChannelMask = 0xFFFFFFFFu;
  } else if (channel >= 1 && channel <= YMIDIProcessorBase::kChannels) {
    // Channel 1 is bit 0, so channel 3 gives a mask of 4.
    midi.ChannelMask = uint32_t{1} << (channel - 1);
  } else {
    midi.ChannelMask = 0;
  }
  // The clamp also keeps the notes within int8_t.
  midi.LowestNote = static_cast<int8_t>(std::clamp(slot.NoteMin, 0, 127));
  midi.HighestNote = static_cast<int8_t>(std::clamp(slot.NoteMax, 0, 127));
}

// Finds out, from the outputs upwards, which buses each row has to supply, so that modules nobody
// hears can be left out. As a side effect it refreshes the masks of the routed slots and may clear
// Routed.
void YAudioPluginModular::ComputeRowNeeds(int32_t inputBuses) {
  const int32_t buses = std::clamp(BusCount, 1, kMaxBusCount);
  const int32_t rows = std::max(RowCount, 0);
  // Entry r stands for the buses above row r and the extra last entry for the plug-in's outputs,
  // which is why row r can read entry r + 1.
  const size_t entries = static_cast<size_t>(rows) + 1;
  RowNeedMask.assign(entries, 0);
  RowStealMask.assign(entries, 0);
  RowWriteMask.assign(entries, 0);
  const auto cell = [&](int32_t column, int32_t row) -> Slot* {
    if (static_cast<size_t>(column) >= Grid.size()) return nullptr;
    const std::vector<Slot*>& lane = Grid[static_cast<size_t>(column)];
    return static_cast<size_t>(row) < lane.size() ? lane[static_cast<size_t>(row)] : nullptr;
  };
  uint64_t outputs = 0;
  for (int32_t b = 0; b < buses; ++b) {
    if (static_cast<size_t>(b) < BusEnabled.size() && BusEnabled[static_cast<size_t>(b)] != 0) outputs |= BusBit(b);
  }
  RowNeedMask[static_cast<size_t>(rows)] = outputs;
  const auto backward = [&] {
    for (int32_t r = rows - 1; r >= 0; --r) {
      const uint64_t below = RowNeedMask[static_cast<size_t>(r) + 1];
      uint64_t need = 0;
      uint64_t steal = 0;
      uint64_t write = 0;
      for (int32_t c = 0; c < buses; ++c) {
        Slot* slot = cell(c, r);
        // An empty or switched-off cell lets its bus through: needed below means needed above.
        if (slot == nullptr || slot->Routed == 0) {
          need |= below & BusBit(c);
          continue;
        }
        ComputeRouteMasks(*slot, c);
        // Nothing below hears this slot, so its inputs create no need in the rows above.
        if ((slot->MaskOut & below) == 0) continue;
        need |= slot->MaskIn;
        steal |= slot->MaskInSteal;
        write |= slot->MaskOut;
      }
      RowNeedMask[static_cast<size_t>(r)] = need;
      RowStealMask[static_cast<size_t>(r)] = steal;
      RowWriteMask[static_cast<size_t>(r)] = write;
    }
  };
  backward();
  if (inputBuses > 0) return;
  // Without plug-in input only what a slot above wrote carries a signal.
  uint64_t available = 0;
  for (int32_t r = 0; r < rows; ++r) {
    // Modules of one row read what the rows above left, so each is tested against the state before
    // the row and not against its neighbours' output.
    const uint64_t atStart = available;
    for (int32_t c = 0; c < buses; ++c) {
      Slot* slot = cell(c, r);
      if (slot == nullptr || slot->Routed == 0) continue;
      const bool declaresInputs = slot->Entry == nullptr || slot->Entry->InputCount != 0;
      // A slot is dropped when one of the buses it reads carries nothing, or when it declares
      // inputs but reads none. A module with no inputs passes, and so starts the signal.
      if ((slot->MaskIn & ~atStart) != 0 || (slot->MaskIn == 0 && declaresInputs)) {
        slot->Routed = 0;
        // What a dropped slot would have written counts as silent for the rows below, so slots
        // that depend on it drop out in turn.
        available &= ~slot->MaskOut;
      } else {
        available |= slot->MaskOut;
      }
    }
    RowNeedMask[static_cast<size_t>(r) + 1] &= available;
  }
  // Dropped slots no longer need their inputs, so the needs are worked out again. This replaces
  // all entries but the last, which keeps the outputs cut to the buses that carry a signal.
  backward();
}

// The bus on which a plug-in input enters the grid. From three inputs on, input n enters on bus n.
// Of two inputs the second enters on bus 3, or on the last bus of a smaller grid: bus 1 when there
// are two.
int32_t YAudioPluginModular::LandingBus(int32_t input, int32_t inputBuses, int32_t buses) noexcept {
  buses = std::max(buses, 1);
  if (input <= 0) return 0;
  if (inputBuses >= 3) return input < inputBuses && input < buses ? input : 0;
  if (inputBuses == 2) return std::min(3, buses - 1);
  return 0;
}

// The reverse of LandingBus, for all buses. With two inputs on 4 buses, buses 0 to 2 carry input 0
// and bus 3 carries input 1; with three inputs, bus 2 and those right of it carry input 2.
int32_t YAudioPluginModular::LandingInputBus(int32_t bus, int32_t inputBuses, int32_t buses) noexcept {
  // Every bus carries the nearest landed input at or left of it.
  if (inputBuses < 2 || bus <= 0) return 0;
  if (inputBuses == 2) {
    const int32_t side = LandingBus(1, 2, buses);
    // On a grid of one bus the second input lands on bus 0 as well, and then input 0 is the one
    // carried.
    return side > 0 && bus >= side ? 1 : 0;
  }
  return std::min(bus, std::min(inputBuses, std::max(buses, 1)) - 1);
}

void YAudioPluginModular::UpdateRouting() {
  const int32_t before = Latency;
  {
    // RebuildRouting takes the same two locks again on this thread, so they have to be re-entrant.
    // The inner block releases this level of them before the latency event goes out.
    YAudioPlugin& root = Root();
    YScopedLock processing(root.GetProcessingLock());
    YScopedLock plugin(root.GetPluginLock());
    ++routingUpdates_;
    RebuildRouting(true);
  }
  FireLatencyIfChanged(before);
}

// Despite its name this also rebuilds the routing, without setting up the modules, and raises the
// latency event on a change.
bool YAudioPluginModular::IsLatencyCheckAllowed() {
  // Does not wait: if another thread holds the processing lock, the method returns false and has
  // changed nothing. The lock taken here is held until the return, thus also while the latency
  // event runs.
  std::optional<YScopedLock> first = YScopedLock::TryAcquireOptional(&GetProcessingLock());
  if (!first.has_value()) return false;
  const int32_t before = Latency;
  {
    YScopedLock processing(GetProcessingLock());
    YScopedLock plugin(GetPluginLock());
    RebuildRouting(false);
  }
  FireLatencyIfChanged(before);
  return true;
}
