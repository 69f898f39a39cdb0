// The multiband layer's set-up and timing: the set-up under the locks, the editor set-up, the
// block-size limit, latency, tail and sleep tail of the whole assembly, the side-chain check and the
// latency compensation between the bands.
#include <algorithm>

#include "core/system/YException.h"
#include "core/threads/YRelaxedCell.h"
#include "plugin/modulators/YLFO.h"
#include "plugin/multiband/YAudioPluginMB.h"

// Combines the figures of the bands, the master plug-in and the crossover into the ones the whole
// assembly reports, and sizes the delays that keep the bands in step. Setup_Locked prepares the
// sub-plug-ins first, because the crossover and the delays are set up from their state.
// UpdateModulatorBlockSize later sizes the delays again and works out whether a side-chain is in
// use. Latency, sleep tail and tail share one rule: serial bands add up, bands side by side count
// as the longest.
void YAudioPluginMB::Setup_Locked() {
  YGuarded("YAudioPluginMB::Setup_Locked", [this] {
    YAudioPlugin::Setup_Locked();
    // Starts as unused; UpdateModulatorBlockSize works out the real answer.
    StoreRelaxed(SideChainInUse, false);
    for (auto& band : BandPlugins) SetupSubPlugin(*band, true);
    if (MasterPlugin != nullptr) SetupSubPlugin(*MasterPlugin, true);
    ReInitializeCrossover(true);
    // The delay sets sized now for the bands just set up, so the first block finds them ready.
    InitMultiBandLatencyCompensation();
    // Cleared after the sizing above, so the first block doesn't replay sound from before the
    // set-up.
    BandDelayLines.ZeroHistory();
    DryDelayLines.ZeroHistory();
    Analyzer.Setup(GetPluginLock(), GetSampleRate());
    ResetCrossoverRunState();
  });
}

void YAudioPluginMB::SetupGUI() {
  YGuarded("YAudioPluginMB::SetupGUI", [this] { YAudioPlugin::SetupGUI(); });
}

void YAudioPluginMB::UpdateMaxBlockSize() {
  YAudioPlugin::UpdateMaxBlockSize();
  // Read after the base has run, then only lowered: the assembly can take no longer block than its
  // most limited part. With 1024 here, a master at 512 and a band at 256, the result is 256.
  int32_t block = blockSizes[1];
  if (MasterPlugin != nullptr) block = std::min(block, MasterPlugin->GetEffectiveMaxBlockSize());
  for (int32_t i = 0; i < BandsInUse(); ++i) {
    block = std::min(block, BandPlugins[static_cast<size_t>(i)]->GetEffectiveMaxBlockSize());
  }
  // A limit of zero or less becomes 1, so a block has at least one sample.
  blockSizes[1] = block < 2 ? 1 : block;
}

void YAudioPluginMB::UpdateModulatorBlockSize(int32_t length) {
  YAudioPlugin::UpdateModulatorBlockSize(length);
  // Repeated here so that a changed band latency or bypass switch reaches the delay lengths
  // without a new set-up.
  InitMultiBandLatencyCompensation();
  bool inUse = false;
  // With fewer than two input buses there is no side-chain to read, so the answer stays false
  // whatever the modulators and bands ask for.
  if (GetInputBusCount() >= 2) {
    // The MasterEnabled switch counts only where the HasMaster option is set; otherwise the
    // master's presence is enough.
    const bool masterEnabled = MasterPlugin != nullptr && (!Options.HasMaster || MasterEnabled);
    if (masterEnabled && MasterPlugin->GetInputBusCount() > 1) inUse = true;
    if (!inUse && GetModulatorsEnabled()) {
      for (int32_t i = 0; i < GetModulatorListCount() && !inUse; ++i) {
        const YLFO* lfo = GetModulator(i);
        inUse = lfo != nullptr && lfo->Enabled.GetValue() && lfo->SideChain.GetValue();
      }
    }
    for (int32_t i = 0; i < BandsInUse() && !inUse; ++i) {
      inUse = BandUsesSideChain(*BandPlugins[static_cast<size_t>(i)]);
    }
  }
  // Stored once from the local result, so a concurrent reader doesn't see a false that only means
  // the search is still running.
  StoreRelaxed(SideChainInUse, inUse);
}

// ---- timing ----

int32_t YAudioPluginMB::GetPluginLatency() const {
  const bool serial = ActiveCrossoverType == kCrossoverSerial;
  int64_t latency = 0;
  for (int32_t i = 0; i < BandsInUse(); ++i) {
    const int32_t band = BandPlugins[static_cast<size_t>(i)]->GetLatency();
    // Bands of 10 and 20 samples give 30 in series, 20 otherwise. The sum is 64-bit, so large
    // latencies can't wrap before the clamp at the end.
    latency = serial ? latency + band : std::max<int64_t>(latency, band);
  }
  if (MasterPlugin != nullptr && MasterEnabled) latency += MasterPlugin->GetLatency();
  latency += CrossoverLatency;
  return static_cast<int32_t>(std::clamp<int64_t>(latency, 0, INT32_MAX));
}

int32_t YAudioPluginMB::GetSleepTailLength() const {
  const bool serial = ActiveCrossoverType == kCrossoverSerial;
  int64_t tail = 0;
  for (int32_t i = 0; i < BandsInUse(); ++i) {
    const int32_t band = BandPlugins[static_cast<size_t>(i)]->GetSleepTailLength();
    tail = serial ? tail + band : std::max<int64_t>(tail, band);
  }
  if (MasterPlugin != nullptr && MasterEnabled) tail += MasterPlugin->GetSleepTailLength();
  tail += CrossoverLatency;
  return static_cast<int32_t>(std::clamp<int64_t>(tail, 0, INT32_MAX));
}

int32_t YAudioPluginMB::GetPluginTail() const {
  const bool serial = ActiveCrossoverType == kCrossoverSerial;
  int64_t tail = 0;
  for (int32_t i = 0; i < BandsInUse(); ++i) {
    const int32_t band = BandPlugins[static_cast<size_t>(i)]->GetPluginTail();
    // A negative tail from one band settles the answer for the whole assembly. It has to leave
    // here, as the sum or maximum below would hide it.
    if (band < 0) return -1;
    tail = serial ? tail + band : std::max<int64_t>(tail, band);
  }
  if (MasterPlugin != nullptr) {
    const int32_t master = MasterPlugin->GetPluginTail();
    if (master < 0) return -1;
    tail += master;
  }
  if (BandCount >= 2) {
    switch (ActiveCrossoverType) {
      case kCrossoverAnalogLP:
      case kCrossoverLinearPhase:
      case kCrossoverHybrid:
      case kCrossoverSpectrum:
      case kCrossoverTonalTransient:
        // Widened before doubling, so that the product can't overflow 32 bits.
        tail += 2 * static_cast<int64_t>(CrossoverLatency);
        break;
      case kCrossoverAnalog:
        tail += kAnalogCrossoverTail;
        break;
      default:
        break;
    }
  }
  return static_cast<int32_t>(std::min<int64_t>(tail, INT32_MAX));
}

// ---- latency compensation ----

void YAudioPluginMB::InitMultiBandLatencyCompensation() {
  YGuarded("YAudioPluginMB::InitMultiBandLatencyCompensation", [this] {
    if (!Options.CompensateBandLatency) return;
    // Keeps the loops within the fixed latencies array below.
    const int32_t n = std::clamp(BandsInUse(), 0, kMaxBands);
    int32_t latencies[kMaxBands] = {};
    for (int32_t i = 0; i < n; ++i) {
      const auto band = static_cast<size_t>(i);
      const bool bypassed = band < BandBypasses.size() && BandBypasses[band]->GetValue();
      // A bypassed band counts as having no latency, so it gets the longest delay when another
      // band has some.
      latencies[i] = bypassed ? 0 : std::max(BandPlugins[band]->GetLatency(), 0);
    }
    // One delay line for each channel of each input bus: two buses of two channels make four.
    const int32_t channels = std::max(GetInputBusCount(), 1) * std::max(processedChannelsPerBus, 0);
    const auto setDelays = [channels](YDelayLineArray& entry, int32_t delay) {
      YDelayLineSet::SizeEntry(entry, channels);
      for (int32_t c = 0; c < channels; ++c) entry[c].SetLength(delay);
    };

    if (n < 2) {
      BandDelayLines.Clear();
      // A single band has no other to be aligned with; just the dry signal may have to wait for
      // it.
      if (!Options.HasDryWet || n == 0 || latencies[0] == 0) {
        DryDelayLines.Clear();
        return;
      }
      DryDelayLines.Resize(1);
      setDelays(DryDelayLines[0], latencies[0]);
      return;
    }
    const int32_t most = *std::max_element(latencies, latencies + n);
    const int32_t least = *std::min_element(latencies, latencies + n);
    // Equal latencies need no alignment, and the band delays are dropped altogether.
    const bool bandDelays = most != least;
    const bool dryDelays = Options.HasDryWet && most > 0;
    if (bandDelays) {
      BandDelayLines.Resize(n);
    } else {
      BandDelayLines.Clear();
    }
    if (dryDelays) {
      DryDelayLines.Resize(n);
    } else {
      DryDelayLines.Clear();
      if (!bandDelays) return;
    }
    for (int32_t i = 0; i < n; ++i) {
      // Latencies of 0, 64 and 128 give band delays of 128, 64 and 0, and dry delays of 0, 64 and
      // 128. For each band the two add up to the largest latency.
      if (bandDelays) setDelays(BandDelayLines[i], most - latencies[i]);
      if (dryDelays) setDelays(DryDelayLines[i], latencies[i]);
    }
  });
}
