/*
 * Turns band settings into the filter caches, level followers and channel states that the block
 * processing runs on. SetSampleRate stores the format and asks for an update; Update then rebuilds
 * the caches under the lock, either as one band pass for listening or through a run of SetupBand
 * calls that advance sectionCount. PrepareState and SyncState size a channel's follower states by
 * the followers of the last update, so a state has to be synced again after an update that changes
 * their number.
 */
#include "model/equalizer/YDynamicBandEqualizerCore.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

#include "model/equalizer/YDynamicBandEqualizer.h"

namespace {

constexpr double kNoGainAmount = 1e-10;
constexpr double kLinkedTolerance = 1e-10;
// A depth below this moves no channel apart from the others.
constexpr double kLowestUnlinkedDepth = 1e-4;
// Caps the listened frequency just under half the sample rate: at 48000 Hz the cap is 23952 Hz.
constexpr double kListenTopShare = 0.499;
constexpr double kListenOrder = 1.0;
constexpr double kAnalyzerRateTolerance = 1e-10;

}  // namespace

// Grows under either trim but shrinks only under YTrim::Yes. With 4 followers, Resize(2,
// YTrim::Yes) destroys the last two, while the other trim leaves all 4.
void YLevelFollowerList::Resize(int32_t count, YTrim trim) {
  while (followers_.Count() < count) {
    auto follower = std::make_unique<YGainComputer>();
    follower->TransferMode = static_cast<int32_t>(YTransferMode::Root);
    // The unique pointer still owns the follower during Add, so a throw there frees it. It lets go
    // only once the list holds the pointer, or both would delete the same object.
    followers_.Add(follower.get());  // throws with the list as it was
    follower.release();
  }
  if (count < followers_.Count() && trim == YTrim::Yes) Shrink(count, YKeep::Destroy);
}

YDynamicBandEqualizerCore::YDynamicBandEqualizerCore() : YEqualizer(YBandKind::DynamicBand) {}

YDynamicBandEqualizerCore::~YDynamicBandEqualizerCore() = default;

void YDynamicBandEqualizerCore::SetSampleRate(int32_t channels, double rate) {
  channelCount = channels;
  sampleRate = rate;
  // Written as a negated less-than so that a NaN rate counts as changed too; a plain >= test would
  // pass over it.
  if (!(std::fabs(rate - analyzerRate) < kAnalyzerRateTolerance)) {
    analyzerRate = rate;
    YLockable& analysis = lock != nullptr ? *lock : analysisLock_;
    for (YAnalyzerSlot* analyzer : analyzers) {
      if (analyzer != nullptr) analyzer->Setup(analysis, rate);
    }
  }
  for (int32_t i = 0; i < bands.Count(); ++i) bands[i].Dynamics.FitLinkGrid(channels);
  TakeOverBandSettings();
  updatePending.store(true);
}

void YDynamicBandEqualizerCore::RefreshGraph() {
  YEqualizer::RefreshGraph();
  if (analyzerView == nullptr) return;
  for (YAnalyzerSlot* analyzer : analyzers) {
    if (analyzer != nullptr) analyzer->RefreshViews();
  }
  analyzerView->InvalidateSelf();
}

void YDynamicBandEqualizerCore::ClearState(YBandChannelState& state) const noexcept {
  for (int32_t i = 0; i < state.SectionStates.Count(); ++i) state.SectionStates[i].Release();
  std::fill(std::begin(state.DetectorValues), std::end(state.DetectorValues), 0.0);
}

void YDynamicBandEqualizerCore::PrepareState(YBandChannelState& state) {
  ClearState(state);
  // The flag is shared by all channels, so preparing one state makes the section gains of every
  // channel count as stale.
  sectionValuesValid = false;
  state.FollowerStates.Resize(followers.Count(), YTrim::Yes);
  for (int32_t i = 0; i < state.FollowerStates.Count(); ++i) {
    YBandFollowerState& f = state.FollowerStates[i];
    f.Follower.Prepare();
    f.PassStates.SetCapacity(0);
    f.PassStates.SetCount(0);
    f.DelayBuffer.SetLength(0);
    f.DelayBuffer.Resize(0);
    f.DetectorStates.Release();
    f.DetectorPass[0] = YFilterState{};
    f.DetectorPass[1] = YFilterState{};
    f.DetectorDelay.ZeroHistory();
    f.Transient.PowerMean.Clear();
    f.Transient.RmsMean.Clear();
  }
  state.DetectorPassStates[0] = YFilterState{};
  state.DetectorPassStates[1] = YFilterState{};
  for (YFilterState& p : state.HighPassStates) p = YFilterState{};
  for (YFilterState& p : state.LowPassStates) p = YFilterState{};
  state.SaturatorState = YWaveshaper::ChannelState{};
}

// Clears no section memory or detector value, which is where it differs from PrepareState. The
// trim also drops states whose follower is gone; without it the loop would index past the end of
// followers.
void YDynamicBandEqualizerCore::SyncState(YBandChannelState& state) {
  state.FollowerStates.Resize(followers.Count(), YTrim::Yes);
  for (int32_t i = 0; i < state.FollowerStates.Count(); ++i) {
    followers[i].InitFollowerState(state.FollowerStates[i].Follower);
  }
}

void YDynamicBandEqualizerCore::Update() {
  if (!HasDesignRate()) return;
  YScopedLock hold = YScopedLock::AcquireOptional(lock);
  YEqualizer::Update();
  sectionCount = 0;
  followersSetUp_ = -1;
  analyzerTaps[0].FirstCache = -1;
  analyzerTaps[1].FirstCache = -1;
  anyInputMeasurement = false;

  if (LoadBandField(listening)) {
    // The editor listens to a frequency: one band pass there, nothing dynamic, the channels alike.
    const double width = std::clamp(LoadBandField(listenQ), 0.0, 1.0);
    // At 48000 Hz a request for 30000 Hz becomes 23952 Hz. The next line sends zero and negative
    // requests to the same cap, so the design gets a positive frequency.
    double frequency = std::min(kListenTopShare * sampleRate, LoadBandField(listenFrequency));
    if (!(frequency > 0.0)) frequency = kListenTopShare * sampleRate;
    caches.Resize(1, YTrim::Yes);
    YDynamicBandEqualizer::SetupFixedCache(caches[0], false, YDynamicBandEqualizer::kBandPass, 0.0, frequency,
                                           sampleRate, YEqualizerBand::QualityOf(width), width, kListenOrder);
    caches[0].Listening = true;
    sectionCount = 1;
    anyDynamicBand = false;
    if (trackChannelDifference) channelsDiffer = false;
    // This path leaves before the follower trim, so the records stay available to the next full
    // update.
    return;
  }

  // The editor's fields, each read once; a change that lands meanwhile comes with a new request.
  const int32_t held = LoadBandField(currentBand);
  const int32_t count = std::min(bandCount, bands.Count());
  int32_t first = 0;
  int32_t last = count - 1;
  if (IsBandListened()) {
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires. With bandCount 0, first becomes 0 and last -1, so the loop below does not run.
    first = std::clamp(held, 0, std::max(bandCount - 1, 0));
    last = std::min(first, count - 1);
  }
  bool dynamic = false;
  bool differ = false;
  // At or below the limit no band is set up: sectionCount stays 0 and the trim at the end empties
  // the caches.
  if (static_cast<double>(gainAmount) > kNoGainAmount) {
    for (int32_t i = first; i <= last; ++i) {
      for (YAnalyzerTap& tap : analyzerTaps) {
        // Read before SetupBand advances the count: if earlier bands made 3 caches, the tap gets
        // index 3.
        if (tap.Band == i) tap.FirstCache = sectionCount;
      }
      YEqualizerBand& band = bands[i];
      if (!LoadBandField(band.Enabled) || LoadBandField(band.Mute)) continue;
      const YBandDynamics& d = band.Dynamics;
      if (LoadBandField(d.InputMeasurement)) anyInputMeasurement = true;
      if (YDynamicBandEqualizer::SetupBand(*this, band, gainAmount)) dynamic = true;
      if (channelCount >= 2) {
        const bool bothChannels = LoadBandField(band.Left) && LoadBandField(band.Right);
        const bool unlinked = LoadBandField(d.LinkGridEnabled) ||
                              std::fabs(LoadBandField(d.LinkChannels) - 1.0) >= kLinkedTolerance;
        // A band on one side only counts whatever its depth. A band on both sides needs loose
        // linking and enough depth: link 0.5 with 3 dB sets the flag, link 0.5 with 0.00005 dB
        // does not.
        if (!bothChannels || (unlinked && std::fabs(LoadBandField(band.AppliedDepth)) >= kLowestUnlinkedDepth)) {
          differ = true;
        }
      }
    }
  }
  // Records were grown as the copies needed them; only now does the surplus of a longer update go,
  // so that an update of the same bands reuses every record.
  caches.Resize(sectionCount, YTrim::Yes);
  // When no copy carried gain the mark is still -1, and the guard keeps that from being used as a
  // size.
  if (followersSetUp_ >= 0) followers.Resize(followersSetUp_, YTrim::Yes);
  viewDirty.store(true, std::memory_order_relaxed);
  anyDynamicBand = dynamic;
  if (trackChannelDifference) channelsDiffer = differ;
}
