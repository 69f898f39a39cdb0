// The modular layer's modulation contexts: the whole network run on caller-owned state (one
// context per note, say). Building and starting a context run on the caller's thread and may
// allocate (the context's own buffers); the blocks run on the audio thread, allocate nothing, only
// try each module's ProcessingLock and turn every exception into the result 3.
#include <algorithm>
#include <cstring>
#include <new>
#include <optional>

#include "core/system/YException.h"
#include "core/threads/YLock.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "plugin/modular/YAudioPluginModular.h"

namespace {

// A plug-in's locks as the context operations take them: the ProcessingLock tried, never waited
// for, then the PluginLock. Empty when the ProcessingLock is busy.
struct ContextModuleLocks {
  // Declaration order matters: members are destroyed in reverse, so the PluginLock is released
  // before the ProcessingLock.
  std::optional<YScopedLock> processing;
  std::optional<YScopedLock> plugin;
  explicit ContextModuleLocks(YAudioPlugin& module)
      : processing(YScopedLock::TryAcquireOptional(&module.GetProcessingLock(), 0)) {
    // Tried only once the ProcessingLock is in hand, so a busy module leaves both members empty
    // and Held() needs to test just the first.
    if (processing) plugin.emplace(YScopedLock::AcquireOptional(&module.GetPluginLock(), true, 0));
  }
  bool Held() const noexcept { return processing.has_value(); }
};

// Head, offset table and sub-contexts lie one after another in a single block of caller memory;
// each size is rounded up so the next piece starts aligned.
size_t ContextHeadSize() noexcept { return YModulationContext::RoundUp(sizeof(YModularModulationContext)); }
size_t OffsetTableSize(int32_t count) noexcept {
  return YModulationContext::RoundUp(sizeof(int32_t) * static_cast<size_t>(std::max(count, 0)));
}
// What sub-context of module takes: its own size or a plain context, rounded up.
size_t SubContextSize(YAudioPlugin& module) {
  // A null pointer asks a module for its size and builds nothing. A zero or negative answer still
  // reserves room for a plain YModulationContext, and the clamp to 0 comes before the cast, which
  // would turn -1 into a huge size.
  const int32_t own = module.CreateModulationContext(nullptr);
  return YModulationContext::RoundUp(std::max(sizeof(YModulationContext), static_cast<size_t>(std::max(own, 0))));
}

// Null for a context of another type and for one built by a different modular, whose Count and
// offsets would not fit these Processors.
YModularModulationContext* AsModularContext(YModulationContext& context, const YAudioPluginModular* modular) noexcept {
  auto* own = dynamic_cast<YModularModulationContext*>(&context);
  return own != nullptr && own->Module == modular ? own : nullptr;
}

}  // namespace

// ---- the context ----

YModularModulationContext::YModularModulationContext(YAudioPluginModular* modular) noexcept
    : YModulationContext(modular) {}

// The sub-contexts were made by placement new, so their destructors are called by hand and no
// memory is freed. Count covers only finished ones, which makes this usable on a half-built
// context too.
YModularModulationContext::~YModularModulationContext() {
  for (int32_t i = 0; i < Count; ++i) GetSubContext(i)->~YModulationContext();
}

// Generation, the offsets and the own buffers stay, so a reset neither revives a stale context nor
// forces new buffers.
void YModularModulationContext::Reset() {
  for (int32_t i = 0; i < Count; ++i) GetSubContext(i)->Reset();
}

// ---- building and starting ----

int32_t YAudioPluginModular::CreateModulationContext(void* memory) {
  // Called twice: first with null for the byte count, then with memory of that size. The caller
  // keeps ownership of the memory.
  const int32_t n = GetModuleCount();
  size_t size = ContextHeadSize() + OffsetTableSize(n);
  for (int32_t i = 0; i < n; ++i) size += SubContextSize(*Processors[static_cast<size_t>(i)]->ModuleSlot->Module);
  if (memory == nullptr) return static_cast<int32_t>(size);
  // Checked before anything is constructed, so the throw leaves nothing to undo.
  if (reinterpret_cast<uintptr_t>(memory) % YModulationContext::kAlignment != 0) {
    throw YException(YString(), YString("Modulation context memory is not 32-byte aligned."), 0);
  }
  auto* bytes = static_cast<unsigned char*>(memory);
  auto* context = new (bytes) YModularModulationContext(this);
  // Later calls compare this with RoutingGeneration; once the routing has moved on, the context is
  // refused instead of indexing changed Processors.
  context->Generation = RoutingGeneration.load();
  context->Offsets = reinterpret_cast<int32_t*>(bytes + ContextHeadSize());
  // Offsets count from the start of the offset table, not from memory. With a table of T bytes and
  // sub-contexts of 64 and 96 bytes, they are T and T + 64.
  size_t offset = OffsetTableSize(n);
  // A module that fails to build its part takes the parts built so far with it.
  try {
    for (int32_t i = 0; i < n; ++i) {
      YAudioPlugin& module = *Processors[static_cast<size_t>(i)]->ModuleSlot->Module;
      ContextModuleLocks locks(module);
      if (!locks.Held()) {
        // Built while a module was being changed: refused from now on.
        context->Generation -= 1;
        // Count stays at i, below the module count. The size is still returned, so the caller
        // learns of the refusal from InitModulationContext.
        break;
      }
      const size_t reserved = SubContextSize(module);
      context->Offsets[i] = static_cast<int32_t>(offset);
      unsigned char* at = reinterpret_cast<unsigned char*>(context->Offsets) + offset;
      const int32_t made = module.CreateModulationContext(at);
      // A result smaller than the base type means the module built no context of its own; a plain
      // one fills the place, so each counted slot holds a live object.
      if (made < static_cast<int32_t>(sizeof(YModulationContext))) new (at) YModulationContext(&module);
      // The slot is read through the base type, so a module's own context must have its
      // YModulationContext at the very start of the memory it was given.
      YModulationContext* sub = std::launder(reinterpret_cast<YModulationContext*>(at));
      sub->Module = &module;
      sub->Active = 0;
      // Raised only after the sub-context stands: the destructor run in the catch below walks
      // exactly Count entries.
      context->Count = i + 1;
      offset += reserved;
    }
  } catch (...) {
    context->~YModularModulationContext();
    throw;
  }
  return static_cast<int32_t>(size);
}

bool YAudioPluginModular::InitModulationContext(const YModulationNote& note, YModulationContext& context) {
  YModularModulationContext* own = AsModularContext(context, this);
  if (own == nullptr || own->Generation != RoutingGeneration.load() || own->Count != GetModuleCount()) return false;
  // The own buffers are made here, on the caller's thread, for the largest block the set-up knows.
  const int32_t frames = std::max(GetEffectiveMaxBlockSize(), 1024);
  // At least two channels are set up even for mono: 1 gives 2, while 6 stays 6.
  const int32_t c = processedChannelsPerBus;
  // Restarting a context under an unchanged set-up reuses its buffers and allocates nothing here.
  if (!own->Buffers || own->BufferFrames != frames || own->Buffers->Entries.size() != RouteBuffers.Entries.size()) {
    // Filled as a local and moved in at the end, so a throw during set-up leaves the earlier table
    // in place.
    auto buffers = std::make_unique<YRouteBufferTable>();
    SetupRouteBuffers(*buffers, BusCount, c >= 3 ? c : 2, channelPointerCount, frames);
    own->MonoScratch.Resize(frames);
    own->Buffers = std::move(buffers);
    own->BufferFrames = frames;
  }
  for (int32_t i = 0; i < own->Count; ++i) {
    YAudioPlugin& module = *Processors[static_cast<size_t>(i)]->ModuleSlot->Module;
    ContextModuleLocks locks(module);
    // Modules before i are already started at this point and the rest keep their earlier state;
    // only a true result means the whole context was started.
    if (!locks.Held()) return false;
    YModulationContext& sub = *own->GetSubContext(i);
    // A module that declines the note, or fails its own start, is merely inactive: its step then
    // passes its input on or gives silence, and the context as a whole still starts.
    sub.Active = AcceptsNote(i, note, context) ? 1 : 0;
    if (sub.Active != 0 && !module.InitModulationContext(note, sub)) sub.Active = 0;
  }
  return true;
}

// Returns -1 for a context that is not this modular's, the context's own Generation when it is
// stale, and 0 after the walk.
int32_t YAudioPluginModular::CallModulationContext(int32_t call, const YModulationNote& note,
                                                   YModulationContext& context) {
  YModularModulationContext* own = AsModularContext(context, this);
  if (own == nullptr) return -1;
  if (own->Generation != RoutingGeneration.load() || own->Count != GetModuleCount()) return own->Generation;
  for (int32_t i = 0; i < own->Count; ++i) {
    YModulationContext& sub = *own->GetSubContext(i);
    if (sub.Active == 0) continue;
    YAudioPlugin& module = *Processors[static_cast<size_t>(i)]->ModuleSlot->Module;
    ContextModuleLocks locks(module);
    // A busy module misses this call without being retried, and neither that nor the module's own
    // result changes the 0 returned.
    if (locks.Held()) module.CallModulationContext(call, note, sub);
  }
  return 0;
}

void YAudioPluginModular::PrepareBlockModulation(int32_t frames) {
  ApplyPendingUpdate();
  UpdateModulatorBlockSize(frames);
  for (const std::unique_ptr<Processor>& processor : Processors) {
    YAudioPlugin& module = *processor->ModuleSlot->Module;
    ContextModuleLocks locks(module);
    if (locks.Held()) module.PrepareBlockModulation(frames);
  }
}

// ---- blocks ----

int32_t YAudioPluginModular::ProcessModulatedBlock(const YModulationNote& note, YModulationContext& context,
                                                   float* const* inputs, float* const* outputs, int32_t frames,
                                                   bool ownBuffers) {
  try {
    YModularModulationContext* own = AsModularContext(context, this);
    // The count must match before the loop below uses it to index Processors.
    if (own == nullptr || own->Generation != RoutingGeneration.load() || own->Count != GetModuleCount()) return 3;
    if (outputs == nullptr || frames <= 0) return 0;
    // Without ownBuffers the step works on the modular's shared RouteBuffers, so such runs must
    // not overlap: they would write over each other's samples.
    YRouteBufferTable* table = &RouteBuffers;
    if (ownBuffers) {
      // Never made (the context was not started) or shorter than the block: nothing to run on.
      if (!own->Buffers || frames > own->BufferFrames) return 3;
      table = own->Buffers.get();
    }
    // Contexts may run at once: the modular's own mono scratch is not theirs to write.
    float* scratch = frames <= own->MonoScratch.GetCapacity() ? own->MonoScratch.GetData() : nullptr;
    const int32_t inputBuses = inputs != nullptr ? GetInputBusCount() : 0;
    const int32_t outputBuses = GetOutputBusCount();
    // An empty network passes audio straight through. With one input bus and two output buses, bus
    // 0 is copied and bus 1 cleared.
    if (Processors.empty()) {
      for (int32_t b = 0; b < outputBuses; ++b) {
        if (b < inputBuses) {
          CopyBus(inputs, outputs, b, b, frames);
        } else {
          ClearBus(outputs, b, frames);
        }
      }
      return 0;
    }
    // Copied before the modules run, since a module mapped directly onto the output would
    // otherwise have its samples overwritten.
    if (inputBuses > 0 && !InputPassThrough.empty() && InputPassThrough[0] != 0 && outputBuses > 0) {
      CopyBus(inputs, outputs, 0, 0, frames);
    }
    YModularProcessContext step{this, inputs, outputs, frames, processedChannelsPerBus, channelPointerCount, table, scratch};
    for (int32_t i = 0; i < own->Count; ++i) {
      const int32_t r = Processors[static_cast<size_t>(i)]->Process(note, *own->GetSubContext(i), step, ownBuffers);
      // Only 3 ends the block, leaving the later modules and the routes undone; other results,
      // such as 1 for a skipped bypassed module, let the walk go on.
      if (r == 3) return 3;
    }
    // Has to follow the modules and precede the routes, which add to whatever the output already
    // holds.
    if (ClearOutputBeforeRoutes) {
      for (int32_t b = 0; b < outputBuses; ++b) ClearBus(outputs, b, frames);
    }
    if (outputBuses <= 0) return 0;
    const int32_t stride = channelPointerCount;
    for (const YModularRoute& route : Routes) {
      // Wraps any bus number into range. With two outputs, 5 becomes 1; -1 also becomes 1, because
      // % keeps the sign and the added outputBuses makes it positive.
      const int32_t outputBus = ((route.OutputBus % outputBuses) + outputBuses) % outputBuses;
      for (int32_t c = 0; c < processedChannelsPerBus && c < stride; ++c) {
        const float* source = table->GetBuffer(route.SourceBus * table->Stride + c, route.Buffer);
        float* destination = outputs[outputBus * stride + c];
        // Adding rather than copying lets several routes share one output bus.
        if (source != nullptr && destination != nullptr) YVectorKernelTable::AddScaledArray(destination, source, frames, 1.0f);
      }
    }
    return 0;
  } catch (...) {
    return 3;
  }
}

// Redirects the copied pointers from the shared routing buffers to the context's own table, bus by
// bus; a bus that fails one of the early checks keeps the pointer it came with.
void YAudioPluginModular::Processor::MapOwnBuffers(const YModularProcessContext& context, float* scratch,
                                                   float** inputs, int32_t inputCount, float** outputs,
                                                   int32_t outputCount) const noexcept {
  YRouteBufferTable& table = *context.Buffers;
  const int32_t s = context.ChannelsPerBus;
  const int32_t channels = context.Channels;
  auto bus = [&](float** pointers, int32_t count, const std::vector<int32_t>& map, const std::vector<int32_t>& entries,
                 const std::vector<int32_t>& halves, int32_t b, bool output) {
    const int32_t k = b * s;
    if (k >= count) return;
    // This bus is mapped onto the plug-in's own channels, already set by MapInputs or MapOutputs.
    // The bus's first channel decides for the whole bus.
    if (k < static_cast<int32_t>(map.size()) && map[static_cast<size_t>(k)] >= 0) return;
    if (b >= static_cast<int32_t>(entries.size()) || b >= static_cast<int32_t>(halves.size())) return;
    const int32_t e = entries[static_cast<size_t>(b)];
    const int32_t h = halves[static_cast<size_t>(b)];
    if (e < 0) return;
    // For example, with s = 2, two channels, b = 1 and e = 4, pointers 2 and 3 take entries 4 and
    // 5 of half h.
    for (int32_t c = 0; c < channels && k + c < count; ++c) pointers[k + c] = table.GetBuffer(e + c, h);
    if (channels == 1 && k + 1 < count) {
      // Mono: an input's second pointer reads channel 0 again; a two-channel module's second
      // output goes where nobody listens, as in the normal step.
      if (!output) {
        pointers[k + 1] = pointers[k];
      } else if (scratch != nullptr) {
        pointers[k + 1] = scratch;
      }
    }
  };
  for (int32_t b = 0; b < ModuleSlot->RoutedInputCount; ++b) {
    bus(inputs, inputCount, InputMap, InputBufferEntry, InputBufferHalf, b, false);
  }
  for (int32_t b = 0; b < ModuleSlot->RoutedOutputCount; ++b) {
    bus(outputs, outputCount, OutputMap, OutputBufferEntry, OutputBufferHalf, b, true);
  }
}

int32_t YAudioPluginModular::Processor::Process(const YModulationNote& note, YModulationContext& sub,
                                                const YModularProcessContext& context, bool ownBuffers) noexcept {
  try {
    Slot& slot = *ModuleSlot;
    YAudioPlugin& module = *slot.Module;
    const bool bypassed = module.GetBypassParameter().GetValue();
    // Returns with the outputs untouched, neither copied nor cleared.
    if (bypassed && slot.DWB != 0) return 1;
    const int32_t inputCount = static_cast<int32_t>(InputPointers.size());
    const int32_t outputCount = static_cast<int32_t>(OutputPointers.size());
    // The stack arrays below have a fixed size, so larger pointer lists are refused before the
    // copy.
    if (inputCount > kMaxContextPointers || outputCount > kMaxContextPointers) return 3;
    // Copies on the stack: the processor itself stays as the routing left it.
    float* inputs[kMaxContextPointers];
    float* outputs[kMaxContextPointers];
    std::copy_n(InputPointers.begin(), inputCount, inputs);
    std::copy_n(OutputPointers.begin(), outputCount, outputs);
    float* scratch = context.Channels == 1 && module.minimumChannels >= 2 ? context.MonoScratch : nullptr;
    MapInputs(context, inputs, inputCount);
    MapOutputs(context, scratch, outputs, outputCount);
    // Runs after the two mappings so that it replaces just the buses they did not map.
    if (ownBuffers && context.Buffers != nullptr) MapOwnBuffers(context, scratch, inputs, inputCount, outputs, outputCount);
    const int32_t s = std::max(context.ChannelsPerBus, 0);
    // A lone routed input bus also feeds the second one: with s = 2, pointers 2 and 3 repeat 0 and
    // 1. Done last, so the final pointers are the ones repeated.
    if (slot.RoutedInputCount == 1 && inputCount >= 2 * s) std::copy_n(inputs, s, inputs + s);
    const int32_t frames = context.Frames;
    const int32_t channels = context.Channels;
    auto clearBus = [&](int32_t b) {
      for (int32_t c = 0; c < channels; ++c) {
        const int32_t index = b * s + c;
        if (index < outputCount && outputs[index] != nullptr) {
          std::memset(outputs[index], 0, static_cast<size_t>(frames) * sizeof(float));
        }
      }
    };
    if (sub.Active != 0 && !bypassed) {
      const int32_t r = module.ProcessModulatedBlockLocked(note, sub, inputCount > 0 ? inputs : nullptr, outputs, frames,
                                                           ownBuffers, &Modular->playbackInfo);
      // A muted module still runs and moves its state on; only its routed outputs are silenced
      // afterwards.
      if (slot.Mute != 0) {
        for (int32_t b = 0; b < slot.RoutedOutputCount; ++b) clearBus(b);
      }
      return r;
    }
    // From here the module does not run, being inactive or bypassed. Muted, or with no input to
    // pass on, it gives silence.
    if (slot.Mute != 0 || slot.RoutedInputCount <= 0) {
      for (int32_t b = 0; b < slot.RoutedOutputCount; ++b) clearBus(b);
      return 0;
    }
    // Otherwise each input bus goes to the output bus of the same number. With one input and two
    // outputs, bus 1 has no source and is cleared.
    for (int32_t b = 0; b < slot.RoutedOutputCount; ++b) {
      if (b >= slot.RoutedInputCount) {
        clearBus(b);
        continue;
      }
      for (int32_t c = 0; c < channels; ++c) {
        const int32_t index = b * s + c;
        if (index >= outputCount || outputs[index] == nullptr) continue;
        const float* source = index < inputCount ? inputs[index] : nullptr;
        if (source == nullptr) {
          std::memset(outputs[index], 0, static_cast<size_t>(frames) * sizeof(float));
        } else if (source != outputs[index]) {
          // Equal pointers mean the audio is already in place; memmove also copes with buffers
          // that partly overlap.
          std::memmove(outputs[index], source, static_cast<size_t>(frames) * sizeof(float));
        }
      }
    }
    return 0;
  } catch (const YException&) {
    return 3;
  } catch (...) {
    // Exceptions outside the program's own YException type are reported before they become the
    // same result.
    ReportForeignException("YAudioPluginModular::Processor::Process plugin");
    return 3;
  }
}
