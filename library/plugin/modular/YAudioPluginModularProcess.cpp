// The modular layer's block: the pass-through, the processors in plan order with their feedback
// sends and delay compensation, and the routes into the plug-in's outputs. Audio thread: every
// buffer used here is sized by the set-up or the routing pass, so nothing allocates.
#include <algorithm>
#include <cstring>
#include <optional>

#include "core/system/YException.h"
#include "dsp/kit/YSignalKit.h"
#include "dsp/memory/YTempBufferPool.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "plugin/core/YFeedbackChannel.h"
#include "plugin/modular/YAudioPluginModular.h"
#include "plugin/modular/YModularPlan.h"

// ---- block ----

void YAudioPluginModular::CopyBus(float* const* inputs, float* const* outputs, int32_t inputBus, int32_t outputBus,
                                  int32_t frames) noexcept {
  const int32_t stride = channelPointerCount;
  for (int32_t c = 0; c < processedChannelsPerBus && c < stride; ++c) {
    float* destination = outputs[outputBus * stride + c];
    if (destination == nullptr) continue;
    const float* source = inputs != nullptr ? inputs[inputBus * stride + c] : nullptr;
    if (source == nullptr) {
      std::memset(destination, 0, static_cast<size_t>(frames) * sizeof(float));
    } else if (source != destination) {
      std::memcpy(destination, source, static_cast<size_t>(frames) * sizeof(float));
    }
  }
}

void YAudioPluginModular::ClearBus(float* const* outputs, int32_t bus, int32_t frames) noexcept {
  const int32_t stride = channelPointerCount;
  for (int32_t c = 0; c < processedChannelsPerBus && c < stride; ++c) {
    if (float* destination = outputs[bus * stride + c]) std::memset(destination, 0, static_cast<size_t>(frames) * sizeof(float));
  }
}

// Process's first test, on its own: Process would run the pass the same way, and after a pass that
// did not run it disarms it as Process does at once.
inline bool YAudioPluginModular::Processor::RunArmedSettledPass(const YModularProcessContext& context,
                                                                uint8_t facts) noexcept {
  if (ModuleSlot->Module->GetBypassParameter().GetValue() && ModuleSlot->DWB == 0 && RunSettledPass(context, facts)) {
    return true;
  }
  settled_.armed = false;
  return false;
}

namespace {

// One step of the block. The walk below is a plain loop over steps that calls only this, so a
// block can be split between steps. An armed settled pass runs without the processing step's
// set-up around the module.
void RunStep(const YModularPlan::Step& step, const YModularProcessContext& context) noexcept {
  YAudioPluginModular::Processor& processor = *step.Processor;
  if (processor.HasSettledPass() && processor.RunArmedSettledPass(context, step.Facts)) return;
  processor.Process(context, step.Facts);
}

}  // namespace

void YAudioPluginModular::ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t sampleCount) {
  if (outputs == nullptr || sampleCount <= 0) return;
  const int32_t inputBuses = inputs != nullptr ? GetInputBusCount() : 0;
  const int32_t outputBuses = GetOutputBusCount();
  if (slots_.empty()) {
    for (int32_t b = 0; b < outputBuses; ++b) {
      if (b < inputBuses) {
        CopyBus(inputs, outputs, b, b, sampleCount);
      } else {
        ClearBus(outputs, b, sampleCount);
      }
    }
    return;
  }
  // The routing pass's compiled steps, loaded once; a hand-built or changed network walks its
  // processors.
  const YModularPlan* plan = HandBuiltPlan ? nullptr : plans_.Enter();
  const bool noSteps = plan != nullptr ? plan->Steps.empty() : Processors.empty();
  if ((InputPassThrough.empty() || InputPassThrough[0] == 0) && noSteps) {
    for (int32_t b = 0; b < outputBuses; ++b) ClearBus(outputs, b, sampleCount);
    return;
  }
  PassInputs(inputs, outputs, sampleCount);
  const YModularProcessContext context{this, inputs, outputs, sampleCount, processedChannelsPerBus, channelPointerCount};
  if (plan != nullptr) {
    const YModularPlan::Step* const first = plan->Steps.data();
    const YModularPlan::Step* const end = first + plan->Steps.size();
    for (const YModularPlan::Step* step = first; step != end; ++step) {
      Processor& processor = *step->Processor;
      if (processor.HasSettledPass()) {
        // A chain's road pays from three settled passes in a row on (YModularPlan::kShortestChain).
        if (step->Chain >= YModularPlan::kShortestChain && step[1].Processor->HasSettledPass() &&
            step[2].Processor->HasSettledPass()) {
          if (const size_t ran = processor.RunSettledChain(*plan, static_cast<size_t>(step - first), context)) {
            step += ran - 1;
            continue;
          }
        }
        if (processor.RunArmedSettledPass(context, step->Facts)) continue;
      }
      processor.Process(context, step->Facts);
    }
  } else {
    for (const std::unique_ptr<Processor>& processor : Processors) RunStep(YModularPlan::Step{processor.get()}, context);
  }
  AddRoutes(outputs, sampleCount);
}

void YAudioPluginModular::RunWholeSteps(const YModularPlan* plan, int32_t from, int32_t to,
                                        const YModularProcessContext& context) noexcept {
  // The plan holds one step per processor, in the processors' order (YModularPlan::Compile); its
  // facts hold for any whole block of the routing that proved them, as in ProcessBasicPlugin.
  const bool planned = plan != nullptr && plan->Steps.size() == Processors.size();
  for (int32_t i = from; i < to; ++i) {
    const size_t k = static_cast<size_t>(i);
    if (planned && plan->Steps[k].Processor == Processors[k].get()) {
      RunStep(plan->Steps[k], context);
    } else {
      RunStep(YModularPlan::Step{Processors[k].get()}, context);
    }
  }
}

void YAudioPluginModular::PassInputs(float* const* inputs, float* const* outputs, int32_t sampleCount) noexcept {
  const int32_t inputBuses = inputs != nullptr ? GetInputBusCount() : 0;
  const int32_t outputBuses = GetOutputBusCount();
  const int32_t passing = std::min(outputBuses, static_cast<int32_t>(InputPassThrough.size()));
  for (int32_t b = 0; b < passing; ++b) {
    if (InputPassThrough[static_cast<size_t>(b)] != 0) CopyBus(b < inputBuses ? inputs : nullptr, outputs, b, b, sampleCount);
  }
  lastPeak_.valid = false;
  limited_.Clear();
  chainedSteps_ = 0;
  LimitedRecord& record = limited_;
  if (record.grouping) {
    record.grouping = record.copiesLeftOut > 0 && 2 * record.copiesLeftOut >= record.groupedPasses;
    record.blocksUngrouped = 0;
  } else {
    record.grouping = ++record.blocksUngrouped >= LimitedRecord::kProbe;
  }
  record.groupedPasses = 0;
  record.copiesLeftOut = 0;
}

void YAudioPluginModular::AddRoutes(float* const* outputs, int32_t sampleCount) noexcept {
  const int32_t outputBuses = GetOutputBusCount();
  if (ClearOutputBeforeRoutes) ClearBus(outputs, 0, sampleCount);
  const int32_t clearing = std::min(outputBuses, static_cast<int32_t>(ClearOutputs.size()));
  for (int32_t b = 1; b < clearing; ++b) {
    if (ClearOutputs[static_cast<size_t>(b)] != 0) ClearBus(outputs, b, sampleCount);
  }
  if (outputBuses <= 0) return;
  const int32_t stride = channelPointerCount;
  for (const YModularRoute& route : Routes) {
    const int32_t outputBus = ((route.OutputBus % outputBuses) + outputBuses) % outputBuses;
    for (int32_t c = 0; c < processedChannelsPerBus && c < stride; ++c) {
      const float* source = RouteBuffers.GetBuffer(route.SourceBus * RouteBuffers.Stride + c, route.Buffer);
      float* destination = outputs[outputBus * stride + c];
      if (source != nullptr && destination != nullptr) {
        YVectorKernelTable::AddScaledArray(destination, source, sampleCount, 1.0f);
      }
    }
  }
}

// ---- processor ----

namespace {

// The module's output limit (the core's dispatch and its settled bypass pass).
constexpr float kSettledPassLimit = 100000.0f;

// The shortest block whose settled passes keep the groups of buffers holding the same samples
// (LimitedRecord): below it the copies they would save cost less than their bookkeeping.
constexpr int32_t kSameSampleFrames = 256;

}  // namespace

void YAudioPluginModular::Processor::CompleteInputPointers(int32_t channelsPerBus) {
  const size_t s = static_cast<size_t>(std::max(channelsPerBus, 0));
  if (InputPointers.empty() || InputPointers.size() >= 2 * s) return;
  InputPointers.resize(2 * s, nullptr);
  std::copy_n(InputPointers.begin(), s, InputPointers.begin() + static_cast<std::ptrdiff_t>(s));
}

void YAudioPluginModular::Processor::IdentifyBuffers(const YRouteBufferTable& table) {
  // Bit e x 2 + half for the first 64 buffers of the table; a buffer beyond them is never known
  // to be limited, so a write into it concerns no bit.
  const auto bitOf = [&table](const float* pointer) -> uint64_t {
    if (pointer == nullptr) return 0;
    const size_t entries = std::min(table.Entries.size(), size_t{32});
    for (size_t e = 0; e < entries; ++e) {
      for (size_t half = 0; half < 2; ++half) {
        const YAlignedArray<float>& buffer = table.Entries[e].Buffers[half];
        if (buffer.GetCapacity() > 0 && buffer.GetData() == pointer) return uint64_t{1} << (e * 2 + half);
      }
    }
    return 0;
  };
  const auto identify = [&bitOf](const std::vector<float*>& pointers, std::vector<RoutedBuffer>& into) {
    into.resize(pointers.size());
    for (size_t k = 0; k < pointers.size(); ++k) into[k] = RoutedBuffer{pointers[k], bitOf(pointers[k])};
  };
  identify(InputPointers, routedInputs_);
  identify(OutputPointers, routedOutputs_);
  notes_.valid = false;
  buffersIdentified_ = true;
}

inline uint64_t YAudioPluginModular::Processor::InputBit(size_t index, const float* pointer, bool& known) const noexcept {
  if (pointer == nullptr) return 0;
  if (index < routedInputs_.size() && routedInputs_[index].pointer == pointer) return routedInputs_[index].bit;
  known = false;
  return 0;
}

inline uint64_t YAudioPluginModular::Processor::OutputBit(size_t index, const float* pointer, bool& known) const noexcept {
  if (pointer == nullptr) return 0;
  if (index < routedOutputs_.size() && routedOutputs_[index].pointer == pointer) return routedOutputs_[index].bit;
  known = false;
  return 0;
}

void YAudioPluginModular::Processor::MapInputs(const YModularProcessContext& context, float** pointers,
                                               int32_t count) const noexcept {
  const int32_t s = context.ChannelsPerBus;
  for (int32_t b = 0; b < ModuleSlot->RoutedInputCount; ++b) {
    const int32_t k = b * s;
    if (k >= static_cast<int32_t>(InputMap.size()) || k >= count) break;
    const int32_t j = InputMap[static_cast<size_t>(k)];
    if (context.Channels == 1) {
      float* mono = j >= 0 && context.Inputs != nullptr ? context.Inputs[j] : pointers[k];
      if (j >= 0) pointers[k] = mono;
      if (k + 1 < count) pointers[k + 1] = mono;
    } else if (j >= 0 && context.Inputs != nullptr) {
      for (int32_t c = 0; c < context.Channels && k + c < count && k + c < static_cast<int32_t>(InputMap.size()); ++c) {
        const int32_t index = InputMap[static_cast<size_t>(k + c)];
        if (index >= 0) pointers[k + c] = context.Inputs[index];
      }
    }
  }
}

void YAudioPluginModular::Processor::MapOutputs(const YModularProcessContext& context, float* scratch,
                                                float** pointers, int32_t count) const noexcept {
  const int32_t s = context.ChannelsPerBus;
  for (int32_t b = 0; b < ModuleSlot->RoutedOutputCount; ++b) {
    const int32_t k = b * s;
    if (k >= static_cast<int32_t>(OutputMap.size()) || k >= count) break;
    const int32_t j = OutputMap[static_cast<size_t>(k)];
    if (j < 0) continue;
    if (context.Channels == 1) {
      pointers[k] = context.Outputs[j];
      // A module that needs two channels writes its second one where nobody listens.
      if (k + 1 < count && scratch != nullptr) pointers[k + 1] = scratch;
    } else {
      for (int32_t c = 0; c < context.Channels && k + c < count && k + c < static_cast<int32_t>(OutputMap.size()); ++c) {
        const int32_t index = OutputMap[static_cast<size_t>(k + c)];
        if (index >= 0) pointers[k + c] = context.Outputs[index];
      }
    }
  }
}

void YAudioPluginModular::Processor::RepeatSideChain(const YModularProcessContext& context, uint8_t facts) noexcept {
  if ((facts & kSideChainRepeated) != 0 && context.Channels != 1) return;
  // A one-bus module may still read a side chain at S (an analysis of its own): an unrouted second
  // bus repeats the first bus's pointers, so those reads stay inside the block's buffers.
  const size_t s = static_cast<size_t>(std::max(context.ChannelsPerBus, 0));
  if (ModuleSlot->RoutedInputCount == 1 && InputPointers.size() >= 2 * s) {
    std::copy_n(InputPointers.begin(), s, InputPointers.begin() + static_cast<std::ptrdiff_t>(s));
  }
}

uint8_t YAudioPluginModular::Processor::ProveStepFacts(int32_t channelsPerBus) const noexcept {
  uint8_t facts = kNoStepFacts;
  // The routing pass made the second bus a copy of the first (CompleteInputPointers); a block
  // changes the first bus only through the input map, which a block of two channels or more runs
  // only when it has something to map, and a mono block, which copies again.
  const size_t s = static_cast<size_t>(std::max(channelsPerBus, 0));
  bool repeated = ModuleSlot->RoutedInputCount == 1 && !MapsInputs && InputPointers.size() >= 2 * s;
  for (size_t c = 0; repeated && c < s; ++c) repeated = InputPointers[c + s] == InputPointers[c];
  if (repeated) facts |= kSideChainRepeated;
  // An output map is the only thing that moves a step's output pointers in a whole block.
  if (buffersIdentified_ && !MapsOutputs) facts |= kRoutedOutputs;
  return facts;
}

void YAudioPluginModular::Processor::Process(const YModularProcessContext& context, uint8_t facts) noexcept {
  Slot& slot = *ModuleSlot;
  YAudioPlugin& module = *slot.Module;
  const bool bypassed = module.GetBypassParameter().GetValue();
  if (bypassed && slot.DWB == 0 && settled_.armed && RunSettledPass(context, facts)) return;
  settled_.armed = false;
  // Whatever this step writes, a later settled pass must not take for a copy of something.
  Modular->limited_.groups = 0;
  if (bypassed && slot.DWB != 0) {
    // The module is skipped, its row is not: the delay record this processor carries for the whole
    // row still delays every bus, or a latent neighbour would leave the row out of step.
    if (DelayCompensation != nullptr) {
      Modular->lastPeak_.valid = false;
      Modular->limited_.Clear();
      DelayCompensation->Apply(context);
    }
    return;
  }
  if (bypassed && PassBypassed(context, facts)) return;
  // The mono scratch is the modular's (sized by the set-up); a block longer than that takes one
  // from the pool for this step.
  std::optional<YScopedTempBuffer> pooled;
  float* scratch = nullptr;
  if (context.Channels == 1 && module.minimumChannels >= 2) {
    scratch = Modular->GetMonoScratch(context.Frames);
    if (scratch == nullptr) {
      pooled.emplace(context.Frames * static_cast<int32_t>(sizeof(float)));
      scratch = pooled->As<float>();
    }
  }
  // A mono block always maps: its second channels repeat the first ones.
  if (MapsInputs || context.Channels == 1) MapInputs(context, InputPointers.data(), static_cast<int32_t>(InputPointers.size()));
  if (MapsOutputs || context.Channels == 1) {
    MapOutputs(context, scratch, OutputPointers.data(), static_cast<int32_t>(OutputPointers.size()));
  }
  RepeatSideChain(context, facts);
  const int32_t frames = context.Frames;
  const int32_t channels = context.Channels;
  // A settled bypass meters what passes round the modules after the block, not what runs here.
  const bool meters = (Modular->FXFlags & kFXSlotMeters) != 0 && !Modular->IsBypassMetered();
  MeasuredPeak& measured = Modular->lastPeak_;
  // The input pair is shown with the output pair after the module's block (one look-up of the
  // fall for both), or alone where the output pair is not shown. Nothing reads a slot's meters
  // within its module's block: the strip's meter MultiParameters read them at its block's start,
  // the editor whenever it likes.
  bool inputMetered = false;
  float inputPeak = 0.0f;
  try {
    if (meters && !bypassed && !InputPointers.empty() && InputPointers[0] != nullptr) {
      inputPeak = measured.Matches(InputPointers.data(), channels, frames)
                      ? measured.peak
                      : FXSlot::PeakOf(InputPointers.data(), frames, channels);
      inputMetered = true;
    }
    measured.valid = false;
    float* const* inputs = InputPointers.empty() ? nullptr : InputPointers.data();
    // A module whose block has nothing but its processing to do takes the core's plain road, which
    // gives what the dispatch gives without its stages' tests and calls.
    if (!module.ProcessPlainBlock(inputs, OutputPointers.data(), frames, Modular->playbackInfo)) {
      module.ProcessDispatch(inputs, OutputPointers.data(), frames, Modular->playbackInfo);
    }
    // Muted outputs are cleared below, which keeps them within the limit.
    NoteLimitedOutputs(context, module.lastBlockLimited || slot.Mute != 0, facts);
    if (slot.Mute != 0) {
      const int32_t s = context.ChannelsPerBus;
      for (int32_t b = 0; b < slot.RoutedOutputCount; ++b) {
        for (int32_t c = 0; c < context.Channels; ++c) {
          const size_t index = static_cast<size_t>(b * s + c);
          if (index < OutputPointers.size() && OutputPointers[index] != nullptr) {
            std::memset(OutputPointers[index], 0, static_cast<size_t>(frames) * sizeof(float));
          }
        }
      }
    }
    if (meters && !bypassed && !OutputPointers.empty() && OutputPointers[0] != nullptr) {
      // The module's output limit measured these very buffers in its read of them (a mute cleared
      // them since): the meter needs no pass of its own.
      const float peak = slot.Mute != 0 ? 0.0f
                         : module.lastOutputPeakChannels == channels ? module.lastOutputPeak
                                                                     : FXSlot::PeakOf(OutputPointers.data(), frames, channels);
      if (inputMetered) {
        slot.MeterPeaks(inputPeak, peak, frames);
        inputMetered = false;
      } else {
        slot.MeterOutputPeak(peak, frames);
      }
      if (static_cast<int32_t>(OutputPointers.size()) >= channels) {
        measured.Record(OutputPointers.data(), channels, frames);
        measured.peak = peak;
      }
    }
    if (inputMetered) slot.MeterInputPeak(inputPeak, frames);
  } catch (const YException&) {
    if (inputMetered) slot.MeterInputPeak(inputPeak, frames);
  } catch (...) {
    if (inputMetered) slot.MeterInputPeak(inputPeak, frames);
    ReportForeignException("YAudioPluginModular::Processor::Process plugin");
  }
  // The pooled scratch must not outlive the step.
  if (pooled.has_value()) {
    for (float*& pointer : OutputPointers) {
      if (pointer == pooled->As<float>()) pointer = nullptr;
    }
  }
  // A send may scale its own buffers and a delay row rewrites buffers: what follows measures again.
  if (ModuleSlot->FeedbackChannel >= 0 || DelayCompensation != nullptr) {
    measured.valid = false;
    Modular->limited_.Clear();
    if (ModuleSlot->FeedbackChannel >= 0) SendFeedback(context);
    if (DelayCompensation != nullptr) DelayCompensation->Apply(context);
  }
}

inline void YAudioPluginModular::Processor::NoteLimitedOutputs(const YModularProcessContext& context, bool limited,
                                                              uint8_t facts) noexcept {
  const YAudioPlugin& module = *ModuleSlot->Module;
  const OutputNotes& kept = notes_;
  // The notes of a step whose outputs are the routing's depend on nothing else than these counts.
  if ((facts & kRoutedOutputs) != 0 && kept.valid && kept.channels == context.Channels &&
      kept.processedChannels == module.processedChannels && kept.channelPointerCount == module.channelPointerCount) {
    LimitedRecord& record = Modular->limited_;
    record.bits = (record.bits & ~kept.written) | (limited ? kept.covered : 0);
    return;
  }
  NoteNamedOutputs(context, limited, facts);
}

void YAudioPluginModular::Processor::NoteNamedOutputs(const YModularProcessContext& context, bool limited,
                                                     uint8_t facts) noexcept {
  LimitedRecord& record = Modular->limited_;
  // The module limits the channels it processes; one beyond them (a mono module's second channel)
  // may hold a copy of its input as it came.
  const YAudioPlugin& module = *ModuleSlot->Module;
  const int32_t perBus = context.ChannelsPerBus;
  const int32_t covered = std::min(module.processedChannels, module.channelPointerCount);
  uint64_t written = 0;
  uint64_t coveredBits = 0;
  uint64_t uncoveredBits = 0;
  bool known = true;
  for (int32_t b = 0; b < ModuleSlot->RoutedOutputCount; ++b) {
    for (int32_t c = 0; c < context.Channels; ++c) {
      const size_t index = static_cast<size_t>(b * perBus + c);
      if (index >= OutputPointers.size()) {
        b = ModuleSlot->RoutedOutputCount;
        break;
      }
      const uint64_t bit = OutputBit(index, OutputPointers[index], known);
      written |= bit;
      if (c < covered) {
        coveredBits |= bit;
      } else {
        uncoveredBits |= bit;
      }
    }
  }
  // A buffer that one of the module's channels writes unlimited is not known to be limited; a write
  // this step cannot name may have gone into any numbered buffer.
  coveredBits &= ~uncoveredBits;
  record.bits = known ? (record.bits & ~written) | (limited ? coveredBits : 0) : 0;
  if ((facts & kRoutedOutputs) != 0 && known) {
    notes_ = OutputNotes{true, context.Channels, module.processedChannels, module.channelPointerCount, written, coveredBits};
  }
}

bool YAudioPluginModular::Processor::PassBypassed(const YModularProcessContext& context, uint8_t facts) noexcept {
  Slot& slot = *ModuleSlot;
  YAudioPlugin& module = *slot.Module;
  // A mono block of a two-channel module writes its second channel into scratch, which this step
  // leaves to the dispatch (it may need a pooled block).
  const bool monoScratch = context.Channels == 1 && module.minimumChannels >= 2;
  if (monoScratch && Modular->GetMonoScratch(context.Frames) == nullptr) return false;
  if (MapsInputs || context.Channels == 1) MapInputs(context, InputPointers.data(), static_cast<int32_t>(InputPointers.size()));
  if (MapsOutputs || context.Channels == 1) {
    MapOutputs(context, monoScratch ? Modular->GetMonoScratch(context.Frames) : nullptr, OutputPointers.data(),
               static_cast<int32_t>(OutputPointers.size()));
  }
  RepeatSideChain(context, facts);
  const int32_t frames = context.Frames;
  const int32_t channels = context.Channels;
  float* const* inputs = InputPointers.empty() ? nullptr : InputPointers.data();
  // The next step's meter may reuse a peak measured on the inputs when they pass on unchanged: a
  // module's limited outputs are not touched by the pass.
  MeasuredPeak& measured = Modular->lastPeak_;
  const uint64_t limitedBits = Modular->limited_.bits;
  bool peakKnown = inputs != nullptr && measured.Matches(inputs, channels, frames);
  for (int32_t c = 0; peakKnown && c < channels; ++c) {
    const uint64_t bit = InputBit(static_cast<size_t>(c), inputs[c], peakKnown);
    peakKnown = peakKnown && bit != 0 && (limitedBits & bit) != 0;
  }
  // The module's pass asks by address: the inputs the record knows, in a set of its own.
  YLimitedBuffers known;
  for (size_t k = 0; k < InputPointers.size(); ++k) {
    bool named = true;
    const uint64_t bit = InputBit(k, InputPointers[k], named);
    if ((limitedBits & bit) != 0) known.Add(InputPointers[k]);
  }
  // Loaded before the pass and the fields the proof reads: a set-up under way meanwhile counts again
  // when it ends. The pass changes none of those fields, so the proof may wait for a pass that was
  // whole (a module that takes its block itself, as a bypassed one whose modulators run, is never
  // proved, nor is one whose meters follow the passed blocks).
  const uint32_t setup = module.GetSetupGeneration();
  bool whole = true;
  try {
    if (!module.PassBypassedBlock(inputs, OutputPointers.data(), frames, known)) return false;
  } catch (const YException&) {
    // As in the dispatch: the block is dropped, its outputs are whatever the pass left.
    whole = false;
  } catch (...) {
    whole = false;
    ReportForeignException("YAudioPluginModular::Processor::PassBypassed plugin");
  }
  if (whole) ProveSettledPass(context, setup);
  settled_.armed = whole && settled_.buses >= 0;
  const bool recorded = whole && slot.Mute == 0 && static_cast<int32_t>(OutputPointers.size()) >= channels;
  // The pass limits every output it does not know to be within the limit, and a mute clears.
  NoteLimitedOutputs(context, whole || slot.Mute != 0, facts);
  if (slot.Mute != 0) {
    const int32_t perBus = context.ChannelsPerBus;
    for (int32_t b = 0; b < slot.RoutedOutputCount; ++b) {
      for (int32_t c = 0; c < channels; ++c) {
        const size_t index = static_cast<size_t>(b * perBus + c);
        if (index < OutputPointers.size() && OutputPointers[index] != nullptr) {
          std::memset(OutputPointers[index], 0, static_cast<size_t>(frames) * sizeof(float));
        }
      }
    }
  }
  const float peak = measured.peak;
  measured.valid = false;
  if (recorded && peakKnown) {
    measured.Record(OutputPointers.data(), channels, frames);
    measured.peak = peak;
  }
  if (ModuleSlot->FeedbackChannel >= 0 || DelayCompensation != nullptr) {
    measured.valid = false;
    Modular->limited_.Clear();
    if (ModuleSlot->FeedbackChannel >= 0) SendFeedback(context);
    if (DelayCompensation != nullptr) DelayCompensation->Apply(context);
  }
  return true;
}

void YAudioPluginModular::Processor::ProveSettledPass(const YModularProcessContext& context, uint32_t setup) noexcept {
  SettledPass& pass = settled_;
  pass.proof = ++Modular->settledProofs_;
  pass.buses = -1;
  pass.mappedFor.valid = false;
  if (!Modular->RunsSettledPasses) return;
  const Slot& slot = *ModuleSlot;
  const YAudioPlugin& module = *slot.Module;
  // A mono block writes into scratch; a mute, a send or a delay row does work of its own, and so do
  // meters that follow the passed blocks (a nested strip's slots), which a settled pass would skip.
  if (context.Channels < 2 || slot.Mute != 0 || slot.FeedbackChannel >= 0 || DelayCompensation != nullptr ||
      InputPointers.empty() || module.meterPassedBlocks) {
    return;
  }
  const int32_t stride = module.channelPointerCount;
  const int32_t inputBuses = module.GetInputBusCount();
  const int32_t outputBuses = module.GetOutputBusCount();
  const int32_t buses = std::min(inputBuses, outputBuses);
  const int32_t passed = std::min(module.processedChannels, stride);
  const size_t inputCount = InputPointers.size();
  const size_t outputCount = OutputPointers.size();
  // Output buses without an input are cleared, channels beyond the module's leave the limited set
  // and too few outputs drop the carried peak: all of that stays with the module's own pass. The
  // pointers themselves may move with the maps; their number stays with the routing.
  if (buses < 0 || outputBuses > inputBuses || passed < context.Channels || context.Channels > context.ChannelsPerBus ||
      outputCount < static_cast<size_t>(context.Channels)) {
    return;
  }
  if (buses > 0 && passed > 0 && static_cast<size_t>((buses - 1) * stride + passed) > std::min(inputCount, outputCount)) return;
  if (buses * passed > SettledChannels::kChannels || slot.RoutedOutputCount * context.Channels > SettledChannels::kChannels) {
    return;
  }
  pass.passed = passed;
  pass.stride = stride;
  pass.buses = buses;
  pass.feedsCapture = module.Features.captureInput || module.ReportsGainReduction;
  if (!MapsInputs && !MapsOutputs) CollectSettledChannels(context, pass.kept);
  pass.channels = context.Channels;
  pass.routing = Modular->RoutingGeneration.load(std::memory_order_relaxed);
  pass.setup = setup;
}

void YAudioPluginModular::Processor::CollectSettledChannels(const YModularProcessContext& context,
                                                            SettledChannels& into) const noexcept {
  int32_t count = 0;
  bool inPlace = true;
  uint64_t allInputBits = 0;
  const int32_t stride = settled_.stride;
  for (int32_t bus = 0; bus < settled_.buses; ++bus) {
    for (int32_t c = 0; c < settled_.passed; ++c) {
      const size_t k = static_cast<size_t>(bus * stride + c);
      if (OutputPointers[k] == nullptr) continue;
      bool named = true;
      const uint64_t inputBit = InputBit(k, InputPointers[k], named);
      into.inputs[static_cast<size_t>(count)] = InputPointers[k];
      into.inputBits[static_cast<size_t>(count)] = inputBit;
      into.outputs[static_cast<size_t>(count)] = OutputPointers[k];
      into.outputBits[static_cast<size_t>(count)] = OutputBit(k, OutputPointers[k], named);
      inPlace = inPlace && InputPointers[k] == OutputPointers[k] && inputBit != 0;
      allInputBits |= inputBit;
      ++count;
    }
  }
  into.count = count;
  into.inPlace = inPlace;
  into.allInputBits = allInputBits;
  uint64_t notedBits = 0;
  bool notedNamed = true;
  int32_t noted = 0;
  const size_t outputCount = OutputPointers.size();
  const int32_t perBus = context.ChannelsPerBus;
  for (int32_t b = 0; b < ModuleSlot->RoutedOutputCount; ++b) {
    for (int32_t c = 0; c < context.Channels; ++c) {
      const size_t index = static_cast<size_t>(b * perBus + c);
      if (index >= outputCount) break;
      into.notedOutputs[static_cast<size_t>(noted++)] = OutputPointers[index];
      notedBits |= OutputBit(index, OutputPointers[index], notedNamed);
    }
  }
  into.noted = noted;
  into.notedBits = notedBits;
  into.unnamed = !notedNamed;
  uint64_t peakBits = 0;
  bool peakNamed = static_cast<int32_t>(InputPointers.size()) >= context.Channels;
  for (int32_t c = 0; peakNamed && c < context.Channels; ++c) {
    const uint64_t bit = InputBit(static_cast<size_t>(c), InputPointers[static_cast<size_t>(c)], peakNamed);
    peakNamed = peakNamed && bit != 0;
    peakBits |= bit;
  }
  into.peakBits = peakBits;
  into.peakNamed = peakNamed;
  bool peakInPlace = peakNamed && OutputPointers.size() >= static_cast<size_t>(context.Channels);
  for (int32_t c = 0; peakInPlace && c < context.Channels; ++c) {
    peakInPlace = OutputPointers[static_cast<size_t>(c)] == InputPointers[static_cast<size_t>(c)];
  }
  into.peakInPlace = peakInPlace;
}

void YAudioPluginModular::Processor::PassGrouped(const SettledChannels& buffers, uint64_t known,
                                                  int32_t frames) noexcept {
  LimitedRecord& limited = Modular->limited_;
  ++limited.groupedPasses;
  if (limited.groupFrames != frames) {
    limited.groups = 0;
    limited.groupFrames = frames;
  }
  std::array<uint64_t, LimitedRecord::kGroups>& same = limited.same;
  for (int32_t i = 0; i < buffers.count; ++i) {
    const float* input = buffers.inputs[static_cast<size_t>(i)];
    float* output = buffers.outputs[static_cast<size_t>(i)];
    const uint64_t inputBit = buffers.inputBits[static_cast<size_t>(i)];
    const uint64_t outputBit = buffers.outputBits[static_cast<size_t>(i)];
    const bool copies = input != nullptr && input != output;
    const bool limits = (known & inputBit) == 0;
    if (copies) {
      bool holds = false;
      if (inputBit != 0 && outputBit != 0) {
        const uint64_t both = inputBit | outputBit;
        for (int32_t g = 0; g < limited.groups; ++g) holds = holds || (same[static_cast<size_t>(g)] & both) == both;
      }
      // The output holds its input's samples already: the copy would write the same bits.
      if (holds) {
        ++limited.copiesLeftOut;
      } else {
        std::memmove(output, input, static_cast<size_t>(frames) * sizeof(float));
      }
    }
    if (limits) YSignalKit::LimitInPlace(output, -kSettledPassLimit, kSettledPassLimit, frames);
    if (!copies && !limits) continue;
    // The output now holds its input's samples (a copy without a limit), or samples of its own. An
    // output the routing did not number may be any buffer.
    if (outputBit == 0) {
      limited.groups = 0;
      continue;
    }
    int32_t joined = -1;
    for (int32_t g = 0; g < limited.groups; ++g) {
      same[static_cast<size_t>(g)] &= ~outputBit;
      if ((same[static_cast<size_t>(g)] & inputBit) != 0) joined = g;
    }
    if (!copies || limits || inputBit == 0) continue;
    if (joined >= 0) {
      same[static_cast<size_t>(joined)] |= outputBit;
    } else if (limited.groups < LimitedRecord::kGroups) {
      same[static_cast<size_t>(limited.groups++)] = inputBit | outputBit;
    }
  }
}

inline bool YAudioPluginModular::Processor::SettledPassHolds(const YModularProcessContext& context) const noexcept {
  const Slot& slot = *ModuleSlot;
  const YAudioPlugin& module = *slot.Module;
  // What decides the module's own pass (PassBypassedBlock) beyond its set-up, and what this step
  // does around it.
  return context.Channels == settled_.channels &&
         Modular->RoutingGeneration.load(std::memory_order_relaxed) == settled_.routing &&
         module.GetSetupGeneration() == settled_.setup && module.GetLatencyCheckCountdown() < 0 && !module.IsSleepAllowed() &&
         slot.Mute == 0 && slot.FeedbackChannel < 0 && DelayCompensation == nullptr;
}

inline void YAudioPluginModular::Processor::FeedSettledCapture(int32_t frames) noexcept {
  // The gain report of a passed block (unity) and the analysis feed, as the module's pass makes
  // them. Its capture buffers are the audio thread's own (sized by its processed blocks), and its
  // parent's meters are the strip's, which this block holds.
  try {
    ModuleSlot->Module->CaptureInputBlock(static_cast<const float* const*>(nullptr), frames);
  } catch (const YException&) {
    settled_.armed = false;
  } catch (...) {
    settled_.armed = false;
    ReportForeignException("YAudioPluginModular::Processor::RunSettledPass plugin");
  }
}

bool YAudioPluginModular::Processor::RunSettledPass(const YModularProcessContext& context, uint8_t facts) noexcept {
  if (!SettledPassHolds(context)) return false;
  // The step's own work before the pass (PassBypassed), a block of two channels or more; without
  // maps the pointers and the side chain's repeat of them are as the last pass left them.
  const SettledChannels* buffers = &settled_.kept;
  if (MapsInputs || MapsOutputs) {
    if (MapsInputs) MapInputs(context, InputPointers.data(), static_cast<int32_t>(InputPointers.size()));
    if (MapsOutputs) MapOutputs(context, nullptr, OutputPointers.data(), static_cast<int32_t>(OutputPointers.size()));
    RepeatSideChain(context, facts);
    // What the collection finds depends, beside the proof and the routing (both as they were when
    // the last one ran, or the pass would not run), on these pointers and the channels per bus only.
    MappedPointers& last = settled_.mappedFor;
    const size_t inputCount = InputPointers.size();
    const size_t outputCount = OutputPointers.size();
    const bool fits = inputCount <= MappedPointers::kPointers && outputCount <= MappedPointers::kPointers;
    if (!fits || !last.valid || last.channelsPerBus != context.ChannelsPerBus || last.inputCount != inputCount ||
        last.outputCount != outputCount ||
        !std::equal(InputPointers.begin(), InputPointers.end(), last.inputs.begin()) ||
        !std::equal(OutputPointers.begin(), OutputPointers.end(), last.outputs.begin())) {
      CollectSettledChannels(context, settled_.mapped);
      last.valid = fits;
      if (fits) {
        last.channelsPerBus = context.ChannelsPerBus;
        last.inputCount = inputCount;
        last.outputCount = outputCount;
        std::copy(InputPointers.begin(), InputPointers.end(), last.inputs.begin());
        std::copy(OutputPointers.begin(), OutputPointers.end(), last.outputs.begin());
      }
    }
    buffers = &settled_.mapped;
  }
  const int32_t frames = context.Frames;
  const int32_t channels = context.Channels;
  LimitedRecord& limited = Modular->limited_;
  MeasuredPeak& measured = Modular->lastPeak_;
  // The module's pass, which reads the record as the step found it. A null input has no bit.
  const uint64_t known = limited.bits;
  const bool peakKnown = buffers->peakNamed && (known & buffers->peakBits) == buffers->peakBits &&
                         measured.Matches(InputPointers.data(), channels, frames);
  // The groups of buffers holding the same samples (LimitedRecord) are kept only where the copies
  // they save cost more than keeping them.
  if (frames >= kSameSampleFrames && limited.grouping) {
    PassGrouped(*buffers, known, frames);
  } else if (!buffers->inPlace || (known & buffers->allInputBits) != buffers->allInputBits) {
    // (Otherwise every channel stays in its buffer, which holds limited samples already.)
    for (int32_t i = 0; i < buffers->count; ++i) {
      const float* input = buffers->inputs[static_cast<size_t>(i)];
      float* output = buffers->outputs[static_cast<size_t>(i)];
      if (input != nullptr && input != output) std::memmove(output, input, static_cast<size_t>(frames) * sizeof(float));
      if ((known & buffers->inputBits[static_cast<size_t>(i)]) == 0) {
        YSignalKit::LimitInPlace(output, -kSettledPassLimit, kSettledPassLimit, frames);
      }
    }
  }
  // Every noted output now holds limited samples; one the routing did not number may be any buffer.
  limited.bits = (buffers->unnamed ? 0 : known) | buffers->notedBits;
  measured.valid = false;
  if (peakKnown && buffers->peakInPlace) {
    // The record matched these very pointers, channels and frames: Record would write them again.
    measured.valid = true;
  } else if (peakKnown) {
    const float peak = measured.peak;
    measured.Record(OutputPointers.data(), channels, frames);
    measured.peak = peak;
  }
  if (settled_.feedsCapture) FeedSettledCapture(frames);
  return true;
}

bool YAudioPluginModular::Processor::CanStartChain() const noexcept {
  return !MapsInputs && !MapsOutputs && DelayCompensation == nullptr && ModuleSlot->FeedbackChannel < 0 &&
         !InputPointers.empty() && !OutputPointers.empty() && OutputPointers[0] != nullptr;
}

void YAudioPluginModular::Processor::PrepareChainRoad() {
  if (chain_ == nullptr) chain_ = std::make_unique<SettledChain>();
}

bool YAudioPluginModular::Processor::ContinuesChainOf(const Processor* const* run, size_t steps) const noexcept {
  if (!CanStartChain() || steps == 0 || InputPointers[0] == nullptr) return false;
  // A settled pass reads its first channel first; a step whose first channel holds nothing of the
  // run's cannot join it, whatever else it reads.
  const float* reads = InputPointers[0];
  const auto holds = [reads](const std::vector<float*>& pointers) {
    return std::find(pointers.begin(), pointers.end(), reads) != pointers.end();
  };
  if (holds(run[0]->InputPointers)) return true;
  for (size_t k = 0; k < steps; ++k) {
    if (holds(run[k]->OutputPointers)) return true;
  }
  return false;
}

// Whether the block still reads a buffer once the plan's steps before `from` have run: as a later
// step's input (its side chain's included; where a step maps an input onto the plug-in's own
// channels, the buffer it no longer reads still counts) or through a route into the plug-in's
// outputs. A later step's delay compensation delays whole buses in place, other steps' buses
// included, so after one every buffer counts as read. Made when a run is proved, not per block.
class YAudioPluginModular::Processor::ReadAfterRun {
 public:
  ReadAfterRun(const YModularPlan& plan, size_t from, const YAudioPluginModular& modular) noexcept
      : plan_(plan), from_(from), modular_(modular) {
    for (size_t s = from; s < plan.Steps.size(); ++s) {
      const Processor& step = *plan.Steps[s].Processor;
      if (step.DelayCompensation != nullptr) any_ = true;
    }
  }
  bool operator()(const float* buffer) const noexcept {
    if (any_) return true;
    for (size_t s = from_; s < plan_.Steps.size(); ++s) {
      const std::vector<float*>& inputs = plan_.Steps[s].Processor->InputPointers;
      if (std::find(inputs.begin(), inputs.end(), buffer) != inputs.end()) return true;
    }
    const YRouteBufferTable& table = modular_.RouteBuffers;
    for (const YModularRoute& route : modular_.Routes) {
      for (int32_t c = 0; c < table.Stride; ++c) {
        if (table.GetBuffer(route.SourceBus * table.Stride + c, route.Buffer) == buffer) return true;
      }
    }
    return false;
  }

 private:
  const YModularPlan& plan_;
  size_t from_;
  const YAudioPluginModular& modular_;
  bool any_ = false;
};

void YAudioPluginModular::Processor::ProveSettledChain(const YModularPlan& plan, size_t first, size_t length,
                                                       const YModularProcessContext& context) noexcept {
  SettledChain& chain = *chain_;
  const YModularPlan::Step* steps = plan.Steps.data() + first;
  chain.generation = plan.Generation;
  chain.length = length;
  chain.madeAt = Modular->settledProofs_;
  chain.usable = false;
  chain.passes = 0;
  const SettledChannels& head = settled_.kept;
  const int32_t channels = context.Channels;
  if (head.count <= 0) return;
  // Every buffer that holds a lane's samples in the run, with its bit and lane: first the lanes'
  // sources (each distinct input of the first pass), then each buffer a pass writes, in the order
  // the passes first write it. A buffer belongs to one lane only, so every write into it in the
  // run gives the same samples: the source, limited where the source is not known to be.
  struct Held {
    const float* buffer = nullptr;
    uint64_t bit = 0;
    int32_t lane = 0;
  };
  std::array<Held, SettledChannels::kChannels + SettledChain::kTargets> held;
  int32_t heldCount = 0;
  const auto find = [&held, &heldCount](const float* buffer) {
    for (int32_t h = 0; h < heldCount; ++h) {
      if (held[static_cast<size_t>(h)].buffer == buffer) return h;
    }
    return -1;
  };
  for (int32_t i = 0; i < head.count; ++i) {
    const float* input = head.inputs[static_cast<size_t>(i)];
    if (input == nullptr) return;
    if (find(input) >= 0) continue;
    held[static_cast<size_t>(heldCount)] = Held{input, head.inputBits[static_cast<size_t>(i)], heldCount};
    ++heldCount;
  }
  const int32_t lanes = heldCount;
  std::array<uint8_t, SettledChannels::kChannels> sourceWritten{};
  // Each pass copies every channel from a buffer its lane holds (what a pass writes counts from
  // the next pass on: a pass asks the record as it found it) and notes exactly what it writes;
  // then every pass after a lane's first finds its input limited or limits it alike. The carried
  // peak follows while each pass reads the buffers the pass before wrote.
  uint64_t noted = 0;
  bool carries = head.peakNamed;
  size_t passes = 0;
  for (; passes < length; ++passes) {
    const Processor& step = *steps[passes].Processor;
    const SettledChannels& kept = step.settled_.kept;
    if (kept.count <= 0 || kept.noted != kept.count || kept.unnamed ||
        static_cast<int32_t>(step.InputPointers.size()) < channels || static_cast<int32_t>(step.OutputPointers.size()) < channels) {
      break;
    }
    std::array<int32_t, SettledChannels::kChannels> laneOf{};
    uint64_t written = 0;
    bool joins = true;
    for (int32_t i = 0; joins && i < kept.count; ++i) {
      const size_t c = static_cast<size_t>(i);
      const int32_t h = find(kept.inputs[c]);
      joins = h >= 0 && held[static_cast<size_t>(h)].bit == kept.inputBits[c] && kept.outputs[c] != nullptr &&
              kept.outputBits[c] != 0 && kept.notedOutputs[c] == kept.outputs[c];
      // A channel the pass itself wrote before reading it would be limited twice where the record
      // did not know it, which the road's one limit does not give.
      for (int32_t j = 0; joins && j < i; ++j) joins = kept.outputs[static_cast<size_t>(j)] != kept.inputs[c];
      if (joins) laneOf[c] = held[static_cast<size_t>(h)].lane;
      written |= kept.outputBits[c];
    }
    if (!joins || written != kept.notedBits) break;
    bool carriesOn = carries;
    if (passes > 0 && carries) {
      const Processor& before = *steps[passes - 1].Processor;
      bool follows = true;
      for (int32_t c = 0; follows && c < channels; ++c) {
        follows = step.InputPointers[static_cast<size_t>(c)] == before.OutputPointers[static_cast<size_t>(c)];
      }
      // Where the pass reads the last one's channels, whether it finds them limited must not
      // depend on the record before the run.
      if (follows && kept.peakNamed && (kept.peakBits & ~noted) != 0) break;
      carriesOn = follows && kept.peakNamed;
    }
    const int32_t heldBefore = heldCount;
    for (int32_t i = 0; joins && i < kept.count; ++i) {
      const size_t c = static_cast<size_t>(i);
      const int32_t h = find(kept.outputs[c]);
      if (h >= 0) {
        // A buffer of another lane would end with whichever lane wrote it last.
        joins = held[static_cast<size_t>(h)].lane == laneOf[c] && held[static_cast<size_t>(h)].bit == kept.outputBits[c];
      } else if (heldCount - lanes < SettledChain::kTargets) {
        held[static_cast<size_t>(heldCount++)] = Held{kept.outputs[c], kept.outputBits[c], laneOf[c]};
      } else {
        joins = false;
      }
    }
    if (!joins) {
      heldCount = heldBefore;
      break;
    }
    for (int32_t i = 0; i < kept.count; ++i) {
      const size_t c = static_cast<size_t>(i);
      if (kept.outputs[c] == held[static_cast<size_t>(laneOf[c])].buffer) sourceWritten[static_cast<size_t>(laneOf[c])] = 1;
    }
    carries = carriesOn;
    noted |= written;
  }
  chain.passes = passes;
  if (passes < YModularPlan::kShortestChain) return;
  // Per lane its source and the buffers written from it that the block reads after the run; the
  // lanes' sets are apart by the above. A buffer only the run's own passes read is left as it was,
  // with what the record said of it: nothing after the run can tell.
  const ReadAfterRun readAfter(plan, first + passes, *Modular);
  uint64_t unwritten = 0;
  int32_t targets = 0;
  for (int32_t lane = 0; lane < lanes; ++lane) {
    const size_t c = static_cast<size_t>(lane);
    chain.sources[c] = const_cast<float*>(held[c].buffer);
    chain.sourceBits[c] = held[c].bit;
    chain.sourceWritten[c] = sourceWritten[c];
    chain.first[c] = targets;
    for (int32_t h = lanes; h < heldCount; ++h) {
      const Held& buffer = held[static_cast<size_t>(h)];
      if (buffer.lane != lane) continue;
      if (!readAfter(buffer.buffer)) {
        unwritten |= buffer.bit;
        continue;
      }
      chain.targetBits[static_cast<size_t>(targets)] = buffer.bit;
      chain.targets[static_cast<size_t>(targets++)] = const_cast<float*>(buffer.buffer);
    }
  }
  chain.first[static_cast<size_t>(lanes)] = targets;
  chain.count = lanes;
  chain.notedBits = noted & ~unwritten;
  chain.peakBits = head.peakBits;
  chain.peakCarries = carries;
  chain.usable = true;
}

inline const float* YAudioPluginModular::Processor::SettledChain::PassHead(size_t c, bool limits, int32_t frames,
                                                                          int32_t& target) const noexcept {
  if (!limits) return sources[c];
  if (sourceWritten[c] != 0) {
    YSignalKit::LimitInPlace(sources[c], -kSettledPassLimit, kSettledPassLimit, frames);
    return sources[c];
  }
  // A lane none of whose buffers the block reads after the run writes none of them.
  if (target == first[c + 1]) return sources[c];
  float* value = targets[static_cast<size_t>(target++)];
  std::memmove(value, sources[c], static_cast<size_t>(frames) * sizeof(float));
  YSignalKit::LimitInPlace(value, -kSettledPassLimit, kSettledPassLimit, frames);
  return value;
}

void YAudioPluginModular::Processor::PassChainGrouped(uint64_t known, int32_t frames, int32_t passes) noexcept {
  const SettledChain& chain = *chain_;
  LimitedRecord& limited = Modular->limited_;
  const size_t bytes = static_cast<size_t>(frames) * sizeof(float);
  if (limited.groupFrames != frames) {
    limited.groups = 0;
    limited.groupFrames = frames;
  }
  limited.groupedPasses += passes;
  std::array<uint64_t, LimitedRecord::kGroups>& same = limited.same;
  for (int32_t i = 0; i < chain.count; ++i) {
    const size_t c = static_cast<size_t>(i);
    // The first pass limits what its input does not know to be limited; every later one copies.
    const uint64_t sourceBit = chain.sourceBits[c];
    const bool limits = (known & sourceBit) == 0;
    const int32_t from = chain.first[c];
    const int32_t to = chain.first[c + 1];
    // The buffers holding the source's samples now, where the source keeps them.
    int32_t group = -1;
    uint64_t holding = 0;
    if (!limits && sourceBit != 0) {
      for (int32_t g = 0; g < limited.groups; ++g) {
        if ((same[static_cast<size_t>(g)] & sourceBit) != 0) group = g;
      }
      if (group >= 0) holding = same[static_cast<size_t>(group)];
    }
    int32_t t = from;
    const float* source = chain.PassHead(c, limits, frames, t);
    for (; t < to; ++t) {
      // A buffer of the source's group holds its samples: the copy would write the same bits.
      if ((holding & chain.targetBits[static_cast<size_t>(t)]) != 0) {
        ++limited.copiesLeftOut;
        continue;
      }
      std::memmove(chain.targets[static_cast<size_t>(t)], source, bytes);
    }
    // Every written buffer leaves its group; they now hold one set of samples, the source's too
    // where it kept its own or was limited in place.
    uint64_t written = chain.sourceWritten[c] != 0 ? sourceBit : 0;
    for (int32_t k = from; k < to; ++k) written |= chain.targetBits[static_cast<size_t>(k)];
    for (int32_t g = 0; g < limited.groups; ++g) same[static_cast<size_t>(g)] &= ~written;
    const uint64_t members = written | (limits && chain.sourceWritten[c] == 0 ? 0 : sourceBit);
    if (group >= 0) {
      same[static_cast<size_t>(group)] |= members;
    } else if (members != 0 && limited.groups < LimitedRecord::kGroups) {
      same[static_cast<size_t>(limited.groups++)] = members;
    }
  }
}

size_t YAudioPluginModular::Processor::RunSettledChain(const YModularPlan& plan, size_t first,
                                                       const YModularProcessContext& context) noexcept {
  const YModularPlan::Step* steps = plan.Steps.data() + first;
  if (chain_ == nullptr) return 0;
  const size_t most = steps[0].Chain;
  uint64_t newest = 0;
  size_t length = 0;
  for (; length < most; ++length) {
    const Processor& step = *steps[length].Processor;
    const Slot& slot = *step.ModuleSlot;
    // RunArmedSettledPass's test: the step would run its settled pass.
    if (!step.settled_.armed || !slot.Module->GetBypassParameter().GetValue() || slot.DWB != 0 ||
        !step.SettledPassHolds(context)) {
      break;
    }
    newest = std::max(newest, step.settled_.proof);
  }
  if (length < YModularPlan::kShortestChain) return 0;
  // The road is made from the passes' buffers as their proofs left them: the same plan and no
  // proof since keep every one of them.
  SettledChain& chain = *chain_;
  if (chain.generation != plan.Generation || chain.length != length || chain.madeAt < newest) {
    ProveSettledChain(plan, first, length, context);
  }
  if (!chain.usable) return 0;
  length = chain.passes;
  const int32_t frames = context.Frames;
  const int32_t channels = context.Channels;
  const size_t bytes = static_cast<size_t>(frames) * sizeof(float);
  LimitedRecord& limited = Modular->limited_;
  MeasuredPeak& measured = Modular->lastPeak_;
  const uint64_t known = limited.bits;
  const bool peakKnown = chain.peakCarries && (known & chain.peakBits) == chain.peakBits &&
                         measured.Matches(InputPointers.data(), channels, frames);
  // In a block long enough for the groups of buffers holding the same samples (LimitedRecord), the
  // chain keeps them as the passes' grouped road does.
  if (frames >= kSameSampleFrames && limited.grouping) {
    PassChainGrouped(known, frames, static_cast<int32_t>(length));
  } else {
    for (int32_t i = 0; i < chain.count; ++i) {
      const size_t c = static_cast<size_t>(i);
      // The first pass limits what its input does not know to be limited; every later one copies.
      const bool limits = (known & chain.sourceBits[c]) == 0;
      int32_t t = chain.first[c];
      const float* source = chain.PassHead(c, limits, frames, t);
      for (; t < chain.first[c + 1]; ++t) std::memmove(chain.targets[static_cast<size_t>(t)], source, bytes);
    }
  }
  limited.bits = known | chain.notedBits;
  const float peak = measured.peak;
  measured.valid = false;
  if (peakKnown) {
    measured.Record(steps[length - 1].Processor->OutputPointers.data(), channels, frames);
    measured.peak = peak;
  }
  for (size_t k = 0; k < length; ++k) {
    Processor& step = *steps[k].Processor;
    if (step.settled_.feedsCapture) step.FeedSettledCapture(frames);
  }
  Modular->chainedSteps_ += static_cast<int32_t>(length);
  return length;
}

void YAudioPluginModular::Processor::SendFeedback(const YModularProcessContext& context) noexcept {
  const int32_t index = ModuleSlot->FeedbackChannel;
  // A stored channel outside the table sends nothing (the value itself is kept).
  YFeedbackChannel* channel = index >= 0 ? Modular->GetFeedbackChannel(index) : nullptr;
  if (channel == nullptr) return;
  const float gain = static_cast<float>(ModuleSlot->FeedbackGain);
  const int32_t channels = std::min(context.Channels, static_cast<int32_t>(OutputPointers.size()));
  const int32_t frames = context.Frames;
  if (channel->Prepare(frames, channels)) {
    for (int32_t c = 0; c < channels; ++c) {
      float* destination = channel->GetChannel(c);
      const float* source = OutputPointers[static_cast<size_t>(c)];
      if (destination == nullptr) continue;
      if (source == nullptr) {
        std::memset(destination, 0, static_cast<size_t>(frames) * sizeof(float));
      } else {
        YSignalKit::MultiplyByConstant(destination, source, gain, frames);
      }
    }
  } else {
    for (int32_t c = 0; c < channels; ++c) {
      float* destination = channel->GetChannel(c);
      const float* source = OutputPointers[static_cast<size_t>(c)];
      if (destination != nullptr && source != nullptr) YVectorKernelTable::AddScaledArray(destination, source, frames, gain);
    }
  }
}

// ---- delay compensation ----

void YModularDelayCompensation::ResizeDelayLines(int32_t buses, int32_t channels) {
  Buses.resize(static_cast<size_t>(std::max(buses, 0)));
  for (Bus& bus : Buses) {
    bus.Buffers.resize(static_cast<size_t>(std::max(channels, 0)), nullptr);
    bus.Lines.resize(static_cast<size_t>(std::max(channels, 0)));
  }
}

void YModularDelayCompensation::Prepare() {
  for (Bus& bus : Buses) {
    for (YDelayLine& line : bus.Lines) {
      if (line.GetRequestedLength() == bus.Delay) continue;
      // A changed delay starts over from silence rather than stretching the old signal.
      if (!line.SetLengthReset(bus.Delay)) line.ZeroHistory();
    }
  }
}

void YModularDelayCompensation::Apply(const YModularProcessContext& context) noexcept {
  const int32_t frames = context.Frames;
  for (Bus& bus : Buses) {
    if (bus.Buffers.empty() || bus.Buffers[0] == nullptr || bus.Delay <= 0) continue;
    const int32_t channels = std::min({context.Channels, static_cast<int32_t>(bus.Buffers.size()),
                                       static_cast<int32_t>(bus.Lines.size())});
    if (bus.SourceBus >= 0 && context.Inputs != nullptr) {
      for (int32_t c = 0; c < channels; ++c) {
        const float* source = context.Inputs[bus.SourceBus * context.ChannelsPerBus + c];
        float* destination = bus.Buffers[static_cast<size_t>(c)];
        if (source != nullptr && destination != nullptr && source != destination) {
          std::memcpy(destination, source, static_cast<size_t>(frames) * sizeof(float));
        }
      }
    }
    for (int32_t c = 0; c < channels; ++c) {
      if (float* buffer = bus.Buffers[static_cast<size_t>(c)]) bus.Lines[static_cast<size_t>(c)].ProcessInPlace(buffer, frames);
    }
  }
}
