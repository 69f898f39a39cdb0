// The modular layer's block when only the modulators' cells cut it: the processors the modulators
// move run in the cells' parts, every other one over the whole block. A module's sound does not
// depend on how its blocks are cut, so the whole block gives the parts' samples with one dispatch
// instead of one per part; a moved module needs the parts, its new values start at a cell's first
// frame.
#include <algorithm>
#include <cstring>

#include "core/system/YException.h"
#include "core/text/YString.h"
#include "model/base/YScheduledAutomation.h"
#include "model/parameters/YParameter.h"
#include "platform/YBlockPath.h"
#include "plugin/modular/YAudioPluginModular.h"
#include "plugin/modular/YModularPlan.h"

// ---- the reach table (off the audio thread) ----

void YAudioPluginModular::UpdateCellReach() {
  cellReach_.clear();
  // Without modulators of its own no block of this network is cut at cells.
  cellPartsReady_ = !Processors.empty() && GetModulatorListCount() > 0;
  if (!cellPartsReady_) return;
  for (int32_t index = 0; index < static_cast<int32_t>(Processors.size()); ++index) {
    const std::unique_ptr<Processor>& processor = Processors[static_cast<size_t>(index)];
    const Slot& slot = *processor->ModuleSlot;
    processor->CellSafe = processor->DelayCompensation == nullptr && slot.FeedbackChannel < 0 &&
                          processor->InputPointers.size() <= static_cast<size_t>(Processor::kMaxContextPointers) &&
                          processor->OutputPointers.size() <= static_cast<size_t>(Processor::kMaxContextPointers);
    // A send fills a channel other steps read whole: its block must not be cut differently.
    if (slot.FeedbackChannel >= 0) cellPartsReady_ = false;
    // The module's table holds its nested modules' rows too.
    const YAudioPlugin& module = *slot.Module;
    for (int32_t i = 0; i < module.GetHostParameterCount(); ++i) {
      if (const YParameterInterface* parameter = module.GetHostParameter(i)) {
        YAudioPlugin* owner = dynamic_cast<const YRangeParameter*>(parameter) != nullptr
                                  ? dynamic_cast<YAudioPlugin*>(parameter->GetOwner())
                                  : nullptr;
        cellReach_.push_back(CellReachRow{parameter, processor.get(), index, owner});
      }
    }
  }
  const auto byParameter = [](const CellReachRow& a, const CellReachRow& b) {
    return std::less<const YParameterInterface*>()(a.parameter, b.parameter);
  };
  std::sort(cellReach_.begin(), cellReach_.end(), byParameter);
  // A modulator's own rows (another modulator's rate, say) move only modulators, never a module;
  // only the rows outside the modules need their keys read.
  const size_t moduleRows = cellReach_.size();
  const YString modulatorKey("lfo:");
  for (int32_t i = 0; i < GetHostParameterCount(); ++i) {
    const YParameterInterface* parameter = GetHostParameter(i);
    if (parameter == nullptr) continue;
    const CellReachRow entry{parameter, nullptr, -1};
    const auto end = cellReach_.begin() + static_cast<std::ptrdiff_t>(moduleRows);
    const auto found = std::lower_bound(cellReach_.begin(), end, entry, byParameter);
    if (found != end && found->parameter == parameter) continue;
    if (GetParameterKey(i).Find(modulatorKey) == 0) cellReach_.push_back(entry);
  }
  std::inplace_merge(cellReach_.begin(), cellReach_.begin() + static_cast<std::ptrdiff_t>(moduleRows), cellReach_.end(),
                     byParameter);
}

// ---- the block (audio thread) ----

Y_BLOCK_PATH
const YAudioPluginModular::CellReachRow* YAudioPluginModular::FindCellReachRow(
    const YParameterInterface* parameter) const noexcept {
  const auto found = std::lower_bound(cellReach_.begin(), cellReach_.end(), parameter,
                                      [](const CellReachRow& entry, const YParameterInterface* p) {
                                        return std::less<const YParameterInterface*>()(entry.parameter, p);
                                      });
  return found != cellReach_.end() && found->parameter == parameter ? &*found : nullptr;
}

Y_BLOCK_PATH
bool YAudioPluginModular::FindCellReach(int32_t& first, int32_t& last) const noexcept {
  struct Reach {
    const YAudioPluginModular* modular;
    int32_t lowIndex = 0;
    int32_t highIndex = -1;
  } reach{this};
  const auto visit = [](void* context, const YParameterInterface* target) -> bool {
    Reach& r = *static_cast<Reach*>(context);
    const CellReachRow* found = r.modular->FindCellReachRow(target);
    if (found == nullptr) return false;
    if (found->processor == nullptr) return true;
    // The table's place, unless the processors changed since it was made.
    const auto& processors = r.modular->Processors;
    const int32_t i = found->index;
    if (i < 0 || i >= static_cast<int32_t>(processors.size()) || processors[static_cast<size_t>(i)].get() != found->processor) {
      return false;
    }
    if (r.highIndex < r.lowIndex) {
      r.lowIndex = r.highIndex = i;
    } else {
      r.lowIndex = std::min(r.lowIndex, i);
      r.highIndex = std::max(r.highIndex, i);
    }
    return true;
  };
  try {
    if (!VisitModulatorTargets(visit, &reach)) return false;
  } catch (...) {
    return false;
  }
  first = reach.lowIndex;
  last = reach.highIndex;
  return true;
}

Y_BLOCK_PATH
bool YAudioPluginModular::ProcessCellParts(float* const* inputs, float* const* outputs, int32_t n, int32_t first,
                                           int32_t limit) {
  // The whole-block steps need the whole block within the length the modules and buffers were set
  // up for; beyond it every part keeps to that length anyway.
  if (!cellPartsReady_ || outputs == nullptr || n <= 0 || n > GetEffectiveMaxBlockSize() || slots_.empty() ||
      Processors.empty()) {
    return false;
  }
  // The arpeggiator and the analyzers' capture keep per-part records of their own.
  if (GetArpeggiator() != nullptr || (kInputCaptureEnabled && (blockConfiguration & kBlockCaptureBits) != 0) ||
      GetAnalyzerFeed() != nullptr) {
    return false;
  }
  const int32_t stride = channelPointerCount;
  const int32_t inputEntries = inputs != nullptr ? GetInputBusCount() * stride : 0;
  const int32_t outputEntries = GetOutputBusCount() * stride;
  if (inputEntries > kMaxStackChannels || outputEntries > kMaxStackChannels) return false;
  int32_t low = 0;
  int32_t high = -1;
  if (!FindCellReach(low, high)) return false;
  for (int32_t i = low; i <= high; ++i) {
    if (!Processors[static_cast<size_t>(i)]->CellSafe) return false;
  }
  const int32_t count = static_cast<int32_t>(Processors.size());
  if (high < low) low = high = count;

  const YPlaybackInfo blockInfo = playbackInfo;
  const int32_t firstPart = std::clamp(std::min({first, n, ModulatorCellRoom()}), 1, n);
  const YModularProcessContext whole{this, inputs, outputs, n, processedChannelsPerBus, stride};
  // The first cell's modulator step and the pending update come first, as in the first part.
  bool stepped = false;
  const YModularPlan* plan = nullptr;
  YGuarded("YAudioPlugin::ProcessAudio", [&] {
    ProcessAudio_Prepare(inputs, firstPart);
    ApplyPendingUpdate();
    if (firstPart < n && ProcessCellSteps(inputs, outputs, n, firstPart, limit)) {
      stepped = true;
      return;
    }
    // The whole-block steps take the plan's facts, as ProcessBasicPlugin's walk does; loaded once.
    plan = HandBuiltPlan ? nullptr : plans_.Enter();
    PassInputs(inputs, outputs, n);
    RunWholeSteps(plan, 0, low, whole);
  });
  if (stepped) return true;

  float* workIn[kMaxStackChannels];
  float* workOut[kMaxStackChannels];
  int32_t allowed = first;
  int32_t left = n;
  int32_t offset = 0;
  while (left > 0) {
    int32_t part = std::max(1, std::min(allowed, left));
    part = std::clamp(std::min(part, ModulatorCellRoom()), 1, left);
    allowed = limit;
    for (int32_t i = 0; i < inputEntries; ++i) workIn[i] = inputs[i] != nullptr ? inputs[i] + offset : nullptr;
    for (int32_t i = 0; i < outputEntries; ++i) workOut[i] = outputs[i] != nullptr ? outputs[i] + offset : nullptr;
    YGuarded("YAudioPlugin::ProcessAudio", [&] {
      if (offset > 0) {
        ProcessAudio_Prepare(inputs != nullptr ? workIn : nullptr, part);
        ApplyPendingUpdate();
      }
      // The step records hold whole-block pointers and lengths; a part measures for itself.
      lastPeak_.valid = false;
      limited_.Clear();
      const YModularProcessContext context{this, inputs != nullptr ? workIn : nullptr, workOut, part,
                                           processedChannelsPerBus, stride};
      for (int32_t i = low; i <= high && i < count; ++i) Processors[static_cast<size_t>(i)]->ProcessPart(context, offset);
      // The part's end as a part's ProcessAudio ends it (the phase-sync groups start again).
      ProcessAudio_Finish(part);
    });
    modulatorClock += part;
    left -= part;
    if (left <= 0) break;
    AdvancePartTransport(part);
    offset += part;
  }

  // The whole-block processors read the block's own transport; the parts' end state stays.
  const YPlaybackInfo partsInfo = playbackInfo;
  playbackInfo = blockInfo;
  YGuarded("YAudioPlugin::ProcessAudio", [&] {
    lastPeak_.valid = false;
    limited_.Clear();
    RunWholeSteps(plan, high + 1, count, whole);
    AddRoutes(outputs, n);
  });
  playbackInfo = partsInfo;
  return true;
}

// ---- the cells as held steps (audio thread) ----

namespace {

// The nested plug-ins whose rows the running modulators move, when every target can take its
// later cells' values as held steps.
struct HeldStepOwners {
  static constexpr int32_t kCapacity = 8;
  const YAudioPluginModular* modular = nullptr;
  YAudioPlugin* owners[kCapacity] = {};
  // A plug-in round the owner passes this block on its bypass road: the owner does not run.
  bool passedBy[kCapacity] = {};
  int32_t count = 0;
  // Each target with its owner, for the modulators' writes (YAudioPlugin::WriteModulatorStep).
  YAudioPlugin::ModulatorStepTarget targets[kCapacity] = {};
  int32_t targetCount = 0;
};

}  // namespace

Y_BLOCK_PATH
bool YAudioPluginModular::ProcessCellSteps(float* const* inputs, float* const* outputs, int32_t n, int32_t firstPart,
                                           int32_t limit) {
  // Each later cell adds a jump (two points) to a row's path, which starts with one point.
  const int32_t cell = std::max(modulatorGranularity, 1);
  if ((n - firstPart + cell - 1) / cell > (YScheduledAutomation::kMaxPoints - 1) / 2) return false;
  HeldStepOwners held;
  held.modular = this;
  const auto visit = [](void* context, const YParameterInterface* target) -> bool {
    HeldStepOwners& h = *static_cast<HeldStepOwners*>(context);
    // A row of one of the processors' modules (not a modulator's own, not the strip's).
    const CellReachRow* found = h.modular->FindCellReachRow(target);
    if (found == nullptr || found->processor == nullptr) return false;
    // A continuous value: a discrete row's stored value would switch at the step, not its current.
    YAudioPlugin* owner = found->owner;
    if (owner == nullptr || target->HasFlag(YParameterFlag::Discrete)) return false;
    // A plug-in of its own locks: the block holds this one's, which a try of the owner's would
    // then find busy.
    if (owner->GetLockOwner() == h.modular->GetLockOwner()) return false;
    // The owner walks its schedule in this block, or does not run at all: either it and every
    // plug-in round it up to this one run (awake, not bypassed), or one round it passes the block
    // on its bypass road (applied and settled, nothing scheduled or pending that could switch it
    // inside the block), which runs nothing it holds, asleep or not. Those steps the settle after
    // the block gives their last values: what the cell walk's writes leave, written once instead
    // of at each cell, with no run of the owner in between to read the others. TakesHeldSteps
    // asks the rest under the owner's lock. A sleeping plug-in keeps the cell walk: it wakes in
    // the first part whose input is loud, and while asleep each part advances its meters and
    // MultiParameter steps by the part, so an uncut block could wake it earlier and step them
    // differently. So does one fading toward its bypass: its fade starts each cut from 1 minus
    // where it stood (1 - (1 - g) need not give g back), so the gains of an uncut block would
    // differ in their last bits; a fade back toward processing starts from where it stood, and
    // runs uncut.
    YAudioPlugin* p = owner;
    bool runs = true;
    bool passedBy = false;
    while (p != nullptr && p != h.modular) {
      const bool bypassed = p->GetBypassParameter().GetValue();
      if (p != owner && bypassed && p->bypassApplied &&
          (!p->PluginSwitches.SmartBypass ||
           (p->GetBypassDelays().Count() == 0 && p->bypassCrossfade >= YAudioPlugin::kCrossfadeSettled)) &&
          p->HoldsNoSchedule()) {
        passedBy = true;
      } else if (bypassed || p->sleeping.load(std::memory_order_relaxed)) {
        runs = false;
      }
      p = p->GetParent();
    }
    if (p == nullptr || !(runs || passedBy)) return false;
    if (h.targetCount >= HeldStepOwners::kCapacity) return false;
    h.targets[h.targetCount++] = YAudioPlugin::ModulatorStepTarget{target, owner};
    for (int32_t i = 0; i < h.count; ++i) {
      if (h.owners[i] == owner) return h.passedBy[i] == passedBy;
    }
    h.passedBy[h.count] = passedBy;
    h.owners[h.count++] = owner;
    return true;
  };
  try {
    if (!VisitModulatorTargets(visit, &held)) return false;
  } catch (...) {
    return false;
  }
  for (int32_t i = 0; i < held.count; ++i) {
    if (!held.owners[i]->TakesHeldSteps(held.passedBy[i])) return false;
  }

  // The later cells' modulator steps, each at its cell's clock and transport as the parts would
  // have them, in the parts' order; their targets take the values as held steps at the cells'
  // first frames. Nothing of the block has run yet, so the values are those the parts would give.
  const YPlaybackInfo blockInfo = playbackInfo;
  const int32_t stride = channelPointerCount;
  const int32_t inputEntries = inputs != nullptr ? GetInputBusCount() * stride : 0;
  float* workIn[kMaxStackChannels];
  ProcessAudio_Finish(firstPart);
  modulatorClock += firstPart;
  AdvancePartTransport(firstPart);
  int32_t offset = firstPart;
  while (offset < n) {
    const int32_t left = n - offset;
    const int32_t part = std::clamp(std::min({limit, left, ModulatorCellRoom()}), 1, left);
    for (int32_t i = 0; i < inputEntries; ++i) workIn[i] = inputs[i] != nullptr ? inputs[i] + offset : nullptr;
    modulatorStepOffset = offset;
    modulatorStepTargets = held.targets;
    modulatorStepTargetCount = held.targetCount;
    StepModulatorCell(inputs != nullptr ? workIn : nullptr, part);
    modulatorStepOffset = 0;
    modulatorStepTargetCount = 0;
    ApplyPendingUpdate();
    ProcessAudio_Finish(part);
    modulatorClock += part;
    if (part >= left) break;
    AdvancePartTransport(part);
    offset += part;
  }

  // The walk of an uncut block; it reads the block's own transport, the parts' end state stays.
  const YPlaybackInfo partsInfo = playbackInfo;
  const int32_t partsStart = subBlockStart;
  playbackInfo = blockInfo;
  subBlockStart = 0;
  ProcessBasicPlugin(inputs, outputs, n);
  playbackInfo = partsInfo;
  subBlockStart = partsStart;
  for (int32_t i = 0; i < held.count; ++i) held.owners[i]->SettleHeldSteps();
  return true;
}

Y_BLOCK_PATH
void YAudioPluginModular::Processor::ProcessPart(const YModularProcessContext& context, int32_t offset) noexcept {
  float* inputs[kMaxContextPointers];
  float* outputs[kMaxContextPointers];
  const size_t inputCount = std::min(InputPointers.size(), static_cast<size_t>(kMaxContextPointers));
  const size_t outputCount = std::min(OutputPointers.size(), static_cast<size_t>(kMaxContextPointers));
  std::copy_n(InputPointers.data(), inputCount, inputs);
  std::copy_n(OutputPointers.data(), outputCount, outputs);
  // The routing's buffers hold the whole block; the ones the step maps onto the plug-in's channels
  // are set again from the part's pointers.
  for (size_t i = 0; i < inputCount; ++i) {
    if (InputPointers[i] != nullptr) InputPointers[i] += offset;
  }
  for (size_t i = 0; i < outputCount; ++i) {
    if (OutputPointers[i] != nullptr) OutputPointers[i] += offset;
  }
  settled_.armed = false;
  Process(context);
  settled_.armed = false;
  std::copy_n(inputs, inputCount, InputPointers.data());
  std::copy_n(outputs, outputCount, OutputPointers.data());
}
