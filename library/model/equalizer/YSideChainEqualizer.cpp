/*
 * Turns the band list into the filter sections that the audio path runs. ResetBands fills the list
 * with defaults and binds the parameter views, StoreGraph saves the list or loads it over such
 * defaults, and Update designs the sections and sectionCount that ProcessChannel reads. A changed
 * band is heard only after a later Update.
 */
#include "model/equalizer/YSideChainEqualizer.h"

#include <algorithm>
#include <cmath>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "model/parameters/YParameterKinds.h"
#include "model/parameters/YValueStore.h"


void YSideChainEqualizer::Update() {
  if (!HasDesignRate()) return;
  YScopedLock hold = YScopedLock::AcquireOptional(lock);
  YEqualizer::Update();
  // Rebuilt from empty on each run: with no listening and a gain amount of zero the count stays 0,
  // and ProcessChannel passes over its section stage.
  sections.Clear();
  sectionCount = 0;

  // The editor's fields, each read once for the band range below; a change that lands meanwhile
  // comes with a new request, and the next update sees it.
  const int32_t held = LoadBandField(currentBand);
  const bool autoListen = LoadBandField(autoListenEnabled);
  const bool dragging = LoadBandField(widthDragging);
  const bool bandListened = (autoListen || dragging) && held >= 0;
  int32_t first = 0;
  int32_t last = std::min(bandCount, bands.Count()) - 1;
  if (bandListened) {
    // A held index beyond the list falls back to the last band: with bandCount 6, held 9 gives 5.
    // If only four bands exist, last becomes 3, below first, and the loop designs nothing.
    first = std::max(0, std::min(held, bandCount - 1));
    last = std::min(first, bands.Count() - 1);
  }
  bool differ = false;
  if (LoadBandField(listening)) {
    const double width = std::clamp(LoadBandField(listenQ), 0.0, 1.0);
    YEqualizerSection& section = sections.Append();
    // The cap keeps the centre below half the rate, 23952 Hz at 48 kHz. This one section replaces
    // the bands while listening.
    section.Filter.Design(YFilterType::BandPass, 0.0, std::min(0.499 * sampleRate, LoadBandField(listenFrequency)),
                          sampleRate, YEqualizerBand::QualityOf(width));
    section.Channels[0] = true;
    section.Channels[1] = true;
    section.Band = nullptr;
  } else if (gainAmount - 1e-10 > 0.0) {
    designSettings_.SampleRate = sampleRate;
    designSettings_.FrequencyFactor = frequencyFactor;
    designSettings_.GainCurve = gainCurve;
    designSettings_.AutoListenEnabled = autoListen;
    designSettings_.ListenEnabled = dragging;
    designSettings_.ListenedBand = bandListened ? first : -1;
    for (int32_t i = first; i <= last; ++i) {
      YEqualizerBand& band = bands[i];
      if (!LoadBandField(band.Enabled) || LoadBandField(band.Mute)) continue;
      const YEqualizerBandDesign& design = band.RefreshDesign();
      // With two or more channels, a single band in use that leaves out either side makes the
      // channels differ.
      if (channelCount >= 2 && !(design.Channels[0] && design.Channels[1])) differ = true;
      DesignBand(designSettings_, design, sections, gainAmount);
    }
  }
  sectionCount = sections.Count();
  viewDirty.store(true, std::memory_order_relaxed);
  if (trackChannelDifference) channelsDiffer = differ;
}

void YSideChainEqualizer::ResetBands(bool force) {
  const int32_t n = std::max(0, bandCount);
  if (force || bands.Count() != n) {
    while (bands.Count() < n) bands.Add(new YEqualizerBand);
    bands.Truncate(n);
    if (n == 3) {
      YEqualizerBand& low = bands[0];
      YEqualizerBand& mid = bands[1];
      YEqualizerBand& high = bands[2];
      low.X = 2.3010299956639813;  // 200 Hz
      low.Y = -3.0;
      low.Type = static_cast<int32_t>(YFilterType::LowShelf);
      high.X = 4.0;  // 10 kHz
      high.Y = -3.0;
      high.Type = static_cast<int32_t>(YFilterType::HighShelf);
      mid.X = 0.5 * low.X + 2.0;  // about 1414 Hz, between the two in log frequency
      mid.Y = 3.0;
      mid.Type = static_cast<int32_t>(YFilterType::Peak);
      for (YEqualizerBand* band : {&low, &mid, &high}) {
        band->Q = 0.9;
        band->Enabled = false;
      }
    } else {
      for (int32_t j = 0; j < n; ++j) {
        YEqualizerBand& band = bands[j];
        band.ResetForEditor();
        band.Enabled = j == n / 2;
        band.Y = 0.0;
        // Spreads the bands evenly in log frequency, clear of both ends: six bands lie 3/7 of a
        // decade apart, the first 3/7 above kMinimumX.
        band.X = YEqualizerBandList::kMinimumX + (j + 1) * 3.0 / (n + 1);
      }
      if (n > 0) {
        // With a single band both lines hit the same one, and it ends as a high shelf.
        bands[0].Type = static_cast<int32_t>(YFilterType::LowShelf);
        bands[n - 1].Type = static_cast<int32_t>(YFilterType::HighShelf);
      }
    }
  }
  AttachBandImages();
  TakeOverBandSettings();
  // Comes last because the views point into the band objects, and the list may just have gained or
  // lost some.
  bandParameters.BindToBands();
}

void YSideChainEqualizer::StoreGraph(const YStoreContext& context) {
  if (context.item == nullptr) return;
  YXMLItem& item = *context.item;
  const bool saving = context.IsSaving();
  if (!saving) {
    ResetBands(true);
    // Switches off the band the defaults leave on (the fourth of six), which would otherwise stay
    // in use without a stored point.
    for (int32_t i = 0; i < bands.Count(); ++i) bands[i].Enabled = false;
  }
  bands.StorePoints(context.NestedFor(&item.GetSubitem(YString::FromStaticText("Graph"))));
  areaGraph.Store(context.NestedFor(&item.GetSubitem(YString::FromStaticText("Areas"))));
  ResetBands(false);
  StoreFlag(context, "AutoListenEnabled", autoListenEnabled, false);
  StorePassKeys(context, true, true);
  // ResetBands took the settings over before the flag and the pass keys were read, so a load does
  // it once more.
  if (!saving) TakeOverBandSettings();
}
