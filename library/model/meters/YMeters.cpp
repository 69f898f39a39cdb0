/*
 * Keeps a panel's display objects configured, stores their settings, and decides whether they need
 * data. Setup passes channels and rate through SetSampleRate to the registered analysers, meters
 * and curves, and to the period detector. Update refreshes the shown flag on the GUI side;
 * IsMeterShown and IsSeriesShown read it, with the other flags, through IsLive. Store runs one
 * code path for saving and loading, and its helpers leave out values equal to their default, so an
 * absent key means the default.
 */
#include "model/meters/YMeters.h"

#include <algorithm>
#include <cmath>

#include "core/system/YException.h"
#include "core/text/YNumberText.h"
#include "dsp/spectral/YSpectralFrameProcessor.h"
#include "model/parameters/YSetting.h"
#include "model/meters/YLevelHistory.h"
#include "model/meters/YMeterItem.h"

namespace {

// Doubles within this of their default are not written.
constexpr double kStoreTolerance = 1e-10;

YHashedName Key(const YString& name) { return YHashedName(name); }

// Null means the key is absent, which the callers must tell apart from a stored zero or false.
const YVariant* Stored(const YXMLItem& item, const YString& key) {
  const YXMLAttribute* attribute = item.FindAttribute(Key(key));
  return attribute != nullptr ? &attribute->GetValue() : nullptr;
}

void StoreDouble(const YStoreContext& context, const YString& key, double& field, double byDefault) {
  if (context.IsSaving()) {
    // The negated comparison is also true for NaN, so a NaN field is written and not mistaken for
    // the default.
    if (!(std::fabs(field - byDefault) < kStoreTolerance)) context.item->SetAttribute(Key(key), YVariant(field));
    return;
  }
  const YVariant* stored = Stored(*context.item, key);
  field = stored != nullptr ? stored->ToDouble() : byDefault;
}

// Takes a getter and a setter in place of a reference, because some flags are atomic and the mode
// flag is reached through a pointer.
template <class Get, class Set>
void StoreFlag(const YStoreContext& context, const YString& key, Get get, Set set, bool byDefault) {
  if (context.IsSaving()) {
    if (get() != byDefault) context.item->SetAttribute(Key(key), YVariant(get()));
    return;
  }
  const YVariant* stored = Stored(*context.item, key);
  set(stored != nullptr ? stored->ToBool() : byDefault);
}

void StoreInt(const YStoreContext& context, const YString& key, int32_t& field, int32_t byDefault) {
  if (context.IsSaving()) {
    if (field != byDefault) context.item->SetAttribute(Key(key), YVariant(field));
    return;
  }
  const YVariant* stored = Stored(*context.item, key);
  field = stored != nullptr ? stored->ToInt32() : byDefault;
}

// A decimal number typed by a user: a comma counts as the decimal point.
double ParseUserNumber(const YString& text) {
  if (text.Data16() != nullptr) return ParseDecimalPrefix(text.Data16(), text.Length(), true);
  return ParseDecimalPrefix(text.Data8(), text.Length(), true);
}

// The child key of a meter item or curve: the name after its first blank, letters and digits only,
// followed by suffix ("Gain reduction" and 'M' give "reductionM").
YString ChildKey(const YString& name, char16_t suffix) {
  // Without a blank the whole name counts: "Level" and 'M' give "LevelM". Names in one list must
  // differ after their first blank, as "Left gain" and "Right gain" would both give "gainM" and
  // share a child.
  int32_t first = 0;
  for (int32_t i = 0; i < name.Length(); ++i) {
    if (name[i] == u' ') {
      first = i + 1;
      break;
    }
  }
  YString key;
  for (int32_t i = first; i < name.Length(); ++i) {
    const char16_t c = name[i];
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) key.AppendChar(c);
  }
  key.AppendChar(suffix);
  return key;
}

// Runs store on the child key of context's item: always when saving, when present when loading;
// a saved child left empty is removed again. Returns whether the child was there to run on.
template <class Store>
bool StoreChild(const YStoreContext& context, const YString& key, Store&& store) {
  // The lookup comes first so that loading runs only on a child that exists.
  if (!context.IsSaving() && context.item->FindSubitem(key) == nullptr) return false;
  YXMLItem& child = context.item->GetSubitem(key);
  store(context.NestedFor(&child));
  // This test runs after a load as well, so an empty child is then removed from the loaded item
  // too.
  if (child.GetAttributeCount() == 0 && child.GetSubitemCount() == 0)
    context.item->RemoveSubitem(&child, YSubitemRemoval::Destroy);
  return true;
}

}  // namespace

// Out of line, like the destructor: the lists delete objects whose classes this header only names.
YMeters::YMeters() {
  for (int32_t i = 0; i < kGuideCount; ++i) {
    YHorizontalValueMarker& guide = guides_[static_cast<size_t>(i)];
    // The mark is bound to the address of a level inside this panel, so the levels must stay where
    // they are while the marks exist.
    guide.BindValue(&guideLevels_[static_cast<size_t>(i)]);
    guide.SetColorIndex(2);
  }
}

YMeters::~YMeters() {
  // Backwards through the members: the settings copy, then the lists (curves and meters point at
  // the analysers, so they go first), then by the implicit order the period detector and the
  // detached view.
  settingsCopy_.Clear();
  graphSeries_.Clear(YKeep::Destroy, YFreeStorage::Yes);
  meterItems_.Clear(YKeep::Destroy, YFreeStorage::Yes);
  analysers_.Clear(YKeep::Destroy, YFreeStorage::Yes);
}

void YMeters::Setup(int32_t channels, double sampleRate) {
  if (channels < 0) throw YException(YString("Invalid channel count."), kErrorInvalidArgument);
  // SetSampleRate checks the rate again, but only after the channel members have changed; checking
  // here keeps a failed Setup without effect.
  CheckSampleRate(sampleRate);
  // With 12 channels, a maximum of 8 and a first channel of 6, the last possible start is 4, so
  // channels 4 to 11 are shown. With fewer channels than the maximum the difference is negative
  // and the outer limit gives 0.
  firstDisplayedChannel_ = std::max(0, std::min(firstDisplayedChannel_, channels - channelMaximum_));
  displayedChannels_ = std::min(channels, channelMaximum_);
  SetSampleRate(sampleRate);
}

void YMeters::CheckSampleRate(double sampleRate) {
  // Written as a negated range test because comparisons with NaN are false, so NaN ends up in the
  // throw.
  if (!(sampleRate >= 0.0 && sampleRate <= kMaximumSampleRate)) {
    throw YException(YString("Invalid sample rate."), kErrorInvalidArgument);
  }
}

void YMeters::SetSampleRate(double sampleRate) {
  CheckSampleRate(sampleRate);
  sampleRate_ = sampleRate;
  // nearbyint in the default rounding mode: halves to even (220.5 samples at 44.1 kHz give 220).
  // Limited before the conversion, which a huge product would make undefined.
  const double seconds = std::isfinite(secondsPerPixel_) ? secondsPerPixel_ : kDefaultSecondsPerPixel;
  // At 48 kHz the default 0.005 gives 240 samples. The largest possible product, 10 seconds at 1e8
  // Hz, is 1e9 and fits an int32.
  const double samples = std::nearbyint(std::min(seconds, kMaximumSecondsPerPixel) * sampleRate);
  // Zero and negative products also end at 1, so a pixel never covers less than one sample.
  samplesPerPixel_ = samples < 2.0 ? 1 : static_cast<int32_t>(samples);
  // A rate below 1 Hz, 0 included, is accepted and kept, but the objects stay at their previous
  // channels and rate.
  if (sampleRate >= 1.0) {
    for (int32_t i = 0; i < analysers_.Count(); ++i) analysers_[i]->SetChannels(displayedChannels_, sampleRate);
    for (int32_t i = 0; i < meterItems_.Count(); ++i) meterItems_[i]->SetChannels(displayedChannels_, sampleRate);
    for (int32_t i = 0; i < graphSeries_.Count(); ++i) graphSeries_[i]->SetChannels(displayedChannels_, sampleRate);
  }
  SetupPeriodDetector();
  RepaintViews();
}

void YMeters::RepaintViews() const {
  if (metersView_ != nullptr) metersView_->InvalidateSelf();
  if (timeGraphView_ != nullptr) timeGraphView_->InvalidateSelf();
  if (detachedView_ != nullptr) detachedView_->InvalidateSelf();
}

void YMeters::Reset() {
  {
    // The inner block ends the lock before the repaint calls. While it is held, a source's Process
    // calls on another thread skip their blocks.
    YScopedLock hold = YScopedLock::AcquireOptional(lock_);
    for (int32_t i = 0; i < analysers_.Count(); ++i) analysers_[i]->Reset();
    for (int32_t i = 0; i < meterItems_.Count(); ++i) meterItems_[i]->Reset();
  }
  RepaintViews();
}

void YMeters::Update() {
  if (sampleRate_ < 1.0) return;
  // Must precede the IsLive test below, which reads this flag. Without a panel control the flag
  // stays as SetShown last left it.
  if (panelControl_ != nullptr) SetShown(panelControl_->IsShownWithArea());
  // One history entry per pixel: the static graph's write position is the cursor's column.
  if (timeGraphStatic_) cursor_.SetPosition(std::max(staticWritePosition_, 0));
  if (IsLive()) {
    // Without a panel control both kinds are refreshed; with one, the mode picks the kind on
    // display.
    const bool graphs = panelControl_ == nullptr || *mode_;
    const bool meters = panelControl_ == nullptr || !*mode_;
    if (graphs) {
      for (int32_t i = 0; i < graphSeries_.Count(); ++i) graphSeries_[i]->Update();
    }
    if (meters) {
      for (int32_t i = 0; i < meterItems_.Count(); ++i) meterItems_[i]->UpdateDisplay();
    }
  }
  // Also reached when the panel is not live, so a paused or disabled panel still repaints.
  RepaintViews();
}

void YMeters::SetPeriodDetector(std::unique_ptr<YSpectralFrameProcessor> detector) {
  // The previous detector is deleted here, and the new one is configured at once if the rate is
  // already known.
  periodDetector_ = std::move(detector);
  SetupPeriodDetector();
}

void YMeters::SetupPeriodDetector() {
  if ((storageOptions_ & kStoreDetectSecondsPerPixel) == 0 || periodDetector_ == nullptr) return;
  YSpectralFrameSettings& settings = periodSettings_;
  YSpectralFrameProcessor& detector = *periodDetector_;
  constexpr double kOverlap = 0.8;
  // The settings are compared first, so that the dependent values are recomputed only after a
  // change.
  if (std::fabs(settings.averagingTime - 0.001) >= 1e-10) {
    settings.averagingTime = 0.001;
    settings.ComputeAveragingFrames();
  }
  if (detector.GetGeometry().overlap != kOverlap) {
    detector.SetOverlap(kOverlap);
    // A detector without a frame size is left for the frame size step below, which configures it.
    if (detector.GetGeometry().frameSize > 0) detector.Configure();
  }
  if (settings.smoothingSpeed != 0.75) {
    settings.smoothingSpeed = 0.75;
    settings.ComputeSmoothing();
  }
  settings.minLevel = 0.001;
  settings.minFrequency = 20.0;
  // The settings above do not depend on the rate; the frame size does, so it waits for a usable
  // one.
  if (sampleRate_ < 1.0) return;
  const int32_t n = static_cast<int32_t>(std::nearbyint(sampleRate_ * kPeriodFrameSeconds));
  int32_t p = n;
  // Values of 2 or less are kept as they are. Above that, the loop finds the first power of two
  // not below n.
  if (n > 2) {
    p = 1;
    while (p < n) p <<= 1;
  }
  // Picks the nearer of p and its half, the half on a tie. At 44.1 kHz n is 3763, and 4096 is
  // nearer than 2048; at 32 kHz n is 2731, and 2048 is nearer than 4096.
  const int32_t frameSize = std::abs(p - n) < std::abs(p / 2 - n) ? p : p / 2;
  if (detector.GetGeometry().frameSize != frameSize) {
    detector.SetFrameSize(frameSize);
    detector.Configure();
  }
  settings.Configure(kOverlap, sampleRate_, frameSize);
  detector.Reset();
}

void YMeters::Store(const YStoreContext& context) {
  if (context.item == nullptr) return;
  if (!IsInUse()) {
    // Nobody has put the panel to use: what was loaded goes back out unchanged.
    // Assign copies names too; each item keeps its own.
    if (context.IsSaving()) {
      const YString name = context.item->GetName();
      context.item->Assign(settingsCopy_);
      context.item->SetName(name);
    } else {
      // The loaded settings only wait in the copy: SetInUse does not apply them, so the panel's
      // own members change only when Store loads again while it is in use.
      settingsCopy_.Assign(*context.item);
      settingsCopy_.SetName(YString("Meters"));
      holdsLoadedSettings_ = true;
    }
    return;
  }
  StoreDouble(context, YString("SecondsPerPixel"), secondsPerPixel_, kDefaultSecondsPerPixel);
  // Replaces a loaded infinity or NaN. The samples per pixel are not recomputed here; they follow
  // at the next SetSampleRate.
  if (!std::isfinite(secondsPerPixel_)) secondsPerPixel_ = kDefaultSecondsPerPixel;
  // A setting whose option bit is off is neither written nor read, so a load leaves its member
  // untouched instead of resetting it.
  if ((storageOptions_ & kStoreDetectSecondsPerPixel) != 0) {
    StoreFlag(context, YString("DetectSecondsPerPixel"), [this] { return detectSecondsPerPixel_; },
              [this](bool v) { detectSecondsPerPixel_ = v; }, false);
  }
  if ((storageOptions_ & kStoreTempoSync) != 0) StoreInt(context, YString("TempoSyncValue"), tempoSyncValue_, 0);
  if (hasPanelControl_ && (featureFlags_ & kFeatureStoreMode) != 0) {
    StoreFlag(context, YString("Mode"), [this] { return *mode_; }, [this](bool v) { *mode_ = v; }, false);
  }
  // Enabled by default, so the attribute appears only for a disabled panel.
  StoreFlag(context, YString("Enabled"), [this] { return IsEnabled(); }, [this](bool v) { SetEnabled(v); }, true);
  if ((timeGraphOptions_ & kStoreTimeGraphStatic) != 0) {
    StoreFlag(context, YString("TimeGraphStatic"), [this] { return timeGraphStatic_; },
              [this](bool v) { timeGraphStatic_ = v; }, true);
  }
  StoreFlag(context, YString("ProcessHiddenGraphs"), [this] { return processHiddenGraphs_; },
            [this](bool v) { processHiddenGraphs_ = v; }, false);
  StoreGuides(context);
  for (int32_t i = 0; i < meterItems_.Count(); ++i) {
    YMeterItem* item = meterItems_[i];
    if (item == nullptr) continue;
    // The result is ignored: on loading, a meter item without a child keeps its current settings,
    // unlike the curves below.
    StoreChild(context, ChildKey(item->GetName(), u'M'), [item](const YStoreContext& nested) { item->Store(nested); });
  }
  for (int32_t i = 0; i < graphSeries_.Count(); ++i) {
    YMeterGraphSeries* series = graphSeries_[i];
    if (series == nullptr) continue;
    const bool present = StoreChild(context, ChildKey(series->GetName(), u'T'),
                                    [series](const YStoreContext& nested) { series->Store(nested); });
    // Can happen only on loading, since StoreChild returns true whenever it saves.
    if (!present) series->RestoreDefaults();
  }
}

void YMeters::StoreGuides(const YStoreContext& context) {
  for (int32_t i = 0; i < kGuideCount; ++i) {
    YString key("Guide");
    // Builds a one-digit key, which holds for up to ten guides.
    key.AppendChar(static_cast<char16_t>(u'0' + i));
    double& level = guideLevels_[static_cast<size_t>(i)];
    if (context.IsSaving()) {
      if (!(std::fabs(level - 1.0) < kStoreTolerance)) context.item->SetAttribute(Key(key), YVariant(level));
      continue;
    }
    // Loading accepts two forms, and the child item wins over the attribute; saving writes only
    // the attribute. Both are parsed as typed text, so "0,5" gives 0.5.
    if (const YXMLItem* child = context.item->FindSubitem(key); child != nullptr) {
      // Throws "Could not find required attribute (value)." for a child without one.
      level = ParseUserNumber(const_cast<YXMLItem*>(child)->GetRequiredAttribute(Key(YString("value"))).ToString());
    } else if (const YVariant* stored = Stored(*context.item, key); stored != nullptr) {
      level = ParseUserNumber(stored->ToString());
    } else {
      level = 1.0;
    }
  }
}

void YMeters::AddAnalyser(YLevelHistory* analyser) {
  if (analyser == nullptr) return;
  analysers_.Add(analyser);
  // The analyser gets no channels or rate here; they arrive with the next Setup or SetSampleRate.
  analyser->SetOwner(this);
}

void YMeters::AddMeterItem(YMeterItem* item) {
  if (item == nullptr) return;
  meterItems_.Add(item);
  item->SetOwner(this);
  // A meter item gets the current values at once, so one added after Setup needs no further call.
  item->SetChannels(displayedChannels_, sampleRate_);
}

void YMeters::AddGraphSeries(YMeterGraphSeries* series) {
  if (series == nullptr) return;
  graphSeries_.Add(series);
  // Like an analyser, a curve waits for the next rate change to receive its channels and rate.
  series->SetOwner(this);
}

bool YMeters::IsLive() const noexcept {
  // A detached view replaces only the shown condition; the panel must still be in use, unpaused
  // and enabled.
  return IsInUse() && !IsPaused() && IsEnabled() && (IsShown() || hasDetachedView_);
}

bool YMeters::IsMeterShown(const YMeterItem& item) const noexcept {
  if (!IsLive()) return false;
  // Behind a panel control, time-graph mode hides the meters. Without one the mode is ignored. The
  // item's visible flag plays no part here, only its active flag.
  if (*mode_ && hasPanelControl_) return false;
  return item.IsActive();
}

bool YMeters::IsSeriesShown(const YMeterGraphSeries& series) const noexcept {
  if (!IsLive()) return false;
  // Overrides the mode and the curve's own active and visible flags, but not the live test above.
  if (processHiddenGraphs_) return true;
  // A curve counts in time-graph mode, or in either mode when there is no panel control to switch
  // views.
  if (*mode_ || !hasPanelControl_) return series.IsActive() && series.IsVisible();
  return false;
}
